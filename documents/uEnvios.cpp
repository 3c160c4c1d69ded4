/*
 * Picks a community's owners for an SMS mailing. One of four exclusive boxes chooses a filter,
 * CreaFiltroEnvios returns the owner codes, and listar fills the grid with each owner's row, tick
 * and mobile. The grid ticks are a working copy of the MARCA column: EnviarSMS writes them back,
 * commits, then asks MovilesMarcados for the marked numbers and saves them to a text file.
 * abrirComunidad runs before exec so that comunidad_ is set before the first listing.
 */
#include "uEnvios.h"
#include "ComunVentanas.h"
#include "defines.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "uBuscaComu.h"
#include "uBuscaContri.h"
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmEnvios::TfrmEnvios(QWidget* parent) : QDialog(parent) {
    setObjectName("frmEnvios");
    setWindowTitle(T("Envío masivo de SMS"));
    auto* v = new QVBoxLayout(this);
    grid = new QTableWidget(0, 4, this);
    grid->setObjectName("grid");
    grid->setHorizontalHeaderLabels({"Seleccionado", "Codigo", "Propietario", "Movil"});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grid, 1);
    pcFiltro = new QTabWidget(this);
    auto* pagina = new QWidget(pcFiltro);
    pcFiltro->addTab(pagina, "Filtro de datos");
    v->addWidget(pcFiltro);
    auto* hp = new QHBoxLayout(pagina);
    gbCondiciones = new QGroupBox("Condiciones de filtrado", pagina);
    hp->addWidget(gbCondiciones);
    auto* c = new QGridLayout(gbCondiciones);
    auto* g = new QGridLayout;
    hp->addLayout(g);
    // Each box is connected to casilla with a pointer to itself, so a click knows which box it
    // came from.
    auto caja = [&](QCheckBox*& x, const char* nombre, const char* texto, int fila) {
        x = new QCheckBox(T(texto), gbCondiciones);
        x->setObjectName(nombre);
        c->addWidget(x, fila, 0);
        QCheckBox* cual = x;
        connect(cual, &QCheckBox::clicked, this, [this, cual] { casilla(cual); });
    };
    caja(chkTodos, "chkTodos", "A todos los propietarios", 0);
    caja(chkDomiciliados, "chkDomiciliados", "Solo a los domiciliados", 1);
    caja(chkDeudas, "chkDeudas", "Solo a los que tienen deudas", 2);
    caja(chkDevueltos, "chkDevueltos", "A los que tienen recibos devueltos", 3);
    // The starting filter; no listing happens here, since setChecked does not emit clicked.
    chkTodos->setChecked(true);
    btnDesmarcar = new QPushButton("Desmarcar todos", gbCondiciones);
    btnEnviar = new QPushButton("Enviar SMS", gbCondiciones);
    c->addWidget(btnDesmarcar, 0, 1);
    c->addWidget(btnEnviar, 1, 1);
    auto boton = [&](QPushButton*& b, const char* nombre, const char* texto, int fila, int col) {
        b = new QPushButton(T(texto), pagina);
        b->setObjectName(nombre);
        // Not auto-default, so pressing Enter in the dialog does not trigger these buttons.
        b->setAutoDefault(false);
        g->addWidget(b, fila, col);
    };
    boton(btnCambiarComunidad, "btnCambiarComunidad", "Cambiar comunidad", 2, 0);
    boton(btnLocalizar, "btnLocalizar", "Localiza un propietario", 3, 0);
    boton(btnAnterior, "btnAnterior", "Anterior", 0, 1);
    boton(btnSiguiente, "btnSiguiente", "Siguiente", 1, 1);
    boton(btnCerrar, "btnCerrar", "Cerrar", 3, 1);
    connect(btnCambiarComunidad, &QPushButton::clicked, this, &TfrmEnvios::CambiarComunidad);
    connect(btnLocalizar, &QPushButton::clicked, this, &TfrmEnvios::LocalizarPropietario);
    connect(btnAnterior, &QPushButton::clicked, this, [this] { Mover(-1); });
    connect(btnSiguiente, &QPushButton::clicked, this, [this] { Mover(1); });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(btnDesmarcar, &QPushButton::clicked, this, &TfrmEnvios::Desmarcar);
    connect(btnEnviar, &QPushButton::clicked, this, [this] { EnviarSMS(); });
    // The file choice is a replaceable function; EnviarSMS writes nothing when it is unset or
    // returns an empty name.
    elegirFichero = [this] {
        return QFileDialog::getSaveFileName(this, T("Números de los móviles"), {}, "Texto (*.txt)");
    };
}

void TfrmEnvios::abrirComunidad(int comunidad, const QString& nombre) {
    comunidad_ = comunidad;
    setWindowTitle(T("Envío masivo de SMS Comunidad ") + nombre.trimmed());
    creafiltro();
}

void TfrmEnvios::casilla(QCheckBox* c) {
    // Ticking one box unticks the others and selects again; unticking does nothing more.
    if (!c->isChecked()) return;
    // Example: clicking Deudas leaves only Deudas ticked, and filtro then yields
    // FiltroEnvios::Deudas.
    for (QCheckBox* o : {chkTodos, chkDomiciliados, chkDeudas, chkDevueltos})
        if (o != c) o->setChecked(false);
    creafiltro();
}

FiltroEnvios TfrmEnvios::filtro() const {
    return chkDomiciliados->isChecked() ? FiltroEnvios::Domiciliados
           : chkDeudas->isChecked()     ? FiltroEnvios::Deudas
           : chkDevueltos->isChecked()  ? FiltroEnvios::Devueltos
                                        : FiltroEnvios::Todos;
}

