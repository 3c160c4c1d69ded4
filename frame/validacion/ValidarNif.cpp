#include "ValidarNif.h"

namespace {

// The published rules count as a "letter" every character above "9", so symbols typed by
// mistake are treated like letters and never like digits.
bool esLetra(QChar c) { return c.unicode() > '9'; }
bool esDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool entre(QChar c, char desde, char hasta) {
    return c.unicode() >= uchar(desde) && c.unicode() <= uchar(hasta);
}

QString rellenarDerecha(const QString& texto, int n, QChar c) {
    const QString s = texto.trimmed();
    return s.size() >= n ? s.left(n) : s + QString(n - s.size(), c);
}

// How the control character is computed.
enum class Calculo {
    Pasaporte,        // returned as typed
    Menor,            // nothing to compute
    PersonaNacional,  // 8 digits, letter of persons
    PersonaLetra,     // prefix letter + 7 digits, letter of persons
    EntidadDigito,    // letter + 7 digits, control digit
    EntidadLetra,     // letter + 7 digits, control letter
};

struct Clase {
    Calculo calculo;
    QString descripcion;
    // For a NIE the prefix letter stands for the leading digit of the number (X 0, Y 1, Z 2).
    int valorPrefijo = 0;
};

Clase clasificar(const QString& s) {
    const int n = s.size();
    int letras = 0;
    for (QChar c : s)
        if (esLetra(c)) ++letras;
    if (letras >= 2 && !esLetra(s.back())) return {Calculo::Pasaporte, QStringLiteral("Pasaporte Extranjero")};
    if (n == 0) return {Calculo::Menor, QStringLiteral("Menor sin DNI")};

    const QChar c1 = s.front();
    const QChar cn = s.back();
    if (entre(c1, 'A', 'J') && esDigito(cn))
        return {Calculo::EntidadDigito, QStringLiteral("Entidad Juridica Nacional")};
    if (entre(c1, 'A', 'G') && esLetra(cn))
        return {Calculo::EntidadLetra, QStringLiteral("Entidad Juridica Extranjera")};
    if (entre(c1, 'A', 'J'))
        return {Calculo::EntidadLetra, QStringLiteral("Entidad Juridica Nacional ó Extranjera")};
    switch (c1.unicode()) {
    case 'P': return {Calculo::EntidadLetra, QStringLiteral("Entidad Juridica Nacional y Extranjera")};
    case 'Q':
    case 'R': return {Calculo::EntidadLetra, QStringLiteral("Organismos Admon y religiosos")};
    case 'S': return {Calculo::EntidadLetra, QStringLiteral("Organos de Estado")};
    case 'K': return {Calculo::PersonaLetra, QStringLiteral("Español menor de 14 años sin DNI")};
    case 'L': return {Calculo::PersonaLetra, QStringLiteral("Español sin DNI no residente en España")};
    case 'X': return {Calculo::PersonaLetra, QStringLiteral("Extranjero residente en España")};
    case 'M': return {Calculo::PersonaLetra, QStringLiteral("Extranjero no residente en España")};
    default: break;
    }
    if (esDigito(c1)) return {Calculo::PersonaNacional, QStringLiteral("Español con DNI")};

    // Letters the classification does not name. They stay "Documento desconocido", but they
    // are computed by their published rules and never lose their first letter: Y and Z are
    // NIE prefixes worth 1 and 2; N and W entities carry a control letter; U and V entities
    // a digit or a letter, as typed.
    const QString desconocido = QStringLiteral("Documento desconocido");
    switch (c1.unicode()) {
    case 'Y': return {Calculo::PersonaLetra, desconocido, 1};
    case 'Z': return {Calculo::PersonaLetra, desconocido, 2};
    case 'N':
    case 'W': return {Calculo::EntidadLetra, desconocido};
    case 'U':
    case 'V': return {esDigito(cn) ? Calculo::EntidadDigito : Calculo::EntidadLetra, desconocido};
    default: return {Calculo::PersonaLetra, desconocido};
    }
}

} // namespace

TRegistro ValidarNif(const QString& nif, const QString& paisEmpresa) {
    TRegistro r;
    if (paisEmpresa.trimmed().compare(Nif::kPaisEspana, Qt::CaseInsensitive) != 0) {
        r.Relleno1 = nif;
        r.Relleno2 = nif;
        return r;
    }

    // Separators are dropped before the nine characters are taken, so that "12.345.678-Z"
    // keeps all its digits instead of being cut into a different number.
    QString limpio;
    for (QChar c : nif.trimmed().toUpper())
        if (c.unicode() >= '0') limpio += c;
    const QString s = limpio.left(9);
    const Clase clase = clasificar(s);

    QString digitos;
    for (QChar c : s)
        if (esDigito(c)) digitos += c;

    QString cuerpo;
    QString tecleado;   // control character as typed
    bool comparar = true;
    switch (clase.calculo) {
    case Calculo::Pasaporte:
        cuerpo = s;
        comparar = false;
        r.cTipoCalc = QStringLiteral("XX");
        break;
    case Calculo::Menor:
        comparar = false;
        r.cTipoCalc = QStringLiteral("MM");
        break;
    case Calculo::PersonaNacional:
    case Calculo::PersonaLetra: {
        const bool conPrefijo = clase.calculo == Calculo::PersonaLetra;
        const int ancho = conPrefijo ? 7 : 8;
        // A one-character text has no control after its prefix letter.
        if (esLetra(s.back()) && s.size() > (conPrefijo ? 1 : 0)) tecleado = s.back();
        const QString d = digitos.size() > ancho ? digitos.left(ancho) : digitos.rightJustified(ancho, '0');
        const qint64 numero = qint64(clase.valorPrefijo) * 10000000 + d.toLongLong();
        r.cDcNew = QChar::fromLatin1(Nif::kLetrasPersonas[numero % 23]);
        cuerpo = (conPrefijo ? QString(s.front()) : QString()) + d;
        r.cTipoCalc = QStringLiteral("PF");
        break;
    }
    case Calculo::EntidadDigito:
    case Calculo::EntidadLetra: {
        r.cTipoCalc = QStringLiteral("PJ");
        QString d = digitos;
        if (d.size() >= 8) {
            tecleado = d.mid(7, 1);
            d = d.left(7);
        } else if (d.size() < 7) {
            tecleado = QStringLiteral("¿");
            cuerpo = QStringLiteral("ERR. NIF");
            r.cDcNew = QStringLiteral("?");
            break;
        } else {
            tecleado = s.back();
        }
        int suma = 0;
        for (int i = 0; i < 7; ++i) {
            const int v = d[i].unicode() - '0';
            if (i % 2 == 0) {           // positions 1, 3, 5, 7: the digits of the double
                const int doble = 2 * v;
                suma += doble >= 10 ? doble - 9 : doble;
            } else {
                suma += v;
            }
        }
        const int control = (10 - suma % 10) % 10;
        if (clase.calculo == Calculo::EntidadDigito)
            r.cDcNew = QString::number(control);
        else
            r.cDcNew = control == 0 ? QStringLiteral("J") : QString(QChar::fromLatin1(Nif::kLetrasEntidades[control - 1]));
        cuerpo = s.front() + d;
        break;
    }
    }

    r.lVuelta = !comparar || tecleado == r.cDcNew;
    r.Relleno1 = comparar ? rellenarDerecha(cuerpo, 8, '0') : cuerpo;
    r.Relleno2 = r.Relleno1 + r.cDcNew;
    r.cTipoNif = clase.descripcion;
    return r;
}
