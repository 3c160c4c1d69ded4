/*
 * Shared rules for owners: a bank account split into parts, read from and written to rows,
 * normalised and checked; owner validation; the accounting account; numbering checks; defaults for
 * a new owner; and the owner's save. CuentaBancaria moves between row columns through the part
 * names in kPartesCuenta, whose order all its methods share. ValidarPropietario normalises the
 * account in place before checking it. GrabarPropietario carries a renamed owner over to his
 * receipts and a changed account over to his properties. It does this in the same savepoint as the
 * owner row, then commits while retaining the transaction.
 */
#include "ReglasClientes.h"
#include "Consulta.h"
#include "DatasetEditable.h"
#include "Procedimiento.h"
#include "ContadoresComunidad.h"
#include "iban.h"
#include "moduloDatos.h"
#include "utiles.h"
#include <stdexcept>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
// Order shared by DeFila, AFila and the previous-account lookup in GrabarPropietario. The first
// six are the parts that unida joins and that kAnterior returns.
const char* const kPartesCuenta[] = {"IBAN", "BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3", "DC", "CUENTA"};
}

QString CuentaBancaria::unida() const {
    // DC and CUENTA are left out because NormalizarCuenta derives them from the number parts, so
    // comparing the six joined parts is enough.
    return iban.trimmed() + banco.trimmed() + sucursal.trimmed() + cuenta1.trimmed() + cuenta2.trimmed() +
           cuenta3.trimmed();
}

CuentaBancaria CuentaBancaria::DeFila(const std::function<QVariant(const QString&)>& valor, const QString& prefijo) {
    CuentaBancaria c;
    QString* partes[] = {&c.iban, &c.banco, &c.sucursal, &c.cuenta1, &c.cuenta2, &c.cuenta3, &c.dc, &c.cuenta};
    // Each column name is the prefix plus the part, so "INQ_" reads INQ_IBAN and so on. A null
    // value becomes an empty string.
    for (int i = 0; i < 8; ++i) *partes[i] = valor(prefijo + kPartesCuenta[i]).toString();
    return c;
}

void CuentaBancaria::AFila(DatasetEditable& ds, const QString& prefijo) const {
    const QString* partes[] = {&iban, &banco, &sucursal, &cuenta1, &cuenta2, &cuenta3, &dc, &cuenta};
    for (int i = 0; i < 8; ++i) ds.setValor(prefijo + kPartesCuenta[i], *partes[i]);
}

CuentaBancaria NormalizarCuenta(const CuentaBancaria& entrada) {
    CuentaBancaria c = entrada;
    // If any of IBAN, bank, branch or the first number part is blank, the whole account is
    // emptied.
    if (c.iban.trimmed().isEmpty() || c.banco.trimmed().isEmpty() || c.sucursal.trimmed().isEmpty() ||
        c.cuenta1.trimmed().isEmpty())
        return CuentaBancaria{};
    // For example, parts "1234", "5678" and "9012" give "123456789012", so DC is "12" and CUENTA
    // is "3456789012".
    const QString t = c.cuenta1.trimmed() + c.cuenta2.trimmed() + c.cuenta3.trimmed();
    c.dc = t.mid(0, 2);
    c.cuenta = t.mid(2, 10);
    const bool espanola = c.iban.trimmed().startsWith("ES");
    for (QString* p : {&c.iban, &c.banco, &c.sucursal, &c.cuenta1, &c.cuenta2, &c.cuenta3})
        *p = espanola ? RellenarIzquierdaIban(*p, 4, '0') : p->trimmed();
    return c;
}

std::optional<AvisoCampo> ComprobarCuenta(const CuentaBancaria& c, const QString& paisEmpresa,
                                          const QString& campoIban) {
    // The account is checked only when it is not empty and the company's country is exactly
    // "España".
    if (c.vacia() || paisEmpresa != T("España")) return std::nullopt;
    // The first two number parts are joined into one argument of ValidarIban.
    if (!ValidarIban(c.iban, c.banco, c.sucursal, c.cuenta1 + c.cuenta2, c.cuenta3).valida)
        return AvisoCampo{campoIban, T(TextosPropietarios::kIban)};
    return std::nullopt;
}

