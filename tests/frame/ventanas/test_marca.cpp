// The column menu of the list windows: marking a grid column makes it the search column.
#include "AyudaVentanas.h"
#include "MANTENIMIENTOSQL_NUEVO.h"
#include "Mantenimiento2SQL.h"
#include "MantenimientoSQL.h"
#include "Respondedor.h"
#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

const char* kSql = "SELECT CODIGO, NOMBRE, NIF FROM COMUNIDAD ORDER BY CODIGO";

void camposComunidad(TCampos& c) {
    c[0] = {"NOMBRE", "Nombre de la comunidad"};
    c[1] = {"CODIGO", "Código"};
}

class ListaSQL : public TwndMantenimientoSQL {
public:
    ListaSQL() { qryDatos->setSql(kSql); }
    void FormShow() override {
        camposComunidad(Campos);
        TwndMantenimientoSQL::FormShow();
    }
};

class ListaNueva : public TwndMANTENIMIENTOSQL_NUEVO {
public:
    ListaNueva() { qryDatos->setSql(kSql); }
    void FormShow() override {
        camposComunidad(Campos);
        TwndMANTENIMIENTOSQL_NUEVO::FormShow();
    }
};

class ListaDos : public TwndMantenimiento2SQL {
public:
    ListaDos() {
        qryDatos->setSql(kSql);
        qryDatos2->setSql("SELECT CODIGO, APEYNOM FROM CLIENTES WHERE CODCOMUNIDAD = :CODIGO");
    }
    void FormShow() override {
        camposComunidad(Campos);
        Campos2[0] = {"APEYNOM", "Apellidos y nombre"};
        TwndMantenimiento2SQL::FormShow();
    }
};

// Communities and their owners, listed with the owner's name: the chooser names the
// community's column with its table, as the join needs.
class ListaUnion : public TwndMantenimientoSQL {
public:
    ListaUnion() {
        qryDatos->setSql("SELECT K.CODIGO, C.NOMBRE, K.APEYNOM FROM CLIENTES K "
                         "JOIN COMUNIDAD C ON C.CODIGO = K.CODCOMUNIDAD ORDER BY K.CODIGO");
    }
    void FormShow() override {
        Campos[0] = {"K.APEYNOM", "Propietario"};
        Campos[1] = {"C.NOMBRE", "Comunidad"};
        TwndMantenimientoSQL::FormShow();
    }
};

QList<int> codigos(DatosLista* d) {
    QList<int> r;
    d->traerTodo();
    for (int f = 0; f < d->numFilas(); ++f) r << d->valor(f, "CODIGO").toInt();
    return r;
}

// The entry of the column menu with this title.
QAction* entrada(TListaBaseSQL& w, const QString& titulo) {
    for (QAction* a : w.pm->actions())
        if (a->text() == titulo) return a;
    return nullptr;
}

// Only the marked column's title is bold and blue; every other is regular and black.
void comprobarTitulos(TListaBaseSQL& w, int marcada) {
    auto* m = w.grTabla->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        SCOPED_TRACE(c);
        const auto f = m->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>();
        const auto color = m->headerData(c, Qt::Horizontal, Qt::ForegroundRole).value<QColor>();
        EXPECT_EQ(f.bold(), c == marcada);
        EXPECT_EQ(color, c == marcada ? QColor(Qt::blue) : QColor(Qt::black));
        EXPECT_EQ(w.pm->actions().value(c)->isChecked(), c == marcada);
    }
}

class Marca : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        SembrarComunidades();
        commit();
    }
};

struct VentanaLista {
    const char* nombre;
    std::function<TListaBaseSQL*()> crear;
};

}  // namespace

