/*
 * Shows the fee remittances in one grid and the invoices of the selected remittance in a second.
 * It offers actions on a remittance: booking it as expenses, changing its dates, printing,
 * deleting it, and removing one invoice from it. Refrescar rereads remesas_ with the search text
 * and restores the remittance selected before, then LeerFacturas rereads facturas_ for the current
 * one. Both vectors run parallel to their grid rows, so RemesaActual and FacturaActual turn a row
 * into a code and give 0 out of range. TfrmModificaFechaHono edits one remittance's two dates from
 * a row read earlier, and the free routines open these windows or refresh an open list.
 */
#include "ulistadodiscohonorarios.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "FilaLista.h"
#include "FormatoRegion.h"
#include "InformesHonorarios.h"
#include "ReglasHonorarios.h"
#include "VentanasContabilidad.h"
#include "VentanasHonorarios.h"
#include "entradas_honorarios.h"
#include "moduloDatos.h"
#include "uhonorariosmasivos.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "utiles.h"
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace TextosHonorarios;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

}  // namespace

Tfrmlistadodiscohonorarios::Tfrmlistadodiscohonorarios(QWidget* parent) : QDialog(parent) {
    setObjectName("frmlistadodiscohonorarios");
    setWindowTitle("Remesa de facturas de HONORARIOS (domiciliadas) para cobrar por banco");
    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    btnGastos = new QPushButton("Generar facturas en gastos", this);
    btnFechas = new QPushButton("Cambiar fecha cargo", this);
    btnImprimir = new QPushButton("Imprimir", this);
    btnEliminar = new QPushButton("Eliminar la remesa", this);
    btnCerrar = new QPushButton("Cerrar", this);
    for (QPushButton* b : {btnGastos, btnFechas, btnImprimir, btnEliminar}) barra->addWidget(b);
    barra->addStretch();
    barra->addWidget(btnCerrar);
    raiz->addLayout(barra);
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel("Buscar", this));
    edBuscar = new QLineEdit(this);
    busca->addWidget(edBuscar, 1);
    raiz->addLayout(busca);
    grRemesas = RejillaHonorarios(this, {"Remesa", "Texto de la remesa", "Fecha Emision", "Fecha Cargo"}, 1);
    raiz->addWidget(grRemesas, 1);
    grFacturas = RejillaHonorarios(this, {T("Descripción"), "Comunidad", "Fecha Factura", "Numero", "Importe", "Recibo"}, 1);
    raiz->addWidget(grFacturas, 1);
    btnQuitar = new QPushButton("Eliminar el registro actual", this);
    raiz->addWidget(btnQuitar, 0, Qt::AlignRight);
    // autoDefault is off so Enter in the search field presses none of the buttons.
    for (QPushButton* b : {btnGastos, btnFechas, btnImprimir, btnEliminar, btnQuitar, btnCerrar}) b->setAutoDefault(false);

    // Every change of the search text rereads the remittances.
    connect(edBuscar, &QLineEdit::textChanged, this, [this] { Refrescar(); });
    // A new current remittance reloads its invoices; Refrescar blocks this signal while it refills
    // the grid.
    connect(grRemesas, &QTableWidget::currentCellChanged, this, [this] { LeerFacturas(); });
    connect(btnGastos, &QPushButton::clicked, this, &Tfrmlistadodiscohonorarios::GenerarGastos);
    connect(btnFechas, &QPushButton::clicked, this, &Tfrmlistadodiscohonorarios::CambiarFechas);
    connect(btnImprimir, &QPushButton::clicked, this, &Tfrmlistadodiscohonorarios::Imprimir);
    connect(btnEliminar, &QPushButton::clicked, this, &Tfrmlistadodiscohonorarios::EliminarRemesa);
    connect(btnQuitar, &QPushButton::clicked, this, &Tfrmlistadodiscohonorarios::QuitarFactura);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::close);
    resize(900, 620);
    Refrescar();
}

int Tfrmlistadodiscohonorarios::RemesaActual() const {
    const int f = grRemesas->currentRow();
    // A row outside remesas_, including -1 for none, gives 0.
    return f >= 0 && f < remesas_.size() ? remesas_[f].remesa : 0;
}

int Tfrmlistadodiscohonorarios::FacturaActual() const {
    const int f = grFacturas->currentRow();
    return f >= 0 && f < facturas_.size() ? facturas_[f] : 0;
}

