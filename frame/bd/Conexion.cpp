#include "Conexion.h"
#include "EstadoFb.h"
#include "PartesTransaccion.h"
#include <firebird/Interface.h>
#include <ibase.h>
#include <QAtomicInteger>
#include <QObject>
#include <QSysInfo>
#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_map>

using namespace Firebird;

namespace fb {

IMaster* master() {
    static IMaster* m = fb_get_master_interface();
    return m;
}

IUtil* util() {
    static IUtil* u = master()->getUtilInterface();
    return u;
}

IProvider* provider() {
    static IProvider* p = master()->getDispatcher();
    return p;
}

void comprobar(IStatus* st) {
    if (!(st->getState() & IStatus::STATE_ERRORS)) return;
    char buf[2048];
    util()->formatStatus(buf, sizeof buf, st);
    std::vector<intptr_t> codigos;
    const intptr_t* v = st->getErrors();
    while (v && *v != isc_arg_end) {
        intptr_t tipo = *v++;
        switch (tipo) {
        case isc_arg_gds: codigos.push_back(*v++); break;
        case isc_arg_cstring: v += 2; break;
        default: ++v; break;
        }
    }
    int sqlcode = int(isc_sqlcode(st->getErrors()));
    QString texto = QString::fromUtf8(buf).trimmed();
    st->init();
    throw ErrorBD::delServidor(texto, std::move(codigos), sqlcode);
}

}  // namespace fb

namespace {
using fb::Estado;

const unsigned char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                              isc_tpb_rec_version, isc_tpb_nowait};

// The bookkeeping of PartesTransaccion.h, by transaction (the statements of one transaction may
// run in another thread than those of the next).
struct Partes {
    std::vector<const BaseDatos*> escritas;
    std::function<void(PasoConfirmacion)> observador;
};
std::mutex gCerrojoPartes;
std::unordered_map<const Transaccion*, Partes> gPartes;

void olvidarEscrituras(const Transaccion* t) {
    std::lock_guard<std::mutex> l(gCerrojoPartes);
    const auto it = gPartes.find(t);
    if (it != gPartes.end()) it->second.escritas.clear();
}

void anotar(const Transaccion* t, const BaseDatos* base) {
    std::lock_guard<std::mutex> l(gCerrojoPartes);
    auto& e = gPartes[t].escritas;
    if (std::find(e.begin(), e.end(), base) == e.end()) e.push_back(base);
}

void avisar(const Transaccion* t, PasoConfirmacion paso) {
    std::function<void(PasoConfirmacion)> f;
    {
        std::lock_guard<std::mutex> l(gCerrojoPartes);
        const auto it = gPartes.find(t);
        if (it != gPartes.end()) f = it->second.observador;
    }
    if (f) f(paso);
}

// The description of a transaction over several databases that each part's prepare records,
// as the engine's own two-phase commit writes it: a version, the host, and each part's database
// file and transaction number (Limbo::Partes reads it back).
QByteArray descripcion(const std::vector<ITransaction*>& partes) {
    QByteArray d(1, char(1));
    const QByteArray host = QSysInfo::machineHostName().toLocal8Bit().left(63);
    d += char(1);
    d += char(host.size());
    d += host;
    for (ITransaction* p : partes) {
        Estado st;
        const unsigned char items[] = {fb_info_tra_dbpath, isc_info_tra_id, isc_info_end};
        unsigned char buf[1024] = {};
        p->getInfo(&st, sizeof items, items, sizeof buf, buf);
        st.comprobar();
        for (unsigned char* q = buf; q < buf + sizeof buf - 3 && *q != isc_info_end;) {
            const unsigned char item = *q++;
            const int len = int(isc_vax_integer(reinterpret_cast<char*>(q), 2));
            q += 2;
            if (len < 0 || q + len > buf + sizeof buf) break;
            const int corto = std::min(len, 255);
            if (item == fb_info_tra_dbpath) d += char(2);
            else if (item == isc_info_tra_id) d += char(3);
            else break;
            d += char(corto);
            d += QByteArray(reinterpret_cast<const char*>(q), corto);
            q += len;
        }
    }
    return d;
}
}

