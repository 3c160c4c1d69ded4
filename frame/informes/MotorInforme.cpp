/*
 * Lays out a report template over its datasets into the pages of an InformePreparado, all at once
 * or a step at a time. Motor holds the layout state (the current page, y position and limit, the
 * open line of columns, aggregates and each dataset's current row). It also serves as the
 * expression context, so expressions evaluated while bands are placed read fields, page variables
 * and aggregates from that state. Each master dataset is walked by a Recorrido that places group
 * headers and footers and the data band, and for each row runs nested walks over in-memory copies
 * of the details, indexed by link key. PreparacionInforme drives the Motor by pages or by time,
 * and cortarTexto and altoTexto measure texts on a 600 dpi image.
 */
#include "MotorInforme.h"
#include "ErrorInforme.h"
#include "FormatoInforme.h"
#include "Money.h"
#include <QDir>
#include <QHash>
#include <algorithm>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QElapsedTimer>
#include <QTextLayout>
#include <map>

namespace {

// Marker returned for TOTALPAGES#. It is replaced by the page count when the report ends, or by
// "..." in provisional pages.
const QString kTotalPaginas = QStringLiteral("\x01T\x01");


// The device text is measured on: the resolution of the PDF output, so that what is laid
// out is what gets printed.
constexpr double kDpiMedida = 600;
// A 1×1 image at 600 dpi (600 / 0.0254 ≈ 23622 dots per metre), built once. Fonts and metrics
// bound to it give sizes in 600 dpi pixels.
QPaintDevice& dispositivoMedida() {
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_Mono);
        i.setDotsPerMeterX(int(kDpiMedida / 0.0254 + 0.5));
        i.setDotsPerMeterY(int(kDpiMedida / 0.0254 + 0.5));
        return i;
    }();
    return img;
}

// Same value for the link of a detail to its master whatever the column types (CHAR
// padding, integer against NUMERIC with no decimals).
QString claveEnlace(const QVariant& v) {
    // Nulls get a key of their own. Money values and non-double numbers both go through the Money
    // text form with four decimals, doubles use their plain text, and other values are trimmed to
    // drop CHAR padding.
    if (v.isNull()) return QStringLiteral("\x02");
    if (v.typeId() == qMetaTypeId<Money>()) return v.value<Money>().toString(4);
    if (FormatoInforme::esNumero(v) && v.typeId() != QMetaType::Double) return Money::fromUnits(v.toLongLong()).toString(4);
    return v.toString().trimmed();
}

// A dataset's current row, with its field indices under upper-case names. `leida` says whether
// `fila` may be read by campo(). Each leerCampos() bumps `generacion`, which makes older cached
// field lookups miss.
struct EstadoFuente {
    FuenteInforme* fuente = nullptr;
    QString nombre;
    QVector<QVariant> fila;
    QHash<QString, int> indices;
    bool leida = false;
    int generacion = 0;   // changes with the fields read
    void leerCampos() {
        ++generacion;
        indices.clear();
        const QStringList c = fuente->campos();
        for (int i = 0; i < c.size(); ++i) indices.insert(c[i].toUpper(), i);
    }
};

// suma, min and max stay null until the first non-null value, while n counts every row the
// aggregate's dataset goes through, including rows whose value is null.
struct Acumulador {
    QVariant suma, min, max;
    qint64 n = 0;
    void reiniciar() { *this = Acumulador(); }
};

// porClave maps a link key to the detail table's row numbers, in table order; indicesEnlace holds
// the detail's link columns.
struct Detalle {
    std::shared_ptr<TablaInforme> tabla;
    QHash<QString, QVector<int>> porClave;
    QVector<int> indicesEnlace;
};

// Element positions are in mm from the band's top-left corner; `alto` starts at the template
// height and may grow.
struct BandaEvaluada {
    QVector<ElementoPagina> elementos;
    double alto = 0;
};

class Motor : public ContextoExpresion {
public:
    // pp_ is declared before p_, so p_ binds to the template that pp_ already holds; swapping
    // those two members would dereference an empty pointer.
    Motor(std::shared_ptr<const Plantilla> p, ConjuntoDatos d) : pp_(std::move(p)), p_(*pp_), d_(std::move(d)) {}

    // Checks the datasets and opens the first page; then paso() lays out one row of a master
    // band (with its details) at a time.
    void iniciar() {
        out_.nombre = p_.nombre;
        out_.titulo = p_.titulo;
        out_.plantilla = pp_;
        // One accumulator per template aggregate, indexed by id. porDatos_ lists the aggregates
        // that each dataset's rows feed.
        acc_.resize(p_.agregados.size());
        for (int i = 0; i < p_.agregados.size(); ++i)
            if (p_.agregados[i].datos) porDatos_[p_.agregados[i].datos].push_back(i);
        // Every data band's dataset must be there before anything is laid out.
        std::function<void(const DatosPlantilla&)> comprobar = [&](const DatosPlantilla& d) {
            // estado() throws ErrorInforme for a dataset that is missing. Recursing through every
            // detail makes the report fail before anything is laid out.
            estado(d.fuente);
            for (const auto& x : d.detalles) comprobar(*x);
        };
        for (const auto& m : p_.maestros) comprobar(*m);
        // Opens the first page, with the title band and page header, before any row is read.
        abrirPagina();
    }

