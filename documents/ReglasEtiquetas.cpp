/*
 * Builds address-label data, label tables and the postal service's fixed-width files from
 * DireccionEtiqueta rows, and keeps the MARCA ticks that choose those rows. Text is encoded to
 * Windows-1252 by A1252. Any character it cannot hold stops MontarTXT or FicheroCorreos before
 * writing, and escribir writes every line through QSaveFile, so the target changes only on commit.
 * The filters build SQL with bound parameters and read the rows. They tick every row found under
 * one savepoint and then commit. Marcadas rereads the stored ticks, and MarcarTodasEtiquetas and
 * MarcarEtiqueta write them.
 */
#include "ReglasEtiquetas.h"
#include "ReglasMailing.h"
#include "TextosSistema.h"
#include "moduloDatos.h"
#include "utiles.h"
#include "FuenteInforme.h"
#include <QSaveFile>

namespace {

// The characters of 0x80-0x9F in Windows-1252 (0 where the code page has none); the rest of
// 0x00-0xFF is Latin-1.
constexpr char16_t k80[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                              0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                              0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Every line, the last included, gets CR LF and is written from one buffer. A short write cancels
// the QSaveFile, so the commit that follows fails and the error is reported. datos is the count of
// data lines, so MontarTXT's header is not counted.
ResultadoFichero escribir(const QString& fichero, const QList<QByteArray>& lineas, int datos) {
    ResultadoFichero r;
    QSaveFile f(fichero);
    if (!f.open(QIODevice::WriteOnly)) {
        r.error = "No se puede escribir el fichero " + fichero + ": " + TextoErrorFichero(f);
        return r;
    }
    QByteArray todo;
    for (const QByteArray& l : lineas) todo += l + "\r\n";
    if (f.write(todo) != todo.size()) f.cancelWriting();
    if (!f.commit()) {
        r.error = "No se puede escribir el fichero " + fichero + ": " + TextoErrorFichero(f);
        return r;
    }
    r.escrito = true;
    r.lineas = datos;
    return r;
}

QString R(const QString& t, int n) { return RellenarDerecha(t, n, ' '); }
// A blank NIF is replaced by the fixed text 00000000T. A non-blank one is kept untrimmed; either
// is padded to 50.
QString nif(const QString& n) { return R(n.trimmed().isEmpty() ? QString("00000000T") : n, 50); }

}  // namespace

// Code points below 0x80 and from 0xA0 to 0xFF become the byte of the same value, so 'é' (0xE9) is
// byte 0xE9. Any other character is looked up in k80, where a match at index i gives byte 0x80 +
// i. A character that is not found becomes '?' and clears *ok, and the output always has one byte
// per QChar.
QByteArray A1252(const QString& texto, bool* ok) {
    QByteArray b;
    b.reserve(texto.size());
    if (ok) *ok = true;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b.append(char(u));
            continue;
        }
        int i = -1;
        // Linear search over the 32 entries; the condition on i stops it at the first match.
        for (int k = 0; k < 32 && i < 0; ++k)
            if (k80[k] != 0 && k80[k] == u) i = k;
        if (i >= 0) {
            b.append(char(0x80 + i));
        } else {
            b.append('?');
            if (ok) *ok = false;
        }
    }
    return b;
}

namespace {
// The merge file's ten fields of an address, in the header's order, as assembled.
QStringList camposEtiqueta(const DireccionEtiqueta& d, bool conPais) {
    // With conPais, a country other than ESPAÑA after trimming is appended to the province:
    // "Madrid" and "FRANCIA" give "Madrid ( FRANCIA ) ". A blank country also counts as different
    // and gives "Madrid (  ) ". The second field, CP, is left empty because the postal code goes
    // in front of the town in the ninth field, as in "28001 Madrid".
    QString provincia = d.provincia;
    if (conPais && d.pais.trimmed() != QString::fromUtf8("ESPAÑA"))
        provincia = d.provincia.trimmed() + " ( " + d.pais.trimmed() + " ) ";
    return {d.apeynom, QString(), d.dir, d.dirletra, d.dirnum, d.dirpiso, d.dirsigla, d.pais,
            d.cp.trimmed() + " " + d.pob, provincia};
}

// Dots become blanks before trimming, so "Avda." ends as "Avda". Hyphens become the middle dot
// U+00B7, which Windows-1252 can hold, and double quotes become blanks. Tabs inside the text are
// kept.
QString limpiar(QString l) {
    l.replace('.', ' ');
    l = l.trimmed();
    l.replace('.', ' ');
    l.replace('-', QChar(0xB7));
    l.replace('"', ' ');
    return l;
}
}  // namespace

