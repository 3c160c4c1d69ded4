// The community record's rules: the checks in their order, the code a new community takes,
// what the save fixes, and the name ranges of the listings over the database's collation.
#include "AyudaComunidades.h"
#include "DatasetEditable.h"
#include "ReglasComunidad.h"
#include "utiles.h"
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {
// Turns a UTF-8 literal into a QString, for the accented names and countries below.
QString T(const char* s) { return QString::fromUtf8(s); }

// A row that fails every check; each step of `arreglos` makes one more check pass.
struct Fila {
    // The start date is after the end date, interests are on with a zero percentage and no start
    // date, and the name is blank. There is also no address, municipality, province or account,
    // and the SMS number is refused.
    QHash<QString, QVariant> v{
        {"FECHA_INICIO_EJERCICIO", QDate(2026, 12, 31)}, {"FECHA_FIN_EJERCICIO", QDate(2026, 1, 1)},
        {"INTERESES_COBRAR", "S"}, {"PORCENTAJE", QVariant::fromValue(Money())}, {"NOMBRE", "   "},
        {"DIRSIGLA", "CL"}, {"ZAGUARA_SMS", "12345"},
    };
    // A missing key yields an invalid QVariant, so removing an entry stands for a null column.
    QVariant operator()(const QString& c) const { return v.value(c); }
};
// The steps are cumulative: after the first n steps, check n is the first that fails. Removing the
// end date turns the order failure into a missing-exercise failure.
const std::function<void(Fila&)> kArreglos[] = {
    [](Fila& f) { f.v.remove("FECHA_FIN_EJERCICIO"); },
    [](Fila& f) { f.v["FECHA_FIN_EJERCICIO"] = QDate(2026, 12, 31); },
    [](Fila& f) { f.v["INTERESES_FECHA_DESDE"] = QDate(2026, 1, 1); },
    [](Fila& f) { f.v["PORCENTAJE"] = QVariant::fromValue(Money::of("5")); },
    [](Fila& f) { f.v["NOMBRE"] = " SOL "; },
    [](Fila& f) { f.v["DIR"] = "MAYOR"; f.v["DIRNUM"] = "1"; },
    [](Fila& f) { f.v["POB"] = "MADRID"; },
    [](Fila& f) { f.v["PROVINCIA"] = "MADRID"; },
    [](Fila& f) { f.v["CODCUENTACOBRO"] = 0; },   // 0 is an answer of the chooser: no account
    [](Fila& f) { f.v["ZAGUARA_SMS"] = "600111222"; },
};

struct CasoOrden {
    int arreglos;
    const char* texto;
    const char* campo;
    FallaComunidad::Accion accion;
};
using A = FallaComunidad::Accion;
// Each entry pairs a count of steps with the failure then expected. The action tells the form what
// to do next, such as switching tab or opening the account chooser.
const CasoOrden kOrden[] = {
    {0, TextosComunidad::kEjercicioOrden, "FECHA_INICIO_EJERCICIO", A::PestanaGeneral},
    {1, TextosComunidad::kEjercicio, "FECHA_INICIO_EJERCICIO", A::PestanaGeneral},
    {2, TextosComunidad::kFechaIntereses, "INTERESES_FECHA_DESDE", A::Ninguna},
    {3, TextosComunidad::kPorcentaje, "PORCENTAJE", A::Ninguna},
    {4, TextosComunidad::kNombre, "NOMBRE", A::Ninguna},
    {5, TextosComunidad::kDireccion, "DIR", A::Ninguna},
    {6, TextosComunidad::kMunicipio, "POB", A::Ninguna},
    {7, TextosComunidad::kProvincia, "PROVINCIA", A::Ninguna},
    {8, TextosComunidad::kCuenta, "CODCUENTACOBRO", A::ElegirCuenta},
    {9, TextosComunidad::kSms, "ZAGUARA_SMS", A::PestanaZaguara},
};
}  // namespace

TEST(ValidarComunidad, CadaComprobacionEnSuOrdenYSoloLaPrimera) {
    for (const CasoOrden& c : kOrden) {
        SCOPED_TRACE(c.texto);
        Fila f;
        // Applies only the first c.arreglos steps to a fresh row.
        for (int i = 0; i < c.arreglos; ++i) kArreglos[i](f);
        const auto falla = ValidarComunidad(f, T("España"));
        ASSERT_TRUE(falla.has_value());
        EXPECT_EQ(falla->texto, T(c.texto));
        EXPECT_EQ(falla->campo, c.campo);
        EXPECT_EQ(falla->accion, c.accion);
    }
    Fila f;
    for (const auto& a : kArreglos) a(f);
    EXPECT_FALSE(ValidarComunidad(f, T("España")).has_value());
}

