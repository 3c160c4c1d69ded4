/*
 * Maintains the receipt batches of one community or of all of them: the first grid lists batches
 * that have at least one receipt, the second the receipts of the current batch, and a tab the
 * items of the current receipt. Generating batches goes through EjecutarEmision, which shows a
 * counter panel with a cancel button, disables the window, runs the work inside a savepoint and
 * reports each kind of failure before reopening the lists. Deleting a batch or a receipt checks
 * permissions, asks for confirmation, works within a savepoint and commits; afterwards the list is
 * refreshed in place and the cash-control and diary windows are refreshed. Printing publishes
 * named queries to a report carrier.
 */
#include "uRemesa.h"
#include "ComunVentanas.h"
#include "Permisos.h"
#include "defines.h"
#include "entradas_bancos.h"
#include "entradas_documentos.h"
#include "entradas_recibos.h"
#include "moduloDatos.h"
#include "uAltaRemesa.h"
#include "uBuscaComu.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "utiles.h"
#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// When set, mostrarRemesas hands it the prepared window instead of showing it with exec.
std::function<void(TfrmRemesa&)> AlAbrirRemesa;

namespace {

// Only batches with at least one receipt are listed; the all-communities window adds no community
// condition.
const char* const kSqlRemesas =
    "SELECT R.CODREMESAS, R.CODCOMUNIDAD, R.TEXTOREMESA, R.FECHAEMISION, R.FECHACARGO, R.NUMERORECIBOS, "
    "R.EUROTOTAL, R.FALTA FROM REMESAS R "
    "WHERE EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODREMESAS = R.CODREMESAS)";
// CUENTADOMI joins the trimmed parts of the account with spaces; a missing part still leaves its
// separating space.
const char* const kSqlRecibos =
    "SELECT V.CODRECAUDACION, V.CODREMESAS, V.APEYNOM, V.NIF, V.EUROIMPORTE, V.DEPARTAMENTO, "
    "TRIM(COALESCE(V.IBAN, '')) || ' ' || TRIM(COALESCE(V.BANCO, '')) || ' ' || TRIM(COALESCE(V.SUCURSAL, '')) "
    "|| ' ' || TRIM(COALESCE(V.CUENTA1, '')) || ' ' || TRIM(COALESCE(V.CUENTA2, '')) || ' ' || "
    "TRIM(COALESCE(V.CUENTA3, '')) AS CUENTADOMI, V.AEUROIMPORTE "
    "FROM VOLUNTA V WHERE V.CODREMESAS = :CODREMESAS ORDER BY V.APEYNOM";
// The join goes from the receipts to their lines and items ("+ 0" on the keys): without index
// statistics it would otherwise start at every item (or line) of the database.
const char* const kSqlItems =
    "SELECT G.CODTRIVAR_R, G.CODGASTO, G.CUENTACONTABLE, G.DESCRIPCION, G.EUROIMPORTE FROM ATRIVAR_R R "
    "JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R + 0 WHERE R.CODRECAUDACION = :CODRECAUDACION "
    "ORDER BY G.CODTRIVAR_R + 0, G.CODGASTO + 0";

// Sets the titles and then hides the given fields; any field not named keeps its visibility.
void titulos(DatosLista* d, const std::vector<std::pair<const char*, const char*>>& t, const QStringList& ocultos) {
    for (const auto& [campo, titulo] : t) d->origen()->setTitulo(campo, QString::fromUtf8(titulo));
    for (const auto& c : ocultos) d->origen()->setVisible(c, false);
}

// Wraps a text as "' text '", with a space inside each quote.
QString comillas(const QString& s) { return "' " + s + " '"; }

// A delete refused by the database: a row another workstation holds is told with the frame's
// lock text alone, as every refusal of that kind; any other error with the server's words.
void mostrarFalloBorrado(const ErrorBD& e) {
    if (e.esConflictoBloqueo()) MostrarMensaje(e.explicacion(), tmAtencion, bmOk);
    else MostrarMensaje(e.mensaje(), tmError, bmOk);
}

}  // namespace

