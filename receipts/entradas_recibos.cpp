#include "entradas_recibos.h"
#include "ReglasRemesas.h"
#include "defines.h"
#include "uRemesa.h"
#include "uConsumo.h"
#include "ubuscainmueble.h"
#include "ErrorBD.h"
#include "ExportarInforme.h"
#include "ReglasPresupuestos.h"
#include "uComunidadCuadro.h"
#include "uCuotas.h"
#include "uDialogosCuota.h"
#include "uPresupuestos.h"
#include "ComunCuotas.h"
#include "defines.h"
#include "Procedimiento.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "utildb.h"
#include "moduloDatos.h"

namespace {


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

// A modal window made by `crear` (null when it refuses to open), freed after it closes.
template <typename F>
void Modal(F crear) {
    TfrmEditorRegistros* w = nullptr;
    if (!Presupuestos::Intentar([&] { w = crear(); }) || !w) {
        delete w;
        return;
    }
    w->Ejecutar();
    delete w;
}

void AbrirPresupuestosDe(int codComunidad) {
    Modal([&] {
        auto* w = new TfrmPresupuestos(codComunidad);
        w->AbrirComunidad(codComunidad);
        return w;
    });
}

void AbrirCoeficientesDe(int codComunidad, bool buscar) {
    Modal([&]() -> TfrmEditorRegistros* {
        auto* w = new TfrmCoeficiente;
        w->bBuscar->setEnabled(buscar);
        w->bBuscar->setVisible(true);
        if (!w->CargarComunidad(codComunidad)) {
            delete w;
            return nullptr;
        }
        return w;
    });
}

void ImprimirCoeficientes(int codComunidad, int codPresupuesto) {
    TfrmCoeficiente w;
    w.CargarPresupuesto(codComunidad, codPresupuesto);
    w.bBuscar->setEnabled(false);
    w.bImprimirClick();
}

void AbrirCuotasDe(int codComunidad) {
    Modal([&] {
        for (const char* p : {"ACTUALIZA_TABLAIMP", "RELLENA_APEYNOM"}) {
            auto pr = dm->NuevoProcedimiento(p);
            pr->bind("CODCOMUNIDAD", codComunidad);
            pr->ejecutar();
        }
        return new TfrmCuota(codComunidad);
    });
}

void AbrirGastoRealDe(int codComunidad) {
    Modal([&] {
        Presupuestos::PrepararGastoReal(codComunidad);
        return new TfrmGastoReal(codComunidad);
    });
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
    ExportarDetallePresupuestoExcel.registrar([](int c) { ExportarCuadroComunidad(c, false); });
    ExportarCuadroCuotasExcel.registrar([](int c) { ExportarCuadroComunidad(c, true); });
    AbrirPresupuestos.registrar([] { AbrirPresupuestosDe(CodigoComunidadActual.toInt()); });
    AbrirPresupuestosComunidad.registrar(&AbrirPresupuestosDe);
    AbrirCoeficientes.registrar([] { AbrirCoeficientesDe(CodigoComunidadActual.toInt(), true); });
    AbrirCoeficientesComunidad.registrar([](int c) { AbrirCoeficientesDe(c, false); });
    ImprimirCoeficientesPresupuesto.registrar(&ImprimirCoeficientes);
    AbrirCuotas.registrar(&AbrirCuotasDe);
    AbrirGastoReal.registrar(&AbrirGastoRealDe);
    AbrirConsumos.registrar([] { AbrirConsumosComunidad(CodigoComunidadActual.toInt()); });
    BuscarInmueble.registrar([](QString& campo, const QString& titulo, int comunidad) {
        bool aceptado = false;
        ::BuscarInmueble(campo, aceptado, titulo, comunidad);
        return aceptado;
    });
}

}  // namespace Entradas
