// The invoice-register windows offscreen with their real widgets: the settings (defaults of a
// first opening, the checks of "Grabar", the invoice type, a long name, closing unsaved also
// after another workstation saved, the history, the certificate chooser), the record window
// (its QR decoded back to the stored text, and its cancel cases) and the message box.
#include "AyudaVerifactu.h"
#include "ReglasConfiguraVerifactu.h"
#include "umensajesaeat.h"
#include "uconfiguraverifactu.h"
#include "uEstadoVerifactu.h"
#include "uverqr.h"
#include "CuandoAbra.h"
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace AyudaVerifactu;
namespace C = TextosConfiguraVerifactu;

// Fixture for the settings window. Before each test it empties VERIFACTU and VERIFACTU_LOGS and
// gives the company a name and tax id. Each test therefore opens the window with no settings row
// and has company data for the window to prefill.
class VentanasVerifactu : public PruebaVerifactu {
protected:
    void SetUp() override {
        PruebaVerifactu::SetUp();
        Ejecutar("DELETE FROM VERIFACTU");
        Ejecutar("DELETE FROM VERIFACTU_LOGS");
        // The UPDATE below changes existing rows only. Without a company row it would change
        // nothing and the window would find no name or tax id to copy.
        if (valor("SELECT COUNT(*) FROM EMPRESA").toInt() == 0) Ejecutar("INSERT INTO EMPRESA (CODIGO) VALUES (1)");
        Ejecutar("UPDATE EMPRESA SET NOMBRE = 'GESTORIA LUNA SL', CIF = 'B87654321'");
        // Commits the fixture's changes before any window reads the tables.
        commit();
    }
    // Number of settings rows. The tests use it to see that opening created the default row and
    // that closing without saving removed it again.
    int Filas() { return valor("SELECT COUNT(*) FROM VERIFACTU").toInt(); }
    // Fills the window with a valid obliged configuration.
    void Rellenar(Tfrmconfiguraverifactu& w) {
        // The radio is clicked first because the start date is only enabled once "obligada" is
        // chosen. 1 October 2025 is the earliest date that Grabar accepts.
        w.rbObligada->click();
        w.edFechaInicio->setDate(QDate(2025, 10, 1));
        w.edNombre->setText("GESTORIA LUNA SL");
        w.edCif->setText("B87654321");
        w.cbImpuesto->setCurrentIndex(0);
    }
};

TEST_F(VentanasVerifactu, PrimeraAperturaYCierreSinGrabar) {
    {
        Tfrmconfiguraverifactu w;
        w.show();
        // The default row already exists right after show(), before anything is saved: type F1,
        // start 1 January 2027, and name and tax id copied from EMPRESA.
        EXPECT_EQ(Filas(), 1);
        EXPECT_EQ(valor("SELECT TIPOFACTURA FROM VERIFACTU").toString(), "F1");
        EXPECT_EQ(valor("SELECT FECHAINICIO FROM VERIFACTU").toDate(), QDate(2027, 1, 1));
        EXPECT_EQ(w.edNombre->text(), "GESTORIA LUNA SL");
        EXPECT_EQ(w.edCif->text(), "B87654321");
        EXPECT_FALSE(w.rbObligada->isChecked() || w.rbNoObligada->isChecked());
        // No choice yet: the reasons are offered, the date is not.
        EXPECT_FALSE(w.edFechaInicio->isEnabled());
        EXPECT_TRUE(w.cbMotivo->isEnabled());
        w.rbObligada->click();
        EXPECT_TRUE(w.edFechaInicio->isEnabled());
        EXPECT_FALSE(w.cbMotivo->isEnabled());
        EXPECT_EQ(w.cbMotivo->currentIndex(), -1);
        // "Letra" completes the tax id with its control letter; typing goes in capitals.
        const TRegion antes = RegionEmpresa;
        RegionEmpresa.Pais = QString::fromUtf8("España");
        w.edCif->clear();
        QTest::keyClicks(w.edCif, "12345678");
        w.btnLetra->click();
        RegionEmpresa = antes;
        EXPECT_EQ(w.edCif->text(), "12345678Z");
        w.edNombre->clear();
        QTest::keyClicks(w.edNombre, "gestoria sol");
        EXPECT_EQ(w.edNombre->text(), "GESTORIA SOL");
        w.btnCerrar->click();
    }
    // The window was destroyed at the end of the block, so the close without saving has removed
    // the default row and the register is off.
    EXPECT_EQ(Filas(), 0);
    EXPECT_FALSE(CargarConfigVerifactu());   // switched off
}

