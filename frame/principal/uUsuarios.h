#pragma once
// The users window: create, change and delete the users and their fourteen flags. The stored
// password never reaches a field of the window: the query reads an empty CONTRASENA, and a
// change whose two password fields are left empty keeps the stored one.
#include "HijoM.h"
#include <array>

class QCheckBox;
class QLineEdit;
class QTableView;
class ModeloDataset;

class TfrmUsuarios : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmUsuarios(QWidget* parent = nullptr);

    QLineEdit* edUsuario = nullptr;
    QLineEdit* edPassword = nullptr;
    QLineEdit* edConfirma = nullptr;     // not stored
    std::array<QCheckBox*, 14> casillas{};   // in the order of FlagsUsuario()
    QTableView* rejilla = nullptr;       // "Usuarios existentes"

    QCheckBox* Casilla(const char* columna) const;

    void bDeleteClick() override;

protected:
    QVector<ErrorCampo> Comprobar() override;
    void AntesDeGrabar() override;
    void DespuesDeGrabar() override;
    void NuevaFila(DatasetEditable& ds) override;
    void DespuesDeInsertar() override;
    void DespuesDeCancelar() override;
    void AplicarCambiosFila() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void vaciarContrasenas();
    ModeloDataset* modelo_ = nullptr;
    bool borrando_ = false;   // while "Borrar" writes
};

// Registered as the routine of AbrirUsuarios (whose guard refuses a user without access):
// opens the users window modally.
void MostrarUsuarios();
