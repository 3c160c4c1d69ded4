#pragma once
// The listings of the owners file: the owners and properties of a community with the quota of
// each property, the properties of one owner with their quota and debt, and the spreadsheet
// export of the owners list. The rows are built here (testable without windows); the templates
// live in the "informes" folder.
#include "Money.h"
#include <QString>
#include <memory>

class FuenteInforme;
class QAbstractItemModel;
class QWidget;
class TablaInforme;

namespace ListadosFicha {

// The quota of a property's next receipt: CALCULACUOTA with month 1, year 1, no receipt, no
// consumption-only or quota-only choice, the zero date.
struct Cuota {
    Money principal, iva;
    Money total() const { return principal + iva; }
};
Cuota CuotaRecibo(int comunidad, int inmueble);

// "select nif,nombre,codigo from comunidad" of one code (fsComunidad).
std::shared_ptr<TablaInforme> Comunidad(int comunidad);
// C.APEYNOM, C.NIF and every column of INMUEBLES of the community's properties with their
// owners, plus IMPORTE: the quota without VAT. Ordered by APEYNOM, DEPARTAMENTO, or with
// `porPropiedad` by CODIGOFINCA, DEPARTAMENTO, APEYNOM.
std::shared_ptr<TablaInforme> PropietariosPropiedades(int comunidad, bool porPropiedad);

// "Listado de propietarios y propiedades": the listing previewed with its template
// ("propietariosinmuebles", by property "propietariosinmuebles2"). False when nothing was shown.
bool ImprimirPropietariosPropiedades(int comunidad, bool porPropiedad, QWidget* padre);
// "Imprimir el listado" of the properties page ("propi_saldos"): the owner's properties
// (fsInmueblesP) with the community (fsComunidad) and the listing by owner (fsListado).
bool ImprimirPropiedadesPropietario(int comunidad, std::shared_ptr<TablaInforme> propiedades, QWidget* padre);

// The grid as a spreadsheet (.xlsx) in the temporary folder, opened on the desktop; when the
// desktop cannot open it, the message of the receipts ledger. Returns the file written.
QString ExportarExcel(QAbstractItemModel& modelo, const QString& titulo);
inline constexpr const char* kSinExcel = "No se ha podido iniciar, debe tener instalado Microsoft Excel.";

}  // namespace ListadosFicha
