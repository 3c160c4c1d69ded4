// The data layer against a real database: parameters, values, transactions, savepoints,
// procedures, cached updates and the grid model.
#include "BdPrueba.h"
#include "Esquema.h"
#include "FormatoRegion.h"
#include "ModeloConsulta.h"
#include <QElapsedTimer>
#include <QTest>

namespace {
// Fixture for the data layer tests: each test gets the base connection from BdPrueba plus the
// PRUEBA and DETALLE tables built in SetUp.
class Datos : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // PRUEBA has one column of each kind the value tests round-trip: integer, varchar, char,
        // numeric at two precisions, date, timestamp, text blob, binary blob and a one-character
        // flag.
        dm->datos.ejecutarDirecto(
            "create table PRUEBA (ID integer not null primary key, NOMBRE varchar(40), "
            "CODIGO char(6), IMPORTE numeric(18,4), FECHA date, MOMENTO timestamp, "
            "NOTA blob sub_type 1, FOTO blob sub_type 0, COEF numeric(9,4), ACTIVA char(1))");
        // DETALLE references PRUEBA, so inserting a detail for a missing parent gives the
        // foreign-key error checked in ErroresConElTextoDelServidor.
        dm->datos.ejecutarDirecto(
            "create table DETALLE (ID integer not null primary key, PADRE integer not null "
            "references PRUEBA(ID), TEXTO varchar(20))");
    }
    void insertar(int id, const QString& nombre) {
        Consulta q(dm->datos, dm->transacion, "insert into PRUEBA (ID, NOMBRE) values (:id, :nombre)");
        q.bind("id", id).bind("nombre", nombre).execute();
    }
    // Runs a single-value count on the given workstation's connection and transaction; returns -1
    // when the query yields no row, so a missing row cannot pass for zero.
    int contar(Tdm& d, const QString& sql) {
        Consulta q(d.datos, d.transacion, sql);
        return q.abrirPrimera() ? q.campo(0).asInt() : -1;
    }
};
}

// Parameter names are collected upper-cased, one entry per occurrence (UNO appears twice), and
// each becomes "?"; a colon inside single quotes, double-quoted identifiers, line comments or
// block comments is left untouched.
TEST(ParametrizarSql, NombresFueraDeComillasYComentarios) {
    auto p = ParametrizarSql("select ':no' as a, \"x:y\" from t -- :nada\n"
                             "where a = :uno and b = :Dos /* :tampoco */ or c = :uno||'x'");
    EXPECT_EQ(p.nombres, QStringList({"UNO", "DOS", "UNO"}));
    EXPECT_EQ(p.sql, "select ':no' as a, \"x:y\" from t -- :nada\n"
                     "where a = ? and b = ? /* :tampoco */ or c = ?||'x'");
    // The colon in the quoted time literal is not a parameter, so a query with no named markers
    // yields an empty name list.
    EXPECT_TRUE(ParametrizarSql("select cast(x as time) from t where h = '10:30'").nombres.isEmpty());
}

