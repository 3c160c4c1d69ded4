#pragma once
// "Opciones de Filtrado": the filter of the expenses window's invoices (dates of issue, type,
// paid or pending). It keeps nothing between uses.
#include "ReglasListadosGastos.h"
#include <QDialog>

class CampoFecha;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmFiltro3 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFiltro3(QWidget* parent = nullptr);
    CampoFecha* edDesde = nullptr;
    CampoFecha* edHasta = nullptr;
    QLineEdit* edDesdeComunidad = nullptr;   // present, not used
    QLineEdit* edHastaComunidad = nullptr;
    QRadioButton* rbGastos = nullptr;
    QRadioButton* rbIngresos = nullptr;
    QRadioButton* rbAmbos = nullptr;
    QRadioButton* rbPagados = nullptr;
    QRadioButton* rbPendientes = nullptr;
    QRadioButton* rbAmbosImportes = nullptr;
    QPushButton* btnAceptar = nullptr;
    OpcionesFiltroGastos Opciones() const;
};

// Shows the dialog modally and returns the fragment of its choices, however it was closed.
SqlConParametros DameFiltroGastos(QWidget* parent = nullptr);
