// The key-handing procedures and the document counter under two workstations: every draw a
// new value, never reused after a rollback, never the same on two connections, also when both
// draw at the same moment; a counter locked by another workstation is waited for, not shown.
#include "BdPrueba.h"
#include "ErrorBD.h"
#include "utiles.h"
#include <QThread>
#include <atomic>
#include <set>
#include <thread>

namespace {

struct ProcedimientoClave {
    const char* nombre;
    const char* salida;
};

// The key procedures of the tables of the frame's scripts, with their output names.
const ProcedimientoClave kClaves[] = {
    {"CODCOMUNIDAD", "CODIGO"},   {"CODCLIENTE", "CODIGO"},       {"COD_PROVEEDOR", "OCODIGO"},
    {"CODRECAUDACION", "CODIGO"}, {"CODTRIVAR_R", "CODIGO"},      {"COD_GASTOINGRESO", "CODIGO"},
};

class Claves : public BdPrueba, public ::testing::WithParamInterface<ProcedimientoClave> {};

TEST_P(Claves, SinEntradaUnaSalidaSiempreNueva) {
    const auto& k = GetParam();
    Procedimiento p(dm->datos, dm->transacion, k.nombre);
    EXPECT_TRUE(p.entradas().isEmpty());
    ASSERT_EQ(p.salidas().size(), 1);
    EXPECT_EQ(p.salidas().first(), k.salida);

    Tdm& otro = otroPuesto();
    std::set<int64_t> vistos;
    int64_t anterior = 0;
    for (int i = 0; i < 5; ++i) {
        const int64_t a = NuevaClave(dm->datos, dm->transacion, k.nombre);
        const int64_t b = NuevaClave(otro.datos, otro.transacion, k.nombre);
        EXPECT_GT(a, anterior);
        EXPECT_TRUE(vistos.insert(a).second);
        EXPECT_TRUE(vistos.insert(b).second);
        anterior = std::max(a, b);
    }
    // A discarded row does not give its key back.
    dm->transacion.rollback();
    dm->transacion.iniciar();
    EXPECT_GT(NuevaClave(dm->datos, dm->transacion, k.nombre), anterior);
}

INSTANTIATE_TEST_SUITE_P(Frame, Claves, ::testing::ValuesIn(kClaves),
                         [](const auto& info) { return std::string(info.param.nombre); });

class ClavesConcurrentes : public BdPrueba {};

// Two workstations drawing at the very same time, each on its own connection and thread.
TEST_F(ClavesConcurrentes, DosConexionesALaVez) {
    Tdm& otro = otroPuesto();
    constexpr int kPorPuesto = 150;
    std::vector<int64_t> de1, de2, cont1, cont2;
    std::atomic<bool> salida{false};
    std::string error1, error2;
    auto tirar = [&](Tdm& m, std::vector<int64_t>& claves, std::vector<int64_t>& contadores, std::string& error) {
        while (!salida) std::this_thread::yield();
        try {
            for (int i = 0; i < kPorPuesto; ++i) {
                claves.push_back(NuevaClave(m.datos, m.transacion, "CODCLIENTE"));
                contadores.push_back(DameContadorDocumento(m, 1, "25").toLongLong());
            }
            m.transacion.commitRetaining();
        } catch (const std::exception& e) {
            error = e.what();
        }
    };
    std::thread t1(tirar, std::ref(*dm), std::ref(de1), std::ref(cont1), std::ref(error1));
    std::thread t2(tirar, std::ref(otro), std::ref(de2), std::ref(cont2), std::ref(error2));
    salida = true;
    t1.join();
    t2.join();
    ASSERT_EQ(error1, "");
    ASSERT_EQ(error2, "");

    std::set<int64_t> claves(de1.begin(), de1.end());
    claves.insert(de2.begin(), de2.end());
    EXPECT_EQ(claves.size(), size_t(2 * kPorPuesto));

    // The counters: all different and without a gap, 1 .. 2n between them.
    std::set<int64_t> contadores(cont1.begin(), cont1.end());
    contadores.insert(cont2.begin(), cont2.end());
    ASSERT_EQ(contadores.size(), size_t(2 * kPorPuesto));
    EXPECT_EQ(*contadores.begin(), 1);
    EXPECT_EQ(*contadores.rbegin(), 2 * kPorPuesto);
    // Each workstation's own numbers only grow.
    EXPECT_TRUE(std::is_sorted(cont1.begin(), cont1.end()));
    EXPECT_TRUE(std::is_sorted(cont2.begin(), cont2.end()));
}

// Another workstation holds the counter row in a transaction still open: the draw waits for
// it instead of showing the lock conflict, and then continues above its number.
TEST_F(ClavesConcurrentes, ContadorBloqueadoSeReintenta) {
    EXPECT_EQ(DameContadorDocumento(1, "25"), "000001");
    Tdm& otro = otroPuesto();
    Consulta bloqueo(otro.datos, otro.transacion,
                     "update contador_documento set ultimo = 40 where codcomunidad = 1 and prefijo = '25'");
    bloqueo.execute();
    ASSERT_EQ(bloqueo.filasAfectadas(), 1);

    std::thread suelta([&] {
        QThread::msleep(400);
        otro.transacion.commitRetaining();
    });
    QString numero;
    EXPECT_NO_THROW(numero = DameContadorDocumento(1, "25"));
    suelta.join();
    EXPECT_EQ(numero, "000041");
}

}  // namespace
