// The message dialog driven as a user would (offscreen, keys and clicks sent to the shown
// dialog, no responder), the responder path, and the wait and progress windows.
#include "Respondedor.h"
#include "uProgreso.h"
#include "umensajes.h"
#include "uproceso.h"
#include "Pantalla.h"
#include <QGuiApplication>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

using Accion = std::function<void(TfrmMensajes*)>;

// Runs `accion` once a message dialog other than `excepto` is shown and active.
void AlMostrarse(Accion accion, TfrmMensajes* excepto = nullptr) {
    // A heap timer polls every 5 ms because the dialog only appears inside MostrarMensaje's modal
    // loop, after this function has returned.
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, accion, excepto] {
        auto* d = qobject_cast<TfrmMensajes*>(QApplication::activeModalWidget());
        // Active, not only shown: before the window is activated a focus change is recorded
        // without its focus event, and a button taking the focus is not yet drawn as the default.
        if (!d || d == excepto || !d->isVisible() || !d->isActiveWindow()) return;
        // The timer is stopped and scheduled for deletion before accion runs. accion may open a
        // nested modal loop, in which this timer would otherwise fire again.
        t->stop();
        t->deleteLater();
        accion(d);
    });
    t->start();
}

// Shows the message, runs `accion` on the dialog and returns what MostrarMensaje returned.
// A dialog still open after a few seconds is ended with -1, so a fault fails, never hangs.
int Mostrar(const QString& texto, int tipo, int botones, Accion accion) {
    // The watchdog is a local timer that lives as long as MostrarMensaje's modal loop; when it
    // fires, it ends every visible message dialog with -1.
    AlMostrarse(std::move(accion));
    QTimer vigilante;
    vigilante.setSingleShot(true);
    QObject::connect(&vigilante, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TfrmMensajes*>(w); d && d->isVisible()) d->done(-1);
    });
    vigilante.start(5000);
    // Blocks until the dialog is answered, so both timers run inside its modal loop.
    return MostrarMensaje(texto, tipo, botones);
}

// Sends a key where the keyboard would deliver it: the dialog's focused child.
void Tecla(TfrmMensajes* d, Qt::Key k) {
    // Falls back to the dialog itself when no child has the focus.
    QWidget* destino = d->focusWidget() ? d->focusWidget() : d;
    QTest::keyClick(destino, k);
}

// Lists the texts of the shown buttons in the order findChildren returns them, which the expected
// lists below rely on.
QStringList BotonesVisibles(TfrmMensajes* d) {
    QStringList r;
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->isVisible()) r << b->text();
    return r;
}

class Mensajes : public ::testing::Test {
protected:
    // A responder left in place would answer without showing the dialog, so it is removed before
    // and after each test.
    void SetUp() override { QuitarRespondedorMensajes(); }
    void TearDown() override { QuitarRespondedorMensajes(); }
};

}  // namespace

TEST_F(Mensajes, ConfirmacionSiNoConIntroEsSi) {
    QStringList botones;
    QString caption;
    bool pregunta = false;
    int r = Mostrar("¿Desea continuar?", tmConfirmacion, bmSi | bmNo, [&](TfrmMensajes* d) {
        botones = BotonesVisibles(d);
        caption = d->windowTitle();
        pregunta = d->imgPregunta->isVisible();
        Tecla(d, Qt::Key_Return);
    });
    // 6 is the answer of "&Si", the same value as mrSi in the next test's table.
    EXPECT_EQ(r, 6);
    EXPECT_EQ(botones, QStringList({"&Si", "&No"}));
    EXPECT_EQ(caption, "Se necesita confirmación");
    EXPECT_TRUE(pregunta);
}

