#pragma once
// The special tags of the templates, read from the main database and from the meeting data.
#include "CombinarDocx.h"
#include <QDate>

class EtiquetasEspeciales : public EspecialesCombinacion {
public:
    ValorEtiqueta primerGrupo(const QString& etiqueta, const ContextoFila& c) override;
    ValorEtiqueta segundoGrupo(const QString& etiqueta, const ContextoFila& c) override;
    // The day the dates of printing show (today unless a test sets it).
    QDate hoy = QDate::currentDate();
};

// The shapes of the lists (exposed for the tests).
namespace ListasEtiquetas {
// Lines joined, every double quote and comma taken out.
QString lista(const QStringList& lineas);
// Entries joined with commas, double quotes taken out, a blank in front and every comma a
// blank: the attendees' and the debtors' form.
QString asistentes(const QStringList& entradas);
// 'dddd dd "de" mmmm "de" yyyy' in Spanish.
QString fechaLarga(const QDate& d);
}
