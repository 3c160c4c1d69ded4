/*
 * Budget rules for the community windows: checks that return a Refusal with the field to blame,
 * loading a budget, spreading amounts, the printed budget detail, the line and coefficient
 * listings, the quota table export to xlsx and the real-expense load. All work goes through the
 * shared `dm` module and its transaction. Steps that write do so inside a GuardaSavepoint that is
 * confirmed only after the last step succeeds, and most then call CommitRetaining. The printed
 * detail is built as text lines, stored in PRESUPUESTO_IMPRESION and published with other datasets
 * on a TfrmImprimir, which then loads the template.
 */
#include "ReglasPresupuestos.h"
#include "ErrorBD.h"
#include "ExportarInforme.h"
#include "FormatoRegion.h"
#include "FuenteInforme.h"
#include "InformePreparado.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uimprimir.h"
#include "utildb.h"
#include "utiles.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace Presupuestos {

namespace {
// Every literal goes through this so the accented Spanish and Catalan texts are read as UTF-8.
QString T(const char* s) { return QString::fromUtf8(s); }
// Money wrapped as a QVariant, for binding parameters and filling table cells.
QVariant V(Money m) { return QVariant::fromValue(m); }

std::unique_ptr<Consulta> Q(const QString& sql) { return dm->NuevaConsulta(sql); }

// Runs a procedure that takes only the community code, under the parameter name CODCOMUNIDAD
// unless another is given. A failure leaves as an exception, which GrabaCuota catches as ErrorBD.
void Ejecutar(const QString& proc, int codComunidad, const char* parametro = "CODCOMUNIDAD") {
    auto p = dm->NuevoProcedimiento(proc);
    p->bind(parametro, codComunidad);
    p->ejecutar();
}

// A number as the listings print it: no thousands separator, no trailing zeros, the region's
// decimal mark.
QString NumeroPlano(Money m, int decimales = 4) {
    // Example at four decimals: "0.2500" loses its zeros to "0.25" and prints "0,25" with a comma
    // region; "3.0000" becomes "3." and then "3". Zeros are stripped only when there is a '.', so
    // "100" keeps them.
    QString s = m.toString(decimales);
    if (s.contains('.')) {
        while (s.endsWith('0')) s.chop(1);
        if (s.endsWith('.')) s.chop(1);
    }
    return s.replace('.', FormatoRegion::actual().decimal);
}

// Padded to 15 characters so the amounts line up in the fixed-width detail lines; longer text is
// not cut.
QString ComoDinero(Money m) { return FormatoRegion::dinero(m).rightJustified(15); }

// Billing types 1 to 6 pick the period word; any other type gives an empty word, so the quota
// header shows no period.
const char* PalabraPeriodo(int tipo) {
    static const char* palabras[] = {"MENSUAL", "BIMESTRAL", "TRIMESTRAL", "CUATRIMESTRAL", "SEMESTRAL", "ANUAL"};
    return tipo >= 1 && tipo <= 6 ? palabras[tipo - 1] : "";
}

// Receipts in a year for the billing type: 1 gives 12 and 5 gives 2. Type 6 and any type out of
// range give 1.
int RecibosAlAno(int tipo) {
    static const int n[] = {12, 6, 4, 3, 2};
    return tipo >= 1 && tipo <= 5 ? n[tipo - 1] : 1;
}
}  // namespace

// Example: "exception 5\n-NAME\n-Texto\n-At procedure P" splits into four lines and gives "Texto".
// Messages with fewer than three lines, and all other errors, come back whole.
QString TextoError(const ErrorBD& e) {
    // A procedure's EXCEPTION comes as "exception N", "-NAME", "-text", "-At procedure ...".
    if (e.esExcepcionUsuario() && e.mensaje().startsWith(QLatin1String("exception"), Qt::CaseInsensitive)) {
        const QStringList l = e.mensaje().split('\n');
        if (l.size() >= 3) return l[2].mid(l[2].startsWith('-') ? 1 : 0).trimmed();
    }
    return e.mensaje();
}

// An invalid date, or any date before 09/04/1900, counts as not given.
bool FechaVacia(const QDate& d) { return !d.isValid() || d < QDate(1899, 12, 30).addDays(100); }

// The start date is checked before the title; only the first failure is returned, with the field
// the window should point to.
std::optional<Refusal> ComprobarPresupuesto(const QDate& inicio, const QString& titulo) {
    if (FechaVacia(inicio)) return Refusal{"FECHAINICIO", T(Textos::kSinFecha)};
    if (titulo.trimmed().isEmpty()) return Refusal{"TITULO", T(Textos::kSinTitulo)};
    return std::nullopt;
}

