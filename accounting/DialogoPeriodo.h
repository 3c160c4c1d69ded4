#pragma once
// The small report dialogs that take an active community and a period: the community combo
// (the code as item data), the fiscal-year dates of the chosen community, "&Imprimir" and
// "&Cerrar" (further buttons go into `botones` before them).
#include <QDialog>

class CampoFecha;
class QComboBox;
class QHBoxLayout;
class QPushButton;

class TDialogoPeriodo : public QDialog {
    Q_OBJECT
public:
    QComboBox* cbComunidad = nullptr;
    CampoFecha* edFechaInicio = nullptr;
    CampoFecha* edFechaFin = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnCerrar = nullptr;
    int ComunidadSeleccionada() const;

protected:
    explicit TDialogoPeriodo(QWidget* parent = nullptr);
    QHBoxLayout* botones = nullptr;
    // The active communities by name; the one of code `actual` selected when listed, else the
    // first. Its dates are shown.
    void LlenarComunidades(const QString& actual = {});

private:
    void comunidadCambiada();
};
