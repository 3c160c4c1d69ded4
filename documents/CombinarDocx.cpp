/*
 * Merges table rows into a word-processor template package. The constructor parses
 * word/document.xml and moves the body's children into `modelo`, keeping the final section apart;
 * combinar then, for each copy, clones the model, registers its #$TOTAL# fields, expands
 * #$Repetir# blocks of table rows once per data row, replaces the remaining tags paragraph by
 * paragraph and joins the copies with page breaks, before renumbering ids and writing the package.
 * Tags are matched in the text gathered from a paragraph's w:t elements, so a tag split over
 * several runs is still found, and aplicar writes the value back into those elements.
 * TextoDocumento turns a package's body into plain lines.
 */
#include "CombinarDocx.h"
#include "ArbolXml.h"
#include "FormatoRegion.h"
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <deque>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <map>
#include <set>
#include <unordered_set>

// The comparison ignores case and the first matching column wins; -1 when there is none.
int TablaFilas::columna(const QString& nombre) const {
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// An unknown column or a row out of range gives an invalid QVariant, which the formatters below
// turn into nothing.
QVariant TablaFilas::valor(int fila, const QString& nombre) const {
    const int c = columna(nombre);
    if (c < 0 || fila < 0 || fila >= filas.size() || c >= filas[fila].size()) return {};
    return filas[fila][c];
}

// The caller passes the whole tag in capitals, so "#imagen1#" matches too, but a tag carrying a
// format such as "#IMAGEN1,X#" does not.
bool EsEtiquetaPrimerGrupo(const QString& e) {
    static const QStringList kPrimer{
        "#LISTADO_INMUEBLES#", "#OBSERVACIONES#", "#PRESIDENTE#", "#PRESIDENTE_NOMBRE#", "#PRESIDENTE_NIF#",
        "#PROPIETARIO_CUOTARECIBO#", "#PROPIETARIO_PROPIEDADES#", "#PROPIETARIO_PROPIED_COEF#",
        "#INMUEBLE_PRECIO_LETRAS#", "#INMUEBLE_PRECIO_LETRAS_CATALAN#", "#OPERACION_ENTRADA_LETRAS#",
        "#OPERACION_ENTRADA_LETRAS_CAT#", "#IMAGEN1#", "#IMAGEN2#", "#IMAGEN3#", "#IMAGEN4#", "#COMUNIDAD_CUENTA#"};
    return kPrimer.contains(e);
}

namespace FormatoEtiqueta {

// Integers go through Money::fromUnits, doubles through fromDouble and strings through
// FormatoRegion::leerImporte after trimming; any other type gives nullopt, which makes numero
// return empty so campo falls back to the plain text.
static std::optional<Money> comoMoney(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>();
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::UInt:
        return Money::fromUnits(v.toLongLong());
    case QMetaType::Double: case QMetaType::Float:
        return Money::fromDouble(v.toDouble());
    case QMetaType::QString:
        return FormatoRegion::leerImporte(v.toString().trimmed());
    default:
        return std::nullopt;
    }
}

// A QDate becomes the start of that day. "C" gives day-month-year, "H" adds the time, and any
// other format gives the long Spanish form: the day, " de  ", the month's name, "  de  ", the year
// and a trailing blank.
QString fecha(const QVariant& v, const QString& formato) {
    if (v.isNull()) return {};
    const QDateTime dt = v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
    if (!dt.isValid()) return {};
    if (formato == "C") return dt.toString("dd-MM-yyyy");
    if (formato == "H") return dt.toString("dd-MM-yyyy hh:mm:ss");
    // The long form keeps the blanks of the pattern that the letters have always printed.
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    return QString::number(dt.date().day()) + " de  " + es.monthName(dt.date().month()) + "  de  " +
           QString::number(dt.date().year()) + " ";
}

// Decimals outside 0 to 4 are clamped, so a format of "7" prints 4 decimals.
QString numero(const QVariant& v, int decimales) {
    const auto m = comoMoney(v);
    if (!m) return {};
    return FormatoRegion::importe(*m, std::clamp(decimales, 0, 4));
}

// Money and doubles go through textoEdicion, dates through the regional formats, and booleans
// print "S" or "N".
QString texto(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<Money>()) return FormatoRegion::textoEdicion(v.value<Money>(), 0);
    switch (v.metaType().id()) {
    case QMetaType::QDate: return FormatoRegion::fecha(v.toDate());
    case QMetaType::QDateTime: return FormatoRegion::fechaHora(v.toDateTime());
    case QMetaType::Double: return FormatoRegion::textoEdicion(Money::fromDouble(v.toDouble()), 0);
    case QMetaType::Bool: return v.toBool() ? "S" : "N";
    default: return v.toString();
    }
}

}  // namespace FormatoEtiqueta