// Runs the SPLIMPIEZA procedure only when the date is the first of a month; on any other day it
// does nothing.
void LimpiezaMensual(const QDate& hoy) {
    if (hoy.day() == 1) dm->NuevaConsulta("EXECUTE PROCEDURE SPLIMPIEZA")->execute();
}

TfrmRemesa::TfrmRemesa(bool todasComunidades, int comunidad, QWidget* parent)
    : TwndMantenimiento2SQL(parent), Codcomunidad(comunidad), todas(todasComunidades) {
    setObjectName("frmRemesa");
    resize(1000, 700);
    // The community condition is added after the EXISTS test and before the order, and only for
    // one community, which is why AbrirListas binds CODCOMUNIDAD only then.
    qryDatos->setSql(QString(kSqlRemesas) + (todas ? "" : " AND R.CODCOMUNIDAD = :CODCOMUNIDAD") +
                     " ORDER BY R.CODREMESAS DESC");
    qryDatos->setCampoClave("CODREMESAS");
    // Deletes of each list go through these statements, with the key of the row being deleted in
    // the OLD_ parameter.
    IBUpdateSQL1->DeleteSQL = "DELETE FROM REMESAS WHERE CODREMESAS = :OLD_CODREMESAS";
    qryDatos2->setSql(kSqlRecibos);
    qryDatos2->setCampoClave("CODRECAUDACION");
    IBUpdateSQL2->DeleteSQL = "DELETE FROM VOLUNTA WHERE CODRECAUDACION = :OLD_CODRECAUDACION";
    // Each list is searched by a single field, given as the column and its label.
    Campos = TCampos{};
    Campos[0] = {"R.TEXTOREMESA", "Texto de la remesa"};
    Campos2 = TCampos{};
    Campos2[0] = {"V.APEYNOM", "Nombre del propietario"};

    qryAtrivar = new DatosLista(dm->datos, dm->transacion, this);
    qryAtrivar->setObjectName("qryAtrivar");
    qryAtrivar->setSql(kSqlItems);
    qryAtrivar->setCampoClave("CODTRIVAR_R");
    // Made a detail of the receipts list, whose rows carry the CODRECAUDACION the items query asks
    // for.
    qryAtrivar->setMaestro(qryDatos2);
    tabDetalle = new QTabWidget(this);
    grAtrivar = crearRejilla(tabDetalle);
    grAtrivar->setObjectName("grAtrivar");
    EnlazarRejilla(grAtrivar, qryAtrivar);
    tabDetalle->addTab(grAtrivar, "Detalle de los conceptos incluidos en el recibo");
    Splitter2->addWidget(tabDetalle);

    // The counter panel of a run, with its cancel button.
    pnContador = new QWidget(this);
    pnContador->setObjectName("pnContador");
    auto* lc = new QHBoxLayout(pnContador);
    lbContador = new QLabel(pnContador);
    lbContador->setObjectName("lbContador");
    QFont f = lbContador->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lbContador->setFont(f);
    btnCancelarProceso = new QPushButton("Cancelar", pnContador);
    btnCancelarProceso->setObjectName("btnCancelarProceso");
    lc->addWidget(lbContador, 1);
    lc->addWidget(btnCancelarProceso);
    // Placed second in the main layout and kept hidden until a generation runs.
    layoutPrincipal->insertWidget(1, pnContador);
    pnContador->hide();
    // Cancelling only sets a flag; the progress callback of EjecutarEmision reads it and stops the
    // run.
    connect(btnCancelarProceso, &QPushButton::clicked, this, [this] { cancelar_ = true; });

    // The bar: "Pagos" is not part of this window; "Modificar fecha" and the mail menu are.
    setSiempre(dxBarLargeButton8, false);
    btnModificarFecha = new QToolButton(dxBarManager1);
    btnModificarFecha->setObjectName("btnModificarFecha");
    btnModificarFecha->setText("Modificar fecha");
    btnEnviarMail = new QToolButton(dxBarManager1);
    btnEnviarMail->setObjectName("btnEnviarMail");
    btnEnviarMail->setText("Enviar recibos por mail");
    for (QToolButton* b : {btnModificarFecha, btnEnviarMail}) {
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFocusPolicy(Qt::NoFocus);
        // Each new button goes before the last action already on the bar.
        dxBarManager1->insertWidget(dxBarManager1->actions().last(), b);
    }
    setSiempre(dxBarLargeButton7, !todas);
    // Each stays disabled until the module that does it is there.
    dxBarLargeButton2->setEnabled(Entradas::AbrirModificaRemesa.disponible());
    btnModificarFecha->setEnabled(Entradas::ModificarFechaCargo.disponible());
    btnEnviarMail->setEnabled(Entradas::EnviarRemesaPorMail.disponible());

    // Checks the module again at click time; the refresh keeps the cursor on the same batch.
    Rebind(dxBarLargeButton2, this, [this] {
        const int r = remesaActual();
        if (r <= 0 || !Entradas::AbrirModificaRemesa.disponible()) return;
        Proteger([&] {
            Entradas::AbrirModificaRemesa(r, qryDatos->valor("TEXTOREMESA").toString());
            qryDatos->refrescarConservandoPosicion();
        });
    });
    Rebind(dxBarLargeButton7, this, [this] { CambiarComunidad(); });
    connect(btnModificarFecha, &QToolButton::clicked, this, [this] {
        const int r = remesaActual();
        if (r <= 0 || !Entradas::ModificarFechaCargo.disponible()) return;
        Proteger([&] {
            Entradas::ModificarFechaCargo(r, qryDatos->valor("FECHAEMISION").toDate(),
                                          qryDatos->valor("FECHACARGO").toDate());
            qryDatos->refrescarConservandoPosicion();
        });
    });

    pmImprimir = new QMenu(this);
    // The entry is disabled when the module is missing, and the slot checks the module again
    // before running.
    pmImprimir->addAction("Imprimir Recibos ( forma masiva )", this, [this] {
        const int r = remesaActual();
        if (r > 0 && Entradas::AbrirImprimirRecibos.disponible()) Proteger([&] { Entradas::AbrirImprimirRecibos(r); });
    })->setEnabled(Entradas::AbrirImprimirRecibos.disponible());
    QMenu* resumida = pmImprimir->addMenu("Imprimir Remesa de forma resumida");
    resumida->addAction("Toda la remesa", this, [this] { Imprimir(Listado::Toda); });
    resumida->addAction("Solo los recibos domiciliados", this, [this] { Imprimir(Listado::Domiciliados); });
    resumida->addAction("Solo los recibos no domiciliados", this, [this] { Imprimir(Listado::NoDomiciliados); });
    pmImprimir->addAction("Imprimir Remesa de forma detallada", this, [this] { Imprimir(Listado::Detallada); });
    Rebind(dxBarLargeButton9, this, [this] { pmImprimir->popup(QCursor::pos()); });

    pmMail = new QMenu(this);
    pmMail->addAction("Enviar por mail los recibos de esta remesa", this, [this] {
        const int r = remesaActual();
        if (r > 0) Proteger([&] { Entradas::EnviarRemesaPorMail(QStringList{QString::number(r)}, false, 0); });
    });
    // Nothing is sent when the selection comes back empty.
    pmMail->addAction("Enviar por mail varias remesas", this, [this] {
        if (!Entradas::SeleccionarRecibosMail.disponible()) return;
        Proteger([&] {
            const QStringList recibos = Entradas::SeleccionarRecibosMail();
            if (!recibos.isEmpty()) Entradas::EnviarRemesaPorMail(recibos, false, 1);
        });
    });
    connect(btnEnviarMail, &QToolButton::clicked, this, [this] { pmMail->popup(QCursor::pos()); });

    // Receipts are only deleted from the second list, through BorrarReciboActual; adding or
    // editing them here is hidden.
    Rebind(btnBorrar2, this, [this] { BorrarReciboActual(); });
    btnAlta2->hide();
    btnModi2->hide();
}

