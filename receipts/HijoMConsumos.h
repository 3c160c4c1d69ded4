#pragma once
// TfrmHijoMConsumos: the record editor of the consumption windows. The bar of the frame's
// record editor with "Enviar fichero" and "Cargar fichero" before "Imprimir"; both follow the
// other browsing buttons (disabled while a row is inserted or edited).
#include "HijoM.h"

class TfrmHijoMConsumos : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmHijoMConsumos(QWidget* parent = nullptr);

    QAction* bEnviarFichero = nullptr;   // "Enviar fichero"
    QAction* bCargarFichero = nullptr;   // "Cargar fichero"

    virtual void EnviarFicheroClick() {}
    virtual void CargarFicheroClick() {}

private:
    void ActualizarFicheros();
};