TEST_F(Marca, ElegirUnaColumnaLaHaceColumnaDeBusquedaEnCadaLista) {
    const VentanaLista ventanas[] = {
        {"lista", [] { return new ListaSQL; }},
        {"barra", [] { return new ListaNueva; }},
        {"maestro-detalle", [] { return new ListaDos; }},
    };
    for (const auto& v : ventanas) {
        SCOPED_TRACE(v.nombre);
        std::unique_ptr<TListaBaseSQL> w(v.crear());
        w->qryDatos->open();
        w->show();
        // One entry per grid column, in the grid's order, none ticked yet.
        ASSERT_EQ(w->pm->actions().size(), 3);
        EXPECT_EQ(w->pm->actions()[0]->text(), "CODIGO");
        EXPECT_EQ(w->pm->actions()[2]->text(), "NIF");
        for (auto* a : w->pm->actions()) EXPECT_FALSE(a->isChecked());

        // A column that the chooser does not offer.
        entrada(*w, "NIF")->trigger();
        EXPECT_EQ(w->campoBusqueda(), "NIF");
        EXPECT_EQ(w->edBuscar->maxLength(), 15);
        comprobarTitulos(*w, 2);
        w->edBuscar->setText("H1");
        EXPECT_EQ(codigos(w->qryDatos), (QList<int>{1, 12}));

        // The search in force goes on in the next column chosen; the chooser shows it.
        w->edBuscar->setText("SOL");
        EXPECT_EQ(codigos(w->qryDatos), QList<int>{});
        entrada(*w, "NOMBRE")->trigger();
        EXPECT_EQ(w->campoBusqueda(), "NOMBRE");
        EXPECT_EQ(w->cbCampos->currentIndex(), 0);
        EXPECT_EQ(w->edBuscar->maxLength(), 40);
        comprobarTitulos(*w, 1);
        EXPECT_EQ(codigos(w->qryDatos), (QList<int>{1, 21}));

        // An integer column: at most 12 characters, digits only, a begins-with search.
        w->edBuscar->clear();
        entrada(*w, "CODIGO")->trigger();
        EXPECT_EQ(w->cbCampos->currentIndex(), 1);
        EXPECT_EQ(w->edBuscar->maxLength(), 12);
        comprobarTitulos(*w, 0);
        QTest::keyClicks(w->edBuscar, "2x");
        EXPECT_EQ(w->edBuscar->text(), "");   // the letter takes the digit away
        QTest::keyClicks(w->edBuscar, "2");
        EXPECT_EQ(codigos(w->qryDatos), (QList<int>{2, 21}));

        // The mark survives the reopenings of the search and keeps its tick in the menu.
        comprobarTitulos(*w, 0);
        w->hide();
    }
}

TEST_F(Marca, ElSelectorRecuperaLaBusquedaYLaMarcaLoSigue) {
    ListaSQL w;
    w.qryDatos->open();
    w.show();
    entrada(w, "NIF")->trigger();
    ASSERT_EQ(w.campoBusqueda(), "NIF");

    w.cbCampos->setCurrentIndex(1);
    emit w.cbCampos->activated(1);
    EXPECT_EQ(w.campoBusqueda(), "CODIGO");
    EXPECT_EQ(w.edBuscar->maxLength(), 12);
    comprobarTitulos(w, 0);
    w.edBuscar->setText("1");
    EXPECT_EQ(codigos(w.qryDatos), (QList<int>{1, 12}));
}

TEST_F(Marca, EnUnaUnionLaColumnaUsaLaReferenciaDelSelector) {
    ListaUnion w;
    w.qryDatos->open();
    w.show();
    // NOMBRE alone names a column of the result, and the chooser's C.NOMBRE is what the
    // condition needs.
    entrada(w, "NOMBRE")->trigger();
    EXPECT_EQ(w.campoBusqueda(), "C.NOMBRE");
    EXPECT_EQ(w.cbCampos->currentIndex(), 1);
    comprobarTitulos(w, 1);
    w.edBuscar->setText("LUNA");
    EXPECT_EQ(codigos(w.qryDatos), QList<int>{201});
}

TEST_F(Marca, CadaBotonGrandeTieneImagen) {
    TwndMantenimientoSQL lista;
    ListaNueva barra;
    for (QWidget* w : {static_cast<QWidget*>(&lista), static_cast<QWidget*>(&barra)})
        for (auto* b : w->findChildren<QToolButton*>()) {
            if (b->objectName().isEmpty()) continue;   // the bars' own extension buttons
            EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
        }
}