    // False once the report has ended.
    bool paso() {
        // Each call does one unit of work: a row of the current master, the end of a master, the
        // start of the next one, or the end of the report.
        if (terminado_) return false;
        if (maestro_) {
            if (maestro_->paso()) return true;
            // The master ran out of rows: its group footers and footer are placed now, and the
            // next call moves on to the next master.
            maestro_->terminar();
            maestro_.reset();
            ++siguienteMaestro_;
            return true;
        }
        if (siguienteMaestro_ < p_.maestros.size()) {
            const DatosPlantilla& d = *p_.maestros[siguienteMaestro_];
            maestro_ = std::make_unique<Recorrido>(*this, d, estado(d.fuente), siguienteDeMaestro(d));
            // A master without rows is skipped whole: no header, no footers.
            if (!maestro_->empezar()) {
                maestro_.reset();
                ++siguienteMaestro_;
            }
            return true;
        }
        // The summary comes after every master, then the last page's footer. Only then is the page
        // count known and patched into every page.
        if (p_.resumen) colocar(*p_.resumen);
        cerrarPagina();
        if (p_.usaTotalPaginas) {
            const QString total = QString::number(out_.paginas.size());
            for (PaginaInforme& pg : out_.paginas) ponerTotalPaginas(pg, total);
        }
        terminado_ = true;
        return false;
    }

    bool terminado() const { return terminado_; }
    // Pages closed: all but the one being filled.
    int paginasCerradas() const { return terminado_ ? int(out_.paginas.size()) : int(out_.paginas.size()) - 1; }
    const InformePreparado& informe() const { return out_; }
    // Moves the report out; the engine keeps an empty one.
    InformePreparado tomar() { return std::move(out_); }

    static void ponerTotalPaginas(PaginaInforme& pg, const QString& total) {
        for (ElementoPagina& e : pg.elementos)
            if (e.texto.contains(QChar(1))) e.texto.replace(kTotalPaginas, total);
    }

    // ContextoExpresion
    QVariant campo(const QString& fuente, const QString& nombre) override {
        // The same expression asks for the same field row after row: its names, held here,
        // stand for it by their place in memory.
        auto r = resueltos_.constFind(nombre.constData());
        if (r != resueltos_.constEnd() && r->nombre.constData() == nombre.constData() && r->nombre.size() == nombre.size() &&
            r->fuente.constData() == fuente.constData() && r->fuente.size() == fuente.size() && r->estado->leida &&
            r->generacion == r->estado->generacion)
            return r->estado->fila.value(r->indice);
        EstadoFuente& e = estado(fuente);
        // A dataset no band has walked is rewound and its first row is kept from then on. With no
        // rows, `fila` stays empty and every field reads as an invalid QVariant.
        if (!e.leida) {
            // A dataset outside the bands (the company, a parameter row): its first row.
            e.fuente->primero();
            e.leerCampos();
            e.fila.clear();
            if (e.fuente->siguiente()) leerFila(*e.fuente, e.fila, int(e.indices.size()));
            e.leida = true;
        }
        // Field names match without regard to case; a field the dataset lacks stops the report
        // with ErrorInforme.
        auto it = e.indices.constFind(nombre.toUpper());
        if (it == e.indices.constEnd())
            throw ErrorInforme(QString("El informe \"%1\" usa el campo \"%2\", que no tiene el conjunto de datos \"%3\"")
                                   .arg(p_.nombre, nombre, e.nombre));
        // The strings stored in the entry share the data of the names passed in, so the address
        // used as key stays allocated for as long as the entry lives.
        resueltos_.insert(nombre.constData(), CampoResuelto{fuente, nombre, &e, *it, e.generacion});
        return e.fila.value(*it);
    }
    QVariant variable(const QString& nombre) override {
        // Pages are only appended, so the count so far is the current page's number.
        if (nombre == "PAGE#") return qint64(out_.paginas.size());
        if (nombre == "TOTALPAGES#") return kTotalPaginas;
        // LINE# is the row number inside the walk currently running; Recorrido sets it and
        // restores the outer walk's number when it ends.
        if (nombre == "LINE#") return qint64(linea_);
        if (d_.tieneVariable(nombre)) return d_.variable(nombre);
        throw ErrorInforme(QString("El informe \"%1\" usa la variable \"%2\", que no se ha indicado")
                               .arg(p_.nombre, nombre.toLower()));
    }
    // SUM gives 0 when no value was added, MIN and MAX give null, and AVG divides the sum by the
    // count of rows. An unknown function gives an invalid QVariant.
    QVariant agregado(int id) override {
        const Acumulador& a = acc_[id];
        const QString& f = p_.agregados[id].a.funcion;
        if (f == "COUNT") return a.n;
        if (f == "SUM") return a.suma.isNull() ? QVariant(qint64(0)) : a.suma;
        if (f == "MIN") return a.min;
        if (f == "MAX") return a.max;
        if (f == "AVG") return a.n ? FormatoInforme::dividir(a.suma, a.n) : QVariant();
        return {};
    }

private:
    // Names are folded to upper case, so the same dataset written in any case shares one state.
    // Entries live in a std::map, so references handed out stay valid as others are added.
    EstadoFuente& estado(const QString& nombre) {
        const QString k = nombre.toUpper();
        auto it = fuentes_.find(k);
        if (it != fuentes_.end()) return it->second;
        FuenteInforme* f = d_.buscar(nombre);
        if (!f)
            throw ErrorInforme(QString("El informe \"%1\" usa el conjunto de datos \"%2\", que no está disponible")
                                   .arg(p_.nombre, nombre));
        EstadoFuente e;
        e.fuente = f;
        e.nombre = nombre;
        return fuentes_.emplace(k, std::move(e)).first->second;
    }

    static void leerFila(FuenteInforme& f, QVector<QVariant>& fila, int n) {
        fila.resize(n);
        for (int i = 0; i < n; ++i) fila[i] = f.valor(i);
    }

    // An object or band without a condition is always visible.
    bool visible(const PNodo& cond) { return !cond || FormatoInforme::verdadero(Evaluar(cond, *this)); }

