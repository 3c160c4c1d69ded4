/*
 * Turns the mass-printing window's choices and the ledger filter into SQL text plus named
 * parameters, and drives a print run. CondicionImpresion, JoinsImpresion and OrdenImpresion build
 * the pieces. RecibosImpresion assembles them over VOLUNTA v to list receipt codes in order.
 * DatosReciboEsp reads the same selection at item level and appends three computed columns.
 * ImprimirRecibosMasivos empties the print table, checks the dates, selects the codes and hands
 * them to MostrarRecibos, which prepares the rows with the progress callbacks, publishes the item
 * table for "Reciboesp" and shows the preview.
 */
#include "ReglasImpresionMasiva.h"
#include "Consulta.h"
#include "ErrorBD.h"
#include "ErrorInforme.h"
#include "ImpRecibo.h"
#include "moduloDatos.h"
#include "uimprimirRecibo.h"
#include "umensajes.h"
#include "utiles.h"

void CondicionRecibos::aplicar(Consulta& q) const {
    // Binds every collected value under its own name, so the placeholders in sql get their values
    // on whatever query the caller built from that text.
    for (const auto& [nombre, valor] : parametros) q.bind(nombre, valor);
}

QString PatronEmpiezaPor(const QString& texto) {
    QString t = texto;
    // The backslash is escaped first; done after the others, it would double the backslashes they
    // add. Example: "50%_a" becomes "50\%\_a", and the returned pattern is "50\%\_a%".
    t.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
    return t + "%";
}

// Bounds of name ranges: the lower end is padded with blanks and the upper end with "Ú", both to
// the width the caller passes (40 for communities, 50 for owners below).
QString LimiteInferior(const QString& texto, int ancho) { return RellenarDerecha(texto, ancho, ' '); }
QString LimiteSuperior(const QString& texto, int ancho) { return RellenarDerecha(texto, ancho, QChar(0x00DA)); }

namespace ImpresionMasiva {
const QVector<Formato>& Formatos() {
    // Entries are picked by the index of the window's layout list; the template name is what
    // MostrarRecibos loads.
    static const QVector<Formato> f = {
        {"Laser sin bordes", "recibo"},
        {"Laser con bordes", "recibobordes"},
        {"Laser Formato A4", "reciboA4"},
        {"Matricial Standard", "reciboMatricial"},
        {"Laser Simple", "ReciboSimple"},
        {"Laser Cobro en Banco CSB57", "recibo57"},
        {"Laser con bordes m2", "recibobordes2"},
        {"Laser 3 recibos en un A4", "recibo3en1"},
        {"Laser Formato Detallado R3", "Reciboesp"},
    };
    return f;
}
const QStringList& Ordenes() {
    // Listed in the order OrdenImpresion numbers them: 0 by name, 1 by reference, 2 by community
    // then name, 3 by community then reference.
    static const QStringList o = {"Apellidos y Nombre", "Referencia Recibo", "Comunidad,Apellidos y Nombre",
                                  "Comunidad,Referencia"};
    return o;
}
}  // namespace ImpresionMasiva

namespace {
// Whole cents, truncated, on both sides (a CAST to an integer would round).
const char* kPendiente = " and TRUNC(COALESCE(v.EUROIMPORTE, 0) * 100) > TRUNC(COALESCE(v.AEUROIMPORTE, 0) * 100)";
// kPendiente above means issued above paid in whole cents, and kPagado means equal in whole cents.
// Example: 10.009 issued and 10.00 paid both truncate to 1000, so the receipt counts as paid.
const char* kPagado = " and TRUNC(COALESCE(v.EUROIMPORTE, 0) * 100) = TRUNC(COALESCE(v.AEUROIMPORTE, 0) * 100)";
// A receipt counts as domiciled when it has a bank, or a foreign account text, that is not blank
// after trimming.
const char* kConBanco = "COALESCE(TRIM(v.BANCO), '') <> ''";
const char* kConCuentaExterior = "COALESCE(TRIM(v.CUENTA_AMERICA), '') <> ''";

// A date counts as given only when it is valid and not the application's empty date; otherwise
// callers fall back to a default or drop the clause.
bool fechaDada(const QDate& d) { return d.isValid() && !EsFechaVacia(d); }
}  // namespace

