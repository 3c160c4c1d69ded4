#pragma once
// "Configuración de la Agenda": the agenda's one settings row (working days and hours, the
// day view's scale and the length of a new appointment).
#include "HijoM.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

class TfrmConfiguraAgenda : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmConfiguraAgenda(QWidget* parent = nullptr);

    QCheckBox* cbDia[7] = {};            // LUNES .. DOMINGO
    QComboBox* cbHoraInicio = nullptr;   // HORAINICIO
    QComboBox* cbHoraFin = nullptr;      // HORAFIN
    QSpinBox* spIntervaloCitas = nullptr;
    QSpinBox* spIntervalo = nullptr;

    // Every settings row.
    void Abrir();
    // The save; whatever it comes to, an open agenda reads its appointments and hours again.
    void bPostClick() override;

protected:
    QVector<ErrorCampo> Comprobar() override;

private:
    void enlazarNumero(QSpinBox* sp, const QString& campo);
};

// Modal; freed on close.
void AbrirConfiguraAgendaVentana();
