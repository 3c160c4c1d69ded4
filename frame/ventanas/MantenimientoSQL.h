#pragma once
// The list-and-search window: a list of rows with live search and a bar of large buttons;
// "Nuevo" and "Modificar" open the add-or-modify dialog of TFormAltaModi, "Borrar" deletes
// the current row, and each change is written and committed at once.
#include "ListaBaseSQL.h"

class QToolBar;
class QToolButton;

class TwndMantenimientoSQL : public TListaBaseSQL {
    Q_OBJECT
public:
    explicit TwndMantenimientoSQL(QWidget* parent = nullptr);

    QToolBar* dxBarManager1 = nullptr;
    QToolButton* dxBarLargeButton1 = nullptr;   // "Nuevo"
    QToolButton* dxBarLargeButton2 = nullptr;   // "Modificar"
    QToolButton* dxBarLargeButton3 = nullptr;   // "Borrar"
    QToolButton* dxBarLargeButton4 = nullptr;   // "Anterior"
    QToolButton* dxBarLargeButton5 = nullptr;   // "Siguiente"
    QToolButton* dxBarLargeButton6 = nullptr;   // "Buscar"
    QToolButton* dxBarLargeButton7 = nullptr;   // "Cambiar comunidad"
    QToolButton* dxBarLargeButton8 = nullptr;   // "Pagos"
    QToolButton* dxBarLargeButton9 = nullptr;   // "Imprimir"
    QToolButton* dxBarLargeButton10 = nullptr;  // "Cerrar"

    // Handlers bound to the buttons (a descendant may bind others with Rebind).
    virtual void btnAltaClick();
    virtual void btnModiClick();
    virtual void btnBorrarClick();
    void dxBarLargeButton4Click();
    void dxBarLargeButton5Click();
    void dxBarLargeButton6Click();
    void dxBarLargeButton10Click() { close(); }
    void grTablaDblClick();

    // Replaces what a button does.
    static void Rebind(QToolButton* b, QObject* ctx, std::function<void()> f);

    // A button of the bar shown or left out; a button left out is not drawn and neither its
    // key nor a double click presses it.
    bool Siempre(const QToolButton* b) const;
    void setSiempre(QToolButton* b, bool siempre);

protected:
    bool FormKeyDown(QKeyEvent* e) override;
    // Presses the button when it is shown and enabled; false when it is not.
    bool pulsar(QToolButton* b);
    // Delete of the current row with apply and commit; the message of a refusal.
    void borrarConfirmado();
    // What "Nuevo" and "Modificar" write once the dialog has closed: the cached updates of
    // qryDatos, then commit-retaining. Throws the database's error.
    void grabarLista();
};
