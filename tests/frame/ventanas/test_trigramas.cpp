// The owners' search through their trigram index and their names' n-grams kept in name order:
// the same rows as the plain "contains" search for every text, and indexes that follow the
// owners' table.
#include "AyudaVentanas.h"
#include "BusquedaTrigramas.h"
#include "Esquema.h"
#include "LecturasTablas.h"
#include "uBuscaContri.h"
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <set>

namespace {
// The owner picker's two lists: one community's owners, and those of every active community.
const char* kSqlComunidad =
    "SELECT CODIGO, CODIGOCLIENTE, NIF, APEYNOM, TEL, FAX, MAIL FROM CLIENTES WHERE CODCOMUNIDAD = :CODCOMUNIDAD "
    "ORDER BY APEYNOM";
const char* kSqlActivas =
    "SELECT C.CODIGO, C.CODIGOCLIENTE, C.NIF, C.APEYNOM, TEL, FAX, MAIL FROM CLIENTES C WHERE C.CODCOMUNIDAD IN "
    "(SELECT CODIGO FROM COMUNIDAD T WHERE T.ACTIVA = 'S' AND T.CODIGO = C.CODCOMUNIDAD) ORDER BY C.APEYNOM";

struct Propietario {
    int codigo;
    int comunidad;
    const char* apeynom;
    const char* nif;
    const char* tel;
    const char* fax;
    const char* mail;
};

// Accents, letter case, doubled spaces, numbers, short names, an accent written as a letter and
// a combining mark, and an owner of an inactive community (12).
const Propietario kPropietarios[] = {
    {1, 1, "MUÑOZ PÉREZ JOSÉ", "12345678Z", "910000001", "600111222", "Jose@Correo.es"},
    {2, 1, "MUNOZ PEREZ JOSE", "X1234567L", "910000002", nullptr, "jose@correo.es"},
    {3, 1, "muñoz pérez josé", nullptr, nullptr, "600111333", "JOSE@CORREO.ES"},
    {4, 1, "GARCÍA  ANA", "11111111H", "93 111 22 33", nullptr, nullptr},
    {5, 1, "GARCIA ANA 72", "72727272A", nullptr, nullptr, "ana72@correo.es"},
    {6, 1, "DIAZ ANA 721", "B72000000", "+34 600 72 72", nullptr, nullptr},
    {7, 1, "AB", "AB", "1", "12", "a@b"},
    {8, 1, "ABC", "ABC", "123", "123", "abc"},
    {9, 1, "JOSE\u0301 ABC", nullptr, nullptr, nullptr, nullptr},
    {10, 1, "ÁLVAREZ O'DONNELL", "Y0000000T", nullptr, nullptr, nullptr},
    {11, 1, "ABCABC ABC", nullptr, nullptr, nullptr, nullptr},
    {1202, 12, "MUÑOZ ANTIGUO", "12345678Z", nullptr, nullptr, nullptr},
};

struct Caso {
    const char* campo;   // as the picker names it
    const char* texto;   // as typed (the search trims it and upper-cases it)
    bool atajo;          // the text is searched through the index
};

const Caso kCasos[] = {
    {"APEYNOM", "MUÑ", true},        {"APEYNOM", "ñoz", true},         {"APEYNOM", "MUN", true},
    {"APEYNOM", "PÉREZ", true},      {"APEYNOM", "PEREZ", true},       {"APEYNOM", "ÉRE", true},
    {"APEYNOM", "JOSÉ", true},       {"APEYNOM", "JOSE", true},        {"APEYNOM", "OSÉ", true},
    {"APEYNOM", "ÍA  A", true},      {"APEYNOM", "IA A", true},        {"APEYNOM", " ANA 72 ", true},
    {"APEYNOM", "ANA 72", true},     {"APEYNOM", "DIAZ ANA 72", true}, {"APEYNOM", "ABC", true},
    {"APEYNOM", "BCA", true},        {"APEYNOM", "ABCABC", true},      {"APEYNOM", "O'DON", true},
    {"APEYNOM", "ZZZ", true},        {"APEYNOM", "MARTIN EVA 12", true}, {"APEYNOM", "AB", false},
    {"APEYNOM", "A", false},         {"APEYNOM", "", false},           {"APEYNOM", "A%C", false},
    {"APEYNOM", "A_C", false},       {"APEYNOM", "É", false},          {"APEYNOM", "Z", false},
    {"APEYNOM", "A ", false},        {"APEYNOM", "E\u0301", false},   {"APEYNOM", "A A", true},
    {"APEYNOM", "Z P", true},        {"APEYNOM", "MUÑOZ PÉREZ JOSÉ", true}, {"NIF", "123", true},             {"NIF", "72", false},
    {"NIF", "727", true},            {"NIF", "ABC", true},             {"NIF", "ZZZ", true},
    {"tel", "111", true},            {"tel", "72 7", true},            {"tel", "0000", true},
    {"tel", "12", false},            {"mail", "jose@", true},          {"mail", "CORREO", true},
    {"mail", "Ana7", true},          {"mail", "a@b", true},            {"mail", "zzz", true},
    {"CODIGOCLIENTE", "1", false},
};

class Trigramas : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        SembrarComunidades();
        for (const auto& p : kPropietarios) alta(p);
        commit();
        // The search reads the database: no copy of the list in memory.
        limite_ = DatosLista::limiteCopia();
        DatosLista::setLimiteCopia(0);
    }
    void TearDown() override {
        DatosLista::setLimiteCopia(limite_);
        BdPrueba::TearDown();
    }
    void alta(const Propietario& p) {
        const auto t = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, NIF, TEL, FAX, MAIL, DIR, POB, "
                 "PROVINCIA, PAIS) VALUES (:p1, :p2, :p8, :p3, :p4, :p5, :p6, :p7, 'C', 'P', 'M', 'E')",
                 {p.codigo, p.comunidad, t(p.apeynom), t(p.nif), t(p.tel), t(p.fax), t(p.mail), p.codigo + 100});
    }
    // The keys of every row the list of `sql` shows after searching the text, in order.
    static QList<int> buscar(DatosLista& d, const char* sql, const QString& campo, const QString& texto) {
        LocalizarEnLista(d, DividirEnOrden(sql), campo, texto, CondicionPropietario);
        d.traerTodo();
        QList<int> r;
        for (int i = 0; i < d.numFilas(); ++i) r << d.valor(i, "CODIGO").toInt();
        return r;
    }
    // The index's rows of one owner and column; for the name ("A"), its n-grams with their
    // length ("2:AB") and the name beside them ("=NAME").
    std::set<QString> indice(int codigo, const char* campo) {
        std::set<QString> r;
        const bool nombre = QString(campo) == "A";
        auto q = dm->NuevaConsulta(nombre ? "SELECT LARGO || ':' || NGRAMA || '=' || APEYNOM FROM CLIENTES_APEYNOM_NGRAMAS "
                                            "WHERE CODIGO = :K"
                                          : "SELECT TRIGRAMA FROM CLIENTES_TRIGRAMAS WHERE CODIGO = :K AND CAMPO = :C");
        q->bind("K", codigo);
        if (!nombre) q->bind("C", QString(campo));
        q->open();
        while (q->next()) r.insert(q->campo(0).asString());
        return r;
    }
    static std::set<QString> de(const char* texto) {
        std::set<QString> r;
        for (const QString& t : ::Trigramas(QString::fromUtf8(texto))) r.insert(t);
        return r;
    }
    // What the name's rows are for a name: every character, pair and trigram, once each.
    static std::set<QString> deNombre(const char* nombre) {
        std::set<QString> r;
        const QString n = QString::fromUtf8(nombre);
        for (int largo = 1; largo <= 3; ++largo)
            for (const QString& t : NGramas(n, largo)) r.insert(QString("%1:%2=%3").arg(largo).arg(t, n));
        return r;
    }
    // The road a search took: the walk in name order, the trigrams' rows, or the list's own.
    static QString camino(DatosLista& d) {
        return d.sql().contains("TV_ORDEN") ? "orden" : d.sql().contains("TV_TRIGRAMAS") ? "trigramas" : "";
    }
    int limite_ = 0;
};
}  // namespace