void AnotarEscrituraEn(Transaccion& tr, const BaseDatos& base) {
    tr.anotarEscritura();
    anotar(&tr, &base);
}

bool EscritaEn(const Transaccion& tr, const BaseDatos& base) {
    std::lock_guard<std::mutex> l(gCerrojoPartes);
    const auto it = gPartes.find(&tr);
    if (it == gPartes.end()) return false;
    const auto& e = it->second.escritas;
    return std::find(e.begin(), e.end(), &base) != e.end();
}

void ObservarConfirmacion(Transaccion& tr, std::function<void(PasoConfirmacion)> observador) {
    std::lock_guard<std::mutex> l(gCerrojoPartes);
    gPartes[&tr].observador = std::move(observador);
}

BaseDatos::~BaseDatos() {
    try { desconectar(); } catch (...) {}
}

QByteArray BaseDatos::dpb(bool creando) const {
    Estado st;
    IXpbBuilder* b = fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    st.comprobar();
    b->insertString(&st, isc_dpb_user_name, usuario_.toUtf8().constData());
    if (!clave_.isEmpty()) b->insertString(&st, isc_dpb_password, clave_.toUtf8().constData());
    b->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    b->insertInt(&st, isc_dpb_sql_dialect, 3);
    if (creando) {
        if (paginasCache_ > 0) b->insertInt(&st, isc_dpb_set_page_buffers, paginasCache_);
        b->insertString(&st, isc_dpb_set_db_charset, "UTF8");
        b->insertInt(&st, isc_dpb_set_db_sql_dialect, 3);
        b->insertInt(&st, isc_dpb_page_size, 8192);
    }
    st.comprobar();
    QByteArray r(reinterpret_cast<const char*>(b->getBuffer(&st)), int(b->getBufferLength(&st)));
    b->dispose();
    return r;
}

void BaseDatos::conectar() {
    if (att_) return;
    Estado st;
    QByteArray p = dpb(false);
    att_ = fb::provider()->attachDatabase(&st, cadena_.toUtf8().constData(), unsigned(p.size()),
                                          reinterpret_cast<const unsigned char*>(p.constData()));
    if (st.w.getState() & IStatus::STATE_ERRORS) att_ = nullptr;
    try {
        st.comprobar();
    } catch (const ErrorBD& e) {
        // The server was reached but has no such file (or may not open it).
        if (e.esArchivoNoEncontrado())
            throw ErrorBD(QString::fromUtf8(TextosErrorBD::kBaseNoEncontrada).arg("\"" + cadena_ + "\""), e.codigos(),
                          e.sqlcode(), e.detalle().isEmpty() ? e.mensaje() : e.detalle());
        // A network error before there was any connection: the server was never reached.
        if (!e.esConexionPerdida()) throw;
        throw ErrorBD(QString::fromUtf8(TextosErrorBD::kSinServidor).arg("\"" + cadena_ + "\""), e.codigos(),
                      e.sqlcode(), e.detalle());
    }
}

void BaseDatos::crear(int tamanoPagina) {
    if (att_) throw ErrorBD("La base de datos ya está conectada");
    Estado st;
    QByteArray p = dpb(true);
    Q_UNUSED(tamanoPagina);
    att_ = fb::provider()->createDatabase(&st, cadena_.toUtf8().constData(), unsigned(p.size()),
                                          reinterpret_cast<const unsigned char*>(p.constData()));
    if (st.w.getState() & IStatus::STATE_ERRORS) att_ = nullptr;
    st.comprobar();
}

void BaseDatos::desconectar() {
    if (!att_) return;
    Estado st;
    att_->detach(&st);
    if (st.w.getState() & IStatus::STATE_ERRORS) {
        // An attachment with open work refuses a plain detach; the caller closed what it
        // could, so the connection goes anyway.
        st.w.init();
        att_->release();
    }
    att_ = nullptr;
}

