/*
 * Fee-invoice runs for the administrator. GenerarHonorarios bills a set of communities in one
 * unit, optionally with a new remittance: it claims each community's generation row first, then
 * draws key and number for each invoice and inserts it with one line. AplicarRemesaHonorarios
 * books a remittance's invoices as expenses through LoteGastos. It locks the remittance, checks
 * every expense, then checks the closed periods before writing any, and finally marks the
 * remittance applied. Smaller pieces edit remittances, read and parse the VAT and IRPF
 * percentages, and keep them in an INI file. Writes share the caller's transaction through
 * GuardaSavepoint and commitRetainingFueraDeUnidad.
 */
#include "ReglasHonorarios.h"
#include <memory>
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "Procedimiento.h"
#include "ReglasGastos.h"
#include "defines.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utiles.h"
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QThread>
#include <algorithm>

namespace {

using namespace TextosHonorarios;

Consulta consulta(Tdm& m, const QString& sql) { return Consulta(m.datos, m.transacion, sql); }
QVariant dinero(const Money& v) { return QVariant::fromValue(v); }

// Another workstation holding a row this unit needs (a counter, a remittance): wait for it a
// while, then let the conflict reach the caller.
constexpr int kEsperaMs = 15000;

// Runs f again on a lock conflict or a unique-key error, sleeping 20 ms between tries, until more
// than kEsperaMs have passed; then, and for any other ErrorBD at once, the error is rethrown.
// Exceptions that are not ErrorBD pass straight through. The result type is whatever f returns.
template <typename F>
auto conEspera(F&& f) {
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
        try {
            return f();
        } catch (const ErrorBD& e) {
            if (!(e.esConflictoBloqueo() || e.esClaveUnica()) || reloj.elapsed() > kEsperaMs) throw;
            QThread::msleep(20);
        }
    }
}

// An invoice number held by another invoice of the year (typed in the editor, here or at a
// workstation that has not committed yet).
constexpr int kSorteos = 50;
// Only errors whose message names the number index count, so a unique-key or lock error on
// anything else is not taken for a taken number.
bool esNumeroOcupado(const ErrorBD& e) {
    return (e.esClaveUnica() || e.esConflictoBloqueo()) && e.mensaje().contains("IX_HONORARIO_FACTURAS_NUMERO");
}

// Prefixes a message with kError and the community in parentheses: code 12, name "  SOL " and text
// "x" give kError followed by "(12 SOL) x".
QString conComunidad(int codigo, const QString& nombre, const QString& texto) {
    return QString("%1(%2 %3) %4").arg(kError).arg(codigo).arg(nombre.trimmed(), texto);
}

// The supplier of the combo's text: the lowest code among those of that name (case ignored);
// empty text is none (0).
int proveedorDe(Tdm& m, const QString& nombre) {
    if (nombre.trimmed().isEmpty()) return 0;
    // The name is compared trimmed and upper-cased. No match leaves MIN as NULL, which is refused
    // with kProveedorNoExiste instead of booking with provider 0.
    Consulta q = consulta(m, "SELECT MIN(CODIGO) FROM PROVEEDORES WHERE UPPER(TRIM(EMPRESA)) = :E");
    q.bind("E", nombre.trimmed().toUpper());
    if (!q.abrirPrimera() || q.campo(0).isNull()) throw ErrorHonorarios(kProveedorNoExiste, tmError);
    return q.campo(0).asInt();
}

}  // namespace

// ---- Generation -------------------------------------------------------------------------

void ComprobarGeneracion(const DatosGeneracion& d, const QDate& hoy) {
    // Remittance checks come first: both dates must be valid and not before `hoy`, and the
    // remittance needs a name. Then the invoice date, concept and at least one marked community
    // are checked, in that order.
    if (d.remesa) {
        if (!d.cargo.isValid() || !d.emision.isValid() || d.cargo < hoy || d.emision < hoy)
            throw ErrorHonorarios(kFechasRemesa, tmError);
        if (d.nombreRemesa.trimmed().isEmpty()) throw ErrorHonorarios(kNombreRemesa, tmError);
    }
    if (!d.fecha.isValid()) throw ErrorHonorarios(kFechaFactura, tmError);
    if (d.concepto.trimmed().isEmpty()) throw ErrorHonorarios(kConcepto, tmError);
    if (d.comunidades.isEmpty()) throw ErrorHonorarios(kSinMarcas, tmError);
}

