#pragma once
// The base modal dialog in which one row of a list window is added or modified. The list
// window hands it its dataset in insert or edit state; the dialog's controls edit the row,
// OnValida checks it, "&Grabar" posts it (and applies it when ApplyUpdates is set).
#include "DatosLista.h"
#include "defines.h"
#include <QDialog>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class PrevisionTeclas;

// The title's openings, by mode.
inline constexpr const char* kTituloAlta = "Alta de ";
inline constexpr const char* kTituloModificacion = "Modificación de ";
inline constexpr const char* kPreguntaCancelarCambios = "¿Está seguro que desea cancelar los cambios?";

class TwndAltaModiSQL : public QDialog {
    Q_OBJECT
public:
    using TValidaEvent = std::function<bool()>;

    explicit TwndAltaModiSQL(QWidget* owner = nullptr);
    ~TwndAltaModiSQL() override;

    QLabel* Titulo = nullptr;
    QWidget* Cuerpo = nullptr;          // where descendants place their controls
    QWidget* Panel1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;  // "&Grabar"
    QPushButton* SpeedButton1 = nullptr;  // "&Terminar"

    TFormManten Tipo = fmAlta;
    DatosLista* Tabla = nullptr;
    QString DescTitu;
    TValidaEvent OnValida;
    bool Insert = false;
    bool ApplyUpdates = false;
    QString Descripcion;

    // A text box that shows and edits a field of Tabla's current row; typing stops at the
    // column's length.
    void EnlazarTexto(QLineEdit* editor, const QString& campo);
    // The same in capitals (names, codes).
    void EnlazarMayusculas(QLineEdit* editor, const QString& campo);
    // An amount typed in the region's formats (the keypad's point as decimal mark), shown
    // with two decimals; stored as Money.
    void EnlazarDinero(QLineEdit* editor, const QString& campo);
    // A date; NULL shows the edit's minimum date as blank.
    void EnlazarFecha(QDateEdit* editor, const QString& campo);
    // Ticked "S", unticked "N".
    void EnlazarCasilla(QCheckBox* casilla, const QString& campo);
    // Fills the bound controls from Tabla's current row.
    void CargarControles();

public slots:
    void SpeedButton2Click();
    void SpeedButton1Click();

protected:
    virtual void FormShow();
    // Close query: true when the dialog may close (after asking when values were typed).
    bool FormCloseQuery();
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool FormKeyPress(QKeyEvent* e);

private:
    enum class TipoEnlace { Texto, Mayusculas, Dinero, Fecha, Casilla };
    struct Enlace {
        QWidget* editor;
        QString campo;
        TipoEnlace tipo = TipoEnlace::Texto;
    };
    void enlazarLinea(QLineEdit* editor, const QString& campo, TipoEnlace tipo);
    void escribir(const QString& campo, const QVariant& v);
    bool cargando_ = false;
    QVector<Enlace> enlaces_;
    PrevisionTeclas* teclas_ = nullptr;
    bool cerrando_ = false;
};

// A "Clase" of add-or-modify dialog: builds one with the list window as its owner.
using ClaseAltaModi = std::function<TwndAltaModiSQL*(QWidget* owner)>;
template <class T>
ClaseAltaModi ClaseDe() {
    return [](QWidget* owner) -> TwndAltaModiSQL* { return new T(owner); };
}
