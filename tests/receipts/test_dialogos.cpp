// The small dialogs of budgets and quotas, offscreen, their messages answered.
#include "AyudaRecibos.h"
#include "Respondedor.h"
#include "ReglasPresupuestos.h"
#include "uDialogosCuota.h"
#include "ModeloConsulta.h"
#include <QCheckBox>
#include <QRadioButton>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>

// Budget 4 is the newer of the two budgets, and only it gets a group. The dialog must list both
// budgets under the four headers checked below.
TEST_F(Recibos, CargarPresupuestoDesdeElGestor) {
    comunidad(1, "PRESUPUESTO");
    tipo(1, 1, "PISO");
    const int a = finca(1, 1, 1, "100");
    presupuesto(1, 3);
    presupuesto(1, 4);
    grupo(1, 4, 1, "120", false);
    // r keeps the messages shown while it lives and answers them with the replies queued through
    // responder, so mrOk is queued before Aceptar.
    Respondedor r;
    TfrmSelPresu d(1);
    ASSERT_EQ(d.modelo->rowCount(), 2);
    QStringList titulos;
    for (int c = 0; c < d.modelo->columnCount(); ++c) titulos << d.modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titulos, QStringList({QString::fromUtf8("Código"), "Comunidad", QString::fromUtf8("Título"), "Fecha de inicio"}));
    r.responder(mrOk);
    // Loading budget 4 must set cargado, show kCargado and make 4 the active budget. It must also
    // leave a quota of 10 on the only property.
    d.Aceptar();   // the newest budget is the current row
    EXPECT_TRUE(d.cargado);
    EXPECT_TRUE(r.vio(QString::fromUtf8(Presupuestos::Textos::kCargado)));
    EXPECT_EQ(Presupuestos::PresupuestoActivo(1), 4);
    EXPECT_EQ(dinero("SELECT EUROCUOTA FROM INMUEBLES WHERE CODIGO = :p1", {a}), Money::of("10"));
    // No budget in the list: the button does nothing.
    TfrmSelPresu vacio(2);
    // Community 2 has no budgets, so its list is empty and Aceptar leaves cargado false with no
    // message asked for.
    vacio.Aceptar();
    EXPECT_FALSE(vacio.cargado);
}

TEST_F(Recibos, PorcentajeCanceladoNoCambiaNada) {
    comunidad(1, "IMPORTE MANUAL");
    tipo(1, 1, "PISO");
    const int a = finca(1, 1, 1, "100");
    concepto(1, 1, "CUOTA");
    procedimiento("ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
    ejecutar("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 100");
    {
        TfrmPorcentaje d(1, 1, "CUOTA");
        d.edPorcentaje->setText("10");
        d.reject();
    }
    EXPECT_EQ(importeConcepto(1, 1, a), Money::of("100"));
    TfrmPorcentaje d(1, 1, "CUOTA");
    d.edPorcentaje->setText("10");
    // With rbRestar checked, accepting takes the percentage off the amount: 100 minus 10 percent
    // gives 90.
    d.rbRestar->setChecked(true);
    d.Aceptar();
    EXPECT_EQ(importeConcepto(1, 1, a), Money::of("90"));
}

// The budget has one group, numbered 3. The checkbox at index 2 must be shown and the one at index
// 3 hidden.
TEST_F(Recibos, GruposAListarYPeriodo) {
    comunidad(1);
    presupuesto(1, 1);
    grupo(1, 1, 3, "10", false);
    TfrmGrupos g(1);
    EXPECT_FALSE(g.casillas[2]->isHidden());
    EXPECT_TRUE(g.casillas[3]->isHidden());
    // With every box unticked, the dialog's result is the string "0".
    g.MarcarTodos(false);
    g.Aceptar();
    EXPECT_EQ(g.Resultado(), "0");

    Respondedor r;
    TfrmAltaReal p;
    r.responder(mrOk);
    // Saving with no start date shows kPeriodoSinInicio, answered with mrOk. Once both dates are
    // set, the same Grabar accepts the dialog.
    p.Grabar();
    EXPECT_TRUE(r.vio(QString::fromUtf8(Presupuestos::Textos::kPeriodoSinInicio)));
    p.edDesde->setDate(QDate(2024, 1, 1));
    p.edHasta->setDate(QDate(2024, 3, 31));
    p.Grabar();
    EXPECT_EQ(p.result(), QDialog::Accepted);
}
