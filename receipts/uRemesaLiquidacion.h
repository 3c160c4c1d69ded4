#pragma once
// "Fichero de Liquidaciones": a community's batches and their receipts, and the settlement
// sheets of a batch for all its receipts or only for owners without an e-mail address.
#include "MantenimientoSQL.h"
#include <functional>

class QMenu;
class QTableView;

class TfrmRemesaLiqui : public TwndMantenimientoSQL {
    Q_OBJECT
public:
    explicit TfrmRemesaLiqui(QWidget* parent = nullptr);
    int codcomunidad = 0;
    DatosLista* qryVolunta = nullptr;
    QTableView* grVolunta = nullptr;
    QMenu* pmImprimir = nullptr;
    void AbrirComunidad(int comunidad);
    int RemesaActual() const;
    // The two menu items; the template shown ("" none).
    QString ImprimirTodas();
    QString ImprimirSinMail();
};

// The model of a batch with expense detail (1, 2 or 3; 0 cancelled): the settlement layout
// choice. Tests put their own answer.
int ModeloLiquidacionRemesa();
extern std::function<int()> RespuestaModeloLiquidacion;

void AbrirRemesaLiquidacion();
