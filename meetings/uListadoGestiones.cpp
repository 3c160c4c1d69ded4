/*
 * Shows the incident list window: a grid of filters is read by Filtro(), and Consultar() turns
 * that one snapshot into three queries through ConsultaListadoGestiones. The row list goes into
 * qryGestiones and the grid, and two counts are drawn as bar charts on the other tabs. The start
 * year is read from an ini file on each show and written back on close. Creating, opening,
 * deleting and clearing all end by calling Consultar again, so the grid and the charts match the
 * database. AbrirListadoGestionesVentana opens or reuses the window, reloads the types, prefills
 * the community bounds and runs a first query.
 */
#include "uListadoGestiones.h"
#include "FilaLista.h"
#include "ComunVentanas.h"
#include "DatosLista.h"
#include "ExportarInforme.h"
#include "defines.h"
#include "entradas_asambleas.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uGestiones.h"
#include "uListarGestiones.h"
#include "umensajes.h"
#include "utiles.h"
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <functional>
#include <QDir>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {
// Reads the literal as UTF-8, so accented labels such as "Gestión" keep their characters.
QString T(const char* s) { return QString::fromUtf8(s); }

// The Delete key empties the supplier or user box.
class VaciarConSupr : public QObject {
public:
    using QObject::QObject;
    // Consumes only a Delete key press on a combo box and selects index 0. For cbProveedor and
    // cbUsuario, index 0 is the empty item that cargarLista puts first, with data 0. Every other
    // event is passed on by returning false.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete)
            if (auto* cb = qobject_cast<QComboBox*>(o)) {
                cb->setCurrentIndex(0);
                return true;
            }
        return false;
    }
};

// Replaces the chart in the view with a new one-set bar chart. The labels become categories in
// their given order and each count becomes one bar.
void barras(QChartView* vista, const QString& titulo, const QVector<QPair<QString, int>>& cuentas) {
    auto* set = new QBarSet(titulo);
    QStringList etiquetas;
    int maximo = 0;
    for (const auto& [t, n] : cuentas) {
        *set << n;
        etiquetas << t;
        maximo = std::max(maximo, n);
    }
    auto* serie = new QBarSeries;
    serie->append(set);
    serie->setLabelsVisible(true);
    auto* chart = new QChart;
    chart->addSeries(serie);
    chart->setTitle(titulo);
    auto* x = new QBarCategoryAxis;
    x->append(etiquetas);
    chart->addAxis(x, Qt::AlignBottom);
    serie->attachAxis(x);
    auto* y = new QValueAxis;
    // The floor of 1 keeps the axis range non-empty: counts {3, 7} give 0..7, while no rows or all
    // zeros give 0..1 instead of 0..0.
    y->setRange(0, std::max(1, maximo));
    y->setLabelFormat("%d");
    chart->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(y);
    chart->legend()->hide();
    // QChartView::setChart releases ownership of the previous chart, so the old one is deleted
    // here once the new one is in place.
    QChart* antes = vista->chart();
    vista->setChart(chart);
    delete antes;
}

// Runs a count query with its bound parameters and returns (column 0 trimmed, column 1 as int)
// pairs in the query's row order.
QVector<QPair<QString, int>> contar(const ConsultaGestiones& c) {
    auto q = dm->NuevaConsulta(c.sql);
    for (const auto& [n, v] : c.parametros) q->bind(n, v);
    q->open();
    QVector<QPair<QString, int>> r;
    while (q->next()) r.append({q->campo(0).asString().trimmed(), q->campo(1).asInt()});
    return r;
}

// A drop-down list that reads its items again each time it opens.
class ListaAlDesplegar : public QComboBox {
public:
    // The rellenar callback is stored and called just before each popup, so the list is current
    // when the user sees it.
    ListaAlDesplegar(QWidget* padre, std::function<void()> rellenar) : QComboBox(padre), rellenar_(std::move(rellenar)) {}
    void showPopup() override {
        rellenar_();
        QComboBox::showPopup();
    }

private:
    std::function<void()> rellenar_;
};

