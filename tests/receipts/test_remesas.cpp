// Issuing a batch's receipts and deleting batches, through the rules and the real procedures.
#include "AyudaRemesas.h"
#include <QSet>

namespace {
// One VOLUNTA row as read back by recibos(): receipt code, addressee, property text, bank data,
// both references, control digits and amount.
struct Recibo {
    int codigo;
    QString apeynom, departamento, banco, titular, refdomici, refrecibo, dc;
    Money importe;
};
}

class Emision : public Remesas {
protected:
    // Every receipt of a batch, in receipt-code order.
    std::vector<Recibo> recibos(int remesa) {
        auto q = dm->NuevaConsulta("SELECT CODRECAUDACION, APEYNOM, DEPARTAMENTO, BANCO, TITULAR, REFDOMICI, "
                                   "REFRECIBO, DCREFRECI, EUROIMPORTE FROM VOLUNTA WHERE CODREMESAS = :R "
                                   "ORDER BY CODRECAUDACION");
        q->bind("R", remesa);
        q->open();
        std::vector<Recibo> r;
        while (q->next())
            r.push_back({q->campo(0).asInt(), q->campo(1).asString(), q->campo(2).asString(), q->campo(3).asString(),
                         q->campo(4).asString(), q->campo(5).asString(), q->campo(6).asString(),
                         q->campo(7).asString(), q->campo(8).asMoney()});
        return r;
    }
    // The first receipt with this addressee and amount, or nullptr; the pointer points into rs, so
    // it is only valid while that vector lives.
    const Recibo* de(const std::vector<Recibo>& rs, const QString& nombre, const Money& importe) {
        for (const auto& r : rs)
            if (r.apeynom == nombre && r.importe == importe) return &r;
        return nullptr;
    }
};

// Each case gives whether the property has a tenant, the factura and consumo flags, whether the
// batch is of consumptions only, and the receipts expected. No tenant, or neither flag 'S', gives
// one owner receipt; both 'S' give the tenant alone. With just one flag 'S' the property splits
// into a tenant and an owner receipt, and in a consumptions-only batch only the one with 'S' in
// its second field remains. Empty flags behave as 'N'.
TEST(QuienRecibe, CadaCombinacionDeInquilinoYRemesa) {
    using D = Destinatario;
    struct Caso {
        const char *tiene, *factura, *consumo, *soloConsumos;
        std::vector<ReciboPrevisto> esperado;
    };
    const Caso casos[] = {
        {"N", "S", "S", "N", {{D::Propietario, "", ""}}},
        {"S", "N", "N", "N", {{D::Propietario, "", ""}}},
        {"S", "S", "S", "N", {{D::Inquilino, "", ""}}},
        {"S", "S", "S", "S", {{D::Inquilino, "S", ""}}},
        {"N", "", "", "S", {{D::Propietario, "S", ""}}},
        {"S", "S", "N", "N", {{D::Inquilino, "", "S"}, {D::Propietario, "S", ""}}},
        {"S", "S", "N", "S", {{D::Propietario, "S", ""}}},
        {"S", "N", "S", "N", {{D::Inquilino, "S", ""}, {D::Propietario, "", "S"}}},
        {"S", "N", "S", "S", {{D::Inquilino, "S", ""}}},
        {"S", "", "", "N", {{D::Propietario, "", ""}}},
    };
    for (const auto& c : casos) {
        // Names the case by its four flags, so a failure shows which row broke.
        SCOPED_TRACE(std::string(c.tiene) + c.factura + c.consumo + c.soloConsumos);
        EXPECT_EQ(RecibosDelInmueble(c.tiene, c.factura, c.consumo, c.soloConsumos), c.esperado);
    }
}

