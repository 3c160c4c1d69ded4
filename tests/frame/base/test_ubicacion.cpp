#include "BdPrueba.h"
#include "Ubicacion.h"
#include "Respondedor.h"
#include "defines.h"
#include "Esquema.h"
#include "uProgreso.h"
#include "ProgresoCreacion.h"
#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>

struct CasoUbicacion {
    const char* ubicacion;
    bool local;
    const char* principal;
    const char* informes;
};

class Ubicacion : public ::testing::TestWithParam<CasoUbicacion> {};

TEST_P(Ubicacion, ConexionDeLasDosBases) {
    const auto& c = GetParam();
    ConexionDatos r = ResolverUbicacion(QString::fromUtf8(c.ubicacion));
    EXPECT_EQ(r.local, c.local);
    EXPECT_EQ(r.principal, QString::fromUtf8(c.principal));
    EXPECT_EQ(r.informes, QString::fromUtf8(c.informes));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Ubicacion,
    ::testing::Values(
        CasoUbicacion{"SERVIDOR:D:\\tornavela", false, "SERVIDOR:D:\\tornavela\\DATOS\\datsp78.IB",
                      "SERVIDOR:D:\\tornavela\\DATOS\\LISTADOSM.IB"},
        CasoUbicacion{"LOCALHOST:/srv/tornavela", true, "/srv/tornavela/DATOS/datsp78.IB",
                      "/srv/tornavela/DATOS/LISTADOSM.IB"},
        CasoUbicacion{"localhost:/srv/tv/", true, "/srv/tv/DATOS/datsp78.IB", "/srv/tv/DATOS/LISTADOSM.IB"},
        CasoUbicacion{"/opt/tornavela", true, "/opt/tornavela/DATOS/datsp78.IB",
                      "/opt/tornavela/DATOS/LISTADOSM.IB"},
        CasoUbicacion{"D:\\tornavela", true, "D:\\tornavela\\DATOS\\datsp78.IB",
                      "D:\\tornavela\\DATOS\\LISTADOSM.IB"},
        CasoUbicacion{"servidor:/datos/tv", false, "servidor:/datos/tv/DATOS/datsp78.IB",
                      "servidor:/datos/tv/DATOS/LISTADOSM.IB"}));