QString NumeroFacturaHonorario(const QDate& fecha, Tdm& m) {
    const QString numero = conEspera([&] {
        Procedimiento p(m.datos, m.transacion, "DAME_NUMFACTURA_HONORARIO");
        // The procedure gets the whole calendar year of the date: a 15/06/2025 invoice asks within
        // 01/01/2025–31/12/2025. conEspera rides out another workstation holding the counter.
        p.bind("FECHADESDE", QDate(fecha.year(), 1, 1)).bind("FECHAHASTA", QDate(fecha.year(), 12, 31));
        p.ejecutar();
        return p.salida(0).asString().trimmed();
    });
    return RellenarIzquierda(numero, 5, '0');
}

Money ImporteLinea(Money base, Money porcentaje) {
    // The base is scaled by percentage over 100 and rounded to two decimals; the editor's lines
    // and the generated lines use the same rule.
    return Redondear(2, base.scaled(porcentaje, Money::fromUnits(100)));
}

Money PorcentajeHonorario(const QString& texto, const char* campo) {
    QString t = texto.trimmed();
    // A trailing "%" is dropped, so "21 %" and "21" read alike.
    if (t.endsWith('%')) t = t.chopped(1).trimmed();
    // A number alone: no currency symbol, no sign.
    FormatoRegion::Formato f = FormatoRegion::actual();
    f.moneda.clear();
    // Empty text or a leading sign is refused before parsing. The region format is used with its
    // currency symbol cleared, so only a bare number is accepted.
    const std::optional<Money> p =
        t.isEmpty() || t.startsWith('-') || t.startsWith('+') ? std::nullopt : FormatoRegion::leerImporte(t, f);
    // Refused: unparseable, negative, above 100, or a raw value not a multiple of 100. The message
    // names the field through `campo`.
    if (!p || p->isNegative() || *p > Money::fromUnits(100) || p->raw() % 100 != 0)
        throw ErrorHonorarios(QString::fromUtf8(kPorcentaje).arg(QString::fromUtf8(campo)), tmError);
    return *p;
}

QString TextoComunidadesOcupadas(const QStringList& comunidades) {
    return QString::fromUtf8(kComunidadesOcupadas) + "\r\n" + comunidades.join("\r\n");
}

