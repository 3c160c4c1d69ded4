// The fee-invoice windows offscreen with their real widgets over a real database: the editor
// (number, lines, save, print), the print of one invoice through the register's rules against
// the loopback register, the browser's blocks, delete and paid mark, the mass print and the
// two listings. The preview is replaced by the engine's hook, so nothing modal is shown.
#include "AyudaVerifactu.h"
#include "CampoFecha.h"
#include "CuandoAbra.h"
#include "ExportarInforme.h"
#include "FormatoRegion.h"
#include "InformePreparado.h"
#include "Permisos.h"
#include "Respondedor.h"
#include "defines.h"
#include "entradas_honorarios.h"
#include "u347.h"
#include "uBuscaHonorarios.h"
#include "utiles.h"
#include "uEmisionFacturas.h"
#include "uHonorarioFactura.h"
#include "uListadoFacturaHonorario.h"
#include "uListadoHonorarios.h"
#include "uListadohonorario.h"
#include "uimprimir.h"
#include "ulistadodiscohonorarios.h"
#include "uEstadoVerifactu.h"
#include "uverqr.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace AyudaVerifactu;
namespace F = TextosFacturaHonorario;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

QStringList textos(const InformePreparado& inf) {
    QStringList r;
    for (const auto& p : inf.paginas)
        for (const auto& e : p.elementos)
            if (e.tipo == ObjetoPlantilla::Texto) r << e.texto.trimmed();
    return r;
}

int qrs(const InformePreparado& inf) {
    int n = 0;
    for (const auto& p : inf.paginas)
        for (const auto& e : p.elementos) n += e.tipo == ObjetoPlantilla::QR && e.qr ? 1 : 0;
    return n;
}

// Closes the register's windows (the record of a presented invoice, the state of a refused
// send) as soon as they show.
class CierraRegistro {
public:
    CierraRegistro() {
        t_.setInterval(10);
        QObject::connect(&t_, &QTimer::timeout, [this] {
            for (QWidget* v : QApplication::topLevelWidgets())
                if ((qobject_cast<Tfrmverqr*>(v) || qobject_cast<TfrmEstadoVerifactu*>(v)) && v->isVisible()) {
                    ++cerradas;
                    static_cast<QDialog*>(v)->reject();
                }
        });
        t_.start();
    }
    int cerradas = 0;

private:
    QTimer t_;
};

}  // namespace

class VentanasFactura : public PruebaVerifactu {
protected:
    void SetUp() override {
        PruebaVerifactu::SetUp();
        Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA, HONORARIOS) VALUES (2, 'CDAD. PROP. LUNA 1', 'S', 80)");
        Ejecutar("UPDATE COMUNIDAD SET HONORARIOS = 100 WHERE CODIGO = 1");
        commit();
        QDir().mkpath(carpeta() + "/informes");
        for (const char* f : {"facturahonorario", "facturahonorario2", "HonorariosEntreFechas", "HonorariosEntreFechas2",
                              "honorarios", "discobancarioHono"})
            QFile::copy(QString(TV_SOURCE_DIR "/resources/informes/") + f + ".xml",
                        carpeta() + "/informes/" + f + ".xml");
        programaAntes_ = CarpetaPrograma;
        CarpetaPrograma = carpeta();
        TfrmImprimir::InstalarVisor([this](const InformePreparado& inf, QWidget*, TfrmImprimir::Repreparar) {
            mostrados.push_back(inf);
        });
        InstalarAbridorFicheros([this](const QString& f) { abiertos << f; });
        permisos_ = PermisosUsuario;
    }
    void TearDown() override {
        PermisosUsuario = permisos_;
        CarpetaPrograma = programaAntes_;
        InstalarAbridorFicheros(nullptr);
        TfrmImprimir::InstalarVisor(nullptr);
        PruebaVerifactu::TearDown();
    }
    std::vector<InformePreparado> mostrados;
    QStringList abiertos;
    TRegistroPersonal permisos_;
    QString programaAntes_;
};

