/*
 * Makes temporary folders inside the run's folder and drives LibreOffice as an outside process.
 * Conversions run headless with a profile of their own inside that folder; files go in groups, and
 * each output file is checked. ConvertirADocx wraps a single conversion in a folder of its own
 * that it removes afterwards; AbrirEnWriter starts Writer with a window and does not wait for it.
 * The program is TORNAVELA_SOFFICE when that variable is set, or "soffice" otherwise.
 */
#include "LibreOffice.h"
#include "PaqueteDocx.h"
#include "utildb.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QUuid>
#include <memory>

namespace TemporalesDocumentos {

// An empty run folder throws instead of letting paths be built from the root.
QString Carpeta() {
    const QString c = ::CarpetaEjecucion();
    if (c.isEmpty()) throw ErrorPlantilla("No se puede crear la carpeta temporal de documentos");
    return c;
}

// The UUID in Id128 form, 32 hex digits with no braces or hyphens, keeps folders apart between
// calls; mkpath also creates any missing parents.
QString NuevaCarpeta(const QString& prefijo) {
    const QString ruta = Carpeta() + "/" + prefijo + "-" + QUuid::createUuid().toString(QUuid::Id128);
    if (!QDir().mkpath(ruta)) throw ErrorPlantilla("No se puede crear la carpeta temporal " + ruta);
    return ruta;
}

}  // namespace TemporalesDocumentos

namespace LibreOffice {

QString Programa() {
    const QString s = qEnvironmentVariable("TORNAVELA_SOFFICE");
    return s.isEmpty() ? QString("soffice") : s;
}

// Given as a file URL, the form that -env:UserInstallation takes.
QString PerfilPrivado() {
    // Inside the run's folder, made again when that folder was removed and made anew.
    const QString ruta = TemporalesDocumentos::Carpeta() + "/perfil-libreoffice";
    // The result of mkpath is not checked here.
    QDir().mkpath(ruta);
    return QUrl::fromLocalFile(ruta).toString();
}

namespace {

// One start of LibreOffice over a list of files. Throws when it cannot start, times out or
// fails; the caller checks every output.
QString ejecutarConversion(const QStringList& ficheros, const QString& filtro, const QString& carpeta, int segundos) {
    // The input files follow the output folder in the argument list.
    QStringList args{"-env:UserInstallation=" + PerfilPrivado(), "--headless", "--invisible", "--norestore",
                     "--nologo", "--nodefault", "--nolockcheck", "--convert-to", filtro, "--outdir", carpeta};
    args += ficheros;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Programa(), args);
    // Up to 30 seconds to start.
    if (!p.waitForStarted(30000))
        throw ErrorPlantilla("No se ha podido iniciar LibreOffice (" + Programa() +
                             "): no está instalado o no se puede ejecutar [" + p.errorString() + "]");
    QElapsedTimer reloj;
    reloj.start();
    QByteArray salida;
    // The window stays responsive while LibreOffice works. The events processed here may take
    // the process's end themselves, after which waitForFinished answers false at once: the
    // state tells that it has finished.
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(100)) {
        // The output is read while the process runs, and everything is collected for the error
        // message.
        salida += p.readAll();
        QCoreApplication::processEvents();
        // The limit is checked about every 100 ms; on timeout the process is killed and given up
        // to 5 seconds to end.
        if (reloj.elapsed() > qint64(segundos) * 1000) {
            p.kill();
            p.waitForFinished(5000);
            throw ErrorPlantilla("LibreOffice no ha terminado la conversión en " + QString::number(segundos) +
                                 " segundos");
        }
    }
    salida += p.readAll();
    const QString mensajes = QString::fromLocal8Bit(salida).trimmed();
    // A crash or a nonzero exit code throws with the collected messages.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw ErrorPlantilla("LibreOffice no ha podido convertir el documento: " + mensajes);
    return mensajes;
}

}  // namespace