// The new budget key comes from NuevaClave under the name COD_PRESUPUESTO, inside the shared
// transaction.
int NuevoCodigoPresupuesto() { return int(NuevaClave(dm->datos, dm->transacion, "COD_PRESUPUESTO")); }

std::optional<Refusal> ComprobarGrupo(const GrupoPresupuesto& g) {
    if (g.descripcion.trimmed().isEmpty()) return Refusal{"DESCRIPCION", T(Textos::kGrupoSinDescripcion)};
    if (FechaVacia(g.inicio)) return Refusal{"FECHA_INICIO", T(Textos::kSinFechaInicio)};
    return std::nullopt;
}

// Example: 12 quotas with 15 remaining leaves 12 remaining. A missing or empty next issue date
// takes the group's start date.
GrupoPresupuesto NormalizarGrupo(GrupoPresupuesto g) {
    g.cuotasRestantes = std::min(g.cuotasRestantes, g.numeroCuotas);
    if (!g.proximaEmision || FechaVacia(*g.proximaEmision)) g.proximaEmision = g.inicio;
    return g;
}

// Only a zero amount is refused, so negative amounts pass. Checked in this order: description,
// amount, account.
std::optional<Refusal> ComprobarGasto(const QString& descripcion, Money importe, const QString& cuenta) {
    if (descripcion.trimmed().isEmpty()) return Refusal{"DESCRIPCION", T(Textos::kSinDescripcion)};
    if (importe.isZero()) return Refusal{"EUROIMPORTE", T(Textos::kSinImporte)};
    if (cuenta.trimmed().isEmpty()) return Refusal{"CUENTACONTABLE", T(Textos::kSinCuenta)};
    return std::nullopt;
}

// The account is trimmed before it is looked up, so surrounding spaces do not make it miss.
bool ExisteCuenta(const QString& cuenta) {
    auto q = Q("SELECT 1 FROM CONTA_CUENTAS WHERE CUENTA = :c");
    q->bind("c", cuenta.trimmed());
    return q->abrirPrimera();
}

bool CaracterCuentaValido(QChar c) { return c.isDigit() || c == '.' || c == '/'; }

// Example: "3, 12,x,3,40,100" gives [3,12]: "x" and "100" fail the one-or-two-digit pattern, the
// second 3 is a repeat and 40 is over 35. Order of first appearance is kept. When nothing is valid
// the result is [0].
QVector<int> LeerGruposListado(const QString& texto) {
    QVector<int> r;
    static const QRegularExpression entero("^\\d{1,2}$");
    for (const QString& p : texto.split(',')) {
        const QString t = p.trimmed();
        if (!entero.match(t).hasMatch()) continue;
        const int n = t.toInt();
        if (n <= 35 && !r.contains(n)) r << n;
    }
    if (r.isEmpty()) r << 0;
    return r;
}

// Box i stands for group i+1, so [true,false,true] gives "1,3". No box gives "0", which
// LeerGruposListado reads back as [0].
QString TextoGruposListado(const QVector<bool>& marcados) {
    QStringList l;
    for (int i = 0; i < marcados.size(); ++i)
        if (marcados[i]) l << QString::number(i + 1);
    return l.isEmpty() ? QStringLiteral("0") : l.join(',');
}

// MAX over no rows is NULL, so a budget without expenses gives 0.
int UltimoGrupoConGastos(int codPresupuesto) {
    auto q = Q("SELECT MAX(CODCONCEPTO) FROM PRESUPUESTO_GASTOSCOMUNIDAD WHERE CODPRESUPUESTO = :p");
    q->bind("p", codPresupuesto);
    return q->abrirPrimera() && !q->campo(0).isNull() ? q->campo(0).asInt() : 0;
}

// The procedure's error is swapped for the one ExplicarErrorCuota builds for this community, and
// that one is thrown.
void GrabaCuota(int codComunidad) {
    try {
        Ejecutar("GRABA_CUOTA", codComunidad);
    } catch (const ErrorBD& e) {
        throw ExplicarErrorCuota(e, codComunidad);
    }
}

// SOLO_NUEVOS is bound to "S" only when asked; otherwise the parameter is not bound at all.
void CalcularCoeficientes(int codComunidad, int codPresupuesto, bool soloNuevos) {
    auto p = dm->NuevoProcedimiento("CALCULAR_COEFICIENTES");
    p->bind("CODCOMUNIDAD", codComunidad).bind("CODPRESUPUESTO", codPresupuesto);
    if (soloNuevos) p->bind("SOLO_NUEVOS", "S");
    p->ejecutar();
}

