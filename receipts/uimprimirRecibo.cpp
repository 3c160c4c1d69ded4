/*
 * Prints or exports one receipt through a single sequence in imprimir: empty the print table,
 * offer and charge the late interest, prepare the receipt into the print table, publish its
 * datasets through DatosRecibo onto a TfrmImprimir carrier, load the template, then show the
 * preview or write the PDF. conMensaje wraps the preview path and turns ErrorInforme and ErrorBD
 * into one message and a false result. The PDF path lets both propagate to its caller. The carrier
 * reads from queries that DatosRecibo owns, so they stay open until imprimir returns.
 */
#include "uimprimirRecibo.h"
#include "Consulta.h"
#include "ErrorBD.h"
#include "ErrorInforme.h"
#include "ImpRecibo.h"
#include "Procedimiento.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QDate>

namespace {
const char* kSqlFila = "SELECT * FROM IMP_RECIBO WHERE CODIGO = :CODIGO";
// Gives one row per concept of the receipt's lines, with summed percentage (cast to NUMERIC(9,4))
// and summed amount, in concept-code order.
const char* kSqlAtrivar =
    "SELECT CODCONCEPTO, DESCONCEPTO, CAST(SUM(PORCENTAJE) AS NUMERIC(9,4)) AS PORCENTAJE, "
    "SUM(EUROIMPORTE) AS EUROIMPORTE FROM ATRIVAR_R WHERE CODRECAUDACION = :CODRECAUDACION "
    "GROUP BY CODCONCEPTO, DESCONCEPTO ORDER BY CODCONCEPTO";
// Expense lines of the receipt's community and batch, kept only for concepts that appear among the
// receipt's own lines.
const char* kSqlGastos =
    "SELECT * FROM REMESA_GASTOSCOMUNIDAD WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODREMESAS = :CODREMESAS "
    "AND CODCONCEPTO IN (SELECT A.CODCONCEPTO FROM ATRIVAR_R A WHERE A.CODRECAUDACION = :CODRECAUDACION) "
    "ORDER BY CODCONCEPTO, CODIGO";
// Reads the batch and community that kSqlGastos is bound with.
const char* kSqlRemesa = " SELECT CODREMESAS,CODCOMUNIDAD FROM VOLUNTA  WHERE CODRECAUDACION =:CODRECAUDACION ";

enum class Salida { Previo, Pdf };

// Steps shared by the three routines. Throws what the template or the data layer throw.
bool imprimir(int codrecaudacion, const QString& formato, bool historico, Salida salida, const QString& fichero,
              QWidget* parent) {
    // datos publishes into imp by reference, so imp must outlive it; declaring imp first gives
    // that order.
    TfrmImprimir imp;
    DatosRecibo datos(imp);
    VaciarImpresionRecibos();
    // Runs before the preparation, so interest charged on Yes is already in the receipt's data
    // when it is prepared.
    OfrecerInteresRecibo(codrecaudacion);
    QList<int> claves;
    // claves receives the print-table keys of what was prepared; historico selects the closed-year
    // source.
    PrepararImpresionRecibo({QString::number(codrecaudacion)}, claves, historico);
    if (claves.isEmpty()) {
        // Already reported by the preparation; an export must not pretend to have written.
        if (salida == Salida::Pdf)
            throw ErrorInforme(QString("No se ha podido preparar el recibo %1").arg(codrecaudacion));
        return false;
    }
    // Only the first prepared key is printed.
    datos.UnaFila(claves.first());
    // Trimmed and upper-cased, so "recibopresupuesto " still matches kPresupuesto and adds
    // fsAtrivar and fsGastos.
    if (formato.trimmed().toUpper() == ImprimirRecibos::kPresupuesto) datos.Presupuesto(codrecaudacion);
    imp.CargarPlantilla(formato);
    if (salida == Salida::Previo) imp.MostrarPrevio(parent);
    else imp.ExportarPDF(fichero);
    return true;
}

// Template errors are shown with their own text; database errors get the trimmed template name in
// front. Any other exception passes through.
bool conMensaje(int codrecaudacion, const QString& formato, bool historico, QWidget* parent) {
    QString error;
    try {
        return imprimir(codrecaudacion, formato, historico, Salida::Previo, {}, parent);
    } catch (const ErrorInforme& e) {
        error = e.texto();
    } catch (const ErrorBD& e) {
        error = QString("Error al preparar el informe \"%1\": %2").arg(formato.trimmed(), e.mensaje());
    }
    MostrarMensaje(error, tmError, bmOk);
    return false;
}
}  // namespace

