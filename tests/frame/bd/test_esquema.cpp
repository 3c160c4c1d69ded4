#include "BdPrueba.h"
#include "Esquema.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <thread>

TEST(Esquema, DivideSentenciasConSetTerm) {
    const QString script =
        "-- comentario; con punto y coma\n"
        "create table A (X varchar(10) default ';');\n"
        "/* otro; */ insert into A values ('it''s;');\n"
        "SET TERM ^ ;\n"
        "create procedure P returns (R integer) as begin R = 1; end^\n"
        "SET TERM ; ^\n"
        "commit;";
    QStringList s = Esquema::dividirSentencias(script);
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0], "create table A (X varchar(10) default ';')");
    EXPECT_TRUE(s[1].endsWith("insert into A values ('it''s;')"));
    EXPECT_EQ(s[2], "create procedure P returns (R integer) as begin R = 1; end");
    EXPECT_EQ(s[3], "commit");
}

class EsquemaBD : public BdPrueba {};

TEST_F(EsquemaBD, BaseNuevaConTodoElEsquemaYSusFilas) {
    EXPECT_EQ(Esquema::versionBase(dm->datos), Esquema::versionPrograma(Esquema::Base::Datos));
    EXPECT_GT(Esquema::versionPrograma(Esquema::Base::Datos), 0);
    EXPECT_EQ(valor("select count(*) from EMPRESA").toInt(), 1);
    EXPECT_EQ(valor("select count(*) from CONFIGURACION").toInt(), 1);
    EXPECT_EQ(valor("select DOCU_RED from CONFIGURACION").toString(), "N");
    EXPECT_EQ(valor("select rdb$character_set_name from rdb$database").toString().trimmed(), "UTF8");
    EXPECT_EQ(valor("select mon$sql_dialect from mon$database").toInt(), 3);
}

TEST_F(EsquemaBD, AplicaLoQueFaltaYRechazaUnaBaseMasModerna) {
    // An older database: it has only the first scripts; opening it brings it up to date.
    const QStringList todos = Esquema::scripts(Esquema::Base::Datos);
    const QString fichero = carpeta() + "/vieja.IB";
    {
        BaseDatos d;
        d.setCadena(fichero);
        d.crear();
        Esquema::actualizar(d, Esquema::Base::Datos, todos.mid(0, todos.size() - 1));
        EXPECT_EQ(Esquema::versionBase(d), todos.size() - 1);
        Esquema::actualizar(d, Esquema::Base::Datos);
        EXPECT_EQ(Esquema::versionBase(d), todos.size());
        Transaccion tr({&d});
        Consulta q(d, tr, "select count(*) from ESQUEMA_SCRIPTS where SCRIPT not starting with 'rutinas/'");
        ASSERT_TRUE(q.abrirPrimera());
        EXPECT_EQ(q.campo(0).asInt(), todos.size());
        q.close();
        Consulta r(d, tr, "select count(*) from ESQUEMA_SCRIPTS where SCRIPT starting with 'rutinas/'");
        ASSERT_TRUE(r.abrirPrimera());
        EXPECT_EQ(r.campo(0).asInt(), Esquema::rutinas(Esquema::Base::Datos).size());
    }
    // A database from a newer program refuses to open and is left untouched.
    dm->CerrarBasesDatos();
    {
        BaseDatos d;
        d.setCadena(carpeta() + "/DATOS/datsp78.IB");
        d.conectar();
        d.ejecutarDirecto("update ESQUEMA_VERSION set VERSION = 99999");
    }
    Tdm t;
    try {
        t.AbrirBasesDatos(carpeta());
        FAIL() << "una base más moderna no debía abrirse";
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(e.mensaje().contains(QString::fromUtf8("más moderna"))) << e.mensaje().toStdString();
    }
    EXPECT_FALSE(t.Conectado());
    BaseDatos d;
    d.setCadena(carpeta() + "/DATOS/datsp78.IB");
    d.conectar();
    Transaccion tr({&d});
    Consulta q(d, tr, "select VERSION from ESQUEMA_VERSION");
    ASSERT_TRUE(q.abrirPrimera());
    EXPECT_EQ(q.campo(0).asInt(), 99999);
}

