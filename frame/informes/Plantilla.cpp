/*
 * Reads an XML report template into a Plantilla. desdeTexto takes the first start element as the
 * root and turns it into an in-memory Elemento tree with leerArbol, which loops without recursion
 * and refuses deep nesting. Lector then walks the root's children in document order, building the
 * page, the default font, the bands, the data and detail bands and the groups, and compiling every
 * expression through one CompiladorExpresion. Group headers wait until the next data band claims
 * them, and data headers and footers attach to the latest data band. After the walk, each
 * aggregate the compiler collected is tied to a dataset and a scope from the band it came from,
 * and every problem throws ErrorInforme with the template name and line.
 */
#include "Plantilla.h"
#include "ErrorInforme.h"
#include "TextosSistema.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <vector>

namespace {

// One element held in memory: its name and attribute names lowercased, its character data joined,
// its children in document order, and the line where it starts.
struct Elemento {
    QString nombre;
    QHash<QString, QString> attrs;
    QString texto;
    QVector<Elemento> hijos;
    int linea = 0;
    QString attr(const QString& n, const QString& def = {}) const { return attrs.value(n, def); }
    bool tiene(const QString& n) const { return attrs.contains(n); }
};

// Deeper than any report needs (bands hold objects, a band its child band): a template
// that nests further is refused, so that nothing below walks an unbounded depth.
constexpr int kNivelesPlantilla = 64;

// Lowercasing the element and attribute names makes the template's tags case-insensitive, so
// callers must look attributes up in lowercase; a repeated attribute keeps its last value.
Elemento abrir(const QXmlStreamReader& xml) {
    Elemento e;
    e.nombre = xml.name().toString().toLower();
    e.linea = int(xml.lineNumber());
    for (const auto& a : xml.attributes()) e.attrs[a.name().toString().toLower()] = a.value().toString();
    return e;
}

// The element the reader stands on with everything inside it, read without recursion. An
// empty name with `demasiado` set: the nesting went past the limit (at that line).
Elemento leerArbol(QXmlStreamReader& xml, int& demasiado) {
    // Stack of the open elements with the root at the front; a closing tag moves the top element
    // into its parent's children.
    std::vector<Elemento> pila;
    pila.push_back(abrir(xml));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // The size is checked before the push, so the root counts as one level: with 64
            // elements open, a further start tag stops the read.
            if (int(pila.size()) >= kNivelesPlantilla) {
                demasiado = int(xml.lineNumber());
                return {};
            }
            pila.push_back(abrir(xml));
        } else if (xml.isCharacters()) {
            // Text split by child elements is joined, and the whitespace between children is kept
            // as well (objects trim it later).
            pila.back().texto += xml.text();
        } else if (xml.isEndElement()) {
            // The root's closing tag ends the read, so nothing after the root is parsed.
            if (pila.size() == 1) break;
            Elemento hecho = std::move(pila.back());
            pila.pop_back();
            pila.back().hijos.push_back(std::move(hecho));
        }
    }
    // If the input ends or breaks before the root closes, only the root with the children already
    // closed is returned; the caller detects this through hasError.
    return std::move(pila.front());
}

class Lector {
public:
    Lector(Plantilla& p) : p_(p) {}