// 0 both when the community does not exist and when it has no budget loaded.
int PresupuestoActivo(int codComunidad) {
    auto q = Q("SELECT CODPRESUPUESTO FROM COMUNIDAD WHERE CODIGO = :c");
    q->bind("c", codComunidad);
    return q->abrirPrimera() && !q->campo(0).isNull() ? q->campo(0).asInt() : 0;
}

// The budget is set before GRABA_CUOTA because the quotas are worked out from the loaded budget.
// If GrabaCuota throws, confirmar is never reached and nothing is committed.
void CargarPresupuesto(int codComunidad, int codPresupuesto) {
    GuardaSavepoint sp(dm->transacion);
    auto q = Q("UPDATE COMUNIDAD SET CODPRESUPUESTO = :p WHERE CODIGO = :c");
    q->bind("p", codPresupuesto).bind("c", codComunidad);
    q->execute();
    GrabaCuota(codComunidad);
    sp.confirmar();
    dm->CommitRetaining();
}

// Checked in order: groups, then a non-zero amount, then the region's money check, whose text is
// returned as it stands.
std::optional<QString> ComprobarReparto(bool hayGrupos, Money importe) {
    if (!hayGrupos) return T(Textos::kSinGruposReparto);
    if (importe.isZero()) return T(Textos::kSinImporteReparto);
    if (const QString f = FormatoRegion::FalloDinero(importe); !f.isEmpty()) return f;
    return std::nullopt;
}

void RepartirImporte(int codComunidad, Money importe, int pagos, int codConcepto, AccionReparto accion,
                     int codGrupo) {
    auto p = dm->NuevoProcedimiento("REPARTO_IMPORTES");
    p->bind("CODCOMUNIDAD", codComunidad).bind("IMPORTE", V(importe)).bind("NUMEROPAGOS", pagos)
        .bind("CODCONCEPTO", codConcepto).bind("ACCION", int(accion)).bind("CODIGO_GRUPO", codGrupo);
    p->ejecutar();
}

// The amount appears exactly as the user typed it, followed by the region's currency.
QString TextoRepartido(const QString& importeTecleado) {
    return T("El importe de ") + importeTecleado + " " + RegionEmpresa.Moneda + T(" ha sido repartido correctamente");
}

// Example: p = 10 with sumar gives factor 110, and 50 becomes 50 * 110 / 100 = 55; subtracting
// gives 90, so 50 becomes 45. A NULL amount is taken as 0 and stays 0. Committed at once, with no
// savepoint.
void AplicarPorcentaje(int codComunidad, int codConcepto, Money porcentaje, bool sumar) {
    // The factor (1 +/- p/100) exact at four decimals of p: amount * (100 +/- p) / 100.
    const Money factor = Money::fromUnits(100) + (sumar ? porcentaje : -porcentaje);
    auto q = Q("UPDATE COMUNIDAD_CONCEPTO_IMPORTES "
               "SET EUROCONCEPTO = CAST(COALESCE(EUROCONCEPTO, 0) * CAST(:f AS NUMERIC(18,4)) / 100 AS NUMERIC(18,4)) "
               "WHERE CODCOMUNIDAD = :c AND CODCONCEPTO = :k");
    q->bind("f", V(factor)).bind("c", codComunidad).bind("k", codConcepto);
    q->execute();
    dm->CommitRetaining();
}

// Example: 7 and " Agua " give "    7- Agua". CodigoDeItem reads the first five characters back as
// 7, so the round trip holds for codes of up to five digits.
QString ItemLista(int codigo, const QString& descripcion) {
    return QString::number(codigo).rightJustified(5, ' ') + "- " + descripcion.trimmed();
}

int CodigoDeItem(const QString& item) { return item.left(5).trimmed().toInt(); }

// ---------------------------------------------------------------- printed detail

