#pragma once
// TfrmHijo3: the record editor of the small tables. Its first page ("Datos") shows the rows
// of qryDatos in a grid that is edited in place; descendants add their columns (and edit
// pages when they need them). New rows take their key from a key-handing procedure
// (spCodigo). On closing it writes the pending changes of qryDatos; the close action is the
// opener's.
#include "EditorRegistros.h"
#include "ModeloDataset.h"
#include <QTableView>

class QTabWidget;
class QStyledItemDelegate;

// The grid of the editor: remembers its cell editor so that the window can bring a value
// still being typed into the row before saving.
class RejillaEditable : public QTableView {
    Q_OBJECT
public:
    explicit RejillaEditable(QWidget* parent = nullptr);
    // Writes the open cell editor's value into the model and closes the editor.
    void confirmarEdicion();
    // Starts editing the cell of the current row in that column.
    void editarCelda(int columna);
    QWidget* editorAbierto() const { return editor_; }

private:
    friend class DelegadoRejilla;
    QPointer<QWidget> editor_;
};

// A cell editor of a grid over a ModeloDataset: numbers typed as the region reads them
// (the keypad's decimal key included), texts stopped at their column's length.
void PrepararEditorCelda(QWidget* editor, const QModelIndex& indice);

class TfrmHijo3 : public TfrmEditorRegistros {
    Q_OBJECT
public:
    explicit TfrmHijo3(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;             // "Datos"
    RejillaEditable* cxGrid1 = nullptr;       // cxGrid1DBTableView1 on qryDatos
    ModeloDataset* cxGrid1DBTableView1 = nullptr;

    // Name of the key-handing procedure (COD_IVA ...).
    QString spCodigo;
    // A new value of spCodigo (its first output parameter); throws ErrorBD.
    int64_t NuevoCodigo();
    // When set, every new row takes its key in this field from spCodigo as it is created.
    void setCampoCodigo(const QString& campo) { campoCodigo_ = campo.toUpper(); }

    // Adds a grid column over a field.
    void AgregarColumna(const QString& campo, const QString& titulo,
                        ModeloDataset::Tipo tipo = ModeloDataset::Tipo::Auto, bool soloLectura = false);
    // Focus in the grid, on that field of the current row, editing it.
    void EditarEnRejilla(const QString& campo);
    void EnfocarCampo(const QString& campo) override;

protected:
    void NuevaFila(DatasetEditable& ds) override;
    void ConfirmarEdicionEnCurso() override;

private:
    void filaDeRejilla(const QModelIndex& actual, const QModelIndex& anterior);
    void seguirDataset();

    QString campoCodigo_;
    bool moviendo_ = false;
};
