// Direct-debit accounts of properties: the checks of a save, the owner's account, the
// statistics and listings; and the community's CSB57 settings.
#include "AyudaBancos.h"
#include "ReglasDomiciliaciones.h"
#include "ReglasDomiciliados.h"
#include "iban.h"

using namespace TextosDomiciliaciones;

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
const CuentaDomiciliacion kBuena{"ES91", "2100", "0418", "4502", "0005", "1332"};
}

class Domiciliaciones : public Bancos {
protected:
    void SetUp() override {
        Bancos::SetUp();
        base();
    }
    int propiedad(int codigo, int cliente, const CuentaDomiciliacion& c = {}, const QString& inqBanco = {}) {
        if (cliente > 0 && !uno("SELECT 1 FROM CLIENTES WHERE CODIGO = :p1", {cliente}).isValid())
            ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
                     "VALUES (:p1, :p2, 'DUENO', 'C', 'P', 'V', 'ESPAÑA')", {cliente, kComunidad});
        ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE, "
                 "IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, INQ_BANCO) "
                 "VALUES (:p1, :p2, :p1, :p3, 1, :p4, :p5, :p6, :p7, :p8, :p9, :p10, :p11)",
                 {codigo, kComunidad, QString("PISO %1").arg(codigo), cliente > 0 ? QVariant(cliente) : QVariant(),
                  c.iban, c.banco, c.sucursal, c.cuenta1, c.cuenta2, c.cuenta3,
                  inqBanco.isNull() ? QVariant() : QVariant(inqBanco)});
        return codigo;
    }
};

TEST_F(Domiciliaciones, ComprobacionesDeGrabarEnOrden) {
    Domiciliacion d;
    d.propietario = kBuena;
    // A tenant's account without a tenant.
    d.inquilino = {"ES91", "2100", "0418", "4502", "0005", "1332"};
    auto r = ValidarDomiciliacion(d, true);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, std::pair(0, T(kSinInquilino)));

    // A wrong check digit of the owner's, then of the tenant's account.
    d.inquilinoNombre = "INQUILINO";
    d.propietario.iban = "ES92";
    r = ValidarDomiciliacion(d, true);
    EXPECT_EQ(*r.error, std::pair(1, T(kIbanIncorrecto)));
    d.propietario.iban = "ES91";
    d.inquilino.cuenta3 = "1333";
    r = ValidarDomiciliacion(d, true);
    EXPECT_EQ(*r.error, std::pair(2, T(kIbanIncorrecto)));
    // Outside Spain nothing is checked.
    EXPECT_FALSE(ValidarDomiciliacion(d, false).error);

    // Spanish parts are padded; a foreign account keeps its groups and passes with the message.
    Domiciliacion e;
    e.propietario = {"es91", "2100", "418", "4502", "5", "1332"};
    e.propietario.sucursal = "0418";
    e.propietario.cuenta2 = "5";
    r = ValidarDomiciliacion(e, true);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.fila.propietario.cuenta2, "0005");
    EXPECT_EQ(r.fila.propietario.dc(), "45");
    EXPECT_EQ(r.fila.propietario.cuenta(), "0200051332");
    e.propietario = {"PT50", "0002", "0123", "1234", "5678", "9015412345"};
    r = ValidarDomiciliacion(e, true);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.fila.propietario.cuenta3, "9015412345");
    EXPECT_EQ(r.informacion, QStringList({Iban::kMensajeNoEspanol}));
}