TEST_F(VentanasVerifactu, ComprobacionesDeGrabar) {
    // caso names the trace, cambiar breaks exactly one field after Rellenar, and mensaje is the
    // single error expected for that field.
    const struct {
        const char* caso;
        std::function<void(Tfrmconfiguraverifactu&)> cambiar;
        const char* mensaje;
    } casos[] = {
        {"no obligada sin motivo", [](auto& w) { w.rbNoObligada->click(); w.cbMotivo->setCurrentIndex(-1); }, C::kSinMotivo},
        {"sin nombre", [](auto& w) { w.edNombre->setText("  "); }, C::kSinNombre},
        {"sin cif", [](auto& w) { w.edCif->clear(); }, C::kSinCif},
        {"sin impuesto", [](auto& w) { w.cbImpuesto->setCurrentIndex(-1); }, C::kSinImpuesto},
        {"antes del 1 de octubre de 2025", [](auto& w) { w.edFechaInicio->setDate(QDate(2025, 9, 30)); }, C::kFechaIncorrecta},
    };
    Tfrmconfiguraverifactu w;
    w.show();
    {
        // Nothing chosen yet.
        Respondedor r;
        r.responder(mrOk);
        // With neither radio chosen, Grabar stops at the first check and returns false.
        EXPECT_FALSE(w.Grabar());
        EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(C::kSinObligacion));
    }
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Rellenar(w);
        c.cambiar(w);
        Respondedor r;
        r.responder(mrOk);
        EXPECT_FALSE(w.Grabar());
        // Exactly one message per case. Grabar reports only the first failing check and shows no
        // confirmation after an error.
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(r.ultimo().tipo, tmError);
    }
    // The confirmation answered No saves nothing.
    Rellenar(w);
    {
        Respondedor r;
        r.responder(mrNo);
        EXPECT_FALSE(w.Grabar());
        EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(C::kConfirmar));
        // A null DISPOSITIVO shows that the answer No left the row as the window created it.
        EXPECT_TRUE(valor("SELECT DISPOSITIVO FROM VERIFACTU").isNull());
    }
    // 01/10/2025 is the first date accepted.
    Respondedor r;
    r.responder(mrSi);
    // Answered Si, the save succeeds with 1 October 2025. The case list above rejects 30 September
    // 2025, one day earlier.
    EXPECT_TRUE(w.Grabar());
    EXPECT_EQ(valor("SELECT FECHAINICIO FROM VERIFACTU").toDate(), QDate(2025, 10, 1));
    EXPECT_EQ(valor("SELECT EMPRESA_OBLIGADA FROM VERIFACTU").toString(), "S");
    // DISPOSITIVO is filled on save. The test after next relies on it to tell which workstation
    // saved.
    EXPECT_FALSE(valor("SELECT DISPOSITIVO FROM VERIFACTU").toString().isEmpty());
    EXPECT_TRUE(CargarConfigVerifactu());
    w.btnCerrar->click();
    EXPECT_EQ(Filas(), 1);   // saved settings stay
}

// The settings' messages (the register's own box and the common one) are drawn centred on the
// screen's work area, over the settings window, as every message is.
TEST_F(VentanasVerifactu, SusMensajesSalenCentradosEnLaPantalla) {
    const QRect zona = QGuiApplication::primaryScreen()->availableGeometry();
    Tfrmconfiguraverifactu w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // After this call the message boxes appear as real windows. The CuandoAbra callback below
    // reads them and answers them.
    QuitarRespondedorMensajes();
    struct Visto {
        QString clase, texto;
        QRect marco;
        bool visible = false;
    };
    // Registers a one-shot handler for the next message box. It records the box's most derived
    // class name, its text, frame and visibility, then presses No on a confirmation or Ok
    // otherwise, so Grabar returns.
    const auto mirar = [](Visto& v) {
        CuandoAbra<TfrmMensajes>([&v](TfrmMensajes* d) {
            // Waiting for exposure makes frameGeometry the placed frame rather than a default one.
            QTest::qWaitForWindowExposed(d);
            v = {d->metaObject()->className(), d->edLibro->toPlainText(), d->frameGeometry(), d->isVisible()};
            // "&No" to the confirmation, "&Ok" to an error.
            (d->bNo->isHidden() ? d->bOk : d->bNo)->click();
        });
    };
    Visto confirmacion, error;
    Rellenar(w);
    // The first box is the save confirmation, answered No. The second, after the name is blanked,
    // is the missing-name error.
    mirar(confirmacion);
    EXPECT_FALSE(w.Grabar());
    w.edNombre->setText("  ");
    mirar(error);
    EXPECT_FALSE(w.Grabar());
    for (const Visto* v : {&confirmacion, &error}) {
        SCOPED_TRACE(v->clase.toStdString());
        ASSERT_TRUE(v->visible);
        // The centres may differ by up to 2 in Manhattan distance, allowing for integer halving of
        // odd widths and heights.
        EXPECT_LE((v->marco.center() - zona.center()).manhattanLength(), 2)
            << v->marco.x() << "," << v->marco.y() << " " << v->marco.width() << "x" << v->marco.height();
        EXPECT_TRUE(zona.contains(v->marco));
    }
    EXPECT_EQ(confirmacion.clase, "Tfrmmensajesaeat");
    EXPECT_EQ(confirmacion.texto, QString::fromUtf8(C::kConfirmar));
    EXPECT_EQ(error.texto, QString::fromUtf8(C::kSinNombre));
    w.btnCerrar->click();
}

