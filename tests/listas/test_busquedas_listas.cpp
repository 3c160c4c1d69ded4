// Every list window of the program, offscreen over a few rows: the fields its search offers,
// upper and lower list, and what a search typed into it finds. "Buscar" opens the bar, the
// field is chosen in its chooser and the text is typed with keys, as the user does.
#include "BdPrueba.h"
#include "MANTENIMIENTOSQL_NUEVO.h"
#include "Mantenimiento2SQL.h"
#include "Respondedor.h"
#include "Teclado.h"
#include "defines.h"
#include "uCajaHistorico.h"
#include "uControlCaja.h"
#include "uCuentasMvto.h"
#include "uDevueltos.h"
#include "uDiscoDevolucion.h"
#include "uDiscoDomi.h"
#include "uGastos.h"
#include "uHistoricoComu.h"
#include "uHistoricoGastos.h"
#include "uLiquidaciones.h"
#include "uListadohonorario.h"
#include "uListadoproveedores.h"
#include "uRemesa.h"
#include "uRemesaLiquidacion.h"
#include "uRemesasBancarias.h"
#include "ulistadocomunidades.h"
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

// Code of the first community, the one most windows are opened on; its collection account is 71,
// and it owns remittances 500 and 501, receipts 1, 2, 3 and 6, the closed year 900 and every
// invoice made by gasto.
constexpr int kMayor = 7;   // "C.P. CALLE MAYOR 5"
// Code of the second community, with collection account 81, remittance 502 and receipts 4 and 5,
// so searches for "rio" or "sil" single it out.
constexpr int kSil = 8;     // "C.P. RIO SIL 2"

// One search: the field's position in the chooser, the text typed, and the rows it leaves,
// told by one of their columns.
struct Busqueda {
    // Zero-based position in the chooser, reached by Home and then this many Down keys; Buscar
    // asserts the chooser lands on it.
    int campo;
    const char* texto;
    // Name of the column read on every row left by the search, converted to a 64-bit integer
    // before comparing.
    const char* columna;
    // Expected values in list order, so the comparison checks the order too: {502, 500} means 502
    // is shown first. Empty means the search leaves no rows.
    QList<qint64> filas;
};

// One window under test: how to open it, the chooser entries of its upper and lower lists, and the
// searches to run on each.
struct Caso {
    const char* ventana;
    // Builds the window on the heap and opens its data; the test loop takes ownership and frees
    // it.
    std::function<TListaBaseSQL*()> abrir;
    QStringList campos;                 // upper list; empty with "Buscar" left out of the bar
    // Run on the upper list after every search of the lower one.
    std::vector<Busqueda> busquedas;
    // Must stay empty for windows that are not TwndMantenimiento2SQL; the loop checks this.
    QStringList campos2 = {};           // lower list
    std::vector<Busqueda> busquedas2 = {};
};

// Waits for a search answered off the user's thread, if it is.
bool Esperar(const std::function<bool()>& listo) {
    // Polls the condition and lets queued events run between checks, for at most 5000 ms. A
    // timeout returns false, but callers check the rows again with EXPECT, so a slow search shows
    // up as a mismatch instead of a hang.
    QElapsedTimer t;
    t.start();
    // The condition is tested before the first wait, so a search already answered on the same
    // thread returns at once.
    while (!listo()) {
        if (t.elapsed() > 5000) return false;
        QTest::qWait(10);
    }
    return true;
}

// Row order is kept and no rows give an empty list, which matches a Busqueda with no rows.
QList<qint64> Columna(DatosLista* d, const char* columna) {
    QList<qint64> r;
    for (int f = 0; f < d->numFilas(); ++f) r << d->valor(f, columna).toLongLong();
    return r;
}

// Item texts in chooser order, so comparing with a Caso's list checks both the labels and their
// positions.
QStringList Opciones(const QComboBox* cb) {
    QStringList l;
    for (int i = 0; i < cb->count(); ++i) l << cb->itemText(i);
    return l;
}

