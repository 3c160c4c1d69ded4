#pragma once
// Entry routines of the modules, called by the ribbon and by other modules. Each one is
// declared in the header of its subsystem (entradas_<subsystem>.h) as an `Entrada` object with
// its contract, and becomes live when the module that implements it registers its routine
// (each subsystem's RegistrarEntradas<Subsystem>(), called by the start routine before the main
// window is created). Until then `disponible()` is false: the ribbon shows the item disabled,
// and a call throws EntradaNoDisponible instead of pretending to work.
//
// The contract is applied here, once, before the module's routine runs, so implementations
// must not repeat it:
//  - a permission guard shows its refusal and the routine is not called;
//  - "asks for the community": the community picker BuscarComunidad runs first (it sets
//    CodigoComunidadActual / NombreComunidadActual); when the user cancels, nothing happens.
//  - "reuses its window": when a window of the contract's object name is open (found through
//    the windows-by-name service, VentanaAbierta), it is brought forward before the routine
//    runs; the routine takes it with `ventana<T>(crear)`, which hands back that window and
//    creates (and shows) one only when none is open, so a second copy is never opened. The
//    routine then fills the reused window as it would a new one (a new community, a reload).
#include "Permisos.h"
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

class EntradaNoDisponible : public std::runtime_error {
public:
    explicit EntradaNoDisponible(const char* nombre)
        : std::runtime_error(std::string("Módulo no disponible todavía: ") + nombre) {}
};

struct Contrato {
    bool pideComunidad = false;
    const char* reutilizaVentana = nullptr;   // object name of the reused window
    std::optional<Permiso> permiso;
};

namespace Entradas {
// The community question of the contracts: true when the user chose a community (and it is now
// the current one). The community picker BuscarComunidad asks unless another question is
// installed (tests).
using PreguntaComunidad = std::function<bool()>;
void InstalarPreguntaComunidad(PreguntaComunidad f);
bool HayPreguntaComunidad();
bool PreguntarComunidad();

// The open window of that object name (an MDI child of the main window, else a visible
// top-level window), brought forward: restored when minimised, activated and raised. nullptr
// when none is open or the name is empty.
QWidget* TraerAlFrente(const QString& nombre);
// Shows a newly created module window under that object name: a maximised MDI child of the
// main window, or a top-level window when the main window has no work area (tests). The
// window is freed when it is closed.
void MostrarVentanaModulo(QWidget* w, const QString& nombre);
}

template <typename Firma>
class Entrada;

template <typename R, typename... A>
class Entrada<R(A...)> {
public:
    using Rutina = std::function<R(A...)>;
    explicit Entrada(const char* nombre, Contrato c = {}) : nombre_(nombre), contrato_(c) {}
    Entrada(const Entrada&) = delete;
    Entrada& operator=(const Entrada&) = delete;

    const char* nombre() const { return nombre_; }
    const Contrato& contrato() const { return contrato_; }

    void registrar(Rutina r) { rutina_ = std::move(r); }
    void quitar() { rutina_ = nullptr; }
    bool registrada() const { return bool(rutina_); }
    bool disponible() const { return registrada() && (!contrato_.pideComunidad || Entradas::HayPreguntaComunidad()); }

    // Runs the contract, then the routine. A refused or cancelled call returns R{}.
    R operator()(A... args) const {
        if (!disponible()) throw EntradaNoDisponible(nombre_);
        if (contrato_.permiso && !ComprobarPermiso(*contrato_.permiso)) return vacio();
        if (contrato_.pideComunidad && !Entradas::PreguntarComunidad()) return vacio();
        if (reutiliza()) Entradas::TraerAlFrente(QString::fromUtf8(contrato_.reutilizaVentana));
        return rutina_(std::forward<A>(args)...);
    }

    bool reutiliza() const { return contrato_.reutilizaVentana && *contrato_.reutilizaVentana; }

    // For the routine of a contract that reuses its window: the open window of that name as T
    // (brought forward), else the one `crear()` returns, named and shown as a module window.
    // A window of that name but of another class is not taken: nullptr.
    template <class T, class Crear>
    T* ventana(Crear crear) const {
        const QString nombre = QString::fromUtf8(contrato_.reutilizaVentana ? contrato_.reutilizaVentana : "");
        if (QWidget* w = Entradas::TraerAlFrente(nombre)) return qobject_cast<T*>(w);
        T* nueva = crear();
        if (nueva) Entradas::MostrarVentanaModulo(nueva, nombre);
        return nueva;
    }

private:
    static R vacio() {
        if constexpr (!std::is_void_v<R>) return R{};
    }
    const char* nombre_;
    Contrato contrato_;
    Rutina rutina_;
};

// Shorthands for the contracts of the headers.
namespace Contratos {
inline Contrato comunidad() { return Contrato{true, nullptr, std::nullopt}; }
inline Contrato reutiliza(const char* ventana) { return Contrato{false, ventana, std::nullopt}; }
inline Contrato comunidadReutiliza(const char* ventana) { return Contrato{true, ventana, std::nullopt}; }
inline Contrato permiso(Permiso p) { return Contrato{false, nullptr, p}; }
}
