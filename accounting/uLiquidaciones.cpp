/*
 * Creates, lists, shows and removes a community's closed settlements. AbrirAltaLiquidacion asks
 * ProponerCierre for dates and lets the user confirm them in TfrmAltaLiquidacion, which checks
 * them with ComprobarCierre; it then builds the closing with CrearCierre behind a progress window.
 * TfrmLiquidaciones lists the closed settlements. Whenever the list opens or its row moves,
 * mostrarDetalle reads the settlement's detail and receipt totals into valores_ and writes them to
 * the labels in cifras. It then draws either the current layout's pie chart or the older layout's
 * three bar charts, chosen by the NUEVO_FORMATO column. Deletion is allowed only for the last
 * closing, and the history windows are closed first.
 */
#include "uLiquidaciones.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "ErrorInforme.h"
#include "ExportarInforme.h"
#include "FormatoRegion.h"
#include "ImpresionLiquidacion.h"
#include "ReglasLiquidaciones.h"
#include "VentanasContabilidad.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uProgreso.h"
#include "umensajes.h"
#include "utiles.h"
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPieSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

// Money columns that mostrarDetalle copies from LIQUIDACION_DETALLE into valores_; each label in
// cifras shows one of these, or a value derived from them, by key.
const char* const kColumnas[] = {
    "RECIBOS_IMPORTE", "RECIBOS_COBRADO", "RECIBOS_PENDIENTE", "PAGOS_PENDIENTES", "PAGOS_IMPORTE", "PAGOS_PAGADOS",
    "INGRESOS_IMPORTE", "INGRESOS_COBRADOS", "INGRESOS_PENDIENTE", "SALDO_INICIAL", "SALDO", "SALDO_INICIAL2",
    "ENTREGAS_PENDIENTES", "PAGOS_PAGADOS_ANT", "RECIBOS_COBRADOS_ANT", "ENTREGAS_PENDIENTES_ANT", "X_DEUDORES",
    "X_TESORERIA", "X_ACREEDORES", "X_INGRE_EXTRAS_PEND", "X_TESORERIA_ANT", "X_TOTAL_RECIBOS_EMITIDOS",
    "X_TOTAL_RECIBOS_COBRADOS", "X_SALDO", "X_GASTOS_PAGADOS", "X_INGRESOS_COBRADOS"};

// Lets the progress window paint before a long database call blocks the event loop.
void procesar() { QApplication::processEvents(); }

// Returns an empty titled chart view with a minimum height; ponerBarras fills it later.
QChartView* barras(QWidget* padre, const QString& titulo) {
    auto* v = new QChartView(padre);
    v->setMinimumHeight(160);
    v->chart()->setTitle(titulo);
    return v;
}

// Puts two bar sets of one value each into one series and hands it, with the title, to
// PonerGrafico.
void ponerBarras(QChartView* vista, const QString& titulo, const QString& a, double va, const QString& b, double vb) {
    auto* serie = new QBarSeries;
    auto* s1 = new QBarSet(a);
    *s1 << va;
    auto* s2 = new QBarSet(b);
    *s2 << vb;
    serie->append(s1);
    serie->append(s2);
    PonerGrafico(vista, titulo, serie);
}

}  // namespace

// ---- Creation dialog -----------------------------------------------------------------------

TfrmAltaLiquidacion::TfrmAltaLiquidacion(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAltaLiquidacion");
    setWindowTitle("Alta de liquidaciones");
    // Removes the title bar's close button; Grabar and Cerrar set Acepta before ending the dialog.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    auto* l = new QVBoxLayout(this);
    auto* cab = new QLabel("Alta nuevo cierre", this);
    QFont f = cab->font();
    f.setBold(true);
    cab->setFont(f);
    l->addWidget(cab);
    auto* form = new QFormLayout;
    edComunidad = new QLineEdit(this);
    edComunidad->setReadOnly(true);
    edDesdeFecha = new CampoFecha(this);
    edHastaFecha = new CampoFecha(this);
    for (QDateEdit* e : {edDesdeFecha, edHastaFecha}) {
        e->setCalendarPopup(true);
        // The minimum date together with the blank special text marks an empty date: a field left
        // at its minimum shows a space, and btnGrabarClick reads it as a null QDate.
        e->setMinimumDate(QDate(1899, 12, 30));
        e->setSpecialValueText(" ");
        e->setDisplayFormat("dd/MM/yyyy");
    }
    form->addRow("Comunidad", edComunidad);
    form->addRow("Fecha Inicio", edDesdeFecha);
    form->addRow("Fecha Fin", edHastaFecha);
    l->addLayout(form);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    btnGrabar = new QPushButton("&Grabar", this);
    btnCerrar = new QPushButton("&Cerrar", this);
    botones->addWidget(btnGrabar);
    botones->addWidget(btnCerrar);
    l->addLayout(botones);
    connect(btnGrabar, &QPushButton::clicked, this, [this] { btnGrabarClick(); });
    connect(btnCerrar, &QPushButton::clicked, this, [this] {
        Acepta = false;
        reject();
    });
}

