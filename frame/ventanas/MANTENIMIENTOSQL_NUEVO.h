#pragma once
// The bar-menu list window of the large lists: live search, keys, delete confirmation and
// the writing of pending changes on close; adding and modifying are the descendants' own.
// The window is destroyed when closed.
#include "ListaBaseSQL.h"

class QToolBar;
#include <QToolButton>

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

    // Per grid column, the column offered for searching; -1 when none.
    QVector<int> Indices;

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
    bool FormKeyDown(QKeyEvent* e) override;
    void done(int r) override;
};
