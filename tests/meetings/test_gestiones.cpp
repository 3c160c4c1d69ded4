// Incidents: checks, numbering, the due warning in the agenda, tasks and follow-up lines, the
// deletion, the attachment folder and the list's filters and counts, on a real database.
#include "BdPrueba.h"
#include "Procedimiento.h"
#include "ReglasGestiones.h"
#include "defines.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QDir>
#include <QFile>
#include <functional>

namespace {
// T turns the UTF-8 texts of TextosGestiones and the accented expected captions into QString, so
// they compare equal with the QString values that the code under test returns.
QString T(const char* s) { return QString::fromUtf8(s); }
}

class Gestiones : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // Community 2's name carries trailing blanks, and community 3 is inactive. Later tests
        // expect the blanks gone from captions and name filters, and community 3 left out of the
        // list unless inactive communities are asked for.
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (1, 'ALAMEDA 3', 'S')");
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (2, 'BRISAS  ', 'S')");
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (3, 'CEREZO', 'N')");
        ejecutar("INSERT INTO GESTIONES_TIPO (CODIGO, DESCRIPCION) VALUES (1, 'AVERIA')");
        ejecutar("INSERT INTO GESTIONES_TIPO (CODIGO, DESCRIPCION) VALUES (2, 'RUIDOS')");
        ejecutar("INSERT INTO GESTIONES_NOTIFICACION (CODIGO, DESCRIPCION) VALUES (1, 'TELEFONO')");
        // Suppliers 5 and 6 are the ones that tasks point to in the supplier filter and supplier
        // listing tests.
        ejecutar("INSERT INTO PROVEEDORES (CODIGO, EMPRESA) VALUES (5, 'ASCENSORES NORTE')");
        ejecutar("INSERT INTO PROVEEDORES (CODIGO, EMPRESA) VALUES (6, 'FONTANERIA SUR')");
        commit();
    }

    // The result passes every check of ComprobarGestion, because it fills the four fields that the
    // checks require on top of the NuevaGestionDatos defaults. Tests then change one field at a
    // time from here.
    DatosGestion gestion(int comunidad = 1, const QDateTime& inicio = QDateTime(QDate(2024, 5, 2), QTime(11, 0))) {
        DatosGestion d = NuevaGestionDatos(comunidad, "ANA", inicio);
        d.accion = "Ha llamado";
        d.tipo = 1;
        d.origen = "PEREZ LOPEZ, JUAN";
        d.gestion = "Gotera en el garaje";
        return d;
    }
    // The count filters on both the community and the incident code, because codes repeat across
    // communities; incident 1 exists in communities 1 and 2 in a later test.
    int avisos(int com, int cod) {
        return contar("SELECT COUNT(*) FROM AGENDAX WHERE CODCOMUNIDAD = :p1 AND COD_GESTION = :p2", {com, cod});
    }
    // Each row is encoded as community*1000+code, so order and membership compare as one list of
    // ints. For example, community 2, code 90 gives 2090. This holds only while codes stay below
    // 1000.
    QList<int> listados(const FiltroGestiones& f, VistaGestiones v = VistaGestiones::Lista) {
        const auto c = ConsultaListadoGestiones(f, v);
        auto q = dm->NuevaConsulta(c.sql);
        for (const auto& [n, val] : c.parametros) q->bind(n, val);
        q->open();
        QList<int> r;
        while (q->next()) r << q->campo("CODCOMUNIDAD").asInt() * 1000 + q->campo("CODIGO").asInt();
        return r;
    }
    // The grouped views return one label with its count per row. Keying by label makes the
    // comparison ignore row order.
    QMap<QString, int> cuentas(const FiltroGestiones& f, VistaGestiones v) {
        const auto c = ConsultaListadoGestiones(f, v);
        auto q = dm->NuevaConsulta(c.sql);
        for (const auto& [n, val] : c.parametros) q->bind(n, val);
        q->open();
        QMap<QString, int> r;
        while (q->next()) r[q->campo("ETIQUETA").asString()] = q->campo("NUMERO").asInt();
        return r;
    }
};

// ---------------------------------------------------------------- checks

