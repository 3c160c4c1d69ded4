/*
 * Builds a master-detail window over the banks (COMUN_BANCOS) and their branches
 * (COMUN_SUCURSALES). qryDatos holds the banks, and qryDatos2 holds the branches of qryDatos's
 * current row through setMaestro. Four search boxes move either list by prefix through
 * LocalizarParcial. The tool buttons put a list in insert or edit state, run the bank or branch
 * dialog on it, and then Grabar writes and commits whatever the dialog posted. ActualizarBotones
 * runs again on every row or state change of either list. The two free picker functions open the
 * window modally, position it on the given codes and read the current codes back once it closes.
 */
#include "uBancos.h"
#include "Pantalla.h"
#include "ComunVentanas.h"
#include "moduloDatos.h"
#include "uAltaBancos.h"
#include "uSucursales.h"
#include "umensajes.h"
#include "utiles.h"
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// Scans forward from row 0. When the index passes the loaded rows, the inner loop fetches more
// until the row exists or nothing is left, so a miss costs a full fetch. For example, with 50 rows
// loaded and no match among them, f reaches 50, traerMas loads the next batch and the scan goes
// on. Null values never match. An empty text matches row 0 at once. The result is whatever irA
// returns.
bool LocalizarParcial(DatosLista& datos, const QString& campo, const QString& texto) {
    // A closed list or an unknown field returns false without moving the row.
    if (!datos.activo() || datos.indiceCampo(campo) < 0) return false;
    for (int f = 0;; ++f) {
        while (f >= datos.numFilas()) {
            if (!datos.puedeTraerMas()) return false;
            datos.traerMas();
        }
        const QVariant v = datos.valor(f, campo);
        if (texto.isEmpty() || (!v.isNull() && v.toString().startsWith(texto, Qt::CaseSensitive)))
            return datos.irA(f);
    }
}

namespace {

// Read-only grid selecting one whole row at a time; sorting is off so header clicks never reorder
// it.
QTableView* rejilla(QWidget* padre) {
    auto* g = new QTableView(padre);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSortingEnabled(false);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setStyleSheet(Tdm::EstiloRejillas());
    return g;
}

// Search box shared by the four filters; the length limit differs per field (6 and 4 for the
// codes, 32 and 30 for the names).
QLineEdit* busqueda(QWidget* padre, int longitud) {
    auto* ed = new QLineEdit(padre);
    ed->setValidator(new ValidadorMayusculas(ed));
    ed->setMaxLength(longitud);
    ed->setClearButtonEnabled(true);
    return ed;
}

QToolButton* boton(QWidget* padre, QStyle::StandardPixmap icono, const QString& pista) {
    auto* b = new QToolButton(padre);
    b->setIcon(padre->style()->standardIcon(icono));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(pista);
    b->setAutoRaise(true);
    return b;
}

// Empty when the list is closed or has no current row; the stored value is trimmed of surrounding
// spaces.
QString codigo(const DatosLista& d, const char* campo) {
    if (!d.activo() || d.fila() < 0) return {};
    return d.valor(QString::fromLatin1(campo)).toString().trimmed();
}

} // namespace

