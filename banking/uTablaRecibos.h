#pragma once
// The receipt lists of the remittance windows: the rows of a query with the check box
// "Enviar" in the last column, keyed by CODRECAUDACION, and the totals of two amounts.
#include "Money.h"
#include <QList>
#include <QString>
#include <QTableWidget>
#include <functional>
#include <vector>

class Consulta;
class DatosLista;
class QToolBar;
class QToolButton;

// A large button added at the end of a window's bar.
QToolButton* BotonBarra(QToolBar* barra, const char* texto);
// Each time the list opens, only these fields are shown, with these titles.
void MostrarColumnas(DatosLista* datos, std::vector<std::pair<const char*, const char*>> vistas);

class TablaRecibos : public QTableWidget {
    Q_OBJECT
public:
    struct Columna {
        const char* campo;
        const char* titulo;
    };
    TablaRecibos(std::vector<Columna> columnas, QWidget* parent = nullptr);
    // Reads the open query's rows (the key in CODRECAUDACION, the mark in MARCA when
    // `marcaDeLaFila`, else every mark `marca`).
    void cargar(Consulta& q, bool marcaDeLaFila, bool marca = false);
    int numRecibos() const { return rowCount(); }
    int recibo(int fila) const;
    QList<int> recibos() const;
    QList<int> marcados() const;
    bool marcado(int fila) const;
    void marcar(int fila, bool si);
    void marcarTodos(bool si);
    void mostrarEnviar(bool si);
    int filaDe(int recibo) const;
    // The sum of a money column.
    Money total(const char* campo) const;
    // Called when the user ticks or unticks a row (not for marcar()).
    std::function<void(int fila, bool marca)> alMarcar;

private:
    std::vector<Columna> columnas_;
    bool cargando_ = false;
};