int GenerarHonorarios(const DatosGeneracion& d, Tdm& m, const AvanceHonorarios& avance, int* remesa,
                      const QDate& hoy, QStringList* ocupadas) {
    ComprobarGeneracion(d, hoy);
    if (remesa) *remesa = 0;
    if (ocupadas) ocupadas->clear();

    // The marked communities that exist, in code order; each code is a parameter.
    QVector<int> codigos = d.comunidades;
    // Codes are sorted and duplicates dropped: marks {7, 3, 7} become {3, 7}, so no community is
    // billed twice within one run.
    std::sort(codigos.begin(), codigos.end());
    codigos.erase(std::unique(codigos.begin(), codigos.end()), codigos.end());
    struct Comunidad {
        int codigo;
        QString nombre;
        Money honorarios;
    };
    QVector<Comunidad> comunidades;
    {
        Consulta q = consulta(m, "SELECT NOMBRE, COALESCE(HONORARIOS, 0) FROM COMUNIDAD WHERE CODIGO = :C");
        for (int c : codigos) {
            q.bind("C", c);
            if (q.abrirPrimera()) comunidades.push_back({c, q.campo(0).asString(), q.campo(1).asMoney()});
            q.close();
        }
    }
    // Communities no longer in COMUNIDAD were skipped above; when none is left, nothing is opened
    // or written.
    if (comunidades.isEmpty()) throw ErrorHonorarios(kSinRegistros, tmConfirmacion);

    GuardaSavepoint unidad(m.transacion);
    // First of all, each community's generation row, held until the unit ends: a second run
    // for it would bill it twice. One held by another workstation's run is left at once.
    {
        QStringList dejadas;
        QVector<Comunidad> libres;
        // UPDATE OR INSERT on the community's row takes that row's lock for the rest of the unit.
        // A concurrent run for the same community fails here at once, without conEspera, and the
        // community is set aside.
        Consulta marca = consulta(m, "UPDATE OR INSERT INTO HONORARIO_GENERACION (CODCOMUNIDAD, USUARIO, MOMENTO) "
                                     "VALUES (:C, :U, CURRENT_TIMESTAMP) MATCHING (CODCOMUNIDAD)");
        for (const Comunidad& c : comunidades) {
            marca.bind("C", c.codigo).bind("U", UsuarioActual.trimmed().left(60));
            try {
                marca.execute();
                libres.push_back(c);
            } catch (const ErrorBD& e) {
                if (!e.esConflictoBloqueo() && !e.esClaveUnica()) throw;
                dejadas << QString("%1 - %2").arg(c.codigo).arg(c.nombre.trimmed());
            }
        }
        // Only when every community is held does the run stop: one community gets
        // kOtroPuestoGenerando, several get the list. Otherwise the held ones are reported through
        // `ocupadas` and the run goes on without them.
        if (libres.isEmpty())
            throw ErrorHonorarios(comunidades.size() == 1 ? QString::fromUtf8(kOtroPuestoGenerando)
                                                          : TextoComunidadesOcupadas(dejadas),
                                  tmAtencion);
        comunidades = libres;
        if (ocupadas) *ocupadas = dejadas;
    }

    QVariant numRemesa;
    if (d.remesa) {
        // The remittance is created inside the same unit, with APLICADA NULL until
        // AplicarRemesaHonorarios marks it.
        const int r = int(NuevaClave(m.datos, m.transacion, "CODREMESA_HONORARIO"));
        Consulta q = consulta(m, "INSERT INTO HONORARIO_REMESA (REMESA, TEXTOREMESA, FECHAFACTURA, FECHAEMISION, "
                                 "FECHACARGO, APLICADA) VALUES (:R, :T, :F, :E, :C, NULL)");
        q.bind("R", r).bind("T", d.nombreRemesa.left(50)).bind("F", d.fecha).bind("E", d.emision).bind("C", d.cargo);
        q.execute();
        numRemesa = r;
        if (remesa) *remesa = r;
    }

    // A caller's date text wins; otherwise the invoice date as dd/MM/yyyy goes into each
    // description.
    const QString fechaTexto = d.fechaTexto.isEmpty() ? d.fecha.toString("dd/MM/yyyy") : d.fechaTexto;
    const QString concepto = d.concepto.trimmed().left(100);
    // FECHAEMISION gets the invoice date (:F twice). Total 0, 'no enviado', VERIFACTU_ESTADO NULL
    // and COBRADA 'N' are the starting values. Both statements are prepared once and rebound for
    // each community.
    Consulta factura = consulta(
        m, "INSERT INTO HONORARIO_FACTURAS (CODFACTURA, DESCRIPCION, CODCOMUNIDAD, FECHAFACTURA, FECHAEMISION, "
           "NUMEROFACTURA, EUROIMPORTE, REMESA, TICKET_ESTADO, VERIFACTU_ESTADO, COBRADA) "
           "VALUES (:K, :D, :C, :F, :F, :N, 0, :R, 'no enviado', NULL, 'N')");
    Consulta linea = consulta(
        m, "INSERT INTO HONORARIO_CONCEPTOS (CODFACTURA, CODCONCEPTO, DESCONCEPTO, EUROPRINCIPAL, PORCENTAJE_IVA, "
           "EUROIVA, PORCENTAJE_IRPF, EUROIRPF) VALUES (:K, NEXT VALUE FOR GEN_HONORARIO_CONCEPTO, :D, :B, :PI, :I, "
           ":PR, :R)");
    int n = 0;
    for (const Comunidad& c : comunidades) {
        // The callback gets the 1-based position of the community about to be billed; false
        // cancels the whole unit before it is confirmed.
        if (avance && !avance(n + 1)) throw ErrorHonorarios(kCancelado, tmAtencion);
        try {
            const int clave = int(NuevaClave(m.datos, m.transacion, "CODHONORARIO_FACTURA"));
            // A number typed meanwhile at another workstation (not yet committed there) is met
            // by the unique index: the counter has moved past it, so draw again.
            for (int intento = 1;; ++intento) {
                // The key is drawn once per invoice, but the number is drawn again on every try.
                // After kSorteos tries, or on any other error, the ErrorBD escapes to the handler
                // below.
                factura.bind("K", clave)
                    .bind("D", QString("HONORARIOS %1 FECHA: %2").arg(c.nombre.trimmed(), fechaTexto).left(100))
                    .bind("C", c.codigo)
                    .bind("F", d.fecha)
                    .bind("N", NumeroFacturaHonorario(d.fecha, m))
                    .bind("R", numRemesa);
                try {
                    factura.execute();
                    break;
                } catch (const ErrorBD& e) {
                    if (!esNumeroOcupado(e) || intento >= kSorteos) throw;
                }
            }
            linea.bind("K", clave)
                .bind("D", concepto)
                .bind("B", dinero(c.honorarios))
                .bind("PI", dinero(d.porcentajeIva))
                .bind("I", dinero(ImporteLinea(c.honorarios, d.porcentajeIva)))
                .bind("PR", dinero(d.porcentajeIrpf))
                .bind("R", dinero(ImporteLinea(c.honorarios, d.porcentajeIrpf)));
            linea.execute();
        } catch (const ErrorBD& e) {
            // Any database error while billing a community, including a number retry that gave up,
            // is rethrown with the community's code and name in front.
            throw ErrorHonorarios(conComunidad(c.codigo, c.nombre, e.mensaje()), tmError);
        }
        ++n;
    }
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    // The count of communities billed, which excludes those held by another workstation.
    return n;
}

