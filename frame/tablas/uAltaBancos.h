#pragma once
// The bank dialog of the bank file: adds or modifies the current row of the file's bank list
// (its qryDatos, already in insert or edit state). It checks the row, writes it into the list
// and posts it; writing to the database is the opener's work.
#include "ReglasBancos.h"
#include <QDialog>
#include <functional>

class DatosLista;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TfrmAltaBancos : public QDialog {
    Q_OBJECT
public:
    // `alta`: a new bank (the code can be typed and must not exist yet).
    TfrmAltaBancos(DatosLista& datos, bool alta, QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsEntidad = nullptr;           // "Datos de la entidad bancaria"
    QLineEdit* edCodigo = nullptr;          // CODBANCO
    QLineEdit* edNombre = nullptr;          // DESBANCO
    QLineEdit* edSwift = nullptr;           // SWIFT
    QLineEdit* edSufijo = nullptr;          // SUFIJO
    QPushButton* btnAceptar = nullptr;      // "&Aceptar"
    QPushButton* btnCerrar = nullptr;       // "&Cerrar"

    bool alta() const { return alta_; }
    // The row as typed, in the form it is stored.
    DatosBanco Datos() const;
    // The checks of "&Aceptar": the first problem is shown (error, OK) and its field gets the
    // focus. A database error of the duplicate test is shown too and fails the check.
    bool validar();

public slots:
    void Aceptar();
    void Cerrar();
    // Esc and the window's close button: as "&Cerrar".
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void SalirCodigo();
    QLineEdit* editorDe(const QString& campo) const;

    DatosLista& datos_;
    bool alta_;
};

// Shows the first item of a check (an OK message of its kind) and puts the focus on the edit
// of its field when that edit is enabled. True when there was nothing to show.
bool MostrarPrimerAviso(const AvisosCampo& avisos, const std::function<QLineEdit*(const QString&)>& editorDe);

// Pieces of the bank and branch dialogs: a field of the row being edited as trimmed text, an
// empty optional column as NULL (as the data-aware controls leave it), and an upper-casing
// edit of the column's width.
QString TextoCampo(const DatosLista& d, const char* campo);
QVariant ValorOpcional(const QString& s);
QLineEdit* EditorMayusculas(QWidget* padre, int longitud);
// A bank or branch code box: digits only, or the code of the cash pseudo-account (`caja`:
// "CAJA" for the bank, "OFIC" for the branch) typed in capitals.
QLineEdit* EditorCodigoBancario(QWidget* padre, int longitud, const QString& caja);
