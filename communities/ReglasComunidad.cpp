/*
 * Implements the community record's rules apart from its windows. The insert and update statements
 * are both built from the one column list. Both checks read fields through a callback and return
 * the first failure only. A new community gets its code and starting values here, and the row is
 * normalised before it is posted. The company guard, the lowest account and the default collecting
 * account are read through the shared data module. Deactivation, recovery and deletion each run
 * inside a savepoint on the shared transaction, confirm it, and only then commit-retaining.
 */
#include "ReglasComunidad.h"
#include "BancosBD.h"
#include "Consulta.h"
#include "DatasetEditable.h"
#include "Procedimiento.h"
#include "ReglasEmpresa.h"
#include "moduloDatos.h"
#include "utiles.h"
#include <QRandomGenerator>
#include <QStringList>

namespace {
// Converts the UTF-8 literals of the Textos and Sql namespaces, some of which hold accented
// letters such as "España", to QString.
QString T(const char* s) { return QString::fromUtf8(s); }

// Every column the record writes. The deactivation columns, the presenter, the web
// identification, the export and selection marks and the municipality code belong to other
// windows and are left out; so is ACTIVA on a modification, so that saving a community
// another workstation has just deactivated does not bring it back.
const char* const kColumnas[] = {
    "NOMBRE", "NIF", "DIRSIGLA", "DIR", "DIRNUM", "POB", "CP", "PROVINCIA", "PRESIDENCIA",
    "DEPART_PRESI", "OBSERVACIONES", "FECHAINICIO", "HONORARIOS", "RETENCIONES", "COLESCRITURAS",
    "TIPOLIQUIDACION", "CODCUENTACOBRO", "CODPRESUPUESTO", "ORDENANZA", "DOMICILIACION_AMERICA",
    "IMPRIMIR_NUMERO_CUENTA", "IMPRIMIR_CUENTA_DOMI", "FECHA_INICIO_EJERCICIO", "FECHA_FIN_EJERCICIO",
    "TIPOFACTURACION", "FALTA", "INTERESES_COBRAR", "INTERESES_DIAS", "INTERESES_FECHA_DESDE",
    "PORCENTAJE", "INTERESES_ACUMULAR", "FECHAALTA", "ZAGUARA_VOTACIONES", "ZAGUARA_DOMICILIACIONES",
    "ZAGUARA_INCIDENCIAS", "ZAGUARA_RESERVAR", "ZAGUARA_GASTOS", "ZAGUARA_SALDOS", "ZAGUARA_CIERRES",
    "ZAGUARA_PENDIENTES", "ZAGUARA_SMS",
};

// The portal options a new community starts with switched on; ZAGUARA_SMS is left out because
// ValidarComunidad treats it as a phone number, not a flag.
const char* const kZaguara[] = {"ZAGUARA_VOTACIONES", "ZAGUARA_DOMICILIACIONES", "ZAGUARA_INCIDENCIAS",
                                "ZAGUARA_RESERVAR",   "ZAGUARA_GASTOS",          "ZAGUARA_SALDOS",
                                "ZAGUARA_CIERRES",    "ZAGUARA_PENDIENTES"};

// A date that counts as missing: none, or one before 9 April 1900.
bool FechaFalta(const QVariant& v) {
    // An invalid QVariant and an SQL NULL both count as missing before any conversion is tried.
    if (v.isNull() || !v.isValid()) return true;
    // A QDateTime keeps only its date, so a time of day never affects the check or a later
    // comparison.
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return EsFechaVacia(d);
}

// The same reduction to a date as FechaFalta, used once a value is known to be present.
QDate Dia(const QVariant& v) { return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate(); }

// Text of blanks only counts as empty, and so does a null value, since it converts to an empty
// string.
bool Vacio(const ValorCampoComunidad& valor, const char* campo) { return valor(campo).toString().trimmed().isEmpty(); }

// An amount held as Money, or typed as a number.
Money Importe(const QVariant& v) {
    // Null gives a zero amount. Other text is parsed with a decimal comma turned into a point, so
    // "1,5" reads 1.5. Unparseable text gives zero, which then fails the positive-percentage
    // check.
    if (v.isNull()) return Money();
    if (v.userType() == qMetaTypeId<Money>()) return v.value<Money>();
    return Money::parse(v.toString().trimmed().replace(',', '.')).value_or(Money());
}

using F = FallaComunidad;

// Steps shared by both checks: name, address, town, province.
std::optional<F> ComprobarDatosBasicos(const ValorCampoComunidad& valor, const char* textoNombre) {
    // The order decides the focused field: with both the name and the street missing, NOMBRE is
    // reported.
    if (Vacio(valor, "NOMBRE")) return F{"NOMBRE", T(textoNombre)};
    // Sigla, street and number share one message; the first empty one of the three gets the focus.
    for (const char* c : {"DIRSIGLA", "DIR", "DIRNUM"})
        if (Vacio(valor, c)) return F{c, T(TextosComunidad::kDireccion)};
    if (Vacio(valor, "POB")) return F{"POB", T(TextosComunidad::kMunicipio)};
    if (Vacio(valor, "PROVINCIA")) return F{"PROVINCIA", T(TextosComunidad::kProvincia)};
    return std::nullopt;
}

// Builds a query on the shared data module, lets the caller bind its parameters, then runs it.
void Ejecutar(const char* sql, const std::function<void(Consulta&)>& parametros) {
    auto q = dm->NuevaConsulta(T(sql));
    parametros(*q);
    q->execute();
}
}  // namespace

