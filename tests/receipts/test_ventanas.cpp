// The budget, coefficient, quota, real-expense and quota-table windows, offscreen, over a real
// database; their messages answered and their editor dialogs driven in place.
#include "AyudaRecibos.h"
#include "DatasetEditable.h"
#include "FormatoRegion.h"
#include "ExportarInforme.h"
#include "RejillaDataset.h"
#include "ReglasPresupuestos.h"
#include "Respondedor.h"
#include "entradas_comunidades.h"
#include "entradas_recibos.h"
#include "uComunidadCuadro.h"
#include "uCuotas.h"
#include "uPresupuestos.h"
#include "uimprimir.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace Presupuestos;

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
// A message as the message dialog records it: its line breaks joined.
std::string Visto(const char* s) { return T(s).remove("\r\n").toStdString(); }

// Types a cell of a grid as the user would (through the grid's model).
bool Teclear(RejillaDataset* g, int fila, const QString& campo, const QString& texto) {
    return g->modelo->setData(g->modelo->index(fila, g->modelo->columnaDe(campo)), texto, Qt::EditRole);
}
}  // namespace

class Ventanas : public Recibos {
protected:
    void SetUp() override {
        Recibos::SetUp();
        Entradas::RegistrarEntradasRecibos();
        ejecutar("UPDATE OR INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES "
                 "(NEXT VALUE FOR GEN_CONTA_CUENTAS_ID, '6220000', 'REPARACIONES') MATCHING (CUENTA)");
    }
    // Two properties of type 1 and one of type 2, in a budget community with budget 1.
    void comunidadConPresupuesto() {
        comunidad(1, "PRESUPUESTO");
        comunidad(2, "PRESUPUESTO");
        tipo(1, 1, "PISO");
        tipo(1, 2, "LOCAL");
        a_ = finca(1, 1, 1, "25");
        b_ = finca(1, 2, 1, "25");
        c_ = finca(1, 3, 2, "50");
        presupuesto(1, 1);
        grupo(1, 1, 1, "120", true);
        activar(1, 1);
        uno("SELECT NEXT VALUE FOR GEN_PRESUPUESTOS FROM RDB$DATABASE");   // budget 1 was written here
    }
    int a_ = 0, b_ = 0, c_ = 0;
};

TEST_F(Ventanas, PresupuestoNuevoSeRechazaEnOrdenYTomaSuClaveAlGrabar) {
    comunidadConPresupuesto();
    Respondedor r;
    EXPECT_TRUE(Entradas::AbrirPresupuestos.disponible() || Entradas::HayPreguntaComunidad() == false);
    EXPECT_TRUE(Entradas::AbrirPresupuestosComunidad.registrada());
    TfrmPresupuestos w(2);
    w.AbrirComunidad(2);
    EXPECT_EQ(w.windowTitle(), T(Textos::kTitulo) + "COMUNIDAD 2");
    EXPECT_EQ(w.qryDatos->numFilas(), 0);
    // A community without budgets: the group and print buttons do nothing.
    w.cxButton3Click();
    w.cxButton1Click();
    w.ListadoModelo1Click();
    EXPECT_EQ(r.numVistos(), 0);

    w.bInsertClick();
    EXPECT_EQ(w.PageControl1->currentWidget(), w.tsDatos);
    r.responder(mrOk);
    w.bPostClick();
    EXPECT_EQ(r.ultimo().texto, T(Textos::kSinFecha));
    w.edFechaInicio->setDate(QDate(2024, 1, 1));
    r.responder(mrOk);
    w.bPostClick();
    EXPECT_EQ(r.ultimo().texto, T(Textos::kSinTitulo));
    QTest::keyClicks(w.edTitulo, "ordinario 2024");
    r.responder(mrSi);
    w.bPostClick();
    EXPECT_FALSE(w.EnEdicion());
    // The key is the generator's, drawn at the save.
    EXPECT_EQ(uno("SELECT TRIM(IIF(CODIGO = GEN_ID(GEN_PRESUPUESTOS, 0), 'GEN', 'OTRO')) || '/' || CODCOMUNIDAD || '/' || "
                  "MESES || '/' || TITULO FROM PRESUPUESTOS WHERE CODCOMUNIDAD = 2").toString().toStdString(),
              "GEN/2/12/ORDINARIO 2024");
    // The pages change only while browsing.
    w.PageControl1->setCurrentWidget(w.tsListado);
    EXPECT_EQ(w.PageControl1->currentWidget(), w.tsListado);
}

