/*
 * Provides the Recibos fixture on top of BdPrueba: helpers that insert communities, property
 * types, properties with optional owners, budgets with their groups and expense lines, concepts
 * and community groups, plus helpers that run stored procedures. Build in this order: comunidad,
 * then tipo, then finca, so the type and community rows exist first. For budgets, create
 * presupuesto, then grupo (which calls linea for a non-zero amount), then activar to make the
 * budget current. A property's key comes from GEN_INMUEBLE, and its owner's key is that key plus
 * 100000. plantillas copies the report templates and points CarpetaPrograma at the test's folder.
 */
#pragma once
// A small community written straight into the tables: the property types, properties and
// owners that the budgets and quotas work on.
#include "BdPrueba.h"
#include "Money.h"
#include "defines.h"
#include "moduloDatos.h"
#include <QDir>
#include <QFile>
#include <QString>
#include <QVariant>
#include <vector>

class Recibos : public BdPrueba {
protected:
    // The first output of EXECUTE PROCEDURE.
    int salida(const QString& sql, const QVariantList& p = {}) {
        auto q = dm->NuevaConsulta(sql);
        // Parameters are bound as p1, p2… in list order, matching the :pN markers in sql.
        for (int i = 0; i < p.size(); ++i) q->bind(QString("p%1").arg(i + 1), p[i]);
        q->execute();
        // Only field 0 of the procedure's output is read, as an int.
        return q->campo(0).asInt();
    }

