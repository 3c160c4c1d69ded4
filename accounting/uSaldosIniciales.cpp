/*
 * Shows a community's bank accounts with their opening balances, and the properties' opening
 * balances, keeping each balance typed into the properties grid in a pending map until it is
 * written. The constructor binds qryDatos to the accounts and qryInmuebles to the properties.
 * AbrirComunidad binds both to one community, reopens them and recomputes the totals. recalcular
 * gets the opening, the sum and the deviation from CalcularTotalesSaldos, passing the pending
 * balances, and colours the deviation label. GrabarPendientes writes the whole map in one call
 * before modifying an account, before changing community and on close, and a refused write cancels
 * each of these.
 */
#include "uSaldosIniciales.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "ReglasSaldosGrupos.h"
#include "RejillaDataset.h"
#include "VentanasContabilidad.h"
#include "defines.h"
#include "entradas_bancos.h"
#include "entradas_contabilidad.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "utiles.h"
#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Converts UTF-8 literals to QString so accented texts such as the deviation label keep their
// characters.
QString T(const char* s) { return QString::fromUtf8(s); }
// Title prefix; AbrirComunidad and CambiarAComunidad append the community's name to it.
constexpr const char* kTitulo = "Saldos Iniciales de la Comunidad ";
}  // namespace

TfrmSaldosIniciales::TfrmSaldosIniciales(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmSaldosIniciales");
    setWindowTitle(T(kTitulo));
    resize(900, 650);
    // The inherited insert, delete, search and print actions are hidden; this window offers none
    // of them.
    for (QAction* a : {btnInsert, btnDelete, bBuscar, bimprimir}) a->setVisible(false);
    bCambiaComunidad = new QAction("Cambiar Comunidad", this);
    bCambiaComunidad->setObjectName("bCambiaComunidad");
    // Inserted before bsalir, so the new action appears ahead of the exit action.
    menuBar1->insertAction(bsalir, bCambiaComunidad);
    connect(bCambiaComunidad, &QAction::triggered, this, [this] { CambiarComunidad(); });

    // The account rows are keyed by CODCUENTACLIENTE, which ModificarSaldoInicial later passes to
    // localizar to return to the same row after reopening.
    qryDatos->setSelectSql(SqlSaldos::kCuentas);
    qryDatos->setCampoClave("CODCUENTACLIENTE");
    qryInmuebles = new DatasetEditable(dm->datos, dm->transacion, this);
    qryInmuebles->setSelectSql(SqlSaldos::kInmuebles);
    // CODIGO is the property code that keys pendientes_.
    qryInmuebles->setCampoClave("CODIGO");

    auto* l = new QVBoxLayout(Panel3);
    l->addWidget(new QLabel("Cuentas bancarias de la comunidad", Panel3));
    grCuentas = new RejillaDataset(*qryDatos, Panel3);
    grCuentas->agregarColumna("IBAN", "Iban");
    grCuentas->agregarColumna("BANCO", "Banco");
    grCuentas->agregarColumna("SUCURSAL", "Sucursal");
    grCuentas->agregarColumna("DC", "Dc");
    grCuentas->agregarColumna("CUENTA", "Cuenta");
    grCuentas->agregarColumna("ALIAS", "Alias");
    grCuentas->agregarColumna("FECHAMVTO", "Fecha", ModeloDataset::Tipo::Fecha);
    grCuentas->agregarColumna("SALDOINICIAL", "Saldo Inicial", ModeloDataset::Tipo::Dinero);
    // Stretch factors 1 and 2 give the properties grid twice the accounts grid's share of extra
    // height.
    l->addWidget(grCuentas, 1);
    btnModificar = new QPushButton("Modificar Saldo Inicial", Panel3);
    btnModificar->setObjectName("btnModificar");
    auto* fila = new QHBoxLayout;
    fila->addWidget(btnModificar);
    fila->addStretch();
    l->addLayout(fila);
    l->addWidget(new QLabel("Saldos iniciales de las propiedades", Panel3));
    grInmuebles = new RejillaDataset(*qryInmuebles, Panel3);
    grInmuebles->agregarColumna("CODIGOFINCA", "Codigo", ModeloDataset::Tipo::Entero);
    grInmuebles->agregarColumna("DEPARTAMENTO", "Propiedad", ModeloDataset::Tipo::Texto);
    grInmuebles->agregarColumna("COEFICIENTE", "Coeficiente", ModeloDataset::Tipo::Decimal);
    grInmuebles->agregarColumna("SALDO_INICIAL", "Saldo", ModeloDataset::Tipo::Dinero, false);
    l->addWidget(grInmuebles, 2);
    auto* totales = new QFormLayout;
    lbApertura = new QLabel(Panel3);
    lbSuma = new QLabel(Panel3);
    lbDesviacion = new QLabel(Panel3);
    // Without auto-fill a QLabel paints no background, so the Window colour set in recalcular
    // would not show.
    lbDesviacion->setAutoFillBackground(true);
    totales->addRow("Saldo de Apertura en Banco", lbApertura);
    totales->addRow("Suma de saldos Individuales", lbSuma);
    totales->addRow(T("Desviación (Apertura - Suma)"), lbDesviacion);
    l->addLayout(totales);

    // A balance typed stays pending: it is posted into the row and kept here.
    grInmuebles->alEditar = [this] {
        // A row still in edit is posted first, so the value read next is the one just typed.
        if (qryInmuebles->estado() == DatasetEditable::Estado::Editando) qryInmuebles->post();
        // Keyed by property code: typing again in the same property replaces its earlier pending
        // balance instead of adding another entry.
        pendientes_[qryInmuebles->valor("CODIGO").toInt()] = qryInmuebles->valor("SALDO_INICIAL").value<Money>();
        recalcular();
    };
    // Moving to another row also refreshes the totals.
    connect(qryInmuebles, &DatasetEditable::filaCambiada, this, [this] { recalcular(); });
    connect(btnModificar, &QPushButton::clicked, this, [this] { ModificarSaldoInicial(); });
}

