/*
 * Implements the suppliers browser on the generic SQL maintenance window: the list comes from
 * SqlProveedores::kListado keyed by CODIGO, and a side panel is refilled by RellenarPanel both
 * when the list opens and when its row changes. The inherited insert, modify and delete buttons
 * are rewired to open the supplier editor or to delete, and each of these refreshes the list in
 * place afterwards. Gestiones holds the pending incidents in the same order as the table rows,
 * which is how a double click finds the one clicked.
 */
#include "uListadoproveedores.h"
#include "FilaLista.h"
#include "ComunVentanas.h"
#include "FormatoRegion.h"
#include "VentanasContabilidad.h"
#include "entradas_asambleas.h"
#include "entradas_contabilidad.h"
#include "entradas_documentos.h"
#include "uProveedores.h"
#include "umensajes.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmListadoproveedores::TfrmListadoproveedores(QWidget* parent) : TwndMANTENIMIENTOSQL_NUEVO(parent) {
    setObjectName("frmListadoproveedores");
    setWindowTitle(T(TextosProveedores::kTituloListado));
    resize(1000, 650);
    qryDatos->setSql(SqlProveedores::kListado);
    qryDatos->setCampoClave("CODIGO");
    connect(qryDatos, &DatosLista::abierta, this, [this] {
        ModeloConsulta* o = qryDatos->origen();
        // Only code, name, contact and tax code are shown, although the row also carries other
        // fields such as EMAIL, which the mail button reads.
        o->mostrarSolo({"CODIGO", "EMPRESA", "CONTACTO", "CIF"});
        o->setTitulo("CODIGO", T("Código"));
        o->setTitulo("EMPRESA", "Nombre");
        o->setTitulo("CONTACTO", "Contacto");
        o->setTitulo("CIF", "Cif");
        RellenarPanel();
    });
    connect(qryDatos, &DatosLista::filaCambiada, this, [this] { RellenarPanel(); });

    auto* titulo = new QLabel(T(TextosProveedores::kCabeceraListado), this);
    layoutPrincipal->insertWidget(0, titulo);
    auto* panel = new QWidget(this);
    auto* l = new QVBoxLayout(panel);
    l->addWidget(new QLabel("Datos de contacto", panel));
    auto* f = new QFormLayout;
    // Each pair holds a label text and the address of a member pointer, so the loop both creates
    // every contact label and stores it in its member.
    for (auto [etiqueta, lb] : {std::pair{"Contacto", &lbContacto}, {"Dirección", &lbDireccion},
                                {"Teléfono", &lbTelefono}, {"Móvil", &lbMovil}, {"Mail", &lbMail}}) {
        *lb = new QLabel(panel);
        f->addRow(T(etiqueta), *lb);
    }
    l->addLayout(f);
    l->addWidget(new QLabel("Comunidades con las que trabaja", panel));
    lsComunidades = new QListWidget(panel);
    l->addWidget(lsComunidades);
    l->addWidget(new QLabel("Gestiones pendientes", panel));
    tbGestiones = new QTableWidget(0, 2, panel);
    tbGestiones->setHorizontalHeaderLabels({"Fecha", "Origen"});
    tbGestiones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbGestiones->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(tbGestiones);
    layoutPrincipal->addWidget(panel);
    connect(tbGestiones, &QTableWidget::cellDoubleClicked, this, [this](int fila, int) {
        // Ignores clicks outside the stored incidents and does nothing when no incident window is
        // available; errors while opening it are caught by Proteger.
        if (fila < 0 || fila >= Gestiones.size() || !Entradas::AbrirGestion.disponible()) return;
        Proteger([&] { Entradas::AbrirGestion(Gestiones[fila].codigo, Gestiones[fila].comunidad); });
    });

    // Every earlier connection from these three buttons is removed, so only the handlers below run
    // and the inherited ones no longer do.
    for (QToolButton* b : {binsert, btnModi, btnBorrar}) disconnect(b, nullptr, nullptr, nullptr);
    binsert->setText("Nuevo proveedor");
    btnModi->setText("Ver/Modificar");
    connect(binsert, &QToolButton::clicked, this, [this] { NuevoProveedor(); });
    connect(btnModi, &QToolButton::clicked, this, [this] { VerProveedor(); });
    connect(grTabla, &QTableView::doubleClicked, this, [this] { VerProveedor(); });
    connect(btnBorrar, &QToolButton::clicked, this, [this] { BorrarProveedor(); });
    for (QToolButton* b : {dxBarLargeButton5, btnImprimir}) setSiempre(b, false);
    btnMail = new QToolButton(menuBar1);
    btnMail->setText("Enviar un mail");
    btnMail->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    menuBar1->addWidget(btnMail);
    // Enabled only when the mail entry is available; a click with no supplier selected does
    // nothing.
    btnMail->setEnabled(Entradas::AbrirMailDestinatario.disponible());
    connect(btnMail, &QToolButton::clicked, this, [this] {
        if (ProveedorActual() > 0) Entradas::AbrirMailDestinatario(qryDatos->valor("EMAIL").toString().trimmed());
    });
}