DatosRecibo::DatosRecibo(TfrmImprimir& imp) : imp_(imp) {}
// Closes only the queries that exist and are active; without a Presupuesto call qryAtrivar_ and
// qryGastos_ are null and skipped.
DatosRecibo::~DatosRecibo() {
    for (auto* q : {qryRecibo_.get(), qryAtrivar_.get(), qryGastos_.get()})
        if (q && q->activa()) q->close();
}

// Replaces any earlier fsRecibo query; the previous one is released here.
void DatosRecibo::UnaFila(int clave) {
    qryRecibo_ = dm->NuevaConsulta(kSqlFila);
    qryRecibo_->bind("CODIGO", clave);
    imp_.Publicar("fsRecibo", std::make_shared<FuenteConsulta>(*qryRecibo_));
}

void DatosRecibo::Filas(int primera, int ultima) {
    qryRecibo_ = dm->NuevaConsulta(ImpRecibo::kSqlFilas);
    qryRecibo_->bind("PRIMERA", primera).bind("ULTIMA", ultima);
    imp_.Publicar("fsRecibo", std::make_shared<FuenteConsulta>(*qryRecibo_));
}

void DatosRecibo::Presupuesto(int codrecaudacion) {
    qryAtrivar_ = dm->NuevaConsulta(kSqlAtrivar);
    qryAtrivar_->bind("CODRECAUDACION", codrecaudacion);
    imp_.Publicar("fsAtrivar", std::make_shared<FuenteConsulta>(*qryAtrivar_));
    // With no VOLUNTA row both stay 0 and fsGastos is still published, bound to those zeros.
    int remesa = 0, comunidad = 0;
    {
        // Scoped to this block so the lookup query is released before qryGastos_ is built.
        auto q = dm->NuevaConsulta(kSqlRemesa);
        q->bind("CODRECAUDACION", codrecaudacion);
        if (q->abrirPrimera()) {
            remesa = q->campo(0).asInt();
            comunidad = q->campo(1).asInt();
        }
    }
    qryGastos_ = dm->NuevaConsulta(kSqlGastos);
    qryGastos_->bind("CODCOMUNIDAD", comunidad).bind("CODREMESAS", remesa).bind("CODRECAUDACION", codrecaudacion);
    imp_.Publicar("fsGastos", std::make_shared<FuenteConsulta>(*qryGastos_));
}

bool TieneInteresRecibo(int codrecaudacion) {
    Procedimiento sp(dm->datos, dm->transacion, "TIENE_INT_RECIBO");
    sp.bind("CCODRECAUDACION", codrecaudacion).bind("FECHA", QDate::currentDate());
    sp.ejecutar();
    // A NULL result counts as no interest.
    return !sp.salida("RESULTADO").isNull() && sp.salida("RESULTADO").asInt() == 1;
}

void VaciarImpresionRecibos() {
    try {
        dm->NuevaConsulta(ImpRecibo::kVaciar)->execute();
    } catch (const ErrorBD&) {
        // An old row left behind never stops a print: every run reads only what it prepared.
    }
}

void OfrecerInteresRecibo(int codrecaudacion) {
    // No question is asked when the receipt has no interest; any answer but Si charges nothing.
    if (!TieneInteresRecibo(codrecaudacion)) return;
    if (MostrarMensaje(QString::fromUtf8(ImprimirRecibos::kPreguntaIntereses), tmConfirmacion, bmSi | bmNo) != mrSi)
        return;
    Procedimiento sp(dm->datos, dm->transacion, "CALCULA_INT_RECIBO");
    sp.bind("CCODRECAUDACION", codrecaudacion).bind("FECHA", QDate::currentDate());
    sp.ejecutar();
}

bool ImprimirRecibo(int codrecaudacion, const QString& formato, QWidget* parent) {
    return conMensaje(codrecaudacion, formato, false, parent);
}

bool ImprimirReciboHistorico(int codrecaudacion, const QString& formato, QWidget* parent) {
    return conMensaje(codrecaudacion, formato, true, parent);
}

// Exceptions reach the caller; there is no parent because nothing is shown.
void ExportarReciboPDF(int codrecaudacion, const QString& formato, const QString& fichero) {
    imprimir(codrecaudacion, formato, false, Salida::Pdf, fichero, nullptr);
}
