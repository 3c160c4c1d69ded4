#pragma once
// Editor of the extended questionnaires ("Fichas ampliadas"): the templates, the questions of
// the current template and the predefined answers of the current question. Questions and
// answers are cached and applied when the template or question changes, when they are
// deleted and when the editor closes.
#include "uHijo3.h"

class QPushButton;
class QStyledItemDelegate;

namespace SqlCuestionarios {
inline constexpr const char* kTiposRespuesta[] = {"Libre", "De una Lista"};
inline constexpr const char* kLibre = "Libre";
}

class TfrmCuestionarioEditor : public TfrmHijo3 {
    Q_OBJECT
public:
    explicit TfrmCuestionarioEditor(QWidget* parent = nullptr);

    DatasetEditable* qryPreguntas = nullptr;
    DatasetEditable* qryCombos = nullptr;
    QTabWidget* pgPreguntas = nullptr;       // "Campos de la ficha"
    QTabWidget* pgRespuestas = nullptr;      // "Posibles Respuestas"
    RejillaEditable* grPreguntas = nullptr;
    RejillaEditable* grCombos = nullptr;
    ModeloDataset* mdPreguntas = nullptr;
    ModeloDataset* mdCombos = nullptr;
    QPushButton* bNuevaPregunta = nullptr;
    QPushButton* bBorrarPregunta = nullptr;
    QPushButton* bNuevaRespuesta = nullptr;
    QPushButton* bBorrarRespuesta = nullptr;

    void NuevaPregunta();
    void BorrarPregunta();
    void NuevaRespuesta();
    void BorrarRespuesta();

    // Idle adjustments: question list closed without a template, grid enabled only while the
    // template is browsing, answers page and height by the question's answer type.
    void Ajustar();

protected:
    QVector<ErrorCampo> Comprobar() override;
    void DespuesDeGrabar() override;
    void DespuesDeInsertar() override;
    void ConfirmarEdicionEnCurso() override;
    QVector<DatasetEditable*> DatasetsAlCerrar() const override;

private:
    bool plantillaEnEdicion() const;
    bool AplicarPreguntas();
    bool AplicarCombos();
    void LeerPreguntas();
    void LeerCombos();
    bool aplicar(DatasetEditable* ds);
    int codigoPlantilla_ = -1;
    int codigoPregunta_ = -1;
};

// The editor, modal; pending questions and answers applied as it closes; freed afterwards.
void AbrirCuestionarioEditorVentana();
