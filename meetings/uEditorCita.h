#pragma once
// "Alta y modificaciones de citas": the appointment editor of the agenda's scheduler, with its
// recurrence dialog. The place is a visit type (TIPOS_VISITAS, read again at every show and
// every opening of the list); a new appointment lasts the configured length.
#include "ReglasCitas.h"
#include <QComboBox>
#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// "&OK" and "&Cancelar" of the agenda's dialogs, wired to accept and reject.
QDialogButtonBox* BotonesOkCancelar(QDialog& d);

// The visit types' drop-down: only listed values, read again whenever it opens.
class TComboTiposVisita : public QComboBox {
    Q_OBJECT
public:
    explicit TComboTiposVisita(QWidget* parent = nullptr);
    // The types by description, and `actual` shown even when it is not one of them.
    void cargar(const QString& actual);
    void showPopup() override;
};

class TdlgRepeticion : public QDialog {
    Q_OBJECT
public:
    explicit TdlgRepeticion(const QString& regla, const QDate& inicio, QWidget* parent = nullptr);
    // Empty: no recurrence. The rule as it came while nothing shown was changed; otherwise
    // what is shown, with the parts the dialog does not show kept while the frequency is the same.
    QString regla() const;
    bool quitada() const { return quitada_; }

    QComboBox* cbFrecuencia;
    QSpinBox* spIntervalo;
    QCheckBox* chDia[7];
    QComboBox* cbFin;        // "Sin fecha de fin", "Terminar después de", "Terminar el"
    QSpinBox* spVeces;
    QDateTimeEdit* deHasta;

private:
    QString mostrada() const;   // the rule the controls show
    QString original_, inicial_;
    bool quitada_ = false;
};

class TdlgCita : public QDialog {
    Q_OBJECT
public:
    // `ocupadas`: what the agenda shows, for "Buscar hora disponible".
    TdlgCita(const ReglasCitas::Cita& c, const ReglasCitas::Horario& h, bool soloLectura,
             const QVector<ReglasCitas::Cita>& ocupadas = {}, QWidget* parent = nullptr);

    ReglasCitas::Cita cita() const;
    bool borrar() const { return borrar_; }

    QLineEdit* edAsunto;
    TComboTiposVisita* cbTipo;
    QComboBox* cbLeyenda;
    QDateTimeEdit* deInicio;
    QDateTimeEdit* deFin;
    QCheckBox* chTodoElDia;
    QCheckBox* chRecordatorio;
    QComboBox* cbMinutos;    // the reminder's lead time
    QComboBox* cbEstado;
    QPlainTextEdit* edMensaje;
    QPushButton *bOk, *bCancelar, *bBorrar, *bRepeticion, *bBuscarHora;

    void accept() override;
    // With changes, "Desea grabar los cambios?": yes saves, no drops them.
    void reject() override;
    bool modificada() const { return modificada_; }
    void buscarHoraLibre();
    void editarRepeticion();

protected:
    void showEvent(QShowEvent*) override;

private:
    ReglasCitas::Cita c_;
    ReglasCitas::Horario h_;
    QVector<ReglasCitas::Cita> ocupadas_;
    bool soloLectura_;
    bool borrar_ = false;
    bool modificada_ = false;
};