TEST_F(Ventanas, GruposLineasTiposYCoeficientesDelPresupuesto) {
    comunidadConPresupuesto();
    Respondedor r;
    TfrmPresupuestos w(1);
    w.AbrirComunidad(1);
    ASSERT_EQ(w.qryConcepto->numFilas(), 1);
    // A new group through its editor: defaults, 6 payments with 12 left save 6 left.
    w.nuevoGrupo = [](int com, int presu) {
        TfrmConceptoPresu d;
        d.PrepararNuevo(com, presu);
        EXPECT_FALSE(d.edProximaEmision->isEnabled());
        Respondedor r2;
        r2.responder(mrOk);
        EXPECT_FALSE(d.Aceptar());
        EXPECT_EQ(r2.ultimo().texto, T(Textos::kGrupoSinDescripcion));
        d.edDescripcion->setText("ascensor");
        d.edNumeroCuotas->setValue(6);
        d.edCuotasRestantes->setValue(12);
        EXPECT_TRUE(d.Aceptar());
    };
    w.cxButton3Click();
    ASSERT_EQ(w.qryConcepto->numFilas(), 2);
    EXPECT_EQ(w.GrupoActual(), 2);
    EXPECT_EQ(uno("SELECT DESCRIPCION || '/' || NUMEROCUOTAS || '/' || CUOTASRESTANTES || '/' || "
                  "IIF(FECHA_INICIO = CURRENT_DATE AND FECHA_PROXIMA_EMISION = CURRENT_DATE, 'HOY', 'NO') "
                  "FROM PRESUPUESTO_CONCEPTO WHERE CODPRESUPUESTO = 1 AND CODIGO = 2").toString(), "ASCENSOR/6/6/HOY");
    // Its calculated date: the start moved on by the payments issued, 6 - 6 = 0 months; with 2
    // left of 6, four months on.
    EXPECT_EQ(w.qryConcepto->valor("FECHACALCULADA").toDate(), QDate::currentDate());
    ejecutar("UPDATE PRESUPUESTO_CONCEPTO SET FECHA_INICIO = DATE '2024-01-31', CUOTASRESTANTES = 2 "
             "WHERE CODPRESUPUESTO = 1 AND CODIGO = 2");
    w.qryConcepto->refresh();
    EXPECT_EQ(w.qryConcepto->valor("FECHACALCULADA").toDate(), QDate(2024, 5, 31));

    // Lines: refused in order, then saved; the group's amount and the footers follow.
    w.nuevoGasto = [](int com, int presu, int grupo) {
        TfrmGastoPresu d;
        d.PrepararNuevo(com, presu, grupo);
        EXPECT_TRUE(d.cbCobroAutomatico->isChecked());
        struct Caso { const char* desc; const char* importe; const char* cuenta; const char* texto; };
        const Caso casos[] = {{"", "10", "6220000", Textos::kSinDescripcion},
                              {"MANTENIMIENTO", "0", "6220000", Textos::kSinImporte},
                              {"MANTENIMIENTO", "0", "", Textos::kSinImporte},
                              {"MANTENIMIENTO", "10", "", Textos::kSinCuenta}};
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.texto);
            Respondedor r2;
            r2.responder(mrOk);
            // The controls follow the row.
            d.qryGasto->setValor("DESCRIPCION", QString(c.desc));
            d.qryGasto->setValor("EUROIMPORTE", M(c.importe));
            d.qryGasto->setValor("CUENTACONTABLE", QString(c.cuenta));
            EXPECT_FALSE(d.Aceptar());
            EXPECT_EQ(r2.ultimo().texto, T(c.texto));
        }
        // A letter acts as a backspace; an account not in the chart is cleared.
        d.edCuenta->clear();
        d.edCuenta->setFocus();
        QTest::keyClicks(d.edCuenta, "629x");
        EXPECT_EQ(d.edCuenta->text(), "62");
        Respondedor r3;
        r3.responder(mrOk);
        d.edCuenta->setText("6299999");
        emit d.edCuenta->editingFinished();
        EXPECT_EQ(r3.ultimo().texto, T(Textos::kCuentaNoExiste));
        EXPECT_TRUE(d.edCuenta->text().isEmpty());
        d.qryGasto->setValor("DESCRIPCION", QString("MANTENIMIENTO"));
        d.qryGasto->setValor("CUENTACONTABLE", QString("6220000"));
        d.qryGasto->setValor("EUROIMPORTE", M("60.50"));
        EXPECT_TRUE(d.Aceptar());
    };
    w.cxButton6Click();
    ASSERT_EQ(w.qryGastos->numFilas(), 1);
    EXPECT_EQ(w.qryConcepto->valor("IMPORTE").value<Money>(), Money::of("60.50"));
    EXPECT_EQ(w.gridConceptos->total("IMPORTE"), Money::of("180.50"));
    EXPECT_TRUE(w.gridGastos->textoPie().contains("60,50"));

    // Group 1 by coefficient: computed on confirmation; unticking LOCAL drops its property.
    w.qryConcepto->primero();
    r.responder(mrSi);
    w.cxButton2Click();
    ASSERT_EQ(w.qryCoeficiente->numFilas(), 3);
    EXPECT_EQ(w.gridCoeficientes->total("COEFICIENTE"), Money::of("100"));
    ASSERT_EQ(w.qryGrupo->numFilas(), 2);
    w.MarcarTipo(1, false);
    EXPECT_EQ(w.qryCoeficiente->numFilas(), 2);
    // A typed coefficient is written and survives "Imprimir coeficientes".
    ASSERT_TRUE(Teclear(w.gridCoeficientes, 0, "COEFICIENTE", "40"));
    int paginas = 0;
    TfrmImprimir::InstalarVisor([&](const InformePreparado& inf, QWidget*, TfrmImprimir::Repreparar) {
        paginas = int(inf.paginas.size());
    });
    plantillas();
    w.cxButton1Click();
    TfrmImprimir::InstalarVisor(nullptr);
    EXPECT_GT(paginas, 0);
    EXPECT_EQ(dinero("SELECT COEFICIENTE FROM PRESUPUESTO_COEFICIENTES WHERE CODCONCEPTO = 1 AND CODINMUEBLE = :p1", {a_}),
              Money::of("40"));
    // The print worked the others out again: the one property left of the ticked type takes
    // what the typed 40 leaves, and the unticked one's row is gone.
    EXPECT_EQ(dinero("SELECT COEFICIENTE FROM PRESUPUESTO_COEFICIENTES WHERE CODCONCEPTO = 1 AND CODINMUEBLE = :p1", {b_}),
              Money::of("60"));
    EXPECT_TRUE(uno("SELECT COUNT(*) FROM PRESUPUESTO_COEFICIENTES WHERE CODCONCEPTO = 1 AND CODINMUEBLE = :p1", {c_})
                    .toInt() == 0);
    // An equal-parts group is refused.
    w.qryConcepto->irA(1);
    r.responder(mrOk);
    w.cxButton2Click();
    EXPECT_EQ(r.ultimo().texto, T(Textos::kNoCoeficiente));
    // Deleting a line asks with its type; No keeps it.
    r.responder(mrNo);
    w.cxButton8Click();
    EXPECT_EQ(r.ultimo().texto, T(Textos::kEliminarGasto) + "GASTO");
    EXPECT_EQ(w.qryGastos->numFilas(), 1);
    r.responder(mrSi);
    w.cxButton8Click();
    EXPECT_EQ(w.qryGastos->numFilas(), 0);
    EXPECT_EQ(w.qryConcepto->valor("IMPORTE").value<Money>(), Money());
    // Closing recomputes the quotas of the window's community.
    ejecutar("UPDATE INMUEBLES SET EUROCUOTA = NULL");
    w.close();
    EXPECT_FALSE(uno("SELECT EUROCUOTA FROM INMUEBLES WHERE CODIGO = :p1", {a_}).isNull());
}