QString JoinsImpresion(const FiltroImpresion& f) {
    // Only for owners without mail: the inner join drops receipts whose client has a non-blank
    // MAIL, and also receipts with no matching client.
    return f.sinMail ? " JOIN CLIENTES cl ON cl.CODIGO = v.CODCLIENTE AND (cl.MAIL IS NULL OR TRIM(cl.MAIL) = '')"
                     : QString();
}

CondicionRecibos CondicionImpresion(const FiltroImpresion& f) {
    CondicionRecibos c;
    // Adds an optional range on a name column. Each side is trimmed, and a side left blank adds
    // neither a clause nor a parameter.
    auto limites = [&](const QString& columna, const QString& desde, const QString& hasta, int ancho, bool iguales,
                       const QString& prefijo) {
        const QString d = desde.trimmed(), h = hasta.trimmed();
        // An empty bound leaves that side open: every name.
        if (!d.isEmpty()) {
            c.sql += QString(" and %1 >= :%2_DESDE").arg(columna, prefijo);
            c.parametros.push_back({prefijo + "_DESDE", LimiteInferior(d, ancho)});
        }
        if (!h.isEmpty()) {
            // Example: "ALAMO" to "ALAMO" for communities binds the blank-padded "ALAMO" at both
            // ends. For owners, or for different bounds, the upper end is padded with "Ú" instead.
            c.sql += QString(" and %1 <= :%2_HASTA").arg(columna, prefijo);
            // Equal community bounds take that community only, not the longer names.
            c.parametros.push_back({prefijo + "_HASTA", iguales && d == h ? LimiteInferior(h, ancho) : LimiteSuperior(h, ancho)});
        }
    };
    // Parameter names come from the prefix, such as F_COMU_DESDE and F_PROP_HASTA, so the two
    // ranges never share a name.
    limites("v.DESCOMUNIDAD", f.desdeComunidad, f.hastaComunidad, 40, true, "F_COMU");
    limites("v.APEYNOM", f.desdePropietario, f.hastaPropietario, 50, false, "F_PROP");
    // The date range is always present: a missing start becomes 1900-01-01 and a missing end
    // becomes today plus 18250 days, so both placeholders are always bound.
    c.sql += " and v.FECHAEMISION BETWEEN :F_FECHA_DESDE AND :F_FECHA_HASTA";
    c.parametros.push_back({"F_FECHA_DESDE", fechaDada(f.desde) ? f.desde : QDate(1900, 1, 1)});
    c.parametros.push_back({"F_FECHA_HASTA", fechaDada(f.hasta) ? f.hasta : QDate::currentDate().addDays(18250)});
    // Each status pair adds a clause only when exactly one box is set; both or neither select
    // everything. "Paid" here means any amount paid, part payments included, while "pending" also
    // excludes cancelled receipts.
    if (f.cobrados && !f.pendientes) c.sql += " and COALESCE(v.AEUROIMPORTE, 0) > 0";
    if (f.pendientes && !f.cobrados) c.sql += QString(kPendiente) + " and v.FECHABAJA IS NULL";
    if (f.domiciliados && !f.sinDomiciliar) c.sql += QString(" and (%1 OR %2)").arg(kConBanco, kConCuentaExterior);
    if (f.sinDomiciliar && !f.domiciliados) c.sql += QString(" and NOT (%1 OR %2)").arg(kConBanco, kConCuentaExterior);
    // The judicial box only narrows: leaving it unchecked does not exclude judicial receipts.
    if (f.judiciales) c.sql += " and v.RECLAMADO_JUDICIAL = 'S'";
    return c;
}

QString OrdenImpresion(int orden) {
    // Any index outside 1 to 3 falls back to the name order. REFRECIBO ends each order, so
    // receipts with equal names keep a fixed sequence.
    switch (orden) {
    case 1: return " ORDER BY v.REFRECIBO";
    case 2: return " ORDER BY v.DESCOMUNIDAD, v.APEYNOM, v.REFRECIBO";
    case 3: return " ORDER BY v.DESCOMUNIDAD, v.REFRECIBO";
    default: return " ORDER BY v.APEYNOM, v.REFRECIBO";
    }
}

