#include "defines.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextStream>
#include <map>
#include <memory>
#include <unistd.h>

QString UnidadPrograma;
QString CarpetaBase;
QString CarpetaPrograma;
QString UbicacionDatos;
bool UbicacionNueva = false;
QString CarpetaDocumentos;
QString IdiomaCatalan;
int IndiceIdioma = 0;
int ProgramaIniciado = 0;
bool DobleBuffer = true;
QString UsuarioActual;
TRegistroPersonal PermisosUsuario;
QString CodigoComunidadActual;
QString CodigoAsambleaActual;
QString NombreComunidadActual;
TRegistroSistemaInformatico DatosSistemaInformatico;
QString AplicacionWord;
QString DocumentoGenerado;
QString FechaDesdeSQL;
QString FechaHastaSQL;

namespace {

bool empiezaPorUnidad(const QString& s) {
    return s.size() >= 3 && s[0].isLetter() && s[0].unicode() < 128 && s[1] == ':' &&
           (s[2] == '\\' || s[2] == '/');
}

// fincas.sys written by the Windows program is in the ANSI code page; ours is UTF-8.
QString decodificar(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(bytes);
    if (!utf8.hasError()) return s;
    QStringDecoder latin(QStringDecoder::Latin1);
    return latin(bytes);
}

QString primeraLinea(const QByteArray& bytes) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    int fin = int(b.indexOf('\n'));
    if (fin >= 0) b.truncate(fin);
    return decodificar(b).trimmed();
}

void valoresIniciales() {
    // Qt always paints through a back buffer, which is what the flag asks the base windows for.
    DobleBuffer = true;
    IndiceIdioma = 0;
    ProgramaIniciado = 0;
    UnidadPrograma.clear();
    CarpetaBase.clear();
    CarpetaPrograma.clear();
    UbicacionDatos.clear();
    UbicacionNueva = false;
    CarpetaDocumentos.clear();
    IdiomaCatalan.clear();
    UsuarioActual.clear();
    PermisosUsuario = {};
    CodigoComunidadActual.clear();
    NombreComunidadActual.clear();
    CodigoAsambleaActual.clear();
    DatosSistemaInformatico = {};
    AplicacionWord.clear();
    DocumentoGenerado.clear();
    FechaDesdeSQL.clear();
    FechaHastaSQL.clear();
}

QString textoError(const QString& que, const QString& fichero, const QString& motivo) {
    return QStringLiteral("%1 el fichero de ubicación de los datos \"%2\".\n%3\n"
                          "El programa se cerrará sin modificarlo.")
        .arg(que, QDir::toNativeSeparators(fichero), motivo);
}

}  // namespace

QString UnidadDeRuta(const QString& ruta) {
    if (empiezaPorUnidad(ruta)) return ruta.left(2) + '\\';
    return QStringLiteral("/");
}

QString DerivarCarpetaDocumentos(const QString& ubicacion) {
    const QString& L = ubicacion;
    // Local: a drive path, or anything naming LOCALHOST (in capitals, as the program writes it).
    if (L.mid(1, 2) == QLatin1String(":\\") || L.contains(QLatin1String("LOCALHOST"))) {
        QString r = L;
        r.remove(QStringLiteral("LOCALHOST:"));
        r.remove(QStringLiteral("\\\\LOCALHOST\\"));
        return r;
    }
    // A folder of this machine given by its own path keeps its case.
    if (L.startsWith('/')) return L;
    QString r;
    QString quitar;  // ":X:\" for SERVER:X:\path, "\X:\" for \\SERVER\X:\path
    if (!L.startsWith(QLatin1String("\\\\"))) {
        r = (QStringLiteral("\\\\") + L).toUpper();
        quitar = QStringLiteral(":%1:\\");
    } else {
        r = L.toUpper();
        quitar = QStringLiteral("\\%1:\\");
    }
    for (char16_t unidad = u'C'; unidad <= u'Z'; ++unidad)
        r.replace(quitar.arg(QChar(unidad)), QStringLiteral("\\"));
    return r;
}

QString AplicarCarpetaRed(const QString& derivada, const QString& montada) {
    if (derivada.startsWith(QLatin1String("\\\\")) && !montada.trimmed().isEmpty())
        return QDir::cleanPath(montada.trimmed());
    return derivada;
}

QString LeerCarpetaRed(const QString& carpetaBase) {
    const QString env = qEnvironmentVariable("TORNAVELA_DOCS_RED").trimmed();
    if (!env.isEmpty()) return env;
    return LeerAjusteInstalacion(carpetaBase, QStringLiteral("documentos_red"));
}

QString LeerAjusteInstalacion(const QString& carpetaBase, const QString& nombre) {
    if (carpetaBase.isEmpty()) return {};
    QFile f(QDir(carpetaBase).filePath(QLatin1String(kFicheroAjustes)));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString linea = in.readLine().trimmed();
        if (linea.startsWith('#')) continue;
        const int igual = int(linea.indexOf('='));
        if (igual < 0) continue;
        if (linea.left(igual).trimmed().compare(nombre, Qt::CaseInsensitive) == 0) return linea.mid(igual + 1).trimmed();
    }
    return {};
}

