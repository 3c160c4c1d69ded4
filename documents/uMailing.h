#pragma once
// "Envío masivo de cartas y correos electrónicos": a circular to the chosen owners of a
// community, printed or mailed. The ticks live in the window until a printing or a mailing
// writes them back.
#include "ReglasMailing.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TfrmMailing : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMailing(QWidget* parent = nullptr);

    QTableWidget* grid = nullptr;   // "Seleccionado", "Código", "Propietario", "Banco", "Sucursal", "Dc", "Cuenta", "E-Mail"
    QCheckBox* chkTodos = nullptr;
    QCheckBox* chkDomiciliados = nullptr;
    QCheckBox* chkNoDomiciliados = nullptr;
    QCheckBox* chkDeudas = nullptr;
    QCheckBox* chkPresidente = nullptr;
    QCheckBox* chkSinMail = nullptr;
    QCheckBox* chkDevueltos = nullptr;
    QPushButton* btnDesmarcar = nullptr;
    QGroupBox* gbFiltro = nullptr;    // "Opciones de filtrado"
    QGroupBox* gbIdiomas = nullptr;   // "Seleccionar idiomas y modelo de circular"
    QListWidget* lstIdiomas = nullptr;
    QLabel* lbModelo = nullptr;       // "Modelo de Carta"
    QComboBox* cbModelo = nullptr;
    QRadioButton* rbDireccion = nullptr;
    QRadioButton* rbPropietario = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnMail = nullptr;
    QPushButton* btnCambiarComunidad = nullptr;   // "Cambiar comunidad"
    QPushButton* btnBuscar = nullptr;             // "Buscar": the owner picker over the community
    QPushButton* btnAnterior = nullptr;
    QPushButton* btnSiguiente = nullptr;
    QPushButton* btnCerrar = nullptr;

    // The community's owners: the list and the language ticks; then the first selection.
    void abrirComunidad(int comunidad);
    FiltroMailing filtro() const;
    void creafiltro();
    void Desmarcar();
    void Imprimir();
    void EnviarMail();
    // Another community: its owners of the current selection listed with their stored marks
    // and its languages; the marks are set again at the next change of a box.
    void cambiarComunidad(int comunidad);
    void CambiarComunidad();
    void Buscar();
    // The owner's row becomes the current one; false when he is not listed.
    bool irAPropietario(int codigo);
    void Anterior();
    void Siguiente();
    int comunidad() const { return comunidad_; }
    // Owner code of each row and its tick.
    QList<QPair<int, bool>> marcas() const;

private:
    void casilla(CasillaMailing c);
    void mostrar(const QList<int>& codigos);
    void cargarIdiomas();
    bool hayModelo();
    int comunidad_ = 0;
    bool cargando_ = false;
};

void AbrirMailing();