TEST_F(Datos, ValoresDeIdaYVuelta) {
    // 100000 bytes with the pattern i*7, truncated to char, so the blob holds zero bytes and every
    // byte value and must come back byte for byte.
    QByteArray foto(100000, '\0');
    for (int i = 0; i < foto.size(); ++i) foto[i] = char(i * 7);
    Consulta ins(dm->datos, dm->transacion,
                 "insert into PRUEBA (ID, NOMBRE, CODIGO, IMPORTE, FECHA, MOMENTO, NOTA, FOTO, COEF, ACTIVA) "
                 "values (:id, :nombre, :codigo, :importe, :fecha, :momento, :nota, :foto, :coef, :activa)");
    // The name has an apostrophe and non-ASCII letters, the amount uses all 18 digits with 4
    // decimals and is negative, and the timestamp carries milliseconds, so each must survive the
    // trip unchanged.
    ins.bind("id", 1).bind("nombre", QString::fromUtf8("O'Donnell Ñúñez")).bind("codigo", "AB")
        .bind("importe", QVariant::fromValue(Money::of("-123456789012.3456")))
        .bind("fecha", QDate(1858, 11, 17)).bind("momento", QDateTime(QDate(2026, 12, 15), QTime(13, 45, 30, 120)))
        .bind("nota", QString::fromUtf8("línea 1\nlínea 2")).bind("foto", foto)
        .bind("coef", QVariant::fromValue(Money::of("12.3456"))).bind("activa", true);
    ins.execute();
    EXPECT_EQ(ins.filasAfectadas(), 1);

    Consulta q(dm->datos, dm->transacion, "select * from PRUEBA where ID = :id");
    // Bound as ":ID" while the SQL says ":id": binding accepts a leading colon and ignores case.
    q.bind(":ID", 1);
    ASSERT_TRUE(q.abrirPrimera());
    EXPECT_EQ(q["NOMBRE"].asString(), QString::fromUtf8("O'Donnell Ñúñez"));
    EXPECT_EQ(q["CODIGO"].asString(), "AB");                 // CHAR comes back without padding
    EXPECT_EQ(q["IMPORTE"].asMoney(), Money::of("-123456789012.3456"));
    EXPECT_EQ(q["IMPORTE"].toVariant().value<Money>(), Money::of("-123456789012.3456"));
    EXPECT_EQ(q["FECHA"].asDate(), QDate(1858, 11, 17));
    EXPECT_EQ(q["MOMENTO"].asDateTime(), QDateTime(QDate(2026, 12, 15), QTime(13, 45, 30, 120)));
    EXPECT_EQ(q["NOTA"].toVariant().toString(), QString::fromUtf8("línea 1\nlínea 2"));
    EXPECT_EQ(q["FOTO"].asBlob(), foto);
    EXPECT_EQ(q["COEF"].asMoney(), Money::of("12.3456"));
    // The flag was bound as true and is stored as "S", and asBool reads that back as true.
    EXPECT_EQ(q["ACTIVA"].asString(), "S");
    EXPECT_TRUE(q["ACTIVA"].asBool());
    // Asking for a field the result does not have throws rather than returning an empty value.
    EXPECT_THROW(q["NOEXISTE"], ErrorBD);

    // NULLs and a value given as text where the column is a number.
    Consulta n(dm->datos, dm->transacion, "insert into PRUEBA (ID, NOMBRE, IMPORTE) values (:id, :n, :i)");
    // The ID is given as the text "2" for an integer column and the server converts it; bindNull
    // sends SQL NULL for both other fields.
    n.bind("id", "2").bindNull("n").bindNull("i").execute();
    Consulta sinFecha(dm->datos, dm->transacion, "update PRUEBA set FECHA = :f, MOMENTO = :m where ID = 2");
    sinFecha.bind("f", QDate()).bind("m", QDateTime()).execute();   // empty dates are NULL
    EXPECT_TRUE(valor("select count(*) from PRUEBA where ID = 2 and FECHA is null and MOMENTO is null").toInt() == 1);
    Consulta r(dm->datos, dm->transacion, "select NOMBRE, IMPORTE from PRUEBA where ID = 2");
    ASSERT_TRUE(r.abrirPrimera());
    EXPECT_TRUE(r.campo(0).isNull());
    EXPECT_TRUE(r.campo(1).toVariant().isNull());
    // Reading a NULL numeric as money gives a default-constructed Money, not an error.
    EXPECT_EQ(r.campo(1).asMoney(), Money());
}