TEST_F(Domiciliaciones, CuentaIncompletaSeAvisaYSeBorraTambienAlPropietario) {
    propiedad(10, 1010, kBuena);
    propiedad(11, 1010, kBuena);
    commit();
    Domiciliacion d = LeerDomiciliacion(10);
    EXPECT_EQ(d.propietario.texto(), "ES91 2100 0418 4502 0005 1332");
    // Saving one of the owner's properties gives the owner that account.
    GrabarDomiciliacion(ValidarDomiciliacion(d, true).fila);
    EXPECT_EQ(uno("SELECT CUENTA FROM CLIENTES WHERE CODIGO = 1010").toString(), "0200051332");
    EXPECT_EQ(uno("SELECT DC FROM INMUEBLES WHERE CODIGO = 10").toString(), "45");

    // An empty branch: the user is told first; once accepted, both lose the account. The window
    // reads the property again after each save: a save is made over the row as read.
    d = LeerDomiciliacion(10);
    d.propietario.sucursal = " ";
    EXPECT_TRUE(AvisarDomiciliacion(d).propietarioIncompleta);
    EXPECT_FALSE(AvisarDomiciliacion(d).inquilinoIncompleta);
    const auto r = ValidarDomiciliacion(d, true);
    EXPECT_FALSE(r.error);
    EXPECT_TRUE(r.fila.propietario.vacia());
    GrabarDomiciliacion(r.fila);
    EXPECT_EQ(uno("SELECT COALESCE(TRIM(BANCO), '') FROM INMUEBLES WHERE CODIGO = 10").toString(), "");
    EXPECT_EQ(uno("SELECT COALESCE(TRIM(BANCO), '') || COALESCE(TRIM(CUENTA), '') FROM CLIENTES WHERE CODIGO = 1010")
                  .toString(),
              "");
    // An empty account warns of nothing.
    EXPECT_FALSE(AvisarDomiciliacion(LeerDomiciliacion(10)).propietarioIncompleta);

    // Switched off: the account stays and the property still counts as paying by bank.
    d = LeerDomiciliacion(11);
    d.desactivada = true;
    GrabarDomiciliacion(d);
    EXPECT_EQ(uno("SELECT DESACTIVAR_CUENTA || BANCO FROM INMUEBLES WHERE CODIGO = 11").toString(), "S2100");
    EXPECT_EQ(EstadisticaDomiciliacion(kComunidad), std::pair(1, 1));
}

TEST_F(Domiciliaciones, EstadisticaYListados) {
    propiedad(1, 0, kBuena);                       // owner's bank
    propiedad(2, 0, {}, "2100");                   // tenant's bank only
    propiedad(3, 0);                               // nothing at all
    propiedad(4, 0, {"", "", "", "", "", ""}, "");  // both empty texts
    ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, "
             "DOMICILIACION_AMERICA) VALUES (5, :p1, 5, 'PISO 5', 1, '123456')", {kComunidad});
    commit();
    EXPECT_EQ(EstadisticaDomiciliacion(kComunidad), std::pair(2, 3));
    auto codigos = [&](ListadoDomiciliacion l) {
        auto q = dm->NuevaConsulta("SELECT I.CODIGO FROM INMUEBLES I WHERE I.CODCOMUNIDAD = :C AND " +
                                   CondicionListado(l) + " ORDER BY I.CODIGOFINCA");
        q->bind("C", kComunidad);
        q->open();
        QList<int> r;
        while (q->next()) r << q->campo(0).asInt();
        return r;
    };
    EXPECT_EQ(codigos(ListadoDomiciliacion::Domiciliados), QList<int>({1, 2}));
    EXPECT_EQ(codigos(ListadoDomiciliacion::NoDomiciliados), QList<int>({3, 4}));
    EXPECT_EQ(codigos(ListadoDomiciliacion::Todos), QList<int>({1, 2, 3, 4, 5}));
}

TEST_F(Domiciliaciones, Csb57SufijoYFilaQueFalta) {
    EXPECT_EQ(uno("SELECT COUNT(*) FROM CSB57").toInt(), 0);
    // The first save of a community without a row creates it.
    GrabarCsb57(kComunidad, {"12a345678", "7", "banco uno", 400});
    DatosCsb57 d = LeerCsb57(kComunidad);
    EXPECT_EQ(d.emisora, "12345678");
    EXPECT_EQ(d.sufijo, "007");
    EXPECT_EQ(d.plazo, 365);
    EXPECT_EQ(d.bancos, "BANCO UNO");
    // Later saves update it.
    GrabarCsb57(kComunidad, {"1", "x12", "", 15});
    d = LeerCsb57(kComunidad);
    EXPECT_EQ(d.sufijo, "012");
    EXPECT_EQ(d.plazo, 15);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM CSB57").toInt(), 1);
}