    void leer(const Elemento& raiz) {
        if (raiz.nombre != "informe") error(raiz, "el elemento raíz debe ser <informe>");
        p_.titulo = raiz.attr("titulo");
        // Order matters: group headers must come before their data band, and
        // cabecera_datos/pie_datos after it. A <fuente> overwrites the shared default style in
        // place, so objects already built that share that style also change.
        for (const Elemento& e : raiz.hijos) {
            const QString& n = e.nombre;
            if (n == "pagina") pagina(e);
            else if (n == "fuente") *p_.estilo = estilo(e.attr("familia", p_.estilo->familia) + ' ' + e.attr("tamano") + ' ' + e.attr("estilo"), *p_.estilo);
            else if (n == "titulo") p_.bandaTitulo = banda(e, BandaPlantilla::Titulo, nullptr);
            else if (n == "cabecera_pagina") p_.cabeceraPagina = banda(e, BandaPlantilla::CabeceraPagina, nullptr);
            else if (n == "pie_pagina") p_.piePagina = banda(e, BandaPlantilla::PiePagina, nullptr);
            else if (n == "resumen") p_.resumen = banda(e, BandaPlantilla::Resumen, nullptr);
            else if (n == "cabecera_grupo") gruposPendientes_.push_back(&e);
            else if (n == "datos" || n == "detalle") datos(e);
            else if (n == "cabecera_datos" || n == "pie_datos") {
                // Both bind to the latest data or detail band in document order.
                if (!ultimo_) error(e, QString("<%1> sin banda de datos delante").arg(n));
                // Their sums and counts cover one run of the data band (for a detail, the
                // rows of one master row).
                if (n == "cabecera_datos") ultimo_->cabecera = banda(e, BandaPlantilla::PieGrupo, ultimo_, AgregadoPlantilla::kTodaLaBanda);
                else ultimo_->pie = banda(e, BandaPlantilla::PieGrupo, ultimo_, AgregadoPlantilla::kTodaLaBanda);
            }
            else if (n == "pie_grupo") pieGrupo(e);
            else error(e, QString("elemento desconocido <%1>").arg(e.nombre));
        }
        // Group headers after the last data band have no band to belong to.
        if (!gruposPendientes_.isEmpty()) error(*gruposPendientes_[0], "cabecera de grupo sin banda de datos detrás");
        // Run after the walk so that buscar can also find datasets declared after the band that
        // uses them.
        resolverAgregados();
        p_.usaTotalPaginas = usaTotal_;
    }

private:
    // Marked noreturn, so callers can rely on it not returning; the message carries the element's
    // starting line.
    [[noreturn]] void error(const Elemento& e, const QString& que) const {
        throw ErrorInforme(QString("Plantilla de informe \"%1\", línea %2: %3").arg(p_.nombre).arg(e.linea).arg(que));
    }

    // Accepts a decimal comma and a range of ±10000: "12,5" gives 12.5, a missing attribute gives
    // def, and "abc" throws.
    double num(const Elemento& e, const QString& a, double def = 0) const {
        if (!e.tiene(a)) return def;
        bool ok = false;
        double v = e.attr(a).trimmed().replace(',', '.').toDouble(&ok);
        if (!ok || v < -10000 || v > 10000) error(e, QString("valor incorrecto en %1=\"%2\"").arg(a, e.attr(a)));
        return v;
    }
    // Only S, SI, 1 or TRUE (any case) count as true, so "no", "yes" or an empty value give false.
    static bool si(const Elemento& e, const QString& a, bool def = false) {
        if (!e.tiene(a)) return def;
        const QString v = e.attr(a).trimmed().toUpper();
        return v == "S" || v == "SI" || v == "1" || v == "TRUE";
    }

