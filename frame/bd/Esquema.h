#pragma once
// The schema of both databases, carried by the program in two kinds of file:
//  - versioned scripts, :/db/datos/<group>/<script>.sql for the main database and
//    :/db/informes/... for the reports database: what happens once and in order (tables,
//    columns, indexes, generators, exceptions, data changes). A database applies each once.
//  - routine files, :/db/<database>/rutinas/<kind>/<NAME>.sql (kind: procedimientos,
//    disparadores, vistas, funciones): one per stored procedure, trigger, view or function,
//    holding its current definition (CREATE OR ALTER). After the versioned scripts, every
//    routine file whose statements differ from what the database last received is applied,
//    callees before their callers.
// A versioned script whose one-time data step needs a routine as it is now names it with the
// statement "APLICAR RUTINA <kind>/<NAME>", which applies that file there (when the database
// lacks it); a step that needs a routine as it was when the script was written keeps that
// definition inline.
// The table ESQUEMA_VERSION records what a database has: its VERSION row (the number of
// versioned scripts known when it was last brought up to date); ESQUEMA_SCRIPTS one row per
// applied versioned script and one per routine file, "rutinas/<kind>/<NAME>.sql#<fingerprint>".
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

// Versioned script resource names of a database in the order they are applied.
QStringList scripts(Base base);
// Routine file resource names of a database (in name order).
QStringList rutinas(Base base);
// The schema version of this program for that database (its number of versioned scripts).
int versionPrograma(Base base);
// The version a database records, or 0 when it has no version table.
int versionBase(BaseDatos& db);

// Splits a script into statements; "SET TERM x ;" changes the terminator (for PSQL bodies).
QStringList dividirSentencias(const QString& script);

// Applies every versioned script that the database lacks, each on its own, then every routine
// file it lacks. One workstation at a time: another one starting meanwhile waits, then finds
// the work done. Refuses (ErrorVersion) a database whose version is newer than the program's
// or that records a script or routine file the program does not know. `grupo`, when given, is
// told the name of each group of versioned scripts (its folder, "03_recibos") before the first
// of its scripts that runs, with the group's place among those that run and their number.
using AvisoGrupo = std::function<void(const QString& grupo, int numero, int total)>;
void actualizar(BaseDatos& db, Base base, const AvisoGrupo& grupo = {});
// The same with the program's versioned scripts limited to a list (an earlier program's
// scripts); routine files are applied only where a script names them.
void actualizar(BaseDatos& db, Base base, const QStringList& scriptsPrograma, const AvisoGrupo& grupo = {});
// The same with both lists given (routine files may be files of the disk).
void actualizar(BaseDatos& db, Base base, const QStringList& scriptsPrograma, const QStringList& rutinasPrograma,
                const AvisoGrupo& grupo = {});

}