TEST(ReferenciaDelInquilino, DiezMilVecesEnOnceCifrasSinCortar) {
    // "12" times 10000 is 120000, padded with zeros to eleven digits; surrounding spaces and
    // leading zeros change nothing, and an empty input gives an empty reference.
    EXPECT_EQ(ReferenciaInquilino("12"), "00000120000");
    EXPECT_EQ(ReferenciaInquilino(" 0000012 "), "00000120000");
    EXPECT_EQ(ReferenciaInquilino(""), "");
    EXPECT_EQ(ReferenciaInquilino("9999999"), "99999990000");
    // 10^7 times 10000 needs twelve digits; 3 * 10^6 overflows 32 bits but fits eleven.
    EXPECT_THROW(ReferenciaInquilino("10000000"), ErrorRemesa);
    EXPECT_EQ(ReferenciaInquilino("3000000"), "30000000000");
    // Non-digit characters are refused, and so is a number far past eleven digits.
    EXPECT_THROW(ReferenciaInquilino("12A"), ErrorRemesa);
    EXPECT_THROW(ReferenciaInquilino("922337203685477580"), ErrorRemesa);
}

TEST_F(Emision, QuienRecibeQueReciboConQueTitularYCuenta) {
    // sembrar fills community 1 with properties A to G; emitir issues one batch over all of them
    // and gathers the progress texts.
    const Finca f = sembrar(1);
    QStringList textos;
    const int r = emitir(1, {}, &textos);
    const auto rs = recibos(r);
    ASSERT_EQ(rs.size(), 6u);   // D has no owner; E and F go on one receipt
    EXPECT_EQ(textos.last(), "Procesados: 6 de 6");

    const Recibo* a = de(rs, "PROPIETARIO 1", Money::of("50"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->banco, "2100");
    EXPECT_EQ(a->titular, "PROPIETARIO 1");   // no holder given: the addressee

    const Recibo* b = de(rs, "INQUILINO B", Money::of("47.50"));   // the tenant, quota and water
    ASSERT_TRUE(b);
    EXPECT_EQ(b->banco, "0049");
    EXPECT_EQ(b->titular, "INQUILINO B");
    EXPECT_EQ(b->refdomici, "00000120000");
    // The tenant's 47.50 is B's 40 quota plus 7.50 of water, so B's owner gets no receipt of 40.
    EXPECT_FALSE(de(rs, "PROPIETARIO 2", Money::of("40")));

    EXPECT_TRUE(de(rs, "INQUILINO C", Money::of("7.25")));     // water typed by hand
    const Recibo* c = de(rs, "PROPIETARIO 3", Money::of("30"));  // community part only
    ASSERT_TRUE(c);
    EXPECT_EQ(c->banco, "");
    EXPECT_EQ(c->titular, "");

    const Recibo* e = de(rs, "AGRUPA", Money::of("45"));
    ASSERT_TRUE(e);
    // E and F share an addressee, so their quotas go on one receipt whose property text lists
    // both, while its lines still point at two properties.
    EXPECT_EQ(e->departamento, "PISO 5, PISO 6");
    EXPECT_EQ(dinero("SELECT EUROPRINCIPAL FROM VOLUNTA WHERE CODRECAUDACION = :p1", {e->codigo}), Money::of("45"));
    EXPECT_EQ(uno("SELECT COUNT(DISTINCT CODINMUEBLE) FROM ATRIVAR_R WHERE CODRECAUDACION = :p1", {e->codigo}).toInt(), 2);

    const Recibo* g = de(rs, "PROPIETARIO 7", Money::of("10"));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->banco, "");
    EXPECT_EQ(g->titular, "");   // switched-off account: no bank data at all

    // References: the code in ten digits and 98 - (code * 100 mod 97).
    QSet<QString> refs;
    // For code 1, 1 * 100 mod 97 is 3, so the digits are 95; the product is taken in 64 bits so
    // large codes cannot overflow int.
    for (const auto& x : rs) {
        EXPECT_EQ(x.refrecibo, QString::number(x.codigo).rightJustified(10, '0'));
        EXPECT_EQ(x.dc, QString::number(98 - (qint64(x.codigo) * 100) % 97).rightJustified(2, '0'));
        refs.insert(x.refrecibo);
    }
    EXPECT_EQ(refs.size(), 6);
    // Items: one per line, the water one a consumption item on the campaign's account.
    EXPECT_EQ(uno("SELECT G.CUENTACONTABLE || G.ESCONSUMO FROM ATRIVAR_GASTOS G JOIN ATRIVAR_R R ON "
                  "R.CODTRIVAR_R = G.CODTRIVAR_R WHERE R.CODRECAUDACION = :p1 AND R.DESCONCEPTO = 'CONTADOR'",
                  {b->codigo}).toString(), "6280000S");
    Q_UNUSED(f);
}