// The tab-joined line is cleaned as a whole, so trimming touches only its two outer ends and the
// inner fields keep their blanks.
QString LineaEtiqueta(const DireccionEtiqueta& d, bool conPais) { return limpiar(camposEtiqueta(d, conPais).join('\t')); }

// Columns are the header's ten names plus DIRECCION. Unlike the file line, each field here is
// cleaned and trimmed on its own. DIRECCION joins only the non-empty parts: sigla "C", dir
// "Mayor", number "5" and an empty floor and door give "C Mayor 5".
std::shared_ptr<TablaInforme> TablaEtiquetas(const QList<DireccionEtiqueta>& filas, bool conPais) {
    QStringList nombres = QString(kCabeceraEtiquetas).split('\t');
    nombres << "DIRECCION";
    auto t = std::make_shared<TablaInforme>(nombres);
    for (const DireccionEtiqueta& d : filas) {
        QVector<QVariant> fila;
        fila.reserve(nombres.size());
        for (const QString& c : camposEtiqueta(d, conPais)) fila << limpiar(c).trimmed();
        QStringList via;
        for (const QString& x : {d.dirsigla, d.dir, d.dirnum, d.dirpiso, d.dirletra})
            if (const QString y = limpiar(x).trimmed(); !y.isEmpty()) via << y;
        fila << via.join(' ');
        t->agregar(std::move(fila));
    }
    return t;
}

// Tests run in this order on the trimmed, upper-cased sigla: "CL" or "CALLE" give C, and "AVDA"
// gives AV. "PZA" gives PLA, "TRAV" gives TRA, and anything unmatched, such as "PS", falls back to
// C.
QString CodigoVia(const QString& sigla) {
    const QString s = sigla.trimmed().toUpper();
    if (s.startsWith('C')) return "C";
    if (s.startsWith('A')) return "AV";
    if (s.startsWith("PL")) return "PLA";
    if (s.startsWith("TR")) return "TRA";
    return "C";
}

// The 30 fields: C for the first line of the file and F for the rest, then three 50-blank fields,
// and the name padded to 48. The address parts follow, padded to their widths. The country is cut
// to its first two trimmed letters, and the name, cut to 30 and padded to 48, appears again in
// field 21. certificada puts 2 instead of 1 in field 27.
QStringList CamposCertificado(const DireccionEtiqueta& d, bool primero, bool certificada) {
    const QString b50 = R({}, 50);
    return {primero ? "C" : "F", b50, b50, b50, R(d.apeynom, 48), "3", nif(d.nif), CodigoVia(d.dirsigla),
            R(d.dir, 50), R(d.dirnum, 20), " ", " ", " ", R(d.dirpiso, 20), R(d.dirletra, 20), R(d.pob, 50),
            R(d.provincia, 50), R(d.cp, 10), R(d.pais.trimmed().left(2), 2), " ", R(d.apeynom.trimmed().left(30), 48),
            " ", " ", " ", "1", " ", certificada ? "2" : "1", " ", " ", "E"};
}

// The 25 fields repeat the name, NIF and address parts with other blanks between them. Field 18 is
// the full address, unpadded: each part is trimmed and preceded by one blank, so "C", "Mayor", "5"
// and an empty floor and door give " C Mayor 5  ".
QStringList CamposIdentificacion(const DireccionEtiqueta& d) {
    const QString b50 = R({}, 50);
    const QString completa = " " + d.dirsigla.trimmed() + " " + d.dir.trimmed() + " " + d.dirnum.trimmed() + " " +
                             d.dirpiso.trimmed() + " " + d.dirletra.trimmed();
    return {b50, b50, b50, R(d.apeynom, 48), "3", nif(d.nif), " ", " ", " ", CodigoVia(d.dirsigla), R(d.dir, 50),
            R(d.dirnum, 20), " ", " ", " ", R(d.dirpiso, 20), R(d.dirletra, 20), completa, R(d.cp, 10),
            R(d.pob, 50), R(d.provincia, 50), R(d.pais.trimmed().left(2), 2), " ", " ", "E"};
}