// The field chosen with the keys of the chooser, the text emptied and typed in the search box.
void Buscar(QWidget* ventana, QComboBox* campos, QLineEdit* texto, DatosLista* datos, const Busqueda& b) {
    SCOPED_TRACE(std::string(b.texto));
    // Home first makes the count of Down presses absolute, whatever field the previous search left
    // chosen.
    QTest::keyClick(campos, Qt::Key_Home);
    for (int i = 0; i < b.campo; ++i) QTest::keyClick(campos, Qt::Key_Down);
    // An ASSERT inside this void helper only leaves Buscar; the searches after it in the loop
    // still run.
    ASSERT_EQ(campos->currentIndex(), b.campo);
    texto->setFocus();
    // Select-all and Delete empty the box with keys, so the previous search's text does not prefix
    // the new one.
    Pulsar(ventana, Qt::Key_A, Qt::ControlModifier);
    Pulsar(ventana, Qt::Key_Delete);
    ASSERT_EQ(QApplication::focusWidget(), texto);
    Escribir(ventana, b.texto);
    // The box shows the typed text in upper case: "rio" reads "RIO".
    EXPECT_EQ(texto->text(), QString(b.texto).toUpper());
    // The wait's result is ignored; the EXPECT on the next line reports any rows still different.
    Esperar([&] { return Columna(datos, b.columna) == b.filas; });
    EXPECT_EQ(Columna(datos, b.columna), b.filas);
}