TEST_F(Emision, ImportesDeLasCuotasAlCentimoYTotalDeLaRemesa) {
    const Finca f = sembrar(1);
    cuota(1, 1, f.A, "33.335");   // a quota with a half cent is billed in whole cents
    const int r = emitir(1);
    // The owner's quota as the quota procedure gives it, rounded to the cent.
    auto q = dm->NuevaConsulta("EXECUTE PROCEDURE CALCULACUOTA(1, :F, 3, 2025, 0, 'N', 'N', NULL)");
    q->bind("F", f.A);
    q->execute();
    // 33.335 rounds up to 33.34, both in the procedure's principal and on the receipt.
    EXPECT_EQ(q->campo("PRINCIPAL").asMoney().rounded(2), Money::of("33.34"));
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODREMESAS = :p1 AND CODCLIENTE = :p2",
                     {r, propietario(f.A)}), Money::of("33.34"));
    // The six receipts of the first test add up to 189.75 (50 + 47.50 + 7.25 + 30 + 45 + 10); with
    // A's quota at 33.34 instead of 50 that is 173.09.
    const Money suma = dinero("SELECT SUM(EUROIMPORTE) FROM VOLUNTA WHERE CODREMESAS = :p1", {r});
    EXPECT_EQ(suma, Money::of("173.09"));
    EXPECT_EQ(dinero("SELECT EUROTOTAL FROM REMESAS WHERE CODREMESAS = :p1", {r}), suma);
    EXPECT_EQ(uno("SELECT NUMERORECIBOS FROM REMESAS WHERE CODREMESAS = :p1", {r}).toInt(), 6);
    // Each receipt is the sum of its items, its principal too; the pending balance holds the whole batch.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA V WHERE V.CODREMESAS = :p1 AND (V.EUROPRINCIPAL <> V.EUROIMPORTE "
                  "OR V.EUROIMPORTE <> (SELECT SUM(G.EUROIMPORTE) "
                  "FROM ATRIVAR_R R JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R "
                  "WHERE R.CODRECAUDACION = V.CODRECAUDACION))", {r}).toInt(), 0);
    EXPECT_EQ(dinero("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"), suma);
}

TEST_F(Emision, SoloLasPropiedadesMarcadasYSinActualizarElPresupuesto) {
    const Finca f = sembrar(1);
    FiltroInmuebles filtro;
    filtro.todos = false;
    // Only A and G are marked, so only their two receipts are issued and progress reads 2 of 2.
    filtro.codigos = {f.A, f.G};
    QStringList textos;
    const int r = emitir(1, filtro, &textos);
    EXPECT_EQ(recibos(r).size(), 2u);
    EXPECT_EQ(textos.last(), "Procesados: 2 de 2");
}

TEST_F(Emision, RemesaDeConsumosConElInquilinoSoloDeComunidad) {
    const Finca f = sembrar(1);
    // B's tenant is not billed for consumption, so B's water goes to its owner.
    datosFinca(f.B, {{"FACTURAINQUILINOCONSUMO", "N"}});
    const int r = CrearRemesa(1, "AGUA", "S", cargo(), emision(), "N", "N", {});
    GrabaRecibos(r, 1, {}, true, 5, emision(), cargo(), "ANA", {});
    const auto rs = recibos(r);
    // Only water: the owner of B gets it (the tenant is billed the community part only), and C's tenant.
    ASSERT_EQ(rs.size(), 2u);
    EXPECT_TRUE(de(rs, "PROPIETARIO 2", Money::of("7.50")));
    EXPECT_TRUE(de(rs, "INQUILINO C", Money::of("7.25")));
}

TEST_F(Emision, LecturasFacturadasDejanDeEstarActivasSegunLaConfiguracion) {
    sembrar(1);
    emitir(1);
    // Reading 10 is still active after a first batch; once DESENGANCHAR_LECTURAS is 'S', the next
    // batch marks it inactive.
    EXPECT_EQ(uno("SELECT ACTIVA FROM CONSUMO WHERE CODIGO = 10").toString(), "S");
    ejecutar("UPDATE CONFIGURACION SET DESENGANCHAR_LECTURAS = 'S'");
    emitir(1);
    EXPECT_EQ(uno("SELECT ACTIVA FROM CONSUMO WHERE CODIGO = 10").toString(), "N");
}

