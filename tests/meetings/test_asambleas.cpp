// Owners' meetings on a real database: the attendance and vote rows the database gives, the
// check of the header, the vote results, the refresh of the attendance, the debtors of a
// meeting and the copy of a meeting.
#include "BdPrueba.h"
#include "Consulta.h"
#include "ReglasAsambleas.h"
#include "ReglasListadoAsambleas.h"
#include "moduloDatos.h"
#include "CampoFecha.h"
#include "DatasetEditable.h"
#include "Respondedor.h"
#include "ErrorBD.h"
#include <QTableView>
#include <QComboBox>
#include <QAbstractItemModel>
#include "uAsambleas.h"
#include "ulistadoasambleas.h"
#include "ModeloConsulta.h"
#include "FirmasAsamblea.h"
#include "defines.h"
#include "InformePreparado.h"
#include "uimprimir.h"
#include <QDir>
#include <QFile>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTest>

using namespace ReglasAsambleas;

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
void Ejecutar(const QString& sql) { dm->NuevaConsulta(sql)->execute(); }

// Community 1 with three owners: 11 with properties 1A (number 3, 10.5) and 2B (number 1,
// 2.25), 12 with 3C (number 2, 30), 13 with none. Community 2 has an owner of its own.
class Asambleas : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (1, 'SOL')");
        Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (2, 'LUNA')");
        Ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 1, 'PISO')");
        Ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 2, 'PISO')");
        Propietario(11, 1, "ANA");
        Propietario(12, 1, "BEA");
        Propietario(13, 1, "CARLOS");
        Propietario(21, 2, "OTRA");
        Inmueble(101, 1, 3, "1A", 11, "10.5");
        Inmueble(102, 1, 1, "2B", 11, "2.25");
        Inmueble(103, 1, 2, "3C", 12, "30");
        Inmueble(201, 2, 1, "1A", 21, "100");
        commit();
    }
    static void Propietario(int codigo, int comunidad, const char* nombre) {
        Ejecutar(QString("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, NIF, DIR, POB, PROVINCIA, PAIS) "
                         "VALUES (%1, %2, '%3', 'N%1', 'D', 'P', 'PR', 'ES')")
                     .arg(codigo).arg(comunidad).arg(nombre));
    }
    static void Inmueble(int codigo, int comunidad, int numero, const char* dep, int cliente, const char* coef) {
        Ejecutar(QString("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, "
                         "CODCLIENTE, COEFICIENTE) VALUES (%1, %2, %3, '%4', 1, %5, %6)")
                     .arg(codigo).arg(comunidad).arg(numero).arg(dep).arg(cliente).arg(coef));
    }
    int NuevaAsamblea(int comunidad = 1, const QDate& fecha = QDate(2026, 6, 1)) {
        const int codigo = NuevoCodigoAsamblea();
        auto q = dm->NuevaConsulta("INSERT INTO ASAMBLEA (CODCOMUNIDAD, CODIGO, TIPO, FECHA, LUGAR, HORA1, "
                                   "FECHA_DEUDORES, ACTIVAR_VOTOONLINE) VALUES (:C, :CODIGO, 'ORDINARIA', :F, "
                                   "'PORTAL', '18:00', :F, 'N')");
        q->bind("C", comunidad).bind("CODIGO", codigo).bind("F", fecha);
        q->execute();
        commit();
        return codigo;
    }
    int Contar(const QString& sql) { return valor(sql).toInt(); }
    // A live receipt of the property for one amount, issued on `emision`.
    void Recibo(int codigo, int inmueble, const char* importe, const QDate& emision) {
        auto q = dm->NuevaConsulta("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, FECHAEMISION, EUROIMPORTE) "
                                   "VALUES (:R, 1, :F, :I)");
        q->bind("R", codigo).bind("F", emision).bind("I", QVariant::fromValue(Money::of(importe)));
        q->execute();
        Ejecutar(QString("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, EUROIMPORTE) "
                         "VALUES (%1, %1, %2, %3)").arg(codigo).arg(inmueble).arg(importe));
        Ejecutar(QString("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, EUROIMPORTE, AEUROIMPORTE) "
                         "VALUES (%1, 1, %2, 0)").arg(codigo).arg(importe));
    }
    void Cobro(int codigo, int recibo, const char* importe, const QDate& fecha) {
        auto q = dm->NuevaConsulta("INSERT INTO COBRO_BASE (CODCOBROBASE, CODRECAUDACION, FECHACOBRO, EUROIMPORTE) "
                                   "VALUES (:C, :R, :F, :I)");
        q->bind("C", codigo).bind("R", recibo).bind("F", QDateTime(fecha, QTime(17, 30))).bind("I", QVariant::fromValue(Money::of(importe)));
        q->execute();
        Ejecutar(QString("UPDATE ATRIVAR_GASTOS SET AEUROIMPORTE = AEUROIMPORTE + %1 WHERE CODTRIVAR_R = %2")
                     .arg(importe).arg(recibo));
    }
    void Votar(int asamblea, int punto, int cliente, const char* voto) {
        Ejecutar(QString("UPDATE ASAMBLEA_VOTOS SET VOTO = '%1' WHERE CODASAMBLEA = %2 AND CODVOTACION = %3 "
                         "AND CODCLIENTE = %4").arg(voto).arg(asamblea).arg(punto).arg(cliente));
    }
};
}  // namespace

// ---------------------------------------------------------------- header check

