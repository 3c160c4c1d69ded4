#pragma once
// Rules of the mass receipt printing and of the receipts ledger's filter: the conditions on
// the receipts (every value a bound parameter), the layouts and orders offered, the detailed
// item dataset of the "Reciboesp" layout, and the print run itself.
#include "FuenteInforme.h"
#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class Consulta;
class QWidget;

// A condition on the receipts with the values of its parameters.
struct CondicionRecibos {
    QString sql;                                  // clauses, each beginning with " and "
    QVector<QPair<QString, QVariant>> parametros;
    void aplicar(Consulta& q) const;
    bool vacia() const { return sql.trimmed().isEmpty(); }
};

// A LIKE pattern that matches texts beginning with `texto` as typed: its "%", "_" and "\" are
// escaped (the condition says ESCAPE '\').
QString PatronEmpiezaPor(const QString& texto);
// Lower and upper bounds of a name range: the trimmed text padded to `ancho` with blanks / "Ú".
QString LimiteInferior(const QString& texto, int ancho);
QString LimiteSuperior(const QString& texto, int ancho);

namespace ImpresionMasiva {
inline constexpr const char* kFechasInvertidas = "La fecha incio debe ser menor o igual que la fecha hasta";
inline constexpr const char* kSinRegistros = "No existen registros para esta consulta.";
inline constexpr int kFormatoDefecto = 5;

// The nine layouts of the window: caption and template name, by list index.
struct Formato {
    const char* titulo;
    const char* plantilla;
};
const QVector<Formato>& Formatos();
const QStringList& Ordenes();   // "Apellidos y Nombre", "Referencia Recibo", ...
}

// What the mass printing window asks.
struct FiltroImpresion {
    QString desdeComunidad, hastaComunidad, desdePropietario, hastaPropietario;
    QDate desde, hasta;          // issue dates; null (or below the date origin + 100) = not given
    bool cobrados = true, pendientes = true, domiciliados = true, sinDomiciliar = true;
    bool judiciales = false, sinMail = false;
    int orden = 0;
};

// The joins and conditions over VOLUNTA v (CLIENTES cl for "owners without mail"), the
// ORDER BY of the chosen order, and the codes of the receipts it selects in that order.
QString JoinsImpresion(const FiltroImpresion& f);
CondicionRecibos CondicionImpresion(const FiltroImpresion& f);
QString OrdenImpresion(int orden);
QStringList RecibosImpresion(const FiltroImpresion& f);
// The item-level dataset of the "Reciboesp" layout (one row per receipt item) with its three
// calculated fields; `asteriscos` hides the owner's account number as every layout does.
std::shared_ptr<TablaInforme> DatosReciboEsp(const FiltroImpresion& f, bool asteriscos);
// The same over any selection of receipts v (its joins, conditions and ORDER BY).
std::shared_ptr<TablaInforme> DatosReciboEsp(const QString& joins, const CondicionRecibos& c, const QString& orden,
                                             bool asteriscos);
// CONFIGURACION.CUENTAS_PONER_ASTERISCO is "S".
bool LeerAsteriscos();

// A print run: empties the print table, selects the receipts, prepares them (with the hook
// called before each one: false cancels) and shows them in the layout of that index. On
// cancel the run's rows are deleted and nothing is shown. Messages: dates reversed, nothing
// found, preparation errors, a missing template. Returns the number of receipts printed.
struct ProgresoImpresion {
    std::function<void(int maximo)> inicio;
    std::function<bool(int hechos, int total)> paso;
    std::function<void()> fin;
};
int ImprimirRecibosMasivos(const FiltroImpresion& f, int formato, const ProgresoImpresion& progreso,
                           QWidget* parent = nullptr);
// The shared tail of every print run: prepares the receipts in that order and shows them in
// the layout (`reciboEsp` gives the item dataset of "Reciboesp"); cancelling deletes what was
// prepared. Errors are reported naming the layout. Returns the number shown.
int MostrarRecibos(const QStringList& codigos, const QString& plantilla,
                   const std::function<std::shared_ptr<TablaInforme>()>& reciboEsp, const ProgresoImpresion& progreso,
                   QWidget* parent = nullptr);

// The receipts ledger's filter (TfrmFiltro): the condition over v (VOLUNTA) and r (REMESAS).
struct FiltroLibro {
    QString remesa, propietario;
    QDate desde, hasta;
    bool cobrados = false, pendientes = false, domiciliados = false, noDomiciliados = false;
};
CondicionRecibos CondicionLibro(const FiltroLibro& f);
