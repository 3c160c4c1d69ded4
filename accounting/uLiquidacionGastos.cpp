/*
 * Shows one settlement's distribution table in a modal dialog. Abrir binds the settlement code,
 * opens the rows and links them to the grid. It then reads the community's group names and shows
 * only a fixed set of columns: three leading ones, one for each named group, and eight totals. The
 * caption band comes from the first row's community name and dates. AbrirLiquidacionGastos runs
 * Abrir under Proteger and shows the dialog only if that call succeeded.
 */
#include "uLiquidacionGastos.h"
#include "ComunVentanas.h"
#include "DatosLista.h"
#include "FormatoRegion.h"
#include "VentanasContabilidad.h"
#include "moduloDatos.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
// Highest group number shown, matching columns GRUPO1 to GRUPO35; titulos is sized 36 so a group
// number indexes it directly, and slot 0 stays unused.
constexpr int kGrupos = 35;
}  // namespace

TfrmLiquidacionGastos::TfrmLiquidacionGastos(QWidget* parent) : QDialog(parent) {
    setObjectName("frmLiquidacionGastos");
    setWindowTitle(T("Liquidación de Gastos e Ingresos"));
    resize(1100, 650);
    auto* l = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    btnExportar = new QPushButton("Exportar a excel", this);
    btnCerrar = new QPushButton("Cerrar", this);
    barra->addWidget(btnExportar);
    barra->addWidget(btnCerrar);
    barra->addStretch();
    l->addLayout(barra);
    lbBanda = new QLabel(this);
    lbBanda->setAlignment(Qt::AlignCenter);
    l->addWidget(lbBanda);
    // The query runs on the shared data module's connection and transaction.
    qryCuadro = new DatosLista(dm->datos, dm->transacion, this);
    qryCuadro->setSql("SELECT Q.*, L.FECHAINICIO, L.FECHAFIN, C.NOMBRE FROM LIQUIDACION_CUADRO Q "
                      "JOIN LIQUIDACIONES L ON L.CODIGO = Q.CODIGOLIQUIDACION "
                      "JOIN COMUNIDAD C ON C.CODIGO = Q.CODCOMUNIDAD "
                      "WHERE Q.CODIGOLIQUIDACION = :CODIGO ORDER BY Q.CODIGOINMUEBLE");
    grCuadro = new QTableView(this);
    grCuadro->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->addWidget(grCuadro, 1);
    connect(btnExportar, &QPushButton::clicked, this, [this] { Exportar(); });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmLiquidacionGastos::Abrir(int liquidacion) {
    qryCuadro->close();
    qryCuadro->bind("CODIGO", liquidacion);
    qryCuadro->open();
    EnlazarRejilla(grCuadro, qryCuadro);
    int comunidad = 0;
    QString nombre, desde, hasta;
    // With no rows, comunidad stays 0, so the groups are looked up for community 0 and the band
    // shows an empty name and empty dates.
    if (qryCuadro->fila() >= 0) {
        comunidad = qryCuadro->valor(0, "CODCOMUNIDAD").toInt();
        nombre = qryCuadro->valor(0, "NOMBRE").toString().trimmed();
        desde = FormatoRegion::fecha(qryCuadro->valor(0, "FECHAINICIO").toDate());
        hasta = FormatoRegion::fecha(qryCuadro->valor(0, "FECHAFIN").toDate());
    }
    QVector<QString> titulos(kGrupos + 1);
    Consulta g(dm->datos, dm->transacion, "SELECT CODIGO, DESCRIPCION FROM COMUNIDAD_GRUPOS WHERE CODCOMUNIDAD = :C");
    g.bind("C", comunidad);
    g.open();
    while (g.next()) {
        const int n = g.campo(0).asInt();
        // Group numbers outside 1 to 35 are skipped so they can't index past titulos, and
        // descriptions are trimmed and lowercased to serve as captions.
        if (n >= 1 && n <= kGrupos) titulos[n] = g.campo(1).asString().trimmed().toLower();
    }
    ModeloConsulta* o = qryCuadro->origen();
    // Every column is hidden first, then only the listed ones are revealed, in this order.
    for (const QString& c : qryCuadro->campos()) o->setVisible(c, false);
    const QList<QPair<const char*, const char*>> antes = {
        {"CODINMUEBLE", "Codigo"}, {"DEPARTAMENTO", "Propiedad"}, {"COEFICIENTE", "Coeficiente"}};
    const QList<QPair<const char*, const char*>> despues = {
        {"TOTALGASTO", "Total Gasto"},         {"INGESOSEXTRAS", "Ingresos Extras"},
        {"RECIBOSEMITIDOS", "Recibos Emitidos"}, {"TOTALCOBROS", "Total Cobros"},
        {"PENDIENTEPAGO", "Pendiente Pago"},   {"SALDOANTERIOR", "Saldo Anterior"},
        {"ACUENTA", "A Cuenta"},               {"SALDOFINALCONENTREGAS", "Saldo Final"}};
    auto mostrar = [o](const QString& c, const QString& t) {
        o->setVisible(c, true);
        o->setTitulo(c, t);
    };
    for (const auto& [c, t] : antes) mostrar(c, T(t));
    // A group without a description keeps its column hidden; for example, with only groups 1 and 4
    // named, GRUPO1 and GRUPO4 appear between Coeficiente and Total Gasto.
    for (int n = 1; n <= kGrupos; ++n)
        if (!titulos[n].isEmpty()) mostrar(QString("GRUPO%1").arg(n), titulos[n]);
    for (const auto& [c, t] : despues) mostrar(c, T(t));
    lbBanda->setText(T("LIQUIDACIÓN DE GASTOS ") + nombre + " DESDE: " + desde + " HASTA: " + hasta);
}

QString TfrmLiquidacionGastos::Exportar() {
    // Returns an empty string while the grid has no model; otherwise the band text becomes the
    // spreadsheet's caption.
    if (!grCuadro->model()) return {};
    return ExportarAExcel(*grCuadro->model(), lbBanda->text());
}

void AbrirLiquidacionGastos(int liquidacion) {
    TfrmLiquidacionGastos w;
    // If Abrir throws inside Proteger, the function returns and the dialog is never shown.
    if (!Proteger([&] { w.Abrir(liquidacion); })) return;
    w.exec();
}
