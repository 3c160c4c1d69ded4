// Every receipt layout, laid out for a receipt whose names and addresses fill their columns:
// no printed text runs over another, across the edge of a box, or under a rule.
#include "AyudaImpresion.h"
#include "ReglasImpresionMasiva.h"
#include "uimprimirRecibo.h"

namespace {

// A text, picture or code with something to show; lines and boxes are checked against them.
bool visible(const ElementoPagina& e) {
    // Only texts with non-blank content, images that are not null, and QR or bar codes count as
    // visible. Boxes and lines are not visible, so they are only checked against visible elements
    // or as a rule against a box. A text of just " " is ignored, so it may lie over another text.
    switch (e.tipo) {
    case ObjetoPlantilla::Texto: return !e.texto.trimmed().isEmpty();
    case ObjetoPlantilla::Imagen: return !e.imagen.isNull();
    case ObjetoPlantilla::QR:
    case ObjetoPlantilla::Barras: return true;
    default: return false;
    }
}

// Failure label: the type, or the first 40 characters of a text, followed by the rectangle's
// position and size to one decimal.
QString describir(const ElementoPagina& e) {
    const QString que = e.tipo == ObjetoPlantilla::Texto   ? "\"" + e.texto.left(40) + "\""
                        : e.tipo == ObjetoPlantilla::Caja  ? QStringLiteral("caja")
                        : e.tipo == ObjetoPlantilla::Linea ? QStringLiteral("linea")
                                                           : QStringLiteral("imagen/codigo");
    return QString("%1 (%2,%3 %4x%5)").arg(que).arg(e.r.x(), 0, 'f', 1).arg(e.r.y(), 0, 'f', 1)
        .arg(e.r.width(), 0, 'f', 1).arg(e.r.height(), 0, 'f', 1);
}

// The overlaps of one page. Two rectangles meeting at an edge (within a tenth of a mm) do not
// overlap; a text inside a box is what the box is for, one across its edge is not.
QStringList Solapes(const PaginaInforme& p) {
    constexpr double tol = 0.1;
    // Two rectangles overlap only if their intersection is wider and taller than tol. For example,
    // (0,0,50,4) and (0,4,50,4) meet in a strip of height 0 and pass. (0,0,50,5) and (40,4,50,4)
    // share 10 by 1 and are flagged.
    auto cruzan = [](const QRectF& a, const QRectF& b) {
        const QRectF i = a.intersected(b);
        return i.width() > tol && i.height() > tol;
    };
    auto cruzaLinea = [](const QRectF& linea, const QRectF& b) {
        // A rule is a segment (horizontal or vertical): it crosses whatever it passes through.
        const QRectF l = linea.normalized().adjusted(-0.01, -0.01, 0.01, 0.01);
        // The element is shrunk by tol, so a rule along its edge does not count. A rule at y 10
        // under a text spanning y 10 to 15 passes; one at y 12 crosses it.
        const QRectF dentro = b.adjusted(tol, tol, -tol, -tol);
        return l.intersects(dentro);
    };
    // The box is grown by tol, so a text flush with its border still counts as inside.
    auto contiene = [](const QRectF& caja, const QRectF& r) { return caja.adjusted(-tol, -tol, tol, tol).contains(r); };
    auto dentro = [](const QRectF& caja, const QPointF& p) { return caja.adjusted(-tol, -tol, tol, tol).contains(p); };
    QStringList r;
    const auto& el = p.elementos;
    // Each unordered pair is checked once, with j starting after i.
    for (int i = 0; i < el.size(); ++i) {
        for (int j = i + 1; j < el.size(); ++j) {
            const ElementoPagina &a = el[i], &b = el[j];
            const bool va = visible(a), vb = visible(b);
            bool mal = false;
            if (va && vb) mal = cruzan(a.r, b.r);
            else if (va || vb) {
                const ElementoPagina& v = va ? a : b;
                const ElementoPagina& o = va ? b : a;
                // A visible element clashes with a box only when it crosses it without lying
                // wholly inside. For example, a text at (0,12,50,5) against a box starting at x 10
                // crosses it by 40 by 5 and starts outside, so it is flagged.
                if (o.tipo == ObjetoPlantilla::Caja) mal = cruzan(v.r, o.r) && !contiene(o.r, v.r);
                // A visible element paired with anything other than a box or a line is left as not
                // overlapping.
                if (o.tipo == ObjetoPlantilla::Linea) mal = cruzaLinea(o.r, v.r);
            } else if (a.tipo != b.tipo && (a.tipo == ObjetoPlantilla::Linea || b.tipo == ObjetoPlantilla::Linea)) {
                // A rule that starts outside a box and ends inside it runs into it.
                const ElementoPagina& l = a.tipo == ObjetoPlantilla::Linea ? a : b;
                const ElementoPagina& c = a.tipo == ObjetoPlantilla::Linea ? b : a;
                // A rule and a box clash when the rule crosses the box and at least one end lies
                // outside it. The rule from (0,10) to (70,10) against the box (60,0,40,20) is
                // flagged; the rule from (5,10) to (75,10) inside (0,0,80,20) is not.
                if (c.tipo == ObjetoPlantilla::Caja) mal = cruzaLinea(l.r, c.r) && !(dentro(c.r, l.r.topLeft()) && dentro(c.r, l.r.bottomRight()));
            }
            if (mal) r << describir(a) + " / " + describir(b);
        }
    }
    return r;
}

// The parameter is the name of the layout to print.
class Disposicion : public Impresion, public ::testing::WithParamInterface<const char*> {
protected:
    // Every name, address, remittance and concept is filled near its longest, so the layouts are
    // tested at their fullest.
    void SetUp() override {
        Impresion::SetUp();
        instalarPlantillas();
        ejecutar("UPDATE EMPRESA SET NOMBRE = 'ADMINISTRACIONES DE FINCAS Y PATRIMONIOS MEDITERRANEO SL', "
                 "CIF = 'B12345678'");
        comunidad({1, QString::fromUtf8("C.P. RESIDENCIAL MONTEMAYOR DE LAS ROSAS"), true, true, "87654321",
                   "2", 15, 501});
        const int f = finca(1, 1, QString::fromUtf8("ESC. IZQ. 12º B"));
        const int c = propietario(1, 3, "MARTINEZ DE LA FUENTE Y BALLESTEROS, MARIA PILAR");
        const int rem = remesa(1, "CUOTAS ORDINARIAS SEGUNDO TRIMESTRE Y DERRAMA");
        Recibo r{1, rem, c, "MARTINEZ DE LA FUENTE Y BALLESTEROS, MARIA PILAR", "0000004711"};
        r.emision = QDate(2025, 4, 1);
        r.cuentaCobro = 501;
        r.banco = "2100";
        // Eight lines of 1234.56 each, so every concept row of a layout holds text.
        for (int i = 0; i < 8; ++i)
            r.items.push_back({f, QString("CUOTA ORDINARIA DE MANTENIMIENTO %1").arg(i + 1), "1234.56"});
        rec = recibo(r);
        // The owner's address is written on the receipt row after the receipt is created, with
        // accented words in the street and town.
        ejecutar("UPDATE VOLUNTA SET DIRSIGLA = 'AV', DIR = :p1, DIRNUM = '1234', DIRPISO = '12', DIRLETRA = 'IZ', "
                 "POBLACION = :p2, PROVINCIA = :p3, CODPOSTAL = '46024' WHERE CODRECAUDACION = :p4",
                 {QString::fromUtf8("DE LOS REYES CATÓLICOS Y DEL DOCTOR GÓMEZ FERRER"),
                  QString::fromUtf8("SAN MARTÍN DE LA VEGA DEL ALBE"), "SANTA CRUZ DE TENERIFE", rec});
    }
    int rec = 0;
};

}  // namespace