// Empties and reloads the combo. The first item is the "todas" text or an empty string, always
// with data 0, and the rest are column 1 as text with column 0 as data. Filtro reads that data, so
// 0 means no filter.
void cargarLista(QComboBox* cb, const char* sql, bool todas) {
    const QString antes = cb->currentText();
    cb->clear();
    cb->addItem(todas ? T(TextosGestiones::kTodas) : QString(), 0);
    Proteger([&] {
        auto q = dm->NuevaConsulta(sql);
        q->open();
        while (q->next()) cb->addItem(q->campo(1).asString().trimmed(), q->campo(0).toVariant());
    });
    // Restores the previous choice by its text. If "X" moved from index 2 to 3 after a reload, it
    // is still chosen. If it is gone, findText gives -1, which is clamped to the first item.
    cb->setCurrentIndex(std::max(0, cb->findText(antes)));
}
}  // namespace

// The ini path comes from FicheroPropio; showEvent and closeEvent both use it for the
// "Listado/Anio" key.
QString TfrmListadoGestiones::FicheroAjustes() {
    return FicheroPropio("gestiones2.ini");
}

// Builds the filter grid, the button row and three tabs, then wires the buttons. It finishes by
// filling the supplier, user and type lists, so the window can be queried as soon as it is shown.
TfrmListadoGestiones::TfrmListadoGestiones(QWidget* parent) : QWidget(parent) {
    setObjectName("frmListadoGestiones");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(T("Gestión de incidencias - Control de tareas"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(" GESTION DE INCIDENCIAS", this));
    auto* g = new QGridLayout;
    // Adds a community bound on row 0 at columns col..col+2. The "..." button hands "NOMBRE" to
    // BuscarComunidad in campo and copies the trimmed result back only when aceptado comes back
    // true.
    auto comunidad = [&](int col, const char* texto, QLineEdit*& e) {
        e = new QLineEdit(this);
        e->setValidator(new ValidadorMayusculas(e));
        g->addWidget(new QLabel(texto, this), 0, col);
        g->addWidget(e, 0, col + 1);
        auto* b = new QPushButton("...", this);
        g->addWidget(b, 0, col + 2);
        connect(b, &QPushButton::clicked, this, [e] {
            QString campo = "NOMBRE";
            bool aceptado = false;
            BuscarComunidad(campo, aceptado);
            if (aceptado) e->setText(campo.trimmed());
        });
    };
    comunidad(0, "Desde la comunidad", edDesdeComunidad);
    comunidad(3, "Hasta la comunidad", edHastaComunidad);
    // Places a label at col and its widget at col+1. The left filters use columns 0–1 and the
    // right ones 3–4, which leaves columns 2 and 5 for the community search buttons.
    auto caja = [&](int fila, int col, const QString& texto, QWidget* w) {
        g->addWidget(new QLabel(texto, this), fila, col);
        g->addWidget(w, fila, col + 1);
    };
    spAnio = new QSpinBox(this);
    spAnio->setRange(1970, 2200);
    if (auto* e = spAnio->findChild<QLineEdit*>()) e->setReadOnly(true);   // arrows only
    // This is only the starting year; showEvent replaces it with the stored one each time the
    // window is shown.
    spAnio->setValue(AnioInicialGestiones(0));
    caja(1, 0, T("Mostrar desde el año"), spAnio);
    cbProveedor = new QComboBox(this);
    caja(1, 3, "Proveedor", cbProveedor);
    cbAccion = new QComboBox(this);
    cbAccion->addItem(T(TextosGestiones::kTodas));
    cbAccion->addItems(AccionesGestion());
    caja(2, 0, "Tipo de entrada", cbAccion);
    // The types are read again on each drop-down: one added meanwhile can be chosen at once.
    cbTipo = new ListaAlDesplegar(this, [this] { RellenarTipos(); });
    caja(2, 3, T("Tipo de gestión"), cbTipo);
    edOrigen = new QLineEdit(this);
    caja(3, 0, "Tipo de origen", edOrigen);
    cbEstado = new QComboBox(this);
    // The item index is cast to EstadoGestion in Filtro, so these three must stay in the enum's
    // order.
    cbEstado->addItems({T(TextosGestiones::kTodas), T(TextosGestiones::kPendientes), T(TextosGestiones::kRealizadas)});
    caja(3, 3, T("Estado de la gestión"), cbEstado);
    edExpediente = new QLineEdit(this);
    caja(4, 0, T("Número expediente"), edExpediente);
    cbUsuario = new QComboBox(this);
    caja(4, 3, "Usuario", cbUsuario);
    chkMotivo = new QCheckBox(T("Visualizar el motivo de la gestión en el resultado de la busqueda"), this);
    g->addWidget(chkMotivo, 5, 0, 1, 6);
    l->addLayout(g);
    auto* botones = new QHBoxLayout;
    btnConsulta = new QPushButton("Realizar Consulta", this);
    btnLimpiar = new QPushButton("Limpiar Consulta", this);
    btnExportar = new QPushButton("Exportar a Excel", this);
    btnNueva = new QPushButton(T("Nueva Gestión"), this);
    btnEliminar = new QPushButton("Eliminar Gestion", this);
    btnListados = new QPushButton("Imprimir Listados", this);
    btnProveedor = new QPushButton("Gestiones Proveedor", this);
    btnCerrar = new QPushButton("Cerrar", this);
    for (QPushButton* b : {btnConsulta, btnLimpiar, btnExportar, btnNueva, btnEliminar, btnListados, btnProveedor, btnCerrar})
        botones->addWidget(b);
    botones->addStretch();
    l->addLayout(botones);
    paginas = new QTabWidget(this);
    l->addWidget(paginas, 1);
    grGestiones = new QTableView(paginas);
    grGestiones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grGestiones->setSelectionBehavior(QAbstractItemView::SelectRows);
    paginas->addTab(grGestiones, T("Resultado de la búsqueda"));
    grPorTipo = new QChartView(paginas);
    paginas->addTab(grPorTipo, T("Estadísticas por tipo de gestion"));
    grPorEntrada = new QChartView(paginas);
    paginas->addTab(grPorEntrada, T("Estadísticas por tipo de entrada"));
    qryGestiones = new DatosLista(dm->datos, dm->transacion, this);
    EnlazarRejilla(grGestiones, qryGestiones);
    // Runs each time the data set opens. It keeps only these nine columns with their titles and
    // reinstalls the row colour callbacks.
    connect(qryGestiones, &DatosLista::abierta, this, [this] {
        ModeloConsulta* o = qryGestiones->origen();
        const QList<QPair<const char*, const char*>> vistas = {
            {"INICIO_LLAMADA", "Fecha Gestión"}, {"NOMBRE", "Comunidad"}, {"TIPO_GESTION", "Tipo Gestion"},
            {"ACCION", "Entrada"}, {"USUARIO", "Usuario"}, {"EXPEDIENTE", "N.Expediente"},
            {"FECHA_PRE_AVISO", "Fecha Preaviso"}, {"REALIZADO", "Realizado"}, {"LINEA_ORIGEN", "Origen"}};
        QStringList campos;
        for (const auto& v : vistas) campos << v.first;
        o->mostrarSolo(campos);
        for (const auto& [c, t] : vistas) o->setTitulo(c, T(t));
        // Pending incidents in red on light blue.
        auto pendiente = [](const ModeloConsulta& m, int f) { return m.valor(f, "REALIZADO").toString() == "N"; };
        // Rows whose REALIZADO is not "N" get an invalid QColor for both text and background.
        o->colorFila = [pendiente](const ModeloConsulta& m, int f) { return pendiente(m, f) ? QColor(255, 0, 0) : QColor(); };
        o->fondoFila = [pendiente](const ModeloConsulta& m, int f) {
            return pendiente(m, f) ? QColor(217, 234, 247) : QColor();
        };
    });
    connect(btnConsulta, &QPushButton::clicked, this, [this] { Consultar(); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { Limpiar(); });
    connect(btnExportar, &QPushButton::clicked, this, [this] {
        // All rows are fetched into the data set before the grid's model is exported, with the
        // window title passed to ExportarRejilla.
        qryGestiones->traerTodo();
        ExportarRejilla(*grGestiones->model(), FormatoRejilla::Xlsx, windowTitle());
    });
    connect(btnNueva, &QPushButton::clicked, this, [this] {
        NuevaGestion();
        // The list is queried again after a new incident, so it can appear in the grid.
        Consultar();
    });
    connect(btnEliminar, &QPushButton::clicked, this, [this] { Eliminar(); });
    // The printed listing dialog starts at the year shown here.
    connect(btnListados, &QPushButton::clicked, this, [this] { AbrirListarGestiones(spAnio->value()); });
    connect(btnProveedor, &QPushButton::clicked, this, [] { AbrirGestionesProveedor(); });
    connect(btnCerrar, &QPushButton::clicked, this, &QWidget::close);
    connect(grGestiones, &QTableView::doubleClicked, this, [this] { AbrirActual(); });
    cargarLista(cbProveedor, "SELECT CODIGO, EMPRESA FROM PROVEEDORES ORDER BY EMPRESA", false);
    cargarLista(cbUsuario, "SELECT USUARIO AS CLAVE, USUARIO FROM USUARIOS ORDER BY 2", false);
    RellenarTipos();
    // Each filter is parented to its combo, so it is destroyed with it.
    for (QComboBox* cb : {cbProveedor, cbUsuario}) cb->installEventFilter(new VaciarConSupr(cb));
}

void TfrmListadoGestiones::showEvent(QShowEvent* e) {
    QSettings s(FicheroAjustes(), QSettings::IniFormat);
    // A missing key gives 0, which is passed to AnioInicialGestiones just as the constructor does.
    spAnio->setValue(AnioInicialGestiones(s.value("Listado/Anio", 0).toInt()));
    QWidget::showEvent(e);
}

void TfrmListadoGestiones::closeEvent(QCloseEvent* e) {
    QSettings s(FicheroAjustes(), QSettings::IniFormat);
    // Saved here because WA_DeleteOnClose destroys the window after it closes.
    s.setValue("Listado/Anio", spAnio->value());
    QWidget::closeEvent(e);
}

// Reloads the types with "todas" first and keeps the chosen type by its text. It is called by the
// constructor, by each drop-down and by AbrirListadoGestionesVentana.
void TfrmListadoGestiones::RellenarTipos() {
    cargarLista(cbTipo, "SELECT CODIGO, DESCRIPCION FROM GESTIONES_TIPO ORDER BY DESCRIPCION", true);
}

// Supplier and type are taken from the item data (0 for the first item), while the entry kind is
// taken as displayed text, the "todas" text included. A state index of -1 is clamped to 0. The
// user is read as text and left empty on the blank first item.
FiltroGestiones TfrmListadoGestiones::Filtro() const {
    FiltroGestiones f;
    f.desdeComunidad = edDesdeComunidad->text();
    f.hastaComunidad = edHastaComunidad->text();
    f.anio = spAnio->value();
    f.proveedor = cbProveedor->currentData().toInt();
    f.accion = cbAccion->currentText();
    f.tipo = cbTipo->currentData().toInt();
    f.origen = edOrigen->text();
    f.expediente = edExpediente->text();
    f.estado = EstadoGestion(std::max(0, cbEstado->currentIndex()));
    f.usuario = cbUsuario->currentIndex() > 0 ? cbUsuario->currentText() : QString();
    return f;
}

void TfrmListadoGestiones::Consultar() {
    const FiltroGestiones f = Filtro();
    Proteger([&] {
        // The list SQL is expected to start with "SELECT G.CODIGO,". The replace prepends a
        // LINEA_ORIGEN column: ORIGEN alone, or ORIGEN plus " - " plus GESTION, so a null GESTION
        // gives "TEL - ". If the prefix is absent, QString::replace leaves the SQL unchanged.
        ConsultaGestiones c = ConsultaListadoGestiones(f, VistaGestiones::Lista);
        // The preview line, with the reason when asked for.
        c.sql.replace("SELECT G.CODIGO,", chkMotivo->isChecked()
                                              ? "SELECT G.ORIGEN || ' - ' || COALESCE(CAST(G.GESTION AS VARCHAR(4000)), '') "
                                                "AS LINEA_ORIGEN, G.CODIGO,"
                                              : "SELECT G.ORIGEN AS LINEA_ORIGEN, G.CODIGO,");
        // The data set is closed before its SQL and parameters change and opened after. Opening
        // fires abierta, which reapplies the columns and colours.
        qryGestiones->close();
        qryGestiones->setSql(c.sql);
        for (const auto& [n, v] : c.parametros) qryGestiones->bind(n, v);
        qryGestiones->open();
        // The counts are kept in PorTipo and PorEntrada before being drawn, and they use the same
        // filter as the list.
        PorTipo = contar(ConsultaListadoGestiones(f, VistaGestiones::PorTipo));
        PorEntrada = contar(ConsultaListadoGestiones(f, VistaGestiones::PorEntrada));
        barras(grPorTipo, T("Estadísticas por tipo de gestion"), PorTipo);
        barras(grPorEntrada, T("Estadísticas por tipo de entrada"), PorEntrada);
    });
    // This runs outside Proteger, so the first tab is shown even when the query failed.
    paginas->setCurrentIndex(0);
}

// Resets the checkbox, the text bounds and every combo to its first item, then queries again. The
// year spin box is left as it is.
void TfrmListadoGestiones::Limpiar() {
    chkMotivo->setChecked(false);
    for (QLineEdit* e : {edOrigen, edDesdeComunidad, edHastaComunidad, edExpediente}) e->clear();
    cbAccion->setCurrentIndex(0);
    cbTipo->setCurrentIndex(0);
    cbEstado->setCurrentIndex(0);
    cbProveedor->setCurrentIndex(0);
    cbUsuario->setCurrentIndex(0);
    Consultar();
}

// Needs an open data set with a current row. The (CODIGO, CODCOMUNIDAD) pair is read before
// Consultar replaces the rows; afterwards the first row with the same pair is selected. If the
// edited incident no longer matches the filters, nothing is selected.
void TfrmListadoGestiones::AbrirActual() {
    if (!qryGestiones->activo() || qryGestiones->fila() < 0) return;
    const int codigo = qryGestiones->valor("CODIGO").toInt(), comunidad = qryGestiones->valor("CODCOMUNIDAD").toInt();
    Entradas::AbrirGestion(codigo, comunidad);
    Consultar();
    ModeloConsulta* o = qryGestiones->origen();
    for (int f = 0; f < o->rowCount(); ++f)
        if (o->valor(f, "CODIGO").toInt() == codigo && o->valor(f, "CODCOMUNIDAD").toInt() == comunidad) {
            grGestiones->selectRow(f);
            break;
        }
}

void TfrmListadoGestiones::Eliminar() {
    if (!qryGestiones->activo() || qryGestiones->fila() < 0) return;
    if (MostrarMensaje(T(TextosGestiones::kEliminar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    // The key of the current row (CODIGO, CODCOMUNIDAD of GESTIONES) is read only after the user
    // confirms.
    const FilaLeida leida = FilaLeidaDeLista(*qryGestiones, "GESTIONES", {"CODIGO", "CODCOMUNIDAD"});
    // The list is queried again only when Proteger reports that the deletion succeeded.
    if (Proteger([&] { EliminarGestion(leida); })) Consultar();
}

// The factory lambda calls MigrarTextosSeguimiento before building a new window. A null result
// means no window and nothing else is done.
void AbrirListadoGestionesVentana() {
    auto* w = Entradas::AbrirListadoGestiones.ventana<TfrmListadoGestiones>([] {
        MigrarTextosSeguimiento();
        return new TfrmListadoGestiones;
    });
    if (!w) return;
    // The types are reloaded here too, because a reused window may hold an old list.
    w->RellenarTipos();
    // Prefills both bounds with the current community's name, limiting the range to that one
    // community. This happens only when both bounds are blank and the current code is positive;
    // bounds the user already typed are kept.
    if (w->edDesdeComunidad->text().trimmed().isEmpty() && w->edHastaComunidad->text().trimmed().isEmpty() &&
        CodigoComunidadActual.toInt() > 0) {
        const QString nombre = DameNombreComunidad(CodigoComunidadActual.toInt()).trimmed();
        w->edDesdeComunidad->setText(nombre);
        w->edHastaComunidad->setText(nombre);
    }
    w->Consultar();
}
