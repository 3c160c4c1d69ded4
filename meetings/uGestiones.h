#pragma once
#include <QHash>
// "Fichero de Gestiones": one incident of a community with its tasks ("Gestión de tareas"),
// its follow-up lines ("Seguimiento de la gestión") and its attached documents. The rules
// (checks, numbering, the save with its due warning) are ReglasGestiones'.
#include "ReglasGestiones.h"
#include <QDialog>

class CampoFecha;
class PaginaDocumentacion;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TfrmGestiones : public QDialog {
    Q_OBJECT
public:
    // The stored incident `codigo` of the community, or a new one (codigo 0).
    TfrmGestiones(int comunidad, int codigo, QWidget* parent = nullptr);

    DatosGestion Datos;

    QPushButton *btnImprimir, *btnGrabar, *btnCancelar, *btnCerrar;
    QLineEdit* edComunidad;
    CampoFecha* edFecha;         // "Fecha de entrada"
    QComboBox* cbAccion;         // "Entrada"
    QComboBox* cbTipo;
    QLineEdit *edOrigen, *edTel, *edMovil, *edExpediente;
    CampoFecha* edPreAviso;      // "Fecha de preaviso"
    QComboBox* cbUsuario;
    QCheckBox* chkRealizado;
    QCheckBox* chkZaguara;       // "Visible en Zaguara", shown only
    QPlainTextEdit* mmMotivo;
    QPushButton *btnPropietario, *btnAccesoPropietario, *btnAccesoComunidad;
    QTabWidget* pcPaginas;
    QTableWidget* grTareas;
    QPushButton *btnNuevaTarea, *btnModificarTarea, *btnEliminarTarea;
    QTableWidget* grSeguimiento;
    QPushButton *btnNuevoSeguimiento, *btnModificarSeguimiento, *btnEliminarSeguimiento;
    PaginaDocumentacion* pgDocumentacion;

    // "Grabar": checks (a warning and the focus on the field), confirmation, save with the
    // due warning. True when saved.
    bool Grabar();
    // The checks alone (a warning and the focus); creates the attachment folder when they pass.
    bool Validar();
    bool Modificado() const { return modificado_; }
    void ActualizarBarra();
    void CargarTareas();
    void CargarSeguimiento();
    void NuevaTareaClick();
    void ModificarTareaClick();
    void EliminarTareaClick();
    void NuevoSeguimientoClick();
    void ModificarSeguimientoClick();
    void EliminarSeguimientoClick();
    // "Imprimir": the incident, its current task and its follow-up lines; with `pdf` the file
    // written instead of the preview.
    bool Imprimir(const QString& pdf = {});
    // Fills origin, telephones and owner from the owner `codigo` of the community.
    void CargarPropietario(int codigo);

private:
    bool modificado_ = false;
    // The rows of the two grids as they were read, by code: what their deletes compare.
    QHash<int, FilaLeida> tareasLeidas_, seguimientoLeido_;
    DatosGestion recoger() const;
    void mostrar();
    bool guardaTareas(bool validar);
    void editarSeguimiento(int codigo);
    void marcar();
};

// The task dialog: a new task of the incident (codigo 0) or the stored one.
class Tfrmtareas : public QDialog {
    Q_OBJECT
public:
    Tfrmtareas(const DatosTarea& t, QWidget* parent = nullptr);
    DatosTarea Datos;
    QComboBox *cbProveedor, *cbNotificacion;
    QPushButton* btnProveedor;
    CampoFecha* edFecha;
    QPlainTextEdit *mmEncargo, *mmInforme;
    QCheckBox *chkContrato, *chkRealizado;
    QPushButton *btnGrabar, *btnCerrar;
    bool Grabar();
    void CargarProveedores();
};

// The follow-up dialog.
class TfrmGestionSegui : public QDialog {
    Q_OBJECT
public:
    TfrmGestionSegui(const DatosSeguimiento& s, QWidget* parent = nullptr);
    DatosSeguimiento Datos;
    CampoFecha* edFecha;
    QPlainTextEdit* mmDescripcion;
    QPushButton *btnAceptar, *btnCerrar;
    bool Aceptar();
};

void AbrirGestionVentana(int codigo, int comunidad);
// Picks the community, then a new incident of it.
void NuevaGestion();
void NuevaTarea(int gestion, int comunidad);
void ModificarTarea(int codigo);
