// Grouped bank remittances over three communities charged on one date: grouping by bank and
// branch or all in one, "Pagos" collecting exactly the grouped receipts, the closed-period
// refusal, two workstations grouping at once, the grouped SEPA file and the deletions.
#include "AyudaBancos.h"
#include "CuandoAbra.h"
#include "ReglasRemesasBancarias.h"
#include "Respondedor.h"
#include "uFicheroSepa.h"
#include "uRemesasBancarias.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <functional>

using namespace TextosRemesasBancarias;

namespace {
// Turns the message constants, written as UTF-8 byte strings, into QString so they compare equal
// to the texts carried by the errors and shown by the windows.
QString T(const char* s) { return QString::fromUtf8(s); }
// The one charge date shared by the three batches and by every candidate lookup in these tests;
// all three batches are offered only because they fall on this date.
const QDate kCargo(2024, 3, 5);
}

// Adds two communities with their batches to the base data, plus helpers to build a grouping
// request and to read the resulting groups back as one comparable string.
class RemesasBancarias : public Bancos {
protected:
    // Community 7 (account 71, 2100-0418, batch 500), community 8 (account 81, 0049-0813,
    // batch 501) and community 9 (account 91, 2100-0418, batch 502), all charged on 05/03/2024.
    // Receipts: 1, 2 of 500 (2 half paid), 3 of 500 fully paid, 4 of 500 without a bank;
    // 11 of 501; 21 of 502.
    void SetUp() override {
        Bancos::SetUp();
        // The date given here is the one the two batches added below are also charged on, which is
        // what lets all three appear as candidates for kCargo.
        base(kCargo);
        comunidad(8, 81, "C.P. LOS OLMOS", "0049", "0813", 501);
        comunidad(9, 91, "C.P. ALAMEDA 3", "2100", "0418", 502);
        // Receipt 1 keeps every default of Recibo; receipts 2, 3 and 4 each change one field to
        // give the half-paid, fully paid and bankless cases.
        recibo({1});
        Recibo dos{2};
        // Half paid: the grouped file debits only the 30 still pending (50 - 20), and "Pagos"
        // later brings its AEUROIMPORTE up to 50.
        dos.cobrado = "20";
        recibo(dos);
        Recibo tres{3};
        // Fully paid, so nothing is left to debit: it appears in none of the expected groups.
        tres.cobrado = "50";
        recibo(tres);
        Recibo cuatro{4};
        // Without a bank the receipt is left out of the grouping; no expected group lists receipt
        // 4.
        cuatro.banco = "";
        recibo(cuatro);
        otroRecibo(11, 8, 81, 501);
        otroRecibo(21, 9, 91, 502);
        // Committed so that the second workstation opened by some tests (otroPuesto) sees these
        // rows.
        commit();
    }
    // Inserts a community, its collecting account and one unapplied batch on kCargo. The IBAN
    // prefix is ES91 for bank 2100 and ES14 otherwise. Every account made here has the ten-digit
    // number '0200051332', which is why the grouped file's block identifiers need the -2 and -3
    // suffixes.
    void comunidad(int codigo, int cuenta, const char* nombre, const char* banco, const char* sucursal, int remesa) {
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, ACTIVA, TIPOFACTURACION, CODCUENTACOBRO) "
                 "VALUES (:p1, :p2, 'H11111111', 'S', 1, :p3)", {codigo, nombre, cuenta});
        ejecutar("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, "
                 "CUENTA3, DC, CUENTA, SUFIJO) VALUES (:p1, :p2, :p3, :p4, :p5, '4502', '0005', '1332', '45', "
                 "'0200051332', '001')",
                 {cuenta, codigo, QString(banco) == "2100" ? "ES91" : "ES14", banco, sucursal});
        ejecutar("INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHAEMISION, FECHACARGO, APLICADO_DOMI) "
                 "VALUES (:p1, :p2, 'CUOTA MARZO', DATE '2024-03-01', :p3, 'N')",
                 {remesa, codigo, kCargo});
    }
    // Creates a default receipt in the given batch, then re-points it by UPDATE to that batch's
    // community and collecting account.
    void otroRecibo(int codigo, int comunidad, int cuenta, int remesa) {
        Recibo r{codigo};
        r.remesa = remesa;
        recibo(r);
        ejecutar("UPDATE VOLUNTA SET CODCOMUNIDAD = :p1, CODCUENTACOBRO = :p2 WHERE CODRECAUDACION = :p3",
                 {comunidad, cuenta, codigo});
    }
    // Marks every candidate batch on kCargo and gives an untrimmed lowercase text; the groups read
    // back show "REMESA MARZO", so the text is trimmed and uppercased on the way. Passing the
    // other workstation's Tdm reads the candidates through that connection.
    AltaRemesaBancaria alta(bool separar, Tdm& m) {
        AltaRemesaBancaria a{"  remesa marzo ", {}, kCargo, separar, RemesasCandidatas(kCargo, m)};
        return a;
    }
    AltaRemesaBancaria alta(bool separar) { return alta(separar, *dm); }
    // Returns one "bank text: receipts" entry per group that has receipts (the JOIN drops empty
    // ones), in creation order, joined by " | ". The codes are sorted numerically, so "1,2,21"
    // compares the same whatever order LIST returns them in.
    QString grupos() {
        QStringList r;
        auto q = dm->NuevaConsulta("SELECT B.BANCO, B.TEXTO, LIST(V.CODRECAUDACION) FROM REMESAS_BANCARIAS B "
                                   "JOIN VOLUNTA V ON V.CODREMESA_BANCARIA = B.CODIGO GROUP BY B.CODIGO, B.BANCO, B.TEXTO "
                                   "ORDER BY B.CODIGO");
        q->open();
        while (q->next()) {
            QStringList l = q->campo(2).asString().split(',');
            std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
            r << q->campo(0).asString() + " " + q->campo(1).asString() + ": " + l.join(',');
        }
        return r.join(" | ");
    }
};

