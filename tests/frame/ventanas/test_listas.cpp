// The base list windows through small descendants of their own over a real database.
#include "AyudaVentanas.h"
#include "MANTENIMIENTOSQL_NUEVO.h"
#include "Mantenimiento2SQL.h"
#include "MantenimientoSQL.h"
#include "Respondedor.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QPointer>
#include "Money.h"
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolButton>

namespace {

class DlgComunidad : public TwndAltaModiSQL {
public:
    explicit DlgComunidad(QWidget* owner) : TwndAltaModiSQL(owner) {
        DescTitu = "comunidad";
        auto* f = new QFormLayout(Cuerpo);
        edCodigo = new QLineEdit(Cuerpo);
        edNombre = new QLineEdit(Cuerpo);
        f->addRow("Código", edCodigo);
        f->addRow("Nombre", edNombre);
        EnlazarTexto(edCodigo, "CODIGO");
        EnlazarTexto(edNombre, "NOMBRE");
    }
    QLineEdit* edCodigo;
    QLineEdit* edNombre;
};

class DlgPropietario : public TwndAltaModiSQL {
public:
    explicit DlgPropietario(QWidget* owner) : TwndAltaModiSQL(owner) {
        auto* f = new QFormLayout(Cuerpo);
        edCodigo = new QLineEdit(Cuerpo);
        edNombre = new QLineEdit(Cuerpo);
        f->addRow("Código", edCodigo);
        f->addRow("Nombre", edNombre);
        EnlazarTexto(edCodigo, "CODIGO");
        EnlazarTexto(edNombre, "APEYNOM");
    }
    QLineEdit* edCodigo;
    QLineEdit* edNombre;
};

void sentenciasComunidad(TUpdateSQL* u) {
    u->InsertSQL = "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (:CODIGO, :NOMBRE, 'S')";
    u->ModifySQL = "UPDATE COMUNIDAD SET NOMBRE = :NOMBRE WHERE CODIGO = :OLD_CODIGO";
    u->DeleteSQL = "DELETE FROM COMUNIDAD WHERE CODIGO = :OLD_CODIGO";
}

class ListaComunidades : public TwndMantenimientoSQL {
public:
    explicit ListaComunidades(const QString& sql) {
        qryDatos->setSql(sql);
        sentenciasComunidad(IBUpdateSQL1);
        TFormAltaModi = ClaseDe<DlgComunidad>();
    }
    void FormShow() override {
        Campos[0] = {"NOMBRE", "Nombre de la comunidad"};
        Campos[1] = {"CODIGO", "Código"};
        TwndMantenimientoSQL::FormShow();
    }
};

class ListaBancos : public TwndMantenimientoSQL {
public:
    ListaBancos() {
        qryDatos->setSql("SELECT CODBANCO, DESBANCO FROM COMUN_BANCOS ORDER BY CODBANCO");
        qryDatos->setCampoClave("CODBANCO");
        IBUpdateSQL1->DeleteSQL = "DELETE FROM COMUN_BANCOS WHERE CODBANCO = :OLD_CODBANCO";
    }
};

class ListaNueva : public TwndMANTENIMIENTOSQL_NUEVO {
public:
    ListaNueva() {
        qryDatos->setSql("SELECT CODIGO, NOMBRE FROM COMUNIDAD ORDER BY NOMBRE");
        sentenciasComunidad(IBUpdateSQL1);
    }
    void FormShow() override {
        Campos[0] = {"nombre", "Nombre de la comunidad"};
        TwndMANTENIMIENTOSQL_NUEVO::FormShow();
    }
};

class ListaMaestroDetalle : public TwndMantenimiento2SQL {
public:
    ListaMaestroDetalle() {
        qryDatos->setSql("SELECT CODIGO, CODIGO AS CODCOMUNIDAD, NOMBRE FROM COMUNIDAD ORDER BY CODIGO");
        sentenciasComunidad(IBUpdateSQL1);
        qryDatos2->setSql("SELECT CODIGO, CODCOMUNIDAD, APEYNOM, CODIGOCLIENTE FROM CLIENTES "
                          "WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY APEYNOM");
        IBUpdateSQL2->InsertSQL = "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIR, POB, "
                                  "PROVINCIA, PAIS) VALUES (:CODIGO, :CODCOMUNIDAD, :APEYNOM, '', '', '', '')";
        TFormAltaModi = ClaseDe<DlgComunidad>();
        TFormAltaModi2 = ClaseDe<DlgPropietario>();
    }
    void FormShow() override {
        Campos[0] = {"NOMBRE", "Nombre"};
        Campos2[0] = {"APEYNOM", "Apellidos y nombre"};
        Campos2[1] = {"CODIGOCLIENTE", "Código"};
        TwndMantenimiento2SQL::FormShow();
    }
};

QList<int> codigos(DatosLista* d, const char* campo = "CODIGO") {
    QList<int> r;
    d->traerTodo();
    for (int f = 0; f < d->numFilas(); ++f) r << d->valor(f, campo).toInt();
    return r;
}

// Puts the focus in a panel the way a click does, so that Foco follows it.
void enfocar(QWidget* ventana, QWidget* w) {
    ventana->activateWindow();
    QApplication::setActiveWindow(ventana);
    w->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

class Listas : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        SembrarComunidades();
        commit();
    }
};

}  // namespace

struct CasoBusqueda {
    const char* sql;
    int campo;            // entry of Campos
    const char* texto;
    QList<int> esperado;  // in the list's order
};

