/*
 * Browses the accounts and, below them, the current account's movements, with a line chart of its
 * balance. Changes go through rule functions run by Accion and are followed by Refrescar, which
 * reloads both lists in place and redraws the chart. The chart is redrawn on each account row
 * change but skipped when the account is the one in cuentaDibujada_. Its balance labels are
 * separate text items placed by hand and placed again whenever the plot area changes.
 */
#include "uCuentasMvto.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "FuenteInforme.h"
#include "ReglasCuentasMvto.h"
#include "defines.h"
#include "entradas_bancos.h"
#include "moduloDatos.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "uModificaFecha.h"
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QValueAxis>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

void Titulos(DatosLista* d, const std::vector<std::pair<const char*, const char*>>& t, const QStringList& ocultos) {
    for (const auto& [campo, titulo] : t) d->origen()->setTitulo(campo, T(titulo));
    for (const auto& c : ocultos) d->origen()->setVisible(c, false);
}

// Runs a rule; its refusal is shown with its own text and kind. True when it went through.
bool Accion(const std::function<void()>& f) {
    bool hecho = false;
    // hecho is set only once f returns, so any exception leaves it false; only ErrorCuentas is
    // caught here.
    Proteger([&] {
        try {
            f();
            hecho = true;
        } catch (const ErrorCuentas& e) {
            MostrarMensaje(e.texto(), e.tipo(), bmOk);
        }
    });
    return hecho;
}

// The balance labels of the chart's points, in the region's money (the series' own labels
// would show the bare number).
constexpr int kEtiquetaSaldo = 1;   // item data key marking them

void colocarEtiquetas(QChart* chart, QLineSeries* serie) {
    const QList<QPointF> puntos = serie->points();
    qsizetype k = 0;
    // Labels are matched to points by order: the k-th marked item among the chart's children goes
    // over the k-th point, and marked items beyond the points are left where they are.
    for (QGraphicsItem* i : chart->childItems()) {
        if (!i->data(kEtiquetaSaldo).toBool() || k >= puntos.size()) continue;
        const QPointF en = chart->mapToPosition(puntos[k++], serie);
        const QRectF r = i->boundingRect();
        // Centred above the point with a 2-pixel gap: a point mapped to (300, 120) with a 60×14
        // label puts the label at (270, 104).
        i->setPos(en.x() - r.width() / 2, en.y() - r.height() - 2);
    }
}

void ponerEtiquetas(QChart* chart, QLineSeries* serie, bool visibles) {
    for (QGraphicsItem* i : chart->childItems())
        if (i->data(kEtiquetaSaldo).toBool()) delete i;
    if (!visibles) return;
    for (const QPointF& p : serie->points()) {
        // The chart is the parent item, so the labels are deleted with it.
        auto* t = new QGraphicsSimpleTextItem(FormatoRegion::importe(Money::fromDouble(p.y())), chart);
        t->setData(kEtiquetaSaldo, true);
    }
    colocarEtiquetas(chart, serie);
}
}  // namespace

TfrmCuentasMvto::TfrmCuentasMvto(QWidget* parent) : TwndMantenimiento2SQLN(parent) {
    setObjectName("frmCuentasMvto");
    setWindowTitle("Movimientos de las cuentas bancarias");
    resize(1000, 720);
    qryDatos->setSql(SqlMovimientos::kCuentas);
    qryDatos->setCampoClave("CODIGO");
    qryDatos2->setSql(SqlMovimientos::kMovimientos);
    qryDatos2->setCampoClave("CODIGO");
    Campos[0] = {"M.NOMBRE", "Nombre de la comunidad"};
    Campos2[0] = {"TIPOMVTO", "Tipo de movimiento"};
    Campos2[1] = {"CODIGO", T("Código")};
    Campos2[2] = {"REFRECIBO", "Referencia"};

    // The accounts are kept in their own window: only browsing, search, print and close here.
    for (QToolButton* b : {dxBarLargeButton1, dxBarLargeButton2, dxBarLargeButton3, dxBarLargeButton7, dxBarLargeButton8})
        setSiempre(b, false);
    btnAlta2->setToolTip("Crear el saldo inicial de la cuenta");
    // The movement buttons are bound to this window's own rules in place of the base actions.
    Rebind(btnAlta2, this, [this] { CrearSaldoInicial(); });
    Rebind(btnModi2, this, [this] { ModificarMovimiento(); });
    Rebind(btnBorrar2, this, [this] { BorrarMovimiento(); });

    pmImprimir = new QMenu(this);
    pmImprimir->addAction("Imprimir movimientos de cuentas", this, [this] {
        // Printing needs a current account and an available listing entry; otherwise the action
        // does nothing.
        if (CuentaActual() > 0 && Entradas::AbrirListadoMovimientos.disponible())
            Proteger([] { Entradas::AbrirListadoMovimientos(); });
    });
    pmImprimir->addAction("Imprimir saldo en Caja", this, [this] { ImprimirCaja(); });
    Rebind(dxBarLargeButton9, this, [this] { pmImprimir->popup(QCursor::pos()); });

    auto* chart = new QChart;
    chart->setTitle(T("Evolución del saldo en la cuenta corriente"));
    chart->legend()->hide();
    serie = new QLineSeries(chart);
    serie->setPointLabelsVisible(false);
    chart->addSeries(serie);
    chart->createDefaultAxes();
    // The axes read as the grids do: movements by their number, balances with the region's marks.
    for (QAbstractAxis* eje : chart->axes())
        if (auto* v = qobject_cast<QValueAxis*>(eje)) v->setLabelFormat(eje->orientation() == Qt::Horizontal ? "%d" : "%.2f");
    chart->setLocale(QLocale());
    chart->setLocalizeNumbers(true);
    // Whenever the plot area moves or resizes, the labels are placed again from the points' new
    // positions.
    connect(chart, &QChart::plotAreaChanged, this, [this] { colocarEtiquetas(grafico->chart(), serie); });
    grafico = new QChartView(chart, this);
    grafico->setObjectName("grafico");
    grafico->setMinimumHeight(160);
    Splitter2->addWidget(grafico);

    modificarMovimiento = [](int mv, int cuenta, bool editable, const Money& importe, const QDate& fecha) {
        Entradas::ModificarMovimientoCuenta(mv, cuenta, editable, importe, fecha);
    };
    connect(qryDatos, &DatosLista::filaCambiada, this, [this] { DibujarGrafico(true); });
}

