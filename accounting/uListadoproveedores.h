#pragma once
// The suppliers browser: every supplier by name with live search, and beside the current one
// its contact data, the communities it works for and its pending incidents.
#include "MANTENIMIENTOSQL_NUEVO.h"
#include "ReglasProveedores.h"

class QLabel;
class QListWidget;
class QTableWidget;
class QToolButton;

class TfrmListadoproveedores : public TwndMANTENIMIENTOSQL_NUEVO {
    Q_OBJECT
public:
    explicit TfrmListadoproveedores(QWidget* parent = nullptr);

    QLabel *lbContacto, *lbDireccion, *lbTelefono, *lbMovil, *lbMail;
    QListWidget* lsComunidades;
    QTableWidget* tbGestiones;
    QToolButton* btnMail = nullptr;
    QVector<GestionPendiente> Gestiones;

    void Abrir();
    int ProveedorActual() const;
    void RellenarPanel();
    void NuevoProveedor();
    void VerProveedor();
    void BorrarProveedor();

protected:
    void FormShow() override;
};

// Opens (or reuses) the browser.
void AbrirListadoProveedoresVentana();
