/*
 * Builds SEPA direct-debit XML (pain.008) from the document structures, and converts files to the
 * character rules the banks accept. Text goes through NormalizarTextoSepa, which applies a
 * per-character substitution table plus the pair "°_". Lineas then writes one element per line,
 * normalising and XML-escaping each value, and the finished text is encoded to Windows-1252 in one
 * step at the end. ConvertirSepaUTF8 works on whole files the other way: it decodes each line from
 * Windows-1252, normalises it while keeping entity references whole, and emits UTF-8 with a BOM
 * and CR LF endings. Counts and control sums are recomputed from the blocks on every call, and
 * block identifiers are a vector indexed in step with d.bloques.
 */
#include "ReglasSepa.h"
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <array>
#include <stdexcept>
#include <utility>

namespace Sepa {

namespace {

// Bytes 0x80-0x9F of the code page; the five it leaves undefined map to the C1 control of
// the same number, so that every byte reads back as it was.
constexpr std::array<char16_t, 32> kAltos = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The ASCII range and 0xA0-0xFF map to the byte of the same value. Only 0x80-0x9F need the kAltos
// search: U+20AC gives 0x80, and U+0081 gives 0x81. Everything else, lone surrogates included,
// becomes "?".
char byteWindows1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
    for (int i = 0; i < 32; ++i)
        if (kAltos[i] == c) return char(0x80 + i);
    return '?';
}

// The substitution table, in the order it is applied: the pair "°_" first, then single
// characters. Every replacement is a blank or a plain letter that no later pair replaces, so
// one pass over the text (the pair checked before the single "°") gives what applying the
// pairs one after the other gives.
constexpr char16_t kGrado = 0x00B0;
constexpr char16_t kGuionBajo = 0x005F;

// Maps a UTF-16 unit to its replacement, where 0 means "keep as is". The array size 0x2100 is the
// smallest that still covers the euro sign U+20AC.
struct Tabla {
    std::array<char16_t, 0x2100> a{};   // 0: unchanged
    Tabla() {
        // Each of these becomes a blank; "&" (0x0026) is among them, so plain normalisation never
        // leaves an ampersand.
        for (char16_t c : {0x002A, 0x20AC, 0x00BA, 0x00B0, 0x00AA, 0x00AD, 0x0025, 0x00C7, 0x00E7, 0x00BF, 0x0021,
                           0x00B7, 0x0024, 0x0026, 0x005C, 0x007C, 0x0023, 0x007E, 0x00AC, 0x005B, 0x005D, 0x005E,
                           0x007B, 0x007D, 0x00B4})
            a[c] = u' ';
        const std::pair<char16_t, char16_t> letras[] = {
            {0x00F1, 'n'}, {0x00D1, 'N'}, {0x00C1, 'A'}, {0x00C9, 'E'}, {0x00CD, 'I'}, {0x00D3, 'O'}, {0x00DA, 'U'},
            {0x00C4, 'A'}, {0x00CB, 'E'}, {0x00CF, 'I'}, {0x00D6, 'O'}, {0x00DC, 'U'}, {0x00E1, 'a'}, {0x00E9, 'e'},
            {0x00ED, 'i'}, {0x00F3, 'o'}, {0x00FA, 'u'}, {0x00C0, 'A'}, {0x00C8, 'E'}, {0x00CC, 'I'}, {0x00D2, 'O'},
            {0x00D9, 'U'}, {0x00E0, 'a'}, {0x00E8, 'e'}, {0x00EC, 'i'}, {0x00F2, 'o'}, {0x00F9, 'u'}, {0x00A1, 'I'}};
        for (const auto& [c, l] : letras) a[c] = l;
    }
    // Units beyond the array read as 0, so any character above U+20FF passes unchanged.
    char16_t operator[](char16_t c) const { return c < a.size() ? a[c] : 0; }
};

// Scans for the first unit that has a table entry. If none is found, the input is returned as it
// is; otherwise the untouched prefix is copied and only the rest is rebuilt. Example: "A°_B" stops
// at index 1, gives prefix "A", turns the pair into one blank, and yields "A B".
QString aplicarPares(const QString& s) {
    static const Tabla t;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && t[s[i].unicode()] == 0) ++i;   // "°" is in the table: the pair stops here too
    if (i == n) return s;
    QString r = s.left(i);
    r.reserve(n);
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        // The pair is tested before the table because "°" alone also maps to a blank. Only this
        // branch consumes the following "_", which the table leaves alone.
        if (c == kGrado && i + 1 < n && s[i + 1].unicode() == kGuionBajo) {
            r += QChar(u' ');
            ++i;
            continue;
        }
        const char16_t m = t[c];
        r += QChar(m ? m : c);
    }
    return r;
}