TEST_P(Disposicion, NingunTextoSeMontaSobreOtro) {
    const QString formato = GetParam();
    // Reciboesp is printed only through mass printing, which must report one receipt. Every other
    // layout prints receipt rec alone.
    if (formato == "Reciboesp") {
        FiltroImpresion f;
        ASSERT_EQ(ImprimirRecibosMasivos(f, 8, {}), 1);
    } else {
        ASSERT_TRUE(ImprimirRecibo(rec, formato));
    }
    // Exactly one report must have been shown, and it must contain the owner's name. Each page is
    // then checked for overlaps, and no message may have been shown.
    ASSERT_EQ(mostrados.size(), 1u);
    const InformePreparado& inf = mostrados[0];
    ASSERT_GE(inf.numPaginas(), 1);
    EXPECT_GE(inf.buscar("MARTINEZ DE LA FUENTE"), 0);
    for (int i = 0; i < inf.numPaginas(); ++i) {
        const QStringList s = Solapes(inf.paginas[i]);
        EXPECT_TRUE(s.isEmpty()) << "page " << i + 1 << ":\n  " << s.join("\n  ").toStdString();
    }
    EXPECT_EQ(resp->numVistos(), 0);
}

// Each instance is named after its layout, so a failure names the format.
INSTANTIATE_TEST_SUITE_P(Recibos, Disposicion,
                         ::testing::Values("recibo", "recibobordes", "reciboA4", "reciboMatricial", "ReciboSimple",
                                           "recibo57", "recibobordes2", "recibo3en1", "Reciboesp", "reciboA4Tornavela",
                                           "recibopresupuesto"),
                         [](const auto& i) { return std::string(i.param); });