TEST_F(VentanasVerifactu, SimplificadaNombreLargoEHistorico) {
    Tfrmconfiguraverifactu w;
    w.show();
    Rellenar(w);
    w.rbNoObligada->click();
    // Reason index 4 is stored as MOTIVOEXENCION "5", and type index 1 as "F2".
    w.cbMotivo->setCurrentIndex(4);
    w.cbTipoFactura->setCurrentIndex(1);
    const QString largo = QString("A").repeated(55) + " & CO";   // 60 characters, then one more
    w.edNombre->setText(largo + "X");
    // Confirms the field itself did not cut the text at 60, so the checks below test the save.
    ASSERT_EQ(w.edNombre->text().size(), 61);
    Respondedor r;
    r.responder(mrSi);
    ASSERT_TRUE(w.Grabar());
    EXPECT_EQ(valor("SELECT TIPOFACTURA FROM VERIFACTU").toString(), "F2");
    EXPECT_EQ(valor("SELECT DESTIPOFACTURA FROM VERIFACTU").toString(), QString::fromUtf8(C::kTiposFactura[1]));
    EXPECT_EQ(valor("SELECT MOTIVOEXENCION FROM VERIFACTU").toString(), "5");
    EXPECT_EQ(valor("SELECT EMPRESA_NOMBRE FROM VERIFACTU").toString(), largo + "X");
    // VERIFACTU keeps all 61 characters, while EMPRESA.NOMBRE receives only the first 60 and drops
    // the trailing "X".
    EXPECT_EQ(valor("SELECT NOMBRE FROM EMPRESA").toString(), largo);
    // Returns false for a company that is not obliged. The issuer name is still checked to hold
    // the full 61 characters, with "&" written as "&amp;".
    EXPECT_FALSE(CargarConfigVerifactu());
    EXPECT_EQ(NombreEmisorVerifactu, QString(largo + "X").replace("&", "&amp;"));
    // The history: the default row and the save, newest first.
    QTableView* g = w.gridLogs;
    // The history holds the default row written on opening (F1) and the saved row (F2), with the
    // newest at row 0.
    ASSERT_EQ(g->model()->rowCount(), 2);
    EXPECT_EQ(g->model()->headerData(0, Qt::Horizontal).toString(), "Tipo Factura");
    EXPECT_EQ(g->model()->index(0, 0).data().toString(), "F2");
    EXPECT_EQ(g->model()->index(1, 0).data().toString(), "F1");
}

TEST_F(VentanasVerifactu, CerrarSinGrabarNoBorraLoQueOtroPuestoGrabo) {
    Tfrmconfiguraverifactu w;
    w.show();
    ASSERT_EQ(Filas(), 1);
    // Another workstation opens and saves meanwhile.
    Tdm& otro = otroPuesto();
    // Returns false here because the window already created the row. The other connection then
    // saves over that row with its own device name.
    EXPECT_FALSE(AsegurarFilaVerifactu(otro.datos, otro.transacion));
    DatosConfigVerifactu d;
    d.obligada = "S";
    d.nombre = "GESTORIA LUNA SL";
    d.cif = "B87654321";
    d.impuesto = "01 - IVA";
    d.fechaInicio = QDate(2026, 1, 1);
    GrabarConfigVerifactu(otro.datos, otro.transacion, d, "PUESTO2");
    // Closing unsaved must not delete a row that another workstation has saved in the meantime;
    // DISPOSITIVO shows it is that workstation's save.
    w.btnCerrar->click();
    EXPECT_EQ(Filas(), 1);
    EXPECT_EQ(valor("SELECT DISPOSITIVO FROM VERIFACTU").toString(), "PUESTO2");
}

