// The community's pending receipts (CUENTAS_COMUNIDAD.SALDOPENDIENTE), kept by difference as the
// receipts change, against the whole sum over the community's receipts after each thing the
// office does with them, through the program's own routines.
#include "../receipts/AyudaRemesas.h"
#include "ReglasDomiciliados.h"
#include "ReglasLiquidaciones.h"
#include "LecturasTablas.h"
#include "Procedimiento.h"
#include <functional>

namespace {

class PendienteComunidad : public Remesas {
protected:
    void SetUp() override {
        Remesas::SetUp();
        for (int com : {1, 2}) {
            sembrar(com);
            cuentaCobro(com, 4 + com);
        }
        commit();
    }
    // The figure as its definition gives it: over the receipts not cancelled.
    Money suma(int com) {
        return dinero("SELECT COALESCE(SUM(COALESCE(EUROIMPORTE, 0) - COALESCE(AEUROIMPORTE, 0)), 0) FROM VOLUNTA "
                      "WHERE CODCOMUNIDAD = :p1 AND (FECHABAJA IS NULL OR FECHABAJA <= DATE '1900-04-09')",
                      {com});
    }
    Money guardado(int com) {
        return dinero("SELECT COALESCE(MAX(SALDOPENDIENTE), 0) FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = :p1", {com});
    }
    // A receipt of community 1's batch by its addressee.
    int recibo(const char* nombre) {
        return uno("SELECT FIRST 1 CODRECAUDACION FROM VOLUNTA WHERE CODCOMUNIDAD = 1 AND APEYNOM = :p1 "
                   "ORDER BY CODRECAUDACION DESC", {nombre}).toInt();
    }
    Money pendienteDe(int rec) {
        return dinero("SELECT EUROIMPORTE - AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = :p1", {rec});
    }
    void cobrar(int rec, const QDate& fecha, const Money& importe, int cuenta = 5) {
        Procedimiento p(dm->datos, dm->transacion, "DARCOBRO");
        p.bind("CODRECAUDACION", rec).bind("FECHACOBRO", QDateTime(fecha, QTime(10, 0)))
            .bind("EUROIMPORTE", QVariant::fromValue(importe)).bind("CODCUENTACLI", cuenta);
        p.ejecutar();
    }
    void quitarCobro(int rec, const QDate& fecha, const char* devolucion) {
        ejecutar("EXECUTE PROCEDURE ELIMINACOBRO :p1, :p2, :p3", {rec, fecha, devolucion});
    }
    std::vector<int> remesas(int com) {
        auto q = dm->NuevaConsulta("SELECT CODREMESAS FROM REMESAS WHERE CODCOMUNIDAD = :C ORDER BY CODREMESAS");
        q->bind("C", com);
        q->open();
        std::vector<int> r;
        while (q->next()) r.push_back(q->campo(0).asInt());
        return r;
    }
};

}  // namespace

TEST_F(PendienteComunidad, IgualALaSumaTrasCadaOperacion) {
    const QDate marzo(2025, 3, 20);
    struct Paso {
        const char* nombre;
        std::function<void()> hacer;
    };
    const Paso pasos[] = {
        {"emisión de las dos comunidades, la segunda con cobro automático",
         [&] {
             ASSERT_EQ(Generar({1}, cargo(), emision(), "MARZO", "N", "N", "ANA", {}).size(), 1u);
             ASSERT_EQ(Generar({2}, cargo(), emision(), "MARZO", "N", "S", "ANA", {}).size(), 1u);
         }},
        {"segunda emisión del mes", [&] { Generar({1}, cargo(), emision(), "ABRIL", "N", "N", "ANA", {}); }},
        {"cobro en ventanilla de una parte", [&] { cobrar(recibo("PROPIETARIO 1"), marzo, Money::of("20.40")); }},
        {"cobro del resto", [&] { cobrar(recibo("PROPIETARIO 1"), marzo, pendienteDe(recibo("PROPIETARIO 1"))); }},
        {"cobro anulado", [&] { quitarCobro(recibo("PROPIETARIO 1"), marzo, "N"); }},
        {"cobro entero de otro recibo", [&] { cobrar(recibo("INQUILINO B"), marzo, pendienteDe(recibo("INQUILINO B"))); }},
        {"devolución del banco", [&] { quitarCobro(recibo("INQUILINO B"), marzo.addDays(5), "S"); }},
        {"nueva presentación del devuelto",
         [&] {
             const int r = recibo("INQUILINO B");
             GuardaSavepoint u(dm->transacion);
             DarCobroAlRecibo(r, marzo.addDays(20), pendienteDe(r), 0);
             u.confirmar();
         }},
        {"remesa aplicada por el banco", [&] { AplicarCobrosRemesa(remesas(1).front()); }},
        {"recibo sin cobrar borrado", [&] { BorrarRecibo(recibo("INQUILINO C")); }},
        {"remesa borrada con sus recibos", [&] { BorrarRemesa(remesas(1).back(), "ANA"); }},
        {"cierre del ejercicio", [&] { CrearCierre(*dm, 1, QDate(2025, 1, 1), QDate(2025, 12, 31), "PUESTO1"); }},
    };
    Money antes = suma(1);
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.nombre);
        p.hacer();
        commit();
        EXPECT_EQ(guardado(1), suma(1));
        EXPECT_EQ(guardado(2), suma(2));
        antes = suma(1);
    }
    EXPECT_GT(antes, Money());
    // The total procedure finds the same figure from the differences alone.
    for (int com : {1, 2}) {
        ejecutar("EXECUTE PROCEDURE SPRELLENA_TOTAL :p1", {com});
        EXPECT_EQ(guardado(com), suma(com));
        EXPECT_LE(uno("SELECT COUNT(*) FROM PENDIENTE_COMUNIDAD WHERE CODCOMUNIDAD = :p1", {com}).toInt(), 1);
    }
}