TEST(ValidarAsamblea, PrimerFalloEnElOrdenDeLaVentana) {
    const QDate dia(2026, 6, 1);
    const Cabecera buena{dia, "PORTAL", "18:00", dia, false, {}};
    struct Caso {
        const char* nombre;
        Cabecera c;
        std::optional<CampoCabecera> campo;
        const char* mensaje;
    } casos[] = {
        {"completa", buena, std::nullopt, ""},
        {"todo vacio", Cabecera{}, CampoCabecera::Fecha, TextosAsambleas::kFecha},
        {"lugar en blanco", {dia, "   ", "", {}, false, {}}, CampoCabecera::Lugar, TextosAsambleas::kLugar},
        {"sin hora", {dia, "PORTAL", "", {}, false, {}}, CampoCabecera::Hora1, TextosAsambleas::kHora},
        {"sin deudores", {dia, "PORTAL", "18:00", {}, true, {}}, CampoCabecera::FechaDeudores,
         TextosAsambleas::kFechaDeudores},
        {"online sin cierre", {dia, "PORTAL", "18:00", dia, true, {}}, CampoCabecera::FechaCierre,
         TextosAsambleas::kFechaCierre},
        {"cierre el mismo dia", {dia, "PORTAL", "18:00", dia, true, dia}, std::nullopt, ""},
        {"cierre un dia despues", {dia, "PORTAL", "18:00", dia, true, dia.addDays(1)}, CampoCabecera::FechaCierre,
         TextosAsambleas::kCierrePosterior},
        {"cierre sin online no cuenta", {dia, "PORTAL", "18:00", dia, false, dia.addDays(9)}, std::nullopt, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto f = Validar(c.c);
        ASSERT_EQ(f.has_value(), c.campo.has_value());
        if (f) {
            EXPECT_EQ(f->campo, *c.campo);
            EXPECT_EQ(f->mensaje, T(c.mensaje));
        }
    }
}

// ---------------------------------------------------------------- results figures

TEST(ResultadosAsamblea, PorcentajesRedondeadosYCeros) {
    struct Caso {
        int s, n, a;
        const char *cs, *cn, *ca;
        const char *pv, *pc;
    } casos[] = {
        {0, 0, 0, "0", "0", "0", "0", "0"},                       // no votes: every box 0
        {1, 31, 0, "1", "31", "0", "3.13", "3.13"},              // 3.125 goes up
        {2, 1, 0, "0", "0", "0", "66.67", "0"},                   // coefficients sum 0
        {1, 1, 1, "10.005", "20", "0", "33.33", "33.36"},         // a sum is rounded to the cent first
        {0, 2, 0, "0", "5", "0", "0", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.pv) + "/" + c.pc);
        const Resultados r = CalcularResultados(c.s, c.n, c.a, Money::of(c.cs), Money::of(c.cn), Money::of(c.ca));
        EXPECT_EQ(r.porcentajeVotos, Money::of(c.pv));
        EXPECT_EQ(r.porcentajeCoef, Money::of(c.pc));
    }
}

// ---------------------------------------------------------------- database side

TEST_F(Asambleas, GrabarDaAsistenciasYCadaPuntoSusVotos) {
    const int a = NuevaAsamblea();
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1").arg(a)), 3);
    EXPECT_DOUBLE_EQ(valor(QString("SELECT COEFICIENTE FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 "
                                   "AND CODCLIENTE = 11").arg(a)).toDouble(), 12.75);
    EXPECT_DOUBLE_EQ(valor(QString("SELECT COEFICIENTE FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 "
                                   "AND CODCLIENTE = 13").arg(a)).toDouble(), 0.0);
    EXPECT_EQ(valor(QString("SELECT ASISTE FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 AND CODCLIENTE = 12")
                        .arg(a)).toString(), "N");

    RefrescarAsistentes(1, a, false);
    EXPECT_EQ(NuevoPunto(1, a, "CUENTAS", "Se aprueban"), 1);
    EXPECT_EQ(NuevoPunto(1, a, "OBRAS", ""), 2);
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM ASAMBLEA_VOTOS WHERE CODASAMBLEA = %1 AND CODVOTACION = 1 "
                             "AND VOTO = '-'").arg(a)), 3);
    EXPECT_EQ(valor(QString("SELECT DEPARTAMENTO || '|' || PROPIETARIO FROM ASAMBLEA_VOTOS WHERE CODASAMBLEA = %1 "
                            "AND CODVOTACION = 2 AND CODCLIENTE = 11").arg(a)).toString(), "2B,1A|ANA");
    // The number of a deleted last item is not handed again.
    Ejecutar(QString("DELETE FROM ASAMBLEA_VOTACIONES WHERE CODASAMBLEA = %1 AND CODVOTACION = 2").arg(a));
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM ASAMBLEA_VOTOS WHERE CODASAMBLEA = %1 AND CODVOTACION = 2").arg(a)), 0);
    EXPECT_EQ(NuevoPunto(1, a, "VARIOS", ""), 3);
    // An item for a meeting not stored is refused and leaves nothing.
    EXPECT_ANY_THROW(NuevoPunto(1, 999999, "X", ""));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM ASAMBLEA_VOTACIONES WHERE CODASAMBLEA = 999999"), 0);

    // Deleting the meeting takes its items, attendance, votes and debtors.
    Recibo(1, 101, "10", QDate(2026, 1, 1));
    RellenarPendientes(1, a, QDate(2026, 6, 1));
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM ASAMBLEA_PENDIENTES WHERE CODASAMBLEA = %1").arg(a)), 1);
    Ejecutar(QString("DELETE FROM ASAMBLEA WHERE CODIGO = %1").arg(a));
    for (const char* tabla : {"ASAMBLEA_VOTACIONES", "ASAMBLEA_ASISTENCIAS", "ASAMBLEA_VOTOS", "ASAMBLEA_PENDIENTES"}) {
        SCOPED_TRACE(tabla);
        EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM %1 WHERE CODASAMBLEA = %2").arg(tabla).arg(a)), 0);
    }
}