const QString kEntidades[] = {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;"};

// Returns the length of the entity reference starting at i, or 0 if there is none ("&amp;" gives
// 5). No entry is a prefix of another, so the order of the list does not matter.
int longitudEntidad(const QString& s, int i) {
    for (const QString& e : kEntidades)
        if (QStringView(s).mid(i).startsWith(e)) return int(e.size());
    return 0;
}

}  // namespace

// Output is sized to the number of UTF-16 units. Each unit gives one byte, and a surrogate pair
// gives a single "?", so k never exceeds n and truncate drops the spare bytes. Example: "a"
// followed by an emoji is three units and encodes to the two bytes "a?".
QByteArray CodificarWindows1252(const QString& texto) {
    QByteArray r(texto.size(), Qt::Uninitialized);
    char* o = r.data();
    const QChar* c = texto.constData();
    const qsizetype n = texto.size();
    qsizetype k = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = c[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(c[i + 1].unicode())) {
            ++i;   // one character outside the page: one "?"
            o[k++] = '?';
        } else {
            o[k++] = byteWindows1252(u);
        }
    }
    r.truncate(k);
    return r;
}

// Exactly one unit per byte, so the output length equals the input length. Encoding the result
// with CodificarWindows1252 returns the same bytes.
QString DecodificarWindows1252(const QByteArray& bytes) {
    QString r(bytes.size(), Qt::Uninitialized);
    QChar* o = r.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto u = static_cast<unsigned char>(bytes[i]);
        o[i] = u >= 0x80 && u < 0xA0 ? QChar(kAltos[u - 0x80]) : QChar(char16_t(u));
    }
    return r;
}

// When entities are not respected, or there is no "&", the whole line is normalised at once.
// Otherwise text between entity references is gathered into tramo and normalised, while each
// reference is copied verbatim. Example: "a&amp;ñ&x" gives "a&amp;n x", because the lone "&" is
// not an entity and becomes a blank.
QString NormalizarTextoSepa(const QString& linea, bool respetarEntidades) {
    if (!respetarEntidades || !linea.contains('&')) return aplicarPares(linea);
    QString r, tramo;
    for (int i = 0; i < linea.size();) {
        const int n = linea[i] == '&' ? longitudEntidad(linea, i) : 0;
        if (n > 0) {
            r += aplicarPares(tramo) + linea.mid(i, n);
            tramo.clear();
            i += n;
        } else {
            tramo += linea[i++];
        }
    }
    return r + aplicarPares(tramo);
}

namespace {

// The plain ASCII bytes that normalisation leaves as they are (those of the substitution table,
// "&" among them, are not): a line of only these is its own normalised, UTF-8 text.
struct AsciiIntacto {
    std::array<bool, 256> a{};
    AsciiIntacto() {
        const Tabla t;
        // Derived from the same table, so the fast path below stays in step with normalisation.
        // Bytes from 0x80 up remain false, which means any non-ASCII line takes the decode path.
        for (char16_t c = 0; c < 0x80; ++c) a[c] = t[c] == 0;
    }
    bool operator()(const char* p, qsizetype n) const {
        for (qsizetype i = 0; i < n; ++i)
            if (!a[uchar(p[i])]) return false;
        return true;
    }
};

}  // namespace

