#pragma once
// The items of the main window's ribbon: tab, group, sub-menu and caption of each, and what it
// runs. A table of data, so that the ribbon widget only lays it out and tests can read it.
#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct ItemCinta {
    QString pestana;
    QString grupo;      // empty for the group without caption
    QString submenu;    // empty for an item of its own; else the sub-menu's button caption
    QString titulo;
    std::function<void()> ejecutar;
    std::function<bool()> disponible;   // false: the item shows disabled (module not built)
};

// What the main window does itself for a few items.
class AccionesPrincipales {
public:
    virtual ~AccionesPrincipales() = default;
    virtual void CalcularIntereses() = 0;
    virtual bool InteresesDisponible() const = 0;
    virtual void CambiarUsuario() = 0;
    virtual void LocalizarPropietario() = 0;
    virtual void CargarDevoluciones() = 0;
    virtual void CuentasBancariasComunidades() = 0;
    virtual void AbrirManual() = 0;
    virtual void NombreOrdenador() = 0;
    virtual void CompactarCarpetas() = 0;
};

// The eleven tabs, in order.
QStringList PestanasCinta();
// Every item, tab by tab and group by group in the order they are shown. The language
// selector of the tab "TABLAS" (group "Mas", caption "Idioma") is not a button and is not in
// this table.
std::vector<ItemCinta> ItemsCinta(AccionesPrincipales& a);

// The name in the desktop's icon theme of the item's picture (chosen from the caption, and the
// group or sub-menu when the caption says little), and the picture itself. PrepararTemaIconos
// must have run for the theme to be found.
QString NombreIconoCinta(const ItemCinta& it);
QIcon IconoCinta(const ItemCinta& it);
// Takes the desktop's icon theme; when the desktop names none (or only the bare "hicolor"), the
// theme installed with the program ("Adwaita") is used, and it is the fallback of any other.
void PrepararTemaIconos();