TEST_F(Asambleas, ResultadosCuentanSoloAsistentesPresencialesConVoto) {
    const int a = NuevaAsamblea();
    const int p = NuevoPunto(1, a, "CUENTAS", "");
    // Nothing voted yet: every figure 0.
    Resultados r = ResultadosVotacion(1, a, p);
    EXPECT_EQ(r.s + r.n + r.a, 0);
    EXPECT_EQ(r.porcentajeVotos, Money());
    EXPECT_EQ(r.porcentajeCoef, Money());

    // ANA (12.75) attends and votes S, BEA (30) attends online only and votes N, CARLOS is
    // ticked attending after the item exists and votes "-".
    Ejecutar(QString("UPDATE ASAMBLEA_ASISTENCIAS SET ASISTE = 'S' WHERE CODASAMBLEA = %1 AND CODCLIENTE IN (11, 13)")
                 .arg(a));
    Ejecutar(QString("UPDATE ASAMBLEA_ASISTENCIAS SET ASISTE_ONLINE = 'Asiste Online' WHERE CODASAMBLEA = %1 "
                     "AND CODCLIENTE = 12").arg(a));
    Votar(a, p, 11, "S");
    Votar(a, p, 12, "N");
    r = ResultadosVotacion(1, a, p);
    EXPECT_EQ(r.s, 1);
    EXPECT_EQ(r.n, 0);
    EXPECT_EQ(r.cs, Money::of("12.75"));
    EXPECT_EQ(r.porcentajeVotos, Money::of("100"));

    // The sums are those of the vote rows: a coefficient changed on the attendance row does
    // not count. CARLOS votes N with a coefficient of 0 on his vote row.
    Ejecutar(QString("UPDATE ASAMBLEA_ASISTENCIAS SET COEFICIENTE = 99 WHERE CODASAMBLEA = %1 AND CODCLIENTE = 11")
                 .arg(a));
    Votar(a, p, 13, "N");
    r = ResultadosVotacion(1, a, p);
    EXPECT_EQ(r.n, 1);
    EXPECT_EQ(r.cs, Money::of("12.75"));
    EXPECT_EQ(r.cn, Money());
    EXPECT_EQ(r.porcentajeVotos, Money::of("50"));
    EXPECT_EQ(r.porcentajeCoef, Money::of("100"));

    // "Everyone to" changes the rows shown (attending or online), not the absent ones.
    Ejecutar(QString("UPDATE ASAMBLEA_ASISTENCIAS SET ASISTE = 'N' WHERE CODASAMBLEA = %1 AND CODCLIENTE = 13").arg(a));
    PonerTodosVotos(1, a, p, "A");
    EXPECT_EQ(valor(QString("SELECT LIST(VOTO, '') FROM (SELECT VOTO FROM ASAMBLEA_VOTOS WHERE CODASAMBLEA = %1 "
                            "ORDER BY CODCLIENTE)").arg(a)).toString(), "AAN");
    PonerTodosAsistencia(a, true);
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 AND ASISTE = 'S'")
                         .arg(a)), 3);
}

TEST_F(Asambleas, ResultadosDeUnaConsultaFallidaLleganAlLlamador) {
    const int a = NuevaAsamblea();
    const int p = NuevoPunto(1, a, "CUENTAS", "");
    // A column the query reads is gone: the error reaches the caller, never a silent 0.
    dm->datos.ejecutarDirecto("DROP TRIGGER TR_ASAMBLEA_VOTACIONES_VOTOS", dm->transacion.handle());
    // The procedures that write the vote rows are emptied, so that the column can go.
    dm->datos.ejecutarDirecto("ALTER PROCEDURE ASAMBLEA_ALTA_PROPIETARIO (CODCLIENTE INTEGER) AS BEGIN END",
                              dm->transacion.handle());
    dm->datos.ejecutarDirecto("ALTER PROCEDURE ASAMBLEA_PROPIEDADES (CODASAMBLEA INTEGER, MARCAR_DEUDORES VARCHAR(1)) "
                              "AS BEGIN END", dm->transacion.handle());
    commit();
    dm->datos.ejecutarDirecto("ALTER TABLE ASAMBLEA_VOTOS ALTER COLUMN COEFICIENTE TO COEF_OTRA",
                              dm->transacion.handle());
    commit();
    EXPECT_ANY_THROW(ResultadosVotacion(1, a, p));
}

TEST_F(Asambleas, RefrescarAsistentesPropiedadesYMarcaDeDeudaDeEstaAsamblea) {
    const int anterior = NuevaAsamblea(1, QDate(2025, 6, 1));
    const int a = NuevaAsamblea();
    // BEA's 3C owed at the earlier meeting only; ANA's 2B owes now.
    Recibo(1, 103, "40", QDate(2025, 1, 1));
    RellenarPendientes(1, anterior, QDate(2025, 6, 1));
    Cobro(1, 1, "40", QDate(2025, 7, 1));
    Recibo(2, 102, "15", QDate(2026, 2, 1));
    RellenarPendientes(1, a, QDate(2026, 6, 1));

    struct Caso {
        bool marca;
        const char* esperado;
    } casos[] = {{true, "11:2B,1A:1:*|12:3C:2:|13:::"}, {false, "11:2B,1A:1:|12:3C:2:|13:::"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.marca);
        RefrescarAsistentes(1, a, c.marca);
        EXPECT_EQ(valor(QString("SELECT LIST(T, '|') FROM (SELECT CODCLIENTE || ':' || COALESCE(DEPARTAMENTOS, '') "
                                "|| ':' || COALESCE(CODINMUEBLE, '') || ':' || COALESCE(DEUDA, '') T "
                                "FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 ORDER BY CODCLIENTE)").arg(a))
                      .toString(), c.esperado);
    }
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 "
                             "AND DEPARTAMENTOS IS NULL").arg(a)), 1);
}