TEST_F(Trigramas, LaBusquedaPorElIndiceDaLasFilasDeLaBusquedaQueContiene) {
    for (const bool muchos : {false, true})
    for (const char* sql : {kSqlComunidad, kSqlActivas}) {
        for (const auto& c : kCasos) {
            SCOPED_TRACE(std::string(muchos ? "en orden / " : "") + std::string(sql).substr(0, 40) + " / " + c.campo +
                         " / '" + c.texto + "'");
            DatosLista atajo(dm->datos, dm->transacion), llana(dm->datos, dm->transacion);
            BuscarConTrigramas(atajo, dm->datos, dm->transacion, IndiceTrigramasPropietarios(muchos));
            for (DatosLista* d : {&atajo, &llana}) {
                d->setSql(sql);
                d->bind("CODCOMUNIDAD", 1);
                d->open();
            }
            const QString texto = QString::fromUtf8(c.texto);
            const QList<int> esperadas = buscar(llana, sql, c.campo, texto);
            EXPECT_EQ(buscar(atajo, sql, c.campo, texto), esperadas);
            // A list of most owners walks any name text without wildcards in name order.
            const QString t = texto.trimmed();
            const bool enOrden = muchos && QString(c.campo) == "APEYNOM" && !t.isEmpty() && !t.contains('%') &&
                                 !t.contains('_');
            EXPECT_EQ(camino(atajo), enOrden ? "orden" : c.atajo ? "trigramas" : "") << atajo.sql().toStdString();
            EXPECT_EQ(atajo.total(), esperadas.size());
        }
    }
}

