#pragma once
// "Fichero de Facturas de honorarios": one fee invoice with its lines. The invoice is changed
// and its lines added, changed and deleted here; it is neither created nor deleted here. The
// print runs the register's print rules first. Rules in ReglasFacturaHonorario.
#include "ReglasFacturaHonorario.h"
#include <QDialog>

class CampoFecha;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class TfrmHonorarioFactura : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHonorarioFactura(int codfactura, QWidget* parent = nullptr);

    // Reads the invoice and its lines again (pending edits are dropped).
    void Refrescar();
    // An invoice registered with the agency (or waiting for the register's answer) shows read
    // only; its save, and a line's save or delete, are refused with the browser's message.
    // "Grabar": the checks, the question, the save. True when saved.
    bool Grabar();
    void Cancelar();
    // The print rules, then the preview of the invoice. True when it was shown.
    bool Imprimir();
    // The line being edited: a new one, the current one, its save and delete.
    void NuevaLinea();
    bool GrabarLinea();
    void BorrarLinea();
    // The community picker for the community's code.
    void ElegirComunidad();

    bool Editando() const { return editando_; }
    bool Editado() const { return editado_; }
    DatosFacturaHonorario Datos() const;

    CampoFecha* edFecha = nullptr;
    QLineEdit* edNumero = nullptr;
    QLineEdit* edDescripcion = nullptr;
    QLabel* lbImporte = nullptr;
    QLineEdit* edComunidad = nullptr;
    QLabel* lbComunidad = nullptr;
    QToolButton* btnComunidad = nullptr;
    CampoFecha* edEmision = nullptr;
    QLineEdit* edRemesa = nullptr;
    QTableWidget* grLineas = nullptr;
    QLineEdit* edConcepto = nullptr;
    QLineEdit* edBase = nullptr;
    QLineEdit* edIva = nullptr;
    QLineEdit* edIrpf = nullptr;
    QLabel* lbIva = nullptr;
    QLabel* lbIrpf = nullptr;
    QPushButton* btnLineaNueva = nullptr;
    QPushButton* btnLineaBorrar = nullptr;
    QPushButton* btnLineaGrabar = nullptr;
    QPushButton* btnLineaCancelar = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnCerrar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // True, after telling the user and showing the invoice again, when its stored register
    // state forbids a change.
    bool Bloqueada();
    void mostrar();
    void mostrarLinea(int fila);
    void mostrarLineas();
    void releerLineas();
    void calcularLinea();
    void cambio();
    int codigo_;
    DatosFacturaHonorario datos_;
    QVector<LineaHonorario> lineas_;
    LineaHonorario linea_;
    bool editando_ = false, editado_ = false, cargando_ = false;
};

// The editor of the invoice, modal (refused by PROHIBIR_HONORARIOS); afterwards the fee
// remittance window, when open, reads its list again.
void AbrirFacturaHonorario(int codfactura);
// The print of one invoice without the window: the register's print rules, then the preview
// (refused by PROHIBIR_HONORARIOS). True when it was shown.
bool ImprimirFacturaHonorario(int codfactura);
// The preview of one invoice (no rule applied). True when it was shown.
bool MostrarFacturaHonorario(int codfactura, QWidget* parent = nullptr);
