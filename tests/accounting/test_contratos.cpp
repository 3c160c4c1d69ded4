// Contracts: defaults, checks, the expiry reminder in the agenda, deletion, the browser's
// filters and its expiry rule, on a real database.
#include "AyudaContabilidad.h"
#include "ReglasContratos.h"
#include "umensajes.h"
#include <functional>

namespace {
// Checks the contract rules against a real database. The FicheroContratos fixture seeds two
// service rows, builds a contract for community 1 that passes every check, and each test changes
// fields and looks at what GrabarContrato, LeerContrato, EliminarContrato and the listing query
// leave in CONTRATOS and in the agenda table AGENDAX. The helpers count a contract's reminder rows
// and run the browser's generated SQL with its bound parameters. T turns the UTF-8 message
// constants into QString so they compare with the errors' texts.
QString T(const char* s) { return QString::fromUtf8(s); }
}

class FicheroContratos : public Contabilidad {
protected:
    // The seed rows are committed before any test builds a contract, so every save in the test
    // sees them.
    void SetUp() override {
        Contabilidad::SetUp();
        ejecutar("INSERT INTO PROVEEDORES_SERVICIOS (CODIGO, DESCRIPCION) VALUES (1, 'ASCENSORES')");
        ejecutar("INSERT INTO PROVEEDORES_SERVICIOS (CODIGO, DESCRIPCION) VALUES (2, 'SEGUROS')");
        commit();
    }
    // Starts from NuevoContrato's defaults and fills supplier, service and title. The first test
    // shows that clearing any of these makes the save fail.
    DatosContrato contrato(const QDate& alta = QDate(2024, 3, 1)) {
        DatosContrato d = NuevoContrato(1, alta);
        d.proveedor = 5;
        d.tipoServicio = 1;
        d.titulo = "mantenimiento ascensor";
        return d;
    }
    // Counts reminder rows for the contract. The tests expect 0 or 1, because a later save moves
    // the existing row instead of adding one.
    int avisos(int contrato) { return contar("SELECT COUNT(*) FROM AGENDAX WHERE COD_CONTRATO = :p1", {contrato}); }
    QDateTime inicioAviso(int contrato) {
        return uno("SELECT INICIO FROM AGENDAX WHERE COD_CONTRATO = :p1", {contrato}).toDateTime();
    }
    // The codes the browser lists for the filter.
    QList<int> listados(const FiltroContratos& f, const QDate& hoy) {
        // With false the query yields contract rows with a CODIGO column. With true, as at the end
        // of the listing test, it yields supplier and count pairs.
        const auto c = ConsultaListadoContratos(f, false, hoy);
        auto q = dm->NuevaConsulta(c.sql);
        for (const auto& [n, v] : c.parametros) q->bind(n, v);
        q->open();
        QList<int> r;
        while (q->next()) r << q->campo("CODIGO").asInt();
        return r;
    }
};

TEST_F(FicheroContratos, DefectosYComprobacionesEnSuOrden) {
    DatosContrato d = NuevoContrato(1, QDate(2024, 3, 1));
    EXPECT_EQ(d.fechaAlta, QDate(2024, 3, 1));
    EXPECT_EQ(d.fechaVencimiento, QDate(2025, 2, 24));   // 360 days, not a year
    EXPECT_FALSE(d.fechaPreAviso.isValid());
    // With no pre-notice, or one in 1900, the default is 30 days before expiry: 2025-02-24 minus
    // 30 days gives 2025-01-25. A real date is kept as given.
    EXPECT_EQ(PreAvisoAlSalirVencimiento(QDate(), d.fechaVencimiento), QDate(2025, 1, 25));
    EXPECT_EQ(PreAvisoAlSalirVencimiento(QDate(1900, 1, 1), d.fechaVencimiento), QDate(2025, 1, 25));   // "below 100"
    EXPECT_EQ(PreAvisoAlSalirVencimiento(QDate(2024, 12, 1), d.fechaVencimiento), QDate(2024, 12, 1));

    using namespace TextosContratos;
    // Each case breaks two fields but expects only the first one's message. This pins the order of
    // the checks and shows that the save stops at the first failure.
    const std::vector<std::pair<std::function<void(DatosContrato&)>, const char*>> casos = {
        {[](DatosContrato& x) { x.proveedor = 0; x.tipoServicio = 0; }, kSinProveedor},
        {[](DatosContrato& x) { x.tipoServicio = 0; x.titulo.clear(); }, kSinServicio},
        {[](DatosContrato& x) { x.titulo = " "; x.fechaAlta = QDate(); }, kSinTitulo},
        {[](DatosContrato& x) { x.fechaAlta = QDate(1899, 12, 31); x.fechaVencimiento = QDate(); }, kSinAlta},
        {[](DatosContrato& x) { x.fechaVencimiento = QDate(); }, kSinVencimiento},
    };
    for (const auto& [cambio, texto] : casos) {
        DatosContrato x = contrato();
        cambio(x);
        try {
            // Reaching the next line means the save was accepted, which is a failure here.
            GrabarContrato(x, "ANA");
            ADD_FAILURE() << texto;
        } catch (const ErrorContrato& e) {
            EXPECT_EQ(e.texto(), T(texto));
            EXPECT_EQ(e.tipo(), tmAtencion);
        }
    }
    // None of the refused saves left a row behind.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTRATOS"), 0);
}

