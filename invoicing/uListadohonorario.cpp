/*
 * Lists the fee invoices whose invoice date falls in the year chosen in the spin box, and sends
 * the toolbar, double-click and context-menu actions on the current row to opening, deleting,
 * marking paid and printing. Abrir binds the first and last day of that year and reopens qryDatos.
 * Single-row actions then reread the list keeping the position, while actions that open windows
 * able to add invoices reopen it with Abrir. FacturaActual yields 0 when no row is current, so
 * each action first checks for a positive code. Editing and deleting go through Presentada, which
 * rereads the stored register state before allowing the change.
 */
#include "uListadohonorario.h"
#include "FilaLista.h"
#include "ComunVentanas.h"
#include "ReglasFacturaHonorario.h"
#include "VentanasContabilidad.h"
#include "entradas_honorarios.h"
#include "uAltaHonorarios.h"
#include "uEmisionFacturas.h"
#include "uverqr.h"
#include "uHonorarioFactura.h"
#include "umensajes.h"
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>

using namespace TextosFacturaHonorario;

namespace {
// Decodes the UTF-8 literals so accented texts show correctly.
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmListadohonorario::TfrmListadohonorario(QWidget* parent) : TwndMANTENIMIENTOSQL_NUEVO(parent) {
    setObjectName("frmListadohonorario");
    setWindowTitle("Listado de honorario");
    resize(1000, 650);
    // Every invoice column, in the order of the grid's columns first.
    qryDatos->setSql("SELECT C.NOMBRE, F.FECHAFACTURA, F.FECHAEMISION, F.NUMEROFACTURA, F.EUROIMPORTE, F.COBRADA, "
                     "F.VERIFACTU_ESTADO, F.CODFACTURA, F.CODCOMUNIDAD, F.DESCRIPCION, F.REMESA, F.TICKET_ESTADO "
                     "FROM HONORARIO_FACTURAS F LEFT JOIN COMUNIDAD C ON C.CODIGO = F.CODCOMUNIDAD "
                     "WHERE F.FECHAFACTURA BETWEEN :DESDE AND :HASTA ORDER BY F.FECHAFACTURA DESC, C.NOMBRE");
    // CODFACTURA is in the SELECT but left out of mostrarSolo below, so it is loaded but never
    // shown; FacturaActual reads the same column.
    qryDatos->setCampoClave("CODFACTURA");
    // Runs each time the query reports it opened, so the visible columns and titles are set again
    // after every reopen; CODCOMUNIDAD, DESCRIPCION, REMESA and TICKET_ESTADO stay loaded but
    // hidden.
    connect(qryDatos, &DatosLista::abierta, this, [this] {
        ModeloConsulta* o = qryDatos->origen();
        o->mostrarSolo({"NOMBRE", "FECHAFACTURA", "FECHAEMISION", "NUMEROFACTURA", "EUROIMPORTE", "COBRADA",
                        "VERIFACTU_ESTADO"});
        o->setTitulo("NOMBRE", "Nombre");
        o->setTitulo("FECHAFACTURA", "Fecha Factura");
        o->setTitulo("FECHAEMISION", T("Fecha Emisión"));
        o->setTitulo("NUMEROFACTURA", T("Número factura"));
        o->setTitulo("EUROIMPORTE", "Importe");
        o->setTitulo("COBRADA", "Cobrado");
        o->setTitulo("VERIFACTU_ESTADO", "Verifactu");
    });

    auto* cabecera = new QWidget(this);
    auto* l = new QHBoxLayout(cabecera);
    auto* titulo = new QLabel(" FACTURAS DE HONORARIOS", cabecera);
    QFont fu = titulo->font();
    fu.setBold(true);
    fu.setPointSize(fu.pointSize() + 4);
    titulo->setFont(fu);
    l->addWidget(titulo);
    l->addStretch();
    l->addWidget(new QLabel("Mostrar las Facturas del ejercicio", cabecera));
    seEjercicio = new QSpinBox(cabecera);
    seEjercicio->setRange(1900, 2999);
    // Starts on the current year, so the first Abrir shows this year's invoices.
    seEjercicio->setValue(QDate::currentDate().year());
    l->addWidget(seEjercicio);
    layoutPrincipal->insertWidget(0, cabecera);
    // A new year reloads the list, then clears the search text and puts the focus back on it.
    connect(seEjercicio, &QSpinBox::valueChanged, this, [this] {
        Proteger([&] { Abrir(); });
        edBuscar->clear();
        edBuscar->setFocus();
    });

    // Drops every connection the inherited buttons had, so the base window's own insert, edit,
    // delete and print handlers no longer fire; the lambdas below are their only handlers.
    for (QToolButton* b : {binsert, btnModi, btnBorrar, btnImprimir}) disconnect(b, nullptr, nullptr, nullptr);
    binsert->setText("Crear facturas");
    btnModi->setText("Ver/Modificar");
    btnBorrar->setText("Borrar");
    connect(binsert, &QToolButton::clicked, this, [this] { CrearFacturas(); });
    connect(btnModi, &QToolButton::clicked, this, [this] { VerModificar(); });
    connect(grTabla, &QTableView::doubleClicked, this, [this] { VerModificar(); });
    connect(btnBorrar, &QToolButton::clicked, this, [this] { Borrar(); });
    setSiempre(dxBarLargeButton5, false);

    pmCobro = new QMenu(this);
    pmCobro->addAction("Dar como cobrada la factura", this, [this] { Cobrar(true); });
    pmCobro->addAction("Anular el pago", this, [this] { Cobrar(false); });
    btnCobrado = BotonBarra(menuBar1, "Cobrado");
    connect(btnCobrado, &QToolButton::clicked, this, [this] { pmCobro->popup(QCursor::pos()); });
    // A right-click on the grid pops up the same payment menu as the Cobrado button, at the
    // cursor.
    grTabla->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grTabla, &QWidget::customContextMenuRequested, this, [this] { pmCobro->popup(QCursor::pos()); });