namespace {

// Every w:t this code writes gets xml:space="preserve", so leading and trailing blanks in a value
// survive.
const QString kPreserve = "xml:space";
// A gathered paragraph text marks what is not text (tabs, breaks, pictures) with this
// character, which no tag can hold.
const QChar kSeparador(0x01);

// Where one w:t's text lies within the gathered paragraph text: `inicio` is its offset and `largo`
// its length.
struct Segmento {
    NodoXml* t = nullptr;   // the w:t element
    int inicio = 0;
    int largo = 0;
};

QString textoDe(const NodoXml* t) { return t->textoInterior(); }

// An empty string leaves the w:t in place with no text node.
void ponerTexto(NodoXml* t, const QString& s) {
    t->hijos.clear();
    if (!s.isEmpty()) t->anadir(NodoXml::nodoTexto(s));
    t->ponerAtributo(kPreserve, "preserve");
}

// Characters that XML 1.0 cannot carry are left out of typed values.
QString limpiar(const QString& s) {
    QString r;
    r.reserve(s.size());
    for (QChar c : s)
        if (c.unicode() >= 0x20 || c == '\t' || c == '\n' || c == '\r') r += c;
    return r;
}

// Concatenates the w:t texts in document order and records where each sits. Properties, deleted or
// moved-away text, field instructions and nested paragraphs (text boxes) are skipped; inline
// non-text items add one separator, so a tag can never span a tab, break or picture because the
// tag pattern rejects that character.
void recoger(NodoXml* n, QString& texto, std::vector<Segmento>& segs) {
    RecorrerXml(n, [&](NodoXml* h) {
        if (h->esTexto) return PasoXml::Saltar;
        const QString& nm = h->nombre;
        if (nm == "w:t") {
            const QString s = textoDe(h);
            segs.push_back({h, int(texto.size()), int(s.size())});
            texto += s;
            return PasoXml::Saltar;
        }
        if (nm == "w:pPr" || nm == "w:rPr" || nm == "w:del" || nm == "w:instrText" || nm == "w:delText" ||
            nm == "w:sdtPr" || nm == "w:p" || nm == "w:moveFrom")
            return PasoXml::Saltar;
        if (nm == "w:tab" || nm == "w:br" || nm == "w:cr" || nm == "w:sym" || nm == "w:drawing" || nm == "w:pict" ||
            nm == "w:object" || nm == "mc:AlternateContent" || nm == "w:fldChar" || nm == "w:noBreakHyphen" ||
            nm == "w:softHyphen" || nm == "w:footnoteReference" || nm == "w:endnoteReference") {
            texto += kSeparador;
            return PasoXml::Saltar;
        }
        return PasoXml::Entrar;
    });
}

// Stops at the first w:t with text or the first visible item (picture, break, tab, object or
// section properties); an empty w:t does not count.
bool tieneContenido(const NodoXml* n) {
    bool hay = false;
    RecorrerXml(n, [&](const NodoXml* h) {
        if (h->esTexto) return PasoXml::Saltar;
        const QString& nm = h->nombre;
        if (nm == "w:t") hay = !textoDe(h).isEmpty();
        else
            hay = nm == "w:drawing" || nm == "w:pict" || nm == "w:br" || nm == "w:tab" || nm == "w:object" ||
                  nm == "w:sectPr" || nm == "mc:AlternateContent";
        return hay ? PasoXml::Parar : PasoXml::Entrar;
    });
    return hay;
}

// Three forms: "#$TOTAL(...)#" or "#$Total(...)#", "#$Name#", and a field tag whose first
// character after "#" is not "$", "#", a blank or the separator, followed by at least one letter,
// digit, "_", "*" or ","; so "#NOMBRE,2#" matches but a one-letter name such as "#A#" does not.
const QRegularExpression& patronEtiquetas() {
    static const QRegularExpression re(
        R"(#\$(?:TOTAL|Total)\([A-Za-z0-9,()_*]+?\)#|#\$[A-Za-z0-9_]+#|#[^$#\s\x{1}][A-Za-z0-9_*,]+#)");
    return re;
}

// Only the capitalised "#$TOTAL(" form registers a total here, while resolver reads both
// spellings.
const QRegularExpression& patronDefinicionTotal() {
    static const QRegularExpression re(R"(#\$TOTAL\(([A-Za-z0-9,()_*]+?)\)#)");
    return re;
}

// The new run carries a copy of the tag run's properties, so inserted text keeps its formatting.
std::unique_ptr<NodoXml> runCon(const NodoXml* rPr) {
    auto r = NodoXml::elemento("w:r");
    if (rPr) r->anadir(rPr->clonar());
    return r;
}

std::unique_ptr<NodoXml> parrafoSaltoPagina() {
    auto p = NodoXml::elemento("w:p");
    auto r = p->anadir(NodoXml::elemento("w:r"));
    r->anadir(NodoXml::elemento("w:br"))->ponerAtributo("w:type", "page");
    return p;
}

}  // namespace

// State for one template, reused by every combinar call; combinar resets the per-call fields.
struct CombinadorDocx::Impl {
    QString nombre;
    PaqueteDocx paquete;
    std::unique_ptr<NodoXml> doc;
    NodoXml* raiz = nullptr;
    NodoXml* cuerpo = nullptr;
    std::vector<std::unique_ptr<NodoXml>> modelo;   // the template body without its final section
    std::unique_ptr<NodoXml> seccionFinal;
    QByteArray resultado;

    CombinadorDocx* dueno = nullptr;
    // The copy's record number, or the row number inside a repeat block; after a block it stays at
    // the block's row count.
    int numReg = 0;
    int totalReg = 0;
    QHash<QString, Money> totales;                  // by field name in capitals
    std::map<QString, std::set<int>> sumadas;       // rows already added to each total
    std::unordered_set<const NodoXml*> generados;   // rows of an expanded block: already filled
    int imagenes = 0;
    int64_t anchoTexto = 0;                         // EMU

    void leer();
    void recogerParrafos(NodoXml* n, std::vector<NodoXml*>& out) const;
    void registrarTotales(NodoXml* contenedor);
    void expandirBloques(NodoXml* contenedor, const GrupoCombinacion& g, const TablaFilas* maestra);
    void reemplazar(NodoXml* contenedor, const ContextoFila& c);
    void reemplazarParrafo(NodoXml* p, const ContextoFila& c);
    ValorEtiqueta resolver(const QString& etiqueta, const ContextoFila& c);
    ValorEtiqueta campo(const QString& etiqueta, const ContextoFila& c);
    void aplicar(NodoXml* p, std::vector<Segmento>& segs, int s, int e, const ValorEtiqueta& v,
                 std::vector<NodoXml*>& revisar);
    std::unique_ptr<NodoXml> dibujo(const QByteArray& datos);
    void htmlAParrafos(const QString& html, const NodoXml* pPr, std::vector<std::unique_ptr<NodoXml>>& out);
    std::pair<NodoXml*, int> buscarMarca(NodoXml* contenedor, const QString& marca, NodoXml* desde);
    void quitarMarca(NodoXml* p, const QString& marca);
    void renumerar();
    void asegurarEspaciosNombres();
};

