/*
 * Receipt rules that run on the shared transaction of a Tdm. They list a community's owners and a
 * receipt's properties, change a receipt's holder, store its direct-debit account and segregate a
 * property into another receipt. Each write runs inside a savepoint that is confirmed and then
 * commit-retained. Changing the holder or the direct-debit account also writes a history row. The
 * file also builds the text of detailed consumption lines and property list items, and keeps the
 * chosen settlement model in an INI file.
 */
#include "ReglasRecibo.h"
#include "iban.h"
#include "moduloDatos.h"
#include "utiles.h"
#include <QDir>
#include <QSettings>

namespace {
// Binds every query to m's database and transaction, so reads and writes here see each other's
// uncommitted work.
Consulta consulta(Tdm& m, const QString& sql) { return Consulta(m.datos, m.transacion, sql); }
}

std::vector<PropietarioLista> PropietariosComunidad(int comunidad, Tdm& m) {
    Consulta q = consulta(m, "SELECT CODIGO, APEYNOM FROM CLIENTES WHERE CODCOMUNIDAD = :C ORDER BY APEYNOM, CODIGO");
    q.bind("C", comunidad);
    q.open();
    std::vector<PropietarioLista> r;
    while (q.next()) r.push_back({q.campo(0).asInt(), q.campo(1).asString()});
    return r;
}

// CAMBIATITULAR and the history row run in one savepoint, confirmed only after both succeed. The
// history row records the previous holder's trimmed name as the movement, with a zero amount, then
// the work is commit-retained.
void CambiarTitular(int recibo, int nuevoPropietario, const QString& anteriorTitular, Tdm& m) {
    GuardaSavepoint unidad(m.transacion);
    Procedimiento c(m.datos, m.transacion, "CAMBIATITULAR");
    c.bind("CODCLIENTE", nuevoPropietario).bind("CODRECAUDACION", recibo);
    c.ejecutar();
    Procedimiento h(m.datos, m.transacion, "SPVOLUNTA_HIST");
    h.bind("CODRECAUDACION", recibo)
        .bind("FECHA", QDateTime(QDate::currentDate(), QTime(0, 0)))
        .bind("MAQUINA", TextosRecibo::kMaquinaTitular)
        .bind("MOVIMIENTO", anteriorTitular.trimmed())
        .bind("IMPORTE", QVariant::fromValue(Money()))
        .bind("CODCUENTACLI", 0);
    h.ejecutar();
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
}

// An empty bank is accepted as no account. For an IBAN beginning "ES", all six fields are
// left-padded in place with '0' to four characters, for example bank "21" becomes "0021". The
// check only runs when the company's country is España; the joined account parts give the control
// digits (first two) and the account number (the rest).
bool ValidarCuentaRecibo(CuentaRecibo& c) {
    if (c.banco.trimmed().isEmpty()) return true;
    if (c.iban.trimmed().toUpper().startsWith("ES")) {
        for (QString* s : {&c.iban, &c.banco, &c.sucursal, &c.cuenta1, &c.cuenta2, &c.cuenta3})
            *s = RellenarIzquierdaIban(*s, 4, '0');
    }
    if (RegionEmpresa.Pais != QString::fromUtf8("España")) return true;
    const QString g = c.cuenta1.trimmed() + c.cuenta2.trimmed() + c.cuenta3.trimmed();
    return ValidarIban(c.iban.trimmed(), c.banco.trimmed(), c.sucursal.trimmed(), g.left(2), g.mid(2)).valida;
}

QString TextoCambioDomiciliacion(const CuentaRecibo& c) {
    return (QString::fromUtf8(TextosRecibo::kCambioDomi) + c.banco.trimmed() + " " + c.sucursal.trimmed() + " " +
            c.cuenta1.trimmed() + " " + c.cuenta2.trimmed() + " " + c.cuenta3.trimmed())
        .trimmed();
}

