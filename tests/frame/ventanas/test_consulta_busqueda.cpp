// The search SQL built from a list's text: where ORDER BY and WHERE are, and the condition.
#include "ConsultaBusqueda.h"
#include <gtest/gtest.h>

// One split case: the input SQL and the expected body and ORDER BY parts.
struct CasoDivision {
    const char* nombre;
    const char* sql;
    const char* cuerpo;
    const char* orden;
};

class DividirEnOrdenTest : public ::testing::TestWithParam<CasoDivision> {};

// The body keeps the space before ORDER BY, and the order part starts at the keyword. For example,
// "SELECT * FROM T ORDER BY A" splits into "SELECT * FROM T " and "ORDER BY A".
TEST_P(DividirEnOrdenTest, CortaSoloEnElOrderByPropio) {
    const auto& c = GetParam();
    const PartesSql p = DividirEnOrden(QString::fromUtf8(c.sql));
    EXPECT_EQ(p.cuerpo, QString::fromUtf8(c.cuerpo));
    EXPECT_EQ(p.orden, QString::fromUtf8(c.orden));
}

// The split ignores ORDER BY inside parentheses, string literals, quoted identifiers, comments and
// parameter names, and ignores ORDERNUM. It matches in any case and keeps the spacing between the
// keywords, as in "order  by a".
INSTANTIATE_TEST_SUITE_P(
    Casos, DividirEnOrdenTest,
    ::testing::Values(
        CasoDivision{"SinOrder", "SELECT * FROM T", "SELECT * FROM T", ""},
        CasoDivision{"Simple", "SELECT * FROM T ORDER BY A", "SELECT * FROM T ", "ORDER BY A"},
        CasoDivision{"Minusculas", "select * from t order  by a", "select * from t ", "order  by a"},
        CasoDivision{"EnSubconsulta", "SELECT (SELECT FIRST 1 X FROM U ORDER BY X) FROM T",
                     "SELECT (SELECT FIRST 1 X FROM U ORDER BY X) FROM T", ""},
        CasoDivision{"EnTexto", "SELECT * FROM T WHERE A = 'ORDER BY' ORDER BY B",
                     "SELECT * FROM T WHERE A = 'ORDER BY' ", "ORDER BY B"},
        CasoDivision{"ColumnaOrder", "SELECT ORDERNUM FROM T", "SELECT ORDERNUM FROM T", ""},
        CasoDivision{"IdentificadorEntreComillas", "SELECT \"ORDER BY\" FROM T", "SELECT \"ORDER BY\" FROM T", ""},
        CasoDivision{"Comentario", "SELECT * FROM T -- ORDER BY X\n", "SELECT * FROM T -- ORDER BY X\n", ""},
        CasoDivision{"Parametro", "SELECT * FROM T WHERE A = :ORDER", "SELECT * FROM T WHERE A = :ORDER", ""}),
    [](const auto& i) { return std::string(i.param.nombre); });

// One case: the input SQL and the expected result.
struct CasoCondicion {
    const char* nombre;
    const char* cuerpo;
    const char* esperado;
};

class AnadirCondicionTest : public ::testing::TestWithParam<CasoCondicion> {};

// The condition joins the statement's own WHERE. That WHERE's condition is put in parentheses and
// ANDed, so an OR cannot absorb the new condition. With no WHERE, one is added before GROUP BY or
// at the end, without doubling a trailing space.
TEST_P(AnadirCondicionTest, VaAlWherePropio) {
    const auto& c = GetParam();
    EXPECT_EQ(AnadirCondicion(QString::fromUtf8(c.cuerpo), "X = 1"), QString::fromUtf8(c.esperado));
}