TEST_F(Ventanas, CoeficientesDelPresupuestoActivo) {
    comunidadConPresupuesto();
    grupo(1, 1, 2, "30", false);
    CalcularCoeficientes(1, 1);
    Respondedor r;
    {
        TfrmCoeficiente w;
        r.responder(mrOk);
        EXPECT_FALSE(w.CargarComunidad(2));
        EXPECT_EQ(r.ultimo().texto.toStdString(), Visto(Textos::kSinPresupuestoCargado));
    }
    TfrmCoeficiente w;
    ASSERT_TRUE(w.CargarComunidad(1));
    EXPECT_EQ(w.lbComunidad->text(), "COMUNIDAD : COMUNIDAD 1");
    ASSERT_EQ(w.cbGrupo->count(), 1);   // only the coefficient group
    EXPECT_EQ(w.cbGrupo->itemText(0), "    1- GRUPO 1");
    ASSERT_EQ(w.qryDatos->numFilas(), 3);
    EXPECT_TRUE(w.grid->textoPie().contains("100,0000"));
    ASSERT_TRUE(Teclear(w.grid, 2, "COEFICIENTE", "55"));
    w.ElegirGrupo(0);   // the typed coefficient is written before the group is shown again
    EXPECT_EQ(dinero("SELECT COEFICIENTE FROM PRESUPUESTO_COEFICIENTES WHERE CODCONCEPTO = 1 AND CODINMUEBLE = :p1", {c_}),
              Money::of("55"));
    // The printout: every group's coefficients with the community.
    plantillas();
    auto imp2 = PrepararCoeficientes(1, 1);
    EXPECT_GT(imp2->Preparar().paginas.size(), 0u);
}