namespace {

// The engine's own extract of a database's metadata (isql -x), with what does not belong to the
// schema taken out: the file's name, comments (a routine's body keeps those it was sent with)
// and trailing blanks.
QStringList extracto(const QString& fichero) {
    QString isql = QStandardPaths::findExecutable("isql-fb");
    if (isql.isEmpty()) isql = QStandardPaths::findExecutable("isql");
    QProcess p;
    p.start(isql, {"-x", "-ch", "UTF8", "-user", "SYSDBA", fichero});
    p.waitForFinished(120000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QStringList r;
    for (QString l : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        if (l.contains("CREATE DATABASE")) continue;
        const int c = int(l.indexOf("--"));
        if (c >= 0) l.truncate(c);
        while (!l.isEmpty() && l.back().isSpace()) l.chop(1);
        r << l;
    }
    while (!r.isEmpty() && r.back().isEmpty()) r.removeLast();
    return r;
}

// The extract kept among the tests' data (tests/frame/bd/datos/, see its README); with
// TV_REGENERAR_ESQUEMA set, written anew from `actual` instead.
QStringList fijado(const QString& nombre, const QStringList& actual) {
    const QString ruta = QString(TV_SOURCE_DIR) + "/tests/frame/bd/datos/" + nombre;
    QFile f(ruta);
    if (qEnvironmentVariableIsSet("TV_REGENERAR_ESQUEMA")) {
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((actual.join('\n') + '\n').toUtf8());
        return actual;
    }
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
    QStringList r = QString::fromUtf8(f.readAll()).split('\n');
    while (!r.isEmpty() && r.back().isEmpty()) r.removeLast();
    return r;
}

// Where two extracts part: the differing stretch of each, with three lines around it.
std::string diferencia(const QStringList& esperado, const QStringList& obtenido) {
    if (esperado == obtenido) return {};
    qsizetype a = 0;
    while (a < esperado.size() && a < obtenido.size() && esperado[a] == obtenido[a]) ++a;
    qsizetype fe = esperado.size(), fo = obtenido.size();
    while (fe > a && fo > a && esperado[fe - 1] == obtenido[fo - 1]) --fe, --fo;
    const qsizetype desde = std::max<qsizetype>(0, a - 3);
    QString r = QString("las líneas %1 a %2 esperadas:\n").arg(a + 1).arg(fe);
    for (qsizetype i = desde; i < std::min(esperado.size(), fe + 3); ++i) r += (i >= a && i < fe ? "- " : "  ") + esperado[i] + '\n';
    r += QString("obtenidas (%1 a %2):\n").arg(a + 1).arg(fo);
    for (qsizetype i = desde; i < std::min(obtenido.size(), fo + 3); ++i) r += (i >= a && i < fo ? "+ " : "  ") + obtenido[i] + '\n';
    return r.toStdString();
}

// The database's own tables, by name.
QStringList tablas(BaseDatos& d) {
    Transaccion tr({&d});
    tr.iniciar();
    QStringList r;
    {
        Consulta q(d, tr, "select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
                          "and rdb$view_blr is null and rdb$relation_type = 0 order by 1");
        q.open();
        while (q.next()) r << q.campo(0).asString();
    }
    tr.commit();
    return r;
}

// Every row of every table, as text, table by table; of the applied list only the versioned
// scripts (the routine files' rows are the program's bookkeeping).
QStringList filas(BaseDatos& d) {
    const QStringList nombres = tablas(d);
    Transaccion tr({&d});
    tr.iniciar();
    QStringList r;
    for (const QString& t : nombres) {
        QStringList deTabla;
        Consulta q(d, tr, t == "ESQUEMA_SCRIPTS" ? "select SCRIPT from ESQUEMA_SCRIPTS where SCRIPT not starting with 'rutinas/'"
                                                : "select * from " + t);
        q.open();
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.numCampos(); ++i) campos << (q.campo(i).isNull() ? "<nulo>" : q.campo(i).toVariant().toString());
            deTabla << t + ": " + campos.join('|');
        }
        std::sort(deTabla.begin(), deTabla.end());
        r += deTabla;
    }
    tr.commit();
    return r;
}

