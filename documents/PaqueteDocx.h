#pragma once
// A word-processor package (.docx): the zip's parts held in memory, read and written with
// libzip. Also the error type of the template engine.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <stdexcept>

// What the template engine refuses; the text is the one the user reads.
class ErrorPlantilla : public std::runtime_error {
public:
    explicit ErrorPlantilla(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}
    const QString& mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// "La plantilla <name> no es un documento de Word (.docx) válido": the refusal of a template
// whose document is no valid package.
ErrorPlantilla PlantillaNoValida(const QString& nombre);

// Kind of a word-processor file by its first bytes: 1 a compound-file document (an older
// ".doc"), 2 a zip package, 0 anything else (also a missing or too short file).
int TipoDocumentoWord(const QString& fichero);
int TipoDocumentoWord(const QByteArray& contenido);
bool EsDocumentoOLE(const QByteArray& contenido);
bool EsDocumentoZip(const QByteArray& contenido);

class PaqueteDocx {
public:
    // The package in those bytes. Refused (ErrorPlantilla naming `nombre`) when they are not a
    // zip holding "[Content_Types].xml" and "word/document.xml".
    static PaqueteDocx leer(const QByteArray& bytes, const QString& nombre);
    static PaqueteDocx leerFichero(const QString& fichero, const QString& nombre);
    // The smallest package around a word/document.xml: its content types and relationship.
    static PaqueteDocx conDocumento(const QByteArray& documento);
    // True when leer would accept the bytes.
    static bool esValido(const QByteArray& bytes);

    bool tiene(const QString& parte) const;
    QByteArray parte(const QString& parte) const;
    void ponerParte(const QString& parte, const QByteArray& contenido);
    QStringList partes() const;

    QByteArray escribir() const;
    void guardar(const QString& fichero) const;

private:
    QList<QPair<QString, QByteArray>> partes_;   // in the zip's order
};
