#pragma once
// Rules of the printouts of one batch: its receipts in one of ten layouts, its text, and the
// settlement sheets ("liquidaciones") printed beside the receipts.
#include "ReglasImpresionMasiva.h"
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TfrmImprimir;
class QWidget;

namespace ImprimirRemesa {
inline constexpr const char* kSinRegistros = "No existen registros que cumplan la condición";
inline constexpr const char* kDebeTexto = "Debe indicar el texto de la remesa";
inline constexpr const char* kPreguntaGrabar = "¿Está seguro de grabar los datos?";
inline constexpr const char* kFinalizado = "El proceso ha finalizado correctamente";
inline constexpr const char* kNoRealizado = "El proceso no se ha podido realizar";
inline constexpr int kFormatoDefecto = 9;
inline constexpr int kFormatoDetallado = 7;
// The ten layouts of "Formato Recibos", by index.
const QVector<ImpresionMasiva::Formato>& Formatos();
const QStringList& Ordenes();
const QStringList& Domiciliaciones();
}  // namespace ImprimirRemesa

struct FiltroRemesa {
    int remesa = 0;
    int orden = 0;               // 0 name, 1 reference, 2 community+name, 3 community+reference
    QString referencia;
    bool soloReferencia = false;
    int domiciliacion = 0;       // 0 not debited, 1 debited, 2 all
    bool sinMail = false;        // leave out owners with an e-mail address
};
// The joins (the owner, for the e-mail condition) and the conditions over VOLUNTA v.
QString JoinsRemesa(const FiltroRemesa& f);
CondicionRecibos CondicionRemesa(const FiltroRemesa& f);
QString OrdenRemesa(int orden);
QStringList RecibosRemesa(const FiltroRemesa& f);
// "&Imprimir": empties the print table, selects, prepares and shows the layout of that index.
// Nothing found: "No existen registros que cumplan la condición". Returns the receipts shown.
int ImprimirRecibosRemesa(const FiltroRemesa& f, int formato, const ProgresoImpresion& progreso = {},
                          QWidget* parent = nullptr);

// The batch text: false (after the message) when only blanks were typed.
bool ValidarTextoRemesa(const QString& texto);
// Writes the trimmed text (at most 50 characters) and commits (commit-retaining).
void GrabarTextoRemesa(int remesa, const QString& texto);

// ---- Settlement sheets ---------------------------------------------------------------------
namespace Liquidacion {
inline constexpr const char* kPorPresupuesto = "liquidacion";
inline constexpr const char* kManuales = "liquidacionmanuales";
inline constexpr const char* kDetalleGrupos = "liquidacionmanualesDet";
inline constexpr const char* kDetalleCuentas = "liquidacionmanualesDet2";
}
// A batch issued by budget: REMESA_GASTOSCOMUNIDAD has rows for it.
bool RemesaPorPresupuesto(int remesa);
int FilasDetalleLiquidacion(int remesa);
// The template of a batch: by budget "liquidacion"; no expense detail "liquidacionmanuales";
// otherwise the model (1, 2 or 3) that `modelo` gives (asked only then; 0 = cancelled, "").
QString PlantillaLiquidacion(int remesa, const std::function<int()>& modelo, int* elegido = nullptr);
// The datasets of the sheets: fsdatos (the batch with comunidad_cif), fsVolunta (its receipts,
// or one of them, or those of owners without an e-mail address), fsAtrivarXXXX (their lines),
// fsAtrivar_Gastos (the items), fsGastosXX (the budget expenses), fsConceptos (the concepts)
// and fsDetalleLiqui (the expense detail ordered for the model).
struct SeleccionLiquidacion {
    int remesa = 0;
    int recibo = 0;              // 0: every receipt of the batch
    bool soloSinMail = false;
    int modelo = 2;
};
void PublicarLiquidacion(TfrmImprimir& imp, const SeleccionLiquidacion& s);
// The menu items of the window: chooses the template (asking the model when needed) and shows
// the sheets in the preview. Returns the template shown ("" when none).
QString ImprimirLiquidaciones(int remesa, bool soloSinMail, const std::function<int()>& modelo,
                              QWidget* parent = nullptr);
// One receipt's sheet to a PDF file with the given model (ignored for batches that need
// none). Throws ErrorInforme / ErrorBD.
void ExportarLiquidacionPDF(int remesa, int recibo, const QString& fichero, int modelo);
