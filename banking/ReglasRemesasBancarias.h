#pragma once
// Grouped bank remittances: the candidate batches of a charge date, creating the groups (one,
// or one per bank and branch of the communities' collecting accounts), deleting unused
// batches and groups, applying a group's collections, its presenter and its SEPA file. On the
// given data module (dm by default); refusals are ErrorDomiciliados, database errors ErrorBD.
#include "GrabacionFila.h"
#include "ReglasDomiciliados.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

namespace TextosRemesasBancarias {
inline constexpr const char* kTitulo = "Agrupar remesas bancarias en un mismo fichero";
inline constexpr const char* kTituloAlta = "Alta de remesas bancarias agrupadas";
inline constexpr const char* kTituloPresentador = "Modalidad domiciliados SEPA";
inline constexpr const char* kSinTexto = "Debe indicar el texto de la remesa bancaria";
inline constexpr const char* kSinRemesa = "Debe seleccionar alguna remesa";
inline constexpr const char* kIncluidos = "Se han incluido %1 recibos en la remesa";
inline constexpr const char* kIncluidosVarias = "Se han incluido %1 recibos en las remesas";
inline constexpr const char* kConfirmarBorrar = "¿Está seguro de eliminar el registro actual? ";
inline constexpr const char* kImposibleBorrar = "Imposible eliminar el registro porque está incluido en otras tablas";
inline constexpr const char* kSinPermisoPagos = "No tiene permisos de usuario para dar pagos";
inline constexpr const char* kUnaPagina = "¿Desea una página por comunidad? ";
inline constexpr const char* kVarios = "VARIOS";
inline constexpr const char* kSinCif = "Debe indicar el CIF del PresentadorSepa";
inline constexpr const char* kSinNombre = "Debe indicar el NOMBRE del PresentadorSepa";
inline constexpr const char* kSinSufijo = "Debe indicar el SUFIJO del PresentadorSepa";
inline constexpr const char* kSinConcepto = "Debe indicar el texto del concepto";
inline constexpr const char* kComunidadCerrada = " Comunidad: ";
}

// A batch offered for grouping: not applied, of the charge date, none of its receipts grouped.
struct RemesaCandidata {
    int remesa = 0;
    int comunidad = 0;
    QDate cargo;
    QString comunidadNombre, texto;
    QString cuenta;       // bank "-" branch of the community's collecting account
    QString america;      // that account's CUENTA_AMERICA
};
QVector<RemesaCandidata> RemesasCandidatas(const QDate& cargo, Tdm& m = *dm);

struct AltaRemesaBancaria {
    QString texto;
    QDate emision, cargo;   // invalid: today
    bool separarBancos = true;
    QVector<RemesaCandidata> marcadas;
};
struct ResultadoAltaRemesa {
    QList<int> codigos;     // the grouped remittances created
    int recibos = 0;        // receipts stamped
    QString mensaje;        // the information shown
};
// The checks (kSinTexto, kSinRemesa: information), then in one unit committed at its end the
// groups and the stamping of each ticked batch's receipts that have a bank, are pending in
// whole cents and carry no grouped code yet.
ResultadoAltaRemesa CrearRemesaBancaria(AltaRemesaBancaria a, Tdm& m = *dm);

// Deletes the batches that nothing refers to (borrarRemesas), in one unit; a batch another
// workstation holds is left.
void BorrarRemesasSinUso(Tdm& m = *dm);
// Deletes a group as it was read (REMESAS_BANCARIAS, key CODIGO): changed or deleted at another
// workstation since, ErrorBD (esCambiadoEnOtroPuesto) and nothing deleted; one that receipts
// still carry is refused with kImposibleBorrar.
void BorrarRemesaBancaria(const FilaLeida& leida, Tdm& m = *dm);

// "Pagos": DARCOBRODOMI_AGRUPADA in one unit, committed. An applied group is kYaAplicada; one
// deleted meanwhile kRemesaNoExiste; one another workstation is applying or modifying (or a
// receipt of it that one holds) kRemesaOcupada, nothing applied; a contained community with a
// closed settlement ending on or after the charge date is the closed-settlement text with the
// community's name.
void AplicarCobrosAgrupada(int codigo, Tdm& m = *dm);

// The presenter of the group (actualizar_remesa) and the company's default presenter, saved
// together and committed.
DatosPresentador LeerPresentadorEmpresa(Tdm& m = *dm);
void ActualizarRemesa(int codigo, const DatosPresentador& d, Tdm& m = *dm);

// The group's pain.008: the group's presenter as initiating party, one payment block per
// community collecting account (that community as creditor) with the receipts carrying the
// group's code and pending in whole cents, collection date the group's FECHACARGO. Records no
// collection. kSinTransacciones when nothing is pending. Returns the file's name.
// Refused before anything is written, as every SEPA file: a bank without BIC, a debit without
// mandate reference (ComprobarDocumentoSepa).
QString GenerarFicheroAgrupado(int codigo, const QString& concepto, const QString& elegido, Tdm& m = *dm);
// The group's document as the file would carry it (empty when the group is not there).
Sepa::DocumentoSepa CargarDocumentoAgrupado(int codigo, const QString& concepto, Tdm& m = *dm);
// The first bank of the group's file without BIC (the communities' collecting accounts first,
// then the debtors'); nothing when all have one.
std::optional<QString> ComprobarBicAgrupada(int codigo, Tdm& m = *dm);