// Typing narrows the search key by key; each key gives the rows of the plain search.
TEST_F(Trigramas, TecleandoCadaTeclaDaLasFilasDeLaBusquedaQueContiene) {
    for (const bool muchos : {false, true}) {
        DatosLista atajo(dm->datos, dm->transacion), llana(dm->datos, dm->transacion);
        BuscarConTrigramas(atajo, dm->datos, dm->transacion, IndiceTrigramasPropietarios(muchos));
        for (DatosLista* d : {&atajo, &llana}) {
            d->setSql(kSqlActivas);
            d->open();
        }
        for (const char* nombre : {"MUÑOZ PÉREZ JOSÉ", "GARCÍA  ANA", "ABCABC ABC Z"}) {
            const QString n = QString::fromUtf8(nombre);
            for (qsizetype k = 0; k <= n.size(); ++k) {
                const QString texto = k < n.size() ? n.left(k + 1) : QString();
                SCOPED_TRACE((muchos ? "en orden / " : "") + texto.toStdString());
                EXPECT_EQ(buscar(atajo, kSqlActivas, "APEYNOM", texto), buscar(llana, kSqlActivas, "APEYNOM", texto));
            }
        }
    }
}

// In name order the search reads the owners that hold the text, not those before them: a
// screen of matches at the end of the list costs what it costs at its start. Owners of equal
// names come by their codes.
TEST_F(Trigramas, EnOrdenSeLeenLosQueTienenElTextoYNoLosAnteriores) {
    // 3,000 owners sort before the 100 that hold "SA" (and "QUESADA"), which come last.
    dm->datos.ejecutarDirecto("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 3100) DO BEGIN "
                              "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, "
                              "PAIS) VALUES (5000 + :I, 1, 5000 + :I, IIF(:I < 3000, 'BLANCO ' || :I, 'QUESADA ' || "
                              "(:I - 3000)), 'C', 'P', 'M', 'E'); I = I + 1; END END",
                              dm->transacion.handle());
    // Equal names, the higher code stored first.
    ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
             "VALUES (9001, 1, 9001, 'QUESADA 0', 'C', 'P', 'M', 'E')");
    ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
             "VALUES (4001, 1, 4001, 'QUESADA 0', 'C', 'P', 'M', 'E')");
    commit();
    DatosLista d(dm->datos, dm->transacion);
    BuscarConTrigramas(d, dm->datos, dm->transacion, IndiceTrigramasPropietarios(true));
    d.setSql(kSqlActivas);
    d.open();
    for (const char* texto : {"Q", "SA", "ADA", "QUESADA 9"}) {
        SCOPED_TRACE(texto);
        const auto antes = LecturasTablas(dm->datos);
        LocalizarEnLista(d, DividirEnOrden(kSqlActivas), "APEYNOM", texto, CondicionPropietario);
        const auto despues = LecturasTablas(dm->datos);
        EXPECT_EQ(camino(d), "orden") << d.sql().toStdString();
        ASSERT_GE(d.numFilas(), QString(texto) == "QUESADA 9" ? 11 : 40);
        EXPECT_TRUE(d.valor(0, "APEYNOM").toString().startsWith("QUESADA")) << d.valor(0, "APEYNOM").toString().toStdString();
        // No owner read in table order, and of the name index no more than the screen shown
        // and the walk's steps between them.
        for (const char* tabla : {"CLIENTES", "CLIENTES_APEYNOM_NGRAMAS"}) {
            SCOPED_TRACE(tabla);
            EXPECT_EQ(despues[tabla].orden, antes[tabla].orden);
            EXPECT_LT(despues[tabla].indice - antes[tabla].indice, 8 * (d.numFilas() + 2));
        }
    }
    // The whole list of a text: every match in name order, equal names by code.
    QList<int> esperadas = {4001, 8000, 9001};
    for (int i = 1; i < 100; ++i) esperadas << 8000 + i;
    std::sort(esperadas.begin() + 3, esperadas.end(),
              [](int a, int b) { return QString::number(a - 8000) < QString::number(b - 8000); });
    EXPECT_EQ(buscar(d, kSqlActivas, "APEYNOM", "QUESADA"), esperadas);
}

