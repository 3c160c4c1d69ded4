// ELIMINA_COMUNIDAD over a real database: every table with a community column (read from the
// database's own metadata, so tables added later are covered too) loses the rows of the
// deleted community and only those, rows hanging from them go too, the tables that must
// outlive a community keep theirs, and an error leaves everything as it was.
#include "AyudaComunidades.h"
#include "ErrorBD.h"
#include "ReglasComunidad.h"
#include <QMap>

namespace {

// Tables that keep the rows of a deleted community.
const QStringList kConservadas = {"HUELLAS", "HONORARIO_FACTURAS", "HONORARIO_CONCEPTOS", "TICKETBAI_RESULTADO",
                                  "VERIFACTU_LOGS"};

QStringList TablasConComunidad() {
    auto q = dm->NuevaConsulta(
        "SELECT TRIM(RF.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS RF JOIN RDB$RELATIONS R "
        "ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME WHERE RF.RDB$FIELD_NAME = 'CODCOMUNIDAD' "
        "AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
        "AND COALESCE(R.RDB$RELATION_TYPE, 0) = 0 ORDER BY 1");
    q->open();
    QStringList r;
    while (q->next()) r << q->campo(0).asString();
    return r;
}

int FilasDe(const QString& tabla, int comunidad) {
    auto q = dm->NuevaConsulta(QString("SELECT COUNT(*) FROM \"%1\" WHERE CODCOMUNIDAD = :C").arg(tabla));
    q->bind("C", comunidad);
    q->abrirPrimera();
    return q->campo(0).asInt();
}

// The foreign keys of a table: for each, its columns and the parent's columns, in order.
struct ClaveAjena {
    QString padre;
    QStringList columnas, columnasPadre;
};
QList<ClaveAjena> ClavesAjenas(const QString& tabla) {
    auto q = dm->NuevaConsulta(
        "SELECT TRIM(RC.RDB$CONSTRAINT_NAME), TRIM(P.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME), "
        "TRIM(SP.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC "
        "JOIN RDB$REF_CONSTRAINTS RF ON RF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
        "JOIN RDB$RELATION_CONSTRAINTS P ON P.RDB$CONSTRAINT_NAME = RF.RDB$CONST_NAME_UQ "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
        "JOIN RDB$INDEX_SEGMENTS SP ON SP.RDB$INDEX_NAME = P.RDB$INDEX_NAME "
        "AND SP.RDB$FIELD_POSITION = S.RDB$FIELD_POSITION "
        "WHERE RC.RDB$RELATION_NAME = :T AND RC.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
        "ORDER BY 1, S.RDB$FIELD_POSITION");
    q->bind("T", tabla);
    q->open();
    QMap<QString, ClaveAjena> r;
    while (q->next()) {
        ClaveAjena& c = r[q->campo(0).asString()];
        c.padre = q->campo(1).asString();
        c.columnas << q->campo(2).asString();
        c.columnasPadre << q->campo(3).asString();
    }
    return r.values();
}

bool TieneComunidad(const QString& tabla) {
    return Contar(QString("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' "
                          "AND RDB$FIELD_NAME = 'CODCOMUNIDAD'").arg(tabla)) > 0;
}

// One row for the community in a table, every column given a value of its type (integers
// drawn from a counter, so keys do not clash); the columns of a foreign key take the values of
// a row of its parent (of the same community when the parent has one). A foreign key whose
// parent has no such row yet refuses it: false.
bool InsertarGenerica(const QString& tabla, int comunidad, int& contador) {
    QMap<QString, QVariant> dePadre;
    for (const ClaveAjena& k : ClavesAjenas(tabla)) {
        if (k.padre == "COMUNIDAD") continue;
        if (k.padre == tabla) {   // a row pointing at another of its table: none
            for (const QString& c : k.columnas) dePadre[c] = QVariant();
            continue;
        }
        auto p = dm->NuevaConsulta(QString("SELECT FIRST 1 %1 FROM \"%2\"%3")
                                       .arg(k.columnasPadre.join(", "), k.padre,
                                            TieneComunidad(k.padre) ? " WHERE CODCOMUNIDAD = :C" : ""));
        if (TieneComunidad(k.padre)) p->bind("C", comunidad);
        if (!p->abrirPrimera()) return false;
        for (int i = 0; i < k.columnas.size(); ++i)
            if (k.columnas[i] != "CODCOMUNIDAD") dePadre[k.columnas[i]] = p->campo(i).toVariant();
    }
    auto c = dm->NuevaConsulta(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SCALE, 0), "
        "COALESCE(F.RDB$CHARACTER_LENGTH, 0) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
        "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :T AND F.RDB$COMPUTED_BLR IS NULL "
        "ORDER BY RF.RDB$FIELD_POSITION");
    c->bind("T", tabla);
    c->open();
    QStringList columnas;
    QList<QVariant> valores;
    while (c->next()) {
        const QString nombre = c->campo(0).asString();
        const int tipo = c->campo(1).asInt(), escala = c->campo(2).asInt(), largo = c->campo(3).asInt();
        QVariant v;
        ++contador;
        if (nombre == "CODCOMUNIDAD") v = comunidad;
        else if (dePadre.contains(nombre)) v = dePadre[nombre];
        else if ((tipo == 7 || tipo == 8 || tipo == 16) && escala < 0) v = QVariant::fromValue(Money::of("1"));
        else if (tipo == 7 || tipo == 8 || tipo == 16) v = contador % 30000 + 1;
        else if (tipo == 10 || tipo == 27) v = 1.0;
        else if (tipo == 12) v = QDate(2026, 1, 15);
        else if (tipo == 35) v = QDateTime(QDate(2026, 1, 15), QTime(10, 0));
        else if (tipo == 13) v = QTime(10, 0);
        else if (tipo == 14 || tipo == 37) v = largo == 1 ? QString("S") : QString("X%1").arg(contador).left(largo);
        else if (tipo == 261) v = QString("X");
        else if (tipo == 23) v = true;
        else continue;
        columnas << nombre;
        valores << v;
    }
    QStringList marcas;
    for (int i = 0; i < columnas.size(); ++i) marcas << QString(":P%1").arg(i);
    QStringList citadas;
    for (const QString& n : columnas) citadas << "\"" + n + "\"";
    try {
        GuardaSavepoint sp(dm->transacion);
        auto q = dm->NuevaConsulta(
            QString("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(tabla, citadas.join(", "), marcas.join(", ")));
        for (int i = 0; i < valores.size(); ++i) q->bind(QString("P%1").arg(i), valores[i]);
        q->execute();
        sp.confirmar();
    } catch (const ErrorBD&) {
        return false;
    }
    return true;
}

class EliminaComunidad : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // Tables of a later change: one with a community column and its own index, one that
        // references it without a cascade (deleted before it whatever the order of names), and
        // one hanging from it by a cascade, without a community column.
        for (const char* ddl : {
                 "CREATE TABLE PRUEBA_A_PADRE (CODIGO INTEGER NOT NULL PRIMARY KEY, CODCOMUNIDAD INTEGER)",
                 "CREATE INDEX IX_PRUEBA_A_PADRE ON PRUEBA_A_PADRE (CODCOMUNIDAD)",
                 "CREATE TABLE PRUEBA_B_HIJA (CODIGO INTEGER NOT NULL PRIMARY KEY, CODCOMUNIDAD INTEGER, "
                 "PADRE INTEGER REFERENCES PRUEBA_A_PADRE (CODIGO))",
                 "CREATE INDEX IX_PRUEBA_B_HIJA ON PRUEBA_B_HIJA (CODCOMUNIDAD)",
                 "CREATE TABLE PRUEBA_COLGADA (CODIGO INTEGER NOT NULL PRIMARY KEY, "
                 "PADRE INTEGER REFERENCES PRUEBA_A_PADRE (CODIGO) ON DELETE CASCADE)",
                 // A table of no community that may hold on to a receipt (filled by the test
                 // that needs it).
                 "CREATE TABLE PRUEBA_BLOQUEO (CODRECAUDACION INTEGER REFERENCES VOLUNTA (CODRECAUDACION))",
             })
            dm->datos.ejecutarDirecto(ddl);
        // The fingerprint chain, when its module has not created it yet.
        if (Contar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'HUELLAS'") == 0)
            dm->datos.ejecutarDirecto("CREATE TABLE HUELLAS (ID INTEGER NOT NULL PRIMARY KEY, CODCOMUNIDAD INTEGER)");
        // Office-wide rows that rows of a community point at: a questionnaire with a question,
        // a supplier, an incident type, a notification type of tasks and a fee remittance.
        int oficina = 900000;
        for (const char* t : {"CUESTIONARIOS", "CUESTIONARIO_PREGUNTAS", "PROVEEDORES", "GESTIONES_TIPO",
                              "GESTIONES_NOTIFICACION", "HONORARIO_REMESA"})
            InsertarGenerica(t, 0, oficina);
        for (int c : {1, 2}) Sembrar(c);
        commit();
    }

    // Rows of the community in every table that has a community column, and below them.
    void Sembrar(int c) {
        const int b = c * 1000;
        NuevaComunidad(c, c == 1 ? "SOL" : "LUNA");
        NuevoPropietario(b + 1, c, 1, "GARCIA");
        // The property's type first: the properties' foreign key asks for it.
        Ejecutar(QString("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, %1, 'PISO')").arg(c));
        Ejecutar(QString("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE) "
                         "VALUES (%1, %2, '1A', 1, %1)").arg(b + 1).arg(c));
        for (int r = 1; r <= 3; ++r) {
            Ejecutar(QString("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, EUROIMPORTE) "
                             "VALUES (%1, %2, %3, 10)").arg(b + r).arg(c).arg(b + 1));
            Ejecutar(QString("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, CODCONCEPTO) "
                             "VALUES (%1, %1, %2, 1)").arg(b + r).arg(b + 1));
            Ejecutar(QString("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, EUROIMPORTE) VALUES (%1, 1, 10)").arg(b + r));
        }
        // A payment of the first receipt (the collections' items hang from it).
        Ejecutar(QString("INSERT INTO COBRO_BASE (CODCOBROBASE, CODRECAUDACION, FECHACOBRO, EUROIMPORTE) "
                         "VALUES (%1, %1, TIMESTAMP '2026-01-15 10:00:00', 1)").arg(b + 1));
        // Its share on the item, of the same community (a generic row could take another's payment).
        Ejecutar(QString("INSERT INTO COBRO_BASE_MVTO (CODCOBROBASE, CODTRIVAR_R, CODGASTO, CODRECAUDACION, CODCOMUNIDAD) "
                         "VALUES (%1, %1, 1, %1, %2)").arg(b + 1).arg(c));
        NuevaCuenta(b + 1, c);
        Ejecutar(QString("INSERT INTO COMUN_CUENTASCLIENTEMVTO (CODIGO, CODCUENTACLIENTE, TIPOMVTO, IMPORTE) "
                         "VALUES (%1, %1, 'COBRO', 10)").arg(b + 1));
        Ejecutar(QString("INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (%1, 1, 'GENERAL')").arg(c));
        Ejecutar(QString("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD) VALUES (%1, %2)").arg(b + 1).arg(c));
        Ejecutar(QString("INSERT INTO LIQUIDACIONES_GAS_ING (CODIGO, CODIGOLIQUIDACION, CODCOMUNIDAD) "
                         "VALUES (%1, %1, %2)").arg(b + 1).arg(c));
        Ejecutar(QString("INSERT INTO PRUEBA_A_PADRE (CODIGO, CODCOMUNIDAD) VALUES (%1, %2)").arg(b + 1).arg(c));
        Ejecutar(QString("INSERT INTO PRUEBA_B_HIJA (CODIGO, CODCOMUNIDAD, PADRE) VALUES (%1, %2, %1)").arg(b + 1).arg(c));
        Ejecutar(QString("INSERT INTO PRUEBA_COLGADA (CODIGO, PADRE) VALUES (%1, %1)").arg(b + 1));
        // Every other table with a community column gets a row of its own.
        // In passes, so that a table whose parent is filled in a later pass gets its row too.
        int contador = b * 10;
        for (bool avance = true; avance;) {
            avance = false;
            for (const QString& t : TablasConComunidad())
                if (FilasDe(t, c) == 0 && InsertarGenerica(t, c, contador)) avance = true;
        }
    }

    QMap<QString, int> Filas(int c) {
        QMap<QString, int> r;
        for (const QString& t : TablasConComunidad()) r[t] = FilasDe(t, c);
        r["COMUNIDAD"] = Contar(QString("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = %1").arg(c));
        const QString hijos =
            "SELECT COUNT(*) FROM %1 X WHERE EXISTS (SELECT 1 FROM %2 WHERE CODCOMUNIDAD = %3 AND %4)";
        r["ATRIVAR_R*"] = Contar(hijos.arg("ATRIVAR_R", "VOLUNTA V").arg(c).arg("V.CODRECAUDACION = X.CODRECAUDACION"));
        r["ATRIVAR_GASTOS*"] = Contar(QString("SELECT COUNT(*) FROM ATRIVAR_GASTOS G JOIN ATRIVAR_R R ON "
                                              "R.CODTRIVAR_R = G.CODTRIVAR_R JOIN VOLUNTA V ON V.CODRECAUDACION = "
                                              "R.CODRECAUDACION WHERE V.CODCOMUNIDAD = %1").arg(c));
        r["MOVIMIENTOS*"] = Contar(hijos.arg("COMUN_CUENTASCLIENTEMVTO", "COMUN_CUENTASCLIENTE K").arg(c).arg(
            "K.CODIGO = X.CODCUENTACLIENTE"));
        r["PRUEBA_COLGADA*"] = Contar(hijos.arg("PRUEBA_COLGADA", "PRUEBA_A_PADRE P").arg(c).arg("P.CODIGO = X.PADRE"));
        return r;
    }
};

}  // namespace