TEST(ComprobarGestion, OrdenDeLosAvisosYLimiteDe1980) {
    // The base incident is valid. Each case below breaks two fields at once, and only the one
    // earlier in the check order must be reported.
    auto base = [] {
        DatosGestion d = NuevaGestionDatos(1, "ANA", QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
        d.accion = "Ha venido";
        d.tipo = 2;
        d.origen = "X";
        d.gestion = "Y";
        return d;
    };
    struct Caso {
        std::function<void(DatosGestion&)> cambio;
        const char* texto;
        const char* campo;
    } casos[] = {
        // Two faults at once: the first in the order wins.
        {[](DatosGestion& d) { d.comunidad = 0; d.accion.clear(); }, TextosGestiones::kSinComunidad, "CODCOMUNIDAD"},
        {[](DatosGestion& d) { d.accion = "  "; d.tipo = 0; }, TextosGestiones::kSinEntrada, "ACCION"},
        {[](DatosGestion& d) { d.tipo = 0; d.origen.clear(); }, TextosGestiones::kSinTipo, "TIPO"},
        {[](DatosGestion& d) { d.inicio = QDateTime(QDate(1979, 12, 31), QTime(23, 59)); d.origen.clear(); },
         TextosGestiones::kSinFecha, "INICIO_LLAMADA"},
        {[](DatosGestion& d) { d.origen = " "; d.gestion.clear(); }, TextosGestiones::kSinOrigen, "ORIGEN"},
        {[](DatosGestion& d) { d.gestion = "\n "; }, TextosGestiones::kSinMotivo, "GESTION"},
    };
    // Each case starts from a fresh base, so earlier changes do not leak into later cases.
    for (const auto& c : casos) {
        DatosGestion d = base();
        c.cambio(d);
        try {
            ComprobarGestion(d);
            // This line is reached only when no exception was thrown. The case text is logged to
            // show which case it was.
            ADD_FAILURE() << c.texto;
        } catch (const ErrorGestion& e) {
            EXPECT_EQ(e.texto(), T(c.texto));
            EXPECT_EQ(e.campo(), c.campo);
            // Every validation error here carries tmAtencion as its message kind.
            EXPECT_EQ(e.tipo(), tmAtencion);
        }
    }
    DatosGestion d = base();
    // 1 Jan 1980 at 00:00 is accepted while 31 Dec 1979 at 23:59 is refused above, so the limit is
    // inclusive.
    d.inicio = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    EXPECT_NO_THROW(ComprobarGestion(d));
}

TEST(ComprobarGestion, TareasSeguimientosYGuardaDeGuardado) {
    // A fresh task starts with contrato and realizado at "N" and no encargo, so the first check to
    // fail is the missing encargo.
    DatosTarea t = NuevaTareaDatos(4, 1, QDate(2024, 6, 1));
    EXPECT_EQ(t.contrato, "N");
    EXPECT_EQ(t.realizado, "N");
    try { ComprobarTarea(t); ADD_FAILURE(); } catch (const ErrorGestion& e) { EXPECT_EQ(e.texto(), T(TextosGestiones::kSinEncargo)); }
    t.encargo = "Revisar";
    t.fecha = QDate(1899, 12, 30);   // the empty date
    try { ComprobarTarea(t); ADD_FAILURE(); } catch (const ErrorGestion& e) { EXPECT_EQ(e.texto(), T(TextosGestiones::kSinFechaTarea)); }

    // For follow-ups the null QDate() counts as no date, whereas tasks treat 1899-12-30 as empty.
    DatosSeguimiento s{0, 4, 1, QDate(), "algo"};
    try { ComprobarSeguimiento(s); ADD_FAILURE(); } catch (const ErrorGestion& e) { EXPECT_EQ(e.texto(), T(TextosGestiones::kSinFechaSeguimiento)); }
    s.fecha = QDate(2024, 6, 1);
    s.descripcion = "  ";
    try { ComprobarSeguimiento(s); ADD_FAILURE(); } catch (const ErrorGestion& e) { EXPECT_EQ(e.texto(), T(TextosGestiones::kSinDescripcion)); }

    // Of the three combinations shown, only (true, false) passes.
    EXPECT_THROW(ComprobarGestionGuardada(false, false), ErrorGestion);
    EXPECT_THROW(ComprobarGestionGuardada(true, true), ErrorGestion);
    EXPECT_NO_THROW(ComprobarGestionGuardada(true, false));
}

// ---------------------------------------------------------------- numbering and the warning

TEST_F(Gestiones, NumeracionPorComunidadSinRepetirTrasBorrar) {
    // A row inserted directly with code 5 makes the next code in community 1 start above it, at 6.
    ejecutar("INSERT INTO GESTIONES (CODIGO, CODCOMUNIDAD, TIPO, ORIGEN) VALUES (5, 1, 1, 'VIEJA')");
    commit();
    DatosGestion a = gestion(1), b = gestion(1), c = gestion(2);
    EXPECT_EQ(GrabarGestion(a, "ANA"), 6);   // above the community's highest
    EXPECT_EQ(GrabarGestion(b, "ANA"), 7);
    EXPECT_EQ(GrabarGestion(c, "ANA"), 1);   // another community counts apart
    EliminarGestion(1, 7);
    DatosGestion d = gestion(1);
    // After 7 is deleted the highest remaining code is 6, yet 8 is issued. Numbering therefore
    // does not restart from the highest surviving row.
    EXPECT_EQ(GrabarGestion(d, "ANA"), 8);   // 7 is never given again
    // New incidents are stored as not done and not visible.
    EXPECT_EQ(LeerGestion(1, 8).realizado, "N");
    EXPECT_EQ(LeerGestion(1, 8).visibleZaguara, "N");
}

TEST_F(Gestiones, AvisoDeVencimientoSeEscribeActualizaYBorra) {
    DatosGestion d = gestion();
    GrabarGestion(d, "ANA");
    // GrabarGestion writes the new code back into d. Later saves of d therefore act on the same
    // incident.
    EXPECT_EQ(avisos(1, d.codigo), 0);   // no pre-warning date: no row

    d.preAviso = QDate(2024, 7, 15);
    d.expediente = "EXP-9";
    GrabarGestion(d, "LUIS");
    ASSERT_EQ(avisos(1, d.codigo), 1);
    // The agenda row id is kept so the next save can be shown to update this row rather than
    // insert a new one.
    const int id = uno("SELECT ID FROM AGENDAX WHERE COD_GESTION = :p1 AND CODCOMUNIDAD = 1", {d.codigo}).toInt();
    auto q = dm->NuevaConsulta("SELECT * FROM AGENDAX WHERE ID = :ID");
    q->bind("ID", id);
    ASSERT_TRUE(q->abrirPrimera());
    // Start, finish and actual start all take the pre-warning date at the same fixed time. The
    // reminder date is midnight of that same day.
    EXPECT_EQ(q->campo("INICIO").asDateTime(), QDateTime(QDate(2024, 7, 15), QTime(9, 36)));
    EXPECT_EQ(q->campo("FINISH").asDateTime(), QDateTime(QDate(2024, 7, 15), QTime(9, 36)));
    EXPECT_EQ(q->campo("ACTUALSTART").asDateTime(), QDateTime(QDate(2024, 7, 15), QTime(9, 36)));
    EXPECT_EQ(q->campo("REMINDERDATE").asDateTime(), QDateTime(QDate(2024, 7, 15), QTime(0, 0)));
    // The caption is built from the community's name.
    EXPECT_EQ(q->campo("CAPTION").asString(), T("GESTIÓN a punto de vencer, ALAMEDA 3"));
    // The message is the origin, followed by " Expediente: " and the file number when one is set.
    EXPECT_EQ(q->campo("MENSAGE").asString(), "PEREZ LOPEZ, JUAN Expediente: EXP-9");
    EXPECT_EQ(q->campo("OPTIONS").asInt(), 6);
    EXPECT_EQ(q->campo("TIPE").asInt(), 0);
    EXPECT_EQ(q->campo("RECURRENCEINDEX").asInt(), -1);
    EXPECT_EQ(q->campo("REMINDERMINUTES").asInt(), 15);
    EXPECT_EQ(q->campo("STATE").asInt(), 2);
    EXPECT_EQ(q->campo("LABELCOLOR").toVariant().toDouble(), 536870912.0);
    // The user stored is the one passed to this save (LUIS), not the ANA of the first save.
    EXPECT_EQ(q->campo("CODUSUARIO").asString(), "LUIS");
    q->close();

    // Another date and a file number of blanks: the same row, the origin alone.
    d.preAviso = QDate(2024, 8, 1);
    // A file number made only of blanks counts as none, so the message keeps only the origin.
    d.expediente = "   ";
    GrabarGestion(d, "ANA");
    ASSERT_EQ(avisos(1, d.codigo), 1);
    // The id is unchanged after the date moves, so the row was updated in place.
    EXPECT_EQ(uno("SELECT ID FROM AGENDAX WHERE COD_GESTION = :p1 AND CODCOMUNIDAD = 1", {d.codigo}).toInt(), id);
    EXPECT_EQ(uno("SELECT MENSAGE FROM AGENDAX WHERE ID = :p1", {id}).toString(), "PEREZ LOPEZ, JUAN");
    EXPECT_EQ(uno("SELECT INICIO FROM AGENDAX WHERE ID = :p1", {id}).toDateTime(),
              QDateTime(QDate(2024, 8, 1), QTime(9, 36)));

    // The date cleared: the warning goes in the same save.
    d.preAviso = QDate();
    // Clearing the pre-warning date removes the agenda row during the same save.
    GrabarGestion(d, "ANA");
    EXPECT_EQ(avisos(1, d.codigo), 0);
}

TEST_F(Gestiones, DosComunidadesConLaGestion1QuedanAparte) {
    DatosGestion a = gestion(1), b = gestion(2);
    a.preAviso = QDate(2024, 9, 1);
    b.preAviso = QDate(2024, 9, 2);
    // Both incidents receive code 1, because numbering is kept per community.
    ASSERT_EQ(GrabarGestion(a, "ANA"), 1);
    ASSERT_EQ(GrabarGestion(b, "ANA"), 1);
    EXPECT_EQ(avisos(1, 1), 1);
    EXPECT_EQ(avisos(2, 1), 1);
    // The stored name 'BRISAS  ' appears in the caption without its trailing blanks.
    EXPECT_EQ(uno("SELECT CAPTION FROM AGENDAX WHERE CODCOMUNIDAD = 2 AND COD_GESTION = 1").toString(),
              T("GESTIÓN a punto de vencer, BRISAS"));
    a.preAviso = QDate();
    // Removing community 1's warning leaves community 2's warning for the same incident code
    // untouched.
    GrabarGestion(a, "ANA");
    EXPECT_EQ(avisos(1, 1), 0);
    EXPECT_EQ(avisos(2, 1), 1);   // the other community's warning stays
    // CarpetaGestion reads the global CarpetaDocumentos, so it is set first. The folder includes
    // the community, so equal codes still get different folders.
    CarpetaDocumentos = "/docs";
    EXPECT_NE(CarpetaGestion(1, 1), CarpetaGestion(2, 1));
}

TEST_F(Gestiones, UnaGestionQueFallaNoDejaNada) {
    DatosGestion d = gestion();
    // Type 99 is not in GESTIONES_TIPO, so the insert is refused by the database.
    d.tipo = 99;   // no such type: the key refuses the row
    d.preAviso = QDate(2024, 9, 1);
    EXPECT_ANY_THROW(GrabarGestion(d, "ANA"));
    // Neither the incident nor its warning remains, so both are written or neither is.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GESTIONES"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AGENDAX"), 0);
}

// ---------------------------------------------------------------- tasks, follow-ups, deletion

TEST_F(Gestiones, BorrarUnaGestionSeLlevaTareasSeguimientosYAviso) {
    // The second incident lives in community 2 and checks that deletion touches only its own
    // community's warning.
    DatosGestion d = gestion(), otra = gestion(2);
    d.preAviso = QDate(2024, 9, 1);
    otra.preAviso = QDate(2024, 9, 1);
    GrabarGestion(d, "ANA");
    GrabarGestion(otra, "ANA");
    DatosTarea t = NuevaTareaDatos(d.codigo, 1, QDate(2024, 6, 1));
    t.proveedor = 5;
    t.notificacion = 1;
    t.encargo = "Revisar la bajante";
    GrabarTarea(t);
    t.informe = "Hecho";
    t.realizado = "S";
    // The second save of the same task, now holding its code, updates the report and the done
    // mark, as the two reads below confirm.
    GrabarTarea(t);
    EXPECT_EQ(LeerTarea(t.codigo).informe, "Hecho");
    EXPECT_EQ(LeerTarea(t.codigo).realizado, "S");
    DatosSeguimiento s{0, d.codigo, 1, QDate(2024, 6, 2), QString(3100, 'a')};
    GrabarSeguimiento(s);
    // A 3100-character follow-up text is stored cut to 3000 characters.
    EXPECT_EQ(uno("SELECT CHAR_LENGTH(DESPASO_TEXT) FROM GESTIONES_SEGUIMIENTO WHERE CODIGO = :p1", {s.codigo}).toInt(), 3000);

    // The notification type in use cannot go.
    EXPECT_ANY_THROW(ejecutar("DELETE FROM GESTIONES_NOTIFICACION WHERE CODIGO = 1"));
    // Nor the incident type in use.
    EXPECT_ANY_THROW(ejecutar("DELETE FROM GESTIONES_TIPO WHERE CODIGO = 1"));

    // Deleting the incident takes its tasks, follow-ups and agenda warning with it.
    EliminarGestion(1, d.codigo);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GESTIONES_DETALLE"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM GESTIONES_SEGUIMIENTO"), 0);
    EXPECT_EQ(avisos(1, d.codigo), 0);
    EXPECT_EQ(avisos(2, otra.codigo), 1);
}