void TfrmRemesa::AbrirListas() {
    // Binds the community only for one community, because only then does the statement have the
    // parameter.
    if (!todas) qryDatos->bind("CODCOMUNIDAD", Codcomunidad);
    qryDatos->open();
    titulos(qryDatos,
            {{"TEXTOREMESA", "Texto de la remesa"}, {"FECHAEMISION", "Fecha Emision"}, {"FECHACARGO", "Fecha cargo"},
             {"NUMERORECIBOS", "Registros"}, {"EUROTOTAL", "Total"}, {"FALTA", "Generacion"}},
            {"CODREMESAS", "CODCOMUNIDAD"});
    titulos(qryDatos2,
            {{"APEYNOM", "Apellidos y Nombre"}, {"NIF", "Nif"}, {"EUROIMPORTE", "Importe"},
             {"DEPARTAMENTO", "Propiedad"}, {"CUENTADOMI", "Cuenta de domiciliacion"}},
            {"CODRECAUDACION", "CODREMESAS", "AEUROIMPORTE"});
    titulos(qryAtrivar,
            {{"CUENTACONTABLE", "Cuenta Contable"}, {"DESCRIPCION", "Descripcion del concepto"},
             {"EUROIMPORTE", "Importe"}},
            {"CODTRIVAR_R", "CODGASTO"});
    // One community's window takes its title from NombreComunidadActual.
    setWindowTitle(todas ? QString::fromUtf8("Generación de Recibos de forma Masiva")
                         : "REMESAS DE LA COMUNIDAD " + NombreComunidadActual);
}