QStringList LineasDetallePresupuesto(const DatosDetalle& d, bool cat) {
    // Lines are, in order: the header with the community and start date, the title, a blank line,
    // then each group with its expenses dotted out to 40 characters and its subtotal, then the
    // property table and the totals. cat picks the Catalan texts.
    QStringList l;
    Money total, recibos;
    l << (cat ? T("PRESSUPOST ") : T("PRESUPUESTO ")) + d.comunidad + "(" + FormatoRegion::fecha(d.fechaInicio) + ")";
    l << T("TITULO: ") + d.titulo;
    l << QString();
    // The largest quota count decides whether the period word is shown. todasDoce gates the yearly
    // sum and the deviation; with no groups it stays true.
    int maxCuotas = 0;
    bool todasDoce = true;
    for (const GrupoDetalle& g : d.grupos) {
        l << g.descripcion;
        for (const auto& [desc, imp] : g.gastos)
            l << QString(8, ' ') + RellenarDerecha(desc, 40, '.') + (cat ? T("  Import: ") : T("  Importe: ")) +
                     ComoDinero(imp);
        l << QString(29, ' ') + (cat ? T("Total del concepte: ") : T("Subtotal del concepto: ")) + ComoDinero(g.importe);
        total += g.importe;
        maxCuotas = std::max(maxCuotas, g.numeroCuotas);
        todasDoce = todasDoce && g.numeroCuotas == 12;
    }
    // A budget whose groups have at most one quota prints no period word.
    const QString periodo = maxCuotas == 1 ? QString() : T(PalabraPeriodo(d.tipoFacturacion));
    l << (cat ? T("       PROPIETAT                        COEFICIENT                 QUOTA ")
              : T("       PROPIEDAD                        COEFICIENTE                CUOTA ")) + periodo;
    for (const FincaDetalle& f : d.fincas) {
        l << QString(7, ' ') + RellenarDerecha(f.departamento, 34, ' ') + RellenarDerecha(f.coeficiente, 20, ' ') +
                 ComoDinero(f.cuota);
        recibos += f.cuota;
    }
    l << QString(7, ' ');
    // Every amount of the detail in the region's money format.
    l << (cat ? T("IMPORT TOTAL DEL PRESSUPOST = ") : T("IMPORTE TOTAL DEL PRESUPUESTO = ")) + FormatoRegion::dinero(total);
    l << (cat ? T("QUOTA ") : T("CUOTA ")) + periodo +
             (cat ? T(" DELS REBUTS =  ") : T(" DE LOS RECIBOS =  ")) + FormatoRegion::dinero(recibos);
    // Example: monthly billing with property quotas summing 1000 gives 12000 a year; against a
    // 11800 budget the deviation is 200. Both lines are printed only when every group has 12
    // quotas.
    recibos = recibos * RecibosAlAno(d.tipoFacturacion);
    if (todasDoce) {
        l << (cat ? T("SUMA ANUAL DELS REBUTS =  ") : T("SUMA ANUAL DE LOS RECIBOS =  ")) + ComoDinero(recibos);
        l << (cat ? T("DESVIACIÓ = ") : T("DESVIACIÓN = ")) + ComoDinero(recibos - total);
    }
    return l;
}

// When the budget does not exist an empty DatosDetalle is returned. Otherwise its community is
// read here and bounds the group, expense and property queries.
DatosDetalle LeerDetallePresupuesto(int codPresupuesto) {
    DatosDetalle d;
    int com = 0;
    {
        auto q = Q("SELECT P.CODCOMUNIDAD, P.FECHAINICIO, P.TITULO, C.NOMBRE, C.TIPOFACTURACION "
                   "FROM PRESUPUESTOS P JOIN COMUNIDAD C ON C.CODIGO = P.CODCOMUNIDAD WHERE P.CODIGO = :p");
        q->bind("p", codPresupuesto);
        if (!q->abrirPrimera()) return d;
        com = q->campo(0).asInt();
        d.fechaInicio = q->campo(1).asDate();
        d.titulo = q->campo(2).asString();
        d.comunidad = q->campo(3).asString();
        // A NULL billing type becomes 0, which prints no period word and counts one receipt a
        // year.
        d.tipoFacturacion = q->campo(4).isNull() ? 0 : q->campo(4).asInt();
    }
    auto grupos = Q("SELECT CODIGO, DESCRIPCION, IMPORTE, NUMEROCUOTAS FROM PRESUPUESTO_CONCEPTO "
                    "WHERE CODPRESUPUESTO = :p AND CODCOMUNIDAD = :c ORDER BY CODIGO");
    grupos->bind("p", codPresupuesto).bind("c", com);
    // The expense query is built once, then bound, opened and closed again for each group.
    auto gastos = Q("SELECT DESCRIPCION, EUROIMPORTE FROM PRESUPUESTO_GASTOSCOMUNIDAD "
                    "WHERE CODPRESUPUESTO = :p AND CODCOMUNIDAD = :c AND CODCONCEPTO = :g ORDER BY DESCRIPCION");
    grupos->open();
    while (grupos->next()) {
        GrupoDetalle g;
        g.descripcion = grupos->campo(1).asString();
        g.importe = grupos->campo(2).asMoney();
        g.numeroCuotas = grupos->campo(3).isNull() ? 0 : grupos->campo(3).asInt();
        gastos->bind("p", codPresupuesto).bind("c", com).bind("g", grupos->campo(0).asInt());
        gastos->open();
        while (gastos->next()) g.gastos.push_back({gastos->campo(0).asString(), gastos->campo(1).asMoney()});
        gastos->close();
        d.grupos.push_back(g);
    }
    // The inner join with CLIENTES leaves out any property without a matching client.
    auto fincas = Q("SELECT I.CODIGO, I.COEFICIENTE, I.DEPARTAMENTO FROM INMUEBLES I "
                    "JOIN CLIENTES CL ON CL.CODIGO = I.CODCLIENTE WHERE I.CODCOMUNIDAD = :c "
                    "ORDER BY I.CODIGOFINCA, I.DEPARTAMENTO");
    fincas->bind("c", com);
    // The quota of one receipt of every property (metered consumption included), in one call.
    QHash<int, Money> cuotas;
    {
        // PRINCIPAL plus IVA per property code. A property missing from this result gets a
        // default-constructed Money through QHash::value.
        auto cuota = Q("SELECT CODINMUEBLE, PRINCIPAL, IVA FROM CUOTAS_COMUNIDAD(:c, 1, 1, 'N', 'N')");
        cuota->bind("c", com);
        cuota->open();
        while (cuota->next()) cuotas.insert(cuota->campo(0).asInt(), cuota->campo(1).asMoney() + cuota->campo(2).asMoney());
    }
    fincas->open();
    while (fincas->next()) {
        // A NULL coefficient prints as "0"; any other goes through NumeroPlano.
        d.fincas.push_back({fincas->campo(2).asString(),
                            fincas->campo(1).isNull() ? QStringLiteral("0") : NumeroPlano(fincas->campo(1).asMoney()),
                            cuotas.value(fincas->campo(0).asInt())});
    }
    return d;
}