TEST_F(RemesasBancarias, AgruparPorBancoOTodasEnUna) {
    // Batches 500, 501 and 502 are all on kCargo, hence three candidates.
    ASSERT_EQ(RemesasCandidatas(kCargo).size(), 3);
    EXPECT_EQ(RemesasCandidatas(kCargo).first().cuenta, "2100-0418");   // C.P. ALAMEDA 3 first by name
    struct Caso {
        bool separar;
        const char* grupos;
        const char* mensaje;
    } casos[] = {
        {true, "2100-0418 REMESA MARZO: 1,2,21 | 0049-0813 REMESA MARZO: 11", "Se han incluido 4 recibos en las remesas"},
        {false, "VARIOS REMESA MARZO: 1,2,11,21", "Se han incluido 4 recibos en la remesa"},
    };
    // Separating splits by bank and branch: batches 500 and 502 share 2100-0418, so receipts 1, 2
    // and 21 go together and 11 stands alone. Not separating puts all four in one group labelled
    // VARIOS. Receipts 3 (fully paid) and 4 (no bank) are never included.
    for (const Caso& c : casos) {
        const auto r = CrearRemesaBancaria(alta(c.separar));
        EXPECT_EQ(grupos(), c.grupos);
        EXPECT_EQ(r.mensaje, c.mensaje);
        // Nothing is left to commit after creation, so the grouping is already committed when it
        // returns.
        EXPECT_FALSE(dm->transacion.escrituraPendiente());
        // A grouped batch is not offered again.
        EXPECT_TRUE(RemesasCandidatas(kCargo).isEmpty());
        // The receipts are unlinked and the groups removed so that the next case again finds the
        // same three candidates.
        ejecutar("UPDATE VOLUNTA SET CODREMESA_BANCARIA = NULL");
        ejecutar("DELETE FROM REMESAS_BANCARIAS");
    }
    // The checks.
    AltaRemesaBancaria sinTexto = alta(true);
    // A text of blanks only counts as missing and gives kSinTexto.
    sinTexto.texto = " ";
    AltaRemesaBancaria sinMarcas = alta(true);
    // No batch marked gives kSinRemesa.
    sinMarcas.marcadas.clear();
    // Each faulty request must throw ErrorDomiciliados with its own text; returning normally
    // counts as a failure.
    for (const auto& [a, texto] : {std::pair{sinTexto, kSinTexto}, std::pair{sinMarcas, kSinRemesa}}) {
        try {
            CrearRemesaBancaria(a);
            ADD_FAILURE() << texto;
        } catch (const ErrorDomiciliados& e) {
            EXPECT_EQ(e.texto(), T(texto));
        }
    }
}