TEST_F(PendienteComunidad, DosPuestosCobranRecibosDeLaMismaComunidadALaVez) {
    Generar({1}, cargo(), emision(), "MARZO", "N", "N", "ANA", {});
    commit();
    const int a = recibo("PROPIETARIO 1"), b = recibo("INQUILINO B");
    ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, ALIAS) "
             "VALUES (9, 1, 'ES00', 'CAJA', 'CAJA')");
    commit();
    Tdm* mio = dm;
    Tdm& otro = otroPuesto();
    // This workstation's payment holds the community's total row until it commits; the other
    // one's payment of another receipt goes through all the same.
    cobrar(a, QDate(2025, 3, 20), Money::of("10"));
    dm = &otro;
    EXPECT_NO_THROW(cobrar(b, QDate(2025, 3, 20), Money::of("7.50"), 9));
    otro.transacion.commitRetaining();
    dm = mio;
    commit();
    // The next refresh, at the next batch or when the batches window opens, has it exact.
    ejecutar("EXECUTE PROCEDURE SPRELLENA_TOTAL 1");
    commit();
    EXPECT_EQ(guardado(1), suma(1));
}

TEST_F(PendienteComunidad, UnaComunidadBorradaSeLlevaSusDiferencias) {
    Generar({1, 2}, cargo(), emision(), "MARZO", "N", "N", "ANA", {});
    commit();
    ASSERT_GT(uno("SELECT COUNT(*) FROM PENDIENTE_COMUNIDAD WHERE CODCOMUNIDAD = 1").toInt(), 0);
    ejecutar("EXECUTE PROCEDURE ELIMINA_COMUNIDAD 'PUESTO1', 1");
    commit();
    EXPECT_EQ(uno("SELECT COUNT(*) FROM PENDIENTE_COMUNIDAD WHERE CODCOMUNIDAD = 1").toInt(), 0);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1").toInt(), 0);
    EXPECT_EQ(guardado(2), suma(2));
}

// A workstation's transaction, retained from one commit to the next until the program renews it
// after an idle spell, keeps whatever its session deleted until then. The refresh of the total
// after a year of issuing and paying reads and clears a few rows of the differences, not a row
// per change of that year.
TEST_F(PendienteComunidad, ElTotalNoArrastraUnaFilaPorCambio) {
    // Rows of the differences read or cleared away by this attachment so far.
    auto filas = [&] {
        const LecturasTabla l = LecturasTablas(dm->datos).value("PENDIENTE_COMUNIDAD");
        return l.orden + l.indice + l.limpiadas;
    };
    for (int mes = 0; mes < 12; ++mes) {
        const QDate dia = emision().addMonths(mes);
        Generar({1, 2}, dia.addDays(5), dia, "MES", "N", "N", "ANA", {});
        commit();
        auto q = dm->NuevaConsulta("SELECT CODRECAUDACION, EUROIMPORTE FROM VOLUNTA WHERE CODCOMUNIDAD = 1 "
                                   "AND FECHAEMISION = :F ORDER BY CODRECAUDACION");
        q->bind("F", dia);
        q->open();
        std::vector<std::pair<int, Money>> recibos;
        while (q->next()) recibos.push_back({q->campo(0).asInt(), q->campo(1).asMoney()});
        for (const auto& [rec, importe] : recibos) {
            cobrar(rec, dia.addDays(3), importe);
            commit();
        }
        quitarCobro(recibos.front().first, dia.addDays(4), "S");
        commit();
    }
    ASSERT_GE(contar("SELECT COUNT(*) FROM COBRO_BASE B JOIN VOLUNTA V ON V.CODRECAUDACION = B.CODRECAUDACION "
                     "WHERE V.CODCOMUNIDAD = 1"), 60);
    ASSERT_TRUE(dm->RenovarTransaccion());
    const qint64 antes = filas();
    ejecutar("EXECUTE PROCEDURE SPRELLENA_TOTAL 1");
    const qint64 despues = filas();
    EXPECT_LE(despues - antes, 4);
    EXPECT_EQ(guardado(1), suma(1));
    EXPECT_EQ(guardado(2), suma(2));
}