// Any parse error is reported as PlantillaNoValida with the template's name. The root is the last
// element under the document node, and without a w:body the template is rejected.
void CombinadorDocx::Impl::leer() {
    try {
        doc = LeerXml(paquete.parte("word/document.xml"));
    } catch (const std::exception&) {
        throw PlantillaNoValida(nombre);
    }
    for (auto& h : doc->hijos)
        if (!h->esTexto) raiz = h.get();
    cuerpo = raiz ? raiz->hijo("w:body") : nullptr;
    if (!cuerpo) throw PlantillaNoValida(nombre);
    while (!cuerpo->hijos.empty()) {
        auto n = cuerpo->hijos.front()->separar();
        // The body's own section properties are kept apart so they appear once, after all the
        // copies.
        if (!n->esTexto && n->nombre == "w:sectPr") seccionFinal = std::move(n);
        else modelo.push_back(std::move(n));
    }
    // Text width: page width less the side margins (twips; 635 EMU each). A4 with 3 cm
    // margins when the template does not say.
    int64_t ancho = 11906, izq = 1701, der = 1701;
    if (seccionFinal) {
        if (auto pg = seccionFinal->hijo("w:pgSz"); pg && pg->tieneAtributo("w:w")) ancho = pg->atributo("w:w").toLongLong();
        if (auto m = seccionFinal->hijo("w:pgMar")) {
            if (m->tieneAtributo("w:left")) izq = m->atributo("w:left").toLongLong();
            if (m->tieneAtributo("w:right")) der = m->atributo("w:right").toLongLong();
        }
    }
    // A page of 11906 twips with 1701-twip margins gives 8504 twips × 635 = 5,400,040 EMU; the
    // width never falls below 1440 twips.
    anchoTexto = std::max<int64_t>(ancho - izq - der, 1440) * 635;
}

// Every paragraph in document order, including those in tables and text boxes, but none inside
// rows already generated, so expansion and replacement never fill a row twice.
void CombinadorDocx::Impl::recogerParrafos(NodoXml* n, std::vector<NodoXml*>& out) const {
    RecorrerXml(n, [&](NodoXml* h) {
        if (h->esTexto || generados.count(h)) return PasoXml::Saltar;
        if (h->nombre == "w:p") out.push_back(h);
        return PasoXml::Entrar;
    });
}

// Each definition registers a zero total under its first argument in capitals, so
// "#$TOTAL(IMPORTE,2)#" registers "IMPORTE"; the sums are built only in expandirBloques, so totals
// grow only with rows of repeat blocks.
void CombinadorDocx::Impl::registrarTotales(NodoXml* contenedor) {
    std::vector<NodoXml*> ps;
    recogerParrafos(contenedor, ps);
    for (NodoXml* p : ps) {
        QString texto;
        std::vector<Segmento> segs;
        recoger(p, texto, segs);
        auto it = patronDefinicionTotal().globalMatch(texto);
        while (it.hasNext()) {
            const QString def = it.next().captured(1);
            totales.insert(def.section(',', 0, 0).trimmed().toUpper(), Money());
        }
    }
}

// The search starts at `desde` itself, so the end marker may sit in the same paragraph as the
// start; the offset returned is into the gathered text.
std::pair<NodoXml*, int> CombinadorDocx::Impl::buscarMarca(NodoXml* contenedor, const QString& marca, NodoXml* desde) {
    std::vector<NodoXml*> ps;
    recogerParrafos(contenedor, ps);
    bool activo = desde == nullptr;
    for (NodoXml* p : ps) {
        if (!activo && p != desde) continue;
        activo = true;
        QString texto;
        std::vector<Segmento> segs;
        recoger(p, texto, segs);
        const int i = int(texto.indexOf(marca));
        if (i >= 0) return {p, i};
    }
    return {nullptr, -1};
}

// Only the first occurrence is removed, through aplicar, so a marker split over several runs goes
// too.
void CombinadorDocx::Impl::quitarMarca(NodoXml* p, const QString& marca) {
    QString texto;
    std::vector<Segmento> segs;
    recoger(p, texto, segs);
    const int i = int(texto.indexOf(marca));
    if (i < 0) return;
    std::vector<NodoXml*> revisar;
    aplicar(p, segs, i, i + int(marca.size()), ValorTexto({}), revisar);
}

