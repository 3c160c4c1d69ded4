// A SEPA direct-debit file of one batch of 10,000 receipts (three properties each, every
// property with a quota line and a water line whose item is a consumption item), from the
// queries to the normalised UTF-8 file, against reading the same rows and writing the same
// elements with a bare QXmlStreamWriter in the same run.
#include "FalloRapido.h"
#include "BdPrueba.h"
#include "ReglasDomiciliados.h"
#include "moduloDatos.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
const int kRecibos = fallo_rapido::Tamano(10000, 100);
const int kFincas = fallo_rapido::Tamano(3000, 30);
constexpr int kRemesa = 1;
constexpr int kComunidad = 1;

struct Entorno {
    QTemporaryDir dir;
    Tdm tdm;
    Entorno() {
        BdPruebaPlantilla::AbrirCopiaEn(tdm, dir.path());
        auto ej = [&](const QString& sql) { tdm.NuevaConsulta(sql)->execute(); };
        ej("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SWIFT) VALUES ('2100', 'CAIXA', 'CAIXESBBXXX')");
        ej("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, ACTIVA, CODCUENTACOBRO, PRESENTADOR_NIF, PRESENTADOR_NOMBRE, "
           "PRESENTADOR_SUFIJO) VALUES (1, 'COMUNIDAD', 'H87654321', 'S', 1, 'B12345678', 'ADMIN', '000')");
        ej("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 1, 'VIVIENDA')");
        ej("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, "
           "CUENTA, SUFIJO) VALUES (1, 1, 'ES91', '2100', '0418', '4502', '0005', '1332', '0200051332', '001')");
        ej("INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHAEMISION, FECHACARGO, APLICADO_DOMI) "
           "VALUES (1, 1, 'MARZO', DATE '2025-03-01', DATE '2025-03-05', 'N')");
        auto inm = tdm.NuevaConsulta("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, "
                                     "CODTIPOFINCA, REFDOMICI, FECHA_MANDATO) VALUES (:C, 1, :C, :D, 1, :R, DATE '2016-05-01')");
        for (int f = 1; f <= kFincas; ++f) {
            inm->bind("C", f).bind("D", QString("PISO %1").arg(f)).bind("R", QString("%1").arg(f, 11, 10, QChar('0')));
            inm->execute();
        }
        auto vol = tdm.NuevaConsulta(
            "INSERT INTO VOLUNTA (CODRECAUDACION, CODREMESAS, CODCOMUNIDAD, CODCUENTACOBRO, APEYNOM, IBAN, BANCO, "
            "SUCURSAL, CUENTA1, CUENTA2, CUENTA3, EUROIMPORTE, AEUROIMPORTE, REFRECIBO, REFDOMICI, DCREFDOMI, "
            "DEPARTAMENTO, FECHAEMISION, FECHACARGO) VALUES (:V, 1, 1, 1, :N, 'ES76', '2100', '0001', '1234', '5678', "
            "'9012', 97.35, 0, :REF, :DOM, '3', 'PISO', DATE '2025-03-01', DATE '2025-03-05')");
        auto lin = tdm.NuevaConsulta("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, EUROIMPORTE, "
                                     "LECTURAANT, LECTURAACT, CONSUMO) VALUES (:L, :V, :I, :E, 100, 112.5, 12.5)");
        auto ite = tdm.NuevaConsulta("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, DESCRIPCION, EUROIMPORTE, "
                                     "ESCONSUMO) VALUES (:L, 1, :D, :E, :S)");
        int l = 0;
        for (int v = 1; v <= kRecibos; ++v) {
            vol->bind("V", v).bind("N", QString("PROPIETARIO ÑÚÑEZ %1").arg(v)).bind("REF", QString("%1").arg(v, 10, 10, QChar('0')))
                .bind("DOM", QString("%1").arg(v % kFincas + 1, 11, 10, QChar('0')));
            vol->execute();
            for (int p = 0; p < 3; ++p) {
                const int finca = (v * 3 + p) % kFincas + 1;
                for (bool consumo : {false, true}) {
                    ++l;
                    const Money e = consumo ? Money::of("12.45") : Money::of("20");
                    lin->bind("L", l).bind("V", v).bind("I", finca).bind("E", QVariant::fromValue(e));
                    lin->execute();
                    ite->bind("L", l).bind("D", consumo ? "AGUA" : "CUOTA").bind("E", QVariant::fromValue(e))
                        .bind("S", consumo ? "S" : "N");
                    ite->execute();
                }
            }
        }
        tdm.transacion.commitRetaining();
    }
};

Entorno& entorno() {
    static Entorno e;
    return e;
}

double segundosSepa = 0, segundosDirecto = 0;

void BM_FicheroSepa(benchmark::State& state) {
    Entorno& e = entorno();
    PeticionSepa p;
    p.remesa = kRemesa;
    p.comunidad = kComunidad;
    p.concepto = "CUOTA MARZO";
    p.moneda = QString::fromUtf8("€");
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const QString f = GenerarFicheroSepa(p, e.dir.filePath("sepa"));
        segundosSepa = t.elapsed() / 1000.0;
        state.SetIterationTime(segundosSepa);
        if (QFile(f).size() < kRecibos * 1000) fallo_rapido::Parar("fichero incompleto");
    }
}