TEST_F(Listas, BuscaMientrasSeEscribe) {
    const char* conOrden = "SELECT CODIGO, NOMBRE, NIF FROM COMUNIDAD ORDER BY NOMBRE";
    const char* conWhere = "SELECT CODIGO, NOMBRE FROM COMUNIDAD WHERE ACTIVA = :ACT ORDER BY CODIGO";
    const char* sinOrden = "SELECT CODIGO, NOMBRE FROM COMUNIDAD";
    const CasoBusqueda casos[] = {
        {conOrden, 0, "sol", {1, 21}},
        {conOrden, 0, "o'd", {3}},
        {conOrden, 0, "'", {3}},
        {conOrden, 0, "   ", {2, 12, 3, 1, 21}},
        {conOrden, 1, "2", {2, 21}},
        {conWhere, 0, "SOL", {1, 21}},
        {conWhere, 0, "", {1, 2, 3, 21}},
        {conWhere, 1, "1", {1}},
        {sinOrden, 1, "1", {1, 12}},
        {sinOrden, 0, "A", {2, 12, 21}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("%1 | %2 | %3").arg(c.sql).arg(c.campo).arg(c.texto).toStdString());
        ListaComunidades w(c.sql);
        w.qryDatos->bind("ACT", "S");
        w.qryDatos->open();
        w.show();
        w.cbCampos->setCurrentIndex(c.campo);
        w.edBuscar->setText(c.texto);
        QList<int> r = codigos(w.qryDatos);
        if (QString(c.sql) == sinOrden) std::sort(r.begin(), r.end());
        EXPECT_EQ(r, c.esperado);
        // The opener's parameter keeps its value through every search.
        EXPECT_EQ(w.qryDatos->parametro("ACT").toString(), "S");
        EXPECT_EQ(w.lbTotal->text().isEmpty(), true);  // counted once events run
        QApplication::processEvents();
        EXPECT_EQ(w.lbTotal->text(), QString(c.esperado.size() == 1 ? "1 registro" : "%1 registros").arg(c.esperado.size()));
        w.hide();
    }
}

TEST_F(Listas, UnaBusquedaQueYaDaPocasFilasLeeLaTablaEnSuOrdenNatural) {
    ListaComunidades w("SELECT CODIGO, NOMBRE FROM COMUNIDAD ORDER BY NOMBRE");
    w.qryDatos->open();
    w.show();
    // The first keystroke walks the list's order; once the matches fit in one block, the texts
    // that extend it read the table and sort the few matches, with the same rows in the same order.
    w.edBuscar->setText("S");
    EXPECT_FALSE(w.qryDatos->sql().contains("0+0"));
    const QList<int> antes = codigos(w.qryDatos);
    w.edBuscar->setText("SO");
    EXPECT_TRUE(w.qryDatos->sql().contains("0+0"));
    EXPECT_EQ(codigos(w.qryDatos), QList<int>({1, 21}));
    EXPECT_TRUE(antes.contains(1) && antes.contains(21));
    // A text that does not extend the last one starts again from the list's order.
    w.edBuscar->setText("A");
    EXPECT_FALSE(w.qryDatos->sql().contains("0+0"));
}

class ListaPropietarios : public TwndMantenimientoSQL {
public:
    ListaPropietarios() { qryDatos->setSql("SELECT C.CODIGO, C.APEYNOM, C.NIF FROM CLIENTES C ORDER BY C.APEYNOM"); }
    void FormShow() override {
        Campos[0] = {"C.APEYNOM", "Apellidos y nombre"};
        Campos[1] = {"CODIGO", "Código"};
        Campos[2] = {"NIF", "NIF"};
        TwndMantenimientoSQL::FormShow();
    }
};

// Owners enough for several blocks: five surnames, four names, the number of the row.
void sembrarPropietarios(int n) {
    dm->datos.ejecutarDirecto(QString(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
        "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, NIF, DIR, POB, PROVINCIA, PAIS) VALUES "
        "(10000 + :I, 1, DECODE(MOD(:I, 5), 0, 'RUIZ', 1, 'GIL', 2, 'DIAZ', 3, 'SOLER', 'MAS') || ' ' || "
        "DECODE(MOD(:I / 5, 4), 0, 'ANA', 1, 'EVA', 2, 'LUIS', 'PEDRO') || ' ' || :I, "
        "IIF(MOD(:I, 7) = 0, NULL, 'N' || :I), '', '', '', ''); I = I + 1; END END").arg(n),
        dm->transacion.handle());
}

QList<int> esperados(const QString& patron, const QString& campo = "APEYNOM") {
    QList<int> r;
    Consulta q(dm->datos, dm->transacion,
               "SELECT CODIGO FROM CLIENTES WHERE " + campo + " LIKE :P ORDER BY APEYNOM");
    q.bind("P", patron).open();
    while (q.next()) r << q.campo(0).asInt();
    return r;
}

// The rows read so far, without reading more.
QList<int> leidos(DatosLista* d) {
    QList<int> r;
    for (int f = 0; f < d->numFilas(); ++f) r << d->valor(f, "CODIGO").toInt();
    return r;
}

TEST_F(Listas, AlargarElTextoFiltraLasFilasDelCursorAbierto) {
    sembrarPropietarios(1200);
    commit();
    ListaPropietarios w;
    w.qryDatos->open();
    w.show();
    // Each text that extends the last one is served by the cursor already open, through a filter
    // in the program; a shorter text, another one or a wildcard run a new query. Either way the
    // rows are those of the query, in its order, and the first screen is read.
    const char* textos[] = {"S", "SO", "SOLER", "SOLER E", "SOLER EVA 1", "SOLER EVA 1_", "SOLER EVA",
                            "OLE", "X", "", "A 11", "A 118", "A 1188"};
    const auto comprobar = [&](const QString& campo) {
        const QList<int> todos = esperados("%" + w.edBuscar->text() + "%", campo);
        const QList<int> r = leidos(w.qryDatos);
        EXPECT_EQ(r, todos.mid(0, r.size()));
        EXPECT_GE(r.size(), std::min<qsizetype>(todos.size(), ModeloConsulta::kPrimerBloque));
        if (r.size() < todos.size()) {
            EXPECT_TRUE(w.qryDatos->puedeTraerMas());
        }
    };
    for (const char* t : textos) {
        SCOPED_TRACE(t);
        w.edBuscar->setText(t);
        comprobar("APEYNOM");
    }
    // A column with empty values: they never match.
    w.cbCampos->setCurrentIndex(2);
    emit w.cbCampos->activated(2);
    for (const char* t : {"N", "N1", "N11", "N119"}) {
        SCOPED_TRACE(t);
        w.edBuscar->setText(t);
        comprobar("NIF");
    }
    w.cbCampos->setCurrentIndex(0);
    emit w.cbCampos->activated(0);
    // Reading on through the filter gives the rest, and a refresh reruns the narrowed text.
    w.edBuscar->setText("R");
    w.edBuscar->setText("RUIZ");
    EXPECT_EQ(codigos(w.qryDatos), esperados("%RUIZ%"));
    w.qryDatos->refrescarConservandoPosicion();
    EXPECT_EQ(codigos(w.qryDatos), esperados("%RUIZ%"));
    EXPECT_EQ(w.qryDatos->parametro(kParametroBusqueda).toString(), "%RUIZ%");
}