TEST_F(Trigramas, ElIndiceSigueAltasCambiosYBajas) {
    // As stored: every trigram once, none for a value under three characters; of a name,
    // every character, pair and trigram once, with the name.
    EXPECT_EQ(indice(1, "A"), deNombre("MUÑOZ PÉREZ JOSÉ"));
    EXPECT_EQ(indice(11, "A"), deNombre("ABCABC ABC"));
    EXPECT_EQ(indice(7, "A"), (std::set<QString>{"1:A=AB", "1:B=AB", "2:AB=AB"}));
    EXPECT_EQ(indice(9, "A"), deNombre("JOSE\u0301 ABC"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CLIENTES_TRIGRAMAS WHERE CAMPO = 'A'"), 0);
    EXPECT_EQ(indice(1, "N"), de("12345678Z"));
    EXPECT_EQ(indice(1, "T"), de("910000001"));
    EXPECT_EQ(indice(1, "F"), de("600111222"));
    EXPECT_EQ(indice(1, "M"), de("Jose@Correo.es"));
    EXPECT_EQ(indice(3, "N"), std::set<QString>{});

    // Changed columns follow; the others keep their rows.
    ejecutar("UPDATE CLIENTES SET APEYNOM = 'MUÑOZ PÉREZ JOSÉ LUIS', NIF = NULL, MAIL = 'jose@correo.es ' "
             "WHERE CODIGO = 1");
    ejecutar("UPDATE CLIENTES SET TEL = '917000001', FAX = 'AB' WHERE CODIGO = 3");
    EXPECT_EQ(indice(1, "A"), deNombre("MUÑOZ PÉREZ JOSÉ LUIS"));
    EXPECT_EQ(indice(1, "N"), std::set<QString>{});
    EXPECT_EQ(indice(1, "M"), de("jose@correo.es "));
    EXPECT_EQ(indice(1, "T"), de("910000001"));
    EXPECT_EQ(indice(3, "T"), de("917000001"));
    EXPECT_EQ(indice(3, "F"), std::set<QString>{});
    EXPECT_EQ(indice(3, "A"), deNombre("muñoz pérez josé"));
    // A name that only gains a trailing space has its pairs and trigrams with it.
    ejecutar("UPDATE CLIENTES SET APEYNOM = 'ABC ' WHERE CODIGO = 8");
    EXPECT_EQ(indice(8, "A"), deNombre("ABC "));
    ejecutar("UPDATE CLIENTES SET APEYNOM = 'ABC' WHERE CODIGO = 8");
    EXPECT_EQ(indice(8, "A"), deNombre("ABC"));

    // A new key takes the rows with it; a deleted owner leaves none.
    ejecutar("UPDATE CLIENTES SET CODIGO = 50 WHERE CODIGO = 2");
    EXPECT_EQ(indice(2, "A"), std::set<QString>{});
    EXPECT_EQ(indice(50, "A"), deNombre("MUNOZ PEREZ JOSE"));
    EXPECT_EQ(indice(50, "N"), de("X1234567L"));
    ejecutar("DELETE FROM CLIENTES WHERE CODIGO IN (50, 5)");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CLIENTES_TRIGRAMAS WHERE CODIGO IN (2, 50, 5)"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CLIENTES_APEYNOM_NGRAMAS WHERE CODIGO IN (2, 50, 5)"), 0);

    // And the search sees it all.
    DatosLista d(dm->datos, dm->transacion);
    BuscarConTrigramas(d, dm->datos, dm->transacion, IndiceTrigramasPropietarios());
    d.setSql(kSqlActivas);
    d.open();
    EXPECT_EQ(buscar(d, kSqlActivas, "APEYNOM", "JOSÉ LUIS"), QList<int>{1});
    EXPECT_EQ(buscar(d, kSqlActivas, "APEYNOM", "MUNOZ"), QList<int>{});
    EXPECT_EQ(buscar(d, kSqlActivas, "APEYNOM", "ANA 72"), QList<int>{6});
    EXPECT_EQ(buscar(d, kSqlActivas, "tel", "7000001"), QList<int>{3});
    EXPECT_EQ(buscar(d, kSqlActivas, "tel", "600111"), (QList<int>{101, 1}));
}

