#include "iban.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSysInfo>
#include <atomic>

namespace {

QString rellenarIzquierda(const QString& texto, int n, QChar c) {
    const QString s = texto.trimmed();
    return s.size() >= n ? s.left(n) : QString(n - s.size(), c) + s;
}

// Every capital letter as its two-digit number; other characters stay.
QString letrasANumeros(const QString& texto) {
    QString r;
    r.reserve(texto.size() * 2);
    for (QChar c : texto) r += LetraANumero(c);
    return r;
}

// 98 - remainder, two digits; empty when the text is not a number once letters are converted.
QString digitosMod97(const QString& texto) {
    const std::optional<int> resto = Iban::Resto97(letrasANumeros(texto));
    if (!resto) return {};
    return QString::number(98 - *resto).rightJustified(2, '0');
}

bool soloDigitos(QStringView s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

int digitoCCC(QStringView digitos, const int* pesos, int n) {
    int suma = 0;
    for (int i = 0; i < n; ++i) suma += (digitos[i].unicode() - '0') * pesos[i];
    const int resto = suma % 11;
    // 11 - 1 = 10 and 11 - 0 = 11 do not fit in one digit: the rule maps them to 1 and 0.
    if (resto == 0) return 0;
    if (resto == 1) return 1;
    return 11 - resto;
}

std::atomic<quint64> g_secuenciaMensaje{0};
std::atomic<bool> g_puestoFijado{false};
std::atomic<quint64> g_puestoMensaje{0};

quint64 puestoPorDefecto() {
    // Host name and process id tell workstations and programs apart; the random salt covers
    // two machines that happen to hash alike, or a restart that reuses the process id.
    static const quint64 valor = [] {
        QByteArray semilla = QSysInfo::machineHostName().toUtf8();
        semilla += '|' + QByteArray::number(QCoreApplication::applicationPid());
        semilla += '|' + QByteArray::number(QRandomGenerator::system()->generate64());
        const QByteArray h = QCryptographicHash::hash(semilla, QCryptographicHash::Sha256);
        quint64 v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 8) | uchar(h[i]);
        return v;
    }();
    return valor;
}

} // namespace

std::optional<int> Iban::Resto97(QStringView digitos) {
    int resto = 0;
    for (QChar c : digitos) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        resto = (resto * 10 + (c.unicode() - '0')) % 97;
    }
    return resto;
}

QString LetraANumero(QChar c) {
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) return QString::number(c.unicode() - 'A' + 10);
    return QString(c);
}

QString DigitosControlIban(const QString& ccc, const QString& pais) {
    QString texto = ccc + pais + QStringLiteral("00");
    texto.replace(QLatin1Char('-'), QLatin1Char('0'));
    return digitosMod97(texto);
}

QString CalcularIban(const QString& ccc, const QString& pais) {
    const QString c = ccc.trimmed();
    if (c.size() != 20) return {};
    const QString digitos = DigitosControlIban(c, pais);
    if (digitos.isEmpty()) return {};
    return pais + digitos + c;
}

VeredictoIban ValidarIban(const QString& iban, const QString& banco, const QString& sucursal,
                          const QString& dc, const QString& cuenta) {
    VeredictoIban v;
    // A prefix typed in small letters is still a Spanish one and must be verified.
    const QString prefijo = iban.trimmed().toUpper();
    if (prefijo == Iban::kCaja) {
        v.valida = true;
        return v;
    }
    if (!prefijo.startsWith(QLatin1String("ES"))) {
        v.valida = true;
        v.mensaje = Iban::kMensajeNoEspanol;
        v.tipoMensaje = Iban::kTipoInformacion;
        return v;
    }
    const QString ccc = banco.trimmed() + sucursal.trimmed() + dc.trimmed() + cuenta.trimmed();
    const QString calculado = CalcularIban(ccc, QStringLiteral("ES"));
    v.valida = !calculado.isEmpty() && prefijo + ccc == calculado;
    return v;
}

QString DigitosControlCCC(const QString& banco, const QString& sucursal, const QString& cuenta) {
    const QString entidad = banco.trimmed() + sucursal.trimmed();
    if (entidad == Iban::kCaja + Iban::kOficina) return {};
    const QString c = cuenta.trimmed();
    if (entidad.size() < 8 || c.size() < 10) return {};
    const QStringView e8 = QStringView(entidad).left(8);
    const QStringView c10 = QStringView(c).left(10);
    if (!soloDigitos(e8) || !soloDigitos(c10)) return {};
    static const int pesosEntidad[8] = {4, 8, 5, 10, 9, 7, 3, 6};
    static const int pesosCuenta[10] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
    return QString::number(digitoCCC(e8, pesosEntidad, 8)) + QString::number(digitoCCC(c10, pesosCuenta, 10));
}

QString DameIdMensajeSepa(const QDateTime& momento, quint64 puesto, quint64 secuencia) {
    return QStringLiteral("PRE") + momento.toString(QStringLiteral("yyyyMMddHHmmss"))
           + QString::number(puesto % 100000000ULL).rightJustified(8, '0')
           + QString::number(secuencia % 10000000000ULL).rightJustified(10, '0');
}

quint64 PuestoIdMensajeSepa() {
    return g_puestoFijado.load() ? g_puestoMensaje.load() : puestoPorDefecto();
}

void FijarPuestoIdMensajeSepa(quint64 puesto) {
    g_puestoMensaje.store(puesto);
    g_puestoFijado.store(true);
}

QString DameIdMensajeSepa() {
    // The sequence never restarts within the process, so two remittances in the same second
    // (or after the clock goes back an hour) still get different identifiers.
    const quint64 n = g_secuenciaMensaje.fetch_add(1);
    return DameIdMensajeSepa(QDateTime::currentDateTime(), PuestoIdMensajeSepa(), n);
}

QString DameIdentificadorAcreedor(const QString& sufijo, const QString& nif) {
    // Spaces, dots or dashes kept in the stored NIF would end up inside the identifier and
    // the bank would refuse the file.
    QString limpio;
    for (QChar c : nif.trimmed().toUpper())
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            limpio += c;
    const QString digitos = digitosMod97(limpio + QStringLiteral("ES00"));
    return QStringLiteral("ES") + digitos + sufijo.trimmed() + limpio;
}

QString DigitosControl97(qint64 emisora, qint64 sufijo, qint64 identificacion, qint64 importeCentimos,
                         qint64 referencia) {
    const qint64 suma = emisora + sufijo + importeCentimos + identificacion + referencia;
    const qint64 resto = suma % 97;
    if (resto == 0) return QStringLiteral("00");
    // 100 - the first two decimals of (suma / 97)'s fractional part, i.e. of resto / 97.
    const qint64 valor = 100 - (100 * resto) / 97;
    return rellenarIzquierda(QString::number(valor), 2, '0');
}

void FormatearDosDecimales(QString& importe) {
    if (!importe.contains(QLatin1Char('.'))) importe += QStringLiteral(".00");
    const qsizetype punto = importe.indexOf(QLatin1Char('.'));
    if (importe.size() - punto - 1 == 1) importe += QLatin1Char('0');
}

QString FormatearDosDecimales(Money importe) {
    // A SEPA amount has at most two decimals: the cents of the amount, rounded.
    return importe.toString(2);
}

QString RellenarIzquierdaIban(const QString& texto, int n, QChar c) { return rellenarIzquierda(texto, n, c); }

int LongitudRecortada(const QString& texto) { return int(texto.trimmed().size()); }
