#pragma once
// The dataset of a list window (its qryDatos): a query whose rows come from the open cursor
// as the grid scrolls to them (ModeloConsulta), a current row that follows the row's key, and
// cached updates written by the list's own insert, modify and delete statements. Changes are
// shown in the grid at once (a deleted row leaves it, an inserted one appears at its end)
// and reach the database when the updates are applied.
#include "ConsultaBusqueda.h"
#include "ModeloConsulta.h"
#include <QAbstractTableModel>
#include <QObject>
#include <QVector>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class DatosLista;
using ConstructorCondicion =
    std::function<CondicionBusqueda(const QString& campo, TipoCampoBusqueda tipo, const QString& texto)>;

// The statements of a list's update object: ":FIELD" takes the row's value, ":OLD_FIELD" the
// value the row was read with; other parameters take the list's own parameters.
struct TUpdateSQL {
    QString InsertSQL;
    QString ModifySQL;
    QString DeleteSQL;
};

// What the grid shows: the rows of the query with the pending changes laid over them.
class ModeloLista : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloLista(DatosLista& datos);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Sorting needs every row: the first sort loads the rest of the list.
    void sort(int column, Qt::SortOrder order) override;

    // The column whose title is drawn bold and blue (the search column), -1 for none.
    void setColumnaMarcada(int columna);
    int columnaMarcada() const { return marcada_; }
    // Field (name) of a visible column.
    QString campoDeColumna(int columna) const;

private:
    friend class DatosLista;
    void conectarOrigen();
    DatosLista& d_;
    int marcada_ = -1;
};

class DatosLista : public QObject {
    Q_OBJECT
public:
    enum class Estado { Inactivo, Navegando, Editando, Insertando };

    DatosLista(BaseDatos& db, Transaccion& tr, QObject* parent = nullptr);
    ~DatosLista() override;

    // The query text and its parameters; the values stay when the text changes (a search
    // reopens the list with the opener's parameters).
    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    void bind(const QString& parametro, const QVariant& valor);
    QVariant parametro(const QString& nombre) const;
    void quitarParametro(const QString& nombre);

    TUpdateSQL& actualizacion() { return upd_; }
    // The key that the current row is followed by across reopenings ("CODIGO" unless set).
    void setCampoClave(const QString& campo) { clave_ = campo.toUpper(); }
    QString campoClave() const;

    // Opens the query and fetches the first block of rows. Errors are thrown and leave the
    // list closed.
    void open();
    void close();
    bool activo() const { return estado_ != Estado::Inactivo; }
    // Reopens the same text and goes back to the row with the key of the current one (or to
    // the same position when that row is gone).
    void refrescarConservandoPosicion();

    // Goes to the row with this key; with traer, fetching up to kLimiteLocalizar more rows,
    // else only among those fetched.
    bool localizar(const QVariant& clave, bool traer = true);

    ModeloLista* modelo() { return modelo_.get(); }
    ModeloConsulta* origen() { return origen_.get(); }

    // Rows shown so far (fetched rows, less pending deletions, plus pending insertions).
    int numFilas() const;
    bool puedeTraerMas() const;
    // The live search that opened the list as it stands (cleared by any other opening): its
    // text and condition, and whether all its matches fitted in the first block. A longer
    // text that contains it can only match fewer rows.
    struct UltimaBusqueda {
        QString texto;
        CondicionBusqueda condicion;
        bool pocas = false;
        QString sql;   // the statement it left the list with
    };
    UltimaBusqueda ultimaBusqueda;
    // Narrows the list to the rows that pass the filter, as if it had been reopened with `sql`
    // (which must select the rows of the open query that pass it, in the same order), without
    // running it: the rows read are filtered and the open cursor goes on feeding the rest
    // through the filter. Only for a list without changes (puedeReducir).
    bool puedeReducir() const;
    void reducir(const QString& sql, const FiltroContiene& filtro);
    void traerMas();
    void traerTodo();
    bool vacio() const;   // true when the query has no row at all
    int fila() const { return actual_; }   // -1 when empty
    bool irA(int fila);
    bool primero();
    bool ultimo();        // fetches the whole list
    bool anterior();
    bool siguiente();     // fetches the next block when needed
    bool alPrincipio() const { return actual_ <= 0; }
    bool alFinal() const;

