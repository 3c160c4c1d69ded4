/*
 * Provides the two printed incident listings as modal dialogs. Each dialog gathers its filters
 * and, in Imprimir, turns them into a ConsultaGestiones and a template from
 * PlantillaListadoGestiones. The shared imprimir helper then runs the query, stops with a message
 * when it has no rows, and publishes it as "fsGestiones" to TfrmImprimir to preview or export as
 * PDF. The "&Imprimir" buttons run Imprimir inside Proteger, and the two opener functions show
 * each dialog on the stack with exec.
 */
#include "uListarGestiones.h"
#include "ComunVentanas.h"
#include "FuenteInforme.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uimprimir.h"
#include "umensajes.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Adds a form row holding an edit and a "..." button, and returns the edit. On acceptance, the
// button writes the trimmed name chosen in BuscarComunidad into the edit.
QLineEdit* comunidad(QWidget* padre, QFormLayout* f, const char* texto) {
    auto* e = new QLineEdit(padre);
    e->setValidator(new ValidadorMayusculas(e));
    auto* b = new QPushButton("...", padre);
    auto* h = new QHBoxLayout;
    h->addWidget(e, 1);
    h->addWidget(b);
    f->addRow(texto, h);
    QObject::connect(b, &QPushButton::clicked, padre, [e] {
        QString campo = "NOMBRE";
        bool aceptado = false;
        BuscarComunidad(campo, aceptado);
        if (aceptado) e->setText(campo.trimmed());
    });
    return e;
}

// The item index is later cast to EstadoGestion, so the order matches that enum.
QComboBox* estados(QWidget* padre) {
    auto* cb = new QComboBox(padre);
    cb->addItems({T(TextosGestiones::kTodas), T(TextosGestiones::kPendientes), T(TextosGestiones::kRealizadas)});
    return cb;
}

// Only "&Cerrar" is connected here (to reject); each constructor connects its own "&Imprimir".
void botones(QDialog* d, QVBoxLayout* l, QPushButton*& imprimir, QPushButton*& cerrar) {
    auto* h = new QHBoxLayout;
    imprimir = new QPushButton("&Imprimir", d);
    cerrar = new QPushButton("&Cerrar", d);
    h->addStretch();
    h->addWidget(imprimir);
    h->addWidget(cerrar);
    l->addLayout(h);
    QObject::connect(cerrar, &QPushButton::clicked, d, &QDialog::reject);
}

// The rows of the query into the template; "No existen registros" when there are none.
bool imprimir(const ConsultaGestiones& c, const QString& plantilla, const QString& pdf) {
    auto q = dm->NuevaConsulta(c.sql);
    for (const auto& [n, v] : c.parametros) q->bind(n, v);
    // abrirPrimera reports whether a first row exists. With none, the message is shown and false
    // is returned before any report is built.
    if (!q->abrirPrimera()) {
        MostrarMensaje(T(TextosGestiones::kSinRegistros), tmInformacion, bmOk);
        return false;
    }
    q->close();
    TfrmImprimir frm;
    frm.Publicar("fsGestiones", std::make_shared<FuenteConsulta>(*q));
    // An empty pdf path previews the template; otherwise ExportarPDF writes the file. Either
    // result is returned to the caller.
    return pdf.isEmpty() ? frm.Mostrar(plantilla) : frm.ExportarPDF(plantilla, pdf);
}
}  // namespace

// anio comes from the caller; the list window passes its own year spin box.
TfrmListarGestiones::TfrmListarGestiones(int anio, QWidget* parent) : QDialog(parent) {
    setObjectName("frmListarGestiones");
    setWindowTitle("Imprimir listado de gestiones");
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edDesde = comunidad(this, f, "Desde la comunidad");
    edHasta = comunidad(this, f, "Hasta la comunidad");
    cbAccion = new QComboBox(this);
    cbAccion->addItem(T(TextosGestiones::kTodas));
    cbAccion->addItems(AccionesGestion());
    f->addRow("Tipo de entrada", cbAccion);
    cbTipo = new QComboBox(this);
    // The "todas" item carries 0, which Filtro passes on as the type.
    cbTipo->addItem(T(TextosGestiones::kTodas), 0);
    Proteger([&] {
        auto q = dm->NuevaConsulta("SELECT CODIGO, DESCRIPCION FROM GESTIONES_TIPO ORDER BY DESCRIPCION");
        q->open();
        while (q->next()) cbTipo->addItem(q->campo(1).asString().trimmed(), q->campo(0).asInt());
    });
    f->addRow(T("Tipo de gestión"), cbTipo);
    cbEstado = estados(this);
    f->addRow(T("Estado de la gestión"), cbEstado);
    spAnio = new QSpinBox(this);
    spAnio->setRange(1970, 2200);
    spAnio->setValue(anio);
    f->addRow(T("Mostrar desde el año"), spAnio);
    chkInactivas = new QCheckBox("Incluir las comunidades inactivas", this);
    f->addRow(QString(), chkInactivas);
    l->addLayout(f);
    botones(this, l, btnImprimir, btnCerrar);
    // Called without a path, Imprimir always previews.
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Proteger([this] { Imprimir(); }); });
}

