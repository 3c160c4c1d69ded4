// The records of the invoice register without a server: amounts, dates and time offsets as the
// records write them, the fingerprint texts and their hashes (worked out apart, with another
// SHA-256 tool), the breakdown adding up, the escaping of free texts, the element order and
// namespaces of the envelopes, and the previous link as the database hands it.
#include "AyudaVerifactu.h"
#include "ReglasVerifactu.h"
#include "SistemaFacturacion.h"
#include <QTimeZone>
#include <QXmlStreamReader>

namespace SF = SistemaFacturacion;

namespace {

// Builds a date-time with a fixed UTC offset given in seconds, so the written stamp does not
// depend on the machine's zone; for example, -(3 * 3600 + 1800) = -12600 seconds is written as
// -03:30.
QDateTime En(int y, int mo, int d, int h, int mi, int s, int desfaseSegundos) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone(desfaseSegundos));
}

// The elements of an XML text as "namespace|local name" paths below the root, in document
// order, with their texts.
struct Elemento {
    // The path starts at the root's local name, for example
    // "Envelope/Body/RegFactuSistemaFacturacion". Prefixes are dropped because the reader's name()
    // is the local name.
    QString ruta;   // local names joined by "/"
    // The namespace URI as the reader resolved it, so the checks compare namespaces and not the
    // prefixes the envelope happens to use.
    QString ns;
    // All non-whitespace character data of the element, concatenated, with the predefined entities
    // already resolved by the reader (it holds "&", not "&amp;").
    QString texto;
};
// Keeps a stack of the open local names: each start tag pushes a name and records the joined path,
// and each end tag pops one. Text goes to the element started most recently, which for a leaf is
// the element that holds it. Whitespace-only text is skipped so that indentation is not recorded.
std::vector<Elemento> Elementos(const QString& xml) {
    std::vector<Elemento> r;
    QXmlStreamReader x(xml);
    QStringList pila;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            pila << x.name().toString();
            r.push_back({pila.join('/'), x.namespaceUri().toString(), {}});
        } else if (x.isCharacters() && !x.isWhitespace() && !r.empty()) {
            r.back().texto += x.text().toString();
        } else if (x.isEndElement()) {
            pila.removeLast();
        }
    }
    // A parse error fails the test, but the elements read up to that point are still returned.
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return r;
}
// The local names of the children of the first element at that path, in order, joined by ",".
std::string Hijos(const std::vector<Elemento>& es, const QString& ruta) {
    QStringList r;
    // A direct child has one more "/" than the parent path; under "Envelope/Body" (1 slash), the
    // children have 2.
    const int nivel = ruta.count('/') + 1;
    size_t i = 0;
    while (i < es.size() && es[i].ruta != ruta) ++i;
    // The scan starts just after the first element with that path and stops at the first element
    // outside its subtree, so only that element's children are listed, and the level check drops
    // grandchildren. If the path is absent, i has run past the end and the result is "".
    for (++i; i < es.size() && es[i].ruta.startsWith(ruta + "/"); ++i)
        if (es[i].ruta.count('/') == nivel) r << es[i].ruta.section('/', -1);
    return r.join(',').toStdString();
}
// Joins the expected names the same way Hijos does, so a mismatch prints both orders side by side.
std::string Lista(const QStringList& l) { return l.join(',').toStdString(); }
// Returns the text of the first element with that path, or a marker that no real text equals, so a
// missing element fails visibly.
QString Texto(const std::vector<Elemento>& es, const QString& ruta) {
    for (const Elemento& e : es)
        if (e.ruta == ruta) return e.texto;
    return "<ausente>";
}

