/*
 * Three report dialogs that share one pattern: filter fields and a print button that builds a
 * query from the filters and hands it to ImprimirConsulta with the "fsDatos" dataset and a
 * template name. In the owner-balances dialog, picking a community also fills the start date of
 * its fiscal year. Printing there first resolves the codes, then refills the payments under a
 * progress window, and then prints up to the "Hasta" date. The communities-and-accounts dialog can
 * also load the same query into a grid and export it to a temporary spreadsheet, and semaforo
 * records which of the two paths ran last. Each Abrir function shows its dialog modally.
 */
#include "usaldos.h"
#include "ComunListados.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "ErrorInforme.h"
#include "ExportarInforme.h"
#include "moduloDatos.h"
#include "uProgreso.h"
#include "ulistadoRecibos.h"
#include "uBuscaComu.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "utildb.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Converts UTF-8 literals so that accented texts such as "Código" show correctly.
QString T(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// ---- Owner balances ----------------------------------------------------------------------

TfrmSaldos::TfrmSaldos(QWidget* parent) : QDialog(parent) {
    setObjectName("frmSaldos");
    setWindowTitle("Saldo de los propietarios");
    auto* v = new QVBoxLayout(this);
    auto* g = new QGroupBox("Opciones de filtrado", this);
    auto* f = new QFormLayout(g);
    edDesdeComu = new QLineEdit(g);
    edDesdeComu->setObjectName("edDesdeComu");
    // An empty name means nothing was chosen; only a real choice reaches ElegirComunidad, which
    // runs inside Proteger because it queries the database.
    f->addRow("Comunidad", ConBoton(g, edDesdeComu, [this] {
                  const QString nombre = BuscarNombreComunidad();
                  if (!nombre.isEmpty()) Proteger([&] { ElegirComunidad(nombre); });
              }));
    // The owner lookup is limited to the community typed at the moment the lookup runs, not at the
    // moment the dialog is built.
    f->addRow("Propietario", EditPropietario(g, edCliente, "edCliente", [this] {
                  return CodigoComunidadActiva(edDesdeComu->text());
              }));
    edDesdeFecha = CampoFechaVacia(g);
    edHastaFecha = CampoFechaVacia(g);
    f->addRow("Desde la Fecha", edDesdeFecha);
    f->addRow("Hasta la Fecha", edHastaFecha);
    v->addWidget(g);
    v->addLayout(FilaImprimirCerrar(this, btnImprimir, btnCerrar));
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmSaldos::ImprimirClick);
    // The owner can be given only once there is a community.
    auto vigilar = [this] {
        const bool hay = !edDesdeComu->text().trimmed().isEmpty();
        if (!hay) edCliente->clear();
        edCliente->parentWidget()->setEnabled(hay);
    };
    connect(edDesdeComu, &QLineEdit::textChanged, this, vigilar);
    // Sets the starting state, because textChanged does not fire for the edit's empty starting
    // text.
    vigilar();
}

void TfrmSaldos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // This runs on every show, so it overwrites any earlier "Hasta" date. For example, a dialog
    // shown on 2024-01-10 gets 2025-01-04, which is 360 days later across the leap year.
    edHastaFecha->setDate(QDate::currentDate().addDays(360));
    edDesdeComu->setFocus();
}

void TfrmSaldos::ElegirComunidad(const QString& nombre) {
    edDesdeComu->setText(nombre.trimmed());
    auto q = dm->NuevaConsulta("SELECT FECHA_INICIO_EJERCICIO FROM COMUNIDAD WHERE CODIGO = :C");
    q->bind("C", CodigoComunidadActiva(nombre));
    // "Desde" changes only when the community has a valid fiscal-year start; otherwise it keeps
    // its previous value.
    if (q->abrirPrimera() && q->campo(0).toVariant().toDate().isValid())
        edDesdeFecha->setDate(q->campo(0).toVariant().toDate());
}

void TfrmSaldos::ImprimirClick() {
    Proteger([&] {
        const ResultadoSaldos r = ResolverSaldos(edDesdeComu->text(), edCliente->text());
        // A non-empty message means the filters could not be resolved; it is shown and nothing is
        // printed.
        if (!r.mensaje.isEmpty()) {
            MostrarMensaje(r.mensaje, tmInformacion, bmOk);
            return;
        }
        {
            // This inner scope closes the progress window before the preview opens. The payments
            // are rebuilt from the "Desde" date, while the report itself is cut at the "Hasta"
            // date.
            TfrmProgreso espera(this);
            espera.show();
            RellenarPagos(r.comunidad, r.propietario, FechaDeCampo(edDesdeFecha));
        }
        ImprimirConsulta(ConsultaSaldos(r.comunidad, r.propietario, FechaDeCampo(edHastaFecha)), "fsDatos", "movi_propi",
                         this);
    });
}

// ---- Communities -------------------------------------------------------------------------

TfrmListadoComunidad::TfrmListadoComunidad(QWidget* parent) : QDialog(parent) {
    setObjectName("frmListadoComunidad");
    setWindowTitle("Informe de Comunidades");
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    f->addRow("Desde la comunidad", EditComunidad(this, edDesdeComu, "edDesdeComu"));
    f->addRow("Hasta la comunidad", EditComunidad(this, edHastaComu, "edHastaComu"));
    v->addLayout(f);
    auto* g = new QGroupBox("Ordenar por", this);
    auto* gv = new QVBoxLayout(g);
    rbNombre = new QRadioButton("Nombre", g);
    rbCodigo = new QRadioButton("Codigo", g);
    rbFecha = new QRadioButton("Fecha Inicio", g);
    rbNombre->setChecked(true);
    for (QRadioButton* r : {rbNombre, rbCodigo, rbFecha}) gv->addWidget(r);
    v->addWidget(g);
    v->addLayout(FilaImprimirCerrar(this, btnImprimir, btnCerrar));
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmListadoComunidad::ImprimirClick);
}