void TfrmCuentasMvto::AbrirListas(int comunidad) {
    qryDatos->open();
    Titulos(qryDatos,
            {{"NOMBRE", "Nombre de la comunidad"}, {"IBAN", "Iban"}, {"BANCO", "Banco"}, {"SUCURSAL", "Sucursal"},
             {"DC", "Dc"}, {"CUENTA", "Cuenta"}, {"SUFIJO", "Sufijo"}, {"SALDO", "Saldo"}},
            {"CODIGO", "CODCOMUNIDAD"});
    Titulos(qryDatos2,
            {{"CODIGO", "Codigo"}, {"TIPOMVTO", "Tipo Movimiento"}, {"IMPORTE", "Importe"},
             {"FECHAMVTO", "Fecha Movimiento"}, {"REFRECIBO", "Referencia"}, {"APEYNOM", "Titular"},
             {"SALDO_MOVIMIENTO", "Saldo"}},
            {"CODCUENTACLIENTE", "CODTRANSFERENCIA"});
    // A community of zero or below leaves the list where opening put it.
    if (comunidad > 0) {
        Consulta q(dm->datos, dm->transacion,
                   "SELECT FIRST 1 CODIGO FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = :C ORDER BY CODIGO");
        q.bind("C", comunidad);
        // The community's lowest account code picks the account to start on.
        if (q.abrirPrimera()) qryDatos->localizar(q.campo(0).asInt());
    }
    // cuentaDibujada_ starts at -1, so this first draw also runs when no account is current (0).
    DibujarGrafico(true);
}

int TfrmCuentasMvto::CuentaActual() const {
    return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODIGO").toInt() : 0;
}

int TfrmCuentasMvto::MovimientoActual() const {
    return qryDatos2->activo() && qryDatos2->fila() >= 0 ? qryDatos2->valor("CODIGO").toInt() : 0;
}

void TfrmCuentasMvto::DibujarGrafico(bool soloSiCambia) {
    const int cuenta = CuentaActual();
    if (soloSiCambia && cuenta == cuentaDibujada_) return;
    cuentaDibujada_ = cuenta;
    QVector<QPointF> puntos;
    // A failed read leaves puntos empty, so the chart is cleared rather than showing the previous
    // account.
    if (cuenta > 0) Proteger([&] { puntos = PuntosSaldo(cuenta); });
    serie->replace(puntos);
    // The vertical range starts as 0..1 so zero stays visible: balances -50 and 200 give -50..200,
    // and balances 300 and 500 give 0..500.
    double minimo = 0, maximo = 1;
    for (const QPointF& p : puntos) {
        minimo = std::min(minimo, p.y());
        maximo = std::max(maximo, p.y());
    }
    const auto ejes = grafico->chart()->axes();
    for (QAbstractAxis* eje : ejes) {
        if (auto* v = qobject_cast<QValueAxis*>(eje)) {
            if (eje->orientation() == Qt::Horizontal)
                v->setRange(0, std::max<double>(1, puntos.isEmpty() ? 1 : puntos.back().x()));
            else
                v->setRange(minimo, maximo);
        }
    }
    // Each point labelled with its balance while they can still be read.
    ponerEtiquetas(grafico->chart(), serie, puntos.size() <= 40);
}

void TfrmCuentasMvto::Refrescar() {
    Proteger([&] {
        qryDatos->refrescarConservandoPosicion();
        qryDatos2->refrescarConservandoPosicion();
    });
    // Without soloSiCambia, so the chart is redrawn for the same account as well, since its
    // movements may have changed.
    DibujarGrafico();
}

