#pragma once
// Connections and the transaction, over Firebird's own client interface.
#include "ErrorBD.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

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

private:
    std::vector<BaseDatos*> bases_;
    Firebird::ITransaction* tr_ = nullptr;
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