// Fills the print table and returns a carrier with four datasets published and the "presupuesto"
// template loaded. If the budget is not found, com stays 0.
std::unique_ptr<TfrmImprimir> PrepararDetalle(int codPresupuesto) {
    int com = 0;
    {
        auto q = Q("SELECT CODCOMUNIDAD FROM PRESUPUESTOS WHERE CODIGO = :p");
        q->bind("p", codPresupuesto);
        if (q->abrirPrimera()) com = q->campo(0).asInt();
    }
    DatosDetalle datos;
    // For the loaded budget the quotas are refreshed and committed before the detail is read.
    if (PresupuestoActivo(com) == codPresupuesto) {
        GrabaCuota(com);
        dm->CommitRetaining();
        datos = LeerDetallePresupuesto(codPresupuesto);
    } else {
        // A budget that is not loaded: its quotas are worked out by the very rule of a loaded
        // one and then taken back, so that nothing of them is stored and the community keeps
        // its budget and its quotas.
        GuardaSavepoint prueba(dm->transacion);
        // LeerDetallePresupuesto must run inside this block, while the trial quotas are in place.
        // `prueba` is never confirmed, and its block closes before the print table is written.
        auto q = Q("UPDATE COMUNIDAD SET CODPRESUPUESTO = :p WHERE CODIGO = :c");
        q->bind("p", codPresupuesto).bind("c", com);
        q->execute();
        GrabaCuota(com);
        datos = LeerDetallePresupuesto(codPresupuesto);
    }
    // Catalan texts only when IdiomaCatalan is exactly "S".
    const QStringList lineas = LineasDetallePresupuesto(datos, IdiomaCatalan == "S");
    {
        GuardaSavepoint sp(dm->transacion);
        // The whole table is emptied, whatever its rows belong to, and then refilled. Each line is
        // cut to 255 characters.
        Q("DELETE FROM PRESUPUESTO_IMPRESION")->execute();
        auto ins = Q("INSERT INTO PRESUPUESTO_IMPRESION (TEXTO) VALUES (:t)");
        // Prepared once, then bound and executed for each line.
        ins->prepare();
        for (const QString& t : lineas) ins->bind("t", t.left(255)).execute();
        sp.confirmar();
    }
    dm->CommitRetaining();

    auto imp = std::make_unique<TfrmImprimir>();
    // Binds :p and :c only in queries that name them, and publishes a TablaInforme made by copiar
    // from the query under the given dataset name.
    auto publicar = [&](const char* nombre, const QString& sql) {
        auto q = Q(sql);
        if (q->tieneParametro("p")) q->bind("p", codPresupuesto);
        if (q->tieneParametro("c")) q->bind("c", com);
        FuenteConsulta f(*q);
        imp->Publicar(nombre, TablaInforme::copiar(f));
    };
    publicar("fsImprimir", "SELECT CODIGO, TEXTO FROM PRESUPUESTO_IMPRESION ORDER BY CODIGO");
    publicar("fsDatosPresu", "SELECT CODIGO, CODCOMUNIDAD, FECHAINICIO, TITULO FROM PRESUPUESTOS WHERE CODIGO = :p");
    publicar("fsConcepto", "SELECT * FROM PRESUPUESTO_CONCEPTO WHERE CODPRESUPUESTO = :p ORDER BY CODIGO");
    publicar("fsListadoColumnas",
             "SELECT G.*, C.NOMBRE FROM PRESUPUESTO_GASTOSCOMUNIDAD G JOIN COMUNIDAD C ON C.CODIGO = G.CODCOMUNIDAD "
             "WHERE G.CODPRESUPUESTO = :p ORDER BY G.CODCONCEPTO, G.DESCRIPCION");
    imp->CargarPlantilla("presupuesto");
    return imp;
}