void TfrmAltaLiquidacion::btnGrabarClick() {
    auto fecha = [](QDateEdit* e) { return e->date() == e->minimumDate() ? QDate() : e->date(); };
    QString error;
    // If ComprobarCierre throws inside Proteger, the dialog simply stays open.
    if (!Proteger([&] { error = ComprobarCierre(*dm, comunidad, fecha(edDesdeFecha), fecha(edHastaFecha)); })) return;
    if (!error.isEmpty()) {
        // An overlap with another closing is shown as information and any other error as a
        // warning; either way the dialog stays open for correction.
        const bool solape = error == T(TextosLiquidacion::kSolape);
        MostrarMensaje(error, solape ? tmInformacion : tmAtencion, bmOk);
        return;
    }
    Acepta = true;
    accept();
}

// Returns true only after CrearCierre succeeds, and codigo, when not null, receives the new
// closing's code. A failed proposal, a cancel or an ErrorBD from CrearCierre all return false.
bool AbrirAltaLiquidacion(int comunidad, const QDate& inicio, const QDate& fin, int* codigo) {
    TfrmAltaLiquidacion d;
    d.comunidad = comunidad;
    PropuestaCierre p{inicio, fin, false};
    if (!Proteger([&] { p = ProponerCierre(*dm, comunidad, inicio, fin); })) return false;
    // An invalid proposed date is shown as the blank minimum date.
    d.edDesdeFecha->setDate(p.inicio.isValid() ? p.inicio : d.edDesdeFecha->minimumDate());
    d.edHastaFecha->setDate(p.fin.isValid() ? p.fin : d.edHastaFecha->minimumDate());
    // When the proposal fixes the start, the start date cannot be edited.
    d.edDesdeFecha->setEnabled(!p.inicioFijo);
    d.edComunidad->setText(NombreComunidadActual);
    d.exec();
    if (!d.Acepta) return false;
    TfrmProgreso espera;
    espera.lbTexto->setText(T(TextosLiquidacion::kGenerando));
    espera.show();
    procesar();
    try {
        // The closing is created with the dates as confirmed in the dialog and the name
        // DameNombreEquipo returns.
        const int c = CrearCierre(*dm, comunidad, d.edDesdeFecha->date(), d.edHastaFecha->date(), DameNombreEquipo());
        if (codigo) *codigo = c;
    } catch (const ErrorBD& e) {
        // The progress window is hidden before the error so it doesn't cover the message.
        espera.hide();
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return false;
    }
    return true;
}

void AbrirEliminaLiquidacion(int codigo) { EliminarCierre(*dm, codigo); }

// ---- Settlements window ----------------------------------------------------------------------

namespace {
// Lists a community's closed settlements, newest code first.
const char* kSqlLista = "SELECT C.NOMBRE, L.* FROM LIQUIDACIONES L JOIN COMUNIDAD C ON C.CODIGO = L.CODCOMUNIDAD "
                        "WHERE L.CODCOMUNIDAD = :CODCOMUNIDAD AND L.CERRADA = 'S' ORDER BY L.CODIGO DESC";
// Loads one settlement by its code, whatever its community or whether it is closed.
const char* kSqlUna = "SELECT C.NOMBRE, L.* FROM LIQUIDACIONES L JOIN COMUNIDAD C ON C.CODIGO = L.CODCOMUNIDAD "
                      "WHERE L.CODIGO = :CODIGO";
}  // namespace

