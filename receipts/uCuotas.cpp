/*
 * Maintains a community's distribution groups, receipt concepts and the quota amount of each
 * property per concept. TfrmCuotasBase holds three datasets on the shared transaction: the groups
 * (qryDatos), the property types of the current group (qryFincas, a detail of the groups), and the
 * amounts of the chosen concept (qryImportes). Each subclass builds its tabs with PaginaGrupos and
 * PaginaCuotas, opens its own datasets, then calls Abrir and GruposCambiados. TfrmCuota adds
 * concept maintenance, a percentage increase and the distribution of an amount across a group.
 * TfrmGastoReal assigns expense accounts to groups and loads concept totals from invoices over a
 * period. Grid edits are written row by row into the transaction. Closing commits them and then
 * runs ACTUALIZAIMPORTES. TfrmAltaConceptos is the concept dialog, reached through the three free
 * functions at the end.
 */
#include "uCuotas.h"
#include "ComunCuotas.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "FormatoRegion.h"
#include "Procedimiento.h"
#include "RejillaDataset.h"
#include "ReglasPresupuestos.h"
#include "entradas_comunidades.h"
#include "entradas_recibos.h"
#include "moduloDatos.h"
#include "uRepartiendo.h"
#include "umensajes.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Presupuestos;
using T_ = ModeloDataset::Tipo;

namespace {
// Converts the UTF-8 literals, which carry accented titles and messages.
QString T(const char* s) { return QString::fromUtf8(s); }

// The grid takes all spare width. The buttons stack at its right, pushed to the top by the
// stretch.
QWidget* ConBotones(QWidget* padre, QWidget* rejilla, const QVector<QPushButton*>& botones) {
    auto* w = new QWidget(padre);
    auto* l = new QHBoxLayout(w);
    l->addWidget(rejilla, 1);
    auto* b = new QVBoxLayout;
    for (QPushButton* x : botones) b->addWidget(x);
    b->addStretch();
    l->addLayout(b);
    return w;
}

// Signals are blocked, so clearing and refilling don't fire the list's handlers (such as
// ElegirConceptoCuota) once per change. A caller that needs the handler calls it itself. An empty
// list is left with no selection (-1), otherwise the first item is selected.
void Rellenar(QComboBox* cb, const QStringList& items) {
    const QSignalBlocker b(cb);
    cb->clear();
    cb->addItems(items);
    cb->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

// Runs a stored procedure whose only input is :CODCOMUNIDAD.
void EjecutarProc(const char* proc, int codComunidad) {
    auto p = dm->NuevoProcedimiento(proc);
    p->bind("CODCOMUNIDAD", codComunidad);
    p->ejecutar();
}
}  // namespace

// ====================================================================== shared base

TfrmCuotasBase::TfrmCuotasBase(int codComunidad, QWidget* parent) : TfrmHijoM(parent), comunidad_(codComunidad) {
    setWindowTitle(T(Textos::kTituloCuotas) + NombreComunidad(codComunidad));
    // The record navigation and editing actions are hidden. This window edits through its page
    // buttons, grids and lists.
    for (QAction* a : {btnInsert, btnDelete, btnpost, btncancel, banterior, bsiguiente, bBuscar, bimprimir})
        a->setVisible(false);
    // REPARTO turns the group's COEFICIENTE flag into text for the grid. Only 'S' means by
    // coefficient.
    qryDatos->setSelectSql("SELECT CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE, CASE WHEN COEFICIENTE = 'S' "
                           "THEN 'Por coeficiente' ELSE 'A partes iguales' END AS REPARTO FROM COMUNIDAD_GRUPOS "
                           "WHERE CODCOMUNIDAD = :C ORDER BY CODIGO");
    qryDatos->setDeleteSql("DELETE FROM COMUNIDAD_GRUPOS WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODIGO = :OLD_CODIGO");
    qryDatos->setCampoClave("CODIGO");
    // The community is bound once for the window's life. qryImportes gets :C here and :K for each
    // concept in ElegirConceptoCuota.
    qryDatos->bind("C", codComunidad);
    qryFincas = new DatasetEditable(dm->datos, dm->transacion, this);
    qryFincas->setSelectSql("SELECT F.CODIGO, F.CODTIPOFINCA, T.DESCRIPCION, F.AFECTADO FROM COMUNIDAD_GRUPO_FINCAS F "
                            "JOIN TIPO_FINCA T ON T.CODIGO = F.CODTIPOFINCA AND T.CODCOMUNIDAD = F.CODCOMUNIDAD "
                            "WHERE F.CODCOMUNIDAD = :CODCOMUNIDAD AND F.CODGRUPO = :CODIGO ORDER BY F.CODTIPOFINCA");
    // Only the AFFECTED mark of a property type can be changed here.
    qryFincas->setModifySql("UPDATE COMUNIDAD_GRUPO_FINCAS SET AFECTADO = :AFECTADO WHERE CODIGO = :OLD_CODIGO");
    qryFincas->setCampoClave("CODIGO");
    // As a detail of the groups, this query's parameters :CODCOMUNIDAD and :CODIGO carry the names
    // of the group's columns.
    qryFincas->setMaestro(qryDatos);
    qryImportes = new DatasetEditable(dm->datos, dm->transacion, this);
    qryImportes->setSelectSql("SELECT CODCOMUNIDAD, CODCONCEPTO, CODINMUEBLE, CODIGOFINCA, DEPARTAMENTO, APEYNOM, "
                              "EUROCONCEPTO FROM COMUNIDAD_CONCEPTO_IMPORTES WHERE CODCOMUNIDAD = :C "
                              "AND CODCONCEPTO = :K ORDER BY CODIGOFINCA");
    // The row is found by community, concept and property, so only the amount changes.
    qryImportes->setModifySql("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = :EUROCONCEPTO "
                              "WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODCONCEPTO = :OLD_CODCONCEPTO "
                              "AND CODINMUEBLE = :OLD_CODINMUEBLE");
    qryImportes->setCampoClave("CODINMUEBLE");
    qryImportes->bind("C", codComunidad);

    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName("PageControl1");
    (new QVBoxLayout(Panel3))->addWidget(PageControl1);
    resize(900, 640);
}

// The order matters. The groups open first because qryFincas is their detail. RellenarConceptos
// comes last and opens the amounts through ElegirConceptoCuota. Subclass constructors call this
// after building their tabs, and from there the virtual RellenarConceptos resolves to the subclass
// version.
void TfrmCuotasBase::Abrir() {
    AbrirDatos();
    qryFincas->open();
    RellenarConceptos();
}

// Must run before Abrir, since it creates the grids the datasets feed. Each row change of the
// groups calls the virtual GruposCambiados, which refreshes the group lists of the subclass.
QWidget* TfrmCuotasBase::PaginaGrupos() {
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);
    gridGrupos = new RejillaDataset(*qryDatos, p);
    gridGrupos->setObjectName("gridGrupos");
    gridGrupos->agregarColumna("CODIGO", T("Código"), T_::Entero);
    gridGrupos->agregarColumna("DESCRIPCION", T("Descripción"), T_::Texto);
    gridGrupos->agregarColumna("REPARTO", "Repartir los gastos", T_::Texto);
    auto* alta = Boton(p, "btnAltaGrupo", "Alta nuevo grupo de reparto", QString());
    auto* modi = Boton(p, "btnModificarGrupo", "Modificar el grupo de reparto", QString());
    auto* baja = Boton(p, "btnEliminarGrupo", "Eliminar el grupo de reparto", QString());
    l->addWidget(ConBotones(p, gridGrupos, {alta, modi, baja}), 1);
    gridFincas = new RejillaDataset(*qryFincas, p);
    gridFincas->setObjectName("gridFincas");
    gridFincas->agregarColumna("DESCRIPCION", "Tipo de propiedad", T_::Texto);
    gridFincas->agregarColumna("AFECTADO", "Marque el tipo de propiedad afectada", T_::SiNo, false);
    // A ticked or cleared property type is written into the transaction at once.
    gridFincas->alEditar = [this] { EscribirFila(*qryFincas); };
    l->addWidget(gridFincas, 1);
    connect(alta, &QPushButton::clicked, this, &TfrmCuotasBase::AltaGrupo);
    connect(modi, &QPushButton::clicked, this, &TfrmCuotasBase::ModificarGrupo);
    connect(baja, &QPushButton::clicked, this, &TfrmCuotasBase::EliminarGrupo);
    connect(gridGrupos, &RejillaDataset::dobleClic, this, &TfrmCuotasBase::ModificarGrupo);
    connect(qryDatos, &DatasetEditable::filaCambiada, this, [this] { GruposCambiados(); });
    return p;
}