// An owner who joins after the meeting and its items were stored has its rows like the others;
// after a property changes hands the refresh moves its coefficient, on the attendance and the
// votes, so the results by coefficient follow.
TEST_F(Asambleas, PropietarioNuevoYPropiedadVendidaEnLosResultados) {
    const int a = NuevaAsamblea();
    const int p = NuevoPunto(1, a, "CUENTAS", "");
    NuevoPunto(1, a, "OBRAS", "");
    Propietario(14, 1, "DANI");
    Propietario(22, 2, "OTRO");   // of another community: no rows here
    Ejecutar("UPDATE INMUEBLES SET CODCLIENTE = 14 WHERE CODIGO = 101");   // ANA sells 1A to DANI
    commit();
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1").arg(a)), 4);
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM ASAMBLEA_VOTOS WHERE CODASAMBLEA = %1 AND CODCLIENTE = 14 "
                             "AND VOTO = '-'").arg(a)), 2);
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM ASAMBLEA_ASISTENCIAS WHERE CODCLIENTE = 22")), 0);

    RefrescarAsistentes(1, a, false);
    const QString filas = QString("SELECT LIST(T, '|') FROM (SELECT CODCLIENTE || ':' || COALESCE(%1, '') || ':' || "
                                  "CAST(COEFICIENTE AS NUMERIC(9,2)) T FROM %2 WHERE CODASAMBLEA = %3 %4 "
                                  "ORDER BY CODCLIENTE)");
    const struct {
        const char *tabla, *texto, *donde, *esperado;
    } casos[] = {
        {"ASAMBLEA_ASISTENCIAS", "DEPARTAMENTOS", "", "11:2B:2.25|12:3C:30.00|13::0.00|14:1A:10.50"},
        {"ASAMBLEA_VOTOS", "DEPARTAMENTO", "AND CODVOTACION = 1", "11:2B:2.25|12:3C:30.00|13::0.00|14:1A:10.50"},
        {"ASAMBLEA_VOTOS", "DEPARTAMENTO", "AND CODVOTACION = 2", "11:2B:2.25|12:3C:30.00|13::0.00|14:1A:10.50"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("%1 %2").arg(c.tabla, c.donde).toStdString());
        EXPECT_EQ(valor(filas.arg(c.texto, c.tabla).arg(a).arg(c.donde)).toString(), c.esperado);
    }
    Ejecutar(QString("UPDATE ASAMBLEA_ASISTENCIAS SET ASISTE = 'S' WHERE CODASAMBLEA = %1").arg(a));
    Votar(a, p, 11, "S");
    Votar(a, p, 14, "N");
    Votar(a, p, 12, "S");
    const Resultados r = ResultadosVotacion(1, a, p);
    EXPECT_EQ(r.cs, Money::of("32.25"));
    EXPECT_EQ(r.cn, Money::of("10.5"));
    EXPECT_EQ(r.s, 2);
}

// A copy's votes carry their properties and coefficients from the start.
TEST_F(Asambleas, CopiaConLasPropiedadesEnSusVotos) {
    const int a = NuevaAsamblea(1, QDate(2030, 1, 1));
    NuevoPunto(1, a, "CUENTAS", "");
    RefrescarAsistentes(1, a, false);
    Ejecutar("UPDATE INMUEBLES SET CODCLIENTE = 12 WHERE CODIGO = 102");   // ANA sells 2B to BEA
    commit();
    const int copia = CopiarAsamblea(1, a);
    EXPECT_EQ(valor(QString("SELECT LIST(T, '|') FROM (SELECT CODCLIENTE || ':' || COALESCE(DEPARTAMENTO, '') || ':' "
                            "|| CAST(COEFICIENTE AS NUMERIC(9,2)) T FROM ASAMBLEA_VOTOS WHERE CODASAMBLEA = %1 "
                            "ORDER BY CODCLIENTE)").arg(copia)).toString(),
              "11:1A:10.50|12:2B,3C:32.25|13::0.00");
}

TEST_F(Asambleas, DeudoresALaFechaConCifras) {
    const int a = NuevaAsamblea();
    const QDate fecha(2026, 6, 1);
    Recibo(1, 101, "100", QDate(2026, 1, 1));   // paid 40 before and 60 after: owes 60
    Cobro(1, 1, "40", QDate(2026, 5, 31));
    Cobro(2, 1, "60", QDate(2026, 6, 2));
    Recibo(2, 102, "50", QDate(2026, 1, 1));    // paid in full on the day: no row
    Cobro(3, 2, "50", fecha);
    Recibo(3, 103, "30", QDate(2026, 6, 2));    // issued after: no row
    Recibo(4, 103, "25.005", QDate(2026, 3, 1)); // unpaid: 25.01
    Recibo(5, 101, "999", QDate(2026, 1, 1));   // cancelled: never counts
    Ejecutar("UPDATE VOLUNTA SET FECHABAJA = '2026-04-01' WHERE CODRECAUDACION = 5");
    commit();
    const QString filas = QString("SELECT LIST(T, '|') FROM (SELECT CODINMUEBLE || ':' || APEYNOM || ':' || "
                                  "CAST(SALDO_PENDIENTE AS NUMERIC(18,2)) T FROM ASAMBLEA_PENDIENTES "
                                  "WHERE CODASAMBLEA = %1 ORDER BY CODINMUEBLE)").arg(a);
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        RellenarPendientes(1, a, fecha);
        EXPECT_EQ(valor(filas).toString(), "101:ANA:60.00|103:BEA:25.01");
    }
    // At a later date property 101 is paid and the receipt issued after counts.
    RellenarPendientes(1, a, QDate(2026, 12, 31));
    EXPECT_EQ(valor(filas).toString(), "103:BEA:55.01");
}