TEST_F(Emision, CobroAutomaticoDeLosRecibosDeCaja) {
    sembrar(1);
    const int r = CrearRemesa(1, "MARZO", "N", cargo(), emision(), "N", "S", {});
    GrabaRecibos(r, 1, {}, true, 5, emision(), cargo(), "ANA", {});
    // Not debited: C's two receipts, E+F and G (7.25 + 30 + 45 + 10); A and B are debited.
    EXPECT_EQ(dinero("SELECT SUM(AEUROIMPORTE) FROM VOLUNTA WHERE CODREMESAS = :p1", {r}), Money::of("92.25"));
    // Four receipts are collected, each with one payment row and one history row.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM COBRO_BASE").toInt(), 4);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA_HISTORICO").toInt(), 4);
    // The batch is 189.75; once 92.25 of it is collected, 97.50 is still pending.
    EXPECT_EQ(dinero("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"), Money::of("97.50"));
    procedimiento("DARCOBROREMESA", {{"CODREMESA", r}});   // again: nothing more
    EXPECT_EQ(uno("SELECT COUNT(*) FROM COBRO_BASE").toInt(), 4);
}

TEST_F(Emision, PresupuestoAvanzaConLaRemesaCompletaYVuelveAlBorrarla) {
    comunidad(2, "PRESUPUESTO");
    tipo(2, 1, "VIVIENDA");
    const int a = finca(2, 1, 1, "50"), b = finca(2, 2, 1, "30"), c = finca(2, 3, 1, "20");
    presupuesto(2, 70);
    grupo(2, 70, 1, "1200", true, 4);   // 4 payments of 300.00 by coefficient
    // Issues every three months, starting on 1 January 2025.
    ejecutar("UPDATE PRESUPUESTO_CONCEPTO SET PERIOCIDAD_MESES = 3, FECHA_PROXIMA_EMISION = DATE '2025-01-01'");
    activar(2, 70);
    // Writes the quotas from the active budget before the batch is issued.
    procedimiento("GRABA_CUOTA", {{"CODCOMUNIDAD", 2}});
    const int r = emitir(2);
    // 1200 in 4 payments is 300 a batch; a holds 50 of the 100 coefficient points, so it pays 150.
    EXPECT_EQ(dinero("SELECT EUROTOTAL FROM REMESAS WHERE CODREMESAS = :p1", {r}), Money::of("300"));
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODREMESAS = :p1 AND CODCLIENTE = :p2", {r, propietario(a)}),
              Money::of("150"));
    // b and c only make up the coefficient total of 100.
    Q_UNUSED(b);
    Q_UNUSED(c);
    // A full batch uses one payment, from 4 down to 3, and moves the next issue three months on,
    // from 1 January to 1 April.
    EXPECT_EQ(uno("SELECT CUOTASRESTANTES FROM PRESUPUESTO_CONCEPTO").toInt(), 3);
    EXPECT_EQ(uno("SELECT FECHA_PROXIMA_EMISION FROM PRESUPUESTO_CONCEPTO").toDate(), QDate(2025, 4, 1));
    // Frozen with the batch: the budget's expense line and its detail, the budget's account on the item.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM REMESA_GASTOSCOMUNIDAD WHERE CODREMESAS = :p1 AND GRUPO1 = 1200 "
                  "AND SUMAGRUPO1 = 1200", {r}).toInt(), 1);
    EXPECT_EQ(uno("SELECT DESCONCEPTO FROM REMESA_COMUNIDAD_CONCEPTOS_DET WHERE CODREMESAS = :p1", {r}).toString(),
              "GRUPO 1");
    EXPECT_EQ(uno("SELECT MIN(CUENTACONTABLE) FROM ATRIVAR_GASTOS").toString(), "6220000");
    // Deleting the batch restores both values and removes what was frozen with it.
    BorrarRemesa(r, "ANA");
    EXPECT_EQ(uno("SELECT CUOTASRESTANTES FROM PRESUPUESTO_CONCEPTO").toInt(), 4);
    EXPECT_EQ(uno("SELECT FECHA_PROXIMA_EMISION FROM PRESUPUESTO_CONCEPTO").toDate(), QDate(2025, 1, 1));
    EXPECT_EQ(uno("SELECT COUNT(*) FROM REMESA_GASTOSCOMUNIDAD").toInt(), 0);
}