TEST_F(Gestiones, MigracionDelTextoDeSeguimientoEnUnaSentencia) {
    DatosGestion d = gestion();
    GrabarGestion(d, "ANA");
    // Row 100 has a 3500-character DESPASO and no DESPASO_TEXT. Row 101 already has its own
    // DESPASO_TEXT.
    ejecutar("INSERT INTO GESTIONES_SEGUIMIENTO (CODIGO, CODGESTION, CODCOMUNIDAD, FECHAPASO, DESPASO) "
             "VALUES (100, :p1, 1, DATE '2020-01-01', :p2)", {d.codigo, QString(3500, 'b')});
    ejecutar("INSERT INTO GESTIONES_SEGUIMIENTO (CODIGO, CODGESTION, CODCOMUNIDAD, FECHAPASO, DESPASO, DESPASO_TEXT) "
             "VALUES (101, :p1, 1, DATE '2020-01-01', 'viejo', 'nuevo')", {d.codigo});
    commit();
    // Only row 100 is filled, cut to 3000 characters. Row 101 keeps "nuevo", so existing text is
    // never overwritten, and the return value counts the rows changed.
    EXPECT_EQ(MigrarTextosSeguimiento(), 1);
    EXPECT_EQ(uno("SELECT CHAR_LENGTH(DESPASO_TEXT) FROM GESTIONES_SEGUIMIENTO WHERE CODIGO = 100").toInt(), 3000);
    EXPECT_EQ(uno("SELECT DESPASO_TEXT FROM GESTIONES_SEGUIMIENTO WHERE CODIGO = 101").toString(), "nuevo");
    // A second run finds nothing left to fill and returns 0.
    EXPECT_EQ(MigrarTextosSeguimiento(), 0);
}

