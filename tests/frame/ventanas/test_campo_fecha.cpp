// The date field: what is typed is what is kept, emptying, refusals and the calendar's month.
#include "CampoFecha.h"
#include "Respondedor.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Focus enters with the Tab reason, which the cases rely on to leave the whole text selected.
void entrar(QWidget* w) {
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}
// Focus leaves the field; this is where typed text is committed or refused.
void salir(QWidget* w) {
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(CampoFecha, LeerLasFormasTecleadas) {
    // completa is checked only for Fecha results. It is true when four year digits were typed and
    // false for two, so "161226" reads as 16/12/2026 with completa false.
    struct Caso { const char* texto; CampoFecha::Lectura tipo; QDate fecha; bool completa; };
    using L = CampoFecha::Lectura;
    // Two-digit years map to 2026 for "26" and to 1999 for "99". Refused forms include three-digit
    // years, seven digits, a trailing separator and letters.
    const Caso casos[] = {
        {"", L::Vacia, {}, false},
        {"   ", L::Vacia, {}, false},
        {"01/01/2026", L::Fecha, {2026, 1, 1}, true},
        {"31122026", L::Fecha, {2026, 12, 31}, true},
        {"16/12/26", L::Fecha, {2026, 12, 16}, false},
        {"161226", L::Fecha, {2026, 12, 16}, false},
        {"1/2/2026", L::Fecha, {2026, 2, 1}, true},
        {"1-2-2026", L::Fecha, {2026, 2, 1}, true},
        {"01.02.99", L::Fecha, {1999, 2, 1}, false},
        {"29/02/2028", L::Fecha, {2028, 2, 29}, true},
        {"29/02/2026", L::Imposible, {}, false},
        {"31/04/2026", L::Imposible, {}, false},
        {"00/01/2026", L::Imposible, {}, false},
        {"12/13/2026", L::Imposible, {}, false},
        {"01/01/1900", L::Imposible, {}, false},   // would count as empty
        {"1/1/202", L::Imposible, {}, false},
        {"0101202", L::Imposible, {}, false},
        {"01/01/2026/", L::Imposible, {}, false},
        {"ab/cd/efgh", L::Imposible, {}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto r = CampoFecha::Leer(QString::fromLatin1(c.texto));
        EXPECT_EQ(r.tipo, c.tipo);
        EXPECT_EQ(r.fecha, c.fecha);
        if (c.tipo == L::Fecha) {
            EXPECT_EQ(r.completa, c.completa);
        }
    }
}

TEST(CampoFecha, LoTecleadoSeGuardaTalCual) {
    // Each case starts from a field (empty or holding a date), optionally selects part of the
    // text or steps with an arrow, types, leaves, and must hold exactly the date typed.
    struct Caso {
        const char* nombre;
        QDate inicial;
        int selDesde, selLargo;   // -1: as entering by Tab leaves it (all selected)
        // The number of Up arrow presses made before typing.
        int flechaArriba;
        const char* teclas;
        QDate esperada;           // null: empty
    };
    // The month case selects offset 3, length 2, which is "12" in "16/12/2026"; typing "01" gives
    // 16/01/2026. The year case selects offset 6, length 4.
    const Caso casos[] = {
        {"vacia, con barras", {}, -1, 0, 0, "01/01/2026", {2026, 1, 1}},
        {"vacia, seguida", {}, -1, 0, 0, "01012026", {2026, 1, 1}},
        {"vacia, ano corto", {}, -1, 0, 0, "16/12/26", {2026, 12, 16}},
        {"vacia, sin ceros", {}, -1, 0, 0, "1/2/2026", {2026, 2, 1}},
        {"fin de ano", {}, -1, 0, 0, "31/12/2026", {2026, 12, 31}},
        {"llena, se escribe encima", {2026, 12, 16}, -1, 0, 0, "01/01/2027", {2027, 1, 1}},
        {"llena, sobre el mes elegido", {2026, 12, 16}, 3, 2, 0, "01", {2026, 1, 16}},
        {"llena, sobre el ano elegido", {2026, 12, 16}, 6, 4, 0, "2030", {2030, 12, 16}},
        {"tras la flecha en vacia", {}, -1, 1, 0, "31122026", {2026, 12, 31}},
        {"llena, se vacia", {2026, 12, 16}, -1, 0, 0, "\b", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A shown parent window lets the field receive the focus and key events.
        QWidget ventana;
        CampoFecha campo(&ventana);
        ventana.show();
        campo.setFecha(c.inicial);
        std::vector<QDate> cambios;
        // Every date emitted is recorded, so the test can check that the last signal carries the
        // typed date.
        QObject::connect(&campo, &QDateEdit::dateChanged, [&](const QDate& d) { cambios.push_back(d); });
        entrar(&campo);
        // A selDesde of -1 keeps the selection left by entering with Tab.
        if (c.selDesde >= 0) campo.editor()->setSelection(c.selDesde, c.selLargo);
        for (int i = 0; i < c.flechaArriba; ++i) QTest::keyClick(&campo, Qt::Key_Up);
        // The "\b" marker stands for the Delete key rather than typed text.
        if (QByteArray(c.teclas) == "\b")
            QTest::keyClick(&campo, Qt::Key_Delete);
        else
            QTest::keyClicks(&campo, QString::fromLatin1(c.teclas));
        salir(&campo);
        EXPECT_EQ(campo.fecha(), c.esperada) << campo.date().toString("dd/MM/yyyy").toStdString();
        EXPECT_FALSE(campo.tecleando());
        if (c.esperada.isNull()) {
            EXPECT_TRUE(campo.vacia());
            // After emptying, date() sits at minimumDate and the editor shows only blanks.
            EXPECT_EQ(campo.date(), campo.minimumDate());   // what the bindings store as NULL
            EXPECT_EQ(campo.editor()->text().trimmed(), "");
        } else {
            EXPECT_EQ(campo.editor()->text(), c.esperada.toString("dd/MM/yyyy"));
            // A typed date must have emitted dateChanged at least once.
            ASSERT_FALSE(cambios.empty());
            EXPECT_EQ(cambios.back(), c.esperada);
        }
    }
}

TEST(CampoFecha, UnaFechaCompletaCuentaAntesDeSalir) {
    // A button that takes no focus reads the date while the field still has it.
    CampoFecha campo;
    campo.show();
    entrar(&campo);
    // Seven digits are not yet a date, so the field still reads as empty.
    QTest::keyClicks(&campo, "0203202");
    EXPECT_TRUE(campo.vacia());
    // The eighth digit completes 02/03/2026, day 2 and month 3, while the field still has the
    // focus.
    QTest::keyClicks(&campo, "6");
    EXPECT_EQ(campo.fecha(), QDate(2026, 3, 2));
    EXPECT_EQ(campo.editor()->text(), "02032026");   // still as typed
    // Return commits the date and reformats the text as dd/MM/yyyy.
    QTest::keyClick(&campo, Qt::Key_Return);
    EXPECT_EQ(campo.editor()->text(), "02/03/2026");
    // A short form counts for fecha() while it is typed, before the field is left.
    entrar(&campo);
    // The short form 5/6/27 reads as 5 June 2027 as soon as it is typed.
    QTest::keyClicks(&campo, "5/6/27");
    EXPECT_EQ(campo.fecha(), QDate(2027, 6, 5));
    // A trailing "/" makes the text unreadable, so fecha() turns null again.
    QTest::keyClicks(&campo, "/");
    EXPECT_EQ(campo.fecha(), QDate());
}

TEST(CampoFecha, UnaFechaImposibleSeRechazaYSeConservaLaAnterior) {
    // The three texts are 31 February, a day 99, and a one-digit year.
    for (const char* texto : {"31/02/2026", "99999999", "1/1/1"}) {
        SCOPED_TRACE(texto);
        CampoFecha campo;
        campo.show();
        campo.setFecha({2026, 12, 16});
        entrar(&campo);
        QTest::keyClicks(&campo, texto);
        // The responder is set up after typing and before leaving the field, so it answers the
        // error box that leaving raises.
        Respondedor r;
        r.responder(mrOk);
        salir(&campo);
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().tipo, tmError);
        // The message is kFechaImposible with the typed text as its argument.
        EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(CampoFecha::kFechaImposible).arg(texto));
        EXPECT_EQ(campo.fecha(), QDate(2026, 12, 16));
        // The previous date is kept and shown again in the full format.
        EXPECT_EQ(campo.editor()->text(), "16/12/2026");
    }
    // Enter refuses it too and the field keeps the focus (the key goes no further).
    CampoFecha campo;
    campo.show();
    entrar(&campo);
    QTest::keyClicks(&campo, "32/01/2026");
    Respondedor r;
    r.responder(mrOk);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The event is sent directly so that its accepted flag can be read afterwards.
    QApplication::sendEvent(&campo, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(r.numVistos(), 1);
    // This field had no earlier date, so after the refusal it stays empty.
    EXPECT_TRUE(campo.vacia());
}

TEST(CampoFecha, PegarBorrarYEscape) {
    CampoFecha campo;
    campo.show();
    campo.setFecha({2026, 12, 16});
    entrar(&campo);
    // The pasted text has spaces around it and replaces the selection left by Tab.
    QApplication::clipboard()->setText(" 05/06/2027 ");
    QTest::keyClick(&campo, Qt::Key_V, Qt::ControlModifier);
    salir(&campo);
    EXPECT_EQ(campo.fecha(), QDate(2027, 6, 5));
    // Backspace at the end, then a new last digit.
    entrar(&campo);
    QTest::keyClick(&campo, Qt::Key_End);
    campo.editor()->deselect();
    // Position 10 is the end of "05/06/2027". With nothing selected, Backspace removes only the
    // final 7, and "8" makes the year 2028.
    campo.editor()->setCursorPosition(10);
    QTest::keyClick(&campo, Qt::Key_Backspace);
    QTest::keyClicks(&campo, "8");
    salir(&campo);
    EXPECT_EQ(campo.fecha(), QDate(2028, 6, 5));
    // Escape drops what was typed.
    entrar(&campo);
    QTest::keyClicks(&campo, "01/01/20");
    // Escape drops "01/01/20", so the field keeps 05/06/2028.
    QTest::keyClick(&campo, Qt::Key_Escape);
    EXPECT_FALSE(campo.tecleando());
    salir(&campo);
    EXPECT_EQ(campo.fecha(), QDate(2028, 6, 5));
}

TEST(CampoFecha, ElCalendarioAbreEnLaFechaOEnElMesDeHoy) {
    const QDate hoy = QDate::currentDate();
    struct Caso { QDate fecha; int anyo, mes; };
    // A null date opens the calendar on today's month; 7 March 2024 opens it on March 2024.
    for (const Caso& c : {Caso{{}, hoy.year(), hoy.month()}, Caso{{2024, 3, 7}, 2024, 3}}) {
        SCOPED_TRACE(c.fecha.toString().toStdString());
        QWidget ventana;
        ventana.resize(300, 100);
        CampoFecha campo(&ventana);
        // A fixed geometry places the click point on the drop-down button.
        campo.setGeometry(10, 10, 150, 28);
        ventana.show();
        campo.setFecha(c.fecha);
        // The button of the popup sits at the right end of the field.
        QTest::mouseClick(&campo, Qt::LeftButton, {}, QPoint(campo.width() - 5, campo.height() / 2));
        QCalendarWidget* cal = campo.calendarWidget();
        ASSERT_NE(cal, nullptr);
        EXPECT_TRUE(cal->isVisible());
        EXPECT_EQ(cal->yearShown(), c.anyo);
        EXPECT_EQ(cal->monthShown(), c.mes);
        EXPECT_EQ(campo.fecha(), c.fecha);   // opening it chose nothing
        // The popup is hidden before the next case builds a new field.
        cal->window()->hide();
    }
}