QStringList RecibosImpresion(const FiltroImpresion& f) {
    const CondicionRecibos c = CondicionImpresion(f);
    // WHERE 1 = 1 lets every clause of the condition begin with " and ". The joins go before WHERE
    // and the ORDER BY goes after the conditions.
    auto q = dm->NuevaConsulta("SELECT v.CODRECAUDACION FROM VOLUNTA v" + JoinsImpresion(f) + " WHERE 1 = 1" + c.sql +
                               OrdenImpresion(f.orden));
    c.aplicar(*q);
    q->open();
    QStringList r;
    while (q->next()) r << QString::number(q->campo(0).asInt());
    q->close();
    return r;
}

std::shared_ptr<TablaInforme> DatosReciboEsp(const FiltroImpresion& f, bool asteriscos) {
    // The item keys are appended to the receipt order, so each receipt's items stay together and
    // in a fixed sequence.
    return DatosReciboEsp(JoinsImpresion(f), CondicionImpresion(f), OrdenImpresion(f.orden) + ", g.CODTRIVAR_R, g.CODGASTO",
                          asteriscos);
}

std::shared_ptr<TablaInforme> DatosReciboEsp(const QString& joins, const CondicionRecibos& c, const QString& orden,
                                             bool asteriscos) {
    // The inner joins to COMUNIDAD, ATRIVAR_R and ATRIVAR_GASTOS give one row per item and leave
    // out receipts without items. Receipt amounts and community account fields carry aliases so
    // they stay apart from the item's EUROIMPORTE and the owner's IBAN, BANCO and similar columns.
    auto q = dm->NuevaConsulta(
        "SELECT r.TEXTOREMESA, v.EUROIMPORTE AS IMPORTE_RECIBO, v.AEUROIMPORTE AS IMPORTE_PAGADO, "
        "cc.IBAN AS COMUNIDAD_IBAN, cc.BANCO AS COMUNIDAD_BANCO, cc.SUCURSAL AS COMUNIDAD_SUCURSAL, "
        "cc.DC AS COMUNIDAD_DC, cc.CUENTA AS COMUNIDAD_CUENTA, p.NIF AS COMUNIDAD_NIF, v.CODRECAUDACION, "
        "v.IBAN, v.BANCO, v.SUCURSAL, v.DC, v.CUENTA, v.DESCOMUNIDAD, v.APEYNOM, v.REFRECIBO, v.FECHAEMISION, "
        "v.FECHACARGO, v.DIRSIGLA, v.DIR, v.DIRNUM, v.DIRPISO, v.DIRLETRA, v.CODPOSTAL, v.POBLACION, v.PROVINCIA, "
        "g.CODTRIVAR_R, g.CODGASTO, g.CUENTACONTABLE, g.DESCRIPCION, g.EUROIMPORTE, g.AEUROIMPORTE, g.ESCONSUMO, "
        "a.DESCONCEPTO, a.CODINMUEBLE, a.LECTURAANT, a.LECTURAACT, a.CONSUMO, i.DEPARTAMENTO "
        "FROM VOLUNTA v" + joins +
        " LEFT JOIN REMESAS r ON r.CODREMESAS = v.CODREMESAS"
        " JOIN COMUNIDAD p ON p.CODIGO = v.CODCOMUNIDAD"
        " JOIN ATRIVAR_R a ON a.CODRECAUDACION = v.CODRECAUDACION"
        " JOIN ATRIVAR_GASTOS g ON g.CODTRIVAR_R = a.CODTRIVAR_R"
        " LEFT JOIN INMUEBLES i ON i.CODIGO = a.CODINMUEBLE"
        " LEFT JOIN COMUN_CUENTASCLIENTE cc ON cc.CODIGO = v.CODCUENTACOBRO"
        " WHERE 1 = 1" + c.sql + orden);
    c.aplicar(*q);
    FuenteConsulta fuente(*q);
    // The rows are copied out so the query can be closed before the computed columns are built.
    auto t = TablaInforme::copiar(fuente);
    q->close();
    QStringList campos = t->campos();
    const int nBase = int(campos.size());
    // The three computed columns follow every column of the query, at indexes nBase to nBase + 2.
    campos << "propietario_cuentabancaria" << "comunidad_cuentabancaria" << "DESCONCEPTO2";
    auto r = std::make_shared<TablaInforme>(campos);
    auto col = [&](const QString& n) { return t->indiceCampo(n); };
    const int iIban = col("IBAN"), iBanco = col("BANCO"), iSuc = col("SUCURSAL"), iDc = col("DC"), iCta = col("CUENTA");
    const int ciIban = col("COMUNIDAD_IBAN"), ciBanco = col("COMUNIDAD_BANCO"), ciSuc = col("COMUNIDAD_SUCURSAL"),
              ciDc = col("COMUNIDAD_DC"), ciCta = col("COMUNIDAD_CUENTA");
    const int iDes = col("DESCONCEPTO"), iAnt = col("LECTURAANT"), iAct = col("LECTURAACT"), iCons = col("CONSUMO");
    // Money values are formatted through ImpRecibo::Cantidad; any other value becomes its trimmed
    // text.
    auto txt = [](const QVariant& v) {
        return v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>() ? ImpRecibo::Cantidad(v.value<Money>())
                                                                            : v.toString().trimmed();
    };
    for (int i = 0; i < t->numFilas(); ++i) {
        QVector<QVariant> fila = t->fila(i);
        // Each row is sized to the query's columns, so the three appended values land at the new
        // columns' indexes.
        fila.resize(nBase);
        fila << ImpRecibo::CuentaDetallada(fila[iIban].toString(), fila[iBanco].toString(), fila[iSuc].toString(),
                                           fila[iDc].toString(), fila[iCta].toString(), asteriscos);
        // The community account is its five parts, trimmed and joined by single spaces, then
        // trimmed again; an account with no parts gives an empty text.
        fila << QString(fila[ciIban].toString().trimmed() + ' ' + fila[ciBanco].toString().trimmed() + ' ' +
                        fila[ciSuc].toString().trimmed() + ' ' + fila[ciDc].toString().trimmed() + ' ' +
                        fila[ciCta].toString().trimmed())
                    .trimmed();
        const QString des = fila[iDes].toString();
        // A "CONTADOR" item shows its readings. With previous 120, current 135 and consumption 15
        // it gives "L.ANT = 120 L.ACT = 135 = 15". Any other item keeps its concept untrimmed.
        fila << (des.trimmed() == "CONTADOR"
                     ? "L.ANT = " + txt(fila[iAnt]) + " L.ACT = " + txt(fila[iAct]) + " = " + txt(fila[iCons])
                     : des);
        r->agregar(fila);
    }
    return r;
}