// The output starts with the UTF-8 BOM, and empty input yields just those three bytes.
QByteArray ConvertirSepaUTF8(const QByteArray& bytes) {
    static const AsciiIntacto intacto;
    QByteArray salida("\xEF\xBB\xBF");
    salida.reserve(bytes.size() + bytes.size() / 8 + 3);
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype desde = 0;
    while (desde < n) {
        // fin is the LF index, or n for a last line with no LF. siguiente skips past the LF, so
        // the loop ends at n without producing a trailing empty line.
        qsizetype fin = bytes.indexOf('\n', desde);
        const qsizetype siguiente = fin < 0 ? n : fin + 1;
        if (fin < 0) fin = n;
        // A final CR LF ends the last line; it does not open an empty one.
        qsizetype largo = fin - desde;
        // Only a CR directly before the line end is removed. Example: "ab\r\n" gives largo 2, and
        // "ab\r\n" is then appended.
        if (largo > 0 && p[desde + largo - 1] == '\r') --largo;
        // A line made only of untouched ASCII is already valid UTF-8 and already normalised, so it
        // is copied without decoding.
        if (intacto(p + desde, largo))
            salida.append(p + desde, largo);
        else
            salida += NormalizarTextoSepa(DecodificarWindows1252(QByteArray::fromRawData(p + desde, largo)), true).toUtf8();
        salida += "\r\n";
        desde = siguiente;
    }
    return salida;
}

// The whole file is read, and read errors are checked after readAll, before anything is written.
// QSaveFile writes to a temporary file and replaces the original only on commit, so a failed write
// leaves the file unchanged.
void ConvertirFicheroSepaUTF8(const QString& fichero) {
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString("No se puede leer el fichero %1: %2").arg(fichero, f.errorString()).toStdString());
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw std::runtime_error(QString("No se puede leer el fichero %1: %2").arg(fichero, f.errorString()).toStdString());
    f.close();
    const QByteArray salida = ConvertirSepaUTF8(bytes);
    QSaveFile s(fichero);
    if (!s.open(QIODevice::WriteOnly) || s.write(salida) != salida.size() || !s.commit())
        throw std::runtime_error(
            QString("No se puede escribir el fichero %1: %2").arg(fichero, s.errorString()).toStdString());
}

// Trailing zeros are stripped only when a "." is present, so "10" keeps its zero. Examples:
// "45.50" becomes "45.5", and "12.00" becomes "12." and then "12". A text that reduces to "-0" is
// written as "0".
QString TextoDineroSepa(Money m, QChar decimal) {
    QString t = m.truncated(2).toString(2);
    if (t.contains('.')) {
        while (t.endsWith('0')) t.chop(1);
        if (t.endsWith('.')) t.chop(1);
    }
    if (t == "-0") t = "0";
    t.replace('.', decimal);
    return t;
}

QString TextoLectura(Money m, QChar decimal) {
    QString t = m.toString(2);
    t.replace('.', decimal);
    return t.trimmed();
}

// Without anyoCuatro the year is not padded: year 987, month 3, day 5 gives "987-03-05", and with
// anyoCuatro it gives "0987-03-05".
QString TextoFechaSepa(const QDate& d, bool anyoCuatro) {
    const QString anyo = anyoCuatro ? QString("%1").arg(d.year(), 4, 10, QChar('0')) : QString::number(d.year());
    return anyo + "-" + QString("%1").arg(d.month(), 2, 10, QChar('0')) + "-" +
           QString("%1").arg(d.day(), 2, 10, QChar('0'));
}

