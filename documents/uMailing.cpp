/*
 * Builds the dialog for mass letters and mail to one community's owners. The filter boxes and the
 * language list form a FiltroMailing. CreaFiltroMailing or SeleccionMailing turns that filter into
 * an ordered list of owner codes, and mostrar fills the grid from one CLIENTES read, ticking each
 * row from its stored MARCA. Printing and mailing first write the grid's ticks back through
 * EscribirMarcas inside a savepoint. Printing then runs the chosen letter model as a report;
 * mailing hands the ticked owners who have an e-mail to AbrirEnvioMailWord. abrirComunidad or
 * cambiarComunidad sets the community, and cargando_ stops a language-list rebuild from
 * refiltering once per item.
 */
#include "uMailing.h"
#include "InformePersonalizado.h"
#include "PaqueteDocx.h"
#include "ReglasCartas.h"
#include "ComunVentanas.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uBuscaContri.h"
#include "uEnvioMailWord.h"
#include "umensajes.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
// These names fill the language list, all ticked, until cargarIdiomas replaces them.
const char* kIdiomasIniciales[] = {"Español", "Catalan", "Aleman", "Frances", "Ingles", "Portugues", "Ruso"};
}  // namespace

TfrmMailing::TfrmMailing(QWidget* parent) : QDialog(parent) {
    setObjectName("frmMailing");
    setWindowTitle(T("Envío masivo de cartas y correos electrónicos"));
    auto* v = new QVBoxLayout(this);
    // Column 0 holds the tick and, under Qt::UserRole, the owner's CODIGO. Columns 1 to 7 are
    // read-only text.
    grid = new QTableWidget(0, 8, this);
    grid->setObjectName("grid");
    grid->setHorizontalHeaderLabels({"Seleccionado", T("Código"), "Propietario", "Banco", "Sucursal", "Dc", "Cuenta",
                                     "E-Mail"});
    grid->setAlternatingRowColors(true);
    grid->setStyleSheet("QTableWidget { alternate-background-color: white; background-color: rgb(239, 239, 239); "
                        "color: black; }");
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grid, 1);
    auto* pie = new QHBoxLayout;
    v->addLayout(pie);
    gbFiltro = new QGroupBox("Opciones de filtrado", this);
    pie->addWidget(gbFiltro);
    auto* opciones = new QGridLayout(gbFiltro);
    auto caja = [&](QCheckBox*& c, const char* nombre, const char* texto, CasillaMailing cual, int fila, int col) {
        c = new QCheckBox(T(texto), gbFiltro);
        c->setObjectName(nombre);
        opciones->addWidget(c, fila, col);
        // clicked fires only on user clicks, never on setChecked. casilla can therefore reset
        // every box without calling itself again.
        connect(c, &QCheckBox::clicked, this, [this, cual] { casilla(cual); });
    };
    caja(chkTodos, "chkTodos", "A todos los propietarios", CasillaMailing::Todos, 0, 0);
    caja(chkDomiciliados, "chkDomiciliados", "Solo a los domiciliados", CasillaMailing::Domiciliados, 1, 0);
    caja(chkNoDomiciliados, "chkNoDomiciliados", "Solo a los no domiciliados", CasillaMailing::NoDomiciliados, 2, 0);
    caja(chkDeudas, "chkDeudas", "Solo a los que tienen deudas", CasillaMailing::Deudas, 3, 0);
    caja(chkPresidente, "chkPresidente", "Solo al presidente de la comunidad", CasillaMailing::Presidente, 0, 1);
    caja(chkSinMail, "chkSinMail", "Solo los que no tiene mail", CasillaMailing::SinMail, 1, 1);
    caja(chkDevueltos, "chkDevueltos", "A los que tienen recibos devueltos", CasillaMailing::Devueltos, 2, 1);
    chkTodos->setChecked(true);
    btnDesmarcar = new QPushButton("Desmarcar Todos", gbFiltro);
    opciones->addWidget(btnDesmarcar, 3, 1);
    gbIdiomas = new QGroupBox("Seleccionar idiomas y modelo de circular", this);
    pie->addWidget(gbIdiomas, 1);
    auto* circular = new QGridLayout(gbIdiomas);
    lstIdiomas = new QListWidget(gbIdiomas);
    lstIdiomas->setObjectName("lstIdiomas");
    for (const char* i : kIdiomasIniciales) {
        auto* it = new QListWidgetItem(T(i), lstIdiomas);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
    circular->addWidget(lstIdiomas, 0, 0, 4, 1);
    lbModelo = new QLabel("Modelo de Carta", gbIdiomas);
    circular->addWidget(lbModelo, 0, 1);
    cbModelo = new QComboBox(gbIdiomas);
    lbModelo->setBuddy(cbModelo);
    cbModelo->setObjectName("cbModelo");
    {
        Consulta q(dm->dbinformes, dm->transacion,
                   "SELECT NOMBRECORTO FROM LIST_INFORME WHERE CODUSUARIO = 1 ORDER BY NOMBRECORTO");
        q.open();
        while (q.next()) cbModelo->addItem(q.campo(0).asString().trimmed());
    }
    rbDireccion = new QRadioButton("Ordenar por direccion", gbIdiomas);
    rbPropietario = new QRadioButton("Ordenar por propietario", gbIdiomas);
    rbDireccion->setChecked(true);
    btnImprimir = new QPushButton("Imprimir la carta", gbIdiomas);
    btnMail = new QPushButton("Enviar por mail", gbIdiomas);
    circular->addWidget(cbModelo, 0, 2, 1, 2);
    circular->addWidget(rbDireccion, 1, 1, 1, 2);
    circular->addWidget(rbPropietario, 2, 1, 1, 2);
    circular->addWidget(btnImprimir, 3, 2);
    circular->addWidget(btnMail, 3, 3);
    btnCambiarComunidad = new QPushButton("Cambiar comunidad", this);
    btnBuscar = new QPushButton("Buscar", this);
    btnAnterior = new QPushButton("Anterior", this);
    btnSiguiente = new QPushButton("Siguiente", this);
    btnCerrar = new QPushButton("Cerrar", this);
    auto* barra = new QHBoxLayout;
    for (QPushButton* b : {btnCambiarComunidad, btnBuscar, btnAnterior, btnSiguiente, btnCerrar}) barra->addWidget(b);
    // Index 0 puts the button bar above the grid, which was added first.
    v->insertLayout(0, barra);
    connect(btnCambiarComunidad, &QPushButton::clicked, this, &TfrmMailing::CambiarComunidad);
    connect(btnBuscar, &QPushButton::clicked, this, &TfrmMailing::Buscar);
    connect(btnAnterior, &QPushButton::clicked, this, &TfrmMailing::Anterior);
    connect(btnSiguiente, &QPushButton::clicked, this, &TfrmMailing::Siguiente);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDesmarcar, &QPushButton::clicked, this, &TfrmMailing::Desmarcar);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmMailing::Imprimir);
    connect(btnMail, &QPushButton::clicked, this, &TfrmMailing::EnviarMail);
    connect(lstIdiomas, &QListWidget::itemChanged, this, [this] {
        // New items also emit itemChanged when setCheckState runs. cargando_ suppresses those
        // emissions during cargarIdiomas.
        if (!cargando_) creafiltro();
    });
}