// 0 when the list is closed or has no current row.
int TfrmRemesa::remesaActual() const {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return 0;
    return qryDatos->valor("CODREMESAS").toInt();
}

// The field name goes in and, when the search is accepted, campo comes back holding the chosen
// community's code.
void TfrmRemesa::CambiarComunidad() {
    QString campo = "CODIGO";
    bool aceptado = false;
    BuscarComunidad(campo, aceptado);
    if (!aceptado) return;
    Codcomunidad = campo.toInt();
    Proteger([&] { AbrirListas(); });
}

void TfrmRemesa::ActivarAcciones(bool si) {
    dxBarManager1->setEnabled(si);
    Panel4->setEnabled(si);
    grTabla->setEnabled(si);
    grTabla2->setEnabled(si);
}

void TfrmRemesa::RefrescarVentanasRecibos() {
    RefrescarVentana(Entradas::kVentanaControlCaja);
    RefrescarVentana("frmdiario");
}

// Runs one generation with the window locked and a counter on screen. The work and its savepoint
// are confirmed and committed only when emision returns; on an exception the savepoint is left
// unconfirmed, so the work is undone, and the error is shown by kind. Whatever the outcome, the
// panel is hidden, the window is enabled again and the lists are reopened.
void TfrmRemesa::EjecutarEmision(const std::function<void(const AvisosEmision&)>& emision) {
    cancelar_ = false;
    ActivarAcciones(false);
    lbContador->clear();
    pnContador->show();
    btnCancelarProceso->setEnabled(true);
    QApplication::processEvents();
    AvisosEmision avisos;
    // Shows the count, passes it to AlProcesar when set, and processes events so a click on
    // Cancelar is seen; returning false tells the generation to stop.
    avisos.progreso = [this](int hechos, int total) {
        lbContador->setText(TextoProcesados(hechos, total));
        if (AlProcesar) AlProcesar(hechos, total);
        QApplication::processEvents();
        return !cancelar_;
    };
    // A plain text on the panel marks a step that cannot be cancelled, so the cancel button is
    // disabled.
    avisos.panel = [this](const QString& t) {
        lbContador->setText(t);
        btnCancelarProceso->setEnabled(false);
        QApplication::processEvents();
    };
    avisos.informar = [](const QString& t) { MostrarMensaje(t, tmInformacion, bmOk); };
    try {
        GuardaSavepoint unidad(dm->transacion);
        emision(avisos);
        unidad.confirmar();
        dm->CommitRetaining();
    } catch (const EmisionCancelada&) {
        MostrarMensaje(QString::fromUtf8(TextosRemesas::kCancelada), tmInformacion, bmOk);
    } catch (const EmisionOcupada& e) {
        MostrarMensaje(e.texto(), tmAtencion, bmOk);
    } catch (const ErrorRemesa& e) {
        MostrarMensaje(QString::fromUtf8(TextosRemesas::kErrorGeneracion) + e.texto(), tmError, bmOk);
    } catch (const ErrorBD& e) {
        MostrarMensaje(QString::fromUtf8(TextosRemesas::kErrorGeneracion) + e.mensaje(), tmError, bmOk);
    }
    pnContador->hide();
    ActivarAcciones(true);
    Proteger([&] {
        qryDatos->close();
        AbrirListas();
    });
    RefrescarVentanasRecibos();
}

