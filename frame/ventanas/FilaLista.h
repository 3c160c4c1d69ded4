#pragma once
// The row a list or a grid shows, as it read it, for a later save or delete of that row by its
// key (GrabarFilaLeida, BorrarFilaLeida): each field of the list that is the table's column of
// its own name, with the value shown.
#include "GrabacionFila.h"
#include <functional>

class DatosLista;
class DatasetEditable;
class ModeloConsulta;

// The current row of the list.
FilaLeida FilaLeidaDeLista(const DatosLista& lista, const QString& tabla, const QStringList& clave);
// The current row of an editable dataset, as it was read (its select's fields).
FilaLeida FilaLeidaDeDataset(const DatasetEditable& datos, const QString& tabla, const QStringList& clave);
// Row `fila` of the grid model.
FilaLeida FilaLeidaDeModelo(const ModeloConsulta& modelo, int fila, const QString& tabla, const QStringList& clave);

// `accion` as it is, but that sets `cambiada` when it fails because another workstation changed or
// deleted the row since it was read; the error goes on to the caller's handler all the same (a
// window then reads its list again, so that it shows the row as it is now).
std::function<void()> VigilandoCambio(std::function<void()> accion, bool& cambiada);
