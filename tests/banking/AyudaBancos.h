#pragma once
// A community with two collecting accounts, its banks with their BIC, a batch of direct-debited
// receipts written straight into the tables, and the reading of the SEPA files the tests write
// (validation against the published schema with xmllint, the values by element path).
#include "BdPrueba.h"
#include "Money.h"
#include "moduloDatos.h"
#include <QFile>
#include <QMultiMap>
#include <QProcess>
#include <QXmlStreamReader>

// googletest uses these PrintTo overloads to show QString, QStringList and Money values in failure
// messages; Money is printed with four decimals.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(" | ").toStdString(); }
inline void PrintTo(const Money& m, std::ostream* os) { *os << m.toString(4).toStdString(); }

class Bancos : public BdPrueba {
protected:
    // Community code that every row written by these helpers belongs to.
    static constexpr int kComunidad = 7;
    static constexpr int kCuenta1 = 71;   // bank 2100
    static constexpr int kCuenta2 = 72;   // bank 0049
    // Batch code used by base() and by default for each Recibo.
    static constexpr int kRemesa = 500;


    // The community, its accounts and banks, and an empty batch charged on `cargo`.
    void base(const QDate& cargo = QDate(2024, 3, 5)) {
        ejecutar("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SWIFT) VALUES ('2100', 'CAIXA', 'CAIXESBBXXX')");
        ejecutar("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SWIFT) VALUES ('0049', 'SANTANDER', 'BSCHESMMXXX')");
        ejecutar("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SWIFT) VALUES ('0002', 'CGD', 'CGDIPTPLXXX')");
        // This bank has no SWIFT, so a receipt drawn on bank 9999 has no BIC to find.
        ejecutar("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SWIFT) VALUES ('9999', 'SIN BIC', NULL)");
        // The community collects on kCuenta1, and its presenter suffix is '000'.
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, ACTIVA, TIPOFACTURACION, CODCUENTACOBRO, "
                 "PRESENTADOR_NIF, PRESENTADOR_NOMBRE, PRESENTADOR_SUFIJO) "
                 "VALUES (:p1, 'C.P. CALLE MAYOR 5', 'H87654321', 'S', 1, :p2, 'B12345678', 'ADMIN FINCAS', '000')",
                 {kComunidad, kCuenta1});
        ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, :p1, 'VIVIENDA')", {kComunidad});
        // Through cuenta() this stores DC '45' and CUENTA '0200051332', the account the Norm 43
        // statements refer to.
        cuenta(kCuenta1, "ES91", "2100", "0418", "4502", "0005", "1332");
        cuenta(kCuenta2, "ES79", "0049", "0813", "6101", "2345", "6789");
        ejecutar("INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHAEMISION, FECHACARGO, APLICADO_DOMI) "
                 "VALUES (:p1, :p2, 'CUOTA MARZO', DATE '2024-03-01', :p3, 'N')",
                 {kRemesa, kComunidad, cargo});
    }
    void cuenta(int codigo, const char* iban, const char* banco, const char* suc, const char* c1, const char* c2,
                const char* c3) {
        // DC is the first two characters of c1, and CUENTA is the ten characters after them in
        // c1+c2+c3. For example, "4502"+"0005"+"1332" gives DC "45" and CUENTA "0200051332".
        // SUFIJO is always '001'.
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, "
                 "CUENTA3, DC, CUENTA, SUFIJO) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, '001')",
                 {codigo, kComunidad, iban, banco, suc, c1, c2, c3, QString(c1).left(2),
                  (QString(c1) + c2 + c3).mid(2, 10)});
    }

    // Receipt defaults; a test sets only codigo and the fields it cares about. importe and cobrado
    // are decimal strings, and a null baja writes a null FECHABAJA.
    struct Recibo {
        int codigo;
        QString nombre = "GARCIA PEREZ JUAN";
        const char* importe = "50";
        const char* cobrado = "0";
        int cuenta = kCuenta1;
        QString iban = "ES76", banco = "2100", sucursal = "0001", c1 = "1234", c2 = "5678", c3 = "9012";
        QString departamento = "PISO 1A";
        QString refdomici = "00000000001";
        QString devuelto = "N";
        QVariant baja = QVariant();
        QString marca = "N";
        int remesa = kRemesa;
    };
    int recibo(const Recibo& r) {
        // The amount goes into both EUROIMPORTE and EUROPRINCIPAL, and the collected amount into
        // AEUROIMPORTE and AEUROPRINCIPAL; the VAT columns are 0. The address and the dates are
        // fixed. REFRECIBO is the code padded to ten digits, so code 12 gives "0000000012".
        ejecutar("INSERT INTO VOLUNTA (CODRECAUDACION, CODREMESAS, CODCOMUNIDAD, CODCUENTACOBRO, APEYNOM, IBAN, BANCO, "
                 "SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DIR, DIRNUM, CODPOSTAL, POBLACION, PROVINCIA, EUROIMPORTE, "
                 "EUROPRINCIPAL, EUROIVA, AEUROIMPORTE, AEUROPRINCIPAL, AEUROIVA, REFRECIBO, REFDOMICI, DCREFDOMI, "
                 "DEPARTAMENTO, FECHAEMISION, FECHACARGO, DEVUELTO, FECHABAJA, MARCA) VALUES (:p1, :p2, :p3, :p4, :p5, "
                 ":p6, :p7, :p8, :p9, :p10, :p11, 'RUA DO OURO', '12', '1100-060', 'LISBOA', 'LISBOA', :p12, :p12, 0, "
                 ":p13, :p13, 0, :p14, :p15, '3', :p16, DATE '2024-03-01', DATE '2024-03-05', :p17, :p18, :p19)",
                 {r.codigo, r.remesa, kComunidad, r.cuenta, r.nombre, r.iban, r.banco, r.sucursal, r.c1, r.c2, r.c3,
                  M(r.importe), M(r.cobrado), QString("%1").arg(r.codigo, 10, 10, QChar('0')), r.refdomici,
                  r.departamento, r.devuelto, r.baja, r.marca});
        // Returns the code, so a test can pass recibo(...) straight to linea().
        return r.codigo;
    }
    // A property and one receipt line on it with one item (a consumption item when consumo).
    void linea(int recibo, int inmueble, const char* importe, bool consumo = false, const QString& desc = "AGUA") {
        // The property is inserted only the first time its code is seen, with the same number as
        // its CODIGOFINCA.
        if (!uno("SELECT 1 FROM INMUEBLES WHERE CODIGO = :p1", {inmueble}).isValid())
            ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA) "
                     "VALUES (:p1, :p2, :p1, :p3, 1)",
                     {inmueble, kComunidad, QString("FINCA %1").arg(inmueble)});
        // Line code = receipt*100 + lines already on it, so receipt 12 gets 1200, then 1201. Codes
        // stay distinct across receipts only while a receipt has fewer than 100 lines.
        const int cod = recibo * 100 + int(uno("SELECT COUNT(*) FROM ATRIVAR_R WHERE CODRECAUDACION = :p1", {recibo})
                                               .toInt());
        // Readings are fixed at 100 and 112.5, a consumption of 12.5.
        ejecutar("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, EUROIMPORTE, LECTURAANT, LECTURAACT, "
                 "CONSUMO) VALUES (:p1, :p2, :p3, :p4, 100, 112.5, 12.5)",
                 {cod, recibo, inmueble, M(importe)});
        // One expense per line, CODGASTO 1, with the line's amount; ESCONSUMO is 'S' only when
        // consumo is set.
        ejecutar("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, DESCRIPCION, EUROIMPORTE, ESCONSUMO) "
                 "VALUES (:p1, 1, :p2, :p3, :p4)",
                 {cod, desc, M(importe), consumo ? "S" : "N"});
    }

    // ---- Files ---------------------------------------------------------------------------
    static QByteArray leer(const QString& f) {
        QFile q(f);
        // A file that cannot be opened reads as empty.
        return q.open(QIODevice::ReadOnly) ? q.readAll() : QByteArray();
    }
    // Empty when the file is valid against the published schema, else xmllint's report.
    static QString erroresXsd(const QString& f) {
        // A missing schema returns a message rather than an empty string, so the test fails
        // instead of passing unchecked.
        if (!QFile::exists(TV_SEPA_XSD)) return "Falta el esquema " + QString(TV_SEPA_XSD);
        QProcess p;
        p.start("xmllint", {"--noout", "--schema", TV_SEPA_XSD, f});
        // waitForFinished also returns false when xmllint could not be started, so that case
        // reports this same text.
        if (!p.waitForFinished(30000)) return "xmllint no termina";
        // Only a normal exit with code 0 counts as valid; any other outcome returns xmllint's
        // stderr.
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
        return QString::fromUtf8(p.readAllStandardError());
    }
    // Every element's text by its path below Document ("GrpHdr/NbOfTxs" ...), in file order.
    static QMultiMap<QString, QString> valores(const QString& f) {
        QByteArray b = leer(f);
        // Drops a UTF-8 byte-order mark so the reader starts at the XML itself.
        if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
        QXmlStreamReader x(b);
        QStringList camino;
        QMultiMap<QString, QString> r;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                // camino is the stack of open element local names; its first entry is the root.
                camino << x.name().toString();
            } else if (x.isCharacters() && !x.isWhitespace() && camino.size() > 1) {
                r.insert(camino.mid(1).join('/'), x.text().toString());
            } else if (x.isEndElement()) {
                camino.removeLast();
            }
        }
        // A parse error is stored under the key "ERROR", so a comparison of values shows it.
        if (x.hasError()) r.insert("ERROR", x.errorString());
        return r;
    }
    // The values of one path in file order.
    static QStringList todos(const QMultiMap<QString, QString>& v, const QString& camino) {
        QStringList l = v.values(camino);
        std::reverse(l.begin(), l.end());   // QMultiMap gives the last inserted first
        return l;
    }
};