// Prepares the report from the carrier, which is destroyed when this returns.
InformePreparado PrepararDetallePresupuesto(int codPresupuesto) { return PrepararDetalle(codPresupuesto)->Preparar(); }

namespace {
// With null groups every line of the budget is listed. Otherwise one parameter per group (:g0, :g1
// and so on) fills the IN list. The LEFT JOIN keeps lines whose group has no PRESUPUESTO_CONCEPTO
// row, with DESGRUPO NULL.
std::unique_ptr<TfrmImprimir> ListadoLineas(int codPresupuesto, const QVector<int>* grupos, const char* plantilla) {
    QString sql = "SELECT G.CODCONCEPTO, P.DESCRIPCION AS DESGRUPO, G.DESCRIPCION, G.CUENTACONTABLE, G.EUROIMPORTE, "
                  "C.NOMBRE, PR.TITULO FROM PRESUPUESTO_GASTOSCOMUNIDAD G "
                  "JOIN COMUNIDAD C ON C.CODIGO = G.CODCOMUNIDAD "
                  "JOIN PRESUPUESTOS PR ON PR.CODIGO = G.CODPRESUPUESTO "
                  "LEFT JOIN PRESUPUESTO_CONCEPTO P ON P.CODCOMUNIDAD = G.CODCOMUNIDAD "
                  "AND P.CODPRESUPUESTO = G.CODPRESUPUESTO AND P.CODIGO = G.CODCONCEPTO WHERE G.CODPRESUPUESTO = :p";
    if (grupos) {
        QStringList marcas;
        for (int i = 0; i < grupos->size(); ++i) marcas << QString(":g%1").arg(i);
        sql += " AND G.CODCONCEPTO IN (" + marcas.join(", ") + ")";
    }
    sql += " ORDER BY G.CODCONCEPTO, G.DESCRIPCION";
    auto q = Q(sql);
    q->bind("p", codPresupuesto);
    if (grupos)
        for (int i = 0; i < grupos->size(); ++i) q->bind(QString("g%1").arg(i), (*grupos)[i]);
    auto imp = std::make_unique<TfrmImprimir>();
    FuenteConsulta f(*q);
    imp->Publicar("fsListadoColumnas", TablaInforme::copiar(f));
    imp->CargarPlantilla(plantilla);
    return imp;
}
}  // namespace

std::unique_ptr<TfrmImprimir> PrepararResumenGrupos(int codPresupuesto, const QVector<int>& grupos) {
    return ListadoLineas(codPresupuesto, &grupos, "PrespuestoColumna");
}

std::unique_ptr<TfrmImprimir> PrepararRelacionCuentas(int codPresupuesto) {
    return ListadoLineas(codPresupuesto, nullptr, "PrespuestoCuentas");
}

// The inner joins leave out coefficients whose property or group row is missing. The community's
// row is published alongside for the template.
std::unique_ptr<TfrmImprimir> PrepararCoeficientes(int codComunidad, int codPresupuesto) {
    auto imp = std::make_unique<TfrmImprimir>();
    auto coef = Q("SELECT I.CODIGOFINCA, I.DEPARTAMENTO, PC.CODCONCEPTO, P.DESCRIPCION AS DESCONCEPTO, PC.COEFICIENTE "
                  "FROM PRESUPUESTO_COEFICIENTES PC JOIN INMUEBLES I ON I.CODIGO = PC.CODINMUEBLE "
                  "JOIN PRESUPUESTO_CONCEPTO P ON P.CODCOMUNIDAD = PC.CODCOMUNIDAD "
                  "AND P.CODPRESUPUESTO = PC.CODPRESUPUESTO AND P.CODIGO = PC.CODCONCEPTO "
                  "WHERE PC.CODCOMUNIDAD = :c AND PC.CODPRESUPUESTO = :p ORDER BY PC.CODCONCEPTO, I.CODIGOFINCA");
    coef->bind("c", codComunidad).bind("p", codPresupuesto);
    FuenteConsulta fc(*coef);
    imp->Publicar("fsDatosCoef", TablaInforme::copiar(fc));
    auto com = Q("SELECT * FROM COMUNIDAD WHERE CODIGO = :c");
    com->bind("c", codComunidad);
    FuenteConsulta fm(*com);
    imp->Publicar("fsComunidadCoef", TablaInforme::copiar(fm));
    imp->CargarPlantilla("CoeficientesPresu");
    return imp;
}