TEST_F(VentanasVerifactu, EleccionDelCertificado) {
    // Starts with no stored certificate, so the label reads "Sin certificado".
    QFile::remove(RutaCertificadoVerifactu(CarpetaBase));
    Tfrmconfiguraverifactu w;
    w.show();
    EXPECT_EQ(w.lbCertificado->text(), "Sin certificado");
    w.edCertificado->setText(servidor_->p12());
    w.edClaveCertificado->setText("mala");
    {
        Respondedor r;
        r.responder(mrOk);
        // A wrong passphrase is reported and no certificate file is written.
        EXPECT_FALSE(w.GuardarCertificado());
        EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(C::kCertificadoNoAbre));
        EXPECT_FALSE(QFile::exists(RutaCertificadoVerifactu(CarpetaBase)));
    }
    w.edClaveCertificado->setText(kClaveP12);
    Respondedor r;
    r.responder(mrOk);
    EXPECT_TRUE(w.GuardarCertificado());
    EXPECT_EQ(w.lbCertificado->text(), QString("CN = ") + kTitular);
    EXPECT_TRUE(w.edClaveCertificado->text().isEmpty());
    QFile f(RutaCertificadoVerifactu(CarpetaBase));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString ini = QString::fromUtf8(f.readAll());
    // The second line of the stored file is the subject line, "CN = " followed by the holder, the
    // same text the label shows.
    EXPECT_EQ(ini.section('\n', 1, 1), QString("CN = ") + kTitular);
    EXPECT_FALSE(ini.contains(kClaveP12));   // the passphrase is kept only encrypted
    // Neither group nor others may read the stored file.
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_EQ(DameCertificado(), kTitular);
    w.btnCerrar->click();
}

namespace {
// The text a QR picture decodes to (zbarimg).
QString Decodificar(const QImage& img, const QString& carpeta) {
    // Saves the picture as a PNG in the given folder and runs zbarimg, which prints the raw
    // payload quietly. It waits up to 20 seconds and returns the trimmed output, or an empty
    // string if nothing was decoded.
    const QString png = carpeta + "/qr.png";
    img.save(png);
    QProcess p;
    p.start("zbarimg", {"--raw", "-q", png});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
}  // namespace

class VentanaRegistro : public PruebaVerifactu {};

TEST_F(VentanaRegistro, QrDelUltimoRegistroYAnulacion) {
    // One invoice line with base 100 at 21 % and tax 21. The Respondedor scope answers any message
    // raised while the invoice is registered.
    Factura(1, "00001", QDate(2025, 11, 3), {{"21", "100", "21"}});
    {
        Respondedor r;
        ASSERT_TRUE(AltaFacturaVerifactu(1, true));
    }
    Tfrmverqr w(1);
    w.resize(400, 420);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString qr = valor("SELECT CODIGOQR FROM HUELLAS WHERE CODFACTURA = 1").toString();
    EXPECT_EQ(w.edHuella->text(), valor("SELECT HUELLA FROM HUELLAS WHERE CODFACTURA = 1").toString());
    // One pixel per module with a quiet zone of one: a version of (4 * v + 17) modules, plus 2.
    EXPECT_EQ((w.imgQR->imagen().width() - 2 - 17) % 4, 0);
    // grab() renders the widget as drawn, so decoding it must give exactly the CODIGOQR stored for
    // the invoice.
    EXPECT_EQ(Decodificar(w.imgQR->grab().toImage(), carpeta()), qr);

    // Not answered: nothing sent.
    {
        Respondedor r;
        r.responder(mrNo);
        w.Anular();
        EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(TextosVerQR::kConfirmarAnular));
        // Only the original registration's envelope exists, so answering No sent nothing.
        EXPECT_EQ(servidor_->sobres().size(), 1);
    }
    {
        Respondedor r;
        r.responder(mrSi);
        w.Anular();
        EXPECT_FALSE(w.btnAnular->isEnabled());
    }
    EXPECT_EQ(Estado(1), "anulada");
    EXPECT_EQ(w.ultimoMovimiento, "anulacion");
    // Two movements are listed, registration and cancellation, with the cancellation at row 0.
    EXPECT_EQ(w.gridMovimientos->model()->rowCount(), 2);
    EXPECT_EQ(w.gridMovimientos->model()->index(0, 1).data().toString(), "anulacion");
    // The latest record is a cancellation: nothing left to cancel.
    Respondedor r;
    r.responder(mrOk);
    w.Anular();
    EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(TextosVerQR::kNoPresentado));
    // Still two envelopes: the third Anular is refused before anything is sent.
    EXPECT_EQ(servidor_->sobres().size(), 2);
}