void TfrmListadoComunidad::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edDesdeComu->setFocus();
}

void TfrmListadoComunidad::ImprimirClick() {
    // Nombre is the fallback, which matches the radio button checked by default.
    const OrdenComunidades o = rbCodigo->isChecked() ? OrdenComunidades::Codigo
                               : rbFecha->isChecked() ? OrdenComunidades::FechaInicio
                                                      : OrdenComunidades::Nombre;
    ImprimirConsulta(ConsultaComunidades(edDesdeComu->text(), edHastaComu->text(), o), "fsDatos", "comunidades", this);
}

// ---- Communities and bank accounts -------------------------------------------------------

TfrmListadocomucuentas::TfrmListadocomucuentas(QWidget* parent) : QDialog(parent) {
    setObjectName("frmListadocomucuentas");
    setWindowTitle("Informe de comunidades y cuentas bancarias");
    resize(760, 520);
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    f->addRow("Desde la comunidad", EditComunidad(this, edDesdeComu, "edDesdeComu"));
    f->addRow("Hasta la comunidad", EditComunidad(this, edHastaComu, "edHastaComu"));
    v->addLayout(f);
    chkSaldo = new QCheckBox("Listar solo las cuentas bancarias que tienen saldo", this);
    v->addWidget(chkSaldo);
    rbNombre = new QRadioButton("Nombre comunidad", this);
    rbCodigo = new QRadioButton(T("Código"), this);
    rbNombre->setChecked(true);
    v->addWidget(rbNombre);
    v->addWidget(rbCodigo);
    grTabla = new QTableView(this);
    // This is a placeholder model with 5 columns; ExportarClick clears it and sets its headers
    // again on each run.
    grTabla->setModel(new QStandardItemModel(0, 5, grTabla));
    v->addWidget(grTabla);
    auto* h = FilaImprimirCerrar(this, btnImprimir, btnCerrar);
    btnExcel = new QPushButton("Exportar a Excel", this);
    // Places the Excel button at position 2 of the row that FilaImprimirCerrar builds.
    h->insertWidget(2, btnExcel);
    v->addLayout(h);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmListadocomucuentas::ImprimirClick);
    // On the button path, the file name that ExportarClick returns is discarded.
    connect(btnExcel, &QPushButton::clicked, this, [this] { ExportarClick(); });
}

void TfrmListadocomucuentas::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edDesdeComu->setFocus();
}

void TfrmListadocomucuentas::ImprimirClick() {
    // Set to 1 on print and to 0 on export; the grid's account column reads this value.
    semaforo = 1;
    ImprimirConsulta(ConsultaComunidadesCuentas(edDesdeComu->text(), edHastaComu->text(), chkSaldo->isChecked(),
                                                rbCodigo->isChecked()),
                     "fsDatos", "comunidadescuentas", this);
}

QString TfrmListadocomucuentas::ExportarClick() {
    semaforo = 0;
    QString fichero;
    Proteger([&] {
        // Runs the query again with the current filters, so the grid does not depend on any
        // earlier print.
        auto q = AbrirListado(ConsultaComunidadesCuentas(edDesdeComu->text(), edHastaComu->text(), chkSaldo->isChecked(),
                                                         rbCodigo->isChecked()));
        auto* m = static_cast<QStandardItemModel*>(grTabla->model());
        // clear() also removes the header labels, which is why they are set again right after.
        m->clear();
        m->setHorizontalHeaderLabels({"Codigo", "Comunidad", "Cif", "Cuenta", "Saldo"});
        while (q->next()) {
            QList<QStandardItem*> fila;
            fila << new QStandardItem(q->campo("CODIGO").asString()) << new QStandardItem(q->campo("NOMBRE").asString())
                 << new QStandardItem(q->campo("NIF").asString());
            QStringList partes;
            for (const char* c : {"CUENTA_IBAN", "CUENTA_BANCO", "CUENTA_SUCURSAL", "CUENTA_CUENTA1", "CUENTA_CUENTA2",
                                  "CUENTA_CUENTA3"})
                partes << q->campo(c).asString();
            // The account column joins the six parts through CuentaSinSeparador while semaforo is
            // 0, which this method set at its start.
            fila << new QStandardItem(semaforo == 0 ? CuentaSinSeparador(partes) : QString());
            auto* saldo = new QStandardItem;
            // Stores the Money value itself in the edit role, not its text.
            saldo->setData(QVariant::fromValue(q->campo("SALDO").asMoney()), Qt::EditRole);
            fila << saldo;
            m->appendRow(fila);
        }
        // With no rows, the message is shown and the method returns an empty file name.
        if (m->rowCount() == 0) {
            MostrarMensaje(T(Listados::kSinRegistros), tmConfirmacion, bmOk);
            return;
        }
        // The grid's model is the export source, and the window title is passed along with it.
        FuenteModelo fuente(*m);
        fichero = ExportarATemporal(fuente, FormatoRejilla::Xlsx, windowTitle());
    });
    return fichero;
}

// Each dialog lives on the stack for the duration of exec; nothing is read from it afterwards.
void AbrirSaldos() {
    TfrmSaldos f;
    f.exec();
}
void AbrirInformeComunidades() {
    TfrmListadoComunidad f;
    f.exec();
}
void AbrirListadoComunidadesCuentas() {
    TfrmListadocomucuentas f;
    f.exec();
}