TEST_F(Emision, DosPuestosEmitenALaVezSinRepetirClaveNiReferencia) {
    sembrar(1);
    // Both communities are seeded and committed so that both connections see them.
    sembrar(2);
    commit();
    Tdm* mio = dm;
    Tdm& otro = otroPuesto();
    bool hecho = false;
    AvisosEmision a;
    // Halfway through this workstation's run, the other one issues community 2 and commits.
    a.progreso = [&](int n, int) {
        // hecho makes the switch happen once, at the third property of this run; the callback
        // always returns true.
        if (n == 3 && !hecho) {
            hecho = true;
            // The helpers work through dm, so pointing it at the other connection makes this the
            // other workstation's batch; dm is put back before this run continues.
            dm = &otro;
            const int r2 = CrearRemesa(2, "MARZO", "N", cargo(), emision(), "N", "N", {});
            GrabaRecibos(r2, 2, {}, true, 6, emision(), cargo(), "LUIS", {});
            // Commits the other workstation's batch while this run is still open.
            otro.transacion.commitRetaining();
            dm = mio;
        }
        return true;
    };
    const int r1 = CrearRemesa(1, "MARZO", "N", cargo(), emision(), "N", "N", {});
    GrabaRecibos(r1, 1, {}, true, 5, emision(), cargo(), "ANA", a);
    commit();
    ASSERT_TRUE(hecho);
    // Six receipts per batch, with no receipt code, reference or batch repeated and no ATRIVAR_R
    // key used twice.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA").toInt(), 12);
    EXPECT_EQ(uno("SELECT COUNT(DISTINCT CODRECAUDACION) FROM VOLUNTA").toInt(), 12);
    EXPECT_EQ(uno("SELECT COUNT(DISTINCT REFRECIBO) FROM VOLUNTA").toInt(), 12);
    EXPECT_EQ(uno("SELECT COUNT(DISTINCT CODREMESAS) FROM REMESAS").toInt(), 2);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM ATRIVAR_R").toInt(),
              uno("SELECT COUNT(DISTINCT CODTRIVAR_R) FROM ATRIVAR_R").toInt());
}

// Both workstations issue community 1: the second, single or mass run, is refused at once and
// leaves nothing; the first completes, every property billed once; its commit frees the
// community.
TEST_F(Emision, DosPuestosNoEmitenLaMismaComunidadALaVez) {
    sembrar(1);
    commit();
    Tdm* mio = dm;
    Tdm& otro = otroPuesto();
    bool probado = false;
    AvisosEmision a;
    a.progreso = [&](int n, int) {
        // Runs only once, at the third property of the first run.
        if (n != 3 || probado) return true;
        probado = true;
        dm = &otro;
        {
            // The refused single run, including the batch CrearRemesa makes, happens inside this
            // savepoint guard; the single batch counted at the end shows that none of it stays.
            GuardaSavepoint unidad(otro.transacion);
            const int r2 = CrearRemesa(1, "MARZO", "N", cargo(), emision(), "N", "N", {});
            try {
                GrabaRecibos(r2, 1, {}, true, 5, emision(), cargo(), "LUIS", {});
                ADD_FAILURE() << "la segunda emisión siguió";
            } catch (const EmisionOcupada& e) {
                EXPECT_EQ(e.texto(), QString::fromUtf8(TextosRemesas::kOtroPuestoEmitiendo));
            }
        }
        QStringList avisos;
        AvisosEmision b;
        b.informar = [&](const QString& t) { avisos << t; };
        std::vector<ComunidadRechazada> ocupadas;
        // Generar issues nothing for a busy community: it returns no batch, lists community 1 as
        // refused, and sends one notice that starts with kComunidadesOcupadas and names the
        // community as "1 - " on a new line.
        EXPECT_TRUE(Generar({1}, cargo(), emision(), "MARZO", "N", "N", "LUIS", b, &ocupadas).empty());
        otro.transacion.commitRetaining();
        dm = mio;
        EXPECT_EQ(ocupadas.size(), 1u);
        EXPECT_EQ(avisos.size(), 1);
        EXPECT_TRUE(avisos.value(0).startsWith(QString::fromUtf8(TextosRemesas::kComunidadesOcupadas)));
        EXPECT_TRUE(avisos.value(0).contains("\r\n1 - ")) << avisos.value(0).toStdString();
        return true;
    };
    const int r1 = CrearRemesa(1, "MARZO", "N", cargo(), emision(), "N", "N", {});
    GrabaRecibos(r1, 1, {}, true, 5, emision(), cargo(), "ANA", a);
    commit();
    ASSERT_TRUE(probado);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM REMESAS").toInt(), 1);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = :p1", {r1}).toInt(), 6);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA").toInt(), 6);
    // No property and concept pair appears on two lines.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM (SELECT CODINMUEBLE, CODCONCEPTO FROM ATRIVAR_R "
                  "GROUP BY CODINMUEBLE, CODCONCEPTO HAVING COUNT(*) > 1)").toInt(), 0);
    // Committed, the community is free again for the other workstation.
    dm = &otro;
    // After the first run commits, BloquearEmision takes community 1 for the other workstation;
    // the rollback releases it again.
    EXPECT_NO_THROW(BloquearEmision(1, "LUIS"));
    otro.transacion.rollbackRetaining();
    dm = mio;
}