TEST_F(Listas, UnaListaConCambiosOrdenadaOEnOtroCampoVuelveALeer) {
    sembrarPropietarios(400);
    commit();
    ListaPropietarios w;
    w.qryDatos->open();
    w.show();
    w.edBuscar->setText("GIL");
    // A pending change keeps the list from being filtered in memory: the new query shows the
    // database's rows, and the change is gone with the list it was made on.
    w.qryDatos->setValor("APEYNOM", "GIL ZZZ");
    w.qryDatos->post();
    w.edBuscar->setText("GIL Z");
    EXPECT_EQ(codigos(w.qryDatos), QList<int>());
    // Sorted by a title click, the list is read again too.
    w.edBuscar->setText("GIL");
    w.qryDatos->modelo()->sort(1, Qt::DescendingOrder);
    w.edBuscar->setText("GIL E");
    EXPECT_EQ(codigos(w.qryDatos), esperados("%GIL E%"));
}

TEST_F(Listas, ElConteoDeUnaListaLargaSeHaceSinDetenerLaEscritura) {
    sembrarPropietarios(400);
    commit();
    ListaPropietarios w;
    w.qryDatos->open();
    w.show();
    QTRY_COMPARE(w.lbTotal->text(), QString("404 registros"));
    // Each key's count is made in the background and the key returns before it: the label
    // follows once it is in, and a count overtaken by the next key never shows.
    w.edBuscar->setText("A");
    EXPECT_TRUE(w.qryDatos->puedeTraerMas());
    EXPECT_TRUE(w.qryDatos->conteoPendiente());
    w.edBuscar->setText("AN");
    EXPECT_TRUE(w.qryDatos->conteoPendiente());
    QTRY_COMPARE(w.lbTotal->text(), QString("%1 registros").arg(esperados("%AN%").size()));
    EXPECT_EQ(w.qryDatos->total(), esperados("%AN%").size());
    // A search whose rows are all read is counted at once.
    w.edBuscar->setText("ANA 2");
    ASSERT_FALSE(w.qryDatos->puedeTraerMas());
    QApplication::processEvents();
    EXPECT_EQ(w.lbTotal->text(), QString("%1 registros").arg(esperados("%ANA 2%").size()));
}

TEST_F(Listas, BusquedaMantieneElRegistroYCampoEnteroSoloDigitos) {
    ListaComunidades w("SELECT CODIGO, NOMBRE FROM COMUNIDAD ORDER BY NOMBRE");
    w.qryDatos->open();
    w.show();
    ASSERT_TRUE(w.qryDatos->localizar(21));
    w.edBuscar->setText("SOL");
    EXPECT_EQ(w.qryDatos->valor("CODIGO").toInt(), 21);   // the record is kept
    EXPECT_EQ(w.grTabla->currentIndex().row(), w.qryDatos->fila());

    w.cbCampos->setCurrentIndex(1);
    emit w.cbCampos->activated(1);
    EXPECT_EQ(w.edBuscar->text(), "");
    EXPECT_EQ(w.edBuscar->maxLength(), 12);
    QTest::keyClicks(w.edBuscar, "1");
    EXPECT_EQ(w.edBuscar->text(), "1");
    QTest::keyClicks(w.edBuscar, "x");
    EXPECT_EQ(w.edBuscar->text(), "");   // a letter takes the last digit away
    w.cbCampos->setCurrentIndex(0);
    emit w.cbCampos->activated(0);
    EXPECT_EQ(w.edBuscar->maxLength(), 40);
}

TEST_F(Listas, AltaYModificacionPorElDialogo) {
    Respondedor r;
    ListaComunidades w("SELECT CODIGO, NOMBRE FROM COMUNIDAD ORDER BY NOMBRE");
    w.qryDatos->open();
    w.show();
    // The function keys wait for the focus to enter the list.
    QTest::keyClick(w.grTabla, Qt::Key_F2);
    EXPECT_EQ(w.Foco, 0);
    enfocar(&w, w.grTabla);
    ASSERT_EQ(w.Foco, 1);

    CuandoAbra<DlgComunidad>([](DlgComunidad* d) {
        EXPECT_EQ(d->Titulo->text(), "Alta de comunidad");
        QTest::keyClicks(d->edCodigo, "30");
        QTest::keyClicks(d->edNombre, "NUEVA");
        d->SpeedButton2->click();
    });
    QTest::keyClick(w.grTabla, Qt::Key_F2);
    EXPECT_EQ(valor("SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = 30").toString(), "NUEVA");
    EXPECT_EQ(w.qryDatos->valor("CODIGO").toInt(), 30);   // reopened on the new row
    EXPECT_FALSE(w.qryDatos->cambiosPendientes());
    EXPECT_EQ(otroPuesto().datos.conectada(), true);

    ASSERT_TRUE(w.qryDatos->localizar(2));
    CuandoAbra<DlgComunidad>([](DlgComunidad* d) {
        EXPECT_EQ(d->Titulo->text(), QString::fromUtf8("Modificación de comunidad"));
        EXPECT_EQ(d->edNombre->text(), "LUNA");
        d->edNombre->selectAll();
        QTest::keyClicks(d->edNombre, "LUNA NUEVA");
        d->SpeedButton2->click();
    });
    w.grTablaDblClick();
    EXPECT_EQ(valor("SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = 2").toString(), "LUNA NUEVA");
    EXPECT_EQ(w.qryDatos->valor("CODIGO").toInt(), 2);
    EXPECT_EQ(r.numVistos(), 0);
}