QString TextoUstrd(const QString& concepto, const std::vector<PropiedadUstrd>& propiedades, const QString& moneda,
                   QChar decimal) {
    QString acumulado;
    // k counts consumption items starting from 1. Once more than five have been written, later
    // properties are skipped entirely. The property being processed always adds all of its items,
    // and properties with no items never advance k.
    int k = 1;
    for (const PropiedadUstrd& p : propiedades) {
        if (k > 5) continue;
        const QString t = p.nombre + " " + TextoDineroSepa(p.total, decimal) + moneda;
        QString c;
        for (const ConsumoUstrd& i : p.consumos) {
            const QString lecturas = "(L.ANT:" + TextoLectura(i.lecturaAnterior, decimal) + " L.ACT:" +
                                     TextoLectura(i.lecturaActual, decimal) + "=" + TextoLectura(i.consumo, decimal);
            c = c + " " + i.descripcion.trimmed() + " " + TextoDineroSepa(i.importe, decimal) + moneda + " " +
                lecturas.toLower() + ")";
            ++k;
        }
        acumulado = acumulado.trimmed() + " " + t.trimmed() + " " + c.trimmed();
    }
    QString texto = concepto.trimmed() + " " + acumulado.trimmed();
    // Each pass roughly halves every run of blanks, so five passes reduce runs of up to 32 blanks
    // to one.
    for (int pasada = 0; pasada < 5; ++pasada) texto.replace("  ", " ");
    // The text is trimmed after the cut, so the result can be shorter than 140 characters.
    return texto.left(140).trimmed();
}

QString TextoImporteSepa(Money m) {
    return m.rounded(2).toString(2);
}

Money BloqueSepa::suma() const {
    Money s;
    // Each amount is rounded before it is added, so CtrlSum equals the sum of the InstdAmt texts
    // that are written.
    for (const TransaccionSepa& t : transacciones) s += t.importe.rounded(2);
    return s;
}

int DocumentoSepa::numTransacciones() const {
    int n = 0;
    for (const BloqueSepa& b : bloques) n += int(b.transacciones.size());
    return n;
}

Money DocumentoSepa::suma() const {
    Money s;
    for (const BloqueSepa& b : bloques) s += b.suma();
    return s;
}