// Each character goes through A1252 alone, and a failing one is kept only the first time, so "ИИВ"
// gives "ИВ".
QString CaracteresSin1252(const QString& texto) {
    QString r;
    for (const QChar c : texto) {
        bool ok = true;
        A1252(QString(c), &ok);
        if (!ok && !r.contains(c)) r += c;
    }
    return r;
}

namespace {
// "Los datos de NAME (code) tienen caracteres que el fichero no admite: И В".
QString avisoCaracteres(const char* quien, const DireccionEtiqueta& d, const QString& texto) {
    // The failing characters are listed separated by blanks. quien fills the words after "Los
    // datos": "de" for the label file and "del propietario" for the postal files.
    QStringList c;
    for (const QChar ch : CaracteresSin1252(texto)) c << QString(ch);
    return QString::fromUtf8("Los datos %1 %2 (%3) tienen caracteres que el fichero no admite: %4")
        .arg(QString::fromUtf8(quien), d.apeynom.trimmed())
        .arg(d.codigo)
        .arg(c.join(' '));
}
}  // namespace

// Every line is encoded before anything is written. Every address with a character outside the
// code page is reported, one per message line, and then no file is made.
ResultadoFichero MontarTXT(const QString& fichero, const QList<DireccionEtiqueta>& filas, bool conPais) {
    QList<QByteArray> l{QByteArray(kCabeceraEtiquetas)};
    QStringList malos;
    for (const DireccionEtiqueta& d : filas) {
        const QString linea = LineaEtiqueta(d, conPais);
        bool ok = true;
        l << A1252(linea, &ok);
        if (!ok) malos << avisoCaracteres("de", d, linea);
    }
    if (!malos.isEmpty()) {
        ResultadoFichero r;
        r.error = QString::fromUtf8("No se ha generado el fichero de etiquetas:\n") + malos.join('\n');
        return r;
    }
    return escribir(fichero, l, int(filas.size()));
}

// Unlike MontarTXT, there is no header and the first bad address stops the loop at once. Only row
// 0 is marked as the first line of a certified-letter file.
ResultadoFichero FicheroCorreos(const QString& fichero, const QList<DireccionEtiqueta>& filas, bool identificacion,
                                bool certificada) {
    QList<QByteArray> l;
    for (int i = 0; i < filas.size(); ++i) {
        const QStringList c = identificacion ? CamposIdentificacion(filas[i]) : CamposCertificado(filas[i], i == 0, certificada);
        bool ok = true;
        l << A1252(c.join('\t'), &ok);
        if (!ok) {
            ResultadoFichero r;
            r.error = avisoCaracteres("del propietario", filas[i], c.join('\t'));
            return r;
        }
    }
    return escribir(fichero, l, int(filas.size()));
}


namespace {
// Runs the selection (every column of DireccionEtiqueta under its name), ticks every row found
// in `tabla` and commits, as one unit.
QList<DireccionEtiqueta> seleccionarYMarcar(const QString& sql, const QList<QPair<QString, QVariant>>& valores,
                                            const QString& tabla) {
    // The reading and the ticks share one savepoint. confirmar and the commit after the block are
    // reached only if both finish. A lock conflict while ticking arrives as ErrorRegla from
    // EscribirConMarcas and skips both.
    QList<DireccionEtiqueta> r;
    {
        GuardaSavepoint g(dm->transacion);
        auto q = dm->NuevaConsulta(sql);
        for (const auto& x : valores) q->bind(x.first, x.second);
        q->open();
        while (q->next()) {
            DireccionEtiqueta d;
            d.codigo = q->campo("CODIGO").asInt();
            d.apeynom = q->campo("APEYNOM").asString();
            d.cp = q->campo("CP").asString();
            d.dir = q->campo("DIR").asString();
            d.dirletra = q->campo("DIRLETRA").asString();
            d.dirnum = q->campo("DIRNUM").asString();
            d.dirpiso = q->campo("DIRPISO").asString();
            d.dirsigla = q->campo("DIRSIGLA").asString();
            d.nif = q->campo("NIF").asString();
            d.pais = q->campo("PAIS").asString();
            d.pob = q->campo("POB").asString();
            d.provincia = q->campo("PROVINCIA").asString();
            d.mail = q->campo("MAIL").asString();
            r << d;
        }
        q->close();
        EscribirConMarcas([&] {
            auto m = dm->NuevaConsulta("UPDATE " + tabla + " SET MARCA = 'S' WHERE CODIGO = :C");
            for (const DireccionEtiqueta& d : r) m->bind("C", d.codigo).execute();
        });
        g.confirmar();
    }
    dm->transacion.commitRetainingFueraDeUnidad();
    return r;
}

QList<QPair<QString, QVariant>> valoresDe(const QList<QPair<QString, QString>>& l) {
    QList<QPair<QString, QVariant>> v;
    for (const auto& x : l) v << qMakePair(x.first, QVariant(x.second));
    return v;
}
}  // namespace