QString SqlInsertComunidad() {
    // CODIGO and ACTIVA are written only on insert, which gives "INSERT INTO COMUNIDAD (CODIGO,
    // ACTIVA, NOMBRE, ...) VALUES (:CODIGO, :ACTIVA, :NOMBRE, ...)".
    QStringList cols{"CODIGO", "ACTIVA"}, vals{":CODIGO", ":ACTIVA"};
    for (const char* c : kColumnas) {
        cols << c;
        vals << QString(":") + c;
    }
    return QString("INSERT INTO COMUNIDAD (%1) VALUES (%2)").arg(cols.join(", "), vals.join(", "));
}

QString SqlModifyComunidad() {
    QStringList sets;
    // Each column is bound to a parameter of the same name, such as NOMBRE = :NOMBRE. CODIGO is
    // never set, so a saved community keeps its code.
    for (const char* c : kColumnas) sets << QString("%1 = :%1").arg(c);
    return QString("UPDATE COMUNIDAD SET %1 WHERE CODIGO = :OLD_CODIGO").arg(sets.join(", "));
}

bool OrdenanzaPorImportes(const QString& ordenanza) {
    const QString o = ordenanza.trimmed();
    // Only indices 1 and 2 give true. PRESUPUESTO and any unknown text give false, and the
    // comparison is exact after trimming, so case matters.
    return o == kOrdenanzas[1] || o == kOrdenanzas[2];
}

