/*
 * Reads the issuer's settings from the VERIFACTU table and the installation's system data, loads
 * one fee invoice with its lines, and turns it into a registration or cancellation record: the
 * chained fingerprint text, its SHA-256 fingerprint, the SOAP envelope and the QR text. The
 * expected order is: configuration and system data, then LeerFacturaVerifactu, then
 * DameHuellaAnterior inside the same transaction, then ConstruirAlta or ConstruirAnulacion with
 * one timestamp. That timestamp goes into both the fingerprint text and the XML, so the two always
 * agree. The private Sobre class writes the envelope under fixed prefixes, and the small writers
 * fill its parts in document order.
 */
#include "ReglasVerifactu.h"
#include "Consulta.h"
#include "Procedimiento.h"
#include "SistemaFacturacion.h"
#include "moduloDatos.h"
#include <QUrl>
#include <QXmlStreamWriter>
#include <map>
#include <openssl/evp.h>

namespace SF = SistemaFacturacion;
namespace E = SistemaFacturacion::E;

// Process-wide copies of the configuration; in this code only CargarConfigVerifactu assigns them.
QString TipoFacturaVerifactu;
QString ImpuestoVerifactu;
QString CifEmisorVerifactu;
QString NombreEmisorVerifactu;
QDate FechaInicioVerifactu;

// Only the first VERIFACTU row by CODIGO is read. With no row the result is not obliged, has the
// VAT tax code, and leaves every other field empty. The issuer's name is kept with "&" escaped as
// "&amp;", and SinEntidad reverses that before the XML writer escapes it again.
ConfigVerifactu LeerConfigVerifactu(BaseDatos& db, Transaccion& tr) {
    ConfigVerifactu c;
    Consulta q(db, tr,
               "SELECT FIRST 1 EMPRESA_OBLIGADA, TIPOFACTURA, IMPUESTO, EMPRESA_CIF, EMPRESA_NOMBRE, FECHAINICIO "
               "FROM VERIFACTU ORDER BY CODIGO");
    // The tax code is set before the query opens, so a missing row still yields VAT.
    c.impuesto = SF::kImpuestoIva;
    if (!q.abrirPrimera()) return c;
    c.obligada = q["EMPRESA_OBLIGADA"].asString().trimmed() == "S";
    c.tipoFactura = q["TIPOFACTURA"].asString().trimmed();
    // Only the first two characters of IMPUESTO count; blank falls back to VAT.
    const QString impuesto = q["IMPUESTO"].asString().left(2).trimmed();
    c.impuesto = impuesto.isEmpty() ? QString(SF::kImpuestoIva) : impuesto;
    c.cif = q["EMPRESA_CIF"].asString();
    c.nombre = q["EMPRESA_NOMBRE"].asString().replace("&", "&amp;");
    c.fechaInicio = q["FECHAINICIO"].asDate();
    return c;
}

// Loads the configuration through the global data module's connection into the globals above and
// returns whether the company is obliged.
bool CargarConfigVerifactu() {
    const ConfigVerifactu c = LeerConfigVerifactu(dm->datos, dm->transacion);
    TipoFacturaVerifactu = c.tipoFactura;
    ImpuestoVerifactu = c.impuesto;
    CifEmisorVerifactu = c.cif;
    NombreEmisorVerifactu = c.nombre;
    FechaInicioVerifactu = c.fechaInicio;
    return c.obligada;
}

// Fills the eleven fields in the order of kAjustesSistema, so both lists must stay aligned entry
// for entry. Every field is read even after an empty one. The result names the first empty
// setting, or is nullopt when all eleven have a value.
std::optional<QString> LeerSistemaInformatico(const QString& carpetaBase, TRegistroSistemaInformatico& d) {
    QString* campos[11] = {&d.NombreRazon,
                           &d.NIF,
                           &d.NombreSistemaInformatico,
                           &d.IdSistemaInformatico,
                           &d.Version,
                           &d.NumeroInstalacion,
                           &d.TipoUsoPosibleSoloVerifactu,
                           &d.TipoUsoPosibleMultiOT,
                           &d.IndicadorMultiplesOT,
                           &d.codigoqr,
                           &d.link_verifactu};
    std::optional<QString> falta;
    for (int i = 0; i < 11; ++i) {
        *campos[i] = LeerAjusteInstalacion(carpetaBase, kAjustesSistema[i]);
        if (campos[i]->isEmpty() && !falta) falta = kAjustesSistema[i];
    }
    return falta;
}

