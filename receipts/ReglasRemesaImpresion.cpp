/*
 * Selects a batch's receipts for printing, hands their codes to the shared mass-print routine,
 * stores the batch text and prepares the settlement sheets. One FiltroRemesa passes through
 * JoinsRemesa, CondicionRemesa and OrdenRemesa. RecibosRemesa and the data callback of
 * ImprimirRecibosRemesa both build their queries from these pieces, so the code list and the
 * printed data obey the same conditions. For the sheets, PlantillaLiquidacion picks the template
 * first, and the model it returns then sets the order of the detail dataset that
 * PublicarLiquidacion loads. ImprimirLiquidaciones previews the result and ExportarLiquidacionPDF
 * writes it to a file. Every query runs through the global dm.
 */
#include "ReglasRemesaImpresion.h"
#include "Consulta.h"
#include "ErrorBD.h"
#include "ErrorInforme.h"
#include "ImpRecibo.h"
#include "moduloDatos.h"
#include "uimprimir.h"
#include "uimprimirRecibo.h"
#include "umensajes.h"

namespace {
// Converts the message constants, which are UTF-8 text with accented letters, into QString.
QString T(const char* s) { return QString::fromUtf8(s); }

// Runs a query with named parameters and copies its rows into a report table through
// FuenteConsulta. The query is closed only after TablaInforme::copiar has read it.
std::shared_ptr<TablaInforme> tabla(const QString& sql, const QVector<QPair<QString, QVariant>>& p) {
    auto q = dm->NuevaConsulta(sql);
    for (const auto& [n, v] : p) q->bind(n, v);
    FuenteConsulta f(*q);
    auto t = TablaInforme::copiar(f);
    q->close();
    return t;
}
}  // namespace

namespace ImprimirRemesa {
// The position in this list is the value of `formato` in ImprimirRecibosRemesa. For example,
// kFormatoDefecto 9 is "Laser Formato A4Tornavela" and kFormatoDetallado 7 is "Laser Formato
// Detallado R3", so reordering the list changes both.
const QVector<ImpresionMasiva::Formato>& Formatos() {
    static const QVector<ImpresionMasiva::Formato> f = {
        {"Laser sin bordes", "recibo"},
        {"Laser con bordes", "recibobordes"},
        {"Laser Formato A4", "reciboA4"},
        {"Matricial Standard", "reciboMatricial"},
        {"Laser Simple", "ReciboSimple"},
        {"Laser Cobro en Banco CSB57", "recibo57"},
        {"Laser con bordes m2", "recibobordes2"},
        {"Laser Formato Detallado R3", "Reciboesp"},
        {"Laser 3 recibos en un A4", "recibo3en1"},
        {"Laser Formato A4Tornavela", "reciboA4Tornavela"},
    };
    return f;
}
const QStringList& Ordenes() { return ImpresionMasiva::Ordenes(); }
// The index is FiltroRemesa::domiciliacion: 0 selects receipts that are not debited, 1 selects
// debited ones and 2 selects all. This matches the tests in CondicionRemesa.
const QStringList& Domiciliaciones() {
    static const QStringList d = {"Imprimir solo los recibos no domiciliados", "Imprimir solo los recibos domiciliados",
                                  "Imprimir todos los recibos"};
    return d;
}
}  // namespace ImprimirRemesa

QString JoinsRemesa(const FiltroRemesa& f) {
    // The join to CLIENTES is always present. sinMail puts the e-mail test inside this inner join,
    // so receipts whose owner has an address drop out of the result.
    return QString(" JOIN CLIENTES cl ON cl.CODCOMUNIDAD = v.CODCOMUNIDAD AND cl.CODIGO = v.CODCLIENTE") +
           (f.sinMail ? " AND (cl.MAIL IS NULL OR TRIM(cl.MAIL) = '')" : "");
}