void TfrmMailing::abrirComunidad(int comunidad) {
    comunidad_ = comunidad;
    // The first selection runs with the window's own language names; the community's
    // languages replace them only afterwards.
    creafiltro();
    cargarIdiomas();
}

void TfrmMailing::cargarIdiomas() {
    // The list becomes the community's distinct, non-null IDIOMA values, trimmed and all ticked.
    // The grid is not refreshed here.
    cargando_ = true;
    lstIdiomas->clear();
    auto q = dm->NuevaConsulta("SELECT DISTINCT IDIOMA FROM CLIENTES WHERE CODCOMUNIDAD = :C AND IDIOMA IS NOT NULL");
    q->bind("C", comunidad_).open();
    while (q->next()) {
        auto* it = new QListWidgetItem(q->campo(0).asString().trimmed(), lstIdiomas);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
    cargando_ = false;
}

void TfrmMailing::cambiarComunidad(int comunidad) {
    comunidad_ = comunidad;
    // The selection runs with the languages still ticked from the previous list. The new
    // community's languages replace them afterwards, and only the next refilter uses them.
    mostrar(SeleccionMailing(comunidad_, filtro()));
    cargarIdiomas();
}

void TfrmMailing::CambiarComunidad() {
    // A cancelled search keeps the current community.
    if (const auto c = BuscarCodigoComunidad()) cambiarComunidad(*c);
}

void TfrmMailing::Buscar() {
    QString campo = "CODIGO";
    bool ok = false;
    TfrmBuscaContri::DameCampo(campo, comunidad_, ok);
    // ok stays false when the search is cancelled.
    if (ok) irAPropietario(campo.toInt());
}

bool TfrmMailing::irAPropietario(int codigo) {
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->data(Qt::UserRole).toInt() == codigo) {
            grid->setCurrentCell(r, 1);
            return true;
        }
    return false;
}

