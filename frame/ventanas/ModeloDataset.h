#pragma once
// A grid model over the rows of a DatasetEditable, editable in place: a cell typed into goes
// into the dataset (the row goes into edit), and the grid follows every change of the
// dataset. Columns are the fields the owner adds, with their titles.
#include <QAbstractTableModel>
#include <QVector>
#include <functional>
#include <optional>

class DatasetEditable;

class ModeloDataset : public QAbstractTableModel {
    Q_OBJECT
public:
    // How a column's text is read and shown; Auto takes it from the values it holds.
    enum class Tipo { Auto, Texto, Entero, Dinero, Decimal, Fecha, SiNo };

    explicit ModeloDataset(DatasetEditable& ds, QObject* parent = nullptr);

    void agregarColumna(const QString& campo, const QString& titulo, Tipo tipo = Tipo::Auto, bool soloLectura = false);
    int columnaDe(const QString& campo) const;
    QString campoDe(int columna) const;
    // What a column shows for a value (the name behind a code); the value is what is edited
    // and stored.
    void setMostrar(const QString& campo, std::function<QString(const QVariant&)> mostrar);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // What a typed text becomes in a field of that kind (an amount in the region's formats,
    // a date "dd/mm/yyyy", "S"/"N"); nothing when the text does not fit.
    static std::optional<QVariant> leerTexto(const QString& texto, Tipo tipo);

    // The kind a column is read as, and the characters its text column holds (0 when it
    // is not text): the cell editors follow them.
    Tipo tipoColumna(int columna) const { return columna >= 0 && columna < columnas_.size() ? tipoDe(columna) : Tipo::Texto; }
    int longitudColumna(int columna) const;

private:
    struct Columna {
        QString campo;
        QString titulo;
        Tipo tipo;
        bool soloLectura;
        std::function<QString(const QVariant&)> mostrar;
    };
    Tipo tipoDe(int columna) const;
    void cambiados();

    DatasetEditable& ds_;
    QVector<Columna> columnas_;
    int filas_ = 0;
};
