/*
 * Rules behind the fee invoice editor and browser. They read and save an invoice header, save and
 * delete its lines, delete an invoice, mark it paid, select invoices for the mass print and check
 * them before printing. Every change to an invoice or a line first locks the invoice row with WITH
 * LOCK. Only then does it re-read VERIFACTU_ESTADO, so the state decision and the write happen
 * under the same lock. Writes run inside a GuardaSavepoint unit, followed by
 * commitRetainingFueraDeUnidad. Each saved header or line carries its FilaLeida, which the row
 * writers compare against the database.
 */
#include "ReglasFacturaHonorario.h"
#include "ErrorBD.h"
#include "ReglasVerifactu.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utiles.h"

using namespace TextosFacturaHonorario;

namespace {

Consulta consulta(Tdm& m, const QString& sql) { return Consulta(m.datos, m.transacion, sql); }
QVariant dinero(const Money& v) { return QVariant::fromValue(v); }
// Codes of zero or below are written as NULL; LeerFacturaHonorario maps a NULL community or
// remittance back to 0, so the two stay symmetric.
QVariant nulo(int v) { return v > 0 ? QVariant(v) : QVariant(); }
QVariant fecha(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// The row is missing: kNoExiste. Another transaction holds the row: kOtroPuesto, so the user sees
// a retry message instead of a raw lock error. Every other database error is rethrown unchanged.
void bloquearFactura(Tdm& m, int codigo) {
    try {
        Consulta q = consulta(m, "SELECT CODFACTURA FROM HONORARIO_FACTURAS WHERE CODFACTURA = :C WITH LOCK");
        q.bind("C", codigo);
        if (!q.abrirPrimera()) throw ErrorHonorarios(kNoExiste, tmAtencion);
    } catch (const ErrorBD& e) {
        if (e.esConflictoBloqueo()) throw ErrorHonorarios(kOtroPuesto, tmAtencion);
        throw;
    }
}

// Locks the invoice and refuses a change to it when its register state, as stored now, does
// not allow one.
void bloquearModificable(Tdm& m, int codigo, const char* presentada) {
    // The lock is taken before the state is read, so no other workstation can change the state
    // between this check and the write that follows in the same unit.
    bloquearFactura(m, codigo);
    const QString bloqueo = BloqueoFacturaHonorario(LeerFacturaHonorario(codigo, m).estado, presentada);
    if (!bloqueo.isEmpty()) throw ErrorHonorarios(bloqueo, tmInformacion);
}

}  // namespace

// Keeps only the digits and left-pads them with '0' to five: "F-12/a" gives "00012".
QString NumeroFacturaHonorarioTecleado(const QString& texto) {
    QString digitos;
    for (QChar c : texto)
        if (c.isDigit()) digitos += c;
    return RellenarIzquierda(digitos, 5, '0');
}

DatosFacturaHonorario LeerFacturaHonorario(int codigo, Tdm& m) {
    Consulta q = consulta(m, "SELECT * FROM HONORARIO_FACTURAS WHERE CODFACTURA = :C");
    q.bind("C", codigo);
    if (!q.abrirPrimera()) throw ErrorHonorarios(kNoExiste, tmAtencion);
    DatosFacturaHonorario d;
    d.codigo = codigo;
    // A NULL community or remittance is read as 0, the value the checks and nulo treat as "none".
    d.comunidad = q["CODCOMUNIDAD"].isNull() ? 0 : q["CODCOMUNIDAD"].asInt();
    d.descripcion = q["DESCRIPCION"].asString();
    d.fecha = q["FECHAFACTURA"].asDate();
    d.numero = q["NUMEROFACTURA"].asString().trimmed();
    d.emision = q["FECHAEMISION"].asDate();
    d.remesa = q["REMESA"].isNull() ? 0 : q["REMESA"].asInt();
    d.ticketEstado = q["TICKET_ESTADO"].asString().trimmed();
    d.estado = q["VERIFACTU_ESTADO"].asString().trimmed();
    d.importe = q["EUROIMPORTE"].asMoney();
    d.cobrada = q["COBRADA"].asString().trimmed();
    d.leida = FilaDeConsulta(q, "HONORARIO_FACTURAS", {"CODFACTURA"});
    return d;
}

void ComprobarFacturaHonorario(const DatosFacturaHonorario& d) {
    if (!d.fecha.isValid()) throw ErrorHonorarios(kSinFecha, tmError);
    if (d.descripcion.trimmed().isEmpty()) throw ErrorHonorarios(kSinDescripcion, tmError);
    if (d.comunidad <= 0) throw ErrorHonorarios(kSinComunidad, tmError);
}

void GrabarFacturaHonorario(DatosFacturaHonorario& d, Tdm& m) {
    ComprobarFacturaHonorario(d);
    // The number is normalised before the lock, so the unique index sees the padded form that is
    // actually stored.
    d.numero = NumeroFacturaHonorarioTecleado(d.numero);
    GuardaSavepoint unidad(m.transacion);
    bloquearModificable(m, d.codigo, kNoEditable);
    // Without a row from an earlier read, the current row is read now; the save then checks only
    // against that, not against what the window showed.
    if (d.leida.vacia()) d.leida = LeerFila(m.datos, m.transacion, "HONORARIO_FACTURAS", {"CODFACTURA"}, {d.codigo});
    try {
        GrabarFilaLeida(m.datos, m.transacion, d.leida,
                        {{"DESCRIPCION", d.descripcion.trimmed().left(100)},
                         {"CODCOMUNIDAD", d.comunidad},
                         {"FECHAFACTURA", d.fecha},
                         {"NUMEROFACTURA", d.numero},
                         {"FECHAEMISION", fecha(d.emision)},
                         {"REMESA", nulo(d.remesa)},
                         {"TICKET_ESTADO", d.ticketEstado.isEmpty() ? QVariant() : QVariant(d.ticketEstado.left(10))}});
    } catch (const ErrorBD& e) {
        // A unique-key error, or a lock conflict whose message names the number index, means
        // another invoice of the year holds that number, possibly uncommitted at another
        // workstation. Any other database error propagates as it is.
        if (e.esClaveUnica() || (e.esConflictoBloqueo() && e.mensaje().contains("IX_HONORARIO_FACTURAS_NUMERO")))
            throw ErrorHonorarios(kNumeroExiste, tmError);
        throw;
    }
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    // The state and the total as the database holds them now.
    const DatosFacturaHonorario leida = LeerFacturaHonorario(d.codigo, m);
    d.estado = leida.estado;
    d.importe = leida.importe;
    d.leida = leida.leida;
}

QVector<LineaHonorario> LeerLineasHonorario(int factura, Tdm& m) {
    Consulta q = consulta(m, "SELECT * FROM HONORARIO_CONCEPTOS WHERE CODFACTURA = :F ORDER BY CODCONCEPTO");
    q.bind("F", factura);
    q.open();
    QVector<LineaHonorario> r;
    while (q.next()) {
        LineaHonorario l;
        l.codigo = q["CODCONCEPTO"].asInt();
        l.factura = factura;
        l.descripcion = q["DESCONCEPTO"].asString();
        l.base = q["EUROPRINCIPAL"].asMoney();
        l.porcentajeIva = q["PORCENTAJE_IVA"].asMoney();
        l.porcentajeIrpf = q["PORCENTAJE_IRPF"].asMoney();
        l.iva = q["EUROIVA"].asMoney();
        l.irpf = q["EUROIRPF"].asMoney();
        l.leida = FilaDeConsulta(q, "HONORARIO_CONCEPTOS", {"CODCONCEPTO"});
        r.push_back(l);
    }
    q.close();
    return r;
}

int GrabarLineaHonorario(LineaHonorario& l, Tdm& m) {
    if (l.descripcion.trimmed().isEmpty()) l.descripcion = QString::fromUtf8(kLineaSinTexto);
    // Each amount is the base scaled by its percentage over 100, rounded to two decimals: base
    // 150.00 at 21 gives IVA 31.50. Both amounts are computed before the unit opens.
    l.iva = ImporteLinea(l.base, l.porcentajeIva);
    l.irpf = ImporteLinea(l.base, l.porcentajeIrpf);
    GuardaSavepoint unidad(m.transacion);
    bloquearModificable(m, l.factura, kNoEditable);
    const bool nueva = l.codigo <= 0;
    if (nueva) {
        Consulta g = consulta(m, "SELECT NEXT VALUE FOR GEN_HONORARIO_CONCEPTO FROM RDB$DATABASE");
        g.abrirPrimera();
        l.codigo = g.campo(0).asInt();
    }
    QList<QPair<QString, QVariant>> columnas;
    // CODFACTURA is written only when the line is inserted, so saving an existing line never moves
    // it to another invoice.
    if (nueva) columnas << qMakePair(QString("CODFACTURA"), QVariant(l.factura));
    columnas << qMakePair(QString("DESCONCEPTO"), QVariant(l.descripcion.trimmed().left(100)))
             << qMakePair(QString("EUROPRINCIPAL"), dinero(l.base))
             << qMakePair(QString("PORCENTAJE_IVA"), dinero(l.porcentajeIva))
             << qMakePair(QString("EUROIVA"), dinero(l.iva))
             << qMakePair(QString("PORCENTAJE_IRPF"), dinero(l.porcentajeIrpf))
             << qMakePair(QString("EUROIRPF"), dinero(l.irpf));
    GrabarFilaPorClave(m.datos, m.transacion, "HONORARIO_CONCEPTOS", {"CODCONCEPTO"}, {l.codigo}, nueva, l.leida, columnas);
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return l.codigo;
}

void EliminarLineaHonorario(int codigo, Tdm& m) {
    EliminarLineaHonorario(LeerFila(m.datos, m.transacion, "HONORARIO_CONCEPTOS", {"CODCONCEPTO"}, {codigo}), m);
}

void EliminarLineaHonorario(const FilaLeida& leida, Tdm& m) {
    GuardaSavepoint unidad(m.transacion);
    // The invoice of the line, locked: a registered one is not changed.
    Consulta f = consulta(m, "SELECT CODFACTURA FROM HONORARIO_CONCEPTOS WHERE CODCONCEPTO = :K");
    f.bind("K", leida.valor("CODCONCEPTO"));
    // The invoice is found from the line as it stands now. If the line no longer exists no invoice
    // is locked, and the delete goes on to BorrarFilaLeida with the row as read.
    if (f.abrirPrimera()) bloquearModificable(m, f.campo(0).asInt(), kNoEditable);
    f.close();
    BorrarFilaLeida(m.datos, m.transacion, leida);
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
}

// Plain, case-sensitive substring test on the stored state.
bool FacturaPresentada(const QString& estado) { return estado.contains("correcto"); }

bool FacturaSinRespuesta(const QString& estado) {
    return estado.trimmed() == QString::fromUtf8(TextosVerifactu::kEstadoSinRespuesta);
}

// The presented test comes first, so a state matching both gets the `presentada` text; an empty
// result means the change may go ahead.
QString BloqueoFacturaHonorario(const QString& estado, const char* presentada) {
    if (FacturaPresentada(estado)) return QString::fromUtf8(presentada);
    if (FacturaSinRespuesta(estado)) return QString::fromUtf8(kEsperandoRespuesta);
    return {};
}

void EliminarFacturaHonorario(int codigo, Tdm& m) {
    EliminarFacturaHonorario(LeerFila(m.datos, m.transacion, "HONORARIO_FACTURAS", {"CODFACTURA"}, {codigo}), m);
}

void EliminarFacturaHonorario(const FilaLeida& leida, Tdm& m) {
    const int codigo = leida.valor("CODFACTURA").toInt();
    GuardaSavepoint unidad(m.transacion);
    // The state is checked under lock with the delete wording, then any register record in HUELLAS
    // refuses the delete even for a state that would allow it.
    bloquearModificable(m, codigo, kNoEliminable);
    Consulta h = consulta(m, "SELECT COUNT(*) FROM HUELLAS WHERE CODFACTURA = :C");
    h.bind("C", codigo);
    if (h.abrirPrimera() && h.campo(0).asInt() > 0) throw ErrorHonorarios(kConHuellas, tmInformacion);
    h.close();
    BorrarFilaLeida(m.datos, m.transacion, leida);
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
}

void MarcarCobradaHonorario(int codigo, bool cobrada, Tdm& m) {
    // A direct update and commit, with no invoice lock and no register state check, unlike the
    // edits above.
    Consulta q = consulta(m, "UPDATE HONORARIO_FACTURAS SET COBRADA = :S WHERE CODFACTURA = :C");
    q.bind("S", cobrada ? "S" : "N").bind("C", codigo).execute();
    m.transacion.commitRetainingFueraDeUnidad();
}

std::pair<QString, QString> LimitesNombreComunidad(const QString& desde, const QString& hasta) {
    const QString d = desde.trimmed(), h = hasta.trimmed();
    // The lower bound is the trimmed start name padded with spaces to 40. An empty start gives 40
    // spaces.
    const QString inferior = RellenarDerecha(d, 40, ' ');
    if (!d.isEmpty() && d == h) return {inferior, inferior};
    // The upper bound pads the end name with "Ú" (0xDA) to 40. With "GARCIA" to an empty end, the
    // upper bound is 40 of those characters, and the range runs from "GARCIA" upward.
    return {inferior, RellenarDerecha(h, 40, QChar(0xDA))};
}

QVector<int> FacturasEmision(const FiltroHonorarios& f, Tdm& m) {
    const auto [inferior, superior] = LimitesNombreComunidad(f.comunidadDesde, f.comunidadHasta);
    Consulta q = consulta(
        m, "SELECT F.CODFACTURA FROM HONORARIO_FACTURAS F JOIN COMUNIDAD C ON C.CODIGO = F.CODCOMUNIDAD "
           "WHERE F.FECHAFACTURA BETWEEN :D AND :H AND C.NOMBRE >= :NI AND C.NOMBRE <= :NS "
           "ORDER BY F.CODFACTURA, F.NUMEROFACTURA");
    // A missing start date becomes 01/01/1900 and a missing end becomes today plus 18250 days, so
    // an empty filter covers every dated invoice. The inner join leaves out invoices with no
    // community.
    q.bind("D", f.desde.isValid() ? f.desde : QDate(1900, 1, 1))
        .bind("H", f.hasta.isValid() ? f.hasta : QDate::currentDate().addDays(18250))
        .bind("NI", inferior)
        .bind("NS", superior);
    q.open();
    QVector<int> r;
    while (q.next()) r.push_back(q.campo(0).asInt());
    q.close();
    return r;
}

void ComprobarEmisionMasiva(const QVector<int>& facturas, Tdm& m) {
    const ConfigVerifactu c = LeerConfigVerifactu(m.datos, m.transacion);
    // A company not obliged to the register passes every invoice unchecked.
    if (!c.obligada) return;
    Consulta q = consulta(m, "SELECT VERIFACTU_ESTADO, FECHAEMISION FROM HONORARIO_FACTURAS WHERE CODFACTURA = :C");
    for (int f : facturas) {
        q.bind("C", f);
        if (q.abrirPrimera()) {
            const QDate emision = q.campo(1).asDate();
            // With a start date of 01/10/2025, an invoice issued 05/11/2025 counts and one issued
            // 30/09/2025 does not. An invoice with no issue date never counts, and without a start
            // date every dated invoice counts.
            const bool despues = emision.isValid() && (!c.fechaInicio.isValid() || emision >= c.fechaInicio);
            // The state must equal "correcto" exactly after trimming, a stricter test than
            // FacturaPresentada's substring. Codes with no row are skipped, and the single query
            // is rebound for each invoice.
            if (despues && q.campo(0).asString().trimmed() != "correcto") throw ErrorHonorarios(kSinEnviar, tmInformacion);
        }
        q.close();
    }
}