void TfrmSaldosIniciales::AbrirComunidad(int comunidad) {
    Comunidad = comunidad;
    // Pending balances belong to the previous community; clearing them keeps them from being
    // written against this one.
    pendientes_.clear();
    // The first distribution runs before the lists open, so the properties grid shows its result.
    PrimerRepartoSaldos(*dm, comunidad);
    // Both lists are closed before their parameter is rebound.
    cerrarListas();
    qryDatos->bind("CODCOMUNIDAD", comunidad);
    qryInmuebles->bind("CODCOMUNIDAD", comunidad);
    qryDatos->open();
    qryInmuebles->open();
    setWindowTitle(T(kTitulo) + DameNombreComunidad(comunidad));
    recalcular();
}

void TfrmSaldosIniciales::cerrarListas() {
    qryDatos->close();
    qryInmuebles->close();
}

void TfrmSaldosIniciales::recalcular() {
    // With no community yet (0 from the header's initializer) there is nothing to total, and the
    // labels keep their text.
    if (Comunidad <= 0) return;
    Proteger([this] {
        // Passing pendientes_ makes unsaved balances count in the sum; desviacion_ is kept for the
        // community-change checks.
        const TotalesSaldos t = CalcularTotalesSaldos(*dm, Comunidad, pendientes_);
        desviacion_ = t.desviacion();
        lbApertura->setText(FormatoRegion::importe(t.apertura));
        lbSuma->setText(FormatoRegion::importe(t.suma));
        lbDesviacion->setText(FormatoRegion::importe(desviacion_));
        // Positive red on black text, negative blue with white text, none yellow.
        const bool positiva = desviacion_ > Money(), negativa = desviacion_ < Money();
        QPalette p = lbDesviacion->palette();
        p.setColor(QPalette::Window, positiva ? QColor(Qt::red) : negativa ? QColor(Qt::blue) : QColor(Qt::yellow));
        p.setColor(QPalette::WindowText, negativa ? QColor(Qt::white) : QColor(Qt::black));
        lbDesviacion->setPalette(p);
    });
}