// The blanks around the tax id check the trimming: the fingerprint and the NIF elements expect
// "B12345678". The name is held already escaped once, and the envelope must not escape it again.
ConfigVerifactu Config(const QString& tipo = "F1") {
    ConfigVerifactu c;
    c.obligada = true;
    c.tipoFactura = tipo;
    c.impuesto = "01";
    c.cif = " B12345678 ";
    c.nombre = "PEREZ &amp; <GARCIA> SL";   // as CargarConfigVerifactu holds "PEREZ & <GARCIA> SL"
    return c;
}
// Fills every field that the envelope test expects, in order, under SistemaInformatico. codigoqr
// is the base that the QR parameters are appended to.
TRegistroSistemaInformatico Sistema() {
    TRegistroSistemaInformatico s;
    s.NombreRazon = "PRODUCTOR SL";
    s.NIF = "A11111111";
    s.NombreSistemaInformatico = "TornaVela";
    s.IdSistemaInformatico = "TV";
    s.Version = "1.0";
    s.NumeroInstalacion = "0001";
    s.TipoUsoPosibleSoloVerifactu = "N";
    s.TipoUsoPosibleMultiOT = "S";
    s.IndicadorMultiplesOT = "N";
    s.codigoqr = "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQR";
    return s;
}
// Invoice 00001 dated 2025-03-05, with a recipient community whose name has a trailing blank and
// markup characters and whose NIF has a leading blank; the envelope must carry both trimmed and
// escaped.
FacturaVerifactu Factura(std::vector<LineaFactura> lineas) {
    FacturaVerifactu f;
    f.codfactura = 7;
    f.numero = "00001";
    f.fecha = QDate(2025, 3, 5);
    f.hayComunidad = true;
    f.nombreComunidad = "CDAD. SOL & <LUNA> ";
    f.nifComunidad = " H12345678";
    f.lineas = std::move(lineas);
    return f;
}
// The arguments are, in order, the rate, the taxable base and the VAT quota, as the breakdown
// cases read them back (rate:base:quota).
LineaFactura L(const char* tipo, const char* base, const char* iva) { return {Money::of(tipo), Money::of(base), Money::of(iva)}; }

// kA is the expected fingerprint of the first registration; kB is that of the second, which is
// chained to kA. Both are reused as the previous link in later records.
const char* kA = "95CD3C7BC7979EDEB1D95F4527A4FB075B70D4A5AD089574838F4D86EADFC3AA";
const char* kB = "D1DB4436C466C5E097CDEE7872C14DB75323ED90453EDC90E60FC14CAB3D01B8";

}  // namespace