TfrmBancos::TfrmBancos(QWidget* parent) : QDialog(parent) {
    setObjectName("frmBancos");
    setWindowTitle(TextosFicheroBancos::kTituloFichero);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(640, 560);

    qryDatos = new DatosLista(dm->datos, dm->transacion, this);
    qryDatos->setSql(QStringLiteral("select * from COMUN_BANCOS"));
    qryDatos->setCampoClave(QStringLiteral("CODBANCO"));
    UpdateSql = &qryDatos->actualizacion();
    UpdateSql->InsertSQL = QStringLiteral(
        "insert into COMUN_BANCOS (CODBANCO, DESBANCO, SUFIJO, SWIFT) values (:CODBANCO, :DESBANCO, :SUFIJO, :SWIFT)");
    // The where clause uses OLD_CODBANCO, so a bank's code itself can be changed: the row is found
    // by the key it had before the edit.
    UpdateSql->ModifySQL = QStringLiteral(
        "update COMUN_BANCOS set CODBANCO = :CODBANCO, DESBANCO = :DESBANCO, SUFIJO = :SUFIJO, SWIFT = :SWIFT "
        "where CODBANCO = :OLD_CODBANCO");
    UpdateSql->DeleteSQL = QStringLiteral("delete from COMUN_BANCOS where CODBANCO = :OLD_CODBANCO");

    qryDatos2 = new DatosLista(dm->datos, dm->transacion, this);
    // The :CODBANCO parameter ties this list to a bank; after setMaestro it follows qryDatos's
    // current row.
    qryDatos2->setSql(QStringLiteral("select * from COMUN_SUCURSALES where CODBANCO = :CODBANCO order by CODSUCUR"));
    qryDatos2->setCampoClave(QStringLiteral("CODSUCUR"));
    qryDatos2->setMaestro(qryDatos);
    IBUpdateSQL1 = &qryDatos2->actualizacion();
    IBUpdateSQL1->InsertSQL = QStringLiteral(
        "insert into COMUN_SUCURSALES (CODBANCO, CODPOSTAL, CODSUCUR, DESSUCUR) "
        "values (:CODBANCO, :CODPOSTAL, :CODSUCUR, :DESSUCUR)");
    // Branches are keyed by bank and branch together, both taken from their values before the
    // edit.
    IBUpdateSQL1->ModifySQL = QStringLiteral(
        "update COMUN_SUCURSALES set CODBANCO = :CODBANCO, CODPOSTAL = :CODPOSTAL, CODSUCUR = :CODSUCUR, "
        "DESSUCUR = :DESSUCUR where CODBANCO = :OLD_CODBANCO and CODSUCUR = :OLD_CODSUCUR");
    IBUpdateSQL1->DeleteSQL = QStringLiteral(
        "delete from COMUN_SUCURSALES where CODBANCO = :OLD_CODBANCO and CODSUCUR = :OLD_CODSUCUR");
    connect(qryDatos2, &DatosLista::errorAlSeguirMaestro, this,
            [](const QString& m) { MostrarMensaje(m, tmError, bmOk); });

    ModeloConsulta* b = qryDatos->origen();
    b->setTitulo(QStringLiteral("CODBANCO"), QStringLiteral("Banco"));
    b->setTitulo(QStringLiteral("DESBANCO"), QStringLiteral("Nombre"));
    b->setTitulo(QStringLiteral("SUFIJO"), QStringLiteral("Sufijo"));
    b->setTitulo(QStringLiteral("SWIFT"), QStringLiteral("Bic/Swift"));
    ModeloConsulta* s = qryDatos2->origen();
    s->setTitulo(QStringLiteral("CODSUCUR"), QStringLiteral("Sucursal"));
    s->setTitulo(QStringLiteral("DESSUCUR"), QStringLiteral("Nombre"));
    // The bank code and postal code stay in the list but are hidden from the branch grid.
    s->setVisible(QStringLiteral("CODBANCO"), false);
    s->setVisible(QStringLiteral("CODPOSTAL"), false);

    auto* l = new QVBoxLayout(this);

    auto* filaBancos = new QHBoxLayout;
    edCodBanco = busqueda(this, 6);
    edNomBanco = busqueda(this, 32);
    filaBancos->addWidget(new QLabel(QStringLiteral("Banco"), this));
    filaBancos->addWidget(edCodBanco, 1);
    filaBancos->addWidget(new QLabel(QStringLiteral("Nombre"), this));
    filaBancos->addWidget(edNomBanco, 3);
    l->addLayout(filaBancos);
    grBancos = rejilla(this);
    l->addWidget(grBancos, 3);

    auto* filaSucursales = new QHBoxLayout;
    edCodSucursal = busqueda(this, 4);
    edNomSucursal = busqueda(this, 30);
    filaSucursales->addWidget(new QLabel(QStringLiteral("Sucursal"), this));
    filaSucursales->addWidget(edCodSucursal, 1);
    filaSucursales->addWidget(new QLabel(QStringLiteral("Nombre"), this));
    filaSucursales->addWidget(edNomSucursal, 3);
    l->addLayout(filaSucursales);
    grSucursales = rejilla(this);
    l->addWidget(grSucursales, 2);

    auto* botones = new QHBoxLayout;
    btnAltaBanco = boton(this, QStyle::SP_FileDialogNewFolder, QStringLiteral("Nuevo banco"));
    btnModiBanco = boton(this, QStyle::SP_FileDialogDetailedView, QStringLiteral("Modificar banco"));
    btnAltaSucursal = boton(this, QStyle::SP_FileIcon, QStringLiteral("Nueva sucursal"));
    btnModiSucursal = boton(this, QStyle::SP_FileDialogContentsView, QStringLiteral("Modificar sucursal"));
    for (QToolButton* t : {btnAltaBanco, btnModiBanco, btnAltaSucursal, btnModiSucursal}) botones->addWidget(t);
    botones->addStretch();
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setAutoDefault(false);
    botones->addWidget(btnAceptar);
    l->addLayout(botones);

    EnlazarRejilla(grBancos, qryDatos);
    EnlazarRejilla(grSucursales, qryDatos2);

    // Builds one textChanged slot per list and field. campo is a string literal, so the captured
    // pointer stays valid for the window's life. Proteger keeps a failing fetch from escaping the
    // slot.
    auto buscar = [](DatosLista* d, const char* campo) {
        return [d, campo](const QString& t) { Proteger([&] { LocalizarParcial(*d, QString::fromLatin1(campo), t); }); };
    };
    connect(edCodBanco, &QLineEdit::textChanged, this, buscar(qryDatos, "CODBANCO"));
    connect(edNomBanco, &QLineEdit::textChanged, this, buscar(qryDatos, "DESBANCO"));
    connect(edCodSucursal, &QLineEdit::textChanged, this, buscar(qryDatos2, "CODSUCUR"));
    connect(edNomSucursal, &QLineEdit::textChanged, this, buscar(qryDatos2, "DESSUCUR"));

    connect(btnAltaBanco, &QToolButton::clicked, this, &TfrmBancos::AltaBanco);
    connect(btnModiBanco, &QToolButton::clicked, this, &TfrmBancos::ModificarBanco);
    // AltaSucursal takes the bank explicitly; the button hands it the current bank's code.
    connect(btnAltaSucursal, &QToolButton::clicked, this, [this] { AltaSucursal(BancoActual()); });
    connect(btnModiSucursal, &QToolButton::clicked, this, &TfrmBancos::ModificarSucursal);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    // Either list's row or state change can enable or disable buttons, so both lists feed
    // ActualizarBotones.
    for (DatosLista* d : {qryDatos, qryDatos2}) {
        connect(d, &DatosLista::filaCambiada, this, &TfrmBancos::ActualizarBotones);
        connect(d, &DatosLista::estadoCambiado, this, &TfrmBancos::ActualizarBotones);
    }
    ActualizarBotones();
}