TEST_F(Asambleas, CopiarAsambleaConPuntosAsistenciaNuevaYSinVotos) {
    const int a = NuevaAsamblea(1, QDate(2030, 1, 1));  // dated after today: the copy does not sort first
    Ejecutar(QString("UPDATE ASAMBLEA SET TIPO = 'EXTRAORDINARIA', HORA2 = '18:30', CONV = 'aviso', "
                     "ACTIVAR_VOTOONLINE = 'S', FECHACIERREONLINE = '2029-12-31' WHERE CODIGO = %1").arg(a));
    const int p = NuevoPunto(1, a, "CUENTAS", "texto");
    Ejecutar(QString("UPDATE ASAMBLEA_ASISTENCIAS SET ASISTE = 'S', REPRESENTANTE = 'X' WHERE CODASAMBLEA = %1").arg(a));
    Votar(a, p, 11, "S");
    commit();

    const int copia = CopiarAsamblea(1, a);
    ASSERT_GT(copia, a);
    EXPECT_EQ(valor(QString("SELECT TIPO || '|' || LUGAR || '|' || HORA1 || '|' || HORA2 || '|' || CONV || '|' || "
                            "ACTIVAR_VOTOONLINE || '|' || COALESCE(FECHACIERREONLINE, '') || '|' || "
                            "IIF(FECHA = CURRENT_DATE AND FECHA_DEUDORES = CURRENT_DATE, 'HOY', 'NO') "
                            "FROM ASAMBLEA WHERE CODIGO = %1").arg(copia)).toString(),
              "EXTRAORDINARIA|PORTAL|18:00|18:30|aviso|N||HOY");
    EXPECT_EQ(valor(QString("SELECT NOMBRE || '|' || TEXTO FROM ASAMBLEA_VOTACIONES WHERE CODASAMBLEA = %1 "
                            "AND CODVOTACION = %2").arg(copia).arg(p)).toString(), "CUENTAS|texto");
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 AND ASISTE = 'N' "
                             "AND REPRESENTANTE IS NULL").arg(copia)), 3);
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM ASAMBLEA_VOTOS WHERE CODASAMBLEA = %1 AND VOTO <> '-'").arg(copia)), 0);
    // The copy's counter goes on from the original's items.
    EXPECT_EQ(NuevoPunto(1, copia, "NUEVO", ""), p + 1);
    EXPECT_EQ(CopiarAsamblea(1, 999999), 0);
}

// ---------------------------------------------------------------- the window

TEST_F(Asambleas, VentanaGrabaLaAsambleaYMuestraResultados) {
    Respondedor r;
    auto* w = new TfrmAsambleas;
    w->AbrirAsamblea(1, 0);
    w->show();
    EXPECT_EQ(w->windowTitle(), "Asambleas de la comunidad: SOL");
    EXPECT_EQ(w->qryDatos->valor("TIPO").toString(), "ORDINARIA");
    EXPECT_FALSE(w->btnInsert->isVisible() || w->btnDelete->isVisible());

    // The first failure in order: the place, then the time.
    w->edFecha->setFecha(QDate(2026, 6, 1));
    w->qryDatos->setValor("FECHA_DEUDORES", QDate(2026, 6, 1));
    r.responder(mrOk);
    w->btnpost->trigger();
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, T(TextosAsambleas::kLugar));
    w->edLugar->setFocus();
    QTest::keyClicks(w->edLugar, "portal");
    EXPECT_EQ(w->qryDatos->valor("LUGAR").toString(), "PORTAL");
    r.responder(mrOk);
    w->btnpost->trigger();
    EXPECT_EQ(r.ultimo().texto, T(TextosAsambleas::kHora));
    // An item cannot be added while the meeting is unsaved.
    w->edHora1->setFocus();
    QTest::keyClicks(w->edHora1, "18:00");
    r.responder(mrOk);
    w->btnNuevo->click();
    EXPECT_EQ(r.ultimo().texto, T(TextosListadoAsambleas::kGrabarAntes));

    r.responder(mrSi);
    w->btnpost->trigger();
    const int a = w->codigoActual();
    ASSERT_GT(a, 0);
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM ASAMBLEA WHERE CODIGO = %1 AND LUGAR = 'PORTAL'").arg(a)), 1);
    EXPECT_EQ(w->qryAsistentes->numFilas(), 3);
    // The refresh after saving wrote the properties.
    EXPECT_EQ(valor(QString("SELECT DEPARTAMENTOS FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 AND CODCLIENTE = 11")
                        .arg(a)).toString(), "2B,1A");

    const int p = ReglasAsambleas::NuevoPunto(1, a, "CUENTAS", "");
    w->qryPuntos->refresh();
    w->btnTodosSi->click();
    EXPECT_EQ(Contar(QString("SELECT COUNT(*) FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 AND ASISTE = 'S'")
                         .arg(a)), 3);
    w->paginas->setCurrentIndex(2);
    ASSERT_EQ(w->qryVotos->numFilas(), 3);
    w->btnVotoSi->click();
    Votar(a, p, 12, "N");
    commit();
    w->btnResultados->click();
    EXPECT_EQ(w->edFavor->text(), "2");
    EXPECT_EQ(w->edContra->text(), "1");
    EXPECT_EQ(w->edCFavor->text(), "12,75");
    EXPECT_EQ(w->edPorcVotos->text(), "66,67");
    EXPECT_EQ(w->edPorcCoef->text(), "29,82");   // 12.75 of 42.75
    delete w;
}