QString InicializarDefines(const QString& ejecutable) {
    valoresIniciales();

    const QFileInfo exe(ejecutable);
    UnidadPrograma = UnidadDeRuta(exe.absoluteFilePath());
    const QString home = qEnvironmentVariable("TORNAVELA_HOME").trimmed();
    CarpetaBase = QDir::cleanPath(home.isEmpty() ? exe.absolutePath() : QDir(home).absolutePath());
    // Templates, pictures and the other files installed with the program stay beside it,
    // wherever the data and the location file live.
    CarpetaPrograma = QDir::cleanPath(exe.absolutePath());

    const QDir base(CarpetaBase);
    const QString propio = base.filePath(QLatin1String(kFicheroUbicacion));
    QDir padre(CarpetaBase);
    const bool hayPadre = padre.cdUp() && padre.absolutePath() != base.absolutePath();
    const QString raiz = hayPadre ? padre.filePath(QLatin1String(kFicheroUbicacion)) : QString();

    if (hayPadre && QFileInfo(raiz).isFile() && !QFileInfo::exists(propio)) {
        QFile origen(raiz);
        if (!origen.copy(propio)) return textoError("No se ha podido copiar", raiz, origen.errorString());
    }

    bool escribir = true;
    if (QFileInfo::exists(propio)) {
        QFile f(propio);
        if (!QFileInfo(propio).isFile() || !f.open(QIODevice::ReadOnly))
            return textoError("No se ha podido leer", propio,
                              QFileInfo(propio).isDir() ? QStringLiteral("Es una carpeta.") : f.errorString());
        const QByteArray contenido = f.readAll();
        if (f.error() != QFileDevice::NoError) return textoError("No se ha podido leer", propio, f.errorString());
        UbicacionDatos = primeraLinea(contenido);
        // An empty file holds nothing to keep; taking it as it is would put the databases in
        // whatever the current folder happens to be.
        escribir = UbicacionDatos.isEmpty() && contenido.trimmed().isEmpty();
        if (UbicacionDatos.isEmpty() && !escribir)
            return textoError("No se ha podido interpretar", propio,
                              QStringLiteral("La primera línea está vacía."));
    }
    if (escribir) {
        UbicacionDatos = QStringLiteral("LOCALHOST:") + CarpetaBase;
        QFile f(propio);
        // NewOnly unless we are replacing an empty file we have just read.
        const bool nuevo = !QFileInfo::exists(propio);
        const auto modo = nuevo ? QIODevice::WriteOnly | QIODevice::NewOnly
                                : QIODevice::WriteOnly | QIODevice::Truncate;
        if (!f.open(modo)) return textoError("No se ha podido crear", propio, f.errorString());
        const QByteArray bytes = UbicacionDatos.toUtf8();  // one line, no line end
        if (f.write(bytes) != bytes.size() || !f.flush()) {
            const QString motivo = f.errorString();
            f.close();
            if (nuevo) f.remove();  // leave no half-written location behind
            return textoError("No se ha podido escribir", propio, motivo);
        }
        UbicacionNueva = true;
    }

    CarpetaDocumentos = AplicarCarpetaRed(DerivarCarpetaDocumentos(UbicacionDatos), LeerCarpetaRed(CarpetaBase));
    return {};
}

QString CarpetaPropia() { return CarpetaBase.isEmpty() ? CarpetaPrograma : CarpetaBase; }

QString FicheroPropio(const QString& nombre) { return QDir(CarpetaPropia()).filePath(nombre); }

QString FicheroPropioLeido(const QString& nombre) {
    const QString propio = FicheroPropio(nombre);
    if (QFileInfo::exists(propio) || CarpetaPrograma.isEmpty()) return propio;
    const QString antiguo = QDir(CarpetaPrograma).filePath(nombre);
    return QFileInfo(antiguo).isFile() ? antiguo : propio;
}

QString CarpetaPropiaLeida(const QString& nombre) { return QFileInfo(FicheroPropioLeido(nombre)).absolutePath(); }

QString EscritorioActual() {
    // The Wayland display when there is one, else the X display without its screen number
    // (":0" and ":0.0" are one desktop); a session without either counts as one desktop.
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY").trimmed();
    if (!wayland.isEmpty()) return QStringLiteral("wayland-") + QFileInfo(wayland).fileName();
    QString x = qEnvironmentVariable("DISPLAY").trimmed();
    static const QRegularExpression pantalla(QStringLiteral("\\.\\d+$"));
    x.remove(pantalla);
    return x.isEmpty() ? QStringLiteral("sin-escritorio") : x;
}

namespace {
std::map<QString, std::unique_ptr<QLockFile>>& guardas() {
    static std::map<QString, std::unique_ptr<QLockFile>> g;
    return g;
}

QString ficheroGuarda(const QString& nombre) {
    // Per user: the user's runtime folder when there is one, else the temporary folder with
    // the user's id in the name.
    QString carpeta = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir()) carpeta = QDir::tempPath();
    QString limpio = nombre + QLatin1Char('@') + EscritorioActual();
    limpio.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.@-]")), QStringLiteral("_"));
    return QDir(carpeta).filePath(QStringLiteral("%1-%2.lock").arg(limpio).arg(uint(::getuid())));
}
}  // namespace

bool InstanciaUnica(const QString& nombre) {
    auto& g = guardas();
    if (g.count(nombre)) return true;  // this process holds it: a second guard is refused too
    auto cerrojo = std::make_unique<QLockFile>(ficheroGuarda(nombre));
    // Never stale by age: only the death of its holder frees it.
    cerrojo->setStaleLockTime(0);
    if (!cerrojo->tryLock(0)) return true;
    g.emplace(nombre, std::move(cerrojo));
    return false;
}

void LiberarInstanciaUnica(const QString& nombre) {
    auto& g = guardas();
    auto it = g.find(nombre);
    if (it == g.end()) return;
    it->second->unlock();
    g.erase(it);
}
