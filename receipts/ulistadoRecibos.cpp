/*
 * Three receipt listing windows, each of which gathers its fields into a filter, checks a date
 * range and passes the filter's query condition, a dataset name and a template to
 * ImprimirConsulta. ImprimirConsulta copies the query's rows into a TablaInforme and closes the
 * query before anything is shown, so the report reads only the copy. The property listing first
 * needs a valid community, checked by ComprobarComunidad both before printing and inside its
 * property pickers. It also fills its data with RellenarRecibosPropiedad before the listing query
 * runs.
 */
#include "ulistadoRecibos.h"
#include "ComunListados.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "ubuscainmueble.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "utiles.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// True only when the report reached Mostrar and that returned true; false with no rows or when the
// lambda stopped earlier.
bool ImprimirConsulta(const CondicionRecibos& c, const QString& datos, const QString& plantilla, QWidget* parent) {
    bool hecho = false;
    Proteger([&] {
        auto q = AbrirListado(c);
        FuenteConsulta f(*q);
        auto t = TablaInforme::copiar(f);
        // Closing is possible here because t already holds every row.
        q->close();
        if (t->numFilas() == 0) {
            // Shown with the confirmation type but only an OK button, and nothing is printed.
            MostrarMensaje(T(Listados::kSinRegistros), tmConfirmacion, bmOk);
            return;
        }
        TfrmImprimir imp;
        // Published under the caller's dataset name, fsDatos or fsDatosRec, next to the firm the
        // carrier provides.
        imp.Publicar(datos, t);
        hecho = imp.Mostrar(plantilla, parent);
    });
    return hecho;
}

// ---- "Informe de Recibos" ----------------------------------------------------------------

TfrmListadoRecibos::TfrmListadoRecibos(QWidget* parent) : QDialog(parent) {
    setObjectName("frmListadoRecibos");
    setWindowTitle("Informe de Recibos");
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    f->addRow("Desde la comunidad", EditComunidad(this, edDesdeComu, "edDesdeComu"));
    f->addRow("Hasta la comunidad", EditComunidad(this, edHastaComu, "edHastaComu"));
    f->addRow("Desde el Propietario", EditPropietario(this, edDesdeCliente, "edDesdeCliente"));
    f->addRow("Hasta el Propietario", EditPropietario(this, edHastaCliente, "edHastaCliente"));
    // Empty-capable date fields, read back through FechaDeCampo rather than QDateEdit::date.
    edDesdeFecha = CampoFechaVacia(this);
    edHastaFecha = CampoFechaVacia(this);
    f->addRow(T("Desde Emisión"), edDesdeFecha);
    f->addRow(T("Hasta Emisión"), edHastaFecha);
    edDesdeRemesa = new QLineEdit(this);
    edHastaRemesa = new QLineEdit(this);
    // The batch range fields stay disabled, and Filtro does not read them.
    edDesdeRemesa->setEnabled(false);
    edHastaRemesa->setEnabled(false);
    f->addRow("Desde la Remesa", edDesdeRemesa);
    f->addRow("Hasta la Remesa", edHastaRemesa);
    v->addLayout(f);
    estados = new CajasEstado(this);
    v->addWidget(estados);
    chkRemesa = new QCheckBox("Detallar la remesas a la que pertenece el recibo", this);
    v->addWidget(chkRemesa);
    rbReferencia = new QRadioButton("Ordenar por referencia", this);
    rbFecha = new QRadioButton(T("Ordenar por fecha de emisión"), this);
    // Reference order is the default; Filtro only asks whether rbFecha is checked.
    rbReferencia->setChecked(true);
    v->addWidget(rbReferencia);
    v->addWidget(rbFecha);
    v->addLayout(FilaImprimirCerrar(this, btnImprimir, btnCerrar));
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmListadoRecibos::ImprimirClick);
}

void TfrmListadoRecibos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edDesdeComu->setFocus();
}

