/*
 * Sets up a contact search over CONTACTOS sorted by name, with readable column titles;
 * BuscarContacto runs it modally as a stack object and trims the value chosen.
 */
#include "ubuscacontactos.h"

TfrmBuscacontactos::TfrmBuscacontactos(QWidget* parent) : TTfrmBuscar(parent) {
    setObjectName("frmBuscacontactos");
    setWindowTitle("Busqueda de contactos");
    qrybuscar->setSql("select CODIGO, NOMBRE, TELEFONO, MOVIL, EMAIL from CONTACTOS order by NOMBRE");
    qrybuscar->setCampoClave("CODIGO");
    ModeloConsulta* o = qrybuscar->origen();
    o->setTitulo("CODIGO", QString::fromUtf8("Código"));
    o->setTitulo("NOMBRE", "Nombre");
    o->setTitulo("TELEFONO", QString::fromUtf8("Teléfono"));
    o->setTitulo("MOVIL", QString::fromUtf8("Móvil"));
    o->setTitulo("EMAIL", "Mail");
}

void TfrmBuscacontactos::FormShow() {
    // This is set before the base FormShow runs, so the base sees the name as the first search
    // field.
    CamposBuscar[0] = {"NOMBRE", "Nombre del contacto"};
    TTfrmBuscar::FormShow();
}

void BuscarContacto(QString& campo, bool& aceptado) {
    TfrmBuscacontactos f;
    aceptado = f.Elegir(campo);
    // The value is trimmed only on acceptance; after a cancel campo keeps whatever Elegir left in
    // it.
    if (aceptado) campo = campo.trimmed();
}