int ImprimirRecibosMasivos(const FiltroImpresion& f, int formato, const ProgresoImpresion& progreso, QWidget* parent) {
    using namespace ImpresionMasiva;
    // The print table is emptied before anything else, so an earlier run's rows are gone even when
    // this run stops at a message.
    VaciarImpresionRecibos();
    // Reversed dates are refused only when both dates are given.
    if (fechaDada(f.desde) && fechaDada(f.hasta) && f.hasta < f.desde) {
        MostrarMensaje(QString::fromUtf8(kFechasInvertidas), tmError, bmOk);
        return 0;
    }
    // An out-of-range index falls back to entry kFormatoDefecto, which is 5 ("recibo57").
    const Formato& fmt = Formatos().value(formato, Formatos()[kFormatoDefecto]);
    QString error;
    try {
        const QStringList codigos = RecibosImpresion(f);
        if (codigos.isEmpty()) {
            MostrarMensaje(QString::fromUtf8(kSinRegistros), tmConfirmacion, bmOk);
            return 0;
        }
        // The item table is built through the lambda only if MostrarRecibos reaches the
        // "Reciboesp" layout, and that happens within this call while f is in scope.
        return MostrarRecibos(codigos, fmt.plantilla, [&] { return DatosReciboEsp(f, LeerAsteriscos()); }, progreso,
                              parent);
    } catch (const ErrorBD& e) {
        // Database errors from the selection are reported with the template's name; MostrarRecibos
        // reports its own errors.
        error = QString("Error al preparar el informe \"%1\": %2").arg(fmt.plantilla, e.mensaje());
    }
    MostrarMensaje(error, tmError, bmOk);
    return 0;
}

bool LeerAsteriscos() {
    auto q = dm->NuevaConsulta("SELECT CUENTAS_PONER_ASTERISCO FROM CONFIGURACION");
    // Returns false when the configuration has no row, or when the value is anything but "S" after
    // trimming.
    return q->abrirPrimera() && q->campo(0).asString().trimmed() == "S";
}