// The program's routine files copied under `carpeta`/<kind>/, for a test to change some.
QStringList copiarRutinas(const QString& carpeta) {
    QStringList r;
    for (const QString& s : Esquema::rutinas(Esquema::Base::Datos)) {
        const QFileInfo fi(s);
        const QString destino = carpeta + '/' + fi.dir().dirName() + '/' + fi.fileName();
        QDir().mkpath(QFileInfo(destino).path());
        QFile::copy(s, destino);
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
        r << destino;
    }
    return r;
}

QString escribir(const QString& fichero, const QString& texto) {
    QDir().mkpath(QFileInfo(fichero).path());
    QFile f(fichero);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(texto.toUtf8());
    return fichero;
}

QVariant valorEn(BaseDatos& d, const QString& sql) {
    Transaccion tr({&d});
    Consulta q(d, tr, sql);
    QVariant v = q.abrirPrimera() ? q.campo(0).toVariant() : QVariant();
    q.close();
    tr.commit();
    return v;
}

// The rows a database of an earlier program should hold once brought up to date: its own, with
// the list of applied versioned scripts and the version row of this program (the scripts written
// after that program are the only rows an upgrade adds).
QStringList filasAlDia(const QStringList& antes, Esquema::Base base) {
    const QString raiz = base == Esquema::Base::Datos ? ":/db/datos/" : ":/db/informes/";
    QStringList propias;
    for (const QString& s : Esquema::scripts(base)) propias << "ESQUEMA_SCRIPTS: " + s.mid(raiz.size());
    std::sort(propias.begin(), propias.end());
    propias << QString("ESQUEMA_VERSION: 1|%1").arg(Esquema::versionPrograma(base));
    QStringList r;
    for (const QString& f : antes) {
        if (!f.startsWith("ESQUEMA_SCRIPTS: ") && !f.startsWith("ESQUEMA_VERSION: ")) r << f;
        else if (!propias.isEmpty()) {
            r += propias;
            propias.clear();
        }
    }
    return r;
}

}  // namespace

// A new database has the metadata that the program made before its routines had a file each:
// every table, column, index, generator, procedure with its parameters and body, trigger and view.
TEST_F(EsquemaBD, LosMetadatosDeUnaBaseNuevaSonLosFijados) {
    dm->CerrarBasesDatos();
    for (const auto& [fichero, nombre] : {std::pair{"datsp78.IB", "esquema_datos.sql"}, {"LISTADOSM.IB", "esquema_informes.sql"}}) {
        const QStringList actual = extracto(carpeta() + "/DATOS/" + fichero);
        ASSERT_GT(actual.size(), 10);
        EXPECT_EQ(diferencia(fijado(nombre, actual), actual), "") << nombre;
    }
}

