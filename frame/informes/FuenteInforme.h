#pragma once
// The datasets a report reads: field names and rows walked forward, each value a QVariant
// (amounts as Money). Windows publish them under the names their templates use; names are
// looked up without regard to case.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

class Consulta;
class ModeloConsulta;
class QAbstractItemModel;

class FuenteInforme {
public:
    virtual ~FuenteInforme() = default;
    virtual QStringList campos() const = 0;
    // Goes back before the first row (a query is reopened); siguiente() then gives row 1.
    virtual void primero() = 0;
    virtual bool siguiente() = 0;
    // Field of the current row; a null QVariant outside the rows.
    virtual QVariant valor(int campo) const = 0;
    // Caption of a field for exports (the field name unless the source has titles).
    virtual QString titulo(int campo) const { return campos().value(campo); }
    int indiceCampo(const QString& nombre) const;   // -1 when absent; without regard to case
};

// Rows held in memory: for tests, for windows that build their rows, and for the detail
// datasets the engine has to read again for every master row.
class TablaInforme : public FuenteInforme {
public:
    TablaInforme() = default;
    explicit TablaInforme(QStringList campos) : campos_(std::move(campos)) {}
    void setCampos(QStringList campos) { campos_ = std::move(campos); }
    void agregar(QVector<QVariant> fila) { filas_.push_back(std::move(fila)); }
    void setTitulo(int campo, const QString& t) { titulos_[campo] = t; }
    int numFilas() const { return int(filas_.size()); }
    const QVector<QVariant>& fila(int i) const { return filas_[i]; }
    QVariant valor(int fila, int campo) const { return filas_[fila].value(campo); }
    void vaciar() { filas_.clear(); actual_ = -1; }
    // Reads every row of another source.
    static std::shared_ptr<TablaInforme> copiar(FuenteInforme& origen);

    QStringList campos() const override { return campos_; }
    void primero() override { actual_ = -1; }
    bool siguiente() override { return ++actual_ < filas_.size(); }
    QVariant valor(int campo) const override;
    QString titulo(int campo) const override;
    int filaActual() const { return actual_; }
    void irA(int fila) { actual_ = fila; }

private:
    QStringList campos_;
    QHash<int, QString> titulos_;
    QVector<QVector<QVariant>> filas_;
    int actual_ = -1;
};

// Over a query of the data layer: primero() (re)opens it with the parameters it holds.
class FuenteConsulta : public FuenteInforme {
public:
    explicit FuenteConsulta(Consulta& q) : q_(q) {}
    QStringList campos() const override;
    void primero() override;
    bool siguiente() override;
    QVariant valor(int campo) const override;

private:
    Consulta& q_;
    bool enFila_ = false;
};

// Rows of an open query read into memory by a thread of its own while the report is laid out:
// siguiente() waits only for the row it asks for, and primero() goes back to row 1 without
// reading again. The source takes the query; that thread alone uses it until the reading ends.
// A reading error is thrown by siguiente() once the rows read before it are used up.
// Destroying the source stops the reading at the next row and waits for the thread.
class LecturaFondo : public FuenteInforme {
public:
    explicit LecturaFondo(std::unique_ptr<Consulta> q);
    ~LecturaFondo() override;
    LecturaFondo(const LecturaFondo&) = delete;
    LecturaFondo& operator=(const LecturaFondo&) = delete;

    QStringList campos() const override { return campos_; }
    void primero() override;
    bool siguiente() override;
    QVariant valor(int campo) const override;
    // Waits for the first row (or the end).
    bool hayFilas();
    // Waits for the end of the reading.
    int numFilas();

private:
    void leer();
    // Waits until row `i` is read or the reading ends; false past the last row.
    bool esperarFila(int i);

    std::unique_ptr<Consulta> q_;
    QStringList campos_;
    std::deque<QVector<QVariant>> filas_;   // elements stay in place as rows are added
    std::mutex m_;
    std::condition_variable cv_;
    int leidas_ = 0;
    bool terminada_ = false, parar_ = false;
    std::exception_ptr error_;
    int actual_ = -1;
    const QVector<QVariant>* fila_ = nullptr;
    std::thread hilo_;
};

// Over a grid model: every column of the model, its header as the field name, the display
// text (or the edit value when it is a number, an amount or a date) as the value.
class FuenteModelo : public FuenteInforme {
public:
    explicit FuenteModelo(QAbstractItemModel& m);
    QStringList campos() const override { return campos_; }
    void primero() override { fila_ = -1; }
    bool siguiente() override;
    QVariant valor(int campo) const override;

private:
    QAbstractItemModel& m_;
    QStringList campos_;
    int fila_ = -1;
};

// Over the query grid model, by field (hidden fields too, under their field names).
class FuenteModeloConsulta : public FuenteInforme {
public:
    explicit FuenteModeloConsulta(ModeloConsulta& m) : m_(m) {}
    QStringList campos() const override;
    void primero() override { fila_ = -1; }
    bool siguiente() override;
    QVariant valor(int campo) const override;

private:
    ModeloConsulta& m_;
    int fila_ = -1;
};

// The datasets of one printout, by name without regard to case. A later publication under
// the same name replaces the earlier one (the calling window's over the carrier's own).
class ConjuntoDatos {
public:
    void publicar(const QString& nombre, std::shared_ptr<FuenteInforme> fuente);
    // The caller keeps the source alive for as long as the report runs.
    void publicar(const QString& nombre, FuenteInforme& fuente);
    void quitar(const QString& nombre) { fuentes_.remove(nombre.toUpper()); }
    FuenteInforme* buscar(const QString& nombre) const;
    // The name as it was published.
    QString nombre(const QString& nombre) const;
    QStringList nombres() const;
    void unir(const ConjuntoDatos& otro);
    bool vacio() const { return fuentes_.isEmpty(); }

    // The report's variables, set by the calling window ("textolistado", "fechadesde" ...)
    // and written in a template by their name: [textolistado]. Names without regard to case.
    void setVariable(const QString& nombre, const QVariant& valor) { variables_[nombre.toUpper()] = valor; }
    bool tieneVariable(const QString& nombre) const { return variables_.contains(nombre.toUpper()); }
    QVariant variable(const QString& nombre) const { return variables_.value(nombre.toUpper()); }

private:
    struct Entrada {
        QString nombre;
        std::shared_ptr<FuenteInforme> fuente;
    };
    QHash<QString, Entrada> fuentes_;
    QHash<QString, QVariant> variables_;
};
