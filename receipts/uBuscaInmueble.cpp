/*
 * A search dialog over one community's properties, ordered by estate code, searchable by property
 * or owner. BuscarInmueble sets the title and community, then runs it.
 */
#include "uBuscaInmueble.h"

TfrmBuscaInmueble::TfrmBuscaInmueble(QWidget* parent) : TTfrmBuscar(parent) {
    setObjectName("frmBuscaInmueble");
    // The LEFT JOIN keeps properties that have no owner record; their owner column comes back
    // empty.
    qrybuscar->setSql("SELECT I.CODIGO, I.CODIGOFINCA, I.DEPARTAMENTO, C.APEYNOM FROM INMUEBLES I "
                      "LEFT JOIN CLIENTES C ON C.CODIGO = I.CODCLIENTE WHERE I.CODCOMUNIDAD = :CODCOMUNIDAD "
                      "ORDER BY I.CODIGOFINCA");
    qrybuscar->setCampoClave("CODIGO");
    ModeloConsulta* o = qrybuscar->origen();
    o->setTitulo("CODIGOFINCA", "Finca");
    o->setTitulo("DEPARTAMENTO", "Propiedad");
    o->setTitulo("APEYNOM", "Propietario");
    // CODIGO stays the key column but is hidden from the grid.
    o->setVisible("CODIGO", false);
}

void TfrmBuscaInmueble::FormShow() {
    // Two search fields are set before the base FormShow reads them.
    CamposBuscar[0] = {"DEPARTAMENTO", "Propiedad"};
    CamposBuscar[1] = {"APEYNOM", "Propietario"};
    TTfrmBuscar::FormShow();
}

void BuscarInmueble(QString& campo, bool& aceptado, int comunidad, const QString& titulo) {
    TfrmBuscaInmueble f;
    f.setWindowTitle(titulo);
    // The community is bound after construction and before Elegir opens the query.
    f.qrybuscar->bind("CODCOMUNIDAD", comunidad);
    aceptado = f.Elegir(campo);
}