CondicionRecibos CondicionRemesa(const FiltroRemesa& f) {
    // Example: remesa 12, domiciliacion 1, referencia " 0045 " and soloReferencia false give " and
    // v.CODREMESAS = :F_REMESA and COALESCE(TRIM(v.BANCO), '') <> '' and v.REFRECIBO >= :F_REF"
    // with F_REF "0045". A domiciliacion of 2, or any other value, adds no bank test. A blank
    // reference adds no reference test.
    CondicionRecibos c;
    c.sql = " and v.CODREMESAS = :F_REMESA";
    c.parametros.push_back({"F_REMESA", f.remesa});
    if (f.domiciliacion == 0) c.sql += " and COALESCE(TRIM(v.BANCO), '') = ''";
    if (f.domiciliacion == 1) c.sql += " and COALESCE(TRIM(v.BANCO), '') <> ''";
    const QString ref = f.referencia.trimmed();
    if (!ref.isEmpty()) {
        c.sql += f.soloReferencia ? " and v.REFRECIBO = :F_REF" : " and v.REFRECIBO >= :F_REF";
        c.parametros.push_back({"F_REF", ref});
    }
    return c;
}

QString OrdenRemesa(int orden) {
    // 0 and any unknown value both order by name. CODRECAUDACION comes last in every order so that
    // ties keep a fixed sequence.
    switch (orden) {
    case 1: return " ORDER BY v.REFRECIBO, v.CODRECAUDACION";
    case 2: return " ORDER BY v.DESCOMUNIDAD, v.APEYNOM, v.CODRECAUDACION";
    case 3: return " ORDER BY v.DESCOMUNIDAD, v.REFRECIBO, v.CODRECAUDACION";
    default: return " ORDER BY v.APEYNOM, v.CODRECAUDACION";
    }
}

QStringList RecibosRemesa(const FiltroRemesa& f) {
    const CondicionRecibos c = CondicionRemesa(f);
    // "WHERE 1 = 1" lets every condition from CondicionRemesa begin with " and".
    auto q = dm->NuevaConsulta("SELECT v.CODRECAUDACION FROM VOLUNTA v" + JoinsRemesa(f) + " WHERE 1 = 1" + c.sql +
                               OrdenRemesa(f.orden));
    c.aplicar(*q);
    q->open();
    QStringList r;
    while (q->next()) r << QString::number(q->campo(0).asInt());
    return r;
}

int ImprimirRecibosRemesa(const FiltroRemesa& f, int formato, const ProgresoImpresion& progreso, QWidget* parent) {
    using namespace ImprimirRemesa;
    // The print table is emptied even when the filters then find nothing.
    VaciarImpresionRecibos();
    // A `formato` outside 0–9 falls back to layout 9 through QVector::value.
    const auto& fmt = Formatos().value(formato, Formatos()[kFormatoDefecto]);
    QStringList codigos;
    try {
        codigos = RecibosRemesa(f);
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return 0;
    }
    if (codigos.isEmpty()) {
        MostrarMensaje(T(kSinRegistros), tmError, bmOk);
        return 0;
    }
    return MostrarRecibos(
        codigos, fmt.plantilla,
        [&] {
            return DatosReciboEsp(JoinsRemesa(f), CondicionRemesa(f),
                                  " ORDER BY v.CODRECAUDACION, v.APEYNOM, v.DESCOMUNIDAD, i.DEPARTAMENTO, g.DESCRIPCION",
                                  LeerAsteriscos());
        },
        progreso, parent);
}

bool ValidarTextoRemesa(const QString& texto) {
    // Text made only of blanks counts as empty.
    if (!texto.trimmed().isEmpty()) return true;
    MostrarMensaje(T(ImprimirRemesa::kDebeTexto), tmInformacion, bmOk);
    return false;
}