TEST_F(Listas, CancelarElDialogoNoDejaFilaYPreguntaSiSeEscribio) {
    Respondedor r;
    ListaComunidades w("SELECT CODIGO, NOMBRE FROM COMUNIDAD ORDER BY NOMBRE");
    w.qryDatos->open();
    w.show();
    ASSERT_TRUE(w.qryDatos->localizar(3));
    const int filas = w.qryDatos->numFilas();
    // Nothing typed: "&Terminar" closes without a question.
    CuandoAbra<DlgComunidad>([](DlgComunidad* d) { d->SpeedButton1->click(); });
    w.btnAltaClick();
    EXPECT_EQ(r.numVistos(), 0);
    EXPECT_EQ(w.qryDatos->numFilas(), filas);
    EXPECT_EQ(w.qryDatos->valor("CODIGO").toInt(), 3);

    // Typed: the question; No keeps the dialog with the text, Yes drops it.
    r.responder(mrNo).responder(mrSi);
    CuandoAbra<DlgComunidad>([](DlgComunidad* d) {
        QTest::keyClicks(d->edNombre, "A MEDIAS");
        d->SpeedButton1->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->edNombre->text(), "A MEDIAS");
        QTest::keyClick(d->edNombre, Qt::Key_Escape);
    });
    w.btnAltaClick();
    ASSERT_EQ(r.numVistos(), 2);
    EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(kPreguntaCancelarCambios));
    EXPECT_EQ(w.qryDatos->numFilas(), filas);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMUNIDAD").toInt(), 5);

    // "&Grabar" in insert mode with Insert set starts the next row in the same dialog.
    CuandoAbra<DlgComunidad>([](DlgComunidad* d) {
        d->Insert = true;
        QTest::keyClicks(d->edCodigo, "40");
        QTest::keyClicks(d->edNombre, "CUARENTA");
        d->SpeedButton2->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->edNombre->text(), "");
        d->SpeedButton1->click();
    });
    w.btnAltaClick();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 40").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMUNIDAD").toInt(), 6);
}

TEST_F(Listas, ModificarYBorrarEnListaVaciaNoHacenNada) {
    Respondedor r;
    ListaComunidades w("SELECT CODIGO, NOMBRE FROM COMUNIDAD WHERE CODIGO < 0");
    w.qryDatos->open();
    w.show();
    w.btnModiClick();
    w.btnBorrarClick();
    EXPECT_EQ(r.numVistos(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Listas, BorrarLibreReferenciadoYOtroError) {
    Ejecutar("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO) VALUES ('0001', 'LIBRE')");
    commit();
    Respondedor r;
    ListaBancos w;
    w.qryDatos->open();
    w.show();
    enfocar(&w, w.grTabla);

    ASSERT_TRUE(w.qryDatos->localizar("0001"));
    r.responder(mrSi);
    QTest::keyClick(w.grTabla, Qt::Key_F10);
    EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(kPreguntaEliminarLista));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMUN_BANCOS WHERE CODBANCO = '0001'").toInt(), 0);
    EXPECT_EQ(codigos(w.qryDatos, "CODBANCO").size(), 1);
    // Committed: another workstation no longer sees it.
    auto q = std::make_unique<Consulta>(otroPuesto().datos, otroPuesto().transacion,
                                        "SELECT COUNT(*) FROM COMUN_BANCOS WHERE CODBANCO = '0001'");
    ASSERT_TRUE(q->abrirPrimera());
    EXPECT_EQ(q->campo(0).asInt(), 0);

    // A bank with branches: the "included" text, and the row stays.
    ASSERT_TRUE(w.qryDatos->localizar("CAJA"));
    r.responder(mrSi).responder(mrOk);
    w.btnBorrarClick();
    EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(kEliminarIncluido));
    EXPECT_EQ(r.ultimo().tipo, tmInformacion);
    EXPECT_EQ(w.qryDatos->numFilas(), 1);
    EXPECT_FALSE(w.qryDatos->cambiosPendientes());

    // Any other refusal shows the database's message, not the "included" text.
    w.IBUpdateSQL1->DeleteSQL = "DELETE FROM TABLA_QUE_NO_EXISTE WHERE X = :OLD_CODBANCO";
    r.responder(mrSi).responder(mrOk);
    w.btnBorrarClick();
    EXPECT_NE(r.ultimo().texto, QString::fromUtf8(kEliminarIncluido));
    EXPECT_EQ(r.ultimo().tipo, tmError);
    EXPECT_TRUE(r.ultimo().texto.contains("TABLA_QUE_NO_EXISTE")) << r.ultimo().texto.toStdString();
    EXPECT_EQ(w.qryDatos->numFilas(), 1);
}

TEST_F(Listas, EscCierraYLasTeclasNoActuanSinFoco) {
    Respondedor r;
    ListaComunidades w("SELECT CODIGO, NOMBRE FROM COMUNIDAD");
    w.qryDatos->open();
    w.show();
    QTest::keyClick(w.edBuscar, Qt::Key_F10);
    QTest::keyClick(w.edBuscar, Qt::Key_F3);
    EXPECT_EQ(r.numVistos(), 0);
    w.dxBarLargeButton6Click();
    EXPECT_TRUE(w.pmbuscar->isVisible());
    w.edBuscar->setText("SOL");
    w.dxBarLargeButton6Click();
    EXPECT_FALSE(w.pmbuscar->isVisible());
    EXPECT_EQ(w.qryDatos->numFilas(), 5);   // hiding the bar brings the whole list back
    QTest::keyClick(w.edBuscar, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Listas, BarraNuevaBorraPendienteYElCierreLoEscribeYConfirma) {
    Respondedor r;
    QPointer<ListaNueva> w = new ListaNueva;
    w->qryDatos->open();
    w->show();
    // F2 with "Nuevo" out of the bar does nothing.
    int nuevos = 0;
    QObject::connect(w->binsert, &QToolButton::clicked, [&] { ++nuevos; });
    w->setSiempre(w->binsert, false);
    QTest::keyClick(w->grTabla, Qt::Key_F2);
    EXPECT_EQ(nuevos, 0);
    w->setSiempre(w->binsert, true);
    QTest::keyClick(w->grTabla, Qt::Key_F2);
    EXPECT_EQ(nuevos, 1);

    ASSERT_TRUE(w->qryDatos->localizar(21));
    r.responder(mrSi);
    QTest::keyClick(w->grTabla, Qt::Key_F10);
    ASSERT_EQ(r.numVistos(), 1) << nuevos << " " << w->qryDatos->fila();
    EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(kPreguntaEliminar));
    EXPECT_EQ(w->qryDatos->numFilas(), 4);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 21").toInt(), 1);

    w->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());   // freed on close
    auto q = std::make_unique<Consulta>(otroPuesto().datos, otroPuesto().transacion,
                                        "SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 21");
    ASSERT_TRUE(q->abrirPrimera());
    EXPECT_EQ(q->campo(0).asInt(), 0);   // written and committed
}

