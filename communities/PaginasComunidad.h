#pragma once
// Pages of the community file: the bookable facilities ("Zaguara") and the extended
// questionnaires attached to the community ("+ Informacion").
#include <QWidget>
#include <functional>

class DatasetEditable;
class ModeloDataset;
class QComboBox;
class QListWidget;
class QPushButton;
class QTableView;

// What a page needs of its community file.
struct FichaComunidad {
    std::function<int()> comunidad;      // the current community's code, 0 when none
    std::function<bool()> enEdicion;     // the community is being inserted or edited
};

class PaginaInstalaciones : public QWidget {
    Q_OBJECT
public:
    PaginaInstalaciones(FichaComunidad ficha, QWidget* parent = nullptr);
    QListWidget* lista = nullptr;        // "Instalación"; item data: CODIGO
    QPushButton *btnNuevo = nullptr, *btnEditar = nullptr, *btnEliminar = nullptr;
    void Leer();
    void Nuevo();
    void Editar();
    void Eliminar();

private:
    FichaComunidad ficha_;
};

class PaginaFichas : public QWidget {
    Q_OBJECT
public:
    PaginaFichas(FichaComunidad ficha, QWidget* parent = nullptr);
    QComboBox* cbPlantillas = nullptr;   // item data: CUESTIONARIOS.CODIGO
    QListWidget* lista = nullptr;        // "Titulo de la Ficha"; item data: CODCUESTIONARIO
    DatasetEditable* qryRespuestas = nullptr;
    QTableView* grRespuestas = nullptr;
    QPushButton *btnAnadir = nullptr, *btnEliminar = nullptr, *btnEditor = nullptr;
    // Templates and the community's questionnaires read again (pending answers applied first).
    void Leer();
    void LeerPlantillas();
    void Anadir();
    void Eliminar();
    // Posts and applies the answers being typed; false (after the message) when refused.
    bool AplicarRespuestas();
    void HabilitarBotones(bool navegando);

private:
    void LeerRespuestas();
    FichaComunidad ficha_;
    ModeloDataset* modelo_ = nullptr;
};
