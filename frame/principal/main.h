#pragma once
// The main window: a ribbon of eleven tabs over the work area (MDI) where the module windows
// open. The start routine creates it after the data module and shows it maximised; its first
// show runs the start-up (databases, configuration check, log-in, region, language, status
// bar, background). Closing it ends the program: every open module window runs its own close
// handling first (one that refuses keeps the program open), then the databases close.
#include "CintaPrincipal.h"
#include "ErrorBD.h"
#include <QMainWindow>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTabWidget;
class QToolButton;

class Tmainform : public QMainWindow, public AccionesPrincipales {
    Q_OBJECT
public:
    // CarpetaBase must be set (the language chosen last is read from beside the program).
    explicit Tmainform(QWidget* parent = nullptr);
    ~Tmainform() override;

    QTabWidget* cinta = nullptr;          // the ribbon
    QMdiArea* areaMdi = nullptr;          // frame of the module windows
    QComboBox* edidioma = nullptr;        // "Castellano" (0), "Catalán" (1)
    QLabel* panelUsuario = nullptr;       // last panel of the status bar Estado
    QToolButton* bCalculadora = nullptr;
    // Application menu.
    QAction* acUsuarios = nullptr;
    QAction* acCambiar = nullptr;
    QAction* acEscanear = nullptr;
    QAction* acSalir = nullptr;

    // The start-up sequence. The first show runs it once; tests may call it before showing.
    void FormShow();
    // True once the main window has accepted its close (the program ends).
    bool Cerrado() const { return cerrado_; }

    // The ribbon item of that caption in that tab (and group, when given); nullptr if none.
    QAction* Accion(const QString& pestana, const QString& titulo, const QString& grupo = {}) const;
    const std::vector<std::pair<ItemCinta, QAction*>>& Items() const { return items_; }
    // Enables the items whose module is built, and the sub-menu buttons that hold one.
    void ActualizarCinta();
    // The button that shows the item: its own, or the sub-menu button that holds it.
    QWidget* BotonItem(QAction* a) const;
    // Brings forward the ribbon tab that holds the widget and scrolls the tab's row until the
    // widget is in view; false when the widget is not in the ribbon.
    bool MostrarEnCinta(QWidget* w);
    const std::vector<QToolButton*>& BotonesSubmenu() const { return submenus_; }

    // The connection recovery after a failed start (the error is the one that stopped it).
    void RecuperarConexion(const ErrorBD& error);

    // Own items.
    void CalcularIntereses() override;
    bool InteresesDisponible() const override;
    void CambiarUsuario() override;
    void LocalizarPropietario() override;
    void CargarDevoluciones() override;
    void CuentasBancariasComunidades() override;
    void AbrirManual() override;
    void NombreOrdenador() override;
    void CompactarCarpetas() override;

    // The file choice of "Cargar ficheros de devoluciones" ("Fichero de devoluciones|*.*");
    // tests replace it. An empty answer is a cancel.
    std::function<QString()> AbrirDevoluciones;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private slots:
    void edidiomaChange(int indice);

private:
    void construirCinta();
    void construirMenuAplicacion();
    void mostrarUsuario();
    void terminar(bool minimizar);
    bool cerrarVentanasHijas();

    std::vector<std::pair<ItemCinta, QAction*>> items_;
    std::vector<QToolButton*> submenus_;
    std::map<QAction*, QWidget*> botonesItem_;
    QMdiSubWindow* fondo_ = nullptr;
    bool arrancado_ = false;
    bool cerrado_ = false;
    mutable int intereses_ = -1;   // CALCULAR_INTERES exists: -1 not yet known
};