// Hashes the UTF-8 bytes of the text and returns 64 uppercase hexadecimal characters.
QString HuellaSHA256(const QString& texto) {
    const QByteArray b = texto.toUtf8();
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(b.constData(), size_t(b.size()), md, &n, EVP_sha256(), nullptr);
    return QByteArray(reinterpret_cast<const char*>(md), int(n)).toHex().toUpper();
}

QString ImportePunto(Money importe) { return importe.toString(2); }

// Writes four decimals and then, only when the text has a point, strips trailing zeros and a bare
// point. For example "21.5000" becomes "21.5", "100.0000" becomes "100", and "-0.0000" becomes
// "-0", which is returned as "0".
QString ImporteCorto(Money importe) {
    QString s = importe.toString(4);
    if (s.contains('.')) {
        while (s.endsWith('0')) s.chop(1);
        if (s.endsWith('.')) s.chop(1);
    }
    return s == "-0" ? QString("0") : s;
}

// Replaces every slash, so "dd/MM/yyyy" becomes "dd-MM-yyyy".
QString FechaGuiones(const QString& fecha) { return QString(fecha).replace('/', '-'); }

// Formats as day-month-year with the day and month zero-padded to two digits and the year left as
// it is.
QString FechaExpedicion(const QDate& fecha) {
    return QString("%1-%2-%3").arg(fecha.day(), 2, 10, QChar('0')).arg(fecha.month(), 2, 10, QChar('0')).arg(fecha.year());
}

// Drops milliseconds and appends the UTC offset. An offset of 0 gives "Z". An offset of 3600 s
// gives 60 minutes, shown as "+01:00". An offset of -16200 s gives 270 minutes, shown as "-04:30".
QString MarcaTiempo(const QDateTime& momento) {
    const QDateTime m = momento.addMSecs(-momento.time().msec());
    const int desfase = m.offsetFromUtc();
    QString r = m.toString("yyyy-MM-dd'T'HH:mm:ss");
    if (desfase == 0) return r + "Z";
    const int minutos = std::abs(desfase) / 60;
    return r + QString("%1%2:%3")
                   .arg(desfase < 0 ? '-' : '+')
                   .arg(minutos / 60, 2, 10, QChar('0'))
                   .arg(minutos % 60, 2, 10, QChar('0'));
}

// Sums every line into the totals. Taxed lines are grouped by VAT percentage, highest first
// (std::greater), each group holding its summed base and VAT. All lines with no VAT form a single
// last entry whose tax code is always VAT, whatever `impuesto` is. Example: lines (21%,100,21),
// (21%,50,10.5), (0,30,0) give one 21 entry with base 150 and quota 31.5, then one entry with base
// 30.
ImportesFactura CalcularImportes(const std::vector<LineaFactura>& lineas, const QString& impuesto) {
    ImportesFactura r;
    std::map<Money, std::pair<Money, Money>, std::greater<>> gravadas;
    Money baseExenta;
    bool hayExenta = false;
    for (const LineaFactura& l : lineas) {
        r.cuotaTotal += l.iva;
        r.baseTotal += l.base;
        // The group is chosen by the VAT amount, not the percentage: a line at 21% whose VAT is
        // zero joins the untaxed entry.
        if (l.iva != Money()) {
            auto& g = gravadas[l.porcentajeIva];
            g.first += l.base;
            g.second += l.iva;
        } else {
            baseExenta += l.base;
            hayExenta = true;
        }
    }
    for (const auto& [tipo, g] : gravadas)
        r.desglose.push_back({impuesto, SF::kSujetaNoExenta, tipo, g.first, g.second});
    if (hayExenta) r.desglose.push_back({SF::kImpuestoIva, SF::kSujetaInversion, Money(), baseExenta, Money()});
    return r;
}