TEST(ValidarComunidad, LimitesDeFechasSmsYPais) {
    // With every step applied, the base row passes; each case then changes one thing.
    Fila base;
    for (const auto& a : kArreglos) a(base);
    struct Caso {
        const char* nombre;
        std::function<void(Fila&)> cambio;
        const char* pais;
        const char* esperado;   // nullptr: passes
    } casos[] = {
        {"ejercicio de un solo día", [](Fila& f) { f.v["FECHA_FIN_EJERCICIO"] = QDate(2026, 12, 31); f.v["FECHA_INICIO_EJERCICIO"] = QDate(2026, 12, 31); }, "España", nullptr},
        {"inicio un día después del fin", [](Fila& f) { f.v["FECHA_INICIO_EJERCICIO"] = QDate(2027, 1, 1); }, "España", TextosComunidad::kEjercicioOrden},
        {"fecha anterior a 1900 cuenta como vacía", [](Fila& f) { f.v["FECHA_FIN_EJERCICIO"] = QDate(1899, 12, 31); }, "España", TextosComunidad::kEjercicio},
        {"sin intereses no se piden fecha ni porcentaje", [](Fila& f) { f.v["INTERESES_COBRAR"] = "N"; f.v.remove("INTERESES_FECHA_DESDE"); f.v.remove("PORCENTAJE"); }, "España", nullptr},
        {"porcentaje negativo", [](Fila& f) { f.v["PORCENTAJE"] = QVariant::fromValue(Money::of("-1")); }, "España", TextosComunidad::kPorcentaje},
        {"sms vacío", [](Fila& f) { f.v["ZAGUARA_SMS"] = " "; }, "España", nullptr},
        {"sms de un dígito", [](Fila& f) { f.v["ZAGUARA_SMS"] = "6"; }, "España", TextosComunidad::kSms},
        {"fuera de España sin cuenta bancaria", [](Fila& f) { f.v.remove("CODCUENTACOBRO"); }, "Andorra", TextosComunidad::kCuenta},
        {"fuera de España con cuenta libre", [](Fila& f) { f.v.remove("CODCUENTACOBRO"); f.v["DOMICILIACION_AMERICA"] = "AD12 0001"; }, "Andorra", nullptr},
    };
    // A one-day exercise passes, a start one day after the end fails, and a date before 1900
    // counts as empty. With interests off, neither date nor percentage is asked for. A blank SMS
    // passes but a single digit fails, and outside Spain a free-text foreign account can stand in
    // for a chosen one.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Fila f = base;
        c.cambio(f);
        const auto falla = ValidarComunidad(f, T(c.pais));
        if (!c.esperado) {
            // The message is streamed only when the expectation fails, which is exactly when falla
            // holds a value.
            EXPECT_FALSE(falla.has_value()) << falla->texto.toStdString();
        } else {
            ASSERT_TRUE(falla.has_value());
            EXPECT_EQ(falla->texto, T(c.esperado));
        }
    }
    Fila sinNombre = base;
    sinNombre.v["NOMBRE"] = "";
    // ValidarComunidadCorta has its own message for a missing name; once the name is set, a
    // missing province is reported instead.
    EXPECT_EQ(ValidarComunidadCorta(sinNombre)->texto, T(TextosComunidad::kNombreCorto));
    sinNombre.v["NOMBRE"] = "SOL";
    sinNombre.v.remove("PROVINCIA");
    EXPECT_EQ(ValidarComunidadCorta(sinNombre)->texto, T(TextosComunidad::kProvincia));
}

class ReglasComunidad : public BdPrueba {};

TEST_F(ReglasComunidad, UnCodigoTecleadoYaTomadoRecibeOtroDelProcedimiento) {
    NuevaComunidad(7, "SOL");
    commit();
    // A typed code that is free is returned as it is.
    EXPECT_EQ(CodigoLibreComunidad(dm->datos, dm->transacion, 8), 8);
    // A taken code is replaced by one from the database procedure that no community uses.
    const int nuevo = CodigoLibreComunidad(dm->datos, dm->transacion, 7);
    EXPECT_NE(nuevo, 7);
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = %1").arg(nuevo)), 0);
    EXPECT_NE(CodigoLibreComunidad(dm->datos, dm->transacion, 7), nuevo) << "each key is handed out once";
}

