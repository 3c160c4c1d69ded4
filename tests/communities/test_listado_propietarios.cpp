// The owners listing rendered from the "clientes" template over a real database: a range of
// communities by name, equal bounds, a second letter that sorts after "Ú", inactive
// communities, the order by owner number and the direct listing of one community.
#include "AyudaComunidades.h"
#include "FormatoRegion.h"
#include "InformePreparado.h"
#include "Respondedor.h"
#include "defines.h"
#include "entradas_comunidades.h"
#include "uimprimir.h"
#include "ulistadoClientes.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

namespace {
// Converts UTF-8 literals so names such as "MÜLLER" compare equal to the QStrings read from the
// database and the report.
QString T(const char* s) { return QString::fromUtf8(s); }

// Fixture with five communities of two owners each, the "clientes" template copied into a
// temporary program folder, and a viewer that stores each report instead of showing it.
class ListadoPropietarios : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        Entradas::RegistrarEntradasComunidades();
        ConfigurarEmpresa();
        QDir().mkpath(carpeta() + "/informes");
        // A failed copy stops the test here, so a missing template never shows up as a wrong
        // listing.
        ASSERT_TRUE(QFile::copy(TV_SOURCE_DIR "/resources/informes/clientes.xml", carpeta() + "/informes/clientes.xml"));
        CarpetaPrograma = carpeta();
        // Each report the listing would show goes into mostrados. TearDown installs nullptr again,
        // so later tests do not write into a destroyed fixture.
        TfrmImprimir::InstalarVisor([this](const InformePreparado& inf, QWidget*, TfrmImprimir::Repreparar) {
            mostrados.push_back(inf);
        });
        const struct {
            int codigo;
            const char* nombre;
            bool activa;
        } comunidades[] = {{1, "MAR", true}, {2, "MARINA", true}, {3, "MÜLLER", true}, {4, "NORTE", true},
                           {5, "MARTE", false}};
        // Owner codes run from 101. Each community gets ZAPATA as owner number 2 first and then
        // ALONSO as number 1. For MAR that is 101 for ZAPATA and 102 for ALONSO, so insertion
        // order is not the order by name.
        int n = 100;
        for (const auto& c : comunidades) {
            NuevaComunidad(c.codigo, T(c.nombre), c.activa);
            NuevoPropietario(++n, c.codigo, 2, "ZAPATA " + T(c.nombre));
            NuevoPropietario(++n, c.codigo, 1, "ALONSO " + T(c.nombre));
        }
        commit();
    }
    void TearDown() override {
        TfrmImprimir::InstalarVisor(nullptr);
        BdPrueba::TearDown();
    }
    // The texts of the report shown, in order.
    QStringList Textos() const {
        // Reads the last captured report, so at least one report must have been shown before this
        // is called.
        QStringList r;
        for (const auto& p : mostrados.back().paginas)
            for (const auto& e : p.elementos) r << e.texto;
        return r;
    }
    // Keeps the group headers, one per community listed, in the order printed.
    QStringList Grupos() const { return Textos().filter(QRegularExpression("^Comunitat: ")); }
    // Fills the from and to bounds of a fresh listing window. porCodigo checks rbCodigo to order
    // by owner number. The result is what imprimir returns, which is false when nothing was
    // printed.
    bool Listar(const char* desde, const char* hasta, bool porCodigo = false) {
        TfrmListadoCliente w;
        w.edDesde->setText(T(desde));
        w.edHasta->setText(T(hasta));
        if (porCodigo) w.rbCodigo->setChecked(true);
        return w.imprimir();
    }
    std::vector<InformePreparado> mostrados;
};
}  // namespace

TEST_F(ListadoPropietarios, RangosDeComunidadesPorNombre) {
    struct Caso {
        const char* desde;
        const char* hasta;
        QStringList grupos;
    } casos[] = {
        {"", "", {"MAR", "MARINA", "MÜLLER", "NORTE"}},
        {"MAR", "MAR", {"MAR"}},                       // not MARINA, which starts the same
        {"A", "M", {"MAR", "MARINA", "MÜLLER"}},       // "Ü" sorts after the "Ú" of the bound
        {"MARI", "N", {"MARINA", "MÜLLER", "NORTE"}},
    };
    for (const Caso& c : casos) {
        // Labels any failure with the bounds of the case that produced it.
        SCOPED_TRACE(std::string(c.desde) + " - " + c.hasta);
        ASSERT_TRUE(Listar(c.desde, c.hasta));
        QStringList esperado;
        for (const QString& g : c.grupos) esperado << "Comunitat: " + T(g.toUtf8().constData());
        EXPECT_EQ(Grupos(), esperado);
    }
    // These texts come from the last case, MARI to N.
    const QStringList t = Textos();
    EXPECT_TRUE(t.contains("LLISTAT DE PROPIETARIS"));
    // Each community listed has exactly two owners, so every group counts 2.
    EXPECT_TRUE(t.contains("Numero de propietaris: 2"));
    EXPECT_TRUE(t.filter("FINCAS VELA SL").size() > 0);
}

TEST_F(ListadoPropietarios, PorNombreOPorNumeroDePropietario) {
    // In name order ALONSO comes before ZAPATA, and in number order 1 also comes before 2. Both
    // orders agree until the update below.
    ASSERT_TRUE(Listar("MAR", "MAR"));
    const QStringList porNombre = Textos().filter(QRegularExpression("^(ALONSO|ZAPATA) MAR$"));
    EXPECT_EQ(porNombre, (QStringList{"ALONSO MAR", "ZAPATA MAR"}));
    ASSERT_TRUE(Listar("MAR", "MAR", true));
    EXPECT_EQ(Textos().filter(QRegularExpression("^(ALONSO|ZAPATA) MAR$")), (QStringList{"ALONSO MAR", "ZAPATA MAR"}));
    // With ALONSO now numbered 3, number order puts ZAPATA (2) first while name order still would
    // not.
    Ejecutar("UPDATE CLIENTES SET CODIGOCLIENTE = 3 WHERE APEYNOM = 'ALONSO MAR'");
    commit();
    ASSERT_TRUE(Listar("MAR", "MAR", true));
    EXPECT_EQ(Textos().filter(QRegularExpression("^(ALONSO|ZAPATA) MAR$")), (QStringList{"ZAPATA MAR", "ALONSO MAR"}));
}

TEST_F(ListadoPropietarios, SinComunidadesActivasNoSeImprimeNada) {
    Respondedor r;
    // Two OK answers are queued, one for each message: one from the range and one from the direct
    // listing.
    r.responder(mrOk).responder(mrOk);
    EXPECT_FALSE(Listar("MARTE", "MARTE"));
    // MARTE is the only community in range and it is inactive, so both paths show the no-records
    // confirmation and no report.
    Entradas::AbrirListadoPropietariosComunidad(5);
    EXPECT_TRUE(mostrados.empty());
    ASSERT_EQ(r.numVistos(), 2);
    EXPECT_EQ(r.ultimo().texto, T(kSinRegistros));
    EXPECT_EQ(r.ultimo().tipo, tmConfirmacion);
}

TEST_F(ListadoPropietarios, ListadoDirectoDeUnaComunidad) {
    // Listing community 3 directly gives one report holding only its own group.
    Entradas::AbrirListadoPropietariosComunidad(3);
    ASSERT_EQ(mostrados.size(), 1u);
    EXPECT_EQ(Grupos(), QStringList{T("Comunitat: MÜLLER")});
}
