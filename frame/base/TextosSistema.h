#pragma once
// What the system or a library says in English about a file or an XML text, said in Spanish
// for the office. For a file the original words follow in brackets; an XML reader's reason
// is given in Spanish alone (the line is the caller's to name).
#include <QString>

class QFileDevice;
class QXmlStreamReader;

// "no existe el fichero [No such file or directory]", "no tiene permiso para abrirlo [...]".
QString TextoErrorFichero(const QFileDevice& f);
// "el texto XML está cortado antes de su final", "una etiqueta de cierre no corresponde a la
// que está abierta": Spanish only, never the reader's English.
QString TextoErrorXml(const QXmlStreamReader& x);
