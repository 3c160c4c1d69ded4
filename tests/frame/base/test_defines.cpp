// Start-up globals: the documents folder of a location, fincas.sys at start, the guard
// against a second copy.
#include "defines.h"
#include "ufondo.h"
#include "unicio.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstdlib>
#include <unistd.h>

namespace {

// Returns a marker text instead of empty bytes when the file cannot be opened, so a failed read
// never compares equal to an expected empty file.
QByteArray leer(const QString& fichero) {
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se puede leer>");
}

// Truncates any earlier content. The ASSERT ends only this helper, not the calling test, so a
// failed open shows up as a later mismatch.
void escribir(const QString& fichero, const QByteArray& bytes) {
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << fichero.toStdString();
    f.write(bytes);
}

// Sets or clears an environment variable for the life of the object.
class Entorno {
public:
    // Records whether the variable existed and what it held before changing it; a null valor
    // unsets the variable.
    Entorno(const char* nombre, const QByteArray* valor) : nombre_(nombre) {
        habia_ = qEnvironmentVariableIsSet(nombre);
        antes_ = qgetenv(nombre);
        if (valor) qputenv(nombre, *valor);
        else qunsetenv(nombre);
    }
    // Puts back the value seen at construction, or unsets the variable when it did not exist then.
    ~Entorno() {
        if (habia_) qputenv(nombre_, antes_);
        else qunsetenv(nombre_);
    }

private:
    // Kept as a pointer, so the name passed in must outlive the object; every use here passes a
    // string literal.
    const char* nombre_;
    bool habia_;
    QByteArray antes_;
};

}  // namespace

// ---------------------------------------------------------------- documents folder

struct CasoDocumentos {
    // The naming lambda turns this into the test's name, so it must be a valid identifier and
    // unique in the table.
    const char* nombre;
    const char* ubicacion;
    const char* carpeta;
};

class CarpetaDocumentosDe : public ::testing::TestWithParam<CasoDocumentos> {};

TEST_P(CarpetaDocumentosDe, Ubicacion) {
    const auto& c = GetParam();
    EXPECT_EQ(DerivarCarpetaDocumentos(QString::fromUtf8(c.ubicacion)).toStdString(), c.carpeta);
}

