// The meetings listing and the agenda-item dialog on a real database.
#include "BdPrueba.h"
#include "CampoFecha.h"
#include "Consulta.h"
#include "ErrorBD.h"
#include "LineaPrevia.h"
#include "ModeloConsulta.h"
#include "ReglasAsambleas.h"
#include "ReglasListadoAsambleas.h"
#include "Respondedor.h"
#include "defines.h"
#include "moduloDatos.h"
#include "ulistadoasambleas.h"
#include "upuntosdeldia.h"
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
// Converts a UTF-8 literal to QString, so message constants with accented letters compare equal to
// the texts the windows show.
QString T(const char* s) { return QString::fromUtf8(s); }
// Runs the statement on the main connection without committing; callers commit themselves, as
// SetUp and the grid test do after their writes.
void Ejecutar(const QString& sql) { dm->NuevaConsulta(sql)->execute(); }

// Each test starts with four communities, and the names are chosen so that ALBA is a prefix of
// ALBA SUR and the name limits have a case to tell them apart.
class ListadoAsambleas : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        // The name limits are left empty so the listing opens unfiltered; a test that sets a
        // current community clears it again before it ends.
        CodigoComunidadActual.clear();
        // c is post-incremented inside arg, so ALBA gets code 1, ALBA SUR 2, BETA 3 and ZETA 4,
        // the numbers the tests pass to Asamblea.
        int c = 1;
        for (const char* n : {"ALBA", "ALBA SUR", "BETA", "ZETA"})
            Ejecutar(QString("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (%1, '%2')").arg(c++).arg(n));
        commit();
    }
    // Inserts one meeting in the PORTAL at 18:00 and commits it at once. The code comes from
    // ReglasAsambleas and is returned so tests can find the row again in the grid or with SQL.
    int Asamblea(int comunidad, const QDate& fecha, const char* tipo = "ORDINARIA") {
        const int codigo = ReglasAsambleas::NuevoCodigoAsamblea();
        auto q = dm->NuevaConsulta("INSERT INTO ASAMBLEA (CODCOMUNIDAD, CODIGO, TIPO, FECHA, LUGAR, HORA1, "
                                   "FECHA_DEUDORES) VALUES (:C, :CODIGO, :T, :F, 'PORTAL', '18:00', :F)");
        // :F is bound once and fills both FECHA and FECHA_DEUDORES, so the debtors' date always
        // equals the meeting date.
        q->bind("C", comunidad).bind("CODIGO", codigo).bind("T", QString(tipo)).bind("F", fecha);
        q->execute();
        commit();
        return codigo;
    }
    // Lists the community name of every model row in grid order, trimmed so padding does not break
    // the comparison; an empty listing yields "".
    static QString Comunidades(Tfrmlistadoasambleas& w) {
        QStringList s;
        for (int i = 0; i < w.modelo->rowCount(); ++i) s << w.modelo->valor(i, "NOMBRE").toString().trimmed();
        return s.join(",");
    }
};
}  // namespace

