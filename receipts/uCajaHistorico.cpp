/*
 * A read-only window over one community's historic receipts. When a row changes, it shows that
 * receipt's payments and detail fields; it also shows list totals and gives print and export
 * actions. The list query's abierta signal sets the columns, the row colours and the totals. Both
 * abierta and filaCambiada reload the payments and the detail panel for ReciboActual.
 * AbrirCajaHistorico reuses an open window, or makes one and points it at the current community.
 */
#include "uCajaHistorico.h"
#include "ComunListados.h"
#include "ComunVentanas.h"
#include "ExportarInforme.h"
#include "FormatoRegion.h"
#include "Consulta.h"
#include "ReglasListados.h"
#include "defines.h"
#include "entradas_recibos.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uimprimirRecibo.h"
#include "utiles.h"
#include <QApplication>
#include <QCursor>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// A shorthand that turns UTF-8 literals into QString.
QString T(const char* s) { return QString::fromUtf8(s); }

// The fields of the detail panel: each the trimmed columns of the current row joined by blanks
// (dates in the region's format).
struct CampoDetalle {
    const char* etiqueta;
    QStringList columnas;
};
// The table is built once, on first call, and shared. Its order must match the order of the
// detalles line edits made from it.
const QVector<CampoDetalle>& kDetalleHistorico() {
    static const QVector<CampoDetalle> k = {
        {"Dirección", {"DIRSIGLA", "DIR", "DIRNUM", "DIRPISO", "DIRLETRA", "CODPOSTAL", "POBLACION", "PROVINCIA"}},
        {"Fecha de Baja", {"FECHABAJA"}},
        {"Remesa", {"TEXTOREMESA"}},
        {"Fecha de Cargo", {"FECHACARGO"}},
        {"Fecha de Emisión", {"FECHAEMISION"}},
        {"Cuenta de Domiciliación", {"IBAN", "BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3"}},
        {"Cuenta de Cobro", {"IBAN2", "BANCO2", "SUCURSAL2", "CUENTA12", "CUENTA22", "CUENTA32"}},
    };
    return k;
}
}  // namespace

QColor ColorReciboHistorico(const Money& pagado, const QDate& baja) {
    // A cancellation date wins: a cancelled receipt with nothing paid is green, not red. An
    // invalid colour means no special colour.
    if (baja.isValid()) return QColor(Qt::darkGreen);
    if (pagado.isZero()) return QColor(Qt::red);
    return {};
}