TEST_F(FicheroContratos, ElAvisoSeEscribeSeMueveYSeQuedaSinPreaviso) {
    DatosContrato d = contrato();
    // Fills the pre-notice from its empty value, so it becomes 2025-01-25.
    d.fechaPreAviso = PreAvisoAlSalirVencimiento(d.fechaPreAviso, d.fechaVencimiento);
    d.descripcion = "<p><b>Revisión</b> anual</p>";
    const int c = GrabarContrato(d, "ANA");
    ASSERT_EQ(avisos(c), 1);
    auto q = dm->NuevaConsulta("SELECT INICIO, FINISH, ACTUALSTART, ACTUALFINISH, REMINDERDATE, CAPTION, MENSAGE, "
                               "OPTIONS, STATE, REMINDERMINUTES, RECURRENCEINDEX, LABELCOLOR, CODUSUARIO, TIPE, "
                               "PARENTID, ID FROM AGENDAX");
    ASSERT_TRUE(q->abrirPrimera());
    // The four start and finish times fall on the pre-notice day at 09:36. The reminder time that
    // follows is at midnight of the same day.
    const QDateTime inicio(QDate(2025, 1, 25), QTime(9, 36));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q->campo(i).asDateTime(), inicio) << i;
    EXPECT_EQ(q->campo(4).asDateTime(), QDateTime(QDate(2025, 1, 25), QTime(0, 0)));
    EXPECT_EQ(q->campo(5).asString(), T("Contrato a punto de vencer, Comunidad : 1"));
    // The message is the contract title in upper case.
    EXPECT_EQ(q->campo(6).asString(), "MANTENIMIENTO ASCENSOR");
    EXPECT_EQ(q->campo(7).asInt(), 6);
    EXPECT_EQ(q->campo(8).asInt(), 2);
    EXPECT_EQ(q->campo(9).asInt(), 15);
    EXPECT_EQ(q->campo(10).asInt(), -1);
    EXPECT_EQ(q->campo(11).asDouble(), 536870912.0);
    EXPECT_EQ(q->campo(12).asString(), "ANA");
    EXPECT_EQ(q->campo(13).asInt(), 0);
    EXPECT_TRUE(q->campo(14).isNull());
    const int id = q->campo(15).asInt();
    EXPECT_EQ(LeerContrato(c).descripcion, d.descripcion);

    // Saved again with the same pre-notice: the reminder is left as it is.
    ejecutar("UPDATE AGENDAX SET CODUSUARIO = 'MARCA'");
    commit();
    DatosContrato x = LeerContrato(c);
    x.titulo = "otro texto";
    GrabarContrato(x, "LUIS");
    EXPECT_EQ(uno("SELECT CODUSUARIO FROM AGENDAX").toString(), "MARCA");
    // A new pre-notice moves it (same row).
    x.fechaPreAviso = QDate(2025, 2, 1);
    GrabarContrato(x, "LUIS");
    ASSERT_EQ(avisos(c), 1);
    EXPECT_EQ(inicioAviso(c), QDateTime(QDate(2025, 2, 1), QTime(9, 36)));
    // The reminder keeps its ID and takes the new title, so it is updated in place.
    EXPECT_EQ(uno("SELECT ID FROM AGENDAX").toInt(), id);
    EXPECT_EQ(uno("SELECT MENSAGE FROM AGENDAX").toString(), "OTRO TEXTO");
    // Without a pre-notice the reminder stays where it was.
    x.fechaPreAviso = QDate();
    GrabarContrato(x, "LUIS");
    EXPECT_EQ(inicioAviso(c), QDateTime(QDate(2025, 2, 1), QTime(9, 36)));
    // The contract stores a null pre-notice even though its reminder stays.
    EXPECT_TRUE(uno("SELECT FECHA_PRE_AVISO FROM CONTRATOS").isNull());

    // A contract first saved without a pre-notice writes none.
    DatosContrato sin = contrato();
    EXPECT_EQ(avisos(GrabarContrato(sin, "ANA")), 0);

    // Deleting the contract deletes its reminder, committed at once.
    EliminarContrato(c);
    Tdm& otro = otroPuesto();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AGENDAX", {}, otro), 0);
    // The count is 1 because the contract saved without a pre-notice is still there. otroPuesto's
    // connection sees the deletion, so it was committed.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTRATOS", {}, otro), 1);
}