// The meeting dates rise with the community code, so the latest-first order is the reverse of the
// codes and any filter's result reads as an ordered slice.
TEST_F(ListadoAsambleas, FiltroPorNombresFechasYTipo) {
    Asamblea(1, QDate(2026, 1, 10));
    Asamblea(2, QDate(2026, 2, 10), "EXTRAORDINARIA");
    Asamblea(3, QDate(2026, 3, 10));
    Asamblea(4, QDate(2026, 4, 10));
    Tfrmlistadoasambleas w;
    EXPECT_EQ(Comunidades(w), "ZETA,BETA,ALBA SUR,ALBA");   // latest first
    // One pair of name limits and the listing expected after filtering with them.
    struct Caso {
        const char *desde, *hasta;
        const char* esperado;
    } casos[] = {
        {"ALBA", "", "ZETA,BETA,ALBA SUR,ALBA"},
        {"ALBA", "ALBA", "ALBA"},
        {"", "ALBA", "ALBA SUR,ALBA"},
        {"B", "B", ""},            // both the same: exactly that name
        {"B", "C", "BETA"},
        {" beta ", "", "ZETA,BETA"},
    };
    // An upper limit alone also lets through names that start with it, so "" to ALBA gives ALBA
    // SUR as well, while equal limits ask for that exact name. B to C gives only BETA, and " beta
    // " as the lower limit drops both ALBAs.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.desde) + "-" + c.hasta);
        // The lower limit is typed upper-cased, so " beta " arrives as " BETA " with its spaces;
        // the upper limit is typed as written.
        w.edDesde->setText(QString(c.desde).toUpper());
        w.edHasta->setText(c.hasta);
        w.RealizarConsulta();
        EXPECT_EQ(Comunidades(w), c.esperado);
    }
    // Clearing first leaves only the dates as a filter. Both ends count: 10 Feb and 10 Mar match
    // ALBA SUR and BETA, and the January and April meetings drop out.
    w.LimpiarConsulta();
    w.edFechaDesde->setFecha(QDate(2026, 2, 10));
    w.edFechaHasta->setFecha(QDate(2026, 3, 10));
    w.RealizarConsulta();
    EXPECT_EQ(Comunidades(w), "BETA,ALBA SUR");
    // Only community 2's meeting was created as EXTRAORDINARIA, so the type narrows the two dated
    // rows down to ALBA SUR.
    w.cbTipo->setCurrentText("EXTRAORDINARIA");
    w.RealizarConsulta();
    EXPECT_EQ(Comunidades(w), "ALBA SUR");
    w.LimpiarConsulta();
    EXPECT_EQ(w.cbTipo->currentText(), "TODOS");
    EXPECT_EQ(w.modelo->rowCount(), 4);
}

// The grid shows the community, the date (dd/mm/yyyy), both times and the type, in that order;
// the place, the meeting's title, is the preview line drawn under each row across them.
TEST_F(ListadoAsambleas, RejillaEnSuOrdenYElLugarEnLaLineaBajoCadaFila) {
    Asamblea(1, QDate(2026, 1, 10));
    // Meeting b (3 Feb) is later than 10 Jan, so it is row 0 and the PORTAL meeting is row 1.
    const int b = Asamblea(2, QDate(2026, 2, 3), "EXTRAORDINARIA");
    // The place and the second time are changed so row 0 differs from Asamblea's defaults and the
    // checks can tell the rows apart.
    Ejecutar(QString("UPDATE ASAMBLEA SET LUGAR = 'SALON DE ACTOS', HORA2 = '18:30' WHERE CODIGO = %1").arg(b));
    commit();
    Tfrmlistadoasambleas w;
    // A fixed size and an exposed window give the columns real widths and let the viewport be
    // grabbed as painted pixels.
    w.resize(1000, 500);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (int vez = 0; vez < 2; ++vez) {   // also after the filter reads the rows again
        SCOPED_TRACE(vez);
        QStringList titulos, fila;
        // Hidden columns are skipped, so the titles and values below are only the ones the user
        // sees, in grid order.
        for (int c = 0; c < w.modelo->columnCount(); ++c) {
            if (w.grid->isColumnHidden(c)) continue;
            titulos << w.modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            fila << w.modelo->data(w.modelo->index(0, c), Qt::DisplayRole).toString().trimmed();
        }
        EXPECT_EQ(titulos, (QStringList{"Comunidad", "Fecha Convocatoria", "Hora 1", "Hora 2", "Tipo convocatoria"}));
        EXPECT_EQ(fila, (QStringList{"ALBA SUR", "03/02/2026", "18:00", "18:30", "EXTRAORDINARIA"}));
        // The preview delegate is taken from the grid; the assertion stops the test before it is
        // dereferenced if there is none.
        const DelegadoLineaPrevia* previa = LineaPreviaDe(w.grid);
        ASSERT_NE(previa, nullptr);
        EXPECT_EQ(previa->texto(0), "SALON DE ACTOS");
        EXPECT_EQ(previa->texto(1), "PORTAL");
        // Under the row's values, as wide as the columns shown together.
        int ancho = 0;
        for (int c = 0; c < w.modelo->columnCount(); ++c)
            if (!w.grid->isColumnHidden(c)) ancho += w.grid->columnWidth(c);
        // Row 1 is measured because it is not selected, so its colours are the preview's own and
        // not the selection's.
        const QRect celda = w.grid->visualRect(w.modelo->index(1, 0));
        const QRect linea = previa->rectangulo(1);
        // The preview starts below at least one line of text in the cell, with 2 pixels of
        // tolerance, and ends at the cell's bottom edge.
        EXPECT_GT(linea.top(), celda.top() + w.grid->fontMetrics().height() - 2);
        EXPECT_EQ(linea.bottom(), celda.bottom());
        EXPECT_EQ(linea.left(), celda.left());
        EXPECT_EQ(linea.width(), ancho);
        // And drawn there: the second row (not selected) has the preview's blue text in its
        // lower line and none in the values above it.
        const QImage imagen = w.grid->viewport()->grab().toImage();
        // Counts pixels whose blue exceeds red by more than 40: (30, 60, 200) counts, while grey
        // (128, 128, 128) or black text does not.
        const auto azules = [&imagen](const QRect& r) {
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor c = imagen.pixelColor(x, y);
                    if (c.blue() - c.red() > 40) ++n;
                }
            return n;
        };
        // The band above the preview line, from the cell's top down to the line, across all shown
        // columns; it is clipped to the image so pixelColor is never asked outside it.
        const QRect arriba(celda.left(), celda.top(), ancho, linea.top() - celda.top());
        EXPECT_GT(azules(linea), 0);
        EXPECT_EQ(azules(arriba.intersected(imagen.rect())), 0);
        // Reading the rows again before the second pass checks that the hidden columns and the
        // preview survive a new query.
        w.RealizarConsulta();
    }
}