// A database of the program as it was before (a backup with rows) opens: it ends with the
// metadata of a new one and with its rows as they were.
TEST_F(EsquemaBD, UnaBaseDelProgramaAnteriorQuedaComoUnaNuevaConSusFilas) {
    dm->CerrarBasesDatos();
    const QString vieja = carpeta() + "/VIEJA";
    QDir().mkpath(vieja + "/DATOS");
    RestaurarBaseAnterior("datos_anterior.fbk.gz", vieja + "/DATOS/datsp78.IB");
    RestaurarBaseAnterior("informes_anterior.fbk.gz", vieja + "/DATOS/LISTADOSM.IB");
    QStringList antes[2];
    {
        // Read before the program touches them.
        BaseDatos d, i;
        d.setCadena(vieja + "/DATOS/datsp78.IB");
        d.conectar();
        i.setCadena(vieja + "/DATOS/LISTADOSM.IB");
        i.conectar();
        antes[0] = filas(d);
        antes[1] = filas(i);
        // The backup's rows, and what its triggers made of them (a collection's movement).
        EXPECT_FALSE(antes[0].filter("COBRO_BASE: 1|500|").isEmpty());
        EXPECT_FALSE(antes[0].filter("COMUN_CUENTASCLIENTEMVTO: ").isEmpty());
    }
    {
        BaseDatos d, i;
        d.setCadena(vieja + "/DATOS/datsp78.IB");
        d.conectar();
        i.setCadena(vieja + "/DATOS/LISTADOSM.IB");
        i.conectar();
        const QStringList tablasAntes[2] = {tablas(d), tablas(i)};
        Esquema::actualizar(d, Esquema::Base::Datos);
        Esquema::actualizar(i, Esquema::Base::Informes);
        // The tables that the later scripts made hold what their data steps filled: the owners'
        // trigram index of the backup's owners.
        const auto deTablasAntiguas = [](const QStringList& f, const QStringList& tablas) {
            QStringList r;
            for (const QString& x : f)
                if (tablas.contains(x.section(": ", 0, 0))) r << x;
            return r;
        };
        const QStringList datos = filas(d);
        EXPECT_EQ(diferencia(filasAlDia(antes[0], Esquema::Base::Datos), deTablasAntiguas(datos, tablasAntes[0])), "");
        EXPECT_EQ(diferencia(filasAlDia(antes[1], Esquema::Base::Informes), deTablasAntiguas(filas(i), tablasAntes[1])), "");
        // The backup's owners ANA (10) and LUIS (11): their names' characters, pairs and
        // trigrams in order, and no trigram of theirs left among the other columns'.
        EXPECT_EQ(datos.filter(QRegularExpression("^CLIENTES_TRIGRAMAS: ")), QStringList{});
        QStringList nombres;
        for (const auto& [codigo, ngramas] : {std::pair{10, "A N AN NA ANA"}, {11, "L U I S LU UI IS LUI UIS"}})
            for (const QString& g : QString(ngramas).split(' '))
                nombres << QString("CLIENTES_APEYNOM_NGRAMAS: %1|%2|%3|%4")
                               .arg(g.size())
                               .arg(g, codigo == 10 ? "ANA" : "LUIS")
                               .arg(codigo);
        QStringList leidas = datos.filter(QRegularExpression("^CLIENTES_APEYNOM_NGRAMAS: "));
        std::sort(nombres.begin(), nombres.end());
        std::sort(leidas.begin(), leidas.end());
        EXPECT_EQ(leidas, nombres);
    }
    for (const auto& [fichero, nombre] : {std::pair{"datsp78.IB", "esquema_datos.sql"}, {"LISTADOSM.IB", "esquema_informes.sql"}}) {
        const QStringList nueva = extracto(carpeta() + "/DATOS/" + fichero);
        EXPECT_EQ(diferencia(nueva, extracto(vieja + "/DATOS/" + fichero)), "") << nombre;
    }
}

