#pragma once
// Transactions left prepared and never committed ("in limbo") by a workstation that died during
// the two-phase commit of the shared transaction over both databases. Until they are resolved,
// every row they wrote answers "stuck in limbo".
//
// How a workstation is known to run: its connection's row of CONFIRMACION_PUESTO in the main
// database, made when the connection opens (AnotarConexion) and written by the transaction
// itself right before its commit. Reading that row answers "stuck in limbo" once the connection
// that wrote it is gone, and taking it meets a conflict while the connection is still there (its
// workstation runs, and is committing); the engine names the transaction either way. A prepared
// transaction that no row names was committed by an earlier version of the program, whose
// workstation no longer runs on this schema.
//
// The transaction over both databases carries, in each database, the engine's description of
// both parts (each part's database and transaction number, the main database's part first).
// A transaction is this program's own when its description names exactly two parts whose
// database files are the main database's and the reports database's.
#include "Conexion.h"

namespace Limbo {

// What was done with one part.
struct Resolucion {
    bool principal = true;     // a part in the main database (else in the reports database)
    qint64 transaccion = 0;
    bool confirmada = false;   // committed (else rolled back)
};

// Makes this connection's row of CONFIRMACION_PUESTO (nothing on a database without it).
void AnotarConexion(BaseDatos& principal);

// Resolves every transaction of this program left prepared in either database by a workstation
// that no longer runs: both parts are committed when one of them was committed, and rolled back
// otherwise. A transaction whose workstation still runs, or one that is not this program's, is
// left alone. Both databases must be connected, with no transaction of this connection running.
std::vector<Resolucion> Resolver(BaseDatos& principal, BaseDatos& informes);

// The transactions of the database that are prepared and not committed (as the prepare
// recorded them in the database; the engine's limbo information would wait for those of
// connections still there).
std::vector<qint64> Pendientes(BaseDatos& base);

// The parts (database, transaction number) named by a description of a prepared transaction;
// empty when it is not one the engine writes for a transaction over several databases.
struct Parte {
    QString base;
    qint64 transaccion = 0;
};
std::vector<Parte> Partes(const QByteArray& descripcion);

}  // namespace Limbo