TfrmLiquidaciones::TfrmLiquidaciones(QWidget* parent) : TwndMantenimientoSQL(parent) {
    setObjectName("frmLiquidaciones");
    resize(1000, 700);
    FormTipo = ftMantenimiento;
    qryDatos->setSql(kSqlLista);
    qryDatos->setCampoClave("CODIGO");
    // On each open every column is hidden except three, and mostrarDetalle runs so the panels
    // match the first current row.
    connect(qryDatos, &DatosLista::abierta, this, [this] {
        ModeloConsulta* o = qryDatos->origen();
        for (const QString& c : qryDatos->campos()) o->setVisible(c, false);
        for (const auto& [c, t] : QList<QPair<const char*, const char*>>{
                 {"NOMBRE", "Comunidad"}, {"FECHAINICIO", "Fecha de Inicio"}, {"FECHAFIN", "Fecha Final"}}) {
            o->setVisible(c, true);
            o->setTitulo(c, T(t));
        }
        mostrarDetalle();
    });
    connect(qryDatos, &DatosLista::filaCambiada, this, [this] { mostrarDetalle(); });

    // Adds a right-aligned value label with a dot leader after the caption and registers it in
    // cifras under the key. mostrarDetalle reads only the part of a key before '#', so
    // X_TESORERIA#2 shows X_TESORERIA a second time.
    auto etiqueta = [this](QFormLayout* f, const char* texto, const QString& columna) {
        auto* v = new QLabel(this);
        v->setObjectName("lb" + columna);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        f->addRow(T(texto) + " " + QString(20, '.'), v);
        cifras[columna] = v;
    };
    // Current layout.
    Panel3 = new QWidget(this);
    // Panel3 is the current layout and Panel2 the older one; mostrarDetalle shows exactly one of
    // them.
    Panel3->setObjectName("Panel3");
    auto* l3 = new QHBoxLayout(Panel3);
    grafico = new QChartView(Panel3);
    grafico->setMinimumSize(300, 250);
    l3->addWidget(grafico);
    auto* tabs = new QTabWidget(Panel3);
    auto* t1 = new QWidget(tabs);
    auto* f1 = new QFormLayout(t1);
    etiqueta(f1, "- Tesorería ejercicio anterior", "X_TESORERIA_ANT");
    etiqueta(f1, "- Total recibos emitidos en el ejercicio actual", "X_TOTAL_RECIBOS_EMITIDOS");
    etiqueta(f1, "- Total de ingresos durante el ejercicio actual", "X_TOTAL_RECIBOS_COBRADOS");
    etiqueta(f1, "- Ingresos Extras", "X_INGRESOS_COBRADOS");
    etiqueta(f1, "- Facturas pagadas", "X_GASTOS_PAGADOS");
    etiqueta(f1, "- Tesorería ( Tesorería ejercicio anterior + Ingresos - Gastos )", "X_TESORERIA");
    tabs->addTab(t1, T("Datos económicos del ejercicio"));
    auto* t2 = new QWidget(tabs);
    auto* f2 = new QFormLayout(t2);
    etiqueta(f2, "- Tesorería", "X_TESORERIA#2");
    etiqueta(f2, "- Recibos pendientes", "X_DEUDORES");
    etiqueta(f2, "- Ingresos Extras pendientes", "X_INGRE_EXTRAS_PEND");
    etiqueta(f2, "- Pagos pendientes", "X_ACREEDORES");
    etiqueta(f2, "- SALDO TOTAL EJERCICIO", "X_SALDO");
    tabs->addTab(t2, T("JUSTIFICACION DEL SALDO"));
    l3->addWidget(tabs, 1);
    layoutPrincipal->addWidget(Panel3);

    // Older layout.
    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    auto* l2 = new QVBoxLayout(Panel2);
    auto* fila = new QHBoxLayout;
    auto grupo = [&](const char* titulo, std::initializer_list<std::pair<const char*, const char*>> campos) {
        auto* g = new QGroupBox(T(titulo), Panel2);
        auto* f = new QFormLayout(g);
        for (const auto& [texto, col] : campos) etiqueta(f, texto, col);
        fila->addWidget(g);
    };
    // TotalRecibos, InicioCalculado and Saldo are not in kColumnas; mostrarDetalle computes them
    // into valores_.
    grupo(" Recibos ", {{"Total Cuotas", "TotalRecibos"}, {"Importe Pendiente", "RECIBOS_PENDIENTE"}});
    grupo(" Ingresos Extras", {{"Total Extras", "INGRESOS_IMPORTE"}, {"Importe Pendiente", "INGRESOS_PENDIENTE"}});
    grupo(" Gastos", {{"Total Gastos", "PAGOS_IMPORTE"}, {"Gastos Pendientes", "PAGOS_PENDIENTES"}});
    grupo("SALDO DEL EJERCICIO ( SALDO INICIAL + INGRESOS - GASTOS )",
          {{"Inicial", "InicioCalculado"}, {"Saldo Ejercicio", "Saldo"}});
    l2->addLayout(fila);
    auto* graficos = new QHBoxLayout;
    graficoRecibos = barras(Panel2, "Recibos cobrados y pendientes");
    graficoIngresos = barras(Panel2, "Ingresos extras cobrados y pendientes");
    graficoPagos = barras(Panel2, "Pagos realizados y pendientes");
    for (QChartView* v : {graficoRecibos, graficoIngresos, graficoPagos}) graficos->addWidget(v);
    l2->addLayout(graficos);
    layoutPrincipal->addWidget(Panel2);
    Panel2->hide();

    for (QToolButton* b : {dxBarLargeButton2, dxBarLargeButton6, dxBarLargeButton8}) setSiempre(b, false);
    pmImprimir = new QMenu(this);
    QMap<QString, QMenu*> submenus;
    // Actions marked porMeses are hidden unless EstructuraAdmiteMeses reports support.
    const bool porMeses = EstructuraAdmiteMeses();
    for (const AccionLiquidacion& a : AccionesLiquidacion()) {
        QMenu* destino = pmImprimir;
        if (a.submenu) {
            // Taken by reference, so the first action naming a submenu creates it and later
            // actions with the same name share it.
            QMenu*& sub = submenus[a.submenu];
            if (!sub) sub = pmImprimir->addMenu(T(a.submenu));
            destino = sub;
        }
        QAction* accion = destino->addAction(T(a.texto));
        accion->setVisible(porMeses || !a.porMeses);
        // Kept by report type so each print action can be reached later.
        accionesImprimir[int(a.tipo)] = accion;
        connect(accion, &QAction::triggered, this, [this, t = a.tipo] { Imprimir(t); });
    }
    // Rebind points these toolbar buttons at this window's own handlers.
    Rebind(dxBarLargeButton9, this, [this] { pmImprimir->popup(QCursor::pos()); });
    Rebind(dxBarLargeButton1, this, [this] { btnAltaClick(); });
    Rebind(dxBarLargeButton3, this, [this] { btnBorrarClick(); });
    Rebind(dxBarLargeButton7, this, [this] {
        if (const std::optional<int> codigo = BuscarCodigoComunidad()) {
            Proteger([&] {
                AbrirComunidad(*codigo);
                setWindowTitle("Cierre de Ejercicio, Balances Comunidad " + NombreComunidadActual);
            });
        }
    });
}