// Each pass handles the first block left: its markers are removed and its rows replaced by
// generated ones, which later passes skip, so the loop ends when no start marker remains.
void CombinadorDocx::Impl::expandirBloques(NodoXml* contenedor, const GrupoCombinacion& g, const TablaFilas* maestra) {
    static const QString kInicio = "#$Repetir#", kFin = "#$Fin Repetir#";
    static const QString kTabla = "Para poder repetir un registro debe estar dentro de una tabla";
    for (;;) {
        auto [pIni, posIni] = buscarMarca(contenedor, kInicio, nullptr);
        if (!pIni) return;
        quitarMarca(pIni, kInicio);
        NodoXml* filaIni = pIni->ancestro("w:tr");
        if (!filaIni) throw ErrorPlantilla(kTabla);
        auto [pFin, posFin] = buscarMarca(contenedor, kFin, pIni);
        if (!pFin) throw ErrorPlantilla("Falta el comando \"" + kFin + "\"");
        quitarMarca(pFin, kFin);
        NodoXml* filaFin = pFin->ancestro("w:tr");
        if (!filaFin) throw ErrorPlantilla(kTabla);
        NodoXml* tabla = filaIni->padre;
        if (filaFin->padre != tabla)
            throw ErrorPlantilla("Los comandos #$Repetir# y #$Fin Repetir# deben estar en la misma tabla");
        // These indices count every child of the table, text nodes included, which is why each one
        // is checked for being a w:tr.
        const int primera = filaIni->indice(), ultima = filaFin->indice();

        std::vector<std::unique_ptr<NodoXml>> nuevas;
        const int n = int(g.datos.filas.size());
        for (int j = 0; j < n; ++j) {
            numReg = j + 1;
            // Each row adds to a total once, however many blocks go over it; a missing or
            // non-numeric field adds nothing.
            for (auto it = totales.begin(); it != totales.end(); ++it) {
                // A total gets each data row once, however many blocks cover it. Totals are added
                // before the row's tags are filled, so a total inside the block shows the running
                // sum up to and including that row.
                if (!sumadas[it.key()].insert(j).second) continue;
                if (const auto m = FormatoEtiqueta::comoMoney(g.datos.valor(j, it.key()))) it.value() += *m;
            }
            const ContextoFila c{&g.datos, j, maestra, g.filaMaestra};
            for (int k = primera; k <= ultima; ++k) {
                if (tabla->hijos[k]->esTexto || tabla->hijos[k]->nombre != "w:tr") continue;
                auto copia = tabla->hijos[k]->clonar();
                reemplazar(copia.get(), c);
                nuevas.push_back(std::move(copia));
            }
        }
        // Removing from the last row backwards keeps the lower indices valid.
        for (int k = ultima; k >= primera; --k) tabla->hijos[k]->separar();
        int pos = primera;
        for (auto& f : nuevas) {
            generados.insert(f.get());
            tabla->insertar(pos++, std::move(f));
        }
        numReg = n;
    }
}

// recogerParrafos never returns the node it starts from, so a paragraph passed in is added by
// hand.
void CombinadorDocx::Impl::reemplazar(NodoXml* contenedor, const ContextoFila& c) {
    std::vector<NodoXml*> ps;
    if (contenedor->nombre == "w:p") ps.push_back(contenedor);
    recogerParrafos(contenedor, ps);
    for (NodoXml* p : ps) reemplazarParrafo(p, c);
}

void CombinadorDocx::Impl::reemplazarParrafo(NodoXml* p, const ContextoFila& c) {
    QString texto;
    std::vector<Segmento> segs;
    recoger(p, texto, segs);
    if (!texto.contains('#')) return;
    struct Coincidencia {
        int s, e;
        QString etiqueta;
    };
    std::vector<Coincidencia> cs;
    auto it = patronEtiquetas().globalMatch(texto);
    while (it.hasNext()) {
        const auto m = it.next();
        cs.push_back({int(m.capturedStart()), int(m.capturedEnd()), m.captured()});
    }
    // Values are computed on the template's text and written from the last tag backwards, so
    // no value is ever searched for tags.
    std::vector<NodoXml*> revisar;
    // Only text after a tag changes when it is written, so the offsets of earlier tags stay valid.
    for (auto k = cs.rbegin(); k != cs.rend(); ++k) aplicar(p, segs, k->s, k->e, resolver(k->etiqueta, c), revisar);
    // Paragraphs split around rich text that ended up empty are removed, except a cell's only
    // paragraph, which the cell must keep; one already taken out has no parent and is passed over.
    for (NodoXml* q : revisar) {
        if (!q->padre || tieneContenido(q)) continue;
        if (q->padre->nombre == "w:tc") {
            int parrafos = 0;
            for (auto& h : q->padre->hijos) parrafos += !h->esTexto && h->nombre == "w:p";
            if (parrafos <= 1) continue;
        }
        q->separar();
    }
}

// "#$TOTAL(IMPORTE,2)#" loses "#$TOTAL(" and ")#" to leave "IMPORTE,2": the total of IMPORTE with
// 2 decimals. Missing or non-numeric decimals give 0, and an unregistered field prints the default
// Money.
ValorEtiqueta CombinadorDocx::Impl::resolver(const QString& etiqueta, const ContextoFila& c) {
    if (etiqueta.startsWith("#$TOTAL(") || etiqueta.startsWith("#$Total(")) {
        const QString cuerpoTotal = etiqueta.mid(8, etiqueta.size() - 10);
        const QString campo = cuerpoTotal.section(',', 0, 0).trimmed().toUpper();
        bool ok = false;
        int dec = cuerpoTotal.section(',', 1, 1).trimmed().toInt(&ok);
        if (!ok) dec = 0;
        return ValorTexto(FormatoRegion::importe(totales.value(campo), std::clamp(dec, 0, 4)));
    }
    if (etiqueta.startsWith("#$")) {
        const QString n = etiqueta.mid(2, etiqueta.size() - 3);
        if (n == "NumReg") return ValorTexto(QString::number(numReg));
        if (n == "TotalReg") return ValorTexto(QString::number(totalReg));
        return ValorTexto("???");
    }
    return campo(etiqueta, c);
}