// Fills the database from BdPrueba with a few rows for every list, so that each search below
// leaves a known set.
class BusquedasListas : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // Two active communities and an inactive one, 9, which has no accounts, remittances or
        // receipts.
        comunidad(kMayor, "C.P. CALLE MAYOR 5", "H87654321", 71);
        comunidad(kSil, "C.P. RIO SIL 2", "H11223344", 81);
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, ACTIVA, TIPOFACTURACION) "
                 "VALUES (9, 'C.P. VIEJA 1', 'H99999999', 'N', 1)");
        // Accounts 71 and 81 match the collection accounts given to the communities above; 72 is a
        // second account of kMayor.
        cuenta(71, kMayor, "2100");
        cuenta(72, kMayor, "0049");
        cuenta(81, kSil, "0182");
        // Texts chosen so that "cuota" matches 500 and 502 but "derr" matches only 501.
        remesa(500, kMayor, "CUOTA MARZO");
        remesa(501, kMayor, "DERRAMA ASCENSOR");
        remesa(502, kSil, "CUOTA ABRIL");
        // Receipt codes 1 to 6; the last argument fills DEVUELTO, and here only receipts 2 and 3
        // get 'S'.
        recibo(1, 500, kMayor, "GARCIA PEREZ JUAN", "11111111H", "PISO 1A", "N");
        recibo(2, 500, kMayor, "LOPEZ RUIZ ANA", "22222222J", "PISO 1B", "S");
        recibo(3, 501, kMayor, "MARTIN SOTO LUIS", "33333333P", "PISO 2A", "S");
        recibo(6, 501, kMayor, "RUIZ DIAZ EVA", "66666666Q", "PISO 2B", "N");
        recibo(4, 502, kSil, "PEREZ GIL MARIA", "44444444A", "BAJO", "N");
        recibo(5, 502, kSil, "SANZ LEON PABLO", "55555555K", "ATICO", "N");
        // The grouped remittances: the newest holds receipts of both communities.
        ejecutar("INSERT INTO REMESAS_BANCARIAS (CODIGO, TEXTO, FECHACARGO, FECHAEMISION, APLICADO_DOMI, BANCO) "
                 "VALUES (1, 'AGRUPADA MARZO', DATE '2024-03-05', DATE '2024-03-01', 'N', 'VARIOS')");
        ejecutar("INSERT INTO REMESAS_BANCARIAS (CODIGO, TEXTO, FECHACARGO, FECHAEMISION, APLICADO_DOMI, BANCO) "
                 "VALUES (2, 'AGRUPADA ABRIL', DATE '2024-04-05', DATE '2024-04-01', 'N', 'VARIOS')");
        // Receipts 1, 3 and 4 go to grouped remittance 2, which therefore spans both communities;
        // receipt 4 of kSil is what "rio sil" finds in the grouped list.
        ejecutar("UPDATE VOLUNTA SET CODREMESA_BANCARIA = 2 WHERE CODRECAUDACION IN (1, 3, 4)");
        // Movements of the first account.
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTEMVTO (CODIGO, CODCUENTACLIENTE, TIPOMVTO, IMPORTE, FECHAMVTO, "
                 "REFRECIBO, APEYNOM) VALUES (1001, 71, 'COBRO', 50, DATE '2024-03-05', '0000000001', "
                 "'GARCIA PEREZ JUAN')");
        // Both movements belong to account 71: a 50 charge referenced by receipt 1 and a -20
        // payment with reference "F-77".
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTEMVTO (CODIGO, CODCUENTACLIENTE, TIPOMVTO, IMPORTE, FECHAMVTO, "
                 "REFRECIBO, APEYNOM) VALUES (2002, 71, 'PAGO', -20, DATE '2024-03-06', 'F-77', 'LIMPIEZAS SOL')");
        // Suppliers and the community's invoices.
        ejecutar("INSERT INTO PROVEEDORES (CODIGO, EMPRESA, CIF, CONTACTO) VALUES (1, 'ACME', 'B11111111', 'PEPE')");
        ejecutar("INSERT INTO PROVEEDORES (CODIGO, EMPRESA, CIF, CONTACTO) "
                 "VALUES (2, 'LIMPIEZAS SOL', 'B22222222', 'LUISA')");
        // Invoice 1 is an expense with file number 11 and supplier 2; invoice 2 is an income with
        // file number 12 and no supplier, stored as NULL.
        gasto("GASTOSINGRESOS", 1, "GASTO", "LIMPIEZA ESCALERA", "6220000", "F-1", 11, 2);
        gasto("GASTOSINGRESOS", 2, "INGRESO", "ALQUILER LOCAL", "7520000", "A-2", 12, 0);
        // A closed year with its paid receipts and invoices.
        ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, CERRADA, FECHAINICIO, FECHAFIN) "
                 "VALUES (900, :p1, 'S', DATE '2023-01-01', DATE '2023-12-31')",
                 {kMayor});
        // Both rows belong to closed year 900 and remittance 500 of kMayor; the last argument is
        // the receipt reference searched as "h0802".
        historico(801, "ALONSO REY ROSA", "77777777B", "H0801");
        historico(802, "BLANCO CID JOSE", "88888888Y", "H0802");
        // For the closed-year table the file number passed is ignored: gasto writes the year code
        // 900 instead.
        gasto("LIQUIDACIONES_GAS_ING", 31, "GASTO", "PINTURA PORTAL", "6220000", "P-9", 0, 1);
        gasto("LIQUIDACIONES_GAS_ING", 32, "GASTO", "SEGURO EDIFICIO", "6250000", "S-1", 0, 0);
        // The office's invoices of this year.
        const int anio = QDate::currentDate().year();
        ejecutar("INSERT INTO HONORARIO_FACTURAS (CODFACTURA, CODCOMUNIDAD, FECHAFACTURA, NUMEROFACTURA) "
                 "VALUES (1, :p1, :p2, '00001')",
                 {kMayor, QDate(anio, 1, 10)});
        ejecutar("INSERT INTO HONORARIO_FACTURAS (CODFACTURA, CODCOMUNIDAD, FECHAFACTURA, NUMEROFACTURA) "
                 "VALUES (2, :p1, :p2, '00002')",
                 {kSil, QDate(anio, 1, 11)});
        // The setup rows are committed once, after the last insert and before any window opens.
        commit();
    }

    // Every community gets the same address, billing type 1 and ACTIVA 'S'; only code, name, NIF
    // and collection account differ.
    void comunidad(int codigo, const char* nombre, const char* nif, int cuentaCobro) {
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, ACTIVA, TIPOFACTURACION, CODCUENTACOBRO, DIR, POB) "
                 "VALUES (:p1, :p2, :p3, 'S', 1, :p4, 'MAYOR', 'MADRID')",
                 {codigo, nombre, nif, cuentaCobro});
    }
    // All accounts share the same branch and account digits; only code, community and bank code
    // differ.
    void cuenta(int codigo, int comunidad, const char* banco) {
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, "
                 "CUENTA3, DC, CUENTA, SUFIJO) VALUES (:p1, :p2, 'ES91', :p3, '0418', '4502', '0005', '1332', '45', "
                 "'0200051332', '001')",
                 {codigo, comunidad, banco});
    }
    // All remittances share the dates 2024-03-01 and 2024-03-05 and are not yet applied ('N').
    void remesa(int codigo, int comunidad, const char* texto) {
        ejecutar("INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHAEMISION, FECHACARGO, APLICADO_DOMI) "
                 "VALUES (:p1, :p2, :p3, DATE '2024-03-01', DATE '2024-03-05', 'N')",
                 {codigo, comunidad, texto});
    }
    // The community name and collection account are copied by subqueries on :p3, so the community
    // must already exist.
    void recibo(int codigo, int remesa, int comunidad, const char* nombre, const char* nif, const char* propiedad,
                const char* devuelto) {
        // The receipt reference is the code zero-padded to 10 digits: receipt 2 becomes
        // "0000000002", the text searched in "Control de recibos".
        ejecutar("INSERT INTO VOLUNTA (CODRECAUDACION, CODREMESAS, CODCOMUNIDAD, DESCOMUNIDAD, CODCUENTACOBRO, APEYNOM, "
                 "NIF, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, EUROIMPORTE, EUROPRINCIPAL, EUROIVA, "
                 "AEUROIMPORTE, AEUROPRINCIPAL, AEUROIVA, REFRECIBO, REFDOMICI, DCREFDOMI, DEPARTAMENTO, "
                 "FECHAEMISION, FECHACARGO, DEVUELTO, MARCA) VALUES (:p1, :p2, :p3, (SELECT NOMBRE FROM COMUNIDAD "
                 "WHERE CODIGO = :p3), (SELECT CODCUENTACOBRO FROM COMUNIDAD WHERE CODIGO = :p3), :p4, :p5, 'ES76', "
                 "'2100', '0001', '1234', '5678', '9012', 50, 50, 0, 0, 0, 0, :p6, '00000000001', '3', :p7, "
                 "DATE '2024-03-01', DATE '2024-03-05', :p8, 'N')",
                 {codigo, remesa, comunidad, nombre, nif, QString("%1").arg(codigo, 10, 10, QChar('0')), propiedad,
                  devuelto});
    }
    // Every row uses closed year 900, remittance 500, community kMayor and an amount of 40.
    void historico(int codigo, const char* nombre, const char* nif, const char* referencia) {
        ejecutar("INSERT INTO LIQUIDACIONES_VOLUNTA (CODRECAUDACION, CODIGOLIQUIDACION, CODREMESAS, CODCOMUNIDAD, "
                 "APEYNOM, NIF, REFRECIBO, DEPARTAMENTO, EUROIMPORTE, AEUROIMPORTE, FECHAEMISION) "
                 "VALUES (:p1, 900, 500, :p2, :p3, :p4, :p5, 'PISO 3A', 40, 40, DATE '2023-05-01')",
                 {codigo, kMayor, nombre, nif, referencia});
    }
    // A paid invoice of the community (with its document's number), or of its closed year.
    void gasto(const char* tabla, int codigo, const char* tipo, const char* descripcion, const char* cuenta,
               const char* factura, int archivo, int proveedor) {
        // Picks the last column: a closed-year invoice fills CODIGOLIQUIDACION with 900, the
        // current ones fill CONTADOR_DOCUMENTO with the file number. A supplier of 0 becomes a
        // null QVariant, which is stored as NULL.
        const bool cerrado = QString(tabla) == "LIQUIDACIONES_GAS_ING";
        ejecutar(QString("INSERT INTO %1 (CODIGO, CODCOMUNIDAD, TIPO, DESCRIPCION, CUENTACONTABLE, NUMFACTURA, "
                         "CODPROVEEDOR, FECHAALTA, EUROIMPORTE, AEUROIMPORTE, %2) VALUES (:p1, :p2, :p3, :p4, :p5, "
                         ":p6, :p7, DATE '2024-02-01', 100, 100, :p8)")
                     .arg(tabla, cerrado ? "CODIGOLIQUIDACION" : "CONTADOR_DOCUMENTO"),
                 {codigo, kMayor, tipo, descripcion, cuenta, factura, proveedor ? QVariant(proveedor) : QVariant(),
                  cerrado ? 900 : archivo});
    }
};

}  // namespace

