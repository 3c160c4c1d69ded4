// What every grid, tool bar and window gets without asking: columns sized to titles and
// values, yes/no columns as check boxes, dates as dates, the "»" of a tool bar, and windows
// that fit the screen's free area, centred, with the program's icon.
#include "AjusteVentanas.h"
#include "BdPrueba.h"
#include "DatasetEditable.h"
#include "ModeloDataset.h"
#include "ModeloConsulta.h"
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void Ejecutar(const QString& sql) { dm->NuevaConsulta(sql)->execute(); }

class Rejillas : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (1, 'SOL', 'S')");
        Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (2, "
                 "'RESIDENCIAL LOS ALMENDROS DE LA SIERRA', 'N')");
        modelo = std::make_unique<ModeloConsulta>(dm->datos, dm->transacion);
        modelo->setSql("SELECT CODIGO, NOMBRE, ACTIVA, CAST('2026-12-16' AS TIMESTAMP) AS ALTA, "
                       "CAST('P' AS CHAR(1)) AS TIPO, NIF FROM COMUNIDAD ORDER BY CODIGO");
        modelo->setTitulo("CODIGO", "Código");
        modelo->setTitulo("NOMBRE", "Nombre");
        modelo->setTitulo("ACTIVA", "Comunidad activa en el ejercicio");
        modelo->setTitulo("ALTA", "Alta");
        modelo->setTitulo("TIPO", "Tipo");
        modelo->setTitulo("NIF", "Nif");
        modelo->abrir();
    }
    // A grid of `ancho` pixels shown, sized after its events.
    std::unique_ptr<QTableView> rejilla(int ancho) {
        auto v = std::make_unique<QTableView>();
        v->setModel(modelo.get());
        v->resize(ancho, 300);
        v->show();
        QApplication::processEvents();
        QApplication::processEvents();
        return v;
    }
    int textoMasAncho(const QTableView& v, int c) {
        int r = 0;
        for (int f = 0; f < modelo->rowCount(); ++f)
            r = std::max(r, v.fontMetrics().horizontalAdvance(modelo->data(modelo->index(f, c), Qt::DisplayRole).toString()));
        return r;
    }
    std::unique_ptr<ModeloConsulta> modelo;
};

}  // namespace

