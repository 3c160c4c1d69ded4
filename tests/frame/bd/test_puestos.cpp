// Two workstations on one database: a row read by one and changed by the other is never
// overwritten from the stale copy; the database's refusals reach the user in Spanish; an idle
// workstation gives its transaction back.
#include "BdPrueba.h"
#include "GrabacionFila.h"
#include "ModeloConsulta.h"
#include <QElapsedTimer>
#include <QTest>

namespace {
class Puestos : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        dm->datos.ejecutarDirecto(
            "create table FICHA (ID integer not null primary key, TELEFONO varchar(20), FAX varchar(20), "
            "NOMBRE varchar(10), LOGO blob sub_type 0, NOTA blob sub_type 1, GRUPO integer, MOMENTO timestamp)");
        dm->datos.ejecutarDirecto(
            "create table LINEA (ID integer not null primary key, FICHA integer not null references FICHA(ID))");
        Consulta q(dm->datos, dm->transacion,
                   "insert into FICHA (ID, TELEFONO, FAX, NOMBRE, LOGO, NOTA, GRUPO, MOMENTO) values "
                   "(:ID, '1', '2', 'x', :LOGO, 'nota', 1, cast('2024-05-06 10:11:12.3456' as timestamp))");
        for (int id : {1, 2}) q.bind("ID", id).bind("LOGO", QByteArray("\x01\x02logo", 6)).execute();
        commit();
    }
    // A record editor's dataset on FICHA at one workstation.
    std::unique_ptr<DatasetEditable> editor(Tdm& d) {
        auto ds = std::make_unique<DatasetEditable>(d.datos, d.transacion);
        ds->setSelectSql("select * from FICHA order by ID");
        ds->setModifySql("update FICHA set ID = :ID, TELEFONO = :TELEFONO, FAX = :FAX, NOMBRE = :NOMBRE, "
                         "LOGO = :LOGO, NOTA = :NOTA, MOMENTO = :MOMENTO where ID = :OLD_ID");
        ds->setDeleteSql("delete from FICHA where ID = :OLD_ID");
        ds->setCampoClave("ID");
        ds->open();
        return ds;
    }
    QString leer(Tdm& d, const QString& sql) {
        d.transacion.commitRetaining();
        Consulta q(d.datos, d.transacion, sql);
        return q.abrirPrimera() ? q.campo(0).asString() : QString("<ninguna>");
    }
};
}

// Workstation A and workstation B both read the row; A saves first, B saves from its older copy.
TEST_F(Puestos, UnaCopiaAntiguaNoDeshaceLoQueGraboOtroPuesto) {
    struct Caso {
        const char* que;
        std::function<void(DatasetEditable&)> a;   // what A does and saves
        const char* campoB;                          // what B then changes
        const char* valorB;
        const char* comprobar;                       // A's work, read afterwards
        const char* esperado;
    };
    const std::vector<Caso> casos = {
        {"A cambia el teléfono, B el fax", [](DatasetEditable& a) { a.setValor("TELEFONO", "111"); },
         "FAX", "222", "select TELEFONO || '/' || FAX from FICHA where ID = 1", "111/2"},
        {"los dos cambian el mismo dato", [](DatasetEditable& a) { a.setValor("FAX", "A"); }, "FAX", "B",
         "select FAX from FICHA where ID = 1", "A"},
        {"A borra la ficha, B la edita", [](DatasetEditable& a) { a.borrar(); }, "NOMBRE", "nuevo",
         "select count(*) from FICHA where ID = 1", "0"},
    };
    for (size_t i = 0; i < casos.size(); ++i) {
        const Caso& c = casos[i];
        SCOPED_TRACE(c.que);
        if (i > 0) {   // fresh databases for each case
            TearDown();
            SetUp();
        }
        auto a = editor(otroPuesto());
        auto b = editor(*dm);
        c.a(*a);
        a->aplicarCambios();
        b->setValor(c.campoB, c.valorB);
        try {
            b->aplicarCambios();
            ADD_FAILURE() << "la copia antigua se grabó";
        } catch (const ErrorBD& e) {
            EXPECT_TRUE(e.esCambiadoEnOtroPuesto());
            EXPECT_EQ(e.explicacion(), QString::fromUtf8(TextosErrorBD::kCambiadoEnOtroPuesto));
        }
        EXPECT_EQ(leer(*dm, c.comprobar), c.esperado);
        // What B typed is still there, and reading again brings the other workstation's row.
        EXPECT_EQ(b->valor(c.campoB).toString(), c.valorB);
        EXPECT_TRUE(b->cambiosPendientes());
        b->cancelarCambios();
        EXPECT_FALSE(b->cambiosPendientes());
        EXPECT_FALSE(b->desfasado());
        if (b->localizar("ID", 1)) {
            b->setValor(c.campoB, c.valorB);
            EXPECT_NO_THROW(b->aplicarCambios());
        }
    }
}