TEST_F(ReglasComunidad, LaGrabacionSinInteresesLosBorraYRecortaElNombre) {
    DatasetEditable ds(dm->datos, dm->transacion);
    ds.setSelectSql(SqlComunidad::kConsulta);
    ds.bind("CODIGO", 0);
    ds.open();
    ds.insertar();
    ValoresNuevaComunidad(ds, QDate(2026, 3, 4));
    ds.setValor("NOMBRE", "  LA PAZ  ");
    ds.setValor("INTERESES_DIAS", 30);
    ds.setValor("PORCENTAJE", QVariant::fromValue(Money::of("4.5")));
    ds.setValor("INTERESES_FECHA_DESDE", QDate(2026, 1, 1));
    // PrepararGrabacionComunidad trims the name. With interests off, it also nulls the start date
    // and zeroes the days and the percentage. ORDENANZA, TIPOLIQUIDACION and ZAGUARA_PENDIENTES
    // come out as PRESUPUESTO, 6 and S.
    PrepararGrabacionComunidad(ds);
    EXPECT_EQ(ds.valor("NOMBRE").toString(), "LA PAZ");
    EXPECT_TRUE(ds.valor("INTERESES_FECHA_DESDE").isNull());
    EXPECT_EQ(ds.valor("INTERESES_DIAS").toInt(), 0);
    EXPECT_EQ(ds.valor("PORCENTAJE").value<Money>(), Money());
    EXPECT_EQ(ds.valor("ORDENANZA").toString(), "PRESUPUESTO");
    EXPECT_EQ(ds.valor("TIPOLIQUIDACION").toInt(), 6);
    EXPECT_EQ(ds.valor("ZAGUARA_PENDIENTES").toString(), "S");
}

// The ranges of the listings over the database: a bound is any text of the name's width.
TEST_F(ReglasComunidad, RangoDeNombresEnLaBaseDeDatos) {
    // Ten communities, keyed 1 to 10.
    int c = 1;
    for (const char* n : {"MADRID", "MARTA", "MÜLLER", "MÚSICA", "MZ", "M", "NAVAS", "ABAD", "ZÚÑIGA", "ÑANDÚ"})
        NuevaComunidad(c++, T(n));
    commit();
    struct Caso {
        const char* desde;
        const char* hasta;
        QStringList esperado;
    } casos[] = {
        {"M", "M", {"M"}},
        {"MARTA", "MARTA", {"MARTA"}},
        // The database orders by character code: "Z" before "Ú" before "Ü".
        {"", "M", {"ABAD", "M", "MADRID", "MARTA", "MZ", "MÚSICA", "MÜLLER"}},
        {"MB", "MZ", {"MZ"}},
        {"N", "", {"NAVAS", "ZÚÑIGA", "ÑANDÚ"}},
        {"", "", {"ABAD", "M", "MADRID", "MARTA", "MZ", "MÚSICA", "MÜLLER", "NAVAS", "ZÚÑIGA", "ÑANDÚ"}},
        {"Z", "Z", {}},
    };
    // Equal bounds match a name exactly, so "M"–"M" gives only M and "Z"–"Z" gives nothing. An
    // empty bound leaves that side open. A different upper bound also takes the longer names it
    // begins: "" to "M" includes MZ, MÚSICA and MÜLLER, but "MB" to "MZ" excludes MÚSICA, which
    // sorts after MZ.
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.desde) + " - " + k.hasta);
        const RangoNombres r = CondicionRangoNombres("NOMBRE", T(k.desde), T(k.hasta), 40);
        auto q = dm->NuevaConsulta("SELECT NOMBRE FROM COMUNIDAD WHERE " + r.condicion + " ORDER BY NOMBRE");
        // The bounds are bound as parameters instead of being spliced into the SQL.
        for (const auto& p : r.parametros) q->bind(p.first, p.second);
        q->open();
        QStringList vistos;
        while (q->next()) vistos << q->campo(0).asString();
        QStringList esperado;
        for (const QString& e : k.esperado) esperado << T(e.toUtf8().constData());
        EXPECT_EQ(vistos, esperado) << vistos.join(",").toStdString();
    }
}

TEST(PalabraAcceso, CuatroMayusculasYTresCifrasNuevaCadaVez) {
    const QRegularExpression forma("^[A-Z]{4}[0-9]{3}$");
    QSet<QString> vistas;
    // All twenty draws must have the required shape, and at least sixteen of them must differ.
    for (int i = 0; i < 20; ++i) {
        const QString p = NuevaPalabraAcceso();
        EXPECT_TRUE(forma.match(p).hasMatch()) << p.toStdString();
        vistas << p;
    }
    EXPECT_GT(vistas.size(), 15);
    // The check ignores surrounding blanks and letter case and refuses a prefix; an empty word
    // never matches, even against an empty one.
    EXPECT_TRUE(EsPalabraAcceso(" abcd123 ", "ABCD123"));
    EXPECT_FALSE(EsPalabraAcceso("ABCD12", "ABCD123"));
    EXPECT_FALSE(EsPalabraAcceso("", ""));
}
