/*
 * Compiles report expressions, and texts with bracketed expressions inside them, into
 * NodoExpresion trees, and evaluates those trees. Lexer splits the text into tokens. Parser then
 * builds the tree by recursive descent, from the loosest binding to the tightest: OR, AND, NOT,
 * comparisons, + and -, * and /, unary minus. Aggregate calls are appended to the
 * CompiladorExpresion and referred to by index. Evaluar walks a tree, taking fields, variables and
 * aggregate results from the ContextoExpresion and leaving arithmetic and comparison to
 * FormatoInforme. TextoPlantilla splits a text into literal and compiled parts, and FuentesDe and
 * UsaVariable search trees for the sources and variables they use.
 */
#include "Expresion.h"
#include "ErrorInforme.h"
#include "FormatoInforme.h"
#include "FormatoRegion.h"
#include "Money.h"
#include <QDate>
#include <QTime>

namespace {

// pos is the token's start offset in the source, shown 1-based in error messages. s holds the
// number, text, name or operator as written.
struct Token {
    enum T { Fin, Numero, Cadena, Ident, Citado, Op, AbreP, CierraP, AbreC, CierraC, Coma, Punto };
    T t = Fin;
    QString s;
    int pos = 0;
};

// Holds only a reference to the text, so the string must outlive the lexer; Parser builds and
// drains it at once in its initializer.
class Lexer {
public:
    explicit Lexer(const QString& s) : s_(s) {}
    // The list always ends in exactly one Fin token, which the parser relies on to know where to
    // stop.
    QVector<Token> todo() {
        QVector<Token> r;
        for (;;) {
            Token t = uno();
            r.push_back(t);
            if (t.t == Token::Fin) break;
        }
        return r;
    }

private:
    [[noreturn]] void error(const QString& que, int pos) {
        throw ErrorInforme(QString("Expresión incorrecta \"%1\": %2 (posición %3)").arg(s_, que).arg(pos + 1));
    }
    // Skips spaces first; at the end of the text it returns Fin, with pos equal to the text
    // length.
    Token uno() {
        while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
        Token t;
        t.pos = int(i_);
        if (i_ >= s_.size()) return t;
        const QChar c = s_[i_];
        // A number is a run of digits and dots that starts with a digit, so "1.2.3" is a single
        // token left for the parser to accept or refuse. A leading dot, as in ".5", lexes as Punto
        // followed by 5.
        if (c.isDigit()) {
            int j = int(i_);
            while (j < s_.size() && (s_[j].isDigit() || s_[j] == '.')) ++j;
            t.t = Token::Numero;
            t.s = s_.mid(i_, j - i_);
            i_ = j;
            return t;
        }
        if (c == '\'' || c == '"') {
            // 'text' is a literal, "NAME" a quoted field name; a doubled quote stands for itself.
            QString v;
            int j = int(i_) + 1;
            for (;;) {
                if (j >= s_.size()) error("falta cerrar una comilla", t.pos);
                if (s_[j] == c) {
                    // A doubled quote inside the literal stands for one: 'a''b' reads as a'b.
                    if (j + 1 < s_.size() && s_[j + 1] == c) { v += c; j += 2; continue; }
                    break;
                }
                v += s_[j++];
            }
            // Resumes just past the closing quote.
            i_ = j + 1;
            t.t = c == '\'' ? Token::Cadena : Token::Citado;
            t.s = v;
            return t;
        }
        // After the first character, names may hold digits, '_' and '#'.
        if (c.isLetter() || c == '_') {
            int j = int(i_);
            while (j < s_.size() && (s_[j].isLetterOrNumber() || s_[j] == '_' || s_[j] == '#')) ++j;
            t.t = Token::Ident;
            t.s = s_.mid(i_, j - i_);
            i_ = j;
            return t;
        }
        // The character is consumed before the switch, so the one-character cases need not
        // advance.
        ++i_;
        switch (c.unicode()) {
        case '(': t.t = Token::AbreP; return t;
        case ')': t.t = Token::CierraP; return t;
        case '[': t.t = Token::AbreC; return t;
        case ']': t.t = Token::CierraC; return t;
        case ',': t.t = Token::Coma; return t;
        case '.': t.t = Token::Punto; return t;
        case '+': case '-': case '*': case '/': case '=':
            t.t = Token::Op; t.s = c; return t;
        // '<' and '>' take a following '=', and '<' also takes '>', giving <=, >= and <>. "=<"
        // lexes as two separate operators.
        case '<': case '>':
            t.t = Token::Op;
            t.s = c;
            if (i_ < s_.size() && (s_[i_] == '=' || (c == '<' && s_[i_] == '>'))) t.s += s_[i_++];
            return t;
        default:
            error(QString("carácter inesperado '%1'").arg(c), t.pos);
        }
    }
    const QString& s_;
    qsizetype i_ = 0;
};

// The parser upper-cases names before asking, so sum( and SUM( are both aggregates.
bool esAgregado(const QString& f) { return f == "SUM" || f == "COUNT" || f == "MIN" || f == "MAX" || f == "AVG"; }

// The limit counts the final Fin token too.
constexpr int kPiezasExpresion = 1000;

class Parser {
public:
    Parser(const QString& texto, CompiladorExpresion& c) : texto_(texto), c_(c), tk_(Lexer(texto).todo()) {}

