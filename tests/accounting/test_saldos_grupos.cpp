// The initial balances and distribution groups windows, offscreen with their real grids, over a
// real database: the first distribution, the deviation and its colours, pending balances that
// block a change of community and are written on closing, the refusal after a closing, and the
// groups' property types and accounts written as they are changed.
#include "ErrorBD.h"
#include "AyudaContabilidad.h"
#include "CuandoAbra.h"
#include "DatasetEditable.h"
#include "FormatoRegion.h"
#include "ReglasSaldosGrupos.h"
#include "RejillaDataset.h"
#include "Respondedor.h"
#include "entradas_contabilidad.h"
#include "uGruposReparto.h"
#include "uSaldosIniciales.h"
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {
// A message as the dialog shows it (its line breaks taken out).
QString Visto(const char* s) { return QString::fromUtf8(s).remove("\r\n"); }
}  // namespace

// Community 1: properties 101 (coefficient 50, dwelling), 102 (30, dwelling), 103 (20, shop),
// all balances 0; account 9 opened with 200.00. Group 1 by coefficient, group 2 in equal parts;
// 6260000 in group 1. Community 2 has a closing.
class SaldosGrupos : public Contabilidad {
protected:
    void SetUp() override {
        Contabilidad::SetUp();
        comunidad(2);
        ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 1, 'VIVIENDA')");
        ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (2, 1, 'LOCAL')");
        for (auto [cod, finca, tipo, coef] : {std::tuple{101, 1, 1, 50}, {102, 2, 1, 30}, {103, 3, 2, 20}})
            ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, COEFICIENTE, "
                     "SALDO_INICIAL) VALUES (:p1, 1, :p2, 'PISO', :p3, :p4, 0)",
                     {cod, finca, tipo, coef});
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, ALIAS, SALDO, FECHAINICIO) "
                 "VALUES (9, 1, 'ES00', 'CAJA', 200, DATE '2024-06-01')");
        ejecutar("INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) VALUES (1, 1, 'PORTAL', 'S')");
        ejecutar("INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) VALUES (1, 2, 'TODOS', 'N')");
        ejecutar("INSERT INTO COMUNIDAD_CUENTAS (CODCOMUNIDAD, CUENTA, CODGRUPO) VALUES (1, '6260000', 1)");
        liquidacion(20, QDate(2023, 12, 31), true, 2);
        commit();
    }
    QString saldos() {
        return uno("SELECT LIST(CAST(SALDO_INICIAL AS NUMERIC(9,2)), ' ') FROM (SELECT SALDO_INICIAL FROM INMUEBLES "
                   "WHERE CODCOMUNIDAD = 1 ORDER BY CODIGOFINCA)").toString();
    }
    // Types a balance into the "Saldo" cell of the property's row.
    static void teclearSaldo(TfrmSaldosIniciales& w, int fila, const char* texto) {
        ModeloDataset* m = w.grInmuebles->modelo;
        ASSERT_TRUE(m->setData(m->index(fila, m->columnaDe("SALDO_INICIAL")), QString(texto), Qt::EditRole));
    }
    static QColor fondo(const QLabel* l) { return l->palette().color(QPalette::Window); }
    static QColor texto(const QLabel* l) { return l->palette().color(QPalette::WindowText); }
};