// REFDOMICI yields a fresh reference number, stored in REFDOMICI while TITULAR is cleared. With
// joined parts "121234567890", DC is "12" and CUENTA is "1234567890". The history row then records
// the new account text under this workstation's name.
void GrabarDomiciliacion(int recibo, const CuentaRecibo& c, Tdm& m) {
    GuardaSavepoint unidad(m.transacion);
    Procedimiento r(m.datos, m.transacion, "REFDOMICI");
    r.ejecutar();
    const QString referencia = QString::number(r.salida(0).asInt64());
    const QString g = c.cuenta1.trimmed() + c.cuenta2.trimmed() + c.cuenta3.trimmed();
    Consulta u = consulta(m, "UPDATE VOLUNTA SET IBAN = :IBAN, BANCO = :BANCO, SUCURSAL = :SUCURSAL, CUENTA1 = :C1, "
                             "CUENTA2 = :C2, CUENTA3 = :C3, DC = :DC, CUENTA = :CUENTA, TITULAR = '', "
                             "REFDOMICI = :REF WHERE CODRECAUDACION = :R");
    u.bind("IBAN", c.iban.trimmed())
        .bind("BANCO", c.banco.trimmed())
        .bind("SUCURSAL", c.sucursal.trimmed())
        .bind("C1", c.cuenta1.trimmed())
        .bind("C2", c.cuenta2.trimmed())
        .bind("C3", c.cuenta3.trimmed())
        .bind("DC", g.left(2))
        .bind("CUENTA", g.mid(2, 10))
        .bind("REF", referencia)
        .bind("R", recibo);
    u.execute();
    Procedimiento h(m.datos, m.transacion, "SPVOLUNTA_HISTORICO");
    h.bind("CODRECAUDACION", recibo)
        .bind("FECHA", QDateTime(QDate::currentDate(), QTime(0, 0)))
        .bind("MAQUINA", DameNombreEquipo())
        .bind("MOVIMIENTO", TextoCambioDomiciliacion(c))
        .bind("IMPORTE", QVariant::fromValue(Money()));
    h.ejecutar();
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
}

// DISTINCT folds the several ATRIVAR_R rows of one property into one entry. The join on the
// receipt's community keeps only that community's properties, ordered by department then code.
std::vector<PropiedadRecibo> PropiedadesRecibo(int recibo, Tdm& m) {
    Consulta q = consulta(m, "SELECT DISTINCT R.CODINMUEBLE, I.DEPARTAMENTO FROM ATRIVAR_R R "
                             "JOIN VOLUNTA V ON V.CODRECAUDACION = R.CODRECAUDACION "
                             "JOIN INMUEBLES I ON I.CODIGO = R.CODINMUEBLE AND I.CODCOMUNIDAD = V.CODCOMUNIDAD "
                             "WHERE R.CODRECAUDACION = :R ORDER BY 2, 1");
    q.bind("R", recibo);
    q.open();
    std::vector<PropiedadRecibo> r;
    while (q.next()) r.push_back({q.campo(0).asInt(), q.campo(1).asString()});
    return r;
}

// Builds a list item from the code padded to 10 characters followed by the department;
// PropiedadDeLinea reads the code back. For example, code 7 gives "7         BAJO A", whose first
// nine characters trim to 7.
QString LineaPropiedad(const PropiedadRecibo& p) {
    return RellenarDerecha(QString::number(p.codigo), 10, ' ') + p.departamento.trimmed();
}

int PropiedadDeLinea(const QString& linea) { return linea.left(9).trimmed().toInt(); }

// Returns the receipt code that SEGREGAR2 gives as its first output.
int SegregarPropiedad(int recibo, int propiedad, Tdm& m) {
    GuardaSavepoint unidad(m.transacion);
    Procedimiento s(m.datos, m.transacion, "SEGREGAR2");
    s.bind("CODINMUEBLE", propiedad).bind("CODRECAUDACION", recibo);
    s.ejecutar();
    const int nuevo = s.salida(0).asInt();
    unidad.confirmar();
    m.transacion.commitRetainingFueraDeUnidad();
    return nuevo;
}

// With neither reading present, the concept text is returned as is. Otherwise Money values go
// through double and each number is shown with two decimals, for example 100.5, 120 and 19.5 give
// "L.ANT:100.50 L.ACT:120.00=19.50", padded or cut to exactly 40 characters.
QString DescripcionLineaDetallada(const QString& concepto, const QVariant& lecturaAnt, const QVariant& lecturaAct,
                                  const QVariant& consumo) {
    if (lecturaAnt.isNull() && lecturaAct.isNull()) return concepto;
    auto n = [](const QVariant& v) {
        const double d = v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toDouble()
                                                                                       : v.toDouble();
        return QString::asprintf("%8.2f", d).trimmed();
    };
    const QString t = "L.ANT:" + n(lecturaAnt) + " L.ACT:" + n(lecturaAct) + "=" + n(consumo);
    return RellenarDerecha(t, 40, ' ').left(40);
}

// The first checked button wins; when none is checked, model 1 is returned.
int LeerModeloLiquidacion(const QString& carpeta) {
    QSettings s(QDir(carpeta).filePath(TextosRecibo::kFicheroModelo), QSettings::IniFormat);
    if (s.value("rb1.Checked", false).toBool()) return 1;
    if (s.value("rb2.Checked", false).toBool()) return 2;
    if (s.value("rb3.Checked", false).toBool()) return 3;
    return 1;
}

// All three keys are written, so for models 1 to 3 exactly one reads back as checked.
void GuardarModeloLiquidacion(const QString& carpeta, int modelo) {
    QSettings s(QDir(carpeta).filePath(TextosRecibo::kFicheroModelo), QSettings::IniFormat);
    s.setValue("rb1.Checked", modelo == 1);
    s.setValue("rb2.Checked", modelo == 2);
    s.setValue("rb3.Checked", modelo == 3);
    s.sync();
}