void BaseDatos::ejecutarDirecto(const QString& sql, ITransaction* tr) {
    if (!att_) throw ErrorBD("La base de datos no está conectada");
    Estado st;
    ITransaction* propia = nullptr;
    if (!tr) {
        propia = att_->startTransaction(&st, sizeof kTpb, kTpb);
        st.comprobar();
        tr = propia;
    }
    QByteArray s = sql.toUtf8();
    att_->execute(&st, tr, unsigned(s.size()), s.constData(), 3, nullptr, nullptr, nullptr, nullptr);
    if (st.w.getState() & IStatus::STATE_ERRORS) {
        if (propia) {
            Estado st2;
            propia->rollback(&st2);
        }
        st.comprobar();
    }
    if (propia) {
        propia->commit(&st);
        st.comprobar();
    }
}

QString BaseDatos::versionEstructura() {
    if (!att_) throw ErrorBD("La base de datos no está conectada");
    Estado st;
    const unsigned char items[] = {isc_info_ods_version, isc_info_ods_minor_version, isc_info_end};
    unsigned char buf[64];
    att_->getInfo(&st, sizeof items, items, sizeof buf, buf);
    st.comprobar();
    int mayor = 0, menor = 0;
    for (unsigned char* p = buf; *p != isc_info_end && p < buf + sizeof buf;) {
        unsigned char item = *p++;
        int len = int(isc_vax_integer(reinterpret_cast<char*>(p), 2));
        p += 2;
        int v = int(isc_vax_integer(reinterpret_cast<char*>(p), short(len)));
        p += len;
        if (item == isc_info_ods_version) mayor = v;
        else if (item == isc_info_ods_minor_version) menor = v;
        else break;
    }
    return QString("%1.%2").arg(mayor).arg(menor);
}

// ---------------------------------------------------------------------------------------------

Transaccion::Transaccion(std::vector<BaseDatos*> bases) : bases_(std::move(bases)) {}

Transaccion::~Transaccion() {
    if (tr_) {
        try { rollback(); } catch (...) {}
    }
    std::lock_guard<std::mutex> l(gCerrojoPartes);
    gPartes.erase(this);
}

void Transaccion::setBases(std::vector<BaseDatos*> bases) {
    if (tr_) throw ErrorBD("La transacción está activa");
    bases_ = std::move(bases);
}

void Transaccion::iniciar() {
    if (tr_) return;
    Estado st;
    std::vector<BaseDatos*> conectadas;
    for (auto* b : bases_)
        if (b->conectada()) conectadas.push_back(b);
    if (conectadas.empty()) throw ErrorBD("No hay ninguna base de datos conectada");
    distribuida_ = conectadas.size() > 1;
    preparada_ = false;
    if (!distribuida_) {
        tr_ = conectadas[0]->handle()->startTransaction(&st, sizeof kTpb, kTpb);
    } else {
        IDtcStart* ds = fb::master()->getDtc()->startBuilder(&st);
        st.comprobar();
        for (auto* b : conectadas) ds->addWithTpb(&st, b->handle(), sizeof kTpb, kTpb);
        if (st.w.getState() & IStatus::STATE_ERRORS) {
            ds->dispose();
            st.comprobar();
        }
        tr_ = ds->start(&st);
    }
    if (st.w.getState() & IStatus::STATE_ERRORS) tr_ = nullptr;
    st.comprobar();
    escritura_ = false;
    olvidarEscrituras(this);
    savepoints_ = 0;
    cursores_ = 0;
    ++generacion_;
    actividad();
}

ITransaction* Transaccion::handle() {
    if (!tr_) iniciar();
    return tr_;
}

