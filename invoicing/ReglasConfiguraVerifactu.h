#pragma once
// The invoice-register settings (the one VERIFACTU row) apart from their window: the texts
// the window offers, the checks of "Grabar" in their order, the default row of a first
// opening, the save with the company record, and the closing of settings never saved.
#include <QDate>
#include <QString>
#include <optional>

class BaseDatos;
class Transaccion;

namespace TextosConfiguraVerifactu {
inline constexpr const char* kCaption = "Configuración Verifactu";
inline constexpr const char* kPregunta =
    "Debe indicar cual es la situación de la empresa en referencia a este Reglamento VERI*FACTU:";
inline constexpr const char* kObligada =
    "Si, esta empresa es contribuyente del impuesto de Sociedades o Autónomo y tiene que aplicar el reglamento "
    "VERI*FACTU de forma obligatoria en el inicio del plazo fijado por la aeat";
inline constexpr const char* kNoObligada =
    "No, esta empresa no tiene que aplicar el Reglamento VERI*FACTU al estar fuera de su ámbito de aplicación por:";
inline constexpr const char* kMotivos[5] = {"Estar ubicada fuera del territorio de aplicación",
                                            "Estar acogida al S.I.I.", "Estar acogida a TicketBai/BATUZ",
                                            "Tener un acuerdo de no aplicación (Art. 5 RD 1007/2023)",
                                            "Ser una emprea de pruebas o formación"};
inline constexpr const char* kTiposFactura[2] = {
    "F1 Factura ( artículo 6 , 7.2 y 7.3 del RD 1619/2012 )",
    "F2 Factura simplificada y Factura sin identicar al destinatario artículo 6.1.d ) RD 1619/2012"};
inline constexpr const char* kImpuestos[3] = {"01 - IVA", "02 - IPSI ( Ceuta y Melilla )", "03 - IGIC ( Canarias )"};
inline constexpr const char* kSinObligacion =
    "Debe indicar si la empresa / autónomo está obligado a aplicar el reglamento VERIFACTU";
inline constexpr const char* kSinMotivo =
    "Debe indicar el motivo por el cual no está obligado a aplicar el reglamente VERIFACTU";
inline constexpr const char* kSinNombre = "Debe indicar el nombre fiscal de la empresa/autónomo";
inline constexpr const char* kSinCif = "Debe indicar el cif de la empresa/autónomo";
inline constexpr const char* kSinImpuesto = "Debe indicar el tipo de impuesto";
inline constexpr const char* kFechaIncorrecta = "La fecha de inicio indicada es incorrecta";
inline constexpr const char* kConfirmar =
    "ATENCION: Atendiendo al reglamento RD 1007/2023 se notificará a la aeat la opción elegida así como los "
    "posibles cambios que pueda realizar en dicha configuración. ¿Está seguro de grabar los cambios y realizar el "
    "envío?";
inline constexpr const char* kPestanaHistorico = "Histórico de cambios";
inline constexpr const char* kCertificadoNoAbre =
    "El certificado no se puede abrir con esa contraseña o el fichero no es un certificado PKCS#12";
inline constexpr const char* kCertificadoGuardado = "Certificado guardado: ";
}

// What the window edits.
struct DatosConfigVerifactu {
    QString obligada;      // "S", "N" or empty (no choice)
    QString motivo;        // "1".."5" or empty
    QString nombre;
    QString cif;
    QString impuesto;      // one of kImpuestos
    int tipoFactura = 0;   // 0 F1, 1 F2
    QDate fechaInicio;
};

// The earliest start date the agency accepts.
inline const QDate kPrimeraFechaVerifactu{2025, 10, 1};

// The first failed check of "Grabar" (its text), or nothing.
std::optional<QString> ComprobarConfigVerifactu(const DatosConfigVerifactu& d);

// The row, inserted with its defaults (F1, start 01/01/2027, the company's name and tax id) and
// committed when there is none. True when it was inserted now.
bool AsegurarFilaVerifactu(BaseDatos& db, Transaccion& tr);
DatosConfigVerifactu LeerDatosConfigVerifactu(BaseDatos& db, Transaccion& tr);
// Writes the row (TIPOFACTURA and DESTIPOFACTURA from the type, DISPOSITIVO) and the company's
// NOMBRE (first 60 characters, trimmed) and CIF (trimmed) as one unit, then commit-retaining.
void GrabarConfigVerifactu(BaseDatos& db, Transaccion& tr, const DatosConfigVerifactu& d, const QString& dispositivo);
// Closing unsaved: deletes the row only while the database still holds it unsaved (no
// obligation or no computer), so another workstation's saved settings stay; then commits.
// True when it deleted the row.
bool DescartarConfigSinGrabar(BaseDatos& db, Transaccion& tr);