    // An expression giving bytes is decoded as a picture and cached by content, up to
    // kImagenesGuardadas pictures. An expression giving a string is taken as a file name.
    // Otherwise the template's file is used, and with none of these the result is a null image.
    QImage imagenDe(const ObjetoPlantilla& o) {
        if (!o.texto.vacio()) {
            const QVariant v = o.texto.valor(*this);
            if (v.typeId() == QMetaType::QByteArray && !v.toByteArray().isEmpty()) {
                // The same picture on every band (the firm's logo) is read once, and being one
                // image it goes into a PDF once.
                const QByteArray datos = v.toByteArray();
                auto it = imagenesDatos_.constFind(datos);
                if (it != imagenesDatos_.constEnd()) return *it;
                QImage img;
                img.loadFromData(datos);
                if (!img.isNull()) {
                    if (imagenesDatos_.size() < kImagenesGuardadas) imagenesDatos_.insert(datos, img);
                    return img;
                }
            }
            if (v.typeId() == QMetaType::QString && !v.toString().isEmpty()) return imagenFichero(v.toString());
        }
        if (!o.fichero.isEmpty()) return imagenFichero(o.fichero);
        return {};
    }
    // Paths are relative to the template's folder. Results are cached by path, null ones included,
    // so a missing file is tried once.
    QImage imagenFichero(const QString& nombre) {
        const QString ruta = QDir(p_.carpeta).absoluteFilePath(nombre);
        auto it = imagenes_.find(ruta);
        if (it == imagenes_.end()) it = imagenes_.insert(ruta, QImage(ruta));
        return *it;
    }

    // Builds one element per visible object at its template position. Pictures that do not load,
    // and empty QR or bar code texts, are dropped. A QR code too long to encode or a text that
    // cannot be written as Code 128 stops the report.
    BandaEvaluada evaluar(const BandaPlantilla& b) {
        BandaEvaluada r;
        r.alto = b.alto;
        r.elementos.reserve(b.objetos.size());
        for (const ObjetoPlantilla& o : b.objetos) {
            if (!visible(o.visible)) continue;
            ElementoPagina el;
            el.tipo = o.tipo;
            el.objeto = &o;
            el.r = o.r;
            switch (o.tipo) {
            case ObjetoPlantilla::Texto:
                if (!o.texto.constante()) {
                    QVariant v = o.texto.valor(*this);
                    // A string with no format is used as it is. Anything else is formatted, and
                    // the raw value is kept in `valor` for the exports.
                    if (v.typeId() == QMetaType::QString && o.formato.isEmpty()) el.texto = v.toString();
                    else el.texto = FormatoInforme::texto(v, o.formato);
                    el.valor = std::move(v);
                } else {
                    el.texto = o.texto.evaluar(*this, o.formato);
                }
                // A stretching text grows to the height its wrapped lines need, measured at 600
                // dpi; it never shrinks below the template height.
                if (o.estirar && !el.texto.isEmpty()) {
                    const double h = MotorInforme::altoTexto(o, el.texto);
                    if (h > el.r.height()) el.r.setHeight(h);
                }
                break;
            case ObjetoPlantilla::Imagen:
                el.imagen = imagenDe(o);
                if (el.imagen.isNull()) continue;
                break;
            case ObjetoPlantilla::QR: {
                el.texto = o.texto.evaluar(*this, o.formato);
                if (el.texto.isEmpty()) continue;
                auto m = std::make_shared<MatrizQR>(CodificarQR(el.texto));
                if (m->vacia())
                    throw ErrorInforme(QString("El informe \"%1\": el texto del código QR es demasiado largo").arg(p_.nombre));
                el.qr = std::move(m);
                break;
            }
            case ObjetoPlantilla::Barras: {
                el.texto = o.texto.evaluar(*this, o.formato).trimmed();
                if (el.texto.isEmpty()) continue;
                auto v = o.gs1 ? Codigo128::codificarGS1(el.texto) : Codigo128::codificar(el.texto);
                // A receipt whose code cannot be read is worse than no receipt: stop.
                if (!v)
                    throw ErrorInforme(QString("El informe \"%1\": \"%2\" no se puede escribir como código de barras")
                                           .arg(p_.nombre, el.texto));
                el.barras = Codigo128::anchos(*v);
                // With readable text on, the element's text becomes the human-readable line
                // printed under the bars, which may differ from the encoded one.
                if (o.legible) el.texto = Codigo128::textoLegible(el.texto, o.gs1);
                break;
            }
            default:
                break;
            }
            r.elementos.push_back(std::move(el));
        }
        desplazarBajoEstirados(r);
        return r;
    }

