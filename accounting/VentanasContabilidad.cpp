#include "VentanasContabilidad.h"
#include "ErrorBD.h"
#include "ErrorInforme.h"
#include "ExportarInforme.h"
#include "FuenteInforme.h"
#include "ReglasGastos.h"
#include "umensajes.h"
#include "utildb.h"

QString ExportarAExcel(QAbstractItemModel& modelo, const QString& titulo) {
    const QString fichero = DameFicheroTemporal("xlsx");
    try {
        if (fichero.isEmpty()) throw ErrorInforme("No se ha podido crear el fichero temporal");
        FuenteModelo f(modelo);
        ExportarDatos(f, FormatoRejilla::Xlsx, fichero, titulo);
    } catch (const ErrorInforme& e) {
        MostrarMensaje(e.texto(), tmError, bmOk);
        return {};
    }
    // The file stays where it is when no application could open it.
    if (!AbrirFicheroEscritorio(fichero)) MostrarMensaje(QString::fromUtf8(TextosGastos::kSinExcel), tmInformacion, bmOk);
    return fichero;
}

bool ProtegerAccion(const std::function<void()>& accion) {
    try {
        accion();
    } catch (const ErrorContabilidad& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
        return false;
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return false;
    }
    return true;
}
