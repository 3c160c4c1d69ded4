#include "uCajaHistorico.h"
#include "ComunListados.h"
#include "ComunVentanas.h"
#include "ExportarInforme.h"
#include "ReglasListados.h"
#include "defines.h"
#include "entradas_recibos.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uimprimirRecibo.h"
#include "utiles.h"
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmCajaHistorico::TfrmCajaHistorico(QWidget* parent) : TwndMANTENIMIENTOSQL_NUEVO(parent) {
    setObjectName(Entradas::kVentanaCajaHistorico);
    setWindowTitle("CONSULTAR RECIBOS HISTORICOS");
    resize(1000, 650);
    qryDatos->setSql(SqlCajaHistorico());
    qryDatos->setCampoClave("CODRECAUDACION");
    FormTipo = ftMantenimiento;
    for (QToolButton* b : {binsert, btnModi, btnBorrar}) b->setEnabled(false);
    connect(qryDatos, &DatosLista::abierta, this, [this] {
        ModeloConsulta* o = qryDatos->origen();
        for (const QString& c : qryDatos->campos()) o->setVisible(c, false);
        const QList<QPair<const char*, const char*>> vistas = {{"NOMBRE", "Comunidad"},
                                                               {"APEYNOM", "Apellidos y Nombre"},
                                                               {"DEPARTAMENTO", "Propiedad"},
                                                               {"REFRECIBO", "Referencia"},
                                                               {"EUROIMPORTE", "Importe"},
                                                               {"AEUROIMPORTE", "Pagado"}};
        for (const auto& [c, t] : vistas) {
            o->setVisible(c, true);
            o->setTitulo(c, T(t));
        }
    });
    pnInferior = new QWidget(this);
    auto* v = new QVBoxLayout(pnInferior);
    qryCobroBase = new DatosLista(dm->datos, dm->transacion, this);
    qryCobroBase->setSql("SELECT FECHACOBRO, FECHAENTREGA, EUROIMPORTE FROM COBRO_BASE WHERE CODRECAUDACION = "
                         ":CODRECAUDACION ORDER BY FECHACOBRO, CODCOBROBASE");
    grCobros = RejillaLectura(pnInferior, qryCobroBase);
    v->addWidget(grCobros);
    layoutPrincipal->addWidget(pnInferior);
    auto cobros = [this] {
        Proteger([&] {
            qryCobroBase->close();
            qryCobroBase->bind("CODRECAUDACION", ReciboActual());
            qryCobroBase->open();
            qryCobroBase->origen()->setTitulo("FECHACOBRO", "Fecha Pago");
            qryCobroBase->origen()->setTitulo("FECHAENTREGA", "Fecha Entrega");
            qryCobroBase->origen()->setTitulo("EUROIMPORTE", "Importe");
        });
    };
    connect(qryDatos, &DatosLista::filaCambiada, this, cobros);
    connect(qryDatos, &DatosLista::abierta, this, cobros);

    pmImprimir = new QMenu(this);
    const QList<QPair<const char*, const char*>> menu = {{"Imprimir Recibo formato CSB.57", "recibo57"},
                                                         {"Imprimir Recibo en formato Simple", "recibo"},
                                                         {"Imprimir Recibo con bordes", "recibobordes"},
                                                         {"Imprimir Recibo Simple", "recibosimple"},
                                                         {"Imprimir Recibo formato A4", "reciboA4"},
                                                         {"Imprimir Recibo Matricial", "reciboMatricial"}};
    for (const auto& [texto, formato] : menu) {
        const QString f = formato;
        pmImprimir->addAction(T(texto), this, [this, f] { ImprimirActual(f); });
    }
    // The detailed listing of the closed year's receipt; the list comes back on the same receipt.
    auto* detallada = pmImprimir->addAction(T("Copia detallada del recibo"), this, [this] {
        const int r = ReciboActual();
        if (r <= 0) return;
        Proteger([&] { Entradas::ImprimirListadoDetallado(r, true); });
        qryDatos->refrescarConservandoPosicion();
    });
    detallada->setEnabled(Entradas::ImprimirListadoDetallado.disponible());
    disconnect(btnImprimir, nullptr, nullptr, nullptr);
    connect(btnImprimir, &QToolButton::clicked, this, [this] { pmImprimir->popup(QCursor::pos()); });
    disconnect(dxBarLargeButton5, nullptr, nullptr, nullptr);
    connect(dxBarLargeButton5, &QToolButton::clicked, this, [this] {
        QString campo = "CODIGO";
        bool ok = false;
        BuscarComunidad(campo, ok);
        if (!ok) return;
        edBuscar->clear();
        Proteger([&] { AbrirComunidad(campo.toInt()); });
    });
    btnExcel = new QToolButton(menuBar1);
    btnExcel->setText("Exportar a Excel");
    btnHtml = new QToolButton(menuBar1);
    btnHtml->setText("Exportar a html");
    for (QToolButton* b : {btnExcel, btnHtml}) {
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        menuBar1->addWidget(b);
    }
    connect(btnExcel, &QToolButton::clicked, this, [this] { Exportar(false); });
    connect(btnHtml, &QToolButton::clicked, this, [this] { Exportar(true); });
}

void TfrmCajaHistorico::FormShow() {
    Campos = TCampos{};
    Campos[0] = {"APEYNOM", "Apellidos y nombre"};
    Campos[1] = {"NIF", "Nif"};
    Campos[2] = {"REFRECIBO", "Referencia del recibo"};
    TwndMANTENIMIENTOSQL_NUEVO::FormShow();
    grTabla->setFocus();
}

void TfrmCajaHistorico::AbrirComunidad(int comunidad) {
    cCodcomunidad = QString::number(comunidad);
    qryDatos->close();
    qryDatos->bind("CODCOMUNIDAD", comunidad);
    qryDatos->open();
    pnInferior->setVisible(RegionEmpresa.Pais == QString::fromUtf8("España"));
}

int TfrmCajaHistorico::ReciboActual() const {
    return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODRECAUDACION").toInt() : 0;
}

bool TfrmCajaHistorico::ImprimirActual(const QString& formato) {
    const int r = ReciboActual();
    if (r <= 0) return false;
    return ImprimirReciboHistorico(r, formato, this);
}

QString TfrmCajaHistorico::Exportar(bool html) {
    if (ReciboActual() <= 0) return {};
    qryDatos->traerTodo();
    FuenteModelo f(*grTabla->model());
    return ExportarATemporal(f, html ? FormatoRejilla::Html : FormatoRejilla::Xlsx, windowTitle());
}

void AbrirCajaHistorico() {
    // The entry's contract asked for the community; the window is reused while open.
    TfrmCajaHistorico* w = nullptr;
    QMdiArea* area = AreaMdi();
    if (area)
        for (QMdiSubWindow* s : area->subWindowList())
            if (auto* c = qobject_cast<TfrmCajaHistorico*>(s->widget())) w = c;
    const bool nueva = !w;
    if (nueva) w = new TfrmCajaHistorico;
    QApplication::processEvents();
    if (!Proteger([&] { w->AbrirComunidad(CodigoComunidadActual.toInt()); })) {
        if (nueva) delete w;
        return;
    }
    if (nueva && area) {
        area->addSubWindow(w)->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->show();
    w->raise();
}
