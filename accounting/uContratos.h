#pragma once
// "Gestión de contratos": one contract of a community with its supplier, service type, dates
// and rich-text observations. The rules (checks, save with the reminder) are ReglasContratos'.
#include "ReglasContratos.h"
#include <QDialog>

class QComboBox;
class QDateEdit;
class QFontComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QToolButton;
class PaginaDocumentacion;

class TfrmContratos : public QDialog {
    Q_OBJECT
public:
    // The stored contract `codigo` of the community, or a new one (codigo 0).
    TfrmContratos(int comunidad, int codigo, QWidget* parent = nullptr);

    DatosContrato Datos;
    bool Grabado = false;

    QLineEdit* edComunidad;
    QComboBox* cbProveedor;
    QPushButton* btnProveedor;
    QComboBox* cbServicio;
    QPushButton* btnServicio;
    QLineEdit* edTitulo;
    QLineEdit* edPoliza;
    QDateEdit* edAlta;
    QDateEdit* edVencimiento;
    QDateEdit* edPreAviso;
    QTextEdit* mmDescripcion;
    PaginaDocumentacion* pgDocumentacion;
    QFontComboBox* cbFuente;
    QSpinBox* spTamano;
    QToolButton *btnNegrita, *btnCursiva, *btnSubrayado, *btnIzquierda, *btnCentro, *btnDerecha;
    QMenu* pmColorTexto;
    QMenu* pmColorFondo;
    QPushButton* btnGrabar;
    QPushButton* btnCancelar;
    QPushButton* btnCerrar;

    // "Grabar": checks (a warning and the focus on the field), confirmation, save, close.
    bool Grabar();
    // While something has been typed: "Grabar" and "Cancelar" enabled, "Cerrar" not; else the reverse.
    bool Modificado() const { return modificado_; }
    void ActualizarBarra();
    // Leaving the expiry date.
    void SalirVencimiento();
    void CargarListas();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool modificado_ = false;
    DatosContrato recoger() const;
    static QDate leer(const QDateEdit* e);
    static void poner(QDateEdit* e, const QDate& d);
    QMenu* menuColores(bool fondo);
};

// The 16 standard colours of the colour menus, in their order.
const QVector<QColor>& ColoresEstandar();

void AbrirContratoComunidad(int codigo, int comunidad);
// Picks the community, then a new contract of it; its code as text ("" when none was saved).
QString AbrirNuevoContrato();