void TfrmLiquidaciones::AbrirComunidad(int comunidad) {
    // kSqlLista is set again because AbrirLiquidacion may have switched the query to kSqlUna;
    // after the reopen, the search fields are reset to a single one.
    cCodComunidad = comunidad;
    qryDatos->close();
    qryDatos->setSql(kSqlLista);
    qryDatos->bind("CODCOMUNIDAD", comunidad);
    qryDatos->open();
    Campos = TCampos{};
    Campos[0] = {"NOMBRE", "Texto de la remesa"};
}

void TfrmLiquidaciones::AbrirLiquidacion(int codigo) {
    qryDatos->close();
    qryDatos->setSql(kSqlUna);
    qryDatos->bind("CODIGO", codigo);
    qryDatos->open();
    // The community is taken from the loaded settlement, so Refrescar and btnAltaClick then work
    // on that community.
    if (qryDatos->fila() >= 0) cCodComunidad = qryDatos->valor("CODCOMUNIDAD").toInt();
}

void TfrmLiquidaciones::Refrescar() {
    setWindowTitle("Cierre de Ejercicio, Balances Comunidad " + NombreComunidadActual);
    AbrirComunidad(cCodComunidad);
    // After the reload, the list moves to row 0 if the current row is not the first.
    if (qryDatos->fila() > 0) qryDatos->irA(0);
}

int TfrmLiquidaciones::LiquidacionActual() const {
    // Gives 0 when the list is closed or has no current row, and callers treat only values above 0
    // as a settlement.
    return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODIGO").toInt() : 0;
}

