#pragma once
// The owners chosen for a circular ("Envío masivo de cartas y correos electrónicos") and for
// the mass text messages: the selection boxes, the rules between them, the selection itself
// and the marks (CLIENTES.MARCA, "S" chosen) it leaves, shared by every workstation.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

// ---- The shared marks ----------------------------------------------------------------------

namespace TextosMarcas {
inline constexpr const char* kOcupadas = "Otro puesto está usando las marcas de esta comunidad; inténtelo de nuevo";
}
// Runs a write of the shared marks (of owners, suppliers or communities). Another workstation
// holding them (a lock conflict) is the refusal kOcupadas (ErrorRegla); the caller's unit
// undoes what was written, and the window keeps its ticks.
void EscribirConMarcas(const std::function<void()>& escribir);

// ---- Circulars -----------------------------------------------------------------------------

struct FiltroMailing {
    bool todos = true;            // "A todos los propietarios"
    bool domiciliados = false;    // "Solo a los domiciliados"
    bool noDomiciliados = false;  // "Solo a los no domiciliados"
    bool deudas = false;          // "Solo a los que tienen deudas"
    bool presidente = false;      // "Solo al presidente de la comunidad"
    bool sinMail = false;         // "Solo los que no tiene mail"
    bool devueltos = false;       // "A los que tienen recibos devueltos"
    QStringList idiomas;          // the ticked languages; "1" always counts
};

enum class CasillaMailing { Todos, Domiciliados, NoDomiciliados, Deudas, Presidente, SinMail, Devueltos };
// The rules applied when a box is ticked (the box itself already ticked in `f`).
void MarcarCasillaMailing(FiltroMailing& f, CasillaMailing c);

// The owners of the community the boxes select, each once, by name. Clears the community's
// marks and marks the selected ones, as one unit committed at its end.
QList<int> CreaFiltroMailing(int comunidad, const FiltroMailing& f);

// The same owners, each once, by name, without touching any mark ("Cambiar comunidad").
QList<int> SeleccionMailing(int comunidad, const FiltroMailing& f);

// The window's ticks written back (only MARCA, by code), no commit of its own.
void EscribirMarcas(const QList<QPair<int, bool>>& marcas);

// ---- Text messages -------------------------------------------------------------------------

enum class FiltroEnvios { Todos, Domiciliados, Deudas, Devueltos };
// The owners listed (an owner with several direct-debited properties once per property), by
// name; with `marcarLista` the community's marks are cleared and the listed ones marked, one
// unit committed (without it nothing is written).
QList<int> CreaFiltroEnvios(int comunidad, FiltroEnvios f, bool marcarLista = true);
// The stored mobiles (FAX) of the community's marked owners whose text is not blank, by name.
QStringList MovilesMarcados(int comunidad);
