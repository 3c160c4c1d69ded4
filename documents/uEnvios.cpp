#include "uEnvios.h"
#include "ComunVentanas.h"
#include "defines.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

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
    auto* g = new QGridLayout;
    v->addLayout(g);
    auto caja = [&](QCheckBox*& c, const char* nombre, const char* texto, int fila) {
        c = new QCheckBox(T(texto), this);
        c->setObjectName(nombre);
        g->addWidget(c, fila, 0);
        connect(c, &QCheckBox::clicked, this, [this, c] { casilla(c); });
    };
    caja(chkTodos, "chkTodos", "A todos los propietarios", 0);
    caja(chkDomiciliados, "chkDomiciliados", "Solo a los domiciliados", 1);
    caja(chkDeudas, "chkDeudas", "Solo a los que tienen deudas", 2);
    caja(chkDevueltos, "chkDevueltos", "A los que tienen recibos devueltos", 3);
    chkTodos->setChecked(true);
    btnDesmarcar = new QPushButton("Desmarcar todos", this);
    btnEnviar = new QPushButton("Enviar SMS", this);
    g->addWidget(btnDesmarcar, 0, 1);
    g->addWidget(btnEnviar, 1, 1);
    connect(btnDesmarcar, &QPushButton::clicked, this, &TfrmEnvios::Desmarcar);
    connect(btnEnviar, &QPushButton::clicked, this, [this] { EnviarSMS(); });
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
    for (QCheckBox* o : {chkTodos, chkDomiciliados, chkDeudas, chkDevueltos})
        if (o != c) o->setChecked(false);
    creafiltro();
}

void TfrmEnvios::creafiltro() {
    const FiltroEnvios f = chkDomiciliados->isChecked() ? FiltroEnvios::Domiciliados
                           : chkDeudas->isChecked()     ? FiltroEnvios::Deudas
                           : chkDevueltos->isChecked()  ? FiltroEnvios::Devueltos
                                                        : FiltroEnvios::Todos;
    // Another workstation using the marks: told, and the window keeps its rows and ticks.
    QList<int> codigos;
    if (!Proteger([&] { codigos = CreaFiltroEnvios(comunidad_, f); })) return;
    grid->setRowCount(0);
    auto q = dm->NuevaConsulta("SELECT CODIGOCLIENTE, APEYNOM, FAX, MARCA FROM CLIENTES WHERE CODIGO = :C");
    for (int c : codigos) {
        q->bind("C", c);
        if (!q->abrirPrimera()) continue;
        const int r = grid->rowCount();
        grid->insertRow(r);
        auto* m = new QTableWidgetItem;
        m->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m->setCheckState(q->campo("MARCA").asString() == "S" ? Qt::Checked : Qt::Unchecked);
        m->setData(Qt::UserRole, c);
        grid->setItem(r, 0, m);
        grid->setItem(r, 1, new QTableWidgetItem(q->campo("CODIGOCLIENTE").asString().trimmed()));
        grid->setItem(r, 2, new QTableWidgetItem(q->campo("APEYNOM").asString().trimmed()));
        grid->setItem(r, 3, new QTableWidgetItem(q->campo("FAX").asString()));
        q->close();
    }
}

void TfrmEnvios::Desmarcar() {
    for (int r = 0; r < grid->rowCount(); ++r) grid->item(r, 0)->setCheckState(Qt::Unchecked);
}

QStringList TfrmEnvios::EnviarSMS() {
    QList<QPair<int, bool>> marcas;
    for (int r = 0; r < grid->rowCount(); ++r)
        marcas << qMakePair(grid->item(r, 0)->data(Qt::UserRole).toInt(), grid->item(r, 0)->checkState() == Qt::Checked);
    if (!Proteger([&] {
            GuardaSavepoint g(dm->transacion);
            EscribirMarcas(marcas);
            g.confirmar();
        }))
        return {};
    dm->transacion.commitRetaining();
    const QStringList numeros = MovilesMarcados(comunidad_);
    const QString fichero = elegirFichero ? elegirFichero() : QString();
    if (fichero.isEmpty()) return {};
    QSaveFile f(fichero);
    bool ok = f.open(QIODevice::WriteOnly);
    for (const QString& n : numeros)
        if (ok) ok = f.write((n + "\r\n").toUtf8()) >= 0;
    if (!ok || !f.commit()) {
        MostrarMensaje("No se puede escribir el fichero " + fichero, tmError, bmOk);
        return {};
    }
    MostrarMensaje(T("Se han guardado %1 números de móvil en %2").arg(numeros.size()).arg(fichero), tmInformacion,
                   bmOk);
    return numeros;
}

void AbrirEnvios() {
    // The entry has asked for the community: it is the current one.
    TfrmEnvios w;
    w.abrirComunidad(CodigoComunidadActual.toInt(), NombreComunidadActual);
    w.exec();
}