TEST(Huella, EjemploDeLaAgenciaYEncadenados) {
    // The agency's first worked example.
    const QString primero = TextoHuellaAlta("89890001K", "12345678/G33", "01-01-2024", "F1", Money::of("12.35"),
                                            Money::of("123.45"), "", "2024-01-01T19:20:30+01:00");
    // For the first record of a chain the previous Huella is empty, and the fields are joined as
    // name=value pairs with "&".
    EXPECT_EQ(primero, "IDEmisorFactura=89890001K&NumSerieFactura=12345678/G33&FechaExpedicionFactura=01-01-2024"
                       "&TipoFactura=F1&CuotaTotal=12.35&ImporteTotal=123.45&Huella=&FechaHoraHusoGenRegistro="
                       "2024-01-01T19:20:30+01:00");
    // The digest is compared as uppercase hexadecimal.
    EXPECT_EQ(HuellaSHA256(primero), "3C464DAF61ACB827C65FDA19F352A4E3BDC2C640E9E9FC4CC058073F38F12F60");

    // Registration, chained registration, correction and cancellation through the builders.
    const FacturaVerifactu f = Factura({L("21", "100", "21")});
    // An empty link makes this the first record. The quota is 21 and the total is 100 + 21 = 121,
    // both in short form, while the QR below writes 121.00.
    RegistroVerifactu a = ConstruirAlta(Config(), Sistema(), f, {}, En(2025, 3, 5, 10, 0, 0, 3600));
    EXPECT_EQ(a.movimiento, "alta");
    // The tax id is trimmed, the date is written dd-mm-yyyy and the 3600-second offset becomes
    // +01:00.
    EXPECT_EQ(a.textoHuella, "IDEmisorFactura=B12345678&NumSerieFactura=00001&FechaExpedicionFactura=05-03-2025"
                             "&TipoFactura=F1&CuotaTotal=21&ImporteTotal=121&Huella=&FechaHoraHusoGenRegistro="
                             "2025-03-05T10:00:00+01:00");
    EXPECT_EQ(a.huella, kA);
    // The QR appends nif, numserie, fecha and importe (two decimals) to the system's codigoqr.
    EXPECT_EQ(a.codigoQR, "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQR?nif=B12345678"
                          "&numserie=00001&fecha=05-03-2025&importe=121.00");

    FacturaVerifactu g = Factura({L("21", "1222", "12.5")});
    g.numero = "00002";
    // The previous fingerprint as a CHAR column could hand it, with blanks: trimmed first.
    const EslabonAnterior tras{QString(kA) + "  ", "B12345678", "05-03-2025", "00001"};
    // The negative offset checks that the stamp inside the chained fingerprint is written as
    // -03:30.
    RegistroVerifactu b = ConstruirAlta(Config(), Sistema(), g, tras, En(2025, 10, 1, 9, 30, 0, -(3 * 3600 + 1800)));
    EXPECT_EQ(b.huella, kB) << b.textoHuella.toStdString();

    FacturaVerifactu s = Factura({L("0", "-3", "0")});
    // With one record already accepted, a new registration becomes a subsanacion even though
    // estado is not set.
    s.registrosAceptados = 1;
    RegistroVerifactu c = ConstruirAlta(Config("F2"), Sistema(), s, {kB, "B12345678", "05-03-2025", "00002"},
                                        En(2025, 3, 5, 10, 0, 0, 3600));
    EXPECT_EQ(c.movimiento, "subsanacion");
    EXPECT_EQ(c.huella, "535517E429303622EB9BE6FDA0B3169F4AC6BD7F7F939DA61AA11DCB615D4D8B") << c.textoHuella.toStdString();

    RegistroVerifactu n = ConstruirAnulacion(Config(), Sistema(), f, {kB, "B12345678", "05-03-2025", "00002"},
                                             En(2025, 10, 1, 7, 30, 0, 0));
    // A cancellation hashes the ...Anulada identifiers, the previous fingerprint and the stamp,
    // with no amounts or type; a zero offset is written as Z.
    EXPECT_EQ(n.textoHuella, QString("IDEmisorFacturaAnulada=B12345678&NumSerieFacturaAnulada=00001"
                                     "&FechaExpedicionFacturaAnulada=05-03-2025&Huella=%1"
                                     "&FechaHoraHusoGenRegistro=2025-10-01T07:30:00Z").arg(kB));
    EXPECT_EQ(n.huella, "E29CC63181C605BFD68F310A8722B2B7CF846D50D26A63E26A4050D05872330E");
}

// ImporteCorto drops trailing zeros ("1234.50" to "1234.5", "-3.00" to "-3") and keeps "0.0001".
// ImportePunto always writes two decimals, so "0.0001" becomes "0.00".
TEST(Huella, ImportesFechasYMarcasDeTiempo) {
    const struct {
        const char* importe;
        const char* corto;
        const char* punto;
    } importes[] = {{"21", "21", "21.00"}, {"12.5", "12.5", "12.50"}, {"0", "0", "0.00"},
                    {"1234.50", "1234.5", "1234.50"}, {"-3.00", "-3", "-3.00"}, {"0.0001", "0.0001", "0.00"}};
    for (const auto& c : importes) {
        EXPECT_EQ(ImporteCorto(Money::of(c.importe)), c.corto) << c.importe;
        EXPECT_EQ(ImportePunto(Money::of(c.importe)), c.punto) << c.importe;
    }
    EXPECT_EQ(FechaExpedicion(QDate(2025, 3, 5)), "05-03-2025");
    // FechaGuiones only swaps the separators of a date already in day-month-year order.
    EXPECT_EQ(FechaGuiones("05/03/2025"), "05-03-2025");
    const struct {
        int desfase;
        const char* texto;
    } marcas[] = {{2 * 3600, "2025-10-01T09:30:00+02:00"},
                  {-(3 * 3600 + 1800), "2025-10-01T09:30:00-03:30"},
                  {0, "2025-10-01T09:30:00Z"}};
    for (const auto& m : marcas) {
        // The 789 milliseconds added must not show: the stamp keeps whole seconds.
        QDateTime t = En(2025, 10, 1, 9, 30, 0, m.desfase).addMSecs(789);   // milliseconds dropped
        EXPECT_EQ(MarcaTiempo(t), m.texto);
    }
}

