/*
 * Selects a community's owners for mailings and sends by ticking them (MARCA) in CLIENTES.
 * condicionMailing turns a FiltroMailing into one SQL condition with named parameters.
 * CreaFiltroMailing clears and re-ticks the community in one unit and returns the ticked codes in
 * name order, and SeleccionMailing returns the same list without writing. Writes go through
 * EscribirConMarcas, which turns a lock conflict into a message for the user. CreaFiltroEnvios
 * does the same for the sends filter.
 */
#include "ReglasMailing.h"
#include "ErrorBD.h"
#include "ErrorRegla.h"
#include "moduloDatos.h"
#include "umensajes.h"

namespace {

// Whole cents are truncated on both sides: 10.009 owed against 10.00 paid gives 1000 against 1000,
// so the receipt is not unpaid.
const char* kImpagado = "TRUNC(V.EUROIMPORTE * 100) > TRUNC(V.AEUROIMPORTE * 100)";
// An account counts only when it is not deactivated, and a NULL DESACTIVAR_CUENTA counts as not
// deactivated. kSinBanco is the exact opposite of kConBanco for NULL flags too.
const char* kConBanco = "I.BANCO IS NOT NULL AND TRIM(I.BANCO) <> '' AND COALESCE(I.DESACTIVAR_CUENTA, 'N') <> 'S'";
const char* kSinBanco = "(I.BANCO IS NULL OR TRIM(I.BANCO) = '' OR I.DESACTIVAR_CUENTA = 'S')";

// An empty condition still requires the owner to own at least one property.
QString propiedad(const QString& condicion) {
    return "EXISTS (SELECT 1 FROM INMUEBLES I WHERE I.CODCLIENTE = C.CODIGO" +
           (condicion.isEmpty() ? QString() : " AND " + condicion) + ")";
}

// The condition on the owners C of the community :COM; the languages as :I0, :I1...
QString condicionMailing(const FiltroMailing& f, QList<QPair<QString, QString>>& idiomas) {
    // :I0 is always bound to "1", so language "1" is selected whether ticked or not. The ticked
    // languages follow as I1, I2 and so on.
    QStringList marcas{":I0"};
    idiomas << qMakePair(QString("I0"), QString("1"));
    for (const QString& i : f.idiomas) {
        const QString n = QString("I%1").arg(marcas.size());
        marcas << ":" + n;
        idiomas << qMakePair(n, i);
    }
    QStringList c{"C.CODCOMUNIDAD = :COM", "C.IDIOMA IN (" + marcas.join(", ") + ")"};
    // If both bank boxes are set, domiciliados wins.
    const QString banco = f.domiciliados ? kConBanco : f.noDomiciliados ? kSinBanco : "";
    // With a receipt test, a single receipt must satisfy every chosen test, and the property test
    // is added only when a bank choice is set. Without one, the owner must own a property, which
    // must match the bank choice if any.
    if (f.deudas || f.devueltos) {
        QString recibo = "EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODCLIENTE = C.CODIGO";
        if (f.deudas) recibo += QString(" AND ") + kImpagado;
        if (f.devueltos) recibo += " AND V.DEVUELTO = 'S'";
        c << recibo + ")";
        if (!banco.isEmpty()) c << propiedad(banco);
    } else {
        c << propiedad(banco);
    }
    if (f.sinMail) c << "(C.MAIL IS NULL OR TRIM(C.MAIL) = '')";
    if (f.presidente) c << "C.CODIGO = (SELECT CO.PRESIDENCIA FROM COMUNIDAD CO WHERE CO.CODIGO = C.CODCOMUNIDAD)";
    return c.join(" AND ");
}

// Clears the community's marks and marks the owners of `condicion`, one unit; then the
// selection as listed.
QList<int> marcar(int comunidad, const QString& condicion, const QList<QPair<QString, QString>>& idiomas,
                  const QString& lista) {
    QList<int> r;
    // The savepoint is inside EscribirConMarcas, so a lock conflict in any step arrives as
    // ErrorRegla before confirmar. Clearing the whole community first untick owners who no longer
    // match. The list is read after the updates, with the same bindings, inside the same unit.
    EscribirConMarcas([&] {
        GuardaSavepoint g(dm->transacion);
        auto limpiar = dm->NuevaConsulta("UPDATE CLIENTES SET MARCA = 'N' WHERE CODCOMUNIDAD = :COM");
        limpiar->bind("COM", comunidad).execute();
        auto m = dm->NuevaConsulta("UPDATE CLIENTES C SET C.MARCA = 'S' WHERE " + condicion);
        m->bind("COM", comunidad);
        for (const auto& i : idiomas) m->bind(i.first, i.second);
        m->execute();
        auto q = dm->NuevaConsulta(lista);
        q->bind("COM", comunidad);
        for (const auto& i : idiomas) q->bind(i.first, i.second);
        q->open();
        while (q->next()) r << q->campo(0).asInt();
        q->close();
        g.confirmar();
    });
    dm->transacion.commitRetainingFueraDeUnidad();
    return r;
}

}  // namespace