TEST_F(VentanasFactura, EditorNumeroLineasYGrabar) {
    Factura(1, "00001", QDate(2025, 11, 3), {{"21", "100", "21"}});
    Factura(2, "00002", QDate(2025, 11, 4), {});
    Respondedor r;
    TfrmHonorarioFactura w(2);
    w.show();
    EXPECT_EQ(w.edNumero->text(), "00002");
    EXPECT_FALSE(w.btnGrabar->isVisible());

    // Digits only; left-padded on leaving the field; "Grabar" and "Cancelar" only while editing.
    w.edNumero->clear();
    QTest::keyClicks(w.edNumero, "4a2");
    EXPECT_EQ(w.edNumero->text(), "42");
    EXPECT_TRUE(w.btnGrabar->isVisible());
    emit w.edNumero->editingFinished();
    EXPECT_EQ(w.edNumero->text(), "00042");

    // The checks before the question; then the question, and a number of that year held by
    // another invoice is refused.
    w.edDescripcion->setText(" ");
    r.responder(mrOk);
    EXPECT_FALSE(w.Grabar());
    EXPECT_EQ(r.ultimo().texto, T(F::kSinDescripcion));
    w.edDescripcion->setText("HONORARIOS NOVIEMBRE");
    w.edNumero->setText("1");
    r.responder(mrSi).responder(mrOk);
    EXPECT_FALSE(w.Grabar());
    EXPECT_EQ(r.ultimo().texto, T(F::kNumeroExiste));
    w.edNumero->setText("42");
    // Another workstation's send answers meanwhile: the save keeps the register's state.
    Ejecutar("UPDATE HONORARIO_FACTURAS SET VERIFACTU_ESTADO = 'aceptadoconerrores' WHERE CODFACTURA = 2");
    commit();
    r.responder(mrNo);
    EXPECT_FALSE(w.Grabar());
    EXPECT_EQ(r.ultimo().texto, T(F::kConfirmarGrabar));
    EXPECT_EQ(valor("SELECT NUMEROFACTURA FROM HONORARIO_FACTURAS WHERE CODFACTURA = 2").toString(), "00002");
    r.responder(mrSi);
    EXPECT_TRUE(w.Grabar());
    EXPECT_EQ(valor("SELECT NUMEROFACTURA FROM HONORARIO_FACTURAS WHERE CODFACTURA = 2").toString(), "00042");
    EXPECT_EQ(valor("SELECT DESCRIPCION FROM HONORARIO_FACTURAS WHERE CODFACTURA = 2").toString(), "HONORARIOS NOVIEMBRE");
    EXPECT_EQ(Estado(2), "aceptadoconerrores");
    EXPECT_FALSE(w.btnGrabar->isVisible());
    EXPECT_TRUE(w.Editado());

    // A new line: 21 % by default, 50 gives 10.50; posted from the navigator without a text it
    // warns and is kept as "No especificado"; the total kept by the database shows.
    w.btnLineaNueva->click();
    EXPECT_EQ(FormatoRegion::leerImporte(w.edIva->text()), Money::of("21"));
    w.edBase->setText(FormatoRegion::importe(Money::of("50")));
    EXPECT_EQ(w.lbIva->text(), FormatoRegion::importe(Money::of("10.5")));
    r.responder(mrOk);
    w.btnLineaGrabar->click();
    EXPECT_EQ(r.ultimo().texto, T(F::kLineaSinDescripcion));
    EXPECT_EQ(valor("SELECT DESCONCEPTO FROM HONORARIO_CONCEPTOS WHERE CODFACTURA = 2").toString(), T(F::kLineaSinTexto));
    EXPECT_EQ(w.lbImporte->text(), FormatoRegion::dinero(Money::of("60.5")));
    ASSERT_EQ(w.grLineas->rowCount(), 1);
    // The rate changed to 10 stores 5.00 (the line now has its text: no warning).
    EXPECT_EQ(w.edConcepto->text(), T(F::kLineaSinTexto));
    w.edIva->setText(FormatoRegion::importe(Money::of("10")));
    const int vistos = r.numVistos();
    w.btnLineaGrabar->click();
    EXPECT_EQ(r.numVistos(), vistos);
    EXPECT_EQ(valor("SELECT EUROIVA FROM HONORARIO_CONCEPTOS WHERE CODFACTURA = 2").value<Money>(), Money::of("5"));
    EXPECT_EQ(w.lbImporte->text(), FormatoRegion::dinero(Money::of("55")));
    r.responder(mrSi);
    w.BorrarLinea();
    EXPECT_EQ(w.grLineas->rowCount(), 0);
    EXPECT_EQ(w.lbImporte->text(), FormatoRegion::dinero(Money()));
}