// "#NOMBRE,C#" gives the field NOMBRE with format "C". The field is looked for in the row's table,
// then in the master table, then among the special tags; a body starting with "*" skips both
// tables. A numeric format is a count of decimals, and any other format is used only for dates.
ValorEtiqueta CombinadorDocx::Impl::campo(const QString& etiqueta, const ContextoFila& c) {
    const QString cuerpoEt = etiqueta.mid(1, etiqueta.size() - 2);
    QString nombreCampo, formato;
    if (!cuerpoEt.startsWith('*')) {
        nombreCampo = cuerpoEt.section(',', 0, 0);
        formato = cuerpoEt.contains(',') ? cuerpoEt.mid(cuerpoEt.indexOf(',') + 1).toUpper() : QString();
    }
    bool esNumero = false;
    const int dec = formato.toInt(&esNumero);
    const QString mayus = etiqueta.toUpper();

    if (!nombreCampo.isEmpty() && c.datos && c.datos->columna(nombreCampo) >= 0) {
        const QVariant v = c.datos->valor(c.fila, nombreCampo);
        ValorEtiqueta salida;
        QString valor;
        // For first-group tags the special handler supplies the pieces and `valor` stays empty,
        // but onGetText may still set it, and then it is added after those pieces.
        if (EsEtiquetaPrimerGrupo(mayus) && dueno->especiales) {
            salida = dueno->especiales->primerGrupo(mayus, c);
        } else if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime) {
            valor = FormatoEtiqueta::fecha(v, formato);
        } else if (!esNumero) {
            valor = FormatoEtiqueta::texto(v).trimmed();
        } else {
            valor = FormatoEtiqueta::numero(v, dec);
            if (valor.isEmpty()) valor = FormatoEtiqueta::texto(v);
        }
        if (dueno->onGetText) dueno->onGetText(*c.datos, c.fila, nombreCampo, valor);
        // An empty value yields no pieces, which removes the tag.
        if (!valor.isEmpty()) salida.append(PiezaValor{PiezaValor::Texto, valor, {}});
        return salida;
    }
    if (!nombreCampo.isEmpty() && c.maestra && c.maestra->columna(nombreCampo) >= 0) {
        // Master values get no format, only their plain text form.
        QString valor = FormatoEtiqueta::texto(c.maestra->valor(c.filaMaestra, nombreCampo));
        if (dueno->onGetText) dueno->onGetText(*c.maestra, c.filaMaestra, nombreCampo, valor);
        return ValorTexto(valor);
    }
    if (dueno->especiales) return dueno->especiales->segundoGrupo(mayus, c);
    return ValorTexto("???");
}

// Finds the segment where the tag starts. Its text before the tag is kept, and the text after it
// only when the tag ends in that segment; later segments lose what the tag covered. With "Sr.
// #NOM" (0, 8) and "BRE# y" (8, 6) and the tag from 4 to 12, the prefix is "Sr. ", there is no
// suffix, and the second segment keeps " y".
void CombinadorDocx::Impl::aplicar(NodoXml* p, std::vector<Segmento>& segs, int s, int e, const ValorEtiqueta& v,
                                   std::vector<NodoXml*>& revisar) {
    size_t k = 0;
    while (k < segs.size() && !(segs[k].inicio <= s && s < segs[k].inicio + segs[k].largo)) ++k;
    if (k == segs.size()) return;
    NodoXml* t = segs[k].t;
    const QString tk = textoDe(t);
    const QString prefijo = tk.left(s - segs[k].inicio);
    const QString sufijo = e <= segs[k].inicio + segs[k].largo ? tk.mid(e - segs[k].inicio) : QString();
    for (size_t j = k + 1; j < segs.size() && segs[j].inicio < e; ++j) {
        const QString tj = textoDe(segs[j].t);
        ponerTexto(segs[j].t, tj.mid(std::min(e - segs[j].inicio, segs[j].largo)));
    }
    bool simple = true;
    QString plano;
    for (const auto& pz : v) {
        // A value of plain text without line ends is written straight into the first w:t between
        // prefix and suffix.
        if (pz.tipo != PiezaValor::Texto || pz.texto.contains('\r') || pz.texto.contains('\n')) simple = false;
        plano += pz.texto;
    }
    if (simple) {
        ponerTexto(t, prefijo + limpiar(plano) + sufijo);
        return;
    }
    // The tag's run is split where the tag stood; the value's runs (and pictures) go between
    // the halves, each with the run's formatting.
    NodoXml* r = t->ancestro("w:r");
    if (!r) return;
    const NodoXml* rPr = r->hijo("w:rPr");
    ponerTexto(t, prefijo);
    auto r2 = runCon(rPr);
    auto t2 = NodoXml::elemento("w:t");
    ponerTexto(t2.get(), sufijo);
    r2->anadir(std::move(t2));
    // The children after the tag's w:t move to the second half, so anything the run held after the
    // tag stays after the value.
    for (int i = t->indice() + 1; i < int(r->hijos.size());) r2->anadir(r->hijos[i]->separar());

    NodoXml* padre = r->padre;
    int pos = r->indice() + 1;
    std::vector<std::unique_ptr<NodoXml>> html;
    for (const auto& pz : v) {
        if (pz.tipo == PiezaValor::Html) {
            // Rich text becomes whole paragraphs carrying the tag paragraph's properties and gets
            // no run of its own here.
            htmlAParrafos(pz.texto, p->hijo("w:pPr"), html);
            continue;
        }
        auto run = runCon(rPr);
        if (pz.tipo == PiezaValor::Imagen) {
            auto d = dibujo(pz.datos);
            if (!d) continue;
            run->anadir(std::move(d));
        } else {
            QString lineas = limpiar(pz.texto);
            lineas.replace("\r\n", "\n").replace('\r', '\n');
            const QStringList ls = lineas.split('\n');
            for (int i = 0; i < ls.size(); ++i) {
                if (i > 0) run->anadir(NodoXml::elemento("w:br"));
                // Each line break in the value becomes a w:br, and an empty line adds only the
                // break.
                if (ls[i].isEmpty()) continue;
                auto tt = NodoXml::elemento("w:t");
                ponerTexto(tt.get(), ls[i]);
                run->anadir(std::move(tt));
            }
        }
        padre->insertar(pos++, std::move(run));
    }
    NodoXml* segunda = padre->insertar(pos, std::move(r2));
    if (html.empty()) return;
    // A rich text is made of paragraphs: the tag's paragraph is split around them.
    NodoXml* cont = p->padre;
    int posP = p->indice() + 1;
    NodoXml* resto = nullptr;
    // The paragraph is split only when the run sits directly in it; otherwise the new paragraphs
    // simply follow it. The tail from the second half moves into a new paragraph, and the rich
    // paragraphs are inserted before that tail, between the two halves.
    if (segunda->padre == p) {
        auto p2 = NodoXml::elemento("w:p");
        if (auto pPr = p->hijo("w:pPr")) p2->anadir(pPr->clonar());
        for (int i = segunda->indice(); i < int(p->hijos.size());) p2->anadir(p->hijos[i]->separar());
        resto = cont->insertar(posP, std::move(p2));
    }
    for (auto& h : html) cont->insertar(posP++, std::move(h));
    // Either half may be left empty; reemplazarParrafo checks both.
    revisar.push_back(p);
    if (resto) revisar.push_back(resto);
}