// ---------------------------------------------------------------- quota table export

QStringList RotulosCuadro(int codComunidad) {
    // One slot per group number from 1 to 35, each holding the group's description trimmed and in
    // lower case; codes outside 1..35 are ignored. Without a loaded budget the labels come from
    // COMUNIDAD_CONCEPTOS.
    QStringList r;
    for (int i = 0; i < 35; ++i) r << QString();
    const int presu = PresupuestoActivo(codComunidad);
    auto q = presu < 1 ? Q("SELECT CODIGO, DESCONCEPTO FROM COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = :c")
                       : Q("SELECT CODIGO, DESCRIPCION FROM PRESUPUESTO_CONCEPTO WHERE CODCOMUNIDAD = :c "
                           "AND CODPRESUPUESTO = :p");
    q->bind("c", codComunidad);
    if (presu >= 1) q->bind("p", presu);
    q->open();
    while (q->next()) {
        const int n = q->campo(0).asInt();
        if (n >= 1 && n <= 35) r[n - 1] = q->campo(1).asString().trimmed().toLower();
    }
    return r;
}

std::shared_ptr<TablaInforme> TablaCuadro(int codComunidad, bool completo) {
    const QStringList rotulos = RotulosCuadro(codComunidad);
    // Example: labels only for groups 1 and 4 give the columns APEYNOM, DEPARTAMENTO, COEFICIENTE,
    // GRUPO1, GRUPO4 and IMPORTE_RECIBO, plus ATRASOS, ACUENTA and TOTAL when complete.
    QStringList campos{"APEYNOM", "DEPARTAMENTO", "COEFICIENTE"};
    QStringList titulos{"Propietario", "Propiedad", "Coeficiente"};
    for (int i = 0; i < 35; ++i)
        if (!rotulos[i].trimmed().isEmpty()) {
            campos << QString("GRUPO%1").arg(i + 1);
            titulos << rotulos[i];
        }
    campos << "IMPORTE_RECIBO";
    titulos << "Cuota Recibo";
    if (completo) {
        campos << "ATRASOS" << "ACUENTA" << "TOTAL";
        titulos << "Atrasos" << "A Cuenta" << "A Pagar";
    }
    auto t = std::make_shared<TablaInforme>(campos);
    for (int i = 0; i < titulos.size(); ++i) t->setTitulo(i, titulos[i]);
    // The column names come from the fixed list above, never from the user.
    auto q = Q("SELECT C." + campos.mid(0, 2).join(", C.") + ", I.COEFICIENTE, C." + campos.mid(3).join(", C.") +
               " FROM COMUNIDAD_CUADRO C LEFT JOIN INMUEBLES I ON I.CODIGO = C.CODINMUEBLE "
               "WHERE C.CODCOMUNIDAD = :c ORDER BY C.CODIGOFINCA");
    q->bind("c", codComunidad);
    q->open();
    QVector<Money> sumas(campos.size());
    while (q->next()) {
        QVector<QVariant> fila;
        for (int i = 0; i < campos.size(); ++i) {
            fila << q->campo(i).toVariant();
            // Only the columns from the fourth on are summed, as money.
            if (i >= 3) sumas[i] += q->campo(i).asMoney();
        }
        t->agregar(fila);
    }
    // The footer row holds "Total", two empty cells and then the sum of each money column.
    QVector<QVariant> pie{QStringLiteral("Total"), QVariant(), QVariant()};
    for (int i = 3; i < campos.size(); ++i) pie << V(sumas[i]);
    t->agregar(pie);
    return t;
}

QString EscribirCuadro(int codComunidad, bool completo) { return EscribirCuadro(*TablaCuadro(codComunidad, completo), completo); }

