/*
 * Lists the imported Norm 43 statements above their movements, using two DatosLista queries in a
 * master-detail pair, each shown in a read-only table. The detail query's :CODIGO parameter
 * follows the header's CODIGO, and every reset of the detail model recomputes the debit and credit
 * totals of the selected statement. The buttons import a file chosen through ElegirFicheroCsb43,
 * delete the selected statement, or export its movements to Excel or HTML. Each import or delete
 * then calls AbrirListas, which reopens the header query, sets the column titles and refreshes the
 * totals.
 */
#include "ulistadocsb43.h"
#include "ComunVentanas.h"
#include "DatosLista.h"
#include "ErrorBD.h"
#include "ExportarInforme.h"
#include "FormatoRegion.h"
#include "ReglasCsb43.h"
#include "entradas_bancos.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "uProgreso.h"
#include <QProgressBar>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using namespace TextosCsb43;

// Because this is a replaceable std::function, the file name can be supplied without a real
// dialog; an empty result, as on cancel, imports nothing.
std::function<QString(QWidget*)> ElegirFicheroCsb43 = [](QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QString(), QString(), "Ficheros CSB43 (*.*)");
};

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Titles are looked up by field name and go through T, so accented titles such as "Fecha
// Operación" keep their characters; the listed hidden fields stay in the query but are not shown.
void titulos(DatosLista* d, const std::vector<std::pair<const char*, const char*>>& t, const QStringList& ocultos) {
    for (const auto& [campo, titulo] : t) d->origen()->setTitulo(campo, T(titulo));
    for (const auto& c : ocultos) d->origen()->setVisible(c, false);
}
}  // namespace

Tfrmlistadocsb43::Tfrmlistadocsb43(QWidget* parent) : QWidget(parent) {
    setObjectName("frmlistadocsb43");
    setWindowTitle(T(kTitulo));
    // Closing the window, including through Cerrar, deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    auto* banda = new QLabel(T(kBanda), this);
    QFont f = banda->font();
    f.setBold(true);
    banda->setFont(f);
    v->addWidget(banda);
    auto* b = new QHBoxLayout;
    btnImportar = new QPushButton("Importar desde bancos", this);
    btnImportar->setObjectName("btnImportar");
    btnImportar->setToolTip("Cargar directamente los movimientos desde el banco");
    btnEliminar = new QPushButton("Eliminar el fichero", this);
    btnExcel = new QPushButton("Exportar a excel", this);
    btnHtml = new QPushButton("Exportar a html", this);
    btnCerrar = new QPushButton("Cerrar", this);
    for (QPushButton* p : {btnImportar, btnEliminar, btnExcel, btnHtml}) b->addWidget(p);
    b->addStretch();
    b->addWidget(btnCerrar);
    v->addLayout(b);

    qryCabecera = new DatosLista(dm->datos, dm->transacion, this);
    qryCabecera->setSql("SELECT H.CODIGO, C.NOMBRE AS COMUNIDAD, H.BANCO, H.SUCURSAL, H.CUENTA, H.FECHAINICIO, "
                        "H.FECHAFIN, H.CONTABILIZADO FROM CSB43_CABECERA H LEFT JOIN COMUNIDAD C ON C.CODIGO = "
                        "H.CODCOMUNIDAD ORDER BY H.CODIGO DESC");
    qryCabecera->setCampoClave("CODIGO");
    qryDetalle = new DatosLista(dm->datos, dm->transacion, this);
    qryDetalle->setSql("SELECT D.CODIGO AS CODDETALLE, D.CODCONCEPTO, " + SqlDescripcionConceptoCsb43("D.CODCONCEPTO") +
                       " AS DESTIPO, D.CODCONCEPTO_PROPIO, D.DESCONCEPTO, D.FECHAOPERACION, D.FECHAVALOR, "
                       "D.IMPORTE_DEBE, D.IMPORTE_HABER, D.NUMDOC, D.REFERENCIA1 FROM CSB43_DETALLE D "
                       "WHERE D.CODCABECERA = :CODIGO ORDER BY D.CODIGO");
    qryDetalle->setCampoClave("CODDETALLE");
    // The detail SQL filters on :CODIGO, the name of the header's key column, so the movements
    // shown are those of the header row selected.
    qryDetalle->setMaestro(qryCabecera);

    auto* s = new QSplitter(Qt::Vertical, this);
    grCabecera = new QTableView(s);
    grCabecera->setObjectName("grCabecera");
    grDetalle = new QTableView(s);
    grDetalle->setObjectName("grDetalle");
    for (QTableView* g : {grCabecera, grDetalle}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->horizontalHeader()->setStretchLastSection(true);
    }
    EnlazarRejilla(grCabecera, qryCabecera);
    EnlazarRejilla(grDetalle, qryDetalle);
    v->addWidget(s, 1);
    lbSumas = new QLabel(this);
    lbSumas->setObjectName("lbSumas");
    lbSumas->setAlignment(Qt::AlignRight);
    v->addWidget(lbSumas);

    connect(btnImportar, &QPushButton::clicked, this, [this] {
        const QString f = ElegirFicheroCsb43(this);
        if (!f.isEmpty()) Importar(f);
    });
    connect(btnEliminar, &QPushButton::clicked, this, [this] { Eliminar(); });
    connect(btnExcel, &QPushButton::clicked, this, [this] { Exportar(false); });
    connect(btnHtml, &QPushButton::clicked, this, [this] { Exportar(true); });
    connect(btnCerrar, &QPushButton::clicked, this, &QWidget::close);
    // The totals are recomputed each time the detail model is reset, which keeps them matched to
    // the statement whose movements are shown.
    connect(qryDetalle->modelo(), &QAbstractItemModel::modelReset, this, [this] { sumar(); });
}

