// The grid record editor TfrmHijo3 driven offscreen: keys from the procedure, editing in
// the grid, the answers that differ from TfrmHijoM, and the close left to the opener.
#include "EditoresPrueba.h"
#include <QPointer>
#include <QTabWidget>
#include <QTest>

using namespace prueba_editores;
using Estado = DatasetEditable::Estado;

namespace {

class Hijo3 : public BdEditores {
protected:
    void SetUp() override {
        BdEditores::SetUp();
        w = std::make_unique<TfrmPadres3>();
    }
    void TearDown() override {
        w.reset();
        BdEditores::TearDown();
    }
    ModeloDataset& modelo() { return *w->cxGrid1DBTableView1; }
    QModelIndex celda(int fila, const char* campo) { return modelo().index(fila, modelo().columnaDe(campo)); }
    // Types into a cell through the grid's own editor, as the user does.
    void escribirCelda(int fila, const char* campo, const QString& texto) {
        const QModelIndex i = celda(fila, campo);
        w->cxGrid1->setCurrentIndex(i);
        w->cxGrid1->edit(i);
        auto* ed = qobject_cast<QLineEdit*>(w->cxGrid1->editorAbierto());
        ASSERT_NE(ed, nullptr);
        ed->selectAll();
        if (texto.isEmpty()) QTest::keyClick(ed, Qt::Key_Backspace);
        else QTest::keyClicks(ed, texto);
    }
    void tecla(Qt::Key k) { QTest::keyClick(w->cxGrid1, k); }