// `extra`, when given, goes below the amounts grid. TfrmCuota passes its increase button.
QWidget* TfrmCuotasBase::PaginaCuotas(QWidget* extra) {
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);
    auto* f = new QFormLayout;
    cbConceptoCuota = new QComboBox(p);
    cbConceptoCuota->setObjectName("cbConceptoCuota");
    f->addRow("Concepto", cbConceptoCuota);
    l->addLayout(f);
    gridImportes = new RejillaDataset(*qryImportes, p);
    gridImportes->setObjectName("gridImportes");
    gridImportes->agregarColumna("CODIGOFINCA", T("Código"), T_::Entero);
    gridImportes->agregarColumna("DEPARTAMENTO", "Propiedad", T_::Texto);
    gridImportes->agregarColumna("APEYNOM", "Propietario", T_::Texto);
    gridImportes->agregarColumna("EUROCONCEPTO", "Importe", T_::Dinero, false);
    // A footer row adds up the amounts listed for the concept.
    gridImportes->sumar("EUROCONCEPTO", "Total");
    // An amount typed is written into the shared transaction at once; the close commits.
    gridImportes->alEditar = [this] { EscribirFila(*qryImportes); };
    l->addWidget(gridImportes, 1);
    if (extra) l->addWidget(extra);
    // The handler also receives -1 when the list is left empty.
    connect(cbConceptoCuota, &QComboBox::currentIndexChanged, this, &TfrmCuotasBase::ElegirConceptoCuota);
    return p;
}

