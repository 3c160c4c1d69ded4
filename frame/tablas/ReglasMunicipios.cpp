/*
 * Builds the municipalities list query for a search text and the upper-cased value bound to it,
 * asks the database whether a town exists, runs the add dialog's field checks in order, and trims
 * what the picker returns.
 */
#include "ReglasMunicipios.h"
#include "Procedimiento.h"

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

QString SqlBuscarMunicipios(const QString& texto) {
    if (texto.trimmed().isEmpty()) return T(SqlMunicipios::kSelect);
    // The name is matched with STARTING WITH against the parameter; unlike kSelect, this statement
    // has no ORDER BY.
    return QString(" select DESMUNIINE, DESPROVINCIA, ID,DESPAIS from MUNICIPIOS WHERE DESMUNIINE STARTING WITH :%1")
        .arg(SqlMunicipios::kParametro);
}

QString TextoBusquedaMunicipio(const QString& texto) { return texto.toUpper(); }

bool ExisteMunicipio(BaseDatos& db, Transaccion& tr, const QString& pais, const QString& provincia,
                     const QString& municipio) {
    Procedimiento p(db, tr, "SPEXISTE_MUNICIPIO");
    p.bind("PAIS", pais);
    p.bind("PROVINCIA", provincia);
    p.bind("MUNICIPIO", municipio);
    p.ejecutar();
    // Any EXISTE value other than "S" counts as not existing.
    return p.salida("EXISTE").asString() == "S";
}

std::optional<FallaCampo> ComprobarMunicipio(const QString& pais, const QString& provincia, const QString& municipio,
                                             bool esAlta, const std::function<bool()>& existe) {
    if (pais.trimmed().isEmpty()) return FallaCampo{"DESPAIS", T(TextosMunicipios::kPais)};
    if (provincia.trimmed().isEmpty()) return FallaCampo{"DESPROVINCIA", T(TextosMunicipios::kProvincia)};
    if (municipio.trimmed().isEmpty()) return FallaCampo{"DESMUNIINE", T(TextosMunicipios::kMunicipio)};
    // An empty `existe` function skips the duplicate test, so an add with no test passes.
    if (esAlta && existe && existe()) return FallaCampo{"DESMUNIINE", T(TextosMunicipios::kExiste)};
    return std::nullopt;
}

TMunicipioElegido MunicipioElegido(const QString& provincia, const QString& municipio, const QString& pais) {
    // The text is cut before it is trimmed, so leading blanks count toward the 35 or 30
    // characters.
    return {provincia.left(35).trimmed(), municipio.left(30).trimmed(), pais.trimmed()};
}
