#pragma once
// The application settings: one row of options that other modules read.
#include <QDialog>
#include <QHash>

class DatasetEditable;
class EnlaceCampos;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TfrmConfigura : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfigura(QWidget* parent = nullptr);

    DatasetEditable* qryDatos = nullptr;   // SELECT * FROM CONFIGURACION, cached updates
    EnlaceCampos* dsDatos = nullptr;
    QTabWidget* PageControl1 = nullptr;    // one page, "Opciones"
    QHash<QString, QCheckBox*> casillas;   // by column
    QSpinBox* edSaltoPagina = nullptr;
    QLineEdit* edPrefijo = nullptr;
    QLineEdit* edTextoIntereses = nullptr;
    QPushButton* btnGrabar = nullptr;      // "&Grabar"
    QPushButton* btnCancelar = nullptr;    // "&Cancelar"

    void AbrirDatos();
    // "&Grabar": checks, then the late-interest lines and the row as one unit; closes the
    // window when saved. True when saved.
    bool Grabar();
    // "&Cancelar": the row's changes are dropped and the window closes.
    void Cancelar();

protected:
    void reject() override { Cancelar(); }

private:
    void mostrarSalto();
};

// The settings window, modal; the query is closed and the window freed afterwards.
void AbrirConfiguracion();
