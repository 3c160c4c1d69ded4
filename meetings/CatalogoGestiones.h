#pragma once
// The two catalogues of the incidents, built alike: the incident types and the notification
// types of their tasks. A record page and a list page with a live search on the description.
#include "HijoM.h"

class ModeloDataset;
class QLineEdit;
class QTabWidget;
class QTableView;

// What tells the two catalogues apart.
struct DefinicionCatalogo {
    const char* nombreVentana;
    const char* titulo;
    const char* tabla;
    const char* procedimiento;   // key-handing procedure, first output
    const char* paginaRegistro;
    const char* paginaLista;
    const char* mensajeVacio;    // a blank description
};

namespace Catalogos {
extern const DefinicionCatalogo kTiposGestion;
extern const DefinicionCatalogo kTiposNotificacion;

// The rows whose DESCRIPCION contains the text (trimmed and upper-cased, compared as
// stored); an empty text lists every row with a description. The text is the parameter
// "texto".
QString SqlBuscar(const DefinicionCatalogo& d);
QString TextoBuscado(const QString& texto);
}

class TfrmCatalogoGestiones : public TfrmHijoM {
    Q_OBJECT
public:
    TfrmCatalogoGestiones(const DefinicionCatalogo& d, QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsDatos = nullptr;
    QWidget* tsLista = nullptr;
    QLineEdit* edCodigo = nullptr;
    QLineEdit* edDescripcion = nullptr;
    QLineEdit* edBuscar = nullptr;
    QTableView* cxGrid1 = nullptr;

    // Every row of the table, in no order; the search box takes the focus.
    void Abrir();
    void Buscar(const QString& texto);

    void bInsertClick() override;
    void bPostClick() override;

protected:
    QVector<ErrorCampo> Comprobar() override;
    void NuevaFila(DatasetEditable& ds) override;
    void DespuesDeInsertar() override;
    void DespuesDeGrabar() override;
    void DespuesDeCancelar() override;
    void showEvent(QShowEvent* e) override;

private:
    void habilitarLista(bool si);
    const DefinicionCatalogo& d_;
};