    // Sizes are in mm. Any other value must read as width X height, e.g. "100x150" (uppercased
    // first) gives 100×150. A landscape orientation swaps the sides.
    void pagina(const Elemento& e) {
        const QString t = e.attr("tamano", "A4").trimmed().toUpper();
        QSizeF s;
        if (t == "A4") s = {210, 297};
        else if (t == "A5") s = {148, 210};
        else if (t == "A3") s = {297, 420};
        else if (t == "CARTA" || t == "LETTER") s = {215.9, 279.4};
        else if (t == "LEGAL") s = {215.9, 355.6};
        else {
            const QStringList wh = t.split('X');
            bool ok1 = false, ok2 = false;
            // Any split other than two parts leaves ok1/ok2 false, which leads to the error.
            if (wh.size() == 2) s = {wh[0].trimmed().toDouble(&ok1), wh[1].trimmed().toDouble(&ok2)};
            if (!ok1 || !ok2 || s.width() < 20 || s.height() < 20) error(e, "tamaño de página incorrecto \"" + t + "\"");
        }
        const QString o = e.attr("orientacion", "vertical").toLower();
        if (o == "horizontal" || o == "apaisada") s.transpose();
        p_.pagina.tamano = s;
        if (e.tiene("margenes")) {
            const QStringList m = e.attr("margenes").simplified().split(' ');
            QVector<double> v;
            for (const QString& x : m) {
                bool ok = false;
                v << x.toDouble(&ok);
                if (!ok || v.back() < 0) error(e, "márgenes incorrectos");
            }
            // Order is left, top, right, bottom: "10 20" gives left 10, top 20, right 10 and
            // bottom 20; three values are refused.
            if (v.size() == 1) v = {v[0], v[0], v[0], v[0]};
            if (v.size() == 2) v = {v[0], v[1], v[0], v[1]};
            if (v.size() != 4) error(e, "márgenes incorrectos");
            p_.pagina.izquierda = v[0]; p_.pagina.arriba = v[1]; p_.pagina.derecha = v[2]; p_.pagina.abajo = v[3];
        }
        // Checked even without a margenes attribute, since a small page can be too narrow for the
        // existing margins.
        if (p_.pagina.cuerpo().width() < 10 || p_.pagina.cuerpo().height() < 10) error(e, "los márgenes no dejan sitio");
    }

    // Each word that parses as a number sets the size (the last one wins); "normal" clears only
    // the flags set before it; any other word goes into the family. "Arial Narrow 9 negrita" gives
    // family "Arial Narrow", size 9, bold. An empty description returns base unchanged.
    EstiloTexto estilo(const QString& descripcion, const EstiloTexto& base) const {
        EstiloTexto s = base;
        QStringList familia;
        bool hayFamilia = false;
        for (const QString& w : descripcion.simplified().split(' ', Qt::SkipEmptyParts)) {
            bool ok = false;
            double t = QString(w).replace(',', '.').toDouble(&ok);
            const QString l = w.toLower();
            if (ok) s.tamano = t;
            else if (l == "negrita") s.negrita = true;
            else if (l == "cursiva") s.cursiva = true;
            else if (l == "subrayado") s.subrayado = true;
            else if (l == "normal") s.negrita = s.cursiva = s.subrayado = false;
            else { familia << w; hayFamilia = true; }
        }
        if (hayFamilia) s.familia = familia.join(' ');
        return s;
    }

    // No attribute means no condition (nullptr). Enclosing brackets are optional, and a compile
    // error is thrown again with this element's line.
    PNodo condicion(const Elemento& e, const QString& a) {
        if (!e.tiene(a)) return nullptr;
        QString t = e.attr(a).trimmed();
        if (t.startsWith('[') && t.endsWith(']')) t = t.mid(1, t.size() - 2);
        try {
            return comp_.compilar(t);
        } catch (const ErrorInforme& x) {
            error(e, x.texto());
        }
    }

