#pragma once
// The text lines that notices and minutes print for their meeting tags (debtors, attendees,
// coefficients, agenda items), each as the document expects it: trimmed, padded on the right
// (or cut) to its width, "\r" starting a new paragraph.
#include "DatosAsambleaInforme.h"
#include "Money.h"
#include <QDate>
#include <QString>
#include <QStringList>

namespace ReglasActas {

// The debtor's name: 67 wide in a notice, 65 in minutes.
QString LineaDeudor(const QString& nombre, bool acta);
// The pending amount with two decimals and "." as decimal mark, 10 wide.
QString LineaImporteDeudor(Money saldo);
// An attendee: with a proxy name + " *Rep.Por(" (" *Rep.Per(" in Catalan) + proxy + ")" 75
// wide; without one the name 50 wide, followed by " " and the NIF in a constituent meeting.
QString LineaAsistente(const QString& nombre, const QString& representante, bool catalan, bool constitutiva,
                       const QString& nif);
// The attendee's properties: two blanks and the text, 72 wide.
QString LineaPropiedades(const QString& departamentos);
// The coefficient with "." as decimal mark, 10 wide; a second "\r" when the properties take a
// second line.
QString LineaCoeficiente(double coeficiente, bool conPropiedades);
// The attendees' coefficient total, two decimals, "." as decimal mark, not padded.
QString SumaCoeficientes(Money suma);
// An agenda item: its number, a blank and its wording.
QString LineaPunto(int codigo, const QString& nombre);

// Empties a generation run's own temporary folder: its plain files and the links in it (a link
// is removed itself, never what it points at); subfolders and failures are left alone.
void LimpiarTemporales(const QString& carpeta);

// ---- The data of a generation run ---------------------------------------------------------

// RELLENA_ASAMPEND for the meeting at the date (committed), then one name and one amount line
// per debtor row of this meeting, by name (names 67 wide in a notice, 65 in minutes).
void LeerDeudores(TDatosAsambleaInforme& d, int comunidad, int asamblea, const QDate& fecha, bool acta);

// A notice: the debtors at the date and the notice text (CONV).
TDatosAsambleaInforme DatosConvocatoria(int comunidad, int asamblea, const QDate& fechaDeudores);

struct OpcionesActa {
    bool propiedades = true;     // each attendee's properties on a line of their own
    bool catalan = false;        // the proxy marker in Catalan
    bool constitutiva = false;   // the NIF after an attendee without a proxy
};
// Minutes: the attendance rows with ASISTE "S" by name (attendee, properties and coefficient
// lines, the coefficients' total), the debtors at the date, the agenda items by number and
// the minutes text (ACTA). The attendance rows are read as they are: the caller refreshes
// them first.
TDatosAsambleaInforme DatosActa(int comunidad, int asamblea, const QDate& fechaDeudores, const OpcionesActa& o);

// The chosen owners' documents of the meeting: into the word processor through the chosen
// template, one copy per owner with the meeting's agenda items; or, by mail, handed to the
// mailing of documents with CodigoAsambleaActual set to the meeting. A template error is
// thrown (ErrorPlantilla).
void GenerarDocumentos(bool convocatoria, int asamblea, const QStringList& propietarios, const QString& plantilla,
                       bool porMail);

}  // namespace ReglasActas
