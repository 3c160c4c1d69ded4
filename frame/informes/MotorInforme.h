#pragma once
// Lays a template out over its datasets into pages.
#include "FuenteInforme.h"
#include "InformePreparado.h"
#include "Plantilla.h"
#include <memory>
#include <utility>

// A layout that goes on a little at a time: the preview shows the first pages while the rest
// is laid out. It owns its copy of the datasets' list (the sources it names must outlive it).
// Every call may throw what MotorInforme::preparar throws.
class PreparacionInforme {
public:
    PreparacionInforme(std::shared_ptr<const Plantilla> plantilla, ConjuntoDatos datos);
    // One already laid out whole.
    explicit PreparacionInforme(InformePreparado hecho);
    ~PreparacionInforme();
    PreparacionInforme(const PreparacionInforme&) = delete;
    PreparacionInforme& operator=(const PreparacionInforme&) = delete;

    // Lays out until `paginas` pages are complete or the report ends.
    void avanzarHasta(int paginas);
    // Lays out for about `ms` milliseconds (at least one row), or until the report ends.
    void avanzarDurante(int ms);
    void terminar();
    bool terminada() const;
    // Pages that will not change any more (all of them once the layout has ended, but for
    // the page totals, which are written in only at the end).
    int paginasListas() const;
    // The pages laid out so far; while the layout goes on, the last one may be incomplete.
    const InformePreparado& informe() const;
    // Page `i` (of the complete ones) as it may be shown now: before the end, a page total
    // reads "...".
    PaginaInforme paginaProvisional(int i) const;
    // The whole report; the layout is finished first.
    InformePreparado tomar();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

class MotorInforme {
public:
    // Throws ErrorInforme naming the template: a dataset that is not published, a field that
    // the dataset lacks, an expression that fails. The datasets are read from their start.
    static InformePreparado preparar(std::shared_ptr<const Plantilla> plantilla, const ConjuntoDatos& datos);
    // Height in mm of a text written in the object's font and wrapped to its width.
    static double altoTexto(const ObjetoPlantilla& o, const QString& texto);
    // The text cut between two of its lines so that the first part fits in `alto` mm of the
    // object's width; the first part is empty when not one line fits.
    static std::pair<QString, QString> cortarTexto(const ObjetoPlantilla& o, const QString& texto, double alto);
};
