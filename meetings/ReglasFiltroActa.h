#pragma once
// The owners chosen for a meeting's notice or minutes: the owners listed (those with a
// property in the community, by preferred language), their marks (CLIENTES.MARCA, "S" chosen,
// shared by every workstation and stored as they are set) and the condition on the chosen
// codes that the documents' master query takes.
#include "entradas_documentos.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace TextosFiltroActa {
inline constexpr const char* kSinPlantilla = "Debe indicar el nombre de la plantilla";
inline constexpr const char* kSinMarcados = "No ha seleccionado ningún registro";
}

namespace ReglasFiltroActa {

// An owner with no language counts as "1".
inline constexpr const char* kIdiomaBase = "1";

// The distinct languages of the community's owners (blank as "1"), sorted.
QStringList Idiomas(int comunidad);

// The listing: CODIGO, CODIGOCLIENTE, APEYNOM, MARCA, MAIL of the owners of the community that
// own a property in it and whose language is "1" or one of `idiomas`, by name. `parametros`
// receives the values (COM and the languages).
QString SqlPropietarios(int comunidad, const QStringList& idiomas, Entradas::ParametrosInforme& parametros);

// MARCA of every owner of the community; one statement, committed.
void MarcarTodos(int comunidad, bool marca);
// Every listed owner marked when the trimmed MAIL is empty and unmarked otherwise; one unit,
// committed.
void MarcarSinMail(int comunidad, const QStringList& idiomas);
// The codes (CLIENTES.CODIGO) of the listed owners marked "S", by name.
QList<int> Marcados(int comunidad, const QStringList& idiomas);

// "C.CODIGO IN (...)" over the codes, in lists the database accepts, their values added to
// `parametros`; a condition that holds for no row when there is no code.
QString CondicionCodigos(const QList<int>& codigos, Entradas::ParametrosInforme& parametros);

}  // namespace ReglasFiltroActa