TEST_F(Ventanas, CuotasConceptosActivoRepartoYCierre) {
    comunidad(1, "IMPORTE MANUAL");
    tipo(1, 1, "PISO");
    const int a = finca(1, 1, 1, "50"), b = finca(1, 2, 1, "50");
    concepto(1, 1, "CUOTA");
    concepto(1, 2, "DERRAMA");
    procedimiento("ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
    Respondedor r;
    {
        TfrmCuota w(1);
        EXPECT_EQ(w.windowTitle(), T(Textos::kTituloCuotas) + "COMUNIDAD 1");
        ASSERT_EQ(w.cbConceptoCuota->count(), 2);
        ASSERT_EQ(w.qryImportes->numFilas(), 2);
        // The "Activo" tick is kept at once and the grid moves to the next concept.
        ASSERT_TRUE(Teclear(w.gridConceptos, 0, "ACTIVO", "N"));
        EXPECT_EQ(uno("SELECT ACTIVO FROM COMUNIDAD_CONCEPTOS WHERE CODIGO = 1").toString(), "N");
        EXPECT_EQ(w.qryConceptos->fila(), 1);

        // Distribution: refusals, then 100.00 replaced and 10.00 subtracted.
        r.responder(mrOk);
        w.RepartirImporte();
        EXPECT_EQ(r.ultimo().texto.toStdString(), Visto(Textos::kSinGruposReparto));
        // The group editor is another module's: here it writes the row; the lists are re-read.
        Entradas::NuevoGrupoComunidad.registrar([&](int com) { grupoComunidad(com, 1, false); });
        w.AltaGrupo();
        Entradas::NuevoGrupoComunidad.quitar();
        ASSERT_EQ(w.cbGrupoReparto->count(), 1);
        r.responder(mrOk);
        w.RepartirImporte();
        EXPECT_EQ(r.ultimo().texto, T(Textos::kSinImporteReparto));
        struct Caso { QRadioButton* accion; const char* importe; const char* queda; };
        const Caso casos[] = {{w.rbSustituye, "100", "50"}, {w.rbResta, "10", "45"}, {w.rbSuma, "2,50", "46.25"}};
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.importe);
            c.accion->setChecked(true);
            w.edImporteReparto->setText(c.importe);
            r.responder(mrOk);
            w.RepartirImporte();
            EXPECT_EQ(r.ultimo().texto, TextoRepartido(c.importe));
            EXPECT_EQ(importeConcepto(1, 1, a), Money::of(c.queda));
            EXPECT_EQ(w.edImporteReparto->text(), "0");
        }
        // An amount of more than two decimals is refused with its message and not written.
        r.responder(mrOk);
        EXPECT_FALSE(Teclear(w.gridImportes, 1, "EUROCONCEPTO", "10,005"));
        EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(FormatoRegion::Textos::kDineroDecimales));
        // Typed amounts show in the footer and are written; the percentage needs a concept.
        ASSERT_TRUE(Teclear(w.gridImportes, 1, "EUROCONCEPTO", "10,01"));
        EXPECT_EQ(w.gridImportes->total("EUROCONCEPTO"), Money::of("56.26"));
        w.cbConceptoCuota->setCurrentIndex(1);
        EXPECT_EQ(importeConcepto(1, 1, b), Money::of("10.01"));
        int porcentajes = 0;
        w.porcentaje = [&](int, int k, const QString& d) {
            EXPECT_EQ(k, 2);
            EXPECT_EQ(d, "DERRAMA");
            ++porcentajes;
        };
        w.IncrementarImporte();
        EXPECT_EQ(porcentajes, 1);
        w.close();
    }
    // Closing ran ACTUALIZAIMPORTES: amounts in whole cents.
    EXPECT_EQ(importeConcepto(1, 1, b), Money::of("10.01"));
}