TEST_F(Mensajes, IntroPulsaElBotonConFocoTrasElTabulador) {
    // With no Tab, Enter gives the default answer; each Tab moves the focus to the next shown
    // button, which is drawn as the default one, and Enter presses it.
    struct Caso { int botones; int tabs; int esperado; const char* foco; };
    // Two Tabs wrap back to "&Si". With only "&Ok", the Tab stays on it. With "&No" and "&Ok", the
    // first Tab moves to "&No", so "&Ok" holds the focus at first.
    for (const Caso& c : {Caso{bmSi | bmNo, 0, mrSi, "&Si"}, Caso{bmSi | bmNo, 1, mrNo, "&No"},
                          Caso{bmSi | bmNo, 2, mrSi, "&Si"}, Caso{bmOk, 0, mrOk, "&Ok"},
                          Caso{bmOk, 1, mrOk, "&Ok"}, Caso{bmNo | bmOk, 1, mrNo, "&No"},
                          Caso{bmSi | bmOk, 0, mrSi, "&Si"}}) {
        SCOPED_TRACE(testing::Message() << "botones " << c.botones << " tabs " << c.tabs);
        QString foco;
        bool resaltado = false;
        int r = Mostrar("¿Borrar?", tmConfirmacion, c.botones, [&](TfrmMensajes* d) {
            for (int i = 0; i < c.tabs; ++i) Tecla(d, Qt::Key_Tab);
            if (auto* b = qobject_cast<QPushButton*>(d->focusWidget())) {
                foco = b->text();
                resaltado = b->isDefault();
            }
            Tecla(d, Qt::Key_Return);
        });
        EXPECT_EQ(r, c.esperado);
        EXPECT_EQ(foco, c.foco);
        EXPECT_TRUE(resaltado) << "the focused button must look like the one Enter presses";
    }
}

TEST_F(Mensajes, SoloOkTomaElFocoEIntroDevuelveOk) {
    bool foco = false;
    int r = Mostrar("Hecho", tmInformacion, bmOk, [&](TfrmMensajes* d) {
        foco = d->focusWidget() == d->bOk;
        Tecla(d, Qt::Key_Return);
    });
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(foco);
}

TEST_F(Mensajes, SinSiIntroActuaSobreElBotonConFoco) {
    int r = Mostrar("x", tmAtencion, bmNo | bmOk, [](TfrmMensajes* d) { Tecla(d, Qt::Key_Return); });
    EXPECT_EQ(r, 1);  // "&Ok" has the focus
}