PorcentajesHonorarios LeerPorcentajesHonorarios(const QString& carpeta) {
    // The percentages are kept as typed text under the "honorarios" group of an INI file in
    // `carpeta`; with no file or key, QSettings yields empty strings.
    QSettings s(QDir(carpeta).filePath(kFicheroHonorarios), QSettings::IniFormat);
    return {s.value("honorarios/edIva").toString(), s.value("honorarios/edIrpf").toString()};
}

void GuardarPorcentajesHonorarios(const QString& carpeta, const PorcentajesHonorarios& p) {
    QSettings s(QDir(carpeta).filePath(kFicheroHonorarios), QSettings::IniFormat);
    s.setValue("honorarios/edIva", p.iva);
    s.setValue("honorarios/edIrpf", p.irpf);
}

// ---- Booking ----------------------------------------------------------------------------

void ComprobarAplicacion(const DatosAplicacion& d, Tdm& m) {
    if (d.descripcion.trimmed().isEmpty()) throw ErrorHonorarios(kSinDescripcion, tmError);
    if (d.cuenta.trimmed().isEmpty()) throw ErrorHonorarios(kSinCuenta, tmError);
    if (!d.fechaAlta.isValid()) throw ErrorHonorarios(kSinFecha, tmError);
    // A payment date is required only when paying, and may not be before the booking date. The
    // account must exist in CONTA_CUENTAS; this lookup is the only database read among the checks.
    if (d.pagar && (!d.fechaPago.isValid() || d.fechaPago < d.fechaAlta)) throw ErrorHonorarios(kFechaPago, tmError);
    Consulta q = consulta(m, "SELECT 1 FROM CONTA_CUENTAS WHERE CUENTA = :C");
    q.bind("C", d.cuenta.trimmed());
    if (!q.abrirPrimera()) throw ErrorHonorarios(kCuentaNoExiste, tmError);
}

