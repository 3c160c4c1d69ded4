#pragma once
// One bookable facility of a community and its booking rules: weekdays, opening hours, the
// default length of a booking and the active bookings an owner may hold.
#include <QDialog>
#include <QStringList>

class DatasetEditable;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace ReglasInstalaciones {
// Start hours: the quarter hours "06:00" .. "24:00"; end hours "06:00" .. "23:45", "23:59".
QStringList HorasInicio();
QStringList HorasFin();
inline const QStringList kDias = {"LUNES", "MARTES", "MIERCOLES", "JUEVES", "VIERNES", "SABADO", "DOMINGO"};
}

class Tfrminstalaciones : public QDialog {
    Q_OBJECT
public:
    // Nuevo: a new facility of the community with the defaults; otherwise that facility.
    Tfrminstalaciones(int comunidad, int codigo, bool nuevo, QWidget* parent = nullptr);
    ~Tfrminstalaciones() override;

    DatasetEditable* qryInstalacion = nullptr;
    QLineEdit* edDescripcion = nullptr;
    QCheckBox* cbDias[7] = {};
    QComboBox* cbHoraInicio = nullptr;
    QComboBox* cbHoraFin = nullptr;
    QSpinBox* seIntervalo = nullptr;
    QSpinBox* seMaximo = nullptr;

    void Aceptar();   // "&Aceptar"
    void Cerrar();    // "&Cerrar"

protected:
    void showEvent(QShowEvent* e) override;

private:
    void mostrar();
    bool escribir();
};

// Modal editors; the caller re-reads its list afterwards.
void NuevaInstalacion(int comunidad);
void EditarInstalacion(int comunidad, int codigo);
