/*
 * Fee-invoice generation dialog: a billing date, a concept and VAT/IRPF percentages, an optional
 * remittance with its issue and charge dates, and a grid of the active communities to mark. The
 * constructor reads the community list once from dm's shared transaction, so the marks live only
 * in the model. Datos gathers the form into DatosGeneracion with the codes of the checked rows.
 * Iniciar checks that data, parses and saves the percentages, runs GenerarHonorarios under the
 * wait window, then reports the communities another workstation's run held and closes.
 */
#include "uAltaHonorarios.h"
#include "CampoFecha.h"
#include "ReglasHonorarios.h"
#include "defines.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "FormatoRegion.h"
#include "VentanasHonorarios.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace TextosHonorarios;

namespace {

// Turns the UTF-8 literals, which carry accented Spanish text, into QString.
QString T(const char* s) { return QString::fromUtf8(s); }

// Every date field starts on today, shown as day/month/year, with a calendar popup.
QDateEdit* editFecha(QWidget* parent) {
    auto* e = new CampoFecha(parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat("dd/MM/yyyy");
    e->setDate(QDate::currentDate());
    return e;
}

}  // namespace

TfrmAltaHonorarios::TfrmAltaHonorarios(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAltaHonorarios");
    setWindowTitle(T(kTituloAlta));
    auto* raiz = new QVBoxLayout(this);

    auto* datos = new QFormLayout;
    edFecha = editFecha(this);
    datos->addRow(T("Fecha factura"), edFecha);
    edConcepto = new QLineEdit(T(kConceptoInicial), this);
    edConcepto->setMaxLength(80);
    // Upper-cases the concept as it is typed and puts the cursor back, since setText moves it to
    // the end; textEdited fires only on user edits, so this setText does not retrigger the
    // handler.
    connect(edConcepto, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int c = edConcepto->cursorPosition();
        edConcepto->setText(t.toUpper());
        edConcepto->setCursorPosition(c);
    });
    datos->addRow(T("Concepto"), edConcepto);
    edIva = new QLineEdit(this);
    edIrpf = new QLineEdit(this);
    // Prefilled from the honorarios file in the user's folder, which Iniciar rewrites after each
    // run that passes its checks.
    const PorcentajesHonorarios p = LeerPorcentajesHonorarios(CarpetaPropiaLeida(kFicheroHonorarios));
    edIva->setText(p.iva);
    edIrpf->setText(p.irpf);
    datos->addRow(T("% IVA"), edIva);
    datos->addRow(T("% IRPF"), edIrpf);
    raiz->addLayout(datos);

    auto* grupo = new QGroupBox(this);
    auto* g = new QFormLayout(grupo);
    chkRemesa = new QCheckBox(T("Generar remesa bancaria asociada"), grupo);
    g->addRow(chkRemesa);
    edRemesa = new QLineEdit(grupo);
    edRemesa->setMaxLength(50);
    connect(edRemesa, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int c = edRemesa->cursorPosition();
        edRemesa->setText(t.toUpper());
        edRemesa->setCursorPosition(c);
    });
    edEmision = editFecha(grupo);
    edCargo = editFecha(grupo);
    g->addRow(T("Nombre remesa"), edRemesa);
    g->addRow(T("Fecha emisión"), edEmision);
    g->addRow(T("Fecha cargo"), edCargo);
    connect(chkRemesa, &QCheckBox::toggled, this, &TfrmAltaHonorarios::Remesa);
    raiz->addWidget(grupo);

    auto* marcas = new QHBoxLayout;
    rbMarcar = new QRadioButton(T("Marcar Todos"), this);
    rbDesmarcar = new QRadioButton(T("Desmarcar Todos"), this);
    rbMarcar->setChecked(true);
    connect(rbMarcar, &QRadioButton::clicked, this, [this] { Marcar(true); });
    connect(rbDesmarcar, &QRadioButton::clicked, this, [this] { Marcar(false); });
    marcas->addWidget(rbMarcar);
    marcas->addWidget(rbDesmarcar);
    marcas->addStretch();
    raiz->addLayout(marcas);

    // The active communities, all marked; the marks live only here.
    modelo = new QStandardItemModel(0, 4, this);
    modelo->setHorizontalHeaderLabels({T("Seleccionado"), T("Código"), T("Nombre"), T("Honorarios")});
    // Read on dm's shared data and transaction; rows come ordered by code, which fixes the order
    // of Datos' community list.
    Consulta q(dm->datos, dm->transacion,
               "SELECT CODIGO, NOMBRE, HONORARIOS FROM COMUNIDAD WHERE ACTIVA = 'S' ORDER BY CODIGO");
    q.open();
    while (q.next()) {
        auto* marca = new QStandardItem;
        marca->setCheckable(true);
        marca->setCheckState(Qt::Checked);
        marca->setEditable(false);
        auto* codigo = new QStandardItem(QString::number(q.campo(0).asInt()));
        // The code is kept as an int in UserRole so Datos reads it back without parsing the shown
        // text.
        codigo->setData(q.campo(0).asInt(), Qt::UserRole);
        auto* nombre = new QStandardItem(q.campo(1).asString());
        // A null fee leaves the cell blank rather than showing zero.
        auto* honorarios = new QStandardItem(q.campo(2).isNull() ? QString() : FormatoRegion::importe(q.campo(2).asMoney()));
        honorarios->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (auto* i : {codigo, nombre, honorarios}) i->setEditable(false);
        modelo->appendRow({marca, codigo, nombre, honorarios});
    }
    q.close();
    grid = new QTableView(this);
    grid->setModel(modelo);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    raiz->addWidget(grid, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    btnIniciar = new QPushButton(T("Iniciar"), this);
    btnCerrar = new QPushButton(T("&Cerrar"), this);
    botones->addWidget(btnIniciar);
    botones->addWidget(btnCerrar);
    raiz->addLayout(botones);
    connect(btnIniciar, &QPushButton::clicked, this, [this] { Iniciar(); });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);

    // The remittance fields start disabled and empty, matching the unchecked box.
    Remesa(false);
    resize(640, 560);
}