std::optional<FallaComunidad> ValidarComunidad(const ValorCampoComunidad& valor, const QString& pais) {
    const QVariant inicio = valor("FECHA_INICIO_EJERCICIO"), fin = valor("FECHA_FIN_EJERCICIO");
    // The order test comes first, so two dates that are present but reversed report
    // kEjercicioOrden rather than the missing-date text. For example, a start of 1 July and an end
    // of 30 June fail here.
    if (!FechaFalta(inicio) && !FechaFalta(fin) && Dia(inicio) > Dia(fin))
        return F{"FECHA_INICIO_EJERCICIO", T(TextosComunidad::kEjercicioOrden), 1, F::Accion::PestanaGeneral};
    if (FechaFalta(inicio) || FechaFalta(fin))
        return F{"FECHA_INICIO_EJERCICIO", T(TextosComunidad::kEjercicio), 1, F::Accion::PestanaGeneral};
    // The interest date and the percentage are required only when interest is charged; a zero or
    // negative percentage fails.
    if (valor("INTERESES_COBRAR").toString() == "S") {
        if (FechaFalta(valor("INTERESES_FECHA_DESDE")))
            return F{"INTERESES_FECHA_DESDE", T(TextosComunidad::kFechaIntereses)};
        if (!(Importe(valor("PORCENTAJE")) > Money()))
            return F{"PORCENTAJE", T(TextosComunidad::kPorcentaje)};
    }
    if (auto f = ComprobarDatosBasicos(valor, TextosComunidad::kNombre)) return f;
    // Only the exact text "España" selects the Spanish rules. Spain then requires a collecting
    // account code, while other countries require DOMICILIACION_AMERICA instead.
    const bool espana = pais == T("España");
    if (espana && valor("CODCUENTACOBRO").isNull())
        return F{"CODCUENTACOBRO", T(TextosComunidad::kCuenta), 1, F::Accion::ElegirCuenta};
    // An SMS number of 1 to 8 characters after trimming is refused; an empty one passes, and so
    // does one of 9 or more characters.
    const int sms = valor("ZAGUARA_SMS").toString().trimmed().size();
    if (sms >= 1 && sms <= 8) return F{"ZAGUARA_SMS", T(TextosComunidad::kSms), 2, F::Accion::PestanaZaguara};
    if (!espana && Vacio(valor, "DOMICILIACION_AMERICA"))
        return F{"DOMICILIACION_AMERICA", T(TextosComunidad::kCuenta), 2};
    return std::nullopt;
}

std::optional<FallaComunidad> ValidarComunidadCorta(const ValorCampoComunidad& valor) {
    return ComprobarDatosBasicos(valor, TextosComunidad::kNombreCorto);
}

int CodigoLibreComunidad(BaseDatos& db, Transaccion& tr, int tecleado) {
    Consulta q(db, tr, T(SqlComunidad::kCodigoTomado));
    q.bind("CODIGO", tecleado);
    // The typed code is kept only when it is positive and the count finds no community with it.
    // Zero, a taken code, or no result row all fall through to a new key, so typed 12 gives 12
    // only while 12 is free.
    if (tecleado > 0 && q.abrirPrimera() && q.campo(0).asInt() == 0) return tecleado;
    return int(NuevaClave(db, tr, "CODCOMUNIDAD"));
}

void ValoresNuevaComunidad(DatasetEditable& ds, const QDate& hoy) {
    // The exercise dates are not set, so ValidarComunidad refuses the new row until they are
    // typed.
    for (const char* c : {"FALTA", "FECHAALTA", "FECHAINICIO"}) ds.setValor(c, hoy);
    ds.setValor("RETENCIONES", "N");
    ds.setValor("TIPOFACTURACION", 1);
    ds.setValor("TIPOLIQUIDACION", 6);
    ds.setValor("IMPRIMIR_NUMERO_CUENTA", "N");
    ds.setValor("ORDENANZA", kOrdenanzas[0]);
    ds.setValor("INTERESES_COBRAR", "N");
    ds.setValor("IMPRIMIR_CUENTA_DOMI", "N");
    ds.setValor("ACTIVA", "S");
    ds.setValor("INTERESES_ACUMULAR", "N");
    // Every portal option in kZaguara starts enabled.
    for (const char* c : kZaguara) ds.setValor(c, "S");
}

void PrepararGrabacionComunidad(DatasetEditable& ds) {
    ds.setValor("NOMBRE", ds.valor("NOMBRE").toString().trimmed());
    // Date-time values are cut to their day before posting; null dates stay null.
    for (const char* c : {"FECHA_INICIO_EJERCICIO", "FECHA_FIN_EJERCICIO", "FALTA"}) {
        const QVariant v = ds.valor(c);
        if (!v.isNull()) ds.setValor(c, Dia(v));
    }
    // With interest, only its date is reduced to a day. Without interest, the date, days and
    // percentage are cleared, so no stale rate is stored.
    if (ds.valor("INTERESES_COBRAR").toString() == "S") {
        const QVariant v = ds.valor("INTERESES_FECHA_DESDE");
        if (!v.isNull()) ds.setValor("INTERESES_FECHA_DESDE", Dia(v));
    } else {
        ds.setValor("INTERESES_FECHA_DESDE", QVariant());
        ds.setValor("INTERESES_DIAS", 0);
        ds.setValor("PORCENTAJE", QVariant::fromValue(Money()));
    }
}

