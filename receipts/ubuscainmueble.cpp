/*
 * Lets the user pick a property of one community, with the community code fixed as the query's
 * bind parameter and a search by property name or property code.
 */
#include "ubuscainmueble.h"

namespace {
const char* kSql =
    "SELECT CODIGO, CODIGOFINCA, DEPARTAMENTO FROM INMUEBLES WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY CODIGO";
}

TfrmBuscaInmueble::TfrmBuscaInmueble(int comunidad, QWidget* parent) : TTfrmBuscar(parent) {
    setObjectName("frmBuscaInmueble");
    qrybuscar->setSql(kSql);
    qrybuscar->bind("CODCOMUNIDAD", comunidad);
    qrybuscar->setCampoClave("CODIGO");
    ModeloConsulta* o = qrybuscar->origen();
    o->setTitulo("CODIGO", "Codigo");
    o->setTitulo("CODIGOFINCA", "Codigo Propiedad");
    o->setTitulo("DEPARTAMENTO", "Propiedad");
}

void TfrmBuscaInmueble::FormShow() {
    // The search fields are set before the base class's FormShow runs.
    CamposBuscar[0] = {"departamento", "Propiedad"};
    CamposBuscar[1] = {"codigofinca", "codigo"};
    TTfrmBuscar::FormShow();
}

void BuscarInmueble(QString& campo, bool& aceptado, const QString& titulo, int comunidad) {
    TfrmBuscaInmueble f(comunidad);
    // An empty title keeps the window's default title.
    if (!titulo.isEmpty()) f.setWindowTitle(titulo);
    aceptado = f.Elegir(campo);
}