TfrmCajaHistorico::TfrmCajaHistorico(QWidget* parent) : TwndMANTENIMIENTOSQL_NUEVO(parent) {
    setObjectName(Entradas::kVentanaCajaHistorico);
    setWindowTitle("CONSULTAR RECIBOS HISTORICOS");
    lbBanda = new QLabel(T(" RECIBOS INCLUIDOS EN EL HISTÓRICO"), this);
    lbBanda->setObjectName("lbBanda");
    layoutPrincipal->insertWidget(0, lbBanda);
    resize(1000, 650);
    qryDatos->setSql(SqlCajaHistorico());
    qryDatos->setCampoClave("CODRECAUDACION");
    FormTipo = ftMantenimiento;
    // Insert, edit and delete are disabled, so the maintenance base behaves as a viewer here.
    for (QToolButton* b : {binsert, btnModi, btnBorrar}) b->setEnabled(false);
    connect(qryDatos, &DatosLista::abierta, this, [this] {
        ModeloConsulta* o = qryDatos->origen();
        // Every column is hidden first, then only the six listed are shown with their titles; any
        // other column in the SQL stays hidden.
        for (const QString& c : qryDatos->campos()) o->setVisible(c, false);
        const QList<QPair<const char*, const char*>> vistas = {{"NOMBRE", "Comunidad"},
                                                               {"APEYNOM", "Apellidos y Nombre"},
                                                               {"DEPARTAMENTO", "Propiedad"},
                                                               {"REFRECIBO", "Referencia"},
                                                               {"EUROIMPORTE", "Importe"},
                                                               {"AEUROIMPORTE", "Pagado"}};
        for (const auto& [c, t] : vistas) {
            o->setVisible(c, true);
            o->setTitulo(c, T(t));
        }
        o->colorFila = [](const ModeloConsulta& m, int f) {
            return ColorReciboHistorico(m.valor(f, "AEUROIMPORTE").value<Money>(), m.valor(f, "FECHABAJA").toDate());
        };
        // The totals are recomputed each time the list opens, from the whole query rather than the
        // rows fetched so far.
        const auto [importe, pagado] = Sumas();
        lbSumas->setText(QString("Importe: %1   Pagado: %2").arg(FormatoRegion::importe(importe), FormatoRegion::importe(pagado)));
    });
    lbSumas = new QLabel(this);
    layoutPrincipal->addWidget(lbSumas);
    pnInferior = new QWidget(this);
    auto* v = new QGridLayout(pnInferior);
    auto* forma = new QFormLayout;
    // One read-only line edit per detail entry, added to detalles in table order so mostrarDetalle
    // can index both together.
    for (const CampoDetalle& c : kDetalleHistorico()) {
        auto* e = new QLineEdit(pnInferior);
        e->setReadOnly(true);
        forma->addRow(T(c.etiqueta), e);
        detalles << e;
    }
    v->addLayout(forma, 0, 0);
    qryCobroBase = new DatosLista(dm->datos, dm->transacion, this);
    qryCobroBase->setSql("SELECT FECHACOBRO, FECHAENTREGA, EUROIMPORTE FROM COBRO_BASE WHERE CODRECAUDACION = "
                         ":CODRECAUDACION ORDER BY FECHACOBRO, CODCOBROBASE");
    grCobros = RejillaLectura(pnInferior, qryCobroBase);
    v->addWidget(grCobros, 0, 1);
    layoutPrincipal->addWidget(pnInferior);
    // Reloads the payments of the current receipt, then refreshes the detail panel. It runs both
    // on row change and on opening, so the panel follows the cursor and also the first row after a
    // community is opened.
    auto cobros = [this] {
        Proteger([&] {
            qryCobroBase->close();
            qryCobroBase->bind("CODRECAUDACION", ReciboActual());
            qryCobroBase->open();
            qryCobroBase->origen()->setTitulo("FECHACOBRO", "Fecha Pago");
            qryCobroBase->origen()->setTitulo("FECHAENTREGA", "Fecha Entrega");
            qryCobroBase->origen()->setTitulo("EUROIMPORTE", "Importe");
        });
        mostrarDetalle();
    };
    connect(qryDatos, &DatosLista::filaCambiada, this, cobros);
    connect(qryDatos, &DatosLista::abierta, this, cobros);

    pmImprimir = new QMenu(this);
    const QList<QPair<const char*, const char*>> menu = {{"Imprimir Recibo formato CSB.57", "recibo57"},
                                                         {"Imprimir Recibo en formato Simple", "recibo"},
                                                         {"Imprimir Recibo con bordes", "recibobordes"},
                                                         {"Imprimir Recibo Simple", "recibosimple"},
                                                         {"Imprimir Recibo formato A4", "reciboA4"},
                                                         {"Imprimir Recibo Matricial", "reciboMatricial"}};
    for (const auto& [texto, formato] : menu) {
        // The format is copied into a QString captured by value, so each action keeps its own
        // format after the loop ends.
        const QString f = formato;
        pmImprimir->addAction(T(texto), this, [this, f] { ImprimirActual(f); });
    }
    // The detailed listing of the closed year's receipt; the list comes back on the same receipt.
    auto* detallada = pmImprimir->addAction(T("Copia detallada del recibo"), this, [this] {
        const int r = ReciboActual();
        if (r <= 0) return;
        // The flag passed as true asks for the listing. The list is refreshed afterwards while
        // keeping the cursor on the same receipt.
        Proteger([&] { Entradas::ImprimirListadoDetallado(r, true); });
        qryDatos->refrescarConservandoPosicion();
    });
    // The action is greyed out when the detailed listing is not available.
    detallada->setEnabled(Entradas::ImprimirListadoDetallado.disponible());
    // Every existing handler of the print button is removed, so it only pops up the format menu at
    // the cursor.
    disconnect(btnImprimir, nullptr, nullptr, nullptr);
    connect(btnImprimir, &QToolButton::clicked, this, [this] { pmImprimir->popup(QCursor::pos()); });
    // This button's inherited handlers are dropped too; it now asks for a community code and
    // reopens the list for it. A cancelled choice leaves the list as it was.
    disconnect(dxBarLargeButton5, nullptr, nullptr, nullptr);
    connect(dxBarLargeButton5, &QToolButton::clicked, this, [this] {
        const std::optional<int> codigo = BuscarCodigoComunidad();
        if (!codigo) return;
        edBuscar->clear();
        Proteger([&] { AbrirComunidad(*codigo); });
    });
    btnExcel = new QToolButton(menuBar1);
    btnExcel->setText("Exportar a Excel");
    btnHtml = new QToolButton(menuBar1);
    btnHtml->setText("Exportar a html");
    for (QToolButton* b : {btnExcel, btnHtml}) {
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        menuBar1->addWidget(b);
    }
    connect(btnExcel, &QToolButton::clicked, this, [this] { Exportar(false); });
    connect(btnHtml, &QToolButton::clicked, this, [this] { Exportar(true); });
}