TEST_F(FicheroContratos, FiltrosDelListadoYVencidosEnRojo) {
    comunidad(2);
    comunidad(3);
    ejecutar("UPDATE COMUNIDAD SET NOMBRE = 'COMUNIDAD 10' WHERE CODIGO = 3");
    proveedor(6, "ZETA SEGUROS", "B6");
    const QDate hoy(2024, 6, 15);
    struct C {
        int com, prov, tipo;
        QDate vence;
        const char* poliza;
    };
    // The expiry dates sit on both sides of hoy, and one falls on hoy itself, to test the
    // boundaries.
    const std::vector<C> filas = {{1, 5, 1, QDate(2024, 6, 14), ""}, {1, 6, 2, QDate(2024, 6, 15), "P-1"},
                                  {2, 5, 1, QDate(2025, 1, 1), ""}, {3, 5, 2, QDate(2023, 1, 1), ""}};
    QList<int> codigos;
    for (const C& f : filas) {
        DatosContrato d = contrato();
        d.comunidad = f.com;
        d.proveedor = f.prov;
        d.tipoServicio = f.tipo;
        d.fechaVencimiento = f.vence;
        d.poliza = f.poliza;
        codigos << GrabarContrato(d, "ANA");
    }
    auto filtro = [](std::function<void(FiltroContratos&)> g) {
        FiltroContratos f;
        g(f);
        return f;
    };
    // Listed by expiry date: 2023-01-01, 2024-06-14, 2024-06-15, 2025-01-01.
    const QList<int> todos = {codigos[3], codigos[0], codigos[1], codigos[2]};   // soonest expiry first
    EXPECT_EQ(listados({}, hoy), todos);
    // One name in both bounds: only that community (not "COMUNIDAD 10").
    EXPECT_EQ(listados(filtro([](auto& f) { f.desdeComunidad = f.hastaComunidad = "comunidad 1"; }), hoy),
              (QList<int>{codigos[0], codigos[1]}));
    // Only supplier 6 sorts at or after "Z".
    EXPECT_EQ(listados(filtro([](auto& f) { f.desdeProveedor = "Z"; }), hoy), QList<int>{codigos[1]});
    EXPECT_EQ(listados(filtro([](auto& f) { f.tipoServicio = 2; }), hoy), (QList<int>{codigos[3], codigos[1]}));
    // The policy filter ignores surrounding spaces and letter case.
    EXPECT_EQ(listados(filtro([](auto& f) { f.poliza = " p-1"; }), hoy), QList<int>{codigos[1]});
    // The bound is inclusive: the contract expiring on 2024-06-15 is listed.
    EXPECT_EQ(listados(filtro([](auto& f) { f.venceAntes = QDate(2024, 6, 15); }), hoy),
              (QList<int>{codigos[3], codigos[0], codigos[1]}));
    // "Vencidos" and the red rows: the expiry day before today, one rule.
    const QList<int> vencidos = listados(filtro([](auto& f) { f.estado = EstadoContrato::Vencidos; }), hoy);
    // A contract expiring today is not overdue, so codigos[1] is missing here and shows up under
    // EnVigor.
    EXPECT_EQ(vencidos, (QList<int>{codigos[3], codigos[0]}));
    for (int i = 0; i < filas.size(); ++i)
        EXPECT_EQ(ContratoVencido(filas[i].vence, hoy), vencidos.contains(codigos[i])) << i;
    EXPECT_EQ(listados(filtro([](auto& f) { f.estado = EstadoContrato::EnVigor; }), hoy),
              (QList<int>{codigos[1], codigos[2]}));
    // An inactive community's contracts are not listed.
    ejecutar("UPDATE COMUNIDAD SET ACTIVA = 'N' WHERE CODIGO = 2");
    // Making community 2 inactive drops codigos[2], which leaves 3.
    EXPECT_EQ(listados({}, hoy).size(), 3);
    // The statistics count per supplier under the same filters.
    const auto e = ConsultaListadoContratos({}, true, hoy);
    auto q = dm->NuevaConsulta(e.sql);
    for (const auto& [n, v] : e.parametros) q->bind(n, v);
    q->open();
    QStringList vistos;
    while (q->next()) vistos << q->campo(0).asString() + "=" + QString::number(q->campo(1).asInt());
    // Supplier 5 has three contracts, but the one in the inactive community is not counted, which
    // gives 2.
    EXPECT_EQ(vistos, (QStringList{"ELECTRICIDAD SUR=2", "ZETA SEGUROS=1"}));

    CarpetaDocumentos = "/docs";
    // Community and contract are padded to four digits. Longer numbers are used as they are.
    EXPECT_EQ(CarpetaContrato(3, 42), "/docs/ARCHIVOS/CONTRATOS/0003-0042");
    EXPECT_EQ(CarpetaContrato(12345, 123456), "/docs/ARCHIVOS/CONTRATOS/12345-123456");
}
