/*
 * Lists a record's attachment folder and copies files into it. Adjuntos::Adjuntar does the copy:
 * it takes the base name, checks it, creates the folder and refuses to overwrite. The page keeps
 * its folder in carpeta_, so setCarpeta must come before Mostrar points the view at it. Buscar and
 * Escanear both lead to AdjuntarFichero, which reports the outcome and refreshes the view.
 */
#include "PaginaDocumentacion.h"
#include "entradas_documentos.h"
#include "umensajes.h"
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

Adjuntos::Resultado Adjuntos::Adjuntar(const QString& origen, const QString& carpeta, QString* destino) {
    // The base name after the last separator of either kind; nothing of the path goes along.
    QString nombre = origen;
    // Backslashes become slashes so that either separator splits. For example, "C:\docs\acta.pdf"
    // becomes "C:/docs/acta.pdf", and its last section is "acta.pdf".
    nombre.replace('\\', '/');
    nombre = nombre.section('/', -1);
    // "." and ".." would name the folder itself or its parent. A directory or missing source fails
    // isFile, so both give SinOrigen.
    if (nombre.isEmpty() || nombre == "." || nombre == ".." || !QFileInfo(origen).isFile()) return Resultado::SinOrigen;
    const QString final = QDir(carpeta).filePath(nombre);
    // destino is filled before the folder is created, so callers also get the path on YaExiste and
    // Error.
    if (destino) *destino = final;
    if (!QDir().mkpath(carpeta)) return Resultado::Error;
    if (QFileInfo::exists(final)) return Resultado::YaExiste;
    return QFile::copy(origen, final) ? Resultado::Copiado : Resultado::Error;
}

PaginaDocumentacion::PaginaDocumentacion(const QString& titulo, const QString& pista, QWidget* parent)
    : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    auto* cabecera = new QHBoxLayout;
    auto* lt = new QLabel(titulo, this);
    lt->setToolTip(pista);
    cabecera->addWidget(lt);
    cabecera->addStretch();
    btnBuscar = new QPushButton("Buscar Fichero", this);
    btnRefrescar = new QPushButton("Refrescar", this);
    btnEscanear = new QPushButton("Escanear", this);
    // This is checked once, at construction, so a routine registered later leaves the button
    // disabled.
    btnEscanear->setEnabled(Entradas::EscanearDocumento.registrada());
    for (auto* b : {btnBuscar, btnRefrescar, btnEscanear}) cabecera->addWidget(b);
    l->addLayout(cabecera);
    l->addWidget(new QLabel(pista, this));
    modelo = new QFileSystemModel(this);
    vista = new QListView(this);
    vista->setObjectName("vistaDocumentacion");
    vista->setModel(modelo);
    // The view stays hidden until Mostrar finds an existing folder.
    vista->hide();
    l->addWidget(vista, 1);
    connect(btnBuscar, &QPushButton::clicked, this, &PaginaDocumentacion::Buscar);
    connect(btnRefrescar, &QPushButton::clicked, this, &PaginaDocumentacion::Mostrar);
    connect(btnEscanear, &QPushButton::clicked, this, &PaginaDocumentacion::Escanear);
}

void PaginaDocumentacion::Mostrar() {
    if (carpeta_.isEmpty() || !QDir(carpeta_).exists()) {
        vista->hide();
        return;
    }
    // The index setRootPath returns becomes the view's root, so only that folder's contents are
    // listed.
    vista->setRootIndex(modelo->setRootPath(carpeta_));
    vista->show();
}

bool PaginaDocumentacion::AdjuntarFichero(const QString& origen) {
    QString destino;
    const auto r = Adjuntos::Adjuntar(origen, carpeta_, &destino);
    if (r == Adjuntos::Resultado::YaExiste)
        MostrarMensaje(T("Ya existe un fichero con ese nombre en la carpeta: ") + QFileInfo(destino).fileName(),
                       tmAtencion, bmOk);
    else if (r == Adjuntos::Resultado::Error)
        MostrarMensaje(T("No se ha podido copiar el fichero en la carpeta ") + QDir::toNativeSeparators(carpeta_),
                       tmError, bmOk);
    // The view is refreshed after every outcome, including SinOrigen, which shows no message.
    Mostrar();
    return r == Adjuntos::Resultado::Copiado;
}

void PaginaDocumentacion::Buscar() {
    const QString f = QFileDialog::getOpenFileName(this);
    if (!f.isEmpty()) AdjuntarFichero(f);
}

void PaginaDocumentacion::Escanear() {
    // This check is repeated because calling an unregistered Entrada throws EntradaNoDisponible.
    if (!Entradas::EscanearDocumento.registrada()) return;
    // A path that is empty after trimming adds nothing.
    const QString f = Entradas::EscanearDocumento().trimmed();
    if (!f.isEmpty()) AdjuntarFichero(f);
}