// Returns nullopt when the invoice row is missing. The LEFT JOIN keeps an invoice whose community
// row is gone, with hayComunidad false and empty name and NIF. ACEPTADOS counts the invoice's
// HUELLAS rows, which TipoMovimientoAlta relies on.
std::optional<FacturaVerifactu> LeerFacturaVerifactu(BaseDatos& db, Transaccion& tr, int codfactura) {
    Consulta q(db, tr,
               "SELECT F.CODFACTURA, F.NUMEROFACTURA, F.FECHAFACTURA, F.EUROIMPORTE, F.VERIFACTU_ESTADO, "
               "C.CODIGO AS COMUNIDAD, C.NOMBRE, C.NIF, "
               "(SELECT COUNT(*) FROM HUELLAS H WHERE H.CODFACTURA = F.CODFACTURA) AS ACEPTADOS "
               "FROM HONORARIO_FACTURAS F LEFT JOIN COMUNIDAD C ON C.CODIGO = F.CODCOMUNIDAD "
               "WHERE F.CODFACTURA = :CODFACTURA");
    q.bind("CODFACTURA", codfactura);
    if (!q.abrirPrimera()) return std::nullopt;
    FacturaVerifactu f;
    f.codfactura = codfactura;
    f.numero = q["NUMEROFACTURA"].asString();
    f.fecha = q["FECHAFACTURA"].asDate();
    f.euroimporte = q["EUROIMPORTE"].asMoney();
    f.estado = q["VERIFACTU_ESTADO"].asString();
    f.hayComunidad = !q["COMUNIDAD"].isNull();
    f.nombreComunidad = q["NOMBRE"].asString();
    f.nifComunidad = q["NIF"].asString();
    f.registrosAceptados = q["ACEPTADOS"].asInt();
    // Lines come in CODCONCEPTO order, and null percentage, base or VAT are read as 0.
    Consulta l(db, tr,
               "SELECT COALESCE(PORCENTAJE_IVA, 0) AS P, COALESCE(EUROPRINCIPAL, 0) AS B, COALESCE(EUROIVA, 0) AS I "
               "FROM HONORARIO_CONCEPTOS WHERE CODFACTURA = :CODFACTURA ORDER BY CODCONCEPTO");
    l.bind("CODFACTURA", codfactura);
    l.open();
    while (l.next()) f.lineas.push_back({l["P"].asMoney(), l["B"].asMoney(), l["I"].asMoney()});
    return f;
}

// Runs the procedure inside the caller's transaction and maps its four outputs into the link that
// the next record chains to.
EslabonAnterior DameHuellaAnterior(BaseDatos& db, Transaccion& tr) {
    Procedimiento p(db, tr, "DAME_HUELLA_ANTERIOR");
    p.ejecutar();
    return {p.salida("HUELLA").asString(), p.salida("EMISORCIF").asString(), p.salida("FECHAEXPEDICION").asString(),
            p.salida("NUMEROFACTURA").asString()};
}

// A correction is chosen when any fingerprint row exists for the invoice or its status, trimmed,
// is "duplicado". Otherwise the record is a first registration.
QString TipoMovimientoAlta(const FacturaVerifactu& f) {
    if (f.registrosAceptados > 0 || f.estado.trimmed() == "duplicado") return TextosVerifactu::kMovSubsanacion;
    return TextosVerifactu::kMovAlta;
}

// Joins the fields with "&" in a fixed order. The CIF and previous fingerprint are trimmed but the
// number is not, and amounts go through ImporteCorto, so 21.50 appears as "21.5".
QString TextoHuellaAlta(const QString& cif, const QString& numero, const QString& fechaExpedicion,
                        const QString& tipoFactura, Money cuotaTotal, Money importeTotal,
                        const QString& huellaAnterior, const QString& marca) {
    return QString("IDEmisorFactura=%1&NumSerieFactura=%2&FechaExpedicionFactura=%3&TipoFactura=%4&CuotaTotal=%5"
                   "&ImporteTotal=%6&Huella=%7&FechaHoraHusoGenRegistro=%8")
        .arg(cif.trimmed(), numero, fechaExpedicion, tipoFactura, ImporteCorto(cuotaTotal), ImporteCorto(importeTotal),
             huellaAnterior.trimmed(), marca);
}