// Copies the raw field texts, turns the date fields into values through FechaDeCampo and takes the
// chosen states from CajasEstado.
FiltroListadoRecibos TfrmListadoRecibos::Filtro() const {
    FiltroListadoRecibos f;
    f.desdeComunidad = edDesdeComu->text();
    f.hastaComunidad = edHastaComu->text();
    f.desdePropietario = edDesdeCliente->text();
    f.hastaPropietario = edHastaCliente->text();
    f.desde = FechaDeCampo(edDesdeFecha);
    f.hasta = FechaDeCampo(edHastaFecha);
    f.estados = estados->estados();
    f.porFecha = rbFecha->isChecked();
    f.conRemesa = chkRemesa->isChecked();
    return f;
}

void TfrmListadoRecibos::ImprimirClick() {
    const FiltroListadoRecibos f = Filtro();
    // The issue-date range is checked before any query runs.
    if (!FechasCorrectas(f.desde, f.hasta)) return;
    // The template is chosen from the whole filter, not from a single option.
    ImprimirConsulta(ConsultaListadoRecibos(f), "fsDatos", PlantillaListadoRecibos(f), this);
}

// ---- "Recibos por propiedad" -------------------------------------------------------------

TfrmListadoRecibos2::TfrmListadoRecibos2(QWidget* parent) : QDialog(parent) {
    setObjectName("frmListadoRecibos2");
    setWindowTitle("Informe de Recibos");
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    f->addRow("Comunidad", EditComunidad(this, edComunidad, "edComunidad"));
    // Builds a property field with a picker. The picker needs a valid community first, lists only
    // that community's properties, and writes the chosen DEPARTAMENTO, trimmed, into its own edit.
    auto propiedad = [this](QLineEdit*& ed, const char* nombre) {
        ed = new QLineEdit(this);
        ed->setObjectName(nombre);
        QLineEdit* e = ed;
        return ConBoton(this, ed, [this, e] {
            const int com = ComprobarComunidad();
            // ComprobarComunidad has already shown its message when it returns 0.
            if (com == 0) return;
            QString campo = "DEPARTAMENTO";
            bool ok = false;
            BuscarInmueble(campo, ok, T("División de la comunidad"), com);
            if (ok) e->setText(campo.trimmed());
        });
    };
    f->addRow("Desde la propiedad", propiedad(edDesdePropiedad, "edDesdePropiedad"));
    f->addRow("Hasta la propiedad", propiedad(edHastaPropiedad, "edHastaPropiedad"));
    edDesdeFecha = CampoFechaVacia(this);
    edHastaFecha = CampoFechaVacia(this);
    f->addRow(T("Desde Emisión"), edDesdeFecha);
    f->addRow(T("Hasta Emisión"), edHastaFecha);
    v->addLayout(f);
    estados = new CajasEstado(this);
    v->addWidget(estados);
    chkRemesa = new QCheckBox("Especificar la remesa a la que pertenece el recibo", this);
    v->addWidget(chkRemesa);
    v->addLayout(FilaImprimirCerrar(this, btnImprimir, btnCerrar));
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmListadoRecibos2::ImprimirClick);
}

void TfrmListadoRecibos2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edComunidad->setFocus();
}

// Checks emptiness first, then existence; each failure refocuses the community field, so the user
// lands where the fix is needed.
int TfrmListadoRecibos2::ComprobarComunidad() {
    if (edComunidad->text().trimmed().isEmpty()) {
        MostrarMensaje(T(Listados::kDebeComunidad), tmError, bmOk);
        edComunidad->setFocus();
        return 0;
    }
    if (!ExisteComunidad(edComunidad->text())) {
        MostrarMensaje(T(Listados::kComunidadNoExiste), tmError, bmOk);
        edComunidad->setFocus();
        return 0;
    }
    return DameCodigoComunidad(edComunidad->text());
}