// The search fields are reset and then set (name, tax code, contact person) before the base
// FormShow runs, so no earlier entries are left over.
void TfrmListadoproveedores::FormShow() {
    Campos = TCampos{};
    Campos[0] = {"EMPRESA", "Nombre del proveedor"};
    Campos[1] = {"CIF", "Cif del proveedor"};
    Campos[2] = {"CONTACTO", "Persona de contacto"};
    TwndMANTENIMIENTOSQL_NUEVO::FormShow();
}

void TfrmListadoproveedores::Abrir() {
    qryDatos->close();
    qryDatos->open();
}

int TfrmListadoproveedores::ProveedorActual() const {
    return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODIGO").toInt() : 0;
}

// With no supplier selected, or when reading its contact data fails, `c` keeps its defaults and
// every part of the panel is cleared. The incident table is resized to the new count and refilled
// row by row, with dates formatted for the region.
void TfrmListadoproveedores::RellenarPanel() {
    const int p = ProveedorActual();
    ContactoProveedor c;
    if (p > 0) Proteger([&] { c = DatosContactoProveedor(p); });
    lbContacto->setText(c.contacto);
    lbDireccion->setText(c.direccion);
    lbTelefono->setText(c.telefono);
    lbMovil->setText(c.movil);
    lbMail->setText(c.mail);
    lsComunidades->clear();
    lsComunidades->addItems(c.comunidades);
    Gestiones = c.gestiones;
    tbGestiones->setRowCount(Gestiones.size());
    for (int i = 0; i < Gestiones.size(); ++i) {
        tbGestiones->setItem(i, 0, new QTableWidgetItem(FormatoRegion::fecha(Gestiones[i].fecha)));
        tbGestiones->setItem(i, 1, new QTableWidgetItem(Gestiones[i].origen));
    }
}

// Nothing changes when the new-supplier dialog was not accepted; otherwise the list is refreshed
// and moved to the new code.
void TfrmListadoproveedores::NuevoProveedor() {
    int codigo = 0;
    if (!AbrirNuevoProveedor(codigo)) return;
    Proteger([&] {
        qryDatos->refrescarConservandoPosicion();
        qryDatos->localizar(codigo);
    });
}

// The editor runs modally; afterwards the list is refreshed and the panel refilled explicitly as
// well, so edited contact data shows at once.
void TfrmListadoproveedores::VerProveedor() {
    const int p = ProveedorActual();
    if (p <= 0) return;
    AbrirProveedorCodigo(p);
    Proteger([&] { qryDatos->refrescarConservandoPosicion(); });
    RellenarPanel();
}

// Like the delete in the contract list: the row read with its key goes to EliminarProveedor, which
// can refuse it.
void TfrmListadoproveedores::BorrarProveedor() {
    const int p = ProveedorActual();
    if (p <= 0) return;
    if (MostrarMensaje(T(TextosProveedores::kEliminarProveedor), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    const FilaLeida leido = FilaLeidaDeLista(*qryDatos, "PROVEEDORES", {"CODIGO"});
    // Also when refused: the list shows what is stored now.
    ProtegerAccion([&] { EliminarProveedor(leido); });
    Proteger([&] { qryDatos->refrescarConservandoPosicion(); });
}

// A reused window is re-queried too, so it shows the suppliers as they are stored now.
void AbrirListadoProveedoresVentana() {
    auto* w = Entradas::AbrirListadoProveedores.ventana<TfrmListadoproveedores>([] { return new TfrmListadoproveedores; });
    if (w) Proteger([&] { w->Abrir(); });
}