// The results tab goes over the agenda items with their code, wording and resolution text;
// the attendance has its navigator; the online vote is shown and never edited.
TEST_F(Asambleas, ResultadosRecorrenLosPuntosConSuTextoYElVotoOnlineNoSeEdita) {
    Respondedor r;
    const int a = NuevaAsamblea();
    NuevoPunto(1, a, "CUENTAS", "Se aprueban");
    NuevoPunto(1, a, "OBRAS", "");
    Ejecutar(QString("UPDATE ASAMBLEA_ASISTENCIAS SET ASISTE = 'S' WHERE CODASAMBLEA = %1 AND CODCLIENTE = 12").arg(a));
    commit();
    auto* w = new TfrmAsambleas;
    w->AbrirAsamblea(1, a);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->paginas->setCurrentIndex(2);
    EXPECT_EQ(w->edPuntoCodigo->text(), "1");
    EXPECT_EQ(w->edPuntoNombre->text(), "CUENTAS");
    EXPECT_EQ(w->edPuntoTexto->toPlainText(), "Se aprueban");
    EXPECT_TRUE(w->edPuntoCodigo->isReadOnly() && w->edPuntoNombre->isReadOnly());
    // The text typed for the second item is stored when the editor is left with Tab.
    QTest::mouseClick(w->navPuntos.siguiente, Qt::LeftButton);
    EXPECT_EQ(w->edPuntoCodigo->text(), "2");
    EXPECT_EQ(w->edPuntoNombre->text(), "OBRAS");
    EXPECT_EQ(w->qryVotos->valor("CODVOTACION").toInt(), 2) << "the votes follow the item";
    w->edPuntoTexto->setFocus();
    QTest::keyClicks(w->edPuntoTexto, "Aplazadas");
    EXPECT_EQ(w->qryPuntos->valor("TEXTO").toString(), "Aplazadas");
    QTest::keyClick(w->edPuntoTexto, Qt::Key_Tab);
    EXPECT_FALSE(w->edPuntoTexto->hasFocus());
    EXPECT_EQ(valor(QString("SELECT TEXTO FROM ASAMBLEA_VOTACIONES WHERE CODASAMBLEA = %1 AND CODVOTACION = 2").arg(a))
                  .toString(), "Aplazadas");
    QTest::mouseClick(w->navPuntos.primero, Qt::LeftButton);
    EXPECT_EQ(w->edPuntoCodigo->text(), "1");

    // The attendance's navigator moves its rows (ordered by name: ANA, BEA, CARLOS).
    w->paginas->setCurrentIndex(1);
    QTest::mouseClick(w->navAsistentes.ultimo, Qt::LeftButton);
    EXPECT_EQ(w->qryAsistentes->valor("APEYNOM").toString(), "CARLOS");
    QTest::mouseClick(w->navAsistentes.anterior, Qt::LeftButton);
    EXPECT_EQ(w->qryAsistentes->valor("APEYNOM").toString(), "BEA");

    // Online voting: shown disabled, whatever the state; a click does not tick it.
    EXPECT_FALSE(w->chkOnline->isEnabled());
    w->edLugar->setFocus();
    QTest::keyClicks(w->edLugar, "X");   // the meeting goes into edit
    EXPECT_FALSE(w->chkOnline->isEnabled());
    QTest::mouseClick(w->chkOnline, Qt::LeftButton);
    EXPECT_FALSE(w->chkOnline->isChecked());
    r.responder(mrSi);
    w->btnpost->trigger();
    EXPECT_EQ(valor(QString("SELECT ACTIVAR_VOTOONLINE FROM ASAMBLEA WHERE CODIGO = %1").arg(a)).toString(), "N");
    // Stored by the portal: shown ticked, still disabled.
    Ejecutar(QString("UPDATE ASAMBLEA SET ACTIVAR_VOTOONLINE = 'S', FECHACIERREONLINE = '2026-05-30' WHERE CODIGO = %1")
                 .arg(a));
    commit();
    delete w;
    w = new TfrmAsambleas;
    w->AbrirAsamblea(1, a);
    w->show();
    EXPECT_TRUE(w->chkOnline->isChecked());
    EXPECT_FALSE(w->chkOnline->isEnabled());
    EXPECT_TRUE(w->edCierre->isEnabled());
    delete w;
}

