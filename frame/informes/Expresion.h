#pragma once
// Expressions of the templates: fields DATASET."FIELD" (or DATASET.FIELD), literals 'text'
// and numbers, + - * / = <> < > <= >= AND OR NOT, functions (UPPER, LOWER, TRIM, IIF,
// FORMAT, COPY, LENGTH, ABS; the date parts YEAROF, MONTHOF, DAYOF, DAYOFWEEK (1 Sunday ..
// 7 Saturday), MONTHNAME (in Spanish) and DATETOSTR), the variables PAGE#, TOTALPAGES#,
// LINE#, DATE, TIME, and the aggregates SUM(e), COUNT(), MIN(e), MAX(e), AVG(e). Any other
// name is a report variable that the calling window sets (textolistado, fechadesde ...).
// A text of a template mixes literal text with expressions in brackets:
// "Total: [SUM([fsCuentas."SALDO"])]".
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

struct NodoExpresion;
using PNodo = std::shared_ptr<const NodoExpresion>;

// What an expression reads while it is evaluated.
class ContextoExpresion {
public:
    virtual ~ContextoExpresion() = default;
    virtual QVariant campo(const QString& fuente, const QString& campo) = 0;
    virtual QVariant variable(const QString& nombre) = 0;   // upper-case: PAGE#, LINE# ...
    virtual QVariant agregado(int id) = 0;
};

struct NodoExpresion {
    enum Tipo { Literal, Campo, Variable, Funcion, Agregado, Unario, Binario };
    Tipo tipo = Literal;
    QVariant valor;           // Literal
    QString fuente, nombre;   // Campo: fuente + nombre; Variable / Funcion / Agregado / operators: nombre
    QVector<PNodo> args;
    int id = -1;              // Agregado: index among the report's aggregates
};

// An aggregate found while compiling: the engine accumulates it over the rows.
struct Agregado {
    QString funcion;   // SUM, COUNT, MIN, MAX, AVG
    PNodo argumento;   // null for COUNT()
    QString fuenteDatos;  // optional second argument: the dataset whose rows count
};

class CompiladorExpresion {
public:
    // Throws ErrorInforme with the expression and the place of the fault.
    PNodo compilar(const QString& texto);
    QVector<Agregado> agregados;
};

QVariant Evaluar(const PNodo& n, ContextoExpresion& ctx);
// Every dataset named in the expression (upper-case), aggregates' arguments included.
void FuentesDe(const PNodo& n, QStringList& fuentes);
bool UsaVariable(const PNodo& n, const QString& variable);

// A text with bracketed expressions, compiled once.
class TextoPlantilla {
public:
    TextoPlantilla() = default;
    TextoPlantilla(const QString& texto, CompiladorExpresion& c);
    // Every part as text; `formato` applies to the expressions' values.
    QString evaluar(ContextoExpresion& ctx, const QString& formato) const;
    // The value of a text that is just one expression ("[fsEmpresa."LOGO"]"), else the text.
    QVariant valor(ContextoExpresion& ctx) const;
    bool constante() const { return partes_.size() <= 1 && (partes_.isEmpty() || !partes_[0].expr); }
    bool vacio() const { return partes_.isEmpty(); }
    void fuentes(QStringList& f) const;
    bool usa(const QString& variable) const;

private:
    struct Parte {
        QString literal;
        PNodo expr;
    };
    QVector<Parte> partes_;
};