// No language ticked returns an empty list at once, without reading or ticking. Otherwise the IN
// list gets one placeholder per language, :I0 to :In-1, bound in that order after the parameters
// of the two name ranges. Each range is built with its own prefix.
QList<DireccionEtiqueta> FiltrarPropietariosEtiquetas(const FiltroEtiquetas& f) {
    if (f.idiomas.isEmpty()) return {};
    const RangoNombres com = CondicionRangoNombres("CO.NOMBRE", f.comunidadDesde, f.comunidadHasta, 40, "COM");
    const RangoNombres pro = CondicionRangoNombres("C.APEYNOM", f.propietarioDesde, f.propietarioHasta, 50, "PRO");
    QStringList marcas;
    for (int i = 0; i < f.idiomas.size(); ++i) marcas << QString(":I%1").arg(i);
    QString sql = "SELECT DISTINCT C.CODIGO, C.APEYNOM, C.CP, C.DIR, C.DIRLETRA, C.DIRNUM, C.DIRPISO, C.DIRSIGLA, C.NIF, "
                  "C.PAIS, C.POB, C.PROVINCIA, C.MAIL FROM CLIENTES C JOIN INMUEBLES I ON I.CODCLIENTE = C.CODIGO "
                  "JOIN COMUNIDAD CO ON CO.CODIGO = I.CODCOMUNIDAD WHERE CO.ACTIVA = 'S' "
                  "AND " + com.condicion + " AND " + pro.condicion + " AND C.IDIOMA IN (" + marcas.join(", ") + ")";
    if (f.domiciliacion == FiltroEtiquetas::Domiciliados) sql += " AND C.BANCO IS NOT NULL AND TRIM(C.BANCO) <> ''";
    if (f.domiciliacion == FiltroEtiquetas::NoDomiciliados) sql += " AND (C.BANCO IS NULL OR TRIM(C.BANCO) = '')";
    if (f.sinMail) sql += " AND (C.MAIL IS NULL OR TRIM(C.MAIL) = '')";
    // The owner must be the one whose code is stored as PRESIDENCIA of the community named in the
    // owner's CODCOMUNIDAD.
    if (f.presidente) sql += " AND C.CODIGO = (SELECT P.PRESIDENCIA FROM COMUNIDAD P WHERE P.CODIGO = C.CODCOMUNIDAD)";
    // Whole cents truncated on both sides, as every whole-cents test of the program.
    if (f.deudas)
        sql += " AND EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODCLIENTE = C.CODIGO AND "
               "TRUNC(V.EUROIMPORTE * 100) > TRUNC(V.AEUROIMPORTE * 100))";
    if (f.rgpd == FiltroEtiquetas::ConRgpd) sql += " AND C.LOPD = 'S'";
    if (f.rgpd == FiltroEtiquetas::SinRgpd) sql += " AND C.LOPD = 'N'";
    // By address, owners are grouped by town and province, then by street and number, with the
    // name last. Otherwise they are ordered by name only.
    sql += f.porDireccion ? " ORDER BY C.POB, C.PROVINCIA, C.DIRSIGLA, C.DIR, C.DIRNUM, C.DIRPISO, C.DIRLETRA, C.APEYNOM"
                          : " ORDER BY C.APEYNOM";
    QList<QPair<QString, QVariant>> v = valoresDe(com.parametros + pro.parametros);
    for (int i = 0; i < f.idiomas.size(); ++i) v << qMakePair(QString("I%1").arg(i), QVariant(f.idiomas[i]));
    return seleccionarYMarcar(sql, v, "CLIENTES");
}

