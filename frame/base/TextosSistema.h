#pragma once
// What the system or a library says in English about a file or an XML text, said in Spanish
// for the office; the original words follow in brackets.
#include <QString>

class QFileDevice;
class QXmlStreamReader;

// "no existe el fichero [No such file or directory]", "no tiene permiso para abrirlo [...]".
QString TextoErrorFichero(const QFileDevice& f);
// "el texto XML está cortado antes de su final [Premature end of document.]".
QString TextoErrorXml(const QXmlStreamReader& x);