void TfrmAltaHonorarios::Remesa(bool activa) {
    // Unchecking clears the name; the two dates keep their values but Datos ignores them while the
    // box is off.
    if (!activa) edRemesa->clear();
    for (QWidget* w : {static_cast<QWidget*>(edRemesa), static_cast<QWidget*>(edEmision),
                       static_cast<QWidget*>(edCargo)})
        w->setEnabled(activa);
}

void TfrmAltaHonorarios::Marcar(bool todas) {
    // Sets every row at once; later manual marks do not update the radio buttons.
    for (int r = 0; r < modelo->rowCount(); ++r)
        modelo->item(r, 0)->setCheckState(todas ? Qt::Checked : Qt::Unchecked);
}

DatosGeneracion TfrmAltaHonorarios::Datos() const {
    DatosGeneracion d;
    d.fecha = edFecha->date();
    d.fechaTexto = edFecha->text();
    d.concepto = edConcepto->text();
    d.remesa = chkRemesa->isChecked();
    // Name and dates are copied only when a remittance is wanted; otherwise they keep
    // DatosGeneracion's defaults.
    if (d.remesa) {
        d.nombreRemesa = edRemesa->text();
        d.emision = edEmision->date();
        d.cargo = edCargo->date();
    }
    for (int r = 0; r < modelo->rowCount(); ++r)
        if (modelo->item(r, 0)->checkState() == Qt::Checked)
            d.comunidades.push_back(modelo->item(r, 1)->data(Qt::UserRole).toInt());
    return d;
}

bool TfrmAltaHonorarios::Iniciar() {
    DatosGeneracion d = Datos();
    QStringList ocupadas;
    // The first callable checks the data and stores the percentages, the second runs the
    // generation with its progress callback; when hecho is false the window stays open and nothing
    // is reported.
    const bool hecho = EjecutarConEsperaHonorarios(
        [&] {
            ComprobarGeneracion(d);
            // Parsed after ComprobarGeneracion, and the file is written only once both parse
            // without throwing, so rejected text never reaches honorarios.ini.
            d.porcentajeIva = PorcentajeHonorario(edIva->text(), kCampoIva);
            d.porcentajeIrpf = PorcentajeHonorario(edIrpf->text(), kCampoIrpf);
            GuardarPorcentajesHonorarios(CarpetaPropia(), {edIva->text(), edIrpf->text()});
            return true;
        },
        [&](const AvanceHonorarios& avance) {
            // ocupadas collects the communities another workstation's run held, reported before
            // the window closes.
            GenerarHonorarios(d, *dm, avance, nullptr, QDate::currentDate(), &ocupadas);
        });
    if (!hecho) return false;
    if (!ocupadas.isEmpty()) MostrarMensaje(TextoComunidadesOcupadas(ocupadas), tmInformacion, bmOk);
    accept();
    return true;
}

void AbrirGenerarHonorarios() {
    // Built on the stack and run modally over the active window.
    TfrmAltaHonorarios w(QApplication::activeWindow());
    w.exec();
}
