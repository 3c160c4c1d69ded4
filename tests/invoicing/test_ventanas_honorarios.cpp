// The fee-invoice windows offscreen with their real widgets: the generation window (its list
// and marks, the percentages kept between openings, a run from "Iniciar") and the booking of
// a remittance (the account field, the question with the count, the booking).
#include "AyudaHonorarios.h"
#include "ErrorBD.h"
#include "Respondedor.h"
#include "defines.h"
#include "uAltaHonorarios.h"
#include "uhonorariosmasivos.h"
#include "CampoFecha.h"
#include "InformePreparado.h"
#include "uimprimir.h"
#include "ulistadodiscohonorarios.h"
#include <QDir>
#include <QFile>
#include <QTableWidget>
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
    // The percentages it keeps go to this test's data folder, never to the current one.
    struct Restaura {
        QString antes;
        ~Restaura() { CarpetaBase = antes; }
    } restaura{CarpetaBase};
    CarpetaBase = carpeta();
    {
        TfrmAltaHonorarios w;
        w.show();
        // The active communities, all marked; the remittance fields off.
        ASSERT_EQ(w.modelo->rowCount(), 3);
        // The fees read as money, as every other amount: the region's marks, on the right.
        const struct {
            int fila;
            const char* honorarios;
        } casos[] = {{0, "100,00"}, {1, "33,33"}, {2, "0,00"}};
        for (const auto& c : casos) {
            const QModelIndex i = w.modelo->index(c.fila, 3);
            EXPECT_EQ(i.data().toString(), c.honorarios) << c.fila;
            EXPECT_EQ(i.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight)) << c.fila;
        }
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

// The percentages typed with the keyboard: a text that is not a percentage from 0 to 100 is
// refused naming its field, the window stays and nothing is generated; "21,5" and "15%" are.
TEST_F(Honorarios, VentanaPorcentajesTecleados) {
    using namespace TextosHonorarios;
    const struct {
        const char *iva, *irpf, *campo;   // campo: the field named, nullptr when it generates
    } casos[] = {
        {"21%", "", kCampoIrpf},
        {"", "15", kCampoIva},
        {"veintiuno", "15", kCampoIva},
        {"-21", "15", kCampoIva},
        {"21", "quince", kCampoIrpf},
        {"21", "-15%", kCampoIrpf},
        {"21,5", "15%", nullptr},
    };
    // The percentages kept between openings go to this test's data folder.
    struct Restaura {
        QString antes;
        ~Restaura() { CarpetaBase = antes; }
    } restaura{CarpetaBase};
    CarpetaBase = carpeta();
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.iva) + " / " + c.irpf);
        Respondedor r;
        r.responder(mrOk);
        TfrmAltaHonorarios w;
        w.show();
        w.edFecha->setDate(QDate(2026, 3, 15));
        w.modelo->item(1, 0)->setCheckState(Qt::Unchecked);
        w.modelo->item(2, 0)->setCheckState(Qt::Unchecked);
        for (auto [campo, texto] : {std::pair{w.edIva, c.iva}, std::pair{w.edIrpf, c.irpf}}) {
            campo->clear();
            campo->setFocus();
            QTest::keyClicks(campo, QString::fromUtf8(texto));
        }
        w.btnIniciar->setFocus();
        QTest::keyClick(w.btnIniciar, Qt::Key_Space);
        if (c.campo) {
            ASSERT_EQ(r.numVistos(), 1);
            EXPECT_EQ(r.ultimo().texto, T(kPorcentaje).arg(T(c.campo)));
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(facturas(), 0);
        } else {
            EXPECT_EQ(r.numVistos(), 0);
            EXPECT_FALSE(w.isVisible());
        }
    }
    EXPECT_EQ(facturas(), 1);
    EXPECT_EQ(dinero("SELECT PORCENTAJE_IVA FROM HONORARIO_CONCEPTOS"), Money::of("21.5"));
    EXPECT_EQ(dinero("SELECT EUROIVA FROM HONORARIO_CONCEPTOS"), Money::of("21.5"));
    EXPECT_EQ(dinero("SELECT PORCENTAJE_IRPF FROM HONORARIO_CONCEPTOS"), Money::of("15"));
    EXPECT_EQ(dinero("SELECT EUROIRPF FROM HONORARIO_CONCEPTOS"), Money::of("15"));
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

