/*
 * Editing rules for the owner, tenant and representative columns of a property row held in a
 * DatasetEditable. The check-box helpers set a flag and empty the matching person columns.
 * CopiarDireccionComunidad refills the address columns from the community.
 * ValidarInquilinoRepresentante checks them and writes the normalised tenant account back into the
 * row. GrabarPropiedadPropietario comes last: it copies the owner's name and stored account into
 * the row, posts it, applies it under a savepoint and then commits while retaining the
 * transaction.
 */
#include "ReglasClienteFinca.h"
#include "Consulta.h"
#include "DatasetEditable.h"
#include "moduloDatos.h"

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
// Person columns without their prefix. PAIS is not among them, so emptying a person leaves the
// country as it was.
const char* const kDatosPersona[] = {"APEYNOM", "NIF", "DIRSIGLA", "DIR", "DIRNUM", "DIRPISO", "DIRLETRA",
                                     "TEL", "FAX", "POB", "CP", "PROVINCIA", "MAIL"};
// The tenant's account columns, emptied apart because Vaciar only covers person data.
const char* const kCuentaInquilino[] = {"INQ_IBAN", "INQ_BANCO", "INQ_SUCURSAL", "INQ_DC",
                                        "INQ_CUENTA", "INQ_CUENTA1", "INQ_CUENTA2", "INQ_CUENTA3"};
void Vaciar(DatasetEditable& ds, const QString& prefijo) {
    for (const char* c : kDatosPersona) ds.setValor(prefijo + c, QString());
}
}

// The row is found through OLD_CODIGO, the key it had when read, so a changed CODIGO still updates
// the right property.
const char* const SqlClienteFinca::kModify =
    "UPDATE INMUEBLES SET CODCLIENTE = :CODCLIENTE, TITULAR = :TITULAR, IBAN = :IBAN, BANCO = :BANCO, "
    "SUCURSAL = :SUCURSAL, DC = :DC, CUENTA = :CUENTA, CUENTA1 = :CUENTA1, CUENTA2 = :CUENTA2, CUENTA3 = :CUENTA3, "
    "TIENEREPRESENTANTE = :TIENEREPRESENTANTE, REP_APEYNOM = :REP_APEYNOM, REP_NIF = :REP_NIF, "
    "REP_DIRSIGLA = :REP_DIRSIGLA, REP_DIR = :REP_DIR, REP_DIRNUM = :REP_DIRNUM, REP_DIRPISO = :REP_DIRPISO, "
    "REP_DIRLETRA = :REP_DIRLETRA, REP_POB = :REP_POB, REP_CP = :REP_CP, REP_PROVINCIA = :REP_PROVINCIA, "
    "REP_PAIS = :REP_PAIS, REP_TEL = :REP_TEL, REP_FAX = :REP_FAX, REP_MAIL = :REP_MAIL, "
    "TIENEINQUILINO = :TIENEINQUILINO, FACTURAINQUILINO = :FACTURAINQUILINO, "
    "FACTURAINQUILINOCONSUMO = :FACTURAINQUILINOCONSUMO, INQ_APEYNOM = :INQ_APEYNOM, INQ_NIF = :INQ_NIF, "
    "INQ_DIRSIGLA = :INQ_DIRSIGLA, INQ_DIR = :INQ_DIR, INQ_DIRNUM = :INQ_DIRNUM, INQ_DIRPISO = :INQ_DIRPISO, "
    "INQ_DIRLETRA = :INQ_DIRLETRA, INQ_POB = :INQ_POB, INQ_CP = :INQ_CP, INQ_PROVINCIA = :INQ_PROVINCIA, "
    "INQ_PAIS = :INQ_PAIS, INQ_TEL = :INQ_TEL, INQ_FAX = :INQ_FAX, INQ_MAIL = :INQ_MAIL, INQ_IBAN = :INQ_IBAN, "
    "INQ_BANCO = :INQ_BANCO, INQ_SUCURSAL = :INQ_SUCURSAL, INQ_DC = :INQ_DC, INQ_CUENTA = :INQ_CUENTA, "
    "INQ_CUENTA1 = :INQ_CUENTA1, INQ_CUENTA2 = :INQ_CUENTA2, INQ_CUENTA3 = :INQ_CUENTA3, "
    "CODCOMUNIDAD = :CODCOMUNIDAD, DEPARTAMENTO = :DEPARTAMENTO, OBSERVACIONES = :OBSERVACIONES, "
    "NIVELAGRUPACION = :NIVELAGRUPACION, REFDOMICI = :REFDOMICI, DCREFDOMI = :DCREFDOMI, MOROSO = :MOROSO, "
    "CODTIPOFINCA = :CODTIPOFINCA WHERE CODIGO = :OLD_CODIGO";

