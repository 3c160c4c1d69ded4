// The meetings' notice and minutes template windows and their seeded base templates.
#include "BdPrueba.h"
#include "Consulta.h"
#include "ReglasPlantillas.h"
#include "Respondedor.h"
#include "moduloDatos.h"
#include "uplantillaActa.h"
#include "uplantillaConvocatoria.h"
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {
// Turns a UTF-8 literal into a QString, needed for the accented titles and messages.
QString T(const char* s) { return QString::fromUtf8(s); }

class PlantillasAsambleas : public BdPrueba {
protected:
    // Returns the first column of the first row read from the reports database, or a null QVariant
    // when the query returns no row.
    QVariant informe(const QString& sql) {
        Consulta q(dm->dbinformes, dm->transacion, sql);
        return q.abrirPrimera() ? q.campo(0).toVariant() : QVariant();
    }
    // Clears the field with select-all and Delete, then types key by key, so the field's own
    // reactions to typing run as they would for a user.
    static void Escribir(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, texto);
    }
};
}  // namespace

TEST_F(PlantillasAsambleas, BasesSembradasYProtegidasYLaNuevaCopiaSuBase) {
    // The seeded sources end so that the callers' fragments fit.
    for (const char* sql : {"SELECT QUERY FROM LIST_FUENTES WHERE CODFUENTE = 46",
                            "SELECT QUERY FROM LIST_FUENTES WHERE CODFUENTE = 47"}) {
        // The source text gets the same WHERE clause a caller appends, and opening it with both
        // parameters bound fails if the joined SQL is not valid.
        const QString q = informe(sql).toString() +
                          " WHERE CODCOMUNIDAD =:CODCOMUNIDAD  AND CODASAMBLEA=:CODASAMBLEA ORDER by CODVOTACION";
        Consulta c(dm->datos, dm->transacion, q);
        c.bind("CODCOMUNIDAD", 1).bind("CODASAMBLEA", 1);
        EXPECT_NO_THROW(c.open()) << sql;
    }
    {
        // The voting template's source must already carry its own condition, since the appended
        // fragment starts with AND and the open is expected to succeed.
        const QString q = informe("SELECT F.QUERY FROM LIST_FUENTES F JOIN LIST_INFORME I ON I.CODFUENTE = F.CODFUENTE "
                                  "WHERE TRIM(I.NOMBRECORTO) = 'VOTA'").toString() +
                          " AND CODCOMUNIDAD =:CODCOMUNIDAD AND CODASAMBLEA=:CODASAMBLEA AND CODVOTACION=:CODVOTACION "
                          "ORDER BY DEPARTAMENTO";
        Consulta c(dm->datos, dm->transacion, q);
        c.bind("CODCOMUNIDAD", 1).bind("CODASAMBLEA", 1).bind("CODVOTACION", 1);
        EXPECT_NO_THROW(c.open());
    }
    // Counts the base rows 1, 3 and 460 that hold a document, and all three must.
    EXPECT_EQ(informe("SELECT COUNT(*) FROM LIST_INFORME WHERE CODLISTADO IN (1, 3, 460) AND DOCUMENTO IS NOT NULL "
                      "AND CODLISTADO < 1000").toInt(), 3);

    struct Caso {
        std::function<TfrmPlantillas*()> crear;
        int base;
        const char* titulo;
    } casos[] = {
        {[] { return new TfrmPlantillaConvocatoria; }, 1, "Diseño de plantillas de CONVOCATORIAS"},
        {[] { return new TfrmPlantillaActa; }, 3, "Diseño de plantillas de ACTAS"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.base);
        TfrmPlantillas* w = c.crear();
        w->AbrirDatos();
        w->show();
        EXPECT_EQ(w->windowTitle(), T(c.titulo));
        Respondedor r;
        r.responder(mrOk);
        // Deleting a base row is refused with the message, answered with mrOk, and the row stays.
        w->btnDelete->trigger();
        EXPECT_EQ(r.ultimo().texto, T(TextosPlantillas::kNoEliminar));
        EXPECT_EQ(informe(QString("SELECT COUNT(*) FROM LIST_INFORME WHERE CODLISTADO = %1").arg(c.base)).toInt(), 1);

        w->btnInsert->trigger();
        Escribir(w->edNombreCorto, QString("NUEVA%1").arg(c.base));
        w->edDescripcion->setPlainText(QString("NUEVA %1").arg(c.base));
        // mrSi answers the save's confirmation.
        r.responder(mrSi);
        w->btnpost->trigger();
        delete w;
        const int cod = informe(QString("SELECT CODLISTADO FROM LIST_INFORME WHERE NOMBRECORTO = 'NUEVA%1'").arg(c.base))
                            .toInt();
        // The new row gets a code of 1000 or more and a copy of its base's document.
        EXPECT_GE(cod, 1000);
        EXPECT_EQ(informe(QString("SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = %1").arg(cod)).toByteArray(),
                  informe(QString("SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = %1").arg(c.base)).toByteArray());
    }
}