void TfrmCajaHistorico::FormShow() {
    // Campos is reset so no search field from an earlier show stays behind.
    Campos = TCampos{};
    // The receipt's own columns: the community joined in has a NIF of its own.
    Campos[0] = {"V.APEYNOM", "Apellidos y nombre"};
    Campos[1] = {"V.NIF", "Nif"};
    Campos[2] = {"V.REFRECIBO", "Referencia del recibo"};
    TwndMANTENIMIENTOSQL_NUEVO::FormShow();
    grTabla->setFocus();
}

void TfrmCajaHistorico::AbrirComunidad(int comunidad) {
    // The code is kept as text because Sumas reads it back to bind the totals query.
    cCodcomunidad = QString::number(comunidad);
    qryDatos->close();
    qryDatos->bind("CODCOMUNIDAD", comunidad);
    qryDatos->open();
    // The detail and payments panel is shown only when the company's country is España.
    pnInferior->setVisible(RegionEmpresa.Pais == QString::fromUtf8("España"));
}

std::pair<Money, Money> TfrmCajaHistorico::Sumas() const {
    // The list SQL is wrapped as a subquery, so the sums cover every row of the community.
    // COALESCE turns an empty list into 0 and 0; if no row is read at all, a default pair is
    // returned.
    Consulta q(dm->datos, dm->transacion,
               QString("SELECT COALESCE(SUM(EUROIMPORTE), 0), COALESCE(SUM(AEUROIMPORTE), 0) FROM (%1)")
                   .arg(SqlCajaHistorico()));
    q.bind("CODCOMUNIDAD", cCodcomunidad.toInt());
    if (!q.abrirPrimera()) return {};
    return {q.campo(0).asMoney(), q.campo(1).asMoney()};
}

void TfrmCajaHistorico::mostrarDetalle() {
    // With no current receipt every field is cleared. Otherwise each field joins its trimmed
    // columns with blanks; simplified() then closes the gaps left by empty parts, so "C/" + "" +
    // "5" gives "C/ 5".
    const bool hay = ReciboActual() > 0;
    for (int i = 0; i < detalles.size(); ++i) {
        QStringList partes;
        if (hay)
            for (const QString& c : kDetalleHistorico()[i].columnas) {
                const QVariant v = qryDatos->valor(c);
                partes << (v.userType() == QMetaType::QDate ? FormatoRegion::fecha(v.toDate()) : v.toString().trimmed());
            }
        detalles[i]->setText(partes.join(' ').simplified());
    }
}

int TfrmCajaHistorico::ReciboActual() const {
    // Gives 0 when the query is closed or has no current row, so callers can test for a positive
    // code.
    return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODRECAUDACION").toInt() : 0;
}

bool TfrmCajaHistorico::ImprimirActual(const QString& formato) {
    const int r = ReciboActual();
    if (r <= 0) return false;
    return ImprimirReciboHistorico(r, formato, this);
}

QString TfrmCajaHistorico::Exportar(bool html) {
    if (ReciboActual() <= 0) return {};
    // All rows are fetched first, so the export holds the whole list and not only what the grid
    // had loaded. An empty list returns an empty string without exporting.
    qryDatos->traerTodo();
    FuenteModelo f(*grTabla->model());
    return ExportarATemporal(f, html ? FormatoRejilla::Html : FormatoRejilla::Xlsx, windowTitle());
}

void AbrirCajaHistorico() {
    // The entry's contract asked for the community; the window is reused while open.
    TfrmCajaHistorico* w = nullptr;
    QMdiArea* area = AreaMdi();
    // The open sub-windows are searched for this window type; if several exist, the last one found
    // is used.
    if (area)
        for (QMdiSubWindow* s : area->subWindowList())
            if (auto* c = qobject_cast<TfrmCajaHistorico*>(s->widget())) w = c;
    const bool nueva = !w;
    if (nueva) w = new TfrmCajaHistorico;
    QApplication::processEvents();
    // The window opens on the globally current community. If that fails, only a window made here
    // is deleted; a reused one stays open.
    if (!Proteger([&] { w->AbrirComunidad(CodigoComunidadActual.toInt()); })) {
        if (nueva) delete w;
        return;
    }
    // Only a new window is added to the MDI area, and only when an area exists.
    if (nueva && area) {
        AnadirVentanaMdi(area, w);
    }
    w->show();
    w->raise();
}
