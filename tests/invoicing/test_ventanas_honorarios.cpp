// The fee-invoice windows offscreen with their real widgets: the generation window (its list
// and marks, the percentages kept between openings, a run from "Iniciar") and the booking of
// a remittance (the account field, the question with the count, the booking).
#include "AyudaHonorarios.h"
#include "Respondedor.h"
#include "defines.h"
#include "uAltaHonorarios.h"
#include "uhonorariosmasivos.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

TEST_F(Honorarios, VentanaGeneracion) {
    Respondedor r;
    {
        TfrmAltaHonorarios w;
        w.show();
        // The active communities, all marked; the remittance fields off.
        ASSERT_EQ(w.modelo->rowCount(), 3);
        EXPECT_EQ(w.edConcepto->text(), "HONORARIOS");
        EXPECT_FALSE(w.edRemesa->isEnabled());
        EXPECT_EQ(w.Datos().comunidades, (QVector<int>{1, 2, 3}));
        w.rbDesmarcar->click();
        EXPECT_TRUE(w.Datos().comunidades.isEmpty());
        w.edIva->setText("21");
        w.edIrpf->setText("15");
        r.responder(mrOk);
        EXPECT_FALSE(w.Iniciar());
        EXPECT_EQ(r.ultimo().texto, T(TextosHonorarios::kSinMarcas));
        EXPECT_EQ(facturas(), 0);

        w.rbMarcar->click();
        w.modelo->item(1, 0)->setCheckState(Qt::Unchecked);
        w.chkRemesa->setChecked(true);
        EXPECT_TRUE(w.edRemesa->isEnabled());
        QTest::keyClicks(w.edRemesa, "marzo");
        EXPECT_EQ(w.edRemesa->text(), "MARZO");
        w.edFecha->setDate(QDate(2026, 3, 15));
        EXPECT_TRUE(w.Iniciar());
    }
    EXPECT_EQ(r.numVistos(), 1);
    EXPECT_EQ(facturas(), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM HONORARIO_FACTURAS WHERE REMESA IS NOT NULL"), 2);
    EXPECT_EQ(dinero("SELECT EUROIMPORTE FROM HONORARIO_FACTURAS WHERE CODCOMUNIDAD = 1"), Money::of("106"));
    // The percentages come back at the next opening; unticking the remittance clears its name.
    TfrmAltaHonorarios w;
    EXPECT_EQ(w.edIva->text(), "21");
    EXPECT_EQ(w.edIrpf->text(), "15");
    w.chkRemesa->setChecked(true);
    w.edRemesa->setText("X");
    w.chkRemesa->setChecked(false);
    EXPECT_TRUE(w.edRemesa->text().isEmpty());
}

TEST_F(Honorarios, VentanaContabilizarRemesa) {
    const int remesa = generar(conRemesa({1, 2}));
    Respondedor r;
    Tfrmhonorariosmasivos w(remesa, QDate(2026, 4, 15), QDate(2026, 4, 10));
    w.show();
    EXPECT_EQ(w.edFechaAlta->date(), QDate(2026, 4, 10));
    EXPECT_EQ(w.edFechaPago->date(), QDate(2026, 4, 15));
    EXPECT_TRUE(w.chkPago->isChecked());
    w.chkPago->setChecked(false);
    EXPECT_FALSE(w.edFechaPago->isEnabled());
    w.chkPago->setChecked(true);
    EXPECT_GE(w.cbProveedor->count(), 1);

    // Digits, "." and "/" only; any other key rubs out the last one.
    w.edCuenta->setFocus();
    QTest::keyClicks(w.edCuenta, "62a2");
    EXPECT_EQ(w.edCuenta->text(), "62");
    w.edCuenta->setText("9999999");
    r.responder(mrOk);
    EXPECT_FALSE(w.ComprobarCuenta());
    EXPECT_EQ(r.ultimo().texto, T(TextosHonorarios::kCuentaNoExiste));
    EXPECT_TRUE(w.edCuenta->text().isEmpty());

    w.edCuenta->setText("6220000");
    w.edDescripcion->setText("HONORARIOS");
    w.cbProveedor->setEditText("ELECTRICIDAD SUR");
    r.responder(mrNo);
    EXPECT_FALSE(w.Grabar());
    EXPECT_EQ(r.ultimo().texto, "¿Desea generar 1 facturas? ");
    EXPECT_EQ(gastos(), 0);
    r.responder(mrSi).responder(mrOk);
    EXPECT_TRUE(w.Grabar());
    EXPECT_EQ(r.ultimo().texto, T(TextosHonorarios::kHecho));
    EXPECT_EQ(gastos(), 1);
}
