#pragma once
// "Histórico del recibo" and "Historial pagos": what happened to one receipt, read only.
#include <QDialog>

class ModeloConsulta;
class QTableView;

// A read-only grid over one receipt's rows with a "&Salir" button.
class TfrmListaRecibo : public QDialog {
    Q_OBJECT
public:
    TfrmListaRecibo(const QString& titulo, const QString& sql, int recibo,
                    const std::initializer_list<std::pair<const char*, const char*>>& columnas,
                    QWidget* parent = nullptr);
    ModeloConsulta* modelo;
    QTableView* rejilla;
};

class TfrmHistoricoVolunta : public TfrmListaRecibo {
    Q_OBJECT
public:
    explicit TfrmHistoricoVolunta(int recibo, QWidget* parent = nullptr);
};

class TfrmHistorialPagos : public TfrmListaRecibo {
    Q_OBJECT
public:
    explicit TfrmHistorialPagos(int recibo, QWidget* parent = nullptr);
};

void AbrirHistoricoRecibo(int recibo);
void AbrirHistorialPagos(int recibo);