void TfrmRemesa::btnAltaClick() {
    // Does nothing while the add button is disabled.
    if (!dxBarLargeButton1->isEnabled()) return;
    Proteger([&] {
        // Before the dialog opens, the community's total is filled in (for one community), empty
        // batches are removed and the result is committed.
        if (Codcomunidad > 0) RellenarTotalComunidad(Codcomunidad);
        BorrarRemesasVacias();
        dm->CommitRetaining();
    });
    const QString usuario = UsuarioActual.trimmed();
    if (todas) {
        const AltaRemesaVarias a = AbrirAltaRemesaVarias(this);
        if (!a.aceptado) return;
        FechaEmision = a.fechaEmision;
        FechaCargo = a.fechaCargo;
        EjecutarEmision([&](const AvisosEmision& avisos) {
            const auto remesas = Generar(a.comunidades, a.fechaCargo, a.fechaEmision, a.texto, a.soloConsumo,
                                         a.pagoAutomatico, usuario, avisos);
            // Codremesas keeps the last batch the run created, if any.
            if (!remesas.empty()) Codremesas = remesas.back();
        });
        return;
    }
    bool sinCuentas = false;
    // Proteger returns false when the check fails, which ends the add without a dialog; a
    // community with no collection accounts gets a warning instead.
    if (!Proteger([&] { sinCuentas = CuentasCobroComunidad(Codcomunidad).empty(); })) return;
    if (sinCuentas) {
        MostrarMensaje(QString::fromUtf8(TextosRemesas::kSinCuentas), tmAtencion, bmOk);
        return;
    }
    const AltaRemesa a = AbrirAltaRemesa(Codcomunidad, this);
    QApplication::processEvents();
    if (!a.aceptado) return;
    FechaEmision = a.fechaEmision;
    FechaCargo = a.fechaCargo;
    // Creating the batch and writing its receipts share one savepoint, so a failure while writing
    // receipts also undoes the new batch.
    EjecutarEmision([&](const AvisosEmision& avisos) {
        Codremesas = CrearRemesa(Codcomunidad, a.texto, a.soloConsumos, a.fechaCargo, a.fechaEmision, "N",
                                 a.pagoAutomatico, {});
        GrabaRecibos(Codremesas, Codcomunidad, a.filtro, a.filtro.todos, a.codcuentacobro, a.fechaEmision,
                     a.fechaCargo, usuario, avisos);
    });
}

