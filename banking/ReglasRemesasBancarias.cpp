/*
 * Groups the domiciled batches (REMESAS) of one charge date into bank remittances
 * (REMESAS_BANCARIAS), stamps their receipts in VOLUNTA with the group code, applies a group's
 * collections, and writes its SEPA file. Each write runs inside a GuardaSavepoint unit that is
 * confirmed as its last step and followed by commitRetainingFueraDeUnidad; an exception before
 * confirmar skips both. kPendienteConBanco is shared by the stamping and by the file load, so the
 * file carries only receipts still pending. Database errors are turned into ErrorDomiciliados
 * texts or rethrown.
 */
#include "ReglasRemesasBancarias.h"
#include "ErrorBD.h"
#include "PeriodoCerrado.h"
#include "Procedimiento.h"
#include "ReglasSepa.h"
#include "iban.h"
#include "umensajes.h"
#include "utiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

using namespace TextosRemesasBancarias;
using TextosDomiciliados::kCerrada;
using TextosDomiciliados::kSinTransacciones;
using TextosDomiciliados::kRemesaNoExiste;
using TextosDomiciliados::kYaAplicada;

namespace {

// Every statement runs on m's connection and transaction, so it shares the open savepoint unit.
Consulta consulta(Tdm& m, const QString& sql) { return Consulta(m.datos, m.transacion, sql); }

// A receipt that goes into a group, and that a group's collection and file take.
constexpr const char* kPendienteConBanco =
    "TRIM(COALESCE(V.BANCO, '')) <> '' AND COALESCE(V.EUROIMPORTE, 0) > 0 "
    "AND TRUNC(COALESCE(V.EUROIMPORTE, 0) * 100) > TRUNC(COALESCE(V.AEUROIMPORTE, 0) * 100) "
    "AND (V.FECHABAJA IS NULL OR V.FECHABAJA <= DATE '1900-04-09')";

// The cutoff is 30/12/1899 plus 100 days, which is 09/04/1900, the same date kPendienteConBanco
// uses for FECHABAJA; that date, any earlier date or an invalid date becomes today.
QDate oHoy(const QDate& d) { return d.isValid() && d > QDate(1899, 12, 30).addDays(100) ? d : QDate::currentDate(); }

}  // namespace

// A batch is offered only if it is not applied, is dated exactly on the charge date, and has no
// receipt stamped yet; with no collecting account, cuenta comes out as "-".
QVector<RemesaCandidata> RemesasCandidatas(const QDate& cargo, Tdm& m) {
    Consulta q = consulta(m,
                          "SELECT R.CODREMESAS, R.CODCOMUNIDAD, R.FECHACARGO, C.NOMBRE, R.TEXTOREMESA, "
                          "TRIM(COALESCE(K.BANCO, '')) || '-' || TRIM(COALESCE(K.SUCURSAL, '')), K.CUENTA_AMERICA "
                          "FROM REMESAS R JOIN COMUNIDAD C ON C.CODIGO = R.CODCOMUNIDAD "
                          "LEFT JOIN COMUN_CUENTASCLIENTE K ON K.CODIGO = C.CODCUENTACOBRO "
                          "WHERE COALESCE(R.APLICADO_DOMI, 'N') = 'N' AND R.FECHACARGO = :F "
                          "AND NOT EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODREMESAS = R.CODREMESAS "
                          "AND V.CODREMESA_BANCARIA IS NOT NULL) ORDER BY C.NOMBRE, R.CODREMESAS");
    q.bind("F", cargo);
    q.open();
    QVector<RemesaCandidata> r;
    while (q.next())
        r.push_back({q.campo(0).asInt(), q.campo(1).asInt(), q.campo(2).asDate(), q.campo(3).asString().trimmed(),
                     q.campo(4).asString().trimmed(), q.campo(5).asString().trimmed(), q.campo(6).asString().trimmed()});
    return r;
}

