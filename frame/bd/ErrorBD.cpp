/*
 * Sorts the server's status codes into the kinds of error a user can act on, and builds ErrorBD
 * values with a Spanish explanation in front and the server's text kept as detail. Each predicate
 * in the anonymous namespace asks whether any code of a fixed set appears in an error's code list.
 * delServidor tries them in a fixed order of priority to pick the explanation, and the esX queries
 * reuse the same predicates, so an error is described and later recognized by the same rules. A
 * row changed elsewhere carries a code of its own, which is how esCambiadoEnOtroPuesto recognizes
 * what cambiadoEnOtroPuesto builds.
 */
#include "ErrorBD.h"
#include <ibase.h>
#include <QRegularExpression>
#include <algorithm>

namespace {
// A text longer than its field, when the server says the length the field admits (%1).
constexpr const char* kDemasiadoLargoHasta =
    "Uno de los datos es más largo de lo que admite su campo, que admite como mucho %1 caracteres. "
    "Acórtelo y vuelva a intentarlo.";

// A code of our own for a row that changed elsewhere; outside the server's range.
constexpr intptr_t kCodigoCambiado = -335999001;

// True as soon as any sought code is anywhere in the list, so an error with no codes matches no
// kind.
bool tiene(const std::vector<intptr_t>& c, std::initializer_list<intptr_t> buscados) {
    for (intptr_t b : buscados)
        if (std::find(c.begin(), c.end(), b) != c.end()) return true;
    return false;
}

bool conflicto(const std::vector<intptr_t>& c) {
    return tiene(c, {isc_lock_conflict, isc_update_conflict, isc_deadlock, isc_lock_timeout});
}
bool unica(const std::vector<intptr_t>& c) { return tiene(c, {isc_unique_key_violation, isc_no_dup}); }
bool ajena(const std::vector<intptr_t>& c) { return tiene(c, {isc_foreign_key}); }
bool larga(const std::vector<intptr_t>& c) { return tiene(c, {isc_string_truncation, isc_trunc_limits}); }
bool perdida(const std::vector<intptr_t>& c) {
    return tiene(c, {isc_network_error, isc_net_read_err, isc_net_write_err, isc_net_connect_err,
                     isc_lost_db_connection, isc_att_shutdown, isc_shutdown, isc_conn_lost});
}

bool desborda(const std::vector<intptr_t>& c) {
    return tiene(c, {isc_numeric_out_of_range, isc_exception_integer_overflow, isc_exception_float_overflow,
                     isc_sysf_fp_overflow});
}
bool sinArchivo(const std::vector<intptr_t>& c) {
    // Both an isc_io_error and an open or access failure are needed; disco takes the other I/O
    // errors, so one error is never both.
    return tiene(c, {isc_io_error}) && tiene(c, {isc_io_open_err, isc_io_access_err});
}

// Any other failure of the engine's file input or output: the disk.
bool disco(const std::vector<intptr_t>& c) { return tiene(c, {isc_io_error}) && !sinArchivo(c); }

QString componer(const QString& explicacion, const QString& detalle) {
    if (detalle.isEmpty()) return explicacion;
    QString d = detalle;
    // The detail goes on one line: "a\r\n  b" becomes "a b", then it is wrapped as explanation +
    // prefix + detail + ")".
    d.replace("\r", "").replace('\n', ' ');
    return explicacion + QString::fromUtf8(TextosErrorBD::kPrefijoDetalle) + d.simplified() + ")";
}
}

// The composed text is built twice: once for what() as a std::string and once kept as a QString,
// while explicacion_ keeps the bare explanation.
ErrorBD::ErrorBD(const QString& mensaje, std::vector<intptr_t> codigos, int sqlcode, const QString& detalle)
    : std::runtime_error(componer(mensaje, detalle).toStdString()), mensaje_(componer(mensaje, detalle)),
      explicacion_(mensaje), detalle_(detalle), codigos_(std::move(codigos)), sqlcode_(sqlcode) {}

// Only the first kind that matches gives the text, so a lost connection wins over a conflict or
// key violation reported with it.
ErrorBD ErrorBD::delServidor(const QString& texto, std::vector<intptr_t> codigos, int sqlcode) {
    const char* e = nullptr;
    // A procedure's own exception speaks for itself, even when it is raised on a conflict.
    if (tiene(codigos, {isc_except})) e = nullptr;
    else if (perdida(codigos)) e = TextosErrorBD::kConexionPerdida;
    else if (conflicto(codigos)) e = TextosErrorBD::kBloqueo;
    else if (unica(codigos)) e = TextosErrorBD::kClaveUnica;
    else if (ajena(codigos)) e = TextosErrorBD::kClaveAjena;
    else if (larga(codigos)) e = TextosErrorBD::kDemasiadoLargo;
    else if (desborda(codigos)) e = TextosErrorBD::kDesbordamiento;
    else if (disco(codigos)) e = TextosErrorBD::kErrorDisco;
    // With no explanation the server's text is the whole message, and detalle() stays empty.
    if (!e) return ErrorBD(texto, std::move(codigos), sqlcode);
    if (e == TextosErrorBD::kDemasiadoLargo) {
        // "string right truncation / expected length 20, actual 25": the length admitted.
        static const QRegularExpression largo("expected length (\\d+)");
        // "expected length 20, actual 25" gives the text that names 20; when no length is found,
        // the generic too-long text is used.
        if (const auto m = largo.match(texto); m.hasMatch())
            return ErrorBD(QString::fromUtf8(kDemasiadoLargoHasta).arg(m.captured(1)), std::move(codigos),
                           sqlcode, texto);
    }
    return ErrorBD(QString::fromUtf8(e), std::move(codigos), sqlcode, texto);
}

ErrorBD ErrorBD::cambiadoEnOtroPuesto(const QString& detalle) {
    // Built with a single code and sqlcode 0, so only esCambiadoEnOtroPuesto among the queries is
    // true for it.
    return ErrorBD(QString::fromUtf8(TextosErrorBD::kCambiadoEnOtroPuesto), {kCodigoCambiado}, 0, detalle);
}

bool ErrorBD::tieneCodigo(intptr_t gdscode) const {
    return std::find(codigos_.begin(), codigos_.end(), gdscode) != codigos_.end();
}

bool ErrorBD::esConflictoBloqueo() const { return conflicto(codigos_); }
bool ErrorBD::esClaveAjena() const { return ajena(codigos_); }
bool ErrorBD::esClaveUnica() const { return unica(codigos_); }
bool ErrorBD::esExcepcionUsuario() const { return tieneCodigo(isc_except); }
bool ErrorBD::esValorDemasiadoLargo() const { return larga(codigos_); }
bool ErrorBD::esConexionPerdida() const { return perdida(codigos_); }
bool ErrorBD::esDesbordamiento() const { return desborda(codigos_); }
bool ErrorBD::esArchivoNoEncontrado() const { return sinArchivo(codigos_); }
bool ErrorBD::esCambiadoEnOtroPuesto() const { return tieneCodigo(kCodigoCambiado); }

bool ErrorBD::esErrorDisco() const { return disco(codigos_); }