TfrmBancos::~TfrmBancos() {
    // The detail goes first: it listens to the master.
    qryDatos2->setMaestro(nullptr);
}

void TfrmBancos::Abrir() { qryDatos->open(); }

// The branch is sought only once the branch list is open, after the bank has been located; blank
// codes are skipped.
void TfrmBancos::Posicionar(const QString& banco, const QString& sucursal) {
    if (!banco.trimmed().isEmpty()) qryDatos->localizar(banco.trimmed());
    if (!sucursal.trimmed().isEmpty() && qryDatos2->activo()) qryDatos2->localizar(sucursal.trimmed());
}

QString TfrmBancos::BancoActual() const { return codigo(*qryDatos, "CODBANCO"); }
QString TfrmBancos::SucursalActual() const { return codigo(*qryDatos2, "CODSUCUR"); }
// Padded to three characters with leading zeros, for example "7" becomes "007".
QString TfrmBancos::SufijoActual() const { return RellenarIzquierda(codigo(*qryDatos, "SUFIJO"), 3, '0'); }

void TfrmBancos::ActualizarBotones() {
    const bool hayBanco = qryDatos->activo() && qryDatos->fila() >= 0;
    btnAltaBanco->setEnabled(qryDatos->activo());
    btnModiBanco->setEnabled(hayBanco);
    // Adding a branch also needs a non-empty bank code, because AltaSucursal refuses a blank one.
    btnAltaSucursal->setEnabled(hayBanco && !BancoActual().isEmpty());
    btnModiSucursal->setEnabled(qryDatos2->activo() && qryDatos2->fila() >= 0);
}