int MostrarRecibos(const QStringList& codigos, const QString& plantilla,
                   const std::function<std::shared_ptr<TablaInforme>()>& reciboEsp, const ProgresoImpresion& progreso,
                   QWidget* parent) {
    QString error;
    try {
        // The progress maximum is the receipt count plus 25.
        if (progreso.inicio) progreso.inicio(int(codigos.size()) + 25);
        QList<int> claves;
        // Prepares the rows of every code in order, calling progreso.paso along the way, and
        // collects their keys in claves.
        const ImpRecibo::Resultado res = PrepararImpresionRecibo(codigos, claves, false, progreso.paso);
        if (progreso.fin) progreso.fin();
        if (res.cancelado) {
            // Nothing half done: the rows prepared so far go, and nothing is printed.
            VaciarImpresionRecibos();
            return 0;
        }
        // When no rows were prepared, nothing is shown and no message is given.
        if (claves.isEmpty()) return 0;
        TfrmImprimir imp;
        DatosRecibo datos(imp);
        // The rows are taken as the key range from the first to the last collected key.
        datos.Filas(claves.first(), claves.last());
        // Only the "Reciboesp" layout, in any letter case, gets the item table, and it is
        // published before its template is loaded.
        if (plantilla.compare("Reciboesp", Qt::CaseInsensitive) == 0 && reciboEsp)
            imp.Publicar("fsReciboEsp", reciboEsp());
        imp.CargarPlantilla(plantilla);
        imp.MostrarPrevio(parent);
        // The count returned is the number of keys in claves.
        return int(claves.size());
    } catch (const ErrorInforme& e) {
        error = e.texto();
    } catch (const ErrorBD& e) {
        error = QString("Error al preparar el informe \"%1\": %2").arg(plantilla, e.mensaje());
    }
    // On an error the progress display is closed again before the message is shown.
    if (progreso.fin) progreso.fin();
    MostrarMensaje(error, tmError, bmOk);
    return 0;
}

CondicionRecibos CondicionLibro(const FiltroLibro& f) {
    CondicionRecibos c;
    // Both or neither of paid and pending adds no clause. Here paid means equal in whole cents
    // rather than any payment, and pending does not test FECHABAJA.
    if (!(f.cobrados && f.pendientes)) {
        if (f.cobrados) c.sql += kPagado;
        if (f.pendientes) c.sql += kPendiente;
    }
    if (!(f.domiciliados && f.noDomiciliados)) {
        // Domiciled here looks only at BANCO; CUENTA_AMERICA is not consulted.
        if (f.domiciliados) c.sql += QString(" and %1").arg(kConBanco);
        if (f.noDomiciliados) c.sql += " and COALESCE(TRIM(v.BANCO), '') = ''";
    }
    if (!f.remesa.trimmed().isEmpty()) {
        // The remittance text is matched as a prefix, with its own wildcard characters taken
        // literally.
        c.sql += " and r.TEXTOREMESA LIKE :F_REMESA ESCAPE '\\'";
        c.parametros.push_back({"F_REMESA", PatronEmpiezaPor(f.remesa)});
    }
    // A missing date leaves that end open here, with no default bound.
    if (fechaDada(f.desde)) {
        c.sql += " and v.FECHAEMISION >= :F_DESDE";
        c.parametros.push_back({"F_DESDE", f.desde});
    }
    if (fechaDada(f.hasta)) {
        c.sql += " and v.FECHAEMISION <= :F_HASTA";
        c.parametros.push_back({"F_HASTA", f.hasta});
    }
    if (!f.propietario.trimmed().isEmpty()) {
        // One owner text gives both ends, so the range holds every name beginning with it.
        // Example: "PEREZ" is bound blank-padded and "Ú"-padded to 50.
        c.sql += " and v.APEYNOM BETWEEN :F_PROP_DESDE AND :F_PROP_HASTA";
        c.parametros.push_back({"F_PROP_DESDE", LimiteInferior(f.propietario, 50)});
        c.parametros.push_back({"F_PROP_HASTA", LimiteSuperior(f.propietario, 50)});
    }
    return c;
}