void GrabarTextoRemesa(int remesa, const QString& texto) {
    auto q = dm->NuevaConsulta("UPDATE REMESAS SET TEXTOREMESA = :T WHERE CODREMESAS = :R");
    // The text is trimmed and then cut to 50 characters, so "  Enero  " is stored as "Enero".
    q->bind("T", texto.trimmed().left(50)).bind("R", remesa);
    q->execute();
    dm->CommitRetaining();
}

// ---- Settlement sheets ---------------------------------------------------------------------

bool RemesaPorPresupuesto(int remesa) {
    auto q = dm->NuevaConsulta("SELECT COUNT(*) AS CUANTOS FROM REMESA_GASTOSCOMUNIDAD WHERE CODREMESAS = :R");
    q->bind("R", remesa);
    // False both when the count is zero and when no row comes back.
    return q->abrirPrimera() && q->campo(0).asInt() > 0;
}

int FilasDetalleLiquidacion(int remesa) {
    auto q = dm->NuevaConsulta("SELECT COUNT(*) FROM REMESA_COMUNIDAD_CONCEPTOS_DET WHERE CODREMESAS = :R");
    q->bind("R", remesa);
    return q->abrirPrimera() ? q->campo(0).asInt() : 0;
}

QString PlantillaLiquidacion(int remesa, const std::function<int()>& modelo, int* elegido) {
    using namespace Liquidacion;
    // Cleared first, so a caller sees 0 whenever no model was asked.
    if (elegido) *elegido = 0;
    // The order of the checks matters. A batch by budget always gets "liquidacion", and a batch
    // without detail rows gets "liquidacionmanuales" without asking. Only after both is `modelo`
    // called. Example: no budget rows, 5 detail rows and a callback that returns 3 give
    // "liquidacionmanualesDet2" with *elegido set to 3.
    if (RemesaPorPresupuesto(remesa)) return kPorPresupuesto;
    if (FilasDetalleLiquidacion(remesa) == 0) return kManuales;
    // An empty callback counts as cancelled (0) and yields "".
    const int m = modelo ? modelo() : 0;
    if (elegido) *elegido = m;
    switch (m) {
    case 1: return kManuales;
    case 2: return kDetalleGrupos;
    case 3: return kDetalleCuentas;
    default: return {};
    }
}