TEST_F(SaldosGrupos, SaldosPendientesDesviacionYCambioDeComunidad) {
    TfrmSaldosIniciales w;
    w.AbrirComunidad(1);
    w.show();
    // All balances 0: the opening balance is spread by coefficient.
    EXPECT_EQ(saldos(), "100.00 60.00 40.00");
    EXPECT_EQ(w.windowTitle(), "Saldos Iniciales de la Comunidad COMUNIDAD 1");
    EXPECT_EQ(w.lbApertura->text(), FormatoRegion::importe(Money::of("200")));
    EXPECT_EQ(w.lbDesviacion->text(), FormatoRegion::importe(Money()));
    EXPECT_EQ(fondo(w.lbDesviacion), QColor(Qt::yellow));

    const struct {
        const char *saldo, *desviacion;
        QColor fondo, texto;
    } casos[] = {
        {"99,99", "0.01", Qt::red, Qt::black},
        {"100,01", "-0.01", Qt::blue, Qt::white},
        {"100", "0", Qt::yellow, Qt::black},
    };
    for (const auto& c : casos) {
        teclearSaldo(w, 0, c.saldo);
        EXPECT_EQ(w.Desviacion(), Money::of(c.desviacion)) << c.saldo;
        EXPECT_EQ(fondo(w.lbDesviacion), c.fondo) << c.saldo;
        EXPECT_EQ(texto(w.lbDesviacion), c.texto) << c.saldo;
    }
    // A deviation blocks the change of community; nothing is written meanwhile.
    teclearSaldo(w, 0, "90");
    teclearSaldo(w, 1, "70");
    EXPECT_EQ(saldos(), "100.00 60.00 40.00");
    {
        Respondedor r;
        r.responder(mrOk);
        teclearSaldo(w, 2, "30");
        w.CambiarAComunidad(2);
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, Visto(TextosSaldos::kDesviacion));
        EXPECT_EQ(w.Comunidad, 1);
    }
    teclearSaldo(w, 2, "40");
    EXPECT_TRUE(w.Desviacion().isZero());
    // Without deviation the pending balances are written, then the closed community refuses.
    Respondedor r;
    r.responder(mrOk);
    w.CambiarAComunidad(2);
    EXPECT_EQ(saldos(), "90.00 70.00 40.00");
    EXPECT_EQ(uno("SELECT COUNT(*) FROM INMUEBLES WHERE SALDO_INICIAL <> 0", {}, otroPuesto()).toInt(), 3);  // committed
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, Visto(TextosSaldos::kConCierre));
    EXPECT_FALSE(w.qryInmuebles->activo());
    EXPECT_EQ(w.windowTitle(), "Saldos Iniciales de la Comunidad COMUNIDAD 2");
}

TEST_F(SaldosGrupos, AlCerrarSeGrabanYTrasUnCierreSeRechaza) {
    {
        auto* w = new TfrmSaldosIniciales;
        w->AbrirComunidad(1);
        w->show();
        teclearSaldo(*w, 0, "120");
        teclearSaldo(*w, 1, "40");
        w->close();
    }
    EXPECT_EQ(saldos(), "120.00 40.00 40.00");
    // A property with a balance: no new distribution on opening.
    {
        TfrmSaldosIniciales w;
        w.AbrirComunidad(1);
        EXPECT_EQ(saldos(), "120.00 40.00 40.00");
        // "Modificar Saldo Inicial" needs a current bank account.
        w.qryDatos->close();
        Respondedor r;
        r.responder(mrOk);
        w.btnModificar->click();
        EXPECT_EQ(r.ultimo().texto, Visto(TextosSaldos::kSinCuenta));
    }
    Entradas::RegistrarEntradasContabilidad();
    Entradas::InstalarPreguntaComunidad([] {
        CodigoComunidadActual = "2";
        return true;
    });
    Respondedor r;
    r.responder(mrOk);
    Entradas::AbrirSaldosIniciales();
    Entradas::InstalarPreguntaComunidad({});
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, Visto(TextosSaldos::kConCierre));
}

