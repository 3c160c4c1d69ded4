/*
 * Edits a community's distribution groups in a modal window. qryDatos lists the groups; qryFincas
 * has qryDatos as its master and shows the property types of the current group; qryCuentas and
 * qryIngresos list the expense and extra-income accounts. A group code in the account grids is
 * shown and chosen by description from Grupos. Every grid edit goes through grabar, which posts
 * and applies at once. AbrirComunidad fills the accounts with RELLENA_CUENTAS, commits, reloads
 * Grupos and opens the datasets. Any change to the groups must be followed by leerGrupos, so that
 * the combos and the displayed names stay current.
 */
#include "uGruposReparto.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "FilaLista.h"
#include "Procedimiento.h"
#include "ReglasSaldosGrupos.h"
#include "RejillaDataset.h"
#include "VentanasContabilidad.h"
#include "entradas_comunidades.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "utiles.h"
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
// The community's name is appended to this title.
constexpr const char* kTitulo = "Grupos de Reparto de Gastos COMUNIDAD : ";

// TIPOREPARTO is display text: 'Por coeficiente' only when COEFICIENTE is 'S'; any other value, or
// NULL, gives 'A partes iguales'.
constexpr const char* kGrupos =
    "SELECT CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE, "
    "IIF(COEFICIENTE = 'S', 'Por coeficiente', 'A partes iguales') AS TIPOREPARTO FROM COMUNIDAD_GRUPOS "
    "WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY CODIGO";
// :CODIGO is not bound in this file; the query has qryDatos as its master.
constexpr const char* kFincas =
    "SELECT CODIGO, CODCOMUNIDAD, CODGRUPO, CODTIPOFINCA, AFECTADO, DESFINCA FROM COMUNIDAD_GRUPO_FINCAS "
    "WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODGRUPO = :CODIGO ORDER BY CODTIPOFINCA";
// The same query shape serves the expense and the income tables. The LEFT JOIN keeps accounts that
// have no CONTA_CUENTAS row, with a NULL DESCRIPCION.
QString cuentas(const char* tabla) {
    return QString("SELECT T.CODCOMUNIDAD, T.CUENTA, T.CODGRUPO, K.DESCRIPCION FROM %1 T LEFT JOIN CONTA_CUENTAS K "
                   "ON K.CUENTA = T.CUENTA WHERE T.CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY T.CUENTA").arg(tabla);
}
// Only CODGRUPO is written, keyed by the old community and account, so the account grids cannot
// change an account's code.
QString modificarCuenta(const char* tabla) {
    return QString("UPDATE %1 SET CODGRUPO = :CODGRUPO WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CUENTA = :OLD_CUENTA")
        .arg(tabla);
}

