#pragma once
// "Fichero de domiciliados": a community's batches with direct-debited receipts, the receipts
// of the selected one, its SEPA file, its charge date, applying its collections and its
// listings; and "Listado de domiciliados", the direct-debit listing of a community by name.
#include "MantenimientoSQL.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TablaRecibos;

class TfrmDiscoDomi : public TwndMantenimientoSQL {
    Q_OBJECT
public:
    explicit TfrmDiscoDomi(QWidget* parent = nullptr);
    int codcomunidad = 0;
    TablaRecibos* grVolunta = nullptr;
    QLabel* lbTotales = nullptr;   // the receipts' footer: "Importe" and "Cobrado" summed
    QToolButton* btnModificarFecha = nullptr;
    QToolButton* btnGenerarFichero = nullptr;
    QMenu* pmImprimir = nullptr;

    void AbrirComunidad(int comunidad);
    int RemesaActual() const;
    bool RemesaAplicada() const;
    void LeerRecibos(const QString& orden = "V.APEYNOM, V.DEPARTAMENTO");
    void CambiarComunidad();
    void ModificarFecha();
    void GenerarFichero();
    void Pagos();
    // The listing by owner (true) or by property; false when nothing was shown.
    bool Imprimir(bool porPropietario);
};

class TfrmDomiciliados : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDomiciliados(QWidget* parent = nullptr);
    QLineEdit* edComunidad;
    QPushButton *btnBuscar, *btnImprimir, *btnCerrar;
    void ImprimirClick();
};

void AbrirDiscoDomiciliados();
void AbrirDomiciliados();
