#pragma once
// The signature sheets of a meeting and its votes report.
#include <QDate>

class QWidget;

// Refreshes the meeting's debtors at `fechaDeudores` and its attendance rows, then shows the
// sheet of the owners with properties, by owner or by property number. True when shown.
bool ImprimirFirmasAsamblea(int comunidad, int asamblea, const QDate& fechaDeudores, bool porPropiedad,
                            QWidget* padre = nullptr);

// The master query of the votes report: one row per agenda item of the meeting (its code is
// the parameter CODASAMBLEA), and the condition on the template's votes.
namespace SqlInformeVotaciones {
inline constexpr const char* kMaestro =
    "select C.NOMBRE as NOMBRECOMUNIDAD, V.NOMBRE as DESCRIPCIONVOTACION, V.TEXTO as TEXTOVOTACION, "
    "V.CODCOMUNIDAD, V.CODASAMBLEA, A.FECHA as FECHAASAMBLEA, V.CODVOTACION "
    "from ASAMBLEA A join COMUNIDAD C on C.CODIGO = A.CODCOMUNIDAD "
    "join ASAMBLEA_VOTACIONES V on V.CODCOMUNIDAD = A.CODCOMUNIDAD and V.CODASAMBLEA = A.CODIGO "
    "where A.CODIGO = :CODIGOASAMBLEA order by V.CODVOTACION";
inline constexpr const char* kCondicion =
    "AND CODCOMUNIDAD =:CODCOMUNIDAD AND CODASAMBLEA=:CODASAMBLEA AND CODVOTACION=:CODVOTACION ORDER BY DEPARTAMENTO";
inline constexpr const char* kPlantilla = "VOTA";
}