    void comunidad(int cod, const QString& ordenanza = "PRESUPUESTO", int tipoFacturacion = 1) {
        // The name is "COMUNIDAD" plus the code. ORDENANZA and TIPOFACTURACION default to a budget
        // community with billing type 1.
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ORDENANZA, TIPOFACTURACION, ACTIVA) "
                 "VALUES (:p1, :p2, :p3, :p4, 'S')",
                 {cod, QString("COMUNIDAD %1").arg(cod), ordenanza, tipoFacturacion});
    }
    void tipo(int com, int cod, const QString& desc) {
        ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (:p1, :p2, :p3)",
                 {cod, com, desc});
    }
    // A property with an owner (unless conPropietario is false); returns its key.
    int finca(int com, int numero, int tipo, const char* coef, bool conPropietario = true) {
        // The property key is drawn from GEN_INMUEBLE before the owner is written, because the
        // owner's key is derived from it.
        const int cod = int(uno("SELECT NEXT VALUE FOR GEN_INMUEBLE FROM RDB$DATABASE").toLongLong());
        QVariant cliente;
        if (conPropietario) {
            // Owner key is 100000 plus the property key: property 7 gives client 100007.
            // CODIGOCLIENTE takes the property number.
            const int cl = 100000 + cod;
            ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS) "
                     "VALUES (:p1, :p2, :p3, :p4, 'C', 'P', 'V', 'ESPAÑA')",
                     {cl, com, numero, QString("PROPIETARIO %1").arg(numero)});
            cliente = cl;
        }
        ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, "
                 "COEFICIENTE, CODCLIENTE) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7)",
                 {cod, com, numero, QString("PISO %1").arg(numero), tipo, QVariant::fromValue(Money::of(coef)),
                  cliente});
        return cod;
    }
    // A budget with one group per entry (amount as one expense line).
    int presupuesto(int com, int codigo, const QString& titulo = "ORDINARIO") {
        // Writes only the budget header, starting 2024-01-01 for 12 months. Groups are added with
        // grupo.
        ejecutar("INSERT INTO PRESUPUESTOS (CODIGO, CODCOMUNIDAD, FECHAINICIO, MESES, TITULO) "
                 "VALUES (:p1, :p2, DATE '2024-01-01', 12, :p3)", {codigo, com, titulo});
        return codigo;
    }
    void grupo(int com, int presu, int cod, const char* importe, bool porCoeficiente, int cuotas = 12,
               int restantes = -1) {
        ejecutar("INSERT INTO PRESUPUESTO_CONCEPTO (CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION, "
                 "COEFICIENTE, NUMEROCUOTAS, CUOTASRESTANTES, PERIOCIDAD_MESES, FECHA_INICIO, TIPO) "
                 "VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, 1, DATE '2024-01-01', 'ORDINARIA')",
                 {com, cod, presu, QString("GRUPO %1").arg(cod), porCoeficiente ? "S" : "N", cuotas,
                  restantes < 0 ? cuotas : restantes});
        // A zero amount such as "0" or "0.00" writes the group without any expense line.
        if (Money::of(importe) != Money())
            linea(com, presu, cod, importe, QString("GASTO DEL GRUPO %1").arg(cod));
    }
    void linea(int com, int presu, int grupo, const char* importe, const QString& desc) {
        // The expense key comes from the COD_GASTO procedure for the community. The group key is
        // stored as CODCONCEPTO, which ties the line to its group.
        const int cod = int(salida("EXECUTE PROCEDURE COD_GASTO(:p1)", {com}));
        ejecutar("INSERT INTO PRESUPUESTO_GASTOSCOMUNIDAD (CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, "
                 "TIPO, DESCRIPCION, EUROIMPORTE, COBROAUTOMATICO, CUENTACONTABLE) "
                 "VALUES (:p1, :p2, :p3, :p4, 'GASTO', :p5, :p6, 'S', '6220000')",
                 {cod, presu, com, grupo, desc, QVariant::fromValue(Money::of(importe))});
    }
    void activar(int com, int presu) {
        // Makes this budget the community's current one. Without it the community keeps its
        // previous CODPRESUPUESTO.
        ejecutar("UPDATE COMUNIDAD SET CODPRESUPUESTO = :p1 WHERE CODIGO = :p2", {presu, com});
    }
    void concepto(int com, int cod, const QString& desc, bool activo = true, const QString& cuenta = "6220000") {
        ejecutar("INSERT INTO COMUNIDAD_CONCEPTOS (CODIGO, CODCOMUNIDAD, DESCONCEPTO, CUENTACONTABLE, ACTIVO) "
                 "VALUES (:p1, :p2, :p3, :p4, :p5)", {cod, com, desc, cuenta, activo ? "S" : "N"});
    }
    void grupoComunidad(int com, int cod, bool porCoeficiente) {
        ejecutar("INSERT INTO COMUNIDAD_GRUPOS (CODCOMUNIDAD, CODIGO, DESCRIPCION, COEFICIENTE) "
                 "VALUES (:p1, :p2, :p3, :p4)",
                 {com, cod, QString("GRUPO %1").arg(cod), porCoeficiente ? "S" : "N"});
    }
    Money importeConcepto(int com, int concepto, int inmueble) {
        // Reads the quota that a concept charges one property.
        return dinero("SELECT EUROCONCEPTO FROM COMUNIDAD_CONCEPTO_IMPORTES WHERE CODCOMUNIDAD = :p1 "
                      "AND CODCONCEPTO = :p2 AND CODINMUEBLE = :p3", {com, concepto, inmueble});
    }
    void procedimiento(const QString& nombre, const std::vector<std::pair<QString, QVariant>>& args) {
        auto p = dm->NuevoProcedimiento(nombre);
        // Arguments are bound by parameter name, not by position.
        for (const auto& [n, v] : args) p->bind(n, v);
        p->ejecutar();
    }
    // The program's templates in the test's own folder, which CarpetaPrograma names.
    void plantillas() {
        QDir().mkpath(carpeta() + "/informes");
        for (const QString& f : QDir(QString(TV_SOURCE_DIR) + "/resources/informes").entryList({"*.xml"}))
            QFile::copy(QString(TV_SOURCE_DIR) + "/resources/informes/" + f, carpeta() + "/informes/" + f);
        // Set after copying, so the program looks for templates in the test's folder.
        CarpetaPrograma = carpeta();
    }
};