    // The number of rows of the whole query (a count query, run once per opening, adjusted
    // by the pending changes) and the counts of the columns given to setCamposContados.
    int total();
    void setCamposContados(const QStringList& campos) { contados_ = campos; }
    QVector<qint64> conteos();
    bool conteoPendiente() const { return !contado_; }
    // Counts the query of this opening on a connection of its own, off the user's thread,
    // so that nobody waits for it; conteoCambiado tells when the count is in (total() then
    // answers at once). Reopening the list (a key of the search) cancels a count under way.
    // It counts what is committed: the list's own pending changes are laid over it as ever.
    void contarEnFondo();
    // True while the live search answers from a copy of the list's rows held in memory.
    bool copiaEnMemoria() const;
    // Starts reading that copy: every row of `sqlBase` (the list's query without a search, with
    // the list's parameters) on a connection of its own. Until it is in, and whenever it is
    // stale, the search reads the database.
    void leerCopiaEnFondo(const QString& sqlBase);
    // A list of this many rows or more is not copied (the search goes to the database); the
    // limit holds for the copies started after it is set.
    static void setLimiteCopia(int filas) { limiteCopia_ = filas; }
    static int limiteCopia() { return limiteCopia_; }
    // While that copy is being read, each key of the live search is answered from the database
    // off the user's thread: the list keeps what it shows until the first screen of matches
    // comes (a later key cancels the answer under way), and when the copy is in the search in
    // force is shown again from it, whole. Off unless a window asks for it.
    void setBusquedaEnFondo(bool si) { busquedaEnFondo_ = si; }
    // True from such a key until its answer is shown (or dropped by another opening).
    bool buscandoEnFondo() const { return buscandoEnFondo_; }
    // A list whose searches have a cheaper equivalent in its database gives it here: when a
    // live search is about to read the database (not when it filters rows already read or the
    // copy), the shortcut gets the search's condition and the list's statement cut at its
    // ORDER BY, and gives the condition to run instead, which selects exactly the same rows of
    // the list in the same order (or gives back the one it got). Its parameters' names start
    // with kParametroBusqueda. It may read the database on the list's transaction.
    using AtajoBusqueda = std::function<CondicionBusqueda(const CondicionBusqueda&, const PartesSql&)>;
    void setAtajoBusqueda(AtajoBusqueda atajo) { atajo_ = std::move(atajo); }
    // Reads every row of `sql` with `parametros` on a connection of its own to `db`, off the
    // user's thread (the reader of the copy), and hands them to `respuesta` on the user's thread
    // while `dueno` lives. It sees only what is committed. An error hands nothing; dropping the
    // handle stops the reading (waiting for the statement under way) and hands nothing either.
    using LecturaFondo = std::shared_ptr<void>;
    static LecturaFondo leerEnFondo(BaseDatos& db, const QString& sql,
                                    const QVector<QPair<QString, QVariant>>& parametros, QObject* dueno,
                                    std::function<void(QVector<QVector<QVariant>>)> respuesta);

    QStringList campos() const { return origen_->campos(); }
    int indiceCampo(const QString& campo) const;
    // Kind and size (characters) of a result column; ErrorBD when the query lacks it.
    struct InfoCampo {
        TipoCampoBusqueda tipo = TipoCampoBusqueda::Otro;
        int tamano = 0;
    };
    InfoCampo info(const QString& campo);
    // The table column a result column is read from (empty for an expression).
    QString columnaOrigen(const QString& campo);

