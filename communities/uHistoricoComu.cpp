/*
 * Lists the communities marked inactive (ACTIVA = 'N') and lets the user either bring one back or
 * delete it for good. Recovering calls RecuperarComunidad and then reloads the list. Deleting
 * needs a permission and the typed access word first. It then runs the ELIMINA_COMUNIDAD procedure
 * inside a savepoint, commits, reloads the list and tells the other community windows to refresh.
 * Both actions work on the code of the highlighted row.
 */
#include "uHistoricoComu.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "Permisos.h"
#include "ReglasComunidad.h"
#include "moduloDatos.h"
#include "ulistadocomunidades.h"
#include "umensajes.h"
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// The day of a moment, as the column "Fecha Baja" shows it.
class SoloFecha : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only QDateTime values are cut down to their day, in the dd/MM/yyyy pattern; values of any
    // other type keep the default text.
    QString displayText(const QVariant& v, const QLocale& l) const override {
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date().toString("dd/MM/yyyy");
        return QStyledItemDelegate::displayText(v, l);
    }
};
}  // namespace

TfrmHistoricoComu::TfrmHistoricoComu(QWidget* parent) : TwndMANTENIMIENTOSQL_NUEVO(parent) {
    setObjectName("frmHistoricoComu");
    setWindowTitle("Comunidades Eliminadas");
    setWindowState(Qt::WindowNoState);
    resize(900, 600);
    // SELECT * returns every column; CODIGO is the key that identifies rows when the list is
    // refreshed or a row is deleted.
    qryDatos->setSql(T(TextosHistoricoComu::kSql));
    qryDatos->setCampoClave("CODIGO");
    // Removing the row from the list also removes any COMUNIDAD row left with that code.
    IBUpdateSQL1->DeleteSQL = "DELETE FROM COMUNIDAD WHERE CODIGO = :OLD_CODIGO";
    binsert->setText("Recuperar comunidad");
    for (QToolButton* b : {btnModi, btnBuscar, dxBarLargeButton5, btnImprimir}) setSiempre(b, false);
    // One delegate, owned by the grid, is attached again each time the query opens, because the
    // column position is looked up by name in whatever SELECT * returned.
    auto* fecha = new SoloFecha(grTabla);
    connect(qryDatos, &DatosLista::abierta, this, [this, fecha] {
        MostrarColumnas(qryDatos, qryDatos->campos(),
                        {{"CODIGO", "Código"}, {"NOMBRE", "Nombre Comunidad"}, {"NIF", "Cif"},
                         {"ELIMINACION_FECHA", "Fecha Baja"}, {"ELIMINACION_MAQUINA", "Ordenador"}});
        grTabla->setItemDelegateForColumn(qryDatos->origen()->columnaDe("ELIMINACION_FECHA"), fecha);
    });
    connect(binsert, &QToolButton::clicked, this, [this] { Recuperar(); });
    // The inherited click handlers are removed first, so a click runs only Borrar and not the base
    // class's own deletion.
    disconnect(btnBorrar, &QToolButton::clicked, nullptr, nullptr);
    connect(btnBorrar, &QToolButton::clicked, this, [this] { Borrar(); });
}

bool TfrmHistoricoComu::FormKeyDown(QKeyEvent* e) {
    // No shortcuts of its own but closing.
    if (e->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

// Gives 0 when the query is closed or has no current row, and callers take 0 or less to mean
// nothing is selected.
int TfrmHistoricoComu::CodigoActual() const {
    return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODIGO").toInt() : 0;
}

void TfrmHistoricoComu::Recuperar() {
    if (CodigoActual() <= 0) return;
    // Nothing changes unless the user answers Sí; a database error shows its message and leaves
    // the list as it was.
    if (MostrarMensaje(T(TextosHistoricoComu::kRecuperar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    try {
        RecuperarComunidad(CodigoActual());
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    Proteger([&] { qryDatos->refrescarConservandoPosicion(); });
    MostrarMensaje(T(TextosHistoricoComu::kRecuperada), tmInformacion, bmOk);
}

void TfrmHistoricoComu::Borrar() {
    if (CodigoActual() <= 0) return;
    if (!ComprobarPermiso(Permiso::EliminarComunidades)) return;
    if (!ConfirmarConAcceso(TextosHistoricoComu::kAvisoEliminar, nullptr)) return;
    // The code is read before the procedure runs, because the refresh afterwards moves the current
    // row.
    const int codigo = CodigoActual();
    try {
        // The procedure removes the community with its row of this list; the list is read again.
        GuardaSavepoint sp(dm->transacion);
        auto p = dm->NuevoProcedimiento("ELIMINA_COMUNIDAD");
        p->bind("MAQUINA", MaquinaActual());
        p->bind("CODCOMUNIDAD", codigo);
        p->ejecutar();
        sp.confirmar();
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    // The commit is reached only after confirmar; an ErrorBD returns before it.
    dm->CommitRetaining();
    qryDatos->refrescarConservandoPosicion();
    // Other open community windows are refreshed so they stop showing the deleted community.
    RefrescarVentanasComunidades();
}

void AbrirComunidadesInactivas() {
    // The window frees itself once closed.
    auto* w = new TfrmHistoricoComu;
    // If the list cannot be opened, the window is deleted before it is ever shown and the error is
    // reported instead.
    try {
        w->qryDatos->open();
    } catch (const ErrorBD& e) {
        delete w;
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    w->exec();
}