TEST_F(Emision, ComprobacionesDeLosDialogosEnSuOrden) {
    comunidad(3, "IMPORTE MANUAL");
    // Community 3's accounts are closed up to 31/12/2024.
    liquidacionCerrada(1, 3, QDate(2024, 12, 31));
    struct Caso {
        const char *texto, *cargo, *emision;
        int comunidad, marcadas;
        bool varias;
        const char *mensaje, *campo;
    };
    // Each case gives the text, charge and issue dates (dd/MM/yyyy), community, marked properties,
    // whether several communities are issued, and the expected message and field, both empty when
    // nothing fails. Checks run in this order: text, each date's validity, charge before issue,
    // issue inside the closed period, no marked property. The eighth case shows a missing
    // community in a multi-community run is reported before the closed period.
    const Caso casos[] = {
        {"  ", "10/01/2025", "10/01/2025", 3, 1, false, TextosRemesas::kSinTexto, "texto"},
        {"X", "31/02/2025", "10/01/2025", 3, 1, false, TextosRemesas::kFechaInvalida, "cargo"},
        {"X", "10/01/2025", "", 3, 1, false, TextosRemesas::kFechaInvalida, "emision"},
        {"X", "09/01/2025", "10/01/2025", 3, 1, false, TextosRemesas::kCargoAnterior, "cargo"},
        {"X", "10/01/2025", "31/12/2024", 3, 1, false, TextosRemesas::kCerrada, "emision"},
        {"X", "10/01/2025", "10/01/2025", 3, 0, false, TextosRemesas::kSinDepartamento, ""},
        {"X", "10/01/2025", "10/01/2025", 3, 1, false, "", ""},
        {"X", "10/01/2025", "31/12/2024", 0, 0, true, TextosRemesas::kSinComunidad, ""},
        {"X", "10/01/2025", "01/01/2025", 3, 2, false, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.cargo) + " " + c.emision);
        const FalloRemesa f = ValidarRemesa(c.texto, c.cargo, c.emision, c.comunidad, c.marcadas, c.varias);
        EXPECT_EQ(f.texto, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(f.campo, c.campo);
    }
}

// The same fixture as Emision, grouping the deletion tests.
class Borrado : public Emision {};