TEST_F(EliminaComunidad, BorraSusFilasDeCadaTablaYNadaDeLaOtra) {
    const QMap<QString, int> antes1 = Filas(1), antes2 = Filas(2);
    // The seed reached every table, so the deletion is tried on all of them.
    for (auto it = antes1.begin(); it != antes1.end(); ++it) EXPECT_GT(it.value(), 0) << it.key().toStdString();

    EliminarComunidad(1, MaquinaActual());

    const QMap<QString, int> despues1 = Filas(1);
    for (auto it = despues1.begin(); it != despues1.end(); ++it) {
        if (kConservadas.contains(it.key()))
            EXPECT_EQ(it.value(), antes1[it.key()]) << it.key().toStdString() << " outlives the community";
        else
            EXPECT_EQ(it.value(), 0) << it.key().toStdString();
    }
    const QMap<QString, int> despues2 = Filas(2);
    for (auto it = antes2.begin(); it != antes2.end(); ++it)
        EXPECT_EQ(despues2.value(it.key()), it.value()) << it.key().toStdString() << ": the other community keeps every row";
    // No row is left without its parent.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM ATRIVAR_R R WHERE NOT EXISTS (SELECT 1 FROM VOLUNTA V "
                     "WHERE V.CODRECAUDACION = R.CODRECAUDACION)"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM ATRIVAR_GASTOS G WHERE NOT EXISTS (SELECT 1 FROM ATRIVAR_R R "
                     "WHERE R.CODTRIVAR_R = G.CODTRIVAR_R)"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO M WHERE NOT EXISTS (SELECT 1 FROM "
                     "COMUN_CUENTASCLIENTE K WHERE K.CODIGO = M.CODCUENTACLIENTE)"), 0);
    // The deletion was committed: another workstation sees it at once.
    Consulta otro(otroPuesto().datos, otroPuesto().transacion, "SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 1");
    ASSERT_TRUE(otro.abrirPrimera());
    EXPECT_EQ(otro.campo(0).asInt(), 0);
}