// With community 1 as the current one, both limits hold ALBA, and equal limits mean that exact
// name, so ALBA SUR is left out.
TEST_F(ListadoAsambleas, ComunidadActualLlenaLosDosLimites) {
    Asamblea(1, QDate(2026, 1, 10));
    Asamblea(2, QDate(2026, 2, 10));
    CodigoComunidadActual = "1";
    Tfrmlistadoasambleas w;
    EXPECT_EQ(w.edDesde->text(), "ALBA");
    EXPECT_EQ(Comunidades(w), "ALBA");
    // Cleared so the global does not carry into later tests.
    CodigoComunidadActual.clear();
}

TEST_F(ListadoAsambleas, DuplicarSeSituaEnLaCopiaYEliminarNoDejaNada) {
    // The original gets one agenda item, so the copy's single row in ASAMBLEA_VOTACIONES shows
    // that duplicating copies the items as well.
    const int original = Asamblea(3, QDate(2026, 1, 10));
    const int posterior = Asamblea(4, QDate(2099, 1, 1));   // sorts before any copy dated today
    ReglasAsambleas::NuevoPunto(3, original, "CUENTAS", "");
    Respondedor r;
    Tfrmlistadoasambleas w;
    // posterior sorts first and original second, so row 1 is selected before duplicating.
    ASSERT_EQ(w.codigoFila(0), posterior);
    w.grid->setCurrentIndex(w.modelo->index(1, 0));
    ASSERT_EQ(w.codigoFila(w.filaActual()), original);
    // Answers Si to the confirmation and Ok to the notice that reports the copy.
    r.responder(mrSi).responder(mrOk);
    w.acDuplicar->trigger();
    EXPECT_EQ(r.ultimo().texto, T(TextosListadoAsambleas::kDuplicada));
    ASSERT_EQ(w.modelo->rowCount(), 3);
    // After the reread the current row is the copy, dated today, and not either of the two
    // meetings that were already there.
    const int copia = w.codigoFila(w.filaActual());
    EXPECT_NE(copia, posterior);
    EXPECT_NE(copia, original);
    EXPECT_EQ(w.modelo->valor(w.filaActual(), "FECHA").toDate(), QDate::currentDate());
    EXPECT_EQ(valor(QString("SELECT COUNT(*) FROM ASAMBLEA_VOTACIONES WHERE CODASAMBLEA = %1").arg(copia)).toInt(), 1);

    // Deleting the copy takes everything of it.
    r.responder(mrSi);
    // Deleting with Si empties the copy's rows in the three child tables too, checked below one
    // table at a time.
    w.acEliminar->trigger();
    EXPECT_EQ(w.modelo->rowCount(), 2);
    for (const char* t : {"ASAMBLEA_VOTACIONES", "ASAMBLEA_ASISTENCIAS", "ASAMBLEA_VOTOS"})
        EXPECT_EQ(valor(QString("SELECT COUNT(*) FROM %1 WHERE CODASAMBLEA = %2").arg(t).arg(copia)).toInt(), 0) << t;

    // With nothing listed duplicating only tells so.
    w.edDesde->setText("NADIE");
    w.edHasta->setText("NADIE");
    w.RealizarConsulta();
    r.responder(mrOk);
    w.acDuplicar->trigger();
    EXPECT_EQ(r.ultimo().texto, T(TextosListadoAsambleas::kSinSeleccion));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ASAMBLEA").toInt(), 2);
}