void MarcarInquilino(DatasetEditable& ds, bool tiene) {
    // Ticking and unticking both empty the tenant's data: a newly ticked tenant starts blank, and
    // an unticked one leaves nothing behind.
    ds.setValor("TIENEINQUILINO", tiene ? "S" : "N");
    ds.setValor("FACTURAINQUILINO", tiene ? "S" : "N");
    ds.setValor("FACTURAINQUILINOCONSUMO", tiene ? "S" : "N");
    Vaciar(ds, "INQ_");
    for (const char* c : kCuentaInquilino) ds.setValor(c, QString());
}

void MarcarRepresentante(DatasetEditable& ds, bool tiene) {
    // As with the tenant, the representative's data is emptied whichever way the box goes.
    ds.setValor("TIENEREPRESENTANTE", tiene ? "S" : "N");
    Vaciar(ds, "REP_");
}

void CopiarDireccionComunidad(DatasetEditable& ds, const QString& prefijo) {
    auto q = dm->NuevaConsulta(SqlPropietarios::kDireccionComunidad);
    // The community comes from the row's CODCOMUNIDAD. When no row is found, the columns keep
    // their values.
    q->bind("codigo", ds.valor("CODCOMUNIDAD"));
    if (!q->abrirPrimera()) return;
    ds.setValor(prefijo + "DIRSIGLA", q->campo("DIRSIGLA").asString());
    ds.setValor(prefijo + "DIR", q->campo("DIR").asString());
    ds.setValor(prefijo + "DIRNUM", q->campo("DIRNUM").asString().left(4));
    ds.setValor(prefijo + "CP", q->campo("CP").asString());
    ds.setValor(prefijo + "PROVINCIA", q->campo("PROVINCIA").asString());
    ds.setValor(prefijo + "POB", q->campo("POB").asString());
}

std::optional<AvisoCampo> ValidarInquilinoRepresentante(DatasetEditable& ds, const QString& paisEmpresa) {
    // Values are compared trimmed, so "S " counts as ticked and blank text as empty.
    auto texto = [&](const char* c) { return ds.valor(c).toString().trimmed(); };
    // The representative is checked before the tenant, so his warning comes first when both fail.
    if (texto("TIENEREPRESENTANTE") == "S" && texto("REP_APEYNOM").isEmpty())
        return AvisoCampo{"REP_APEYNOM", T(TextosClienteFinca::kRepresentante)};
    if (texto("TIENEINQUILINO") != "S") return std::nullopt;
    const struct {
        const char* campo;
        const char* mensaje;
    } obligatorios[] = {
        {"INQ_APEYNOM", TextosClienteFinca::kInquilino}, {"INQ_DIRSIGLA", TextosPropietarios::kSigla},
        {"INQ_DIR", TextosPropietarios::kVia},           {"INQ_DIRNUM", TextosPropietarios::kNumero},
        {"INQ_POB", TextosPropietarios::kMunicipio},     {"INQ_PROVINCIA", TextosPropietarios::kProvincia},
    };
    for (const auto& o : obligatorios)
        if (texto(o.campo).isEmpty()) return AvisoCampo{o.campo, T(o.mensaje)};
    // Normalised and written back before the check, so the row holds the normalised account even
    // when ComprobarCuenta refuses it.
    const CuentaBancaria c =
        NormalizarCuenta(CuentaBancaria::DeFila([&](const QString& f) { return ds.valor(f); }, "INQ_"));
    c.AFila(ds, "INQ_");
    return ComprobarCuenta(c, paisEmpresa, "INQ_IBAN");
}

void GrabarPropiedadPropietario(DatasetEditable& ds, BaseDatos& db, Transaccion& tr) {
    CuentaBancaria cuenta;
    QString titular;
    // A null CODCLIENTE means there is no owner, so the name and account stay empty.
    if (!ds.valor("CODCLIENTE").isNull()) {
        // Read inside the save's own transaction, so the account is the one stored at this moment.
        Consulta q(db, tr, SqlClienteFinca::kPropietario);
        q.bind("CODIGO", ds.valor("CODCLIENTE"));
        if (q.abrirPrimera()) {
            titular = q.campo("APEYNOM").asString().trimmed();
            const CuentaBancaria delPropietario =
                CuentaBancaria::DeFila([&](const QString& c) { return q.campo(c).toVariant(); });
            // An owner whose account is empty leaves the default, which is also empty, so the
            // property's account is cleared.
            if (!delPropietario.vacia()) cuenta = delPropietario;
        }
    }
    // Emptied and then copied as one change: the property never holds a half-made account.
    cuenta.AFila(ds);
    ds.setValor("TITULAR", titular);
    ds.setValor("NOMREPROPIETARIO", titular);
    // Posted before the savepoint. If aplicarCambios throws, confirmar is skipped and the error
    // leaves the scope of the guard.
    ds.post();
    {
        GuardaSavepoint sp(tr);
        ds.aplicarCambios();
        sp.confirmar();
    }
    // The commit happens only after the savepoint has been confirmed.
    tr.commitRetaining();
}
