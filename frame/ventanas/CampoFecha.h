#pragma once
// The program's one date field. A date is typed as text ("dd/mm/yyyy", "ddmmyyyy", "dd/mm/yy",
// "d/m/yyyy"; "-" and "." separate too), whole or over a selection, and kept exactly as typed;
// the field can be emptied. The empty date is the field's minimum date, 30/12/1899, shown blank
// (callers compare date() with minimumDate(), or use EsFechaVacia). An impossible date is
// refused with a message and the field keeps what it held. The calendar opens at the field's
// date, or at today's month when it is empty.
//
// While the user types, the field holds the text itself and the spin-box's own parser (which
// edits one section at a time) stays out; a complete date with a four-digit year is taken at
// once, a shorter form when the field is left or Enter is pressed.
#include <QDate>
#include <QDateEdit>

class CampoFecha : public QDateEdit {
    Q_OBJECT
public:
    explicit CampoFecha(QWidget* padre = nullptr);
    // The field showing that date.
    CampoFecha(const QDate& fecha, QWidget* padre) : CampoFecha(padre) { setDate(fecha); }

    enum class Lectura { Vacia, Fecha, Imposible };
    struct Tecleo {
        Lectura tipo = Lectura::Vacia;
        QDate fecha;
        bool completa = false;   // the year was typed with four digits
    };
    // How a typed text reads: blank, a date, or not a date (a two-digit year is 1950-2049;
    // a date the program would count as empty is impossible).
    static Tecleo Leer(const QString& texto);
    static const char* const kFechaImposible;   // "%1" is the text typed

    static QDate Vacia();   // 30/12/1899
    bool vacia() const;
    void vaciar();
    QDate fecha() const;              // null when empty or, while typing, not a date
    void setFecha(const QDate& d);    // a null date empties the field
    bool tecleando() const { return tecleando_; }
    QLineEdit* editor() const { return lineEdit(); }   // the text shown and its selection

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    // Tab and Shift+Tab leave the field (the date edit's own stepping between its sections
    // does not apply to a date typed as text): what is typed is taken first, and an
    // impossible date keeps the focus here.
    bool focusNextPrevChild(bool siguiente) override;

private:
    // Replaces the selection (or inserts at the cursor) with `texto`; `borrar` -1/+1 erases
    // the character before/after the cursor when nothing is selected.
    void editar(const QString& texto, int borrar = 0);
    void mostrarTexto(const QString& t, int cursor);
    bool aceptarTecleo();   // false when refused
    void restaurar();
    void calendarioEnMesActual();

    bool tecleando_ = false;
    bool aceptando_ = false;
};

// A date field that starts empty, named `nombre` when given, its dates shown as dd/MM/yyyy:
// the filters' "from" and "to" dates.
CampoFecha* CampoFechaVacia(QWidget* padre, const char* nombre = nullptr);
// The date of such a field: invalid when left empty.
QDate FechaDeCampo(const QDateEdit* d);