void TfrmRemesa::btnBorrarClick() {
    const int r = remesaActual();
    if (r <= 0) return;
    // Permission comes first; empty batches are then removed and a batch in a closing is refused
    // before any question is asked.
    if (!ComprobarPermiso(Permiso::EliminarRecibos)) return;
    edBuscar2->clear();
    try {
        BorrarRemesasVacias();
        if (RemesaEnCierre(r)) {
            MostrarMensaje(QString::fromUtf8(TextosRemesas::kEnCierre), tmInformacion, bmOk);
            RefrescarVentanasRecibos();
            return;
        }
        // Removing the payments and deleting the batch are one unit: a "no" to the last
        // question leaves the batch with its payments as it was.
        GuardaSavepoint unidad(dm->transacion);
        // A batch that cannot be deleted because it has payments needs two confirmations and the
        // payments permission; its payments are then removed with today's date.
        if (!PuedeBorrar(r)) {
            if (MostrarMensaje(QString::fromUtf8(TextosRemesas::kTieneCobrados), tmConfirmacion, bmSi | bmNo) != mrSi)
                return;
            if (MostrarMensaje(QString::fromUtf8(TextosRemesas::kAtencionCobrados), tmConfirmacion, bmSi | bmNo) != mrSi)
                return;
            if (!ComprobarPermiso(Permiso::EliminarPagos)) return;
            if (QuitarCobrosRemesa(r, QDate::currentDate()) > 0)
                MostrarMensaje(QString::fromUtf8(TextosRemesas::kCobrosEliminados), tmInformacion, bmOk);
        }
        // If the batch still cannot be deleted, returning leaves the savepoint unconfirmed, so the
        // removed payments come back.
        if (!PuedeBorrar(r)) return;
        if (MostrarMensaje(QString::fromUtf8(TextosRemesas::kSeguroRemesa), tmConfirmacion, bmSi | bmNo) != mrSi)
            return;
        BorrarRemesa(r, UsuarioActual);
        unidad.confirmar();
        dm->CommitRetaining();
    } catch (const ErrorRemesa& e) {
        MostrarMensaje(e.texto(), tmError, bmOk);
    } catch (const ErrorBD& e) {
        mostrarFalloBorrado(e);
    }
    // Runs after success and after every refusal or error, so the list always shows the current
    // state.
    Proteger([&] { qryDatos->refrescarConservandoPosicion(); });
    RefrescarVentanasRecibos();
}