// ---------------------------------------------------------------- attachment folder

TEST(CarpetaGestion, CodigosRellenadosSinCortar) {
    CarpetaDocumentos = "/docs";
    // Codes are padded to four digits but never cut: 7 becomes 0007, while 10007 and 12345 stay
    // whole.
    struct Caso { int comunidad, codigo; const char* carpeta; } casos[] = {
        {7, 31, "/docs/ARCHIVOS/GESTIONES/0007-0031"},
        {1000, 1, "/docs/ARCHIVOS/GESTIONES/1000-0001"},
        {10007, 12345, "/docs/ARCHIVOS/GESTIONES/10007-12345"},
    };
    for (const auto& c : casos) EXPECT_EQ(CarpetaGestion(c.comunidad, c.codigo), c.carpeta);
    // Because nothing is cut, 10007-0001 and 1000-0001 remain distinct folders.
    EXPECT_NE(CarpetaGestion(10007, 1), CarpetaGestion(1000, 1));
}

// ---------------------------------------------------------------- the list

TEST_F(Gestiones, FiltrosDelListadoYRecuentos) {
    // The helper returns the same community*1000+code encoding that listados uses. The usuario set
    // on d differs from the saving user "ANA", and the "user" case below finds b by LUIS, so that
    // filter goes by d.usuario.
    auto alta = [&](int com, int tipo, const char* accion, const char* origen, const char* realizado,
                    const char* expediente, const QDate& dia, const char* usuario = "ANA") {
        DatosGestion d = gestion(com, QDateTime(dia, QTime(10, 0)));
        d.tipo = tipo;
        d.accion = accion;
        d.origen = origen;
        d.realizado = realizado;
        d.expediente = expediente;
        d.usuario = usuario;
        GrabarGestion(d, "ANA");
        return com * 1000 + d.codigo;
    };
    const int a = alta(1, 1, "Ha llamado", "GARCIA PEREZ", "N", "E-100", QDate(2024, 2, 1));
    const int b = alta(1, 2, "Ha venido", "PRESIDENTE", "S", "", QDate(2024, 3, 1), "LUIS");
    const int c = alta(2, 1, "Ha llamado", "VECINO 2B", "N", "X-7", QDate(2023, 12, 31));
    // This incident belongs to inactive community 3 and appears only when inactive communities are
    // included.
    const int d = alta(3, 1, "Ha llamado", "INACTIVA", "N", "", QDate(2024, 3, 1));   // inactive community
    const int e = alta(2, 2, "Whatsapp", "GARCIA", "N", "", QDate(2024, 4, 1));
    ejecutar("INSERT INTO GESTIONES_TIPO (CODIGO, DESCRIPCION) VALUES (3, 'BORRADO')");
    // Inserted directly with type 3 and then REALIZADO set to NULL, this is incident x = 2090. It
    // shows in the default list but in neither the pending nor the done filter.
    ejecutar("INSERT INTO GESTIONES (CODIGO, CODCOMUNIDAD, TIPO, ORIGEN, INICIO_LLAMADA, REALIZADO, ACCION) "
             "VALUES (90, 2, 3, 'X', TIMESTAMP '2024-05-01 10:00:00', 'N', 'Ha llamado')");
    ejecutar("UPDATE GESTIONES SET REALIZADO = NULL WHERE CODCOMUNIDAD = 2 AND CODIGO = 90");
    commit();
    // b % 1000 recovers the incident code from the encoding, which is valid while codes stay below
    // 1000.
    DatosTarea t = NuevaTareaDatos(b % 1000, 1);
    t.proveedor = 5;
    t.encargo = "Revisar";
    GrabarTarea(t);
    DatosTarea t2 = NuevaTareaDatos(e % 1000, 2);   // the same supplier in another community
    t2.proveedor = 6;
    t2.encargo = "Revisar";
    GrabarTarea(t2);

    FiltroGestiones f;
    f.anio = 2024;
    const int x = 2090;
    // In the default list, c is dated 31 Dec 2023 and falls before the year, and d is in an
    // inactive community. The rest come in descending order: 2090, 2002, 1002, 1001.
    EXPECT_EQ(listados(f), (QList<int>{x, e, b, a}));   // newest code first, from 1 Jan 2024, active only

    struct Caso {
        const char* nombre;
        std::function<void(FiltroGestiones&)> cambio;
        QList<int> esperado;
    } casos[] = {
        {"year", [](FiltroGestiones& f) { f.anio = 2023; }, {x, e, b, a, c}},
        {"origin lower case", [](FiltroGestiones& f) { f.origen = "garcia"; }, {e, a}},
        {"file number", [](FiltroGestiones& f) { f.expediente = "e-1"; }, {a}},
        {"kind of entry", [](FiltroGestiones& f) { f.accion = "Ha llamado"; }, {x, a}},
        {"kind Todas", [](FiltroGestiones& f) { f.accion = "Todas"; }, {x, e, b, a}},
        {"type", [](FiltroGestiones& f) { f.tipo = 2; }, {e, b}},
        {"pending is N only", [](FiltroGestiones& f) { f.estado = EstadoGestion::Pendientes; }, {e, a}},
        {"done", [](FiltroGestiones& f) { f.estado = EstadoGestion::Realizadas; }, {b}},
        {"user", [](FiltroGestiones& f) { f.usuario = "LUIS"; }, {b}},
        {"supplier with a task in the community", [](FiltroGestiones& f) { f.proveedor = 5; }, {b}},
        {"one community by name", [](FiltroGestiones& f) { f.desdeComunidad = f.hastaComunidad = "BRISAS"; }, {x, e}},
        {"inactive included", [](FiltroGestiones& f) { f.inactivas = true; f.tipo = 1; }, {d, a}},
    };
    // Each case starts from the 2024 filter and changes only what it tests. "garcia" and "e-1"
    // match regardless of case and inside longer values, and "Todas" leaves the kind of entry
    // unfiltered.
    for (const auto& k : casos) {
        FiltroGestiones g = f;
        k.cambio(g);
        QList<int> r = listados(g, g.inactivas ? VistaGestiones::Listado : VistaGestiones::Lista);
        // The Listado view's row order is not what is being checked, so its rows are sorted
        // descending before comparing.
        if (g.inactivas) std::sort(r.begin(), r.end(), std::greater<int>());
        EXPECT_EQ(r, k.esperado) << k.nombre;
    }

    // The counts cover the same rows as the default list. x counts under BORRADO, and b and e
    // under RUIDOS.
    EXPECT_EQ(cuentas(f, VistaGestiones::PorTipo), (QMap<QString, int>{{"AVERIA", 1}, {"BORRADO", 1}, {"RUIDOS", 2}}));
    EXPECT_EQ(cuentas(f, VistaGestiones::PorEntrada),
              (QMap<QString, int>{{"Ha llamado", 2}, {"Ha venido", 1}, {"Whatsapp", 1}}));
    FiltroGestiones g = f;
    g.tipo = 2;
    // The type filter applies to grouped counts as well as to the plain list.
    EXPECT_EQ(cuentas(g, VistaGestiones::PorEntrada), (QMap<QString, int>{{"Ha venido", 1}, {"Whatsapp", 1}}));
}

