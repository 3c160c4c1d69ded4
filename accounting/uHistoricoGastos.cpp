/*
 * Builds the read-only window that lists one community's fully paid invoices from closed
 * settlements. The constructor sets the list query, then lays out three tabs (detail fields,
 * comments, attachments), and mostrarDetalle refills them whenever the list opens or its current
 * row changes. The query has a :CODCOMUNIDAD parameter, so AbrirComunidad must bind it and reopen
 * the list before anything is shown. The inherited editing buttons are disconnected, and only the
 * community search, the print menu and the two exports are wired. AbrirHistoricoGastosComunidad
 * obtains the window through the entry's ventana helper and, if it gets one, loads the current
 * community.
 */
#include "uHistoricoGastos.h"
#include "ComunVentanas.h"
#include "ExportarInforme.h"
#include "FormatoRegion.h"
#include "PaginaDocumentacion.h"
#include "ReglasGastos.h"
#include "VentanasContabilidad.h"
#include "defines.h"
#include "entradas_contabilidad.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uListadoProveedor.h"
#include <QCursor>
#include <QMenu>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Captions with accented letters go through T so their bytes are read as UTF-8.
QString T(const char* s) { return QString::fromUtf8(s); }

// Fully paid invoices (whole cents, truncated on both sides) of the community's closed settlements.
const char* kSqlHistorico =
    "SELECT G.*, P.EMPRESA, C.NOMBRE AS NOMBRECOMUNIDAD, C.DIRSIGLA, C.DIR, C.DIRNUM, C.POB, "
    "K.BANCO AS KBANCO, K.SUCURSAL AS KSUCURSAL, K.DC AS KDC, K.CUENTA AS KCUENTA "
    "FROM LIQUIDACIONES_GAS_ING G JOIN LIQUIDACIONES L ON L.CODIGO = G.CODIGOLIQUIDACION "
    "LEFT JOIN PROVEEDORES P ON P.CODIGO = G.CODPROVEEDOR LEFT JOIN COMUNIDAD C ON C.CODIGO = G.CODCOMUNIDAD "
    "LEFT JOIN COMUN_CUENTASCLIENTE K ON K.CODIGO = G.CODCUENTACOBRO "
    "WHERE G.CODCOMUNIDAD = :CODCOMUNIDAD AND L.CERRADA = 'S' "
    "AND TRUNC(COALESCE(G.EUROIMPORTE, 0) * 100) = TRUNC(COALESCE(G.AEUROIMPORTE, 0) * 100) "
    "ORDER BY G.CODIGO DESC";

// Built once, on the first call, as a function-local static, so the constructor and mostrarDetalle
// work from the same list. Each entry pairs a caption with the columns that fill it, and one
// caption can draw on several columns, as Cuenta de Pago does with four.
const QVector<CampoFactura>& kDetalle() {
    static const QVector<CampoFactura> k = {
        {"Comunidad", {"NOMBRECOMUNIDAD"}},   {"Sigla", {"DIRSIGLA"}},  {"Nombre de la vía", {"DIR"}},
        {"Num", {"DIRNUM"}},                  {"Municipio", {"POB"}},
        {"Cuenta de Pago", {"KBANCO", "KSUCURSAL", "KDC", "KCUENTA"}},
        {"Número Factura", {"NUMFACTURA"}},   {"Base ", {"EUROPRINCIPAL"}}, {"Iva/Igic", {"EUROIVA"}},
        {"Irpf", {"EUROIRPF"}},               {"Total", {"EUROIMPORTE"}},   {"Número Archivo", {"CONTADOR_DOCUMENTO"}},
    };
    return k;
}
}  // namespace

