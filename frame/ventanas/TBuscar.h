#pragma once
// The base modal lookup dialog: a grid over a read-only query, a search text with a field
// chooser, "&Seleccionar" and "&Cancelar". The pickers fill CamposBuscar in their FormShow
// and offer an entry routine that shows the dialog and reads the chosen row.
#include "DatosLista.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class PrevisionTeclas;

inline constexpr const char* kErrorOcurrido = "Ha ocurrido el siguiente error ";

// The searchable fields of the lookup dialog being shown (one table for every lookup dialog:
// they are modal, so one at a time fills and reads it).
extern TCampos CamposBuscar;

class TTfrmBuscar : public QDialog {
    Q_OBJECT
public:
    explicit TTfrmBuscar(QWidget* parent = nullptr);
    ~TTfrmBuscar() override;

    DatosLista* qrybuscar = nullptr;
    QTableView* cxGrid1 = nullptr;
    QLabel* lbPie = nullptr;             // the footer: row count (and counted columns)
    QComboBox* cbCampos = nullptr;
    QLineEdit* edBuscar = nullptr;
    QPushButton* FlatButton1 = nullptr;  // "&Seleccionar"
    QPushButton* FlatButton2 = nullptr;  // "&Cancelar"

    QString CadenaSql;
    QString CadenaOrden;
    bool btnAceptar = false;

    void Localiza();
    void RellenaCombo();
    void cbCamposChange();
    void edBuscarChange();
    void FlatButton1Click();
    void FlatButton2Click();

    // The named field of the chosen row as text. A field the query lacks is reported
    // ("Ha ocurrido el siguiente error " + the data layer's message) and gives false.
    bool ValorCampo(const QString& campo, QString& valor);
    // Shows the dialog modally; on acceptance campo := the chosen row's value of the field it
    // names and true. A cancel, or a field that cannot be read (reported), gives false and
    // leaves campo as it was. The query is closed afterwards.
    bool Elegir(QString& campo);

protected:
    virtual void FormShow();
    // The search condition of this dialog (the owner picker has its own).
    virtual CondicionBusqueda Condicion(const QString& campo, TipoCampoBusqueda tipo, const QString& texto);
    bool FormKeyDown(QKeyEvent* e);
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void actualizarPie();
    // Titles of the counted columns in the footer, after the row count.
    QStringList titulosContados;

private:
    PrevisionTeclas* teclas_ = nullptr;
};
