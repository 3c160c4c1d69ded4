#pragma once
// Pages of the community file: the bookable facilities ("Zaguara") and the extended
// questionnaires attached to the community ("+ Informacion").
#include <QVariantMap>
#include <QWidget>
#include <functional>

class DatasetEditable;
class ModeloDataset;
class QComboBox;
class QLabel;
class QTableWidget;
class QListWidget;
class QTreeWidget;
class QPushButton;
class QTableView;

// What a page needs of its community file.
struct FichaComunidad {
    std::function<int()> comunidad;      // the current community's code, 0 when none
    std::function<bool()> enEdicion;     // the community is being inserted or edited
    // A community being typed is checked and saved at once (no confirmation); false when it
    // could not be, and the action stops.
    std::function<bool()> grabarAntes;
};

// A list of the community's rows on one of its working tabs, with its footer sums and the
// button that opens the window where they are kept; the list is read again afterwards.
class PaginaListaComunidad : public QWidget {
    Q_OBJECT
public:
    struct Columna {
        QString campo;
        QString titulo;
        enum Tipo { Texto, Coeficiente, Dinero, Cuenta } tipo = Texto;
        bool suma = false;
        // A text of the column's own from the row's value (Texto columns).
        std::function<QString(const QVariant&)> traducir = nullptr;
    };
    // The statement takes the community as :CODIGO; `accion` gets the community and the key
    // (field `clave`) of the current row, 0 when none.
    PaginaListaComunidad(FichaComunidad ficha, const QString& sql, const QString& clave, QVector<Columna> columnas,
                         const QString& boton, std::function<void(int, int)> accion, QWidget* parent = nullptr);
    QTableWidget* rejilla = nullptr;
    QLabel* lbPie = nullptr;
    QPushButton* btnAccion = nullptr;
    QVector<QString> sumas;   // per column, its footer text (empty where not summed)
    int filas() const;
    void Leer();
    void Accion();
    // A field of the current row as read (any column of the statement); null without a row.
    QVariant valor(const QString& campo) const;
    // Parameters bound besides :CODIGO (read at each Leer).
    std::function<QVariantMap()> parametros;
    // Another button beside the first, for an action that reads the page itself.
    QPushButton* agregarBoton(const QString& texto, std::function<void()> accion);

private:
    FichaComunidad ficha_;
    QString sql_, clave_;
    QVector<Columna> columnas_;
    std::function<void(int, int)> accion_;
    QVector<QVariantMap> valores_;
    class QHBoxLayout* botones_ = nullptr;
};

class PaginaInstalaciones : public QWidget {
    Q_OBJECT
public:
    PaginaInstalaciones(FichaComunidad ficha, QWidget* parent = nullptr);
    QListWidget* lista = nullptr;        // "Instalación"; item data: CODIGO
    QPushButton *btnNuevo = nullptr, *btnEditar = nullptr, *btnEliminar = nullptr;
    void Leer();
    void Nuevo();
    void Editar();
    void Eliminar();

private:
    FichaComunidad ficha_;
};

class PaginaFichas : public QWidget {
    Q_OBJECT
public:
    PaginaFichas(FichaComunidad ficha, QWidget* parent = nullptr);
    QComboBox* cbPlantillas = nullptr;   // item data: CUESTIONARIOS.CODIGO
    QTreeWidget* lista = nullptr;        // one column, "Titulo de la Ficha"; item data: CODCUESTIONARIO
    DatasetEditable* qryRespuestas = nullptr;
    QTableView* grRespuestas = nullptr;
    QPushButton *btnAnadir = nullptr, *btnEliminar = nullptr, *btnEditor = nullptr;
    // Templates and the community's questionnaires read again (pending answers applied first).
    void Leer();
    void LeerPlantillas();
    void Anadir();
    void Eliminar();
    // Posts and applies the answers being typed; false (after the message) when refused.
    bool AplicarRespuestas();
    void HabilitarBotones(bool navegando);

private:
    void LeerRespuestas();
    FichaComunidad ficha_;
    ModeloDataset* modelo_ = nullptr;
};
