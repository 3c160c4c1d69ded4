#pragma once
// The two printed listings of the incidents: "Imprimir listado de gestiones" (by community,
// type, kind of entry and state) and "Listado de Gestiones por proveedor".
#include "ReglasGestiones.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfrmListarGestiones : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListarGestiones(int anio, QWidget* parent = nullptr);
    QLineEdit *edDesde, *edHasta;
    QComboBox *cbAccion, *cbTipo, *cbEstado;
    QSpinBox* spAnio;
    QCheckBox* chkInactivas;   // "Incluir las comunidades inactivas"
    QPushButton *btnImprimir, *btnCerrar;
    FiltroGestiones Filtro() const;
    // "&Imprimir": the preview, or with `pdf` the file written. False when nothing was printed.
    bool Imprimir(const QString& pdf = {});
};

class TfrmGestionesProveedor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGestionesProveedor(QWidget* parent = nullptr);
    QComboBox* cbProveedor;
    QLineEdit *edDesde, *edHasta;
    QComboBox* cbEstado;
    QPushButton *btnImprimir, *btnCerrar;
    bool Imprimir(const QString& pdf = {});
};

void AbrirListarGestiones(int anio);
void AbrirGestionesProveedor();