// Any image Qt can decode is stored again as PNG in a new part, with a relationship and, when
// missing, the png content type; data that does not decode gives nullptr and the piece is dropped.
// The counter restarts in each combinar call.
std::unique_ptr<NodoXml> CombinadorDocx::Impl::dibujo(const QByteArray& datos) {
    QImage img;
    if (!img.loadFromData(datos)) return nullptr;
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    const int n = ++imagenes;
    const QString medio = QString("media/tv_imagen%1.png").arg(n);
    const QString rid = QString("rIdTv%1").arg(n);
    paquete.ponerParte("word/" + medio, png);

    const QString relsNombre = "word/_rels/document.xml.rels";
    QByteArray rels = paquete.parte(relsNombre);
    if (rels.isEmpty())
        rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
               "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"></Relationships>";
    const QByteArray rel = "<Relationship Id=\"" + rid.toUtf8() +
                           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                           "Target=\"" + medio.toUtf8() + "\"/>";
    rels.replace("</Relationships>", rel + "</Relationships>");
    paquete.ponerParte(relsNombre, rels);
    QByteArray tipos = paquete.parte("[Content_Types].xml");
    if (!tipos.contains("Extension=\"png\"")) {
        tipos.replace("</Types>", "<Default Extension=\"png\" ContentType=\"image/png\"/></Types>");
        paquete.ponerParte("[Content_Types].xml", tipos);
    }

    // Size at the picture's own resolution (96 dpi when it has none), no wider than the text.
    const double dpi = img.dotsPerMeterX() > 0 ? std::max(1.0, std::round(img.dotsPerMeterX() * 0.0254)) : 96.0;
    int64_t cx = int64_t(img.width() * 914400.0 / dpi), cy = int64_t(img.height() * 914400.0 / dpi);
    if (cx > anchoTexto) {
        cy = int64_t(double(cy) * double(anchoTexto) / double(cx));
        cx = anchoTexto;
    }
    const QString xml = QString(
        "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"%1\" cy=\"%2\"/>"
        "<wp:docPr id=\"%3\" name=\"Imagen %3\"/><wp:cNvGraphicFramePr><a:graphicFrameLocks "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" noChangeAspect=\"1\"/>"
        "</wp:cNvGraphicFramePr><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
        "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr>"
        "<pic:cNvPr id=\"0\" name=\"tv_imagen%3.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
        "<a:blip r:embed=\"%4\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
        "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/>"
        "</a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>")
        .arg(cx).arg(cy).arg(n).arg(rid);
    // The first element of the parsed fragment is returned; the docPr id given here is replaced
    // later by renumerar.
    auto d = LeerXml(xml.toUtf8());
    for (auto& h : d->hijos)
        if (!h->esTexto) return h->separar();
    return nullptr;
}

// One paragraph per block of a QTextDocument, read as HTML when Qt::mightBeRichText says so and as
// plain text otherwise. Each copies the tag paragraph's properties without w:jc, w:ind and
// w:sectPr, which are replaced by the block's own alignment and list indent; only bold, italic and
// underline survive from the characters.
void CombinadorDocx::Impl::htmlAParrafos(const QString& html, const NodoXml* pPr,
                                         std::vector<std::unique_ptr<NodoXml>>& out) {
    QTextDocument td;
    if (Qt::mightBeRichText(html)) td.setHtml(html);
    else td.setPlainText(html);
    for (QTextBlock b = td.begin(); b.isValid(); b = b.next()) {
        auto p = NodoXml::elemento("w:p");
        auto ppr = pPr ? pPr->clonar() : NodoXml::elemento("w:pPr");
        for (int i = int(ppr->hijos.size()) - 1; i >= 0; --i)
            if (!ppr->hijos[i]->esTexto && (ppr->hijos[i]->nombre == "w:jc" || ppr->hijos[i]->nombre == "w:ind" ||
                                            ppr->hijos[i]->nombre == "w:sectPr"))
                ppr->hijos[i]->separar();
        const Qt::Alignment al = b.blockFormat().alignment();
        QString jc;
        // Left alignment writes no w:jc, so the paragraph keeps the alignment of its style.
        if (al & Qt::AlignHCenter) jc = "center";
        else if (al & Qt::AlignRight) jc = "right";
        else if (al & Qt::AlignJustify) jc = "both";
        QString prefijo;
        if (QTextList* l = b.textList()) {
            auto ind = NodoXml::elemento("w:ind");
            // Each list level indents 360 twips, with a 360-twip hanging indent for the marker;
            // bullets print "•", numbered lists their item text, then a tab.
            ind->ponerAtributo("w:left", QString::number(360 * l->format().indent()));
            ind->ponerAtributo("w:hanging", "360");
            ppr->anadir(std::move(ind));
            const auto estilo = l->format().style();
            const bool vineta = estilo == QTextListFormat::ListDisc || estilo == QTextListFormat::ListCircle ||
                                estilo == QTextListFormat::ListSquare;
            prefijo = vineta ? QString::fromUtf8("•") : l->itemText(b);
            prefijo += '\t';
        }
        if (!jc.isEmpty()) ppr->anadir(NodoXml::elemento("w:jc"))->ponerAtributo("w:val", jc);
        p->anadir(std::move(ppr));
        if (!prefijo.isEmpty()) {
            auto r = p->anadir(NodoXml::elemento("w:r"));
            const QStringList partes = prefijo.split('\t');
            auto t = NodoXml::elemento("w:t");
            ponerTexto(t.get(), partes[0]);
            r->anadir(std::move(t));
            r->anadir(NodoXml::elemento("w:tab"));
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid()) continue;
            auto r = p->anadir(NodoXml::elemento("w:r"));
            const QTextCharFormat cf = f.charFormat();
            auto rpr = NodoXml::elemento("w:rPr");
            if (cf.fontWeight() >= QFont::Bold) rpr->anadir(NodoXml::elemento("w:b"));
            if (cf.fontItalic()) rpr->anadir(NodoXml::elemento("w:i"));
            if (cf.fontUnderline()) rpr->anadir(NodoXml::elemento("w:u"))->ponerAtributo("w:val", "single");
            if (!rpr->hijos.empty()) r->anadir(std::move(rpr));
            // Line separators inside a block become w:br elements in the same run.
            const QStringList lineas = limpiar(f.text().replace(QChar(0x2028), '\n')).split('\n');
            for (int i = 0; i < lineas.size(); ++i) {
                if (i > 0) r->anadir(NodoXml::elemento("w:br"));
                auto t = NodoXml::elemento("w:t");
                ponerTexto(t.get(), lineas[i]);
                r->anadir(std::move(t));
            }
        }
        out.push_back(std::move(p));
    }
}

