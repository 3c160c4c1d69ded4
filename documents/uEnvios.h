#pragma once
// "Envío masivo de SMS": the owners of a community who are to get a text message. The
// messages themselves are sent outside the program: "Enviar SMS" writes the mobiles of the
// ticked owners, one a line in list order, to a text file the user chooses.
#include "ReglasMailing.h"
#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTableWidget;
class QTabWidget;

class TfrmEnvios : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEnvios(QWidget* parent = nullptr);

    QTableWidget* grid = nullptr;   // "Seleccionado", "Codigo", "Propietario", "Movil"
    QTabWidget* pcFiltro = nullptr;         // one page, "Filtro de datos"
    QGroupBox* gbCondiciones = nullptr;     // "Condiciones de filtrado": the boxes and both buttons
    QCheckBox* chkTodos = nullptr;
    QCheckBox* chkDomiciliados = nullptr;
    QCheckBox* chkDeudas = nullptr;
    QCheckBox* chkDevueltos = nullptr;
    QPushButton* btnDesmarcar = nullptr;
    QPushButton* btnEnviar = nullptr;
    QPushButton* btnCambiarComunidad = nullptr;   // "Cambiar comunidad"
    QPushButton* btnLocalizar = nullptr;          // "Localiza un propietario"
    QPushButton* btnAnterior = nullptr;
    QPushButton* btnSiguiente = nullptr;
    QPushButton* btnCerrar = nullptr;
    // The file the numbers go to (a save dialog unless a test puts its own); empty: none.
    std::function<QString()> elegirFichero;

    void abrirComunidad(int comunidad, const QString& nombre);
    // The community picker; on acceptance the list is opened again for the one chosen with
    // the box ticked now (the marks are recomputed at the next box change).
    void CambiarComunidad();
    // The owner picker over the community; on acceptance the list goes to that owner.
    void LocalizarPropietario();
    // The row before / after the current one.
    void Mover(int paso);
    int comunidad() const { return comunidad_; }
    void creafiltro();
    void Desmarcar();
    // The numbers handed over; empty when nothing was written.
    QStringList EnviarSMS();

private:
    void casilla(QCheckBox* c);
    void listar(const QList<int>& codigos);
    FiltroEnvios filtro() const;
    int comunidad_ = 0;
};

void AbrirEnvios();
