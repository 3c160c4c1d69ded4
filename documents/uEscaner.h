#pragma once
// "Control de Escaner": pages acquired from a SANE scanner, looked through, mirrored, and
// saved as one PDF of JPEG pages at the chosen quality. After a save the list empties for the
// next document; the last name saved is what EscanearDocumento returns. A save that fails
// keeps the pages and the previous name, and says why.
#include "EscanerSane.h"
#include <QDialog>
#include <QThread>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QToolButton;

class TfrmEscaner : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEscaner(QWidget* parent = nullptr);
    ~TfrmEscaner() override;

    QListWidget* lista = nullptr;          // the devices, "vendor model"
    QComboBox* cbCalidad = nullptr;        // "Calidad"
    QLabel* imagen = nullptr;              // the page shown
    QLabel* lbPagina = nullptr;            // "Página Actual" counter
    QToolButton* btnAtras = nullptr;
    QToolButton* btnAdelante = nullptr;
    QAction* btnEscanear = nullptr;
    QAction* btnGuardar = nullptr;
    QAction* btnEspejo = nullptr;          // left to right
    QAction* btnRotarVertical = nullptr;   // "Rotar Vertical": top to bottom
    QAction* btnCerrar = nullptr;

    void Escanear();
    void Guardar();
    void Espejo(bool horizontal);
    void Mostrar(int indice);

    const QVector<QImage>& paginas() const { return paginas_; }
    int actual() const { return actual_; }
    bool escaneando() const { return escaneando_; }
    const QString& ficheroGuardado() const { return guardado_; }

    // The save dialog's answer (tests put their own); empty: cancelled.
    using PedirNombre = std::function<QString(QWidget*)>;
    static void InstalarPedirNombre(PedirNombre f);

signals:
    void adquisicionTerminada();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void recibirPagina(const QImage& im);
    void botones();
    std::unique_ptr<SesionSane> sane_;
    QVector<DispositivoEscaner> dispositivos_;
    QThread hilo_;
    LectorEscaner* lector_ = nullptr;
    QVector<QImage> paginas_;
    int actual_ = -1;
    bool escaneando_ = false;
    QString guardado_;
};

void AbrirEscaner();
QString EscanearDocumento();