void TfrmMailing::Anterior() {
    // currentColumn is -1 when there is no current cell, so column 0 is used then. At row 0, or
    // with no current row, nothing moves.
    if (grid->currentRow() > 0) grid->setCurrentCell(grid->currentRow() - 1, std::max(grid->currentColumn(), 0));
}

void TfrmMailing::Siguiente() {
    // With no current row (-1), this moves to row 0 if the grid has any rows.
    if (grid->currentRow() + 1 < grid->rowCount())
        grid->setCurrentCell(grid->currentRow() + 1, std::max(grid->currentColumn(), 0));
}

FiltroMailing TfrmMailing::filtro() const {
    FiltroMailing f;
    f.todos = chkTodos->isChecked();
    f.domiciliados = chkDomiciliados->isChecked();
    f.noDomiciliados = chkNoDomiciliados->isChecked();
    f.deudas = chkDeudas->isChecked();
    f.presidente = chkPresidente->isChecked();
    f.sinMail = chkSinMail->isChecked();
    f.devueltos = chkDevueltos->isChecked();
    for (int i = 0; i < lstIdiomas->count(); ++i)
        if (lstIdiomas->item(i)->checkState() == Qt::Checked) f.idiomas << lstIdiomas->item(i)->text();
    return f;
}

void TfrmMailing::casilla(CasillaMailing c) {
    // The state read here already includes the box just clicked. MarcarCasillaMailing then adjusts
    // the other boxes, and all seven are written back before refiltering.
    FiltroMailing f = filtro();
    MarcarCasillaMailing(f, c);
    chkTodos->setChecked(f.todos);
    chkDomiciliados->setChecked(f.domiciliados);
    chkNoDomiciliados->setChecked(f.noDomiciliados);
    chkDeudas->setChecked(f.deudas);
    chkPresidente->setChecked(f.presidente);
    chkSinMail->setChecked(f.sinMail);
    chkDevueltos->setChecked(f.devueltos);
    creafiltro();
}

// Another workstation using the marks: told, and the window keeps its rows and ticks.
void TfrmMailing::creafiltro() {
    QList<int> codigos;
    // The codes are filled by reference inside Proteger. The grid is redrawn only when Proteger
    // reports success.
    if (Proteger([&] { codigos = CreaFiltroMailing(comunidad_, filtro()); })) mostrar(codigos);
}

