#pragma once
// "Selecciona los propietarios": the owners of the community who get a meeting's notice or
// minutes, with the language filter, the template and its preview, and the choice between
// the word processor and the mail.
#include <QDialog>
#include <QStringList>

class DatasetEditable;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QTableView;

class TfrmFiltroActa : public QDialog {
    Q_OBJECT
public:
    // `tipo` 1: the notice templates; any other value the minutes templates. The previews go
    // into `carpeta` (the generation run's own folder).
    TfrmFiltroActa(int tipo, int comunidad, bool mostrarPropiedades, const QString& carpeta,
                   QWidget* parent = nullptr);

    QTableView* gridPropietarios = nullptr;
    QListWidget* lstIdiomas = nullptr;
    QComboBox* cbPlantilla = nullptr;   // DESCRIP; the key CODLISTADO as data, NOMBRECORTO as Qt::UserRole + 1
    QLabel* lbEspere = nullptr;
    QPdfView* visor = nullptr;
    QPdfDocument* pdf = nullptr;
    QCheckBox* chkPropiedades = nullptr;
    QPushButton *btnMarcar = nullptr, *btnDesmarcar = nullptr, *btnSinMail = nullptr;
    QPushButton *btnAnterior = nullptr, *btnSiguiente = nullptr;
    QPushButton *btnGenerar = nullptr, *btnMail = nullptr, *btnCerrar = nullptr;
    DatasetEditable* qryPropietarios = nullptr;

    QStringList idiomasMarcados() const;
    void AbrirPropietarios();
    void Previsualizar();
    void Generar(bool porMail);

    bool aceptado() const { return aceptado_; }
    bool porMail() const { return porMail_; }
    QStringList propietarios() const { return propietarios_; }
    QString plantilla() const;
    const QString& carpeta() const { return carpeta_; }

private:
    int comunidad_;
    QString carpeta_;
    bool aceptado_ = false, porMail_ = false;
    QStringList propietarios_;
};

// The owner selection: on return `propietarios` holds the codes (CLIENTES.CODIGO, as text) of
// the listed owners marked "S"; `aceptado` only after "Generar Word" or "Enviar por mail",
// `porMail` only after the latter; `plantilla` the chosen template's short name;
// `propiedades` the state of "Incluir las propiedades de los asistentes".
void AbrirFiltroActa(int tipo, int comunidad, QStringList& propietarios, bool& aceptado, bool& porMail,
                     QString& plantilla, bool& propiedades, bool mostrarPropiedades, const QString& carpeta);
