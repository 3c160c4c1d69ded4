/*
 * A search dialog over one community's meter readings, built on TTfrmBuscar, with column titles
 * and a search on the description. BuscarConsumo runs it and returns the chosen value through
 * campo.
 */
#include "uBuscaConsumo.h"
#include "ReglasConsumos.h"

namespace {
// Newest reading date first; readings with the same date are ordered by code, highest first.
const char* kSql =
    "SELECT CODIGO, FECHALECTURA, DESCRIPCION, OPERADOR, CUENTACONTABLE, ACTIVA FROM CONSUMO "
    "WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY FECHALECTURA DESC, CODIGO DESC";
}

TfrmBuscaConsumo::TfrmBuscaConsumo(int comunidad, QWidget* parent) : TTfrmBuscar(parent) {
    setWindowTitle(QString::fromUtf8(TextosConsumo::kLocalizaConsumo));
    setObjectName("frmBuscaConsumo");
    qrybuscar->setSql(kSql);
    // The community is bound in the constructor, so the dialog is fixed to one community from the
    // start.
    qrybuscar->bind("CODCOMUNIDAD", comunidad);
    qrybuscar->setCampoClave("CODIGO");
    ModeloConsulta* o = qrybuscar->origen();
    o->setTitulo("CODIGO", "Codigo");
    o->setTitulo("FECHALECTURA", "Fecha Lectura");
    o->setTitulo("DESCRIPCION", QString::fromUtf8("Descripción"));
    o->setTitulo("OPERADOR", "Operador");
    o->setTitulo("CUENTACONTABLE", "Cuenta Contable");
    o->setTitulo("ACTIVA", "Lectura activa");
}

void TfrmBuscaConsumo::FormShow() {
    // The search field is set before the base FormShow, which reads CamposBuscar.
    CamposBuscar[0] = {"DESCRIPCION", QString::fromUtf8("Descripción")};
    TTfrmBuscar::FormShow();
}

void BuscarConsumo(QString& campo, int comunidad, bool& aceptado) {
    TfrmBuscaConsumo f(comunidad);
    // Elegir shows the picker; its result alone decides aceptado.
    aceptado = f.Elegir(campo);
}