TEST_F(SaldosGrupos, GruposTiposYCuentasSeGrabanAlCambiarlos) {
    ejecutar("INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, EUROIMPORTE) "
             "VALUES (1, 'GASTO', 'REPARACION', DATE '2024-02-01', 1, '6220000', 10)");
    ejecutar("INSERT INTO CONTA_CUENTAS (CUENTA, DESCRIPCION) VALUES ('7590000', 'OTROS INGRESOS')");
    ejecutar("INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, EUROIMPORTE) "
             "VALUES (2, 'INGRESO', 'ALQUILER', DATE '2024-02-01', 1, '7590000', -10)");
    liquidacion(21, QDate(2023, 12, 31), true);
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) "
             "VALUES (22, 1, DATE '2024-01-01', DATE '2024-06-30', 'N')");
    commit();
    Entradas::RegistrarEntradasContabilidad();
    bool visto = false;
    CuandoAbra<TfrmGruposReparto>([&](TfrmGruposReparto* w) {
        visto = true;
        struct Cerrar {
            TfrmGruposReparto* w;
            ~Cerrar() { w->close(); }
        } alSalir{w};
        // Opening removed the provisional settlement, not the closed one.
        EXPECT_EQ(uno("SELECT LIST(CODIGO) FROM LIQUIDACIONES WHERE CODCOMUNIDAD = 1").toString(), "21");
        EXPECT_EQ(w->windowTitle(), "Grupos de Reparto de Gastos COMUNIDAD : COMUNIDAD 1");
        ASSERT_EQ(w->qryDatos->numFilas(), 2);
        EXPECT_EQ(w->qryDatos->valor(1, "TIPOREPARTO").toString(), "A partes iguales");
        // The accounts of the community's invoices were filled in, each tab its own kind.
        EXPECT_EQ(w->qryCuentas->numFilas(), 2);
        ASSERT_EQ(w->qryIngresos->numFilas(), 1);
        EXPECT_EQ(w->qryIngresos->valor(0, "DESCRIPCION").toString().trimmed(), "OTROS INGRESOS");
        // The shop is taken out of group 1 at once.
        ModeloDataset* f = w->grFincas->modelo;
        ASSERT_EQ(f->rowCount(), 2);
        const int local = w->qryFincas->valor(0, "CODTIPOFINCA").toInt() == 2 ? 0 : 1;
        f->setData(f->index(local, f->columnaDe("AFECTADO")), Qt::Unchecked, Qt::CheckStateRole);
        EXPECT_EQ(uno("SELECT AFECTADO FROM COMUNIDAD_GRUPO_FINCAS WHERE CODGRUPO = 1 AND CODTIPOFINCA = 2", {},
                      otroPuesto()).toString(), "N");
        // The income account goes to group 2, shown by the group's name.
        ModeloDataset* i = w->grIngresos->modelo;
        const QModelIndex celda = i->index(0, i->columnaDe("CODGRUPO"));
        i->setData(celda, 2, Qt::EditRole);
        EXPECT_EQ(i->data(celda, Qt::DisplayRole).toString(), "TODOS");
        EXPECT_EQ(uno("SELECT CODGRUPO FROM COMUNIDAD_CUENTAS_INGRESOS WHERE CUENTA = '7590000'", {}, otroPuesto()).toInt(), 2);
        // A group in use is not deleted; once free it goes with its types.
        Respondedor r;
        r.responder(mrSi).responder(mrOk).responder(mrSi);
        w->btnEliminar->click();
        EXPECT_EQ(r.vistos().back().texto, Visto(TextosSaldos::kGrupoEnUso));
        ModeloDataset* c = w->grIngresos->modelo;
        c->setData(c->index(0, c->columnaDe("CODGRUPO")), 0, Qt::EditRole);
        w->qryDatos->irA(1);
        // Renamed at another workstation after the list was read: refused with the frame's
        // message, and the list shows it as it is now.
        ejecutar("UPDATE COMUNIDAD_GRUPOS SET DESCRIPCION = 'TODOS LOS PISOS' WHERE CODCOMUNIDAD = 1 AND CODIGO = 2",
                 {}, otroPuesto());
        otroPuesto().transacion.commitRetaining();
        r.responder(mrOk);   // the question takes the Sí answered above
        w->btnEliminar->click();
        EXPECT_TRUE(r.vistos().back().texto.startsWith(Visto(TextosErrorBD::kCambiadoEnOtroPuesto)))
            << r.vistos().back().texto.toStdString();
        ASSERT_EQ(w->qryDatos->numFilas(), 2);
        EXPECT_EQ(w->qryDatos->valor(1, "DESCRIPCION").toString().trimmed(), "TODOS LOS PISOS");
        w->qryDatos->irA(1);
        r.responder(mrSi);
        w->btnEliminar->click();
        EXPECT_EQ(r.vistos()[0].texto, Visto(TextosSaldos::kEliminarGrupo));
        EXPECT_EQ(w->qryDatos->numFilas(), 1);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM COMUNIDAD_GRUPO_FINCAS WHERE CODGRUPO = 2"), 0);
    });
    Entradas::AbrirGruposReparto(1);
    EXPECT_TRUE(visto);
}