TEST_F(Ventanas, ConceptoNuevoYConCuentaFija) {
    comunidad(1, "IMPORTE MANUAL");
    Respondedor r;
    TfrmAltaConceptos d;
    d.PrepararNuevo(1);
    EXPECT_TRUE(d.cbActivo->isChecked());
    r.responder(mrOk);
    EXPECT_FALSE(d.Aceptar());
    EXPECT_EQ(r.ultimo().texto, T(Textos::kSinDescripcion));
    QTest::keyClicks(d.edDescripcion, "agua");
    r.responder(mrOk);
    EXPECT_FALSE(d.Aceptar());
    EXPECT_EQ(r.ultimo().texto, T(Textos::kSinCuenta));
    QTest::keyClicks(d.edCuenta, "6220000");
    EXPECT_TRUE(d.Aceptar());
    EXPECT_EQ(uno("SELECT CODIGO || DESCONCEPTO || CUENTACONTABLE || ACTIVO FROM COMUNIDAD_CONCEPTOS").toString(),
              "1AGUA6220000S");
    TfrmAltaConceptos e;
    e.PrepararModificar(1, 1, true);
    EXPECT_FALSE(e.edCuenta->isEnabled());
    EXPECT_EQ(e.edDescripcion->text(), "AGUA");
}

