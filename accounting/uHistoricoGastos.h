#pragma once
// "frmHistoricoGastos": the fully paid invoices kept by a community's closed settlements, with
// their amounts, payments, comments and attachments, and the grid's export. It changes nothing.
#include "MANTENIMIENTOSQL_NUEVO.h"

class PaginaDocumentacion;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

class TfrmHistoricoGastos : public TwndMANTENIMIENTOSQL_NUEVO {
    Q_OBJECT
public:
    explicit TfrmHistoricoGastos(QWidget* parent = nullptr);
    int Comunidad = 0;
    DatosLista* qryPagos = nullptr;
    QTableView* grPagos = nullptr;
    QVector<QLineEdit*> detalles;
    QPlainTextEdit* mmComentarios = nullptr;
    PaginaDocumentacion* pgDocumentacion = nullptr;
    void AbrirComunidad(int comunidad);
    int GastoActual() const;
    // "Exportar a Excel" / "Exportar a Html": the grid as shown, opened by the desktop; the file.
    QString ExportarExcel();
    QString ExportarHtml();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* e) override;

private:
    void mostrarDetalle();
};

void AbrirHistoricoGastosComunidad();