    // x, y, ancho and alto default to 0; only a line may have a negative size.
    ObjetoPlantilla objeto(const Elemento& e, const BandaPlantilla& b) {
        ObjetoPlantilla o;
        static const QHash<QString, ObjetoPlantilla::Tipo> tipos = {
            {"texto", ObjetoPlantilla::Texto}, {"linea", ObjetoPlantilla::Linea}, {"caja", ObjetoPlantilla::Caja},
            {"imagen", ObjetoPlantilla::Imagen}, {"qr", ObjetoPlantilla::QR}, {"barras", ObjetoPlantilla::Barras}};
        if (!tipos.contains(e.nombre)) error(e, QString("objeto desconocido <%1>").arg(e.nombre));
        o.tipo = tipos[e.nombre];
        o.r = QRectF(num(e, "x"), num(e, "y"), num(e, "ancho"), num(e, "alto"));
        if (o.tipo != ObjetoPlantilla::Linea && (o.r.width() < 0 || o.r.height() < 0)) error(e, "tamaño negativo");
        try {
            QString contenido = e.texto.trimmed();
            // An image takes its content from the campo attribute rather than from the element
            // text.
            if (o.tipo == ObjetoPlantilla::Imagen) contenido = e.attr("campo");
            o.texto = TextoPlantilla(contenido, comp_);
        } catch (const ErrorInforme& x) {
            error(e, x.texto());
        }
        o.formato = e.attr("formato");
        const QString al = e.attr("alinear", "izquierda").toLower();
        // Unknown words fall back to left and vertically centred.
        int h = al == "centro" ? Qt::AlignHCenter : al == "derecha" ? Qt::AlignRight : al == "justificado" ? Qt::AlignJustify : Qt::AlignLeft;
        const QString va = e.attr("valinear", "medio").toLower();
        int v = va == "arriba" ? Qt::AlignTop : va == "abajo" ? Qt::AlignBottom : Qt::AlignVCenter;
        o.alineacion = h | v;
        o.ajustar = si(e, "ajustar");
        o.estirar = si(e, "estirar");
        // Stretching implies wrapping.
        if (o.estirar) o.ajustar = true;
        // An object gets its own style only when it sets a font or colour, built on the default as
        // it is at that moment; otherwise it shares the default's pointer.
        if (e.tiene("fuente") || e.tiene("color")) {
            EstiloTexto s = estilo(e.attr("fuente"), *p_.estilo);
            if (e.tiene("color")) s.color = QColor(e.attr("color"));
            o.estilo = std::make_shared<EstiloTexto>(s);
        } else {
            o.estilo = p_.estilo;
        }
        o.borde = si(e, "borde");
        if (e.tiene("fondo")) o.fondo = QColor(e.attr("fondo"));
        o.grosor = num(e, "grosor", 0.2);
        o.fichero = e.attr("fichero");
        o.aspecto = si(e, "aspecto", true);
        // The type is checked only for barcodes, but gs1 is set from it for any object.
        const QString tb = e.attr("tipo", "code128").toLower();
        if (o.tipo == ObjetoPlantilla::Barras && tb != "code128" && tb != "gs1-128" && tb != "gs1")
            error(e, "tipo de código de barras desconocido \"" + tb + "\"");
        o.gs1 = tb.startsWith("gs1");
        o.legible = si(e, "legible", true);
        o.visible = condicion(e, "visible");
        // If any object uses TOTALPAGES#, the template is marked as needing page totals, which
        // preparation can only fill in at the end.
        if (o.texto.usa("TOTALPAGES#")) usaTotal_ = true;
        return o;
    }

    // A child band (<hija>) is built recursively with the same data band and group level, and a
    // band may have only one.
    std::shared_ptr<BandaPlantilla> banda(const Elemento& e, BandaPlantilla::Tipo tipo, const DatosPlantilla* datos,
                                          int nivelGrupo = -1) {
        auto b = std::make_shared<BandaPlantilla>();
        b->tipo = tipo;
        b->linea = e.linea;
        b->alto = num(e, "alto");
        if (b->alto < 0) error(e, "alto negativo");
        b->visible = condicion(e, "visible");
        if (tipo == BandaPlantilla::CabeceraGrupo) {
            b->condicion = condicion(e, "condicion");
            if (!b->condicion) error(e, "cabecera de grupo sin condicion");
            b->nuevaPagina = si(e, "nueva_pagina");
            b->repetir = si(e, "repetir");
        }
        // The compiler appends each aggregate it meets, so the ids from desde onward are the ones
        // compiled inside this band. Those of a child band fall in this range as well, so they get
        // a second origin with this band's type. Because it is recorded later, resolverAgregados
        // keeps this second one.
        const int desde = int(comp_.agregados.size());
        for (const Elemento& h : e.hijos) {
            if (h.nombre == "hija") {
                if (b->hija) error(h, "una banda solo puede tener una banda hija");
                b->hija = banda(h, BandaPlantilla::Hija, datos, nivelGrupo);
                continue;
            }
            b->objetos.push_back(objeto(h, *b));
            if (b->objetos.back().estirar) b->estira = true;
        }
        for (int i = desde; i < comp_.agregados.size(); ++i) origen_.push_back({i, tipo, datos, nivelGrupo});
        return b;
    }