// A WHERE inside a subquery or inside a string does not count as the statement's own WHERE.
INSTANTIATE_TEST_SUITE_P(
    Casos, AnadirCondicionTest,
    ::testing::Values(
        CasoCondicion{"SinWhere", "SELECT * FROM T", "SELECT * FROM T WHERE X = 1"},
        CasoCondicion{"SinWhereConEspacio", "SELECT * FROM T ", "SELECT * FROM T WHERE X = 1"},
        CasoCondicion{"ConWhere", "SELECT * FROM T WHERE A = :A", "SELECT * FROM T WHERE (A = :A) AND X = 1"},
        CasoCondicion{"OrEntreParentesis", "SELECT * FROM T WHERE A = 1 OR B = 2",
                      "SELECT * FROM T WHERE (A = 1 OR B = 2) AND X = 1"},
        CasoCondicion{"WhereDeSubconsulta", "SELECT * FROM T C WHERE C.K IN (SELECT K FROM U WHERE U.A = 1)",
                      "SELECT * FROM T C WHERE (C.K IN (SELECT K FROM U WHERE U.A = 1)) AND X = 1"},
        CasoCondicion{"SoloSubconsultaConWhere", "SELECT (SELECT MAX(A) FROM U WHERE U.B = T.B) FROM T",
                      "SELECT (SELECT MAX(A) FROM U WHERE U.B = T.B) FROM T WHERE X = 1"},
        CasoCondicion{"AntesDeGroupBy", "SELECT A, COUNT(*) FROM T GROUP BY A",
                      "SELECT A, COUNT(*) FROM T WHERE X = 1 GROUP BY A"},
        CasoCondicion{"WhereYGroupBy", "SELECT A FROM T WHERE B = 1 GROUP BY A",
                      "SELECT A FROM T WHERE (B = 1) AND X = 1 GROUP BY A"},
        CasoCondicion{"WhereEnTexto", "SELECT * FROM T WHERE A = 'WHERE'",
                      "SELECT * FROM T WHERE (A = 'WHERE') AND X = 1"},
        CasoCondicion{"TextoWhereSinWhere", "SELECT 'WHERE' AS W FROM T",
                      "SELECT 'WHERE' AS W FROM T WHERE X = 1"}),
    [](const auto& i) { return std::string(i.param.nombre); });

// The join tests reuse CasoCondicion: the input SQL and the expected result.
class UnirTrasPrimeraTablaTest : public ::testing::TestWithParam<CasoCondicion> {};

// The join clause of a search goes right after the first table of the statement's own FROM.
TEST_P(UnirTrasPrimeraTablaTest, VaTrasLaPrimeraTablaYSuAlias) {
    // A fixed join clause is inserted into each case.
    const auto& c = GetParam();
    EXPECT_EQ(UnirTrasPrimeraTabla(QString::fromUtf8(c.cuerpo), "RIGHT JOIN (SELECT K FROM I) X ON X.K = K"),
              QString::fromUtf8(c.esperado));
}

// The clause goes after the first table and its alias, with or without AS, and before a comma,
// another JOIN, WHERE or ORDER BY. A FROM in a select-list subquery is skipped. When the first
// source is itself a subquery, the statement comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Casos, UnirTrasPrimeraTablaTest,
    ::testing::Values(
        CasoCondicion{"SinAlias", "SELECT A FROM T WHERE B = 1",
                      "SELECT A FROM T RIGHT JOIN (SELECT K FROM I) X ON X.K = K WHERE B = 1"},
        CasoCondicion{"AlFinal", "SELECT A FROM T", "SELECT A FROM T RIGHT JOIN (SELECT K FROM I) X ON X.K = K"},
        CasoCondicion{"ConAlias", "select c.a from t c where c.b in (select b from u where u.c = c.c)",
                      "select c.a from t c RIGHT JOIN (SELECT K FROM I) X ON X.K = K where c.b in (select b from u where "
                      "u.c = c.c)"},
        CasoCondicion{"AliasConAs", "SELECT A FROM T AS C ORDER BY A",
                      "SELECT A FROM T AS C RIGHT JOIN (SELECT K FROM I) X ON X.K = K ORDER BY A"},
        CasoCondicion{"OtraTablaTrasComa", "SELECT A FROM T, U WHERE T.B = U.B",
                      "SELECT A FROM T RIGHT JOIN (SELECT K FROM I) X ON X.K = K, U WHERE T.B = U.B"},
        CasoCondicion{"AliasYOtraTabla", "SELECT A FROM T C, U D WHERE C.B = D.B",
                      "SELECT A FROM T C RIGHT JOIN (SELECT K FROM I) X ON X.K = K, U D WHERE C.B = D.B"},
        CasoCondicion{"AntesDeUnJoin", "SELECT A FROM T LEFT JOIN U ON U.B = T.B",
                      "SELECT A FROM T RIGHT JOIN (SELECT K FROM I) X ON X.K = K LEFT JOIN U ON U.B = T.B"},
        CasoCondicion{"FromEnSubconsultaDelSelect", "SELECT (SELECT MAX(A) FROM U) FROM T",
                      "SELECT (SELECT MAX(A) FROM U) FROM T RIGHT JOIN (SELECT K FROM I) X ON X.K = K"},
        CasoCondicion{"PrimeraEsSubconsulta", "SELECT A FROM (SELECT A FROM T) S",
                      "SELECT A FROM (SELECT A FROM T) S"}),
    [](const auto& i) { return std::string(i.param.nombre); });