// Each item pairs code and description through ItemLista, and CodigoDeItem reads the code back
// from the text.
QStringList TfrmCuotasBase::ItemsConceptos() const {
    QStringList r;
    auto q = dm->NuevaConsulta("SELECT CODIGO, DESCONCEPTO FROM COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = :c ORDER BY CODIGO");
    q->bind("c", comunidad_);
    q->open();
    while (q->next()) r << ItemLista(q->campo(0).asInt(), q->campo(1).asString());
    return r;
}

QStringList TfrmCuotasBase::ItemsGrupos() const {
    QStringList r;
    auto q = dm->NuevaConsulta("SELECT CODIGO, DESCRIPCION FROM COMUNIDAD_GRUPOS WHERE CODCOMUNIDAD = :c ORDER BY CODIGO");
    q->bind("c", comunidad_);
    q->open();
    while (q->next()) r << ItemLista(q->campo(0).asInt(), q->campo(1).asString());
    return r;
}

// Returns 0 when no concept is selected. IncrementarImporte takes 0 to mean "none".
int TfrmCuotasBase::ConceptoCuota() const {
    return cbConceptoCuota->currentIndex() >= 0 ? CodigoDeItem(cbConceptoCuota->currentText()) : 0;
}

// Rellenar blocks the list's signal, so the amounts are reloaded here explicitly for the item it
// selected.
void TfrmCuotasBase::RellenarConceptos() {
    Rellenar(cbConceptoCuota, ItemsConceptos());
    ElegirConceptoCuota(cbConceptoCuota->currentIndex());
}

// Pending amount edits are written before the query changes concept. If that write fails, the
// current data stays open. The query is closed before the new concept is bound. With no concept
// (index -1) it stays closed.
void TfrmCuotasBase::ElegirConceptoCuota(int indice) {
    if (qryImportes->activo() && qryImportes->cambiosPendientes() && !EscribirFila(*qryImportes)) return;
    qryImportes->close();
    if (indice < 0) return;
    qryImportes->bind("K", CodigoDeItem(cbConceptoCuota->itemText(indice)));
    Intentar([this] { qryImportes->open(); });
}

void TfrmCuotasBase::AltaGrupo() {
    // Does nothing when no editor for groups is registered.
    if (!Entradas::NuevoGrupoComunidad.registrada()) return;
    Entradas::NuevoGrupoComunidad(comunidad_);
    Intentar([this] {
        // Refreshes the groups and reopens the property types, so the new group and its types
        // show. GruposCambiados then refreshes the subclass's group lists.
        qryDatos->refresh();
        qryFincas->open();
    });
    GruposCambiados();
}

void TfrmCuotasBase::ModificarGrupo() {
    // Needs a current group as well as a registered editor.
    if (qryDatos->fila() < 0 || !Entradas::ModificarGrupoComunidad.registrada()) return;
    Entradas::ModificarGrupoComunidad(comunidad_, qryDatos->valor("CODIGO").toInt());
    Intentar([this] { qryDatos->refresh(); });
    GruposCambiados();
}