TEST_F(Gestiones, ListadoPorProveedorPendientesSonLasNoRealizadas) {
    DatosGestion a = gestion(1), b = gestion(2), c = gestion(2);
    b.realizado = "S";
    GrabarGestion(a, "ANA");
    GrabarGestion(b, "ANA");
    GrabarGestion(c, "ANA");
    // Incident a in community 1 now has REALIZADO NULL. Incident c gets no task and must never
    // appear.
    ejecutar("UPDATE GESTIONES SET REALIZADO = NULL WHERE CODCOMUNIDAD = 1");
    commit();
    // Incident a receives two tasks from supplier 5 and incident b one.
    for (auto [com, cod] : {std::pair{1, a.codigo}, {1, a.codigo}, {2, b.codigo}}) {
        DatosTarea t = NuevaTareaDatos(cod, com);
        t.proveedor = 5;
        t.encargo = "Revisar";
        GrabarTarea(t);
    }
    auto filas = [&](EstadoGestion e) {
        const auto q0 = ConsultaGestionesProveedor(5, "", "", e);
        auto q = dm->NuevaConsulta(q0.sql);
        for (const auto& [n, v] : q0.parametros) q->bind(n, v);
        q->open();
        QStringList r;
        while (q->next()) r << q->campo("NOMBRE").asString().trimmed() + "/" + q->campo("PROVEEDOR").asString();
        return r;
    };
    // The supplier listing gives one row per task, three in all, not one per incident.
    EXPECT_EQ(filas(EstadoGestion::Todas).size(), 3);   // once per task
    // Incident a, with REALIZADO NULL, counts as pending here, unlike in the main list, and its
    // two tasks both appear. Names are trimmed by the helper.
    EXPECT_EQ(filas(EstadoGestion::Pendientes), (QStringList{"ALAMEDA 3/ASCENSORES NORTE", "ALAMEDA 3/ASCENSORES NORTE"}));
    EXPECT_EQ(filas(EstadoGestion::Realizadas), (QStringList{"BRISAS/ASCENSORES NORTE"}));
}