// Fills only the fields this dialog shows; inactivas exists here and not in the list window.
FiltroGestiones TfrmListarGestiones::Filtro() const {
    FiltroGestiones f;
    f.desdeComunidad = edDesde->text();
    f.hastaComunidad = edHasta->text();
    f.accion = cbAccion->currentText();
    f.tipo = cbTipo->currentData().toInt();
    f.estado = EstadoGestion(std::max(0, cbEstado->currentIndex()));
    f.anio = spAnio->value();
    f.inactivas = chkInactivas->isChecked();
    return f;
}

bool TfrmListarGestiones::Imprimir(const QString& pdf) {
    const FiltroGestiones f = Filtro();
    // The false argument selects the general template; the supplier dialog passes true.
    return imprimir(ConsultaListadoGestiones(f, VistaGestiones::Listado), PlantillaListadoGestiones(f.estado, false), pdf);
}

TfrmGestionesProveedor::TfrmGestionesProveedor(QWidget* parent) : QDialog(parent) {
    setObjectName("frmGestionesProveedor");
    setWindowTitle("Listado de Gestiones por proveedor");
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    cbProveedor = new QComboBox(this);
    // Editable, so a name can be typed as well as chosen. Items carry no code, and the code is
    // looked up in Imprimir.
    cbProveedor->setEditable(true);
    cbProveedor->addItem(QString());
    Proteger([&] {
        auto q = dm->NuevaConsulta("SELECT EMPRESA FROM PROVEEDORES ORDER BY EMPRESA");
        q->open();
        while (q->next()) cbProveedor->addItem(q->campo(0).asString().trimmed());
    });
    f->addRow("Proveedor", cbProveedor);
    edDesde = comunidad(this, f, "Desde la comunidad");
    edHasta = comunidad(this, f, "Hasta la comunidad");
    cbEstado = estados(this);
    f->addRow(T("Estado de la gestión"), cbEstado);
    l->addLayout(f);
    botones(this, l, btnImprimir, btnCerrar);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Proteger([this] { Imprimir(); }); });
}

bool TfrmGestionesProveedor::Imprimir(const QString& pdf) {
    const QString empresa = cbProveedor->currentText().trimmed();
    // With no supplier name, a warning is shown and nothing is printed.
    if (empresa.isEmpty()) {
        MostrarMensaje(T(TextosGestiones::kSinProveedor), tmAtencion, bmOk);
        return false;
    }
    auto q = dm->NuevaConsulta("SELECT CODIGO FROM PROVEEDORES WHERE EMPRESA = :E");
    q->bind("E", empresa);
    // The exact trimmed name is looked up; a typed name not in PROVEEDORES yields code 0, which is
    // still passed to ConsultaGestionesProveedor.
    const int proveedor = q->abrirPrimera() ? q->campo(0).asInt() : 0;
    q->close();
    const EstadoGestion e = EstadoGestion(std::max(0, cbEstado->currentIndex()));
    return imprimir(ConsultaGestionesProveedor(proveedor, edDesde->text(), edHasta->text(), e),
                    PlantillaListadoGestiones(e, true), pdf);
}

// The dialog lives on the stack and is destroyed when exec returns.
void AbrirListarGestiones(int anio) {
    TfrmListarGestiones w(anio);
    w.exec();
}

void AbrirGestionesProveedor() {
    TfrmGestionesProveedor w;
    w.exec();
}
