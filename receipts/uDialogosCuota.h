#pragma once
// Small modal dialogs of the quotas and budgets: the budget-loading dialog, the percentage
// change, the real-expense period and the group numbers of the printed summary. Layout and
// wiring only; the rules are in ReglasPresupuestos.
#include "Money.h"
#include <QDate>
#include <QDialog>
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTableView;
class ModeloConsulta;

// "Gestor de presupuestos": the community's budgets, newest first.
class TfrmSelPresu : public QDialog {
    Q_OBJECT
public:
    TfrmSelPresu(int codComunidad, QWidget* parent = nullptr);
    void Aceptar();   // "&Aceptar"
    QTableView* rejilla = nullptr;
    ModeloConsulta* modelo = nullptr;
    bool cargado = false;
private:
    int comunidad_;
};

// "Modificar importe".
class TfrmPorcentaje : public QDialog {
    Q_OBJECT
public:
    TfrmPorcentaje(int codComunidad, int codConcepto, const QString& descripcion, QWidget* parent = nullptr);
    void Aceptar();
    QLineEdit* edPorcentaje = nullptr;
    QRadioButton* rbSumar = nullptr;
    QRadioButton* rbRestar = nullptr;
private:
    int comunidad_, concepto_;
};

// "Seleccione las fechas".
class TfrmAltaReal : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAltaReal(QWidget* parent = nullptr);
    void Grabar();
    QDateEdit* edDesde = nullptr;
    QDateEdit* edHasta = nullptr;
};

// "Grupos a Listar".
class TfrmGrupos : public QDialog {
    Q_OBJECT
public:
    TfrmGrupos(int codPresupuesto, QWidget* parent = nullptr);
    QString Resultado() const { return resultado_; }
    QVector<QCheckBox*> casillas;   // 1..35
    void MarcarTodos(bool marcar);
    void Aceptar();
private:
    QString resultado_ = "0";
};

struct PeriodoGastoReal {
    QDate desde, hasta;
    bool aceptado = false;
};
PeriodoGastoReal PedirPeriodoGastoReal();
QString ElegirGruposListado(int codPresupuesto);