std::optional<AvisoCampo> ValidarPropietario(DatosPropietario& d, const QString& paisEmpresa) {
    // d is changed in place: the account is normalised and the country defaulted even when a later
    // check fails.
    d.cuenta = NormalizarCuenta(d.cuenta);
    if (d.pais.trimmed().isEmpty()) d.pais = T(TextosPropietarios::kEspana);
    const struct {
        const QString& texto;
        const char* campo;
        const char* mensaje;
    } obligatorios[] = {
        {d.apeynom, "APEYNOM", TextosPropietarios::kApeynom}, {d.dirsigla, "DIRSIGLA", TextosPropietarios::kSigla},
        {d.dir, "DIR", TextosPropietarios::kVia},             {d.dirnum, "DIRNUM", TextosPropietarios::kNumero},
        {d.pob, "POB", TextosPropietarios::kMunicipio},       {d.provincia, "PROVINCIA", TextosPropietarios::kProvincia},
    };
    // Checked in the table's order, returning at the first blank, so one warning names one field.
    for (const auto& o : obligatorios)
        if (o.texto.trimmed().isEmpty()) return AvisoCampo{o.campo, T(o.mensaje)};
    if (!SonMailsValidos(d.mail.trimmed())) return AvisoCampo{"MAIL", T(TextosPropietarios::kMail)};
    if (d.idioma.trimmed().isEmpty()) return AvisoCampo{"IDIOMA", T(TextosPropietarios::kIdioma)};
    return ComprobarCuenta(d.cuenta, paisEmpresa, "IBAN");
}

QString CuentaContablePropietario(qint64 clave) {
    constexpr qint64 kBase = 4300000;
    const qint64 cuenta = kBase + clave;
    // For example, key 25 gives "4300025". The largest key accepted is 5699999, giving "9999999".
    // Key 5700000, or any negative key, throws range_error.
    if (clave < 0 || cuenta > 9999999)
        throw std::range_error(T(TextosPropietarios::kCuentaContable).arg(clave).arg(cuenta).toStdString());
    return QString::number(cuenta);
}

std::optional<AvisoCampo> ComprobarNumeroPropietario(const QString& numero) {
    const QString n = numero.trimmed();
    // An empty number is accepted here.
    if (n.isEmpty()) return std::nullopt;
    bool ok = false;
    const qlonglong v = n.toLongLong(&ok);
    // For example, " 007 " passes, while "-3", "12a" and a ten-character number all fail.
    if (!ok || v < 0 || n.size() > 9) return AvisoCampo{"CODIGOCLIENTE", T(TextosPropietarios::kCodigoNoValido)};
    return std::nullopt;
}

bool NumeroPropietarioOcupado(int comunidad, int numero, int codigo) {
    auto q = dm->NuevaConsulta(
        "SELECT COUNT(*) FROM CLIENTES WHERE CODCOMUNIDAD = :C AND CODIGOCLIENTE = :N AND CODIGO <> :K");
    q->bind("C", comunidad).bind("N", numero).bind("K", codigo);
    // When no row can be read, the number counts as free.
    return q->abrirPrimera() && q->campo(0).asInt() > 0;
}

bool NombrePropietarioRepetido(const QString& apeynom, int comunidad, int codigo) {
    auto q = dm->NuevaConsulta(SqlPropietarios::kDuplicado);
    q->bind("APEYNOM", apeynom.trimmed()).bind("CODCOMUNIDAD", comunidad).bind("CODIGO", codigo);
    // The name is bound trimmed, and the owner's own key is passed, as with the number check.
    return q->abrirPrimera() && q->campo(0).asInt() > 0;
}

QString IdiomaInicial(int indiceIdioma) {
    // Index 1 gives Catalan; any other index gives Spanish.
    return T(indiceIdioma == 1 ? TextosPropietarios::kCatalan : TextosPropietarios::kEspanol);
}

