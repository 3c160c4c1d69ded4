#pragma once
// Small .docx templates made by the tests themselves, and the rows of the reports database
// that hold them.
#include "BdPrueba.h"
#include "CombinarDocx.h"
#include "PaqueteDocx.h"
#include "moduloDatos.h"
#include <QRegularExpression>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace docs {

inline const char* kNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A package whose body is `cuerpo`, then an A4 section with 3 cm side margins.
inline QByteArray Docx(const QString& cuerpo) {
    const QString doc = QString("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                "<w:document %1><w:body>%2<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                                "<w:pgMar w:top=\"1417\" w:right=\"1701\" w:bottom=\"1417\" w:left=\"1701\"/>"
                                "</w:sectPr></w:body></w:document>")
                            .arg(kNs, cuerpo);
    return PaqueteDocx::conDocumento(doc.toUtf8()).escribir();
}

// A paragraph of one plain run.
inline QString P(const QString& texto) {
    QString t = texto.toHtmlEscaped();
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + t + "</w:t></w:r></w:p>";
}

// One paragraph whose text is cut into runs at "|", with a proofing mark and a bookmark
// between the runs, as the word processor leaves a tag typed in several goes; the first run
// is bold.
inline QString PCortado(const QString& texto) {
    QString s = "<w:p>";
    const QStringList partes = texto.split('|');
    for (int i = 0; i < partes.size(); ++i) {
        if (i > 0) s += "<w:proofErr w:type=\"spellStart\"/><w:bookmarkStart w:id=\"7\" w:name=\"m\"/><w:bookmarkEnd w:id=\"7\"/>";
        s += QString("<w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r>")
                 .arg(i == 0 ? "<w:rPr><w:b/></w:rPr>" : "<w:rPr><w:i/></w:rPr>", partes[i].toHtmlEscaped());
    }
    return s + "</w:p>";
}

// A table: one row per entry, one cell per text.
inline QString Tabla(const QList<QStringList>& filas) {
    QString s = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr>";
    for (const auto& f : filas) {
        s += "<w:tr>";
        for (const auto& c : f) s += "<w:tc>" + P(c) + "</w:tc>";
        s += "</w:tr>";
    }
    return s + "</w:tbl>";
}

inline QString DocumentoXml(const QByteArray& docx) {
    return QString::fromUtf8(PaqueteDocx::leer(docx, "prueba").parte("word/document.xml"));
}

inline int Contar(const QString& texto, const QString& fragmento) { return int(texto.count(fragmento)); }

inline TablaFilas Filas(const QStringList& columnas, const QList<QVariantList>& filas) {
    TablaFilas t;
    t.columnas = columnas;
    t.filas = filas;
    return t;
}

}  // namespace docs

// Rows of the reports database for a test template.
class BdDocumentos : public BdPrueba {
protected:
    using BdPrueba::ejecutar;
    void ejecutar(BaseDatos& db, const QString& sql, const QVariantList& p = {}) {
        Consulta q(db, dm->transacion, sql);
        EnlazarEnOrden(q, p);
        q.execute();
    }
    void fuente(int cod, const QString& query, const QString& desc = "Fuente de prueba") {
        ejecutar(dm->dbinformes, "INSERT INTO LIST_FUENTES (CODFUENTE, QUERY, DESCRIP) VALUES (:p1, :p2, :p3)",
                 {cod, query, desc});
    }
    void plantilla(int cod, const QString& corto, int codfuente, const QByteArray& doc, const QString& desc = {}) {
        ejecutar(dm->dbinformes,
                 "INSERT INTO LIST_INFORME (CODLISTADO, CODFUENTE, DESCRIP, NOMBRECORTO, DOCUMENTO, CODTEMA, "
                 "COMPARTIDO, PLANTILLA) VALUES (:p1, :p2, :p3, :p4, :p5, 11, 'S', 'N')",
                 {cod, codfuente, desc.isEmpty() ? corto : desc, corto, doc});
    }
    QVariant informe(const QString& sql, const QVariantList& p = {}) {
        Consulta q(dm->dbinformes, dm->transacion, sql);
        EnlazarEnOrden(q, p);
        return q.abrirPrimera() ? q.campo(0).toVariant() : QVariant();
    }
    void comunidad(int cod, const QString& nombre, const QVariant& presidente = {}) {
        ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA, PRESIDENCIA) VALUES (:p1, :p2, 'S', :p3)",
                 {cod, nombre, presidente});
        ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, :p1, 'PISO')", {cod});
    }
    void propietario(int cod, int com, const QString& nombre, const QString& nif = {}) {
        ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, NIF, DIR, POB, PROVINCIA, PAIS) "
                 "VALUES (:p1, :p2, :p1, :p3, :p4, 'MAYOR', 'VALENCIA', 'VALENCIA', 'ESPAÑA')",
                 {cod, com, nombre, nif});
    }
    void propiedad(int cod, int com, int cliente, const QString& dep, const char* coef, const char* cuota) {
        ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, COEFICIENTE, EUROIMPORTE, "
                 "CODCLIENTE, CODTIPOFINCA) VALUES (:p1, :p2, :p1, :p3, :p4, :p5, :p6, 1)",
                 {cod, com, dep, QVariant::fromValue(Money::of(coef)), QVariant::fromValue(Money::of(cuota)), cliente});
    }
};