TEST(CondicionBusqueda, TextoContieneYEnteroEmpiezaPorComoParametro) {
    // The text is trimmed, put in upper case, wrapped in % and bound as TV_BUSCAR, so the quote in
    // "o'bri" stays out of the SQL.
    auto t = CondicionLike("NOMBRE", TipoCampoBusqueda::Texto, "  o'bri ");
    EXPECT_EQ(t.sql, "NOMBRE LIKE :TV_BUSCAR");
    ASSERT_EQ(t.parametros.size(), 1);
    EXPECT_EQ(t.parametros[0].second.toString(), "%O'BRI%");

    // Integer columns are cast to VARCHAR(40) and matched by prefix, so "12" becomes "12%".
    auto e = CondicionLike("CODIGO", TipoCampoBusqueda::Entero, "12");
    EXPECT_EQ(e.sql, "CAST(CODIGO AS VARCHAR(40)) LIKE :TV_BUSCAR");
    EXPECT_EQ(e.parametros[0].second.toString(), "12%");

    // Empty text: the lists drop the condition, the lookup dialogs keep "contains nothing".
    EXPECT_TRUE(CondicionLike("NOMBRE", TipoCampoBusqueda::Texto, "  ").vacia());
    // With Contiene, empty text still yields a condition whose parameter is "%%".
    EXPECT_EQ(CondicionLike("NOMBRE", TipoCampoBusqueda::Texto, "", VacioEnTexto::Contiene)
                  .parametros[0].second.toString(), "%%");
    // An empty integer search stays empty even with Contiene.
    EXPECT_TRUE(CondicionLike("CODIGO", TipoCampoBusqueda::Entero, "", VacioEnTexto::Contiene).vacia());
}

TEST(CondicionBusqueda, PropietarioBuscaMailEnAmbosCasosYTelefonoEnFax) {
    // mail is matched twice: against the upper-case text and against the lower-case text, under
    // two parameters joined by OR.
    auto m = CondicionPropietario("mail", TipoCampoBusqueda::Texto, "Ana@X");
    EXPECT_EQ(m.sql, "((MAIL LIKE :TV_BUSCAR) OR (MAIL LIKE :TV_BUSCAR_MIN))");
    EXPECT_EQ(m.parametros[0].second.toString(), "%ANA@X%");
    EXPECT_EQ(m.parametros[1].second.toString(), "%ana@x%");
    // tel uses one parameter for both TEL and FAX, and any other field gets a single LIKE.
    auto t = CondicionPropietario("tel", TipoCampoBusqueda::Texto, "600");
    EXPECT_EQ(t.sql, "((TEL LIKE :TV_BUSCAR) OR (FAX LIKE :TV_BUSCAR))");
    EXPECT_EQ(CondicionPropietario("APEYNOM", TipoCampoBusqueda::Texto, "a").sql, "APEYNOM LIKE :TV_BUSCAR");
}

// Whether the rows of a text can be picked in memory out of those of an earlier text.
TEST(CondicionBusqueda, UnTextoQueAlargaOtroReduceSusFilas) {
    // These helpers build text conditions for any column, and the owner conditions for mail and
    // tel.
    const auto texto = [](const char* campo, const char* t) {
        return CondicionLike(campo, TipoCampoBusqueda::Texto, t);
    };
    const auto mail = [](const char* t) { return CondicionPropietario("mail", TipoCampoBusqueda::Texto, t); };
    const auto tel = [](const char* t) { return CondicionPropietario("tel", TipoCampoBusqueda::Texto, t); };
    // reduce is true only when the earlier condition was on the same column (a table prefix is
    // ignored) and the new text contains the earlier text regardless of case. "IA M" contains "A",
    // for example. Wildcards, integer prefixes, a mail condition compared with a plain one, and an
    // empty earlier condition give false.
    struct Caso {
        CondicionBusqueda nueva, anterior;
        bool reduce;
    } casos[] = {
        {texto("C.APEYNOM", "gar"), texto("APEYNOM", "GA"), true},   // the same column, as typed
        {texto("APEYNOM", "IA M"), texto("APEYNOM", "A"), true},     // contains it anywhere
        {texto("APEYNOM", "GA"), texto("APEYNOM", "GAR"), false},    // shorter
        {texto("APEYNOM", "GAS"), texto("APEYNOM", "GAR"), false},
        {texto("NIF", "GAR"), texto("APEYNOM", "GA"), false},        // another field
        {texto("APEYNOM", "GA_"), texto("APEYNOM", "GA"), false},    // wildcards are the database's
        {texto("APEYNOM", "GA%R"), texto("APEYNOM", "GA"), false},
        {CondicionLike("CODIGO", TipoCampoBusqueda::Entero, "12"),
         CondicionLike("CODIGO", TipoCampoBusqueda::Entero, "1"), false},
        {mail("Ana@"), mail("an"), true},
        {mail("Ana@"), texto("MAIL", "AN"), false},
        {tel("6001"), tel("600"), true},
        {texto("APEYNOM", "GA"), CondicionBusqueda{}, false},        // no earlier condition
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nueva.sql.toStdString() + " / " + c.anterior.sql.toStdString());
        EXPECT_EQ(c.nueva.reduce(c.anterior), c.reduce);
    }
    // A mail condition keeps both texts, and a tel condition keeps both columns.
    EXPECT_EQ(mail("Ana@").textos, QStringList({"ANA@", "ana@"}));
    EXPECT_EQ(tel("600").columnas, QStringList({"TEL", "FAX"}));
}