namespace {

// One element per line, indented by depth.
class Lineas {
public:
    // nivel_ is the nesting depth. Each abrir must be matched by a cerrar with the same tag, and
    // the tags and attribute strings are written unescaped.
    explicit Lineas(qsizetype reserva) { texto_.reserve(reserva); }
    void abrir(const char* tag, const char* atributos = nullptr) {
        inicio(tag, atributos);
        texto_ += QLatin1StringView("\r\n");
        ++nivel_;
    }
    void cerrar(const char* tag) {
        // The depth drops before indenting, so the closing tag lines up with its opening tag.
        --nivel_;
        sangria();
        texto_ += QLatin1StringView("</");
        texto_ += QLatin1StringView(tag);
        fin();
    }
    void valor(const char* tag, const QString& v, const char* atributos = nullptr) {
        inicio(tag, atributos);
        texto_ += escapar(v);
        texto_ += QLatin1StringView("</");
        texto_ += QLatin1StringView(tag);
        fin();
    }
    // An element left out when its value is empty.
    void opcional(const char* tag, const QString& v) {
        if (!v.isEmpty()) valor(tag, v);
    }
    // The line is written verbatim, without normalising or escaping.
    void linea(const QString& l) {
        sangria();
        texto_ += l;
        texto_ += QLatin1StringView("\r\n");
    }
    const QString& texto() const { return texto_; }

private:
    // The element's line up to its opening tag's ">": the indentation, the tag and its
    // attributes, written straight into the text.
    void inicio(const char* tag, const char* atributos) {
        sangria();
        texto_ += QChar(u'<');
        texto_ += QLatin1StringView(tag);
        if (atributos && *atributos) {
            texto_ += QChar(u' ');
            texto_ += QLatin1StringView(atributos);
        }
        texto_ += QChar(u'>');
    }
    // The closing tag's ">" and the line's end.
    void fin() { texto_ += QLatin1StringView(">\r\n"); }
    // Two blanks per level of depth.
    void sangria() { texto_.resize(texto_.size() + nivel_ * 2, QChar(u' ')); }
    // The characters the banks refuse go first; what is left of XML's own is escaped.
    static QString escapar(const QString& v) {
        QString s = NormalizarTextoSepa(v);
        if (s.contains('&')) s.replace('&', "&amp;");
        // "<" and ">" are not in the substitution table, so they survive normalisation and must be
        // escaped here. The references produced this way are later kept whole by
        // ConvertirSepaUTF8.
        if (s.contains('<')) s.replace('<', "&lt;");
        if (s.contains('>')) s.replace('>', "&gt;");
        return s;
    }
    QString texto_;
    int nivel_ = 0;
};

// Leaves Id, PrvtId and Othr open so the caller can add siblings; bloque adds SchmeNm this way. A
// cerrarIdPrivado call must always follow.
void idPrivado(Lineas& l, const QString& id) {
    l.abrir("Id");
    l.abrir("PrvtId");
    l.abrir("Othr");
    l.valor("Id", id);
}

void cerrarIdPrivado(Lineas& l) {
    l.cerrar("Othr");
    l.cerrar("PrvtId");
    l.cerrar("Id");
}

// Exactly two ASCII capital letters.
bool esPais(const QString& s) {
    return s.size() == 2 && s[0] >= 'A' && s[0] <= 'Z' && s[1] >= 'A' && s[1] <= 'Z';
}

void transaccion(Lineas& l, const TransaccionSepa& t) {
    l.abrir("DrctDbtTxInf");
    l.abrir("PmtId");
    l.valor("EndToEndId", t.referencia);
    l.cerrar("PmtId");
    l.valor("InstdAmt", TextoImporteSepa(t.importe), "Ccy=\"EUR\"");
    l.abrir("DrctDbtTx");
    l.abrir("MndtRltdInf");
    l.valor("MndtId", t.mandato);
    l.valor("DtOfSgntr", TextoFechaSepa(t.fechaMandato));
    l.valor("AmdmntInd", "false");
    l.cerrar("MndtRltdInf");
    l.cerrar("DrctDbtTx");
    l.abrir("DbtrAgt");
    l.abrir("FinInstnId");
    l.valor("BIC", t.bic);
    l.cerrar("FinInstnId");
    l.cerrar("DbtrAgt");
    l.abrir("Dbtr");
    // The name is cut to 50 characters before trimming, so a cut that ends on blanks gives a
    // shorter name.
    l.valor("Nm", t.nombre.left(50).trimmed());
    const QString iban = t.iban.trimmed();
    // A postal address is written only for IBANs that do not start with "ES". The country is taken
    // from the IBAN's first two characters and written only when they pass esPais.
    if (!iban.startsWith("ES")) {
        const QString dir = t.direccion.left(70).trimmed();
        const QString pais = iban.left(2);
        l.abrir("PstlAdr");
        l.opcional("StrtNm", dir);
        l.opcional("BldgNb", t.numero.trimmed().left(16));
        l.opcional("PstCd", t.codigoPostal.trimmed().left(16));
        l.opcional("TwnNm", t.poblacion.trimmed().left(35));
        l.opcional("CtrySubDvsn", t.provincia.trimmed().left(35));
        if (esPais(pais)) l.valor("Ctry", pais);
        // The street and number are joined and cut to 70 characters. When both are empty the lone
        // blank trims away, and opcional then leaves the element out.
        l.opcional("AdrLine", (t.direccion.trimmed().left(70) + " " + t.numero.trimmed()).left(70).trimmed());
        l.cerrar("PstlAdr");
    }
    idPrivado(l, t.referencia);
    cerrarIdPrivado(l);
    l.cerrar("Dbtr");
    l.abrir("DbtrAcct");
    l.abrir("Id");
    l.valor("IBAN", t.iban);
    l.cerrar("Id");
    l.cerrar("DbtrAcct");
    l.abrir("RmtInf");
    l.valor("Ustrd", t.ustrd);
    l.cerrar("RmtInf");
    l.cerrar("DrctDbtTxInf");
}

// Counts and sums come from this block's own transactions. It is only called for blocks that have
// at least one.
void bloque(Lineas& l, const BloqueSepa& b, const QString& id) {
    l.abrir("PmtInf");
    l.valor("PmtInfId", id);
    l.valor("PmtMtd", "DD");
    l.valor("BtchBookg", "true");
    l.valor("NbOfTxs", QString::number(b.transacciones.size()));
    l.valor("CtrlSum", TextoImporteSepa(b.suma()));
    l.abrir("PmtTpInf");
    l.abrir("SvcLvl");
    l.valor("Cd", "SEPA");
    l.cerrar("SvcLvl");
    l.abrir("LclInstrm");
    l.valor("Cd", "CORE");
    l.cerrar("LclInstrm");
    l.valor("SeqTp", "RCUR");
    l.cerrar("PmtTpInf");
    // The collection date uses a four-digit year, unlike the mandate and creation dates.
    l.valor("ReqdColltnDt", TextoFechaSepa(b.fechaCobro, true));
    l.abrir("Cdtr");
    l.valor("Nm", b.nombreAcreedor);
    l.abrir("PstlAdr");
    l.valor("Ctry", "ES");
    l.valor("AdrLine", "....");
    l.cerrar("PstlAdr");
    l.cerrar("Cdtr");
    l.abrir("CdtrAcct");
    l.abrir("Id");
    l.valor("IBAN", b.ibanAcreedor);
    l.cerrar("Id");
    l.cerrar("CdtrAcct");
    l.abrir("CdtrAgt");
    l.abrir("FinInstnId");
    l.valor("BIC", b.bicAcreedor);
    l.cerrar("FinInstnId");
    l.cerrar("CdtrAgt");
    l.abrir("CdtrSchmeId");
    idPrivado(l, b.idAcreedor);
    // SchmeNm is nested inside Othr, between idPrivado and cerrarIdPrivado.
    l.abrir("SchmeNm");
    l.valor("Prtry", "SEPA");
    l.cerrar("SchmeNm");
    cerrarIdPrivado(l);
    l.cerrar("CdtrSchmeId");
    for (const TransaccionSepa& t : b.transacciones) transaccion(l, t);
    l.cerrar("PmtInf");
}

}  // namespace