TEST_F(ListadoAsambleas, PuntoDelOrdenDelDiaEnBlancoSeRechazaYConBlancosInicialesSeGuarda) {
    const int a = Asamblea(1, QDate(2026, 1, 10));
    Respondedor r;
    // Item 0 with empty text opens the dialog for a new item on community 1's meeting a; once
    // saved, punto() reports the number it got.
    Tfrmpuntosdeldia d(1, a, 0, {});
    // Text made only of spaces is refused with kPuntoVacio and nothing is written.
    d.edTexto->setPlainText("   ");
    r.responder(mrOk);
    d.Aceptar();
    EXPECT_EQ(r.ultimo().texto, T(TextosListadoAsambleas::kPuntoVacio));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ASAMBLEA_VOTACIONES").toInt(), 0);
    // Leading spaces and the line break are stored exactly as typed, not trimmed.
    d.edTexto->setPlainText("  Cuentas\nde 2025");
    d.Aceptar();
    EXPECT_EQ(d.punto(), 1);
    EXPECT_EQ(valor("SELECT NOMBRE FROM ASAMBLEA_VOTACIONES").toString(), "  Cuentas\nde 2025");

    // Opening item 1 with its stored text edits it: grouping by NOMBRE gives "Cuentas1", one row
    // with the new wording and no second item.
    Tfrmpuntosdeldia e(1, a, 1, "  Cuentas\nde 2025");
    e.edTexto->setPlainText("Cuentas");
    e.Aceptar();
    EXPECT_EQ(valor("SELECT NOMBRE || COUNT(*) FROM ASAMBLEA_VOTACIONES GROUP BY NOMBRE").toString(), "Cuentas1");
}

