#pragma once
// The on-screen preview of a prepared report: pages, zoom, page navigation, find, print,
// page set-up and export. Only the page on screen is painted. Given a layout under way, the
// window shows its first pages and lays out the rest a little at a time while it is open.
#include "InformePreparado.h"
#include "MotorInforme.h"
#include <QAbstractListModel>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <functional>
#include <memory>

class QComboBox;
class QTimer;
class QLabel;
class QLineEdit;
class QListView;
class QScrollArea;
class QSpinBox;
class QToolButton;

// Runs a step of a printout; when it throws (the engine, the data layer or anything else),
// the message for the user, naming the report `nombre` once. Empty when it went well.
QString ErrorAlPreparar(const QString& nombre, const std::function<void()>& accion);

// The page painted at a zoom (1.0 = real size on a 96 dpi screen), white background.
QImage ImagenPagina(const PaginaInforme& pagina, double zoom, const QString& resaltar = {});

// Hands a PDF to the mail module (set by the mail subsystem; unset: mail is not offered).
using EnvioCorreoInforme = std::function<void(const QString& ficheroPdf, const QString& asunto)>;
void InstalarEnvioCorreoInforme(EnvioCorreoInforme f);
// The name the report's PDF takes for the mail: the report's name, with any folder separator or
// control character made "_" ("informe" when nothing is left).
QString NombreFicheroInforme(const QString& nombre);
inline constexpr const char* kSinCarpetaCorreo =
    "No se puede crear la carpeta temporal para el informe que se envía por correo";

// The pages of a report as small pictures (decoration) numbered from 1 (display). A page is
// painted the first time the list asks for it, so a long report costs nothing until its
// thumbnails are scrolled to. Only the pages laid out whole are listed.
class ModeloMiniaturas : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kAncho = 120;   // pixels

    explicit ModeloMiniaturas(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : filas_; }
    QVariant data(const QModelIndex& i, int role) const override;
    // The report was laid out again: pages and their pictures start afresh.
    void reiniciar(const PreparacionInforme* prep);
    // More pages are laid out.
    void crecer();
    // The layout has ended: pictures painted before it (page totals) are painted again.
    void refrescar();
    QImage miniatura(int pagina) const;

private:
    const PreparacionInforme* prep_ = nullptr;
    int filas_ = 0;
    mutable QHash<int, QImage> cache_;
};

class TfrmVistaPrevia : public QDialog {
    Q_OBJECT
public:
    // `repreparar` lays the report out again for a new page set-up (none: no page set-up).
    TfrmVistaPrevia(InformePreparado inf, QWidget* parent = nullptr,
                    std::function<InformePreparado(const PaginaPlantilla&)> repreparar = {});
    // Over a layout under way: it goes on, a little at a time, while the window is open;
    // closing the window stops it and lets the layout go.
    using Repreparacion = std::function<std::unique_ptr<PreparacionInforme>(const PaginaPlantilla&)>;
    TfrmVistaPrevia(std::unique_ptr<PreparacionInforme> prep, QWidget* parent = nullptr, Repreparacion repreparar = {});
    ~TfrmVistaPrevia() override;

    // Pages laid out before the window first shows.
    static constexpr int kPaginasIniciales = 3;

    int pagina() const { return pagina_; }   // 0-based
    // A page not laid out yet is waited for; past the end, the last page.
    void irAPagina(int p);
    // Pages laid out whole so far, and whether the layout is still going on.
    int paginasListas() const;
    bool preparando() const;
    // Waits for the whole layout (print, export and find need every page).
    void completar();
    void setZoom(double z);
    double zoom() const { return zoom_; }
    // The page's width, or the whole page, fitted to the window (kept as the window changes
    // size or page); a fixed zoom ends it. The user's last choice is the next preview's.
    enum class Ajuste { Fijo, AnchoPagina, PaginaEntera };
    void setAjuste(Ajuste a);
    Ajuste ajuste() const { return ajuste_; }
    static constexpr double kZoomAnchoPagina = -1, kZoomPaginaEntera = -2;   // in cbZoom's data
    // Finds the text from the page after the current (or from the start); false when absent.
    bool buscarSiguiente(const QString& texto);
    void exportar(const QString& formato, const QString& fichero);   // "pdf", "xlsx", "csv", "html"
    // The pages laid out so far (all of them once preparando() is false).
    const InformePreparado& informe() const { return prep_->informe(); }

    QLabel* imagen = nullptr;
    QSpinBox* spPagina = nullptr;
    QLabel* lbPaginas = nullptr;
    QComboBox* cbZoom = nullptr;
    QLineEdit* edBuscar = nullptr;
    QToolButton* btMiniaturas = nullptr;   // shows and hides the thumbnails
    QListView* lvMiniaturas = nullptr;     // hidden until asked for
    ModeloMiniaturas* miniaturas = nullptr;

    void done(int r) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void construir();
    void empezarPreparacion();
    void continuarPreparacion();
    // After a step: the page count, the thumbnails, and the end of the layout.
    void alAvanzar();
    // Runs a step of the layout; on an error the user is told, the window closes and false
    // comes back.
    bool pasoSeguro(const std::function<void()>& paso);
    // Stops the layout and drops it with its pages: nothing is left to show.
    void soltarPreparacion();
    void actualizarCuenta();
    void pintar();
    void marcarMiniatura();
    void imprimir();
    void configurarPagina();
    void exportarConDialogo(const QString& formato);
    void enviarCorreo();

    std::unique_ptr<PreparacionInforme> prep_;
    Repreparacion repreparar_;
    QTimer* temporizador_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    int pagina_ = 0;
    double zoom_ = 1.0;
    Ajuste ajuste_ = Ajuste::Fijo;
    double zoomAjustado() const;
    void elegirZoom(int indice);   // the user's choice in cbZoom, kept for the next preview
    QString buscado_;
};
