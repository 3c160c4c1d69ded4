#pragma once
// The template windows: one design, one row of this table per kind of template (custom
// letters, debtor letters, returned-receipt letters; the meetings module adds its notices and
// minutes with rows of its own). Rules apart from the window: the checks of a save, the new
// row's values, the protected row.
#include "EditorRegistros.h"
#include <QString>
#include <QVariant>
#include <QVector>

struct TipoPlantilla {
    QString objeto;           // window object name
    QString titulo;           // caption
    QString paginaLista;      // caption of the list page
    QString filtro;           // rows listed: fixed SQL condition on LIST_INFORME (no user value)
    int codFuente = 0;        // a new row's source and kind
    QVariant codUsuario;      // a new row's CODUSUARIO (null: not set)
    int codTema = 0;          // a new row's topic (integer)
    int base = 0;             // CODLISTADO whose document a new row copies
    int protegida = 0;        // CODLISTADO that cannot be deleted (0: none)
    QString etiquetaCodigo;   // label of the short name
    QString etiquetaTitulo;   // label of the title
    QString mensajeTitulo;    // shown when the title is empty
    QString avisoDisenar;     // shown when "Diseñar Plantilla" is pressed on an unsaved row
    QString errorGrabar;      // shown when the database refuses a save (empty: its own message)
};

namespace TiposPlantilla {
const TipoPlantilla& Circulares();
const TipoPlantilla& Deudores();
const TipoPlantilla& Devueltos();
// Notices and minutes of owners' meetings.
const TipoPlantilla& Convocatorias();
const TipoPlantilla& Actas();
}

namespace TextosPlantillas {
inline constexpr const char* kCodigoVacio = "Debe indicar el código";
inline constexpr const char* kCodigoExiste = "El código de plantilla ya existe";
inline constexpr const char* kNombreExiste = "El nombre de plantilla ya existe";
inline constexpr const char* kNoEliminar = "Esta plantilla no se puede eliminar";
}

namespace SqlPlantillas {
// The listed rows leave the document out: the editor writes it, and a later save of the
// title must not put back an older copy.
QString Select(const TipoPlantilla& t);
inline constexpr const char* kModify =
    "UPDATE LIST_INFORME SET CODFUENTE = :CODFUENTE, DESCRIP = :DESCRIP, CODUSUARIO = :CODUSUARIO, "
    "COMPARTIDO = :COMPARTIDO, PLANTILLA = :PLANTILLA, NOMBRECORTO = :NOMBRECORTO, CODTEMA = :CODTEMA "
    "WHERE CODLISTADO = :OLD_CODLISTADO";
inline constexpr const char* kDelete = "DELETE FROM LIST_INFORME WHERE CODLISTADO = :OLD_CODLISTADO";
// A new row takes the base template's document.
QString Insert(const TipoPlantilla& t);
}

// The checks of a save, in order: short name, title, then both unique (trimmed) over every
// kind of template, the row itself left out (also when an existing row is edited).
QVector<ErrorCampo> ComprobarPlantilla(const QString& nombreCorto, const QString& titulo, int codListado,
                                       const TipoPlantilla& t);
// A new row's values: the key from LIST_NUEVOINFORME and the kind's constants.
void ValoresNuevaPlantilla(DatasetEditable& ds, const TipoPlantilla& t);
bool PlantillaProtegida(int codListado, const TipoPlantilla& t);