void PublicarLiquidacion(TfrmImprimir& imp, const SeleccionLiquidacion& s) {
    const QVector<QPair<QString, QVariant>> r = {{"R", s.remesa}};
    imp.Publicar("fsdatos", tabla("select r.*, c.nif as comunidad_cif from remesas r , comunidad c "
                                  "where r.codcomunidad = c.codigo and r.codremesas = :R", r));
    // The LEFT JOIN keeps receipts that have no collection account.
    QString recibos = "SELECT V.*, C.MAIL, T.IBAN || ' ' || T.BANCO || '-' || T.SUCURSAL || '-' || T.DC || ' ' || "
                      "T.CUENTA AS COMUNIDAD_CUENTA FROM VOLUNTA V "
                      "JOIN CLIENTES C ON C.CODCOMUNIDAD = V.CODCOMUNIDAD AND C.CODIGO = V.CODCLIENTE "
                      "LEFT JOIN COMUN_CUENTASCLIENTE T ON T.CODIGO = V.CODCUENTACOBRO WHERE V.CODREMESAS = :R";
    // A copy, so the extra :V parameter reaches only fsVolunta. A single receipt narrows this
    // dataset alone.
    QVector<QPair<QString, QVariant>> pr = r;
    if (s.recibo > 0) {
        recibos += " AND V.CODRECAUDACION = :V";
        pr.push_back({"V", s.recibo});
    }
    if (s.soloSinMail) recibos += " AND (C.MAIL IS NULL OR TRIM(C.MAIL) = '')";
    imp.Publicar("fsVolunta", tabla(recibos + " ORDER BY V.APEYNOM, V.CODRECAUDACION", pr));
    // The lines, items, expenses and concepts of the whole batch: the templates follow the
    // receipt through their links (CODRECAUDACION, CODPRESUPUESTO).
    // The join goes from the receipts to their lines and items ("+ 0" on the keys): without index
    // statistics it would otherwise start at every item (or line) of the database.
    imp.Publicar("fsAtrivarXXXX", tabla("SELECT A.* FROM VOLUNTA V JOIN ATRIVAR_R A ON A.CODRECAUDACION = "
                                        "V.CODRECAUDACION + 0 WHERE V.CODREMESAS = :R ORDER BY A.CODRECAUDACION, "
                                        "A.CODCONCEPTO, A.CODTRIVAR_R", r));
    imp.Publicar("fsAtrivar_Gastos",
                 tabla("SELECT A.CODRECAUDACION, G.* FROM VOLUNTA V JOIN ATRIVAR_R A ON A.CODRECAUDACION = "
                       "V.CODRECAUDACION + 0 JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = A.CODTRIVAR_R + 0 WHERE V.CODREMESAS = :R "
                       "ORDER BY A.CODRECAUDACION, G.CODTRIVAR_R, G.CODGASTO", r));
    imp.Publicar("fsGastosXX", tabla("SELECT G.* FROM REMESA_GASTOSCOMUNIDAD G WHERE G.CODREMESAS = :R "
                                     "ORDER BY G.CODCONCEPTO, G.CODIGO", r));
    imp.Publicar("fsConceptos", tabla("SELECT K.* FROM REMESA_COMUNIDAD_CONCEPTOS K WHERE K.CODREMESAS = :R "
                                      "ORDER BY K.CODIGO", r));
    // Model 3 orders the detail by ledger account; any other value, including 0, orders it by
    // group.
    imp.Publicar("fsDetalleLiqui",
                 tabla(QString("SELECT D.DESGASTO, D.CUENTACONTABLE, D.GRUPO, D.FECHA, D.DESCONCEPTO, D.IMPORTE, "
                               "K.DESCRIPCION AS DESCUENTA FROM REMESA_COMUNIDAD_CONCEPTOS_DET D "
                               "LEFT JOIN CONTA_CUENTAS K ON K.CUENTA = D.CUENTACONTABLE WHERE D.CODREMESAS = :R ") +
                           (s.modelo == 3 ? "ORDER BY D.CUENTACONTABLE, D.FECHA, D.LINEA"
                                          : "ORDER BY D.GRUPO, D.FECHA, D.CUENTACONTABLE, D.LINEA"),
                       r));
}

QString ImprimirLiquidaciones(int remesa, bool soloSinMail, const std::function<int()>& modelo, QWidget* parent) {
    int m = 0;
    QString plantilla;
    try {
        plantilla = PlantillaLiquidacion(remesa, modelo, &m);
        // An empty template means the model question was cancelled, so the function returns
        // without a message.
        if (plantilla.isEmpty()) return {};
        TfrmImprimir imp;
        // When no model was asked, m is still 0, so the detail is ordered by group.
        PublicarLiquidacion(imp, {remesa, 0, soloSinMail, m});
        // Returns the template only when Mostrar reports true.
        return imp.Mostrar(plantilla, parent) ? plantilla : QString();
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
    return {};
}

void ExportarLiquidacionPDF(int remesa, int recibo, const QString& fichero, int modelo) {
    int m = 0;
    // The fixed model stands in for the question. It is ignored when the batch is by budget or has
    // no detail rows.
    const QString plantilla = PlantillaLiquidacion(remesa, [modelo] { return modelo; }, &m);
    if (plantilla.isEmpty()) throw ErrorInforme(QString("Modelo de liquidación desconocido: %1").arg(modelo));
    TfrmImprimir imp;
    PublicarLiquidacion(imp, {remesa, recibo, false, m});
    // Loads the template and exports it directly, with no preview.
    imp.CargarPlantilla(plantilla);
    imp.ExportarPDF(fichero);
}
