#pragma once
// "Seleccionar Campo": the merge fields of a template's source, with the total box, the date
// format and the decimals; the accepted choice is the body of a tag (CampoElegido).
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QListWidget;
class QPushButton;
class QSpinBox;

class TdlgSeleccionarCampo : public QDialog {
    Q_OBJECT
public:
    explicit TdlgSeleccionarCampo(int codFuente, QWidget* parent = nullptr);

    QListWidget* lbCampos = nullptr;
    QCheckBox* cbTotal = nullptr;        // "Total del campo"
    QButtonGroup* rgFormatoFecha = nullptr;   // "C- Corto", "L- Largo", "H- Con Hora"
    QSpinBox* seDecimales = nullptr;     // 0 to 4, by its arrows only
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

    // The tag body of the current choice; empty when none is chosen.
    QString Resultado() const;
    void Aceptar();
};

// The chosen tag body, empty when cancelled.
QString SeleccionarCampo(int codFuente, QWidget* parent = nullptr);
