#pragma once
// Pieces shared by the base windows: keys seen by the window before its controls, the link
// between a grid and its dataset (the current row follows the selection and back), an
// upper-casing text box, and the catch of database errors at the user's action.
#include "DatosLista.h"
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QValidator>
#include <functional>
#include <memory>

class QKeyEvent;
class QLineEdit;
class QTableView;
class QWidget;

// The row count of a list's footer: "1 registro", "0 registros", "25 registros".
QString TextoRegistros(qint64 n);

// The window's look at every key pressed in it before the control with the focus gets it
// (dialogs opened from it have keys of their own). The handler returns true to keep the key.
class PrevisionTeclas : public QObject {
public:
    PrevisionTeclas(QWidget* ventana, std::function<bool(QKeyEvent*)> manejador);
    ~PrevisionTeclas() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* ventana_;
    std::function<bool(QKeyEvent*)> manejador_;
    const QEvent* visto_ = nullptr;   // the press being passed on to parent widgets
};

// Texts typed in capitals, as the search boxes show them.
class ValidadorMayusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// The two pages of a record editor: a tab control filling `panel`, with the record's page
// ("tsDatos", captioned `datos`) and the list page (object name `nombreLista`, captioned
// `lista`). Returns the tab control ("PageControl1").
class QTabWidget;
QTabWidget* PaginasDatosYLista(QWidget* panel, const QString& datos, QWidget*& tsDatos, const char* nombreLista,
                               const QString& lista, QWidget*& tsLista);

// The cells of a grid drawn by its style once and kept as pictures: the next paint of a
// cell that looks the same (text, size, state, font, colours, style sheet) draws the
// picture, without laying its text out again. Repainting the grid, and a search whose first
// rows stay, cost little. The cell with the focus (one per grid), cells with an icon or a
// check box, over alternating rows or over a base that is not a plain colour are drawn
// directly.
class DelegadoCeldasGuardadas : public QStyledItemDelegate {
public:
    explicit DelegadoCeldasGuardadas(QObject* parent = nullptr);
    ~DelegadoCeldasGuardadas() override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Kilobytes of pictures kept; the least used go first.
    static constexpr int kMaxKb = 8 * 1024;

private:
    struct Celdas;
    std::unique_ptr<Celdas> celdas_;
};

// A grid column whose value is picked from a fixed list: the cell's editor is a drop-down of
// those texts, and the choice goes into the model as soon as it is picked.
class DelegadoListaFija : public QStyledItemDelegate {
public:
    DelegadoListaFija(const QStringList& valores, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), valores_(valores) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList valores_;
};

// Shows the dataset in the grid and keeps the grid's current row and the dataset's current
// row the same, whichever of the two moves.
void EnlazarRejilla(QTableView* rejilla, DatosLista* datos);
DatosLista* DatosDeRejilla(QTableView* rejilla);

// Runs `accion` (the row count under a grid) each time the dataset opens: at once when every
// row is read, as the count is then theirs; otherwise when the count made in the background
// comes in (DatosLista::contarEnFondo), so that nobody typing waits for it; a count the
// background cannot make waits for a pause in typing.
void ContarAlAbrir(QObject* dueno, DatosLista* datos, std::function<void()> accion);
inline constexpr int kPausaConteoMs = 300;
inline constexpr int kPausaConteoFondoMs = 120;

// A key shown in a modify dialog, which cannot be changed there: disabled and greyed.
void FijarCampoClave(QLineEdit* ed);

// Runs a user's action; a database error reaches the user as the database's message (the
// program's general error handling), never as a crash or a silent stop.
bool Proteger(const std::function<void()>& accion);

// Which of the registered panels (tag) holds the widget; 0 for none.
int PanelDe(QWidget* w, const QVector<QPair<QWidget*, int>>& paneles);

// A button placed in a bar shows or hides through the bar's action for it: the widget's own
// hide() is undone by the bar. Shown is "in the bar and its action visible" (a button the bar
// folds away for want of room still counts as shown).
class QToolBar;
class QAction;
QAction* AccionEnBarra(const QToolBar* barra, const QWidget* boton);
void MostrarEnBarra(QToolBar* barra, QWidget* boton, bool mostrar);
bool MostradoEnBarra(const QToolBar* barra, const QWidget* boton);

class QIcon;
// The image of a bar button by its caption ("Nuevo", "Borrar", "Imprimir"...): the style's
// own icons, or one drawn here where the style has none. A caption without one gets none.
QIcon IconoBarra(const QString& texto);

// The right-aligned "&Aceptar" / "&Cerrar" row of the small entry dialogs (object names
// btnAceptar and btnCerrar). With enterAcepta false neither button takes Enter by default.
class QHBoxLayout;
class QPushButton;
QHBoxLayout* FilaAceptarCerrar(QWidget* padre, QPushButton*& aceptar, QPushButton*& cerrar,
                               bool enterAcepta);

// A text box where a number is typed (amounts, rates, grid cells): the numeric keypad's
// decimal key gives the region's decimal mark, whatever the keyboard layout sends, and the
// text is read by FormatoRegion::leerImporte. Installed once per box.
void EntradaNumerica(QLineEdit* ed);
