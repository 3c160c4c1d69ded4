#pragma once
// What a transaction over several databases knows of its parts, kept beside the transaction:
// which databases its statements wrote since its last commit, and who watches the steps of its
// commit. Over both databases the commit has two phases only when both hold writes: first both
// prepare (each can still undo its part, and will not lose it), then each commits. When at most
// one of them was written, each part commits on its own, the unwritten ones first and the
// written one last, and nothing is ever left prepared (a prepared transaction left by a
// workstation that dies waits for the next start to resolve it).
#include "Conexion.h"
#include <functional>

// A statement on `base` may have written in the transaction (Transaccion::anotarEscritura()
// without a database counts for all of them).
void AnotarEscrituraEn(Transaccion& tr, const BaseDatos& base);
// True when a statement may have written in `base` since the last commit or commit-retaining.
bool EscritaEn(const Transaccion& tr, const BaseDatos& base);

// The steps of Transaccion::commit() as they happen, for the tests that stop a workstation
// there: the start, the prepare (only with two phases), each database's part, the end.
enum class PasoConfirmacion { Inicio, Preparada, ParteConfirmada, Terminada };
void ObservarConfirmacion(Transaccion& tr, std::function<void(PasoConfirmacion)> observador);
