#pragma once
// A report template: page set-up, bands and their objects, read from our XML form.
//
// <informe titulo="...">
//   <pagina tamano="A4" orientacion="vertical" margenes="10 10 10 10"/>   (mm: left top right bottom)
//   <fuente familia="DejaVu Sans" tamano="9"/>                           (default font)
//   <titulo alto="12"> objects </titulo>
//   <cabecera_pagina alto="8"> ... </cabecera_pagina>
//   <cabecera_grupo condicion='[fsCuentas."GRUPO"]' alto="6"> ... </cabecera_grupo>
//   <datos fuente="fsCuentas" alto="5"> ... </datos>
//   <detalle fuente="fsApuntes" enlace="CUENTA=CUENTA" alto="5"> ... </detalle>
//   <pie_grupo alto="6"> ... </pie_grupo>
//   <resumen alto="8"> ... </resumen>
//   <pie_pagina alto="8"> ... </pie_pagina>
// </informe>
// A data band (or a detail) may be laid out in columns, one row to a cell, left to right and
// then down: <datos fuente="fsX" alto="37" columnas="3" ancho_columna="70">. The cells of one
// line share its top and the line is as tall as its tallest cell; the next line starts below
// it, on a new page when it does not fit. Without ancho_columna the body's width is shared
// equally. Any other band printed in between starts on a line of its own. A band in columns
// has no child band and is never cut between pages.
// Group headers written before a data band belong to it (outermost first); group footers
// written after it close its groups (innermost first). Every band may hold one <hija> band,
// printed right after it. Objects, positions and sizes in mm relative to the band:
//   <texto x y ancho alto fuente="DejaVu Sans 9 negrita cursiva subrayado" alinear="izquierda|centro|derecha"
//          valinear="arriba|medio|abajo" ajustar="S" estirar="S" formato="importe" borde="S" fondo="#eeeeee"
//          color="#000000">Text with [fsX."CAMPO"] and [SUM([fsX."IMPORTE"])]</texto>
//   <linea x y ancho alto grosor/>   (from (x,y) to (x+ancho,y+alto))
//   <caja x y ancho alto grosor fondo/>
//   <imagen x y ancho alto campo='[fsEmpresa."LOGO"]' fichero="logo.png" aspecto="S"/>
//   <qr x y ancho alto>text</qr>
//   <barras x y ancho alto tipo="code128|gs1-128" legible="S">text</barras>
// A band or an object with visible='[expression]' prints only when the expression is true.
// A text with estirar="S" that grows pushes down, by what it grew, every object of its band whose
// top lies at or below its own bottom (growth adds up down the band); a box or a line that spans
// it stretches with it, and the band grows to hold what moved.
#include "Expresion.h"
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <memory>

struct EstiloTexto {
    QString familia = "DejaVu Sans";
    double tamano = 9;
    bool negrita = false, cursiva = false, subrayado = false;
    QColor color = Qt::black;
};

struct ObjetoPlantilla {
    enum Tipo { Texto, Linea, Caja, Imagen, QR, Barras };
    Tipo tipo = Texto;
    QRectF r;                      // mm, relative to the band
    TextoPlantilla texto;          // text, QR contents, bar code contents, picture field
    QString formato;
    int alineacion = 0;            // Qt::Alignment flags
    bool ajustar = false;          // word wrap
    bool estirar = false;          // grows (and its band with it) to hold the whole text
    std::shared_ptr<EstiloTexto> estilo;
    bool borde = false;
    QColor fondo;                  // invalid: none
    double grosor = 0.2;           // mm
    QString fichero;               // picture from a file (relative to the template's folder)
    bool aspecto = true;
    bool gs1 = false;              // bar code
    bool legible = true;
    PNodo visible;
};

struct BandaPlantilla {
    enum Tipo { Titulo, CabeceraPagina, PiePagina, CabeceraGrupo, PieGrupo, Datos, Detalle, Resumen, Hija };
    Tipo tipo = Datos;
    double alto = 0;
    QVector<ObjetoPlantilla> objetos;
    std::shared_ptr<BandaPlantilla> hija;
    PNodo visible;
    PNodo condicion;               // group header
    bool nuevaPagina = false;      // group header: each group starts a page
    bool repetir = false;          // group header: printed again at the top of each new page
    bool estira = false;           // some object stretches
    int columnas = 1;              // data band: rows side by side
    double anchoColumna = 0;       // mm from one column to the next; 0: the body shared equally
    int linea = 0;                 // line in the file, for messages
};

struct GrupoPlantilla {
    BandaPlantilla cabecera;
    std::shared_ptr<BandaPlantilla> pie;
};

struct DatosPlantilla {
    QString fuente;                // dataset name as written
    BandaPlantilla banda;
    QVector<GrupoPlantilla> grupos;    // outermost first
    QVector<std::pair<QString, QString>> enlace;   // detail field, master field
    QVector<std::shared_ptr<DatosPlantilla>> detalles;
    std::shared_ptr<BandaPlantilla> cabecera;   // printed once before the first row
    std::shared_ptr<BandaPlantilla> pie;        // printed once after the last row
};

struct PaginaPlantilla {
    QSizeF tamano{210, 297};       // mm, as printed (orientation applied)
    double izquierda = 10, arriba = 10, derecha = 10, abajo = 10;
    QSizeF cuerpo() const { return {tamano.width() - izquierda - derecha, tamano.height() - arriba - abajo}; }
};

// Where an aggregate accumulates and when it starts again.
struct AgregadoPlantilla {
    Agregado a;
    enum Ambito { Informe, Pagina, Grupo } ambito = Informe;
    const DatosPlantilla* datos = nullptr;   // rows that feed it
    static constexpr int kTodaLaBanda = -2;
    int grupo = -1;                           // Grupo: level in datos->grupos, or kTodaLaBanda
};

class Plantilla {
public:
    // Throws ErrorInforme naming the template (and the line) on any fault.
    static Plantilla leer(const QString& fichero);
    static Plantilla desdeTexto(const QString& xml, const QString& nombre = QStringLiteral("(texto)"),
                                const QString& carpeta = {});

    QString nombre;
    QString titulo;
    QString carpeta;               // folder of the file, for pictures given by file name
    PaginaPlantilla pagina;
    std::shared_ptr<EstiloTexto> estilo = std::make_shared<EstiloTexto>();
    std::shared_ptr<BandaPlantilla> bandaTitulo, cabeceraPagina, piePagina, resumen;
    QVector<std::shared_ptr<DatosPlantilla>> maestros;
    QVector<AgregadoPlantilla> agregados;
    bool usaTotalPaginas = false;
    // The datasets its sums and counts read (upper-case).
    QStringList fuentes;
};