void CombinadorDocx::Impl::asegurarEspaciosNombres() {
    static const QList<QPair<QString, QString>> kNs{
        {"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
        {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
        {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"}};
    // Declarations are added only when missing; the runs and pictures built here use these
    // prefixes without declaring them.
    for (const auto& ns : kNs)
        if (!raiz->tieneAtributo(ns.first)) raiz->ponerAtributo(ns.first, ns.second);
}

// Copies repeat the template's bookmarks and pictures: each gets an id of its own.
void CombinadorDocx::Impl::renumerar() {
    // Picture ids are numbered from 1 in document order.
    std::vector<NodoXml*> docPr;
    cuerpo->buscar("wp:docPr", docPr);
    int id = 1;
    for (NodoXml* d : docPr) d->ponerAtributo("id", QString::number(id++));
    std::vector<NodoXml*> marcas;
    RecorrerXml(cuerpo, [&](NodoXml* h) {
        if (h->esTexto) return PasoXml::Saltar;
        if (h->nombre == "w:bookmarkStart" || h->nombre == "w:bookmarkEnd") marcas.push_back(h);
        return PasoXml::Entrar;
    });
    QHash<QString, QString> abiertas;
    QHash<QString, int> nombres;
    int siguiente = 1;
    // Each start gets the next number and each end takes the number of the open start with the
    // same old id; take() frees that old id for the next copy. A repeated name gets a counter, so
    // three copies of "Firma" become "Firma", "Firma_1" and "Firma_2"; an end with no open start
    // keeps its id.
    for (NodoXml* m : marcas) {
        const QString viejo = m->atributo("w:id");
        if (m->nombre == "w:bookmarkStart") {
            const QString nuevo = QString::number(siguiente++);
            abiertas[viejo] = nuevo;
            m->ponerAtributo("w:id", nuevo);
            const QString nm = m->atributo("w:name");
            const int veces = nombres[nm]++;
            if (veces > 0) m->ponerAtributo("w:name", nm + "_" + QString::number(veces));
        } else if (abiertas.contains(viejo)) {
            m->ponerAtributo("w:id", abiertas.take(viejo));
        }
    }
}

// `dueno` gives the implementation the owner's callbacks; leer rejects a template with no body.
CombinadorDocx::CombinadorDocx(const QByteArray& plantilla, const QString& nombre) : d_(std::make_unique<Impl>()) {
    d_->nombre = nombre;
    d_->dueno = this;
    d_->paquete = PaqueteDocx::leer(plantilla, nombre);
    d_->leer();
}

CombinadorDocx::~CombinadorDocx() = default;

void CombinadorDocx::combinar(const QList<GrupoCombinacion>& grupos, const TablaFilas* maestra) {
    Impl& d = *d_;
    d.imagenes = 0;
    d.generados.clear();
    copias_ = 0;
    d.cuerpo->hijos.clear();
    // #$TotalReg# counts the master table's rows, or else the first group's rows.
    d.totalReg = maestra ? int(maestra->filas.size()) : (grupos.isEmpty() ? 0 : int(grupos[0].datos.filas.size()));
    d.numReg = 0;
    bool hayDatos = false;
    for (const auto& g : grupos) hayDatos |= !g.datos.filas.isEmpty();
    // All groups empty is an error rather than an empty document.
    if (!hayDatos) throw ErrorPlantilla("No hay datos para generar el informe");

    bool conBloque = false;
    for (const auto& n : d.modelo)
        if (n->textoInterior().contains("#$Repetir#")) conBloque = true;
    // With a repeat block there is one copy per group, filled with the group's first row and its
    // rows in the block; otherwise one copy per row, and a group without rows gives no copy.
    const int totalCopias = [&] {
        if (conBloque) return int(grupos.size());
        int t = 0;
        for (const auto& g : grupos) t += int(g.datos.filas.size());
        return t;
    }();
    for (const auto& g : grupos) {
        const int filas = conBloque ? std::min<int>(1, int(g.datos.filas.size())) : int(g.datos.filas.size());
        for (int i = 0; i < filas; ++i) {
            ++d.numReg;
            NodoXml copia;
            copia.nombre = "w:body";
            for (const auto& n : d.modelo) copia.anadir(n->clonar());
            // Totals start again at zero for each copy.
            d.totales.clear();
            d.sumadas.clear();
            d.registrarTotales(&copia);
            d.expandirBloques(&copia, g, maestra);
            d.reemplazar(&copia, ContextoFila{&g.datos, i, maestra, g.filaMaestra});
            if (copias_ > 0) {
                NodoXml* primero = nullptr;
                for (auto& h : copia.hijos)
                    if (!h->esTexto) {
                        primero = h.get();
                        break;
                    }
                if (primero && primero->nombre == "w:p") {
                    auto r = NodoXml::elemento("w:r");
                    r->anadir(NodoXml::elemento("w:br"))->ponerAtributo("w:type", "page");
                    // The page-break run goes right after w:pPr, which must stay the paragraph's
                    // first child; a copy that starts with anything else gets a paragraph of its
                    // own before it.
                    primero->insertar(primero->hijo("w:pPr") ? primero->hijo("w:pPr")->indice() + 1 : 0, std::move(r));
                } else {
                    d.cuerpo->anadir(parrafoSaltoPagina());
                }
            }
            while (!copia.hijos.empty()) d.cuerpo->anadir(copia.hijos.front()->separar());
            ++copias_;
            // A progress callback that returns false cancels the whole merge with an
            // ErrorPlantilla.
            if (progreso && !progreso(copias_, totalCopias)) throw ErrorPlantilla("Cancelado por el usuario");
        }
    }
    if (d.seccionFinal) d.cuerpo->anadir(d.seccionFinal->clonar());
    d.generados.clear();
    d.renumerar();
    d.asegurarEspaciosNombres();
    // The part is written into a copy of the package, and the result is kept for documento and
    // guardar.
    PaqueteDocx salida = d.paquete;
    salida.ponerParte("word/document.xml", EscribirXml(*d.doc));
    d.resultado = salida.escribir();
}

QByteArray CombinadorDocx::documento() const { return d_->resultado; }

void CombinadorDocx::guardar(const QString& fichero) const {
    // QSaveFile replaces the file only when commit succeeds, so a failed or short write leaves any
    // existing file as it was and throws.
    QSaveFile f(fichero);
    if (!f.open(QIODevice::WriteOnly) || f.write(d_->resultado) != d_->resultado.size() || !f.commit())
        throw ErrorPlantilla("No se puede escribir el documento " + fichero);
}

// A paragraph's line: its text, tabs as blanks, breaks as line or page ends; paragraphs
// nested in it (in a text box) are lines of their own elsewhere.
static QString lineaDe(const NodoXml* p) {
    QString linea;
    RecorrerXml(p, [&](const NodoXml* c) {
        // Only w:t text counts, so deleted text and field instructions are left out; a page break
        // becomes a form feed and any other break a line end.
        if (c->esTexto || c->nombre == "w:p") return PasoXml::Saltar;
        if (c->nombre == "w:t") linea += c->textoInterior();
        else if (c->nombre == "w:tab") linea += ' ';
        else if (c->nombre == "w:br") linea += c->atributo("w:type") == "page" ? "\f" : "\n";
        else return PasoXml::Entrar;
        return PasoXml::Saltar;
    });
    return linea;
}

// One line per paragraph; a table row is one line of its cells' texts separated by tabs.
static void textoNodo(const NodoXml* raiz, QString& out) {
    struct Marco {
        const NodoXml* n;
        QString* destino;      // where this node's text goes
        bool fila = false;     // a w:tr: its cells are gathered, then written as one line
        size_t i = 0;
        QStringList celdas;
        QString texto;         // a cell's own text
    };
    // A deque keeps the frames where they are while others are added, so `destino` stays good.
    std::deque<Marco> pila;
    pila.push_back({raiz, &out});
    while (!pila.empty()) {
        Marco& m = pila.back();
        if (m.i >= m.n->hijos.size()) {
            // A finished row writes its cells joined by tabs as one line.
            if (m.fila) *m.destino += m.celdas.join('\t') + "\n";
            pila.pop_back();
            // A finished frame whose parent is a row was a cell: its text, trimmed and with line
            // ends turned into blanks, becomes the next cell, so cells "A" and "B" over "C" give
            // the line "A", tab, "B C".
            if (!pila.empty() && pila.back().fila) {
                Marco& fila = pila.back();
                fila.celdas << fila.texto.trimmed().replace('\n', ' ');
                fila.texto.clear();
            }
            continue;
        }
        const NodoXml* h = m.n->hijos[m.i++].get();
        if (h->esTexto) continue;
        if (m.fila) {
            // Only the cells of a row count; each cell's text is gathered in the row's frame.
            if (h->nombre == "w:tc") pila.push_back({h, &m.texto});
        } else if (h->nombre == "w:p") {
            *m.destino += lineaDe(h) + "\n";
        } else if (h->nombre == "w:tr") {
            // The row's frame writes to the same place as its parent; its cells write into the
            // row's own `texto`.
            pila.push_back({h, m.destino, true});
        } else {
            pila.push_back({h, m.destino});
        }
    }
}

QString TextoDocumento(const QByteArray& docx) {
    const PaqueteDocx p = PaqueteDocx::leer(docx, "documento");
    // An XML error reaches the caller as the std::runtime_error from LeerXml.
    auto doc = LeerXml(p.parte("word/document.xml"));
    QString out;
    textoNodo(doc.get(), out);
    return out;
}
