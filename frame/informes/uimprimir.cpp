/*
 * Carries one printout from data to output: the caller's datasets plus the firm's source form the
 * data, CargarPlantilla finds and reads the template through CarpetasInformes, and Preparar or
 * EmpezarPreparacion lay it out for the PDF, the print dialog or the preview. Both throw until a
 * template is loaded. The bool calls run load and output inside conMensaje, so any exception
 * becomes one message. The preview goes to the installed Visor when one is set, and otherwise to a
 * modal TfrmVistaPrevia.
 */
#include "uimprimir.h"
#include "DatosEmpresa.h"
#include "ErrorInforme.h"
#include "ExportarInforme.h"
#include "MotorInforme.h"
#include "VistaPrevia.h"
#include "defines.h"
#include "umensajes.h"
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace {
// A function-local static, so every carrier shares the one viewer that InstalarVisor sets.
TfrmImprimir::Visor& visor() {
    // Empty: the preview window, which shows the first pages while it lays out the rest.
    static TfrmImprimir::Visor v;
    return v;
}

// Strips folders and a ".fr3" or ".xml" ending: "\informes\conta_cuentas.fr3" becomes
// "/informes/conta_cuentas.fr3", then "conta_cuentas.fr3", then "conta_cuentas". Both endings are
// four characters long, so chop(4) serves either.
QString nombreBase(const QString& nombre) {
    QString n = nombre.trimmed();
    n.replace('\\', '/');
    n = n.section('/', -1);
    for (const char* ext : {".fr3", ".xml"})
        if (n.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) n.chop(4);
    return n;
}
}  // namespace

void TfrmImprimir::InstalarVisor(Visor v) { visor() = std::move(v); }

TfrmImprimir::TfrmImprimir(const QString& carpetaPrograma, QObject* parent)
    : QObject(parent), carpeta_(carpetaPrograma), empresa_(std::make_shared<FuenteEmpresa>()) {
    setObjectName("frmImprimir");
}

TfrmImprimir::~TfrmImprimir() = default;

QString TfrmImprimir::CarpetaInformes() const {
    return QDir(carpeta_.isEmpty() ? CarpetaPrograma : carpeta_).filePath("informes");
}