TEST_F(Ventanas, GastoRealCargaDesdeFacturas) {
    comunidad(1, "GASTO REAL");
    tipo(1, 1, "PISO");
    const int a = finca(1, 1, 1, "25");
    finca(1, 2, 1, "75");
    concepto(1, 1, "LIMPIEZA", true, "6220000");
    grupoComunidad(1, 1, false);
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, CERRADA) VALUES (1, 1, 'S')");
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, CERRADA) VALUES (2, 1, 'N')");
    ejecutar("INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, "
             "EUROPRINCIPAL, EUROIVA) VALUES (NEXT VALUE FOR GEN_GASTOS, 'GASTO', 'F', DATE '2024-02-01', 1, "
             "'6220000', 10, 0)");
    PrepararGastoReal(1);
    EXPECT_EQ(uno("SELECT LIST(CODIGO) FROM LIQUIDACIONES").toString(), "1");
    Respondedor r;
    TfrmGastoReal w(1);
    ASSERT_EQ(w.qryCuentas->numFilas(), 1);
    EXPECT_EQ(w.qryCuentas->valor("DESTIPOCUENTA").toString().trimmed(), "REPARACIONES");
    // The account's group, chosen from the list, is written at once.
    ASSERT_EQ(w.cbGrupoCuenta->count(), 2);
    w.ElegirGrupoCuenta(1);
    EXPECT_EQ(uno("SELECT CODGRUPO FROM COMUNIDAD_CUENTAS WHERE CUENTA = '6220000'").toInt(), 1);
    // Cancelling the period loads nothing but refreshes the lists.
    w.pedirPeriodo = [] { return PeriodoGastoReal{}; };
    w.CargarImporte();
    EXPECT_EQ(importeConcepto(1, 1, a), Money());
    w.pedirPeriodo = [] { return PeriodoGastoReal{QDate(2024, 1, 1), QDate(2024, 3, 31), true}; };
    w.CargarImporte();
    EXPECT_EQ(w.qryConceptos->valor("TOTAL").value<Money>(), Money::of("10"));
    EXPECT_EQ(importeConcepto(1, 1, a), Money::of("5"));
    EXPECT_EQ(w.gridImportes->total("EUROCONCEPTO"), Money::of("10"));
    EXPECT_EQ(r.numVistos(), 0);
}

TEST_F(Ventanas, CuadroDeCuotasComoRejillaYSusExportaciones) {
    comunidad(1, "PRESUPUESTO");
    tipo(1, 1, "PISO");
    finca(1, 1, 1, "50");
    finca(1, 2, 1, "50");
    presupuesto(1, 1);
    grupo(1, 1, 1, "120", false);
    grupo(1, 1, 2, "240", false);
    CargarPresupuesto(1, 1);
    for (bool completo : {false, true}) {
        SCOPED_TRACE(completo);
        TfrmComunidadCuadro w(1, completo);
        w.Abrir();
        EXPECT_EQ(w.lbBanda->text(), completo ? "Detalle de cuotas" : "DETALLE DEL PRESUPUESTO");
        EXPECT_EQ(w.modelo->rowCount(), 2);
        // Owner, property, coefficient, two groups, receipt and, in full, three more.
        EXPECT_EQ(w.modelo->columnCount(), completo ? 9 : 6);
        EXPECT_EQ(w.modelo->headerData(3, Qt::Horizontal).toString(), "grupo 1");
        EXPECT_TRUE(w.lbPie->text().contains("Cuota Recibo: 30,00"));
        EXPECT_EQ(w.lbPie->text().contains("A Pagar"), completo);
    }
    QString abierto;
    InstalarAbridorFicheros([&](const QString& f) { abierto = f; });
    Entradas::ExportarCuadroCuotasExcel(1);
    InstalarAbridorFicheros(nullptr);
    EXPECT_TRUE(abierto.endsWith(".xlsx"));
    EXPECT_TRUE(QFile::exists(abierto));
    QFile::remove(abierto);
}
