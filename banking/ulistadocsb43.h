#pragma once
// "Ficheros en normativa CSB43": the imported statements with their movements, the import of
// a Norm 43 file, the delete of a statement and the exports of its movements.
#include <QWidget>
#include <functional>

class DatosLista;
class QLabel;
class QPushButton;
class QTableView;

class Tfrmlistadocsb43 : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmlistadocsb43(QWidget* parent = nullptr);
    DatosLista* qryCabecera = nullptr;
    DatosLista* qryDetalle = nullptr;
    QTableView* grCabecera = nullptr;
    QTableView* grDetalle = nullptr;
    QLabel* lbSumas = nullptr;
    QPushButton *btnImportar = nullptr, *btnEliminar = nullptr, *btnExcel = nullptr, *btnHtml = nullptr,
                *btnCerrar = nullptr;
    QString NombreFichero;
    void AbrirListas();
    void Importar(const QString& fichero);
    void Eliminar();
    void Exportar(bool html);

private:
    void sumar();
};

// The open-file dialog of the import (tests put their own answer); empty when cancelled.
extern std::function<QString(QWidget*)> ElegirFicheroCsb43;

void AbrirListadoCSB43();
