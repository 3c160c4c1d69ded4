#pragma once
// Rules of the changes to one receipt: its holder, its direct-debit account, the split of one
// property into a receipt of its own; the text of the detailed listing's lines and the settlement
// layout the batch printouts use. Each change is one unit with its history line inside, and one
// commit at its end (left to the caller when it holds a unit of its own).
#include "Money.h"
#include <QString>
#include <QVariant>
#include <vector>

class Tdm;
extern Tdm* dm;

namespace TextosRecibo {
inline constexpr const char* kTituloTitular = "Cambia el titular del Recibo";
inline constexpr const char* kSinPropietario = "Debe indicar el nuevo propietario";
inline constexpr const char* kSeguroTitular = "¿Está seguro de realizar el cambio de titularidad?";
inline constexpr const char* kTitularCambiado = "El cambio se ha realizado correctamente";
inline constexpr const char* kErrorTitular = "No se ha podido realizar el cambio de titular ";
inline constexpr const char* kMaquinaTitular = "CAMBIO TITULAR,ANTERIOR TITULAR:";
inline constexpr const char* kTituloDomi = "Cambia la domiciliación de un recibo";
inline constexpr const char* kIbanIncorrecto = "El número de cuenta IBAN no es correcto";
inline constexpr const char* kDomiCambiada = "La domiciliación se ha cambiado correctamente";
inline constexpr const char* kCambioDomi = "Cambio Domiciliación ";
inline constexpr const char* kTituloHistorico = "Histórico del recibo";
inline constexpr const char* kTituloPagos = "Historial pagos";
inline constexpr const char* kTituloDivide = "Divide un recibo en varios";
inline constexpr const char* kSinPropiedadDivide = "Debe seleccionar la propiedad que desea extraer";
inline constexpr const char* kDivideHecho = "El proceso ha finalizado correctamente";
inline constexpr const char* kTituloListado = "Listado detallado";
inline constexpr const char* kPlantillaListado = "\\informes\\listadodetallado.fr3";
inline constexpr const char* kTituloModelo = "Seleccione el modelo de liquidación";
inline constexpr const char* kFicheroModelo = "liqui_montrel.ini";
}

// ---- Holder -------------------------------------------------------------------------------

// An owner of the community as the list offers it.
struct PropietarioLista {
    int codigo = 0;
    QString nombre;
};
// The community's owners by name (two may share a name: each keeps its key).
std::vector<PropietarioLista> PropietariosComunidad(int comunidad, Tdm& m = *dm);
// CAMBIATITULAR with the chosen owner's key and the history line naming the previous holder.
void CambiarTitular(int recibo, int nuevoPropietario, const QString& anteriorTitular, Tdm& m = *dm);

// ---- Direct-debit account -----------------------------------------------------------------

struct CuentaRecibo {
    QString iban, banco, sucursal, cuenta1, cuenta2, cuenta3;
};
// ValidarCuentaRecibo: an empty bank passes; a Spanish IBAN has its six groups padded with
// zeros to four; outside Spain it passes; otherwise the IBAN check. False when refused.
bool ValidarCuentaRecibo(CuentaRecibo& c);
// The history text of the change: "Cambio Domiciliación " + bank, branch and the three groups.
QString TextoCambioDomiciliacion(const CuentaRecibo& c);
// Writes the account (with a new reference and an empty holder) and its history line.
void GrabarDomiciliacion(int recibo, const CuentaRecibo& c, Tdm& m = *dm);

// ---- Split --------------------------------------------------------------------------------

struct PropiedadRecibo {
    int codigo = 0;
    QString departamento;
};
// The distinct properties of the receipt's lines, by department.
std::vector<PropiedadRecibo> PropiedadesRecibo(int recibo, Tdm& m = *dm);
// The list line: the code padded to 10 characters and the department.
QString LineaPropiedad(const PropiedadRecibo& p);
// The property code of a list line (its first nine characters).
int PropiedadDeLinea(const QString& linea);
// SEGREGAR2 as one unit with its commit; returns the new receipt's code.
int SegregarPropiedad(int recibo, int propiedad, Tdm& m = *dm);

// ---- Detailed listing ---------------------------------------------------------------------

// The calculated DESCONCEPTO of an item: the concept when the line has no readings, otherwise
// "L.ANT:a L.ACT:b=c" with each number as %8.2f trimmed; padded or cut to 40 characters.
QString DescripcionLineaDetallada(const QString& concepto, const QVariant& lecturaAnt, const QVariant& lecturaAct,
                                  const QVariant& consumo);

// ---- Settlement layout --------------------------------------------------------------------

// The model (1, 2 or 3) remembered in liqui_montrel.ini of the folder (1 when none).
int LeerModeloLiquidacion(const QString& carpeta);
void GuardarModeloLiquidacion(const QString& carpeta, int modelo);