TEST_F(Asambleas, EdicionEnLaRejillaSeGrabaAlMomentoYLaDeOtroPuestoSeAvisa) {
    Respondedor r;
    const int a = NuevaAsamblea();
    const int p = ReglasAsambleas::NuevoPunto(1, a, "CUENTAS", "");
    auto* w = new TfrmAsambleas;
    w->AbrirAsamblea(1, a);
    w->show();
    auto asiste = [&](int cliente) {
        return valor(QString("SELECT ASISTE FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 AND CODCLIENTE = %2")
                         .arg(a).arg(cliente)).toString();
    };
    // Rows by name: ANA, BEA, CARLOS. A tick is stored and committed at once.
    auto* ma = w->gridAsistentes->model();
    ASSERT_TRUE(ma->setData(ma->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(asiste(12), "S");
    {
        Consulta otro(otroPuesto().datos, otroPuesto().transacion,
                      QString("SELECT ASISTE FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 AND CODCLIENTE = 12").arg(a));
        ASSERT_TRUE(otro.abrirPrimera());
        EXPECT_EQ(otro.campo(0).asString(), "S") << "committed, seen by another workstation";
    }
    // The vote of the item, too.
    w->paginas->setCurrentIndex(2);
    auto* mv = w->gridVotos->model();
    // An item stored before the window opened is listed, with the vote of the attendee.
    ASSERT_EQ(w->qryPuntos->numFilas(), 1);
    ASSERT_EQ(mv->rowCount(), 1);
    // The vote picked from its drop-down of the four values.
    const QModelIndex voto = mv->index(0, 4);
    w->gridVotos->setCurrentIndex(voto);
    w->gridVotos->edit(voto);
    auto* lista = w->gridVotos->findChild<QComboBox*>();
    ASSERT_TRUE(lista);
    QStringList valores;
    for (int i = 0; i < lista->count(); ++i) valores << lista->itemText(i);
    EXPECT_EQ(valores, (QStringList{"S", "N", "A", "-"}));
    lista->setCurrentIndex(1);
    emit lista->activated(1);
    EXPECT_EQ(valor(QString("SELECT VOTO FROM ASAMBLEA_VOTOS WHERE CODASAMBLEA = %1 AND CODVOTACION = %2 "
                            "AND CODCLIENTE = 12").arg(a).arg(p)).toString(), "N");

    // A row changed at another workstation after it was read: the frame's message, nothing stored.
    w->paginas->setCurrentIndex(1);
    Consulta cambio(otroPuesto().datos, otroPuesto().transacion,
                    QString("UPDATE ASAMBLEA_ASISTENCIAS SET REPRESENTANTE = 'LUIS' WHERE CODASAMBLEA = %1 "
                            "AND CODCLIENTE = 13").arg(a));
    cambio.execute();
    otroPuesto().transacion.commitRetaining();
    r.responder(mrOk);
    ASSERT_TRUE(ma->setData(ma->index(2, 3), QString("PEDRO")));
    EXPECT_TRUE(r.vio(T(TextosErrorBD::kCambiadoEnOtroPuesto).left(40)));
    EXPECT_EQ(valor(QString("SELECT REPRESENTANTE FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 AND CODCLIENTE = 13")
                        .arg(a)).toString(), "LUIS");
    delete w;
}

// "Eliminar" of an item that another workstation changed or deleted (with its meeting) after
// the window read it: told, nothing deleted, the window stays open and lists what is stored.
TEST_F(Asambleas, EliminarUnPuntoCambiadoOBorradoEnOtroPuestoAvisaYRelee) {
    struct Caso {
        const char* nombre;
        const char* otro;
        int quedan;      // items of the meeting stored afterwards
    } casos[] = {
        {"cambiado", "UPDATE ASAMBLEA_VOTACIONES SET NOMBRE = 'PRESUPUESTO' WHERE CODASAMBLEA = %1", 1},
        {"borrado", "DELETE FROM ASAMBLEA_VOTACIONES WHERE CODASAMBLEA = %1", 0},
        {"asamblea borrada", "DELETE FROM ASAMBLEA WHERE CODIGO = %1", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Respondedor r;
        const int a = NuevaAsamblea();
        ReglasAsambleas::NuevoPunto(1, a, "CUENTAS", "");
        auto* w = new TfrmAsambleas;
        w->AbrirAsamblea(1, a);
        w->show();
        for (int i = 0; i < w->paginas->count(); ++i)
            if (w->paginas->widget(i)->isAncestorOf(w->btnEliminar)) w->paginas->setCurrentIndex(i);
        ASSERT_EQ(w->qryPuntos->numFilas(), 1);
        Consulta otro(otroPuesto().datos, otroPuesto().transacion, QString(c.otro).arg(a));
        otro.execute();
        otroPuesto().transacion.commitRetaining();
        r.responder(mrSi).responder(mrOk);
        QTest::mouseClick(w->btnEliminar, Qt::LeftButton);
        ASSERT_EQ(r.numVistos(), 2);
        EXPECT_TRUE(r.ultimo().texto.startsWith(T(TextosErrorBD::kCambiadoEnOtroPuesto)));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(valor(QString("SELECT COUNT(*) FROM ASAMBLEA_VOTACIONES WHERE CODASAMBLEA = %1").arg(a)).toInt(),
                  c.quedan);
        EXPECT_EQ(w->qryPuntos->numFilas(), c.quedan);
        delete w;
    }
}

// ---------------------------------------------------------------- signature sheets

TEST_F(Asambleas, HojasDeFirmasPorPropietarioYPorPropiedadConYSinMarca) {
    QDir().mkpath(carpeta() + "/informes");
    for (const char* f : {"FirmasAsamblea.xml", "FirmasAsamblea2.xml"})
        ASSERT_TRUE(QFile::copy(QString(TV_SOURCE_DIR "/resources/informes/") + f, carpeta() + "/informes/" + f));
    CarpetaPrograma = carpeta();
    std::vector<InformePreparado> vistos;
    TfrmImprimir::InstalarVisor([&](const InformePreparado& i, QWidget*, TfrmImprimir::Repreparar) { vistos.push_back(i); });
    const int a = NuevaAsamblea();
    Ejecutar(QString("UPDATE ASAMBLEA_ASISTENCIAS SET REPRESENTANTE = 'PEDRO' WHERE CODASAMBLEA = %1 AND CODCLIENTE = 12")
                 .arg(a));
    Recibo(1, 103, "20", QDate(2026, 1, 1));   // BEA owes at the debtors date
    commit();
    auto textos = [](const InformePreparado& i) {
        QStringList t;
        for (const auto& p : i.paginas)
            for (const auto& e : p.elementos)
                if (!e.texto.trimmed().isEmpty()) t << e.texto.trimmed();
        return t;
    };
    struct Caso {
        bool porPropiedad;
        const char* marca;
        const char* primero;   // the first owner listed
        bool asterisco;
    } casos[] = {{false, "S", "ANA", true}, {true, "S", "ANA", true}, {false, "N", "ANA", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.marca) + (c.porPropiedad ? " propiedad" : " propietario"));
        Ejecutar(QString("UPDATE CONFIGURACION SET FIRMAS_ASTERISCO = '%1'").arg(c.marca));
        commit();
        vistos.clear();
        ASSERT_TRUE(ImprimirFirmasAsamblea(1, a, QDate(2026, 6, 1), c.porPropiedad));
        ASSERT_EQ(vistos.size(), 1u);
        const QStringList t = textos(vistos[0]);
        // CARLOS has no properties: not on the sheet.
        EXPECT_FALSE(t.contains("CARLOS"));
        EXPECT_TRUE(t.contains("PEDRO"));
        EXPECT_TRUE(t.contains("2B,1A"));
        EXPECT_EQ(t.contains("*"), c.asterisco);
        EXPECT_EQ(t.contains("* Propietarios con deudas pendientes con la comunidad"), c.asterisco);
        EXPECT_TRUE(t.contains("42,75 %")) << t.join("|").toStdString();
        EXPECT_TRUE(t.contains(T("Fecha Reunión: 01/06/2026")));
        // By owner ANA (12.75) comes first; by property number BEA's 3C (number 2) comes
        // after ANA's 2B (number 1) too.
        EXPECT_LT(t.indexOf("ANA"), t.indexOf("BEA"));
    }
    // By property: the order follows CODINMUEBLE, the owner's first property number.
    Ejecutar(QString("UPDATE INMUEBLES SET CODIGOFINCA = 9 WHERE CODIGO = 102"));
    commit();
    vistos.clear();
    ASSERT_TRUE(ImprimirFirmasAsamblea(1, a, QDate(2026, 6, 1), true));
    const QStringList t = textos(vistos.at(0));
    EXPECT_LT(t.indexOf("BEA"), t.indexOf("ANA"));   // BEA 2 before ANA 3
    vistos.clear();
    ASSERT_TRUE(ImprimirFirmasAsamblea(1, a, QDate(2026, 6, 1), false));
    const QStringList u = textos(vistos.at(0));
    EXPECT_LT(u.indexOf("ANA"), u.indexOf("BEA"));
    TfrmImprimir::InstalarVisor(nullptr);
}

// A meeting stored through the window, duplicated from the listing, opened and stored again:
// every vote row of the copy names the property its owner's row names in the original.
TEST_F(Asambleas, LaCopiaDuplicadaAbiertaYGrabadaTieneLasPropiedadesEnSusVotos) {
    Propietario(14, 1, "DANI");
    Inmueble(104, 1, 4, "4D", 14, "5");
    commit();
    Respondedor r;
    auto* w = new TfrmAsambleas;
    w->AbrirAsamblea(1, 0);
    w->show();
    w->edFecha->setFecha(QDate(2026, 6, 1));
    w->qryDatos->setValor("FECHA_DEUDORES", QDate(2026, 6, 1));
    w->edLugar->setFocus();
    QTest::keyClicks(w->edLugar, "portal");
    w->edHora1->setFocus();
    QTest::keyClicks(w->edHora1, "18:00");
    r.responder(mrSi);
    w->btnpost->trigger();
    const int a = w->codigoActual();
    ASSERT_GT(a, 0);
    NuevoPunto(1, a, "CUENTAS", "");
    NuevoPunto(1, a, "OBRAS", "");
    delete w;
    const QString votos = QString("SELECT LIST(T, '|') FROM (SELECT CODVOTACION || ':' || CODCLIENTE || ':' || "
                                  "COALESCE(DEPARTAMENTO, '-') T FROM ASAMBLEA_VOTOS WHERE CODASAMBLEA = %1 "
                                  "ORDER BY CODVOTACION, CODCLIENTE)");
    const QString original = valor(votos.arg(a)).toString();
    EXPECT_EQ(original, "1:11:2B,1A|1:12:3C|1:13:-|1:14:4D|2:11:2B,1A|2:12:3C|2:13:-|2:14:4D");

    Tfrmlistadoasambleas l;
    l.grid->setCurrentIndex(l.modelo->index(0, 0));
    r.responder(mrSi).responder(mrOk);
    l.acDuplicar->trigger();
    const int copia = l.codigoFila(l.filaActual());
    ASSERT_NE(copia, a);
    EXPECT_EQ(valor(votos.arg(copia)).toString(), original);
    w = new TfrmAsambleas;
    w->AbrirAsamblea(1, copia);
    w->show();
    w->edLugar->setFocus();
    QTest::keyClicks(w->edLugar, " 2");
    r.responder(mrSi);
    w->btnpost->trigger();
    delete w;
    EXPECT_EQ(valor(votos.arg(copia)).toString(), original);

    // A copy takes the properties the owners have when it is made; the original keeps those
    // of its last saving. BEA sells 3C to DANI: a new copy names no property on BEA's rows
    // (she has none in the community now), as the original does once it is stored again.
    Ejecutar("UPDATE INMUEBLES SET CODCLIENTE = 14 WHERE CODIGO = 103");
    commit();
    l.Posicionar(a);
    r.responder(mrSi).responder(mrOk);
    l.acDuplicar->trigger();
    const int otra = l.codigoFila(l.filaActual());
    const char* tras = "1:11:2B,1A|1:12:-|1:13:-|1:14:3C,4D|2:11:2B,1A|2:12:-|2:13:-|2:14:3C,4D";
    EXPECT_EQ(valor(votos.arg(otra)).toString(), tras);
    EXPECT_EQ(valor(votos.arg(a)).toString(), original);
    RefrescarAsistentes(1, a, false);
    EXPECT_EQ(valor(votos.arg(a)).toString(), tras);
}