    // Every pending group header becomes a group of this data band, in document order; its index
    // is its level, with the outermost at 0.
    void datos(const Elemento& e) {
        auto d = std::make_shared<DatosPlantilla>();
        d->fuente = e.attr("fuente");
        if (d->fuente.isEmpty()) error(e, QString("<%1> sin fuente").arg(e.nombre));
        for (const Elemento* g : gruposPendientes_) {
            GrupoPlantilla gr;
            gr.cabecera = *banda(*g, BandaPlantilla::CabeceraGrupo, d.get(), int(d->grupos.size()));
            d->grupos.push_back(gr);
        }
        gruposPendientes_.clear();
        d->banda = *banda(e, e.nombre == "datos" ? BandaPlantilla::Datos : BandaPlantilla::Detalle, d.get());
        if (e.tiene("columnas")) {
            const double n = num(e, "columnas");
            // Columns must be a whole number from 1 to 50.
            if (n < 1 || n > 50 || n != std::floor(n)) error(e, "número de columnas incorrecto \"" + e.attr("columnas") + "\"");
            d->banda.columnas = int(n);
            d->banda.anchoColumna = num(e, "ancho_columna");
            if (d->banda.anchoColumna < 0) error(e, "ancho de columna negativo");
            if (d->banda.columnas > 1 && d->banda.hija) error(e, "una banda en columnas no puede tener banda hija");
        }
        if (e.nombre == "datos") {
            p_.maestros.push_back(d);
        } else {
            // A detail uses the master named by maestro (found among all data bands, details
            // included), or else the last <datos>.
            DatosPlantilla* maestro = nullptr;
            if (e.tiene("maestro")) maestro = buscar(e.attr("maestro"));
            else if (!p_.maestros.isEmpty()) maestro = p_.maestros.back().get();
            if (!maestro) error(e, "detalle sin banda maestra");
            // Pairs detail field = master field, separated by ';' or ','. "id=cliente;
            // serie=serie" gives two pairs, and an empty enlace gives none.
            for (const QString& par : e.attr("enlace").split(QRegularExpression("[;,]"), Qt::SkipEmptyParts)) {
                const QStringList lados = par.split('=');
                if (lados.size() != 2) error(e, "enlace incorrecto \"" + par + "\" (campo_detalle=campo_maestro)");
                d->enlace.push_back({lados[0].trimmed(), lados[1].trimmed()});
            }
            maestro->detalles.push_back(d);
        }
        // Raw pointers; the shared_ptr kept in p_.maestros or in a master's detalles keeps each
        // band alive.
        ultimo_ = d.get();
        todos_.push_back(d.get());
    }

    // With groups A and B on the last data band, the first <pie_grupo> goes to B, the second to A
    // and a third to a group of an earlier band.
    void pieGrupo(const Elemento& e) {
        // The innermost group still open of the latest data band that has one.
        for (int i = int(todos_.size()) - 1; i >= 0; --i) {
            DatosPlantilla* d = todos_[i];
            for (int g = int(d->grupos.size()) - 1; g >= 0; --g) {
                if (!d->grupos[g].pie) {
                    d->grupos[g].pie = banda(e, BandaPlantilla::PieGrupo, d, g);
                    return;
                }
            }
        }
        error(e, "pie de grupo sin cabecera de grupo");
    }

    // Case-insensitive; the first match in declaration order wins.
    DatosPlantilla* buscar(const QString& fuente) const {
        for (DatosPlantilla* d : todos_)
            if (d->fuente.compare(fuente, Qt::CaseInsensitive) == 0) return d;
        return nullptr;
    }

