/*
 * Sets up a test fixture for receipt printing that writes rows straight into the database tables.
 * SetUp applies the Spanish regional format with the euro, creates the responder, points
 * CarpetaPrograma at the test's folder and installs a viewer that stores each prepared report in
 * `mostrados`. TearDown undoes these steps in reverse order. The row helpers bind their values to
 * :p1, :p2… in the order given. Call comunidad first, because it writes the property type 1 that
 * finca needs. Create the batch with remesa before calling recibo. Read the printed result back
 * from IMP_RECIBO through columna, texto and lineas.
 */
#pragma once
// Receipts written straight into the tables for the printing tests: communities with their
// counter-collection settings and collecting account, owners, properties, batches, and
// receipts with their lines and items. Every message is recorded by the responder; the
// preview is replaced by a recorder of what it would show.
#include "BdPrueba.h"
#include "FormatoRegion.h"
#include "Money.h"
#include "Respondedor.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uimprimir.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QVariant>
#include <memory>
#include <vector>

class Impresion : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        FormatoRegion::aplicar(QString::fromUtf8("España"), QString::fromUtf8("€"));
        resp = std::make_unique<Respondedor>();
        // The global program folder is saved here so TearDown can restore it. While the test runs,
        // templates are looked up under carpeta().
        programa_ = CarpetaPrograma;
        CarpetaPrograma = carpeta();
        // The viewer captures this fixture and only appends the report. Nothing is shown, so tests
        // check `mostrados` instead of a window.
        TfrmImprimir::InstalarVisor([this](const InformePreparado& inf, QWidget*, TfrmImprimir::Repreparar) {
            mostrados.push_back(inf);
        });
        commit();
    }
    void TearDown() override {
        // The viewer is removed before anything else, because its lambda points at this fixture's
        // `mostrados`.
        TfrmImprimir::InstalarVisor(nullptr);
        CarpetaPrograma = programa_;
        // The responder is released before the base TearDown runs.
        resp.reset();
        BdPrueba::TearDown();
    }

    struct Comunidad {
        int codigo;
        QString nombre;
        bool imprimeCuenta = false, imprimeDomiciliacion = false;
        // The check below uses isNull, not isEmpty. A default-constructed emisora skips the CSB57
        // row, but an explicitly empty QString still writes one.
        QString emisora, sufijo;   // empty emisora: no CSB57 row
        // Payment term written to PLAZO_PAGO of the CSB57 row. It is only used when emisora is
        // set.
        int plazo = 0;
        int cuentaCobro = 0;       // collecting account written when not 0
    };
    void comunidad(const Comunidad& c) {
        // Both print flags are stored as 'S'/'N'. Address, NIF and the INTERESES_COBRAR flag are
        // fixed for every community.
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA, ACTIVA, "
                 "IMPRIMIR_NUMERO_CUENTA, IMPRIMIR_CUENTA_DOMI, INTERESES_COBRAR) "
                 "VALUES (:p1, :p2, 'H12345678', 'C/', 'MAYOR', '5', 'VALENCIA', '46001', 'VALENCIA', 'S', :p3, :p4, 'N')",
                 {c.codigo, c.nombre, c.imprimeCuenta ? "S" : "N", c.imprimeDomiciliacion ? "S" : "N"});
        // Its properties are of type 1 (the properties' foreign key asks for the type).
        ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, :p1, 'PISO')", {c.codigo});
        if (!c.emisora.isNull())
            ejecutar("INSERT INTO CSB57 (CODCOMUNIDAD, EMISORA, SUFIJO, PLAZO_PAGO, BANCOS) VALUES (:p1, :p2, :p3, :p4, "
                     "'BANCO UNO, CAJA DOS')",
                     {c.codigo, c.emisora, c.sufijo, c.plazo});
        // A zero cuentaCobro writes no collecting-account row.
        if (c.cuentaCobro)
            ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA) "
                     "VALUES (:p1, :p2, 'ES91', '2100', '0418', '45', :p3)",
                     {c.cuentaCobro, c.codigo, QString("02000%1").arg(c.codigo, 5, 10, QChar('0'))});
    }
    int propietario(int comunidad, int numero, const QString& nombre, const QString& mail = {}) {
        // The key packs community and owner number together: community 3, owner 12 gives 3012.
        // Numbers of 1000 or more would run into the next community's keys. finca uses the same
        // scheme, so an owner and a property with the same number share a key in different tables.
        const int cod = comunidad * 1000 + numero;
        ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS, MAIL) "
                 "VALUES (:p1, :p2, :p3, :p4, 'C', 'P', 'V', 'ESPAÑA', :p5)",
                 {cod, comunidad, numero, nombre, mail.isEmpty() ? QVariant() : QVariant(mail)});
        return cod;
    }
    int finca(int comunidad, int numero, const QString& departamento) {
        const int cod = comunidad * 1000 + numero;
        ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA) "
                 "VALUES (:p1, :p2, :p3, :p4, 1)", {cod, comunidad, numero, departamento});
        return cod;
    }
    int remesa(int comunidad, const QString& texto, const QDate& emision = QDate(2025, 3, 1)) {
        // The key comes from the GEN_CODREMESAS generator, so it differs between calls. :p4 fills
        // both the issue date and the charge date.
        const int cod = int(uno("SELECT NEXT VALUE FOR GEN_CODREMESAS FROM RDB$DATABASE").toLongLong());
        ejecutar("INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHAEMISION, FECHACARGO) "
                 "VALUES (:p1, :p2, :p3, :p4, :p4)", {cod, comunidad, texto, emision});
        return cod;
    }
    // One line of a receipt. importe is decimal text read by Money::of or M, for example "12.50".
    struct Item {
        int finca;                 // INMUEBLES key
        QString concepto;
        const char* importe;
        bool consumo = false;
        // The readings and consumption are unset by default and are written as NULL.
        QVariant lecturaAnt = {}, lecturaAct = {}, consumido = {};
        // The concept code and expense group name go into ATRIVAR_R and ATRIVAR_GASTOS.
        int codConcepto = 1;
        QString grupo = "GRUPO GENERAL";
    };
    struct Recibo {
        int comunidad;
        int remesa;
        int cliente;
        QString nombre;
        QString referencia;
        QDate emision = QDate(2025, 3, 1);
        // The amount already paid, as text. "0" means unpaid.
        const char* pagado = "0";
        QString banco;             // empty: not debited
        std::vector<Item> items;
        // When empty, recibo reads the community's NOMBRE from the database instead.
        QString comunidadNombre = {};
        // When set, FECHABAJA is written with the emission date.
        bool baja = false;
        bool judicial = false;
        // 0 writes CODCUENTACOBRO as NULL.
        int cuentaCobro = 0;
        // Written to CUENTA_AMERICA as it stands.
        QString cuentaExterior = {};
    };
    // Writes the receipt with one line and one item per entry; EUROIMPORTE is their sum.
    int recibo(const Recibo& r) {
        // The receipt key is drawn from GEN_CODRECAUDACION.
        const int cod = int(uno("SELECT NEXT VALUE FOR GEN_CODRECAUDACION FROM RDB$DATABASE").toLongLong());
        Money total;
        // The total feeds both EUROPRINCIPAL and EUROIMPORTE, with EUROIVA fixed at 0. Items
        // "10.50" and "4.50" give 15.00 in both columns.
        for (const Item& it : r.items) total += Money::of(it.importe);
        const QString nombreCom = r.comunidadNombre.isEmpty()
                                      ? uno("SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = :p1", {r.comunidad}).toString()
                                      : r.comunidadNombre;
        // Each placeholder is bound by position. DEPARTAMENTO is "PISO" plus cliente % 1000, so
        // client 3012 gives "PISO 12". Without a bank, IBAN, SUCURSAL, DC and CUENTA are empty
        // strings. :p16 is both issue and charge date. :p18 is the paid amount written to
        // AEUROIMPORTE.
        ejecutar("INSERT INTO VOLUNTA (CODRECAUDACION, CODREMESAS, CODCOMUNIDAD, DESCOMUNIDAD, CODCLIENTE, APEYNOM, NIF, "
                 "DIRSIGLA, DIR, DIRNUM, DIRPISO, DIRLETRA, POBLACION, PROVINCIA, CODPOSTAL, PAIS, DEPARTAMENTO, "
                 "CODCUENTACOBRO, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA_AMERICA, REFRECIBO, FECHAEMISION, FECHACARGO, "
                 "EUROPRINCIPAL, EUROIVA, EUROIMPORTE, AEUROIMPORTE, FECHABAJA, RECLAMADO_JUDICIAL) "
                 "VALUES (:p1, :p2, :p3, :p4, :p5, :p6, '12345678Z', 'AV', 'DEL \"PUERTO\"', '12', '3', 'B', 'VALENCIA', "
                 "'VALENCIA', '46024', 'ESPAÑA', :p7, :p8, :p9, :p10, :p11, :p12, :p13, :p14, :p15, :p16, :p16, :p17, 0, "
                 ":p17, :p18, :p19, :p20)",
                 {cod, r.remesa, r.comunidad, nombreCom, r.cliente, r.nombre, QString("PISO %1").arg(r.cliente % 1000),
                  r.cuentaCobro ? QVariant(r.cuentaCobro) : QVariant(), r.banco.isEmpty() ? "" : "ES12", r.banco,
                  r.banco.isEmpty() ? "" : "0001", r.banco.isEmpty() ? "" : "45",
                  r.banco.isEmpty() ? "" : "1234567890", r.cuentaExterior, r.referencia, r.emision,
                  QVariant::fromValue(total), M(r.pagado), r.baja ? QVariant(r.emision) : QVariant(),
                  r.judicial ? "S" : "N"});
        for (const Item& it : r.items) {
            // Each item gets its own line key from GEN_CODTRIVAR_R. The same key then links its
            // ATRIVAR_GASTOS row.
            const int linea = int(uno("SELECT NEXT VALUE FOR GEN_CODTRIVAR_R FROM RDB$DATABASE").toLongLong());
            // The line is written at 100 percent, with the item's readings bound as given, NULL
            // when unset.
            ejecutar("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, CODCONCEPTO, DESCONCEPTO, "
                     "EUROIMPORTE, PORCENTAJE, LECTURAANT, LECTURAACT, CONSUMO) "
                     "VALUES (:p1, :p2, :p3, :p4, :p5, :p6, 100, :p7, :p8, :p9)",
                     {linea, cod, it.finca, it.codConcepto, it.concepto, M(it.importe), it.lecturaAnt, it.lecturaAct,
                      it.consumido});
            // One expense row per line: expense code 1, account 7000000, the group as description
            // and nothing paid on it. ESCONSUMO is 'S' for consumption items.
            ejecutar("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE, "
                     "AEUROIMPORTE, ESCONSUMO) VALUES (:p1, 1, '7000000', :p2, :p3, 0, :p4)",
                     {linea, it.grupo, M(it.importe), it.consumo ? "S" : "N"});
        }
        return cod;
    }
    void configuracion(bool detallado, bool asteriscos) {
        // There is no WHERE clause, so every CONFIGURACION row gets both flags.
        ejecutar("UPDATE CONFIGURACION SET RECIBOS_DETALLADOS = :p1, CUENTAS_PONER_ASTERISCO = :p2",
                 {detallado ? "S" : "N", asteriscos ? "S" : "N"});
    }
    // The print-table row of a key, by column name.
    QVariant columna(int clave, const QString& col) {
        // The column name is pasted into the SQL text, so the caller must pass a real IMP_RECIBO
        // column. Only the key is bound.
        return uno(QString("SELECT %1 FROM IMP_RECIBO WHERE CODIGO = :p1").arg(col), {clave});
    }
    QString texto(int clave, const QString& col) { return columna(clave, col).toString(); }
    QStringList lineas(int clave) {
        QStringList r;
        // Reads CONCEPTO1 to CONCEPTO20, trimmed. A NULL column comes back as an empty string, so
        // the list always has 20 entries.
        for (int i = 1; i <= 20; ++i) r << texto(clave, QString("CONCEPTO%1").arg(i)).trimmed();
        return r;
    }
    void instalarPlantillas(bool catalan = false) {
        // The Catalan templates are taken from resources/cat/informes and copied into cat/informes
        // under the test folder.
        const QString origen = QString(TV_SOURCE_DIR) + (catalan ? "/resources/cat/informes" : "/resources/informes");
        const QString destino = carpeta() + (catalan ? "/cat/informes" : "/informes");
        QDir().mkpath(destino);
        // QFile::copy does not overwrite a file that is already there, so calling this twice
        // leaves the first copies.
        for (const QString& f : QDir(origen).entryList({"*.xml"})) QFile::copy(origen + "/" + f, destino + "/" + f);
    }

    // The responder that records every message and gives the queued answers. It is created in
    // SetUp and released in TearDown.
    std::unique_ptr<Respondedor> resp;
    // Every report passed to the viewer, in order.
    std::vector<InformePreparado> mostrados;
    QString programa_;
};