QString TextoHuellaAnulacion(const QString& cif, const QString& numero, const QString& fechaExpedicion,
                             const QString& huellaAnterior, const QString& marca) {
    return QString("IDEmisorFacturaAnulada=%1&NumSerieFacturaAnulada=%2&FechaExpedicionFacturaAnulada=%3&Huella=%4"
                   "&FechaHoraHusoGenRegistro=%5")
        .arg(cif.trimmed(), numero, fechaExpedicion, huellaAnterior.trimmed(), marca);
}

// Each value is percent-encoded, the date uses dashes and the amount keeps two decimals.
QString TextoQR(const QString& base, const QString& cif, const QString& numero, const QString& fechaExpedicion,
                Money importe) {
    auto cod = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    return base + "?nif=" + cod(cif.trimmed()) + "&numserie=" + cod(numero) + "&fecha=" +
           cod(FechaGuiones(fechaExpedicion)) + "&importe=" + cod(ImportePunto(importe));
}

namespace {

// The issuer's name is held with "&" as "&amp;"; the writer escapes every text itself.
QString SinEntidad(const QString& s) { return QString(s).replace("&amp;", "&"); }

// Elements are written by their qualified names under the prefixes declared on the envelope
// (the writer then has no namespace to look up for each of them).
class Sobre {
public:
    // xml_ is declared before w_, so the string exists when the writer binds to it. The
    // declaration is put into the string before any write, and the writer appends after it.
    // Envelope, Body and the outer LR element stay open until terminar.
    Sobre() : w_(&xml_) {
        w_.setAutoFormatting(true);
        w_.setAutoFormattingIndent(2);
        xml_ = QStringLiteral("<?xml version=\"1.0\"?>\n");
        xml_.reserve(6144);
        w_.writeStartElement(Qualificado(SF::kPrefijoSoap, E::Envelope));
        w_.writeNamespace(QString::fromLatin1(SF::kNsSoap), QString::fromLatin1(SF::kPrefijoSoap));
        w_.writeNamespace(QString::fromLatin1(SF::kNsXsd), QString::fromLatin1(SF::kPrefijoXsd));
        w_.writeNamespace(QString::fromLatin1(SF::kNsXsi), QString::fromLatin1(SF::kPrefijoXsi));
        w_.writeNamespace(QString::fromLatin1(SF::kNsLR), QString::fromLatin1(SF::kPrefijoLR));
        w_.writeNamespace(QString::fromLatin1(SF::kNsSI), QString::fromLatin1(SF::kPrefijoSI));
        w_.writeStartElement(Qualificado(SF::kPrefijoSoap, E::Body));
        abrirLR(E::RegFactuSistemaFacturacion);
    }
    void abrirLR(const char* nombre) { w_.writeStartElement(Qualificado(SF::kPrefijoLR, nombre)); }
    void abrir(const char* nombre) { w_.writeStartElement(Qualificado(SF::kPrefijoSI, nombre)); }
    void cerrar() { w_.writeEndElement(); }
    void texto(const char* nombre, const QString& valor) {
        w_.writeTextElement(Qualificado(SF::kPrefijoSI, nombre), valor);
    }
    // writeEndDocument closes every element still open, including the three opened by the
    // constructor.
    QString terminar() {
        w_.writeEndDocument();
        return xml_;
    }

private:
    // The names are constants: each qualified name is made once per thread and then shared.
    static const QString& Qualificado(const char* prefijo, const char* nombre) {
        // Keyed by pointer value rather than text, so only the same constant pointers reuse an
        // entry. std::map nodes never move, so the returned reference stays valid for the thread's
        // lifetime.
        thread_local std::map<std::pair<const char*, const char*>, QString> hechos;
        QString& q = hechos[{prefijo, nombre}];
        if (q.isEmpty()) q = QLatin1String(prefijo) + QLatin1Char(':') + QLatin1String(nombre);
        return q;
    }
    QString xml_;
    QXmlStreamWriter w_;
};

void Cabecera(Sobre& s, const ConfigVerifactu& c) {
    s.abrirLR(E::Cabecera);
    s.abrir(E::ObligadoEmision);
    s.texto(E::NombreRazon, SinEntidad(c.nombre.trimmed()));
    s.texto(E::NIF, c.cif.trimmed());
    s.cerrar();
    s.cerrar();
}

// The first record of the chain gets only the PrimerRegistro flag. Any later record names the
// previous one by issuer, number, date and fingerprint, all trimmed.
void Encadenamiento(Sobre& s, const EslabonAnterior& a) {
    s.abrir(E::Encadenamiento);
    if (a.primero()) {
        s.texto(E::PrimerRegistro, SF::kSi);
    } else {
        s.abrir(E::RegistroAnterior);
        s.texto(E::IDEmisorFactura, a.emisor.trimmed());
        s.texto(E::NumSerieFactura, a.numero.trimmed());
        s.texto(E::FechaExpedicionFactura, a.fechaExpedicion.trimmed());
        s.texto(E::Huella, a.huella.trimmed());
        s.cerrar();
    }
    s.cerrar();
}

void Sistema(Sobre& s, const TRegistroSistemaInformatico& d) {
    s.abrir(E::SistemaInformatico);
    s.texto(E::NombreRazon, d.NombreRazon);
    s.texto(E::NIF, d.NIF);
    s.texto(E::NombreSistemaInformatico, d.NombreSistemaInformatico);
    s.texto(E::IdSistemaInformatico, d.IdSistemaInformatico);
    s.texto(E::Version, d.Version);
    s.texto(E::NumeroInstalacion, d.NumeroInstalacion);
    s.texto(E::TipoUsoPosibleSoloVerifactu, d.TipoUsoPosibleSoloVerifactu);
    s.texto(E::TipoUsoPosibleMultiOT, d.TipoUsoPosibleMultiOT);
    s.texto(E::IndicadorMultiplesOT, d.IndicadorMultiplesOT);
    s.cerrar();
}

// Writes into whatever element is open and closes nothing itself.
void Cierre(Sobre& s, const QString& marca, const QString& huella) {
    s.texto(E::FechaHoraHusoGenRegistro, marca);
    s.texto(E::TipoHuella, SF::kTipoHuellaSha256);
    s.texto(E::Huella, huella);
}

}  // namespace