void TfrmCuotasBase::EliminarGrupo() {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    if (MostrarMensaje(T(Textos::kEliminarGrupoComunidad), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    // When the delete fails or is refused, nothing is committed.
    if (!BorrarFila(*qryDatos)) return;
    Intentar([this] {
        // Commits the deletion while keeping the transaction open, then reopens the property
        // types, which were those of the deleted group.
        dm->CommitRetaining();
        qryFincas->open();
    });
    GruposCambiados();
}

// Does nothing if the row can't be reached. Otherwise it stores "S" or "N" and writes the row at
// once.
void TfrmCuotasBase::MarcarTipo(int fila, bool afectado) {
    if (!qryFincas->irA(fila)) return;
    qryFincas->setValor("AFECTADO", afectado ? "S" : "N");
    EscribirFila(*qryFincas);
}

void TfrmCuotasBase::closeEvent(QCloseEvent* e) {
    TfrmHijoM::closeEvent(e);   // writes every pending change and commits
    // If the base refused the close, the amounts are not recomputed.
    if (!e->isAccepted()) return;
    Intentar([this] {
        // Only after the changes are committed does the procedure recompute the amounts from them,
        // and its work is then committed too.
        EjecutarProc("ACTUALIZAIMPORTES", comunidad_);
        dm->CommitRetaining();
    });
}

// ====================================================================== quota window

TfrmCuota::TfrmCuota(int codComunidad, QWidget* parent) : TfrmCuotasBase(codComunidad, parent) {
    setObjectName("frmCuota");
    qryConceptos = new DatasetEditable(dm->datos, dm->transacion, this);
    qryConceptos->setSelectSql("SELECT CODIGO, CODCOMUNIDAD, CUENTACONTABLE, DESCONCEPTO, ACTIVO FROM COMUNIDAD_CONCEPTOS "
                               "WHERE CODCOMUNIDAD = :C ORDER BY CODIGO");
    // The grid can change only the ACTIVO flag. Description and account are changed through the
    // concept dialog.
    qryConceptos->setModifySql("UPDATE COMUNIDAD_CONCEPTOS SET ACTIVO = :ACTIVO WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD "
                               "AND CODIGO = :OLD_CODIGO");
    qryConceptos->setDeleteSql("DELETE FROM COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD "
                               "AND CODIGO = :OLD_CODIGO");
    qryConceptos->setCampoClave("CODIGO");
    qryConceptos->bind("C", codComunidad);

    PageControl1->addTab(PaginaGrupos(), "Grupos de Reparto");

    auto* pc = new QWidget;
    gridConceptos = new RejillaDataset(*qryConceptos, pc);
    gridConceptos->setObjectName("gridConceptos");
    gridConceptos->agregarColumna("CODIGO", T("Código"), T_::Entero);
    gridConceptos->agregarColumna("CUENTACONTABLE", "Cuenta contable", T_::Texto);
    gridConceptos->agregarColumna("DESCONCEPTO", T("Descripción"), T_::Texto);
    gridConceptos->agregarColumna("ACTIVO", "Activo", T_::SiNo, false);
    gridConceptos->alEditar = [this] { MarcarActivo(qryConceptos->fila(), qryConceptos->valor("ACTIVO").toString() == "S"); };
    auto* alta = Boton(pc, "btnAltaConcepto", "Alta nuevo concepto", QString());
    auto* modi = Boton(pc, "btnModificarConcepto", "Modificar el concepto", QString());
    auto* baja = Boton(pc, "btnEliminarConcepto", "Eliminar el concepto", QString());
    (new QVBoxLayout(pc))->addWidget(ConBotones(pc, gridConceptos, {alta, modi, baja}));
    PageControl1->addTab(pc, "Conceptos del recibo");
    connect(alta, &QPushButton::clicked, this, &TfrmCuota::AltaConcepto);
    connect(modi, &QPushButton::clicked, this, &TfrmCuota::ModificarConcepto);
    connect(baja, &QPushButton::clicked, this, &TfrmCuota::EliminarConcepto);
    connect(gridConceptos, &RejillaDataset::dobleClic, this, &TfrmCuota::ModificarConcepto);

    // The button has no parent here. It is placed by PaginaCuotas, under the amounts grid.
    auto* incrementar = Boton(nullptr, "btnIncrementar", "Incrementar el importe", QString());
    connect(incrementar, &QPushButton::clicked, this, &TfrmCuota::IncrementarImporte);
    PageControl1->addTab(PaginaCuotas(incrementar), "Cuotas");

    auto* pr = new QWidget;
    auto* caja = new QGroupBox("Reparto de un importe ", pr);
    auto* f = new QFormLayout(caja);
    cbGrupoReparto = new QComboBox(caja);
    cbGrupoReparto->setObjectName("cbGrupoReparto");
    cbConceptoReparto = new QComboBox(caja);
    cbConceptoReparto->setObjectName("cbConceptoReparto");
    edPagos = new QSpinBox(caja);
    // A distribution can be split into 1 to 1000 payments.
    edPagos->setRange(1, 1000);
    edPagos->setValue(1);
    edPagos->setSuffix(" Pagos");
    edImporteReparto = new QLineEdit(caja);
    edImporteReparto->setObjectName("edImporteReparto");
    rbSustituye = new QRadioButton("Sustituye al importe actual", caja);
    rbSuma = new QRadioButton("Suma al importe actual", caja);
    rbResta = new QRadioButton("Resta al importe actual", caja);
    // Replacing the current amount is the default result.
    rbSustituye->setChecked(true);
    auto* resultado = new QGroupBox(" El resultado", caja);
    auto* lr = new QVBoxLayout(resultado);
    for (QRadioButton* r : {rbSustituye, rbSuma, rbResta}) lr->addWidget(r);
    auto* nota = new QPlainTextEdit(caja);
    nota->setReadOnly(true);
    nota->setPlainText(T("El importe se reparte entre las propiedades del grupo de reparto, a partes iguales o según "
                         "coeficientes, como diga el grupo. Se puede dividir en varios pagos. El concepto decide la "
                         "cuenta a la que va el importe."));
    f->addRow("Grupo Reparto", cbGrupoReparto);
    f->addRow("Concepto", cbConceptoReparto);
    f->addRow("Dividir en", edPagos);
    f->addRow("Importe a repartir", edImporteReparto);
    f->addRow(resultado);
    f->addRow(nota);
    auto* repartir = Boton(caja, "btnRepartir", "Repartir el Importe", QString());
    f->addRow(repartir);
    (new QVBoxLayout(pr))->addWidget(caja);
    PageControl1->addTab(pr, "Repartir una cantidad");
    connect(repartir, &QPushButton::clicked, this, &TfrmCuota::RepartirImporte);
    // Changing either list of the distribution page writes the pending amounts and reloads them.
    for (QComboBox* cb : {cbGrupoReparto, cbConceptoReparto})
        connect(cb, &QComboBox::currentIndexChanged, this, [this] { ElegirConceptoCuota(cbConceptoCuota->currentIndex()); });

    // The concept editors and the percentage action are held as callables, and the concept buttons
    // go only through them.
    nuevoConcepto = &NuevoConceptoComunidad;
    modificarConcepto = &ModificarConceptoComunidad;
    porcentaje = [](int c, int k, const QString& d) { Entradas::AplicarPorcentajeConcepto(c, k, d); };
    // The concepts open before Abrir, whose RellenarConceptos fills both concept lists of this
    // window.
    qryConceptos->open();
    Abrir();
    GruposCambiados();
}

void TfrmCuota::GruposCambiados() {
    // Returns while the distribution page isn't built yet.
    if (!cbGrupoReparto) return;
    const QString antes = cbGrupoReparto->currentText();
    Rellenar(cbGrupoReparto, ItemsGrupos());
    // The previous group is kept by its text. If that group was renamed or deleted, the first item
    // stays selected.
    const int i = cbGrupoReparto->findText(antes);
    if (i >= 0) cbGrupoReparto->setCurrentIndex(i);
}

void TfrmCuota::RellenarConceptos() {
    // Fills the distribution page's concept list, then the quota list through the base, which also
    // reloads the amounts.
    if (cbConceptoReparto) Rellenar(cbConceptoReparto, ItemsConceptos());
    TfrmCuotasBase::RellenarConceptos();
}

void TfrmCuota::AltaConcepto() {
    // The editor's outcome is not checked: the procedure and refresh run even when the dialog was
    // closed without saving.
    nuevoConcepto(CodComunidad());
    Intentar([this] {
        EjecutarProc("RELLENA_APEYNOM", CodComunidad());
        qryConceptos->refresh();
    });
    RellenarConceptos();
}

void TfrmCuota::ModificarConcepto() {
    if (!qryConceptos->activo() || qryConceptos->fila() < 0) return;
    modificarConcepto(CodComunidad(), qryConceptos->valor("CODIGO").toInt());
    Intentar([this] { qryConceptos->refresh(); });
}

void TfrmCuota::EliminarConcepto() {
    if (!qryConceptos->activo() || qryConceptos->fila() < 0) return;
    if (MostrarMensaje(T(Textos::kEliminarConcepto), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    BorrarFila(*qryConceptos);
    RellenarConceptos();
}

void TfrmCuota::MarcarActivo(int fila, bool activo) {
    if (!qryConceptos->irA(fila)) return;
    // The value is set only when it differs from the grid's, so a row with nothing new writes
    // nothing.
    if (qryConceptos->valor("ACTIVO").toString() != (activo ? "S" : "N")) qryConceptos->setValor("ACTIVO", activo ? "S" : "N");
    // The tick is kept at once, as the concept editor keeps it.
    if (qryConceptos->cambiosPendientes() && EscribirFila(*qryConceptos)) Intentar([] { dm->CommitRetaining(); });
    // Moving to the next row lets ticks go down the grid in sequence.
    qryConceptos->siguiente();
}

void TfrmCuota::IncrementarImporte() {
    const int concepto = ConceptoCuota();
    if (!concepto) {
        MostrarMensaje(T(Textos::kSinConcepto), tmInformacion, bmOk);
        return;
    }
    // Pending amounts are written before the increase, so the increase works on what the user
    // typed. A failed write stops it.
    if (qryImportes->activo() && qryImportes->cambiosPendientes() && !EscribirFila(*qryImportes)) return;
    // The description is the item text from its eighth character on.
    porcentaje(CodComunidad(), concepto, cbConceptoCuota->currentText().mid(7));
    Intentar([this] { qryImportes->refresh(); });
}

void TfrmCuota::RepartirImporte() {
    // Does nothing while the community has no concepts.
    if (cbConceptoReparto->count() == 0) return;
    // An empty field reads as "0". ComprobarReparto then receives whether any group exists and the
    // amount, with 0 standing in for unreadable text, and returns a message when the distribution
    // can't go ahead.
    const auto importe = FormatoRegion::leerImporte(edImporteReparto->text().trimmed().isEmpty() ? "0" : edImporteReparto->text());
    if (const auto r = ComprobarReparto(cbGrupoReparto->count() > 0, importe.value_or(Money()))) {
        MostrarMensaje(*r, tmError, bmOk);
        return;
    }
    // Subtract wins over add, and replace is taken when neither is checked.
    const AccionReparto accion = rbResta->isChecked() ? AccionReparto::Resta
                                 : rbSuma->isChecked() ? AccionReparto::Suma : AccionReparto::Sustituye;
    if (qryImportes->activo() && qryImportes->cambiosPendientes() && !EscribirFila(*qryImportes)) return;
    const bool ok = Intentar([&] {
        // The amount is distributed for the chosen group and concept, split into the number of
        // payments given.
        Presupuestos::RepartirImporte(CodComunidad(), *importe, edPagos->value(), CodigoDeItem(cbConceptoReparto->currentText()),
                                      accion, CodigoDeItem(cbGrupoReparto->currentText()));
    });
    if (!ok) return;
    MostrarMensaje(TextoRepartido(edImporteReparto->text()), tmInformacion, bmOk);
    // After a success the field goes back to "0", and the concept lists are refilled, which
    // reloads the amounts shown.
    edImporteReparto->setText("0");
    RellenarConceptos();
}

// ====================================================================== real-expense window

TfrmGastoReal::TfrmGastoReal(int codComunidad, QWidget* parent) : TfrmCuotasBase(codComunidad, parent) {
    setObjectName("frmGastoReal");
    qryCuentas = new DatasetEditable(dm->datos, dm->transacion, this);
    qryCuentas->setSelectSql("SELECT K.CODCOMUNIDAD, K.CUENTA, C.DESCRIPCION AS DESTIPOCUENTA, K.CODGRUPO, "
                             "G.DESCRIPCION AS DESGRUPO FROM COMUNIDAD_CUENTAS K "
                             "LEFT JOIN CONTA_CUENTAS C ON C.CUENTA = K.CUENTA "
                             "LEFT JOIN COMUNIDAD_GRUPOS G ON G.CODCOMUNIDAD = K.CODCOMUNIDAD AND G.CODIGO = K.CODGRUPO "
                             "WHERE K.CODCOMUNIDAD = :C AND (K.ESCONSUMO = 'N' OR K.ESCONSUMO IS NULL "
                             "OR K.ESCONSUMO = '') ORDER BY K.CUENTA");
    // Only the account's group can be changed, through the list below the grid.
    qryCuentas->setModifySql("UPDATE COMUNIDAD_CUENTAS SET CODGRUPO = :CODGRUPO WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD "
                             "AND CUENTA = :OLD_CUENTA");
    qryCuentas->setCampoClave("CUENTA");
    qryCuentas->bind("C", codComunidad);
    qryConceptos = new DatasetEditable(dm->datos, dm->transacion, this);
    qryConceptos->setSelectSql("SELECT CODIGO, CUENTACONTABLE, DESCONCEPTO, ACTIVO, TOTAL FROM COMUNIDAD_CONCEPTOS "
                               "WHERE CODCOMUNIDAD = :C ORDER BY CODIGO");
    qryConceptos->setCampoClave("CODIGO");
    qryConceptos->bind("C", codComunidad);

    PageControl1->addTab(PaginaGrupos(), "Grupos de Reparto");

    auto* pk = new QWidget;
    auto* lk = new QVBoxLayout(pk);
    gridCuentas = new RejillaDataset(*qryCuentas, pk);
    gridCuentas->setObjectName("gridCuentas");
    gridCuentas->agregarColumna("CUENTA", "Cuenta", T_::Texto);
    gridCuentas->agregarColumna("DESTIPOCUENTA", "Nombre de la cuenta", T_::Texto);
    gridCuentas->agregarColumna("DESGRUPO", "Grupo de Reparto", T_::Texto);
    lk->addWidget(gridCuentas, 1);
    auto* fk = new QFormLayout;
    cbGrupoCuenta = new QComboBox(pk);
    cbGrupoCuenta->setObjectName("cbGrupoCuenta");
    fk->addRow("Grupo de Reparto", cbGrupoCuenta);
    lk->addLayout(fk);
    auto* info = Boton(pk, "btnInfoCuentas", "?", QString());
    lk->addWidget(info, 0, Qt::AlignLeft);
    PageControl1->addTab(pk, "Cuentas de Gastos");
    connect(info, &QPushButton::clicked, this, [] {
        MostrarMensaje(T("Esta tabla se rellena automáticamente con los datos que se \r\nhan introducido en facturas ( "
                         "gestión de ingresos -> grabar gastos e ingresos )"),
                       tmInformacion, bmOk);
    });
    // `activated` fires only on a user's choice, so the programmatic selection on a row change
    // never writes a group.
    connect(cbGrupoCuenta, &QComboBox::activated, this, &TfrmGastoReal::ElegirGrupoCuenta);
    // The list shows the current account's group.
    connect(qryCuentas, &DatasetEditable::filaCambiada, this, [this] {
        // Index 0 is the blank entry for "no group". A code with no matching item, 0 included,
        // leaves the blank selected.
        const QSignalBlocker b(cbGrupoCuenta);
        const int g = qryCuentas->fila() >= 0 ? qryCuentas->valor("CODGRUPO").toInt() : 0;
        int indice = 0;
        for (int i = 1; i < cbGrupoCuenta->count(); ++i)
            if (CodigoDeItem(cbGrupoCuenta->itemText(i)) == g) indice = i;
        cbGrupoCuenta->setCurrentIndex(indice);
    });

    auto* pi = new QWidget;
    gridConceptos = new RejillaDataset(*qryConceptos, pi);
    gridConceptos->setObjectName("gridConceptos");
    gridConceptos->agregarColumna("CODIGO", T("Código"), T_::Entero);
    gridConceptos->agregarColumna("CUENTACONTABLE", "Cuenta contable", T_::Texto);
    gridConceptos->agregarColumna("DESCONCEPTO", T("Descripción"), T_::Texto);
    gridConceptos->agregarColumna("ACTIVO", "Activo", T_::SiNo);
    gridConceptos->agregarColumna("TOTAL", "Total", T_::Dinero);
    gridConceptos->sumar("TOTAL", "Total");
    auto* cargar = Boton(pi, "btnCargar", "Cargar Importe desde facturas", QString());
    (new QVBoxLayout(pi))->addWidget(ConBotones(pi, gridConceptos, {cargar}));
    PageControl1->addTab(pi, "Importar datos desde facturas de gastos");
    // A single click on a concept opens its editor, with the account locked.
    connect(gridConceptos->vista, &QTableView::clicked, this, &TfrmGastoReal::ModificarConcepto);
    connect(cargar, &QPushButton::clicked, this, &TfrmGastoReal::CargarImporte);

    PageControl1->addTab(PaginaCuotas(), "Cuota");

    // The period dialog and the locked-account concept editor are held as callables that
    // CargarImporte and ModificarConcepto call.
    pedirPeriodo = &PedirPeriodoGastoReal;
    modificarConcepto = &ModificarConceptoComunidadCuentaFija;
    qryCuentas->open();
    qryConceptos->open();
    Abrir();
    GruposCambiados();
}

void TfrmGastoReal::GruposCambiados() {
    if (!cbGrupoCuenta) return;
    // The leading blank item lets an account be left without a group.
    QStringList items{QString()};
    items << ItemsGrupos();
    Rellenar(cbGrupoCuenta, items);
    // Emitted again so the list reselects the current account's group after it is refilled.
    emit qryCuentas->filaCambiada(qryCuentas->fila());
}

void TfrmGastoReal::ElegirGrupoCuenta(int indice) {
    if (!qryCuentas->activo() || qryCuentas->fila() < 0) return;
    // The blank item stores group 0. After the write, the refresh brings back the group's
    // description for the grid.
    const int grupo = indice > 0 ? CodigoDeItem(cbGrupoCuenta->itemText(indice)) : 0;
    qryCuentas->setValor("CODGRUPO", grupo);
    if (EscribirFila(*qryCuentas)) Intentar([this] { qryCuentas->refresh(); });
    cbGrupoCuenta->setFocus();
}

void TfrmGastoReal::ModificarConcepto() {
    if (!qryConceptos->activo() || qryConceptos->fila() < 0) return;
    modificarConcepto(CodComunidad(), qryConceptos->valor("CODIGO").toInt());
    Intentar([this] { qryConceptos->refresh(); });
}

void TfrmGastoReal::CargarImporte() {
    // Loading needs at least one distribution group.
    if (!TieneGrupos(CodComunidad())) {
        MostrarMensaje(T(Textos::kSinGruposReparto), tmError, bmOk);
        return;
    }
    const PeriodoGastoReal periodo = pedirPeriodo();
    if (periodo.aceptado) {
        TfrmRepartiendo estado(this);
        estado.show();
        // The grid stops repainting while the invoices are read. The status window shows each
        // progress text, and processEvents paints it while ignoring the user's input.
        gridConceptos->setUpdatesEnabled(false);
        Intentar([&] {
            CargarGastoReal(CodComunidad(), periodo.desde, periodo.hasta, [&](const QString& texto) {
                estado.lbEstado->setText(texto);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        });
        Intentar([this] {
            // The concepts are reopened on their first row to show the loaded totals. The concept
            // lists are refilled even when the period was refused.
            qryConceptos->open();
            qryConceptos->primero();
        });
        gridConceptos->setUpdatesEnabled(true);
    }
    RellenarConceptos();
}

// ====================================================================== concept editor

TfrmAltaConceptos::TfrmAltaConceptos(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Conceptos de cobro");
    qryConcepto = new DatasetEditable(dm->datos, dm->transacion, this);
    qryConcepto->setSelectSql("SELECT CODIGO, CODCOMUNIDAD, DESCONCEPTO, CUENTACONTABLE, ACTIVO FROM COMUNIDAD_CONCEPTOS "
                              "WHERE CODCOMUNIDAD = :C AND CODIGO = :K");
    qryConcepto->setInsertSql("INSERT INTO COMUNIDAD_CONCEPTOS (CODIGO, CODCOMUNIDAD, DESCONCEPTO, CUENTACONTABLE, ACTIVO) "
                              "VALUES (:CODIGO, :CODCOMUNIDAD, :DESCONCEPTO, :CUENTACONTABLE, :ACTIVO)");
    qryConcepto->setModifySql("UPDATE COMUNIDAD_CONCEPTOS SET DESCONCEPTO = :DESCONCEPTO, CUENTACONTABLE = :CUENTACONTABLE, "
                              "ACTIVO = :ACTIVO WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODIGO = :OLD_CODIGO");
    // Binds each editor to its field of qryConcepto, so typing sets the row's values.
    auto* enlace = new EnlaceCampos(*qryConcepto, this);
    auto* l = new QVBoxLayout(this);
    auto* pagina = new QGroupBox("Datos del concepto", this);
    auto* f = new QFormLayout(pagina);
    // The description is bound in upper case and limited to 40 characters.
    edDescripcion = enlace->texto(new QLineEdit(pagina), "DESCONCEPTO", EnlaceCampos::Caso::Mayusculas);
    edDescripcion->setObjectName("edDescripcion");
    edDescripcion->setMaxLength(40);
    edCuenta = enlace->texto(new QLineEdit(pagina), "CUENTACONTABLE");
    edCuenta->setObjectName("edCuenta");
    btnCuenta = new QPushButton("...", pagina);
    btnCuenta->setToolTip("Buscar la cuenta contable (F2)");
    // Adds an account lookup to the field and its button, tied to CUENTACONTABLE.
    new CampoCuenta(edCuenta, btnCuenta, *qryConcepto, "CUENTACONTABLE");
    auto* filaCuenta = new QHBoxLayout;
    filaCuenta->addWidget(edCuenta, 1);
    filaCuenta->addWidget(btnCuenta);
    cbActivo = enlace->casilla(new QCheckBox("Concepto Activo", pagina), "ACTIVO");
    f->addRow("Conceptos", edDescripcion);
    f->addRow("Cuenta Contable", filaCuenta);
    f->addRow(cbActivo);
    f->addRow(new QLabel(T("( si está activo el concepto se incluye en la cuota del recibo )"), pagina));
    l->addWidget(pagina);
    QPushButton *aceptar = nullptr, *cerrar = nullptr;
    l->addLayout(FilaAceptarCerrar(this, aceptar, cerrar, true));
    connect(aceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(cerrar, &QPushButton::clicked, this, &TfrmAltaConceptos::reject);
}

// The query is opened with code 0 before the insert. CODIGO comes from the procedure's output, and
// the concept is created active. The row must be inserted before its values are set.
void TfrmAltaConceptos::PrepararNuevo(int codComunidad) {
    qryConcepto->bind("C", codComunidad);
    qryConcepto->bind("K", 0);
    qryConcepto->open();
    qryConcepto->insertar();
    auto p = dm->NuevoProcedimiento("CODCOMUNIDAD_CONCEPTOS");
    p->bind("CODCOMUNIDAD", codComunidad);
    p->ejecutar();
    qryConcepto->setValor("CODIGO", p->salida("CODIGO").asInt());
    qryConcepto->setValor("CODCOMUNIDAD", codComunidad);
    qryConcepto->setValor("ACTIVO", "S");
}

void TfrmAltaConceptos::PrepararModificar(int codComunidad, int codConcepto, bool cuentaFija) {
    qryConcepto->bind("C", codComunidad);
    qryConcepto->bind("K", codConcepto);
    qryConcepto->open();
    // An edit starts only when the concept was found. Otherwise Aceptar rejects the dialog for
    // lack of a current row.
    if (!qryConcepto->vacio()) qryConcepto->editar();
    // With a locked account, the account field and its lookup button are disabled.
    edCuenta->setEnabled(!cuentaFija);
    btnCuenta->setEnabled(!cuentaFija);
}

bool TfrmAltaConceptos::Aceptar() {
    // Refused with no open row, or with an empty description or account. The focus moves to the
    // field at fault.
    if (!qryConcepto->activo() || qryConcepto->fila() < 0) return false;
    const QString desc = edDescripcion->text();
    if (desc.trimmed().isEmpty()) {
        MostrarMensaje(T(Textos::kSinDescripcion), tmError, bmOk);
        edDescripcion->setFocus();
        return false;
    }
    if (edCuenta->text().trimmed().isEmpty()) {
        MostrarMensaje(T(Textos::kSinCuenta), tmError, bmOk);
        edCuenta->setFocus();
        return false;
    }
    // The description is stored trimmed and in upper case, whatever was typed.
    qryConcepto->setValor("DESCONCEPTO", desc.trimmed().toUpper());
    return GrabarDialogo(*this, *qryConcepto);
}

void TfrmAltaConceptos::reject() {
    // Cancels the pending insert or edit, so closing leaves nothing to write.
    if (qryConcepto->activo()) qryConcepto->cancelarCambios();
    QDialog::reject();
}

void NuevoConceptoComunidad(int codComunidad) {
    TfrmAltaConceptos d;
    // The dialog is shown only when preparing the row succeeded.
    if (Intentar([&] { d.PrepararNuevo(codComunidad); })) d.exec();
}

void ModificarConceptoComunidad(int codComunidad, int codConcepto) {
    TfrmAltaConceptos d;
    if (Intentar([&] { d.PrepararModificar(codComunidad, codConcepto, false); })) d.exec();
}

void ModificarConceptoComunidadCuentaFija(int codComunidad, int codConcepto) {
    TfrmAltaConceptos d;
    // Uses the same dialog as ModificarConceptoComunidad, but with the account field locked.
    if (Intentar([&] { d.PrepararModificar(codComunidad, codConcepto, true); })) d.exec();
}