TEST_F(Datos, ErroresConElTextoDelServidor) {
    Consulta q(dm->datos, dm->transacion, "select * from NO_EXISTE");
    try {
        q.open();
        FAIL() << "debía fallar";
    } catch (const ErrorBD& e) {
        // The exception message carries the server's text, which names the missing table.
        EXPECT_TRUE(e.mensaje().contains("NO_EXISTE")) << e.mensaje().toStdString();
    }
    insertar(1, "uno");
    try {
        insertar(1, "otra vez");
        FAIL();
    } catch (const ErrorBD& e) {
        // A repeated primary key is classified as a unique-key error and not as a foreign-key one.
        EXPECT_TRUE(e.esClaveUnica());
        EXPECT_FALSE(e.esClaveAjena());
    }
    Consulta d(dm->datos, dm->transacion, "insert into DETALLE (ID, PADRE) values (1, 99)");
    try {
        d.execute();
        FAIL();
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(e.esClaveAjena());
    }
    // A text longer than its column is refused by the server, not cut.
    Consulta largo(dm->datos, dm->transacion, "update PRUEBA set CODIGO = :c where ID = 1");
    // Seven characters for CHAR(6), one over the limit.
    largo.bind("c", "1234567");
    EXPECT_THROW(largo.execute(), ErrorBD);
    Consulta falta(dm->datos, dm->transacion, "update PRUEBA set NOMBRE = :n where ID = :id");
    falta.bind("n", "x");
    // ":id" is never bound, so executing fails instead of running with an empty key.
    EXPECT_THROW(falta.execute(), ErrorBD);
}

// One prepared statement run row after row with texts of every length up to the column's
// (empty, multi-byte, exactly full, CHAR and VARCHAR) keeps each value whole, and a text one
// character too long is still the server's error, also after shorter ones.
TEST_F(Datos, TextosDeLongitudVariableEnUnaSentenciaPreparada) {
    // 39 copies of a two-byte UTF-8 letter plus "z" fill NOMBRE's 40 characters exactly, so the
    // column's limit is counted in characters.
    const QString lleno = QString(39, QChar(0x00D1)) + "z";   // 40 characters, 80 bytes
    // Empty, short, multi-byte, full and partly full values alternate, so a value can only come
    // back whole if each row uses its own length and not the previous row's.
    const QStringList nombres{"", "ab", lleno, QString::fromUtf8("ñú"), QString(40, 'x'), "", lleno.left(33)};
    const QStringList codigos{"A", "", "123456", QString::fromUtf8("ÑÑÑÑÑÑ"), "B", "12", ""};
    Consulta ins(dm->datos, dm->transacion, "insert into PRUEBA (ID, NOMBRE, CODIGO) values (:id, :n, :c)");
    // The same prepared statement is re-bound and executed for each of the seven rows.
    for (int i = 0; i < nombres.size(); ++i) ins.bind("id", i + 1).bind("n", nombres[i]).bind("c", codigos[i]).execute();
    Consulta q(dm->datos, dm->transacion, "select NOMBRE, CODIGO from PRUEBA order by ID");
    q.open();
    for (int i = 0; i < nombres.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.campo(0).asString(), nombres[i]);
        EXPECT_EQ(q.campo(1).asString(), codigos[i]);
    }
    EXPECT_FALSE(q.next());
    q.close();
    // Both texts are 41 characters, one over the column, one multi-byte and one ASCII.
    for (const QString& n : {lleno + "z", QString(41, 'x')}) {
        try {
            ins.bind("id", 100).bind("n", n).bind("c", "A").execute();
            ADD_FAILURE() << "sin error para " << n.size() << " caracteres";
        } catch (const ErrorBD& e) {
            EXPECT_TRUE(e.esValorDemasiadoLargo()) << e.mensaje().toStdString();
        }
    }
    // After the two refused rows the same statement still inserts, so a failed execute leaves it
    // usable.
    ins.bind("id", 100).bind("n", "corto").bind("c", "A").execute();
    // Seven rows from the loop plus the "corto" row give 8.
    EXPECT_EQ(contar(*dm, "select count(*) from PRUEBA"), nombres.size() + 1);
}