void Tfrmlistadocsb43::AbrirListas() {
    // Closing before opening runs the SQL again, so newly imported or deleted statements appear.
    qryCabecera->close();
    qryCabecera->open();
    titulos(qryCabecera,
            {{"COMUNIDAD", "Comunidad"}, {"BANCO", "Banco"}, {"SUCURSAL", "Sucursal"}, {"CUENTA", "Cuenta"},
             {"FECHAINICIO", "Fecha Inicio"}, {"FECHAFIN", "Fecha Fin"}, {"CONTABILIZADO", "Contabilizado"}},
            {"CODIGO"});
    titulos(qryDetalle,
            {{"CODCONCEPTO", "Tipo"}, {"DESTIPO", "Tipo Apunte"}, {"CODCONCEPTO_PROPIO", "Referencia"},
             {"DESCONCEPTO", "Concepto"}, {"FECHAOPERACION", "Fecha Operación"}, {"FECHAVALOR", "Fecha Valor"},
             {"IMPORTE_DEBE", "Debe"}, {"IMPORTE_HABER", "Haber"}},
            {"CODDETALLE", "NUMDOC", "REFERENCIA1"});
    sumar();
}

void Tfrmlistadocsb43::sumar() {
    Money debe, haber;
    // With no open header or no selected row, both totals stay as default-constructed Money and
    // the label shows those.
    if (qryCabecera->activo() && qryCabecera->fila() >= 0) {
        // The sums come from SQL over all movements of the statement, not from the rows the grid
        // has fetched; COALESCE turns the NULL sums of a statement without movements into 0.
        Consulta q(dm->datos, dm->transacion,
                   "SELECT COALESCE(SUM(IMPORTE_DEBE), 0), COALESCE(SUM(IMPORTE_HABER), 0) FROM CSB43_DETALLE "
                   "WHERE CODCABECERA = :C");
        q.bind("C", qryCabecera->valor("CODIGO"));
        if (q.abrirPrimera()) {
            debe = q.campo(0).asMoney();
            haber = q.campo(1).asMoney();
        }
    }
    lbSumas->setText("Debe: " + FormatoRegion::importe(debe) + "    Haber: " + FormatoRegion::importe(haber));
}

void Tfrmlistadocsb43::Importar(const QString& fichero) {
    // The path is recorded before the open is tried, so it is kept even when the file cannot be
    // read.
    NombreFichero = fichero;
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly)) {
        MostrarMensaje(f.errorString(), tmError, bmOk);
        return;
    }
    ResultadoCsb43 r;
    {
        TfrmProgreso espera;
        espera.lbTexto->setText("Importando movimientos...");
        espera.Progreso->show();
        espera.show();
        // Lets the progress window paint before the import starts blocking the event loop.
        QApplication::processEvents();
        try {
            r = ImportarCsb43(LeerCsb43(f.readAll()), *dm, [&](int hecho, int total) {
                espera.Progreso->setMaximum(total);
                espera.Progreso->setValue(hecho);
                // Repaints the bar while ignoring clicks and keys, so no other button can start an
                // action in the middle of the import.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        } catch (const ErrorCsb43& e) {
            espera.close();
            MostrarMensaje(e.texto(), e.tipo(), bmOk);
            // The lists are reopened even after a failed import, so they show what the database
            // now holds; Proteger wraps that reopening as well.
            Proteger([&] { AbrirListas(); });
            return;
        } catch (const ErrorBD& e) {
            espera.close();
            MostrarMensaje(e.mensaje(), tmError, bmOk);
            Proteger([&] { AbrirListas(); });
            return;
        }
    }
    // Each warning of a successful import gets a box of its own, shown only after the progress
    // window is gone.
    for (const QString& a : r.avisos) MostrarMensaje(a, tmAtencion, bmOk);
    Proteger([&] { AbrirListas(); });
}

void Tfrmlistadocsb43::Eliminar() {
    // Without an open header or a selected row there is nothing to delete, and no question is
    // asked.
    if (!qryCabecera->activo() || qryCabecera->fila() < 0) return;
    if (MostrarMensaje(T(kConfirmarBorrar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    // The code is read before the delete, because AbrirListas then reopens the query and its
    // current row changes.
    const int codigo = qryCabecera->valor("CODIGO").toInt();
    Proteger([&] {
        BorrarExtractoCsb43(codigo);
        AbrirListas();
    });
}

void Tfrmlistadocsb43::Exportar(bool html) {
    if (!qryDetalle->activo()) return;
    // traerTodo is called first because the export reads the grid's model, not the query's SQL.
    qryDetalle->traerTodo();
    ExportarRejilla(*grDetalle->model(), html ? FormatoRejilla::Html : FormatoRejilla::Xlsx, windowTitle());
}

void AbrirListadoCSB43() {
    // The entry point may return no window, and then no list is opened.
    Tfrmlistadocsb43* w = Entradas::AbrirListadoCSB43.ventana<Tfrmlistadocsb43>([] { return new Tfrmlistadocsb43; });
    if (w) Proteger([&] { w->AbrirListas(); });
}