    // What sits below a text that grew moves down by what it grew, and a box or a line that
    // spans it grows with it, so that the band keeps its drawing instead of overlapping.
    // Growth adds up down the band: a stretched text that is moved and grows itself pushes
    // on what lies under it by both amounts.
    static void desplazarBajoEstirados(BandaEvaluada& r) {
        struct Estirado {
            double arriba, abajo;   // as written in the template
            double crece;
            qsizetype elemento;
            double desplazado = 0;
        };
        constexpr double kTolerancia = 1e-3;
        QVector<Estirado> estirados;
        for (qsizetype i = 0; i < r.elementos.size(); ++i) {
            const ElementoPagina& e = r.elementos[i];
            // Growth is measured against the template height; only stretching texts that grew more
            // than the tolerance move anything.
            const double crece = e.r.height() - e.objeto->r.height();
            if (e.objeto->estirar && crece > kTolerancia)
                estirados.push_back({e.objeto->r.top(), e.objeto->r.bottom(), crece, i});
        }
        if (estirados.isEmpty()) return;
        std::stable_sort(estirados.begin(), estirados.end(),
                         [](const Estirado& a, const Estirado& b) { return a.arriba < b.arriba; });
        // Where a height of the template lands once the stretched texts above it have grown.
        // Only the first `hasta` stretched texts count (those above the one being placed).
        auto nuevaY = [&](double y, qsizetype hasta) {
            double d = 0;
            for (qsizetype i = 0; i < hasta; ++i)
                if (estirados[i].abajo <= y + kTolerancia) d = std::max(d, estirados[i].desplazado + estirados[i].crece);
            return y + d;
        };
        // Example: text A at 10–15 mm grows 6, and text B at 20–25 grows 4. A moves 0. B moves 6,
        // since A ends above it. A box at 5–30 keeps its top at 5 and stretches its bottom to 30 +
        // max(6, 6 + 4) = 40, and an element at 26 moves to 36.
        for (qsizetype i = 0; i < estirados.size(); ++i)
            estirados[i].desplazado = nuevaY(estirados[i].arriba, i) - estirados[i].arriba;
        // A stretching text is placed by the shift computed from the texts above it alone, so
        // texts sharing its top or lying below never move it.
        QHash<qsizetype, double> propio;   // a stretched text is placed by what lies above it only
        for (const Estirado& s : estirados) propio.insert(s.elemento, s.arriba + s.desplazado);
        const qsizetype todos = estirados.size();
        // The band holds what moved or grew; what did not keeps the band as it was.
        double fondo = r.alto;
        for (qsizetype i = 0; i < r.elementos.size(); ++i) {
            ElementoPagina& e = r.elementos[i];
            const QRectF& o = e.objeto->r;
            const double arriba = propio.value(i, nuevaY(o.top(), todos));
            if (e.tipo == ObjetoPlantilla::Linea || e.tipo == ObjetoPlantilla::Caja) {
                // Both ends are placed: one that spans a stretched text stretches with it.
                e.r.setTop(arriba);
                e.r.setBottom(nuevaY(o.bottom(), todos));
            } else {
                e.r.moveTop(arriba);
            }
            // Only elements that moved or grew may raise the band's height beyond the template's.
            if (e.r != o) fondo = std::max({fondo, e.r.top(), e.r.bottom()});
        }
        r.alto = fondo;
    }

    // Moves the elements out of `be` into the current page, shifted by the left margin, the column
    // offset and y. All of them get the same new band number, which becomes the spreadsheet row.
    void anadir(BandaEvaluada& be, double y, bool cabecera, bool pie = false, double dx = 0) {
        ++fila_;
        PaginaInforme& pg = out_.paginas.back();
        const double x = p_.pagina.izquierda + dx;
        for (ElementoPagina& e : be.elementos) {
            e.r.translate(x, y);
            e.fila = fila_;
            e.cabecera = cabecera;
            e.pie = pie;
            pg.elementos.push_back(std::move(e));
        }
    }

    // Order matters: visibility, hand-off to columns, closing an open line of columns, evaluating,
    // breaking the page when the band does not fit, splitting it across pages, placing it, and
    // then its child band right below it.
    void colocar(const BandaPlantilla& b) {
        if (!visible(b.visible)) return;
        if (b.columnas > 1) {
            colocarEnColumna(b);
            return;
        }
        cerrarLineaColumnas();
        BandaEvaluada be = evaluar(b);
        // A page that only holds its header and repeated bands counts as empty, so a band too tall
        // for it is split rather than causing an endless run of new pages.
        if (!paginaVacia_ && y_ + be.alto > limite_ + 1e-6) {
            nuevaPagina();
            be = evaluar(b);   // page numbers and anything else that depends on the page
        }
        // A band taller than what is left of an empty page goes on over the next pages: its
        // texts are cut between two lines, what lies below the cut moves to the next page.
        while (y_ + be.alto > limite_ + 1e-6 && limite_ - y_ > 1) {
            BandaEvaluada resto;
            if (!partir(be, limite_ - y_, resto)) break;   // nothing to cut: printed as it is
            anadir(be, y_, false);
            paginaVacia_ = false;
            nuevaPagina();
            be = std::move(resto);
        }
        anadir(be, y_, false);
        y_ += be.alto;
        paginaVacia_ = false;
        if (b.hija) colocar(*b.hija);
    }

    // One row of a band in columns: in the next cell of the open line, or at the start of a new
    // line (on a new page when it does not fit). y_ stays at the top of the open line.
    void colocarEnColumna(const BandaPlantilla& b) {
        // A different band closes the open line first, so lines of different bands never mix.
        if (lineaColumnas_.banda != &b) cerrarLineaColumnas();
        BandaEvaluada be = evaluar(b);
        // A row that does not fit below the top of the open line closes that line. It then starts
        // a new line, on a new page if needed.
        if (lineaColumnas_.banda && y_ + be.alto > limite_ + 1e-6) cerrarLineaColumnas();
        if (!lineaColumnas_.banda) {
            if (!paginaVacia_ && y_ + be.alto > limite_ + 1e-6) {
                nuevaPagina();
                be = evaluar(b);
            }
            lineaColumnas_.banda = &b;
        }
        const double ancho = b.anchoColumna > 0 ? b.anchoColumna : p_.pagina.cuerpo().width() / b.columnas;
        anadir(be, y_, false, false, lineaColumnas_.columna * ancho);
        lineaColumnas_.alto = std::max(lineaColumnas_.alto, be.alto);
        paginaVacia_ = false;
        if (++lineaColumnas_.columna == b.columnas) cerrarLineaColumnas();
    }

    void cerrarLineaColumnas() {
        if (!lineaColumnas_.banda) return;
        y_ += lineaColumnas_.alto;
        lineaColumnas_ = {};
    }