// Another workstation changed or deleted the item after the dialog read it: "Aceptar" says so
// and writes nothing; a changed item keeps the dialog open with the text typed, a deleted one
// (or one whose meeting is gone) closes it.
TEST_F(ListadoAsambleas, AceptarUnPuntoCambiadoOBorradoEnOtroPuestoAvisaSinGrabar) {
    // One statement run at the other workstation, and what the dialog and the stored item must
    // show afterwards.
    struct Caso {
        const char* nombre;
        const char* otro;        // the other workstation's statement, committed
        bool cierra;
        const char* queda;       // the item's stored wording afterwards ("-" when gone)
    } casos[] = {
        {"cambiado", "UPDATE ASAMBLEA_VOTACIONES SET NOMBRE = 'Presupuesto' WHERE CODASAMBLEA = %1", false,
         "Presupuesto"},
        {"borrado", "DELETE FROM ASAMBLEA_VOTACIONES WHERE CODASAMBLEA = %1", true, "-"},
        {"asamblea borrada", "DELETE FROM ASAMBLEA WHERE CODIGO = %1", true, "-"},
    };
    // Each case makes its own meeting and item, and the statements are limited to that meeting, so
    // earlier cases leave nothing behind for the next.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int a = Asamblea(1, QDate(2026, 1, 10));
        const int p = ReglasAsambleas::NuevoPunto(1, a, "Cuentas", "");
        Respondedor r;
        Tfrmpuntosdeldia d(1, a, p, "Cuentas");
        d.show();
        // A query on otroPuesto's own connection and transaction plays the other workstation;
        // commitRetaining stores the change while the dialog still holds what it read.
        Consulta otro(otroPuesto().datos, otroPuesto().transacion, QString(c.otro).arg(a));
        otro.execute();
        otroPuesto().transacion.commitRetaining();
        d.edTexto->setFocus();
        // Ctrl+End puts the caret after "Cuentas", so the typed words append and give "Cuentas de
        // 2025".
        QTest::keyClick(d.edTexto, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(d.edTexto, " de 2025");
        r.responder(mrOk);
        // The button is clicked instead of calling Aceptar directly, so the path through the
        // button's signal is tested too.
        QTest::mouseClick(d.btnAceptar, Qt::LeftButton);
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_TRUE(r.ultimo().texto.startsWith(T(TextosErrorBD::kCambiadoEnOtroPuesto)));
        EXPECT_EQ(d.isVisible(), !c.cierra);
        // Rejected in every case, closed or not, so a caller never takes the item as saved.
        EXPECT_EQ(d.result(), int(QDialog::Rejected));
        if (!c.cierra) EXPECT_EQ(d.edTexto->toPlainText(), "Cuentas de 2025");
        // With no matching row MAX gives null and COALESCE turns it into '-', which the deleted
        // cases expect.
        EXPECT_EQ(valor(QString("SELECT COALESCE(MAX(NOMBRE), '-') FROM ASAMBLEA_VOTACIONES WHERE CODASAMBLEA = %1 "
                                "AND CODVOTACION = %2").arg(a).arg(p)).toString(), c.queda);
    }
}

// "Eliminar convocatoria" on a meeting changed or deleted at another workstation since the
// listing read it: told, nothing deleted, and the listing shows what is stored now.
TEST_F(ListadoAsambleas, EliminarUnaConvocatoriaCambiadaEnOtroPuestoAvisaYRefresca) {
    // The listing reads the meeting before the other workstation changes its place.
    const int a = Asamblea(1, QDate(2026, 1, 10));
    Respondedor r;
    Tfrmlistadoasambleas w;
    w.grid->setCurrentIndex(w.modelo->index(0, 0));
    ASSERT_EQ(w.codigoFila(w.filaActual()), a);
    Consulta otro(otroPuesto().datos, otroPuesto().transacion,
                  QString("UPDATE ASAMBLEA SET LUGAR = 'SALON' WHERE CODIGO = %1").arg(a));
    otro.execute();
    otroPuesto().transacion.commitRetaining();
    // Si confirms the delete and Ok answers the notice that the row changed elsewhere.
    r.responder(mrSi).responder(mrOk);
    w.acEliminar->trigger();
    EXPECT_TRUE(r.ultimo().texto.startsWith(T(TextosErrorBD::kCambiadoEnOtroPuesto)));
    // The other workstation's SALON is both stored and shown after the refresh, and the meeting
    // was not deleted.
    EXPECT_EQ(valor(QString("SELECT LUGAR FROM ASAMBLEA WHERE CODIGO = %1").arg(a)).toString().trimmed(), "SALON");
    ASSERT_EQ(w.modelo->rowCount(), 1);
    EXPECT_EQ(w.modelo->valor(0, "LUGAR").toString().trimmed(), "SALON");
    // Read again, the delete goes through.
    w.grid->setCurrentIndex(w.modelo->index(0, 0));
    r.responder(mrSi);
    w.acEliminar->trigger();
    EXPECT_EQ(valor(QString("SELECT COUNT(*) FROM ASAMBLEA WHERE CODIGO = %1").arg(a)).toInt(), 0);
    EXPECT_EQ(w.modelo->rowCount(), 0);
}
