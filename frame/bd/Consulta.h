#pragma once
// SQL with ":name" parameters bound by name; open / next / field, or execute.
#include "Conexion.h"
#include "Money.h"
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVariant>
#include <QHash>
#include <memory>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
}

class Consulta;

// One field of the current row (a view into the row buffer; valid until the next fetch).
class Campo {
public:
    Campo(const Consulta* q, int i) : q_(q), i_(i) {}
    bool isNull() const;
    int asInt() const;
    int64_t asInt64() const;
    double asDouble() const;
    Money asMoney() const;
    QString asString() const;       // CHAR values come back with their trailing blanks cut
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBlob() const;      // blob contents (text blobs as their UTF-8 bytes)
    bool asBool() const;            // "S" and true are true
    QVariant toVariant() const;     // numbers with scale as Money, dates as QDate ...
    QString nombre() const;

private:
    const Consulta* q_;
    int i_;
};

class Consulta {
public:
    Consulta(BaseDatos& db, Transaccion& tr, const QString& sql = {});
    ~Consulta();
    Consulta(const Consulta&) = delete;
    Consulta& operator=(const Consulta&) = delete;

    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    const QStringList& nombresParametros() const { return nombres_; }

    // Binds a value to every occurrence of :nombre (the name without regard to case).
    // Money, int, qint64, QString, QDate, QDateTime, QTime, QByteArray (blob), bool, double;
    // a null QVariant is NULL.
    Consulta& bind(const QString& nombre, const QVariant& valor);
    Consulta& bindNull(const QString& nombre) { return bind(nombre, QVariant()); }
    bool tieneParametro(const QString& nombre) const;
    void limpiarParametros();

    void prepare();
    void open();
    bool next();                // false at the end; fetches the next row into the buffer
    bool eof() const { return eof_; }
    bool activa() const { return rs_ != nullptr; }
    // An open cursor with no row fetched yet and its parameters untouched since it was opened:
    // opening it again would only run the same statement (and its sort) a second time.
    bool alPrincipio() const;
    void close();
    // Statements that return no rows; for a statement that returns a row (EXECUTE
    // PROCEDURE, INSERT ... RETURNING) the row is left in the buffer to be read.
    void execute();
    int64_t filasAfectadas() const { return afectadas_; }

    // First row of a select, or nothing; closes the cursor.
    bool abrirPrimera();

    int numCampos() const;
    QString nombreCampo(int i) const;
    int indiceCampo(const QString& nombre) const;   // -1 when absent
    Campo campo(int i) const;
    Campo campo(const QString& nombre) const;       // throws ErrorBD when the field is absent
    Campo operator[](const QString& nombre) const { return campo(nombre); }

    BaseDatos& base() const { return db_; }
    Transaccion& transaccion() const { return tr_; }

    // Raw access for the field decoding of Campo.
    struct InfoCampo {
        QString nombre;
        QString columna;        // the table column it comes from; empty for an expression
        QString tabla;          // the table (or view) of that column; empty for an expression
        unsigned tipo = 0;      // SQL_* without the null flag
        int escala = 0;
        unsigned longitud = 0;
        unsigned offset = 0;
        unsigned offsetNulo = 0;
        unsigned subtipo = 0;
        unsigned charset = 0;
    };
    const InfoCampo& infoCampo(int i) const { return campos_[i]; }
    const unsigned char* buffer() const { return salida_.data(); }

private:
    void liberarSentencia();
    void construirEntrada();
    void leerSalida();
    void comprobarPreparada();

    BaseDatos& db_;
    Transaccion& tr_;
    QString sql_;
    QByteArray sqlFb_;
    QStringList nombres_;            // parameter names in positional order (upper-case)
    QHash<QString, QVariant> valores_;
    Firebird::IStatement* st_ = nullptr;
    Firebird::IResultSet* rs_ = nullptr;
    Firebird::IMessageMetadata* metaSalida_ = nullptr;
    Firebird::IMessageMetadata* metaEntrada_ = nullptr;
    struct FormaParametro {
        unsigned tipo = 0;
        int escala = 0;
        unsigned longitud = 0;
        unsigned charset = 0;
        bool nativo = false;
        bool operator==(const FormaParametro&) const = default;
    };
    struct OffsetParametro {
        unsigned offset, offsetNulo, tipo;
    };
    std::vector<FormaParametro> formaEntrada_;
    std::vector<OffsetParametro> offsets_;
    std::vector<unsigned> tiposNativos_;
    std::vector<unsigned char> salida_;
    std::vector<unsigned char> entrada_;
    std::vector<InfoCampo> campos_;
    QHash<QString, int> indice_;
    struct EstadoFetch;
    std::unique_ptr<EstadoFetch> estadoFetch_;
    bool eof_ = true;
    bool sinLeer_ = false;
    int64_t afectadas_ = 0;
    unsigned tipoSentencia_ = 0;
    int generacionCursor_ = 0;
};

// Splits ":name" parameters out of an SQL text (outside quotes and comments) into "?".
// Characters each text column of a prepared or open query holds (CHAR and VARCHAR, by
// their character set), by upper-case field name.
QHash<QString, int> LongitudesTexto(const Consulta& q);

struct SqlParametrizado {
    QString sql;
    QStringList nombres;
};
SqlParametrizado ParametrizarSql(const QString& sql);