QVector<FacturaAplicable> FacturasAplicables(int remesa, Tdm& m) {
    Consulta q = consulta(
        m, "SELECT CODFACTURA, CODCOMUNIDAD, CODCUENTACOBRO, NOMBRE, NUMEROFACTURA, EUROIMPORTE, EUROPRINCIPAL, "
           "EUROIVA, EUROIRPF, PORCENTAJE_IVA, PORCENTAJE_IRPF FROM HONORARIO_FACTURAS_APLICABLES(:R)");
    q.bind("R", remesa);
    q.open();
    QVector<FacturaAplicable> r;
    // Columns are taken by position into FacturaAplicable's members in order, so the SELECT list
    // and the member order must change together.
    while (q.next())
        r.push_back({q.campo(0).asInt(), q.campo(1).asInt(), q.campo(2).asInt(), q.campo(3).asString(),
                     q.campo(4).asString().trimmed(), q.campo(5).asMoney(), q.campo(6).asMoney(),
                     q.campo(7).asMoney(), q.campo(8).asMoney(), q.campo(9).asMoney(), q.campo(10).asMoney()});
    q.close();
    return r;
}

int AplicarRemesaHonorarios(const DatosAplicacion& d, Tdm& m, const AvanceHonorarios& avance) {
    ComprobarAplicacion(d, m);
    GuardaSavepoint unidad(m.transacion);

    // The remittance row is held until the commit: a second workstation waits for this one and
    // then reads the mark it left.
    try {
        // The remittance row is locked, waiting up to kEsperaMs for a workstation that holds it. A
        // missing remittance throws kRemesaNoExiste straight through conEspera, and a lock still
        // held after the wait becomes kOtroPuesto.
        const QString aplicada = conEspera([&] {
            Consulta q = consulta(m, "SELECT APLICADA FROM HONORARIO_REMESA WHERE REMESA = :R WITH LOCK");
            q.bind("R", d.remesa);
            if (!q.abrirPrimera()) throw ErrorHonorarios(kRemesaNoExiste, tmAtencion);
            return q.campo(0).asString().trimmed();
        });
        // Read under the lock, so a second workstation that waited sees "S" from the first and
        // stops here.
        if (aplicada == "S") throw ErrorHonorarios(kYaAplicada, tmInformacion);
    } catch (const ErrorBD& e) {
        if (e.esConflictoBloqueo()) throw ErrorHonorarios(kOtroPuesto, tmAtencion);
        throw;
    }

    // Resolved once for the whole run; an unknown name stops it before any expense is built.
    const int proveedor = proveedorDe(m, d.proveedor);
    const QVector<FacturaAplicable> facturas = FacturasAplicables(d.remesa, m);

    // Each expense passes the checks of the expense rules before any is written; the same
    // rules then save them, as one batch inside this unit.
    LoteGastos lote(m);
    QVector<DatosGasto> gastos;
    gastos.reserve(facturas.size());
    for (const FacturaAplicable& f : facturas) {
        DatosGasto g;
        g.comunidad = f.comunidad;
        g.tipo = kTipoGasto;
        g.descripcion = d.descripcion.trimmed();
        g.fechaAlta = d.fechaAlta;
        g.numFactura = f.numero;
        g.proveedor = proveedor;
        g.cuentaContable = d.cuenta.trimmed();
        g.cuentaCobro = f.cuentaCobro;
        g.base = f.base;
        g.iva = f.iva;
        g.irpf = f.irpf;
        g.porcentajeIva = f.porcentajeIva;
        g.porcentajeIrpf = f.porcentajeIrpf;
        g.total = f.importe;
        g.anio = AnioArchivo(d.fechaAlta);
        g.numeroPropuesto = true;
        // Every expense is checked before any is written, so one bad invoice stops the run with
        // nothing booked. Only the first failure of the first failing invoice is reported, with
        // its community.
        const QVector<ErrorGasto> fallos = lote.comprobar(g);
        if (!fallos.isEmpty()) throw ErrorHonorarios(conComunidad(f.comunidad, f.nombre, fallos.front().texto()),
                                                     fallos.front().tipo());
        gastos.push_back(g);
    }

    // The closed-period guard of every community at once (their writer marks held until the
    // commit), the refusal naming them all.
    {
        QStringList cerradas;
        Consulta q = consulta(m, "SELECT CODCOMUNIDAD, NOMBRE FROM HONORARIO_REMESA_ESCRIBE(:R, :F)");
        q.bind("R", d.remesa).bind("F", d.fechaAlta);
        q.open();
        while (q.next()) cerradas << QString("%1 %2").arg(q.campo(0).asInt()).arg(q.campo(1).asString().trimmed());
        q.close();
        // Every community in a closed period is listed in a single refusal. After it, the lot is
        // told each period is checked, so its own save does not check them again.
        if (!cerradas.isEmpty()) throw ErrorHonorarios(kCerradas + cerradas.join(", "), tmError);
    }
    for (const FacturaAplicable& f : facturas) lote.periodoComprobado(f.comunidad, d.fechaAlta);

    // Each expense saved with its file number from the community's counter, and paid when
    // asked (one payment call prepared for the whole run).
    std::unique_ptr<Procedimiento> pago;
    // The payment procedure is prepared once and rebound for each expense. It is called with
    // midnight of the payment date, the invoice total and the invoice's collection account.
    if (d.pagar) pago = std::make_unique<Procedimiento>(m.datos, m.transacion, "DARCOBROGASTO");
    int n = 0;
    for (DatosGasto& g : gastos) {
        if (avance && !avance(n + 1)) throw ErrorHonorarios(kCancelado, tmAtencion);
        // gastos was built with one push_back per invoice in the same order, or the run threw, so
        // index n pairs each expense with its invoice.
        const FacturaAplicable& f = facturas[n];
        try {
            const int gasto = lote.grabar(g);
            if (pago) {
                pago->bind("CODGASTO", gasto)
                    .bind("FECHACOBRO", QDateTime(d.fechaPago, QTime(0, 0)))
                    .bind("EUROIMPORTE", dinero(f.importe))
                    .bind("CODCUENTACLI", f.cuentaCobro);
                pago->ejecutar();
            }
        } catch (const ErrorContabilidad& e) {
            throw ErrorHonorarios(conComunidad(f.comunidad, f.nombre, e.texto()), e.tipo());
        } catch (const ErrorBD& e) {
            throw ErrorHonorarios(conComunidad(f.comunidad, f.nombre, e.mensaje()), tmError);
        }
        ++n;
    }
    // The applied mark is set last in the unit, so a cancelled or failed run leaves the remittance
    // unapplied.
    Consulta marca = consulta(m, "UPDATE HONORARIO_REMESA SET APLICADA = 'S' WHERE REMESA = :R");
    marca.bind("R", d.remesa).execute();
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return n;
}

