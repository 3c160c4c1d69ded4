/*
 * Checks, shapes, saves, lists and deletes the administrator's fee bank accounts in
 * COMUN_CUENTA_HONORARIOS. PrepararCuentaHonorarios validates and normalises a CuentaHonorarios in
 * place. GrabarCuentaHonorarios calls it, then writes the row in a savepoint unit followed by a
 * commit. LeerCuentasHonorarios fills each account's leida with the row as read. The deletes hand
 * that row to BorrarFilaLeida. GruposDesdeCcc feeds the shaping the other way, splitting control
 * digits and account back into the three typed groups.
 */
#include "ReglasCuentasHonorarios.h"
#include "Consulta.h"
#include "iban.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utiles.h"

using namespace TextosCuentasHonorarios;

namespace {
// Trims, then left-pads with '0' to n characters; with the padding to 4 used here, a typed "21"
// becomes "0021".
QString cero(const QString& s, int n) { return RellenarIzquierda(s.trimmed(), n, '0'); }
// Text that is empty after trimming becomes a null QVariant, so the column is written as NULL
// rather than as an empty string.
QVariant texto(const QString& s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed()); }
}  // namespace

// Every presence check runs before any field is rewritten, so a thrown ErrorHonorarios leaves c
// exactly as the caller passed it; the third argument names the column at fault.
void PrepararCuentaHonorarios(CuentaHonorarios& c, const QString& pais) {
    const auto falta = [](const QString& s) { return s.trimmed().isEmpty(); };
    if (falta(c.iban)) throw ErrorHonorarios(kSinIban, tmError, "IBAN");
    if (falta(c.banco)) throw ErrorHonorarios(kSinBanco, tmError, "BANCO");
    if (falta(c.sucursal)) throw ErrorHonorarios(kSinSucursal, tmError, "SUCURSAL");
    if (falta(c.cuenta1)) throw ErrorHonorarios(kSinControl, tmError, "CUENTA1");
    if (falta(c.cuenta2)) throw ErrorHonorarios(kSinCuenta, tmError, "CUENTA2");
    if (falta(c.cuenta3)) throw ErrorHonorarios(kSinCuenta, tmError, "CUENTA3");
    if (falta(c.sufijo)) throw ErrorHonorarios(kSinSufijo, tmError, "SUFIJO");
    if (falta(c.cif)) throw ErrorHonorarios(kSinCif, tmError, "CIF");
    c.iban = cero(c.iban.toUpper(), 4);
    c.banco = cero(c.banco, 4);
    c.sucursal = cero(c.sucursal, 4);
    // Only a country text equal to kEspana, ignoring case and surrounding spaces, pads the groups
    // and verifies the whole IBAN; any other country keeps the groups as typed.
    if (pais.trimmed().compare(QString::fromUtf8(kEspana), Qt::CaseInsensitive) == 0) {
        c.cuenta1 = cero(c.cuenta1, 4);
        c.cuenta2 = cero(c.cuenta2, 4);
        c.cuenta3 = cero(c.cuenta3, 4);
        const QString grupos = c.cuenta1 + c.cuenta2 + c.cuenta3;
        // The three padded groups are split into their first two characters (control digits) and
        // the rest, the shape ValidarIban takes alongside prefix, bank and branch.
        if (!ValidarIban(c.iban, c.banco, c.sucursal, grupos.left(2), grupos.mid(2)).valida)
            throw ErrorHonorarios(kIbanIncorrecto, tmError, "IBAN");
    }
    // Worked for Spain: groups "12", "3456", "7890" become "0012", "3456", "7890"; joined
    // "001234567890" gives DC "00" and CUENTA "1234567890". Outside Spain the unpadded groups are
    // joined as typed, so DC and CUENTA follow the typed lengths.
    const QString grupos = c.cuenta1.trimmed() + c.cuenta2.trimmed() + c.cuenta3.trimmed();
    c.dc = grupos.left(2);
    c.cuenta = grupos.mid(2, 10);
}