TEST(CondicionBusqueda, SoloReferenciasDeColumna) {
    // A column reference is a name, optionally qualified by a table, and either part may be
    // quoted. Expressions, semicolons, three-part names, comments and parentheses are rejected.
    for (const char* ok : {"NOMBRE", "C.APEYNOM", "nif", "\"Nombre raro\"", "T.\"X Y\""})
        EXPECT_TRUE(EsReferenciaCampo(ok)) << ok;
    for (const char* mal : {"", "1=1 OR NOMBRE", "NOMBRE; DROP TABLE T", "A.B.C", "NOMBRE--", "(NOMBRE)"})
        EXPECT_FALSE(EsReferenciaCampo(mal)) << mal;
    // NombreColumna drops the qualifier. It puts unquoted names in upper case and keeps quoted
    // names as written.
    EXPECT_EQ(NombreColumna("C.apeynom"), "APEYNOM");
    EXPECT_EQ(NombreColumna("T.\"X y\""), "X y");
}

TEST(CondicionBusqueda, SentenciaCompletaYConteo) {
    const PartesSql p = DividirEnOrden("SELECT * FROM COMUNIDAD WHERE ACTIVA = :A ORDER BY NOMBRE");
    const auto c = CondicionLike("NOMBRE", TipoCampoBusqueda::Texto, "sol");
    // SqlConBusqueda adds the condition to the body with AnadirCondicion and then appends the
    // order part.
    EXPECT_EQ(SqlConBusqueda(p, c),
              "SELECT * FROM COMUNIDAD WHERE (ACTIVA = :A) AND NOMBRE LIKE :TV_BUSCAR ORDER BY NOMBRE");
    // Read in natural order, the matches sorted the same way.
    EXPECT_EQ(SqlConBusqueda(p, c, true),
              "SELECT * FROM COMUNIDAD WHERE (ACTIVA = :A) AND NOMBRE LIKE :TV_BUSCAR ORDER BY 0+0, NOMBRE");
    const PartesSql d = DividirEnOrden("SELECT DISTINCT NOMBRE FROM COMUNIDAD ORDER BY NOMBRE");
    // For a DISTINCT query the flag adds no extra key.
    EXPECT_EQ(SqlConBusqueda(d, c, true),
              "SELECT DISTINCT NOMBRE FROM COMUNIDAD WHERE NOMBRE LIKE :TV_BUSCAR ORDER BY NOMBRE");
    // With an empty condition the original WHERE is returned without parentheses.
    EXPECT_EQ(SqlConBusqueda(p, {}), "SELECT * FROM COMUNIDAD WHERE ACTIVA = :A ORDER BY NOMBRE");
    // The count wraps the query as a derived table and counts its rows and the non-null values of
    // each listed column, in upper case.
    EXPECT_EQ(SqlConteo("SELECT * FROM T", {"nif"}), "SELECT COUNT(*), COUNT(NIF) FROM (SELECT * FROM T)");
    // The maximum length is 12 for integers, the given length for text, and 0 for other types.
    EXPECT_EQ(LongitudMaximaBusqueda(TipoCampoBusqueda::Entero, 0), 12);
    EXPECT_EQ(LongitudMaximaBusqueda(TipoCampoBusqueda::Texto, 40), 40);
    EXPECT_EQ(LongitudMaximaBusqueda(TipoCampoBusqueda::Otro, 0), 0);
    EXPECT_TRUE(TeclaValidaEntero('7'));
    // Besides digits, backspace is a valid key in an integer search box.
    EXPECT_TRUE(TeclaValidaEntero('\b'));
    EXPECT_FALSE(TeclaValidaEntero('a'));
}
