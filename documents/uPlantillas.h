#pragma once
// The template window of one kind (TipoPlantilla): the list of its templates, new ones copied
// from the kind's base template, the checks of short name and title, the protected row, and
// "Diseñar Plantilla", which opens the template editor on a saved row.
#include "HijoM.h"
#include "ReglasPlantillas.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class TfrmPlantillas : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmPlantillas(const TipoPlantilla& tipo, QWidget* parent = nullptr);

    const TipoPlantilla& tipo() const { return tipo_; }

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsDatos = nullptr;        // "Datos"
    QWidget* tsLista = nullptr;        // the list page
    QLabel* lbCodigo = nullptr;
    QLineEdit* edNombreCorto = nullptr;
    QLabel* lbTitulo = nullptr;
    QPlainTextEdit* edDescripcion = nullptr;
    QPushButton* btnDisenar = nullptr;   // "Diseñar Plantilla"
    QTableView* cxGrid1 = nullptr;

    void bInsertClick() override;
    void bDeleteClick() override;
    void Disenar();

protected:
    QVector<ErrorCampo> Comprobar() override;
    void NuevaFila(DatasetEditable& ds) override;
    void DespuesDeInsertar() override;
    void DespuesDeGrabar() override;
    void DespuesDeCancelar() override;
    void MostrarErrorGrabar(const std::exception& e) override;

private:
    void ListaDisponible();
    const TipoPlantilla& tipo_;
};

// Each kind opens its window modally and frees it.
void AbrirPlantillas(const TipoPlantilla& tipo);