void TfrmCuentasMvto::CrearSaldoInicial() {
    const int cuenta = CuentaActual();
    if (cuenta <= 0) return;
    // The member shares its name with the rule, so the rule is reached through the global scope.
    if (Accion([&] { ::CrearSaldoInicial(cuenta); })) {
        MostrarMensaje(T(TextosMovimientos::kSaldoInicialCreado), tmInformacion, bmOk);
        Refrescar();
    }
}

void TfrmCuentasMvto::ModificarMovimiento() {
    const int cuenta = CuentaActual();
    const int codigo = MovimientoActual();
    if (cuenta <= 0 || codigo <= 0) return;
    MovimientoCuenta mv;
    // A failed read, or a movement whose code reads as 0, ends here without a message.
    if (!Proteger([&] { mv = LeerMovimiento(codigo); }) || mv.codigo == 0) return;
    const ClaseMovimiento clase = Clasificar(mv);
    // Only an opening balance and a return can be changed here; any other class gets a message
    // sending the user to its origin.
    if (clase != ClaseMovimiento::SaldoInicial && clase != ClaseMovimiento::Devolucion) {
        MostrarMensaje(T(TextosMovimientos::kModificarOrigen), tmInformacion, bmOk);
        return;
    }
    // The amount is editable only for the opening balance.
    const bool inicial = clase == ClaseMovimiento::SaldoInicial;
    modificarMovimiento(mv.codigo, cuenta, inicial, mv.importe, mv.fecha);
    // After the dialog, ACTUALIZA_CUENTAS recomputes the account and, for an opening balance,
    // REPARTE_SALDOINICIAL runs for the movement's community; both are committed together.
    Accion([&] {
        auto p = dm->NuevoProcedimiento("ACTUALIZA_CUENTAS");
        p->bind("CODCUENTACLIENTE", cuenta);
        p->ejecutar();
        if (inicial) {
            auto r = dm->NuevoProcedimiento("REPARTE_SALDOINICIAL");
            r->bind("CODCOMUNIDAD", mv.comunidad);
            r->ejecutar();
        }
        dm->transacion.commitRetainingFueraDeUnidad();
    });
    Refrescar();
}

void TfrmCuentasMvto::BorrarMovimiento() {
    const int codigo = MovimientoActual();
    if (CuentaActual() <= 0 || codigo <= 0) return;
    MovimientoCuenta mv;
    if (!Proteger([&] { mv = LeerMovimiento(codigo); }) || mv.codigo == 0) return;
    const ClaseMovimiento clase = Clasificar(mv);
    if (clase == ClaseMovimiento::SaldoInicial) {
        // An opening balance asks as a warning and a transfer as a confirmation, each needing an
        // explicit Sí; any other class is refused with an information message.
        if (MostrarMensaje(T(TextosMovimientos::kEliminarRegistro), tmAtencion, bmSi | bmNo) != mrSi) return;
    } else if (clase == ClaseMovimiento::Transferencia) {
        if (MostrarMensaje(T(TextosMovimientos::kEliminarTransferencia), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    } else {
        MostrarMensaje(T(TextosMovimientos::kEliminarOrigen), tmInformacion, bmOk);
        return;
    }
    if (Accion([&] { ::BorrarMovimiento(codigo); })) Refrescar();
}

void TfrmCuentasMvto::BorrarEntrega() {
    const int codigo = MovimientoActual();
    if (codigo <= 0) return;
    MovimientoCuenta mv;
    // Anything other than a payment-on-account movement is ignored without a message.
    if (!Proteger([&] { mv = LeerMovimiento(codigo); }) || Clasificar(mv) != ClaseMovimiento::Entrega) return;
    if (MostrarMensaje(T(TextosMovimientos::kEliminarEntrega), tmInformacion, bmSi | bmNo) != mrSi) return;
    if (Accion([&] { ::BorrarMovimiento(codigo); })) Refrescar();
}

void TfrmCuentasMvto::ImprimirCaja() {
    Proteger([&] {
        Consulta q(dm->datos, dm->transacion, SqlMovimientos::kCaja);
        q.open();
        FuenteConsulta f(q);
        // The rows are copied into a report table so the query can be closed before the preview
        // opens.
        auto t = TablaInforme::copiar(f);
        q.close();
        TfrmImprimir imp;
        imp.Publicar("fsCaja", t);
        imp.Mostrar("caja", this);
    });
}

bool TfrmCuentasMvto::FormKeyDown(QKeyEvent* e) {
    // F9 deletes only when Foco is 2; every other key, and F9 otherwise, goes to the base window.
    if (e->key() == Qt::Key_F9 && Foco == 2) {
        BorrarEntrega();
        return true;
    }
    return TwndMantenimiento2SQLN::FormKeyDown(e);
}

void AbrirCuentasMovimientos() {
    TfrmCuentasMvto w;
    // If opening fails, the window is never shown.
    if (!Proteger([&] { w.AbrirListas(CodigoComunidadActual.toInt()); })) return;
    w.exec();
}
