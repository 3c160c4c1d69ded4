// The commit of the shared transaction over both databases, seen at its steps: only work
// written in both databases is prepared (then in both, also after a commit-retaining, whose
// distributed transaction no longer prepares by itself); work written in one database or in
// none commits each part on its own and nothing is ever prepared. Either way all of it is
// committed at the end.
#include "BdPrueba.h"
#include "Limbo.h"
#include "PartesTransaccion.h"

class ConfirmacionPorPartes : public BdPrueba {};

TEST_F(ConfirmacionPorPartes, SoloLoEscritoEnLasDosBasesSePrepara) {
    const struct {
        const char* caso;
        bool principal, informes, retenidaAntes, preparada;
    } casos[] = {
        {"nada escrito", false, false, false, false},
        {"solo la principal", true, false, false, false},
        {"solo la de informes", false, true, false, false},
        {"las dos", true, true, false, true},
        {"las dos tras un commit-retaining", true, true, true, true},
    };
    Tdm& otro = otroPuesto();
    int fuente = 990100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ++fuente;
        if (c.retenidaAntes) {
            ejecutar("UPDATE EMPRESA SET NOMBRE = NOMBRE");
            dm->transacion.commitRetaining();
        }
        if (c.principal) ejecutar("UPDATE EMPRESA SET NOMBRE = :p1", {QString("EMPRESA %1").arg(fuente)});
        if (c.informes) {
            Consulta f(dm->dbinformes, dm->transacion, "INSERT INTO LIST_FUENTES (CODFUENTE, DESCRIP) VALUES (:F, 'PARTES')");
            f.bind("F", fuente).execute();
        }
        int preparadas = 0;
        std::pair<size_t, size_t> pendientes{99, 99};
        ObservarConfirmacion(dm->transacion, [&](PasoConfirmacion p) {
            if (p == PasoConfirmacion::Preparada) ++preparadas;
            // Right after the first part is committed, as another workstation sees it.
            if (p == PasoConfirmacion::ParteConfirmada && pendientes.first == 99)
                pendientes = {Limbo::Pendientes(otro.datos).size(), Limbo::Pendientes(otro.dbinformes).size()};
        });
        dm->transacion.commit();
        ObservarConfirmacion(dm->transacion, {});
        EXPECT_EQ(preparadas, c.preparada ? 1 : 0);
        // With two phases the reports' part is still prepared once the main one has committed.
        EXPECT_EQ(pendientes, c.preparada ? std::make_pair(size_t(0), size_t(1)) : std::make_pair(size_t(0), size_t(0)));
        EXPECT_TRUE(Limbo::Pendientes(otro.datos).empty());
        EXPECT_TRUE(Limbo::Pendientes(otro.dbinformes).empty());
        otro.transacion.commit();
        if (c.principal)
            EXPECT_EQ(uno("SELECT NOMBRE FROM EMPRESA", {}, otro).toString(), QString("EMPRESA %1").arg(fuente));
        Consulta q(otro.dbinformes, otro.transacion, "SELECT COUNT(*) FROM LIST_FUENTES WHERE CODFUENTE = :F");
        q.bind("F", fuente);
        ASSERT_TRUE(q.abrirPrimera());
        EXPECT_EQ(q.campo(0).asInt(), c.informes ? 1 : 0);
    }
}