QString EscribirCuadro(TablaInforme& t, bool completo) {
    // An empty path means no temporary file could be had, and nothing is written.
    const QString fichero = DameFicheroTemporal("xlsx");
    if (fichero.isEmpty()) return {};
    ExportarDatos(t, FormatoRejilla::Xlsx, fichero, completo ? T("Detalle de cuotas") : T("DETALLE DEL PRESUPUESTO"));
    return fichero;
}

// Removes the files matching "xls*.xlsx" that were last changed more than `dias` days ago. Returns
// only how many were actually removed.
int BorrarExportacionesAntiguas(const QString& carpeta, int dias) {
    int n = 0;
    const QDateTime limite = QDateTime::currentDateTime().addDays(-dias);
    for (const QFileInfo& f : QDir(carpeta).entryInfoList({"xls*.xlsx"}, QDir::Files)) {
        if (f.lastModified() < limite && QFile::remove(f.absoluteFilePath())) ++n;
    }
    return n;
}

// ---------------------------------------------------------------- real expense

std::optional<Refusal> ComprobarPeriodo(const QDate& desde, const QDate& hasta) {
    // Equal dates are accepted; only a start after the end is refused.
    if (FechaVacia(desde)) return Refusal{"DESDE", T(Textos::kPeriodoSinInicio)};
    if (FechaVacia(hasta)) return Refusal{"HASTA", T(Textos::kPeriodoSinFin)};
    if (desde > hasta) return Refusal{"DESDE", T(Textos::kPeriodoAlReves)};
    return std::nullopt;
}

void PrepararGastoReal(int codComunidad) {
    // The four procedures run in this order, each taking only the community code.
    Ejecutar("ACTUALIZA_TABLAIMP", codComunidad);
    Ejecutar("RELLENA_APEYNOM", codComunidad);
    // Leftover provisional settlements; one another workstation is printing from stays.
    Ejecutar("LIQUIDACION_BORRA_PROVISIONAL", codComunidad);
    Ejecutar("RELLENA_CUENTAS", codComunidad);
}

bool TieneGrupos(int codComunidad) {
    auto q = Q("SELECT 1 FROM COMUNIDAD_GRUPOS WHERE CODCOMUNIDAD = :c");
    q->bind("c", codComunidad);
    return q->abrirPrimera();
}

// Refused when the community has no groups. Otherwise SP_CARGA_REAL loads the period's real
// expense, and every concept with a non-zero TOTAL is spread in one payment, replacing what was
// there, into the highest group whose account matches the concept's account (0 when none). The
// savepoint is confirmed here, but nothing is committed.
std::optional<QString> CargarGastoReal(int codComunidad, const QDate& desde, const QDate& hasta,
                                       const std::function<void(const QString&)>& avance) {
    if (!TieneGrupos(codComunidad)) return T(Textos::kSinGruposReparto);
    GuardaSavepoint sp(dm->transacion);
    auto carga = dm->NuevoProcedimiento("SP_CARGA_REAL");
    carga->bind("CODCOMUNIDAD", codComunidad).bind("FINICIO", desde).bind("FFIN", hasta);
    carga->ejecutar();
    Ejecutar("RELLENA_APEYNOM", codComunidad);
    auto conceptos = Q("SELECT C.CODIGO, C.DESCONCEPTO, C.TOTAL, "
                       "(SELECT MAX(K.CODGRUPO) FROM COMUNIDAD_CUENTAS K WHERE K.CODCOMUNIDAD = C.CODCOMUNIDAD "
                       " AND K.CUENTA = C.CUENTACONTABLE) FROM COMUNIDAD_CONCEPTOS C "
                       "WHERE C.CODCOMUNIDAD = :c ORDER BY C.CODIGO");
    conceptos->bind("c", codComunidad);
    conceptos->open();
    struct Carga { int concepto; Money total; int grupo; };
    QVector<Carga> cargas;
    // All concepts are read before any spreading, so REPARTO_IMPORTES changes no tables while this
    // query is still being read.
    while (conceptos->next()) {
        // Progress is reported for every concept read, including those with a zero total.
        if (avance) avance(T("Calculando: ") + conceptos->campo(1).asString());
        if (!conceptos->campo(2).asMoney().isZero())
            cargas.push_back({conceptos->campo(0).asInt(), conceptos->campo(2).asMoney(),
                              conceptos->campo(3).isNull() ? 0 : conceptos->campo(3).asInt()});
    }
    for (const Carga& c : cargas) RepartirImporte(codComunidad, c.total, 1, c.concepto, AccionReparto::Sustituye, c.grupo);
    sp.confirmar();
    return std::nullopt;
}

}  // namespace Presupuestos
