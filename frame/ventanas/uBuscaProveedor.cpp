/*
 * The supplier picker: a lookup over PROVEEDORES with CONTACTO counted in the footer, four search
 * fields, and an entry routine that returns the chosen field trimmed.
 */
#include "uBuscaProveedor.h"

TfrmBuscaProveedor::TfrmBuscaProveedor(QWidget* parent) : TTfrmBuscar(parent) {
    setWindowTitle(QString::fromUtf8("Selección de Proveedores"));
    // There is no ORDER BY, so FormShow finds no order part and rows come in the database's order.
    qrybuscar->setSql("select CODIGO, EMPRESA, CONTACTO,CIF from PROVEEDORES");
    qrybuscar->setCampoClave("CODIGO");
    qrybuscar->setCamposContados({"CONTACTO"});
    titulosContados = {"Contactos"};
    ModeloConsulta* o = qrybuscar->origen();
    o->setTitulo("CODIGO", QString::fromUtf8("Código"));
    o->setTitulo("EMPRESA", "Empresa");
    o->setTitulo("CONTACTO", "Contacto");
    o->setVisible("CIF", false);
}

void TfrmBuscaProveedor::FormShow() {
    CamposBuscar[0] = {"EMPRESA", "Nombre de la Empresa"};
    CamposBuscar[1] = {"CODIGO", "Codigo"};
    CamposBuscar[2] = {"CONTACTO", "Contacto"};
    CamposBuscar[3] = {"CIF", "Cif"};
    TTfrmBuscar::FormShow();
}

void BuscarProveedor(QString& campo, bool& aceptado) {
    TfrmBuscaProveedor f;
    aceptado = false;
    f.exec();
    QString v;
    if (f.btnAceptar && f.ValorCampo(campo, v)) {
        aceptado = true;
        // Only this picker trims the value it returns.
        campo = v.trimmed();
    }
    f.qrybuscar->close();
}