TEST_F(BusquedasListas, CadaListaOfreceSusCamposYSuBusquedaHallaLaFila) {
    // One entry per list window. The field lists are the chooser labels in order, and an empty
    // first list marks a window with no search.
    const Caso casos[] = {
        {"Listado de comunidades",
         [] {
             auto* w = new TfrmListadocomunidades;
             w->qryDatos->open();
             return w;
         },
         {"Nombre de la comunidad", QString::fromUtf8("Código comunidad"), "Cif"},
         {{0, "rio", "CODIGO", {kSil}}, {1, "7", "CODIGO", {kMayor}}, {2, "h876", "CODIGO", {kMayor}}}},
        {"Comunidades eliminadas",
         [] {
             auto* w = new TfrmHistoricoComu;
             w->qryDatos->open();
             return w;
         },
         {}, {}},
        {"Remesas de una comunidad",
         [] {
             auto* w = new TfrmRemesa(false, kMayor);
             w->AbrirListas();
             return w;
         },
         {"Texto de la remesa"}, {{0, "derr", "CODREMESAS", {501}}},
         {"Nombre del propietario"}, {{0, "ruiz", "CODRECAUDACION", {6}}, {0, "so", "CODRECAUDACION", {3}}}},
        {"Remesas de varias comunidades",
         [] {
             // With these arguments the "cuota" search finds remittances of both communities, 502
             // before 500.
             auto* w = new TfrmRemesa(true, 0);
             w->AbrirListas();
             return w;
         },
         {"Texto de la remesa"}, {{0, "cuota", "CODREMESAS", {502, 500}}},
         {"Nombre del propietario"}, {{0, "sanz", "CODRECAUDACION", {5}}}},
        {"Liquidaciones de las remesas",
         [] {
             auto* w = new TfrmRemesaLiqui;
             w->AbrirComunidad(kMayor);
             return w;
         },
         {"Texto de la remesa"}, {{0, "cuota", "CODREMESAS", {500}}}},
        {"Control de recibos",
         [] {
             auto* w = new TfrmControlCaja;
             w->AbrirComunidad(kMayor);
             return w;
         },
         {"Apellidos y nombre", "Nif", "Referencia del recibo"},
         {{0, "martin", "CODRECAUDACION", {3}}, {1, "6666", "CODRECAUDACION", {6}},
          {2, "0000000002", "CODRECAUDACION", {2}}}},
        {"Recibos de ejercicios anteriores",
         [] {
             auto* w = new TfrmCajaHistorico;
             w->AbrirComunidad(kMayor);
             return w;
         },
         {"Apellidos y nombre", "Nif", "Referencia del recibo"},
         {{0, "blanco", "CODRECAUDACION", {802}}, {1, "7777", "CODRECAUDACION", {801}},
          {2, "h0802", "CODRECAUDACION", {802}}}},
        {"Remesa de domiciliados",
         [] {
             auto* w = new TfrmDiscoDomi;
             w->AbrirComunidad(kMayor);
             return w;
         },
         {"Texto de la remesa"}, {{0, "derrama", "CODREMESAS", {501}}}},
        {"Remesas agrupadas",
         [] {
             auto* w = new TfrmRemesasBancarias;
             w->AbrirListas();
             return w;
         },
         {"Texto de la remesa"}, {{0, "marzo", "CODIGO", {1}}},
         {"Nombre del propietario", "Nombre de la comunidad", "Propiedad"},
         {{0, "martin", "CODRECAUDACION", {3}}, {1, "rio sil", "CODRECAUDACION", {4}},
          {2, "piso 1", "CODRECAUDACION", {1}}}},
        {"Recibos devueltos de la comunidad",
         [] {
             auto* w = new TfrmDevueltos;
             w->AbrirComunidad(kMayor);
             return w;
         },
         {"Nombre de la comunidad"}, {{0, "calle", "CODIGO", {kMayor}}, {0, "sil", "CODIGO", {}}}},
        {"Recibos devueltos de una remesa",
         [] {
             auto* w = new TfrmDiscoDevolucion;
             w->AbrirComunidad(kMayor);
             return w;
         },
         {"Texto de la remesa"}, {{0, "derr", "CODREMESAS", {501}}}},
        {"Movimientos de las cuentas",
         [] {
             auto* w = new TfrmCuentasMvto;
             w->AbrirListas(kMayor);
             return w;
         },
         {"Nombre de la comunidad"}, {{0, "sil", "CODIGO", {81}}},
         {"Tipo de movimiento", QString::fromUtf8("Código"), "Referencia"},
         {{0, "pag", "CODIGO", {2002}}, {1, "1001", "CODIGO", {1001}}, {2, "f-7", "CODIGO", {2002}}}},
        {"Proveedores",
         [] {
             auto* w = new TfrmListadoproveedores;
             w->Abrir();
             return w;
         },
         {"Nombre del proveedor", "Cif del proveedor", "Persona de contacto"},
         {{0, "limp", "CODIGO", {2}}, {1, "b111", "CODIGO", {1}}, {2, "lui", "CODIGO", {2}}}},
        {"Gastos e ingresos",
         [] {
             auto* w = new TfrmGastos;
             w->AbrirComunidad(kMayor);
             return w;
         },
         {"Descripcion", "Cuenta Contable", "Tipo", QString::fromUtf8("Número factura"),
          QString::fromUtf8("Número de archivo")},
         {{0, "alq", "CODIGO", {2}}, {1, "622", "CODIGO", {1}}, {2, "ingr", "CODIGO", {2}}, {3, "f-1", "CODIGO", {1}},
          {4, "12", "CODIGO", {2}}}},
        {"Facturas de ejercicios anteriores",
         [] {
             auto* w = new TfrmHistoricoGastos;
             w->AbrirComunidad(kMayor);
             return w;
         },
         {"Descripcion", "Cuenta Contable", "Tipo", QString::fromUtf8("Número factura")},
         {{0, "pint", "CODIGO", {31}}, {1, "625", "CODIGO", {32}}, {2, "gasto", "CODIGO", {32, 31}},
          {3, "s-1", "CODIGO", {32}}}},
        {"Cierres de ejercicio",
         [] {
             auto* w = new TfrmLiquidaciones;
             w->AbrirComunidad(kMayor);
             return w;
         },
         {}, {}},
        {"Facturas de honorarios",
         [] {
             auto* w = new TfrmListadohonorario;
             w->Abrir();
             return w;
         },
         {"Nombre de la comunidad", "Numero de factura"},
         {{0, "sil", "CODFACTURA", {2}}, {1, "00001", "CODFACTURA", {1}}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ventana);
        // A fresh responder per window, so the check at the end of the loop counts only messages
        // shown by this case.
        Respondedor r;
        TListaBaseSQL* abierta = nullptr;
        // An exception while opening fails this case and, being an ASSERT, ends the test.
        ASSERT_NO_THROW(abierta = c.abrir());
        // The bar-menu windows free themselves once closed.
        QPointer<TListaBaseSQL> w(abierta);
        // Runs on every way out of the iteration, ASSERT returns included: it closes the window,
        // delivers pending deferred deletes, then deletes what is still alive (deleting a null
        // pointer does nothing).
        auto cerrar = qScopeGuard([&] {
            if (w) w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete w.data();
        });
        w->show();
        ASSERT_TRUE(EsperarActiva(w.data()));
        // "Buscar" of either bar.
        QToolButton* buscar = nullptr;
        bool enBarra = false;
        // Each base class names the "Buscar" button differently; any other base leaves buscar null
        // and the assertion after fails.
        if (auto* m = dynamic_cast<TwndMantenimientoSQL*>(w.data())) {
            buscar = m->dxBarLargeButton6;
            enBarra = m->Siempre(buscar);
        } else if (auto* n = dynamic_cast<TwndMANTENIMIENTOSQL_NUEVO*>(w.data())) {
            buscar = n->btnBuscar;
            enBarra = n->Siempre(buscar);
        }
        ASSERT_TRUE(buscar);
        // No expected fields means the test only checks that "Buscar" is absent from the bar.
        if (c.campos.isEmpty()) {
            // The window offers no search: "Buscar" is not in its bar.
            EXPECT_FALSE(enBarra);
        } else {
            ASSERT_TRUE(enBarra);
            EXPECT_EQ(Opciones(w->cbCampos), c.campos);
            // The search bar stays hidden until "Buscar" is clicked.
            EXPECT_FALSE(w->pmbuscar->isVisible());
            QTest::mouseClick(buscar, Qt::LeftButton);
            ASSERT_TRUE(w->pmbuscar->isVisible());
            // Non-null only for windows with a lower list; the others must expect no lower fields.
            auto* dos = dynamic_cast<TwndMantenimiento2SQL*>(w.data());
            // The lower list first: a search of the upper one moves the row it follows.
            if (dos) {
                EXPECT_EQ(Opciones(dos->cbCampos2), c.campos2);
                for (const Busqueda& b : c.busquedas2) Buscar(w.data(), dos->cbCampos2, dos->edBuscar2, dos->qryDatos2, b);
            } else {
                EXPECT_TRUE(c.campos2.isEmpty());
            }
            for (const Busqueda& b : c.busquedas) Buscar(w.data(), w->cbCampos, w->edBuscar, w->qryDatos, b);
        }
        // Any message shown during the case fails it, and the last text is printed.
        EXPECT_EQ(r.numVistos(), 0) << (r.numVistos() ? r.ultimo().texto.toStdString() : "");
        r.aceptarTodo();
    }
}