void TfrmBancos::Grabar(DatosLista& datos) {
    // An edit still open when the dialog closed was never posted, so it is cancelled and only
    // posted rows get written.
    if (datos.editando()) datos.cancelar();
    // With nothing posted there is no database round trip and no commit.
    if (!datos.cambiosPendientes()) return;
    // Committed at once, as every list window does, so that the other workstations see the
    // new bank or branch and nothing typed waits on a commit that may never come.
    const bool ok = Proteger([&] {
        datos.aplicarCambios();
        dm->CommitRetaining();
    });
    // After a failed apply or commit, the pending changes are dropped so the list matches the
    // database again.
    if (!ok) Proteger([&] { datos.cancelarCambios(); });
}

void TfrmBancos::AltaBanco() {
    if (!qryDatos->activo()) return;
    if (!Proteger([&] { qryDatos->insertar(); })) return;
    {
        // The dialog lives only in this block, so it is destroyed before Grabar writes.
        TfrmAltaBancos dlg(*qryDatos, true, this);
        dlg.exec();
    }
    Grabar(*qryDatos);
}

void TfrmBancos::ModificarBanco() {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    qryDatos->editar();
    {
        TfrmAltaBancos dlg(*qryDatos, false, this);
        dlg.exec();
    }
    Grabar(*qryDatos);
}

void TfrmBancos::AltaSucursal(const QString& banco) {
    if (!qryDatos2->activo() || banco.trimmed().isEmpty()) return;
    // Insert and the bank code are set together. If either step fails, an insert state left open
    // is cancelled so the list is not left on a half-made row.
    if (!Proteger([&] {
            qryDatos2->insertar();
            qryDatos2->setValor(QStringLiteral("CODBANCO"), banco.trimmed());
        })) {
        if (qryDatos2->editando()) qryDatos2->cancelar();
        return;
    }
    {
        TfrmSucursal dlg(*qryDatos2, true, banco, this);
        dlg.exec();
    }
    Grabar(*qryDatos2);
}

void TfrmBancos::ModificarSucursal() {
    if (!qryDatos2->activo() || qryDatos2->fila() < 0) return;
    qryDatos2->editar();
    {
        // The branch's own CODBANCO is passed, not the current bank's, although the two normally
        // agree through the master link.
        TfrmSucursal dlg(*qryDatos2, false, codigo(*qryDatos2, "CODBANCO"), this);
        dlg.exec();
    }
    Grabar(*qryDatos2);
}

void TfrmBancos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CentrarEnPantalla(this);
}

namespace {
// The window lives on the stack. If opening or positioning fails, banco and sucursal are left
// exactly as passed. Otherwise they are overwritten with the codes current when exec returns,
// however the window was closed.
void buscar(QString& banco, QString& sucursal, QString* sufijo, const QString& titulo, QWidget* parent) {
    TfrmBancos f(parent);
    f.setWindowTitle(titulo);
    if (!Proteger([&] {
            f.Abrir();
            f.Posicionar(banco, sucursal);
        }))
        return;
    f.exec();
    banco = f.BancoActual();
    sucursal = f.SucursalActual();
    if (sufijo) *sufijo = f.SufijoActual();
}
} // namespace

// Caption of the plain file; no suffix is asked for.
void BuscarBancoSucursal(QString& banco, QString& sucursal, QWidget* parent) {
    buscar(banco, sucursal, nullptr, TextosFicheroBancos::kTituloFichero, parent);
}

void BuscarBancoSucursalSufijo(QString& banco, QString& sucursal, QString& sufijo, QWidget* parent) {
    buscar(banco, sucursal, &sufijo, TextosFicheroBancos::kTituloReceptor, parent);
}