TEST_F(Rejillas, CasillasFechasYLetras) {
    // ACTIVA holds S/N: a check box with no letter; TIPO holds another letter: text.
    const int activa = modelo->columnaDe("ACTIVA"), tipo = modelo->columnaDe("TIPO"), alta = modelo->columnaDe("ALTA");
    EXPECT_TRUE(modelo->esSiNo(activa));
    EXPECT_EQ(modelo->data(modelo->index(0, activa), Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(modelo->data(modelo->index(1, activa), Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_EQ(modelo->data(modelo->index(0, activa), Qt::DisplayRole).toString(), "");
    EXPECT_EQ(modelo->data(modelo->index(0, activa), Qt::EditRole).toString(), "S");
    EXPECT_FALSE(modelo->esSiNo(tipo));
    EXPECT_FALSE(modelo->data(modelo->index(0, tipo), Qt::CheckStateRole).isValid());
    EXPECT_EQ(modelo->data(modelo->index(0, tipo), Qt::DisplayRole).toString(), "P");
    // A timestamp without a time is shown as its date.
    EXPECT_EQ(modelo->data(modelo->index(0, alta), Qt::DisplayRole).toString(), "16/12/2026");
    // A one-letter column that reads S, N and then another letter becomes text.
    ModeloConsulta m(dm->datos, dm->transacion);
    Ejecutar("UPDATE COMUNIDAD SET ACTIVA = 'X' WHERE CODIGO = 2");
    m.setSql("SELECT ACTIVA FROM COMUNIDAD ORDER BY CODIGO");
    m.abrir();
    EXPECT_FALSE(m.esSiNo(0));
    EXPECT_EQ(m.data(m.index(0, 0), Qt::DisplayRole).toString(), "S");
}

TEST_F(Rejillas, UnaLetraSoNEsCasillaEnCharYEnVarchar) {
    ModeloConsulta m(dm->datos, dm->transacion);
    m.setSql("SELECT CAST(ACTIVA AS CHAR(1)) AS C1, CAST(ACTIVA AS VARCHAR(1)) AS V1, "
             "CAST(ACTIVA AS VARCHAR(2)) AS V2 FROM COMUNIDAD ORDER BY CODIGO");
    m.abrir();
    const struct {
        const char* campo;
        bool casilla;
    } casos[] = {{"C1", true}, {"V1", true}, {"V2", false}};
    for (const auto& c : casos) {
        const QModelIndex i = m.index(0, m.columnaDe(c.campo));
        EXPECT_EQ(m.esSiNo(i.column()), c.casilla) << c.campo;
        EXPECT_EQ(i.data(Qt::DisplayRole).toString(), c.casilla ? "" : "S") << c.campo;
        EXPECT_EQ(i.data(Qt::CheckStateRole).isValid(), c.casilla) << c.campo;
        if (c.casilla) EXPECT_EQ(i.data(Qt::CheckStateRole), Qt::Checked) << c.campo;
    }
}

TEST_F(Rejillas, LaCasillaDeUnaRejillaEditableGrabaSoN) {
    DatasetEditable ds(dm->datos, dm->transacion);
    ds.setSelectSql("SELECT CODIGO, ACTIVA FROM COMUNIDAD ORDER BY CODIGO");
    ds.open();
    ModeloDataset m(ds);
    m.agregarColumna("ACTIVA", "Activa", ModeloDataset::Tipo::SiNo);
    const QModelIndex sol = m.index(0, 0);
    EXPECT_EQ(m.data(sol, Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(m.data(sol, Qt::DisplayRole).toString(), "");
    EXPECT_TRUE(m.flags(sol) & Qt::ItemIsUserCheckable);
    ASSERT_TRUE(m.setData(sol, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(ds.valor("ACTIVA").toString(), "N");
    EXPECT_EQ(m.data(sol, Qt::CheckStateRole), Qt::Unchecked);
}

TEST_F(Rejillas, ColumnasATitulosYValoresDentroDeLaRejilla) {
    {
        // Room for everything: no column is narrower than its title or its widest value, and
        // the last one stretches to the grid's right edge.
        auto v = rejilla(1200);
        QHeaderView* h = v->horizontalHeader();
        const int n = modelo->columnCount();
        for (int c = 0; c < n; ++c) {
            SCOPED_TRACE(modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
            EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c));
            EXPECT_GT(h->sectionSize(c), textoMasAncho(*v, c));
        }
        EXPECT_EQ(h->sectionViewportPosition(n - 1) + h->sectionSize(n - 1), v->viewport()->width());
        EXPECT_LT(h->sectionSize(0), 200);   // a short column stays short
    }
    {
        // A narrow grid: the long values give up room, the titles keep theirs.
        auto v = rejilla(500);
        QHeaderView* h = v->horizontalHeader();
        int total = 0;
        for (int c = 0; c < modelo->columnCount(); ++c) {
            EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c));
            total += h->sectionSize(c);
        }
        EXPECT_LE(total, std::max(v->viewport()->width(), 0) + h->sectionSizeHint(modelo->columnCount() - 1));
        EXPECT_LT(h->sectionSize(modelo->columnaDe("NOMBRE")), textoMasAncho(*v, modelo->columnaDe("NOMBRE")));
    }
}

TEST_F(Rejillas, ElAnchoQueDaElUsuarioSeQueda) {
    auto v = rejilla(1200);
    QHeaderView* h = v->horizontalHeader();
    const int nombre = modelo->columnaDe("NOMBRE");
    // A drag on the titles (press, resize, release) sets the width by hand.
    QMouseEvent pulsa(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(h->viewport(), &pulsa);
    h->resizeSection(nombre, 40);
    QMouseEvent suelta(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, {}, {});
    QApplication::sendEvent(h->viewport(), &suelta);
    // A new search, a new size of the window: the width stays; the others follow the contents.
    modelo->abrir();
    v->resize(1000, 300);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(h->sectionSize(nombre), 40);
    EXPECT_TRUE(AjusteColumnas::De(v.get())->fijada(nombre));
    EXPECT_FALSE(AjusteColumnas::De(v.get())->fijada(0));
}

TEST(Barras, LoQueNoCabeSeAlcanzaPorElBotonDeMas) {
    AjusteVentanas::Instalar();
    QWidget ventana;
    auto* l = new QVBoxLayout(&ventana);
    auto* barra = new QToolBar(&ventana);
    l->addWidget(barra);
    QStringList pulsados;
    for (int i = 0; i < 14; ++i) {
        auto* b = new QToolButton(barra);
        b->setText(QString("Elemento %1").arg(i));
        QObject::connect(b, &QToolButton::clicked, [&pulsados, b] { pulsados << b->text(); });
        barra->addWidget(b);
    }
    ventana.resize(500, 80);
    ventana.show();
    QApplication::processEvents();
    const QList<QAction*> fuera = AjusteVentanas::AccionesDesbordadas(barra);
    ASSERT_FALSE(fuera.isEmpty());
    // Every item is either shown whole on the bar or behind "»".
    for (QAction* a : barra->actions()) {
        QWidget* w = barra->widgetForAction(a);
        const bool enBarra = w->isVisible() && barra->rect().contains(w->geometry());
        EXPECT_NE(enBarra, fuera.contains(a)) << static_cast<QToolButton*>(w)->text().toStdString();
    }
    auto* ext = barra->findChild<QToolButton*>("qt_toolbar_ext_button");
    ASSERT_NE(ext, nullptr);
    ASSERT_TRUE(ext->isVisible());
    QStringList enMenu;
    QTimer::singleShot(0, [&] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(m, nullptr);
        for (QAction* a : m->actions()) enMenu << a->text();
        m->actions().last()->trigger();
        m->close();
    });
    ext->click();
    QStringList esperados;
    for (QAction* a : fuera) esperados << static_cast<QToolButton*>(barra->widgetForAction(a))->text();
    EXPECT_EQ(enMenu, esperados);
    EXPECT_EQ(pulsados, QStringList{"Elemento 13"});
}

TEST(Ventanas, UnaVentanaAltaCabeCentradaYSeDesplazaPorDentro) {
    const QRect libre = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(libre.size(), QSize(1366, 768));   // the tests' screen
    AjusteVentanas::Instalar();
    struct Caso { const char* nombre; int alto; bool desplaza; };
    for (const Caso& c : {Caso{"baja", 300, false}, Caso{"alta", 1100, true}}) {
        SCOPED_TRACE(c.nombre);
        QDialog d;
        d.setWindowTitle("Prueba");
        auto* l = new QVBoxLayout(&d);
        auto* contenido = new QLabel("contenido", &d);
        contenido->setMinimumSize(600, c.alto);
        l->addWidget(contenido);
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(libre.contains(d.frameGeometry())) << d.frameGeometry().height();
        EXPECT_LE((d.frameGeometry().center() - libre.center()).manhattanLength(), 24);
        EXPECT_EQ(d.findChild<QScrollArea*>("tv_desplazamiento") != nullptr, c.desplaza);
        EXPECT_TRUE(contenido->isVisibleTo(&d));
        EXPECT_FALSE(d.windowIcon().isNull());
    }
}