    // Splits the band at `alto` mm from its top: `be` keeps what fits above, `resto` takes the
    // rest with its positions from the cut. False when nothing would stay above the cut.
    static bool partir(BandaEvaluada& be, double alto, BandaEvaluada& resto) {
        constexpr double kTol = 1e-6;
        QVector<ElementoPagina> arriba;
        resto.elementos.clear();
        bool queda = false;
        for (ElementoPagina& e : be.elementos) {
            if (e.r.bottom() <= alto + kTol) {
                // Zero-height texts do not count as something kept above the cut.
                queda = queda || e.r.height() > kTol || e.tipo != ObjetoPlantilla::Texto;
                arriba.push_back(std::move(e));
                continue;
            }
            if (e.r.top() >= alto - kTol) {
                e.r.translate(0, -alto);
                resto.elementos.push_back(std::move(e));
                continue;
            }
            if (e.tipo == ObjetoPlantilla::Texto && e.objeto && !e.texto.isEmpty()) {
                const auto [primera, segunda] = MotorInforme::cortarTexto(*e.objeto, e.texto, alto - e.r.top());
                if (!primera.isEmpty()) {
                    ElementoPagina a = e;
                    a.texto = primera;
                    // A piece of a text is no longer the expression's value, so the exports do not
                    // get it.
                    a.valor = QVariant();
                    a.r.setBottom(alto);
                    arriba.push_back(std::move(a));
                    queda = true;
                    if (!segunda.isEmpty()) {
                        e.texto = segunda;
                        e.valor = QVariant();
                        e.r = QRectF(e.r.left(), 0, e.r.width(),
                                     std::max(e.objeto->r.height(), MotorInforme::altoTexto(*e.objeto, segunda)));
                        resto.elementos.push_back(std::move(e));
                    }
                    continue;
                }
            } else if (e.tipo == ObjetoPlantilla::Linea || e.tipo == ObjetoPlantilla::Caja) {
                // A frame round a long text is drawn on both pages.
                ElementoPagina a = e;
                a.r.setBottom(alto);
                arriba.push_back(std::move(a));
                e.r = QRectF(e.r.left(), 0, e.r.width(), e.r.bottom() - alto);
                resto.elementos.push_back(std::move(e));
                continue;
            }
            // A picture, a code or a text of which not one line fits goes on whole.
            e.r.moveTop(0);
            resto.elementos.push_back(std::move(e));
        }
        // With nothing kept above, the pieces are put back together with their old positions and
        // the split is refused.
        if (!queda) {
            // Back as it was: the caller prints the band whole.
            for (ElementoPagina& e : resto.elementos) e.r.translate(0, alto);
            arriba += resto.elementos;
            be.elementos = std::move(arriba);
            resto = {};
            return false;
        }
        // The remainder is at least what was left of the band below the cut, or as tall as its
        // lowest element.
        double fondo = std::max(0.0, be.alto - alto);
        for (const ElementoPagina& e : resto.elementos) fondo = std::max(fondo, e.r.bottom());
        resto.alto = fondo;
        be.elementos = std::move(arriba);
        be.alto = alto;
        return true;
    }

    // The limit leaves room for the footer's height even when the footer later turns out hidden.
    // The title band goes on the first page only, before the page header. Each open walk's
    // repeated group headers follow, outer walks first; then the page is marked empty again.
    void abrirPagina() {
        lineaColumnas_ = {};
        out_.paginas.push_back(PaginaInforme{p_.pagina.tamano, {}});
        // Room is reserved for as many elements as the previous page held, or 64 on the first
        // page.
        out_.paginas.back().elementos.reserve(primeraPagina_ ? 64 : out_.paginas[out_.paginas.size() - 2].elementos.size());
        y_ = p_.pagina.arriba;
        limite_ = p_.pagina.tamano.height() - p_.pagina.abajo - (p_.piePagina ? p_.piePagina->alto : 0);
        paginaVacia_ = true;
        if (primeraPagina_ && p_.bandaTitulo) {
            colocar(*p_.bandaTitulo);
        }
        primeraPagina_ = false;
        if (p_.cabeceraPagina && visible(p_.cabeceraPagina->visible)) {
            BandaEvaluada be = evaluar(*p_.cabeceraPagina);
            anadir(be, y_, true);
            y_ += be.alto;
        }
        for (const auto* nivel : repetidas_)
            for (const BandaPlantilla* r : *nivel) {
                if (!r) continue;
                BandaEvaluada be = evaluar(*r);
                anadir(be, y_, false);
                y_ += be.alto;
            }
        paginaVacia_ = true;
    }

    // The footer goes at a fixed place above the bottom margin. Page aggregates are reset after
    // it, so the footer still reads the totals of its page.
    void cerrarPagina() {
        if (p_.piePagina && visible(p_.piePagina->visible)) {
            BandaEvaluada be = evaluar(*p_.piePagina);
            anadir(be, p_.pagina.tamano.height() - p_.pagina.abajo - p_.piePagina->alto, true, true);
        }
        for (int i = 0; i < p_.agregados.size(); ++i)
            if (p_.agregados[i].ambito == AgregadoPlantilla::Pagina) acc_[i].reiniciar();
    }

    void nuevaPagina() {
        cerrarPagina();
        abrirPagina();
    }

    // The count goes up for every row, even when the value is null or the aggregate has no
    // argument. Only non-null values feed the sum, minimum and maximum.
    void acumular(const DatosPlantilla* d) {
        auto it = porDatos_.constFind(d);
        if (it == porDatos_.constEnd()) return;
        for (int id : *it) {
            const AgregadoPlantilla& a = p_.agregados[id];
            Acumulador& ac = acc_[id];
            ++ac.n;
            if (!a.a.argumento) continue;
            const QVariant v = Evaluar(a.a.argumento, *this);
            if (v.isNull()) continue;
            ac.suma = FormatoInforme::sumar(ac.suma, v);
            if (ac.min.isNull() || FormatoInforme::comparar(v, ac.min) < 0) ac.min = v;
            if (ac.max.isNull() || FormatoInforme::comparar(v, ac.max) > 0) ac.max = v;
        }
    }