    pmImprimir = new QMenu(this);
    pmImprimir->addAction("Imprimir la factura actual", this, [this] { ImprimirActual(); });
    pmImprimir->addAction("Imprimir Facturas de forma masiva", this, [this] { ImprimirMasiva(); });
    pmImprimir->addAction("Listado de facturas", this, [] { Entradas::AbrirListadoFacturaHonorario(); });
    connect(btnImprimir, &QToolButton::clicked, this, [this] { pmImprimir->popup(QCursor::pos()); });
}

void TfrmListadohonorario::FormShow() {
    // Campos is reset and filled with the two search fields before the base FormShow runs.
    Campos = TCampos{};
    Campos[0] = {"NOMBRE", "Nombre de la comunidad"};
    Campos[1] = {"NUMEROFACTURA", "Numero de factura"};
    TwndMANTENIMIENTOSQL_NUEVO::FormShow();
}

void TfrmListadohonorario::Abrir() {
    const int anio = seEjercicio->value();
    qryDatos->close();
    // BETWEEN is inclusive, so year Y covers 1 January Y through 31 December Y.
    qryDatos->bind("DESDE", QDate(anio, 1, 1));
    qryDatos->bind("HASTA", QDate(anio, 12, 31));
    qryDatos->open();
}

int TfrmListadohonorario::FacturaActual() const {
    // Returns 0 when the query is closed or has no current row; callers treat only positive codes
    // as an invoice.
    return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODFACTURA").toInt() : 0;
}

bool TfrmListadohonorario::Presentada(const char* texto) {
    // The state as stored now: another workstation may have registered it since the list was read.
    QString estado = qryDatos->valor("VERIFACTU_ESTADO").toString();
    // The listed state is only the starting value; the stored one replaces it when the read
    // returns.
    Proteger([&] { estado = LeerFacturaHonorario(FacturaActual()).estado; });
    // Sent without an answer yet: held, and no record of it to show.
    if (FacturaSinRespuesta(estado)) {
        MostrarMensaje(T(kEsperandoRespuesta), tmInformacion, bmOk);
        return true;
    }
    // Neither pending nor presented: false lets the caller go on.
    if (!FacturaPresentada(estado)) return false;
    MostrarMensaje(T(texto), tmInformacion, bmOk);
    // After the message, the invoice's register record is shown and true makes the caller stop.
    VerRegistroVerifactu(FacturaActual());
    return true;
}

void TfrmListadohonorario::CrearFacturas() {
    // A full reopen follows the generating window, because new invoices may now fall in the year
    // shown.
    AbrirGenerarHonorarios();
    Proteger([&] { Abrir(); });
}

void TfrmListadohonorario::VerModificar() {
    // Presentada runs only for a positive code, and a presented invoice is not opened.
    if (FacturaActual() <= 0 || Presentada(kNoEditable)) return;
    AbrirFacturaHonorario(FacturaActual());
    Proteger([&] { qryDatos->refrescarConservandoPosicion(); });
}

void TfrmListadohonorario::Borrar() {
    const int f = FacturaActual();
    if (f <= 0 || Presentada(kNoEliminable)) return;
    if (MostrarMensaje(T(kConfirmarEliminar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    // The row is read before asking to delete, keyed by CODFACTURA, and the deletion works on it
    // as listed.
    const FilaLeida leida = FilaLeidaDeLista(*qryDatos, "HONORARIO_FACTURAS", {"CODFACTURA"});
    // Also when refused: the list shows what is stored now.
    ProtegerAccion([&] { EliminarFacturaHonorario(leida); });
    Proteger([&] { qryDatos->refrescarConservandoPosicion(); });
}

void TfrmListadohonorario::Cobrar(bool cobrada) {
    const int f = FacturaActual();
    if (f <= 0) return;
    // The list is reread only when the change succeeded.
    if (!ProtegerAccion([&] { MarcarCobradaHonorario(f, cobrada); })) return;
    Proteger([&] { qryDatos->refrescarConservandoPosicion(); });
}

void TfrmListadohonorario::ImprimirActual() {
    const int f = FacturaActual();
    if (f <= 0) return;
    ImprimirFacturaHonorario(f);
    Proteger([&] { qryDatos->refrescarConservandoPosicion(); });
}

void TfrmListadohonorario::ImprimirMasiva() {
    // The code is taken before the mass-print window because Abrir reopens the list; localizar
    // then returns to that invoice, and 0 skips it.
    const int f = FacturaActual();
    AbrirEmisionFacturas();
    Proteger([&] {
        Abrir();
        if (f > 0) qryDatos->localizar(f);
    });
}

void AbrirListadoHonorariosVentana() {
    auto* w = Entradas::AbrirListadoHonorarios.ventana<TfrmListadohonorario>([] { return new TfrmListadohonorario; });
    // Abrir runs only when a window comes back.
    if (w) Proteger([&] { w->Abrir(); });
}