// The same rows, the same elements, no normalisation and no code page.
void BM_EscritorDirecto(benchmark::State& state) {
    Entorno& e = entorno();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QHash<int, QString> ustrd;
        {
            auto q = e.tdm.NuevaConsulta("SELECT R.CODRECAUDACION, I.DEPARTAMENTO, R.EUROIMPORTE FROM VOLUNTA V JOIN "
                                         "ATRIVAR_R R ON R.CODRECAUDACION = V.CODRECAUDACION JOIN INMUEBLES I ON "
                                         "I.CODIGO = R.CODINMUEBLE WHERE V.CODREMESAS = 1");
            q->open();
            while (q->next()) ustrd[q->campo(0).asInt()] += " " + q->campo(1).asString() + " " + q->campo(2).asMoney().toString();
            auto c = e.tdm.NuevaConsulta("SELECT R.CODRECAUDACION, G.DESCRIPCION, G.EUROIMPORTE, R.LECTURAANT FROM VOLUNTA "
                                         "V JOIN ATRIVAR_R R ON R.CODRECAUDACION = V.CODRECAUDACION JOIN ATRIVAR_GASTOS G "
                                         "ON G.CODTRIVAR_R = R.CODTRIVAR_R WHERE V.CODREMESAS = 1 AND G.ESCONSUMO = 'S'");
            c->open();
            while (c->next()) ustrd[c->campo(0).asInt()] += " " + c->campo(1).asString() + " " + c->campo(3).asMoney().toString();
        }
        QFile f(e.dir.filePath("directo.xml"));
        f.open(QIODevice::WriteOnly);
        QXmlStreamWriter w(&f);
        w.setAutoFormatting(true);
        w.writeStartDocument("1.0", true);
        w.writeStartElement("Document");
        w.writeDefaultNamespace("urn:iso:std:iso:20022:tech:xsd:pain.008.001.02");
        w.writeStartElement("CstmrDrctDbtInitn");
        w.writeStartElement("PmtInf");
        auto q = e.tdm.NuevaConsulta("SELECT V.CODRECAUDACION, V.APEYNOM, V.IBAN, V.BANCO, V.SUCURSAL, V.CUENTA1, V.CUENTA2, "
                                     "V.CUENTA3, V.EUROIMPORTE - V.AEUROIMPORTE, V.REFRECIBO, V.REFDOMICI, V.DCREFDOMI "
                                     "FROM VOLUNTA V WHERE V.CODREMESAS = 1 ORDER BY V.APEYNOM, V.DEPARTAMENTO");
        q->open();
        while (q->next()) {
            w.writeStartElement("DrctDbtTxInf");
            w.writeStartElement("PmtId");
            w.writeTextElement("EndToEndId", q->campo(9).asString());
            w.writeEndElement();
            w.writeStartElement("InstdAmt");
            w.writeAttribute("Ccy", "EUR");
            w.writeCharacters(q->campo(8).asMoney().toString());
            w.writeEndElement();
            w.writeStartElement("DrctDbtTx");
            w.writeStartElement("MndtRltdInf");
            w.writeTextElement("MndtId", q->campo(10).asString() + q->campo(11).asString());
            w.writeTextElement("DtOfSgntr", "2016-04-30");
            w.writeTextElement("AmdmntInd", "false");
            w.writeEndElement();
            w.writeEndElement();
            w.writeStartElement("DbtrAgt");
            w.writeStartElement("FinInstnId");
            w.writeTextElement("BIC", "CAIXESBBXXX");
            w.writeEndElement();
            w.writeEndElement();
            w.writeStartElement("Dbtr");
            w.writeTextElement("Nm", q->campo(1).asString());
            w.writeStartElement("Id");
            w.writeStartElement("PrvtId");
            w.writeStartElement("Othr");
            w.writeTextElement("Id", q->campo(9).asString());
            w.writeEndElement();
            w.writeEndElement();
            w.writeEndElement();
            w.writeEndElement();
            w.writeStartElement("DbtrAcct");
            w.writeStartElement("Id");
            QString iban;
            for (int i = 2; i <= 7; ++i) iban += q->campo(i).asString().trimmed();
            w.writeTextElement("IBAN", iban);
            w.writeEndElement();
            w.writeEndElement();
            w.writeStartElement("RmtInf");
            w.writeTextElement("Ustrd", ("CUOTA MARZO" + ustrd.value(q->campo(0).asInt())).left(140));
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndDocument();
        f.close();
        segundosDirecto = t.elapsed() / 1000.0;
        state.SetIterationTime(segundosDirecto);
    }
}

BENCHMARK(BM_FicheroSepa)->UseManualTime()->Iterations(fallo_rapido::Veces(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscritorDirecto)->UseManualTime()->Iterations(fallo_rapido::Veces(3))->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fallo_rapido::EjecutarBenchmarks(argc, argv);
    if (segundosDirecto > 0)
        std::printf("Fichero SEPA: %.3f s, escritor directo: %.3f s, proporción %.2f\n", segundosSepa, segundosDirecto,
                    segundosSepa / segundosDirecto);
    benchmark::Shutdown();
    return 0;
}