TEST_F(Datos, OtroPuestoSoloVeLoConfirmadoYElBloqueoFallaEnSeguida) {
    insertar(1, "uno");
    Tdm& otro = otroPuesto();
    // The insert is not committed yet, so the second workstation's own transaction sees no rows.
    EXPECT_EQ(contar(otro, "select count(*) from PRUEBA"), 0);
    commit();
    EXPECT_EQ(contar(otro, "select count(*) from PRUEBA"), 1);

    Consulta mia(dm->datos, dm->transacion, "update PRUEBA set NOMBRE = 'mío' where ID = 1");
    mia.execute();
    Consulta suya(otro.datos, otro.transacion, "update PRUEBA set NOMBRE = 'suyo' where ID = 1");
    QElapsedTimer t;
    t.start();
    try {
        // The row is locked by the first workstation's uncommitted update, so this write must fail
        // with a lock conflict.
        suya.execute();
        FAIL() << "el otro puesto no debía poder escribir la fila";
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(e.esConflictoBloqueo()) << e.mensaje().toStdString();
    }
    // The conflict must be reported in under two seconds, so the other workstation does not wait
    // for the lock.
    EXPECT_LT(t.elapsed(), 2000);
    dm->transacion.rollback();
    // The rollback undid the first workstation's update, so the committed name "uno" is back.
    EXPECT_EQ(contar(*dm, "select count(*) from PRUEBA where NOMBRE = 'uno'"), 1);
}

TEST_F(Datos, CommitRetainingMantieneElCursorAbierto) {
    // 600 rows so the read carries on for a long stretch after the commit-retaining at row 10.
    for (int i = 1; i <= 600; ++i) insertar(i, QString("n%1").arg(i));
    commit();
    Consulta q(dm->datos, dm->transacion, "select ID from PRUEBA order by ID");
    q.open();
    int leidas = 0;
    while (q.next()) {
        ++leidas;
        if (leidas == 10) {
            Consulta u(dm->datos, dm->transacion, "update PRUEBA set NOMBRE = 'x' where ID = 1");
            u.execute();
            // The update is committed while the cursor stays open, and the loop must still read
            // all 600 rows.
            dm->transacion.commitRetaining();
        }
    }
    EXPECT_EQ(leidas, 600);
    // The second workstation sees the update, so the commit-retaining really committed it.
    EXPECT_EQ(contar(otroPuesto(), "select count(*) from PRUEBA where NOMBRE = 'x'"), 1);
}

TEST_F(Datos, SavepointTodoONada) {
    insertar(1, "antes");
    {
        GuardaSavepoint sp(dm->transacion);
        insertar(2, "dentro");
        // The duplicate fails inside the savepoint; since confirmar() is never called, leaving the
        // scope also undoes row 2, leaving only row 1.
        EXPECT_THROW(insertar(2, "repetida"), ErrorBD);
        // no confirmar(): everything inside goes back
    }
    EXPECT_EQ(contar(*dm, "select count(*) from PRUEBA"), 1);
    {
        GuardaSavepoint sp(dm->transacion);
        insertar(3, "tres");
        // Confirmed, so row 3 stays; after the commit rows 1 and 3 give the count of 2.
        sp.confirmar();
    }
    commit();
    EXPECT_EQ(contar(otroPuesto(), "select count(*) from PRUEBA"), 2);
}

TEST_F(Datos, UnCommitCubreLasDosBases) {
    dm->dbinformes.ejecutarDirecto("create table EN_INFORMES (ID integer)");
    Consulta a(dm->datos, dm->transacion, "insert into PRUEBA (ID) values (7)");
    Consulta b(dm->dbinformes, dm->transacion, "insert into EN_INFORMES (ID) values (7)");
    a.execute();
    b.execute();
    // One rollback undoes the inserts in both the main and the reports database.
    dm->transacion.rollback();
    EXPECT_EQ(contar(*dm, "select count(*) from PRUEBA"), 0);
    Consulta c(dm->dbinformes, dm->transacion, "select count(*) from EN_INFORMES");
    ASSERT_TRUE(c.abrirPrimera());
    EXPECT_EQ(c.campo(0).asInt(), 0);
    a.execute();
    b.execute();
    // One commit makes both inserts visible to another workstation in each database.
    dm->transacion.commit();
    Tdm& otro = otroPuesto();
    EXPECT_EQ(contar(otro, "select count(*) from PRUEBA"), 1);
    Consulta d(otro.dbinformes, otro.transacion, "select count(*) from EN_INFORMES");
    ASSERT_TRUE(d.abrirPrimera());
    EXPECT_EQ(d.campo(0).asInt(), 1);
}