TEST(Solapes, DistingueLoQueSeMontaDeLoQueSoloSeToca) {
    // The check itself, on hand-made pages.
    auto texto = [](double x, double y, double w, double h, const char* t) {
        ElementoPagina e;
        e.tipo = ObjetoPlantilla::Texto;
        e.r = QRectF(x, y, w, h);
        e.texto = t;
        return e;
    };
    auto otro = [](ObjetoPlantilla::Tipo tipo, double x, double y, double w, double h) {
        ElementoPagina e;
        e.tipo = tipo;
        e.r = QRectF(x, y, w, h);
        return e;
    };
    struct Caso { const char* nombre; QVector<ElementoPagina> el; bool solapa; };
    const Caso casos[] = {
        {"textos seguidos", {texto(0, 0, 50, 4, "A"), texto(0, 4, 50, 4, "B")}, false},
        {"textos montados", {texto(0, 0, 50, 5, "A"), texto(40, 4, 50, 4, "B")}, true},
        {"texto vacio encima", {texto(0, 0, 50, 5, "A"), texto(0, 0, 50, 5, " ")}, false},
        {"texto dentro de caja", {otro(ObjetoPlantilla::Caja, 0, 0, 80, 20), texto(2, 2, 70, 5, "A")}, false},
        {"texto sobre el borde de una caja", {otro(ObjetoPlantilla::Caja, 10, 0, 80, 20), texto(0, 12, 50, 5, "A")}, true},
        {"linea bajo un texto", {texto(0, 10, 50, 5, "A"), otro(ObjetoPlantilla::Linea, 0, 10, 70, 0)}, false},
        {"linea cruzando un texto", {texto(0, 10, 50, 5, "A"), otro(ObjetoPlantilla::Linea, 0, 12, 70, 0)}, true},
        {"linea que entra en una caja", {otro(ObjetoPlantilla::Caja, 60, 0, 40, 20), otro(ObjetoPlantilla::Linea, 0, 10, 70, 0)}, true},
        {"linea dentro de una caja", {otro(ObjetoPlantilla::Caja, 0, 0, 80, 20), otro(ObjetoPlantilla::Linea, 5, 10, 70, 0)}, false},
    };
    // Each case gets a page of its own. Solapes must return something exactly for the cases marked
    // as overlapping.
    for (const Caso& c : casos) {
        PaginaInforme p;
        p.elementos = c.el;
        EXPECT_EQ(!Solapes(p).isEmpty(), c.solapa) << c.nombre;
    }
}