    QVariant valor(const QString& campo) const;          // of the current row (being edited)
    QVariant valor(int fila, const QString& campo) const;
    void setValor(const QString& campo, const QVariant& v);  // goes into edit when browsing
    // True while an edit or insertion holds values different from those it started with.
    bool modificado() const;

    Estado estado() const { return estado_; }
    bool editando() const { return estado_ == Estado::Editando || estado_ == Estado::Insertando; }
    void editar();
    void insertar();      // a new row at the end of the list, in insert state
    void post();
    void cancelar();      // the row being edited or inserted goes back / away
    void borrar();        // the current row leaves the list; its deletion is pending
    bool cambiosPendientes() const;
    // Writes the pending changes with the update statements inside a savepoint: all or none.
    // On failure the changes stay pending and the error is thrown.
    void aplicarCambios();
    void cancelarCambios();

    // Master-detail: each parameter of this query that names a field of the master's current
    // row takes that row's value; the list reopens when the master moves to another row.
    void setMaestro(DatosLista* maestro);
    DatosLista* maestro() const { return maestro_; }

    // Rows fetched before giving up looking for the key of the row to keep after a reopen,
    // beyond those fetched before it.
    static constexpr int kLimiteLocalizar = 2048;

signals:
    void filaCambiada(int fila);
    void estadoCambiado();
    void abierta();
    void cerrada();
    void conteoCambiado();
    // The detail could not follow its master (writing its pending changes, or reopening).
    void errorAlSeguirMaestro(const QString& mensaje);
    // A search answered off the user's thread has been shown.
    void busquedaRespondida();

private:
    friend class ModeloLista;
    enum class Tipo { Insertada, Modificada, Borrada };
    struct Cambio {
        Tipo tipo;
        int origen = -1;             // row of the query; -1 for an inserted row
        QVector<QVariant> valores;
        QVector<QVariant> originales;
        bool aplicado = false;       // written; kept only so the grid keeps showing it
    };
    // Row of the grid -> row of the query (>= 0) or -(1 + index into cambios_) for an insert.
    int aOrigen(int fila) const;
    int filasOrigenVisibles() const;
    QVector<QVariant> valoresFila(int fila) const;
    void bindTodo(Consulta& q) const;
    void contar();
    // The statement the count wraps: the list's own, or for a search walked in order the plain
    // one of the same rows, which counts them without walking the index (conteoDe_: the
    // statement opened and the one counted for it).
    QString sqlContado() const { return conteoDe_.first == sql_ && !sql_.isEmpty() ? conteoDe_.second : sql_; }
    std::pair<QString, QString> conteoDe_;
    const Consulta::InfoCampo& descripcion(const QString& campo);
    void maestroMovido();
    bool localizarClave(const QVariant& clave, int hasta);
    void ejecutar(const QString& sql, const Cambio& c);
    void emitirFila();
    // The current row goes to the first one and the grid and window hear of the new rows.
    void anunciarApertura();

    BaseDatos& db_;
    Transaccion& tr_;
    QString sql_;
    QHash<QString, QVariant> params_;
    TUpdateSQL upd_;
    QString clave_;
    std::unique_ptr<ModeloConsulta> origen_;
    std::unique_ptr<ModeloLista> modelo_;
    std::unique_ptr<Consulta> meta_;    // prepared only to describe the columns
    QString sqlMeta_;
    Estado estado_ = Estado::Inactivo;
    int actual_ = -1;

    std::vector<Cambio> cambios_;
    std::vector<int> borradas_;          // query rows hidden (sorted)
    std::map<int, int> porOrigen_;       // query row -> index into cambios_
    std::vector<int> insertadas_;        // indices into cambios_, in grid order
    // The row being edited: its values before the edit (to cancel) and where it is.
    QVector<QVariant> antes_;
    int editandoCambio_ = -1;            // cambios_ index created by this edit, -1 none
    int filaAntesInsertar_ = -1;

