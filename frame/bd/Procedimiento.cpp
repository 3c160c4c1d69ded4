/*
 * Runs stored procedures by name. The constructor reads the procedure's input and output parameter
 * names from the catalogue, cached per connection. It builds an EXECUTE PROCEDURE statement with
 * one named parameter per input and binds each of them to null. bind() then sets inputs by name,
 * ejecutar() runs the statement, and salida() reads outputs from that same statement.
 */
#include "Procedimiento.h"
#include <QHash>
#include <QMutex>

namespace {
struct Firma {
    QStringList entradas;
    QStringList salidas;
};

// Parameter lists by connection and procedure name, read once from the catalogue.
Firma leerFirma(BaseDatos& db, Transaccion& tr, const QString& nombre) {
    static QHash<QString, Firma> cache;
    static QMutex mutex;
    // The key joins the connection string, the handle and the name, so each open connection keeps
    // its own lists.
    const QString clave = db.cadena() + '|' + QString::number(quintptr(db.handle())) + '|' + nombre;
    {
        QMutexLocker l(&mutex);
        auto it = cache.constFind(clave);
        if (it != cache.constEnd()) return *it;
    }
    // Ordered by parameter type and then by number, so the inputs (type 0) come in declaration
    // order before the outputs.
    Consulta q(db, tr,
               "select trim(rdb$parameter_name), rdb$parameter_type from rdb$procedure_parameters "
               "where rdb$procedure_name = :nombre and rdb$package_name is null "
               "order by rdb$parameter_type, rdb$parameter_number");
    q.bind("nombre", nombre);
    q.open();
    Firma f;
    bool existe = false;
    while (q.next()) {
        existe = true;
        (q.campo(1).asInt() == 0 ? f.entradas : f.salidas) << q.campo(0).asString();
    }
    q.close();
    // An empty parameter list can mean either a procedure without parameters or no procedure at
    // all; only the second case throws.
    if (!existe) {
        Consulta e(db, tr, "select 1 from rdb$procedures where rdb$procedure_name = :nombre");
        e.bind("nombre", nombre);
        if (!e.abrirPrimera())
            throw ErrorBD(QString("El procedimiento %1 no existe en la base de datos").arg(nombre));
    }
    QMutexLocker l(&mutex);
    cache.insert(clave, f);
    return f;
}
}

Procedimiento::Procedimiento(BaseDatos& db, Transaccion& tr, const QString& nombre)
    : nombre_(nombre.trimmed().toUpper()) {
    // The name is trimmed and upper-cased both for the lookup and for the statement text.
    Firma f = leerFirma(db, tr, nombre_);
    entradas_ = f.entradas;
    salidas_ = f.salidas;
    QString sql = "EXECUTE PROCEDURE " + nombre_;
    if (!entradas_.isEmpty()) {
        QStringList ps;
        for (const auto& e : entradas_) ps << ':' + e;
        sql += '(' + ps.join(',') + ')';
    }
    q_ = std::make_unique<Consulta>(db, tr, sql);
    // Inputs that are never bound reach the procedure as null.
    for (const auto& e : entradas_) q_->bindNull(e);
}

Procedimiento::~Procedimiento() = default;

Procedimiento& Procedimiento::bind(const QString& parametro, const QVariant& valor) {
    // Accepts "x" or ":x" in any letter case; a name that is not among the inputs throws ErrorBD.
    QString p = parametro.startsWith(':') ? parametro.mid(1).toUpper() : parametro.toUpper();
    if (!entradas_.contains(p))
        throw ErrorBD(QString("El procedimiento %1 no tiene el parámetro %2").arg(nombre_, p));
    q_->bind(p, valor);
    return *this;
}

void Procedimiento::ejecutar() { q_->execute(); }

int Procedimiento::numSalidas() const { return int(salidas_.size()); }

Campo Procedimiento::salida(int posicion) const { return q_->campo(posicion); }

Campo Procedimiento::salida(const QString& nombre) const { return q_->campo(nombre); }

int64_t NuevaClave(BaseDatos& db, Transaccion& tr, const QString& procedimiento) {
    Procedimiento p(db, tr, procedimiento);
    p.ejecutar();
    // Inputs are left null. A procedure without outputs throws; otherwise the first output is the
    // key.
    if (p.numSalidas() < 1)
        throw ErrorBD(QString("El procedimiento %1 no devuelve ninguna clave").arg(procedimiento));
    return p.salida(0).asInt64();
}
