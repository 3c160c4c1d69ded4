#pragma once
// The schema of both databases, as ordered SQL scripts carried by the program:
// :/db/datos/<group>/<script>.sql for the main database and :/db/informes/... for the reports
// database. The table ESQUEMA_VERSION records what a database has: its VERSION row (the number
// of scripts known when it was last brought up to date) and one row per applied script.
#include "Conexion.h"
#include <QStringList>
#include <functional>

namespace Esquema {

// A database whose schema belongs to a newer program: refused before anything is touched.
class ErrorVersion : public ErrorBD {
public:
    using ErrorBD::ErrorBD;
};

enum class Base { Datos, Informes };

// Script resource names of a database in the order they are applied.
QStringList scripts(Base base);
// The schema version of this program for that database (its number of scripts).
int versionPrograma(Base base);
// The version a database records, or 0 when it has no version table.
int versionBase(BaseDatos& db);

// Splits a script into statements; "SET TERM x ;" changes the terminator (for PSQL bodies).
QStringList dividirSentencias(const QString& script);

// Applies every script that the database lacks, each in its own transaction. Refuses
// (ErrorBD) a database whose version is newer than the program's. `grupo`, when given, is
// told the name of each group of scripts (its folder, "03_recibos") before the first of its
// scripts that runs, with the group's place among those that run and their number.
using AvisoGrupo = std::function<void(const QString& grupo, int numero, int total)>;
void actualizar(BaseDatos& db, Base base, const AvisoGrupo& grupo = {});
// The same with the program's scripts limited to a list (a program of an earlier version).
void actualizar(BaseDatos& db, Base base, const QStringList& scriptsPrograma, const AvisoGrupo& grupo = {});

}