TEST_F(EliminaComunidad, UnErrorLoDejaTodoComoEstaba) {
    // A table of no community holds on to one of its receipts: the receipts cannot go.
    Ejecutar("INSERT INTO PRUEBA_BLOQUEO (CODRECAUDACION) VALUES (1002)");
    commit();
    const QMap<QString, int> antes = Filas(1);
    EXPECT_THROW(EliminarComunidad(1, MaquinaActual()), ErrorBD);
    EXPECT_EQ(Filas(1), antes);
    dm->transacion.rollbackRetaining();
    EXPECT_EQ(Filas(1), antes) << "nothing was committed either";
}

TEST_F(EliminaComunidad, CadaTablaConComunidadTieneUnIndicePorElla) {
    // Without one, deleting a community would read the whole table, however small the
    // community.
    auto q = dm->NuevaConsulta(
        "SELECT TRIM(RF.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS RF JOIN RDB$RELATIONS R "
        "ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME WHERE RF.RDB$FIELD_NAME = 'CODCOMUNIDAD' "
        "AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL AND COALESCE(R.RDB$RELATION_TYPE, 0) = 0 "
        "AND NOT EXISTS (SELECT 1 FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
        "WHERE I.RDB$RELATION_NAME = RF.RDB$RELATION_NAME AND S.RDB$FIELD_POSITION = 0 "
        "AND S.RDB$FIELD_NAME = 'CODCOMUNIDAD') ORDER BY 1");
    q->open();
    QStringList sinIndice;
    while (q->next())
        if (!kConservadas.contains(q->campo(0).asString())) sinIndice << q->campo(0).asString();
    EXPECT_TRUE(sinIndice.isEmpty()) << sinIndice.join(", ").toStdString();
}
