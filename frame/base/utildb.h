#pragma once
// Temporary file names and the refreshing of datasets and grids.
#include <QString>

class DatasetEditable;
class ErrorBD;
class ModeloConsulta;
class QAbstractItemView;

// The user's temporary folder with its trailing separator; empty when it cannot be read.
QString DameCarpetaTemporal();
// A new empty file in the folder, reserved for the caller: named with the first three
// characters of the prefix, a unique part and the prefix as its extension ("xls" gives
// ".../xlsA1B2C3D4.xls"). The file did not exist before and no other call (of this or another
// process) gets the same name. Empty when the folder is empty or missing, or the file cannot
// be created.
QString DameFicheroTemporalEn(const QString& carpeta, const QString& prefijo);
// The same in DameCarpetaTemporal().
QString DameFicheroTemporal(const QString& prefijo);

// The folder of this run for files handed to other programs (the desktop's mail program, the
// word processor): made on first use under DameCarpetaTemporal() as "tornavela-run-<unique>",
// holding a lock file while this process lives, and removed with all it holds when the
// program ends (BorrarCarpetaEjecucion). Empty when it cannot be made.
QString CarpetaEjecucion();
// Removes the folder of this run (its lock is released first). Called at the end of the
// program; afterwards CarpetaEjecucion() makes a new one.
void BorrarCarpetaEjecucion();
// Removes the run folders under `base` (DameCarpetaTemporal() when empty) whose lock is held
// by no living process: what a crashed run left. A folder of a running copy stays. Returns
// how many were removed. Called at the start of the program.
int LimpiarCarpetasEjecucionAbandonadas(const QString& base = {});

// Reopens the dataset and goes back to the row whose key field equals the remembered value
// (as text, without regard to case). The dataset's signals are held while it reopens, and
// sent once at the end, so bound controls redraw once. Cached changes not yet applied are
// dropped by the reopening. Database errors go to the caller.
void RefrescarPorClave(DatasetEditable& ds, const QString& campoClave);
// The same for a grid: the model reopens and the view's current row goes back to the key.
void RefrescarPorClave(ModeloConsulta& modelo, QAbstractItemView* vista, const QString& campoClave);

// Reopens the dataset and goes back to the current row: by its key when the dataset has a key
// field, else by its position. When the row no longer exists the dataset stays where the
// reopening left it. Never reports an error.
void RefrescarConservandoPosicion(DatasetEditable& ds);
// The same for a grid, by the view's current row position.
void RefrescarConservandoPosicion(ModeloConsulta& modelo, QAbstractItemView* vista);

// The quota calculation (GRABA_CUOTA) refuses a coefficient group whose properties all weigh
// 0 with a text that names no group: this is the same refusal (its codes kept) naming each such
// group of the community's loaded budget and its properties (GRUPOS_COEFICIENTE_CERO), so that
// the user can mend them. Any other error comes back unchanged.
ErrorBD ExplicarErrorCuota(const ErrorBD& e, int comunidad);
namespace TextosCuota {
inline constexpr const char* kCoeficientesCero =
    "No se pueden calcular las cuotas de la comunidad: en el grupo de reparto por coeficiente %1 - %2 todas "
    "las propiedades tienen coeficiente 0 (%3). Indique sus coeficientes en el presupuesto o reparta el grupo "
    "a partes iguales.";
}
