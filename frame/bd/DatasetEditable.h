#pragma once
// An editable dataset with cached updates, as the record editors use it: rows are read from
// a select, edited in memory, and written back by the insert, modify and delete statements
// when the updates are applied. Parameters of the statements name the fields (":CODIGO"),
// and ":OLD_CODIGO" the value the row had when it was read. A modification writes only the
// columns that changed and only while the row still holds what was read (GrabacionFila.h).
#include "Consulta.h"
#include <QObject>
#include <QVector>
#include <functional>

class DatasetEditable : public QObject {
    Q_OBJECT
public:
    enum class Estado { Inactivo, Navegando, Editando, Insertando };
    enum class EstadoFila { SinCambios, Insertada, Modificada, Borrada };

    DatasetEditable(BaseDatos& db, Transaccion& tr, QObject* parent = nullptr);

    void setSelectSql(const QString& sql) { select_ = sql; }
    void setInsertSql(const QString& sql) { insert_ = sql; }
    void setModifySql(const QString& sql) { modify_ = sql; }
    void setDeleteSql(const QString& sql) { delete_ = sql; }
    const QString& selectSql() const { return select_; }
    void bind(const QString& parametro, const QVariant& valor) { params_[parametro.toUpper()] = valor; }

    // The select's parameters are taken from the master's current row fields of the same
    // name; the detail reopens whenever the master moves to another row.
    void setMaestro(DatasetEditable* maestro);

    void open();
    void close();
    void refresh();                       // reopen and go back to the row with the same key
    bool activo() const { return estado_ != Estado::Inactivo; }
    Estado estado() const { return estado_; }

    int numFilas() const;                 // rows not deleted
    int fila() const { return actual_; }  // -1 when empty
    bool irA(int fila);
    bool primero() { return irA(0); }
    bool ultimo() { return irA(numFilas() - 1); }
    bool siguiente() { return irA(actual_ + 1); }
    bool anterior() { return irA(actual_ - 1); }
    bool vacio() const { return numFilas() == 0; }
    bool localizar(const QString& campo, const QVariant& valor);

    QStringList campos() const { return campos_; }
    int indiceCampo(const QString& nombre) const;
    QVariant valor(const QString& campo) const;
    // Characters a text column holds (0 for other columns or an unknown field), from the
    // select as last opened: edits stop typing there.
    int longitud(const QString& campo) const { return longitudes_.value(campo.toUpper(), 0); }
    QVariant valor(int fila, const QString& campo) const;
    void setValor(const QString& campo, const QVariant& v);   // goes into edit when browsing
    bool modificado(const QString& campo) const;

    void editar();
    void insertar();                      // appends a new row and goes into insert
    void post();
    void cancelar();                      // cancels the row being edited or inserted
    void borrar();                        // marks the current row deleted (cached)
    bool cambiosPendientes() const;       // posted but not applied, or a row in edit
    // Writes every cached change with the statements, inside a savepoint: all or nothing.
    // On failure the cache keeps every change and the error is thrown. A row changed or
    // deleted at another workstation since it was read fails the whole apply with ErrorBD
    // (esCambiadoEnOtroPuesto). When the apply is not part of a larger unit (no savepoint of
    // the caller is open) it ends with commit-retaining, so the change is durable at once.
    void aplicarCambios();
    // Back to the rows as read; after an apply that met a row changed elsewhere, the rows
    // are read again from the database instead (the copy in memory is known to be stale).
    void cancelarCambios();
    // Drops every cached change and reads the rows again, back on the row with the same key.
    void releer();
    // True after an apply that met a row changed or deleted elsewhere, until the rows are
    // read again.
    bool desfasado() const { return desfasado_; }

    // Called before a new row is shown for editing (default values, a key from a procedure).
    std::function<void(DatasetEditable&)> alNuevaFila;
    void setCampoClave(const QString& campo) { clave_ = campo.toUpper(); }
    const QString& campoClave() const { return clave_; }

signals:
    void filaCambiada(int fila);
    void estadoCambiado();
    void datosCambiados();

private:
    struct Fila {
        QVector<QVariant> valores;
        QVector<QVariant> originales;
        EstadoFila estado = EstadoFila::SinCambios;
    };
    int filaReal(int visible) const;
    void ejecutarCambio(const QString& sql, const Fila& f);
    void maestroMovido();

    BaseDatos& db_;
    Transaccion& tr_;
    QString select_, insert_, modify_, delete_;
    QHash<QString, QVariant> params_;
    QStringList campos_;
    QHash<QString, int> longitudes_;
    QVector<Fila> filas_;
    Fila antesDeEditar_;
    int actual_ = -1;
    Estado estado_ = Estado::Inactivo;
    QString clave_;
    DatasetEditable* maestro_ = nullptr;
    bool desfasado_ = false;
    QStringList columnas_;    // per field, the table column it was read from
};