// A property given a direct-debit account without a mandate reference gets one from REFDOMICI,
// by the direct-debit window's save and by any other save of the property; its pending
// receipts without reference take it (a tenant's as the issue writes it, by 10000), while a
// paid one, one with its own reference and one of another property keep theirs.
TEST_F(Domiciliaciones, PropiedadConCuentaRecibeSuReferenciaYSusRecibosPendientes) {
    const std::pair<const char*, std::function<void(int)>> caminos[] = {
        {"ventana de domiciliaciones",
         [](int inmueble) {
             Domiciliacion d = LeerDomiciliacion(inmueble);
             d.propietario = kBuena;
             GrabarDomiciliacion(ValidarDomiciliacion(d, true).fila);
         }},
        {"otra grabación de la propiedad",
         [this](int inmueble) {
             ejecutar("UPDATE INMUEBLES SET INQ_BANCO = '2100' WHERE CODIGO = :p1", {inmueble});
         }},
    };
    int inmueble = 20;
    for (const auto& [camino, dar] : caminos) {
        SCOPED_TRACE(camino);
        ++inmueble;
        propiedad(inmueble, 0);
        ejecutar("UPDATE INMUEBLES SET INQ_APEYNOM = 'INQUILINA' WHERE CODIGO = :p1", {inmueble});
        const int base = inmueble * 10;
        struct Previsto {
            Recibo r;
            int inmueble;
            const char* referencia;   // "=" the property's, "*" the tenant's, else as stored
        } recibos[] = {
            {{.codigo = base + 1, .refdomici = ""}, inmueble, "="},
            {{.codigo = base + 2, .nombre = "INQUILINA", .refdomici = "00000000000"}, inmueble, "*"},
            {{.codigo = base + 3, .cobrado = "50", .refdomici = ""}, inmueble, ""},
            {{.codigo = base + 4, .refdomici = "77"}, inmueble, "77"},
            {{.codigo = base + 5, .refdomici = ""}, 900, ""},
        };
        for (Previsto& p : recibos) {
            recibo(p.r);
            linea(p.r.codigo, p.inmueble, "50");
        }
        EXPECT_FALSE(uno("SELECT REFDOMICI FROM INMUEBLES WHERE CODIGO = :p1", {inmueble}).isValid());
        dar(inmueble);
        const QString ref = uno("SELECT TRIM(REFDOMICI) FROM INMUEBLES WHERE CODIGO = :p1", {inmueble}).toString();
        ASSERT_FALSE(MandatoVacio(ref)) << ref.toStdString();
        for (const Previsto& p : recibos) {
            const QString esperado = QString(p.referencia) == "="   ? ref
                                     : QString(p.referencia) == "*" ? QString::number(ref.toLongLong() * 10000).rightJustified(11, '0')
                                                                    : QString(p.referencia);
            EXPECT_EQ(uno("SELECT COALESCE(TRIM(REFDOMICI), '') FROM VOLUNTA WHERE CODRECAUDACION = :p1", {p.r.codigo})
                          .toString(),
                      esperado)
                << p.r.codigo;
        }
        // Saved again without its reference (a window that read the row before): it keeps it.
        ejecutar("UPDATE INMUEBLES SET REFDOMICI = NULL WHERE CODIGO = :p1", {inmueble});
        EXPECT_EQ(uno("SELECT TRIM(REFDOMICI) FROM INMUEBLES WHERE CODIGO = :p1", {inmueble}).toString(), ref);
    }
    // Two properties never share a new reference.
    EXPECT_NE(uno("SELECT REFDOMICI FROM INMUEBLES WHERE CODIGO = 21").toString(),
              uno("SELECT REFDOMICI FROM INMUEBLES WHERE CODIGO = 22").toString());
}