// Each row maps a data location to its documents folder. For "SERVIDOR:E:\datos\tornavela", the
// drive "E:" is dropped, the rest is upper-cased and a leading "\\" is added, giving
// "\\SERVIDOR\DATOS\TORNAVELA". A LOCALHOST location keeps only the path after it, with its case.
INSTANTIATE_TEST_SUITE_P(
    Tabla, CarpetaDocumentosDe,
    ::testing::Values(
        CasoDocumentos{"LocalhostConUnidad", R"(LOCALHOST:D:\tornavela)", R"(D:\tornavela)"},
        CasoDocumentos{"UnidadLocal", R"(D:\tornavela)", R"(D:\tornavela)"},
        CasoDocumentos{"UnidadLocalMinusculaConservaCaso", R"(d:\TornaVela)", R"(d:\TornaVela)"},
        CasoDocumentos{"ServidorConUnidad", R"(SERVIDOR:E:\datos\tornavela)", R"(\\SERVIDOR\DATOS\TORNAVELA)"},
        CasoDocumentos{"ServidorUnidadMinuscula", R"(servidor:e:\datos\tornavela)", R"(\\SERVIDOR\DATOS\TORNAVELA)"},
        CasoDocumentos{"RutaRedConUnidad", R"(\\SERVIDOR\D:\tornavela)", R"(\\SERVIDOR\TORNAVELA)"},
        CasoDocumentos{"RutaRedUnidadMinuscula", R"(\\servidor\d:\tornavela)", R"(\\SERVIDOR\TORNAVELA)"},
        CasoDocumentos{"RutaRedSinUnidad", R"(\\servidor\comun\tornavela)", R"(\\SERVIDOR\COMUN\TORNAVELA)"},
        CasoDocumentos{"ServidorSinUnidad", "SERVIDOR:/datos", R"(\\SERVIDOR:/DATOS)"},
        // Only the drives C to Z are taken out.
        CasoDocumentos{"ServidorUnidadA", R"(SERVIDOR:A:\x)", R"(\\SERVIDOR:A:\X)"},
        CasoDocumentos{"ServidorUnidadZ", R"(SERVIDOR:Z:\x)", R"(\\SERVIDOR\X)"},
        CasoDocumentos{"LocalhostDeRed", R"(\\LOCALHOST\D:\tornavela)", R"(D:\tornavela)"},
        // "LOCALHOST" counts only in capitals, as the program writes it.
        CasoDocumentos{"LocalhostMinusculas", R"(localhost:D:\tornavela)", R"(\\LOCALHOST\TORNAVELA)"},
        // Folders of this machine keep their case.
        CasoDocumentos{"LocalhostLinux", "LOCALHOST:/srv/TornaVela", "/srv/TornaVela"},
        CasoDocumentos{"CarpetaLinux", "/srv/TornaVela", "/srv/TornaVela"},
        CasoDocumentos{"ServidorEnEne", "SERVIDOR:C:\\Año\\tornavela", R"(\\SERVIDOR\AÑO\TORNAVELA)"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A mounted folder replaces only a "\\" network path, and its trailing slash is dropped. A blank
// mount, a Unix folder or a drive path leaves the input unchanged.
TEST(CarpetaRed, SoloUnaRutaDeRedSeCambiaPorLaMontada) {
    EXPECT_EQ(AplicarCarpetaRed(R"(\\SERVIDOR\TORNAVELA)", "/mnt/tornavela/"), "/mnt/tornavela");
    EXPECT_EQ(AplicarCarpetaRed(R"(\\SERVIDOR\TORNAVELA)", "  "), R"(\\SERVIDOR\TORNAVELA)");
    EXPECT_EQ(AplicarCarpetaRed("/srv/Docs", "/mnt/tornavela"), "/srv/Docs");
    EXPECT_EQ(AplicarCarpetaRed(R"(D:\tornavela)", "/mnt/tornavela"), R"(D:\tornavela)");
}

// A drive letter keeps its case and gets a backslash even when the path used forward slashes; a
// Unix or relative path gives "/".
TEST(UnidadDeRuta, RaizOUnidad) {
    EXPECT_EQ(UnidadDeRuta("/opt/tornavela/tornavela"), "/");
    EXPECT_EQ(UnidadDeRuta(R"(D:\tornavela\tornavela\tornavela.exe)"), R"(D:\)");
    EXPECT_EQ(UnidadDeRuta("c:/x/y"), R"(c:\)");
    EXPECT_EQ(UnidadDeRuta("relativa/x"), "/");
}

// ---------------------------------------------------------------- fincas.sys at start

// raiz/ plays the root of the drive; raiz/tornavela/ is the installation with the program.
class Arranque : public ::testing::Test {
protected:
    // The program file itself is never created. Only its folder, base, must exist, and the parent
    // of base, raiz, is where the root copy of fincas.sys is looked for.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        raiz = dir.filePath("raiz");
        base = raiz + "/tornavela";
        ASSERT_TRUE(QDir().mkpath(base));
        exe = base + "/tornavela";
    }
    QString enBase(const char* f) const { return base + "/" + f; }
    QString enRaiz(const char* f) const { return raiz + "/" + f; }

    // Both variables are cleared for every test and restored afterwards, so the user's own
    // environment cannot change where the files are looked for.
    Entorno sinHome{"TORNAVELA_HOME", nullptr};
    Entorno sinRed{"TORNAVELA_DOCS_RED", nullptr};
    QTemporaryDir dir;
    QString raiz, base, exe;
};

// With no fincas.sys anywhere, "LOCALHOST:" plus the installation folder is written beside the
// program, with no trailing newline. Nothing is written in the root.
TEST_F(Arranque, SinFicheroEscribeLaUbicacionLocalSinFinDeLinea) {
    ASSERT_EQ(InicializarDefines(exe), "");
    const QString esperada = "LOCALHOST:" + base;
    EXPECT_EQ(UbicacionDatos, esperada);
    EXPECT_EQ(leer(enBase("fincas.sys")), esperada.toUtf8());
    EXPECT_FALSE(QFile::exists(enRaiz("fincas.sys")));
    EXPECT_EQ(CarpetaBase, base);
    EXPECT_EQ(CarpetaPrograma, base);
    EXPECT_EQ(CarpetaDocumentos, base);
    EXPECT_EQ(UnidadPrograma, "/");
}

// A copy found only in the root is copied beside the program, and the root copy is left in place.
TEST_F(Arranque, SoloLaCopiaDeLaRaizSeCopiaYSeLee) {
    escribir(enRaiz("fincas.sys"), "SERVIDOR:D:\\tornavela");
    ASSERT_EQ(InicializarDefines(exe), "");
    EXPECT_EQ(UbicacionDatos, "SERVIDOR:D:\\tornavela");
    EXPECT_EQ(leer(enBase("fincas.sys")), "SERVIDOR:D:\\tornavela");
    EXPECT_EQ(leer(enRaiz("fincas.sys")), "SERVIDOR:D:\\tornavela");
    EXPECT_EQ(CarpetaDocumentos, R"(\\SERVIDOR\TORNAVELA)");
}

// When both copies exist, the program's copy wins and neither file is changed.
TEST_F(Arranque, ConLasDosGanaLaDelPrograma) {
    escribir(enRaiz("fincas.sys"), "RAIZ:C:\\x");
    escribir(enBase("fincas.sys"), "PROGRAMA:C:\\y");
    ASSERT_EQ(InicializarDefines(exe), "");
    EXPECT_EQ(UbicacionDatos, "PROGRAMA:C:\\y");
    EXPECT_EQ(leer(enBase("fincas.sys")), "PROGRAMA:C:\\y");
    EXPECT_EQ(leer(enRaiz("fincas.sys")), "RAIZ:C:\\x");
}

// Only the first line is used, with its trailing spaces and carriage return removed.
TEST_F(Arranque, SoloCuentaLaPrimeraLinea) {
    escribir(enBase("fincas.sys"), "LOCALHOST:/srv/datos  \r\nsegunda linea\r\n");
    ASSERT_EQ(InicializarDefines(exe), "");
    EXPECT_EQ(UbicacionDatos, "LOCALHOST:/srv/datos");
    EXPECT_EQ(CarpetaDocumentos, "/srv/datos");
}

// Bytes that are not valid UTF-8 are read as Latin-1, so the single byte 0xF1 becomes "ñ".
TEST_F(Arranque, FicheroDeWindowsEnCodificacionAnsi) {
    escribir(enBase("fincas.sys"), "SERVIDOR:D:\\Espa\xF1" "a");  // Latin-1 "ñ"
    ASSERT_EQ(InicializarDefines(exe), "");
    EXPECT_EQ(UbicacionDatos, QString::fromUtf8("SERVIDOR:D:\\España"));
}

TEST_F(Arranque, FicheroVacioRecibeLaUbicacionLocal) {
    // Left as it is, an empty location would put the databases in the current folder.
    escribir(enBase("fincas.sys"), "");
    ASSERT_EQ(InicializarDefines(exe), "");
    EXPECT_EQ(UbicacionDatos, "LOCALHOST:" + base);
    EXPECT_EQ(leer(enBase("fincas.sys")), ("LOCALHOST:" + base).toUtf8());
}

// An empty first line followed by more text is refused with an error, and the file is not
// rewritten.
TEST_F(Arranque, PrimeraLineaVaciaConMasTextoEsUnErrorYNoSeToca) {
    escribir(enBase("fincas.sys"), "\nSERVIDOR:D:\\x");
    EXPECT_NE(InicializarDefines(exe), "");
    EXPECT_EQ(leer(enBase("fincas.sys")), "\nSERVIDOR:D:\\x");
}

TEST_F(Arranque, TornavelaHomeFijaLaCarpetaBase) {
    const QString otra = dir.filePath("otra/instalacion");
    ASSERT_TRUE(QDir().mkpath(otra));
    const QByteArray valor = otra.toUtf8();
    Entorno home("TORNAVELA_HOME", &valor);
    // This file sits in the parent of the installation named by TORNAVELA_HOME, so it plays the
    // root copy. It is copied into the new base folder, and nothing is created beside the program.
    escribir(dir.filePath("otra/fincas.sys"), "LOCALHOST:/srv/otra");
    ASSERT_EQ(InicializarDefines(exe), "");
    EXPECT_EQ(CarpetaBase, otra);
    EXPECT_EQ(CarpetaPrograma, base);   // the program's own files stay beside it
    EXPECT_EQ(UbicacionDatos, "LOCALHOST:/srv/otra");
    EXPECT_EQ(leer(otra + "/fincas.sys"), "LOCALHOST:/srv/otra");
    EXPECT_FALSE(QFile::exists(enBase("fincas.sys")));
}

TEST_F(Arranque, CarpetaDeRedMontada) {
    escribir(enBase("fincas.sys"), "SERVIDOR:D:\\tornavela");
    // The key may have spaces around "=", and comment lines and other keys are skipped.
    escribir(enBase("conexion.conf"), "usuario=SYSDBA\n# comentario\ndocumentos_red = /mnt/tornavela\n");
    ASSERT_EQ(InicializarDefines(exe), "");
    EXPECT_EQ(CarpetaDocumentos, "/mnt/tornavela");

    const QByteArray valor = "/media/red";
    // The environment variable takes precedence over conexion.conf; the Entorno restores it when
    // the test ends.
    Entorno red("TORNAVELA_DOCS_RED", &valor);
    ASSERT_EQ(InicializarDefines(exe), "");
    EXPECT_EQ(CarpetaDocumentos, "/media/red");
}

// Every global set here must go back to its start value, so a second start in the same process
// begins clean.
TEST_F(Arranque, GlobalesVuelvenASuValorInicial) {
    IndiceIdioma = 1;
    ProgramaIniciado = 1;
    UsuarioActual = "PEPE";
    PermisosUsuario.PROHIBIR_DAR_PAGOS = "S";
    CodigoComunidadActual = "12";
    ASSERT_EQ(InicializarDefines(exe), "");
    EXPECT_EQ(IndiceIdioma, 0);
    EXPECT_EQ(ProgramaIniciado, 0);
    EXPECT_TRUE(UsuarioActual.isEmpty());
    EXPECT_TRUE(PermisosUsuario.PROHIBIR_DAR_PAGOS.isEmpty());
    EXPECT_TRUE(CodigoComunidadActual.isEmpty());
    EXPECT_TRUE(IdiomaCatalan.isEmpty());
}

// The tests run as any user (root too), so "cannot read" and "cannot write" are made with a
// folder in the file's place and with a missing installation folder, not with permissions.
TEST_F(Arranque, FicheroIlegibleDaErrorYNadaSeSobrescribe) {
    // A folder named fincas.sys cannot be read as a file. The error names the file, the folder's
    // content stays, and the root copy is not copied over it.
    ASSERT_TRUE(QDir().mkpath(enBase("fincas.sys")));
    escribir(enBase("fincas.sys/dentro"), "x");
    escribir(enRaiz("fincas.sys"), "RAIZ:C:\\x");
    const QString error = InicializarDefines(exe);
    EXPECT_TRUE(error.contains("fincas.sys")) << error.toStdString();
    EXPECT_EQ(leer(enBase("fincas.sys/dentro")), "x");
    EXPECT_EQ(leer(enRaiz("fincas.sys")), "RAIZ:C:\\x");
}

TEST_F(Arranque, CarpetaSinEscrituraDaError) {
    // The program's folder, base/no_existe, does not exist, so fincas.sys cannot be written there,
    // and the folder is not created on the way.
    const QString noHay = base + "/no_existe/tornavela";  // its folder is missing
    const QString error = InicializarDefines(noHay);
    EXPECT_TRUE(error.contains("fincas.sys")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(base + "/no_existe"));
}

TEST_F(Arranque, CopiaDeLaRaizQueNoSePuedeCopiarDaErrorYNoSeToca) {
    // Here base is the parent of the missing program folder, so its fincas.sys plays the root
    // copy. Copying it fails, and the file must stay unchanged.
    escribir(base + "/fincas.sys", "RAIZ:C:\\x");   // base is the "root" of a missing folder
    const QString error = InicializarDefines(base + "/no_existe/tornavela");
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(leer(base + "/fincas.sys"), "RAIZ:C:\\x");
}

TEST_F(Arranque, SiNoSePuedeLeerComoNoRoot) {
    // root ignores file permissions, so a write-only file would still be readable and the case
    // cannot be made.
    if (::getuid() == 0) GTEST_SKIP() << "root reads any file";
    escribir(enBase("fincas.sys"), "SERVIDOR:D:\\x");
    QFile::setPermissions(enBase("fincas.sys"), QFile::WriteOwner);
    EXPECT_FALSE(InicializarDefines(exe).isEmpty());
    // Read permission is given back so leer can check that the file was not overwritten.
    QFile::setPermissions(enBase("fincas.sys"), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(leer(enBase("fincas.sys")), "SERVIDOR:D:\\x");
}

// ---------------------------------------------------------------- single instance

namespace {
// A child process of this test binary that runs one guard action and ends with its answer.
// Roles: "probar" asks for the guard (exit 1 when refused, 0 when taken); "abandonar" takes
// the guard and dies without letting it go.
const char* const kRol = "TV_ROL_INSTANCIA";
// Name of the guard the child process works on, passed through the environment together with kRol.
const char* const kNombre = "TV_NOMBRE_INSTANCIA";

// `display` (when given) is the X display the child is started for, as a second desktop.
int hijo(const QString& rol, const QString& nombre, const QString& display = {}) {
    // Reruns this same test binary filtered to EntreProcesos, whose first lines read the role and
    // act on it. Returns -1 when the child does not end within 30 seconds and -2 when it crashes,
    // so neither can pass as 0 or 1.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kRol, rol);
    env.insert(kNombre, nombre);
    if (!display.isEmpty()) {
        // WAYLAND_DISPLAY is removed because it takes precedence over DISPLAY when the desktop is
        // worked out, as UnaCopiaPorEscritorio shows.
        env.remove("WAYLAND_DISPLAY");
        env.insert("DISPLAY", display);
    }
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=InstanciaUnica.EntreProcesos"});
    if (!p.waitForFinished(30000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

QString nombreUnico(const char* base) {
    // The process id and a random number keep the guard names of parallel runs apart, and apart
    // from guards left by earlier runs.
    return QString("%1_%2_%3").arg(base).arg(QCoreApplication::applicationPid()).arg(std::rand());
}
}  // namespace

TEST(InstanciaUnica, EntreProcesos) {
    const QString rol = qEnvironmentVariable(kRol);
    // In a child, std::_Exit ends the process at once with the answer as exit code, without
    // running the remaining tests or any clean-up. InstanciaUnica returns false when it takes the
    // guard and true when the guard is already held.
    if (rol == "probar") std::_Exit(InstanciaUnica(qEnvironmentVariable(kNombre)) ? 1 : 0);
    if (rol == "abandonar") {
        // The guard is taken and the process ends without LiberarInstanciaUnica, as a crash would.
        InstanciaUnica(qEnvironmentVariable(kNombre));
        std::_Exit(0);
    }

    const QString nombre = nombreUnico("tvprueba");
    // The parent must hold the guard itself before the children try it.
    ASSERT_FALSE(InstanciaUnica(nombre));
    EXPECT_EQ(hijo("probar", nombre), 1) << "otro proceso no debe poder arrancar";
    LiberarInstanciaUnica(nombre);
    EXPECT_EQ(hijo("probar", nombre), 0) << "liberada, otro proceso sí arranca";

    // The guard of a process that died does not stop the next start.
    const QString muerto = nombreUnico("tvmuerto");
    ASSERT_EQ(hijo("abandonar", muerto), 0);
    // The dead child's guard no longer counts, so the parent takes it.
    EXPECT_FALSE(InstanciaUnica(muerto));
    LiberarInstanciaUnica(muerto);
}

TEST(InstanciaUnica, UnaCopiaPorEscritorio) {
    // This process holds the guard on display :71; a copy on :72 starts, one on :71 (or :71.0,
    // the same desktop) is refused.
    const QByteArray antesX = qgetenv("DISPLAY"), antesW = qgetenv("WAYLAND_DISPLAY");
    // Without WAYLAND_DISPLAY, the desktop comes from DISPLAY, so ":71" identifies this process's
    // desktop.
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("DISPLAY", ":71");
    EXPECT_EQ(EscritorioActual(), ":71");
    const QString nombre = nombreUnico("tvescritorio");
    ASSERT_FALSE(InstanciaUnica(nombre));
    EXPECT_EQ(hijo("probar", nombre, ":72"), 0) << "otro escritorio del mismo usuario arranca";
    EXPECT_EQ(hijo("probar", nombre, ":71"), 1);
    EXPECT_EQ(hijo("probar", nombre, ":71.0"), 1);
    LiberarInstanciaUnica(nombre);
    // WAYLAND_DISPLAY wins over DISPLAY, and only the last part of its path is kept, behind the
    // "wayland-" prefix.
    qputenv("WAYLAND_DISPLAY", "/run/user/1/wayland-0");
    EXPECT_EQ(EscritorioActual(), "wayland-wayland-0");
    // Restores both variables; a null saved value unsets the variable again.
    for (auto [variable, valor] : {std::pair{"DISPLAY", antesX}, std::pair{"WAYLAND_DISPLAY", antesW}})
        valor.isNull() ? qunsetenv(variable) : qputenv(variable, valor);
}

TEST(InstanciaUnica, MismoProcesoYNombresDistintos) {
    const QString a = nombreUnico("tva"), b = nombreUnico("tvb");
    ASSERT_FALSE(InstanciaUnica(a));
    // Asking again for a name this process already holds is refused, while a different name is
    // independent.
    EXPECT_TRUE(InstanciaUnica(a));
    EXPECT_FALSE(InstanciaUnica(b));
    LiberarInstanciaUnica(a);
    EXPECT_FALSE(InstanciaUnica(a));
    LiberarInstanciaUnica(a);
    LiberarInstanciaUnica(b);
}

// ---------------------------------------------------------------- splash and background

TEST(Presentacion, SeCierraSolaYSeLibera) {
    QElapsedTimer reloj;
    reloj.start();
    bool visto = false;
    // The timer fires during the splash's own modal loop, so the splash is the active modal widget
    // at that moment.
    QTimer::singleShot(20, [&] { visto = qobject_cast<TfrmInicio*>(QApplication::activeModalWidget()); });
    MostrarPresentacion(200);
    EXPECT_TRUE(visto);
    // MostrarPresentacion blocks for about the 200 ms asked. The 10 ms margin allows for timer
    // accuracy, and the upper bound catches a hang.
    EXPECT_GE(reloj.elapsed(), 190);
    EXPECT_LT(reloj.elapsed(), 5000);
    // Processing events runs any deferred deletion, after which no splash may remain among the
    // top-level widgets.
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TfrmInicio*>(w), nullptr);
}

TEST(Presentacion, ImagenDibujada) {
    const QImage img = ImagenInicio(QSize(800, 600));
    ASSERT_EQ(img.size(), QSize(800, 600));
    // The top and bottom pixels differ, which shows that something was drawn on the picture.
    EXPECT_NE(img.pixel(10, 10), img.pixel(10, 590));  // not a blank picture
}

TEST(Fondo, HijoMaximizadoSinBorde) {
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    // Returns the sub-window holding the background form, which must be the area's only
    // sub-window, maximized and frameless.
    QMdiSubWindow* sub = MostrarFondo(&area);
    QApplication::processEvents();
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(qobject_cast<Tfrmfondo*>(sub->widget()));
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_TRUE(sub->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(area.subWindowList().size(), 1);
}