// A changed routine file is applied at the next start once, by one workstation when two start
// together: the other waits for the first and then finds nothing to do.
TEST_F(EsquemaBD, UnaRutinaCambiadaSeAplicaUnaVezAunqueArranquenDosPuestos) {
    dm->CerrarBasesDatos();
    const QString fichero = carpeta() + "/DATOS/datsp78.IB";
    {
        BaseDatos d;
        d.setCadena(fichero);
        d.conectar();
        d.ejecutarDirecto("CREATE TABLE PRUEBA_APLICADA (N INTEGER)");
    }
    QStringList rutinas = copiarRutinas(carpeta() + "/rutinas");
    const QString cambiada = carpeta() + "/rutinas/procedimientos/CODCOMUNIDAD.sql";
    ASSERT_TRUE(rutinas.contains(cambiada));
    {
        QFile f(cambiada);
        ASSERT_TRUE(f.open(QIODevice::Append));
        // What the file's statements now include leaves a mark each time they are applied.
        f.write("\nINSERT INTO PRUEBA_APLICADA (N) VALUES (1);\n");
    }
    // A third connection holds the version row, so that both workstations are waiting at once.
    BaseDatos tercero;
    tercero.setCadena(fichero);
    tercero.conectar();
    Transaccion retiene({&tercero});
    Consulta(tercero, retiene, "update ESQUEMA_VERSION set VERSION = VERSION where ID = 1").execute();
    std::string errores[2];
    auto arrancar = [&](int k) {
        try {
            BaseDatos d;
            d.setCadena(fichero);
            d.conectar();
            Esquema::actualizar(d, Esquema::Base::Datos, Esquema::scripts(Esquema::Base::Datos), rutinas);
        } catch (const std::exception& e) {
            errores[k] = e.what();
        }
    };
    std::thread a(arrancar, 0), b(arrancar, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    retiene.commit();
    a.join();
    b.join();
    EXPECT_EQ(errores[0], "");
    EXPECT_EQ(errores[1], "");
    EXPECT_EQ(valorEn(tercero, "select count(*) from PRUEBA_APLICADA").toInt(), 1);
    // The next start finds it applied.
    Esquema::actualizar(tercero, Esquema::Base::Datos, Esquema::scripts(Esquema::Base::Datos), rutinas);
    EXPECT_EQ(valorEn(tercero, "select count(*) from PRUEBA_APLICADA").toInt(), 1);
    EXPECT_EQ(valorEn(tercero, "select count(*) from ESQUEMA_SCRIPTS where SCRIPT starting with "
                               "'rutinas/procedimientos/CODCOMUNIDAD.sql#'").toInt(), 1);
}

// A routine that others call changes: with its parameters (its callers change with it) or only
// its body (its callers stay); they keep working, compiled against it.
TEST_F(EsquemaBD, UnaRutinaQueOtrasLlamanCambiaSinRomperlas) {
    dm->CerrarBasesDatos();
    BaseDatos d;
    d.setCadena(carpeta() + "/DATOS/datsp78.IB");
    d.conectar();
    QStringList rutinas = copiarRutinas(carpeta() + "/rutinas");
    const QString suma = carpeta() + "/rutinas/procedimientos/PRUEBA_SUMA.sql";
    const QString llama = carpeta() + "/rutinas/procedimientos/PRUEBA_LLAMA.sql";
    const QString disparo = carpeta() + "/rutinas/disparadores/PRUEBA_LLAMA_BI.sql";
    rutinas << suma << llama << disparo;
    d.ejecutarDirecto("CREATE TABLE PRUEBA_LLAMADAS (X INTEGER, R INTEGER)");
    const char* disparador =
        "SET TERM ^ ;\nCREATE OR ALTER TRIGGER PRUEBA_LLAMA_BI FOR PRUEBA_LLAMADAS ACTIVE BEFORE INSERT POSITION 0 AS\n"
        "BEGIN\n  SELECT R FROM PRUEBA_LLAMA(NEW.X) INTO NEW.R;\nEND^\nSET TERM ; ^\n";
    struct Caso {
        const char* suma;
        const char* llama;
        int esperado;   // PRUEBA_LLAMA(5)
    };
    const Caso casos[] = {
        {"CREATE OR ALTER PROCEDURE PRUEBA_SUMA (A INTEGER, B INTEGER) RETURNS (R INTEGER) AS\n"
         "BEGIN\n  R = A + B;\n  SUSPEND;\nEND",
         "CREATE OR ALTER PROCEDURE PRUEBA_LLAMA (X INTEGER) RETURNS (R INTEGER) AS\n"
         "BEGIN\n  SELECT R FROM PRUEBA_SUMA(:X, 1) INTO :R;\n  SUSPEND;\nEND",
         6},
        // Another signature: an input and the output used by the caller go.
        {"CREATE OR ALTER PROCEDURE PRUEBA_SUMA (A INTEGER) RETURNS (TOTAL INTEGER, DOBLE INTEGER) AS\n"
         "BEGIN\n  TOTAL = A + 2;\n  DOBLE = A * 2;\n  SUSPEND;\nEND",
         "CREATE OR ALTER PROCEDURE PRUEBA_LLAMA (X INTEGER) RETURNS (R INTEGER) AS\n"
         "BEGIN\n  SELECT TOTAL + DOBLE FROM PRUEBA_SUMA(:X) INTO :R;\n  SUSPEND;\nEND",
         17},
        // Only the body: the caller's file is as it was.
        {"CREATE OR ALTER PROCEDURE PRUEBA_SUMA (A INTEGER) RETURNS (TOTAL INTEGER, DOBLE INTEGER) AS\n"
         "BEGIN\n  TOTAL = A + 3;\n  DOBLE = A * 3;\n  SUSPEND;\nEND",
         nullptr, 23},
    };
    escribir(disparo, disparador);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        escribir(suma, QString("SET TERM ^ ;\n%1^\nSET TERM ; ^\n").arg(c.suma));
        if (c.llama) escribir(llama, QString("SET TERM ^ ;\n%1^\nSET TERM ; ^\n").arg(c.llama));
        ASSERT_NO_THROW(Esquema::actualizar(d, Esquema::Base::Datos, Esquema::scripts(Esquema::Base::Datos), rutinas));
        EXPECT_EQ(valorEn(d, "select R from PRUEBA_LLAMA(5)").toInt(), c.esperado);
        d.ejecutarDirecto("INSERT INTO PRUEBA_LLAMADAS (X) VALUES (5)");
        EXPECT_EQ(valorEn(d, "select max(R) from PRUEBA_LLAMADAS").toInt(), c.esperado);
        d.ejecutarDirecto("DELETE FROM PRUEBA_LLAMADAS");
        EXPECT_EQ(valorEn(d, "select count(*) from rdb$procedures where rdb$valid_blr = 0").toInt(), 0);
        EXPECT_EQ(valorEn(d, "select count(*) from rdb$triggers where rdb$valid_blr = 0").toInt(), 0);
    }
}

// What a newer program left is refused before anything is touched: a larger version, a
// versioned script or a routine file this program does not have.
TEST_F(EsquemaBD, RechazaLoQueDejoUnProgramaMasModerno) {
    dm->CerrarBasesDatos();
    const char* casos[] = {
        "update ESQUEMA_VERSION set VERSION = VERSION + 1",
        "insert into ESQUEMA_SCRIPTS (SCRIPT) values ('09_futuro/100_algo.sql')",
        "insert into ESQUEMA_SCRIPTS (SCRIPT) values ('rutinas/procedimientos/FUTURO.sql#0123')",
    };
    int k = 0;
    for (const char* caso : casos) {
        SCOPED_TRACE(caso);
        const QString otra = carpeta() + QString("/caso%1").arg(++k);
        BdPruebaPlantilla::CopiarPlantilla(otra);
        BaseDatos d;
        d.setCadena(otra + "/DATOS/datsp78.IB");
        d.conectar();
        d.ejecutarDirecto(caso);
        const QStringList antes = filas(d);
        EXPECT_THROW(Esquema::actualizar(d, Esquema::Base::Datos), Esquema::ErrorVersion);
        EXPECT_EQ(diferencia(antes, filas(d)), "");
    }
}
