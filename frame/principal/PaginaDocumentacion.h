#pragma once
// The attachments page of a record window: the files of the record's folder under
// CarpetaDocumentos, shown in a file view, with "Buscar Fichero", "Escanear" and "Refrescar".
// Every record window with attachments (owners, communities, suppliers, invoices, contracts,
// incidents) uses it with its own folder.
#include <QString>
#include <QWidget>

class QFileSystemModel;
class QListView;
class QPushButton;

namespace Adjuntos {
enum class Resultado { Copiado, YaExiste, SinOrigen, Error };
// Copies the file into the folder under its base name (no path parts), creating the folder
// chain when missing; never overwrites. `destino` gets the path it was (or would be) copied to.
Resultado Adjuntar(const QString& origen, const QString& carpeta, QString* destino = nullptr);
}

class PaginaDocumentacion : public QWidget {
    Q_OBJECT
public:
    PaginaDocumentacion(const QString& titulo, const QString& pista, QWidget* parent = nullptr);

    QPushButton* btnBuscar = nullptr;      // "Buscar Fichero"
    QPushButton* btnRefrescar = nullptr;   // "Refrescar"
    QPushButton* btnEscanear = nullptr;    // "Escanear": live once the scanning routine exists
    QListView* vista = nullptr;
    QFileSystemModel* modelo = nullptr;

    void setCarpeta(const QString& carpeta) { carpeta_ = carpeta; }
    const QString& carpeta() const { return carpeta_; }
    // Shows the folder when it exists; hides the view otherwise.
    void Mostrar();
    // Copies a chosen (or scanned) file in; a name already there is reported. True when copied.
    bool AdjuntarFichero(const QString& origen);

private:
    void Buscar();
    void Escanear();
    QString carpeta_;
};

