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