TEST_F(RemesasBancarias, PagosCobraSoloLosRecibosDelGrupoUnaVez) {
    // Not separating yields a single group, so the first code is the whole grouping.
    const int g = CrearRemesaBancaria(alta(false)).codigos.first();
    // Added to a grouped batch afterwards: never presented, never collected by the group.
    recibo({5});
    AplicarCobrosAgrupada(g);
    auto q = dm->NuevaConsulta("SELECT CODRECAUDACION, AEUROIMPORTE FROM VOLUNTA ORDER BY CODRECAUDACION");
    q->open();
    QStringList pagado;
    while (q->next()) pagado << QString("%1:%2").arg(q->campo(0).asInt()).arg(q->campo(1).asMoney().toString(2));
    // Receipts 1, 11 and 21 go from 0 to 50 and receipt 2 from 20 to 50; receipts 3, 4 and 5 keep
    // what they had.
    EXPECT_EQ(pagado.join(' '), "1:50.00 2:50.00 3:50.00 4:0.00 5:0.00 11:50.00 21:50.00");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COBRO_BASE WHERE FECHACOBRO = '2024-03-05'").toInt(), 4);
    // Four history rows adding up to 50 + 30 + 50 + 50 = 180, the amounts actually collected.
    EXPECT_EQ(valor("SELECT SUM(IMPORTE) FROM VOLUNTA_HISTORICO WHERE MOVIMIENTO = "
                    "'Cobro domiciliado,Fecha Cargo: 05/03/2024'").value<Money>(), Money::of("180"));
    // All three batches of the group end up applied, along with the group itself.
    EXPECT_EQ(valor("SELECT LIST(APLICADO_DOMI) FROM (SELECT APLICADO_DOMI FROM REMESAS ORDER BY CODREMESAS)").toString(), "S,S,S");
    EXPECT_EQ(valor("SELECT APLICADO_DOMI FROM REMESAS_BANCARIAS").toString(), "S");
    try {
        // A second application is refused with kYaAplicada and adds no collection, as the
        // unchanged count of 4 shows.
        AplicarCobrosAgrupada(g);
        ADD_FAILURE() << "aplicada dos veces";
    } catch (const ErrorDomiciliados& e) {
        EXPECT_EQ(e.texto(), T(TextosDomiciliados::kYaAplicada));
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COBRO_BASE").toInt(), 4);
}

// A group whose receipt another workstation holds, or that another workstation deleted: the
// reason is said and nothing is applied.
TEST_F(RemesasBancarias, PagosConUnReciboEnOtroPuestoOElGrupoBorradoNoAplicaNada) {
    const int g = CrearRemesaBancaria(alta(false)).codigos.first();
    // A second connection acting as another workstation, with its own transaction.
    Tdm& otro = otroPuesto();
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        const char* texto;
    } casos[] = {
        {"un recibo del grupo en otro puesto",
         [&] { otro.NuevaConsulta("UPDATE VOLUNTA SET MARCA = MARCA WHERE CODRECAUDACION = 21")->execute(); },
         TextosDomiciliados::kRemesaOcupada},
        {"el grupo borrado en otro puesto",
         [&] {
             // Undoes the first case's pending update of receipt 21, which would otherwise still
             // hold that row.
             otro.transacion.rollbackRetaining();
             // The receipts are unlinked before the group is deleted, and the work is committed so
             // this workstation sees the group gone.
             otro.NuevaConsulta("UPDATE VOLUNTA SET CODREMESA_BANCARIA = NULL")->execute();
             otro.NuevaConsulta(QString("DELETE FROM REMESAS_BANCARIAS WHERE CODIGO = %1").arg(g))->execute();
             otro.transacion.commitRetaining();
         },
         TextosDomiciliados::kRemesaNoExiste},
    };
    // Each case must be refused before anything is written: no collection and no batch marked
    // applied.
    for (const Caso& c : casos) {
        c.preparar();
        try {
            AplicarCobrosAgrupada(g);
            ADD_FAILURE() << c.nombre;
        } catch (const ErrorDomiciliados& e) {
            EXPECT_EQ(e.texto(), T(c.texto)) << c.nombre;
        }
        EXPECT_EQ(valor("SELECT COUNT(*) FROM COBRO_BASE").toInt(), 0) << c.nombre;
        EXPECT_EQ(valor("SELECT COUNT(*) FROM REMESAS WHERE APLICADO_DOMI = 'S'").toInt(), 0) << c.nombre;
    }
}