    // Resets the aggregates of one group level of one dataset; empezar uses kTodaLaBanda for those
    // that span the whole walk.
    void reiniciarGrupo(const DatosPlantilla* d, int nivel) {
        for (int i = 0; i < p_.agregados.size(); ++i) {
            const AgregadoPlantilla& a = p_.agregados[i];
            if (a.ambito == AgregadoPlantilla::Grupo && a.grupo == nivel && a.datos == d) acc_[i].reiniciar();
        }
    }

    using Siguiente = std::function<bool(QVector<QVariant>&)>;

    // The walk over the rows given by `siguiente`, with groups, details and footers, one row
    // at a time: empezar(), paso() while it says there are more rows, terminar().
    class Recorrido {
    public:
        // Keeps references to the engine and to the dataset's state, which sits in a std::map node
        // and stays put.
        Recorrido(Motor& m, const DatosPlantilla& d, EstadoFuente& e, Siguiente siguiente)
            : m_(m), d_(d), e_(e), siguiente_(std::move(siguiente)) {}

        // False when there are no rows (nothing to print, nothing to end).
        bool empezar() {
            if (!siguiente_(fila_)) {
                e_.fila.clear();
                return false;
            }
            ng_ = int(d_.grupos.size());
            valoresGrupo_.resize(ng_);
            // The outer walk's LINE#, which terminar() puts back.
            lineaFuera_ = m_.linea_;
            m_.reiniciarGrupo(&d_, AgregadoPlantilla::kTodaLaBanda);
            repetir_ = QVector<const BandaPlantilla*>(ng_, nullptr);
            m_.repetidas_.push_back(&repetir_);
            e_.leida = true;
            return true;
        }

        // Lays out the current row; false when it was the last one.
        bool paso() {
            e_.fila = fila_;
            m_.linea_ = ++n_;
            int cambio = -1;
            QVector<QVariant> nuevos(ng_);
            for (int g = 0; g < ng_; ++g) nuevos[g] = Evaluar(d_.grupos[g].cabecera.condicion, m_);
            if (n_ == 1) {
                cambio = ng_ > 0 ? 0 : -1;
            } else {
                for (int g = 0; g < ng_ && cambio < 0; ++g)
                    if (FormatoInforme::comparar(nuevos[g], valoresGrupo_[g]) != 0 ||
                        nuevos[g].isNull() != valoresGrupo_[g].isNull())
                        cambio = g;
            }
            if (cambio >= 0 && n_ > 1) {
                // Footers read the last row of the group that ends.
                std::swap(e_.fila, anterior_);
                m_.linea_ = n_ - 1;
                for (int g = ng_ - 1; g >= cambio; --g)
                    if (d_.grupos[g].pie) m_.colocar(*d_.grupos[g].pie);
                std::swap(e_.fila, anterior_);
                m_.linea_ = n_;
            }
            // The dataset's header is placed at the first row, ahead of the group headers.
            if (!cabeceraPuesta_) {
                if (d_.cabecera) m_.colocar(*d_.cabecera);
                cabeceraPuesta_ = true;
            }
            if (cambio >= 0) {
                // The repeated headers of the changed levels are dropped before any header is
                // placed, so a page break inside them does not repeat the old groups.
                for (int g = cambio; g < ng_; ++g) repetir_[g] = nullptr;
                for (int g = cambio; g < ng_; ++g) {
                    const BandaPlantilla& cab = d_.grupos[g].cabecera;
                    m_.reiniciarGrupo(&d_, g);
                    valoresGrupo_[g] = nuevos[g];
                    if (cab.nuevaPagina && !m_.paginaVacia_) m_.nuevaPagina();
                    m_.colocar(cab);
                    if (cab.repetir) repetir_[g] = &cab;
                }
            }
            m_.colocar(d_.banda);
            // Aggregates take the row after its band is placed, so the data band itself reads
            // totals up to the previous row.
            m_.acumular(&d_);
            for (const auto& det : d_.detalles) m_.recorrerDetalle(*det);
            // The row just placed is kept for the footers of a group that ends at the next row.
            anterior_ = e_.fila;
            return siguiente_(fila_);
        }

        // The footers read the last row: group footers from the innermost group out, then the
        // dataset's footer.
        void terminar() {
            e_.fila = anterior_;
            m_.linea_ = n_;
            for (int g = ng_ - 1; g >= 0; --g)
                if (d_.grupos[g].pie) m_.colocar(*d_.grupos[g].pie);
            if (d_.pie) m_.colocar(*d_.pie);
            m_.repetidas_.pop_back();
            m_.linea_ = lineaFuera_;
        }

    private:
        Motor& m_;
        const DatosPlantilla& d_;
        EstadoFuente& e_;
        Siguiente siguiente_;
        QVector<QVariant> fila_, anterior_, valoresGrupo_;
        QVector<const BandaPlantilla*> repetir_;
        int ng_ = 0, lineaFuera_ = 0, n_ = 0;
        bool cabeceraPuesta_ = false;
    };

    // Runs a whole walk in one go; details use this inside a master's step.
    void recorrer(const DatosPlantilla& d, EstadoFuente& e, Siguiente siguiente) {
        Recorrido r(*this, d, e, std::move(siguiente));
        if (!r.empezar()) return;
        while (r.paso()) {}
        r.terminar();
    }

    // The master's rows read from its source.
    Siguiente siguienteDeMaestro(const DatosPlantilla& d) {
        EstadoFuente& e = estado(d.fuente);
        FuenteInforme* f = e.fuente;
        f->primero();
        e.leerCampos();
        const int n = int(e.indices.size());
        return [f, n](QVector<QVariant>& fila) {
            if (!f->siguiente()) return false;
            leerFila(*f, fila, n);
            return true;
        };
    }

