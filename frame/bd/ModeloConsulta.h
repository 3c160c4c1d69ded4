#pragma once
// Table model over a query for the grids: rows are fetched from the open cursor as the view
// scrolls to them, never the whole result up front.
#include "Consulta.h"
#include <QAbstractTableModel>
#include <QColor>
#include <QSet>
#include <functional>
#include <memory>

// Rows kept by the program on top of a query's own condition: a row passes when one of the
// columns (by index in the query) holds one of the texts, compared character for character.
struct FiltroContiene {
    QVector<int> columnas;
    QStringList textos;
    bool vacio() const { return columnas.isEmpty(); }
    bool pasa(const QVector<QVariant>& fila) const;
    bool pasa(const Consulta& q) const;   // on the row in the cursor's buffer

private:
    bool contiene(const QString& valor) const;
};

class ModeloConsulta : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloConsulta(BaseDatos& db, Transaccion& tr, QObject* parent = nullptr);

    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    void bind(const QString& parametro, const QVariant& valor);
    void limpiarParametros();
    // Runs the query and fetches the first block of rows. Errors are thrown (never shown as
    // an empty grid).
    void abrir();
    void cerrar();
    bool abierto() const { return q_ && (q_->activa() || !filas_.isEmpty()); }

    void setTitulo(const QString& campo, const QString& titulo);
    void setVisible(const QString& campo, bool visible);  // hidden fields stay readable by name
    // Every field of the query hidden but these, with one reset of the views.
    void mostrarSolo(const QStringList& campos);
    // Colour of a row's text from its values.
    std::function<QColor(const ModeloConsulta&, int fila)> colorFila;
    // Colour of a row's background from its values (an invalid colour: the grid's own).
    std::function<QColor(const ModeloConsulta&, int fila)> fondoFila;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void fetchAll();
    // Reads rows until `filas` more are shown (that pass the filter) or the cursor ends.
    void traer(int filas);

    int columnaDe(const QString& campo) const;           // visible column of a field, -1
    // A CHAR(1) or VARCHAR(1) column whose values read are all "S" or "N": shown as a check box.
    bool esSiNo(int columna) const;
    QStringList campos() const { return campos_; }
    QVariant valor(int fila, const QString& campo) const;
    QVariant valor(int fila, int campo) const;            // by field index
    int buscarFila(const QString& campo, const QVariant& valor); // fetching as needed

    // Narrows the rows shown without a new query: the rows read and those still to come from
    // the open cursor are kept only when they pass the filter. The filter replaces any earlier
    // one, so it must select a subset of what that one let through. abrir() drops it.
    void filtrar(const FiltroContiene& filtro);
    // Shows rows read elsewhere (a copy of this query's rows in the same field order) in place
    // of the cursor's: they are handed to the view block by block as from a cursor. For an open
    // model only. With `cuales` (ascending positions in `filas`) only those rows are shown, so
    // that a copy held elsewhere is shared, never copied row by row.
    void mostrar(QVector<QVector<QVariant>> filas);
    void mostrar(QVector<QVector<QVariant>> filas, QVector<int> cuales);

    // Rows read on opening (about a screen: the view asks for more to fill itself) and on
    // each further fetch.
    static constexpr int kPrimerBloque = 64;
    static constexpr int kBloque = 256;

private:
    int campoDeColumna(int col) const { return visibles_[col]; }
    void recalcularVisibles();
    void reanudar(qint64 saltar);

    BaseDatos& db_;
    Transaccion& tr_;
    QString sql_;
    QHash<QString, QVariant> params_;
    std::unique_ptr<Consulta> q_;
    QStringList campos_;
    QVector<int> tipos_;     // per field: 0 text, 1 integer, 2 money/decimal, 3 date, 4 timestamp, 5 double, 6 yes/no
    QHash<QString, QString> titulos_;
    QSet<QString> ocultos_;
    QVector<int> visibles_;
    QVector<QVector<QVariant>> filas_;
    bool agotado_ = true;
    qint64 leidas_ = 0;      // rows taken from the cursor, shown or filtered out
    FiltroContiene filtro_;
    bool memoria_ = false;                  // rows come from resto_, not from q_
    QVector<QVector<QVariant>> resto_;
    bool todasResto_ = true;                // every row of resto_, else those in cualesResto_
    QVector<int> cualesResto_;
    qsizetype siguiente_ = 0;
    void empezarMemoria(QVector<QVector<QVariant>> filas, bool todas, QVector<int> cuales);
};