void Transaccion::preparar() {
    if (!tr_ || !distribuida_ || preparada_) return;
    anotarConfirmacion();
    // Each part is prepared here, with the description the engine's own prepare would record:
    // the distributed transaction's prepare does nothing at all once a commit-retaining has run
    // on it.
    std::vector<ITransaction*> partes;
    for (auto* b : bases_) {
        if (!b->conectada()) continue;
        Estado st;
        ITransaction* p = tr_->validate(&st, b->handle());
        st.comprobar();
        partes.push_back(p);
    }
    const QByteArray d = descripcion(partes);
    for (ITransaction* p : partes) {
        Estado st;
        p->prepare(&st, unsigned(d.size()), reinterpret_cast<const unsigned char*>(d.constData()));
        st.comprobar();
    }
    preparada_ = true;
}

void Transaccion::commit() {
    if (!tr_) return;
    avisar(this, PasoConfirmacion::Inicio);
    if (!distribuida_) {
        Estado st;
        tr_->commit(&st);
        st.comprobar();
    } else {
        std::vector<BaseDatos*> partes;
        for (auto* b : bases_)
            if (b->conectada()) partes.push_back(b);
        const auto escritas = std::count_if(partes.begin(), partes.end(), [&](BaseDatos* b) { return EscritaEn(*this, *b); });
        if (escritas > 1 && !preparada_) {
            preparar();
            avisar(this, PasoConfirmacion::Preparada);
        }
        // Each database's part on its own: after the prepare, the second phase; otherwise the
        // unwritten parts first (they hold nothing to lose) and the written one last, so that
        // its own commit is the unit's. A part that fails does not stop the prepared ones (the
        // next start resolves what is left); unprepared ones are undone with the unit.
        if (!preparada_)
            std::stable_partition(partes.begin(), partes.end(), [&](BaseDatos* b) { return !EscritaEn(*this, *b); });
        std::optional<ErrorBD> fallo;
        for (BaseDatos* b : partes) {
            Estado st;
            ITransaction* parte = tr_->validate(&st, b->handle());
            if (st.error() || !parte) {
                // A database connected after the transaction started has no part in it.
                if (EscritaEn(*this, *b) && !fallo) fallo = ErrorBD("La transacción no está en la base de datos " + b->cadena());
                continue;
            }
            // The part's commit or rollback lets go of it; the distributed transaction still
            // holds it until it goes.
            parte->addRef();
            if (!fallo || preparada_) parte->commit(&st);
            else parte->rollback(&st);
            if (st.error()) {
                parte->release();
                if (!fallo) {
                    try {
                        fb::comprobar(&st.w);
                    } catch (const ErrorBD& e) {
                        fallo = e;
                    }
                }
                continue;
            }
            avisar(this, PasoConfirmacion::ParteConfirmada);
        }
        tr_->release();
        tr_ = nullptr;
        if (fallo) {
            escritura_ = false;
            olvidarEscrituras(this);
            savepoints_ = 0;
            preparada_ = false;
            throw *fallo;
        }
    }
    tr_ = nullptr;
    escritura_ = false;
    olvidarEscrituras(this);
    savepoints_ = 0;
    preparada_ = false;
    actividad();
    avisar(this, PasoConfirmacion::Terminada);
}

void Transaccion::commitRetaining() {
    if (!tr_) return;
    Estado st;
    tr_->commitRetaining(&st);
    st.comprobar();
    escritura_ = false;
    olvidarEscrituras(this);
    savepoints_ = 0;
    actividad();
}

void Transaccion::rollback() {
    if (!tr_) return;
    Estado st;
    tr_->rollback(&st);
    if (st.w.getState() & IStatus::STATE_ERRORS) {
        // A transaction whose connection is gone cannot answer; it is over all the same.
        st.w.init();
        tr_->release();
    }
    tr_ = nullptr;
    escritura_ = false;
    olvidarEscrituras(this);
    savepoints_ = 0;
    preparada_ = false;
}