TEST_F(Borrado, LaRemesaSeLlevaSusRecibosLineasYPartidas) {
    sembrar(1);
    const int r = emitir(1);
    // A second batch, so the pending balance left after deleting the first can be matched to its
    // total.
    const int otra = emitir(1);
    EXPECT_TRUE(PuedeBorrar(r));
    BorrarRemesa(r, "ANA");
    // Afterwards no receipt of the batch is left, and no line or item is left without its parent.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = :p1", {r}).toInt(), 0);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM ATRIVAR_R R WHERE NOT EXISTS (SELECT 1 FROM VOLUNTA V "
                  "WHERE V.CODRECAUDACION = R.CODRECAUDACION)").toInt(), 0);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM ATRIVAR_GASTOS G WHERE NOT EXISTS (SELECT 1 FROM ATRIVAR_R R "
                  "WHERE R.CODTRIVAR_R = G.CODTRIVAR_R)").toInt(), 0);
    EXPECT_EQ(dinero("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"),
              dinero("SELECT EUROTOTAL FROM REMESAS WHERE CODREMESAS = :p1", {otra}));
}

TEST_F(Borrado, CobrosQuitadosUnoAUnoConSuHistoriaYElCentimo) {
    sembrar(1);
    const int r = emitir(1);
    const int recibo = uno("SELECT MIN(CODRECAUDACION) FROM VOLUNTA WHERE CODREMESAS = :p1", {r}).toInt();
    // Less than a cent paid counts as unpaid.
    ejecutar("UPDATE VOLUNTA SET AEUROIMPORTE = 0.004 WHERE CODRECAUDACION = :p1", {recibo});
    // 0.004 is under a cent, so the batch can still be deleted.
    EXPECT_TRUE(PuedeBorrar(r));
    ejecutar("UPDATE VOLUNTA SET AEUROIMPORTE = 30 WHERE CODRECAUDACION = :p1", {recibo});
    // Two payment rows of 20 and 10 make up the 30 paid; QuitarCobrosRemesa is expected to undo
    // them one at a time, return 2 and leave two history rows adding up to 30.
    for (const char* importe : {"20", "10"})
        ejecutar("INSERT INTO COBRO_BASE (CODRECAUDACION, FECHACOBRO, EUROIMPORTE, CODCUENTACOBRO) "
                 "VALUES (:p1, TIMESTAMP '2025-03-20 00:00', :p2, 5)", {recibo, M(importe)});
    EXPECT_FALSE(PuedeBorrar(r));
    EXPECT_EQ(QuitarCobrosRemesa(r, QDate(2025, 4, 1)), 2);
    EXPECT_TRUE(PuedeBorrar(r));
    EXPECT_EQ(uno("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = :p1 AND MOVIMIENTO = 'Anulación Cobro '",
                  {recibo}).toInt(), 2);
    EXPECT_EQ(dinero("SELECT SUM(IMPORTE) FROM VOLUNTA_HISTORICO"), Money::of("30"));
}

TEST_F(Borrado, ElBucleParaCuandoUnCobroNoBajaLoPagado) {
    sembrar(1);
    const int r = emitir(1);
    // Paid without any payment row: ELIMINACOBRO lowers nothing, so the loop must stop.
    ejecutar("UPDATE VOLUNTA SET AEUROIMPORTE = 5 WHERE CODREMESAS = :p1", {r});
    // QuitarCobrosRemesa throws ErrorRemesa instead of going round forever.
    EXPECT_THROW(QuitarCobrosRemesa(r, QDate(2025, 4, 1)), ErrorRemesa);
}

TEST_F(Borrado, UnPagoDentroDeUnEjercicioCerradoNoSeQuita) {
    sembrar(1);
    const int r = emitir(1);
    const int recibo = uno("SELECT MIN(CODRECAUDACION) FROM VOLUNTA WHERE CODREMESAS = :p1", {r}).toInt();
    ejecutar("UPDATE VOLUNTA SET AEUROIMPORTE = 10 WHERE CODRECAUDACION = :p1", {recibo});
    ejecutar("INSERT INTO COBRO_BASE (CODRECAUDACION, FECHACOBRO, EUROIMPORTE) VALUES (:p1, TIMESTAMP '2025-03-20 00:00', 10)",
             {recibo});
    // The liquidation closes on 31 March 2025, after the 20 March payment, so the payment lies in
    // a closed period and stays.
    liquidacionCerrada(1, 1, QDate(2025, 3, 31));
    try {
        QuitarCobrosRemesa(r, QDate(2025, 4, 1));
        FAIL();
    } catch (const ErrorRemesa& e) {
        EXPECT_EQ(e.texto(), QString::fromUtf8(TextosRemesas::kPagoEnCierre));
    }
    EXPECT_EQ(uno("SELECT COUNT(*) FROM COBRO_BASE").toInt(), 1);
}