    // Sorted view (lookup dialogs): grid row -> query row; empty when not sorted.
    std::vector<int> orden_;

    QStringList contados_;
    QVector<qint64> conteos_;
    bool contado_ = false;
    class ContadorFondo;
    std::shared_ptr<ContadorFondo> fondo_;
    quint64 pedido_ = 0;   // the opening a background count answers for
    void cancelarConteoFondo();
    DatosLista* maestro_ = nullptr;

    // A copy of every row of the list's query without a search, read on a connection of its
    // own off the user's thread; the live search filters it in memory while it holds. Any
    // opening other than the search's, and every write, make it stale.
    struct Copia {
        QString sql;
        QHash<QString, QVariant> params;
        quint64 generacion = 0;
        bool lista = false;
        QVector<QVector<QVariant>> filas;
        // The texts of a column of the rows laid end to end, each followed by a mark, so that
        // the filter reads them in one pass; taken out once per column.
        struct Textos {
            QString todo;
            QVector<qsizetype> inicio;   // where each row's text starts, and one past the last
            QVector<bool> nulo;
            QStringView de(qsizetype fila) const {
                return QStringView(todo).mid(inicio[fila], inicio[fila + 1] - inicio[fila] - 1);
            }
        };
        mutable QHash<int, Textos> textos;
        const Textos& textosDe(int columna) const;
        // The last condition tested on the copy and the rows that passed it: a condition that
        // narrows it (a longer text) is tested on those rows only.
        mutable CondicionBusqueda ultimoFiltro;
        mutable QVector<int> pasaron;
        mutable bool hayFiltro = false;
    };
    class LectorCopia;
    std::shared_ptr<LectorCopia> lector_;
    Copia copia_;
    quint64 generacion_ = 1;
    bool abriendoBusqueda_ = false;
    AtajoBusqueda atajo_;
    // The live search from the database off the user's thread (setBusquedaEnFondo).
    bool busquedaEnFondo_ = false;
    bool buscandoEnFondo_ = false;
    // The rows shown are the first screen of such an answer and more match in the database:
    // asking for more reads the search's query on the list's own transaction.
    bool primeraPantalla_ = false;
    // The search to show again from the copy once it is in.
    std::function<void()> rebuscar_;
    bool copiaEnCamino(const QString& sqlBase) const;
    static inline std::atomic<int> limiteCopia_{1000000};
    void buscarEnFondo(const QString& sql, const QString& texto, const CondicionBusqueda& c);
    void completarPrimeraPantalla();
    int filasCopia_ = -1;   // rows of the search shown from the copy, -1 when not from it
    const Copia* copiaVigente(const QString& sqlBase) const;
    // The rows of the copy (their positions, ascending) where one of the columns contains one
    // of the texts, the test of FiltroContiene; among the rows `entre` only, when given.
    static QVector<int> filasQueContienen(const QVector<const Copia::Textos*>& cols, const QStringList& textos,
                                          qsizetype filas, const QVector<int>* entre);
    // Shows the copy's rows at `cuales` (all of them without it) as the search's result.
    void mostrarCopia(const QString& sql, const QVector<int>* cuales);
    friend void LocalizarEnLista(DatosLista&, const PartesSql&, const QString&, const QString&,
                                 const ConstructorCondicion&);
};

// The live search: reopens the list with the condition that `condicion` builds for the field
// (a column of the list: its kind and size come from the query) and the typed text; the
// opener's parameters keep their values. The row with the current key stays current when it
// is among the first rows fetched. A field that is not a plain column reference, or that the
// query lacks, is refused (ErrorBD) before anything is reopened.
void LocalizarEnLista(DatosLista& datos, const PartesSql& partes, const QString& campo,
                      const QString& texto, const ConstructorCondicion& condicion);
// The condition of the list windows (an empty text lists everything).
CondicionBusqueda CondicionLista(const QString& campo, TipoCampoBusqueda tipo, const QString& texto);
