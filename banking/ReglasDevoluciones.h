#pragma once
// The banks' return files: reading the returned transactions (an XML file, elements matched by
// local name whatever their prefix), the list of the receipts they name, the checks of the
// charge page, and applying every return of the file in one unit. On the given data module
// (dm by default); database errors (ErrorBD) go to the caller unless a routine says otherwise.
#include "ErrorRegla.h"
#include "Money.h"
#include "moduloDatos.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>
#include <stdexcept>

namespace TextosDevoluciones {
inline constexpr const char* kTitulo = "Fichero de Devoluciones";
inline constexpr const char* kPaginaGastos = "Incluir gastos de devolución al recibo";
inline constexpr const char* kNotaGastos =
    "Puede incluir un gasto de devolución, que se sumará al importe del recibo";
inline constexpr const char* kConcepto = "GASTOS DE DEVOLUCION";
inline constexpr const char* kGrabarGasto = "Grabar el gasto tambien en la comunidad";
inline constexpr const char* kNoEncontrado = "RECIBO NO ENCONTRADO EN LA BASE DE DATOS";
inline constexpr const char* kVarios = "VARIOS RECIBOS CON ESTA REFERENCIA: NO SE APLICA";
inline constexpr const char* kYaDevuelto = "RECIBO YA DEVUELTO: NO SE APLICA";
inline constexpr const char* kFecha = " Fecha devolución: ";
inline constexpr const char* kMotivo = "Incorriente";
inline constexpr const char* kMovimiento = "Devolución recibo ";
inline constexpr const char* kAplicadas = "las devoluciones se han aplicado correctamente";
inline constexpr const char* kEs2119 =
    "El fichero es del formato antiguo 2119: no contiene devoluciones SEPA que se puedan aplicar";
inline constexpr const char* kNadaAplicable =
    "El fichero no contiene ningún recibo cobrado que se pueda devolver";
inline constexpr const char* kYaCargado =
    "Este fichero de devoluciones ya se aplicó el %1 en el puesto %2: no se aplicará de nuevo";
inline constexpr const char* kMalFormado =
    "El fichero de devoluciones está incompleto o mal formado (línea %1): %2";
inline constexpr const char* kNoSeLee = "No se puede leer el fichero %1: %2";
inline constexpr const char* kFallo =
    "No se ha aplicado ninguna devolución: error en el recibo %1: %2";
inline constexpr const char* kOtroPuesto =
    "Otro puesto está aplicando devoluciones de estos recibos en este momento; inténtelo de nuevo "
    "cuando termine";
inline constexpr const char* kOmitidos =
    "Estos recibos ya estaban devueltos (otro puesto los devolvió) y no se han aplicado: ";
inline constexpr const char* kFechaInvalida = "Fecha de grabación inválida";
inline constexpr const char* kCuentaNoExiste = "La cuenta no está dada de alta";
inline constexpr const char* kSinCuenta = "Debe indicar la cuenta contable";
inline constexpr const char* kSinImporte = "Debe indicar el importe de la devolución";
inline constexpr const char* kSinDescripcion = "Debe indicar la descripción del documento";
}

class ErrorDevoluciones : public ErrorRegla {
public:
    using ErrorRegla::ErrorRegla;
};

// ---- Reading the file -----------------------------------------------------------------------

// One returned transaction: its OrgnlEndToEndId and the date the file gives it (its own
// IntrBkSttlmDt, else the file's group-level one; empty when the file gives none).
struct TransaccionDevuelta {
    QString referencia;
    QString fechaTexto;   // as the file writes it (YYYY-MM-DD)
    QDate fecha;          // invalid: none given, today is used
};

struct FicheroDevoluciones {
    QVector<TransaccionDevuelta> transacciones;
    bool conFechas = false;   // some IntrBkSttlmDt in the file
    bool es2119 = false;      // an old "2119" text file: nothing to apply
    QString huella;           // SHA-256 of the bytes, hex
    QString nombre;
};

// The transactions of a return file, in file order. A transaction is the element that holds an
// OrgnlEndToEndId as a child; a date inside it (at any depth) is its own. A file whose first
// line begins with "2119" and that holds no OrgnlEndToEndId gives es2119 and nothing else.
// Throws ErrorDevoluciones (kMalFormado naming the line) for a truncated or malformed file.
FicheroDevoluciones LeerDevoluciones(const QByteArray& bytes);
FicheroDevoluciones LeerFicheroDevoluciones(const QString& fichero);

// ---- The list -------------------------------------------------------------------------------

enum class EstadoDevolucion { Aplicable, NoEncontrado, Varios, YaDevuelto };

struct LineaDevolucion {
    TransaccionDevuelta t;
    EstadoDevolucion estado = EstadoDevolucion::NoEncontrado;
    int recibo = 0;       // VOLUNTA.CODRECAUDACION when Aplicable
    QString nombre;       // holder's name, or the text of the state
    // The line shown: reference + "..." + name, and " Fecha devolución: " + date when the file
    // carries dates.
    QString texto(bool conFechas) const;
};

struct ListaDevoluciones {
    QVector<LineaDevolucion> lineas;
    bool conFechas = false;
    QString huella, nombre;
    // Why the list cannot be applied (a "2119" file, nothing applicable, a file applied
    // before); empty when it can.
    QString aviso;
    bool aplicable() const { return aviso.isEmpty(); }
    QStringList textos() const;
};

// Each transaction with the receipt its reference names: the VOLUNTA rows of that REFRECIBO
// with a paid principal above 0 (one: applicable; several: listed, not applied); none such
// but one returned: already returned; else not found.
ListaDevoluciones ListarDevoluciones(const FicheroDevoluciones& f, Tdm& m = *dm);

// ---- The charge page and applying ------------------------------------------------------------

struct GastosDevolucion {
    QDate fechaAlta;        // date of the expense (today when the window opens)
    QString cuenta;         // ledger account of the charge
    Money importe;          // charge added to each returned receipt
    bool grabarGasto = false;
    QString descripcion;    // of the expense
};

struct FalloGastos {
    QString texto;
    QString campo;          // "edFechaAlta", "edCuenta1", "edImp1", "Eddescripcion"
    bool vaciarCuenta = false;
};
// The checks before applying, stopping at the first failure.
std::optional<FalloGastos> ValidarGastosDevolucion(const GastosDevolucion& g, Tdm& m = *dm);

struct ResultadoDevoluciones {
    int aplicadas = 0;
    QStringList omitidas;   // references found returned when re-read under the lock
};

// Applies every applicable line in one unit committed at its end: per receipt (locked and read
// again) DEVUELTO "S", the return date (the file's, else today; on or before the end of the
// community's last closed settlement it becomes today) and the reason, ELIMINACOBRO with "S",
// the charge (SPGASTO_DEVOLUCION) when an amount and an account are given, with "grabarGasto"
// the community's paid expense (the expenses' one save, then DARCOBROGASTO from the receipt's
// collecting account), and the history line with the amount undone. One record of the file.
// Any failure rolls the whole file back and throws ErrorDevoluciones (kFallo naming the
// reference, or kOtroPuesto for a receipt another workstation holds). The expense goes through
// the expenses' one save, which works on dm. `progreso` (optional) hears each line done.
ResultadoDevoluciones AplicarDevoluciones(const ListaDevoluciones& l, const GastosDevolucion& g, Tdm& m = *dm,
                                          const std::function<void(int, int)>& progreso = {});