    // The dataset is chosen in this order: the one named explicitly, then the first declared
    // dataset named in the argument, then the band's own data, then the first master. The scope is
    // a group only in a group or data footer over that same data; for example, a sum over "lineas"
    // in a footer of the lineas band is Grupo, while a sum over "clientes" there is Informe.
    void resolverAgregados() {
        p_.agregados.resize(comp_.agregados.size());
        for (const Origen& o : origen_) {
            AgregadoPlantilla& a = p_.agregados[o.id];
            a.a = comp_.agregados[o.id];
            // The rows that feed it: those of the dataset it names, else of its band's data.
            const DatosPlantilla* d = nullptr;
            if (!a.a.fuenteDatos.isEmpty()) d = buscar(a.a.fuenteDatos);
            if (!d) {
                QStringList f;
                FuentesDe(a.a.argumento, f);
                for (const QString& x : f)
                    if ((d = buscar(x))) break;
            }
            if (!d) d = o.datos;
            if (!d && !p_.maestros.isEmpty()) d = p_.maestros[0].get();
            a.datos = d;
            if (o.tipo == BandaPlantilla::PieGrupo && o.datos == d) {
                a.ambito = AgregadoPlantilla::Grupo;
                a.grupo = o.grupo;
            } else if (o.tipo == BandaPlantilla::PiePagina || o.tipo == BandaPlantilla::CabeceraPagina) {
                a.ambito = AgregadoPlantilla::Pagina;
            } else {
                a.ambito = AgregadoPlantilla::Informe;
            }
        }
        // Every dataset named anywhere.
        for (const Agregado& a : comp_.agregados) FuentesDe(a.argumento, p_.fuentes);
    }

    // Recorded when a band is built: the aggregate id, the band's type, its data band and its
    // group level.
    struct Origen {
        int id;
        BandaPlantilla::Tipo tipo;
        const DatosPlantilla* datos;
        int grupo;
    };
    Plantilla& p_;
    // One compiler for the whole template, so aggregate ids index both comp_.agregados and
    // p_.agregados.
    CompiladorExpresion comp_;
    // Points into the root's children, which outlive the Lector in desdeTexto.
    QVector<const Elemento*> gruposPendientes_;
    QVector<DatosPlantilla*> todos_;
    DatosPlantilla* ultimo_ = nullptr;
    QVector<Origen> origen_;
    bool usaTotal_ = false;
};

}  // namespace

// Anything before the first start element is skipped. The depth check comes first, because leaving
// the read early does not set a reader error.
Plantilla Plantilla::desdeTexto(const QString& xmlTexto, const QString& nombre, const QString& carpeta) {
    Plantilla p;
    p.nombre = nombre;
    p.carpeta = carpeta;
    QXmlStreamReader xml(xmlTexto);
    Elemento raiz;
    bool hay = false;
    int demasiado = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            raiz = leerArbol(xml, demasiado);
            hay = true;
            break;
        }
    }
    const auto rechazo = [&](qint64 linea, const QString& que) {
        return ErrorInforme(QString("Plantilla de informe \"%1\", línea %2: %3").arg(nombre).arg(linea).arg(que));
    };
    if (demasiado > 0)
        throw rechazo(demasiado, QString("los elementos están anidados a más de %1 niveles").arg(kNivelesPlantilla));
    // Since leerArbol stops at the root's closing tag, malformed content after the root is not
    // reported.
    if (xml.hasError() || !hay)
        throw rechazo(xml.lineNumber(), hay ? TextoErrorXml(xml) : QStringLiteral("el fichero no es una plantilla"));
    Lector(p).leer(raiz);
    return p;
}

// The template name is the file name without its last extension ("ventas.v2.xml" gives
// "ventas.v2"), and the folder is its absolute directory. The bytes are decoded as UTF-8 before
// parsing.
Plantilla Plantilla::leer(const QString& fichero) {
    QFile f(fichero);
    const QFileInfo fi(fichero);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorInforme(QString("No se encuentra la plantilla de informe \"%1\"").arg(fi.fileName()));
    return desdeTexto(QString::fromUtf8(f.readAll()), fi.completeBaseName(), fi.absolutePath());
}
