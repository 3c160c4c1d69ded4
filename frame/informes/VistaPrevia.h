#pragma once
// The on-screen preview of a prepared report: pages, zoom, page navigation, find, print,
// page set-up and export. Only the page on screen is painted, so the first page shows as
// soon as the report is laid out.
#include "InformePreparado.h"
#include <QAbstractListModel>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QScrollArea;
class QSpinBox;
class QToolButton;

// The page painted at a zoom (1.0 = real size on a 96 dpi screen), white background.
QImage ImagenPagina(const PaginaInforme& pagina, double zoom, const QString& resaltar = {});

// Hands a PDF to the mail module (set by the mail subsystem; unset: mail is not offered).
using EnvioCorreoInforme = std::function<void(const QString& ficheroPdf, const QString& asunto)>;
void InstalarEnvioCorreoInforme(EnvioCorreoInforme f);

// The pages of a report as small pictures (decoration) numbered from 1 (display). A page is
// painted the first time the list asks for it, so a long report costs nothing until its
// thumbnails are scrolled to.
class ModeloMiniaturas : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kAncho = 120;   // pixels

    explicit ModeloMiniaturas(const InformePreparado& inf, QObject* parent = nullptr) : QAbstractListModel(parent), inf_(inf) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : inf_.numPaginas(); }
    QVariant data(const QModelIndex& i, int role) const override;
    // The report was laid out again: pages and their pictures start afresh.
    void reiniciar();
    QImage miniatura(int pagina) const;

private:
    const InformePreparado& inf_;
    mutable QHash<int, QImage> cache_;
};

class TfrmVistaPrevia : public QDialog {
    Q_OBJECT
public:
    // `repreparar` lays the report out again for a new page set-up (none: no page set-up).
    TfrmVistaPrevia(InformePreparado inf, QWidget* parent = nullptr,
                    std::function<InformePreparado(const PaginaPlantilla&)> repreparar = {});

    int pagina() const { return pagina_; }   // 0-based
    void irAPagina(int p);
    void setZoom(double z);
    double zoom() const { return zoom_; }
    // Finds the text from the page after the current (or from the start); false when absent.
    bool buscarSiguiente(const QString& texto);
    void exportar(const QString& formato, const QString& fichero);   // "pdf", "xlsx", "csv", "html"
    const InformePreparado& informe() const { return inf_; }

    QLabel* imagen = nullptr;
    QSpinBox* spPagina = nullptr;
    QLabel* lbPaginas = nullptr;
    QComboBox* cbZoom = nullptr;
    QLineEdit* edBuscar = nullptr;
    QToolButton* btMiniaturas = nullptr;   // shows and hides the thumbnails
    QListView* lvMiniaturas = nullptr;     // hidden until asked for
    ModeloMiniaturas* miniaturas = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void pintar();
    void marcarMiniatura();
    void imprimir();
    void configurarPagina();
    void exportarConDialogo(const QString& formato);
    void enviarCorreo();

    InformePreparado inf_;
    std::function<InformePreparado(const PaginaPlantilla&)> repreparar_;
    QScrollArea* scroll_ = nullptr;
    int pagina_ = 0;
    double zoom_ = 1.0;
    QString buscado_;
};