TfrmHistoricoGastos::TfrmHistoricoGastos(QWidget* parent) : TwndMANTENIMIENTOSQL_NUEVO(parent) {
    setObjectName(Entradas::kVentanaHistoricoGastos);
    setWindowTitle("HISTORICO DE FACTURAS");
    resize(1100, 700);
    FormTipo = ftMantenimiento;
    // The list is not opened here, because :CODCOMUNIDAD only gets a value in AbrirComunidad.
    qryDatos->setSql(kSqlHistorico);
    qryDatos->setCampoClave("CODIGO");
    // Each time the list opens, ColumnasListaFacturas lays out the grid's columns on the query's
    // source model.
    connect(qryDatos, &DatosLista::abierta, this, [this] {
        ModeloConsulta* o = qryDatos->origen();
        ColumnasListaFacturas(*o);
    });
    auto* titulo = new QLabel(T(" FACTURAS INCLUIDAS EN EL HISTÓRICO"), this);
    // Inserted at index 0 so the title sits above whatever the base window has already put in
    // layoutPrincipal.
    layoutPrincipal->insertWidget(0, titulo);
    auto* paginas = new QTabWidget(this);
    layoutPrincipal->addWidget(paginas);
    auto* datos = new QWidget(paginas);
    paginas->addTab(datos, "Datos");
    // CrearPaginaDatosFactura builds the detail editors from kDetalle in the Datos tab and returns
    // them with the payments query and grid, which are kept for mostrarDetalle.
    const PaginaDatosFactura pagina = CrearPaginaDatosFactura(datos, kDetalle());
    detalles = pagina.detalles;
    qryPagos = pagina.qryPagos;
    grPagos = pagina.grPagos;
    auto* comentarios = new QWidget(paginas);
    paginas->addTab(comentarios, "Comentarios");
    mmComentarios = new QPlainTextEdit(comentarios);
    mmComentarios->setReadOnly(true);
    (new QVBoxLayout(comentarios))->addWidget(mmComentarios);
    pgDocumentacion = new PaginaDocumentacion(T("Documentación adjunta a la factura"), QString(), paginas);
    pgDocumentacion->btnBuscar->hide();   // this window adds no files
    pgDocumentacion->btnEscanear->hide();
    paginas->addTab(pgDocumentacion, T("Documentación adjunta / Escaner"));
    // The detail tabs follow the current row, and they are also refilled when the list opens, so a
    // newly loaded community never shows the previous one's invoice.
    connect(qryDatos, &DatosLista::filaCambiada, this, [this] { mostrarDetalle(); });
    connect(qryDatos, &DatosLista::abierta, this, [this] { mostrarDetalle(); });

    // Nothing is written here: the editing buttons have no action.
    for (QToolButton* b : {binsert, btnModi, btnBorrar, dxBarLargeButton5, btnImprimir})
        disconnect(b, nullptr, nullptr, nullptr);
    // Reconnected after the disconnect: it asks for a community and, if one is chosen, reloads the
    // list for it inside Proteger.
    connect(dxBarLargeButton5, &QToolButton::clicked, this, [this] {
        if (const std::optional<int> c = BuscarCodigoComunidad()) Proteger([&] { AbrirComunidad(*c); });
    });
    dxBarLargeButton7->setEnabled(false);
    auto* imprimir = new QMenu(this);
    imprimir->addAction("Listado de facturas por proveedor", this, [] { AbrirListadoProveedor(true); });
    // btnImprimir's own handlers were removed above, so a click only pops this menu at the mouse
    // position.
    connect(btnImprimir, &QToolButton::clicked, this, [imprimir] { imprimir->popup(QCursor::pos()); });
    // Both export buttons are found in menuBar1 by their caption.
    connect(BotonBarra(menuBar1, "Exportar a Excel"), &QToolButton::clicked, this, [this] { ExportarExcel(); });
    connect(BotonBarra(menuBar1, "Exportar a Html"), &QToolButton::clicked, this, [this] { ExportarHtml(); });
}

void TfrmHistoricoGastos::FormShow() {
    // Campos is reset first so no search field from an earlier show remains, and the four fields
    // are set before the base FormShow reads them.
    Campos = TCampos{};
    Campos[0] = {"DESCRIPCION", "Descripcion"};
    Campos[1] = {"CUENTACONTABLE", "Cuenta Contable"};
    Campos[2] = {"TIPO", "Tipo"};
    Campos[3] = {"NUMFACTURA", T("Número factura")};
    TwndMANTENIMIENTOSQL_NUEVO::FormShow();
}

bool TfrmHistoricoGastos::FormKeyDown(QKeyEvent* e) {
    // F2, F3 and F10 are consumed by returning true, so the base window's handling of them never
    // runs; every other key goes to the base.
    if (e->key() == Qt::Key_F2 || e->key() == Qt::Key_F3 || e->key() == Qt::Key_F10) return true;
    return TwndMANTENIMIENTOSQL_NUEVO::FormKeyDown(e);
}

void TfrmHistoricoGastos::AbrirComunidad(int comunidad) {
    // The code is stored, then the list is closed, bound and reopened; the reopen emits abierta,
    // which sets the columns and refills the detail.
    Comunidad = comunidad;
    qryDatos->close();
    qryDatos->bind("CODCOMUNIDAD", comunidad);
    qryDatos->open();
}

int TfrmHistoricoGastos::GastoActual() const {
    // Gives 0 when the list is closed or has no current row, so callers treat any value above 0 as
    // a selected invoice.
    return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODIGO").toInt() : 0;
}

void TfrmHistoricoGastos::mostrarDetalle() {
    // With no invoice the fields, the comments and the attachment folder are blanked, while the
    // payments query is still opened, with code 0.
    const bool hay = GastoActual() > 0;
    RellenarCamposFactura(detalles, kDetalle(), *qryDatos, hay);
    mmComentarios->setPlainText(hay ? qryDatos->valor("COMENTARIOS").toString() : QString());
    pgDocumentacion->setCarpeta(hay ? CarpetaGasto(GastoActual()) : QString());
    pgDocumentacion->Mostrar();
    AbrirPagosFactura(qryPagos, GastoActual());
}

// Both exports take the grid's model as it is shown, use the window title as caption, and return
// the helper's string.
QString TfrmHistoricoGastos::ExportarExcel() { return ExportarAExcel(*grTabla->model(), windowTitle()); }

QString TfrmHistoricoGastos::ExportarHtml() {
    // The page opens in the desktop's browser.
    return ExportarRejilla(*grTabla->model(), FormatoRejilla::Html, windowTitle());
}

void AbrirHistoricoGastosComunidad() {
    // The factory lambda is handed to the entry's ventana helper, and a null result means there is
    // nothing to load.
    auto* w = Entradas::AbrirHistoricoGastos.ventana<TfrmHistoricoGastos>([] { return new TfrmHistoricoGastos; });
    if (!w) return;
    // The community comes from CodigoComunidadActual through toInt, so a non-numeric code loads
    // community 0.
    Proteger([&] { w->AbrirComunidad(CodigoComunidadActual.toInt()); });
}