// ---- Remittances ------------------------------------------------------------------------

FilaLeida LeerRemesaHonorarios(int remesa, Tdm& m) {
    return LeerFila(m.datos, m.transacion, "HONORARIO_REMESA", {"REMESA"}, {remesa});
}

void EliminarRemesaHonorarios(const FilaLeida& leida, Tdm& m) {
    GuardaSavepoint unidad(m.transacion);
    // Invoices are detached from the remittance before its row is deleted as read, both within one
    // unit.
    Consulta f = consulta(m, "UPDATE HONORARIO_FACTURAS SET REMESA = NULL WHERE REMESA = :R");
    f.bind("R", leida.valor("REMESA")).execute();
    BorrarFilaLeida(m.datos, m.transacion, leida);
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
}

void QuitarFacturaRemesa(int factura, Tdm& m) {
    // A single update and commit with no unit and no lock; an invoice not in any remittance is
    // left as it is.
    Consulta q = consulta(m, "UPDATE HONORARIO_FACTURAS SET REMESA = NULL WHERE CODFACTURA = :F");
    q.bind("F", factura).execute();
    m.transacion.commitRetainingFueraDeUnidad();
}

void GrabarFechasRemesaHonorarios(const FilaLeida& leida, const QDate& emision, const QDate& cargo, Tdm& m) {
    if (!emision.isValid() || !cargo.isValid()) throw ErrorHonorarios(kFechaInvalida, tmError);
    // Both dates must be valid. The commit follows only when GrabarFilaLeida returns true.
    if (GrabarFilaLeida(m.datos, m.transacion, leida, {{"FECHAEMISION", emision}, {"FECHACARGO", cargo}}))
        m.transacion.commitRetainingFueraDeUnidad();
}