    // On first use the whole source is copied to memory and the dataset's state is pointed at the
    // copy. Its rows are indexed by link key, each field's key followed by a separator, and the
    // result is kept for the whole report.
    Detalle& detalle(const DatosPlantilla& d) {
        auto it = detalles_.find(&d);
        if (it != detalles_.end()) return it->second;
        EstadoFuente& e = estado(d.fuente);
        Detalle det;
        det.tabla = TablaInforme::copiar(*e.fuente);
        e.fuente = det.tabla.get();   // from now on the detail is read from memory
        e.leerCampos();
        QVector<int> campos;
        for (const auto& [campoDetalle, campoMaestro] : d.enlace) {
            const int i = e.indices.value(campoDetalle.toUpper(), -1);
            if (i < 0)
                throw ErrorInforme(QString("El informe \"%1\" enlaza por el campo \"%2\", que no tiene el conjunto de datos \"%3\"")
                                       .arg(p_.nombre, campoDetalle, d.fuente));
            campos << i;
        }
        det.indicesEnlace = campos;
        for (int r = 0; r < det.tabla->numFilas(); ++r) {
            QString k;
            for (int i : campos) k += claveEnlace(det.tabla->valor(r, i)) + QChar(3);
            det.porClave[k].push_back(r);
        }
        return detalles_.emplace(&d, std::move(det)).first->second;
    }

    // The key is built from the master's current row, read through campo(). A detail with no link
    // walks every row. A key with no rows walks an empty list, and empezar() then places nothing.
    void recorrerDetalle(const DatosPlantilla& d) {
        Detalle& det = detalle(d);
        QString k;
        for (const auto& par : d.enlace) {
            // The master's field is read through the expression context: any published name.
            const DatosPlantilla* maestro = maestroDe(d);
            k += claveEnlace(campo(maestro->fuente, par.second)) + QChar(3);
        }
        static const QVector<int> vacio;
        const QVector<int>* filas = nullptr;
        QVector<int> todas;
        if (d.enlace.isEmpty()) {
            for (int r = 0; r < det.tabla->numFilas(); ++r) todas << r;
            filas = &todas;
        } else {
            auto it = det.porClave.constFind(k);
            filas = it == det.porClave.constEnd() ? &vacio : &*it;
        }
        EstadoFuente& e = estado(d.fuente);
        int i = 0;
        TablaInforme& t = *det.tabla;
        // The closure holds `i` and `filas` by reference, which holds because recorrer() runs to
        // the end before they go out of scope.
        recorrer(d, e, [&](QVector<QVariant>& fila) {
            if (i >= filas->size()) return false;
            fila = t.fila((*filas)[i++]);
            return true;
        });
    }

    // Depth-first search of the template's dataset tree for the dataset that lists `d` among its
    // details; null when no master lists it.
    const DatosPlantilla* maestroDe(const DatosPlantilla& d) const {
        std::function<const DatosPlantilla*(const DatosPlantilla&)> buscar = [&](const DatosPlantilla& m) -> const DatosPlantilla* {
            for (const auto& x : m.detalles) {
                if (x.get() == &d) return &m;
                if (const DatosPlantilla* r = buscar(*x)) return r;
            }
            return nullptr;
        };
        for (const auto& m : p_.maestros)
            if (const DatosPlantilla* r = buscar(*m)) return r;
        return nullptr;
    }

    // The line of a band in columns being filled.
    struct LineaColumnas {
        // Null when no line of columns is open.
        const BandaPlantilla* banda = nullptr;
        // Index of the next free cell in the line.
        int columna = 0;
        // The tallest cell placed in the line, by which y_ moves down when the line closes.
        double alto = 0;
    };
    LineaColumnas lineaColumnas_;
    std::shared_ptr<const Plantilla> pp_;
    const Plantilla& p_;
    ConjuntoDatos d_;
    InformePreparado out_;
    // Node maps: a walk keeps references to its dataset's state while others are added.
    std::map<QString, EstadoFuente> fuentes_;
    QVector<Acumulador> acc_;
    QHash<const DatosPlantilla*, QVector<int>> porDatos_;
    std::map<const DatosPlantilla*, Detalle> detalles_;
    struct CampoResuelto {
        QString fuente, nombre;
        EstadoFuente* estado;
        int indice, generacion;
    };
    QHash<const QChar*, CampoResuelto> resueltos_;
    QHash<QString, QImage> imagenes_;
    static constexpr qsizetype kImagenesGuardadas = 32;   // pictures of rows are not all kept
    QHash<QByteArray, QImage> imagenesDatos_;
    // One list per walk in progress, outer walks first; abrirPagina repeats them in that order.
    QVector<const QVector<const BandaPlantilla*>*> repetidas_;
    // y_ is the next free height in mm from the page's top edge, and limite_ is the height where
    // the footer's room starts.
    double y_ = 0, limite_ = 0;
    // fila_ numbers every band placed, for the exports; linea_ backs LINE#.
    int fila_ = 0, linea_ = 0;
    bool paginaVacia_ = true, primeraPagina_ = true;
    std::unique_ptr<Recorrido> maestro_;   // the master band being walked
    qsizetype siguienteMaestro_ = 0;
    bool terminado_ = false;
};

}  // namespace

struct PreparacionInforme::Impl {
    // hecho holds the report when it was handed in already laid out.
    std::unique_ptr<Motor> motor;   // none: laid out whole beforehand
    InformePreparado hecho;
};

