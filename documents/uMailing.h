#pragma once
// "Envío masivo de cartas y correos electrónicos": a circular to the chosen owners of a
// community, printed or mailed. The ticks live in the window until a printing or a mailing
// writes them back.
#include "ReglasMailing.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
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
    QListWidget* lstIdiomas = nullptr;
    QComboBox* cbModelo = nullptr;
    QRadioButton* rbDireccion = nullptr;
    QRadioButton* rbPropietario = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnMail = nullptr;

    // The community's owners: the list and the language ticks; then the first selection.
    void abrirComunidad(int comunidad);
    FiltroMailing filtro() const;
    void creafiltro();
    void Desmarcar();
    void Imprimir();
    void EnviarMail();
    // Owner code of each row and its tick.
    QList<QPair<int, bool>> marcas() const;

private:
    void casilla(CasillaMailing c);
    void cargarLista();
    bool hayModelo();
    int comunidad_ = 0;
    bool cargando_ = false;
};

void AbrirMailing();
