#pragma once
// Connections and the transaction, over Firebird's own client interface.
#include "ErrorBD.h"
#include <QByteArray>
#include <QString>
#include <QElapsedTimer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace Firebird {
class IAttachment;
class ITransaction;
class IMaster;
class IStatus;
class IUtil;
class IProvider;
}

namespace fb {
Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();
// Throws ErrorBD with the status vector's message when it holds an error.
void comprobar(Firebird::IStatus* st);
}

// One database connection. The connection string is what Firebird takes: a file path for the
// in-process engine, "host:path" for a server.
class BaseDatos {
public:
    BaseDatos() = default;
    ~BaseDatos();
    BaseDatos(const BaseDatos&) = delete;
    BaseDatos& operator=(const BaseDatos&) = delete;

    void setCadena(const QString& cadena) { cadena_ = cadena; }
    const QString& cadena() const { return cadena_; }
    void setUsuario(const QString& usuario, const QString& clave) { usuario_ = usuario; clave_ = clave; }
    const QString& usuario() const { return usuario_; }
    const QString& clave() const { return clave_; }
    // Pages of the engine's cache that a database created by crear() keeps in its header
    // (0: the engine's default). The lists walk their indexes in the list's order, which
    // visits the table's pages at random; a cache that holds the whole table keeps that walk
    // off the disk. A server's own setting for the database takes the place of this one.
    void setPaginasCache(int paginas) { paginasCache_ = paginas; }

    void conectar();
    // Creates a new database file: dialect 3, UTF8 with the default binary collation.
    void crear(int tamanoPagina = 8192);
    void desconectar();
    bool conectada() const { return att_ != nullptr; }

    // DDL or a statement without parameters, in its own transaction when none is given.
    void ejecutarDirecto(const QString& sql, Firebird::ITransaction* tr = nullptr);
    // On-disk structure version of the database file (ODS major.minor).
    QString versionEstructura();

    Firebird::IAttachment* handle() const { return att_; }

private:
    QByteArray dpb(bool creando) const;
    QString cadena_;
    QString usuario_ = "SYSDBA";
    QString clave_;
    int paginasCache_ = 0;
    Firebird::IAttachment* att_ = nullptr;
};

// The one transaction: read committed, record versions, no wait; one distributed transaction
// over every database given, so one commit covers them all.
class Transaccion {
public:
    explicit Transaccion(std::vector<BaseDatos*> bases = {});
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    void setBases(std::vector<BaseDatos*> bases);
    const std::vector<BaseDatos*>& bases() const { return bases_; }

    void iniciar();
    bool activa() const { return tr_ != nullptr; }
    // Over both databases the commit has two phases: first both prepare (each can still undo
    // its part, and will not lose it), then each commits. preparar() is the first phase alone
    // (commit() runs it when it has not run); nothing else may run on the transaction after it.
    void preparar();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    // Starts the transaction when it is not active (the shared transaction is always there).
    Firebird::ITransaction* handle();

    // Savepoints, set on every database of the transaction.
    void savepoint(const QString& nombre);
    void liberarSavepoint(const QString& nombre);
    void rollbackSavepoint(const QString& nombre);
    // Savepoints set and not yet released: an action's unit is in progress while above 0.
    int savepointsAbiertos() const { return savepoints_; }

    // Bookkeeping of the work in the transaction, kept by the statements themselves.
    // A statement that may have written and is not committed yet:
    void anotarEscritura();
    bool escrituraPendiente() const { return escritura_; }
    // Cursors open on the transaction (a cursor dies with the transaction that opened it, so
    // a close counts only in the transaction where its cursor was opened).
    int cursorAbierto() { ++cursores_; return generacion_; }
    void cursorCerrado(int generacion) { if (generacion == generacion_ && cursores_ > 0) --cursores_; }
    int cursoresAbiertos() const { return cursores_; }
    // Goes up each time the transaction starts anew (its cursors are gone then); -1 while
    // none is running.
    int generacion() const { return tr_ ? generacion_ : -1; }
    // Milliseconds since the last write or commit (or since the transaction started).
    qint64 msSinActividad() const { return actividad_.isValid() ? actividad_.elapsed() : 0; }

    // Ending the transaction for real, so that the server's oldest active transaction moves
    // on. Holders of a cursor (the lists) are told before and after: `antes` lets go of the
    // cursor and gives back what re-opens it on the same rows once the new transaction runs.
    using Reapertura = std::function<std::function<void()>()>;
    // `dueno`'s entry goes away with it.
    void anotarReapertura(QObject* dueno, Reapertura antes);
    void quitarReapertura(QObject* dueno);
    // Commits and starts anew when nothing is pending: no uncommitted write, no unit in
    // progress, no cursor held by anyone but a registered holder. False when it did nothing.
    bool renovar();

    // True while a savepoint is open: a caller holds a unit of its own, and a routine
    // that would commit at its end leaves the commit to that caller.
    bool enUnidad() const { return savepoints_ > 0; }
    // Commit-retaining, unless a caller's unit is open (then its commit covers this work).
    void commitRetainingFueraDeUnidad() {
        if (!enUnidad()) commitRetaining();
    }

    // True while the transaction runs over more than one database (its commit has two phases).
    bool distribuida() const { return tr_ && distribuida_; }

private:
    void actividad() { actividad_.start(); }
    void anotarConfirmacion();
    std::vector<BaseDatos*> bases_;
    Firebird::ITransaction* tr_ = nullptr;
    bool distribuida_ = false;
    bool preparada_ = false;
    bool escritura_ = false;
    int savepoints_ = 0;
    int cursores_ = 0;
    int generacion_ = 0;
    QElapsedTimer actividad_;
    struct Anotada {
        QObject* dueno;
        Reapertura antes;
        std::shared_ptr<void> conexion;   // disconnects the owner's destroyed() when it goes
    };
    std::vector<Anotada> reaperturas_;
};

// All or nothing for a multi-step action: rolls back to its savepoint unless confirmar()
// was called. The caller's commit (or commit-retaining) follows on success.
class GuardaSavepoint {
public:
    explicit GuardaSavepoint(Transaccion& tr);
    ~GuardaSavepoint();
    GuardaSavepoint(const GuardaSavepoint&) = delete;
    GuardaSavepoint& operator=(const GuardaSavepoint&) = delete;
    void confirmar();

private:
    Transaccion& tr_;
    QString nombre_;
    bool hecho_ = false;
};