bool TfrmSaldosIniciales::GrabarPendientes() {
    // Nothing pending counts as success, so callers carry on.
    if (pendientes_.isEmpty()) return true;
    // On failure the map is kept, so the typed balances stay pending and can be written later.
    const bool hecho = ProtegerAccion([this] { GrabarSaldosIniciales(*dm, Comunidad, pendientes_); });
    if (hecho) {
        pendientes_.clear();
        // The grid is reread to show the stored values; a failure here is caught by Proteger and
        // does not change the result.
        Proteger([this] { qryInmuebles->releer(); });
    }
    return hecho;
}

void TfrmSaldosIniciales::ModificarSaldoInicial() {
    // The opening movement of the current bank account: nothing without one.
    if (!qryDatos->activo() || qryDatos->fila() < 0) {
        MostrarMensaje(T(TextosSaldos::kSinCuenta), tmAtencion, bmOk);
        return;
    }
    // Values are read before GrabarPendientes and AbrirComunidad, since reopening qryDatos moves
    // its current row.
    const int cuenta = qryDatos->valor("CODCUENTACLIENTE").toInt();
    const int movimiento = qryDatos->valor("CODIGOMOVIMIENTO").toInt();
    const Money importe = qryDatos->valor("SALDOINICIAL").value<Money>();
    const QDate fecha = qryDatos->valor("FECHAMVTO").toDate();
    // If the bank module's routine is not registered, the method returns silently.
    if (!Entradas::ModificarMovimientoCuenta.disponible()) return;
    // Written first because AbrirComunidad below clears pendientes_.
    if (!GrabarPendientes()) return;
    Proteger([&] {
        Entradas::ModificarMovimientoCuenta(movimiento, cuenta, true, importe, fecha);
        // Once the movement is changed, the distribution is redone for that account, both lists
        // are reopened and the cursor returns to the same account.
        RepartirTrasSaldoInicial(*dm, Comunidad, cuenta);
        AbrirComunidad(Comunidad);
        qryDatos->localizar("CODCUENTACLIENTE", cuenta);
    });
}

void TfrmSaldosIniciales::CambiarAComunidad(int comunidad) {
    // A nonzero deviation blocks leaving the community.
    if (!desviacion_.isZero()) {
        MostrarMensaje(T(TextosSaldos::kDesviacion), tmAtencion, bmOk);
        return;
    }
    if (!GrabarPendientes()) return;
    Proteger([&] {
        // Comunidad changes even when the new community has a closing; the window then stays on it
        // with closed lists and an empty map.
        Comunidad = comunidad;
        if (TieneCierre(*dm, comunidad)) {
            cerrarListas();
            pendientes_.clear();
            setWindowTitle(T(kTitulo) + DameNombreComunidad(comunidad));
            MostrarMensaje(T(TextosSaldos::kConCierre), tmAtencion, bmOk);
            return;
        }
        AbrirComunidad(comunidad);
    });
}

void TfrmSaldosIniciales::CambiarComunidad() {
    if (!desviacion_.isZero()) {
        MostrarMensaje(T(TextosSaldos::kDesviacion), tmAtencion, bmOk);
        return;
    }
    if (!GrabarPendientes()) return;
    // No value means the picker was cancelled and nothing changes; CambiarAComunidad repeats the
    // checks, and its GrabarPendientes finds the map empty.
    if (const std::optional<int> c = BuscarCodigoComunidad()) CambiarAComunidad(*c);
}

void TfrmSaldosIniciales::closeEvent(QCloseEvent* e) {
    // Ignoring the event keeps the window open, so typed balances are not lost when the write is
    // refused.
    if (!GrabarPendientes()) {
        e->ignore();
        return;
    }
    TfrmHijoM::closeEvent(e);
}

void AbrirSaldosInicialesComunidad() {
    const int comunidad = CodigoComunidadActual.toInt();
    bool cerrada = false;
    // If the closing check itself fails, Proteger returns false and no window opens.
    if (!Proteger([&] { cerrada = TieneCierre(*dm, comunidad); })) return;
    if (cerrada) {
        MostrarMensaje(T(TextosSaldos::kConCierre), tmAtencion, bmOk);
        return;
    }
    auto* w = new TfrmSaldosIniciales;
    // The community is opened through the callback given to AbrirModal.
    TfrmEditorRegistros::AbrirModal(w, [w, comunidad] { w->AbrirComunidad(comunidad); });
}