TEST_F(Datos, ProcedimientoPorNombre) {
    dm->datos.ejecutarDirecto(
        "create procedure SUMAR (A integer, B numeric(18,4)) returns (TOTAL numeric(18,4), TEXTO varchar(20)) as "
        "begin TOTAL = :A + :B; TEXTO = 'ok ' || :A; end");
    // The lower-case name still finds the procedure SUMAR.
    Procedimiento p(dm->datos, dm->transacion, "sumar");
    // Inputs are bound by name in any order and any case.
    p.bind("B", QVariant::fromValue(Money::of("0.5"))).bind("a", 2);
    p.ejecutar();
    // 2 + 0.5 gives 2.5.
    EXPECT_EQ(p.salida("TOTAL").asMoney(), Money::of("2.5"));
    // Output index 1 is TEXTO, the second declared output.
    EXPECT_EQ(p.salida(1).asString(), "ok 2");
    EXPECT_EQ(p.entradas(), QStringList({"A", "B"}));
    // An input the procedure does not declare is refused when it is bound.
    EXPECT_THROW(p.bind("C", 1), ErrorBD);
    // A procedure that does not exist fails at construction.
    EXPECT_THROW(Procedimiento(dm->datos, dm->transacion, "NO_EXISTE"), ErrorBD);
}

TEST_F(Datos, DatasetConCambiosEnCache) {
    insertar(1, "uno");
    insertar(2, "dos");
    commit();
    DatasetEditable ds(dm->datos, dm->transacion);
    ds.setSelectSql("select ID, NOMBRE from PRUEBA order by ID");
    ds.setInsertSql("insert into PRUEBA (ID, NOMBRE) values (:ID, :NOMBRE)");
    // OLD_ID is the key as it was loaded, so the update finds the row even if ID itself is
    // changed.
    ds.setModifySql("update PRUEBA set ID = :ID, NOMBRE = :NOMBRE where ID = :OLD_ID");
    ds.setDeleteSql("delete from PRUEBA where ID = :OLD_ID");
    ds.setCampoClave("ID");
    ds.open();
    ASSERT_EQ(ds.numFilas(), 2);
    // After open the first row is current, so this edits ID 1 and puts the dataset in the editing
    // state.
    ds.setValor("NOMBRE", "UNO");
    EXPECT_EQ(ds.estado(), DatasetEditable::Estado::Editando);
    ds.post();
    ds.insertar();
    ds.setValor("ID", 3);
    ds.setValor("NOMBRE", "tres");
    ds.post();
    // Row index 1 is ID 2, the row deleted here, which is why ID 2 is gone after the apply.
    ds.irA(1);
    ds.borrar();
    EXPECT_EQ(ds.numFilas(), 2);
    EXPECT_TRUE(ds.cambiosPendientes());
    // Nothing reaches the database until the changes are applied.
    EXPECT_EQ(contar(*dm, "select count(*) from PRUEBA where NOMBRE = 'UNO'"), 0);
    ds.aplicarCambios();
    EXPECT_FALSE(ds.cambiosPendientes());
    EXPECT_EQ(contar(*dm, "select count(*) from PRUEBA where NOMBRE = 'UNO'"), 1);
    EXPECT_EQ(contar(*dm, "select count(*) from PRUEBA where ID = 2"), 0);
    EXPECT_EQ(contar(*dm, "select count(*) from PRUEBA where ID = 3"), 1);

    // A failed apply writes nothing and keeps every change in the cache.
    ds.insertar();
    ds.setValor("ID", 10);
    // Starting a second insert keeps the row with ID 10 as a pending insert, as the count of 4
    // rows shows.
    ds.insertar();
    ds.setValor("ID", 1);   // duplicate key
    ds.post();
    // ID 1 clashes with an existing key, so the apply fails.
    EXPECT_THROW(ds.aplicarCambios(), ErrorBD);
    // The ID 10 insert, queued before the failing one, is not in the database either.
    EXPECT_EQ(contar(*dm, "select count(*) from PRUEBA where ID = 10"), 0);
    EXPECT_TRUE(ds.cambiosPendientes());
    EXPECT_EQ(ds.numFilas(), 4);
    ds.cancelarCambios();
    // Discarding the cache returns to the two rows loaded from the database.
    EXPECT_EQ(ds.numFilas(), 2);
    EXPECT_FALSE(ds.cambiosPendientes());

    // Cancel of an edit restores the row.
    ds.primero();
    ds.setValor("NOMBRE", "cambiado");
    ds.cancelar();
    // cancelar restores the value the row had before the edit.
    EXPECT_EQ(ds.valor("NOMBRE").toString(), "UNO");
}