// Fills the record's fields first, because the fingerprint, the XML and the QR all reuse the same
// emisorCif, fechaExpedicion, marca and totals.
RegistroVerifactu ConstruirAlta(const ConfigVerifactu& c, const TRegistroSistemaInformatico& d,
                                const FacturaVerifactu& f, const EslabonAnterior& anterior, const QDateTime& momento) {
    RegistroVerifactu r;
    r.movimiento = TipoMovimientoAlta(f);
    r.emisorCif = c.cif.trimmed();
    r.numSerie = f.numero;
    r.fechaExpedicion = FechaExpedicion(f.fecha);
    const QString marca = MarcaTiempo(momento);
    const ImportesFactura imp = CalcularImportes(f.lineas, c.impuesto);
    r.textoHuella = TextoHuellaAlta(r.emisorCif, f.numero, r.fechaExpedicion, c.tipoFactura, imp.cuotaTotal,
                                    imp.importeTotal(), anterior.huella, marca);
    r.huella = HuellaSHA256(r.textoHuella);
    r.huellaAnterior = anterior.huella.trimmed();

    Sobre s;
    Cabecera(s, c);
    s.abrirLR(E::RegistroFactura);
    s.abrir(E::RegistroAlta);
    s.texto(E::IDVersion, SF::kVersion);
    s.abrir(E::IDFactura);
    s.texto(E::IDEmisorFactura, r.emisorCif);
    s.texto(E::NumSerieFactura, f.numero);
    s.texto(E::FechaExpedicionFactura, r.fechaExpedicion);
    s.cerrar();
    s.texto(E::NombreRazonEmisor, SinEntidad(c.nombre.trimmed()));
    // Only a correction carries the Subsanacion flag.
    if (r.movimiento == TextosVerifactu::kMovSubsanacion) s.texto(E::Subsanacion, SF::kSi);
    s.texto(E::TipoFactura, c.tipoFactura);
    s.texto(E::DescripcionOperacion, "Servicios");
    // Only an F1 invoice names its recipient community; any other type is marked as having no
    // identified recipient.
    if (c.tipoFactura == SF::kFacturaF1) {
        s.abrir(E::Destinatarios);
        s.abrir(E::IDDestinatario);
        s.texto(E::NombreRazon, f.nombreComunidad.trimmed());
        s.texto(E::NIF, f.nifComunidad.trimmed());
        s.cerrar();
        s.cerrar();
    } else {
        s.texto(E::FacturaSinIdentifDestinatarioArt61d, SF::kSi);
    }
    s.abrir(E::Desglose);
    for (const DetalleDesglose& l : imp.desglose) {
        s.abrir(E::DetalleDesglose);
        s.texto(E::Impuesto, l.impuesto);
        s.texto(E::ClaveRegimen, SF::kRegimenGeneral);
        s.texto(E::CalificacionOperacion, l.calificacion);
        s.texto(E::TipoImpositivo, ImporteCorto(l.tipo));
        s.texto(E::BaseImponibleOimporteNoSujeto, ImporteCorto(l.base));
        // The untaxed entry always shows "0.00" rather than its shortened quota, which would read
        // "0".
        s.texto(E::CuotaRepercutida,
                l.calificacion == SF::kSujetaInversion ? QString("0.00") : ImporteCorto(l.cuota));
        s.cerrar();
    }
    s.cerrar();
    s.texto(E::CuotaTotal, ImporteCorto(imp.cuotaTotal));
    s.texto(E::ImporteTotal, ImporteCorto(imp.importeTotal()));
    Encadenamiento(s, anterior);
    Sistema(s, d);
    Cierre(s, marca, r.huella);
    // The remaining open elements are closed by terminar.
    s.cerrar();   // RegistroAlta
    s.cerrar();   // RegistroFactura
    r.xml = s.terminar();
    r.codigoQR = TextoQR(d.codigoqr, r.emisorCif, f.numero, r.fechaExpedicion, imp.importeTotal());
    return r;
}

