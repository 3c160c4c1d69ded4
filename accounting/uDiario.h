#pragma once
// The journal window ("frmdiario"): the community's journal entries of one period, and the
// three reports built on them. It lives for the length of one report; the period it is given is
// the report's, the community's stored fiscal year is left as it is.
#include <QDate>
#include <QWidget>
#include <memory>

class ModeloConsulta;
class QTableView;
class TablaInforme;

class TfrmDiario : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDiario(QWidget* parent = nullptr);
    ~TfrmDiario() override;
    ModeloConsulta* qryDatos = nullptr;   // the journal rows (fsDatosMov)
    QTableView* grDatos = nullptr;
    std::shared_ptr<TablaInforme> qryComunidad;   // the community with the period (fsComunidad)

    int Comunidad = 0;
    QString Nombre;
    QDate Inicio, Fin;
    // The community's row and its journal entries of the period.
    void Abrir(int comunidad, const QDate& inicio, const QDate& fin);
    int NumEntradas() const;

    // "Estudio comparativo presupuesto". True when the report was shown.
    bool ImprimirEstudio();
    // "Exportar presupuesto a Excel": the file written (empty when nothing was).
    QString ExportarEstudio();
    // "Informe Gastos Propietarios".
    bool ImprimirPropietarios();
    // "Extracto de cuentas": only with journal entries in the period; true when printed.
    bool ImprimirMovimientos();
};