TEST_F(Puestos, SoloSeEscribeLoCambiadoYLasColumnasLeidasSeComprueban) {
    // A blob, and a moment finer than the millisecond it is read with, among the columns checked
    // and written back unchanged do not stop a save.
    auto a = editor(*dm);
    a->setValor("NOMBRE", "nuevo");
    a->aplicarCambios();
    EXPECT_EQ(leer(otroPuesto(), "select NOMBRE from FICHA where ID = 1"), "nuevo");
    EXPECT_EQ(leer(*dm, "select octet_length(LOGO) from FICHA where ID = 1"), "6");

    const QStringList campos{"ID", "TELEFONO", "FAX", "EXTRA"};
    const QVector<QVariant> originales{1, "1", QVariant(), "e"};
    struct Caso {
        const char* sql;
        QVector<QVariant> valores;
        QStringList columnas;
        const char* esperado;
    };
    const std::vector<Caso> casos = {
        {"update FICHA set ID = :ID, TELEFONO = :TELEFONO, FAX = :FAX where ID = :OLD_ID", {1, "9", QVariant(), "e"}, {},
         "update FICHA set TELEFONO = :TELEFONO WHERE (ID = :OLD_ID) AND ID IS NOT DISTINCT FROM :OLD_ID AND "
         "TELEFONO IS NOT DISTINCT FROM :OLD_TELEFONO AND FAX IS NOT DISTINCT FROM :OLD_FAX"},
        // A null that became a value is a change; an expression is written as it stands.
        {"UPDATE FICHA f SET FAX = :FAX, NOTA = COALESCE(:EXTRA, NOTA) WHERE f.ID = :OLD_ID", {1, "1", "x", "e"}, {},
         "UPDATE FICHA f SET FAX = :FAX, NOTA = COALESCE(:EXTRA, NOTA) WHERE (f.ID = :OLD_ID) AND FAX IS NOT DISTINCT FROM :OLD_FAX"},
        // A field read from an expression (no column of its own) is written but not compared.
        {"update FICHA set TELEFONO = :TELEFONO, FAX = :FAX where ID = :OLD_ID", {1, "9", "x", "e"}, {"ID", "", "FAX", ""},
         "update FICHA set TELEFONO = :TELEFONO, FAX = :FAX WHERE (ID = :OLD_ID) AND FAX IS NOT DISTINCT FROM :OLD_FAX"},
        // Nothing it writes has changed: no statement at all.
        {"update FICHA set TELEFONO = :TELEFONO where ID = :OLD_ID", {1, "1", "x", "e"}, {}, ""},
        // Without a condition of its own the checks become the condition.
        {"update FICHA set TELEFONO = :TELEFONO", {1, "2", QVariant(), "e"}, {},
         "update FICHA set TELEFONO = :TELEFONO WHERE TELEFONO IS NOT DISTINCT FROM :OLD_TELEFONO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(SentenciaModificacion(c.sql, FilaGrabada{campos, c.valores, originales, c.columnas}), c.esperado);
    }
}

// A delete compares what the modify statement on the same table compares.
TEST_F(Puestos, UnBorradoComparaLasColumnasDeLaModificacion) {
    const QStringList campos{"ID", "TELEFONO", "MOMENTO", "CALC"};
    const QVector<QVariant> valores{1, "1", QDateTime(QDate(2024, 5, 6), QTime(10, 11, 12, 345)), 7};
    const QStringList columnas{"ID", "TELEFONO", "MOMENTO", ""};
    const FilaGrabada fila{campos, valores, valores, columnas};
    const char* modificar = "update FICHA f set f.TELEFONO = :TELEFONO, MOMENTO = :MOMENTO, NOMBRE = :CALC where f.ID = :OLD_ID";
    struct Caso {
        const char* borrar;
        const char* modificar;
        const char* esperado;
    };
    const std::vector<Caso> casos = {
        {"delete from FICHA where ID = :OLD_ID", modificar,
         "delete from FICHA WHERE (ID = :OLD_ID) AND TELEFONO IS NOT DISTINCT FROM :OLD_TELEFONO AND "
         "(MOMENTO IS NOT DISTINCT FROM :OLD_MOMENTO OR (MOMENTO >= CAST(:OLD_MOMENTO AS TIMESTAMP) AND "
         "MOMENTO < DATEADD(MILLISECOND, 1, CAST(:OLD_MOMENTO AS TIMESTAMP))))"},
        // Another table's modify statement, or none: the delete runs as written.
        {"delete from FICHA where ID = :OLD_ID", "update LINEA set FICHA = :TELEFONO where ID = :OLD_ID",
         "delete from FICHA where ID = :OLD_ID"},
        {"DELETE FROM FICHA WHERE ID = :OLD_ID", "", "DELETE FROM FICHA WHERE ID = :OLD_ID"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.borrar);
        EXPECT_EQ(SentenciaBorrado(c.borrar, c.modificar, fila), c.esperado);
    }
    // Run: the moment read to the millisecond still matches its finer column.
    auto ds = editor(*dm);
    ds->borrar();
    EXPECT_NO_THROW(ds->aplicarCambios());
    EXPECT_EQ(leer(*dm, "select count(*) from FICHA"), "1");
    // The other workstation changed the blob: the stale copy is not deleted.
    auto b = editor(*dm);
    Tdm& otro = otroPuesto();
    Consulta(otro.datos, otro.transacion, "update FICHA set LOGO = 'otro' where ID = 2").execute();
    otro.transacion.commitRetaining();
    b->borrar();
    EXPECT_THROW(b->aplicarCambios(), ErrorBD);
    EXPECT_EQ(leer(*dm, "select count(*) from FICHA"), "1");
}

TEST_F(Puestos, UnaGrabacionQueTocariaVariasFilasNoSeHace) {
    auto ds = editor(*dm);
    ds->setModifySql("update FICHA set TELEFONO = :TELEFONO where GRUPO = :OLD_GRUPO");
    ds->setValor("TELEFONO", "9");
    try {
        ds->aplicarCambios();
        FAIL();
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(e.esCambiadoEnOtroPuesto());
        EXPECT_TRUE(e.detalle().contains("2 filas")) << e.mensaje().toStdString();
    }
    EXPECT_EQ(leer(*dm, "select count(*) from FICHA where TELEFONO = '9'"), "0");
}

TEST_F(Puestos, LoAplicadoSeConfirmaEnSeguidaSalvoDentroDeUnaUnidadMayor) {
    Tdm& otro = otroPuesto();
    auto ds = editor(*dm);
    ds->primero();
    ds->borrar();
    ds->aplicarCambios();
    // The other workstation sees the deletion at once and may take the row's key again.
    EXPECT_EQ(leer(otro, "select count(*) from FICHA where ID = 1"), "0");
    Consulta ins(otro.datos, otro.transacion, "insert into FICHA (ID) values (1)");
    EXPECT_NO_THROW(ins.execute());
    otro.transacion.commitRetaining();

    // Inside a caller's unit, the unit decides: rolled back, nothing of the apply remains.
    ds->releer();
    ds->localizar("ID", 2);
    {
        GuardaSavepoint sp(dm->transacion);
        ds->setValor("NOMBRE", "unidad");
        ds->aplicarCambios();
        EXPECT_EQ(leer(otro, "select NOMBRE from FICHA where ID = 2"), "x");
    }
    dm->transacion.rollbackRetaining();
    EXPECT_EQ(leer(*dm, "select NOMBRE from FICHA where ID = 2"), "x");
}

TEST_F(Puestos, LosErroresDeLaBaseLleganEnCastellanoConElTextoDelServidor) {
    Tdm& otro = otroPuesto();
    // A row being changed (not committed) at the other workstation.
    Consulta bloqueo(otro.datos, otro.transacion, "update FICHA set FAX = 'otro' where ID = 2");
    bloqueo.execute();
    // A third workstation whose connection is cut by the server.
    Tdm cortado;
    cortado.AbrirBasesDatos(carpeta());
    dm = dm_.get();
    Consulta id(cortado.datos, cortado.transacion, "select CURRENT_CONNECTION from RDB$DATABASE");
    ASSERT_TRUE(id.abrirPrimera());
    const int conexion = id.campo(0).asInt();

    struct Caso {
        const char* que;
        QString explicacion;
        std::function<void()> accion;
        std::function<bool(const ErrorBD&)> tipo;
    };
    const std::vector<Caso> casos = {
        {"bloqueo", QString::fromUtf8(TextosErrorBD::kBloqueo),
         [&] { Consulta(dm->datos, dm->transacion, "update FICHA set FAX = 'yo' where ID = 2").execute(); },
         [](const ErrorBD& e) { return e.esConflictoBloqueo(); }},
        {"clave repetida", QString::fromUtf8(TextosErrorBD::kClaveUnica),
         [&] { Consulta(dm->datos, dm->transacion, "insert into FICHA (ID) values (1)").execute(); },
         [](const ErrorBD& e) { return e.esClaveUnica(); }},
        {"referencia", QString::fromUtf8(TextosErrorBD::kClaveAjena),
         [&] { Consulta(dm->datos, dm->transacion, "insert into LINEA (ID, FICHA) values (1, 99)").execute(); },
         [](const ErrorBD& e) { return e.esClaveAjena(); }},
        // The length the field admits is said.
        {"demasiado largo",
         QString::fromUtf8("Uno de los datos es más largo de lo que admite su campo, que admite como mucho 10 "
                           "caracteres. Acórtelo y vuelva a intentarlo."),
         [&] {
             Consulta q(dm->datos, dm->transacion, "update FICHA set NOMBRE = :N where ID = 1");
             q.bind("N", QString(30, 'n')).execute();
         },
         [](const ErrorBD& e) { return e.esValorDemasiadoLargo(); }},
        // A quota of 500,000 million spread by coefficient weights (the receipts' largest product)
        // and an amount past what NUMERIC(18,4) holds.
        {"desbordamiento de un cálculo", QString::fromUtf8(TextosErrorBD::kDesbordamiento),
         [&] {
             Consulta q(dm->datos, dm->transacion, "select cast(:C as bigint) * 333333 from RDB$DATABASE");
             q.bind("C", Q_INT64_C(50000000000000)).abrirPrimera();
         },
         [](const ErrorBD& e) { return e.esDesbordamiento(); }},
        {"importe fuera de rango", QString::fromUtf8(TextosErrorBD::kDesbordamiento),
         [&] {
             Consulta q(dm->datos, dm->transacion, "select cast(:I as numeric(18,4)) * 10000 from RDB$DATABASE");
             q.bind("I", QVariant::fromValue(Money::of("900000000000"))).abrirPrimera();
         },
         [](const ErrorBD& e) { return e.esDesbordamiento(); }},
        {"conexión perdida", QString::fromUtf8(TextosErrorBD::kConexionPerdida),
         [&] {
             Consulta k(dm->datos, dm->transacion, "delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID");
             k.bind("ID", conexion).execute();
             dm->transacion.commitRetaining();
             Consulta(cortado.datos, cortado.transacion, "select count(*) from FICHA").abrirPrimera();
         },
         [](const ErrorBD& e) { return e.esConexionPerdida(); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        try {
            c.accion();
            ADD_FAILURE() << "sin error";
        } catch (const ErrorBD& e) {
            EXPECT_TRUE(c.tipo(e));
            EXPECT_EQ(e.explicacion(), c.explicacion);
            EXPECT_FALSE(e.detalle().isEmpty());
            // The user reads the explanation first, and the server's words as its detail.
            EXPECT_TRUE(e.mensaje().startsWith(e.explicacion()));
            EXPECT_TRUE(e.mensaje().contains(e.detalle().section('\n', 0, 0).simplified()));
        }
    }
    // A location whose database file is not there: said in Spanish, with the file named.
    BaseDatos falta;
    falta.setCadena(carpeta() + "/DATOS/no_existe.IB");
    falta.setUsuario(dm->datos.usuario(), dm->datos.clave());
    try {
        falta.conectar();
        ADD_FAILURE() << "conectó";
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(e.esArchivoNoEncontrado());
        EXPECT_EQ(e.explicacion(),
                  QString::fromUtf8(TextosErrorBD::kBaseNoEncontrada).arg("\"" + carpeta() + "/DATOS/no_existe.IB\""));
        EXPECT_FALSE(e.detalle().isEmpty());
    }
    // An error without an explanation of its own keeps the server's text as it is.
    try {
        Consulta(dm->datos, dm->transacion, "select * from NO_EXISTE").open();
        FAIL();
    } catch (const ErrorBD& e) {
        EXPECT_TRUE(e.detalle().isEmpty());
        EXPECT_TRUE(e.mensaje().contains("NO_EXISTE"));
    }
    otro.transacion.rollbackRetaining();
}

TEST_F(Puestos, UnPuestoInactivoDevuelveSuTransaccionYLasListasSiguen) {
    Tdm& otro = otroPuesto();
    auto transaccionMasAntigua = [&] {
        otro.transacion.commit();   // a new transaction, with a new look at the server
        // Commit-retaining moves the oldest active number on but keeps the oldest snapshot,
        // which is what holds garbage collection back, at the start of the transaction.
        Consulta q(otro.datos, otro.transacion, "select MINVALUE(MON$OLDEST_ACTIVE, MON$OLDEST_SNAPSHOT) from MON$DATABASE");
        return q.abrirPrimera() ? q.campo(0).asInt64() : -1;
    };
    auto actual = [&] {
        Consulta q(dm->datos, dm->transacion, "select CURRENT_TRANSACTION from RDB$DATABASE");
        return q.abrirPrimera() ? q.campo(0).asInt64() : -1;
    };
    // A list open on more rows than its first block, half read.
    for (int id = 3; id < 3 + 2 * ModeloConsulta::kPrimerBloque; ++id)
        Consulta(dm->datos, dm->transacion, "insert into FICHA (ID) values (" + QString::number(id) + ")").execute();
    commit();
    ModeloConsulta lista(dm->datos, dm->transacion);
    lista.setSql("select ID from FICHA order by ID");
    lista.abrir();
    ASSERT_EQ(lista.rowCount(), ModeloConsulta::kPrimerBloque);

    const qint64 vieja = actual();
    EXPECT_LE(transaccionMasAntigua(), vieja);

    // Pending work keeps the transaction: an uncommitted write, or a cursor someone is reading.
    Consulta(dm->datos, dm->transacion, "update FICHA set FAX = 'p' where ID = 1").execute();
    EXPECT_FALSE(dm->RenovarTransaccion());
    commit();
    {
        Consulta leyendo(dm->datos, dm->transacion, "select ID from FICHA");
        leyendo.open();
        EXPECT_FALSE(dm->RenovarTransaccion());
    }
    EXPECT_LE(transaccionMasAntigua(), vieja);

    ASSERT_TRUE(dm->RenovarTransaccion());
    EXPECT_GT(transaccionMasAntigua(), vieja);
    // The list goes on where it was, with the rows it showed.
    EXPECT_EQ(lista.valor(0, "ID").toInt(), 1);
    lista.fetchAll();
    ASSERT_EQ(lista.rowCount(), 2 + 2 * ModeloConsulta::kPrimerBloque);
    for (int i = 0; i < lista.rowCount(); ++i) ASSERT_EQ(lista.valor(i, "ID").toInt(), i + 1);

    // The quiet moment comes by itself once nothing is written for the set time.
    dm->setSegundosInactividad(1);
    const qint64 antes = actual();
    QElapsedTimer reloj;
    reloj.start();
    while (actual() == antes && reloj.elapsed() < 5000) QTest::qWait(100);
    EXPECT_NE(actual(), antes);
}