TEST_F(VentanaRegistro, AnularSinRegistroOSinVerifactu) {
    Factura(1, "00001", QDate(2025, 11, 3), {{"21", "100", "21"}});
    Tfrmverqr w(1);
    w.show();
    // Without a stored record the window has no QR picture.
    EXPECT_TRUE(w.imgQR->imagen().isNull());
    {
        Respondedor r;
        r.responder(mrOk);
        w.Anular();
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(TextosVerQR::kNoPresentado));
    }
    Ejecutar("UPDATE VERIFACTU SET EMPRESA_OBLIGADA = 'N'");
    Respondedor r;
    r.responder(mrNo);
    w.Anular();
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(TextosVerQR::kDesactivado));
    // With the company no longer obliged, the window shows a confirmation rather than an error. It
    // is answered No and nothing is sent.
    EXPECT_EQ(r.ultimo().tipo, tmConfirmacion);
    EXPECT_TRUE(servidor_->sobres().isEmpty());
}

TEST(MensajesAeat, CabeceraTituloYBotones) {
    const struct {
        int tipo, botones;
        const char* caption;
        bool si, no, ok;
    } casos[] = {{3, bmSi | bmNo, "Se necesita confirmación", true, true, false},
                 {2, bmOk, "Información", false, false, true},
                 {0, bmOk, "Atención", false, false, true},
                 {1, bmNo2, "Error", false, true, false}};
    for (const auto& c : casos) {
        Tfrmmensajesaeat w;
        // Each case maps a type to its caption and to the buttons shown, and checks that the
        // "\r\n" line break is removed from the text.
        w.Preparar("primera\r\nsegunda", c.tipo, c.botones);
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w.lbTitulo->text(), QString::fromUtf8(kTituloMensajesAeat));
        EXPECT_EQ(!w.bYes->isHidden(), c.si);
        EXPECT_EQ(!w.bNo->isHidden(), c.no);
        EXPECT_EQ(!w.bOk->isHidden(), c.ok);
        EXPECT_FALSE(w.edLibro->toPlainText().contains('\n'));
    }
    Respondedor r;
    r.responder(mrSi);
    EXPECT_EQ(MostrarMensajeAeat("a\r\nb", 3, 3), mrSi);
    // The responder's answer is returned, and the text shown is "a\r\nb" with its break removed,
    // giving "ab".
    EXPECT_EQ(r.ultimo().texto, "ab");
}

TEST(EstadoVerifactu, VentanaDelResultado) {
    QTemporaryDir d;
    TfrmEstadoVerifactu w;
    // No saved answer: the description alone, even when empty.
    w.Preparar("Incorrecto", "1100", "Valor incorrecto", d.filePath("resultado.html"));
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8(TextosEstadoVerifactu::kCaption));
    EXPECT_EQ(w.pestanas->tabText(0), QString::fromUtf8(TextosEstadoVerifactu::kPestana));
    EXPECT_EQ(w.edEstado->text(), "Incorrecto");
    EXPECT_EQ(w.edCodigo->text(), "1100");
    EXPECT_TRUE(w.edEstado->isReadOnly() && w.edCodigo->isReadOnly() && w.mmDescripcion->isReadOnly());
    EXPECT_EQ(w.mmDescripcion->toPlainText(), "Valor incorrecto");
    // A description given keeps the certificate lines away even when the answer has the phrase.
    QFile f(d.filePath("resultado.html"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<a>Se ha producido un error al verificar el certificado presentado</a>");
    f.close();
    w.Preparar("Incorrecto", "", "Otra cosa", f.fileName());
    EXPECT_EQ(w.mmDescripcion->toPlainText(), "Otra cosa");
    // A blank description counts as none. The saved answer contains the certificate phrase, so the
    // certificate lines are shown instead.
    w.Preparar("Incorrecto", "", " ", f.fileName());
    EXPECT_TRUE(w.mmDescripcion->toPlainText().startsWith(QString::fromUtf8(TextosEstadoVerifactu::kLineasCertificado[0])));
}
