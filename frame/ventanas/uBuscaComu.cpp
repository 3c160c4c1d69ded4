/*
 * The community picker and its entry routines. The constructor sets up the query of active
 * communities, its key, the counted NIF column and the column titles. FormShow fills the search
 * fields and then places the grid on the current community. The local buscar runs the dialog and
 * reads the chosen row. BuscarComunidad also makes that row the current community, while
 * BuscarOtraComunidad first swaps in a query that leaves one code out.
 */
#include "uBuscaComu.h"
#include "defines.h"
#include <QTableView>

namespace {
const char* kSqlActivas =
    "SELECT CODIGO, NOMBRE, NIF, INDENTIFICACION_WEB, CODCUENTACOBRO FROM COMUNIDAD "
    "WHERE ACTIVA = 'S' ORDER BY NOMBRE";
// Unlike kSqlActivas this query has no ACTIVA filter, so inactive communities are listed too;
// :CODIGO is the excluded code.
const char* kSqlOtras =
    " SELECT CODIGO,NOMBRE,NIF,INDENTIFICACION_WEB,CODCUENTACOBRO FROM COMUNIDAD  WHERE CODIGO <>:CODIGO ORDER BY NOMBRE ";

void prepararColumnas(TfrmBuscaComu& f) {
    ModeloConsulta* o = f.qrybuscar->origen();
    o->setTitulo("CODIGO", "Codigo");
    o->setTitulo("NOMBRE", "Comunidad");
    o->setTitulo("NIF", "Nif");
    o->setVisible("INDENTIFICACION_WEB", false);
    o->setVisible("CODCUENTACOBRO", false);
}

void buscar(TfrmBuscaComu& f, QString& campo, bool& aceptado, bool fijarActual) {
    aceptado = false;
    f.exec();
    QString v;
    if (f.btnAceptar && f.ValorCampo(campo, v)) {
        aceptado = true;
        campo = v;
        if (fijarActual) {
            CodigoComunidadActual = f.qrybuscar->valor("CODIGO").toString();
            NombreComunidadActual = f.qrybuscar->valor("NOMBRE").toString();
        }
    }
    f.qrybuscar->close();
}
}  // namespace

TfrmBuscaComu::TfrmBuscaComu(QWidget* parent) : TTfrmBuscar(parent) {
    setWindowTitle("Localizador de comunidades");
    qrybuscar->setSql(kSqlActivas);
    qrybuscar->setCampoClave("CODIGO");
    qrybuscar->setCamposContados({"NIF"});
    titulosContados = {"Nif"};
    prepararColumnas(*this);
}

void TfrmBuscaComu::FormShow() {
    CamposBuscar[0] = {"NOMBRE", "Nombre de la Comunidad"};
    CamposBuscar[1] = {"CODIGO", QString::fromUtf8("Código")};
    CamposBuscar[2] = {"nif", "Cif"};
    TTfrmBuscar::FormShow();
    // The base FormShow has just opened the query, so the search for the current community runs on
    // fresh rows.
    if (!CodigoComunidadActual.trimmed().isEmpty() && qrybuscar->activo())
        qrybuscar->localizar(CodigoComunidadActual.trimmed(), true);
}

void BuscarComunidad(QString& campo, bool& aceptado) {
    TfrmBuscaComu f;
    buscar(f, campo, aceptado, true);
}

QString BuscarNombreComunidad() {
    QString campo = "NOMBRE";
    bool ok = false;
    BuscarComunidad(campo, ok);
    return ok ? campo.trimmed() : QString();
}

std::optional<int> BuscarCodigoComunidad() {
    QString campo = "CODIGO";
    bool ok = false;
    BuscarComunidad(campo, ok);
    if (!ok) return std::nullopt;
    // A code that is not a number becomes 0 through QString::toInt.
    return campo.toInt();
}

void BuscarOtraComunidad(QString& campo, bool& aceptado, const QString& titulo, int excluida) {
    TfrmBuscaComu f;
    f.setWindowTitle(titulo);
    // The SQL is replaced after construction and before exec, and FormShow opens the query only on
    // showing, so this query is the one that runs.
    f.qrybuscar->setSql(QString::fromUtf8(kSqlOtras));
    f.qrybuscar->bind("CODIGO", excluida);
    buscar(f, campo, aceptado, false);
}
