/*
 * Implements the consumption rules on top of the shared data module dm: each function opens its
 * own query, binds named parameters, and then either reads the first row or runs a stored
 * procedure, without committing anything itself. PrepararListado builds a print carrier and
 * publishes named datasets on it; a Listados object parented to the carrier keeps those queries
 * alive. The readings exchange file is written and read with one XML element per line.
 * LineasLecturas and ExportarLecturasXML produce that shape, cleaning and escaping every value.
 * CargarLecturasXML reads the same shape back and updates readings under a GuardaSavepoint that it
 * confirms only after the whole file has been read without throwing.
 */
#include "ReglasConsumos.h"
#include "Conexion.h"
#include "ErrorBD.h"
#include "FuenteInforme.h"
#include "ReglasPresupuestos.h"
#include "moduloDatos.h"
#include "uimprimir.h"
#include "utildb.h"
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QTextStream>

namespace Consumos {

namespace {

// The message constants of TextosConsumo contain accented characters, so they are decoded as UTF-8
// rather than Latin-1.
QString T(const char* s) { return QString::fromUtf8(s); }

// A null or invalid variant gives a zero Money, a Money variant passes through as it is, and any
// other value is parsed from its trimmed text; text that does not parse also gives zero.
Money aDinero(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return Money();
    if (v.userType() == qMetaTypeId<Money>()) return v.value<Money>();
    if (auto m = Money::parse(v.toString().trimmed())) return *m;
    return Money();
}

// The datasets of a listing live as long as the carrier that reads them.
class Listados : public QObject {
public:
    using QObject::QObject;
    // The queries are held through unique_ptr, so growing the vector never moves a Consulta, and
    // references returned by nueva stay valid while more queries are added.
    std::vector<std::unique_ptr<Consulta>> consultas;
    Consulta& nueva(const QString& sql) {
        consultas.push_back(dm->NuevaConsulta(sql));
        return *consultas.back();
    }
};

}  // namespace

// 1899-12-30 plus 100 days is 1900-04-09, so an invalid date or any date before 1900-04-09 counts
// as empty.
bool FechaVacia(const QDate& d) { return !d.isValid() || d < QDate(1899, 12, 30).addDays(100); }

// Only the first failing check is reported. The field names are the CONSUMO column names, so the
// caller can focus the right control.
std::optional<AvisoConsumo> ComprobarConsumo(const QDate& fecha, const QString& descripcion, const QString& cuenta) {
    if (FechaVacia(fecha)) return AvisoConsumo{"FECHALECTURA", T(TextosConsumo::kSinFecha)};
    if (descripcion.trimmed().isEmpty()) return AvisoConsumo{"DESCRIPCION", T(TextosConsumo::kSinDescripcion)};
    if (cuenta.trimmed().isEmpty()) return AvisoConsumo{"CUENTACONTABLE", T(TextosConsumo::kSinCuenta)};
    return std::nullopt;
}

bool HayConsumosAnteriores(int comunidad, int excepto) {
    auto q = dm->NuevaConsulta("SELECT COUNT(*) FROM CONSUMO WHERE CODCOMUNIDAD = :C AND CODIGO <> :K");
    q->bind("C", comunidad).bind("K", excepto);
    // A missing row is treated as "no other consumptions".
    return q->abrirPrimera() && q->campo(0).asInt() > 0;
}

bool CaracterCuenta(QChar c) { return Presupuestos::CaracterCuentaValido(c); }
bool CuentaDeAlta(const QString& cuenta) { return Presupuestos::ExisteCuenta(cuenta); }

void CalcularConsumo(int consumo) {
    auto q = dm->NuevaConsulta("EXECUTE PROCEDURE CALCULACONSUMO(:C)");
    q->bind("C", consumo);
    q->execute();
}

// The procedure's output fields are read from the same query right after execute; no row is
// opened.
Lectura CalcularLectura(int consumo, int inmueble) {
    auto q = dm->NuevaConsulta("EXECUTE PROCEDURE CALCULACUOTA_CONSUMO(:C, :I)");
    q->bind("C", consumo).bind("I", inmueble);
    q->execute();
    return {q->campo("LECTURAANT").asMoney(), q->campo("LECTURAACT").asMoney(), q->campo("OCONSUMO").asMoney(),
            q->campo("IMPORTE").asMoney()};
}

// For example, a null previous reading and a current reading of 40 give 40, because aDinero turns
// the null into 0.
Money ConsumoDeLectura(const QVariant& anterior, const QVariant& actual) {
    return aDinero(actual) - aDinero(anterior);
}

QString ActivaDe(int consumo) {
    auto q = dm->NuevaConsulta("SELECT ACTIVA FROM CONSUMO WHERE CODIGO = :C");
    q->bind("C", consumo);
    // Returns an empty string when the consumption has no row. The value is trimmed so it compares
    // like for like with antes.trimmed() in SeguirActivacion.
    return q->abrirPrimera() ? q->campo(0).asString().trimmed() : QString();
}

bool SeguirActivacion(int consumo, int comunidad, const QString& antes) {
    // The stored value is read back after the save, so GRABA_CUOTA runs only when ACTIVA really
    // changed.
    if (ActivaDe(consumo) == antes.trimmed()) return false;
    auto q = dm->NuevaConsulta("EXECUTE PROCEDURE GRABA_CUOTA(:C)");
    // The procedure receives the community code, not the consumption code.
    q->bind("C", comunidad);
    try {
        q->execute();
    } catch (const ErrorBD& e) {
        // A database error is replaced by the exception that ExplicarErrorCuota builds for this
        // community, and that exception is thrown instead.
        throw ExplicarErrorCuota(e, comunidad);
    }
    return true;
}

QString DameDepartamento(int comunidad, int inmueble) {
    auto q = dm->NuevaConsulta(SqlConsumo::kDameDepartamento);
    q->bind("CODCOMUNIDAD", comunidad).bind("CODIGO", inmueble);
    // Keeps only the first 20 characters; a property with no row gives an empty name.
    return q->abrirPrimera() ? q->campo(0).asString().left(20) : QString();
}

Anadido AnadirLectura(int consumo, int comunidad, int inmueble) {
    // One query returns both the total number of readings and how many of them belong to this
    // property.
    auto n = dm->NuevaConsulta(
        "SELECT COUNT(*), SUM(IIF(CODINMUEBLE = :I, 1, 0)) FROM CONSUMO_LECTURAS WHERE CODCONSUMO = :C");
    n->bind("C", consumo).bind("I", inmueble);
    // The result of abrirPrimera is not checked, because COUNT(*) always yields a row.
    n->abrirPrimera();
    // No reading is added while the consumption has no readings at all.
    if (n->campo(0).asInt() == 0) return Anadido::SinLecturas;
    // The SUM would be null only when there are no rows, so it is tested before it is read.
    if (!n->campo(1).isNull() && n->campo(1).asInt() > 0) return Anadido::YaIncluida;
    auto k = dm->NuevaConsulta("EXECUTE PROCEDURE CODCONSULECT");
    k->execute();
    auto q = dm->NuevaConsulta(SqlConsumo::kLecturasInsert);
    q->bind("CODIGO", k->campo(0).asInt()).bind("CODCONSUMO", consumo).bind("CODINMUEBLE", inmueble);
    q->bind("DEPARTAMENTO", DameDepartamento(comunidad, inmueble));
    // The new reading starts with every reading and the tariff amount at zero; IMPORTE stays null,
    // meaning there is no manual amount.
    const QVariant cero = QVariant::fromValue(Money());
    q->bind("LECTURAANT", cero).bind("LECTURAACT", cero).bind("CONSUMO", cero).bind("IMPORTE_TARIFA", cero);
    q->bindNull("IMPORTE");
    q->execute();
    return Anadido::Anadida;
}

// ---- Listings --------------------------------------------------------------------------

std::unique_ptr<TfrmImprimir> PrepararListado(Listado l, int consumo, int comunidad, int inmueble, QString& plantilla) {
    auto carrier = std::make_unique<TfrmImprimir>();
    // Because datos is a child of the carrier, the queries it owns are destroyed together with the
    // carrier.
    auto* datos = new Listados(carrier.get());
    const bool una = l == Listado::SoloPropiedad;
    // The property filter is appended only to the lines, totals and tranche queries; the community
    // and header queries never carry :I.
    const QString filtro = una ? QStringLiteral(" AND L.CODINMUEBLE = :I") : QString();
    auto atar = [&](Consulta& q) -> Consulta& {
        q.bind("C", consumo);
        if (una && q.tieneParametro("I")) q.bind("I", inmueble);
        return q;
    };

    Consulta& com = datos->nueva("SELECT * FROM COMUNIDAD WHERE CODIGO = :CODIGO");
    com.bind("CODIGO", comunidad);
    carrier->Publicar("dsComunidadCon", std::make_shared<FuenteConsulta>(com));
    Consulta& cab = datos->nueva("SELECT * FROM CONSUMO WHERE CODIGO = :C");
    carrier->Publicar("fsDatos", std::make_shared<FuenteConsulta>(atar(cab)));

    // This listing returns early. It fills an in-memory table instead of publishing live queries,
    // with one procedure call per reading.
    if (l == Listado::SinDetalle) {
        // Each reading recomputed by the tariff procedure, with its owner.
        auto tabla = std::make_shared<TablaInforme>(QStringList{
            "CODIGO", "CODINMUEBLE", "CODIGOFINCA", "DEPARTAMENTO", "APEYNOM", "LECTURAANT", "LECTURAACT",
            "CONSUMO", "IMPORTE_TARIFA", "IMPORTE_MANUAL"});
        // This query is local rather than held in datos, because every value is copied into tabla
        // before the function returns.
        auto q = dm->NuevaConsulta(
            "SELECT L.CODIGO, L.CODINMUEBLE, I.CODIGOFINCA, I.DEPARTAMENTO, TRIM(CL.APEYNOM) AS APEYNOM, "
            "COALESCE(L.IMPORTE, 0) AS IMPORTE FROM CONSUMO_LECTURAS L JOIN INMUEBLES I ON I.CODIGO = L.CODINMUEBLE "
            "LEFT JOIN CLIENTES CL ON CL.CODIGO = I.CODCLIENTE WHERE L.CODCONSUMO = :C "
            "ORDER BY I.CODIGOFINCA, L.CODIGO");
        q->bind("C", consumo);
        q->open();
        while (q->next()) {
            const Lectura r = CalcularLectura(consumo, q->campo("CODINMUEBLE").asInt());
            tabla->agregar({q->campo("CODIGO").toVariant(), q->campo("CODINMUEBLE").toVariant(),
                            q->campo("CODIGOFINCA").toVariant(), q->campo("DEPARTAMENTO").asString(),
                            q->campo("APEYNOM").asString(), QVariant::fromValue(r.anterior),
                            QVariant::fromValue(r.actual), QVariant::fromValue(r.consumo),
                            QVariant::fromValue(r.importe), q->campo("IMPORTE").toVariant()});
        }
        carrier->Publicar("fslistado2", tabla);
        plantilla = "\\informes\\consumos2.fr3";
        return carrier;
    }

    // The LEFT JOIN keeps only tranches with a positive amount. A reading with no such tranche
    // appears once with null tranche columns; a reading with three positive tranches appears three
    // times.
    Consulta& lineas = datos->nueva(
        "SELECT L.CODIGO AS CODLECTURA, L.CODINMUEBLE, I.CODIGOFINCA, I.DEPARTAMENTO, TRIM(CL.APEYNOM) AS APEYNOM, "
        "COALESCE(L.LECTURAANT, 0) AS LECTURAANT, COALESCE(L.LECTURAACT, 0) AS LECTURAACT, "
        "COALESCE(L.CONSUMO, 0) AS CONSUMO, COALESCE(L.IMPORTE, 0) AS IMPORTE_MANUAL, "
        "COALESCE(L.IMPORTE_TARIFA, 0) AS IMPORTE_TARIFA, D.DESDE AS TRAMO_DESDE, D.HASTA AS TRAMO_HASTA, "
        "D.EUROSXUNIDAD AS TRAMO_EUROSXUNIDAD, D.EUROSXTRAMO AS TRAMO_EUROSXTRAMO, D.ACUMULA, "
        "D.CONSUMO AS TRAMO_CONSUMO, D.IMPORTE AS TRAMO_IMPORTE, C.IMPORTEFIJO, C.IMPORTEMINIMO "
        "FROM CONSUMO_LECTURAS L JOIN CONSUMO C ON C.CODIGO = L.CODCONSUMO "
        "JOIN INMUEBLES I ON I.CODIGO = L.CODINMUEBLE LEFT JOIN CLIENTES CL ON CL.CODIGO = I.CODCLIENTE "
        "LEFT JOIN CONSUMO_DETALLE D ON D.CODLECTURA = L.CODIGO AND D.IMPORTE > 0 "
        "WHERE L.CODCONSUMO = :C" + filtro + " ORDER BY I.CODIGOFINCA, L.CODIGO, D.CODIGO");
    carrier->Publicar("fslistado", std::make_shared<FuenteConsulta>(atar(lineas)));
    // What a receipt charges for a reading: the manual amount when there is one, else the tariff.
    Consulta& totales = datos->nueva(
        "SELECT COALESCE(SUM(L.IMPORTE_TARIFA), 0) AS IMPORTE_TARIFA, COALESCE(SUM(L.IMPORTE), 0) AS IMPORTE_MANUAL, "
        "COALESCE(SUM(L.CONSUMO), 0) AS CONSUMO, COALESCE(SUM(IIF(COALESCE(L.IMPORTE, 0) <> 0, L.IMPORTE, "
        "COALESCE(L.IMPORTE_TARIFA, 0))), 0) AS IMPORTETOTAL FROM CONSUMO_LECTURAS L WHERE L.CODCONSUMO = :C" +
        filtro);
    // For example, a reading with IMPORTE 15 and IMPORTE_TARIFA 12 adds 15 to IMPORTETOTAL, while
    // a reading with IMPORTE null or 0 and IMPORTE_TARIFA 12 adds 12.
    carrier->Publicar("fsTotales", std::make_shared<FuenteConsulta>(atar(totales)));
    Consulta& tramos = datos->nueva(
        "SELECT D.DESDE, COALESCE(SUM(D.IMPORTE), 0) AS IMPORTE FROM CONSUMO_DETALLE D "
        "JOIN CONSUMO_LECTURAS L ON L.CODIGO = D.CODLECTURA WHERE D.CODCONSUMO = :C" + filtro +
        " GROUP BY D.DESDE ORDER BY D.DESDE");
    carrier->Publicar("fsdesglosetramos", std::make_shared<FuenteConsulta>(atar(tramos)));
    plantilla = "\\informes\\consumos.fr3";
    return carrier;
}

// ---- Readings exchange file ------------------------------------------------------------

QString LimpiarTextoLecturas(const QString& linea) {
    // The table is built once, on the first call, through the static initialiser.
    static const QHash<QChar, QChar> cambios = [] {
        QHash<QChar, QChar> h;
        // Each listed character becomes a space; "&" is among them, which is why escaping later
        // never has to handle it.
        for (QChar c : QString::fromUtf8("*€ºª\u00AD%Çç¿·$&\\|#~¬[]^{}´")) h.insert(c, ' ');
        h.insert(QChar(0x00F1), 'n');
        h.insert(QChar(0x00D1), 'N');
        const QString mayus[] = {QString::fromUtf8("ÁÄÀ"), QString::fromUtf8("ÉËÈ"), QString::fromUtf8("ÍÏÌ"),
                                 QString::fromUtf8("ÓÖÒ"), QString::fromUtf8("ÚÜÙ")};
        const QString minus[] = {QString::fromUtf8("áà"), QString::fromUtf8("éè"), QString::fromUtf8("íì"),
                                 QString::fromUtf8("óò"), QString::fromUtf8("úù")};
        const char vocal[] = "AEIOU";
        // Each vowel group i maps to vocal[i]: upper-case forms to the capital letter and
        // lower-case forms to its small letter.
        for (int i = 0; i < 5; ++i) {
            for (QChar c : mayus[i]) h.insert(c, QChar(vocal[i]));
            for (QChar c : minus[i]) h.insert(c, QChar(vocal[i]).toLower());
        }
        return h;
    }();
    QString r = linea;
    // A character that is not in the table maps to itself.
    for (QChar& c : r) c = cambios.value(c, c);
    return r;
}

QString NombreFicheroLecturas(const QString& elegido) {
    // "datos.XML" is kept as it is, while "datos" becomes "datos.xml".
    return elegido.endsWith(".xml", Qt::CaseInsensitive) ? elegido : elegido + ".xml";
}

namespace {
// A stored value as the text of an element on its own line: cleaned, then "<", ">" and quotes
// escaped ("&" is already a blank), and no line break left inside.
QString ValorXml(const QString& v) {
    QString r = LimpiarTextoLecturas(v.trimmed());
    for (QChar& c : r)
        if (c.category() == QChar::Other_Control) c = ' ';
    r.replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;").replace('\'', "&apos;");
    return r;
}
QString Elemento(const QString& nombre, const QString& valor, const QString& sangria = {}) {
    return sangria + "<" + nombre + ">" + ValorXml(valor) + "</" + nombre + ">";
}
}  // namespace

QStringList LineasLecturas(int comunidad, const QString& nombreComunidad) {
    QStringList l;
    l << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      << "<Document xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.008.001.02\">"
      << "<!--- informacion a tener en cuenta -->"
      << "<!--- la empresa lectora solo debe modificar los campos de lecturas, consumo e importe -->"
      << "<cabecera>" << Elemento("codcomunidad", QString::number(comunidad))
      << Elemento("comunidad", nombreComunidad) << "</cabecera>" << "<body>";
    // The inner join on owner and community leaves out every property without a matching client in
    // the same community.
    auto q = dm->NuevaConsulta(
        "SELECT I.CODIGO, I.DEPARTAMENTO, CL.APEYNOM FROM INMUEBLES I "
        "JOIN CLIENTES CL ON CL.CODIGO = I.CODCLIENTE AND CL.CODCOMUNIDAD = I.CODCOMUNIDAD "
        "WHERE I.CODCOMUNIDAD = :C ORDER BY I.CODIGOFINCA, I.CODIGO");
    q->bind("C", comunidad);
    q->open();
    while (q->next()) {
        // Each reading element holds a single space. On import it trims to empty, and
        // LeerNumeroLecturas reads empty as 0, so an unfilled block loads its readings as 0 rather
        // than leaving them as stored.
        l << "<propiedad>" << Elemento("propiedad_codigo", QString::number(q->campo(0).asInt()), "  ")
          << Elemento("propiedad_nombre", q->campo(1).asString(), "  ")
          << Elemento("propietario_nombre", q->campo(2).asString(), "  ") << "  <lectura_ant> </lectura_ant>"
          << "  <lectura_act> </lectura_act>" << "  <consumo> </consumo>" << "  <importe_total> </importe_total>"
          << "</propiedad>";
    }
    // The body lines are cleaned and escaped as they are built; these fixed lines are written
    // unchanged.
    l << "</body> " << "</Document>";
    return l;
}

void ExportarLecturasXML(const QString& fichero, int comunidad, const QString& nombreComunidad) {
    const QStringList lineas = LineasLecturas(comunidad, nombreComunidad);
    QByteArray bytes;
    // The values were cleaned and escaped as the lines were made; the fixed text holds nothing
    // the cleaning changes.
    for (const QString& s : lineas) bytes += s.toUtf8() + "\r\n";
    // Written whole to "<name>tmp" and only then put in place of the file.
    const QString temporal = fichero + "tmp";
    QFile t(temporal);
    // A short write counts as a failure, and the partial temporary file is deleted.
    if (!t.open(QIODevice::WriteOnly | QIODevice::Truncate) || t.write(bytes) != bytes.size()) {
        t.remove();
        throw std::runtime_error(QString("No se puede escribir el fichero %1").arg(fichero).toStdString());
    }
    // The file is closed so that the rename sees the complete contents.
    t.close();
    // The old file is removed first, because QFile::rename does not overwrite an existing file.
    if (QFile::exists(fichero) && !QFile::remove(fichero)) {
        QFile::remove(temporal);
        throw std::runtime_error(QString("No se puede sustituir el fichero %1").arg(fichero).toStdString());
    }
    if (!QFile::rename(temporal, fichero)) {
        QFile::remove(temporal);
        throw std::runtime_error(QString("No se puede escribir el fichero %1").arg(fichero).toStdString());
    }
}

// With "," as the decimal mark, "1.250,5" becomes "1250,5"; with ".", "1,250.5" becomes "1250.5".
// Either result is then parsed with that decimal mark.
std::optional<Money> LeerNumeroLecturas(const QString& texto, QChar decimal) {
    QString t = texto.trimmed();
    if (decimal == ',') t.remove('.');
    else t.remove(',');
    t = t.trimmed();
    // Empty or blank text gives zero, not nullopt; only text that fails to parse gives nullopt.
    if (t.isEmpty()) return Money();
    return Money::parse(t, decimal);
}

namespace {
// The text between an element's tags on its line, trimmed.
QString Contenido(QString linea, const QString& nombre) {
    // Both tags are removed wherever they appear on the line, and the indentation is trimmed off
    // afterwards.
    linea.remove("<" + nombre + ">").remove("</" + nombre + ">");
    return linea.trimmed();
}
}  // namespace

int CargarLecturasXML(const QString& fichero, int consumo, const FormatoRegion::Formato& formato,
                      const std::function<void()>& avance) {
    QFile f(fichero);
    // An unreadable file fails before any database work is done.
    if (!f.open(QIODevice::ReadOnly)) throw ErrorCargaLecturas("No se puede abrir el fichero " + fichero);
    // comunidad stays 0 when the consumption has no row, and then only a file whose codcomunidad
    // is 0 passes the check.
    int comunidad = 0;
    {
        auto q = dm->NuevaConsulta("SELECT CODCOMUNIDAD FROM CONSUMO WHERE CODIGO = :C");
        q->bind("C", consumo);
        if (q->abrirPrimera()) comunidad = q->campo(0).asInt();
    }
    // The two queries are prepared once and rebound for every block.
    auto leer = dm->NuevaConsulta(
        "SELECT CODIGO, LECTURAANT, LECTURAACT FROM CONSUMO_LECTURAS WHERE CODCONSUMO = :C AND CODINMUEBLE = :I");
    auto escribir = dm->NuevaConsulta(
        "UPDATE CONSUMO_LECTURAS SET CONSUMO = :CONSUMO, IMPORTE = :IMPORTE, IMPORTE_TARIFA = 0, "
        "LECTURAACT = :ACT, LECTURAANT = :ANT WHERE CODIGO = :K");
    // The error message names both the offending text and the element it came from.
    auto numero = [&](const QString& texto, const char* elemento) {
        auto m = LeerNumeroLecturas(texto, formato.decimal);
        if (!m) throw ErrorCargaLecturas(T(TextosConsumo::kNumeroNoValido).arg(texto, QString::fromLatin1(elemento)));
        return *m;
    };

    // Updates run under this savepoint; confirmar is reached only after the whole loop and the
    // final check.
    GuardaSavepoint unidad(dm->transacion);
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    bool comunidadVista = false;
    std::optional<int> clave;
    std::optional<Money> anterior, actual;
    int hechas = 0;
    while (!in.atEnd()) {
        const QString linea = in.readLine();
        // Name lines are tested first, so a property or owner name containing an element word is
        // never taken for a reading or a code. "<comunidad>" does not match the codcomunidad line,
        // because that tag has "cod" right after the "<".
        if (linea.contains("propiedad_nombre") || linea.contains("propietario_nombre") ||
            linea.contains("<comunidad>") || linea.contains("<consumo>")) {
            continue;   // names and the consumption are not read back
        } else if (linea.contains("codcomunidad")) {
            const QString c = Contenido(linea, "codcomunidad");
            bool ok = false;
            const int cod = c.toInt(&ok);
            // A non-numeric code, or a code other than the consumption's community, stops the
            // load.
            if (!ok || cod != comunidad)
                throw ErrorCargaLecturas(T(TextosConsumo::kOtraComunidad).arg(c).arg(comunidad));
            comunidadVista = true;
        } else if (linea.contains("propiedad_codigo")) {
            // The community line must come before any property code.
            if (!comunidadVista) throw ErrorCargaLecturas(T(TextosConsumo::kSinComunidad));
            const QString c = Contenido(linea, "propiedad_codigo");
            bool ok = false;
            const int k = c.toInt(&ok);
            if (!ok) throw ErrorCargaLecturas(T(TextosConsumo::kCodigoNoValido).arg(c));
            clave = k;
        } else if (linea.trimmed().startsWith("<propiedad>")) {
            // A new block: nothing of the one before carries into it.
            clave.reset();
            anterior.reset();
            actual.reset();
        } else if (linea.contains("lectura_ant")) {
            anterior = numero(Contenido(linea, "lectura_ant"), "lectura_ant");
        } else if (linea.contains("lectura_act")) {
            actual = numero(Contenido(linea, "lectura_act"), "lectura_act");
        } else if (linea.contains("importe_total")) {
            const Money importe = numero(Contenido(linea, "importe_total"), "importe_total");
            // The amount is parsed before this test, so a bad number in a block without a code
            // still throws.
            if (!clave) continue;
            leer->bind("C", consumo).bind("I", *clave);
            // A property with no reading in this consumption is skipped and is not counted.
            if (!leer->abrirPrimera()) continue;   // a property this consumption does not read
            const int k = leer->campo(0).asInt();
            // An element missing from the block keeps the stored value; an element that is present
            // but empty gives 0.
            const Money ant = anterior.value_or(leer->campo(1).asMoney());
            const Money act = actual.value_or(leer->campo(2).asMoney());
            // The read query is closed so it can be rebound for the next block.
            leer->close();
            // For example, a previous reading of 120 and a current reading of 135 store CONSUMO
            // 15. IMPORTE takes the file's amount, and IMPORTE_TARIFA is reset to 0.
            escribir->bind("CONSUMO", QVariant::fromValue(act - ant)).bind("IMPORTE", QVariant::fromValue(importe));
            escribir->bind("ACT", QVariant::fromValue(act)).bind("ANT", QVariant::fromValue(ant)).bind("K", k);
            escribir->execute();
            ++hechas;
            if (avance) avance();
        }
    }
    // A file without codcomunidad throws here even after rows were updated, so confirmar is never
    // reached.
    if (!comunidadVista) throw ErrorCargaLecturas(T(TextosConsumo::kSinComunidad));
    unidad.confirmar();
    return hechas;
}

}  // namespace Consumos
