/*
 * Builds the meetings listing as a plain widget: a toolbar, a filter grid (community name range,
 * date range, type) and a read-only table over a ModeloConsulta on dm's connection.
 * RealizarConsulta rebinds all five parameters from the filters, fetches every row and resets
 * titles and counts. Every action and the clear button end in a reload of this kind. filaActual
 * and codigoFila give the selected row and its code, and return -1 and 0 when there is none;
 * Posicionar reloads and moves to a meeting by code. When a current community is set, the window
 * opens filtered to that community.
 */
#include "ulistadoasambleas.h"
#include "FilaLista.h"
#include "LineaPrevia.h"
#include "CampoFecha.h"
#include "Entrada.h"
#include "ExportarInforme.h"
#include "ModeloConsulta.h"
#include "ReglasAsambleas.h"
#include "ComunVentanas.h"
#include "ReglasListadoAsambleas.h"
#include "defines.h"
#include "entradas_asambleas.h"
#include "moduloDatos.h"
#include "uAsambleas.h"
#include "uBuscaComu.h"
#include "umensajes.h"
#include "utiles.h"
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Turns UTF-8 literals, such as the message texts, into QString.
QString T(const char* s) { return QString::fromUtf8(s); }

// textEdited fires only on user edits, not on setText, so the upper-casing does not call itself
// again. The cursor is saved and put back because setText moves it to the end.
void EnMayusculas(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int c = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(c);
    });
}
}  // namespace

Tfrmlistadoasambleas::Tfrmlistadoasambleas(QWidget* parent) : QWidget(parent) {
    setObjectName("frmlistadoasambleas");
    setWindowTitle("Fichero de convocatorias y actas");
    auto* l = new QVBoxLayout(this);
    barra = new QToolBar(this);
    acNueva = barra->addAction("Nueva convocatoria");
    acEliminar = barra->addAction("Eliminar Convocatoria");
    acDuplicar = barra->addAction("Duplicar convocatoria");
    acExportar = barra->addAction("Exportar Listado");
    acCerrar = barra->addAction("Cerrar");
    l->addWidget(barra);
    auto* titulo = new QLabel(" GESTION DE CONVOCATORIAS Y ACTAS", this);
    l->addWidget(titulo);

    auto* g = new QGridLayout;
    edDesde = new QLineEdit(this);
    edDesde->setObjectName("edDesde");
    edHasta = new QLineEdit(this);
    edHasta->setObjectName("edHasta");
    EnMayusculas(edDesde);
    EnMayusculas(edHasta);
    btnDesde = new QPushButton("...", this);
    btnHasta = new QPushButton("...", this);
    edFechaDesde = new CampoFecha(this);
    edFechaDesde->setObjectName("edFechaDesde");
    edFechaHasta = new CampoFecha(this);
    edFechaHasta->setObjectName("edFechaHasta");
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName("cbTipo");
    cbTipo->addItems({"TODOS", "ORDINARIA", "EXTRAORDINARIA", "CONSTITUTIVA"});
    btnConsulta = new QPushButton("Realizar Consulta", this);
    btnLimpiar = new QPushButton("Limpiar Consulta", this);
    g->addWidget(new QLabel("Desde la comunidad", this), 0, 0);
    g->addWidget(edDesde, 0, 1);
    g->addWidget(btnDesde, 0, 2);
    g->addWidget(new QLabel("Hasta la comunidad", this), 1, 0);
    g->addWidget(edHasta, 1, 1);
    g->addWidget(btnHasta, 1, 2);
    g->addWidget(new QLabel("Desde la fecha", this), 0, 3);
    g->addWidget(edFechaDesde, 0, 4);
    g->addWidget(new QLabel("Hasta la fecha", this), 1, 3);
    g->addWidget(edFechaHasta, 1, 4);
    g->addWidget(new QLabel("Tipo convocatoria", this), 0, 5);
    g->addWidget(cbTipo, 0, 6);
    g->addWidget(btnConsulta, 1, 5);
    g->addWidget(btnLimpiar, 1, 6);
    l->addLayout(g);

    grid = new QTableView(this);
    grid->setObjectName("grid");
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells are not editable, so a double-click opens the meeting.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setToolTip("Haz doble clic para ver los detalles de la convocatoria y acta");
    grid->setCursor(Qt::PointingHandCursor);
    // The model runs on the data module's connection and transaction.
    modelo = new ModeloConsulta(dm->datos, dm->transacion, this);
    modelo->setSql(ReglasListadoAsambleas::kSelect);
    grid->setModel(modelo);
    // A stretch of 1 gives the grid the spare height.
    l->addWidget(grid, 1);
    lbTotal = new QLabel(this);
    lbTotal->setObjectName("lbTotal");
    l->addWidget(lbTotal);

    // Asks the community picker for NOMBRE and writes the trimmed name into the given field. A
    // cancel leaves the field as it was.
    auto buscar = [](QLineEdit* e) {
        QString campo = "NOMBRE";
        bool aceptado = false;
        BuscarComunidad(campo, aceptado);
        if (aceptado) e->setText(campo.trimmed());
    };
    connect(btnDesde, &QPushButton::clicked, this, [this, buscar] { buscar(edDesde); });
    connect(btnHasta, &QPushButton::clicked, this, [this, buscar] { buscar(edHasta); });
    connect(btnConsulta, &QPushButton::clicked, this, &Tfrmlistadoasambleas::RealizarConsulta);
    connect(btnLimpiar, &QPushButton::clicked, this, &Tfrmlistadoasambleas::LimpiarConsulta);
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { AbrirFila(i.row()); });
    connect(acNueva, &QAction::triggered, this, &Tfrmlistadoasambleas::NuevaConvocatoria);
    connect(acEliminar, &QAction::triggered, this, &Tfrmlistadoasambleas::EliminarConvocatoria);
    connect(acDuplicar, &QAction::triggered, this, &Tfrmlistadoasambleas::DuplicarConvocatoria);
    connect(acExportar, &QAction::triggered, this, &Tfrmlistadoasambleas::ExportarListado);
    connect(acCerrar, &QAction::triggered, this, &QWidget::close);

    // Both ends get the current community's name, so the first listing covers that one community.
    if (!CodigoComunidadActual.isEmpty()) {
        const QString nombre = DameNombreComunidad(CodigoComunidadActual.toInt()).trimmed();
        edDesde->setText(nombre);
        edHasta->setText(nombre);
    }
    // The first listing is loaded while the widget is being built.
    RealizarConsulta();
}