void MarcarCasillaMailing(FiltroMailing& f, CasillaMailing c) {
    switch (c) {
    case CasillaMailing::Todos:
        if (f.todos) f.domiciliados = f.noDomiciliados = f.deudas = f.presidente = f.sinMail = f.devueltos = false;
        return;
    case CasillaMailing::Domiciliados:
        if (f.domiciliados) f.noDomiciliados = f.todos = false;
        return;
    case CasillaMailing::NoDomiciliados:
        if (f.noDomiciliados) f.domiciliados = f.todos = false;
        return;
    case CasillaMailing::Deudas:
        if (f.deudas) f.todos = false;
        return;
    case CasillaMailing::Devueltos:
        if (f.devueltos) f.todos = false;
        return;
    case CasillaMailing::Presidente:
    case CasillaMailing::SinMail:
        // A click on either, ticking or unticking, leaves "all owners".
        f.todos = false;
        return;
    }
}

namespace {
// Name order, with the code breaking ties between equal names.
QString listaMailing(const QString& condicion) {
    return "SELECT C.CODIGO FROM CLIENTES C WHERE " + condicion + " ORDER BY C.APEYNOM, C.CODIGO";
}
}  // namespace

QList<int> CreaFiltroMailing(int comunidad, const FiltroMailing& f) {
    QList<QPair<QString, QString>> idiomas;
    const QString cond = condicionMailing(f, idiomas);
    return marcar(comunidad, cond, idiomas, listaMailing(cond));
}

// Same condition, bindings and order as CreaFiltroMailing, but MARCA is left untouched.
QList<int> SeleccionMailing(int comunidad, const FiltroMailing& f) {
    QList<QPair<QString, QString>> idiomas;
    const QString cond = condicionMailing(f, idiomas);
    auto q = dm->NuevaConsulta(listaMailing(cond));
    q->bind("COM", comunidad);
    for (const auto& i : idiomas) q->bind(i.first, i.second);
    q->open();
    QList<int> r;
    while (q->next()) r << q->campo(0).asInt();
    return r;
}

// Only a lock conflict is translated. Any other ErrorBD is rethrown unchanged, and other exception
// types pass through.
void EscribirConMarcas(const std::function<void()>& escribir) {
    try {
        escribir();
    } catch (const ErrorBD& e) {
        if (e.esConflictoBloqueo()) throw ErrorRegla(QString::fromUtf8(TextosMarcas::kOcupadas), tmAtencion);
        throw;
    }
}

// No savepoint and no commit here.
void EscribirMarcas(const QList<QPair<int, bool>>& marcas) {
    EscribirConMarcas([&] {
        auto q = dm->NuevaConsulta("UPDATE CLIENTES SET MARCA = :M WHERE CODIGO = :C");
        for (const auto& m : marcas) q->bind("M", QString(m.second ? "S" : "N")).bind("C", m.first).execute();
    });
}

// No languages are bound, so the condition holds only :COM. For Domiciliados the ticks use the
// EXISTS test, but the list joins INMUEBLES, so an owner with two banked properties is listed
// twice, in property-code order. With marcarLista false the list is read without writing any
// marks.
QList<int> CreaFiltroEnvios(int comunidad, FiltroEnvios f, bool marcarLista) {
    QString cond = "C.CODCOMUNIDAD = :COM";
    QString lista = "SELECT C.CODIGO FROM CLIENTES C WHERE ";
    switch (f) {
    case FiltroEnvios::Todos:
        break;
    case FiltroEnvios::Domiciliados:
        cond += " AND EXISTS (SELECT 1 FROM INMUEBLES I WHERE I.CODCLIENTE = C.CODIGO AND I.BANCO IS NOT NULL "
                "AND TRIM(I.BANCO) <> '')";
        // Once per such property.
        lista = "SELECT C.CODIGO FROM CLIENTES C JOIN INMUEBLES I ON I.CODCLIENTE = C.CODIGO AND I.BANCO IS NOT NULL "
                "AND TRIM(I.BANCO) <> '' WHERE ";
        break;
    case FiltroEnvios::Deudas:
        cond += QString(" AND EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODCLIENTE = C.CODIGO AND ") + kImpagado + ")";
        break;
    case FiltroEnvios::Devueltos:
        cond += " AND EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODCLIENTE = C.CODIGO AND V.DEVUELTO = 'S')";
        break;
    }
    const QString orden = f == FiltroEnvios::Domiciliados ? " ORDER BY C.APEYNOM, C.CODIGO, I.CODIGO"
                                                          : " ORDER BY C.APEYNOM, C.CODIGO";
    const QString sql = lista + (f == FiltroEnvios::Domiciliados ? QString("C.CODCOMUNIDAD = :COM") : cond) + orden;
    if (marcarLista) return marcar(comunidad, cond, {}, sql);
    QList<int> r;
    auto q = dm->NuevaConsulta(sql);
    q->bind("COM", comunidad).open();
    while (q->next()) r << q->campo(0).asInt();
    return r;
}

// Blank FAX values are skipped. The rest are returned untrimmed, in name order.
QStringList MovilesMarcados(int comunidad) {
    auto q = dm->NuevaConsulta(
        "SELECT FAX FROM CLIENTES WHERE CODCOMUNIDAD = :COM AND MARCA = 'S' ORDER BY APEYNOM, CODIGO");
    q->bind("COM", comunidad).open();
    QStringList r;
    while (q->next()) {
        const QString f = q->campo(0).asString();
        if (!f.trimmed().isEmpty()) r << f;
    }
    return r;
}
