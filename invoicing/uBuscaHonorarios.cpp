/*
 * A search dialog over fee invoices built on TTfrmBuscar: the query left-joins each invoice to its
 * community, so an invoice without a matching community still appears with a blank name, and
 * CODFACTURA is the key. The user searches by invoice number or description.
 */
#include "uBuscaHonorarios.h"

TfrmBuscaHonorarios::TfrmBuscaHonorarios(QWidget* parent) : TTfrmBuscar(parent) {
    setObjectName("frmBuscaHonorarios");
    setWindowTitle(QString::fromUtf8("Selección de facturas de honorarios"));
    qrybuscar->setSql("select F.CODFACTURA, F.NUMEROFACTURA, F.FECHAFACTURA, F.DESCRIPCION, C.NOMBRE, F.EUROIMPORTE "
                      "from HONORARIO_FACTURAS F left join COMUNIDAD C on C.CODIGO = F.CODCOMUNIDAD");
    qrybuscar->setCampoClave("CODFACTURA");
    ModeloConsulta* o = qrybuscar->origen();
    o->setTitulo("CODFACTURA", QString::fromUtf8("Código"));
    o->setTitulo("NUMEROFACTURA", QString::fromUtf8("Número factura"));
    o->setTitulo("FECHAFACTURA", "Fecha factura");
    o->setTitulo("DESCRIPCION", "Descripcion");
    o->setTitulo("NOMBRE", "Comunidad");
    o->setTitulo("EUROIMPORTE", "Importe");
}

void TfrmBuscaHonorarios::FormShow() {
    // The search fields are reset on every show, before the base FormShow uses them.
    CamposBuscar = TCampos{};
    CamposBuscar[0] = {"NUMEROFACTURA", QString::fromUtf8("Número factura")};
    CamposBuscar[1] = {"DESCRIPCION", "Descripcion"};
    TTfrmBuscar::FormShow();
}

bool TfrmBuscaHonorarios::DameCampo(QString& campo) { return Elegir(campo); }