TEST(Credenciales, FicheroDeLaInstalacionYEntorno) {
    QTemporaryDir dir;
    qunsetenv("TORNAVELA_DB_USER");
    qunsetenv("TORNAVELA_DB_PASSWORD");
    Credenciales vacias = LeerCredenciales(dir.path());
    EXPECT_EQ(vacias.usuario, "SYSDBA");
    EXPECT_TRUE(vacias.clave.isEmpty());

    QFile f(dir.filePath("conexion.conf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# base de datos\nusuario = OFICINA\nclave=s3cr=to\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    Credenciales c = LeerCredenciales(dir.path());
    EXPECT_EQ(c.usuario, "OFICINA");
    EXPECT_EQ(c.clave, "s3cr=to");
    // A secret file that others could read is closed to its owner.
    EXPECT_FALSE(QFile::permissions(f.fileName()) & (QFile::ReadOther | QFile::ReadGroup));

    qputenv("TORNAVELA_DB_PASSWORD", "delentorno");
    EXPECT_EQ(LeerCredenciales(dir.path()).clave, "delentorno");
    qunsetenv("TORNAVELA_DB_PASSWORD");
}

class AperturaLocal : public ::testing::Test {};

TEST_F(AperturaLocal, CreaLasDosBasesParaUnaInstalacionNuevaYLuegoLasAbre) {
    QTemporaryDir dir;
    {
        Tdm t;
        // fincas.sys has just been written: a new installation.
        UbicacionNueva = true;
        t.AbrirBasesDatos("LOCALHOST:" + dir.path());
        EXPECT_FALSE(UbicacionNueva) << "the databases are made once";
        EXPECT_TRUE(t.Conectado());
        EXPECT_TRUE(QFile::exists(dir.filePath("DATOS/datsp78.IB")));
        EXPECT_TRUE(QFile::exists(dir.filePath("DATOS/LISTADOSM.IB")));
        Consulta q(t.datos, t.transacion, "update EMPRESA set NOMBRE = 'ADMINISTRACION' where CODIGO = 1");
        q.execute();
        t.CerrarBasesDatos();   // closing commits the work
    }
    Tdm t;
    t.AbrirBasesDatos(dir.path());
    Consulta q(t.datos, t.transacion, "select NOMBRE from EMPRESA");
    ASSERT_TRUE(q.abrirPrimera());
    EXPECT_EQ(q.campo(0).asString(), "ADMINISTRACION");
    t.CargarRegionEmpresa();
    EXPECT_EQ(RegionEmpresa.Pais, QString::fromUtf8("España"));
    EXPECT_EQ(RegionEmpresa.Moneda, QString::fromUtf8("€"));
    // The main database keeps a cache large enough for the big lists in its header.
    Consulta b(t.datos, t.transacion, "select MON$PAGE_BUFFERS from MON$DATABASE");
    ASSERT_TRUE(b.abrirPrimera());
    EXPECT_EQ(b.campo(0).asInt(), 16384);
}

// The creation waits for the user's yes, and shows its progress once the question is gone.
TEST_F(AperturaLocal, EnUnaCarpetaExistenteSinBasesSoloCreaSiElUsuarioLoConfirma) {
    QTemporaryDir dir;
    UbicacionNueva = false;
    Respondedor r;
    Tdm t;
    r.responder(mrNo);
    EXPECT_THROW(t.AbrirBasesDatos(dir.path()), ErrorBD);
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().tipo, tmConfirmacion);
    EXPECT_TRUE(r.ultimo().texto.contains(QDir::toNativeSeparators(dir.path())));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("DATOS")));
    // The retry of the connection recovery does not ask twice for the same folder.
    EXPECT_THROW(t.AbrirBasesDatos("LOCALHOST:" + dir.path()), ErrorBD);
    EXPECT_EQ(r.numVistos(), 1);
    EXPECT_THROW(t.AbrirBasesDatos(dir.path(), {}, Tdm::CreacionBases::Nunca), ErrorBD);

    // The question's two sentences stay apart once its line break is removed.
    EXPECT_TRUE(r.ultimo().texto.contains(QString::fromUtf8("\". ¿Desea crear"))) << r.ultimo().texto.toStdString();

    // After the yes the question is gone and the progress window shows each step (each
    // database, each group of the schema with its first rows) before the step runs: the first
    // one before the main database's file exists. The window goes when the databases are open.
    auto ventana = [] {
        TfrmProgreso* v = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TfrmProgreso*>(w); p && p->isVisible()) v = p;
        return v;
    };
    QStringList pasos;
    bool mostrado = true, sinPregunta = true, antesDelFichero = false;
    ObservarCreacionBases([&](const QString& paso) {
        if (pasos.isEmpty()) antesDelFichero = !QFile::exists(dir.filePath("DATOS/datsp78.IB"));
        pasos << paso;
        TfrmProgreso* v = ventana();
        mostrado = mostrado && v && v->lbTexto2->text() == paso;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmMensajes*>(w) && w->isVisible()) sinPregunta = false;
    });
    Tdm otro;
    r.responder(mrSi);
    otro.AbrirBasesDatos(dir.path());
    ObservarCreacionBases({});
    EXPECT_TRUE(otro.Conectado());
    EXPECT_TRUE(QFile::exists(dir.filePath("DATOS/LISTADOSM.IB")));
    EXPECT_TRUE(mostrado) << pasos.join('\n').toStdString();
    EXPECT_TRUE(sinPregunta);
    EXPECT_TRUE(antesDelFichero);
    auto grupos = [](Esquema::Base b) {
        QSet<QString> g;
        for (const QString& s : Esquema::scripts(b)) g << s.section('/', -2, -2);
        return int(g.size());
    };
    ASSERT_EQ(pasos.size(), 2 + grupos(Esquema::Base::Datos) + grupos(Esquema::Base::Informes))
        << pasos.join('\n').toStdString();
    EXPECT_TRUE(pasos[0].contains("principal"));
    EXPECT_TRUE(pasos[1].contains("informes"));
    EXPECT_TRUE(pasos[2].contains(QString::fromUtf8("Base de datos principal: empresa")));
    EXPECT_TRUE(pasos.last().contains(QString::fromUtf8("Base de datos de informes")));
    EXPECT_EQ(ventana(), nullptr);
}