TEST_F(RemesasBancarias, PagosRehusaConUnaComunidadCerrada) {
    const int g = CrearRemesaBancaria(alta(false)).codigos.first();
    // A closed settlement of community 8 ending exactly on the charge date is enough to refuse the
    // whole group, and the message names that community.
    ejecutar("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) "
             "VALUES (1, 8, DATE '2024-01-01', DATE '2024-03-05', 'S')");
    try {
        AplicarCobrosAgrupada(g);
        ADD_FAILURE() << "sin rechazo";
    } catch (const ErrorDomiciliados& e) {
        EXPECT_EQ(e.texto(), T(TextosDomiciliados::kCerrada) + " Comunidad: C.P. LOS OLMOS");
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COBRO_BASE").toInt(), 0);
    // The refusal leaves the group itself unapplied.
    EXPECT_EQ(valor("SELECT APLICADO_DOMI FROM REMESAS_BANCARIAS").toString(), "N");
}

TEST_F(RemesasBancarias, DosPuestosAgrupandoUnaFechaNoMarcanDosVeces) {
    Tdm& otro = otroPuesto();
    // Both requests are built before either grouping runs, so they mark the same three batches.
    const AltaRemesaBancaria aqui = alta(false);
    const AltaRemesaBancaria alli = alta(false, otro);
    const int primera = CrearRemesaBancaria(aqui).codigos.first();
    // The second workstation's grouping finds every receipt already taken and includes none.
    const auto segunda = CrearRemesaBancaria(alli, otro);
    EXPECT_EQ(segunda.recibos, 0);
    // After the other workstation commits, all four linked receipts still point to the first
    // group.
    otro.transacion.commitRetaining();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESA_BANCARIA IS NOT NULL").toInt(), 4);
    EXPECT_EQ(valor(QString("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESA_BANCARIA = %1").arg(primera)).toInt(), 4);
}

TEST_F(RemesasBancarias, FicheroAgrupadoValidoConUnBloquePorCuenta) {
    const int g = CrearRemesaBancaria(alta(false)).codigos.first();
    // The presenter is given in lowercase; it is read back uppercased, and it also becomes the
    // company's presenter.
    ActualizarRemesa(g, {"b98765432", "gestora central", "", "", "002"});
    EXPECT_EQ(LeerPresentadorEmpresa().nombre, "GESTORA CENTRAL");
    // The path is given without an extension; the returned name ends in ".xml".
    const QString f = GenerarFicheroAgrupado(g, "CUOTA", carpeta() + "/agrupada");
    EXPECT_TRUE(f.endsWith("agrupada.xml"));
    EXPECT_EQ(erroresXsd(f), "");
    const auto v = valores(f);
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/GrpHdr/InitgPty/Nm"), "GESTORA CENTRAL");
    // Four debits whose total is 50 + 30 + 50 + 50 = 180.00.
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/GrpHdr/NbOfTxs"), "4");
    EXPECT_EQ(v.value("CstmrDrctDbtInitn/GrpHdr/CtrlSum"), "180.00");
    // One payment block per community account, in the order of communities 7, 8 and 9.
    EXPECT_EQ(todos(v, "CstmrDrctDbtInitn/PmtInf/Cdtr/Nm"),
              (QStringList{"C.P. CALLE MAYOR 5", "C.P. LOS OLMOS", "C.P. ALAMEDA 3"}));
    EXPECT_EQ(todos(v, "CstmrDrctDbtInitn/PmtInf/ReqdColltnDt"), (QStringList{"2024-03-05", "2024-03-05", "2024-03-05"}));
    // Each end-to-end id is the receipt code padded with zeros to ten digits.
    EXPECT_EQ(todos(v, "CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/PmtId/EndToEndId"),
              (QStringList{"0000000001", "0000000002", "0000000011", "0000000021"}));
    EXPECT_EQ(todos(v, "CstmrDrctDbtInitn/PmtInf/DrctDbtTxInf/InstdAmt"), (QStringList{"50.00", "30.00", "50.00", "50.00"}));
    // Communities 7 and 9 have accounts with the same ten-digit number: each block keeps its
    // own identifier within the file.
    const QString dia = QDate::currentDate().toString("yyyyMMdd");
    EXPECT_EQ(todos(v, "CstmrDrctDbtInitn/PmtInf/PmtInfId"),
              (QStringList{dia + "0200051332", dia + "0200051332-2", dia + "0200051332-3"}));
    // The file records no collection.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COBRO_BASE").toInt(), 0);
}

// What the bank would refuse is never written on the grouped road either: a debtor's or a
// creditor's bank without BIC (the warning of the community's file), a debit without mandate
// reference (naming the property, the owner and the community).
TEST_F(RemesasBancarias, FicheroAgrupadoQueElBancoRechazariaNoSeEscribe) {
    const int g = CrearRemesaBancaria(alta(false)).codigos.first();
    ActualizarRemesa(g, {"B98765432", "GESTORA", "", "", "002"});
    struct Caso {
        const char* caso;
        const char* estropear;
        const char* arreglar;
        QString texto;
        const char* sinBic;
    } casos[] = {
        {"banco del deudor sin BIC", "UPDATE VOLUNTA SET BANCO = '9999' WHERE CODRECAUDACION = 11",
         "UPDATE VOLUNTA SET BANCO = '2100' WHERE CODRECAUDACION = 11", TextoBancoSinBic("9999"), "9999"},
        {"banco del acreedor sin BIC", "UPDATE COMUN_CUENTASCLIENTE SET BANCO = '9999' WHERE CODIGO = 81",
         "UPDATE COMUN_CUENTASCLIENTE SET BANCO = '0049' WHERE CODIGO = 81", TextoBancoSinBic("9999"), "9999"},
        {"sin referencia de mandato", "UPDATE VOLUNTA SET REFDOMICI = NULL WHERE CODRECAUDACION = 21",
         "UPDATE VOLUNTA SET REFDOMICI = '00000000001' WHERE CODRECAUDACION = 21",
         QString(TextosDomiciliados::kSinMandato).arg("PISO 1A", "GARCIA PEREZ JUAN", "C.P. ALAMEDA 3"), nullptr},
        {"referencia de ceros", "UPDATE VOLUNTA SET REFDOMICI = '0000' WHERE CODRECAUDACION = 1",
         "UPDATE VOLUNTA SET REFDOMICI = '00000000001' WHERE CODRECAUDACION = 1",
         QString(TextosDomiciliados::kSinMandato).arg("PISO 1A", "GARCIA PEREZ JUAN", "C.P. CALLE MAYOR 5"), nullptr},
    };
    const QString f = carpeta() + "/agrupada.xml";
    // Each case breaks one row and commits it so the checks read it, then expects both the BIC
    // check and the writer to report it and no file to be left; the row is restored before the
    // next case. A reference of only zeros counts as no mandate.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        ejecutar(c.estropear);
        commit();
        // Returns the bank lacking a BIC, or nothing; the mandate cases return nothing because
        // every bank is in order then.
        const std::optional<QString> banco = ComprobarBicAgrupada(g);
        EXPECT_EQ(banco.value_or("-"), c.sinBic ? QString(c.sinBic) : QString("-"));
        try {
            GenerarFicheroAgrupado(g, "CUOTA", f);
            ADD_FAILURE() << "escrito";
        } catch (const ErrorDomiciliados& e) {
            EXPECT_EQ(e.texto(), c.texto);
        }
        EXPECT_FALSE(QFile::exists(f));
        ejecutar(c.arreglar);
        commit();
    }
    // Once every row has been restored, the same group gives a file that passes the XSD.
    EXPECT_EQ(erroresXsd(GenerarFicheroAgrupado(g, "CUOTA", f)), "");
}

