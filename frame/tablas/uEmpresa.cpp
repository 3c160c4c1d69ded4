/*
 * Edits the one row of the company's settings. Insert, delete, navigation, search and print
 * actions are hidden, leaving save, cancel and close. Fields are bound with upper or lower case
 * where needed. The province row has a municipality picker, and CIF is completed when its editing
 * ends. bPostClick validates through ComprobarEmpresa, asks for confirmation and writes through
 * GrabarEmpresa, going back to edit state on failure. The logo is kept as bytes in LOGO and is
 * redrawn whenever the data or the row changes. Cancel reopens the row from the database.
 */
#include "uEmpresa.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "LogoEmpresa.h"
#include "ReglasEmpresa.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uMunicipios.h"
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Turns a UTF-8 literal into a QString, so accented captions display correctly.
QString T(const char* s) { return QString::fromUtf8(s); }

// The blank logo: the installation's picture when it has one, else a white one of the
// logo's width.
QByteArray LogoBlanco() {
    QFile f(QDir(CarpetaPrograma).filePath("bmp/escudoBlanco.bmp"));
    if (f.open(QIODevice::ReadOnly)) return f.readAll();
    // The in-memory fallback: a white BMP kAnchoLogo pixels wide and 50 high.
    QImage blanco(kAnchoLogo, 50, QImage::Format_RGB32);
    blanco.fill(Qt::white);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    blanco.save(&b, "BMP");
    return bytes;
}
}

TfrmEmpresa::TfrmEmpresa(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmEmpresa");
    setWindowTitle(T("Configuración de la Empresa"));
    // Only "Grabar", "Cancelar" and "Cerrar": there is one row.
    for (QAction* a : {btnInsert, btnDelete, banterior, bsiguiente, bBuscar, bimprimir}) a->setVisible(false);

    qryDatos->setSelectSql(SqlEmpresa::kSelect);
    qryDatos->setModifySql(SqlEmpresa::kModify);
    qryDatos->setCampoClave("CODIGO");

    auto* l = new QVBoxLayout(Panel3);
    // Makes a named line edit with its length limit; dsDatos->texto binds it and hands the same
    // edit back.
    auto linea = [this](const QString& nombre, int largo) {
        auto* e = new QLineEdit(Panel3);
        e->setObjectName(nombre);
        e->setMaxLength(largo);
        return e;
    };
    using C = EnlaceCampos::Caso;

    auto* fiscales = new QGroupBox("Datos fiscales", Panel3);
    auto* f1 = new QFormLayout(fiscales);
    // Name and CIF are bound in upper case; the e-mail below is bound in lower case.
    edNombre = dsDatos->texto(linea("edNombre", 70), "NOMBRE", C::Mayusculas);
    edCif = dsDatos->texto(linea("edCif", 15), "CIF", C::Mayusculas);
    f1->addRow("Nombre", edNombre);
    f1->addRow("Cif", edCif);
    l->addWidget(fiscales);

    auto* direccion = new QGroupBox(T("Dirección"), Panel3);
    auto* f2 = new QFormLayout(direccion);
    edDireccion = dsDatos->texto(linea("edDireccion", 55), "DIRECCION");
    edCodPostal = dsDatos->texto(linea("edCodPostal", 8), "CODPOSTAL");
    edMunicipio = dsDatos->texto(linea("edMunicipio", 70), "MUNICIPIO");
    edProvincia = dsDatos->texto(linea("edProvincia", 50), "PROVINCIA");
    btnMunicipio = new QPushButton("...", direccion);
    btnMunicipio->setObjectName("btnMunicipio");
    btnMunicipio->setToolTip("Buscar el municipio");
    auto* filaProvincia = new QHBoxLayout;
    filaProvincia->addWidget(edProvincia, 1);
    filaProvincia->addWidget(btnMunicipio);
    f2->addRow(T("Dirección"), edDireccion);
    f2->addRow(T("Código postal"), edCodPostal);
    f2->addRow("Municipio", edMunicipio);
    f2->addRow("Provincia", filaProvincia);
    l->addWidget(direccion);

    auto* contacto = new QGroupBox("Contacto", Panel3);
    auto* f3 = new QFormLayout(contacto);
    edTelefono = dsDatos->texto(linea("edTelefono", 26), "TELEFONO");
    edFax = dsDatos->texto(linea("edFax", 13), "FAX");
    edMail = dsDatos->texto(linea("edMail", 60), "MAIL", C::Minusculas);
    edWww = dsDatos->texto(linea("edWww", 50), "WWW");
    f3->addRow(T("Teléfonos"), edTelefono);
    f3->addRow("Fax", edFax);
    f3->addRow("E-mail", edMail);
    f3->addRow("Web", edWww);
    l->addWidget(contacto);

    auto* logo = new QGroupBox("Logo", Panel3);
    auto* f4 = new QHBoxLayout(logo);
    imgLogo = new QLabel(logo);
    imgLogo->setObjectName("imgLogo");
    imgLogo->setMinimumSize(kAnchoLogo, 60);
    imgLogo->setFrameShape(QFrame::StyledPanel);
    btnSeleccionaImagen = new QPushButton("Selecciona Imagen", logo);
    btnSeleccionaImagen->setObjectName("btnSeleccionaImagen");
    btnEliminaImagen = new QPushButton("Elimina Imagen", logo);
    btnEliminaImagen->setObjectName("btnEliminaImagen");
    auto* botones = new QVBoxLayout;
    botones->addWidget(btnSeleccionaImagen);
    botones->addWidget(btnEliminaImagen);
    botones->addStretch();
    f4->addWidget(imgLogo, 1);
    f4->addLayout(botones);
    l->addWidget(logo);
    l->addStretch();

    // When the CIF edit loses focus or gets Enter, CifValidado completes the number.
    connect(edCif, &QLineEdit::editingFinished, this, &TfrmEmpresa::CifValidado);
    connect(btnMunicipio, &QPushButton::clicked, this, &TfrmEmpresa::ElegirMunicipio);
    connect(btnSeleccionaImagen, &QPushButton::clicked, this, &TfrmEmpresa::ElegirImagen);
    connect(btnEliminaImagen, &QPushButton::clicked, this, &TfrmEmpresa::EliminaImagen);
    connect(qryDatos, &DatasetEditable::datosCambiados, this, &TfrmEmpresa::DibujarLogo);
    connect(qryDatos, &DatasetEditable::filaCambiada, this, &TfrmEmpresa::DibujarLogo);
}

