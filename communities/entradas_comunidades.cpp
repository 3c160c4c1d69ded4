/*
 * Binds each communities entry of the Entradas registry to the function that opens its window.
 * Entries without arguments act on the current community, read from the global
 * CodigoComunidadActual; an empty or non-numeric code gives 0 through toInt. The parameterised
 * entries take the community explicitly.
 */
#include "entradas_comunidades.h"
#include "ClienteFinca.h"
#include "ReglasClienteFinca.h"
#include "defines.h"
#include "uClientes.h"
#include "uComunidadGrupo.h"
#include "uDivision.h"
#include "uTipoFincas.h"
#include "utiles.h"
#include "entradas_bancos.h"
#include "uComunidad.h"
#include "uHistoricoComu.h"
#include "ulistadoClientes.h"
#include "ulistadocomunidades.h"
#include "uCuestionarioEditor.h"
#include "ugeolocaliza.h"

namespace Entradas {

void RegistrarEntradasComunidades() {
    // The windows of the communities subsystem register here as they are built.
    // Division, property types and distribution groups.
    AbrirDivision.registrar([] { AbrirDivisionDe(CodigoComunidadActual.toInt(), 0); });
    // Both current-community globals are set first, so code that reads them afterwards sees the
    // chosen community and its name.
    AbrirDivisionComunidad.registrar([](int comunidad, int propiedad) {
        CodigoComunidadActual = QString::number(comunidad);
        NombreComunidadActual = DameNombreComunidad(comunidad);
        AbrirDivisionDe(comunidad, propiedad);
    });
    // The leading "::" selects the global window function; unqualified, the name inside this
    // namespace would be the entry itself.
    AbrirTiposFinca.registrar([] { ::AbrirTiposFincaComunidad(CodigoComunidadActual.toInt()); });
    AbrirTiposFincaComunidad.registrar([](int comunidad) { ::AbrirTiposFincaComunidad(comunidad); });
    NuevoGrupoComunidad.registrar([](int comunidad) { NuevoGrupoComunidadDe(comunidad); });
    ModificarGrupoComunidad.registrar([](int comunidad, int grupo) { ModificarGrupoComunidadDe(comunidad, grupo); });
    // Owners, and the owners, tenants and representatives of the properties.
    AbrirPropietarios.registrar([] { AbrirPropietariosDe(CodigoComunidadActual.toInt(), 0, false); });
    AbrirPropietariosComunidad.registrar([](int comunidad, int propietario) {
        AbrirPropietariosDe(comunidad, propietario, false);
    });
    // Opens the same window as above with porCodigo true, which makes AbrirPropietariosDe reset
    // the current-community globals from the given code once the window is set up.
    AbrirPropietariosPorCodigo.registrar([](int comunidad, int propietario) {
        AbrirPropietariosDe(comunidad, propietario, true);
    });
    // The two forms differ in title: this one uses the current community's name with one prefix,
    // and the other uses the name passed in with another prefix.
    AbrirClienteFinca.registrar([] {
        AbrirClienteFincaDe(CodigoComunidadActual.toInt(), QString::fromUtf8(TextosClienteFinca::kPrefijoTitulo) +
                                                              NombreComunidadActual);
    });
    AbrirClienteFincaComunidad.registrar([](int comunidad, const QString& nombre) {
        AbrirClienteFincaDe(comunidad, QString::fromUtf8(TextosClienteFinca::kPrefijoTituloComunidad) + nombre);
    });
    // These entries forward straight to global functions of the same signature, passed as
    // pointers.
    AbrirListadoComunidades.registrar(&::AbrirListadoComunidades);
    AbrirComunidadesInactivas.registrar(&::AbrirComunidadesInactivas);
    AbrirListadoPropietarios.registrar(&::AbrirListadoPropietarios);
    AbrirListadoPropietariosComunidad.registrar(&::AbrirListadoPropietariosComunidad);
    ConsultarComunidad.registrar(&::ConsultarComunidad);
    AbrirCuestionarioEditor.registrar(&::AbrirCuestionarioEditorVentana);
    AbrirGeolocalizacion.registrar(&::AbrirGeolocalizacion);
}

}  // namespace Entradas