void Tfrmlistadodiscohonorarios::Refrescar() {
    // The code selected before, looked for again after the reload.
    const int antes = RemesaActual();
    remesas_.clear();
    Proteger([&] {
        const QString buscado = edBuscar->text().trimmed().toUpper();
        // The WHERE is added only for a search text, uppercased on both sides, e.g. "ene" matches
        // texts containing ENE.
        auto q = dm->NuevaConsulta(QString("SELECT REMESA, TEXTOREMESA, FECHAEMISION, FECHACARGO, APLICADA FROM "
                                           "HONORARIO_REMESA %1 ORDER BY REMESA DESC")
                                       .arg(buscado.isEmpty() ? "" : "WHERE UPPER(TEXTOREMESA) CONTAINING :T"));
        if (!buscado.isEmpty()) q->bind("T", buscado);
        q->open();
        // Columns 0, 1, 4, 2, 3 fill the struct in its own order; the row read keyed by REMESA is
        // kept for date changes and deletion.
        while (q->next())
            remesas_.push_back({q->campo(0).asInt(), q->campo(1).asString(), q->campo(4).asString().trimmed(),
                                q->campo(2).asDate(), q->campo(3).asDate(),
                                FilaDeConsulta(*q, "HONORARIO_REMESA", {"REMESA"})});
    });
    // Signals are blocked so resizing and setCurrentCell do not reload the invoices at each step;
    // LeerFacturas runs once at the end.
    grRemesas->blockSignals(true);
    grRemesas->setRowCount(remesas_.size());
    // The first row is selected by default, the previous remittance's row if it is still listed,
    // e.g. remittance 17 now at row 3 gives row 3; an empty list selects nothing.
    int actual = remesas_.isEmpty() ? -1 : 0;
    for (int i = 0; i < remesas_.size(); ++i) {
        const Remesa& r = remesas_[i];
        CeldaHonorarios(grRemesas, i, 0, QString::number(r.remesa), true);
        CeldaHonorarios(grRemesas, i, 1, r.texto);
        CeldaHonorarios(grRemesas, i, 2, FormatoRegion::fecha(r.emision));
        CeldaHonorarios(grRemesas, i, 3, FormatoRegion::fecha(r.cargo));
        if (r.remesa == antes) actual = i;
    }
    if (actual >= 0) grRemesas->setCurrentCell(actual, 0);
    grRemesas->blockSignals(false);
    LeerFacturas();
}

void Tfrmlistadodiscohonorarios::LeerFacturas() {
    // Both are cleared first, so no remittance or a failed read leaves the invoice grid empty.
    facturas_.clear();
    grFacturas->setRowCount(0);
    const int remesa = RemesaActual();
    if (remesa <= 0) return;
    Proteger([&] {
        // Only invoices with an amount above 0 are read; the inner JOIN leaves out invoices
        // without a community, and the bank columns are read but not shown.
        auto q = dm->NuevaConsulta(
            "SELECT F.CODFACTURA, F.DESCRIPCION, C.NOMBRE, F.FECHAFACTURA, F.NUMEROFACTURA, F.EUROIMPORTE, "
            "K.BANCO, K.SUCURSAL, K.DC, K.CUENTA FROM HONORARIO_FACTURAS F JOIN COMUNIDAD C ON C.CODIGO = F.CODCOMUNIDAD "
            "LEFT JOIN COMUN_CUENTASCLIENTE K ON K.CODIGO = C.CODCUENTACOBRO "
            "WHERE F.REMESA = :R AND F.EUROIMPORTE > 0 ORDER BY C.NOMBRE");
        q->bind("R", remesa);
        q->open();
        while (q->next()) {
            // The row is the size before the push, so facturas_[i] always matches grid row i.
            const int fila = int(facturas_.size());
            facturas_.push_back(q->campo(0).asInt());
            grFacturas->setRowCount(fila + 1);
            CeldaHonorarios(grFacturas, fila, 0, q->campo(1).asString());
            CeldaHonorarios(grFacturas, fila, 1, q->campo(2).asString());
            CeldaHonorarios(grFacturas, fila, 2, FormatoRegion::fecha(q->campo(3).asDate()));
            CeldaHonorarios(grFacturas, fila, 3, q->campo(4).asString().trimmed());
            CeldaHonorarios(grFacturas, fila, 4, FormatoRegion::importe(q->campo(5).asMoney()), true);
            // The receipt column is the invoice code padded to 9 digits, e.g. 4521 shows as
            // 000004521.
            CeldaHonorarios(grFacturas, fila, 5, RellenarIzquierda(QString::number(q->campo(0).asInt()), 9, '0'));
        }
    });
    if (!facturas_.isEmpty()) grFacturas->setCurrentCell(0, 0);
}

void Tfrmlistadodiscohonorarios::GenerarGastos() {
    const int f = grRemesas->currentRow();
    if (f < 0 || f >= remesas_.size()) return;
    const Remesa r = remesas_[f];
    // A remittance already applied ("S") cannot be booked again.
    if (r.aplicada == "S") {
        MostrarMensaje(T(kYaAplicada), tmInformacion, bmOk);
        return;
    }
    // The charge date becomes the default payment date and the issue date the invoice date; the
    // list is reread afterwards since it may now be applied.
    AbrirGastosHonorariosRemesa(r.remesa, r.cargo, r.emision);
    Refrescar();
}