// Taken by value, so the normalised dates and text stay local; both checks throw before any
// database work.
ResultadoAltaRemesa CrearRemesaBancaria(AltaRemesaBancaria a, Tdm& m) {
    a.emision = oHoy(a.emision);
    a.cargo = oHoy(a.cargo);
    a.texto = a.texto.trimmed().toUpper();
    if (a.texto.isEmpty()) throw ErrorDomiciliados(kSinTexto, tmInformacion);
    if (a.marcadas.isEmpty()) throw ErrorDomiciliados(kSinRemesa, tmInformacion);
    // Distinct bank-branch strings in first-seen order; they drive the grouping below.
    QStringList cuentas;
    for (const RemesaCandidata& c : a.marcadas)
        if (!cuentas.contains(c.cuenta.trimmed())) cuentas << c.cuenta.trimmed();

    // One group per bank-branch, or one for all.
    struct Grupo {
        QString banco;
        QVector<int> remesas;
    };
    QVector<Grupo> grupos;
    // With separarBancos, one group per distinct account, banco being its first 9 characters;
    // without it, a single group named after the one shared account, or kVarios when the batches
    // span several.
    if (a.separarBancos) {
        for (const QString& c : cuentas) {
            Grupo g{c.left(9), {}};
            for (const RemesaCandidata& r : a.marcadas)
                if (r.cuenta.trimmed() == c) g.remesas << r.remesa;
            grupos << g;
        }
    } else {
        Grupo g{cuentas.size() == 1 ? cuentas.first().left(9) : QString(kVarios), {}};
        for (const RemesaCandidata& r : a.marcadas) g.remesas << r.remesa;
        grupos << g;
    }

    ResultadoAltaRemesa res;
    {
        // All groups and their stamping share one unit, so a failure on a later group leaves none
        // of them confirmed.
        GuardaSavepoint unidad(m.transacion);
        try {
            for (const Grupo& g : grupos) {
                // The stored procedure supplies the new group's code through its ID output.
                Procedimiento p(m.datos, m.transacion, "SP_REMESASBANCARIAS");
                p.ejecutar();
                const int codigo = p.salida("ID").asInt();
                Consulta i = consulta(m, "INSERT INTO REMESAS_BANCARIAS (CODIGO, TEXTO, FECHAEMISION, FECHACARGO, "
                                         "APLICADO_DOMI, BANCO) VALUES (:C, :T, :E, :F, 'N', :B)");
                i.bind("C", codigo).bind("T", a.texto.left(100)).bind("E", a.emision).bind("F", a.cargo).bind("B", g.banco);
                i.execute();
                // Only receipts with no grouped code: two workstations grouping one date never
                // stamp a receipt twice.
                Consulta u = consulta(m, QString("UPDATE VOLUNTA V SET V.CODREMESA_BANCARIA = :C WHERE V.CODREMESAS = :R "
                                                 "AND V.CODREMESA_BANCARIA IS NULL AND %1")
                                             .arg(kPendienteConBanco));
                // Counts only the rows the UPDATE really stamps; for example, a receipt of 10.005
                // with 10.00 already paid gives TRUNC(1000.5) = 1000, which is not greater than
                // 1000, so it is not pending and is skipped.
                for (int r : g.remesas) {
                    u.bind("C", codigo).bind("R", r);
                    u.execute();
                    res.recibos += int(u.filasAfectadas());
                }
                res.codigos << codigo;
            }
        } catch (const ErrorBD& e) {
            // A lock conflict becomes the other-workstation message; any other database error is
            // rethrown unchanged.
            if (e.esConflictoBloqueo()) throw ErrorDomiciliados(TextosDomiciliados::kOtroPuesto, tmAtencion);
            throw;
        }
        unidad.confirmar();
    }
    m.transacion.commitRetainingFueraDeUnidad();
    // The plural text is used when more than one group was created; %1 is the total number of
    // receipts stamped.
    res.mensaje = QString(grupos.size() > 1 ? kIncluidosVarias : kIncluidos).arg(res.recibos);
    return res;
}

void BorrarRemesasSinUso(Tdm& m) {
    {
        GuardaSavepoint unidad(m.transacion);
        Procedimiento p(m.datos, m.transacion, "BORRA_REMESAS_SIN_USO");
        p.ejecutar();
        unidad.confirmar();
    }
    m.transacion.commitRetainingFueraDeUnidad();
}

// The row is deleted as it was read; a foreign-key reference or a lock held elsewhere becomes
// kImposibleBorrar.
void BorrarRemesaBancaria(const FilaLeida& leida, Tdm& m) {
    {
        GuardaSavepoint unidad(m.transacion);
        try {
            BorrarFilaLeida(m.datos, m.transacion, leida);
        } catch (const ErrorBD& e) {
            if (e.esClaveAjena() || e.esConflictoBloqueo()) throw ErrorDomiciliados(kImposibleBorrar, tmInformacion);
            throw;
        }
        unidad.confirmar();
    }
    m.transacion.commitRetainingFueraDeUnidad();
}