void Tfrmlistadoasambleas::RealizarConsulta() {
    const auto lim = ReglasListadoAsambleas::LimitesNombre(edDesde->text(), edHasta->text());
    // The model is closed before new values are bound, and abrir then runs with all five of them.
    modelo->cerrar();
    modelo->bind("DESDE", lim.desde);
    modelo->bind("HASTA", lim.hasta);
    modelo->bind("FDESDE", ReglasListadoAsambleas::FechaDesde(edFechaDesde->fecha()));
    modelo->bind("FHASTA", ReglasListadoAsambleas::FechaHasta(edFechaHasta->fecha()));
    modelo->bind("TIPO", cbTipo->currentText());
    modelo->abrir();
    // 1 << 30 = 1073741824 rows, which in practice fetches the whole result, so rowCount is the
    // full total shown in lbTotal.
    modelo->traer(1 << 30);
    // Titles and hidden columns are set again after every reload.
    modelo->setTitulo("NOMBRE", "Comunidad");
    modelo->setTitulo("FECHA", "Fecha Convocatoria");
    modelo->setTitulo("HORA1", "Hora 1");
    modelo->setTitulo("HORA2", "Hora 2");
    modelo->setTitulo("TIPO", "Tipo convocatoria");
    modelo->setTitulo("LUGAR", "Titulo");
    modelo->setVisible("CODIGO", false);
    modelo->setVisible("CODCOMUNIDAD", false);
    // The place, the meeting's title, goes under each row.
    MostrarLineaPrevia(grid, modelo->columnaDe("LUGAR"));
    lbTotal->setText(QString("Registros: %1").arg(modelo->rowCount()));
    // Row 0 is selected so the toolbar actions have a row; an empty result leaves nothing
    // selected.
    if (modelo->rowCount() > 0) grid->selectRow(0);
}

