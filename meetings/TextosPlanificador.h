#pragma once
// Every text the agenda's scheduler and its dialogs show, keyed by a fixed identifier, in the
// office's Spanish: appointments are "citas", labels "Leyenda"/"Etiqueta", the place "Tipo Gestion".
#include <QString>

namespace TextosPlanificador {
// The text of an identifier ("scxpmNewEvent" ...); the identifier itself when unknown.
QString Texto(const char* id);
// The same text as it is kept (UTF-8), for tables of their own that point at it.
const char* Crudo(const char* id);
// How many identifiers the table holds.
int Numero();
}  // namespace TextosPlanificador
