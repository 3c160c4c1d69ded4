#pragma once
// The bar-menu list window of the large lists: live search, keys, delete confirmation and
// the writing of pending changes on close; adding and modifying are the descendants' own.
// The window is destroyed when closed.
#include "ListaBaseSQL.h"

class QToolBar;
class QLineEdit;
class QMenu;
#include <QToolButton>

// Index, master and filter settings of a grid's dataset, as a descendant keeps them for the
// grid it shows (the base windows leave it blank).
struct RTabla {
    QString IndexFieldNames;
    QString MasterSource;
    QString MasterFields;
    QString IndexName;
    QString Filter;
    bool Filtered = false;
    bool bMarca = false;
};

class TwndMANTENIMIENTOSQL_NUEVO : public TListaBaseSQL {
    Q_OBJECT
public:
    explicit TwndMANTENIMIENTOSQL_NUEVO(QWidget* parent = nullptr);

    QToolBar* menuBar1 = nullptr;
    // Linked in the bar, in order.
    QToolButton* binsert = nullptr;
    QToolButton* btnModi = nullptr;
    QToolButton* btnBorrar = nullptr;
    QToolButton* banterior = nullptr;
    QToolButton* bsiguiente = nullptr;
    QToolButton* btnBuscar = nullptr;
    QToolButton* dxBarLargeButton5 = nullptr;   // "Cambiar comunidad"
    QToolButton* btnImprimir = nullptr;
    QToolButton* dxBarLargeButton3 = nullptr;   // "Cerrar"
    // Declared for descendants to place (hidden until they do).
    QToolButton* bpost = nullptr;
    QToolButton* bcancel = nullptr;
    QToolButton* bInternet = nullptr;
    QToolButton* bNointernet = nullptr;
    QToolButton* dxBarLargeButton1 = nullptr;   // "Cerrar"
    QToolButton* btnCobro = nullptr;
    QToolButton* dxBarLargeButton7 = nullptr;   // "Filtrar"
    QToolButton* dxBarLargeButton8 = nullptr;   // "Excel"
    QToolButton* dxBarLargeButton9 = nullptr;   // "Duplicar"
    QLineEdit* eBuscar = nullptr;               // bar edit "Buscar"
    QLineEdit* buscar = nullptr;                // the same in capitals
    QToolButton* dxBarBlanco = nullptr;         // blank, disabled
    QMenu* dxBarSubItem1 = nullptr;             // empty sub-menu
    QLineEdit* dxBarEdit1 = nullptr;            // empty edit items
    QLineEdit* dxBarEdit2 = nullptr;
    // The settings of the grid's dataset (blank in the base window).
    RTabla Tabla;

    // Per grid column, the column offered for searching; -1 when none.
    QVector<int> Indices;

    // The first of the two operations the class adds: empty, for descendants to fill.
    virtual void Refrescar() {}

    void btnBuscarClick();
    void btnBorrarClick() { btnBClick(grTabla); }
    void banteriorClick() { if (qryDatos->activo()) qryDatos->anterior(); }
    void bsiguienteClick() { if (qryDatos->activo()) qryDatos->siguiente(); }
    void dxBarLargeButton3Click() { close(); }

    // An item linked in the bar and shown ("always") against one left out ("never"). A
    // button the bar folds away for want of room still counts as shown.
    bool Siempre(const QToolButton* b) const;
    void setSiempre(QToolButton* b, bool siempre);

protected:
    QAction* accionDe(const QToolButton* b) const;
    // The grid must show a dataset; a descendant that left it without one gets the message
    // "Tabla no asignada al Grid de Muestra" and the window does not open.
    void showEvent(QShowEvent* e) override;
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* e) override;
    void done(int r) override;
};
