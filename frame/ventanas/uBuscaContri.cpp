/*
 * The owner picker. The caller picks one of two queries: the owners of one community, or the
 * owners of every active community. Before exec it connects the trigram search index, so that
 * searches run through the database's index tables, and Condicion is overridden to use
 * CondicionPropietario. Clicking a column header sorts the grid's model in the order the header's
 * indicator shows.
 */
#include "uBuscaContri.h"
#include "moduloDatos.h"
#include <QHeaderView>
#include <QTableView>

namespace {
// The community is a bound parameter, never part of the text.
const char* kSqlComunidad =
    " SELECT CODIGO,CODIGOCLIENTE,NIF,APEYNOM , TEL, FAX,MAIL FROM CLIENTES  WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY APEYNOM ";
// The correlated subquery keeps only owners whose community is marked ACTIVA = 'S'.
const char* kSqlActivas =
    " SELECT C.CODIGO,C.CODIGOCLIENTE,C.NIF,C.APEYNOM , TEL, FAX,MAIL FROM CLIENTES C WHERE C.codcomunidad IN "
    "( SELECT CODIGO FROM COMUNIDAD T WHERE T.ACTIVA ='S'  AND T.codigo = C.codcomunidad )  ORDER BY C.APEYNOM ";
}  // namespace

IndiceTrigramas IndiceTrigramasPropietarios(bool muchos) {
    // The key column is CODIGO; NIF, TEL, FAX and MAIL go through CLIENTES_TRIGRAMAS, and APEYNOM
    // goes through its own n-gram table and name-order table.
    return {"CLIENTES_TRIGRAMAS", "CODIGO", {{"NIF", "N"}, {"TEL", "T"}, {"FAX", "F"}, {"MAIL", "M"}},
            "APEYNOM", "CLIENTES_APEYNOM_NGRAMAS", "CLIENTES_APEYNOM_EN_ORDEN", muchos};
}

TfrmBuscaContri::TfrmBuscaContri(QWidget* parent) : TTfrmBuscar(parent) {
    setWindowTitle("Localiza un propietario");
    qrybuscar->setCampoClave("CODIGO");
    ModeloConsulta* o = qrybuscar->origen();
    o->setTitulo("CODIGOCLIENTE", "Codigo");
    o->setTitulo("APEYNOM", "Apellidos y nombre");
    o->setTitulo("NIF", "Nif");
    o->setTitulo("TEL", QString::fromUtf8("Teléfono"));
    o->setTitulo("FAX", QString::fromUtf8("Móvil"));
    o->setVisible("CODIGO", false);
    o->setVisible("MAIL", false);
    // Rows come as they are scrolled to; sorting by a column loads the rest first.
    cxGrid1->horizontalHeader()->setSortIndicatorShown(true);
    connect(cxGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        const auto orden = cxGrid1->horizontalHeader()->sortIndicatorOrder();
        // The order is read from the header's indicator at the time of the click.
        qrybuscar->modelo()->sort(c, orden);
    });
}

void TfrmBuscaContri::FormShow() {
    CamposBuscar[0] = {"APEYNOM", "Apellidos y Nombre"};
    CamposBuscar[1] = {"NIF", "Nif"};
    CamposBuscar[2] = {"CODIGOCLIENTE", QString::fromUtf8("Código")};
    CamposBuscar[3] = {"tel", QString::fromUtf8("Teléfono o Móvil")};
    CamposBuscar[4] = {"mail", "Correo electronico"};
    TTfrmBuscar::FormShow();
}

CondicionBusqueda TfrmBuscaContri::Condicion(const QString& campo, TipoCampoBusqueda tipo, const QString& texto) {
    return CondicionPropietario(campo, tipo, texto);
}

void TfrmBuscaContri::DameCampo(QString& campo, int comunidad, bool& aceptado) {
    TfrmBuscaContri f;
    // Every active community's owners are most of the office's: their names are walked in order.
    BuscarConTrigramas(*f.qrybuscar, dm->datos, dm->transacion, IndiceTrigramasPropietarios(comunidad < 1));
    // For example, comunidad = 0 uses kSqlActivas, while comunidad = 12 uses kSqlComunidad with
    // :CODCOMUNIDAD bound to 12.
    if (comunidad < 1) {
        f.qrybuscar->setSql(kSqlActivas);
    } else {
        f.qrybuscar->setSql(kSqlComunidad);
        f.qrybuscar->bind("CODCOMUNIDAD", comunidad);
    }
    aceptado = false;
    f.exec();
    QString v;
    // The same sequence as Elegir: read the field only after acceptance, then close the query in
    // every case.
    if (f.btnAceptar && f.ValorCampo(campo, v)) {
        aceptado = true;
        campo = v;
    }
    f.qrybuscar->close();
}