// Returns exactly one entry per block, with an empty string for a block without transactions, so
// the indices match d.bloques. posicion counts only non-empty blocks. Example: blocks (empty, X,
// X) give "", the date plus X, and the date plus X plus "-2".
std::vector<QString> IdentificadoresBloques(const DocumentoSepa& d) {
    std::vector<QString> r;
    QSet<QString> usados;
    int posicion = 0;
    for (const BloqueSepa& b : d.bloques) {
        if (b.transacciones.empty()) {
            r.emplace_back();
            continue;
        }
        ++posicion;
        QString id = d.hoy.toString("yyyyMMdd") + b.cuentaCorta;
        if (usados.contains(id)) id += "-" + QString::number(posicion);
        usados.insert(id);
        r.push_back(id);
    }
    return r;
}

QByteArray EscribirDocumentoSepa(const DocumentoSepa& d) {
    // A rough capacity estimate for the text: a fixed part plus a share for each transaction.
    Lineas l(4000 + 2600 * qsizetype(d.numTransacciones()));
    l.linea("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
    l.abrir("Document", "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.008.001.02\"");
    l.abrir("CstmrDrctDbtInitn");
    l.abrir("GrpHdr");
    l.valor("MsgId", d.idMensaje);
    l.valor("CreDtTm", TextoFechaSepa(d.hoy) + "T00:02:02");
    l.valor("NbOfTxs", QString::number(d.numTransacciones()));
    l.valor("CtrlSum", TextoImporteSepa(d.suma()));
    l.abrir("InitgPty");
    l.valor("Nm", d.nombrePresentador.trimmed());
    idPrivado(l, d.idPresentador);
    cerrarIdPrivado(l);
    l.cerrar("InitgPty");
    l.cerrar("GrpHdr");
    // ids is indexed like d.bloques, which is why empty blocks keep a placeholder entry.
    const std::vector<QString> ids = IdentificadoresBloques(d);
    for (size_t i = 0; i < d.bloques.size(); ++i)
        if (!d.bloques[i].transacciones.empty()) bloque(l, d.bloques[i], ids[i]);
    l.cerrar("CstmrDrctDbtInitn");
    l.cerrar("Document");
    // Everything is built as QString and encoded once here. Values have already been normalised,
    // so only characters outside the code page become "?".
    return CodificarWindows1252(l.texto());
}

}  // namespace Sepa