// Two workstations storing owners at once meet on no row of the index.
TEST_F(Trigramas, DosPuestosDanDeAltaALaVez) {
    Tdm& otro = otroPuesto();
    ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
             "VALUES (60, 1, 160, 'GARCIA ANA', 'C', 'P', 'M', 'E')");
    ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
             "VALUES (61, 1, 161, 'GARCIA ANA', 'C', 'P', 'M', 'E')",
             {}, otro);
    commit();
    otro.transacion.commitRetaining();
    EXPECT_EQ(indice(60, "A"), deNombre("GARCIA ANA"));
    EXPECT_EQ(indice(61, "A"), deNombre("GARCIA ANA"));
}

// A database of an earlier version gets the index of the owners it already has, once.
TEST_F(Trigramas, UnaBaseAnteriorRecibeElIndiceDeSusPropietarios) {
    // A database before either index, and one with the trigrams of names (as the trigger of
    // then left them) but not their n-grams in order.
    for (const QStringList& faltan : {QStringList{"080_trigramas_propietarios", "085_nombres_propietarios"},
                                      QStringList{"085_nombres_propietarios"}}) {
        SCOPED_TRACE(faltan.join(", ").toStdString());
        QStringList antes = Esquema::scripts(Esquema::Base::Datos);
        for (const QString& f : faltan) {
            const qsizetype i = antes.indexOf(QRegularExpression(".*/" + f + "\\.sql$"));
            ASSERT_GE(i, 0);
            antes.removeAt(i);
        }
        BaseDatos d;
        d.setCadena(carpeta() + "/anterior" + QString::number(faltan.size()) + ".IB");
        d.crear();
        Esquema::actualizar(d, Esquema::Base::Datos, antes);
        d.ejecutarDirecto("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, NIF, DIR, POB, PROVINCIA, PAIS) "
                          "VALUES (1, 1, 'GARCÍA ANA', 'X1', 'C', 'P', 'M', 'E')");
        if (faltan.size() == 1) d.ejecutarDirecto("EXECUTE PROCEDURE CLIENTES_TRIGRAMAS_CAMBIO 1, 'A', NULL, 'GARCÍA ANA'");
        Esquema::actualizar(d, Esquema::Base::Datos);
        Transaccion tr({&d});
        const auto filas = [&](const char* sql) {
            Consulta q(d, tr, sql);
            q.open();
            std::set<QString> r;
            while (q.next()) r.insert(q.campo(0).asString());
            return r;
        };
        EXPECT_EQ(filas("SELECT CAMPO || TRIGRAMA FROM CLIENTES_TRIGRAMAS WHERE CODIGO = 1"), std::set<QString>{});
        EXPECT_EQ(filas("SELECT LARGO || ':' || NGRAMA || '=' || APEYNOM FROM CLIENTES_APEYNOM_NGRAMAS WHERE CODIGO = 1"),
                  deNombre("GARCÍA ANA"));
        tr.commit();
    }
}

// The owner picker searches through the index as the user types.
TEST_F(Trigramas, ElLocalizadorDePropietariosBuscaPorElIndice) {
    // More owners than a screen: every key leaves rows to read, and walks the names in order.
    for (int i = 1; i <= 70; ++i)
        ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
                 "VALUES (:p1, 1, :p1, :p2, 'C', 'P', 'M', 'E')",
                 {2000 + i, QString("ZAPATA ANA %1").arg(i)});
    commit();
    CuandoAbra<TfrmBuscaContri>([](TfrmBuscaContri* f) {
        QTest::keyClicks(f->edBuscar, "ana");
        EXPECT_TRUE(f->qrybuscar->sql().contains("TV_ORDEN")) << f->qrybuscar->sql().toStdString();
        QTest::keyClicks(f->edBuscar, " 72");
        f->qrybuscar->traerTodo();
        QList<int> r;
        for (int i = 0; i < f->qrybuscar->numFilas(); ++i) r << f->qrybuscar->valor(i, "CODIGO").toInt();
        EXPECT_EQ(r, (QList<int>{6, 5}));
        f->FlatButton1->click();
    });
    QString campo = "CODIGO";
    bool aceptado = false;
    TfrmBuscaContri::DameCampo(campo, 0, aceptado);
    EXPECT_TRUE(aceptado);
    EXPECT_EQ(campo, "6");
}