// The group of an account chosen from the community's groups by description; the code is stored.
class DelegadoGrupo : public QStyledItemDelegate {
public:
    // grupos_ is a reference to the window's list, not a copy, so each new editor lists the groups
    // as leerGrupos last read them.
    DelegadoGrupo(const QVector<QPair<int, QString>>& grupos, QObject* padre) : QStyledItemDelegate(padre), grupos_(grupos) {}
    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* c = new QComboBox(padre);
        // The first item is empty, with data 0, meaning "no group".
        c->addItem(QString(), 0);
        for (const auto& [codigo, descripcion] : grupos_) c->addItem(descripcion, codigo);
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override {
        auto* c = static_cast<QComboBox*>(editor);
        // findData gives -1 for a code that is not among the groups, and max turns that into the
        // empty item.
        c->setCurrentIndex(std::max(0, c->findData(i.data(Qt::EditRole).toInt())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        // The chosen group's code is stored, or 0 for the empty item.
        m->setData(i, static_cast<QComboBox*>(editor)->currentData().toInt(), Qt::EditRole);
    }

private:
    const QVector<QPair<int, QString>>& grupos_;
};
}  // namespace

TfrmGruposReparto::TfrmGruposReparto(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmGruposReparto");
    setWindowTitle(T(kTitulo));
    resize(900, 600);
    // These base actions are hidden; a change of community is added in their place.
    for (QAction* a : {btnInsert, btnDelete, bBuscar, bimprimir}) a->setVisible(false);
    bCambiaComunidad = new QAction("Cambiar de comunidad", this);
    bCambiaComunidad->setObjectName("bCambiaComunidad");
    menuBar1->insertAction(bsalir, bCambiaComunidad);
    connect(bCambiaComunidad, &QAction::triggered, this, [this] { CambiarComunidad(); });

    qryDatos->setSelectSql(kGrupos);
    qryDatos->setCampoClave("CODIGO");
    // The datasets all use the data module's connection and transaction.
    qryFincas = new DatasetEditable(dm->datos, dm->transacion, this);
    qryFincas->setSelectSql(kFincas);
    // Only AFECTADO can be written back for a property type, matched by its old CODIGO.
    qryFincas->setModifySql("UPDATE COMUNIDAD_GRUPO_FINCAS SET AFECTADO = :AFECTADO WHERE CODIGO = :OLD_CODIGO");
    qryFincas->setCampoClave("CODIGO");
    qryFincas->setMaestro(qryDatos);
    qryCuentas = new DatasetEditable(dm->datos, dm->transacion, this);
    qryCuentas->setSelectSql(cuentas("COMUNIDAD_CUENTAS"));
    qryCuentas->setModifySql(modificarCuenta("COMUNIDAD_CUENTAS"));
    qryCuentas->setCampoClave("CUENTA");
    qryIngresos = new DatasetEditable(dm->datos, dm->transacion, this);
    qryIngresos->setSelectSql(cuentas("COMUNIDAD_CUENTAS_INGRESOS"));
    qryIngresos->setModifySql(modificarCuenta("COMUNIDAD_CUENTAS_INGRESOS"));
    qryIngresos->setCampoClave("CUENTA");

    auto* l = new QVBoxLayout(Panel3);
    paginas = new QTabWidget(Panel3);
    l->addWidget(paginas);
    auto* tsGrupos = new QWidget(paginas);
    paginas->addTab(tsGrupos, "Grupos de Reparto");
    auto* lg = new QVBoxLayout(tsGrupos);
    grGrupos = new RejillaDataset(*qryDatos, tsGrupos);
    grGrupos->agregarColumna("CODIGO", "Codigo", ModeloDataset::Tipo::Entero);
    grGrupos->agregarColumna("DESCRIPCION", T("Descripción"), ModeloDataset::Tipo::Texto);
    grGrupos->agregarColumna("TIPOREPARTO", "Repartir los gastos", ModeloDataset::Tipo::Texto);
    lg->addWidget(grGrupos, 1);
    auto* botones = new QHBoxLayout;
    btnNuevo = new QPushButton("Alta nuevo grupo de reparto", tsGrupos);
    btnModificar = new QPushButton("Modificar el grupo de reparto", tsGrupos);
    btnEliminar = new QPushButton("Eliminar el grupo de reparto", tsGrupos);
    for (QPushButton* b : {btnNuevo, btnModificar, btnEliminar}) botones->addWidget(b);
    botones->addStretch();
    lg->addLayout(botones);
    lg->addWidget(new QLabel("Propiedades incluidas en el grupo de reparto", tsGrupos));
    grFincas = new RejillaDataset(*qryFincas, tsGrupos);
    grFincas->agregarColumna("AFECTADO", "Marque el tipo de propiedad afectada", ModeloDataset::Tipo::SiNo, false);
    grFincas->agregarColumna("DESFINCA", "Tipo de propiedad", ModeloDataset::Tipo::Texto);
    lg->addWidget(grFincas, 1);

    auto cuentasPagina = [&](const char* titulo, DatasetEditable* ds, RejillaDataset*& g) {
        auto* p = new QWidget(paginas);
        paginas->addTab(p, titulo);
        g = new RejillaDataset(*ds, p);
        g->agregarColumna("CUENTA", "Cuenta Contable", ModeloDataset::Tipo::Texto);
        g->agregarColumna("DESCRIPCION", T("Descripción de la cuenta contable"), ModeloDataset::Tipo::Texto);
        g->agregarColumna("CODGRUPO", "Grupo de Reparto", ModeloDataset::Tipo::Entero, false);
        // The code is shown as the description of the matching group, found by a linear search of
        // Grupos; a code with no match shows empty.
        g->modelo->setMostrar("CODGRUPO", [this](const QVariant& v) {
            for (const auto& [codigo, descripcion] : Grupos)
                if (codigo == v.toInt()) return descripcion;
            return QString();
        });
        // Column 2 is CODGRUPO, the third column added above.
        g->vista->setItemDelegateForColumn(2, new DelegadoGrupo(Grupos, g->vista));
        (new QVBoxLayout(p))->addWidget(g);
        // Each edit in an account grid is written at once through grabar.
        g->alEditar = [this, ds] { grabar(ds); };
    };
    cuentasPagina("Cuentas de Gastos", qryCuentas, grCuentas);
    cuentasPagina("Cuentas de Ingresos extras", qryIngresos, grIngresos);
    grFincas->alEditar = [this] { grabar(qryFincas); };

    connect(btnNuevo, &QPushButton::clicked, this, [this] { NuevoGrupo(); });
    connect(btnModificar, &QPushButton::clicked, this, [this] { ModificarGrupo(); });
    connect(grGrupos, &RejillaDataset::dobleClic, this, [this] { ModificarGrupo(); });
    connect(btnEliminar, &QPushButton::clicked, this, [this] { EliminarGrupo(); });
}

void TfrmGruposReparto::grabar(DatasetEditable* ds) {
    Proteger([ds] {
        // A pending edit is posted first, and then any changes are applied; a failure is caught by
        // Proteger.
        if (ds->estado() == DatasetEditable::Estado::Editando) ds->post();
        if (ds->cambiosPendientes()) ds->aplicarCambios();
    });
}

void TfrmGruposReparto::leerGrupos() {
    Grupos.clear();
    // Ordered by description, which is the order the combos offer. Descriptions are trimmed.
    auto q = dm->NuevaConsulta("SELECT CODIGO, DESCRIPCION FROM COMUNIDAD_GRUPOS WHERE CODCOMUNIDAD = :C ORDER BY DESCRIPCION");
    q->bind("C", Comunidad);
    q->open();
    while (q->next()) Grupos.append({q->campo(0).asInt(), q->campo(1).asString().trimmed()});
    // The account grids are repainted so that their displayed group names use the new list.
    for (RejillaDataset* g : {grCuentas, grIngresos}) g->vista->viewport()->update();
}

void TfrmGruposReparto::AbrirComunidad(int comunidad) {
    Comunidad = comunidad;
    // Every dataset is closed before the procedure changes the account tables.
    for (DatasetEditable* d : {qryFincas, qryCuentas, qryIngresos, qryDatos}) d->close();
    {
        // RELLENA_CUENTAS runs under a savepoint that is confirmed and then committed with
        // retaining, before any list is opened.
        GuardaSavepoint u(dm->transacion);
        Procedimiento p(dm->datos, dm->transacion, "RELLENA_CUENTAS");
        p.bind("CODCOMUNIDAD", comunidad);
        p.ejecutar();
        u.confirmar();
        dm->transacion.commitRetainingFueraDeUnidad();
    }
    setWindowTitle(T(kTitulo) + DameNombreComunidad(comunidad));
    // Grupos is read before the account lists open, so their group names can be shown.
    leerGrupos();
    for (DatasetEditable* d : {qryDatos, qryCuentas, qryIngresos}) {
        d->bind("CODCOMUNIDAD", comunidad);
        d->open();
    }
    qryFincas->open();   // then it follows the current group
}

void TfrmGruposReparto::NuevoGrupo() {
    if (!Entradas::NuevoGrupoComunidad.disponible()) return;
    Proteger([this] {
        // After the entry returns, the groups are refreshed and the cursor goes to the last row,
        // which is the highest code in this CODIGO order; Grupos is read again.
        Entradas::NuevoGrupoComunidad(Comunidad);
        qryDatos->refresh();
        qryDatos->ultimo();
        leerGrupos();
    });
}

void TfrmGruposReparto::ModificarGrupo() {
    // Nothing happens with no current group or when the entry is not available.
    if (qryDatos->fila() < 0 || !Entradas::ModificarGrupoComunidad.disponible()) return;
    Proteger([this] {
        Entradas::ModificarGrupoComunidad(Comunidad, qryDatos->valor("CODIGO").toInt());
        qryDatos->refresh();
        leerGrupos();
    });
}

void TfrmGruposReparto::EliminarGrupo() {
    if (qryDatos->fila() < 0) return;
    if (MostrarMensaje(T(TextosSaldos::kEliminarGrupo), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    // The group's row is captured as read, keyed by community and code, before it is deleted.
    const FilaLeida leida = FilaLeidaDeDataset(*qryDatos, "COMUNIDAD_GRUPOS", {"CODCOMUNIDAD", "CODIGO"});
    bool cambiado = false;
    // VigilandoCambio sets cambiado when something changed. The lists are refreshed when the
    // deletion succeeded or, even after a failure, when something did change. The account lists
    // are refreshed too, since their group codes may be affected.
    const bool hecho = ProtegerAccion(VigilandoCambio([&] { EliminarGrupoReparto(*dm, leida); }, cambiado));
    if (!hecho && !cambiado) return;
    Proteger([this] {
        qryDatos->refresh();
        qryCuentas->refresh();
        qryIngresos->refresh();
        leerGrupos();
    });
}

void TfrmGruposReparto::CambiarComunidad() {
    const std::optional<int> c = BuscarCodigoComunidad();
    if (!c) return;
    // Pending edits of the three editable grids are written before the lists are closed for the
    // new community.
    for (DatasetEditable* d : {qryFincas, qryCuentas, qryIngresos}) grabar(d);
    Proteger([&] { AbrirComunidad(*c); });
}

void TfrmGruposReparto::closeEvent(QCloseEvent* e) {
    // A pending edit of an account grid is posted first; the base window writes and commits.
    for (DatasetEditable* d : {qryFincas, qryCuentas, qryIngresos})
        if (d->estado() == DatasetEditable::Estado::Editando) Proteger([d] { d->post(); });
    TfrmHijoM::closeEvent(e);
}

void AbrirGruposRepartoComunidad(int comunidad) {
    // A code of 0 or below means the user is asked for a community; a cancelled search opens
    // nothing.
    if (comunidad <= 0) {
        const std::optional<int> c = BuscarCodigoComunidad();
        if (!c) return;
        comunidad = *c;
    }
    // The window is not created if removing the provisional settlements fails.
    if (!Proteger([&] { BorrarLiquidacionesProvisionales(*dm, comunidad); })) return;
    auto* w = new TfrmGruposReparto;
    // The window is shown modally, and the lambda opens the chosen community in it.
    TfrmEditorRegistros::AbrirModal(w, [w, comunidad] { w->AbrirComunidad(comunidad); });
}