// A location that goes wrong at start: each gets a message that says what is wrong, and no
// database is created anywhere.
TEST_F(AperturaLocal, UnaUbicacionQueFallaLoDiceYNoCreaNada) {
    UbicacionNueva = false;
    const QString plantilla = BdPruebaPlantilla::carpetaPlantilla();
    auto copiar = [&](const QString& carpeta) {
        QDir().mkpath(carpeta + "/DATOS");
        for (const char* f : {"datsp78.IB", "LISTADOSM.IB"})
            QFile::copy(plantilla + "/DATOS/" + f, carpeta + "/DATOS/" + f);
    };
    QProcess otroPrograma;
    struct Caso {
        const char* que;
        std::function<QString(const QString&)> preparar;   // the location, given the test's folder
        const char* fragmento;
    };
    const std::vector<Caso> casos = {
        {"una carpeta que no existe (una unidad sin montar)",
         [](const QString& d) { return "LOCALHOST:" + d + "/no_montada"; }, "no existe o no está accesible"},
        {"un fichero de ubicación con basura", [](const QString&) { return QString::fromLatin1("ÿþ basura##"); },
         "no es válida"},
        {"una carpeta sin ruta completa", [](const QString&) { return QString("datos"); }, "no es válida"},
        {"la base de informes borrada",
         [&](const QString& d) {
             copiar(d);
             QFile::remove(d + "/DATOS/LISTADOSM.IB");
             return "LOCALHOST:" + d;
         },
         "LISTADOSM.IB"},
        {"una carpeta de solo lectura",
         [&](const QString& d) {
             copiar(d);
             // Immutable: not even the administrator may write it.
             const QString f = d + "/DATOS/datsp78.IB";
             if (QProcess::execute("chattr", {"+i", f}) != 0) return QString();
             return "LOCALHOST:" + d;
         },
         "no puede escribir"},
        {"una base abierta por otro programa",
         [&](const QString& d) {
             copiar(d);
             // Another process's engine holds the file for itself while its session lasts.
             otroPrograma.start("isql-fb", {"-user", "SYSDBA", d + "/DATOS/datsp78.IB"});
             if (!otroPrograma.waitForStarted(5000)) return QString();
             otroPrograma.write("select 1 from rdb$database;\n");
             if (!otroPrograma.waitForReadyRead(10000)) return QString();
             return "LOCALHOST:" + d;
         },
         "abierto por otro programa"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        QTemporaryDir dir;
        const QString anterior = QDir::currentPath();
        QDir::setCurrent(dir.path());   // where a relative location would land
        const QString ubicacion = c.preparar(dir.path());
        if (ubicacion.isEmpty()) {
            QDir::setCurrent(anterior);
            continue;   // this system cannot make the case (no immutable files, no isql-fb)
        }
        const QStringList antes = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QStringList datosAntes = QDir(dir.filePath("DATOS")).entryList(QDir::Files);
        Tdm t;
        try {
            t.AbrirBasesDatos(ubicacion);
            ADD_FAILURE() << "se abrió";
        } catch (const ErrorBD& e) {
            EXPECT_TRUE(e.mensaje().contains(QString::fromUtf8(c.fragmento))) << e.mensaje().toStdString();
            EXPECT_FALSE(e.explicacion().contains("network request")) << e.mensaje().toStdString();
        }
        EXPECT_FALSE(t.Conectado());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
        EXPECT_EQ(QDir(dir.filePath("DATOS")).entryList(QDir::Files), datosAntes);
        if (QFile::exists(dir.filePath("DATOS/datsp78.IB")))
            QProcess::execute("chattr", {"-i", dir.filePath("DATOS/datsp78.IB")});
        if (otroPrograma.state() != QProcess::NotRunning) {
            otroPrograma.closeWriteChannel();
            if (!otroPrograma.waitForFinished(10000)) otroPrograma.kill();
        }
        QDir::setCurrent(anterior);
    }
}

TEST(UbicacionValida, SoloRutasCompletas) {
    for (const char* u : {"LOCALHOST:/srv/tv", "/srv/tv", "D:\\tornavela", "SERVIDOR:D:\\tornavela", "srv-1.oficina/3051:/datos",
                          "\\\\SERVIDOR\\tornavela"})
        EXPECT_EQ(MotivoUbicacionNoValida(QString::fromUtf8(u)), QString()) << u;
    for (const char* u : {"", "datos", "LOCALHOST:datos", "SERV IDOR:/datos", "/srv/t*v", "SERVIDOR:datos"})
        EXPECT_NE(MotivoUbicacionNoValida(QString::fromUtf8(u)), QString()) << u;
}

TEST_F(AperturaLocal, UnServidorQueNoRespondeDaSuMensaje) {
    Tdm t;
    try {
        t.AbrirBasesDatos("127.0.0.1/1:/no/existe");
        FAIL();
    } catch (const ErrorBD& e) {
        // Never reached: not a connection "lost", and the server's words as detail.
        EXPECT_TRUE(e.explicacion().startsWith(QString::fromUtf8(TextosErrorBD::kSinServidor).section('%', 0, 0)))
            << e.mensaje().toStdString();
        EXPECT_TRUE(e.explicacion().contains("127.0.0.1/1"));
        EXPECT_FALSE(e.detalle().isEmpty());
    }
    EXPECT_FALSE(t.Conectado());
}
