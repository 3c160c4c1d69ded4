#pragma once
// Pieces that the record windows of the communities share: page tabs that cannot be left
// while a row is edited, a grid that follows the editor's dataset, key filters, and edits of
// whole numbers, coefficients and drop-down lists bound to a field.
#include "PaginasRegistro.h"
#include "ReglasDivision.h"   // TeclaFiltrada
#include <QObject>
#include <QPointer>
#include <functional>

class DatasetEditable;
class ModeloDataset;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QTableView;

// Turns typed characters as the filter says (a backspace, or another character).
class FiltroTeclas : public QObject {
public:
    using Filtro = std::function<TeclaFiltrada(const QString& texto, QChar c)>;
    FiltroTeclas(QLineEdit* ed, Filtro f);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* ed_;
    Filtro f_;
};

// An edit bound to a field by hand (whole numbers, coefficients): `escribir` turns the text
// into the field's value as it is typed, `mostrar` the value into text whenever the row moves
// or changes.
class EnlaceManual : public QObject {
public:
    EnlaceManual(QLineEdit* ed, DatasetEditable& ds, const QString& campo,
                 std::function<QVariant(const QString&)> escribir, std::function<QString(const QVariant&)> mostrar);
    void refrescar();

private:
    QPointer<QLineEdit> ed_;
    DatasetEditable& ds_;
    QString campo_;
    std::function<QVariant(const QString&)> escribir_;
    std::function<QString(const QVariant&)> mostrar_;
    bool escribiendo_ = false;
};
// A whole number (empty: NULL; text that is no number is kept as text, for the check).
EnlaceManual* EnlazarEntero(QLineEdit* ed, DatasetEditable& ds, const QString& campo);
// A coefficient typed in the company's form.
EnlaceManual* EnlazarCoeficiente(QLineEdit* ed, DatasetEditable& ds, const QString& campo);


// True while the company's country is Spain (the typing rules of the region).
bool EmpresaEspanola();