// The window: a bank without BIC gives the warning before the file is asked for.
TEST_F(RemesasBancarias, VentanaAvisaDelBancoSinBicAntesDePedirElFichero) {
    CrearRemesaBancaria(alta(false));
    // Community 9's creditor bank becomes 9999, a bank without BIC.
    ejecutar("UPDATE COMUN_CUENTASCLIENTE SET BANCO = '9999' WHERE CODIGO = 91");
    commit();
    Respondedor resp;
    TfrmRemesasBancarias w;
    w.AbrirListas();
    bool pedido = false;
    // The file-choice hook is swapped for one that only records whether it was called; the
    // original is restored once the button has run.
    const auto anterior = ElegirFicheroSepa;
    ElegirFicheroSepa = [&](QWidget*) {
        pedido = true;
        return QString();
    };
    // Fills and accepts the presenter dialog when it opens, so only the BIC warning is left to
    // answer.
    CuandoAbra<TfrmPresentadorSepa>([](TfrmPresentadorSepa* d) {
        d->edCif->setText("B98765432");
        d->edNombre->setText("GESTORA");
        d->edSufijo->setText("002");
        d->btnAceptar->click();
    });
    resp.responder(mrOk);
    w.btnGenerar->click();
    ElegirFicheroSepa = anterior;
    // Exactly one message, the attention warning about bank 9999, and the file was never asked
    // for.
    ASSERT_EQ(resp.numVistos(), 1);
    EXPECT_TRUE(resp.vio("No ha definido el Swift/Bic del banco 9999"));
    EXPECT_EQ(resp.ultimo().tipo, int(tmAtencion));
    EXPECT_FALSE(pedido);
}