void AplicarCobrosAgrupada(int codigo, Tdm& m) {
    {
        GuardaSavepoint unidad(m.transacion);
        try {
            // WITH LOCK holds the group's row for this transaction, so a second workstation
            // applying the same group meets a lock conflict instead of applying it twice.
            Consulta g = consulta(m, "SELECT FECHACARGO, COALESCE(APLICADO_DOMI, 'N') FROM REMESAS_BANCARIAS "
                                     "WHERE CODIGO = :C WITH LOCK");
            g.bind("C", codigo);
            if (!g.abrirPrimera()) throw ErrorDomiciliados(kRemesaNoExiste, tmAtencion);
            // A group with no charge date is checked against today.
            const QDate cargo = g.campo(0).isNull() ? QDate::currentDate() : g.campo(0).asDate();
            if (g.campo(1).asString() == "S") throw ErrorDomiciliados(kYaAplicada, tmConfirmacion);
            g.close();
            Consulta c = consulta(m, "SELECT C.CODIGO, C.NOMBRE FROM COMUNIDAD C WHERE EXISTS (SELECT 1 FROM VOLUNTA V "
                                     "WHERE V.CODREMESA_BANCARIA = :G AND V.CODCOMUNIDAD = C.CODIGO) ORDER BY C.NOMBRE");
            c.bind("G", codigo);
            c.open();
            // Communities are checked in name order, and the first one with the date in a closed
            // period stops everything before the procedure runs.
            while (c.next())
                if (FechaEnPeriodoCerrado(m, c.campo(0).asInt(), cargo))
                    throw ErrorDomiciliados(QString(kCerrada) + kComunidadCerrada + c.campo(1).asString().trimmed(), tmError);
            c.close();
            Procedimiento p(m.datos, m.transacion, "DARCOBRODOMI_AGRUPADA");
            p.bind("CODREMESA_BANCARIA", codigo).bind("MAQUINA", DameNombreEquipo());
            p.ejecutar();
        } catch (const ErrorBD& e) {
            // RechazarAplicacion gets the first chance to turn the error into a refusal; whatever
            // it lets through is rethrown.
            RechazarAplicacion(e);
            throw;
        }
        unidad.confirmar();
    }
    m.transacion.commitRetainingFueraDeUnidad();
}

// Reads the first EMPRESA row; with none, every field stays default-constructed.
DatosPresentador LeerPresentadorEmpresa(Tdm& m) {
    Consulta q = consulta(m, "SELECT PRESENTADOR_NIF, PRESENTADOR_NOMBRE, PRESENTADOR_BANCO, PRESENTADOR_SUCURSAL, "
                             "PRESENTADOR_SUFIJO FROM EMPRESA ROWS 1");
    DatosPresentador d;
    if (q.abrirPrimera())
        d = {q.campo(0).asString(), q.campo(1).asString(), q.campo(2).asString(), q.campo(3).asString(),
             q.campo(4).asString()};
    return d;
}

// The same trimmed and uppercased NIF and name, and the trimmed suffix, go to the group and to
// every EMPRESA row (that UPDATE has no WHERE); bank and branch are not written.
void ActualizarRemesa(int codigo, const DatosPresentador& d, Tdm& m) {
    {
        GuardaSavepoint unidad(m.transacion);
        Consulta u = consulta(m, "UPDATE REMESAS_BANCARIAS SET PRESENTADOR_NIF = :NIF, PRESENTADOR_NOMBRE = :NOMBRE, "
                                 "PRESENTADOR_SUFIJO = :SUFIJO WHERE CODIGO = :C");
        u.bind("NIF", d.nif.trimmed().toUpper())
            .bind("NOMBRE", d.nombre.trimmed().toUpper())
            .bind("SUFIJO", d.sufijo.trimmed())
            .bind("C", codigo);
        u.execute();
        Consulta e = consulta(m, "UPDATE EMPRESA SET PRESENTADOR_NIF = :NIF, PRESENTADOR_NOMBRE = :NOMBRE, "
                                 "PRESENTADOR_SUFIJO = :SUFIJO");
        e.bind("NIF", d.nif.trimmed().toUpper()).bind("NOMBRE", d.nombre.trimmed().toUpper()).bind("SUFIJO", d.sufijo.trimmed());
        e.execute();
        unidad.confirmar();
    }
    m.transacion.commitRetainingFueraDeUnidad();
}

