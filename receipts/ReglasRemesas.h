#pragma once
// Rules of the issuing batches: creating a batch, deciding who receives which receipt of a
// property and with which name, address and bank data, issuing a batch's receipts from the
// quotas (VOLUNTA_I and the procedures around it), and deleting a batch or one receipt.
// Everything runs on dm->datos and the shared transaction; no routine here commits: the
// window wraps a whole run in one savepoint and commits once it has gone through.
#include "Money.h"
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

namespace TextosRemesas {
inline constexpr const char* kSinTexto = "Debe indicar el texto de la Remesa";
inline constexpr const char* kFechaInvalida = "Fecha de grabación inválida";
inline constexpr const char* kCargoAnterior = "La fecha de cargo no puede ser anterior a la fecha de emision";
inline constexpr const char* kCerrada =
    "La fecha de emision es incorrecta, existe una liquidación de ejercicio \r\ncerrada con fecha posterior.";
inline constexpr const char* kSinDepartamento = "Debe seleccionar algún departamento";
inline constexpr const char* kSinComunidad = "Debe seleccionar alguna comunidad";
inline constexpr const char* kSinCuentas =
    "La comunidad no tiene cuentas bancarias de cobro; debe darlas de alta antes de generar recibos";
inline constexpr const char* kComunidadesCerradas =
    "Las siguientes comunidades tienen una liquidación de ejercicio cerrada con fecha posterior a la "
    "fecha de emisión, o no tienen cuentas bancarias de cobro, y no se generarán:";
inline constexpr const char* kContinuarSinEllas = "¿Desea generar los recibos del resto de comunidades?";
inline constexpr const char* kSinRecibos = "No existen recibos para generar en la comunidad ";
inline constexpr const char* kSinRecibosFin = " con esta fecha de emisión";
inline constexpr const char* kEspere = "Espere un momento ...";
inline constexpr const char* kCancelada = "Generación cancelada: no se ha grabado ningún recibo";
inline constexpr const char* kErrorGeneracion = "No se han generado los recibos. ";
inline constexpr const char* kEnCierre =
    "Este remesa no se puede eliminar porque tiene recibos que \r\nestán incluidos en un cierre de ejercicio";
inline constexpr const char* kSeguroRemesa = "¿Está seguro de eliminar la remesa actual?";
inline constexpr const char* kTieneCobrados = "La remesa tiene recibos cobrados, ¿Está seguro de eliminarlos?";
inline constexpr const char* kAtencionCobrados =
    "ATENCIÓN: Si continua se eliminarán los recibos cobrados de \r\nesta remesa, ¿Desea continuar?";
inline constexpr const char* kCobrosEliminados = "Se han eliminado todos los cobros de la remesa";
inline constexpr const char* kCobroNoBaja =
    "No se han podido eliminar todos los cobros del recibo de %1: el pago pendiente no disminuye";
inline constexpr const char* kPagoEnCierre =
    "No es posible eliminar este pago, porque está incluido en una liquidación de \r\nejercicio, para "
    "eliminar el pago debe eliminar previamente la liquidación.";
inline constexpr const char* kReciboCobrado = "No se puede eliminar el recibo actual porque está cobrado";
inline constexpr const char* kAnulacionCobro = "Anulación Cobro ";
inline constexpr const char* kOtroPuestoEmitiendo =
    "Otro puesto está emitiendo los recibos de esta comunidad; inténtelo cuando termine";
inline constexpr const char* kComunidadesOcupadas =
    "Otro puesto está emitiendo los recibos de las siguientes comunidades, que no se han generado; "
    "inténtelo cuando termine:";
}