bool TfrmLiquidaciones::FormatoNuevo() const {
    // With no settlement the current layout is used, so an empty list shows Panel3 with blank
    // labels; otherwise only a trimmed "S" selects it.
    return LiquidacionActual() == 0 || qryDatos->valor("NUEVO_FORMATO").toString().trimmed() == "S";
}

void TfrmLiquidaciones::mostrarDetalle() {
    // Cleared first so no figure from the previous settlement survives; a key never set reads as a
    // default value.
    valores_.clear();
    const int liq = LiquidacionActual();
    if (liq > 0) {
        Consulta q(dm->datos, dm->transacion, "SELECT * FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = :C");
        q.bind("C", liq);
        // Without a detail row, none of the kColumnas keys are set.
        if (q.abrirPrimera())
            for (const char* c : kColumnas) valores_[c] = q.campo(q.indiceCampo(c)).asMoney();
        Consulta s(dm->datos, dm->transacion, SqlCuotasLiquidacion());
        s.bind("CODIGO", liq);
        if (s.abrirPrimera()) {
            valores_["EURORECIBOS"] = s.campo(0).asMoney();
            // Computed only when the receipts query returns a row. For example, SALDO 1000 and
            // ENTREGAS_PENDIENTES 150 give Saldo 1150, and SALDO_INICIAL2 500,
            // RECIBOS_COBRADOS_ANT 200, PAGOS_PAGADOS_ANT 300 and ENTREGAS_PENDIENTES_ANT 50 give
            // InicioCalculado 450.
            valores_["Saldo"] = valores_["SALDO"] + valores_["ENTREGAS_PENDIENTES"];
            valores_["InicioCalculado"] = valores_["SALDO_INICIAL2"] + valores_["RECIBOS_COBRADOS_ANT"] -
                                          valores_["PAGOS_PAGADOS_ANT"] + valores_["ENTREGAS_PENDIENTES_ANT"];
            valores_["TotalRecibos"] = s.campo(1).asMoney();
        }
    }
    for (auto it = cifras.begin(); it != cifras.end(); ++it) {
        const QString col = it.key().section('#', 0, 0);
        // Every label is blanked when there is no settlement, so none keeps an old figure.
        it.value()->setText(liq > 0 ? FormatoRegion::importe(valores_.value(col)) : QString());
    }
    const bool nuevo = FormatoNuevo();
    Panel3->setVisible(nuevo);
    Panel2->setVisible(!nuevo);
    auto d = [this](const char* c) { return valores_.value(c).toDouble(); };
    if (nuevo) {
        auto* serie = new QPieSeries;
        const struct {
            const char *texto, *col;
            QColor color;
        } porciones[] = {{"Tesoreria", "X_TESORERIA", QColor(0, 128, 0)},
                         {"Rec.Pendientes", "X_DEUDORES", QColor(255, 0, 0)},
                         {"Ing.Pendientes", "X_INGRE_EXTRAS_PEND", QColor(255, 255, 0)},
                         {"Pagos Pendientes", "X_ACREEDORES", QColor(255, 128, 0)}};
        // Negative amounts are clamped to 0, so for example X_DEUDORES of -20 adds an empty slice.
        for (const auto& p : porciones) serie->append(p.texto, qMax(0.0, d(p.col)))->setColor(p.color);
        PonerGrafico(grafico, T("Estadística"), serie);
    } else {
        ponerBarras(graficoRecibos, "Recibos cobrados y pendientes", "Cobrados", d("RECIBOS_COBRADO"), "Pendientes",
                    d("RECIBOS_PENDIENTE"));
        ponerBarras(graficoIngresos, "Ingresos extras cobrados y pendientes", "Cobrados", d("INGRESOS_COBRADOS"),
                    "Pendientes", d("INGRESOS_PENDIENTE"));
        ponerBarras(graficoPagos, "Pagos realizados y pendientes", "Realizados", d("PAGOS_PAGADOS"), "Pendientes",
                    d("PAGOS_PENDIENTES"));
    }
}