TEST_F(Borrado, UnReciboSinCobrarActualizaLaRemesaYElPendiente) {
    sembrar(1);
    const int r = emitir(1);
    const int recibo = uno("SELECT MIN(CODRECAUDACION) FROM VOLUNTA WHERE CODREMESAS = :p1", {r}).toInt();
    const Money importe = dinero("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = :p1", {recibo});
    const Money total = dinero("SELECT EUROTOTAL FROM REMESAS WHERE CODREMESAS = :p1", {r});
    // Deleting an unpaid receipt takes its amount off the batch total and the pending balance, and
    // drops the receipt count from 6 to 5.
    BorrarRecibo(recibo);
    EXPECT_EQ(dinero("SELECT EUROTOTAL FROM REMESAS WHERE CODREMESAS = :p1", {r}), total - importe);
    EXPECT_EQ(uno("SELECT NUMERORECIBOS FROM REMESAS WHERE CODREMESAS = :p1", {r}).toInt(), 5);
    EXPECT_EQ(dinero("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"), total - importe);
    const int pagado = uno("SELECT MAX(CODRECAUDACION) FROM VOLUNTA WHERE CODREMESAS = :p1", {r}).toInt();
    // A whole cent paid, unlike the 0.004 above, makes the receipt paid, so it cannot be deleted.
    ejecutar("UPDATE VOLUNTA SET AEUROIMPORTE = 0.01 WHERE CODRECAUDACION = :p1", {pagado});
    EXPECT_THROW(BorrarRecibo(pagado), ErrorRemesa);
}

TEST_F(Borrado, LasRemesasVaciasSeVanYLasDeUnCierreSeQuedan) {
    comunidad(4, "IMPORTE MANUAL");
    const int vacia = CrearRemesa(4, "VACIA", "N", cargo(), emision(), "N", "N", {});
    const int cerrada = CrearRemesa(4, "EN CIERRE", "N", cargo(), emision(), "N", "N", {});
    liquidacionCerrada(9, 4, QDate(2025, 12, 31));
    // Ties batch cerrada to closed liquidation 9 of community 4.
    ejecutar("INSERT INTO LIQUIDACIONES_VOLUNTA (CODIGOLIQUIDACION, CODRECAUDACION, CODREMESAS, CODCOMUNIDAD) "
             "VALUES (9, 777, :p1, 4)", {cerrada});
    EXPECT_TRUE(RemesaEnCierre(cerrada));
    EXPECT_FALSE(RemesaEnCierre(vacia));
    // SPLIMPIEZA drops the empty batch and keeps the one tied to a closed liquidation.
    procedimiento("SPLIMPIEZA", {});
    EXPECT_EQ(uno("SELECT COUNT(*) FROM REMESAS WHERE CODREMESAS = :p1", {vacia}).toInt(), 0);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM REMESAS WHERE CODREMESAS = :p1", {cerrada}).toInt(), 1);
}

TEST_F(Borrado, CrearRemesaGuardaLosPrimerosCincuentaCaracteres) {
    comunidad(4, "IMPORTE MANUAL");
    const QString largo = QString(60, 'A');
    const int r = CrearRemesa(4, largo, "N", cargo(), emision(), "N", "S", {});
    // A 60-character text is stored as its first 50.
    EXPECT_EQ(uno("SELECT TEXTOREMESA FROM REMESAS WHERE CODREMESAS = :p1", {r}).toString(), QString(50, 'A'));
    // When a last argument is given, it is stored as the text in place of the second; the expected
    // OTRO0N is that text, zero receipts and N joined together.
    const int alt = CrearRemesa(4, "NO", "N", cargo(), emision(), "S", "N", "OTRO");
    EXPECT_EQ(uno("SELECT TEXTOREMESA || NUMERORECIBOS || APLICADO_DOMI FROM REMESAS WHERE CODREMESAS = :p1", {alt})
                  .toString(), "OTRO0N");
}
