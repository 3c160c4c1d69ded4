/*
 * Handles the file of direct-debit batches for one community. The header lists batches with a
 * receipt that has a bank or CUENTA_AMERICA; the grid shows the current batch's receipts that have
 * a bank, with totals below. Each tick is stored at once through GrabarMarcaEnvio and undone when
 * that call returns false. The toolbar changes the charge date, sends the whole batch as a SEPA
 * file, applies the collections, and prints in two orders. TfrmDomiciliados finds an active
 * community by exact name, makes it the current one, and prints its list.
 */
#include "uDiscoDomi.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "ReglasDomiciliados.h"
#include "defines.h"
#include "entradas_bancos.h"
#include "entradas_contabilidad.h"
#include "entradas_recibos.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uDomiciliaciones.h"
#include "uFicheroSepa.h"
#include "uModSepa.h"
#include "uTablaRecibos.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "uproceso.h"
#include "utiles.h"
#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace TextosDomiciliados;

namespace {
// Turns the UTF-8 text constants from TextosDomiciliados into QString.
QString T(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TfrmDiscoDomi::TfrmDiscoDomi(QWidget* parent) : TwndMantenimientoSQL(parent) {
    setObjectName("frmDiscoDomi");
    setWindowTitle("Fichero de domiciliados");
    resize(1000, 700);
    FormTipo = ftMantenimiento;
    // A batch whose receipts have only CUENTA_AMERICA passes this filter, but the grid shows only
    // receipts with a non-blank BANCO.
    qryDatos->setSql(
        "SELECT R.*, C.BANCO, C.SUCURSAL, C.DC, C.CUENTA FROM REMESAS R JOIN COMUNIDAD M ON M.CODIGO = R.CODCOMUNIDAD "
        "LEFT JOIN COMUN_CUENTASCLIENTE C ON C.CODIGO = M.CODCUENTACOBRO WHERE R.CODCOMUNIDAD = :CODCOMUNIDAD AND "
        "EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODREMESAS = R.CODREMESAS AND V.CODCOMUNIDAD = :CODCOMUNIDAD AND "
        "(TRIM(COALESCE(V.BANCO, '')) <> '' OR TRIM(COALESCE(V.CUENTA_AMERICA, '')) <> '')) "
        "ORDER BY R.CODREMESAS DESC");
    qryDatos->setCampoClave("CODREMESAS");
    MostrarColumnas(qryDatos, {{"TEXTOREMESA", "Texto de la remesa"},
                                                               {"FECHAEMISION", "Fecha Emisión"},
                                                               {"FECHACARGO", "Fecha Cargo"},
                                                               {"FALTA", "Fecha Alta"},
                                                               {"APLICADO_DOMI", "Aplicado"}});
    grVolunta = new TablaRecibos({{"APEYNOM", "Apellidos y Nombre"},
                                  {"DESCOMUNIDAD", "Comunidad"},
                                  {"DEPARTAMENTO", "Propiedad"},
                                  {"REFRECIBO", "Ref.Recibo"},
                                  {"EUROIMPORTE", "Importe"},
                                  {"AEUROIMPORTE", "Cobrado"}},
                                 this);
    grVolunta->setObjectName("grVolunta");
    layoutPrincipal->addWidget(grVolunta, 1);
    lbTotales = new QLabel(this);
    lbTotales->setObjectName("lbTotales");
    lbTotales->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layoutPrincipal->addWidget(lbTotales);
    // Runs for each tick the user changes. If Proteger reports a failure, the tick is left as it
    // is. If the receipt is refused (enviado false), the kPagado message is shown and the row is
    // unticked.
    grVolunta->alMarcar = [this](int fila, bool marca) {
        const int recibo = grVolunta->recibo(fila);
        bool enviado = true;
        if (!Proteger([&] { enviado = GrabarMarcaEnvio(recibo, marca); })) return;
        if (!enviado) {
            MostrarMensaje(T(kPagado), tmInformacion, bmOk);
            grVolunta->marcar(fila, false);
        }
    };
    connect(qryDatos, &DatosLista::filaCambiada, this, [this] { Proteger([&] { LeerRecibos(); }); });
    connect(qryDatos, &DatosLista::abierta, this, [this] { Proteger([&] { LeerRecibos(); }); });

    for (QToolButton* b : {dxBarLargeButton1, dxBarLargeButton2, dxBarLargeButton3}) setSiempre(b, false);
    btnModificarFecha = BotonBarra(dxBarManager1, "Modificar fecha");
    btnGenerarFichero = BotonBarra(dxBarManager1, "Generar fichero");
    connect(btnModificarFecha, &QToolButton::clicked, this, [this] { ModificarFecha(); });
    connect(btnGenerarFichero, &QToolButton::clicked, this, [this] { GenerarFichero(); });
    Rebind(dxBarLargeButton7, this, [this] { CambiarComunidad(); });
    Rebind(dxBarLargeButton8, this, [this] { Pagos(); });
    pmImprimir = new QMenu(this);
    // True orders by owner, then property; false orders by property, then owner (see Imprimir).
    pmImprimir->addAction("Listado ordenado por Propietario", this, [this] { Imprimir(true); });
    pmImprimir->addAction("Listado ordenado por propiedades", this, [this] { Imprimir(false); });
    Rebind(dxBarLargeButton9, this, [this] { pmImprimir->popup(QCursor::pos()); });
}

// Campos is reset after the header opens, leaving the batch text as its only entry.
void TfrmDiscoDomi::AbrirComunidad(int comunidad) {
    codcomunidad = comunidad;
    qryDatos->close();
    qryDatos->bind("CODCOMUNIDAD", comunidad);
    qryDatos->open();
    Campos = TCampos{};
    Campos[0] = {"TEXTOREMESA", "Texto de la remesa"};
}

int TfrmDiscoDomi::RemesaActual() const {
    return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODREMESAS").toInt() : 0;
}

// With no current row, RemesaActual gives 0 and the short-circuit skips reading APLICADO_DOMI.
// Otherwise only a trimmed "S" counts as applied; null or any other text is false.
bool TfrmDiscoDomi::RemesaAplicada() const {
    return RemesaActual() > 0 && qryDatos->valor("APLICADO_DOMI").toString().trimmed() == "S";
}

// orden is appended as is after ORDER BY, so it must be a valid column list. The totals label sums
// the two amount columns of the rows just loaded.
void TfrmDiscoDomi::LeerRecibos(const QString& orden) {
    Consulta q(dm->datos, dm->transacion,
               "SELECT V.*, C.NIF AS NIF_COMUNIDAD FROM VOLUNTA V JOIN COMUNIDAD C ON C.CODIGO = V.CODCOMUNIDAD "
               "WHERE V.CODREMESAS = :R AND TRIM(COALESCE(V.BANCO, '')) <> '' ORDER BY " + orden);
    q.bind("R", RemesaActual());
    q.open();
    grVolunta->cargar(q, true);
    grVolunta->mostrarEnviar(RemesaAplicada());
    lbTotales->setText(QString("Importe: %1    Cobrado: %2")
                           .arg(FormatoRegion::importe(grVolunta->total("EUROIMPORTE")),
                                FormatoRegion::importe(grVolunta->total("AEUROIMPORTE"))));
}

void TfrmDiscoDomi::CambiarComunidad() {
    if (const std::optional<int> codigo = BuscarCodigoComunidad()) Proteger([&] { AbrirComunidad(*codigo); });
}

// Only the header is refreshed; the receipts are not reloaded here.
void TfrmDiscoDomi::ModificarFecha() {
    const int r = RemesaActual();
    if (r <= 0) return;
    ::ModificarFechaCargo(r, qryDatos->valor("FECHAEMISION").toDate(), qryDatos->valor("FECHACARGO").toDate());
    Proteger([&] { qryDatos->refrescarConservandoPosicion(); });
}

// Unlike the resend windows, the request carries no marked or listed receipts, only the batch,
// community and concept. The result of EjecutarFicheroSepa is not used.
void TfrmDiscoDomi::GenerarFichero() {
    const int r = RemesaActual();
    if (r <= 0) return;
    bool aceptado = false;
    const QString concepto = AbrirModSepa(codcomunidad, qryDatos->valor("FECHAEMISION").toDate(), aceptado);
    if (!aceptado) return;
    PeticionSepa p;
    p.variante = VarianteSepa::Remesa;
    p.remesa = r;
    p.comunidad = codcomunidad;
    p.concepto = concepto;
    EjecutarFicheroSepa(p, this);
}

void TfrmDiscoDomi::Pagos() {
    // The batch of the selected row, whatever the receipt list holds.
    const int r = RemesaActual();
    if (r <= 0) return;
    // ComprobarPagosRemesa checks the batch first; a rejection is shown with its own text and
    // message type, and nothing is applied.
    std::optional<ErrorDomiciliados> rechazo;
    if (!Proteger([&] { rechazo = ComprobarPagosRemesa(r); })) return;
    if (rechazo) {
        MostrarMensaje(rechazo->texto(), rechazo->tipo(), bmOk);
        return;
    }
    if (MostrarMensaje(T(kConfirmarPagos), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    int saltados = 0;
    {
        // The progress window lives in this block, so it closes before the refresh and the final
        // message. processEvents lets it paint before the long call.
        TfrmProceso espera;
        espera.show();
        QApplication::processEvents();
        // Errors are caught here, not through Proteger, so that each kind of error keeps its own
        // text; either kind returns without refreshing.
        try {
            saltados = AplicarCobrosRemesa(r);
        } catch (const ErrorDomiciliados& e) {
            MostrarMensaje(e.texto(), e.tipo(), bmOk);
            return;
        } catch (const ErrorBD& e) {
            MostrarMensaje(e.mensaje(), tmError, bmOk);
            return;
        }
    }
    Proteger([&] { qryDatos->refrescarConservandoPosicion(); });
    // Other open cash-control and journal windows are refreshed because applying the collections
    // changes their data.
    RefrescarVentana(Entradas::kVentanaControlCaja);
    RefrescarVentana(Entradas::kVentanaDiario);
    // saltados, the count returned by AplicarCobrosRemesa, is passed to TextoPagosAplicados to
    // build the final message.
    MostrarMensaje(TextoPagosAplicados(saltados), tmInformacion, bmOk);
}

bool TfrmDiscoDomi::Imprimir(bool porPropietario) {
    const int r = RemesaActual();
    if (r <= 0) return false;
    bool hecho = false;
    Proteger([&] {
        // CUENTADEINGRESO comes from the receipt with the lowest CODRECAUDACION: its collection
        // account's parts are trimmed and joined with '-'.
        Consulta remesa(dm->datos, dm->transacion,
                        "SELECT R.*, (SELECT COUNT(*) FROM VOLUNTA V WHERE V.CODREMESAS = R.CODREMESAS AND "
                        "TRIM(COALESCE(V.BANCO, '')) <> '' AND TRUNC(COALESCE(V.EUROIMPORTE, 0) * 100) > "
                        "TRUNC(COALESCE(V.AEUROIMPORTE, 0) * 100)) AS CUANTOSDOMI, "
                        "(SELECT FIRST 1 TRIM(C.BANCO) || '-' || TRIM(C.SUCURSAL) || '-' || TRIM(C.CUENTA1) || '-' || "
                        "TRIM(C.CUENTA2) || '-' || TRIM(C.CUENTA3) FROM VOLUNTA V JOIN COMUN_CUENTASCLIENTE C ON "
                        "C.CODIGO = V.CODCUENTACOBRO WHERE V.CODREMESAS = R.CODREMESAS ORDER BY V.CODRECAUDACION) "
                        "AS CUENTADEINGRESO FROM REMESAS R WHERE R.CODREMESAS = :R");
        remesa.bind("R", r);
        // Once the batch is applied, only receipts with MARCA = 'S' are printed; before that,
        // every receipt with a bank is printed. For example, porPropietario true orders by
        // "V.APEYNOM, V.DEPARTAMENTO".
        Consulta recibos(dm->datos, dm->transacion,
                         QString("SELECT V.*, C.NIF AS NIF_COMUNIDAD FROM VOLUNTA V JOIN COMUNIDAD C ON C.CODIGO = "
                                 "V.CODCOMUNIDAD WHERE V.CODREMESAS = :R AND TRIM(COALESCE(V.BANCO, '')) <> '' %1 "
                                 "ORDER BY %2")
                             .arg(RemesaAplicada() ? "AND V.MARCA = 'S'" : "",
                                  porPropietario ? "V.APEYNOM, V.DEPARTAMENTO" : "V.DEPARTAMENTO, V.APEYNOM"));
        recibos.bind("R", r);
        TfrmImprimir imp;
        FuenteConsulta fr(remesa), fv(recibos);
        imp.Publicar("fsDatos", fr);
        imp.Publicar("fsVolunta", fv);
        hecho = imp.Mostrar("discobancario", this);
    });
    return hecho;
}

TfrmDomiciliados::TfrmDomiciliados(QWidget* parent) : QDialog(parent) {
    setObjectName("frmDomiciliados");
    setWindowTitle("Listado de domiciliados");
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel("Comunidad a Listar", this));
    edComunidad = new QLineEdit(this);
    edComunidad->setMaxLength(40);
    h->addWidget(edComunidad, 1);
    btnBuscar = new QPushButton("...", this);
    h->addWidget(btnBuscar);
    v->addLayout(h);
    auto* b = new QHBoxLayout;
    b->addStretch();
    btnImprimir = new QPushButton("&Imprimir", this);
    btnCerrar = new QPushButton("&Cerrar", this);
    b->addWidget(btnImprimir);
    b->addWidget(btnCerrar);
    v->addLayout(b);
    connect(btnBuscar, &QPushButton::clicked, this, [this] {
        QString campo = "NOMBRE";
        bool aceptado = false;
        // BuscarComunidad reads and writes campo; on acceptance, the returned text, trimmed,
        // replaces the typed name.
        BuscarComunidad(campo, aceptado);
        if (aceptado) edComunidad->setText(campo.trimmed());
    });
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmDomiciliados::ImprimirClick);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    edComunidad->setFocus();
}

// The name must match NOMBRE exactly and belong to an active community. If it does, the global
// code and name are replaced before ImprimirDomiciliados runs, and they stay replaced after the
// dialog closes.
void TfrmDomiciliados::ImprimirClick() {
    const QString nombre = edComunidad->text().trimmed();
    if (nombre.isEmpty()) {
        MostrarMensaje("Debe indicar la comunidad a listar", tmError, bmOk);
        edComunidad->setFocus();
        return;
    }
    Proteger([&] {
        Consulta q(dm->datos, dm->transacion, "SELECT CODIGO, NOMBRE FROM COMUNIDAD WHERE NOMBRE = :N AND ACTIVA = 'S'");
        q.bind("N", nombre);
        if (!q.abrirPrimera()) {
            MostrarMensaje("El nombre de la comunidad no es correcto", tmError, bmOk);
            return;
        }
        CodigoComunidadActual = QString::number(q.campo(0).asInt());
        NombreComunidadActual = q.campo(1).asString().trimmed();
        ImprimirDomiciliados();
    });
}

// As with the other windows, it is shown only if opening CodigoComunidadActual succeeded.
void AbrirDiscoDomiciliados() {
    TfrmDiscoDomi w;
    if (!Proteger([&] { w.AbrirComunidad(CodigoComunidadActual.toInt()); })) return;
    w.exec();
}

// The dialog starts empty; the community is chosen inside it.
void AbrirDomiciliados() {
    TfrmDomiciliados d;
    d.exec();
}
