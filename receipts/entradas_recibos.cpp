#include "entradas_recibos.h"
#include "ReglasRemesas.h"
#include "defines.h"
#include "uRemesa.h"
#include "uConsumo.h"
#include "ubuscainmueble.h"
#include "ErrorBD.h"
#include "ExportarInforme.h"
#include "ReglasPresupuestos.h"
#include "uDialogosCuota.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "utildb.h"
#include "moduloDatos.h"

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

int CodComunidadDePresupuesto(int codPresupuesto) {
    auto q = dm->NuevaConsulta("SELECT CODCOMUNIDAD FROM PRESUPUESTOS WHERE CODIGO = :p");
    q->bind("p", codPresupuesto);
    return q->abrirPrimera() ? q->campo(0).asInt() : 0;
}

// Runs a printout step; a database or report error reaches the user as one message.
template <typename F>
void ConMensaje(F f) {
    try {
        f();
    } catch (const ErrorBD& e) {
        MostrarMensaje(Presupuestos::TextoError(e), tmError, bmOk);
    } catch (const std::exception& e) {
        MostrarMensaje(QString::fromUtf8(e.what()), tmError, bmOk);
    }
}

void ImprimirPresupuesto(int codPresupuesto, int modelo) {
    ConMensaje([&] {
        if (modelo == 1) {
            Presupuestos::PrepararDetalle(codPresupuesto)->MostrarPrevio();
            return;
        }
        Presupuestos::GrabaCuota(CodComunidadDePresupuesto(codPresupuesto));
        dm->CommitRetaining();
        const QVector<int> grupos = Presupuestos::LeerGruposListado(ElegirGruposListado(codPresupuesto));
        Presupuestos::PrepararResumenGrupos(codPresupuesto, grupos)->MostrarPrevio();
    });
}

bool CargarPresupuestoComunidad(int codComunidad) {
    TfrmSelPresu d(codComunidad);
    d.exec();
    return d.cargado;
}

void AplicarPorcentaje(int codComunidad, int codConcepto, const QString& descripcion) {
    TfrmPorcentaje d(codComunidad, codConcepto, descripcion);
    d.exec();
}

void ExportarCuadro(int codComunidad, bool completo) {
    QString fichero;
    ConMensaje([&] { fichero = Presupuestos::EscribirCuadro(codComunidad, completo); });
    if (!fichero.isEmpty() && !AbrirFicheroEscritorio(fichero))
        MostrarMensaje(T(Presupuestos::Textos::kSinExcel), tmInformacion, bmOk);
}

}  // namespace

namespace Entradas {

void RegistrarEntradasRecibos() {
    // The windows of the receipts subsystem register here as they are built.
    AbrirRemesas.registrar([] { AbrirRemesasComunidad(CodigoComunidadActual.toInt()); });
    AbrirRemesasMasivas.registrar([] { AbrirRemesasTodas(); });
    CrearRemesa.registrar(&::CrearRemesa);
    // Spreadsheets of earlier sessions left in the temporary folder.
    Presupuestos::BorrarExportacionesAntiguas(DameCarpetaTemporal());
    ImprimirPresupuesto.registrar(&::ImprimirPresupuesto);
    CargarPresupuesto.registrar(&CargarPresupuestoComunidad);
    AplicarPorcentajeConcepto.registrar(&::AplicarPorcentaje);
    ExportarDetallePresupuestoExcel.registrar([](int c) { ExportarCuadro(c, false); });
    ExportarCuadroCuotasExcel.registrar([](int c) { ExportarCuadro(c, true); });
    AbrirConsumos.registrar([] { AbrirConsumosComunidad(CodigoComunidadActual.toInt()); });
    BuscarInmueble.registrar([](QString& campo, const QString& titulo, int comunidad) {
        bool aceptado = false;
        ::BuscarInmueble(campo, aceptado, titulo, comunidad);
        return aceptado;
    });
}

}  // namespace Entradas
