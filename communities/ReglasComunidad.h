#pragma once
// Rules of the community record and of the communities browser, apart from their windows:
// the checks of the record in their order, the code that a new community takes, the values it
// starts with and the ones its save fixes, its default collecting account, the company guard,
// and the deactivation, recovery and deletion of a community (each one unit, then a commit).
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class BaseDatos;
class DatasetEditable;
class Transaccion;

namespace TextosComunidad {
inline constexpr const char* kEjercicioOrden =
    "La fecha incio de ejercicio debe ser menor o igual que la fecha fin de ejercicio hasta";
inline constexpr const char* kEjercicio = "Debe indicar la fecha de inicio y fin del ejercicio activo";
inline constexpr const char* kFechaIntereses = "Debe indicar la fecha a partir de la cual se calcularan los intereses";
inline constexpr const char* kPorcentaje = "Debe indicar el porcentaje de intereses que desea aplicar";
inline constexpr const char* kNombre = "Debe indicar el nombre de la comunidad ";
inline constexpr const char* kNombreCorto = "Debe indicar el nombre de la comunidad";
inline constexpr const char* kDireccion = "Debe indicar la dirección de la comunidad ( Sigla,via y número )";
inline constexpr const char* kMunicipio = "Debe indicar el municipio de la comunidad";
inline constexpr const char* kProvincia = "Debe indicar la provincia de la comunidad";
inline constexpr const char* kCuenta = "Debe indicar la cuenta bancaria de la comunidad";
inline constexpr const char* kSms =
    "El número de movil para enviar el SMS para comunicar las gestiones de Zaguara es incorrecto";
inline constexpr const char* kEmpresa =
    "Antes de dar de alta comunidades debe configurar los datos de \r\nsu empresa, desde el menú "
    "Tablas -> Configurar la empresa";
inline constexpr const char* kPresidente = "Selecciona el presidente de la comunidad";
}

namespace SqlComunidad {
inline constexpr const char* kActivas = "SELECT C.*  FROM COMUNIDAD C\nWHERE C.ACTIVA ='S'\nORDER BY C.CODIGO";
inline constexpr const char* kAlta =
    " SELECT C.*  FROM COMUNIDAD C  WHERE C.CODIGO =:CODIGO AND C.ACTIVA ='S' ORDER BY C.CODIGO ";
inline constexpr const char* kConsulta = "SELECT C.*  FROM COMUNIDAD C WHERE CODIGO =:CODIGO ";
inline constexpr const char* kDelete = "DELETE FROM COMUNIDAD WHERE CODIGO = :OLD_CODIGO";
inline constexpr const char* kPresidente = "select apeynom, tel,fax from clientes\nwhere codigo =:codigo";
inline constexpr const char* kCuentaCobro =
    "select BANCO, IBAN, SUCURSAL, CUENTA1, CUENTA2,CUENTA3,ALIAS  from COMUN_CUENTASCLIENTE\n"
    "where codigo=:codcuentacobro";
inline constexpr const char* kPeriodos = "select codigo,descripcion from TIPOFACTURACION";
inline constexpr const char* kLiquidaciones = "select codigo,descripcion from TIPOLIQUIDACION";
inline constexpr const char* kCodigoTomado = "SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO =:CODIGO ";
inline constexpr const char* kCuentaMasBaja =
    "select min(codigo) from comun_cuentascliente\nwhere codcomunidad =:codcomunidad";
inline constexpr const char* kPropiedad = "SELECT CODCLIENTE,DEPARTAMENTO FROM INMUEBLES WHERE CODIGO =:CODIGO ";
inline constexpr const char* kDesactivar =
    " update comunidad cc set cc.activa ='N'  , cc.eliminacion_fecha ='now' ,cc.eliminacion_maquina =:maquina  "
    "where cc.codigo =:codcomunidad ";
inline constexpr const char* kRecuperar = "Update comunidad\nset activa ='S'\nwhere codigo =:codigo";
}

// The column lists of the record's statements: the window writes every column but those
// that other windows maintain.
QString SqlInsertComunidad();
QString SqlModifyComunidad();

// The methods of calculating the quotas (ORDENANZA), in the list's order.
inline constexpr const char* kOrdenanzas[] = {"PRESUPUESTO", "IMPORTE MANUAL", "GASTO REAL"};
// True for the methods that work on the table of amounts instead of a budget.
bool OrdenanzaPorImportes(const QString& ordenanza);

// One failed check: the field to focus, the text, its kind (TipoMensaje) and what the window
// does besides.
struct FallaComunidad {
    enum class Accion { Ninguna, PestanaGeneral, PestanaZaguara, ElegirCuenta };
    QString campo;
    QString texto;
    int tipo = 1;   // tmError
    Accion accion = Accion::Ninguna;
};
using ValorCampoComunidad = std::function<QVariant(const QString& campo)>;

// The full check before saving, in its order; the first failure only. `pais` is the
// company's country (RegionEmpresa.Pais).
std::optional<FallaComunidad> ValidarComunidad(const ValorCampoComunidad& valor, const QString& pais);
// The short check before the account chooser: name, address, town and province.
std::optional<FallaComunidad> ValidarComunidadCorta(const ValorCampoComunidad& valor);

// The code a new community is saved under: the typed one when no community has it, else a
// fresh key from CODCOMUNIDAD.
int CodigoLibreComunidad(BaseDatos& db, Transaccion& tr, int tecleado);
// Values of a new community.
void ValoresNuevaComunidad(DatasetEditable& ds, const QDate& hoy);
// What the save fixes in the row before writing it: the trimmed name, whole-day dates, and
// without interest no interest date, days or percentage.
void PrepararGrabacionComunidad(DatasetEditable& ds);

// False when the company record was never configured (its CIF is the blank one).
bool EmpresaConfigurada();
// The lowest account code of the community, 0 when it has none.
int CuentaMasBajaComunidad(int comunidad);

// The default account as the record shows it: its parts joined by single blanks, the alias
// and the bank's BIC; all empty when the code names no account.
struct CuentaCobroMostrada {
    QString cuenta;
    QString alias;
    QString bic;
};
CuentaCobroMostrada LeerCuentaCobro(int codigoCuenta);

// The computer name as a deactivation or deletion records it (whole: up to 31 characters).
QString MaquinaActual();
// Deactivation, recovery and deletion, each one unit on the shared transaction followed by a
// commit-retaining; on an error nothing is changed and the error (ErrorBD) is thrown.
void DesactivarComunidad(int codigo, const QString& maquina);
void RecuperarComunidad(int codigo);
void EliminarComunidad(int codigo, const QString& maquina);

// The access word of the deletion dialog: four capital letters and three digits, drawn anew
// for each showing.
QString NuevaPalabraAcceso();
// The typed text (trimmed, in capitals as the field takes it) against the word.
bool EsPalabraAcceso(const QString& tecleada, const QString& palabra);