void TfrmListadoRecibos2::ImprimirClick() {
    // The dates are checked before the community, so a bad range stops the print before any
    // community message appears.
    if (!FechasCorrectas(FechaDeCampo(edDesdeFecha), FechaDeCampo(edHastaFecha))) return;
    FiltroRecibosPropiedad f;
    f.comunidad = ComprobarComunidad();
    if (f.comunidad == 0) return;
    f.desdePropiedad = edDesdePropiedad->text();
    f.hastaPropiedad = edHastaPropiedad->text();
    f.desde = FechaDeCampo(edDesdeFecha);
    f.hasta = FechaDeCampo(edHastaFecha);
    f.estados = estados->estados();
    f.conRemesa = chkRemesa->isChecked();
    try {
        // Fills the working data the listing query reads; on a database error the message is shown
        // and nothing is printed.
        RellenarRecibosPropiedad(f);
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    // Only the batch option chooses between the two templates here.
    ImprimirConsulta(ConsultaRecibosPropiedad(f), "fsDatosRec", PlantillaRecibosPropiedad(f.conRemesa), this);
}

// ---- "Recibos cobrados entre fechas" -----------------------------------------------------

TfrmListadoRecibosFecha::TfrmListadoRecibosFecha(QWidget* parent) : QDialog(parent) {
    setObjectName("frmListadoRecibosFecha");
    setWindowTitle("Listado de recibos cobrados entre fechas");
    auto* v = new QVBoxLayout(this);
    auto* g = new QGroupBox("Opciones de filtrado", this);
    auto* f = new QFormLayout(g);
    f->addRow("Desde la comunidad", EditComunidad(g, edDesdeComu, "edDesdeComu"));
    f->addRow("Hasta la comunidad", EditComunidad(g, edHastaComu, "edHastaComu"));
    f->addRow("Desde el Propietario", EditPropietario(g, edDesdeCliente, "edDesdeCliente"));
    f->addRow("Hasta el Propietario", EditPropietario(g, edHastaCliente, "edHastaCliente"));
    edDesdePago = CampoFechaVacia(g);
    edHastaPago = CampoFechaVacia(g);
    edDesdeFecha = CampoFechaVacia(g);
    edHastaFecha = CampoFechaVacia(g);
    f->addRow("Desde fecha de pago", edDesdePago);
    f->addRow("Hasta Fecha de pago", edHastaPago);
    f->addRow(T("Desde fecha de emisión"), edDesdeFecha);
    f->addRow(T("Hasta Fecha de emisión"), edHastaFecha);
    v->addWidget(g);
    chkRemesa = new QCheckBox("Especificar la remesa a la que pertenece el recibo", this);
    v->addWidget(chkRemesa);
    v->addLayout(FilaImprimirCerrar(this, btnImprimir, btnCerrar));
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmListadoRecibosFecha::ImprimirClick);
}

void TfrmListadoRecibosFecha::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edDesdeComu->setFocus();
}

void TfrmListadoRecibosFecha::ImprimirClick() {
    // Aggregate initialisation, so the values must follow the field order of
    // FiltroRecibosCobrados.
    FiltroRecibosCobrados f{edDesdeComu->text(), edHastaComu->text(), edDesdeCliente->text(), edHastaCliente->text(),
                            FechaDeCampo(edDesdePago), FechaDeCampo(edHastaPago), FechaDeCampo(edDesdeFecha), FechaDeCampo(edHastaFecha),
                            chkRemesa->isChecked()};
    // Only the payment-date range is checked before querying.
    if (!FechasCorrectas(f.desdePago, f.hastaPago)) return;
    ImprimirConsulta(ConsultaRecibosCobrados(f), "fsDatos", PlantillaRecibosCobrados(f.conRemesa), this);
}

// Each entry shows its window modally on the stack and returns when it closes.
void AbrirListadoRecibos() {
    TfrmListadoRecibos f;
    f.exec();
}
void AbrirRecibosPropiedad() {
    TfrmListadoRecibos2 f;
    f.exec();
}
void AbrirRecibosCobradosFechas() {
    TfrmListadoRecibosFecha f;
    f.exec();
}
