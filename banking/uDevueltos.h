#pragma once
// "Reenvio de recibos domiciliados DEVUELTOS": the receipts the bank returned, marked to be
// sent again in a new SEPA file, which also records them as collected. TfrmDevueltos works on
// all the returned receipts of a community; TfrmDiscoDevolucion (uDiscoDevolucion.h) on those
// of one batch. Both share this base.
#include "MantenimientoSQL.h"
#include "ReglasDomiciliados.h"

class QRadioButton;
class QToolButton;
class TablaRecibos;

class TfrmReenvioDevueltos : public TwndMantenimientoSQL {
    Q_OBJECT
public:
    TfrmReenvioDevueltos(bool deRemesa, const char* tituloImporte, QWidget* parent = nullptr);
    int codcomunidad = 0;
    TablaRecibos* grVolunta = nullptr;
    QRadioButton *rbMarcar, *rbDesmarcar;
    QToolButton* btnGenerarFichero = nullptr;

    void AbrirComunidad(int comunidad);
    void LeerRecibos();
    void CambiarComunidad();
    virtual bool GenerarFichero() = 0;
    virtual bool Imprimir() = 0;

protected:
    // The presenter dialog for the date, then the file of the marked receipts.
    bool generar(VarianteSepa variante, int remesa, const QDate& fecha);
    // Publishes the listed and the marked receipts under the given names and the company's
    // row, then shows the template.
    bool imprimirRecibos(const QString& plantilla, const QString& listados, const QString& marcados,
                         const QString& empresa, class TfrmImprimir& imp);
    void fijarParametros(class Consulta& q) const;
    bool deRemesa_;
};

class TfrmDevueltos : public TfrmReenvioDevueltos {
    Q_OBJECT
public:
    explicit TfrmDevueltos(QWidget* parent = nullptr);
    bool GenerarFichero() override;
    bool Imprimir() override;
};

void AbrirDevueltos();