TEST_F(RemesasBancarias, BorrarRemesasSinUsoYGruposConRecibos) {
    // Batch 600 has nothing at all; batch 601 has only a movement in COMUN_CUENTASCLIENTEMVTOAUX.
    ejecutar("INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHACARGO, APLICADO_DOMI) "
             "VALUES (600, 7, 'VACIA', DATE '2024-03-05', 'N')");
    ejecutar("INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHACARGO, APLICADO_DOMI) "
             "VALUES (601, 7, 'CON AUXILIAR', DATE '2024-03-05', 'N')");
    ejecutar("INSERT INTO COMUN_CUENTASCLIENTEMVTOAUX (CODIGO, CODCUENTACLIENTE, CODREMESAS, IMPORTE) "
             "VALUES (1, 71, 601, 10)");
    commit();
    // Only 600 goes: 601 is kept for its auxiliary movement, and 500 to 502 for their receipts.
    BorrarRemesasSinUso();
    EXPECT_EQ(valor("SELECT LIST(CODREMESAS) FROM (SELECT CODREMESAS FROM REMESAS ORDER BY 1)").toString(),
              "500,501,502,601");
    // A batch another workstation is filling (its receipt not committed yet) stays.
    Tdm& otro = otroPuesto();
    // The other workstation commits an empty batch 602, then inserts its receipt without
    // committing while this workstation deletes unused batches.
    auto nueva = otro.NuevaConsulta("INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHACARGO, "
                                    "APLICADO_DOMI) VALUES (602, 7, 'LLENANDOSE', DATE '2024-03-05', 'N')");
    nueva->execute();
    otro.transacion.commitRetaining();
    otro.NuevaConsulta("INSERT INTO VOLUNTA (CODRECAUDACION, CODREMESAS, CODCOMUNIDAD, EUROIMPORTE) "
                       "VALUES (99, 602, 7, 10)")->execute();
    BorrarRemesasSinUso();
    // Once committed, both the receipt and batch 602 are still there.
    otro.transacion.commitRetaining();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = 602").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM REMESAS WHERE CODREMESAS = 602").toInt(), 1);
    const int g = CrearRemesaBancaria(alta(false)).codigos.first();
    // The group row is read once; the same row serves for both deletion attempts.
    const FilaLeida leida = LeerFila(dm->datos, dm->transacion, "REMESAS_BANCARIAS", {"CODIGO"}, {g});
    try {
        // Refused with kImposibleBorrar while any receipt points to the group; after the receipts
        // are unlinked, the same row deletes.
        BorrarRemesaBancaria(leida);
        ADD_FAILURE() << "borrada con recibos";
    } catch (const ErrorDomiciliados& e) {
        EXPECT_EQ(e.texto(), T(kImposibleBorrar));
    }
    ejecutar("UPDATE VOLUNTA SET CODREMESA_BANCARIA = NULL");
    BorrarRemesaBancaria(leida);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM REMESAS_BANCARIAS").toInt(), 0);
}