TEST_F(Listas, MaestroDetalle) {
    Respondedor r;
    ListaMaestroDetalle w;
    w.qryDatos->open();
    w.show();
    EXPECT_EQ(w.qryDatos->valor("CODIGO").toInt(), 1);
    EXPECT_EQ(codigos(w.qryDatos2), (QList<int>{101, 102}));
    w.qryDatos->siguiente();
    EXPECT_EQ(codigos(w.qryDatos2), (QList<int>{201}));
    w.qryDatos->primero();

    // A detail search stays when the master moves.
    w.edBuscar2->setText("PEREZ");
    EXPECT_EQ(codigos(w.qryDatos2), (QList<int>{102}));
    w.qryDatos->irA(1);
    EXPECT_EQ(codigos(w.qryDatos2), (QList<int>{}));
    w.qryDatos->irA(0);
    EXPECT_EQ(codigos(w.qryDatos2), (QList<int>{102}));
    w.edBuscar2->clear();

    // Integer detail field: 12 characters, the master's text untouched.
    w.edBuscar->setText("SOL");
    w.cbCampos2->setCurrentIndex(1);
    emit w.cbCampos2->activated(1);
    EXPECT_EQ(w.edBuscar2->maxLength(), 12);
    EXPECT_EQ(w.edBuscar->text(), "SOL");
    w.edBuscar->clear();
    ASSERT_EQ(w.qryDatos->valor("CODIGO").toInt(), 1);

    // In the detail panel: F2 with btnAlta2 hidden does nothing (not the master's "Nuevo"),
    // Esc leaves the window open.
    enfocar(&w, w.grTabla2);
    ASSERT_EQ(w.Foco, 2);
    w.btnAlta2->hide();
    QTest::keyClick(w.grTabla2, Qt::Key_F2);
    QTest::keyClick(w.grTabla2, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    w.btnAlta2->show();

    // The detail dialog's row stays pending; the window's close writes it.
    CuandoAbra<DlgPropietario>([](DlgPropietario* d) {
        QTest::keyClicks(d->edCodigo, "103");
        QTest::keyClicks(d->edNombre, "ZAPATA JUAN");
        d->SpeedButton2->click();
    });
    QTest::keyClick(w.grTabla2, Qt::Key_F2);
    EXPECT_EQ(codigos(w.qryDatos2), (QList<int>{101, 102, 103}));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 103").toInt(), 0);

    // The master's "Nuevo" inserts (never deletes).
    enfocar(&w, w.grTabla);
    CuandoAbra<DlgComunidad>([](DlgComunidad* d) {
        QTest::keyClicks(d->edCodigo, "50");
        QTest::keyClicks(d->edNombre, "CINCUENTA");
        d->SpeedButton2->click();
    });
    w.dxBarLargeButton1->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMUNIDAD").toInt(), 6);
    EXPECT_EQ(w.qryDatos->valor("CODIGO").toInt(), 50);
    EXPECT_EQ(r.numVistos(), 0);
    // Leaving community 1 wrote its pending owner, so nothing was lost.
    EXPECT_EQ(valor("SELECT CODCOMUNIDAD FROM CLIENTES WHERE CODIGO = 103").toInt(), 1);

    w.close();
    auto q = std::make_unique<Consulta>(otroPuesto().datos, otroPuesto().transacion,
                                        "SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 103");
    ASSERT_TRUE(q->abrirPrimera());
    EXPECT_EQ(q->campo(0).asInt(), 1);
}

// A row the database refuses once the dialog has closed comes back in the dialog with what
// was typed; corrected, it is written; given up, nothing of it stays.
TEST_F(Listas, EscrituraRechazadaVuelveAlDialogoConLoEscrito) {
    Respondedor r;
    ListaComunidades w("SELECT CODIGO, NOMBRE FROM COMUNIDAD ORDER BY NOMBRE");
    w.qryDatos->open();
    w.show();
    int vista = 0;
    QString textoAlVolver, codigoAlVolver;
    int largo = 0;
    std::function<void(DlgComunidad*)> segunda = [&](DlgComunidad* d) {
        ++vista;
        textoAlVolver = d->edNombre->text();
        codigoAlVolver = d->edCodigo->text();
        d->edCodigo->selectAll();
        QTest::keyClicks(d->edCodigo, "31");
        d->SpeedButton2->click();
    };
    CuandoAbra<DlgComunidad>([&](DlgComunidad* d) {
        ++vista;
        largo = d->edNombre->maxLength();
        QTest::keyClicks(d->edCodigo, "1");   // the key of SOL
        QTest::keyClicks(d->edNombre, "DUPLICADA");
        r.responder(mrOk);
        CuandoAbra<DlgComunidad>(segunda);
        d->SpeedButton2->click();
    });
    w.btnAltaClick();
    EXPECT_EQ(vista, 2);
    ASSERT_GE(r.numVistos(), 1);
    EXPECT_EQ(r.vistos()[0].tipo, tmError);
    EXPECT_EQ(textoAlVolver, "DUPLICADA");
    EXPECT_EQ(codigoAlVolver, "1");
    EXPECT_EQ(valor("SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = 31").toString(), "DUPLICADA");
    EXPECT_EQ(valor("SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = 1").toString(), "SOL");
    EXPECT_FALSE(w.qryDatos->cambiosPendientes());
    // The name stops at its column's length.
    EXPECT_GT(largo, 0);
    EXPECT_EQ(largo, w.qryDatos->info("NOMBRE").tamano);

    // Given up: "Terminar" on the refused row leaves nothing pending and nothing written.
    r.limpiar();
    CuandoAbra<DlgComunidad>([&](DlgComunidad* d) {
        QTest::keyClicks(d->edCodigo, "2");
        QTest::keyClicks(d->edNombre, "OTRA");
        r.responder(mrOk);
        CuandoAbra<DlgComunidad>([&](DlgComunidad* d2) { d2->SpeedButton1->click(); });
        d->SpeedButton2->click();
    });
    w.btnAltaClick();
    EXPECT_FALSE(w.qryDatos->cambiosPendientes());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMUNIDAD WHERE NOMBRE = 'OTRA'").toInt(), 0);
    EXPECT_EQ(valor("SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = 2").toString(), "LUNA");
}

namespace {
class DlgCompleto : public TwndAltaModiSQL {
public:
    explicit DlgCompleto(QWidget* owner) : TwndAltaModiSQL(owner) {
        auto* f = new QFormLayout(Cuerpo);
        edCodigo = new QLineEdit(Cuerpo);
        edNombre = new QLineEdit(Cuerpo);
        edImporte = new QLineEdit(Cuerpo);
        edFecha = new QDateEdit(Cuerpo);
        cbActiva = new QCheckBox(Cuerpo);
        for (QWidget* x : {static_cast<QWidget*>(edCodigo), static_cast<QWidget*>(edNombre), static_cast<QWidget*>(edImporte),
                           static_cast<QWidget*>(edFecha), static_cast<QWidget*>(cbActiva)})
            f->addRow(x);
        EnlazarTexto(edCodigo, "CODIGO");
        EnlazarMayusculas(edNombre, "NOMBRE");
        EnlazarDinero(edImporte, "IMPORTE");
        EnlazarFecha(edFecha, "FECHA");
        EnlazarCasilla(cbActiva, "ACTIVA");
    }
    QLineEdit *edCodigo, *edNombre, *edImporte;
    QDateEdit* edFecha;
    QCheckBox* cbActiva;
};
}  // namespace

// The dialog binds upper-case texts, amounts (the keypad's point as decimal mark), dates and
// check boxes as the record editors do.
TEST_F(Listas, DialogoEnlazaMayusculasImportesFechasYCasillas) {
    Ejecutar("CREATE TABLE PRUEBA_DLG (CODIGO INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(20), "
             "IMPORTE NUMERIC(18,4), FECHA DATE, ACTIVA CHAR(1))");
    commit();
    Respondedor r;
    TwndMantenimientoSQL w;
    w.qryDatos->setSql("SELECT CODIGO, NOMBRE, IMPORTE, FECHA, ACTIVA FROM PRUEBA_DLG ORDER BY CODIGO");
    w.IBUpdateSQL1->InsertSQL = "INSERT INTO PRUEBA_DLG (CODIGO, NOMBRE, IMPORTE, FECHA, ACTIVA) "
                                "VALUES (:CODIGO, :NOMBRE, :IMPORTE, :FECHA, :ACTIVA)";
    w.TFormAltaModi = ClaseDe<DlgCompleto>();
    w.qryDatos->open();
    w.show();
    CuandoAbra<DlgCompleto>([](DlgCompleto* d) {
        QTest::keyClicks(d->edCodigo, "5");
        QTest::keyClicks(d->edNombre, "garcia");
        EXPECT_EQ(d->edNombre->text(), "GARCIA");
        QTest::keyClicks(d->edImporte, "1234");
        QTest::keyClick(d->edImporte, Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClicks(d->edImporte, "5");
        d->edFecha->setDate(QDate(2025, 3, 15));
        d->cbActiva->setChecked(true);
        d->SpeedButton2->click();
    });
    w.btnAltaClick();
    EXPECT_EQ(r.numVistos(), 0);
    EXPECT_EQ(valor("SELECT NOMBRE FROM PRUEBA_DLG WHERE CODIGO = 5").toString(), "GARCIA");
    EXPECT_EQ(valor("SELECT IMPORTE FROM PRUEBA_DLG WHERE CODIGO = 5").value<Money>(), Money::of("1234.5"));
    EXPECT_EQ(valor("SELECT FECHA FROM PRUEBA_DLG WHERE CODIGO = 5").toDate(), QDate(2025, 3, 15));
    EXPECT_EQ(valor("SELECT ACTIVA FROM PRUEBA_DLG WHERE CODIGO = 5").toString(), "S");
    // Shown again as stored when the row is modified.
    CuandoAbra<DlgCompleto>([](DlgCompleto* d) {
        EXPECT_EQ(d->edImporte->text(), "1.234,50");
        EXPECT_EQ(d->edFecha->date(), QDate(2025, 3, 15));
        EXPECT_TRUE(d->cbActiva->isChecked());
        d->SpeedButton1->click();
    });
    w.btnModiClick();
}

// The bar-menu window declares its further items; a grid left without a dataset is told and
// the window does not open; the column menu keeps the entries a descendant adds.
TEST_F(Listas, BarraNuevaElementosDeclaradosYMenuDeColumnas) {
    Respondedor r;
    QPointer<ListaNueva> w = new ListaNueva;
    for (QObject* o : {static_cast<QObject*>(w->eBuscar), static_cast<QObject*>(w->buscar),
                       static_cast<QObject*>(w->dxBarBlanco), static_cast<QObject*>(w->dxBarSubItem1),
                       static_cast<QObject*>(w->dxBarEdit1), static_cast<QObject*>(w->dxBarEdit2)})
        ASSERT_NE(o, nullptr);
    EXPECT_FALSE(w->dxBarBlanco->isEnabled());
    QTest::keyClicks(w->buscar, "abc");
    EXPECT_EQ(w->buscar->text(), "ABC");
    EXPECT_TRUE(w->Tabla.Filter.isEmpty());
    EXPECT_FALSE(w->Tabla.Filtered);

    QAction* propia = w->pm->addAction("Exportar columnas");
    int propias = 0;
    QObject::connect(propia, &QAction::triggered, [&] { ++propias; });
    w->qryDatos->open();
    w->show();
    emit w->pm->aboutToShow();
    QStringList textos;
    for (QAction* a : w->pm->actions()) textos << a->text();
    EXPECT_TRUE(textos.contains("Exportar columnas")) << textos.join(",").toStdString();
    EXPECT_TRUE(textos.contains("NOMBRE") || textos.contains("Nombre")) << textos.join(",").toStdString();
    EXPECT_EQ(textos.last(), "Exportar columnas");
    propia->trigger();
    EXPECT_EQ(propias, 1);
    EXPECT_EQ(w->qryDatos->modelo()->columnaMarcada(), -1);   // not taken for a column
    w->close();
    QApplication::processEvents();

    QPointer<ListaNueva> sin = new ListaNueva;
    sin->grTabla->setModel(nullptr);
    r.responder(mrOk);
    sin->show();
    QApplication::processEvents();
    EXPECT_TRUE(r.vio("Tabla no asignada al Grid de Muestra"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sin.isNull() || !sin->isVisible());
}

// The list shown and searched once, until its copy in memory is read.
bool abiertaConCopia(ListaPropietarios& w) {
    w.qryDatos->open();
    w.show();
    w.edBuscar->setText("X");
    return QTest::qWaitFor([&] { return w.qryDatos->copiaEnMemoria(); }, 20000);
}

TEST_F(Listas, LaCopiaEnMemoriaDaLasFilasDeLaBaseDeDatos) {
    sembrarPropietarios(300);
    dm->datos.ejecutarDirecto(
        "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, NIF, DIR, POB, PROVINCIA, PAIS) "
        "SELECT 20000 + CODIGO, 1, DECODE(MOD(CODIGO, 3), 0, 'MUÑOZ ÁLVAREZ JOSÉ', 1, 'PEÑA O''DONNELL', "
        "'ALVAREZ MUNOZ JOSE') || ' ' || CODIGO, NULL, '', '', '', '' FROM CLIENTES WHERE CODIGO < 10030",
        dm->transacion.handle());
    commit();
    ListaPropietarios w;
    ASSERT_TRUE(abiertaConCopia(w));
    const char* textos[] = {"MU",  "MUÑ", "muñoz á", "ÁLVAREZ", "ALVAREZ", "josé", "JOSE", "O'D",
                            "ZZZ", "",    "A 11",    "A 118",   "S",       "SOL",  "1_",   "%"};
    for (const char* t : textos) {
        SCOPED_TRACE(t);
        w.edBuscar->setText(QString::fromUtf8(t));
        EXPECT_EQ(codigos(w.qryDatos), esperados("%" + QString::fromUtf8(t).trimmed().toUpper() + "%"));
    }
    EXPECT_TRUE(w.qryDatos->copiaEnMemoria());
    // A write not yet committed is not in the copy: the search reads the database again,
    // and after a reopening the copy is read anew with it.
    Consulta u(dm->datos, dm->transacion, "UPDATE CLIENTES SET APEYNOM = 'ZZZ NUEVO' WHERE CODIGO = 10001");
    u.execute();
    EXPECT_FALSE(w.qryDatos->copiaEnMemoria());
    w.edBuscar->setText("ZZZ");
    EXPECT_EQ(codigos(w.qryDatos), QList<int>({10001}));
    commit();
    w.qryDatos->refrescarConservandoPosicion();
    EXPECT_FALSE(w.qryDatos->copiaEnMemoria());
    w.edBuscar->setText("ZZ");
    QTRY_VERIFY_WITH_TIMEOUT(w.qryDatos->copiaEnMemoria(), 20000);
    w.edBuscar->setText("ZZZ");
    EXPECT_EQ(codigos(w.qryDatos), QList<int>({10001}));
    // Its count comes as the background one does.
    EXPECT_TRUE(w.qryDatos->conteoPendiente());
    QTRY_COMPARE(w.lbTotal->text(), QString("1 registro"));
}

// Until the copy is in, a key is answered from the database off the user's thread: the key
// returns with the list as it was, a later key drops the answer of an earlier one, a text
// with more matches than a screen shows its first screen, its count, and the rest when asked
// for. Once the copy is in the search in force is shown from it, whole. The empty text, and a
// list with a write of its own pending (which another connection cannot see), are answered
// at once.
TEST_F(Listas, AntesDeLaCopiaLaBusquedaLaRespondeLaBaseSinEsperarla) {
    sembrarPropietarios(700);
    commit();
    const QList<int> ruiz = esperados("%RUIZ%");
    ASSERT_GT(ruiz.size(), ModeloConsulta::kPrimerBloque);
    {
        // A copy that never comes: the list is over the copy's limit.
        const int limite = DatosLista::limiteCopia();
        DatosLista::setLimiteCopia(100);
        ListaPropietarios w;
        w.qryDatos->setBusquedaEnFondo(true);
        w.qryDatos->open();
        w.show();
        const QList<int> alAbrir = leidos(w.qryDatos);
        for (const char* t : {"R", "RU", "GIL ANA 1", "RUIZ"}) {
            SCOPED_TRACE(t);
            w.edBuscar->setText(t);
            EXPECT_TRUE(w.qryDatos->buscandoEnFondo());
            EXPECT_EQ(leidos(w.qryDatos), alAbrir);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w.qryDatos->buscandoEnFondo(), 20000);
        EXPECT_FALSE(w.qryDatos->copiaEnMemoria());
        EXPECT_EQ(leidos(w.qryDatos), ruiz.mid(0, ModeloConsulta::kPrimerBloque));
        EXPECT_TRUE(w.qryDatos->puedeTraerMas());
        QTRY_COMPARE_WITH_TIMEOUT(w.lbTotal->text(), QString("%1 registros").arg(ruiz.size()), 20000);
        w.qryDatos->irA(3);
        EXPECT_EQ(codigos(w.qryDatos), ruiz);
        EXPECT_EQ(w.qryDatos->valor("CODIGO").toInt(), ruiz[3]);
        // Few matches: all of them, narrowed in memory by a longer text.
        w.edBuscar->setText("GIL ANA 1");
        QTRY_VERIFY_WITH_TIMEOUT(!w.qryDatos->buscandoEnFondo(), 20000);
        EXPECT_EQ(codigos(w.qryDatos), esperados("%GIL ANA 1%"));
        w.edBuscar->setText("GIL ANA 10");
        EXPECT_FALSE(w.qryDatos->buscandoEnFondo());
        EXPECT_EQ(codigos(w.qryDatos), esperados("%GIL ANA 10%"));
        DatosLista::setLimiteCopia(limite);
    }
    ListaPropietarios w;
    w.qryDatos->setBusquedaEnFondo(true);
    w.qryDatos->open();
    w.show();
    w.edBuscar->setText("SOLER");
    QTRY_VERIFY_WITH_TIMEOUT(w.qryDatos->copiaEnMemoria() && !w.qryDatos->buscandoEnFondo(), 20000);
    EXPECT_EQ(codigos(w.qryDatos), esperados("%SOLER%"));
    // Answered at once: the empty text; and, with a write pending, the database as this
    // transaction sees it.
    w.qryDatos->refrescarConservandoPosicion();   // the copy is stale now
    w.edBuscar->setText("");
    EXPECT_FALSE(w.qryDatos->buscandoEnFondo());
    EXPECT_EQ(codigos(w.qryDatos), esperados("%", "CODIGO"));
    Consulta u(dm->datos, dm->transacion, "UPDATE CLIENTES SET APEYNOM = 'ZZZ NUEVO' WHERE CODIGO = 10001");
    u.execute();
    w.edBuscar->setText("ZZZ");
    EXPECT_FALSE(w.qryDatos->buscandoEnFondo());
    EXPECT_EQ(codigos(w.qryDatos), QList<int>({10001}));
}

#include <QElapsedTimer>
#include <QThread>

namespace {

TEST_F(Listas, UnaLecturaEnFondoDaLoConfirmadoYAlSoltarlaSeDetieneSinEsperarNiResponder) {
    sembrarPropietarios(300);
    commit();
    // What another connection sees: the committed rows, not this transaction's pending write.
    Consulta u(dm->datos, dm->transacion, "DELETE FROM CLIENTES WHERE CODIGO = 10299");
    u.execute();
    QObject dueno;
    QVector<QVector<QVariant>> filas;
    bool llego = false;
    auto lectura = DatosLista::leerEnFondo(dm->datos, "SELECT COUNT(*), MAX(CODIGO) FROM CLIENTES WHERE CODIGO >= :D",
                                           {{"D", 10000}}, &dueno, [&](QVector<QVector<QVariant>> f) {
                                               filas = std::move(f);
                                               llego = true;
                                           });
    QTRY_VERIFY_WITH_TIMEOUT(llego, 20000);
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0][0].toInt(), 300);
    EXPECT_EQ(filas[0][1].toInt(), 10299);
    commit();
    // A statement of minutes: dropping the handle stops it at the server, and nothing answers.
    bool otra = false;
    auto larga = DatosLista::leerEnFondo(
        dm->datos, "SELECT COUNT(*) FROM CLIENTES A, CLIENTES B, CLIENTES C, (SELECT FIRST 10 1 AS X FROM RDB$FIELDS) D",
        {}, &dueno, [&](QVector<QVector<QVariant>>) { otra = true; });
    QThread::msleep(300);
    QElapsedTimer t;
    t.start();
    larga.reset();
    EXPECT_LT(t.elapsed(), 2000);
    QApplication::processEvents();
    EXPECT_FALSE(otra);
}

}  // namespace
// Typed key by key the copy is filtered again only among the rows the shorter text let
// through; a text that does not extend the last one (a deletion, an edit inside it, another
// field) tests every row again. Each step gives the database's rows, NULLs included.
TEST_F(Listas, TecleoSobreLaCopiaEstrechaYEnsanchaComoLaBaseDeDatos) {
    sembrarPropietarios(700);
    commit();
    ListaPropietarios w;
    ASSERT_TRUE(abiertaConCopia(w));
    const auto pasos = [&](const QStringList& textos, const QString& campo) {
        for (const QString& t : textos) {
            SCOPED_TRACE(t.toStdString());
            w.edBuscar->setText(t);
            ASSERT_TRUE(w.qryDatos->copiaEnMemoria());
            EXPECT_EQ(codigos(w.qryDatos), t.isEmpty() ? esperados("%", "CODIGO") : esperados("%" + t + "%", campo));
        }
    };
    pasos({"", "S", "SO", "SOL", "SOLE", "SOLER P", "SOLER PE", "SOLER P", "SOLER", "OLER", "OLER E",
           "OLER EVA 1", "OLER EVA 13", "OLER EVA 1", "R", "RU", "Z", "ZA", "ZAP", "ZA", "", "1", "11", "A 11",
           "A 1", "9", "99", "999", ""},
          "APEYNOM");
    // The NIF column: a NULL of every seventh row never passes.
    w.cbCampos->setCurrentIndex(2);
    w.cbCamposChange();
    pasos({"N", "N1", "N12", "N1", "1", "12", "N", "", "7", "N7", "N70"}, "NIF");
}

// The grid's cells kept as pictures look exactly as the style draws them: plain rows, the
// selected row with its focus, rows coloured by the model, after the texts change, when
// painted again from the pictures and with the grid disabled.
TEST_F(Listas, LasCeldasGuardadasSePintanComoLasDelEstilo) {
    sembrarPropietarios(120);
    commit();
    ListaPropietarios w;
    w.qryDatos->origen()->colorFila = [](const ModeloConsulta& m, int fila) {
        return m.valor(fila, "CODIGO").toInt() % 3 == 0 ? QColor(Qt::red) : QColor();
    };
    w.qryDatos->open();
    w.resize(700, 500);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_NE(dynamic_cast<DelegadoCeldasGuardadas*>(w.grTabla->itemDelegate()), nullptr);
    w.qryDatos->irA(3);
    w.grTabla->setFocus();
    QApplication::processEvents();
    const auto comparar = [&] {
        QAbstractItemDelegate* guardadas = w.grTabla->itemDelegate();
        const QImage conCache = w.grTabla->viewport()->grab().toImage();
        const QImage otraVez = w.grTabla->viewport()->grab().toImage();
        QStyledItemDelegate estilo;
        w.grTabla->setItemDelegate(&estilo);
        const QImage directa = w.grTabla->viewport()->grab().toImage();
        w.grTabla->setItemDelegate(guardadas);
        EXPECT_FALSE(directa.isNull());
        EXPECT_TRUE(conCache == directa);
        EXPECT_TRUE(otraVez == directa);
    };
    comparar();
    w.edBuscar->setText("GIL");
    w.qryDatos->irA(1);
    QApplication::processEvents();
    comparar();
    w.grTabla->setEnabled(false);
    comparar();
}