TEST_F(VentanasFactura, ImprimirSegunElRegistro) {
    const struct {
        const char* caso;
        const char* estado;
        QDate emision;
        std::function<void()> preparar;
        bool imprime;
        int qr;
    } casos[] = {
        {"ya registrada", "correcto", QDate(2025, 11, 3), [] {}, true, 0},
        {"empresa no obligada", nullptr, QDate(2025, 11, 3),
         [this] { Ejecutar("UPDATE VERIFACTU SET EMPRESA_OBLIGADA = 'N'"); }, true, 0},
        {"emitida antes del inicio", nullptr, QDate(2025, 9, 30), [] {}, true, 0},
        {"sin certificado", nullptr, QDate(2025, 11, 3), [] { QFile::remove(RutaCertificadoVerifactu(CarpetaBase)); },
         false, 0},
        {"rechazada por la agencia", nullptr, QDate(2025, 11, 3), [this] { servidor_->modo("incorrecto"); }, false, 0},
        {"registrada al imprimir", "rechazado", QDate(2025, 11, 3), [] {}, true, 1},
    };
    CierraRegistro cierra;
    int cod = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ++cod;
        Factura(cod, QString("%1").arg(cod, 5, 10, QChar('0')), c.emision, {{"21", "100", "21"}});
        if (c.estado)
            Ejecutar(QString("UPDATE HONORARIO_FACTURAS SET VERIFACTU_ESTADO = '%1' WHERE CODFACTURA = %2")
                         .arg(c.estado)
                         .arg(cod));
        Ejecutar("UPDATE VERIFACTU SET EMPRESA_OBLIGADA = 'S'");
        commit();
        GrabarCertificadoVerifactu(CarpetaBase, servidor_->p12(), kClaveP12, llave_);
        servidor_->modo("correcto");
        c.preparar();
        mostrados.clear();
        Respondedor r;
        r.aceptarTodo();
        EXPECT_EQ(ImprimirFacturaHonorario(cod), c.imprime);
        ASSERT_EQ(int(mostrados.size()), c.imprime ? 1 : 0);
        if (!c.imprime) continue;
        const QStringList t = textos(mostrados[0]);
        EXPECT_TRUE(t.contains(QString("Número: %1").arg(cod, 5, 10, QChar('0')))) << t.join("|").toStdString();
        EXPECT_EQ(qrs(mostrados[0]), c.qr);
        EXPECT_EQ(t.contains("QR tributario:"), c.qr == 1);
        EXPECT_EQ(t.contains("VERI*FACTU"), c.qr == 1);
    }

    // The editor's "&Imprimir Factura" runs the same rules: no certificate, no print.
    Factura(10, "00010", QDate(2025, 11, 3), {{"21", "100", "21"}});
    QFile::remove(RutaCertificadoVerifactu(CarpetaBase));
    mostrados.clear();
    {
        Respondedor r;
        r.aceptarTodo();
        TfrmHonorarioFactura w(10);
        w.btnImprimir->click();
        EXPECT_TRUE(r.vio(T(TextosImpresionVerifactu::kObligada)));
        EXPECT_TRUE(mostrados.empty());
        // Already registered: it prints with its record's QR.
        TfrmHonorarioFactura registrada(6);
        registrada.btnImprimir->click();
        ASSERT_EQ(mostrados.size(), 1u);
        EXPECT_EQ(qrs(mostrados[0]), 1);
    }

    // Refused by the user's permissions.
    PermisosUsuario.PROHIBIR_HONORARIOS = "S";
    Respondedor r;
    r.responder(mrOk);
    mostrados.clear();
    EXPECT_FALSE(ImprimirFacturaHonorario(1));
    EXPECT_EQ(r.ultimo().texto, T(TextosPermisos::kZonaRestringida));
    EXPECT_TRUE(mostrados.empty());
}