void TfrmRemesa::BorrarReciboActual() {
    if (!qryDatos2->activo() || qryDatos2->fila() < 0) return;
    if (!ComprobarPermiso(Permiso::EliminarRecibos)) return;
    const int recibo = qryDatos2->valor("CODRECAUDACION").toInt();
    // A receipt with any paid amount is refused before asking.
    if (!qryDatos2->valor("AEUROIMPORTE").value<Money>().isZero()) {
        MostrarMensaje(QString::fromUtf8(TextosRemesas::kReciboCobrado), tmError, bmOk);
        return;
    }
    if (MostrarMensaje(QString::fromUtf8(kPreguntaEliminarLista), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    try {
        GuardaSavepoint unidad(dm->transacion);
        BorrarRecibo(recibo);
        unidad.confirmar();
        dm->CommitRetaining();
    } catch (const ErrorRemesa& e) {
        MostrarMensaje(e.texto(), tmError, bmOk);
    } catch (const ErrorBD& e) {
        mostrarFalloBorrado(e);
    }
    Proteger([&] { qryDatos->refrescarConservandoPosicion(); });
    RefrescarVentanasRecibos();
}

void TfrmRemesa::Imprimir(Listado l) {
    const int r = remesaActual();
    if (r <= 0) return;
    edBuscar2->clear();
    // Titles are in Catalan when IdiomaCatalan is "S".
    const bool catalan = IdiomaCatalan == "S";
    QString titulo, condicion;
    switch (l) {
    case Listado::Toda:
        titulo = catalan ? "LLISTAT DE LA REMESA" : "LISTADO DE LA REMESA";
        break;
    case Listado::Domiciliados:
        titulo = catalan ? "llistat de la remesa (rebuts domiciliats)" : "LISTADO DE LA REMESA ( solo domiciliados )";
        // A receipt counts as direct-debited when its BANCO is present and not blank; the next
        // case takes the opposite test.
        condicion = " AND V.BANCO IS NOT NULL AND TRIM(V.BANCO) <> ''";
        break;
    case Listado::NoDomiciliados:
        titulo = catalan ? QString::fromUtf8("Llista de les remeses (només no-domiciliat)")
                         : "LISTADO DE LA REMESA ( solo no domiciliados )";
        condicion = " AND (V.BANCO IS NULL OR TRIM(V.BANCO) = '')";
        break;
    // The detailed listing has no title text and no condition, and uses its own report.
    case Listado::Detallada:
        break;
    }
    Proteger([&] {
        TfrmImprimir carrier;
        auto remesa = dm->NuevaConsulta("SELECT * FROM REMESAS WHERE CODREMESAS = :R");
        remesa->bind("R", r);
        // Each query is published under the dataset name the report reads.
        carrier.Publicar("fsDatos", std::make_shared<FuenteConsulta>(*remesa));
        auto recibos = dm->NuevaConsulta(
            "SELECT V.* FROM VOLUNTA V WHERE V.CODREMESAS = :R" + condicion + " ORDER BY V.APEYNOM");
        recibos->bind("R", r);
        carrier.Publicar("fsDatos2", std::make_shared<FuenteConsulta>(*recibos));
        auto comunidad = dm->NuevaConsulta("SELECT * FROM COMUNIDAD WHERE CODIGO = :CODIGO");
        // The community comes from the current batch row, which in the all-communities window can
        // differ from row to row.
        comunidad->bind("CODIGO", qryDatos->valor("CODCOMUNIDAD"));
        carrier.Publicar("fsComunidad", std::make_shared<FuenteConsulta>(*comunidad));
        auto totales = dm->NuevaConsulta(
            "SELECT COALESCE(SUM(EUROIMPORTE), 0) AS IMPORTE, COALESCE(SUM(AEUROIMPORTE), 0) AS PAGADO "
            "FROM VOLUNTA WHERE CODREMESAS = :R");
        totales->bind("R", r);
        carrier.Publicar("fsTotales", std::make_shared<FuenteConsulta>(*totales));
        auto detalle = dm->NuevaConsulta(
            "SELECT V.CODRECAUDACION, V.APEYNOM, V.DEPARTAMENTO, V.EUROIMPORTE AS IMPORTERECIBO, "
            "V.AEUROIMPORTE AS IMPORTEPAGADO, V.REFRECIBO, V.BANCO, V.SUCURSAL, V.DC, V.CUENTA, G.* "
            "FROM VOLUNTA V JOIN ATRIVAR_R R ON R.CODRECAUDACION = V.CODRECAUDACION + 0 "
            "JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R + 0 WHERE V.CODREMESAS = :R "
            "ORDER BY V.APEYNOM, V.CODRECAUDACION, G.CODTRIVAR_R, G.CODGASTO");
        detalle->bind("R", r);
        carrier.Publicar("fsRecibosDetalle", std::make_shared<FuenteConsulta>(*detalle));
        // A one-row table whose single column, textolistado, carries the chosen title to the
        // report.
        auto variables = std::make_shared<TablaInforme>(QStringList{"textolistado"});
        variables->agregar({titulo});
        carrier.Publicar("Variables", variables);
        carrier.Mostrar(l == Listado::Detallada ? "\\informes\\PadronDetalle.fr3" : "\\informes\\Padron.fr3", this);
    });
}

namespace {
void mostrarRemesas(bool todas, int comunidad) {
    TfrmRemesa w(todas, comunidad);
    w.FormTipo = ftMantenimiento;
    // If the cleaning, the commit or the opening of the lists fails, no window is shown.
    if (!Proteger([&] {
            LimpiezaMensual();
            dm->CommitRetaining();
            w.AbrirListas();
        }))
        return;
    if (AlAbrirRemesa) AlAbrirRemesa(w);
    else w.exec();
}
}  // namespace

// Batches of one community, with the change-community button.
void AbrirRemesasComunidad(int comunidad) { mostrarRemesas(false, comunidad); }
// Batches of every community; 0 is passed as the community, which the all-communities window does
// not bind.
void AbrirRemesasTodas() { mostrarRemesas(true, 0); }
