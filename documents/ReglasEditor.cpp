/*
 * Helpers for the template editor that work apart from its windows. CampoElegido builds the tag
 * text of a chosen field, and CamposDeFuente lists the fields of a source from the reports
 * database. DocxVacio and CambiarOrientacion work on .docx packages through PaqueteDocx and the
 * XML tree. DocumentoLeido records the stored document as it was read, and
 * GrabarDocumentoPlantilla writes over it only through that record.
 */
#include "ReglasEditor.h"
#include "ArbolXml.h"
#include "PaqueteDocx.h"
#include "moduloDatos.h"

// Examples: ("IMPORTE", true, 2, no letter) gives "$TOTAL(IMPORTE,2)"; ("FECHA", false, 0, 'L')
// gives "FECHA,L".
QString CampoElegido(const QString& campo, bool total, int decimales, QChar formatoFecha) {
    QString s = total ? "$TOTAL(" : "";
    s += campo.trimmed();
    if (decimales > 0) s += "," + QString::number(decimales);
    if (!formatoFecha.isNull()) s += QString(",") + formatoFecha;
    if (total) s += ")";
    return s.trimmed();
}

QStringList CamposDeFuente(int codFuente) {
    // The fields are read from the reports database (dbinformes), not from the data database.
    Consulta q(dm->dbinformes, dm->transacion,
               "SELECT DESCRIP FROM LIST_CAMPOS WHERE CODFUENTE = :F ORDER BY NOMBRE");
    q.bind("F", codFuente);
    q.open();
    QStringList s;
    while (q.next()) s << q.campo(0).asString().trimmed();
    return s;
}

QByteArray DocxVacio() {
    return PaqueteDocx::conDocumento(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
               "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p/><w:sectPr>"
               "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1417\" w:right=\"1701\" w:bottom=\"1417\" "
               "w:left=\"1701\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>")
        .escribir();
}

QByteArray CambiarOrientacion(const QByteArray& docx, bool apaisada) {
    PaqueteDocx p = PaqueteDocx::leer(docx, "documento");
    auto doc = LeerXml(p.parte("word/document.xml"));
    std::vector<NodoXml*> cuerpos;
    doc->buscar("w:body", cuerpos);
    if (cuerpos.empty()) throw PlantillaNoValida("documento");
    // Only the first body is used. Its direct sectPr is the final section; section properties
    // inside paragraphs are left as they are.
    NodoXml* cuerpo = cuerpos.front();
    NodoXml* sect = cuerpo->hijo("w:sectPr");
    if (!sect) sect = cuerpo->anadir(NodoXml::elemento("w:sectPr"));
    NodoXml* pg = sect->hijo("w:pgSz");
    if (!pg) {
        // A missing page size is inserted first with the portrait size DocxVacio writes.
        pg = sect->insertar(0, NodoXml::elemento("w:pgSz"));
        pg->ponerAtributo("w:w", "11906");
        pg->ponerAtributo("w:h", "16838");
    }
    const int w = pg->atributo("w:w").toInt(), h = pg->atributo("w:h").toInt();
    // Example: 11906×16838 turned landscape becomes 16838×11906. With equal sides, or a missing
    // attribute read as 0, nothing is swapped and only w:orient changes.
    if ((apaisada && w < h) || (!apaisada && w > h)) {
        pg->ponerAtributo("w:w", QString::number(h));
        pg->ponerAtributo("w:h", QString::number(w));
    }
    pg->ponerAtributo("w:orient", apaisada ? "landscape" : "portrait");
    p.ponerParte("word/document.xml", EscribirXml(*doc));
    return p.escribir();
}

FilaLeida DocumentoLeido(int codListado, const QByteArray& documento) {
    // Only a null array reads as NULL; an empty but non-null array is kept as an empty value.
    return FilaLeida{"LIST_INFORME", {"CODLISTADO"}, {"CODLISTADO", "DOCUMENTO"},
                     {codListado, documento.isNull() ? QVariant() : QVariant(documento)}};
}

bool GrabarDocumentoPlantilla(const FilaLeida& leido, const QByteArray& documento) {
    const bool escrito = GrabarFilaLeida(dm->dbinformes, dm->transacion, leido, {{"DOCUMENTO", documento}});
    // With a savepoint open, the commit is left to the caller's unit of work.
    if (escrito && dm->transacion.savepointsAbiertos() == 0) dm->transacion.commitRetaining();
    return escrito;
}
