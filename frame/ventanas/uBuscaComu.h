#pragma once
// The community picker and its entry routines.
#include "TBuscar.h"

#include <optional>

class TfrmBuscaComu : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscaComu(QWidget* parent = nullptr);

protected:
    void FormShow() override;
};

// Shows the active communities (opened on the current one). On acceptance: aceptado := true,
// campo := the chosen row's value of the field named by campo, as text, and the row becomes
// the current community (CodigoComunidadActual, NombreComunidadActual). On cancel, or when
// the field is unknown (reported), aceptado := false and nothing changes. Reads with
// dm->transacion; writes nothing.
void BuscarComunidad(QString& campo, bool& aceptado);
// The picker by name, as the listing dialogs use it: the chosen community's name (trimmed), or
// an empty text when the user cancels.
QString BuscarNombreComunidad();
// The picker by code, for the "other community" buttons of the windows: the chosen community's
// code, or nothing when the user cancels.
std::optional<int> BuscarCodigoComunidad();
// Every community, active or not, except `excluida`, under the given caption; the current
// community stays as it is.
void BuscarOtraComunidad(QString& campo, bool& aceptado, const QString& titulo, int excluida);