TEST_F(Honorarios, VentanaRemesas) {
    const int marzo = generar(conRemesa({1, 2}));
    DatosGeneracion abril = conRemesa({1, 3});
    abril.nombreRemesa = "ABRIL";
    abril.fecha = QDate(2026, 4, 1);
    const int segunda = generar(abril);
    AplicarRemesaHonorarios(aplicacion(marzo));
    std::vector<InformePreparado> mostrados;
    QDir().mkpath(carpeta() + "/informes");
    QFile::copy(TV_SOURCE_DIR "/resources/informes/discobancarioHono.xml", carpeta() + "/informes/discobancarioHono.xml");
    const QString programa = CarpetaPrograma;
    CarpetaPrograma = carpeta();
    TfrmImprimir::InstalarVisor([&](const InformePreparado& i, QWidget*, TfrmImprimir::Repreparar) { mostrados.push_back(i); });

    Respondedor r;
    {
        Tfrmlistadodiscohonorarios w;
        // Newest first; below, the invoices with an amount (community 3 bills nothing).
        ASSERT_EQ(w.grRemesas->rowCount(), 2);
        EXPECT_EQ(w.RemesaActual(), segunda);
        ASSERT_EQ(w.grFacturas->rowCount(), 1);
        const int factura = w.FacturaActual();
        EXPECT_EQ(w.grFacturas->item(0, 5)->text(), QString::number(factura).rightJustified(9, '0'));
        // The search keeps the remittances whose text contains the typed one.
        w.edBuscar->setText("arz");
        ASSERT_EQ(w.grRemesas->rowCount(), 1);
        EXPECT_EQ(w.RemesaActual(), marzo);
        // Already booked: refused, nothing booked twice.
        const int antes = gastos();
        r.responder(mrOk);
        w.GenerarGastos();
        EXPECT_EQ(r.ultimo().texto, T(TextosHonorarios::kYaAplicada));
        EXPECT_EQ(gastos(), antes);
        // Back to the full list, the current remittance kept.
        w.edBuscar->clear();
        ASSERT_EQ(w.grRemesas->rowCount(), 2);
        EXPECT_EQ(w.RemesaActual(), marzo);
        w.grRemesas->setCurrentCell(0, 0);
        ASSERT_EQ(w.FacturaActual(), factura);

        // The printout with each remittance's count of chargeable invoices.
        EXPECT_TRUE(w.Imprimir());
        ASSERT_EQ(mostrados.size(), 1u);

        // Taking an invoice out of its remittance changes nothing else of it.
        const auto fila = [&] {
            return uno("SELECT NUMEROFACTURA || '/' || EUROIMPORTE || '/' || COALESCE(REMESA, 0) FROM HONORARIO_FACTURAS "
                       "WHERE CODFACTURA = :p1", {factura}).toString();
        };
        const QString antesQuitar = fila();
        r.responder(mrNo);
        w.QuitarFactura();
        EXPECT_EQ(fila(), antesQuitar);
        r.responder(mrSi);
        w.QuitarFactura();
        EXPECT_EQ(fila(), antesQuitar.section('/', 0, 1) + "/0");
        EXPECT_EQ(w.grFacturas->rowCount(), 0);

        // Renamed at another workstation after the list was read: the delete is refused with the
        // frame's message, nothing deleted, and the list shows the remittance as it is now.
        ASSERT_TRUE(w.edBuscar->text().isEmpty());
        w.grRemesas->setCurrentCell(1, 0);
        EXPECT_EQ(w.RemesaActual(), marzo);
        ejecutar("UPDATE HONORARIO_REMESA SET TEXTOREMESA = 'MARZO BIS' WHERE REMESA = :p1", {marzo}, otroPuesto());
        otroPuesto().transacion.commitRetaining();
        r.responder(mrSi).responder(mrOk);
        w.EliminarRemesa();
        EXPECT_TRUE(r.ultimo().texto.startsWith(T(TextosErrorBD::kCambiadoEnOtroPuesto))) << r.ultimo().texto.toStdString();
        EXPECT_EQ(contar("SELECT COUNT(*) FROM HONORARIO_REMESA"), 2);
        ASSERT_EQ(w.grRemesas->rowCount(), 2);
        EXPECT_EQ(w.RemesaActual(), marzo);
        EXPECT_EQ(w.grRemesas->item(1, 1)->text(), "MARZO BIS");

        // Deleting a remittance frees its invoices.
        r.responder(mrSi);
        w.EliminarRemesa();
        EXPECT_EQ(contar("SELECT COUNT(*) FROM HONORARIO_REMESA"), 1);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM HONORARIO_FACTURAS WHERE REMESA IS NOT NULL"), 1);
        EXPECT_EQ(w.grRemesas->rowCount(), 1);
    }

    // The dates dialog over dates that another workstation has changed since: refused with the
    // frame's message, the other's dates kept.
    {
        TfrmModificaFechaHono viejo(LeerRemesaHonorarios(segunda));
        ejecutar("UPDATE HONORARIO_REMESA SET FECHACARGO = DATE '2026-04-20' WHERE REMESA = :p1", {segunda}, otroPuesto());
        otroPuesto().transacion.commitRetaining();
        viejo.edCargo->setFecha(QDate(2026, 4, 25));
        r.responder(mrSi).responder(mrOk);
        EXPECT_FALSE(viejo.Grabar());
        EXPECT_TRUE(r.ultimo().texto.startsWith(T(TextosErrorBD::kCambiadoEnOtroPuesto))) << r.ultimo().texto.toStdString();
        EXPECT_EQ(uno("SELECT FECHACARGO FROM HONORARIO_REMESA WHERE REMESA = :p1", {segunda}).toDate(), QDate(2026, 4, 20));
    }

    // The dates dialog checks both dates, asks, and saves them.
    TfrmModificaFechaHono d(LeerRemesaHonorarios(segunda));
    d.edCargo->vaciar();
    r.responder(mrOk);
    EXPECT_FALSE(d.Grabar());
    EXPECT_EQ(r.ultimo().texto, T(TextosHonorarios::kFechaInvalida));
    d.edCargo->setFecha(QDate(2026, 5, 5));
    d.edEmision->setFecha(QDate(2026, 5, 1));
    r.responder(mrSi).responder(mrOk);
    EXPECT_TRUE(d.Grabar());
    EXPECT_EQ(r.ultimo().texto, T(TextosHonorarios::kFechasHecho));
    EXPECT_EQ(uno("SELECT FECHACARGO FROM HONORARIO_REMESA WHERE REMESA = :p1", {segunda}).toDate(), QDate(2026, 5, 5));
    EXPECT_EQ(uno("SELECT FECHAEMISION FROM HONORARIO_REMESA WHERE REMESA = :p1", {segunda}).toDate(), QDate(2026, 5, 1));

    TfrmImprimir::InstalarVisor(nullptr);
    CarpetaPrograma = programa;
}
