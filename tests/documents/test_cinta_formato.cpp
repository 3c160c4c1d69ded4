// The mail body's rich-text commands change the text that goes out as HTML.
#include "CintaFormato.h"
#include <QAction>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextTable>
#include <gtest/gtest.h>

TEST(CintaFormato, LasOrdenesCambianElHtmlDelCuerpo) {
    QTextEdit editor;
    CintaFormato cinta(&editor);
    editor.setPlainText("Junta ordinaria");
    // Selecting the whole document first makes each command below act on all of "Junta ordinaria",
    // so its effect shows in the HTML.
    QTextCursor c = editor.textCursor();
    c.select(QTextCursor::Document);
    editor.setTextCursor(c);

    cinta.accion("btnNegrita")->trigger();
    EXPECT_TRUE(editor.toHtml().contains("font-weight:700")) << editor.toHtml().toStdString();
    cinta.accion("btnNegrita")->trigger();   // a second press takes it away
    EXPECT_FALSE(editor.toHtml().contains("font-weight:700"));
    cinta.accion("btnSubrayado")->trigger();
    EXPECT_TRUE(editor.toHtml().contains("text-decoration: underline"));
    // The size box has no action; setting its value applies the size to the same selection, which
    // is then read back as 14pt.
    cinta.findChild<QSpinBox*>("spTamano")->setValue(14);
    EXPECT_TRUE(editor.toHtml().contains("font-size:14pt"));
    cinta.accion("btnCentro")->trigger();
    EXPECT_TRUE(editor.toHtml().contains("align=\"center\""));

    // Moving to End collapses the selection, so the link is added after the text instead of
    // replacing it.
    c.movePosition(QTextCursor::End);
    editor.setTextCursor(c);
    cinta.insertarEnlace("acta", "https://ejemplo.es/acta.pdf");
    EXPECT_TRUE(editor.toHtml().contains("href=\"https://ejemplo.es/acta.pdf\""));

    cinta.insertarTabla(2, 3);
    QTextTable* t = editor.textCursor().currentTable();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 3);
    // Each insert adds one, so the 2 by 3 table becomes 3 by 4, checked below; deleting a row then
    // takes it back to 2.
    cinta.accion("btnFilaDebajo")->trigger();
    cinta.accion("btnColumnaDerecha")->trigger();
    EXPECT_EQ(t->rows(), 3);
    EXPECT_EQ(t->columns(), 4);
    cinta.accion("btnBorrarFila")->trigger();
    EXPECT_EQ(t->rows(), 2);
}