int GrabarCuentaHonorarios(CuentaHonorarios& c, const QString& pais, Tdm& m) {
    PrepararCuentaHonorarios(c, pais);
    // All checks and shaping happen before the savepoint opens, so an invalid account touches the
    // database not at all.
    GuardaSavepoint unidad(m.transacion);
    // A code of zero or below means a new row; its key is drawn from the generator inside the unit
    // and stored in c.codigo before the write.
    const bool nueva = c.codigo <= 0;
    if (nueva) {
        Consulta g(m.datos, m.transacion, "SELECT NEXT VALUE FOR GEN_COMUN_CUENTA_HONORARIOS_ID FROM RDB$DATABASE");
        g.abrirPrimera();
        c.codigo = g.campo(0).asInt();
    }
    // The row is compared against c.leida for an existing account. Every value is cut to its
    // column width here, and the cif is upper-cased.
    GrabarFilaPorClave(m.datos, m.transacion, "COMUN_CUENTA_HONORARIOS", {"CODIGO"}, {c.codigo}, nueva, c.leida,
                       {{"ALIAS", texto(c.alias.left(30))},
                        {"IBAN", c.iban.left(4)},
                        {"BANCO", c.banco.left(4)},
                        {"SUCURSAL", c.sucursal.left(4)},
                        {"CUENTA1", c.cuenta1.trimmed().left(4)},
                        {"CUENTA2", c.cuenta2.trimmed().left(4)},
                        {"CUENTA3", c.cuenta3.trimmed().left(4)},
                        {"DC", texto(c.dc)},
                        {"CUENTA", texto(c.cuenta)},
                        {"SUFIJO", c.sufijo.trimmed().left(3)},
                        {"CIF", c.cif.trimmed().toUpper().left(15)}});
    unidad.confirmar();
    // The commit follows only a confirmed unit; an exception from the write leaves before
    // confirmar and never reaches it.
    m.transacion.commitRetainingFueraDeUnidad();
    return c.codigo;
}

QVector<CuentaHonorarios> LeerCuentasHonorarios(Tdm& m) {
    Consulta q(m.datos, m.transacion, "SELECT * FROM COMUN_CUENTA_HONORARIOS ORDER BY CODIGO DESC");
    q.open();
    QVector<CuentaHonorarios> r;
    while (q.next()) {
        CuentaHonorarios c;
        c.codigo = q["CODIGO"].asInt();
        c.alias = q["ALIAS"].asString().trimmed();
        c.iban = q["IBAN"].asString().trimmed();
        c.banco = q["BANCO"].asString().trimmed();
        c.sucursal = q["SUCURSAL"].asString().trimmed();
        c.cuenta1 = q["CUENTA1"].asString().trimmed();
        c.cuenta2 = q["CUENTA2"].asString().trimmed();
        c.cuenta3 = q["CUENTA3"].asString().trimmed();
        c.dc = q["DC"].asString().trimmed();
        c.cuenta = q["CUENTA"].asString().trimmed();
        c.sufijo = q["SUFIJO"].asString().trimmed();
        c.cif = q["CIF"].asString().trimmed();
        // The row as read is kept with each account so that a later save or delete can detect a
        // change made at another workstation in between.
        c.leida = FilaDeConsulta(q, "COMUN_CUENTA_HONORARIOS", {"CODIGO"});
        r.push_back(c);
    }
    q.close();
    return r;
}

// Reads the row as it stands now and deletes that, so this overload cannot notice changes made
// since the window last loaded the account.
void EliminarCuentaHonorarios(int codigo, Tdm& m) {
    EliminarCuentaHonorarios(LeerFila(m.datos, m.transacion, "COMUN_CUENTA_HONORARIOS", {"CODIGO"}, {codigo}), m);
}

void EliminarCuentaHonorarios(const FilaLeida& leida, Tdm& m) {
    GuardaSavepoint unidad(m.transacion);
    BorrarFilaLeida(m.datos, m.transacion, leida);
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
}

void GruposDesdeCcc(CuentaHonorarios& c, const QString& iban, const QString& banco, const QString& sucursal,
                    const QString& dc, const QString& cuenta) {
    // Control digits and account are joined and cut into groups of four: DC "45" and account
    // "0123456789" give "4501", "2345" and "6789".
    const QString resto = dc + cuenta;
    c.iban = iban;
    c.banco = banco;
    c.sucursal = sucursal;
    c.cuenta1 = resto.mid(0, 4);
    c.cuenta2 = resto.mid(4, 4);
    c.cuenta3 = resto.mid(8, 4);
}