// iniciar() may throw ErrorInforme for a missing dataset before any page exists.
PreparacionInforme::PreparacionInforme(std::shared_ptr<const Plantilla> plantilla, ConjuntoDatos datos)
    : d_(std::make_unique<Impl>()) {
    d_->motor = std::make_unique<Motor>(std::move(plantilla), std::move(datos));
    d_->motor->iniciar();
}

PreparacionInforme::PreparacionInforme(InformePreparado hecho) : d_(std::make_unique<Impl>()) {
    d_->hecho = std::move(hecho);
}

PreparacionInforme::~PreparacionInforme() = default;

bool PreparacionInforme::terminada() const { return !d_->motor || d_->motor->terminado(); }

int PreparacionInforme::paginasListas() const {
    return d_->motor ? d_->motor->paginasCerradas() : d_->hecho.numPaginas();
}

// While the layout runs, this includes the page still being filled.
const InformePreparado& PreparacionInforme::informe() const { return d_->motor ? d_->motor->informe() : d_->hecho; }

// Steps until that many pages are closed or the report ends: a preview showing page 5 asks for 5.
void PreparacionInforme::avanzarHasta(int paginas) {
    if (!d_->motor) return;
    while (d_->motor->paginasCerradas() < paginas && d_->motor->paso()) {}
}

// At least one step runs, and the time is checked after each step, so the call may last one step
// longer than `ms`.
void PreparacionInforme::avanzarDurante(int ms) {
    if (!d_->motor) return;
    QElapsedTimer t;
    t.start();
    while (d_->motor->paso() && !t.hasExpired(ms)) {}
}

void PreparacionInforme::terminar() {
    if (!d_->motor) return;
    while (d_->motor->paso()) {}
}

// A copy of one page, with the total-pages marker shown as "..." until the report has ended.
PaginaInforme PreparacionInforme::paginaProvisional(int i) const {
    PaginaInforme pg = informe().paginas.at(i);
    if (!terminada()) Motor::ponerTotalPaginas(pg, QStringLiteral("..."));
    return pg;
}

// Finishes any layout left before handing the report over.
InformePreparado PreparacionInforme::tomar() {
    terminar();
    if (!d_->motor) return std::move(d_->hecho);
    return d_->motor->tomar();
}

InformePreparado MotorInforme::preparar(std::shared_ptr<const Plantilla> plantilla, const ConjuntoDatos& datos) {
    PreparacionInforme p(std::move(plantilla), datos);
    return p.tomar();
}

namespace {
// One font per style and thread, keyed by family, size and the bold, italic and underline flags,
// and bound to the 600 dpi image.
const QFont& fuenteMedida(const EstiloTexto& s) {
    static thread_local QHash<QString, QFont> fuentes;
    const QString clave = QString("%1|%2|%3%4%5").arg(s.familia).arg(s.tamano).arg(s.negrita).arg(s.cursiva).arg(s.subrayado);
    auto it = fuentes.find(clave);
    if (it == fuentes.end()) it = fuentes.insert(clave, QFont(FuenteDeEstilo(s), &dispositivoMedida()));
    return *it;
}
}  // namespace

// Lays the text out with its newlines as line separators, at the box width less 0.8 mm in 600 dpi
// pixels (about 23.62 per mm). It keeps the most lines whose height plus 0.6 mm fits `alto`, then
// checks that prefix with altoTexto and drops one line at a time until it fits. It returns the
// part that fits, without trailing spaces, and the rest, without leading newlines; when no line
// fits, the first part is empty.
std::pair<QString, QString> MotorInforme::cortarTexto(const ObjetoPlantilla& o, const QString& texto, double alto) {
    const double px = kDpiMedida / 25.4;
    QString enLineas = texto;
    enLineas.replace('\n', QChar::LineSeparator);
    QTextLayout capa(enLineas, fuenteMedida(*o.estilo), &dispositivoMedida());
    QTextOption op(Qt::Alignment(o.alineacion & Qt::AlignHorizontal_Mask));
    op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    capa.setTextOption(op);
    const double ancho = std::max(1.0, (o.r.width() - 0.8) * px);
    QVector<int> inicios;
    double y = 0;
    int caben = 0;
    capa.beginLayout();
    for (;;) {
        QTextLine l = capa.createLine();
        if (!l.isValid()) break;
        l.setLineWidth(ancho);
        inicios << l.textStart();
        y += l.height();
        // The same 0.6 mm that altoTexto adds, so both measures agree on what fits.
        if (y / px + 0.6 <= alto) caben = int(inicios.size());
    }
    capa.endLayout();
    // The measure of the whole text decides: a part never comes out taller than its room.
    for (; caben > 0; --caben) {
        // Every line fits, so the text is returned whole with nothing after it.
        if (caben >= inicios.size()) return {texto, QString()};
        const QString primera = texto.left(inicios[caben]);
        if (altoTexto(o, primera) <= alto + 1e-6) {
            QString segunda = texto.mid(inicios[caben]);
            while (!segunda.isEmpty() && segunda.front() == '\n') segunda.remove(0, 1);
            QString p = primera;
            while (!p.isEmpty() && p.back().isSpace()) p.chop(1);
            return {p, segunda};
        }
    }
    return {QString(), texto};
}

// The wrapped height at the box width less the two 0.4 mm margins, in mm, plus 0.6 mm.
double MotorInforme::altoTexto(const ObjetoPlantilla& o, const QString& texto) {
    QFontMetricsF fm(fuenteMedida(*o.estilo), &dispositivoMedida());
    const double px = kDpiMedida / 25.4;
    const double ancho = std::max(1.0, (o.r.width() - 0.8) * px);
    QRectF br = fm.boundingRect(QRectF(0, 0, ancho, 1e7), Qt::TextWordWrap | (o.alineacion & Qt::AlignHorizontal_Mask), texto);
    return br.height() / px + 0.6;
}