void TfrmEnvios::creafiltro() {
    // Another workstation using the marks: told, and the window keeps its rows and ticks.
    QList<int> codigos;
    if (!Proteger([&] { codigos = CreaFiltroEnvios(comunidad_, filtro()); })) return;
    listar(codigos);
}

void TfrmEnvios::listar(const QList<int>& codigos) {
    // The grid is rebuilt from scratch, so ticks not yet written by EnviarSMS are lost.
    grid->setRowCount(0);
    auto q = dm->NuevaConsulta("SELECT CODIGOCLIENTE, APEYNOM, FAX, MARCA FROM CLIENTES WHERE CODIGO = :C");
    for (int c : codigos) {
        q->bind("C", c);
        // Codes with no CLIENTES row are skipped, so the grid can have fewer rows than codes.
        if (!q->abrirPrimera()) continue;
        const int r = grid->rowCount();
        grid->insertRow(r);
        auto* m = new QTableWidgetItem;
        m->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Only "S" in MARCA shows as ticked; any other value is unticked.
        m->setCheckState(q->campo("MARCA").asString() == "S" ? Qt::Checked : Qt::Unchecked);
        // The internal code is kept on the tick cell, where LocalizarPropietario and EnviarSMS
        // read it; column 1 shows CODIGOCLIENTE instead.
        m->setData(Qt::UserRole, c);
        grid->setItem(r, 0, m);
        grid->setItem(r, 1, new QTableWidgetItem(q->campo("CODIGOCLIENTE").asString().trimmed()));
        grid->setItem(r, 2, new QTableWidgetItem(q->campo("APEYNOM").asString().trimmed()));
        // The "Movil" column is filled from the FAX field.
        grid->setItem(r, 3, new QTableWidgetItem(q->campo("FAX").asString()));
        q->close();
    }
    if (grid->rowCount() > 0) grid->setCurrentCell(0, 0);
}

void TfrmEnvios::CambiarComunidad() {
    QString campo = "CODIGO";
    bool aceptado = false;
    BuscarComunidad(campo, aceptado);
    if (!aceptado) return;
    // The search returns the chosen code in campo; text that is not a number becomes 0.
    comunidad_ = campo.trimmed().toInt();
    setWindowTitle(T("Envío masivo de SMS Comunidad ") + NombreComunidadActual.trimmed());
    listar(CreaFiltroEnvios(comunidad_, filtro(), false));
}

void TfrmEnvios::LocalizarPropietario() {
    QString campo = "CODIGO";
    bool aceptado = false;
    TfrmBuscaContri::DameCampo(campo, comunidad_, aceptado);
    if (!aceptado) return;
    const int codigo = campo.trimmed().toInt();
    // A linear search on the stored code; an owner not in the list leaves the current row as it
    // was.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->data(Qt::UserRole).toInt() == codigo) {
            // Keeps the current column, or column 0 when no cell is current (currentColumn is -1).
            grid->setCurrentCell(r, grid->currentColumn() < 0 ? 0 : grid->currentColumn());
            return;
        }
}

void TfrmEnvios::Mover(int paso) {
    if (grid->rowCount() == 0) return;
    // Example: on row 0 with paso -1 the clamp gives 0, and on the last row with +1 the row stays
    // the same.
    const int r = std::clamp(grid->currentRow() + paso, 0, grid->rowCount() - 1);
    grid->setCurrentCell(r, grid->currentColumn() < 0 ? 0 : grid->currentColumn());
}

void TfrmEnvios::Desmarcar() {
    for (int r = 0; r < grid->rowCount(); ++r) grid->item(r, 0)->setCheckState(Qt::Unchecked);
}

QStringList TfrmEnvios::EnviarSMS() {
    QList<QPair<int, bool>> marcas;
    // Each pair is an owner code and whether its row is ticked, taken in grid order.
    for (int r = 0; r < grid->rowCount(); ++r)
        marcas << qMakePair(grid->item(r, 0)->data(Qt::UserRole).toInt(), grid->item(r, 0)->checkState() == Qt::Checked);
    // The marks are written under a savepoint that is confirmed only after EscribirMarcas returns;
    // on a failure Proteger shows its message and an empty list is returned.
    if (!Proteger([&] {
            GuardaSavepoint g(dm->transacion);
            EscribirMarcas(marcas);
            g.confirmar();
        }))
        return {};
    // The marks are committed before MovilesMarcados runs.
    dm->transacion.commitRetaining();
    const QStringList numeros = MovilesMarcados(comunidad_);
    const QString fichero = elegirFichero ? elegirFichero() : QString();
    // A cancelled choice returns an empty list, after the marks have already been stored.
    if (fichero.isEmpty()) return {};
    QSaveFile f(fichero);
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file as it
    // was.
    bool ok = f.open(QIODevice::WriteOnly);
    for (const QString& n : numeros)
        if (ok) ok = f.write((n + "\r\n").toUtf8()) >= 0;
    if (!ok || !f.commit()) {
        MostrarMensaje("No se puede escribir el fichero " + fichero, tmError, bmOk);
        return {};
    }
    MostrarMensaje(T("Se han guardado %1 números de móvil en %2").arg(numeros.size()).arg(fichero), tmInformacion,
                   bmOk);
    // Returns the numbers written; every refusal or failure returns an empty list instead.
    return numeros;
}

void AbrirEnvios() {
    // The entry has asked for the community: it is the current one.
    TfrmEnvios w;
    // A current community code that is not a number becomes 0.
    w.abrirComunidad(CodigoComunidadActual.toInt(), NombreComunidadActual);
    w.exec();
}