// Builds the cancellation the same way, with its own fingerprint text and no amounts in the
// fingerprint or the envelope.
RegistroVerifactu ConstruirAnulacion(const ConfigVerifactu& c, const TRegistroSistemaInformatico& d,
                                     const FacturaVerifactu& f, const EslabonAnterior& anterior,
                                     const QDateTime& momento) {
    RegistroVerifactu r;
    r.movimiento = TextosVerifactu::kMovAnulacion;
    r.emisorCif = c.cif.trimmed();
    r.numSerie = f.numero.trimmed();
    r.fechaExpedicion = FechaExpedicion(f.fecha);
    const QString marca = MarcaTiempo(momento);
    r.textoHuella = TextoHuellaAnulacion(r.emisorCif, f.numero, r.fechaExpedicion, anterior.huella, marca);
    r.huella = HuellaSHA256(r.textoHuella);
    r.huellaAnterior = anterior.huella.trimmed();

    Sobre s;
    Cabecera(s, c);
    s.abrirLR(E::RegistroFactura);
    s.abrir(E::RegistroAnulacion);
    s.texto(E::IDVersion, SF::kVersion);
    s.abrir(E::IDFactura);
    s.texto(E::IDEmisorFacturaAnulada, r.emisorCif);
    s.texto(E::NumSerieFacturaAnulada, f.numero);
    s.texto(E::FechaExpedicionFacturaAnulada, r.fechaExpedicion);
    s.cerrar();
    Encadenamiento(s, anterior);
    Sistema(s, d);
    Cierre(s, marca, r.huella);
    s.cerrar();
    s.cerrar();
    r.xml = s.terminar();
    // The amount registered for the invoice (base + VAT), as its registration's QR gave it;
    // EUROIMPORTE nets the withholding.
    const ImportesFactura imp = CalcularImportes(f.lineas, c.impuesto);
    r.codigoQR = TextoQR(d.codigoqr, r.emisorCif, r.numSerie, r.fechaExpedicion, imp.importeTotal());
    return r;
}