    std::unique_ptr<TfrmPadres3> w;
};

TEST_F(Hijo3, RejillaSobreLasFilas) {
    EXPECT_EQ(w->PageControl1->tabText(0), "Datos");
    EXPECT_EQ(modelo().rowCount(), 3);
    EXPECT_EQ(modelo().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Descripcion");
    EXPECT_EQ(modelo().data(celda(1, "IMPORTE"), Qt::DisplayRole).toString(), "20,00");
    EXPECT_FALSE(modelo().flags(celda(0, "ID")) & Qt::ItemIsEditable);
    EXPECT_EQ(w->cxGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
    // Moving in the grid moves the dataset, and the dataset moves the grid.
    w->cxGrid1->setCurrentIndex(celda(2, "NOMBRE"));
    EXPECT_EQ(w->qryDatos->fila(), 2);
    w->qryDatos->irA(0);
    EXPECT_EQ(w->cxGrid1->currentIndex().row(), 0);
}

TEST_F(Hijo3, NuevoTomaLaClaveDelProcedimientoYSeEditaEnLaRejilla) {
    Respondedor r;
    tecla(Qt::Key_F2);
    ASSERT_EQ(w->qryDatos->estado(), Estado::Insertando);
    const int clave = w->qryDatos->valor("ID").toInt();
    EXPECT_EQ(clave, valor("select gen_id(GEN_PADRE, 0) from rdb$database").toInt());
    EXPECT_EQ(modelo().rowCount(), 4);
    EXPECT_EQ(w->cxGrid1->currentIndex(), celda(3, "NOMBRE"));   // the descendant's focus
    ASSERT_NE(w->cxGrid1->editorAbierto(), nullptr);
    QTest::keyClicks(w->cxGrid1->editorAbierto(), "CUATRO");
    escribirCelda(3, "IMPORTE", "7,5");
    // F3 brings the value still in the cell editor into the row before saving.
    r.responder(mrSi);
    QTest::keyClick(w->cxGrid1->editorAbierto(), Qt::Key_F3);
    EXPECT_EQ(r.ultimo().texto, T(TextosEditor::kGrabar));
    EXPECT_EQ(w->qryDatos->estado(), Estado::Navegando);
    EXPECT_EQ(otroVe("select NOMBRE || '|' || IMPORTE from PADRE where ID = " + QString::number(clave)).toString(), "CUATRO|7.5000");

    // Every new row draws a new key, also after one is discarded.
    tecla(Qt::Key_F2);
    EXPECT_EQ(w->qryDatos->valor("ID").toInt(), clave + 1);
    r.responder(mrSi);
    tecla(Qt::Key_F5);
    tecla(Qt::Key_F2);
    EXPECT_EQ(w->qryDatos->valor("ID").toInt(), clave + 2);
    EXPECT_EQ(w->NuevoCodigo(), clave + 3);
}

TEST_F(Hijo3, GrabarContestadoNoDescartaLosCambios) {
    Respondedor r;
    escribirCelda(0, "NOMBRE", "cambiado");
    w->cxGrid1->confirmarEdicion();
    EXPECT_EQ(w->qryDatos->estado(), Estado::Editando);
    EXPECT_TRUE(w->btnpost->isEnabled());
    r.responder(mrNo);
    w->btnpost->trigger();
    EXPECT_EQ(w->qryDatos->estado(), Estado::Navegando);
    EXPECT_EQ(w->qryDatos->valor("NOMBRE").toString(), "UNO");
    EXPECT_EQ(modelo().data(celda(0, "NOMBRE"), Qt::DisplayRole).toString(), "UNO");
    EXPECT_FALSE(w->btnpost->isEnabled());
    EXPECT_TRUE(w->btnInsert->isEnabled());
}

TEST_F(Hijo3, BorrarReferenciadoYBorrarQueOtroPuestoVeEnSeguida) {
    Respondedor r;
    w->cxGrid1->setCurrentIndex(celda(1, "NOMBRE"));
    r.responder(mrSi).responder(mrOk);
    tecla(Qt::Key_F10);
    ASSERT_EQ(r.numVistos(), 2);
    // The text loses its line break in the dialog.
    EXPECT_EQ(r.ultimo().texto, QString::fromUtf8("Este registro no se puede eliminar porque está incluido en otras tablas"));
    EXPECT_EQ(r.ultimo().tipo, tmInformacion);
    EXPECT_EQ(modelo().rowCount(), 3);
    EXPECT_EQ(w->qryDatos->fila(), 1);
    EXPECT_EQ(w->qryDatos->valor("NOMBRE").toString(), "DOS");

    w->cxGrid1->setCurrentIndex(celda(2, "NOMBRE"));
    r.responder(mrSi);
    tecla(Qt::Key_F10);
    EXPECT_EQ(modelo().rowCount(), 2);
    EXPECT_EQ(cuenta("select count(*) from PADRE where ID = 3"), 0);
    // The delete is committed at once: another workstation no longer sees the row.
    EXPECT_EQ(otroVe("select count(*) from PADRE where ID = 3").toInt(), 0);
    w->close();
    EXPECT_FALSE(w->testAttribute(Qt::WA_DeleteOnClose));   // the opener's decision
}

TEST_F(Hijo3, SalirDeUnaFilaEditadaLaGraba) {
    Respondedor r;
    escribirCelda(0, "NOMBRE", "PRIMERO");
    w->cxGrid1->setCurrentIndex(celda(1, "NOMBRE"));   // commits the cell, then saves the row
    EXPECT_EQ(r.numVistos(), 0);
    EXPECT_EQ(w->qryDatos->fila(), 1);
    EXPECT_EQ(otroVe("select NOMBRE from PADRE where ID = 1").toString(), "PRIMERO");

    // A row the database refuses keeps the grid on it, in edit, with what was typed.
    escribirCelda(1, "NOMBRE", "");
    r.responder(mrOk);
    w->cxGrid1->setCurrentIndex(celda(2, "NOMBRE"));
    QCoreApplication::processEvents();
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_TRUE(r.ultimo().texto.startsWith(QString::fromUtf8(TextosEditor::kErrorGrabar)));
    EXPECT_EQ(w->qryDatos->fila(), 1);
    EXPECT_EQ(w->cxGrid1->currentIndex().row(), 1);
    EXPECT_EQ(w->qryDatos->estado(), Estado::Editando);
    EXPECT_TRUE(w->qryDatos->valor("NOMBRE").isNull());
}

TEST_F(Hijo3, CerrarConCambiosPendientesPregunta) {
    Respondedor r;
    escribirCelda(0, "NOMBRE", "sin grabar");
    w->cxGrid1->confirmarEdicion();
    r.responder(mrNo);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(r.ultimo().texto, T(TextosEditor::kPendientes));
    EXPECT_EQ(w->qryDatos->valor("NOMBRE").toString(), "sin grabar");
    r.responder(mrSi);
    w->close();
    EXPECT_EQ(r.numVistos(), 2);
    EXPECT_EQ(otroVe("select NOMBRE from PADRE where ID = 1").toString(), "UNO");
}

}  // namespace