// Worked case "21+10+0": the rate-21 lines give base 100 + 10 = 110 and quota 21 + 2.1 = 23.1;
// rate 10 gives 50/5; the 0-rate line goes to S2 with base 30. The quota is 28.1 and the total is
// 110 + 50 + 30 + 28.1 = 218.1. In that case the 21 group precedes the 10 group and S2 comes last.
TEST(Huella, DesgloseSumaLosTotales) {
    const struct {
        const char* caso;
        std::vector<LineaFactura> lineas;
        // Each expected group is written as calificacion:rate:base:quota in short form, matching
        // the formatting done in the loop below.
        QStringList detalle;   // calificacion:tipo:base:cuota
        const char* cuota;
        const char* total;
    } casos[] = {
        {"21+10+0", {L("10", "50", "5"), L("21", "100", "21"), L("0", "30", "0"), L("21", "10", "2.1")},
         {"S1:21:110:23.1", "S1:10:50:5", "S2:0:30:0"}, "28.1", "218.1"},
        {"todas gravadas", {L("21", "100", "21")}, {"S1:21:100:21"}, "21", "121"},
        {"ninguna gravada", {L("0", "100", "0")}, {"S2:0:100:0"}, "0", "100"},
        // Every untaxed base is reported, whatever rate the line carries.
        {"dos grupos exentos", {L("0", "40", "0"), L("10", "60", "0")}, {"S2:0:100:0"}, "0", "100"},
        {"sin lineas", {}, {}, "0", "0"},
        // A negative taxed line (a credit) counts in its rate's group.
        {"linea negativa", {L("21", "100", "21"), L("21", "-10", "-2.1")}, {"S1:21:90:18.9"}, "18.9", "108.9"},
    };
    for (const auto& c : casos) {
        // "01" is the same tax code that Config sets.
        const ImportesFactura imp = CalcularImportes(c.lineas, "01");
        QStringList r;
        Money base, cuota;
        for (const DetalleDesglose& d : imp.desglose) {
            r << QString("%1:%2:%3:%4").arg(d.calificacion, ImporteCorto(d.tipo), ImporteCorto(d.base), ImporteCorto(d.cuota));
            base += d.base;
            cuota += d.cuota;
        }
        EXPECT_EQ(r, c.detalle) << c.caso;
        EXPECT_EQ(ImporteCorto(imp.cuotaTotal), c.cuota) << c.caso;
        EXPECT_EQ(ImporteCorto(imp.importeTotal()), c.total) << c.caso;
        // The group bases plus the group quotas must give importeTotal(), and the group quotas
        // alone must give cuotaTotal, so no line is lost or counted twice between the groups and
        // the totals.
        EXPECT_EQ(base + cuota, imp.importeTotal()) << c.caso;   // the breakdown adds up
        EXPECT_EQ(cuota, imp.cuotaTotal) << c.caso;
    }
}

