#pragma once
// The report carrier: one per printout. The calling window publishes its datasets, names a
// template, and shows, prints or exports it; the carrier adds the firm's dataset
// (fsEmpresa, also as dsEmpresa) and finds the template by CarpetasInformes(): the office's
// own templates in the data folder first, then those installed beside the program.
#include "FuenteInforme.h"
#include "InformePreparado.h"
#include "MotorInforme.h"
#include "Plantilla.h"
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

// Whether a program folder is the Catalan copy ("cat" beside the Spanish templates).
bool EsCarpetaCatalana(const QString& carpetaPrograma);
// The program folder without its Catalan subfolder.
QString CarpetaCastellana(const QString& carpetaPrograma);

class TfrmImprimir : public QObject {
    Q_OBJECT
public:
    // `carpetaPrograma` empty: CarpetaPrograma at the time of each call.
    explicit TfrmImprimir(const QString& carpetaPrograma = {}, QObject* parent = nullptr);
    ~TfrmImprimir() override;

    // The calling window's datasets; they take precedence over the carrier's own.
    ConjuntoDatos Datos;
    void Publicar(const QString& nombre, std::shared_ptr<FuenteInforme> f) { Datos.publicar(nombre, std::move(f)); }
    void Publicar(const QString& nombre, FuenteInforme& f) { Datos.publicar(nombre, f); }

    // A report variable the template prints by its name ([textolistado], [fechadesde] ...).
    void setVariable(const QString& nombre, const QVariant& valor) { Datos.setVariable(nombre, valor); }

    // The program's "informes" folder (CarpetaPrograma's, already the Catalan copy when
    // Catalan is chosen).
    QString CarpetaInformes() const;
    // Where a template is looked for, in order: the "informes" folder of the data folder
    // (CarpetaBase, which TORNAVELA_HOME names: an office's own templates, its "cat" copy
    // first for Catalan), then the program's (Catalan, then the Spanish one beside it). The
    // data folder counts only when it is not the program's own folder.
    QStringList CarpetasInformes() const;
    // The file of a template: the name as the Parts write it ("conta_cuentas",
    // "\informes\conta_cuentas.fr3", "ReciboSimple") matched without regard to case against
    // the ".xml" files of the folder. Empty when there is none.
    static QString ResolverPlantilla(const QString& carpetaInformes, const QString& nombre);
    // Reads the template; throws ErrorInforme naming it when it is missing or wrong.
    void CargarPlantilla(const QString& nombre);
    std::shared_ptr<const Plantilla> plantilla() const { return plantilla_; }
    // Lays it out over the datasets; throws ErrorInforme (or the data layer's error).
    InformePreparado Preparar();
    // The same layout to be made a little at a time (the preview); nothing laid out yet.
    std::unique_ptr<PreparacionInforme> EmpezarPreparacion();

    // Throwing forms, for callers that handle errors themselves.
    void MostrarPrevio(QWidget* parent = nullptr);
    void ExportarPDF(const QString& fichero);

    // The usual calls of a window: load, run and show or write; any error goes to the user
    // as one message naming the template, and nothing is shown or written. True on success.
    bool Mostrar(const QString& plantilla, QWidget* parent = nullptr);
    bool ExportarPDF(const QString& plantilla, const QString& fichero);
    bool Imprimir(const QString& plantilla, QWidget* parent = nullptr);

    // The preview is modal; tests (and the benchmark) replace it to look at what it would show.
    using Repreparar = std::function<InformePreparado(const PaginaPlantilla&)>;
    using Visor = std::function<void(const InformePreparado&, QWidget* parent, Repreparar)>;
    static void InstalarVisor(Visor v);

private:
    bool conMensaje(const QString& plantilla, const std::function<void()>& accion);
    ConjuntoDatos datosCompletos() const;
    QString carpeta_;
    std::shared_ptr<const Plantilla> plantilla_;
    std::shared_ptr<FuenteInforme> empresa_;
};
