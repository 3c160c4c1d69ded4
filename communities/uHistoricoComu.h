#pragma once
// The deactivated communities: the day and the computer of each deactivation, their recovery
// and their deletion for good.
#include "MANTENIMIENTOSQL_NUEVO.h"

namespace TextosHistoricoComu {
inline constexpr const char* kRecuperar = "¿Está seguro de que desea recuperar esta comunidad?";
inline constexpr const char* kRecuperada = "La comunidad se ha recuperado correctamente";
inline constexpr const char* kAvisoEliminar =
    "ATENCION: Está a punto de eliminar definitivamente una COMUNIDAD de \r\npropietarios y todos los registros "
    "que dependen de esta.\r\n¿Está  seguro que desea continuar?";
inline constexpr const char* kSql = "SELECT * FROM COMUNIDAD\nWHERE ACTIVA ='N'\nORDER BY CODIGO";
}

class TfrmHistoricoComu : public TwndMANTENIMIENTOSQL_NUEVO {
    Q_OBJECT
public:
    explicit TfrmHistoricoComu(QWidget* parent = nullptr);

    void Recuperar();
    void Borrar();
    int CodigoActual() const;

protected:
    bool FormKeyDown(QKeyEvent* e) override;
};

// Refused by PROHIBIR_COM_INACTIVAS (through its entry's contract); modal.
void AbrirComunidadesInactivas();