TEST(Sobre, AltaEnElOrdenYEspaciosDeNombres) {
    const FacturaVerifactu f = Factura({L("21", "100", "21"), L("0", "30", "0")});
    const RegistroVerifactu r = ConstruirAlta(Config(), Sistema(), f, {}, En(2025, 3, 5, 10, 0, 0, 3600));
    // The declaration carries no encoding attribute; only its first 60 characters are inspected.
    EXPECT_TRUE(r.xml.startsWith("<?xml version=\"1.0\"?>")) << r.xml.left(60).toStdString();
    EXPECT_FALSE(r.xml.left(60).contains("encoding"));
    const auto es = Elementos(r.xml);
    ASSERT_FALSE(es.empty());
    EXPECT_EQ(es[0].ruta, "Envelope");
    // Only the root is checked here for the SOAP namespace; the loop below covers the elements
    // under the body's payload.
    EXPECT_EQ(es[0].ns, SF::kNsSoap);
    EXPECT_EQ(Hijos(es, "Envelope"), Lista(QStringList{"Body"}));
    EXPECT_EQ(Hijos(es, "Envelope/Body"), Lista(QStringList{"RegFactuSistemaFacturacion"}));
    const QString raiz = "Envelope/Body/RegFactuSistemaFacturacion";
    EXPECT_EQ(Hijos(es, raiz), Lista(QStringList{"Cabecera", "RegistroFactura"}));
    EXPECT_EQ(Hijos(es, raiz + "/RegistroFactura/RegistroAlta"), Lista(QStringList{"IDVersion", "IDFactura", "NombreRazonEmisor", "TipoFactura", "DescripcionOperacion",
                           "Destinatarios", "Desglose", "CuotaTotal", "ImporteTotal", "Encadenamiento",
                           "SistemaInformatico", "FechaHoraHusoGenRegistro", "TipoHuella", "Huella"}));
    const QString alta = raiz + "/RegistroFactura/RegistroAlta";
    EXPECT_EQ(Hijos(es, alta + "/SistemaInformatico"), Lista(QStringList{"NombreRazon", "NIF", "NombreSistemaInformatico", "IdSistemaInformatico", "Version",
                           "NumeroInstalacion", "TipoUsoPosibleSoloVerifactu", "TipoUsoPosibleMultiOT",
                           "IndicadorMultiplesOT"}));
    EXPECT_EQ(Hijos(es, alta + "/Desglose/DetalleDesglose"), Lista(QStringList{"Impuesto", "ClaveRegimen", "CalificacionOperacion", "TipoImpositivo",
                           "BaseImponibleOimporteNoSujeto", "CuotaRepercutida"}));
    // section(3, 3) is the fourth path segment, empty for Envelope, Body and the payload root. The
    // payload root, Cabecera and RegistroFactura must be in kNsLR, and every element deeper than
    // these in kNsSI.
    for (const Elemento& e : es) {
        const QString top = e.ruta.section('/', 3, 3);
        if (e.ruta == raiz || e.ruta == raiz + "/Cabecera" || e.ruta == raiz + "/RegistroFactura")
            EXPECT_EQ(e.ns, SF::kNsLR) << e.ruta.toStdString();
        else if (!top.isEmpty())
            EXPECT_EQ(e.ns, SF::kNsSI) << e.ruta.toStdString();
    }
    // Free texts escaped once: the issuer held with "&amp;" and the community as typed.
    EXPECT_EQ(Texto(es, raiz + "/Cabecera/ObligadoEmision/NombreRazon"), "PEREZ & <GARCIA> SL");
    EXPECT_EQ(Texto(es, alta + "/NombreRazonEmisor"), "PEREZ & <GARCIA> SL");
    EXPECT_EQ(Texto(es, alta + "/Destinatarios/IDDestinatario/NombreRazon"), "CDAD. SOL & <LUNA>");
    EXPECT_EQ(Texto(es, alta + "/Destinatarios/IDDestinatario/NIF"), "H12345678");
    // In the raw XML, "&" and "<" appear escaped exactly once, and the next check rules out a
    // double escape.
    EXPECT_TRUE(r.xml.contains("PEREZ &amp; &lt;GARCIA")) << r.xml.toStdString();
    EXPECT_FALSE(r.xml.contains("&amp;amp;"));
    EXPECT_EQ(Texto(es, raiz + "/Cabecera/ObligadoEmision/NIF"), "B12345678");
    // With no previous link, the chaining holds only PrimerRegistro = S.
    EXPECT_EQ(Texto(es, alta + "/Encadenamiento/PrimerRegistro"), "S");
    EXPECT_EQ(Texto(es, alta + "/Huella"), r.huella);
    EXPECT_EQ(Texto(es, alta + "/TipoHuella"), "01");
    EXPECT_EQ(Texto(es, alta + "/IDVersion"), "1.0");
    EXPECT_EQ(Texto(es, alta + "/DescripcionOperacion"), "Servicios");
    EXPECT_EQ(Texto(es, alta + "/CuotaTotal"), "21");
    // 100 + 30 bases plus the 21 quota give 151.
    EXPECT_EQ(Texto(es, alta + "/ImporteTotal"), "151");
    EXPECT_TRUE(r.xml.contains("<sum1:CalificacionOperacion>S2</sum1:CalificacionOperacion>"));
    // Inside the breakdown, the quota is written with two decimals, unlike CuotaTotal above.
    EXPECT_TRUE(r.xml.contains("<sum1:CuotaRepercutida>0.00</sum1:CuotaRepercutida>"));
}