bool EmpresaConfigurada() { return DameCifEmpresa() != T(TextosEmpresa::kCifVacio); }

int CuentaMasBajaComunidad(int comunidad) {
    auto q = dm->NuevaConsulta(T(SqlComunidad::kCuentaMasBaja));
    q->bind("codcomunidad", comunidad);
    // No row and a NULL minimum, which is what min gives over no accounts, both return 0.
    if (!q->abrirPrimera() || q->campo(0).isNull()) return 0;
    return q->campo(0).asInt();
}

CuentaCobroMostrada LeerCuentaCobro(int codigoCuenta) {
    auto q = dm->NuevaConsulta(T(SqlComunidad::kCuentaCobro));
    q->bind("codcuentacobro", codigoCuenta);
    CuentaCobroMostrada r;
    if (!q->abrirPrimera()) return r;
    QStringList partes;
    // Each part is trimmed and then joined, so an empty part still adds a blank and leaves two
    // blanks together.
    for (const char* c : {"IBAN", "BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3"})
        partes << q->campo(c).asString().trimmed();
    r.cuenta = partes.join(' ');
    r.alias = q->campo("ALIAS").asString().trimmed();
    // The BIC is looked up from the trimmed bank code alone.
    r.bic = DameBic(q->campo("BANCO").asString().trimmed());
    return r;
}

// Deactivation and deletion cut the name to 31 characters again, so a name passed in from
// elsewhere is limited too.
QString MaquinaActual() { return DameNombreEquipo().left(31); }

void DesactivarComunidad(int codigo, const QString& maquina) {
    {
        GuardaSavepoint sp(dm->transacion);
        Ejecutar(SqlComunidad::kDesactivar, [&](Consulta& q) {
            q.bind("maquina", maquina.left(31));
            q.bind("codcomunidad", codigo);
        });
        sp.confirmar();
    }
    dm->CommitRetaining();
}

void RecuperarComunidad(int codigo) {
    {
        GuardaSavepoint sp(dm->transacion);
        Ejecutar(SqlComunidad::kRecuperar, [&](Consulta& q) { q.bind("codigo", codigo); });
        sp.confirmar();
    }
    dm->CommitRetaining();
}

void EliminarComunidad(int codigo, const QString& maquina) {
    {
        GuardaSavepoint sp(dm->transacion);
        // The deletion itself is done by the procedure ELIMINA_COMUNIDAD, given the machine and
        // the community code.
        auto p = dm->NuevoProcedimiento("ELIMINA_COMUNIDAD");
        p->bind("MAQUINA", maquina.left(31));
        p->bind("CODCOMUNIDAD", codigo);
        p->ejecutar();
        sp.confirmar();
    }
    dm->CommitRetaining();
}

QString NuevaPalabraAcceso() {
    QString p;
    auto* r = QRandomGenerator::global();
    // bounded(26) gives 0 to 25, so the letters run from A to Z and the digits from 0 to 9,
    // letters first, as in "QXBF407".
    for (int i = 0; i < 4; ++i) p += QChar('A' + int(r->bounded(26)));
    for (int i = 0; i < 3; ++i) p += QChar('0' + int(r->bounded(10)));
    return p;
}

bool EsPalabraAcceso(const QString& tecleada, const QString& palabra) {
    // An empty word never matches, so nothing passes before a word is drawn. The typed text is
    // uppercased, while the word is compared as drawn.
    return !palabra.isEmpty() && tecleada.trimmed().toUpper() == palabra;
}
