/*
 * Declares the community's owners-and-properties search dialog and the receipts dialog of one
 * owner, with the two functions that open each modally. Their widgets and keys are public fields,
 * filled by the constructors and read by the handlers and by the receipt actions' callbacks.
 */
#pragma once
// "Propietarios y propiedades de la comunidad" (search by the owner's name) and the receipts of
// one owner in one community, with the shared receipt actions and the single receipt.
#include "AccionesRecibo.h"
#include <QDialog>

class DatosLista;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

class Tfrmlistado : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmlistado(int comunidad, QWidget* parent = nullptr);
    int comunidad = 0;
    DatosLista* qryDatos = nullptr;
    QTableView* grTabla = nullptr;
    QLineEdit* edBuscar = nullptr;
    QPushButton *btnGenera = nullptr, *btnCerrar = nullptr;
    void Buscar(const QString& texto);
    void GeneraClick();
};

class TfrmRecibosInmueble : public QDialog {
    Q_OBJECT
public:
    TfrmRecibosInmueble(int cliente, int inmueble, const QString& apeynom, int comunidad, QWidget* parent = nullptr);
    // Keys of the owner, property and community the receipts belong to; cApeynom holds the name
    // shown in the title and passed to the receipt generator.
    int codigoCliente = 0;
    int codigoInmueble = 0;
    int comunidad = 0;
    QString cApeynom;
    DatosLista* qryDatos = nullptr;
    QTableView* grTabla = nullptr;
    AccionesRecibo* acciones = nullptr;
    // Payment and segregation menus, both taken from the AccionesRecibo object.
    QMenu *pmCobros = nullptr, *pmSegregar = nullptr;
    QToolButton *binsert = nullptr, *btnBorrar = nullptr, *btnPagos = nullptr, *btnImprimir = nullptr,
                *btnExcel = nullptr, *btnSegregar = nullptr, *btnHistorico = nullptr, *btnMail = nullptr,
                *btnJudicial = nullptr, *btnCerrar = nullptr;
    int ReciboActual() const;
    void Reabrir(int recibo);
    void NuevoClick();
};

void AbrirPropietariosPropiedades(int comunidad);
void AbrirRecibosInmueble(int cliente, int inmueble, const QString& apeynom, int comunidad);