TEST_F(Datos, MaestroDetalle) {
    insertar(1, "uno");
    insertar(2, "dos");
    Consulta d(dm->datos, dm->transacion, "insert into DETALLE (ID, PADRE, TEXTO) values (:i, :p, :t)");
    d.bind("i", 1).bind("p", 1).bind("t", "a").execute();
    d.bind("i", 2).bind("p", 2).bind("t", "b").execute();
    d.bind("i", 3).bind("p", 2).bind("t", "c").execute();
    DatasetEditable maestro(dm->datos, dm->transacion);
    maestro.setSelectSql("select ID from PRUEBA order by ID");
    DatasetEditable detalle(dm->datos, dm->transacion);
    // ":ID" is filled from the current master row's ID, and the detail re-runs when the master
    // moves.
    detalle.setSelectSql("select ID, PADRE as ID_PADRE, TEXTO from DETALLE where PADRE = :ID order by ID");
    detalle.setMaestro(&maestro);
    maestro.open();
    detalle.open();
    // Master ID 1 has one detail row; after moving to ID 2 there are two, the first being "b".
    EXPECT_EQ(detalle.numFilas(), 1);
    maestro.siguiente();
    EXPECT_EQ(detalle.numFilas(), 2);
    EXPECT_EQ(detalle.valor("TEXTO").toString(), "b");
}

TEST_F(Datos, ModeloTraeFilasSegunSeNecesitan) {
    {
        Consulta q(dm->datos, dm->transacion, "insert into PRUEBA (ID, NOMBRE, IMPORTE, FECHA) values (:i, :n, :m, :f)");
        for (int i = 1; i <= 1000; ++i)
            q.bind("i", i).bind("n", QString("n%1").arg(i)).bind("m", QVariant::fromValue(Money::fromCents(i * 150)))
                .bind("f", QDate(2026, 1, 1).addDays(i)).execute();
    }
    FormatoRegion::aplicar(QString::fromUtf8("España"), QString::fromUtf8("€"));
    ModeloConsulta m(dm->datos, dm->transacion);
    m.setSql("select ID, NOMBRE, IMPORTE, FECHA from PRUEBA where ID > :desde order by ID");
    m.bind("desde", 0);
    m.setTitulo("NOMBRE", "Nombre");
    m.setVisible("ID", false);
    m.abrir();
    // Opening fetches only the first block, and more remain to be fetched.
    EXPECT_EQ(m.rowCount(), ModeloConsulta::kPrimerBloque);
    EXPECT_TRUE(m.canFetchMore({}));
    // Four selected fields minus the hidden ID leave 3 columns.
    EXPECT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Nombre");
    // Row 9 holds ID 10, and 10 × 150 cents is 1500, shown with a decimal comma as "15,00".
    EXPECT_EQ(m.data(m.index(9, m.columnaDe("IMPORTE")), Qt::DisplayRole).toString(), "15,00");
    // Row 0 holds ID 1, so its date is one day after the base date, shown day first with slashes.
    EXPECT_EQ(m.data(m.index(0, m.columnaDe("FECHA")), Qt::DisplayRole).toString(), "02/01/2026");
    EXPECT_EQ(m.valor(0, "ID").toInt(), 1);
    // IDs run 1 to 1000 in order, so ID 900 is at row 899.
    EXPECT_EQ(m.buscarFila("ID", 900), 899);
    m.fetchAll();
    EXPECT_EQ(m.rowCount(), 1000);
    EXPECT_FALSE(m.canFetchMore({}));
    // Only some fields shown, in the query's order, with one reset of the views; the hidden
    // ones stay readable by name.
    int reinicios = 0;
    QObject::connect(&m, &QAbstractItemModel::modelReset, [&] { ++reinicios; });
    // Names match case-insensitively, and the columns follow the query's order (ID before FECHA),
    // not the list's.
    m.mostrarSolo({"fecha", "ID"});
    EXPECT_EQ(reinicios, 1);
    EXPECT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.columnaDe("ID"), 0);
    EXPECT_EQ(m.columnaDe("FECHA"), 1);
    EXPECT_EQ(m.columnaDe("NOMBRE"), -1);
    // IMPORTE is no longer a column but can still be read by name.
    EXPECT_EQ(m.valor(9, "IMPORTE").value<Money>(), Money::fromCents(1500));
    m.setSql("select * from NO_EXISTE");
    EXPECT_THROW(m.abrir(), ErrorBD);
    // A failed open leaves the model empty rather than keeping the previous rows.
    EXPECT_EQ(m.rowCount(), 0);
}