TEST(Sobre, SimplificadaSubsanacionYAnulacion) {
    FacturaVerifactu f = Factura({L("21", "100", "21")});
    // With no accepted records, the "duplicado" state still yields a subsanacion, which adds
    // Subsanacion = S.
    f.estado = "duplicado";
    const EslabonAnterior ant{kA, "B12345678", "05-03-2025", "00001"};
    const auto es = Elementos(ConstruirAlta(Config("F2"), Sistema(), f, ant, En(2025, 3, 5, 10, 0, 0, 3600)).xml);
    const QString alta = "Envelope/Body/RegFactuSistemaFacturacion/RegistroFactura/RegistroAlta";
    // Only the leading part of the child list is compared, up to the length of the expected
    // string. Type F2 puts FacturaSinIdentifDestinatarioArt61d = S where an F1 carries
    // Destinatarios.
    EXPECT_EQ(Hijos(es, alta).substr(0, Lista(QStringList{"IDVersion", "IDFactura", "NombreRazonEmisor", "Subsanacion", "TipoFactura", "DescripcionOperacion", "FacturaSinIdentifDestinatarioArt61d", "Desglose"}).size()), Lista(QStringList{"IDVersion", "IDFactura", "NombreRazonEmisor", "Subsanacion", "TipoFactura",
                           "DescripcionOperacion", "FacturaSinIdentifDestinatarioArt61d", "Desglose"}));
    EXPECT_EQ(Texto(es, alta + "/Subsanacion"), "S");
    EXPECT_EQ(Texto(es, alta + "/FacturaSinIdentifDestinatarioArt61d"), "S");
    // With a previous link, the chaining names the previous issuer, number, date and fingerprint
    // in that order.
    EXPECT_EQ(Hijos(es, alta + "/Encadenamiento/RegistroAnterior"), Lista(QStringList{"IDEmisorFactura", "NumSerieFactura", "FechaExpedicionFactura", "Huella"}));
    EXPECT_EQ(Texto(es, alta + "/Encadenamiento/RegistroAnterior/Huella"), kA);

    // A cancellation: its own id elements, and the QR carries base + VAT, not the total that
    // nets the withholding.
    FacturaVerifactu g = Factura({L("21", "100", "21")});
    // A total of 106 differs from 100 + 21, so the QR check below can tell which amount was used.
    g.euroimporte = Money::of("106");
    const RegistroVerifactu n = ConstruirAnulacion(Config(), Sistema(), g, ant, En(2025, 3, 5, 10, 0, 0, 3600));
    const auto en = Elementos(n.xml);
    const QString anu = "Envelope/Body/RegFactuSistemaFacturacion/RegistroFactura/RegistroAnulacion";
    EXPECT_EQ(Hijos(en, anu), Lista(QStringList{"IDVersion", "IDFactura", "Encadenamiento", "SistemaInformatico",
                                            "FechaHoraHusoGenRegistro", "TipoHuella", "Huella"}));
    EXPECT_EQ(Hijos(en, anu + "/IDFactura"), Lista(QStringList{"IDEmisorFacturaAnulada", "NumSerieFacturaAnulada", "FechaExpedicionFacturaAnulada"}));
    // The header names the issuer by name and then by NIF.
    EXPECT_EQ(Hijos(en, "Envelope/Body/RegFactuSistemaFacturacion/Cabecera/ObligadoEmision"), Lista(QStringList{"NombreRazon", "NIF"}));
    EXPECT_TRUE(n.codigoQR.endsWith("&importe=121.00")) << n.codigoQR.toStdString();
    EXPECT_EQ(n.movimiento, "anulacion");
}