namespace {
// Propietarios maps to CLIENTES. Only these three literal names are ever spliced into the SQL.
const char* tablaDe(OrigenEtiquetas o) {
    return o == OrigenEtiquetas::Proveedores ? "PROVEEDORES" : o == OrigenEtiquetas::Comunidades ? "COMUNIDAD" : "CLIENTES";
}
}  // namespace

QList<DireccionEtiqueta> Marcadas(const QList<DireccionEtiqueta>& filas) {
    return Marcadas(OrigenEtiquetas::Propietarios, filas);
}

// One prepared query is rebound for each row. A row is kept only if its code is found and its
// MARCA equals "S", and filas' order is preserved.
QList<DireccionEtiqueta> Marcadas(OrigenEtiquetas origen, const QList<DireccionEtiqueta>& filas) {
    QList<DireccionEtiqueta> r;
    auto q = dm->NuevaConsulta(QString("SELECT MARCA FROM %1 WHERE CODIGO = :C").arg(tablaDe(origen)));
    for (const DireccionEtiqueta& d : filas) {
        q->bind("C", d.codigo);
        if (q->abrirPrimera() && q->campo(0).asString() == "S") r << d;
        q->close();
    }
    return r;
}

// The savepoint wraps every row's update, so a lock conflict on any row skips confirmar and the
// commit.
void MarcarTodasEtiquetas(OrigenEtiquetas origen, const QList<DireccionEtiqueta>& filas, bool marcada) {
    {
        GuardaSavepoint g(dm->transacion);
        EscribirConMarcas([&] {
            auto q = dm->NuevaConsulta(QString("UPDATE %1 SET MARCA = :M WHERE CODIGO = :C").arg(tablaDe(origen)));
            for (const DireccionEtiqueta& d : filas)
                q->bind("M", QString(marcada ? "S" : "N")).bind("C", d.codigo).execute();
        });
        g.confirmar();
    }
    dm->transacion.commitRetainingFueraDeUnidad();
}

// A single UPDATE with no savepoint, committed right away.
void MarcarEtiqueta(OrigenEtiquetas origen, int codigo, bool marcada) {
    EscribirConMarcas([&] {
        auto q = dm->NuevaConsulta(QString("UPDATE %1 SET MARCA = :M WHERE CODIGO = :C").arg(tablaDe(origen)));
        q->bind("M", QString(marcada ? "S" : "N")).bind("C", codigo).execute();
    });
    dm->transacion.commitRetainingFueraDeUnidad();
}

// Both queries alias their columns to the names seleccionarYMarcar reads. Columns a table lacks
// come back as empty strings cast to a type. Communities must be ACTIVA = 'S', while suppliers
// have no such test. The name range is 50 wide on EMPRESA or 40 on NOMBRE.
QList<DireccionEtiqueta> FiltrarEtiquetas(OrigenEtiquetas origen, const QString& desde, const QString& hasta) {
    const bool prov = origen == OrigenEtiquetas::Proveedores;
    const RangoNombres rango = CondicionRangoNombres(prov ? "EMPRESA" : "NOMBRE", desde, hasta, prov ? 50 : 40, "N");
    const QString sql =
        prov ? "SELECT CODIGO, EMPRESA AS APEYNOM, CODPOSTAL AS CP, DOMICILIO AS DIR, CIF AS NIF, POBLACION AS POB, "
               "PROVINCIA, EMAIL AS MAIL, CAST('' AS VARCHAR(2)) AS DIRSIGLA, CAST('' AS VARCHAR(15)) AS DIRNUM, "
               "CAST('' AS VARCHAR(4)) AS DIRLETRA, CAST('' AS VARCHAR(4)) AS DIRPISO, CAST('' AS VARCHAR(60)) AS PAIS "
               "FROM PROVEEDORES WHERE " + rango.condicion + " ORDER BY EMPRESA"
             : "SELECT CODIGO, NOMBRE AS APEYNOM, CP, DIR, NIF, POB, PROVINCIA, CAST('' AS VARCHAR(60)) AS MAIL, "
               "DIRSIGLA, DIRNUM, CAST('' AS VARCHAR(4)) AS DIRLETRA, CAST('' AS VARCHAR(4)) AS DIRPISO, "
               "CAST('' AS VARCHAR(60)) AS PAIS FROM COMUNIDAD WHERE ACTIVA = 'S' AND " + rango.condicion + " ORDER BY NOMBRE";
    return seleccionarYMarcar(sql, valoresDe(rango.parametros), tablaDe(origen));
}