TEST_F(RemesasBancarias, VentanasAltaYPagos) {
    Respondedor resp;
    {
        TfrmAltaRemesaBancaria w;
        EXPECT_EQ(w.grRemesas->rowCount(), 0);   // today: none
        // Moving the date to kCargo lists the three batches.
        w.edFechaCargo->setDate(kCargo);
        ASSERT_EQ(w.grRemesas->rowCount(), 3);
        // Each save is answered with OK: first with no text, then with no batch marked; the third,
        // with everything marked and index 1, makes one group.
        resp.responder(mrOk);
        w.btnGrabar->click();
        EXPECT_EQ(resp.ultimo().texto, T(kSinTexto));
        w.edTexto->setText("MARZO");
        resp.responder(mrOk);
        w.btnGrabar->click();
        EXPECT_EQ(resp.ultimo().texto, T(kSinRemesa));
        w.btnMarcar->click();
        w.cbSeparar->setCurrentIndex(1);
        resp.responder(mrOk);
        w.btnGrabar->click();
        EXPECT_EQ(resp.ultimo().texto, "Se han incluido 4 recibos en la remesa");
    }
    TfrmRemesasBancarias w;
    w.AbrirListas();
    ASSERT_GT(w.GrupoActual(), 0);
    // Yes confirms "Pagos" and OK closes the closing message.
    resp.responder(mrSi).responder(mrOk);
    w.dxBarLargeButton8->click();
    EXPECT_EQ(resp.ultimo().texto, T(TextosDomiciliados::kPagosAplicados));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COBRO_BASE").toInt(), 4);
    resp.responder(mrOk);
    // A second press gets kYaAplicada.
    w.dxBarLargeButton8->click();
    EXPECT_EQ(resp.ultimo().texto, T(TextosDomiciliados::kYaAplicada));
}

TEST_F(RemesasBancarias, PresentadorDelFicheroAgrupado) {
    Respondedor resp;
    const int g = CrearRemesaBancaria(alta(false)).codigos.first();
    TfrmPresentadorSepa w;
    w.codigo = g;
    // The group is proposed the concept "CUOTA".
    EXPECT_EQ(w.edConcepto->text(), "CUOTA");
    struct Caso {
        QLineEdit* campo;
        const char* texto;
    } casos[] = {{w.edCif, kSinCif}, {w.edNombre, kSinNombre}, {w.edSufijo, kSinSufijo}, {w.edConcepto, kSinConcepto}};
    // All four fields are filled, then one is blanked with two spaces; a blank field counts as
    // empty and gives its own message.
    for (const Caso& c : casos) {
        for (QLineEdit* e : {w.edCif, w.edNombre, w.edSufijo, w.edConcepto}) e->setText("X");
        c.campo->setText("  ");
        resp.responder(mrOk);
        w.btnAceptar->click();
        EXPECT_EQ(resp.ultimo().texto, T(c.texto));
    }
    w.edCif->setText("B98765432");
    w.edNombre->setText("GESTORA");
    w.edSufijo->setText("002");
    w.edConcepto->setText("CUOTA MARZO");
    // Once all four are filled, the dialog is accepted and the presenter is saved both on the
    // group and as the company's presenter.
    w.btnAceptar->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(valor(QString("SELECT PRESENTADOR_NIF || '|' || PRESENTADOR_NOMBRE || '|' || PRESENTADOR_SUFIJO FROM "
                            "REMESAS_BANCARIAS WHERE CODIGO = %1").arg(g)).toString(),
              "B98765432|GESTORA|002");
    EXPECT_EQ(LeerPresentadorEmpresa().nif, "B98765432");
}