// With zero accepted records, an empty or "rechazado" state gives alta and "duplicado" gives
// subsanacion; one or two accepted records give subsanacion whatever the state.
TEST(Sobre, TipoDeRegistro) {
    const struct {
        int aceptados;
        const char* estado;
        const char* movimiento;
    } casos[] = {{0, "", "alta"},          {0, "rechazado", "alta"},        {0, "duplicado", "subsanacion"},
                 {1, "correcto", "subsanacion"}, {2, "anulada", "subsanacion"}};
    for (const auto& c : casos) {
        FacturaVerifactu f;
        f.registrosAceptados = c.aceptados;
        f.estado = c.estado;
        EXPECT_EQ(TipoMovimientoAlta(f), c.movimiento) << c.aceptados << " " << c.estado;
    }
}

// Runs against the test database that BdPrueba provides, through its dm and valor.
class ProcedimientoHuella : public BdPrueba {};

TEST_F(ProcedimientoHuella, UltimoEslabonDelEmisor) {
    // Runs one statement inside the fixture's transaction.
    auto ej = [](const QString& sql) { dm->NuevaConsulta(sql)->execute(); };
    // No settings: the first record.
    EXPECT_TRUE(DameHuellaAnterior(dm->datos, dm->transacion).primero());
    // The settings hold the tax id with blanks, yet they match the HUELLAS rows stored as 'B1'.
    ej("INSERT INTO VERIFACTU (CODIGO, EMPRESA_CIF) VALUES (1, ' B1 ')");
    EXPECT_TRUE(DameHuellaAnterior(dm->datos, dm->transacion).primero());
    ej("INSERT INTO HUELLAS (CODFACTURA, HUELLA, EMISORCIF, NUMEROFACTURA, FECHAEXPEDICION, MOVIMIENTO) "
       "VALUES (1, 'AAA', 'B1', '00001', '01-01-2026', 'alta')");
    ej("INSERT INTO HUELLAS (CODFACTURA, HUELLA, EMISORCIF, NUMEROFACTURA, FECHAEXPEDICION, MOVIMIENTO) "
       "VALUES (2, 'BBB', 'B2', '00002', '02-01-2026', 'alta')");
    ej("INSERT INTO HUELLAS (CODFACTURA, HUELLA, EMISORCIF, NUMEROFACTURA, FECHAEXPEDICION, MOVIMIENTO) "
       "VALUES (3, 'CCC', 'B1', '00003', '03-01-2026', 'alta')");
    // The inserts give no ID, so the key comes from the generator: 3 after three rows.
    EXPECT_EQ(valor("SELECT MAX(ID) FROM HUELLAS").toInt(), 3);   // keys from the generator
    // For issuer B1 the latest row is CCC (code 3); the later-inserted B2 row is skipped.
    EslabonAnterior e = DameHuellaAnterior(dm->datos, dm->transacion);
    EXPECT_EQ(e.huella, "CCC");
    EXPECT_EQ(e.emisor, "B1");
    EXPECT_EQ(e.numero, "00003");
    EXPECT_EQ(e.fechaExpedicion, "03-01-2026");
    // A new tax id starts a chain of its own.
    ej("UPDATE VERIFACTU SET EMPRESA_CIF = 'B3'");
    // B3 has no rows, so its chain starts fresh.
    EXPECT_TRUE(DameHuellaAnterior(dm->datos, dm->transacion).primero());
    ej("UPDATE VERIFACTU SET EMPRESA_CIF = 'B2'");
    // B2's only row is returned even though a B1 row was inserted after it.
    EXPECT_EQ(DameHuellaAnterior(dm->datos, dm->transacion).huella, "BBB");
}