void NuevoPropietario(DatasetEditable& ds, int comunidad, int indiceIdioma) {
    ds.setValor("IBAN", QString());
    ds.setValor("AGRUPAR_RECIBOS", "N");
    ds.setValor("LOPD", "N");
    ds.setValor("REGIMENIVA", 2);
    ds.setValor("CODCOMUNIDAD", comunidad);
    // The key is drawn from the CODCLIENTE generator. CUENTACONTA is derived before CODIGO is set,
    // so a key that is too large throws and leaves CODIGO unset.
    const qint64 clave = NuevaClave(dm->datos, dm->transacion, "CODCLIENTE");
    ds.setValor("CUENTACONTA", CuentaContablePropietario(clave));
    ds.setValor("CODIGO", QVariant(qlonglong(clave)));
    ds.setValor("CODIGOCLIENTE", DameNumeroComunidad(ProcedimientosNumeracion::kPropietario, comunidad));
    ds.setValor("IDIOMA", IdiomaInicial(indiceIdioma));
}

void GrabarPropietario(DatasetEditable& ds, BaseDatos& db, Transaccion& tr) {
    const bool nuevo = ds.estado() == DatasetEditable::Estado::Insertando;
    const int codigo = ds.valor("CODIGO").toInt();
    // The previous name and account as stored now (another workstation may have changed them
    // since the list was read); a new owner has none.
    CuentaBancaria anterior;
    QVariant nombreAnterior;
    // Columns 0 to 5 of kAnterior are the account parts in kPartesCuenta order, and column 6 is
    // the name.
    QVariant anteriores[6];
    if (!nuevo) {
        Consulta q(db, tr, SqlPropietarios::kAnterior);
        q.bind("codigo", codigo);
        if (q.abrirPrimera()) {
            for (int i = 0; i < 6; ++i) anteriores[i] = q.campo(i).toVariant();
            nombreAnterior = q.campo(6).toVariant();
            // DC and CUENTA are not returned by kAnterior, so they come out empty; unida ignores
            // them anyway.
            anterior = CuentaBancaria::DeFila([&](const QString& c) {
                for (int i = 0; i < 6; ++i)
                    if (c == kPartesCuenta[i]) return anteriores[i];
                return QVariant();
            });
        }
    }
    // A null IBAN becomes an empty string before the account is read.
    if (ds.valor("IBAN").isNull()) ds.setValor("IBAN", QString());
    const QString nombre = ds.valor("APEYNOM").toString().trimmed();
    ds.setValor("APEYNOM", nombre);
    const CuentaBancaria nueva = CuentaBancaria::DeFila([&](const QString& c) { return ds.valor(c); });
    const int comunidad = ds.valor("CODCOMUNIDAD").toInt();
    // Posted first, so the values used below are those of the row being written.
    ds.post();
    {
        // The receipts and the properties first and the owner's row last: when the row is
        // refused the savepoint takes the rest back and the cache still holds the row; when
        // the rest is refused the row was never written.
        GuardaSavepoint sp(tr);
        // Only when a previous name was read: a new owner, or one no longer stored, renames
        // nothing.
        if (!nombreAnterior.isNull()) {
            for (const char* sql : {SqlPropietarios::kRenombrarRecibos, SqlPropietarios::kRenombrarLiquidados}) {
                Consulta q(db, tr, sql);
                q.bind("new_apeynom", nombre).bind("new_codcomunidad", comunidad).bind("new_codigo", codigo);
                q.bind("old_apeynom", nombreAnterior);
                q.execute();
            }
        }
        // Compared through unida, whose parts are trimmed, so spacing alone triggers no update.
        // The previous parts are bound as *_ANT values.
        if (!nuevo && nueva.unida() != anterior.unida()) {
            Consulta q(db, tr, SqlPropietarios::kCuentaPropiedades);
            const QString* partes[] = {&nueva.iban,    &nueva.banco,   &nueva.sucursal, &nueva.cuenta1,
                                       &nueva.cuenta2, &nueva.cuenta3, &nueva.dc,       &nueva.cuenta};
            for (int i = 0; i < 8; ++i) q.bind(kPartesCuenta[i], *partes[i]);
            q.bind("CODIGO", codigo);
            for (int i = 0; i < 6; ++i) q.bind(QString(kPartesCuenta[i]) + "_ANT", anteriores[i]);
            q.execute();
        }
        ds.aplicarCambios();
        // Reached only when every statement above succeeded.
        sp.confirmar();
    }
    tr.commitRetaining();
}