    PNodo todo() {
        // The parser and the evaluation go down the expression by recursion: a template's
        // expression is bounded, far above what any report writes, so its depth is too.
        if (tk_.size() > kPiezasExpresion) error(QString("tiene más de %1 piezas").arg(kPiezasExpresion));
        PNodo n = o();
        // Anything left after one complete expression, as in "A B", is an error rather than being
        // ignored.
        if (ver().t != Token::Fin) error("sobra texto");
        return n;
    }

private:
    const Token& ver() const { return tk_[p_]; }
    // Never steps past the last token, so reading at the end keeps returning Fin instead of
    // running off the vector.
    Token tomar() { return tk_[p_ < tk_.size() - 1 ? p_++ : p_]; }
    // Keywords match without regard to case: 'and', 'And' and 'AND' alike.
    bool palabra(const char* w) const {
        return ver().t == Token::Ident && ver().s.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool op(const char* o) const { return ver().t == Token::Op && ver().s == QLatin1String(o); }
    // The expression is cut to 200 characters in the message, and the position is that of the
    // current token, 1-based.
    [[noreturn]] void error(const QString& que) {
        throw ErrorInforme(
            QString("Expresión incorrecta \"%1\": %2 (posición %3)")
                .arg(texto_.size() > 200 ? texto_.left(200) + "..." : texto_, que)
                .arg(ver().pos + 1));
    }
    void esperar(Token::T t, const char* que) {
        if (ver().t != t) error(QString("se esperaba %1").arg(QLatin1String(que)));
        tomar();
    }
    static PNodo binario(const QString& op, PNodo a, PNodo b) {
        auto n = std::make_shared<NodoExpresion>();
        n->tipo = NodoExpresion::Binario;
        n->nombre = op;
        n->args = {std::move(a), std::move(b)};
        return n;
    }
    // Each level loops to build left-associative nodes and calls the next, tighter level for its
    // operands. So 1 - 2 - 3 is (1 - 2) - 3, and A OR B AND C is A OR (B AND C).
    PNodo o() {
        PNodo a = y();
        while (palabra("OR")) { tomar(); a = binario("OR", a, y()); }
        return a;
    }
    PNodo y() {
        PNodo a = no();
        while (palabra("AND")) { tomar(); a = binario("AND", a, no()); }
        return a;
    }
    // NOT binds looser than comparisons, so NOT A = B means NOT (A = B); it may repeat, as in NOT
    // NOT X.
    PNodo no() {
        if (palabra("NOT")) {
            tomar();
            auto n = std::make_shared<NodoExpresion>();
            n->tipo = NodoExpresion::Unario;
            n->nombre = "NOT";
            n->args = {no()};
            return n;
        }
        return comparacion();
    }
    // Comparisons chain left to right, so 1 < 2 < 3 compares the boolean result of 1 < 2 with 3.
    PNodo comparacion() {
        PNodo a = suma();
        while (ver().t == Token::Op && (ver().s == "=" || ver().s.startsWith('<') || ver().s.startsWith('>'))) {
            QString o = tomar().s;
            a = binario(o, a, suma());
        }
        return a;
    }
    PNodo suma() {
        PNodo a = producto();
        while (op("+") || op("-")) {
            QString o = tomar().s;
            a = binario(o, a, producto());
        }
        return a;
    }
    PNodo producto() {
        PNodo a = unario();
        while (op("*") || op("/")) {
            QString o = tomar().s;
            a = binario(o, a, unario());
        }
        return a;
    }
    // Unary minus binds tighter than * and /, so -2 * 3 is (-2) * 3, and it may repeat, as in --2.
    PNodo unario() {
        if (op("-")) {
            tomar();
            auto n = std::make_shared<NodoExpresion>();
            n->tipo = NodoExpresion::Unario;
            n->nombre = "-";
            n->args = {unario()};
            return n;
        }
        return primario();
    }
    PNodo primario() {
        auto n = std::make_shared<NodoExpresion>();
        const Token t = tomar();
        switch (t.t) {
        // A number with a dot becomes Money and one without becomes a qint64: 12 is an integer,
        // 12.50 an amount.
        case Token::Numero: {
            n->tipo = NodoExpresion::Literal;
            if (t.s.contains('.')) {
                auto m = Money::parse(t.s);
                if (!m) error("número incorrecto");
                n->valor = QVariant::fromValue(*m);
            } else {
                n->valor = t.s.toLongLong();
            }
            return n;
        }
        case Token::Cadena:
            n->tipo = NodoExpresion::Literal;
            n->valor = t.s;
            return n;
        case Token::AbreP: {
            PNodo d = o();
            esperar(Token::CierraP, "')'");
            return d;
        }
        // Square brackets group exactly like parentheses.
        case Token::AbreC: {
            PNodo d = o();
            esperar(Token::CierraC, "']'");
            return d;
        }
        case Token::Ident:
            break;
        default:
            --p_;
            error("se esperaba un valor");
        }
        // The upper-cased name serves functions, aggregates and variables; a field's source and
        // name below keep the spelling they were written in.
        const QString nombre = t.s.toUpper();
        // SOURCE.FIELD or SOURCE."FIELD" reads a field of a data source. The quoted form allows
        // field names that are not plain identifiers.
        if (ver().t == Token::Punto) {
            tomar();
            const Token f = tomar();
            if (f.t != Token::Citado && f.t != Token::Ident) error("se esperaba el nombre de un campo");
            n->tipo = NodoExpresion::Campo;
            n->fuente = t.s;
            n->nombre = f.s;
            return n;
        }
        if (ver().t == Token::AbreP) {
            tomar();
            QVector<PNodo> args;
            if (ver().t != Token::CierraP) {
                args.push_back(o());
                while (ver().t == Token::Coma) { tomar(); args.push_back(o()); }
            }
            esperar(Token::CierraP, "')'");
            n->nombre = nombre;
            // SUM, MIN, MAX and AVG need a value as their first argument and take a literal second
            // argument as the source name. COUNT takes only an optional literal source, as in
            // COUNT('DATOS'). The node keeps its index into the compiler's list, and Evaluar later
            // asks the context for that result.
            if (esAgregado(nombre)) {
                Agregado a;
                a.funcion = nombre;
                if (nombre != "COUNT") {
                    if (args.isEmpty()) error(nombre + " necesita un valor");
                    a.argumento = args[0];
                    if (args.size() > 1 && args[1]->tipo == NodoExpresion::Literal) a.fuenteDatos = args[1]->valor.toString();
                } else if (!args.isEmpty() && args[0]->tipo == NodoExpresion::Literal) {
                    a.fuenteDatos = args[0]->valor.toString();
                }
                n->tipo = NodoExpresion::Agregado;
                n->id = int(c_.agregados.size());
                n->args = args;
                c_.agregados.push_back(a);
                return n;
            }
            // Function names are checked here, so a misspelt one fails when the template compiles,
            // not when it prints.
            static const QStringList funciones = {"UPPER", "LOWER", "TRIM", "IIF", "FORMAT", "COPY", "LENGTH", "ABS",
                                                  "YEAROF", "MONTHOF", "DAYOF", "DAYOFWEEK", "MONTHNAME", "DATETOSTR"};
            if (!funciones.contains(nombre)) error("función desconocida " + t.s);
            n->tipo = NodoExpresion::Funcion;
            n->args = args;
            return n;
        }
        // Names other than the engine's own are the report's variables, looked up when printed.
        n->tipo = NodoExpresion::Variable;
        // Stored upper-cased, so variables compare without regard to case. DATE, TIME, TRUE and
        // FALSE are handled by Evaluar before the context is asked.
        n->nombre = nombre;
        return n;
    }

    const QString& texto_;
    CompiladorExpresion& c_;
    QVector<Token> tk_;
    int p_ = 0;
};

// A date argument: a date, a date and time, or a text in the region's formats.
QDate fechaDe(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString) return FormatoRegion::leerFecha(v.toString()).value_or(QDate());
    return {};
}

QVariant parteFecha(const QString& f, const QDate& d) {
    if (!d.isValid()) return {};
    if (f == "YEAROF") return qint64(d.year());
    if (f == "MONTHOF") return qint64(d.month());
    if (f == "DAYOF") return qint64(d.day());
    // Qt numbers the days Monday 1 to Sunday 7; % 7 + 1 turns that into Sunday 1, Monday 2, up to
    // Saturday 7.
    if (f == "DAYOFWEEK") return qint64(d.dayOfWeek() % 7 + 1);
    if (f == "DATETOSTR") return FormatoRegion::fecha(d);
    // Spanish month names, indexed by month minus one.
    static const char* meses[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                                  "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
    return QString::fromLatin1(meses[d.month() - 1]);
}

QVariant funcion(const NodoExpresion& n, ContextoExpresion& ctx) {
    // Each call evaluates its argument again, and a missing argument is an invalid QVariant. IIF
    // therefore evaluates only the branch it returns.
    auto arg = [&](int i) { return i < n.args.size() ? Evaluar(n.args[i], ctx) : QVariant(); };
    const QString& f = n.nombre;
    if (f == "IIF") return FormatoInforme::verdadero(arg(0)) ? arg(1) : arg(2);
    if (f == "UPPER") return FormatoInforme::texto(arg(0)).toUpper();
    if (f == "LOWER") return FormatoInforme::texto(arg(0)).toLower();
    if (f == "TRIM") return FormatoInforme::texto(arg(0)).trimmed();
    if (f == "LENGTH") return qint64(FormatoInforme::texto(arg(0)).size());
    if (f == "FORMAT") return FormatoInforme::texto(arg(0), arg(1).toString());
    if (f == "COPY") {
        // COPY(text, first, count) with the first character at 1.
        const QString s = FormatoInforme::texto(arg(0));
        // COPY('abcdef', 2, 3) gives 'bcd': a first position below 1 is taken as 1, then made
        // 0-based. A missing count takes the rest of the text, and a negative one gives an empty
        // text.
        const int desde = std::max<qint64>(1, arg(1).toLongLong()) - 1;
        const QVariant c = arg(2);
        return c.isNull() ? s.mid(desde) : s.mid(desde, std::max<qint64>(0, c.toLongLong()));
    }
    if (f == "YEAROF" || f == "MONTHOF" || f == "DAYOF" || f == "DAYOFWEEK" || f == "MONTHNAME" || f == "DATETOSTR")
        return parteFecha(f, fechaDe(arg(0)));
    if (f == "ABS") {
        const QVariant v = arg(0);
        // A value below zero becomes 0 - value through FormatoInforme; any other value is returned
        // as is.
        return FormatoInforme::comparar(v, qint64(0)) < 0 ? FormatoInforme::restar(qint64(0), v) : v;
    }
    return {};
}

}  // namespace

// The Parser appends every aggregate it meets to this compiler's list. A bad expression throws
// ErrorInforme.
PNodo CompiladorExpresion::compilar(const QString& texto) { return Parser(texto, *this).todo(); }

QVariant Evaluar(const PNodo& p, ContextoExpresion& ctx) {
    const NodoExpresion& n = *p;
    switch (n.tipo) {
    case NodoExpresion::Literal: return n.valor;
    case NodoExpresion::Campo: return ctx.campo(n.fuente, n.nombre);
    case NodoExpresion::Variable:
        // DATE and TIME are read afresh at each evaluation, and these four names take precedence
        // over report variables of the same name.
        if (n.nombre == "DATE") return QDate::currentDate();
        if (n.nombre == "TIME") return QTime::currentTime();
        if (n.nombre == "TRUE") return true;
        if (n.nombre == "FALSE") return false;
        return ctx.variable(n.nombre);
    case NodoExpresion::Agregado: return ctx.agregado(n.id);
    case NodoExpresion::Funcion: return funcion(n, ctx);
    case NodoExpresion::Unario: {
        QVariant v = Evaluar(n.args[0], ctx);
        if (n.nombre == "NOT") return !FormatoInforme::verdadero(v);
        // Unary minus is computed as 0 - value, through the same arithmetic as binary minus.
        return FormatoInforme::restar(qint64(0), v);
    }
    case NodoExpresion::Binario: {
        const QString& o = n.nombre;
        // AND and OR short-circuit: the right side is not evaluated once the left side decides.
        if (o == "AND") return FormatoInforme::verdadero(Evaluar(n.args[0], ctx)) && FormatoInforme::verdadero(Evaluar(n.args[1], ctx));
        if (o == "OR") return FormatoInforme::verdadero(Evaluar(n.args[0], ctx)) || FormatoInforme::verdadero(Evaluar(n.args[1], ctx));
        const QVariant a = Evaluar(n.args[0], ctx), b = Evaluar(n.args[1], ctx);
        if (o == "+") return FormatoInforme::sumar(a, b);
        if (o == "-") return FormatoInforme::restar(a, b);
        if (o == "*") return FormatoInforme::multiplicar(a, b);
        if (o == "/") return FormatoInforme::dividir(a, b);
        // The six comparisons all come from one three-way comparar, and '=' here means equality.
        const int c = FormatoInforme::comparar(a, b);
        if (o == "=") return c == 0;
        if (o == "<>") return c != 0;
        if (o == "<") return c < 0;
        if (o == ">") return c > 0;
        if (o == "<=") return c <= 0;
        if (o == ">=") return c >= 0;
        return {};
    }
    }
    return {};
}

// Source names are gathered upper-cased and without duplicates, so Datos.X and DATOS.Y list DATOS
// once. Aggregate nodes keep their arguments in args, so their fields are found too.
void FuentesDe(const PNodo& n, QStringList& fuentes) {
    if (!n) return;
    if (n->tipo == NodoExpresion::Campo && !fuentes.contains(n->fuente.toUpper())) fuentes << n->fuente.toUpper();
    for (const PNodo& a : n->args) FuentesDe(a, fuentes);
}

// Node names are upper-cased at compile time, so the variable must be passed upper-cased to match.
bool UsaVariable(const PNodo& n, const QString& variable) {
    if (!n) return false;
    if (n->tipo == NodoExpresion::Variable && n->nombre == variable) return true;
    for (const PNodo& a : n->args)
        if (UsaVariable(a, variable)) return true;
    return false;
}

// "Total: [SUM(X.IMPORTE)] EUR" gives the literal "Total: ", then one compiled expression, then "
// EUR". Inside an expression nested brackets are counted, so "[[" only means a literal bracket
// where an expression would start. A stray ']' outside one stays literal.
TextoPlantilla::TextoPlantilla(const QString& texto, CompiladorExpresion& c) {
    // "[" opens an expression up to its matching "]" (brackets inside quotes do not count);
    // "[[" stands for a literal bracket.
    QString literal;
    qsizetype i = 0;
    while (i < texto.size()) {
        const QChar ch = texto[i];
        if (ch == '[' && i + 1 < texto.size() && texto[i + 1] == '[') {
            literal += '[';
            i += 2;
            continue;
        }
        if (ch != '[') {
            literal += ch;
            ++i;
            continue;
        }
        int nivel = 0;
        QChar comilla;
        qsizetype j = i;
        for (; j < texto.size(); ++j) {
            const QChar d = texto[j];
            if (!comilla.isNull()) {
                if (d == comilla) comilla = QChar();
                continue;
            }
            if (d == '\'' || d == '"') comilla = d;
            else if (d == '[') ++nivel;
            else if (d == ']' && --nivel == 0) break;
        }
        // An unclosed bracket is refused when the template compiles, not when it prints.
        if (j >= texto.size())
            throw ErrorInforme(QString("Falta cerrar un corchete en \"%1\"").arg(texto));
        if (!literal.isEmpty()) partes_.push_back({literal, nullptr});
        literal.clear();
        // The text between the brackets is compiled on its own, so an empty "[]" is refused as a
        // missing value.
        partes_.push_back({QString(), c.compilar(texto.mid(i + 1, j - i - 1))});
        i = j + 1;
    }
    if (!literal.isEmpty()) partes_.push_back({literal, nullptr});
}

QString TextoPlantilla::evaluar(ContextoExpresion& ctx, const QString& formato) const {
    // A text with no expressions returns its literal without evaluating anything; an empty text
    // yields an empty string from the loop.
    if (partes_.size() == 1 && !partes_[0].expr) return partes_[0].literal;
    QString r;
    for (const Parte& p : partes_) r += p.expr ? FormatoInforme::texto(Evaluar(p.expr, ctx), formato) : p.literal;
    return r;
}

QVariant TextoPlantilla::valor(ContextoExpresion& ctx) const {
    // A text that is a single expression returns the raw value (number, date, Money) for later
    // formatting or totals. Mixed text becomes a string with no format.
    if (partes_.size() == 1 && partes_[0].expr) return Evaluar(partes_[0].expr, ctx);
    return evaluar(ctx, {});
}

void TextoPlantilla::fuentes(QStringList& f) const {
    // Appends the sources of every expression part to the caller's list, skipping names already
    // there.
    for (const Parte& p : partes_) FuentesDe(p.expr, f);
}

bool TextoPlantilla::usa(const QString& variable) const {
    // True when any expression part refers to the variable.
    for (const Parte& p : partes_)
        if (UsaVariable(p.expr, variable)) return true;
    return false;
}