TEST_F(Mensajes, LosSaltosDeLineaDesaparecen) {
    QString texto;
    int lineas = 0;
    int r = Mostrar("Primera\r\nSegunda\nTercera\r", tmInformacion, bmOk, [&](TfrmMensajes* d) {
        // Each \r\n, \n and \r is removed rather than turned into a space, so the three words join
        // in a single block.
        texto = d->edLibro->toPlainText();
        lineas = d->edLibro->document()->blockCount();
        QTest::mouseClick(d->bOk, Qt::LeftButton);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(texto, "PrimeraSegundaTercera");
    EXPECT_EQ(lineas, 1);
}

TEST_F(Mensajes, Mascara10MuestraUnSoloNo) {
    QStringList botones;
    // bmNo together with bmNo2 still shows one "&No" button, answering 7 like a plain "&No".
    int r = Mostrar("x", tmConfirmacion, bmNo | bmNo2, [&](TfrmMensajes* d) {
        botones = BotonesVisibles(d);
        QTest::mouseClick(d->bNo, Qt::LeftButton);
    });
    EXPECT_EQ(r, 7);
    EXPECT_EQ(botones, QStringList({"&No"}));
}

TEST_F(Mensajes, Bit8SoloMuestraNo) {
    QStringList botones;
    // bmNo2 alone shows the same single "&No" button.
    int r = Mostrar("x", tmAtencion, bmNo2, [&](TfrmMensajes* d) {
        botones = BotonesVisibles(d);
        QTest::mouseClick(d->bNo, Qt::LeftButton);
    });
    EXPECT_EQ(r, 7);
    EXPECT_EQ(botones, QStringList({"&No"}));
}

TEST_F(Mensajes, EscYCerrarNoHacenNada) {
    bool sigueTrasEsc = false, sigueTrasCerrar = false;
    int r = Mostrar("x", tmConfirmacion, bmSi | bmNo, [&](TfrmMensajes* d) {
        // Escape is sent both to the focused button and to the dialog itself, and close() is tried
        // too. None of them ends the dialog, so only the "&No" click gives 7.
        Tecla(d, Qt::Key_Escape);
        QTest::keyClick(d, Qt::Key_Escape);
        QApplication::processEvents();
        sigueTrasEsc = d->isVisible();
        d->close();
        QApplication::processEvents();
        sigueTrasCerrar = d->isVisible();
        QTest::mouseClick(d->bNo, Qt::LeftButton);
    });
    EXPECT_TRUE(sigueTrasEsc);
    EXPECT_TRUE(sigueTrasCerrar);
    EXPECT_EQ(r, 7);
}

TEST_F(Mensajes, ElTabuladorSoloRecorreLosBotonesVisibles) {
    QStringList focos;  // the dialog is gone afterwards: keep the texts only
    int r = Mostrar("x", tmConfirmacion, bmSi | bmNo, [&](TfrmMensajes* d) {
        // The first Tab leaves "&Si" for "&No", and the focus then alternates between the two
        // shown buttons only.
        for (int i = 0; i < 4; ++i) {
            Tecla(d, Qt::Key_Tab);
            auto* b = qobject_cast<QPushButton*>(d->focusWidget());
            focos << (b ? b->text() : "otro");
        }
        QTest::mouseClick(d->bNo, Qt::LeftButton);
    });
    EXPECT_EQ(r, 7);
    EXPECT_EQ(focos, QStringList({"&No", "&Si", "&No", "&Si"}));
}

TEST_F(Mensajes, SinBotonesMuestraOkParaPoderCerrar) {
    QStringList botones;
    // With no button bits, the dialog still shows "&Ok" so it can be closed, and Enter gives 1.
    int r = Mostrar("x", tmError, 0, [&](TfrmMensajes* d) {
        botones = BotonesVisibles(d);
        Tecla(d, Qt::Key_Return);
    });
    EXPECT_EQ(botones, QStringList({"&Ok"}));
    EXPECT_EQ(r, 1);
}

TEST_F(Mensajes, LlamadasAnidadasTienenSuPropioDialogo) {
    int interior = 0;
    TfrmMensajes* primero = nullptr;
    TfrmMensajes* segundo = nullptr;
    int r = Mostrar("fuera", tmConfirmacion, bmSi | bmNo, [&](TfrmMensajes* d) {
        primero = d;
        // The inner watcher skips the outer dialog d, which is still the active modal widget until
        // the inner one is up.
        AlMostrarse([&](TfrmMensajes* d2) {
            segundo = d2;
            QTest::mouseClick(d2->bOk, Qt::LeftButton);
        }, d);
        // Runs a second modal loop inside the first; it returns 1 from the inner "&Ok" click.
        interior = MostrarMensaje("dentro", tmError, bmOk);
        // The outer dialog is still there, waiting for its own answer.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->edLibro->toPlainText(), "fuera");
        QTest::mouseClick(d->bNo, Qt::LeftButton);
    });
    EXPECT_EQ(interior, 1);
    EXPECT_EQ(r, 7);
    EXPECT_NE(primero, nullptr);
    EXPECT_NE(segundo, nullptr);
    EXPECT_NE(primero, segundo);
}

// ------------------------------------------------------------ kinds

struct CasoTipo {
    const char* nombre;
    int tipo;
    const char* caption;
    // Pointer to one of the dialog's image members, read on the shown dialog through ->*.
    QLabel* TfrmMensajes::*imagen;  // nullptr: none
};

class TipoMensajeP : public ::testing::TestWithParam<CasoTipo> {
protected:
    void SetUp() override { QuitarRespondedorMensajes(); }
};

TEST_P(TipoMensajeP, CaptionEImagen) {
    const auto& c = GetParam();
    QString caption;
    QList<QLabel*> visibles;
    QLabel* esperada = nullptr;
    int r = Mostrar("x", c.tipo, bmOk, [&](TfrmMensajes* d) {
        caption = d->windowTitle();
        for (QLabel* l : {d->imgInformacion, d->imgAtencion, d->imgPregunta, d->imgError})
            if (l->isVisible()) visibles << l;
        if (c.imagen) esperada = d->*c.imagen;
        QTest::mouseClick(d->bOk, Qt::LeftButton);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(caption.toStdString(), c.caption);
    if (c.imagen) {
        ASSERT_EQ(visibles.size(), 1);
        EXPECT_EQ(visibles.front(), esperada);
    } else {
        EXPECT_TRUE(visibles.isEmpty());
    }
}

// Types 0 to 3 each have their own caption and exactly one visible image. Any other value, above
// or below, gets the generic caption and no image.
INSTANTIATE_TEST_SUITE_P(
    Tabla, TipoMensajeP,
    ::testing::Values(CasoTipo{"Atencion", 0, "Atención", &TfrmMensajes::imgAtencion},
                      CasoTipo{"Error", 1, "Error", &TfrmMensajes::imgError},
                      CasoTipo{"Informacion", 2, "Información", &TfrmMensajes::imgInformacion},
                      CasoTipo{"Confirmacion", 3, "Se necesita confirmación", &TfrmMensajes::imgPregunta},
                      CasoTipo{"FueraDeRango", 7, "Esperando acción del usuario", nullptr},
                      CasoTipo{"Negativo", -1, "Esperando acción del usuario", nullptr}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ------------------------------------------------------------ responder

TEST(Respondedor, ContestaSinMostrarNadaYVeElTextoSinSaltos) {
    bool huboDialogo = false;
    // Polls every millisecond for an active message dialog, to prove that the responder answers
    // without one ever appearing.
    QTimer espia;
    QObject::connect(&espia, &QTimer::timeout, [&] {
        if (qobject_cast<TfrmMensajes*>(QApplication::activeModalWidget())) huboDialogo = true;
    });
    espia.start(1);
    Respondedor resp;
    // Answers are used in queue order: the first message gets mrNo, which is 7, and the second
    // gets mrSi, which is 6.
    resp.responder(mrNo).responder(mrSi);
    EXPECT_EQ(MostrarMensaje("¿Borrar\r\nel recibo?", tmConfirmacion, bmSi | bmNo), 7);
    EXPECT_EQ(MostrarMensaje("Otra", tmConfirmacion, bmSi | bmNo), 6);
    QApplication::processEvents();
    EXPECT_FALSE(huboDialogo);
    ASSERT_EQ(resp.numVistos(), 2);
    // The responder records the text with its line break removed, tmConfirmacion as 3 and
    // bmSi|bmNo as 3.
    EXPECT_EQ(resp.vistos()[0].texto, "¿Borrarel recibo?");
    EXPECT_EQ(resp.vistos()[0].tipo, 3);
    EXPECT_EQ(resp.vistos()[0].botones, 3);
}

TEST(Respondedor, AlQuitarloVuelveElDialogo) {
    QuitarRespondedorMensajes();
    { Respondedor resp; resp.aceptarTodo(); MostrarMensaje("a", tmAtencion, bmOk); }
    int r = Mostrar("b", tmAtencion, bmOk, [](TfrmMensajes* d) { Tecla(d, Qt::Key_Return); });
    EXPECT_EQ(r, 1);
}

// ------------------------------------------------------------ wait and progress windows

TEST(VentanasEspera, SeMuestranCentradasYEncima) {
    const QPoint centro = QGuiApplication::primaryScreen()->availableGeometry().center();
    TfrmProceso proceso;
    proceso.Label1->setText("Calculando ...");
    proceso.show();
    QApplication::processEvents();
    // The window frame must be centred within 2 pixels of the centre of the screen's available
    // area.
    EXPECT_LE((proceso.frameGeometry().center() - centro).manhattanLength(), 2);
    EXPECT_TRUE(proceso.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(proceso.windowFlags() & Qt::FramelessWindowHint);

    TfrmProgreso progreso;
    progreso.show();
    QApplication::processEvents();
    EXPECT_LE((progreso.frameGeometry().center() - centro).manhattanLength(), 2);
    EXPECT_TRUE(progreso.windowFlags() & Qt::WindowStaysOnTopHint);
    // The progress bar stays hidden until the caller sets its maximum and shows it.
    EXPECT_FALSE(progreso.Progreso->isVisible());
    progreso.Progreso->setMaximum(10);
    progreso.Progreso->show();
    progreso.Progreso->setValue(3);
    progreso.lbTexto2->setText("3 de 10");
    QApplication::processEvents();
    EXPECT_TRUE(progreso.Progreso->isVisible());
}

TEST(Pantalla, UnaVentanaNoSeAbreMayorQueLaPantalla) {
    const QRect zona = QGuiApplication::primaryScreen()->availableGeometry();
    struct Caso { QSize deseado; bool cabe; };
    for (const Caso& c : {Caso{QSize(900, 1000), false}, Caso{QSize(200, 150), true},
                          Caso{zona.size() + QSize(500, 0), false}}) {
        QWidget w;
        // AjustarAPantalla never leaves a size beyond the available area. A size that fits is kept
        // exactly, while the cases marked as not fitting are only checked against the limits.
        AjustarAPantalla(&w, c.deseado);
        EXPECT_LE(w.width(), zona.width());
        EXPECT_LE(w.height(), zona.height());
        if (c.cabe) EXPECT_EQ(w.size(), c.deseado);
    }
}