TEST(ListadoGestiones, AnioInicialLineaOrigenYPlantillas) {
    const QDate hoy(2026, 3, 10);
    // A start year of 1970 or 0 falls back to the year before today, 2025. Any later year such as
    // 1971 is kept as given.
    EXPECT_EQ(AnioInicialGestiones(1970, hoy), 2025);
    EXPECT_EQ(AnioInicialGestiones(0, hoy), 2025);
    EXPECT_EQ(AnioInicialGestiones(1971, hoy), 1971);
    EXPECT_EQ(AnioInicialGestiones(2022, hoy), 2022);
    EXPECT_EQ(LineaOrigen("PEPE", "Gotera", false), "PEPE");
    // The motive is appended after " - " only when the flag is true.
    EXPECT_EQ(LineaOrigen("PEPE", "Gotera", true), "PEPE - Gotera");
    // The template name is derived from the state and the flag, as these three pairs show.
    EXPECT_EQ(PlantillaListadoGestiones(EstadoGestion::Todas, false), "gestiones");
    EXPECT_EQ(PlantillaListadoGestiones(EstadoGestion::Pendientes, false), "gestionesN");
    EXPECT_EQ(PlantillaListadoGestiones(EstadoGestion::Realizadas, true), "gestionesPS");
    // A 300-character text comes back as a caption of 195 characters.
    EXPECT_EQ(CaptionAviso(QString(300, 'Z')).size(), 195);
}
