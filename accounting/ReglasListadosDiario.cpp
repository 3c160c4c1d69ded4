/*
 * Prepares the data of a community's journal listings for a period: titles by number, the
 * community row dated to that period, the journal query and its row count, the budget study and
 * owners' expenses. Each query result is copied into a TablaInforme through leer, so the cursor is
 * closed before the table is returned. EstudioPresupuesto produces the CIERRE table that
 * CeldasPresupuesto turns into spreadsheet cells, so it has to run first.
 */
#include "ReglasListadosDiario.h"
#include "FormatoRegion.h"
#include "ReglasBalances.h"

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

// Opens the query, copies every row and closes it; the returned table does not depend on the query
// afterwards.
std::shared_ptr<TablaInforme> leer(Consulta& q) {
    q.open();
    FuenteConsulta f(q);
    auto t = TablaInforme::copiar(f);
    q.close();
    return t;
}

}  // namespace

// Numbers 1 to 3 select a title; any other number gives an empty string.
QString TituloListadoDiario(int n) {
    switch (n) {
    case 1: return T(TextosDiario::kTituloEstudio);
    case 2: return T(TextosDiario::kTituloPropietarios);
    case 3: return T(TextosDiario::kTituloMovimientos);
    default: return {};
    }
}

// The community's row is copied with its fiscal-year start and end replaced by the period asked
// for. A column the query does not return (index -1) is left alone. An unknown code gives a table
// with the fields and no rows.
std::shared_ptr<TablaInforme> ComunidadDelPeriodo(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin) {
    Consulta q(m.datos, m.transacion, "SELECT * FROM COMUNIDAD WHERE CODIGO = :C");
    q.bind("C", comunidad);
    auto leida = leer(q);
    auto t = std::make_shared<TablaInforme>(leida->campos());
    const int ini = leida->indiceCampo("FECHA_INICIO_EJERCICIO");
    const int fi = leida->indiceCampo("FECHA_FIN_EJERCICIO");
    for (int f = 0; f < leida->numFilas(); ++f) {
        QVector<QVariant> fila = leida->fila(f);
        if (ini >= 0) fila[ini] = inicio;
        if (fi >= 0) fila[fi] = fin;
        t->agregar(std::move(fila));
    }
    return t;
}

// The caller binds :C, :DESDE and :HASTA. BETWEEN includes both ends, and the newest entries by
// code come first.
QString SqlDiario() {
    return "SELECT D.CODIGO, D.FECHA, D.DOCUMENTO, D.DESCRIPCION, D.CUENTACONTABLE, D.DEBE, D.HABER, "
           "D.CODCUENTACLIENTE, D.CODCOMUNIDAD, C.NOMBRE, LOWER(D.DESCRIPCION) AS DOCU_MINI "
           "FROM CONTA_DIARIO D JOIN COMUNIDAD C ON C.CODIGO = D.CODCOMUNIDAD "
           "WHERE D.CODCOMUNIDAD = :C AND D.FECHA BETWEEN :DESDE AND :HASTA ORDER BY D.CODIGO DESC";
}

// Uses the same filter as SqlDiario, so the count matches that listing; if no row comes back, the
// count is 0.
int EntradasDiario(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin) {
    Consulta q(m.datos, m.transacion,
               "SELECT COUNT(*) FROM CONTA_DIARIO WHERE CODCOMUNIDAD = :C AND FECHA BETWEEN :DESDE AND :HASTA");
    q.bind("C", comunidad).bind("DESDE", inicio).bind("HASTA", fin);
    return q.abrirPrimera() ? q.campo(0).asInt() : 0;
}

// SPCIERRE fills CIERRE and its result is commit-retained before CIERRE is read whole, ordered by
// group and account.
std::shared_ptr<TablaInforme> EstudioPresupuesto(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin) {
    Procedimiento p(m.datos, m.transacion, "SPCIERRE");
    p.bind("CODCOMUNIDAD", comunidad).bind("FECHADESDE", inicio).bind("FECHAHASTA", fin);
    p.ejecutar();
    m.transacion.commitRetainingFueraDeUnidad();
    Consulta q(m.datos, m.transacion, "SELECT * FROM CIERRE ORDER BY GRUPO, CUENTA");
    return leer(q);
}

// Heading rows run from 1 to 5 and data starts at row 6. For example, three CIERRE rows fill rows
// 6 to 8 with six cells each, giving 9 heading cells plus 18.
QVector<ExportarInforme::CeldaHoja> CeldasPresupuesto(const QString& nombre, const QDate& inicio, const QDate& fin,
                                                      TablaInforme& cierre) {
    auto s = [](const char* x) { return QVariant(QString::fromUtf8(x)); };
    QVector<ExportarInforme::CeldaHoja> c = {
        {1, 0, QString("Comunidad: " + nombre).trimmed()},
        {2, 0, s("ESTUDIO COMPARATIVO PRESUPUESTO Y GASTO REAL")},
        {3, 0, QString("Presupuesto desde " + FormatoRegion::fecha(inicio) + " hasta " + FormatoRegion::fecha(fin))
                   .trimmed()},
        {5, 0, s("Cuenta")},
        {5, 1, s("Grupo")},
        {5, 2, s("Gasto")},
        {5, 3, s("Importe Presupuestado")},
        {5, 4, s("Importe Gastado ")},
        {5, 5, s("Remanente")},
    };
    const char* columnas[] = {"CUENTA", "GRUPO", "DESCRIPCION", "EUROPRESUPUESTO", "EUROREAL", "REMANENTE"};
    int indices[6];
    for (int i = 0; i < 6; ++i) indices[i] = cierre.indiceCampo(columnas[i]);
    for (int f = 0; f < cierre.numFilas(); ++f)
        for (int i = 0; i < 6; ++i) c.push_back({6 + f, i, cierre.valor(f, indices[i])});
    return c;
}

std::shared_ptr<TablaInforme> GastosPropietariosComunidad(Tdm& m, int comunidad, const QDate& inicio, const QDate& fin) {
    // DESDE and HASTA are bound here for the SQL that SqlGastosPropietarios returns; the community
    // filter is the one passed in.
    Consulta q(m.datos, m.transacion, SqlGastosPropietarios("V.CODCOMUNIDAD = :C"));
    q.bind("C", comunidad).bind("DESDE", inicio).bind("HASTA", fin);
    return leer(q);
}