void Tfrmlistadodiscohonorarios::CambiarFechas() {
    const int f = grRemesas->currentRow();
    if (f < 0 || f >= remesas_.size()) return;
    // Works on the row read at the last refresh, and rereads whatever the result.
    ModificarFechasRemesaHonorarios(remesas_[f].leida);
    Refrescar();
}

bool Tfrmlistadodiscohonorarios::Imprimir() {
    TfrmImprimir imp;
    // Without the published "fsRemesas" data no print window is shown.
    if (!ProtegerAccion([&] { imp.Publicar("fsRemesas", RemesasHonorarios()); })) return false;
    return imp.Mostrar(QString::fromUtf8(PlantillasHonorarios::kRemesas), this);
}

void Tfrmlistadodiscohonorarios::EliminarRemesa() {
    const int f = grRemesas->currentRow();
    if (f < 0 || f >= remesas_.size()) return;
    // The row is copied before the question is asked.
    const FilaLeida leida = remesas_[f].leida;
    if (MostrarMensaje(T("¿Está seguro de eliminar el registro actual?"), tmAtencion, bmSi | bmNo) != mrSi) return;
    bool cambiada = false;
    // The list is reread when the deletion succeeded, or when it failed with cambiada set by
    // VigilandoCambio.
    if (ProtegerAccion(VigilandoCambio([&] { EliminarRemesaHonorarios(leida); }, cambiada)) || cambiada) Refrescar();
}

void Tfrmlistadodiscohonorarios::QuitarFactura() {
    const int f = FacturaActual();
    if (f <= 0) return;
    if (MostrarMensaje(T("¿Está seguro de quitar esta factura del fichero de domiciliados?"), tmConfirmacion,
                       bmSi | bmNo) != mrSi)
        return;
    // Only the invoice grid is reread, so the current remittance stays selected.
    if (ProtegerAccion([&] { QuitarFacturaRemesa(f); })) LeerFacturas();
}

TfrmModificaFechaHono::TfrmModificaFechaHono(const FilaLeida& leida, QWidget* parent)
    : QDialog(parent), leida_(leida) {
    // Both dates start from the row read earlier.
    const QDate emision = leida.valor("FECHAEMISION").toDate(), cargo = leida.valor("FECHACARGO").toDate();
    setObjectName("frmModificaFechaHono");
    setWindowTitle("Modifica fecha de la remesa");
    auto* raiz = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edEmision = new CampoFecha(emision, this);
    edCargo = new CampoFecha(cargo, this);
    f->addRow(T("Fecha emisión"), edEmision);
    f->addRow("Fecha cargo", edCargo);
    raiz->addLayout(f);
    raiz->addLayout(FilaAceptarCerrar(this, btnAceptar, btnCerrar, false));
    connect(btnAceptar, &QPushButton::clicked, this, [this] {
        if (Grabar()) accept();
    });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmModificaFechaHono::Grabar() {
    const QDate emision = edEmision->fecha(), cargo = edCargo->fecha();
    // An invalid date in either field stops before asking, and nothing is saved.
    if (!emision.isValid() || !cargo.isValid()) {
        MostrarMensaje(T(kFechaInvalida), tmError, bmOk);
        return false;
    }
    if (MostrarMensaje(T("¿Está seguro de grabar los datos?"), tmConfirmacion, bmSi | bmNo) != mrSi) return false;
    try {
        GrabarFechasRemesaHonorarios(leida_, emision, cargo);
    } catch (const ErrorBD& e) {
        // Another workstation changed or deleted the remittance: its own message, the dates
        // typed stay on screen.
        MostrarMensaje(e.esCambiadoEnOtroPuesto() ? e.explicacion() : T(kFechasError), tmError, bmOk);
        return false;
    } catch (const std::exception&) {
        MostrarMensaje(T(kFechasError), tmError, bmOk);
        return false;
    }
    MostrarMensaje(T(kFechasHecho), tmInformacion, bmOk);
    return true;
}

bool ModificarFechasRemesaHonorarios(const FilaLeida& leida) {
    TfrmModificaFechaHono w(leida, QApplication::activeWindow());
    // True only when accepted, which happens only after Grabar succeeded.
    return w.exec() == QDialog::Accepted;
}

void RefrescarRemesasHonorarios() {
    // Refreshes the list only when a window with that object name is open and is of this class;
    // otherwise nothing happens.
    if (auto* w = qobject_cast<Tfrmlistadodiscohonorarios*>(VentanaAbierta("frmlistadodiscohonorarios"))) w->Refrescar();
}

void AbrirListadoDiscoHonorariosVentana() {
    auto* w = Entradas::AbrirListadoDiscoHonorarios.ventana<Tfrmlistadodiscohonorarios>(
        [] { return new Tfrmlistadodiscohonorarios; });
    // The list is reread on every call, also when the window already existed.
    if (w) w->Refrescar();
}
