#pragma once
// A community with owners, receipts, payments and invoices through the database's own
// procedures, and the report templates and preview capture the reports' tests share.
#include "AyudaContabilidad.h"
#include "ExportarInforme.h"
#include "defines.h"
#include "uimprimir.h"
#include <QDir>
#include <QFile>
#include <QProcess>

class Balances : public Contabilidad {
protected:
    void SetUp() override {
        Contabilidad::SetUp();
        // Properties 101 (60 %) and 102 (40 %) of community 1, each with its owner.
        ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 1, 'VIVIENDA')");
        const struct {
            int cod, finca;
            const char *dep, *coef, *nombre;
        } fincas[] = {{101, 1, "1A", "60", "GARCIA LOPEZ JUAN"}, {102, 2, "1B", "40", "PEREZ RUIZ ANA"}};
        for (const auto& f : fincas) {
            ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
                     "VALUES (:p1, 1, :p2, 'C/ MAYOR', 'SEVILLA', 'SEVILLA', 'ESPAÑA')",
                     {f.cod + 100, f.nombre});
            ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, COEFICIENTE, "
                     "CODCLIENTE) VALUES (:p1, 1, :p2, :p3, 1, :p4, :p5)",
                     {f.cod, f.finca, f.dep, M(f.coef), f.cod + 100});
        }
        commit();
    }

    // A receipt of one line (account 7000000) for the owner's name.
    void recibo(int cod, int finca, const QDate& emision, const char* importe, const QString& apeynom,
                const QString& concepto = "CUOTA", int com = 1) {
        ejecutar("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, APEYNOM, DEPARTAMENTO, REFRECIBO, "
                 "FECHAEMISION, MESEMISION, ANOEMISION, EUROPRINCIPAL, EUROIVA, EUROIMPORTE) "
                 "VALUES (:p1, :p2, :p3, :p4, 'PISO', :p5, :p6, :p7, :p8, :p9, 0, :p9)",
                 {cod, com, finca + 100, apeynom, QString::number(cod), emision, emision.month(), emision.year(),
                  M(importe)});
        ejecutar("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODINMUEBLE, DESCONCEPTO, EUROIMPORTE) "
                 "VALUES (:p1, :p1, :p2, :p3, :p4)",
                 {cod, finca, concepto, M(importe)});
        ejecutar("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE) "
                 "VALUES (:p1, 1, '7000000', :p2, :p3)",
                 {cod, concepto, M(importe)});
    }
    // An expense (positive) or income (negative) invoice of community 1.
    void gasto(int cod, const char* tipo, const QDate& fecha, const char* importe, const char* cuenta) {
        ejecutar("INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODCOMUNIDAD, CUENTACONTABLE, "
                 "EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE) VALUES (:p1, :p2, 'FACTURA', :p3, 1, :p4, :p5, 0, 0, :p5)",
                 {cod, tipo, fecha, cuenta, M(importe)});
    }

    // The templates of the program, where the carrier looks for them in this test's folder.
    void plantillas(std::initializer_list<const char*> nombres) {
        QDir().mkpath(carpeta() + "/informes");
        for (const char* n : nombres)
            QFile::copy(QString(TV_SOURCE_DIR) + "/resources/informes/" + n + ".xml",
                        carpeta() + "/informes/" + n + ".xml");
        CarpetaPrograma = carpeta();
    }
    // The previews shown while this lives, each written to a PDF and read back as text.
    struct Previas {
        QStringList textos;
        Previas(const QString& carpeta) {
            TfrmImprimir::InstalarVisor([this, carpeta](const InformePreparado& inf, QWidget*, TfrmImprimir::Repreparar) {
                const QString pdf = carpeta + QString("/previa%1.pdf").arg(textos.size());
                ExportarInforme::pdf(inf, pdf, 150);
                QProcess p;
                p.start("pdftotext", {"-layout", pdf, "-"});
                p.waitForFinished(30000);
                textos << QString::fromUtf8(p.readAllStandardOutput());
            });
        }
        ~Previas() { TfrmImprimir::InstalarVisor(nullptr); }
    };
};
