#pragma once
// The meeting data that the notice and minutes templates print (tags #ASISTENTES#,
// #DEUDORES#, #ORDENDELDIA#, #TEXTODELACTA# ...). The meetings module fills it before it runs
// such a template; the engine only reads it. SumaCoeficientes is cleared when the program ends.
#include <QString>
#include <QStringList>

struct TDatosAsambleaInforme {
    QStringList ListaAsistentes;
    QStringList ListaCoeficientes;
    QString SumaCoeficientes;
    QStringList ListaDeudores;
    QStringList ListaImportesDeudores;
    QStringList ListaOrdenDelDia;
    QString TextoActa;            // rich text (HTML)
    QString TextoConvocatoria;    // rich text (HTML)
};

extern TDatosAsambleaInforme DatosAsambleaInforme;

// The master query of a meeting's notice (`convocatoria`) or minutes: one row per owner of the
// meeting's community that `propietarios` (a condition on CLIENTES C, its values as named
// parameters) selects, by name, with the meeting (:CODASAMBLEA), its community and the
// community's collecting account (blank when the community has none) and its president
// (PRESIDENTE and PRESIDENTE_NOMBRE the name, PRESIDENTE_NIF the tax id; null without one, so
// the president's tags print nothing). Both name the community
// NOMBRECOMUNIDAD; the minutes also NOMBRE, which a tag outside a repeat block reads as the
// agenda item's own NOMBRE.
QString SqlMaestraAsamblea(bool convocatoria, const QString& propietarios);
// The detail condition of both: the meeting's agenda items, applied to the template's source.
inline constexpr const char* kCondicionPuntosAsamblea =
    " WHERE CODCOMUNIDAD =:CODCOMUNIDAD  AND CODASAMBLEA=:CODASAMBLEA ORDER by CODVOTACION";
