/*
 * Implements the division rules without widgets. Each key filter returns a TeclaFiltrada telling
 * the field to keep, replace, backspace or drop the key. Coefficient text is parsed and formatted
 * with a decimal comma for a Spanish company. The checks return the first failing column as an
 * AvisoCampo, and the occupied-code tests count rows through one helper on the shared data module.
 */
#include "ReglasDivision.h"
#include "Consulta.h"
#include "DatasetEditable.h"
#include "moduloDatos.h"

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Binds each name and value pair, then returns the first column of the first row; no row gives 0,
// which reads as not occupied.
int Contar(const char* sql, std::initializer_list<std::pair<const char*, QVariant>> parametros) {
    auto q = dm->NuevaConsulta(sql);
    for (const auto& [n, v] : parametros) q->bind(n, v);
    return q->abrirPrimera() ? q->campo(0).asInt() : 0;
}
}

TeclaFiltrada FiltrarTeclaNumeroFinca(QChar c) {
    // Any other key becomes a backspace rather than being dropped.
    if (c.isDigit() || c == ',') return {false, c};
    return {true, QChar()};
}

TeclaFiltrada FiltrarTeclaCuenta(const QString& iban, QChar c) {
    // A non-digit is dropped without a backspace, and while the IBAN does not start with "ES"
    // every key passes.
    if (iban.trimmed().toUpper().startsWith("ES") && !c.isDigit()) return {false, QChar(), true};
    return {false, c};
}

TeclaFiltrada FiltrarTeclaCodigoPostal(QChar c, bool espana) {
    if (espana && !c.isDigit() && c != '-') return {true, QChar()};
    return {false, c};
}

TeclaFiltrada FiltrarTeclaCoeficiente(const QString& texto, QChar c, bool espana) {
    if (!espana) return {false, c};
    // The point is mapped before the duplicate test, so a "." typed after "0,5" is refused like a
    // second ",".
    if (c == '.') c = ',';
    if (c == ',' && texto.contains(',')) return {true, QChar()};
    if (c == ',' || c.isDigit()) return {false, c};
    return {true, QChar()};
}

std::optional<Money> LeerCoeficiente(const QString& texto, bool* ok) {
    const QString t = texto.trimmed();
    if (ok) *ok = true;
    // Empty gives nullopt with ok still true. Unparseable text gives nullopt with ok false, and
    // "0,5" is parsed as "0.5".
    if (t.isEmpty()) return std::nullopt;
    auto m = Money::parse(QString(t).replace(',', '.'), '.');
    if (!m && ok) *ok = false;
    return m;
}

QString TextoCoeficiente(const QVariant& valor, bool espana) {
    if (!valor.isValid() || valor.isNull()) return {};
    // A Money value is used directly; anything else is read as text with the comma made a point,
    // and unreadable text shows as zero.
    const Money m = valor.canConvert<Money>() && valor.userType() == qMetaTypeId<Money>()
                        ? valor.value<Money>()
                        : Money::parse(valor.toString().replace(',', '.'), '.').value_or(Money());
    QString s = m.toString(4);
    while (s.endsWith('0')) s.chop(1);
    if (s.endsWith('.')) s.chop(1);
    return espana ? s.replace('.', ',') : s;
}

std::optional<AvisoCampo> ComprobarPropiedad(const QString& departamento, const QVariant& tipo,
                                             const QString& numero, const QString& coeficiente) {
    if (departamento.trimmed().isEmpty()) return AvisoCampo{"DEPARTAMENTO", T(TextosDivision::kDepartamento)};
    if (!tipo.isValid() || tipo.isNull() || tipo.toString().trimmed().isEmpty())
        return AvisoCampo{"CODTIPOFINCA", T(TextosDivision::kTipo)};
    const QString n = numero.trimmed();
    bool entero = true;
    if (!n.isEmpty()) {
        // An empty number passes; otherwise it must be a whole number from 0 to 2147483647, so
        // "-1" and "12,5" fail.
        const qlonglong v = n.toLongLong(&entero);
        entero = entero && v >= 0 && v <= 2147483647;
    }
    if (!entero) return AvisoCampo{"CODIGOFINCA", T(TextosDivision::kNumeroNoValido)};
    bool ok = true;
    // Only ok is used here; an empty coefficient passes.
    LeerCoeficiente(coeficiente, &ok);
    if (!ok) return AvisoCampo{"COEFICIENTE", T(TextosDivision::kCoeficienteNoValido)};
    return std::nullopt;
}

bool NumeroFincaOcupado(int comunidad, int numero, int codigo) {
    return Contar("SELECT COUNT(*) FROM INMUEBLES WHERE CODCOMUNIDAD = :C AND CODIGOFINCA = :N AND CODIGO <> :K",
                  {{"C", comunidad}, {"N", numero}, {"K", codigo}}) > 0;
}

std::optional<AvisoCampo> ComprobarTipoFinca(const QString& descripcion, const QString& codigo) {
    if (descripcion.trimmed().isEmpty()) return AvisoCampo{"DESCRIPCION", T(TextosDivision::kDescripcionTipo)};
    bool ok = false;
    const int c = codigo.trimmed().toInt(&ok);
    // The properties name their type in a small integer.
    if (!ok || c < 1 || c > 32767) return AvisoCampo{"CODIGO", T(TextosDivision::kCodigoTipoNoValido)};
    return std::nullopt;
}

bool TipoFincaOcupado(int comunidad, int codigo, int codigoAnterior) {
    // Keeping the code read before the edit is never a clash, so an unchanged type does not find
    // itself.
    if (codigo == codigoAnterior) return false;
    return Contar("SELECT COUNT(*) FROM TIPO_FINCA WHERE CODCOMUNIDAD = :C AND CODIGO = :N",
                  {{"C", comunidad}, {"N", codigo}}) > 0;
}

std::optional<AvisoCampo> ComprobarGrupo(const QString& descripcion) {
    if (descripcion.trimmed().isEmpty()) return AvisoCampo{"DESCRIPCION", T(TextosDivision::kDescripcionGrupo)};
    return std::nullopt;
}

PieDivision CalcularPieDivision(const DatasetEditable& ds) {
    PieDivision p;
    // A closed dataset gives zero properties and a zero sum.
    if (!ds.activo()) return p;
    p.propiedades = ds.numFilas();
    for (int i = 0; i < p.propiedades; ++i) {
        const QVariant v = ds.valor(i, "COEFICIENTE");
        // Money values add directly; text is parsed as typed, and empty or unreadable text adds
        // nothing.
        if (v.userType() == qMetaTypeId<Money>()) p.coeficientes += v.value<Money>();
        else if (auto m = LeerCoeficiente(v.toString())) p.coeficientes += *m;
    }
    return p;
}