// An exact "<base>.xml" is tried first. Otherwise each ".xml" file of the folder is compared,
// without regard to case, by its name before the last dot, and the first match wins.
QString TfrmImprimir::ResolverPlantilla(const QString& carpetaInformes, const QString& nombre) {
    const QString base = nombreBase(nombre);
    if (base.isEmpty()) return {};
    const QDir dir(carpetaInformes);
    if (QFileInfo::exists(dir.filePath(base + ".xml"))) return dir.filePath(base + ".xml");
    const QStringList ficheros = dir.entryList({"*.xml", "*.XML", "*.Xml"}, QDir::Files | QDir::Readable);
    for (const QString& f : ficheros)
        if (QFileInfo(f).completeBaseName().compare(base, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    return {};
}

bool EsCarpetaCatalana(const QString& carpetaPrograma) {
    return QDir(carpetaPrograma).dirName().compare("cat", Qt::CaseInsensitive) == 0;
}

QString CarpetaCastellana(const QString& carpetaPrograma) {
    const QDir programa(carpetaPrograma);
    return QDir::cleanPath(EsCarpetaCatalana(carpetaPrograma) ? programa.absoluteFilePath("..") : programa.absolutePath());
}

QStringList TfrmImprimir::CarpetasInformes() const {
    // The Catalan installation keeps its own copies in "cat/informes"; a listing that has no
    // Catalan copy prints from the Spanish folder beside it rather than not at all. Each
    // language is looked for in the data folder, then in the program's.
    const QString programa = carpeta_.isEmpty() ? CarpetaPrograma : carpeta_;
    const bool catalan = EsCarpetaCatalana(programa);
    const QString raizPrograma = CarpetaCastellana(programa);
    const QDir datos(CarpetaBase);
    // The data folder counts only when it is set and is not the program's Spanish root, so for a
    // Catalan program in P/cat a data folder P is left out.
    const bool propias = !CarpetaBase.isEmpty() && QDir::cleanPath(datos.absolutePath()) != raizPrograma;
    QStringList r;
    auto idioma = [&](const QString& propia, const QString& instalada) {
        if (propias) r << propia;
        r << instalada;
    };
    // With the program in P/cat and a data folder D other than P, the list is D/cat/informes,
    // P/cat/informes, D/informes, P/informes. A Spanish program whose data folder is P gets only
    // P/informes.
    if (catalan) idioma(QDir(datos.filePath("cat")).filePath("informes"), CarpetaInformes());
    idioma(datos.filePath("informes"), catalan ? QDir(raizPrograma).filePath("informes") : CarpetaInformes());
    return r;
}

void TfrmImprimir::CargarPlantilla(const QString& nombre) {
    // Reset first, so a failed load leaves no earlier template behind and Preparar throws rather
    // than laying out the wrong one.
    plantilla_.reset();
    const QStringList carpetas = CarpetasInformes();
    QString ruta;
    for (const QString& c : carpetas)
        if (!(ruta = ResolverPlantilla(c, nombre)).isEmpty()) break;
    if (ruta.isEmpty()) {
        QStringList nombres;
        for (const QString& c : carpetas) nombres << "\"" + QDir::toNativeSeparators(c) + "\"";
        throw ErrorInforme(QString("No se encuentra la plantilla de informe \"%1\" en la carpeta %2")
                               .arg(nombreBase(nombre), nombres.join(" ni en ")));
    }
    plantilla_ = std::make_shared<const Plantilla>(Plantilla::leer(ruta));
}

ConjuntoDatos TfrmImprimir::datosCompletos() const {
    ConjuntoDatos d;
    d.publicar("fsEmpresa", empresa_);
    d.publicar("dsEmpresa", empresa_);
    d.unir(Datos);
    return d;
}

InformePreparado TfrmImprimir::Preparar() {
    if (!plantilla_) throw ErrorInforme("No se ha cargado ninguna plantilla de informe");
    return MotorInforme::preparar(plantilla_, datosCompletos());
}

std::unique_ptr<PreparacionInforme> TfrmImprimir::EmpezarPreparacion() {
    if (!plantilla_) throw ErrorInforme("No se ha cargado ninguna plantilla de informe");
    return std::make_unique<PreparacionInforme>(plantilla_, datosCompletos());
}

void TfrmImprimir::MostrarPrevio(QWidget* parent) {
    auto prep = EmpezarPreparacion();
    // A new page set-up lays the same template out again over the same datasets.
    auto base = plantilla_;
    ConjuntoDatos datos = datosCompletos();
    // Each page set-up copies the template and changes only its page, leaving the shared base
    // untouched. base and datos are captured by value, so the lambda outlives this call.
    auto conPagina = [base](const PaginaPlantilla& pg) {
        auto otra = std::make_shared<Plantilla>(*base);
        otra->pagina = pg;
        return std::shared_ptr<const Plantilla>(std::move(otra));
    };
    if (visor()) {
        visor()(prep->tomar(), parent, [conPagina, datos](const PaginaPlantilla& pg) {
            return MotorInforme::preparar(conPagina(pg), datos);
        });
        return;
    }
    // The first pages are laid out here, so that an error in them is reported as for any
    // printout; the window goes on with the rest.
    prep->avanzarHasta(TfrmVistaPrevia::kPaginasIniciales);
    TfrmVistaPrevia w(std::move(prep), parent, [conPagina, datos](const PaginaPlantilla& pg) {
        return std::make_unique<PreparacionInforme>(conPagina(pg), datos);
    });
    // The window on this stack frame owns the layout, which is released as soon as exec returns.
    w.exec();
}

void TfrmImprimir::ExportarPDF(const QString& fichero) {
    InformePreparado inf = Preparar();
    ExportarInforme::pdf(inf, fichero);
}

bool TfrmImprimir::conMensaje(const QString& plantilla, const std::function<void()>& accion) {
    const QString error = ErrorAlPreparar(nombreBase(plantilla), accion);
    if (error.isEmpty()) return true;
    MostrarMensaje(error, tmError, bmOk);
    return false;
}

bool TfrmImprimir::Mostrar(const QString& plantilla, QWidget* parent) {
    return conMensaje(plantilla, [&] {
        CargarPlantilla(plantilla);
        MostrarPrevio(parent);
    });
}

bool TfrmImprimir::ExportarPDF(const QString& plantilla, const QString& fichero) {
    return conMensaje(plantilla, [&] {
        CargarPlantilla(plantilla);
        ExportarPDF(fichero);
    });
}

bool TfrmImprimir::Imprimir(const QString& plantilla, QWidget* parent) {
    return conMensaje(plantilla, [&] {
        CargarPlantilla(plantilla);
        InformePreparado inf = Preparar();
        QPrinter impresora(QPrinter::HighResolution);
        QPrintDialog dlg(&impresora, parent);
        dlg.setMinMax(1, inf.numPaginas());
        // Cancelling returns only from the lambda, so nothing is printed and conMensaje still
        // reports true.
        if (dlg.exec() != QDialog::Accepted) return;
        // Unless the user picks a page range, 1 and 0 go to ExportarInforme::imprimir as the
        // range.
        int desde = 1, hasta = 0;
        if (dlg.printRange() == QAbstractPrintDialog::PageRange) {
            desde = dlg.fromPage();
            hasta = dlg.toPage();
        }
        ExportarInforme::imprimir(inf, impresora, desde, hasta);
    });
}