// A refusal of a rule, with the text the user sees.
class ErrorRemesa : public std::runtime_error {
public:
    explicit ErrorRemesa(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
    const QString& texto() const { return texto_; }

private:
    QString texto_;
};

// Another workstation is issuing the community's receipts at this moment.
class EmisionOcupada : public ErrorRemesa {
public:
    EmisionOcupada() : ErrorRemesa(QString::fromUtf8(TextosRemesas::kOtroPuestoEmitiendo)) {}
};

// The user cancelled a generation run.
class EmisionCancelada : public std::runtime_error {
public:
    EmisionCancelada() : std::runtime_error("cancelada") {}
};

// ---- Batches -------------------------------------------------------------------------------

// Inserts a batch (key from CODREMESAS) and returns its code: the text (or the alternative
// text when usarAlternativo is "S") cut to 50 characters, NUMERORECIBOS and EUROTOTAL 0, FALTA
// today, APLICADO_DOMI "N".
int CrearRemesa(int comunidad, const QString& texto, const QString& soloConsumos, const QDate& fechaCargo,
                const QDate& fechaEmision, const QString& usarAlternativo, const QString& pagoAutomatico,
                const QString& textoAlternativo);
// Deletes the batches that hold no receipt (skipping one another workstation is filling).
void BorrarRemesasVacias();
// The collecting accounts of a community (COMUN_CUENTASCLIENTE), in query order.
struct CuentaCobro {
    int codigo = 0;
    QString texto;   // as the lists show it
    QString alias;
};
std::vector<CuentaCobro> CuentasCobroComunidad(int comunidad);
// The text of an account in the lists: in Spain IBAN, BANCO, SUCURSAL, CUENTA1..3 joined by
// single blanks; elsewhere CUENTA_AMERICA.
QString TextoCuenta(const QString& pais, const QStringList& partesEspana, const QString& cuentaAmerica);

// ---- The checks of the new-batch dialogs -------------------------------------------------

// The first failed check of the batch data, in the dialogs' order; an empty text passes.
// `comunidad` above 0 adds the closed-settlement check; `seleccionados` is the number of
// properties (or communities) marked. campo names the control to focus: "texto", "cargo",
// "emision" or "".
struct FalloRemesa {
    QString texto;
    QString campo;
    bool informacion = false;
    bool ok() const { return texto.isEmpty(); }
};
FalloRemesa ValidarRemesa(const QString& texto, const QString& textoCargo, const QString& textoEmision,
                          int comunidad, int seleccionados, bool variasComunidades);

// ---- Who receives a receipt ------------------------------------------------------------------

enum class Destinatario { Propietario, Inquilino };
struct ReciboPrevisto {
    Destinatario destinatario;
    QString soloConsumo;     // "S" or empty
    QString soloComunidad;   // "S" or empty
    bool operator==(const ReciboPrevisto&) const = default;
};
// The receipts of one property, in the order they are issued (see the table in the .cpp).
std::vector<ReciboPrevisto> RecibosDelInmueble(const QString& tieneInquilino, const QString& facturaInquilino,
                                               const QString& facturaInquilinoConsumo,
                                               const QString& soloConsumosRemesa);

// A tenant's mandate reference: the property's reference times 10000, eleven digits with
// zeros on the left, worked out in 64 bits. Empty for an empty reference; a reference that is
// not a number, or whose product does not fit eleven digits, is refused (ErrorRemesa).
QString ReferenciaInquilino(const QString& refdomici);

// The columns of a property row for issuing (INMUEBLES I, CLIENTES C, COMUNIDAD CO), in the
// order the issuing queries read them.
#define TV_COLUMNAS_INMUEBLE(X)                                                                          \
    X(I, CODIGO) X(I, CODCOMUNIDAD) X(I, CODCLIENTE) X(I, DEPARTAMENTO) X(I, CODTIPOFINCA) X(I, IBAN)       \
    X(I, BANCO) X(I, SUCURSAL) X(I, DC) X(I, CUENTA) X(I, CUENTA1) X(I, CUENTA2) X(I, CUENTA3)              \
    X(I, DOMICILIACION_AMERICA) X(I, TITULAR) X(I, REFDOMICI) X(I, DCREFDOMI) X(I, DESACTIVAR_CUENTA)       \
    X(I, TIENEINQUILINO) X(I, FACTURAINQUILINO) X(I, FACTURAINQUILINOCONSUMO) X(I, CODINQUILINO)            \
    X(I, INQ_APEYNOM) X(I, INQ_NIF) X(I, INQ_DIRSIGLA) X(I, INQ_DIR) X(I, INQ_DIRNUM) X(I, INQ_DIRPISO)     \
    X(I, INQ_DIRLETRA) X(I, INQ_PROVINCIA) X(I, INQ_POB) X(I, INQ_CP) X(I, INQ_IBAN) X(I, INQ_BANCO)        \
    X(I, INQ_SUCURSAL) X(I, INQ_DC) X(I, INQ_CUENTA) X(I, INQ_CUENTA1) X(I, INQ_CUENTA2) X(I, INQ_CUENTA3)  \
    X(I, INQ_TITULAR) X(C, APEYNOM) X(C, NIF) X(C, DIRSIGLA) X(C, DIR) X(C, DIRNUM) X(C, DIRPISO)           \
    X(C, DIRLETRA) X(C, PROVINCIA) X(C, POB) X(C, CP) X(CO, NOMBRE) X(CO, CODCUENTACOBRO)                   \
    X(CO, CODPRESUPUESTO)

enum class ColInmueble {
#define TV_ENUMERAR(tabla, columna) columna,
    TV_COLUMNAS_INMUEBLE(TV_ENUMERAR)
#undef TV_ENUMERAR
    kNumero
};

// A property row of the issuing query: its values by column, texts trimmed as they are read,
// so that building each receipt's values looks nothing up.
struct FilaInmueble {
    FilaInmueble() : valores(size_t(ColInmueble::kNumero)) {}
    std::vector<QVariant> valores;
    const QVariant& value(ColInmueble c) const { return valores[size_t(c)]; }
    QString texto(ColInmueble c) const { return valores[size_t(c)].toString(); }
    void poner(ColInmueble c, const QVariant& v);
};
// "SELECT <the columns> FROM INMUEBLES I JOIN CLIENTES C ... JOIN COMUNIDAD CO ..." with the
// condition given (on I), in issuing order: property type, property number, key.
QString SqlFilasInmueble(const QString& condicion);

// VOLUNTA_I's parameters in their declared order.
#define TV_PARAMETROS_VOLUNTA_I(X)                                                                        \
    X(CODCLIENTE) X(APEYNOM) X(NIF) X(DIRSIGLA) X(DIR) X(DIRNUM) X(DIRPISO) X(DIRLETRA) X(PAIS) X(PROVINCIA) \
    X(POBLACION) X(CODPOSTAL) X(CODCOMUNIDAD) X(CODINMUEBLE) X(DEPARTAMENTO) X(CODCUENTACOBRO) X(BANCO)      \
    X(SUCURSAL) X(DC) X(CUENTA) X(TITULAR) X(REFDOMICI) X(DCREFDOMI) X(FECHAEMISION) X(FECHACARGO)          \
    X(CODREMESAS) X(MESEMISION) X(ANOEMISION) X(DESCOMUNIDAD) X(CODPRESUPUESTO) X(CUENTA_AMERICA)           \
    X(SOLOCONSUMO) X(SOLOCOMUNIDAD) X(IBAN) X(CUENTA1) X(CUENTA2) X(CUENTA3)

enum class ParamVolunta {
#define TV_ENUMERAR(nombre) nombre,
    TV_PARAMETROS_VOLUNTA_I(TV_ENUMERAR)
#undef TV_ENUMERAR
    kNumero
};

// The 37 values of VOLUNTA_I for one receipt of the property, in the order of its parameters.
struct ValoresVolunta {
    std::array<QVariant, size_t(ParamVolunta::kNumero)> v;
    QVariant& operator[](ParamVolunta p) { return v[size_t(p)]; }
    const QVariant& operator[](ParamVolunta p) const { return v[size_t(p)]; }
    // By parameter name (upper case); an empty value for a name that is not one.
    QVariant value(const QString& nombre) const;
};
struct DatosEmision {
    int codremesas = 0;
    int codcuentacobro = 0;
    QDate fechaEmision;
    QDate fechaCargo;
};
ValoresVolunta ParametrosVolunta(const FilaInmueble& fila, const ReciboPrevisto& recibo, const DatosEmision& datos);
// VOLUNTA_I's parameter names in their declared order.
const QStringList& ParametrosVoluntaI();

// ---- Issuing a batch's receipts ------------------------------------------------------------

// Which properties take part: all of the community, or those whose codes are listed.
struct FiltroInmuebles {
    bool todos = true;
    QSet<int> codigos;
};

// The window's side of a run: the counter text after each property (return false to cancel),
// the panel's texts, and the information messages.
struct AvisosEmision {
    std::function<bool(int hechos, int total)> progreso;
    std::function<void(const QString&)> panel;
    std::function<void(const QString&)> informar;
};

// The counter text: "Procesados: n de m".
QString TextoProcesados(int hechos, int total);

// Takes the community's issuing lock (EMISION_COMUNIDAD) for the unit in progress, which
// keeps it until it commits or rolls back; refused at once with EmisionOcupada while another
// workstation's run holds it.
void BloquearEmision(int comunidad, const QString& usuario);

// SPRELLENA_TOTAL: the community's pending receipts in its totals row, from the differences
// its receipts left (the cost of the changes since the last call). Two workstations that both
// make the missing row meet on its key: the loser writes it again once the row is there. A row
// that another workstation's unit holds is left as it is by the procedure itself (that unit's
// changes bring it up to date); false, writing nothing, if the conflict reaches here anyway.
bool RellenarTotalComunidad(int comunidad);

// Issues the receipts of batch `codremesas` (GrabaRecibos): the properties of `comunidad`
// that pass the filter, in property-type order; then the readings closing, ACTUREMESAS, the
// frozen budget data, DARCOBROREMESA and, when `todos`, SPRESPUESTO_ACTUALIZA. Returns the
// batch's number of receipts. A database error throws ErrorRemesa naming the community and the
// property; a cancel throws EmisionCancelada; another workstation issuing the community at
// the same time, EmisionOcupada, before anything is written. Nothing is committed or rolled
// back here.
int GrabaRecibos(int codremesas, int comunidad, const FiltroInmuebles& filtro, bool todos, int codcuentacobro,
                 const QDate& fechaEmision, const QDate& fechaCargo, const QString& usuario,
                 const AvisosEmision& avisos);

// One batch per listed community (Generar): SPRELLENA_TOTAL, CrearRemesa with the
// community's name before the text, and GrabaRecibos over all its properties into its default
// collecting account. Returns the codes of the batches made. A community that another
// workstation is issuing is left out whole and listed (informar, and `ocupadas`).
struct ComunidadRechazada;
std::vector<int> Generar(const std::vector<int>& comunidades, const QDate& fechaCargo, const QDate& fechaEmision,
                         const QString& textoRemesa, const QString& soloConsumo, const QString& pagoAutomatico,
                         const QString& usuario, const AvisosEmision& avisos,
                         std::vector<ComunidadRechazada>* ocupadas = nullptr);

// The communities of the list that a mass run cannot take: a closed settlement on or after the
// issue date, or no collecting account. Each with its reason for the list shown to the user.
struct ComunidadRechazada {
    int codigo;
    QString nombre;
    QString motivo;
};
std::vector<ComunidadRechazada> ComunidadesRechazadas(const std::vector<int>& comunidades, const QDate& fechaEmision);

// ---- Deleting ------------------------------------------------------------------------------

// True when any receipt of the batch is in a closed settlement.
bool RemesaEnCierre(int codremesas);
// True when no receipt of the batch has paid a whole cent.
bool PuedeBorrar(int codremesas);
// Removes every payment of the batch's receipts, one ELIMINACOBRO at a time, writing the
// cancellation history line of each; refuses (ErrorRemesa) a payment inside a closed period
// and stops with ErrorRemesa when a call no longer lowers what a receipt has paid. Returns the
// number of payments removed.
int QuitarCobrosRemesa(int codremesas, const QDate& hoy);
// SPRESPUESTO_ACTUALIZA (ACCION 0), the batch's row (its receipts, lines and items go with it),
// and the community's pending balance.
void BorrarRemesa(int codremesas, const QString& usuario);
// One unpaid receipt; refused (ErrorRemesa) when it has paid anything. The batch's totals and
// the pending balance follow.
void BorrarRecibo(int codrecaudacion);