TEST_F(Datos, ClavesDeProcedimientoSinRepetirEntrePuestos) {
    dm->datos.ejecutarDirecto("create sequence GEN_PRUEBA");
    dm->datos.ejecutarDirecto("create procedure CODPRUEBA returns (CODIGO integer) as "
                              "begin CODIGO = gen_id(GEN_PRUEBA, 1); end");
    commit();
    Tdm& otro = otroPuesto();
    QSet<int64_t> vistas;
    for (int i = 0; i < 50; ++i) {
        // Both workstations draw keys in alternation from the same sequence.
        vistas.insert(NuevaClave(dm->datos, dm->transacion, "CODPRUEBA"));
        vistas.insert(NuevaClave(otro.datos, otro.transacion, "CODPRUEBA"));
    }
    // Rolling back does not return drawn keys to the sequence.
    dm->transacion.rollback();   // a key drawn is never handed out again
    vistas.insert(NuevaClave(dm->datos, dm->transacion, "CODPRUEBA"));
    // 50 keys from each workstation plus one after the rollback give 101 distinct values.
    EXPECT_EQ(vistas.size(), 101);
}

TEST_F(Datos, OrdenBinarioUtf8ConU_acento) {
    dm->datos.ejecutarDirecto("create table NOMBRES (N varchar(20))");
    Consulta q(dm->datos, dm->transacion, "insert into NOMBRES values (:n)");
    for (const char* n : {"ZAPATA", "ABAD", "ÑOÑO", "ÁLVAREZ"}) q.bind("n", QString::fromUtf8(n)).execute();
    // The upper bound of a name range, padded with "Ú", takes every name in capitals.
    Consulta r(dm->datos, dm->transacion, "select count(*) from NOMBRES where N between :a and :b");
    // In binary UTF-8 order names starting with Ñ or Á sort above "Z", so only ABAD and ZAPATA
    // fall in this range.
    r.bind("a", "A").bind("b", QString("Z").leftJustified(20, QChar(0xDA)));
    ASSERT_TRUE(r.abrirPrimera());
    EXPECT_EQ(r.campo(0).asInt(), 2);
    // From the empty string up to a run of "Ú", whose UTF-8 bytes sort above those of Á and Ñ, all
    // four names are counted.
    r.bind("a", "").bind("b", QString(20, QChar(0xDA)));
    ASSERT_TRUE(r.abrirPrimera());
    EXPECT_EQ(r.campo(0).asInt(), 4);
}