void Tfrmlistadoasambleas::LimpiarConsulta() {
    edDesde->clear();
    edHasta->clear();
    // An empty date clears the filter, and the FechaDesde/FechaHasta rules decide the bound used
    // for it.
    edFechaDesde->setFecha({});
    edFechaHasta->setFecha({});
    cbTipo->setCurrentIndex(0);
    RealizarConsulta();
}

// The current index is used first, then the first selected row. With neither, the result is -1.
int Tfrmlistadoasambleas::filaActual() const {
    const QModelIndex i = grid->currentIndex();
    return i.isValid() ? i.row() : (modelo->rowCount() > 0 && grid->selectionModel()->hasSelection()
                                        ? grid->selectionModel()->selectedRows().value(0).row() : -1);
}

// An out-of-range row, -1 included, gives 0, which callers take as "no meeting".
int Tfrmlistadoasambleas::codigoFila(int fila) const {
    return fila >= 0 && fila < modelo->rowCount() ? modelo->valor(fila, "CODIGO").toInt() : 0;
}

// The search is skipped for a code of 0 or less. A code not listed leaves RealizarConsulta's
// selection, which is row 0.
void Tfrmlistadoasambleas::Posicionar(int codigo) {
    RealizarConsulta();
    const int fila = codigo > 0 ? modelo->buscarFila("CODIGO", codigo) : -1;
    if (fila >= 0) grid->setCurrentIndex(modelo->index(fila, 0));
}

// The picker is asked for the community's CODIGO, not its name. The new meeting's code is then
// used to place the listing on it.
void Tfrmlistadoasambleas::NuevaConvocatoria() {
    QString campo = "CODIGO";
    bool aceptado = false;
    BuscarComunidad(campo, aceptado);
    if (!aceptado) return;
    const int codigo = NuevaAsambleaDe(campo.toInt());
    Posicionar(codigo);
}

// A row whose code is 0 (none or out of range) does nothing. After the call the listing is
// reloaded and put back on the meeting.
void Tfrmlistadoasambleas::AbrirFila(int fila) {
    const int codigo = codigoFila(fila);
    if (codigo == 0) return;
    AbrirAsambleaVentana(codigo, modelo->valor(fila, "CODCOMUNIDAD").toInt());
    Posicionar(codigo);
}

void Tfrmlistadoasambleas::EliminarConvocatoria() {
    const int codigo = codigoFila(filaActual());
    if (codigo == 0) return;
    if (MostrarMensaje(T(TextosListadoAsambleas::kEliminar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    // The row is read again after the confirmation, as a ASAMBLEA row keyed on CODIGO, so the
    // delete works from the values the listing shows.
    const FilaLeida leida = FilaLeidaDeModelo(*modelo, filaActual(), "ASAMBLEA", {"CODIGO"});
    // Changed or deleted elsewhere: told, and the listing shows what is stored now.
    Proteger([&] { ReglasListadoAsambleas::EliminarAsamblea(leida); });
    // The reload runs whether the delete worked or was refused.
    RealizarConsulta();
}

void Tfrmlistadoasambleas::DuplicarConvocatoria() {
    const int fila = filaActual();
    const int codigo = codigoFila(fila);
    if (codigo == 0) {
        MostrarMensaje(T(TextosListadoAsambleas::kSinSeleccion), tmInformacion, bmOk);
        return;
    }
    if (MostrarMensaje(T(TextosListadoAsambleas::kDuplicar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    // CopiarAsamblea takes the row's community and the meeting code and returns the copy's code.
    const int copia = ReglasAsambleas::CopiarAsamblea(modelo->valor(fila, "CODCOMUNIDAD").toInt(), codigo);
    // The copy is found by its code, wherever it sorts (its date is a whole day already).
    Posicionar(copia);
    MostrarMensaje(T(TextosListadoAsambleas::kDuplicada), tmInformacion, bmOk);
}

void Tfrmlistadoasambleas::ExportarListado() {
    // Exports the rows loaded now, as Excel, under the window title.
    ExportarRejilla(*modelo, FormatoRejilla::Xlsx, windowTitle());
}

// The entry point decides whether an open window is reused; a new widget is built only through
// this factory.
void AbrirListadoAsambleasVentana() {
    Entradas::AbrirListadoAsambleas.ventana<Tfrmlistadoasambleas>([] { return new Tfrmlistadoasambleas; });
}