void TfrmEmpresa::bPostClick() {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    // Any edit still in progress is confirmed first, so the validation reads through
    // qryDatos->valor the values as typed.
    ConfirmarEdicionEnCurso();
    if (const auto f = ComprobarEmpresa([this](const QString& c) { return qryDatos->valor(c).toString(); },
                                        RegionEmpresa.Pais)) {
        MostrarMensaje(f->texto, tmError, bmOk);
        // Focus goes to the field that failed, so the user can correct it at once.
        EnfocarCampo(f->campo);
        return;
    }
    if (MostrarMensaje(T(TextosEmpresa::kConfirmar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    try {
        GrabarEmpresa(*qryDatos, dm->datos, dm->transacion);
    } catch (const std::exception& e) {
        // Nothing was written; the typed values are still there to correct.
        if (qryDatos->estado() == DatasetEditable::Estado::Navegando) qryDatos->editar();
        ActualizarBotones();
        // A database error contributes its own message; any other exception contributes what().
        const auto* bd = dynamic_cast<const ErrorBD*>(&e);
        MostrarMensaje(T(TextosEditor::kErrorGrabar) + (bd ? bd->mensaje() : QString::fromUtf8(e.what())), tmError, bmOk);
        return;
    }
    ActualizarBotones();
}

// Closing and reopening brings back the values the database holds.
void TfrmEmpresa::DespuesDeCancelar() {
    qryDatos->close();
    AbrirDatos();
}

void TfrmEmpresa::CifValidado() {
    const auto estado = qryDatos->estado();
    // Acts only while the row is being edited or inserted.
    if (estado != DatasetEditable::Estado::Editando && estado != DatasetEditable::Estado::Insertando) return;
    const QString cif = qryDatos->valor("CIF").toString();
    const QString completo = CompletarCifEmpresa(cif, RegionEmpresa.Pais);
    // The value is written back only when the completion changed it, which avoids a needless write
    // and refresh.
    if (completo != cif) {
        qryDatos->setValor("CIF", completo);
        dsDatos->refrescar();
    }
}

void TfrmEmpresa::PonerMunicipio(const QString& provincia, const QString& municipio) {
    // An empty province leaves the address as it was.
    if (provincia.isEmpty() || qryDatos->fila() < 0) return;
    qryDatos->setValor("PROVINCIA", provincia);
    qryDatos->setValor("MUNICIPIO", municipio);
    dsDatos->refrescar();
    ActualizarBotones();
}

void TfrmEmpresa::ElegirMunicipio() {
    QString provincia, municipio, pais;
    // The country is returned too but not used; only province and town are copied.
    BuscarMunicipio(provincia, municipio, pais);
    PonerMunicipio(provincia, municipio);
}

void TfrmEmpresa::ElegirImagen() {
    QFileDialog Dibujo(this, "Selecciona Imagen");
    Dibujo.setObjectName("Dibujo");
    Dibujo.setNameFilters({"Imagen JPG (*.jpg)", "Imagen PNG (*.png)", "Imagen BMP (*.bmp)"});
    Dibujo.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog or no file selected leaves the logo unchanged.
    if (Dibujo.exec() != QDialog::Accepted || Dibujo.selectedFiles().isEmpty()) return;
    SeleccionaImagen(Dibujo.selectedFiles().first());
}

bool TfrmEmpresa::SeleccionaImagen(const QString& fichero) {
    if (qryDatos->fila() < 0) return false;
    QByteArray bytes;
    try {
        // Reads back the file GuardarLogo names. An ErrorLogo from it, or from an unreadable file,
        // is shown and LOGO stays as it was.
        QFile f(GuardarLogo(fichero));
        if (!f.open(QIODevice::ReadOnly)) throw ErrorLogo(QString("No se puede leer %1").arg(f.fileName()));
        bytes = f.readAll();
    } catch (const ErrorLogo& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return false;
    }
    qryDatos->setValor("LOGO", bytes);
    ActualizarBotones();
    return true;
}

void TfrmEmpresa::EliminaImagen() {
    if (qryDatos->fila() < 0) return;
    // The logo becomes the blank picture rather than an empty value.
    qryDatos->setValor("LOGO", LogoBlanco());
    ActualizarBotones();
}

void TfrmEmpresa::DibujarLogo() {
    // No data, or bytes that do not decode, give a null image, so the label is cleared.
    const QImage img = QImage::fromData(qryDatos->activo() ? qryDatos->valor("LOGO").toByteArray() : QByteArray());
    imgLogo->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
}

void AbrirEmpresa() {
    TfrmEditorRegistros::AbrirModal(new TfrmEmpresa);
}