void Transaccion::anotarConfirmacion() {
    // The commit over both databases prepares them both before either commits; a workstation
    // that dies in between leaves them prepared. This row, written in the main database's part,
    // tells whoever finds them whether this connection is still there (Limbo::Resolver).
    // A database whose schema does not have the table yet (being created or brought up to
    // date) has nothing to resolve for it.
    BaseDatos* principal = bases_.empty() ? nullptr : bases_.front();
    if (!principal || !principal->conectada()) return;
    try {
        principal->ejecutarDirecto("UPDATE OR INSERT INTO CONFIRMACION_PUESTO (CONEXION, TRANSACCION) "
                                   "VALUES (CURRENT_CONNECTION, CURRENT_TRANSACTION) MATCHING (CONEXION)",
                                   tr_);
    } catch (const ErrorBD& e) {
        if (!e.tieneCodigo(isc_dsql_relation_err) && !e.tieneCodigo(isc_no_meta_update)) throw;
    }
}

void Transaccion::rollbackRetaining() {
    if (!tr_) return;
    Estado st;
    tr_->rollbackRetaining(&st);
    st.comprobar();
    escritura_ = false;
    olvidarEscrituras(this);
    savepoints_ = 0;
}

void Transaccion::savepoint(const QString& nombre) {
    ITransaction* t = handle();
    for (auto* b : bases_)
        if (b->conectada()) b->ejecutarDirecto("SAVEPOINT " + nombre, t);
    ++savepoints_;
}

void Transaccion::liberarSavepoint(const QString& nombre) {
    if (!tr_) return;
    for (auto* b : bases_)
        if (b->conectada()) b->ejecutarDirecto("RELEASE SAVEPOINT " + nombre, tr_);
    if (savepoints_ > 0) --savepoints_;
}

void Transaccion::rollbackSavepoint(const QString& nombre) {
    if (!tr_) return;
    for (auto* b : bases_)
        if (b->conectada()) b->ejecutarDirecto("ROLLBACK TO SAVEPOINT " + nombre, tr_);
}

void Transaccion::anotarEscritura() {
    escritura_ = true;
    actividad();
}

void Transaccion::anotarReapertura(QObject* dueno, Reapertura antes) {
    quitarReapertura(dueno);
    auto c = std::make_shared<QMetaObject::Connection>(
        QObject::connect(dueno, &QObject::destroyed, [this, dueno] { quitarReapertura(dueno); }));
    std::shared_ptr<void> desconectar(nullptr, [c](void*) { QObject::disconnect(*c); });
    reaperturas_.push_back({dueno, std::move(antes), std::move(desconectar)});
}

void Transaccion::quitarReapertura(QObject* dueno) {
    // The entry may be the one whose owner is being destroyed: keep it alive past the erase.
    std::vector<Anotada> quitadas;
    for (auto it = reaperturas_.begin(); it != reaperturas_.end();) {
        if (it->dueno == dueno) {
            quitadas.push_back(std::move(*it));
            it = reaperturas_.erase(it);
        } else {
            ++it;
        }
    }
}

bool Transaccion::renovar() {
    if (!tr_ || escritura_ || savepoints_ > 0) return false;
    // Copies: a holder may come or go while its cursor is re-opened.
    auto lista = reaperturas_;
    std::vector<std::function<void()>> despues;
    for (auto& r : lista)
        if (auto d = r.antes()) despues.push_back(std::move(d));
    bool hecho = false;
    if (cursores_ == 0) {
        // Nothing is pending: the commit writes nothing, it only ends the transaction.
        commit();
        iniciar();
        hecho = true;
    }
    for (auto& d : despues) {
        try {
            d();
        } catch (...) {
            // A list that cannot be re-opened now reads again when it is next used.
        }
    }
    return hecho;
}

// ---------------------------------------------------------------------------------------------

GuardaSavepoint::GuardaSavepoint(Transaccion& tr) : tr_(tr) {
    static QAtomicInteger<int> contador;
    nombre_ = QString("SP_TV_%1").arg(++contador);
    tr_.savepoint(nombre_);
}

GuardaSavepoint::~GuardaSavepoint() {
    if (hecho_) return;
    try {
        tr_.rollbackSavepoint(nombre_);
        tr_.liberarSavepoint(nombre_);
    } catch (...) {
    }
}

void GuardaSavepoint::confirmar() {
    if (hecho_) return;
    hecho_ = true;
    tr_.liberarSavepoint(nombre_);
}