// The editor's own print registers the invoice. From then on that window shows it read only
// and refuses every change with the browser's message, as does another editor opened before
// the registration with changes typed; the invoice prints as it was registered.
TEST_F(VentanasFactura, RegistradaEnElEditorNoCambia) {
    Factura(1, "00001", QDate(2025, 11, 3), {{"21", "100", "21"}});
    const QString antes = FacturaGuardada(1);
    Respondedor r;
    TfrmHonorarioFactura w(1), otra(1);
    otra.show();
    QTest::keyClicks(otra.edDescripcion, " CAMBIADA");
    otra.edNumero->setFocus();
    QTest::keyClick(otra.edNumero, Qt::Key_Backspace);
    QTest::keyClicks(otra.edNumero, "77");
    ASSERT_TRUE(otra.Editando());
    w.show();
    // A change typed, not saved, when the print registers the invoice: it goes.
    QTest::keyClicks(w.edDescripcion, " CAMBIADA");
    w.btnImprimir->click();
    ASSERT_EQ(Estado(1), "correcto");
    ASSERT_EQ(mostrados.size(), 1u);
    EXPECT_EQ(qrs(mostrados[0]), 1);
    EXPECT_EQ(w.edDescripcion->text(), "HONORARIOS");
    EXPECT_FALSE(w.Editando());

    // Typing changes nothing; a save, a line's save or delete are refused with the message.
    w.edNumero->setFocus();
    QTest::keyClicks(w.edNumero, "77");
    QTest::keyClicks(w.edDescripcion, "X");
    EXPECT_EQ(w.edNumero->text(), "00001");
    EXPECT_EQ(w.edDescripcion->text(), "HONORARIOS");
    EXPECT_FALSE(w.btnGrabar->isVisible());
    EXPECT_FALSE(w.btnLineaGrabar->isEnabled());
    EXPECT_FALSE(w.btnLineaNueva->isEnabled());
    for (const auto& accion : std::vector<std::function<void()>>{[&] { w.Grabar(); }, [&] { w.GrabarLinea(); },
                                                                  [&] { w.BorrarLinea(); }}) {
        r.responder(mrOk);
        accion();
        EXPECT_EQ(r.ultimo().texto, T(F::kNoEditable));
    }
    // The other window's typed changes: F3 saves, and is refused.
    r.responder(mrOk);
    QTest::keyClick(&otra, Qt::Key_F3);
    EXPECT_EQ(r.ultimo().texto, T(F::kNoEditable));
    EXPECT_EQ(otra.edNumero->text(), "00001");
    EXPECT_TRUE(otra.edNumero->isReadOnly());
    EXPECT_EQ(FacturaGuardada(1), antes);

    // Printed again: the same invoice, with the same record.
    w.btnImprimir->click();
    ASSERT_EQ(mostrados.size(), 2u);
    EXPECT_EQ(textos(mostrados[1]), textos(mostrados[0]));
    EXPECT_TRUE(textos(mostrados[0]).contains("Número: 00001"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM HUELLAS").toInt(), 1);
    EXPECT_EQ(servidor_->sobres().size(), 1);
}

TEST_F(VentanasFactura, ListadoBloqueosBorrarYCobrar) {
    Factura(1, "00001", QDate(2025, 11, 3), {{"21", "100", "21"}});
    Factura(2, "00002", QDate(2025, 11, 4), {{"21", "100", "21"}});
    Factura(3, "00003", QDate(2025, 11, 5), {{"21", "100", "21"}}, 2);
    Ejecutar("UPDATE HONORARIO_FACTURAS SET VERIFACTU_ESTADO = 'correcto' WHERE CODFACTURA = 1");
    Ejecutar("UPDATE HONORARIO_FACTURAS SET VERIFACTU_ESTADO = 'aceptadoconerrores' WHERE CODFACTURA = 2");
    Ejecutar("INSERT INTO HUELLAS (CODFACTURA, HUELLA, EMISORCIF) VALUES (2, 'ABC', 'B12345678')");
    commit();
    Respondedor r;
    TfrmListadohonorario w;
    w.show();
    w.seEjercicio->setValue(2025);
    EXPECT_EQ(w.qryDatos->numFilas(), 3);
    // Newest first.
    EXPECT_EQ(w.FacturaActual(), 3);
    // A year without invoices: an empty grid, no message.
    w.seEjercicio->setValue(2024);
    EXPECT_EQ(w.qryDatos->numFilas(), 0);
    w.seEjercicio->setValue(2025);
    // The search by community name, as typed, keeps that community's invoices.
    w.cbCampos->setCurrentIndex(0);
    w.edBuscar->setText("luna");
    EXPECT_EQ(w.qryDatos->numFilas(), 1);
    EXPECT_EQ(w.FacturaActual(), 3);
    w.edBuscar->clear();
    EXPECT_EQ(w.qryDatos->numFilas(), 3);

    // "correcto" blocks editing and deleting and opens the register window.
    CierraRegistro cierra;
    ASSERT_TRUE(w.qryDatos->localizar(1));
    r.responder(mrOk);
    w.VerModificar();
    EXPECT_EQ(r.ultimo().texto, T(F::kNoEditable));
    r.responder(mrOk);
    w.Borrar();
    EXPECT_EQ(r.ultimo().texto, T(F::kNoEliminable));
    EXPECT_EQ(cierra.cerradas, 2);
    // Registered from another workstation after the list was read: blocked all the same.
    Ejecutar("UPDATE HONORARIO_FACTURAS SET VERIFACTU_ESTADO = 'correcto' WHERE CODFACTURA = 3");
    commit();
    ASSERT_TRUE(w.qryDatos->localizar(3));
    r.responder(mrOk);
    w.VerModificar();
    EXPECT_EQ(r.ultimo().texto, T(F::kNoEditable));
    // Sent without an answer yet: held with its own message, and no record to show.
    Ejecutar("UPDATE HONORARIO_FACTURAS SET VERIFACTU_ESTADO = 'sin respuesta' WHERE CODFACTURA = 3");
    commit();
    const int registrosVistos = cierra.cerradas;
    for (auto accion : {&TfrmListadohonorario::VerModificar, &TfrmListadohonorario::Borrar}) {
        r.responder(mrOk);
        (w.*accion)();
        EXPECT_EQ(r.ultimo().texto, T(F::kEsperandoRespuesta));
    }
    QTest::qWait(30);
    EXPECT_EQ(cierra.cerradas, registrosVistos);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM HONORARIO_FACTURAS WHERE CODFACTURA = 3").toInt(), 1);
    Ejecutar("UPDATE HONORARIO_FACTURAS SET VERIFACTU_ESTADO = NULL WHERE CODFACTURA = 3");
    commit();
    // Accepted with errors: not blocked, but its register records keep it.
    ASSERT_TRUE(w.qryDatos->localizar(2));
    r.responder(mrSi).responder(mrOk);
    w.Borrar();
    EXPECT_EQ(r.ultimo().texto, T(F::kConHuellas));
    w.Cobrar(true);
    EXPECT_EQ(valor("SELECT COBRADA FROM HONORARIO_FACTURAS WHERE CODFACTURA = 2").toString(), "S");
    EXPECT_EQ(w.qryDatos->valor("COBRADA").toString(), "S");
    // "Cobrado" is a check box, never the letter; the amount reads as money.
    {
        QAbstractItemModel* m = w.grTabla->model();
        const int cobrado = w.qryDatos->origen()->columnaDe("COBRADA");
        const int importe = w.qryDatos->origen()->columnaDe("EUROIMPORTE");
        const int fila = w.qryDatos->fila();
        EXPECT_TRUE(w.qryDatos->origen()->esSiNo(cobrado));
        EXPECT_EQ(m->index(fila, cobrado).data(Qt::CheckStateRole), Qt::Checked);
        EXPECT_EQ(m->index(fila, cobrado).data().toString(), QString());
        EXPECT_EQ(m->index(fila, importe).data().toString(), FormatoRegion::importe(w.qryDatos->valor("EUROIMPORTE").value<Money>()));
    }
    w.Cobrar(false);
    EXPECT_EQ(valor("SELECT COBRADA FROM HONORARIO_FACTURAS WHERE CODFACTURA = 2").toString(), "N");
    ASSERT_TRUE(w.qryDatos->localizar(3));
    r.responder(mrNo);
    w.Borrar();
    EXPECT_EQ(r.ultimo().texto, T(F::kConfirmarEliminar));
    r.responder(mrSi);
    w.Borrar();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM HONORARIO_FACTURAS").toInt(), 2);
    EXPECT_EQ(w.qryDatos->numFilas(), 2);
}

TEST_F(VentanasFactura, EmisionMasivaSoloConTodasEnviadas) {
    Factura(1, "00001", QDate(2025, 9, 30), {{"21", "100", "21"}});
    Factura(2, "00002", QDate(2025, 11, 3), {{"21", "100", "21"}}, 2);
    Respondedor r;
    TfrmEmisionFacturas w;
    r.responder(mrOk);
    EXPECT_FALSE(w.Imprimir());
    EXPECT_EQ(r.ultimo().texto, T(F::kSinEnviar));
    EXPECT_TRUE(mostrados.empty());
    // The same range before the register's start prints, one page per invoice.
    w.edHastaFecha->setFecha(QDate(2025, 10, 31));
    EXPECT_TRUE(w.Imprimir());
    ASSERT_EQ(mostrados.size(), 1u);
    EXPECT_EQ(mostrados[0].paginas.size(), 1);
    EXPECT_TRUE(textos(mostrados[0]).contains(QString("Número: 00001")));
    // Nothing in the range.
    w.edDesdeFecha->setFecha(QDate(2020, 1, 1));
    w.edHastaFecha->setFecha(QDate(2020, 12, 31));
    r.responder(mrOk);
    EXPECT_FALSE(w.Imprimir());
    EXPECT_EQ(r.ultimo().texto, T(TextosHonorarios::kSinRegistros));
}

TEST_F(VentanasFactura, ListadosEntreFechasYDeHonorarios) {
    Factura(1, "00001", QDate(2025, 11, 3), {{"21", "100", "21"}});
    Factura(2, "00002", QDate(2025, 11, 4), {{"21", "200", "42"}}, 2);
    Factura(3, "00003", QDate(2025, 11, 2), {{"21", "300", "63"}});
    Ejecutar("UPDATE HONORARIO_FACTURAS SET COBRADA = 'S' WHERE CODFACTURA = 1");
    commit();
    Respondedor r;
    TfrmListadoFacturaHonorario w;
    // One of the two ticks stays on.
    w.chkCobradas->setChecked(false);
    w.chkPendientes->setChecked(false);
    EXPECT_TRUE(w.chkCobradas->isChecked());
    w.chkPendientes->setChecked(true);

    const struct {
        const char* caso;
        bool cobradas, pendientes, agrupar;
        const char* desde;
        const char* hasta;
        QStringList numeros;   // in the order printed
        const char* titulo;
    } casos[] = {
        {"todas por fecha", true, true, false, "", "", {"00003", "00001", "00002"}, "Facturas de honorarios entre fechas"},
        {"por comunidad", true, true, true, "", "", {"00002", "00003", "00001"}, "Facturas de honorarios por comunidad"},
        {"cobradas", true, false, false, "", "", {"00001"}, "Facturas de honorarios entre fechas"},
        {"pendientes del sol", false, true, false, "CDAD. PROP. SOL 3", "CDAD. PROP. SOL 3", {"00003"},
         "Facturas de honorarios entre fechas"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        w.chkCobradas->setChecked(true);
        w.chkPendientes->setChecked(true);
        w.chkCobradas->setChecked(c.cobradas);
        w.chkPendientes->setChecked(c.pendientes);
        w.chkAgrupar->setChecked(c.agrupar);
        w.edDesdeComunidad->setText(c.desde);
        w.edHastaComunidad->setText(c.hasta);
        mostrados.clear();
        ASSERT_TRUE(w.Imprimir());
        ASSERT_EQ(mostrados.size(), 1u);
        const QStringList t = textos(mostrados[0]);
        QStringList numeros;
        for (const QString& s : t)
            if (s.size() == 5 && s.startsWith("0000")) numeros << s;
        EXPECT_EQ(numeros, c.numeros);
        EXPECT_TRUE(t.contains(T(c.titulo)));
    }
    w.edDesdeComunidad->setText("ZZZ");
    w.edHastaComunidad->clear();
    r.responder(mrOk);
    EXPECT_FALSE(w.Imprimir());
    EXPECT_EQ(r.ultimo().texto, T(TextosHonorarios::kSinRegistros));

    // The fees of the active communities in the range; the grid to a spreadsheet.
    TfrmListadoHonorarios h;
    EXPECT_EQ(h.modelo->rowCount(), 2);
    h.edDesdeComunidad->setText("CDAD. PROP. LUNA 1");
    h.edHastaComunidad->setText("CDAD. PROP. LUNA 1");
    ASSERT_EQ(h.modelo->rowCount(), 1);
    EXPECT_EQ(h.modelo->item(0, 6)->text(), FormatoRegion::importe(Money::of("80")));
    mostrados.clear();
    EXPECT_TRUE(h.Imprimir());
    ASSERT_EQ(mostrados.size(), 1u);
    EXPECT_TRUE(textos(mostrados[0]).contains("CDAD. PROP. LUNA 1"));
    const QString fichero = h.Exportar();
    EXPECT_TRUE(fichero.endsWith(".xlsx"));
    EXPECT_GT(QFileInfo(fichero).size(), 0);
    EXPECT_EQ(abiertos, QStringList{fichero});
    QFile::remove(fichero);
}

TEST_F(VentanasFactura, BuscadorYEditorDesdeSuEntrada) {
    Factura(1, "00001", QDate(2025, 11, 3), {{"21", "100", "21"}});
    Factura(2, "00002", QDate(2025, 11, 4), {{"21", "100", "21"}}, 2);
    Ejecutar("UPDATE HONORARIO_FACTURAS SET DESCRIPCION = 'HONORARIOS LUNA' WHERE CODFACTURA = 2");
    commit();
    Respondedor r;
    // The picker: by number, the chosen invoice's field; a field it lacks is told.
    CuandoAbra<TfrmBuscaHonorarios>([](TfrmBuscaHonorarios* f) {
        QTest::keyClicks(f->edBuscar, "00002");
        f->FlatButton1->click();
    });
    QString campo = "DESCRIPCION";
    EXPECT_TRUE(TfrmBuscaHonorarios().DameCampo(campo));
    EXPECT_EQ(campo.trimmed(), "HONORARIOS LUNA");
    CuandoAbra<TfrmBuscaHonorarios>([](TfrmBuscaHonorarios* f) { f->FlatButton1->click(); });
    campo = "NOEXISTE";
    r.responder(mrOk);
    EXPECT_FALSE(TfrmBuscaHonorarios().DameCampo(campo));
    EXPECT_TRUE(r.ultimo().texto.startsWith("Ha ocurrido el siguiente error "));
    EXPECT_EQ(campo, "NOEXISTE");

    // Closing the editor reads the open remittance window's list again.
    Tfrmlistadodiscohonorarios remesas;
    remesas.show();
    EXPECT_EQ(remesas.grRemesas->rowCount(), 0);
    Ejecutar("INSERT INTO HONORARIO_REMESA (REMESA, TEXTOREMESA) VALUES (1, 'NOVIEMBRE')");
    commit();
    CuandoAbra<TfrmHonorarioFactura>([](TfrmHonorarioFactura* f) { f->btnCerrar->click(); });
    AbrirFacturaHonorario(1);
    EXPECT_EQ(remesas.grRemesas->rowCount(), 1);
    // Refused by the user's permissions: nothing opens.
    PermisosUsuario.PROHIBIR_HONORARIOS = "S";
    r.responder(mrOk);
    AbrirFacturaHonorario(1);
    EXPECT_EQ(r.ultimo().texto, T(TextosPermisos::kZonaRestringida));
}

TEST_F(VentanasFactura, EntradasDeLaCinta) {
    Entradas::RegistrarEntradasHonorarios();
    Factura(1, "00001", QDate(QDate::currentDate().year(), 1, 2), {{"21", "100", "21"}});
    Respondedor r;
    // The browser opens once, on the current year, and is reused.
    Entradas::AbrirListadoHonorarios();
    auto* w = qobject_cast<TfrmListadohonorario*>(VentanaAbierta("frmListadohonorario"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->qryDatos->numFilas(), 1);
    Entradas::AbrirListadoHonorarios();
    EXPECT_EQ(qobject_cast<TfrmListadohonorario*>(VentanaAbierta("frmListadohonorario")), w);
    w->close();

    // The declarations open on the community the contract asked for.
    Entradas::InstalarPreguntaComunidad([] {
        CodigoComunidadActual = "2";
        return true;
    });
    QString comunidad;
    CuandoAbra<Tfrm347>([&](Tfrm347* f) {
        comunidad = f->lbComunidad->text();
        f->btnCerrar->click();
    });
    Entradas::AbrirModelo347();
    EXPECT_EQ(comunidad, "2 - CDAD. PROP. LUNA 1");
    Entradas::InstalarPreguntaComunidad(nullptr);

    // The entries that the user's permissions refuse open nothing.
    PermisosUsuario.PROHIBIR_HONORARIOS = "S";
    r.responder(mrOk);
    Entradas::AbrirListadoDiscoHonorarios();
    EXPECT_EQ(r.ultimo().texto, T(TextosPermisos::kZonaRestringida));
    EXPECT_EQ(VentanaAbierta("frmlistadodiscohonorarios"), nullptr);
}