// Each output is named after its input's base name plus the extension, in carpeta.
QStringList ConvertirLote(const QStringList& ficheros, const QString& filtro, const QString& extension,
                          const QString& carpeta, int segundos) {
    QDir().mkpath(carpeta);
    QStringList salida;
    for (const QString& f : ficheros) {
        const QString destino = QDir(carpeta).filePath(QFileInfo(f).completeBaseName() + "." + extension);
        // Old outputs are removed first, so a file left by an earlier run is not taken for a
        // success.
        QFile::remove(destino);
        salida << destino;
    }
    // LibreOffice ends a long batch early without a word (and with success), so the files go
    // in groups, and whatever a group left unwritten gets one more start of its own.
    constexpr int kGrupo = 200;
    // With 450 files, the groups are 0-199, 200-399 and 400-449.
    for (int i = 0; i < ficheros.size(); i += kGrupo) {
        const QStringList grupo = ficheros.mid(i, kGrupo);
        ejecutarConversion(grupo, filtro, carpeta, segundos);
        QStringList faltan;
        for (int j = 0; j < grupo.size(); ++j)
            if (QFileInfo(salida[i + j]).size() <= 0) faltan << grupo[j];
        // Retried only when some of the group's files are missing but not all of them; a group
        // that wrote nothing gets no second start.
        if (!faltan.isEmpty() && faltan.size() < grupo.size()) ejecutarConversion(faltan, filtro, carpeta, segundos);
    }
    // A missing or empty output becomes an empty string, keeping each result at its input's index.
    for (QString& s : salida)
        if (QFileInfo(s).size() <= 0) s.clear();
    return salida;
}

QStringList Convertir(const QStringList& ficheros, const QString& filtro, const QString& extension,
                      const QString& carpeta, int segundos) {
    // An empty list returns at once, without starting LibreOffice.
    if (ficheros.isEmpty()) return {};
    const QStringList salida = ConvertirLote(ficheros, filtro, extension, carpeta, segundos);
    for (int i = 0; i < salida.size(); ++i)
        if (salida[i].isEmpty())
            throw ErrorPlantilla("LibreOffice no ha podido convertir el documento " + QFileInfo(ficheros[i]).fileName());
    return salida;
}

void ConvertirADocx(const QString& origen, const QString& destino) {
    const QString dir = TemporalesDocumentos::NuevaCarpeta("conversion");
    struct Borrar {
        QString d;
        ~Borrar() { QDir(d).removeRecursively(); }
    } borrar{dir};
    // Copied under a fixed name, so the output's name is known ("salida/origen.docx") and the
    // source file is never touched.
    const QString copia = QDir(dir).filePath("origen." + QFileInfo(origen).suffix());
    if (!QFile::copy(origen, copia)) throw ErrorPlantilla("No se puede leer el documento " + origen);
    // "MS Word 2007 XML" names the export filter LibreOffice uses for the .docx.
    const QStringList r = Convertir({copia}, "docx:MS Word 2007 XML", "docx", QDir(dir).filePath("salida"));
    QFile f(r.value(0));
    if (!f.open(QIODevice::ReadOnly)) throw ErrorPlantilla("LibreOffice no ha podido convertir el documento");
    const QByteArray datos = f.readAll();
    // The destination is replaced only once the output is a valid package.
    if (!PaqueteDocx::esValido(datos)) throw ErrorPlantilla("LibreOffice no ha podido convertir el documento");
    QFile::remove(destino);
    QFile d(destino);
    if (!d.open(QIODevice::WriteOnly) || d.write(datos) != datos.size())
        throw ErrorPlantilla("No se puede escribir el documento " + destino);
}

// The process belongs to padre and is not waited for once started.
QProcess* AbrirEnWriter(const QString& fichero, QObject* padre) {
    auto* p = new QProcess(padre);
    p->start(Programa(), {"-env:UserInstallation=" + PerfilPrivado(), "--norestore", "--nologo", "--writer", fichero});
    // Not started within 30 seconds: the process is deleted and nullptr is returned.
    if (!p->waitForStarted(30000)) {
        delete p;
        return nullptr;
    }
    return p;
}

}  // namespace LibreOffice