void TfrmMailing::mostrar(const QList<int>& codigos) {
    // The grid is emptied first, so the old rows never mix with the new ones.
    grid->setRowCount(0);
    // The community's owners read once; the rows follow the selection's order.
    struct Fila {
        QString marca;
        QStringList textos;
    };
    QHash<int, Fila> filas;
    auto q = dm->NuevaConsulta("SELECT CODIGO, BANCO, SUCURSAL, CUENTA, DC, APEYNOM, MARCA, CODIGOCLIENTE, MAIL "
                               "FROM CLIENTES WHERE CODCOMUNIDAD = :C");
    q->bind("C", comunidad_).open();
    // This order matches header columns 1 to 7, DC before CUENTA.
    const char* cols[] = {"CODIGOCLIENTE", "APEYNOM", "BANCO", "SUCURSAL", "DC", "CUENTA", "MAIL"};
    while (q->next()) {
        Fila f{q->campo("MARCA").asString(), {}};
        for (const char* c : cols) f.textos << q->campo(c).asString().trimmed();
        filas.insert(q->campo("CODIGO").asInt(), f);
    }
    q->close();
    grid->setRowCount(int(codigos.size()));
    for (int r = 0; r < codigos.size(); ++r) {
        // A code with no row in CLIENTES gets an empty Fila: blank texts and no tick.
        const Fila f = filas.value(codigos[r]);
        auto* marca = new QTableWidgetItem;
        marca->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Only a MARCA exactly equal to "S", untrimmed, starts ticked.
        marca->setCheckState(f.marca == "S" ? Qt::Checked : Qt::Unchecked);
        marca->setData(Qt::UserRole, codigos[r]);
        grid->setItem(r, 0, marca);
        for (int i = 0; i < 7; ++i) grid->setItem(r, i + 1, new QTableWidgetItem(f.textos.value(i)));
    }
}

QList<QPair<int, bool>> TfrmMailing::marcas() const {
    QList<QPair<int, bool>> m;
    for (int r = 0; r < grid->rowCount(); ++r)
        m << qMakePair(grid->item(r, 0)->data(Qt::UserRole).toInt(), grid->item(r, 0)->checkState() == Qt::Checked);
    return m;
}

void TfrmMailing::Desmarcar() {
    // Only the grid changes. Nothing is stored until printing or mailing writes the marks.
    for (int r = 0; r < grid->rowCount(); ++r) grid->item(r, 0)->setCheckState(Qt::Unchecked);
}

bool TfrmMailing::hayModelo() {
    if (!cbModelo->currentText().trimmed().isEmpty()) return true;
    MostrarMensaje("No existen modelos de cartas predefinidos", tmAtencion, bmOk);
    return false;
}

void TfrmMailing::Imprimir() {
    if (!hayModelo()) return;
    // The sort applies to the report's rows: by address parts, or by owner name.
    const QString orden = rbDireccion->isChecked() ? " ORDER BY C.DIRSIGLA, C.DIR, C.DIRNUM, C.DIRPISO, C.DIRLETRA"
                                                   : " ORDER BY C.APEYNOM";
    // The letters follow this window's ticks: written and read in one unit.
    Proteger([&] {
        {
            GuardaSavepoint g(dm->transacion);
            EscribirMarcas(marcas());
            // The report keeps only the clients whose MARCA is 'S' in this community. The marks
            // were just written from the grid.
            ejecutarInformeFiltro(cbModelo->currentText(), " AND C.MARCA = 'S' AND CO.CODIGO = :CODCOMUNIDAD" + orden,
                                  false, {{"CODCOMUNIDAD", comunidad_}});
            g.confirmar();
        }
        dm->transacion.commitRetaining();
    });
}

void TfrmMailing::EnviarMail() {
    if (!hayModelo()) return;
    // The marks are read once and used both for storing and for choosing recipients. m[r] lines up
    // with grid row r.
    const auto m = marcas();
    if (!Proteger([&] {
            GuardaSavepoint g(dm->transacion);
            EscribirMarcas(m);
            g.confirmar();
        }))
        return;
    dm->transacion.commitRetaining();
    QStringList codigos;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (m[r].second && !grid->item(r, 7)->text().trimmed().isEmpty()) codigos << QString::number(m[r].first);
    // The global is set to this window's community before AbrirEnvioMailWord opens.
    CodigoComunidadActual = QString::number(comunidad_);
    AbrirEnvioMailWord(codigos, cbModelo->currentText(), TiposDocumentoMail::kCarta);
}

void AbrirMailing() {
    // The entry has asked for the community: it is the current one.
    TfrmMailing w;
    // toInt gives 0 for a non-numeric code.
    w.abrirComunidad(CodigoComunidadActual.toInt());
    w.exec();
}