// If the group is missing, an empty document is returned before any message id is generated.
Sepa::DocumentoSepa CargarDocumentoAgrupado(int codigo, const QString& concepto, Tdm& m) {
    Consulta g = consulta(m, "SELECT FECHACARGO, PRESENTADOR_NIF, PRESENTADOR_NOMBRE, PRESENTADOR_SUFIJO "
                             "FROM REMESAS_BANCARIAS WHERE CODIGO = :C");
    g.bind("C", codigo);
    Sepa::DocumentoSepa d;
    if (!g.abrirPrimera()) return d;
    const QDate cargo = g.campo(0).isNull() ? QDate::currentDate() : g.campo(0).asDate();
    d.idMensaje = DameIdMensajeSepa();
    d.hoy = QDate::currentDate();
    d.nombrePresentador = g.campo(2).asString().trimmed();
    // The initiating party's identifier is built from the group's suffix and NIF.
    d.idPresentador = DameIdentificadorAcreedor(g.campo(3).asString().trimmed(), g.campo(1).asString().trimmed());
    g.close();

    // The group's receipts and their batches; each batch's blocks as the community's own file
    // lays them out, keeping only the group's receipts.
    Consulta q = consulta(m, QString("SELECT V.CODRECAUDACION, V.CODREMESAS, V.CODCOMUNIDAD FROM VOLUNTA V "
                                     "WHERE V.CODREMESA_BANCARIA = :G AND %1 ORDER BY V.CODCOMUNIDAD, V.CODREMESAS")
                                 .arg(kPendienteConBanco));
    q.bind("G", codigo);
    q.open();
    // recibos limits each batch's transactions to the group's receipts; remesas keeps each (batch,
    // community) pair once, in community and batch order.
    QSet<int> recibos;
    QList<std::pair<int, int>> remesas;   // batch, community
    while (q.next()) {
        recibos.insert(q.campo(0).asInt());
        const std::pair<int, int> r{q.campo(1).asInt(), q.campo(2).asInt()};
        if (!remesas.contains(r)) remesas << r;
    }
    q.close();
    // Each batch is loaded as its community's own file would be and then filtered, so blocks and
    // debtor data come out as that file lays them out.
    for (const auto& [remesa, comunidad] : remesas) {
        PeticionSepa p;
        p.variante = VarianteSepa::Remesa;
        p.comunidad = comunidad;
        p.remesa = remesa;
        p.concepto = concepto;
        p.moneda = RegionEmpresa.Moneda;
        Sepa::DocumentoSepa una = CargarDocumentoSepa(p, m);
        for (Sepa::BloqueSepa& b : una.bloques) {
            // Filtering happens before the empty check; every kept block takes the group's charge
            // date as its collection date.
            std::erase_if(b.transacciones, [&](const Sepa::TransaccionSepa& t) { return !recibos.contains(t.recibo); });
            b.fechaCobro = cargo;
            if (b.transacciones.empty()) continue;
            // Two batches of one community and account go into one block.
            auto igual = std::find_if(d.bloques.begin(), d.bloques.end(), [&](const Sepa::BloqueSepa& o) {
                return o.ibanAcreedor == b.ibanAcreedor && o.idAcreedor == b.idAcreedor;
            });
            if (igual != d.bloques.end())
                igual->transacciones.insert(igual->transacciones.end(), b.transacciones.begin(), b.transacciones.end());
            else
                d.bloques.push_back(std::move(b));
        }
    }
    return d;
}

// The concept is empty, as only the banks are checked.
std::optional<QString> ComprobarBicAgrupada(int codigo, Tdm& m) { return BancoSinBic(CargarDocumentoAgrupado(codigo, {}, m)); }

// The document is validated before any file is touched; it is written to a hidden "." + name +
// ".tmp" beside the destination, converted to UTF-8, and then renamed over the removed
// destination, with the temporary removed on any failure.
QString GenerarFicheroAgrupado(int codigo, const QString& concepto, const QString& elegido, Tdm& m) {
    const Sepa::DocumentoSepa d = CargarDocumentoAgrupado(codigo, concepto, m);
    if (d.numTransacciones() == 0) throw ErrorDomiciliados(kSinTransacciones, tmInformacion);
    ComprobarDocumentoSepa(d);

    const QString destino = NombreFicheroSepa(elegido);
    const QFileInfo info(destino);
    const QString temporal = info.absoluteDir().filePath("." + info.fileName() + ".tmp");
    {
        QFile f(temporal);
        const QByteArray bytes = Sepa::EscribirDocumentoSepa(d);
        // A short write counts as failure, as does a failed open.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            throw std::runtime_error(QString("No se puede escribir el fichero %1: %2").arg(temporal, f.errorString()).toStdString());
    }
    try {
        Sepa::ConvertirFicheroSepaUTF8(temporal);
    } catch (...) {
        QFile::remove(temporal);
        throw;
    }
    QFile::remove(destino);
    if (!QFile::rename(temporal, destino)) {
        QFile::remove(temporal);
        throw std::runtime_error(QString("No se puede escribir el fichero %1").arg(destino).toStdString());
    }
    return destino;
}
