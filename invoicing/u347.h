#pragma once
// "Generación del modelo 347": a community's yearly declarations of operations with third
// parties with the suppliers the database put in each, and "Alta modelo 347", the dialog that
// creates one. Rules in Reglas347.
#include "Reglas347.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class Tfrm347 : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm347(int comunidad, QWidget* parent = nullptr);

    void Leer();
    int DeclaracionActual() const;
    void LeerDetalle();
    // "Nuevo": the dialog; a created declaration becomes current (told when it has no supplier).
    bool Nuevo();
    void Borrar();
    void CambiarComunidad();
    void SetComunidad(int comunidad);

    QLabel* lbComunidad = nullptr;
    QTableWidget* grDeclaraciones = nullptr;
    QTableWidget* grProveedores = nullptr;
    QPushButton *btnNuevo, *btnBorrar, *btnGrabar, *btnCancelar, *btnComunidad, *btnCerrar;

    // The new-declaration dialog (replaceable by tests): true when one was created.
    std::function<bool(int comunidad, const QString& nombre, const QString& nif)> alta;

private:
    int comunidad_ = 0;
    QString nombre_, nif_;
    QVector<Declaracion347> declaraciones_;
};

class Tfrmalta347 : public QDialog {
    Q_OBJECT
public:
    Tfrmalta347(int comunidad, const QString& nombre, const QString& nif, QWidget* parent = nullptr);
    // "&Alta Ejercicio": the checks and the declaration; true when created (the dialog closes).
    bool Alta();
    int Creada() const { return creada_; }

    QLabel* lbCif = nullptr;
    QLabel* lbNombre = nullptr;
    QSpinBox* seEjercicio = nullptr;
    QLineEdit* edPersona = nullptr;
    QLineEdit* edTelefono = nullptr;
    QComboBox* cbSoporte = nullptr;
    QPushButton* btnAlta = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    int comunidad_;
    int creada_ = 0;
};

// The window on the community chosen by the entry's contract (the current community).
void AbrirModelo347Ventana();
// The new-declaration dialog, modal; true when a declaration was created.
bool AltaModelo347(int codcomunidad, const QString& nombre, const QString& nif);