void TfrmLiquidaciones::btnAltaClick() {
    // The community's fiscal year dates feed the proposal; if no row is found, null dates are
    // passed.
    QDate ini, fin;
    if (!Proteger([&] {
            Consulta q(dm->datos, dm->transacion,
                       "SELECT FECHA_INICIO_EJERCICIO, FECHA_FIN_EJERCICIO FROM COMUNIDAD WHERE CODIGO = :C");
            q.bind("C", cCodComunidad);
            if (q.abrirPrimera()) {
                ini = q.campo(0).asDateTime().date();
                fin = q.campo(1).asDateTime().date();
            }
        }))
        return;
    // The closing runs the report tables and the removal of the pending receipts in its unit.
    AbrirAltaLiquidacion(cCodComunidad, ini, fin);
    // The list is refreshed whether or not a closing was created.
    Proteger([&] { Refrescar(); });
}

void TfrmLiquidaciones::btnBorrarClick() {
    const int liq = LiquidacionActual();
    // Does nothing without a current settlement, and only the last closing, as EsUltimoCierre
    // decides, may be removed.
    if (liq <= 0) return;
    bool ultimo = false;
    if (!Proteger([&] { ultimo = EsUltimoCierre(*dm, liq); })) return;
    if (!ultimo) {
        MostrarMensaje(T(TextosLiquidacion::kNoUltima), tmError, bmOk);
        return;
    }
    // Windows named frmHistoricoGastos and frmCajaHistorico are closed first, whether they are
    // open as a form or as a window.
    for (const char* v : {"frmHistoricoGastos", "frmCajaHistorico"})
        if (FormularioAbierto(v) || VentanaAbierta(v)) CerrarVentana(v);
    TfrmProgreso espera;
    espera.lbTexto->setText(T(TextosLiquidacion::kEliminando));
    // The progress window exists before the question but is shown only after a yes; a no returns
    // with nothing removed.
    if (MostrarMensaje(T(TextosLiquidacion::kConfirmarBorrado), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    espera.show();
    procesar();
    Proteger([&] {
        AbrirEliminaLiquidacion(liq);
        procesar();
        Refrescar();
    });
}

// These wrappers pass the shared data module and the settlement code to the closing rules.
void TfrmLiquidaciones::rellenar_Tabla_Cobrados(int codigoliquidacion) { RellenarCobrados(*dm, codigoliquidacion); }
void TfrmLiquidaciones::rellenar_tabla_pendientes(int codigoliquidacion) { RellenarPendientes(*dm, codigoliquidacion); }
void TfrmLiquidaciones::rellenar_tabla_conceptos_agrupados(int codigoliquidacion) {
    RellenarConceptosAgrupados(*dm, codigoliquidacion);
}
void TfrmLiquidaciones::borrar_pendientes(int codigoliquidacion) { BorrarPendientes(*dm, codigoliquidacion); }

QString TfrmLiquidaciones::exportarBalance() { return ExportarBalanceLiquidacion(LiquidacionActual()); }

bool TfrmLiquidaciones::Imprimir(InformeLiquidacion tipo) {
    // The balance export writes an empty sheet without a settlement; the rest need one.
    if (tipo == InformeLiquidacion::ExportarBalance) return !exportarBalance().isEmpty();
    const int liq = LiquidacionActual();
    // The other reports need a current settlement and return false without one.
    if (liq <= 0) return false;
    // The list stays on its settlement while the report runs.
    grTabla->setEnabled(false);
    const bool hecho = ImprimirLiquidacion(liq, tipo, this);
    // The grid is re-enabled once ImprimirLiquidacion returns, whatever it reported.
    grTabla->setEnabled(true);
    return hecho;
}

bool EstructuraAdmiteMeses() {
    int ods = 0;
    Proteger([&] {
        // Reads the ODS major number from Firebird's MON$DATABASE; if the query fails, ods stays 0
        // and the function returns false.
        Consulta q(dm->datos, dm->transacion, "SELECT MON$ODS_MAJOR FROM MON$DATABASE");
        if (q.abrirPrimera()) ods = q.campo(0).asInt();
    });
    return ods > 10;
}

void AbrirLiquidacionesVentana() {
    // The entry's contract asked for the community.
    TfrmLiquidaciones w;
    w.setWindowTitle("Cierre de Ejercicio, Balances Comunidad " + NombreComunidadActual);
    if (!Proteger([&] { w.AbrirComunidad(CodigoComunidadActual.toInt()); })) return;
    w.exec();
    // commitRetainingFueraDeUnidad runs on the shared transaction once the modal window returns.
    dm->transacion.commitRetainingFueraDeUnidad();
}
