#pragma once
// What the two invoice listing dialogs share: the community range with its pickers, the two
// dates, the pending box and the "&Imprimir" / "&Cerrar" row.
#include <QDate>
#include <QString>

class CampoFecha;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

struct CamposListadoFacturas {
    QLineEdit* edDesdeComunidad = nullptr;
    QLineEdit* edHastaComunidad = nullptr;
    CampoFecha* edDesde = nullptr;
    CampoFecha* edHasta = nullptr;
    QCheckBox* chkPendientes = nullptr;   // "Solo las pendientes de Cobro/Pago"
    QCheckBox* chkActivo = nullptr;       // "Solo del ejercicio activo"
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnCerrar = nullptr;
    QGridLayout* rejilla = nullptr;       // rows 0-2 taken; the dialog adds its own below
    int fila = 3;

    // Lays out the fields on the dialog (l: its layout; the buttons go last, by terminar()).
    void crear(QWidget* dialogo, QVBoxLayout* l);
    void terminar(QWidget* dialogo, QVBoxLayout* l);
    QDate desde() const;
    QDate hasta() const;
};
