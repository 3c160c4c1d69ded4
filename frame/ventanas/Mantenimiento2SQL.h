#pragma once
// The master-detail list window: the list of TwndMantenimientoSQL above, and below it the
// rows of a detail query that follow the master's current row, with their own search, their
// own buttons and their own add-or-modify dialog. Detail changes stay in the cached updates
// until a descendant applies them or the window closes.
#include "MantenimientoSQL.h"

class QSplitter;
class QStatusBar;

class TwndMantenimiento2SQL : public TwndMantenimientoSQL {
    Q_OBJECT
public:
    explicit TwndMantenimiento2SQL(QWidget* parent = nullptr);

    QSplitter* Splitter2 = nullptr;
    QWidget* Panel2 = nullptr;          // tag 2
    QTableView* grTabla2 = nullptr;
    QWidget* Panel4 = nullptr;
    QLineEdit* edBuscar2 = nullptr;
    QComboBox* cbCampos2 = nullptr;
    QToolButton* btnAlta2 = nullptr;
    QToolButton* btnModi2 = nullptr;
    QToolButton* btnBorrar2 = nullptr;
    DatosLista* qryDatos2 = nullptr;
    TUpdateSQL* IBUpdateSQL2 = nullptr;
    QMenu* PM2 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    QString CadenaSql2;
    QString CadenaOrden2;
    TCampos Campos2;
    ClaseAltaModi TFormAltaModi2;

    void localiza2();
    void cbCampos2Change();
    void btnAlta2Click();
    void btnModi2Click();
    void btnBorrar2Click() { btnBClick(grTabla2); }
    void btnfisrt2Click() { if (qryDatos2->activo()) qryDatos2->primero(); }
    void btnPrior2Click() { if (qryDatos2->activo() && !qryDatos2->alPrincipio()) qryDatos2->anterior(); }
    void btnNext2Click() { if (qryDatos2->activo() && !qryDatos2->alFinal()) qryDatos2->siguiente(); }
    void BtnLast2Click() { if (qryDatos2->activo()) qryDatos2->ultimo(); }

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};
