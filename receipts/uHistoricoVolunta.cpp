/*
 * Shows one receipt's rows in a read-only grid. TfrmListaRecibo opens the given SQL with :R bound
 * to the receipt, hides every field, then shows and titles only the listed ones. The two
 * subclasses supply the change history from VOLUNTA_HISTORICO, newest code first, and the payments
 * from COBRO_BASE, ordered by date then code; the Abrir functions run them modally.
 */
#include "uHistoricoVolunta.h"
#include "ModeloConsulta.h"
#include "ReglasRecibo.h"
#include "moduloDatos.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmListaRecibo::TfrmListaRecibo(const QString& titulo, const QString& sql, int recibo,
                                 const std::initializer_list<std::pair<const char*, const char*>>& columnas,
                                 QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(titulo);
    // The query is opened here, so the SQL must use the :R parameter and the model is filled
    // before the grid exists.
    modelo = new ModeloConsulta(dm->datos, dm->transacion, this);
    modelo->setSql(sql);
    modelo->bind("R", recibo);
    modelo->abrir();
    // Hiding first means a field missing from columnas, such as the ordering code, stays in the
    // model but off the grid.
    for (const QString& c : modelo->campos()) modelo->setVisible(c, false);
    for (const auto& [campo, t] : columnas) {
        modelo->setVisible(campo, true);
        modelo->setTitulo(campo, QString::fromUtf8(t));
    }
    rejilla = new QTableView(this);
    rejilla->setModel(modelo);
    rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rejilla->setStyleSheet(Tdm::EstiloRejillas());
    auto* salir = new QPushButton("&Salir", this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(rejilla);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(salir);
    v->addLayout(h);
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);
    resize(640, 360);
}

// The cast drops the time part of FECHA so that the grid shows only the day.
TfrmHistoricoVolunta::TfrmHistoricoVolunta(int recibo, QWidget* parent)
    : TfrmListaRecibo(QString::fromUtf8(TextosRecibo::kTituloHistorico),
                      "SELECT CODIGO, CAST(FECHA AS DATE) AS FECHA, MAQUINA, MOVIMIENTO, IMPORTE FROM VOLUNTA_HISTORICO "
                      "WHERE CODRECAUDACION = :R ORDER BY CODIGO DESC",
                      recibo,
                      {{"FECHA", "Fecha Movimiento"}, {"MAQUINA", "Ordenador"}, {"MOVIMIENTO", "Movimiento"},
                       {"IMPORTE", "Importe Movimiento"}},
                      parent) {}

TfrmHistorialPagos::TfrmHistorialPagos(int recibo, QWidget* parent)
    : TfrmListaRecibo(TextosRecibo::kTituloPagos,
                      "SELECT CODCOBROBASE, FECHACOBRO, COMPENSACION, FECHAENTREGA, EUROIMPORTE FROM COBRO_BASE "
                      "WHERE CODRECAUDACION = :R ORDER BY FECHACOBRO, CODCOBROBASE",
                      recibo,
                      {{"FECHACOBRO", "Fecha Movimiento"}, {"COMPENSACION", "Entrega a cuenta"},
                       {"FECHAENTREGA", "Fecha entrega a cuenta"}, {"EUROIMPORTE", "Importe"}},
                      parent) {}

void AbrirHistoricoRecibo(int recibo) {
    TfrmHistoricoVolunta f(recibo);
    f.exec();
}

void AbrirHistorialPagos(int recibo) {
    TfrmHistorialPagos f(recibo);
    f.exec();
}
