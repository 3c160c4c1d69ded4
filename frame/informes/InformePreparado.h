#pragma once
// A report laid out into pages: what the preview shows, the printer and the PDF writer
// paint, and the spreadsheet exports read. Positions in mm from the page's top-left corner.
#include "Codigos.h"
#include "Plantilla.h"
#include <QImage>
#include <QRectF>
#include <QVariant>
#include <QVector>
#include <memory>

class QPainter;
class QFont;

struct ElementoPagina {
    ObjetoPlantilla::Tipo tipo = ObjetoPlantilla::Texto;
    QRectF r;
    QString texto;
    QVariant valor;                // the value behind a text that is one expression (exports)
    const ObjetoPlantilla* objeto = nullptr;   // style, alignment, borders
    QImage imagen;
    std::shared_ptr<const MatrizQR> qr;
    QVector<int> barras;           // module widths
    int fila = 0;                  // band printed (rows of the spreadsheet exports)
    bool cabecera = false;         // printed by a page header or footer (left out of exports,
                                   // but for the first page's header: the column titles)
    bool pie = false;              // printed by the page footer
};

struct PaginaInforme {
    QSizeF tamano;
    QVector<ElementoPagina> elementos;
};

struct InformePreparado {
    QString nombre;
    QString titulo;
    QVector<PaginaInforme> paginas;
    // Keeps the styles and objects the elements point at.
    std::shared_ptr<const Plantilla> plantilla;

    int numPaginas() const { return int(paginas.size()); }
    // Pages whose text holds `texto` (without regard to case), from `desde` on.
    int buscar(const QString& texto, int desde = 0) const;
};

// Texts laid out once and painted again wherever they repeat (the dates, amounts and headings
// of a listing), for the pages of one printout painted on one device. A text is drawn exactly
// as the painter would draw it by itself.
class CacheTextos {
public:
    CacheTextos();
    ~CacheTextos();
    CacheTextos(const CacheTextos&) = delete;
    CacheTextos& operator=(const CacheTextos&) = delete;
    // Draws `texto` in the painter's font as QPainter::drawText(r, flags, texto) does; false
    // when it is a case left to the painter (nothing drawn).
    bool pintar(QPainter& p, const QRectF& r, int flags, const QString& texto, const void* estilo);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Paints one page with the painter's device resolution: `escala` device pixels per mm.
// `resaltar` marks the text elements that hold it (the preview's find). `cache`, kept across
// the pages of one output, saves laying out a repeated text again.
void PintarPagina(QPainter& p, const PaginaInforme& pagina, double escala, const QString& resaltar = {},
                  CacheTextos* cache = nullptr);
QFont FuenteDeEstilo(const EstiloTexto& e);
