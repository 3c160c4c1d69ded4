/*
 * Brings a database's schema up to the program's. Script files under the base's resource root run
 * once each, in order of their paths, and routine files (procedures, triggers, views, functions)
 * are applied whenever the fingerprint of their statements differs from the one recorded.
 * ESQUEMA_SCRIPTS records each applied script by name and each routine as "name#fingerprint",
 * while ESQUEMA_VERSION holds the script count of the last program that upgraded. Actualizacion
 * reads that state, takes a mark so that one workstation upgrades at a time, runs the missing
 * scripts, then the pending routines in call order, then recompiles invalidated ones. It drops the
 * mark and finally raises the version.
 */
#include "Esquema.h"
#include "Consulta.h"
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <map>

namespace Esquema {

namespace {
QString raiz(Base base) { return base == Base::Datos ? ":/db/datos" : ":/db/informes"; }
const QString kRutinas = QStringLiteral("rutinas");
// The mark of an upgrade in progress, followed by its connection's number.
const QString kMarca = QStringLiteral("en curso#");

bool tablaExiste(BaseDatos& db, Transaccion& tr, const QString& tabla) {
    Consulta q(db, tr, "select 1 from rdb$relations where rdb$relation_name = :t");
    q.bind("t", tabla);
    return q.abrirPrimera();
}

const char* kCrearVersion[] = {
    "CREATE TABLE ESQUEMA_VERSION (ID INTEGER NOT NULL PRIMARY KEY, VERSION INTEGER NOT NULL)",
    "CREATE TABLE ESQUEMA_SCRIPTS (SCRIPT VARCHAR(200) NOT NULL PRIMARY KEY, "
    "APLICADO TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL)",
    "INSERT INTO ESQUEMA_VERSION (ID, VERSION) VALUES (1, 0)",
};

// Every .sql under the root, searched recursively; deRutinas keeps only those under the rutinas
// folder, or only the others. The sort by full path is the run order, so script paths must sort in
// the order they are to run.
QStringList sqlDeTodo(Base base, bool deRutinas) {
    QStringList r;
    const QString rutinas = raiz(base) + '/' + kRutinas + '/';
    QDirIterator it(raiz(base), {"*.sql"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString s = it.next();
        if (s.startsWith(rutinas) == deRutinas) r << s;
    }
    std::sort(r.begin(), r.end());
    return r;
}

QString leer(const QString& fichero) {
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly)) throw ErrorBD("No se puede leer el script del esquema " + fichero);
    return QString::fromUtf8(f.readAll());
}

// A routine file: "rutinas/<kind>/<NAME>.sql", its statements and their fingerprint.
struct Rutina {
    QString nombre;
    QString objeto;
    QString tipo;   // PROCEDURE, TRIGGER, VIEW or FUNCTION
    QString fichero;
    QStringList sentencias;
    QString huella;
    QSet<QString> usa;   // the other routines it calls or reads
    // The row recorded once this routine is applied: an edited file gives another fingerprint,
    // hence another row, and the routine counts as pending again.
    QString fila() const { return nombre + '#' + huella; }
};

QString tipoDeCarpeta(const QString& carpeta) {
    if (carpeta == "procedimientos") return "PROCEDURE";
    if (carpeta == "disparadores") return "TRIGGER";
    if (carpeta == "vistas") return "VIEW";
    if (carpeta == "funciones") return "FUNCTION";
    return {};
}

// Routine DDL anywhere in a statement (also inside EXECUTE STATEMENT): the object it defines.
const QRegularExpression& reDdlRutina() {
    static const QRegularExpression re(
        R"(\b(?:CREATE\s+OR\s+ALTER|RECREATE|CREATE|ALTER|DROP)\s+(?:PROCEDURE|TRIGGER|VIEW|FUNCTION)\s+"?([A-Za-z0-9_$]+))",
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& reAplicar() {
    static const QRegularExpression re(R"(^APLICAR\s+RUTINA\s+(\S+)$)", QRegularExpression::CaseInsensitiveOption);
    return re;
}

class Rutinas {
public:
    explicit Rutinas(const QStringList& ficheros) {
        for (const auto& f : ficheros) {
            QFileInfo fi(f);
            Rutina r;
            const QString carpeta = fi.dir().dirName();
            // nombre is relative to the root ("rutinas/procedimientos/X.sql"), while objeto, "X"
            // in upper case, is the name the database knows and calls resolve against.
            r.nombre = kRutinas + '/' + carpeta + '/' + fi.fileName();
            r.objeto = fi.completeBaseName().toUpper();
            r.tipo = tipoDeCarpeta(carpeta);
            r.fichero = f;
            r.sentencias = dividirSentencias(leer(f));
            // The fingerprint covers the split statements, each followed by a zero byte, so ["AB"]
            // and ["A","B"] give different fingerprints.
            QCryptographicHash h(QCryptographicHash::Sha1);
            for (const auto& s : r.sentencias) {
                h.addData(s.toUtf8());
                h.addData(QByteArrayView("\0", 1));
            }
            r.huella = QString::fromLatin1(h.result().toHex());
            // A later file with the same object name takes over the index for that object.
            porObjeto_[r.objeto] = int(lista_.size());
            porNombre_[r.nombre] = int(lista_.size());
            lista_.push_back(std::move(r));
        }
        // Uses are found by text, in a second pass once every routine is indexed: names after
        // EXECUTE PROCEDURE, FROM or JOIN that are routines of the program, and names followed by
        // "(" that are its functions; a routine never uses itself.
        static const QRegularExpression llamada(R"((?:EXECUTE\s+PROCEDURE|FROM|JOIN)\s+"?([A-Za-z0-9_$]+))",
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression funcion(R"(\b([A-Za-z0-9_$]+)\s*\()");
        for (auto& r : lista_)
            for (const auto& s : r.sentencias) {
                for (auto it = llamada.globalMatch(s); it.hasNext();) {
                    const QString n = it.next().captured(1).toUpper();
                    if (n != r.objeto && porObjeto_.contains(n)) r.usa.insert(n);
                }
                for (auto it = funcion.globalMatch(s); it.hasNext();) {
                    const QString n = it.next().captured(1).toUpper();
                    const Rutina* f = objeto(n);
                    if (n != r.objeto && f && f->tipo == "FUNCTION") r.usa.insert(n);
                }
            }
    }
    const std::vector<Rutina>& lista() const { return lista_; }
    const Rutina* objeto(const QString& o) const {
        auto it = porObjeto_.find(o.toUpper());
        return it == porObjeto_.end() ? nullptr : &lista_[size_t(*it)];
    }
    const Rutina* nombre(const QString& n) const {
        auto it = porNombre_.find(n);
        return it == porNombre_.end() ? nullptr : &lista_[size_t(*it)];
    }
    // The given routines in an order where each comes after the ones it calls.
    std::vector<const Rutina*> ordenar(std::vector<const Rutina*> pendientes) const {
        // The name sort makes the result the same on every run. Depth first over the uses, each
        // routine goes out after its callees: with A using B and B using C, all pending, the
        // result is C, B, A.
        std::sort(pendientes.begin(), pendientes.end(),
                  [](const Rutina* a, const Rutina* b) { return a->nombre < b->nombre; });
        std::vector<const Rutina*> r;
        QSet<QString> puestos, visitando;
        QSet<QString> enLista;
        for (auto* p : pendientes) enLista.insert(p->objeto);
        // Depth first over the calls, without recursion: a stack of (routine, next callee).
        for (auto* inicio : pendientes) {
            if (puestos.contains(inicio->objeto)) continue;
            std::vector<std::pair<const Rutina*, QStringList>> pila;
            auto entrar = [&](const Rutina* x) {
                QStringList u(x->usa.begin(), x->usa.end());
                std::sort(u.begin(), u.end());
                visitando.insert(x->objeto);
                pila.emplace_back(x, u);
            };
            entrar(inicio);
            while (!pila.empty()) {
                auto& [x, quedan] = pila.back();
                if (quedan.isEmpty()) {
                    visitando.remove(x->objeto);
                    puestos.insert(x->objeto);
                    r.push_back(x);
                    pila.pop_back();
                    continue;
                }
                const QString siguiente = quedan.takeFirst();
                // Callees not in the list, already placed, or still on the stack (a cycle) are
                // passed over, so a cycle ends instead of looping.
                if (!enLista.contains(siguiente) || puestos.contains(siguiente) || visitando.contains(siguiente)) continue;
                entrar(objeto(siguiente));
            }
        }
        return r;
    }

private:
    std::vector<Rutina> lista_;
    QHash<QString, int> porObjeto_, porNombre_;
};

// The header of a routine's definition up to its body ("... AS"), at the outer level.
int finCabecera(const QString& s) {
    int nivel = 0;
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == '\'' || c == '"') {
            int j = i + 1;
            while (j < n && s[j] != c) ++j;
            i = j;
        } else if (c == '(') {
            ++nivel;
        } else if (c == ')') {
            --nivel;
        } else if (nivel == 0 && (c == 'A' || c == 'a') && i + 1 < n && (s[i + 1] == 'S' || s[i + 1] == 's') &&
                   (i == 0 || !(s[i - 1].isLetterOrNumber() || s[i - 1] == '_' || s[i - 1] == '$')) &&
                   (i + 2 >= n || !(s[i + 2].isLetterOrNumber() || s[i + 2] == '_' || s[i + 2] == '$'))) {
            return i + 2;
        }
    }
    return -1;
}

// The routine with its signature and an empty body: what its callers and callees see while
// a routine it uses changes its parameters.
QString vacia(const Rutina& r) {
    // Only single-statement routines other than views get a stub; an empty result makes aplicar
    // give up with the original error.
    if (r.sentencias.size() != 1 || r.tipo == "VIEW") return {};
    const QString& s = r.sentencias[0];
    const int fin = finCabecera(s);
    if (fin < 0) return {};
    // A function's stub still needs a RETURN; other routines get an empty block.
    return s.left(fin) + (r.tipo == "FUNCTION" ? " BEGIN RETURN NULL; END" : " BEGIN END");
}

// Brings a database's schema up, holding the version table so that one workstation works at a time.
class Actualizacion {
public:
    Actualizacion(BaseDatos& db, Base base, const QStringList& scripts, const QStringList& rutinas,
                  const AvisoGrupo& aviso)
        : db_(db), base_(base), scripts_(scripts), rutinas_(rutinas), aviso_(aviso) {}
    ~Actualizacion() {
        try { soltar(); } catch (...) {}
    }

    // The state is read first without the mark, so a database already up to date returns at once;
    // once marked it is read again, as another workstation may have applied scripts meanwhile.
    void ejecutar(bool rutinasAlFinal) {
        crearTablas();
        leerVersion();
        leerAplicados();
        comprobarVersion();
        if (!hayTrabajo(rutinasAlFinal)) return;
        bloquear();
        leerAplicados();
        comprobarVersion();
        // The groups (first folder of a script's name) that have scripts to run, in order.
        auto grupoDe = [](const QString& nombre) { return nombre.section('/', 0, 0); };
        // With pending "2/a.sql", "2/b.sql" and "3/c.sql" the notice goes out as ("2", 1, 2) once,
        // then ("3", 2, 2).
        QStringList grupos;
        for (int k = 0; k < scripts_.size(); ++k)
            if (!aplicados_.contains(nombres_[k]) && !grupos.contains(grupoDe(nombres_[k]))) grupos << grupoDe(nombres_[k]);
        QString grupoActual;
        for (int k = 0; k < scripts_.size(); ++k) {
            if (aplicados_.contains(nombres_[k])) continue;
            if (aviso_ && grupoDe(nombres_[k]) != grupoActual) {
                grupoActual = grupoDe(nombres_[k]);
                aviso_(grupoActual, int(grupos.indexOf(grupoActual)) + 1, int(grupos.size()));
            }
            aplicarScript(k);
        }
        if (rutinasAlFinal) {
            std::vector<const Rutina*> pendientes;
            for (const auto& r : rutinas_.lista())
                if (!aplicados_.contains(r.fila())) pendientes.push_back(&r);
            // Applying a routine can reapply its users, which records them, so each is checked
            // again before it runs.
            for (const Rutina* r : rutinas_.ordenar(pendientes))
                if (!aplicados_.contains(r->fila())) aplicar(*r);
            recompilarInvalidas();
        }
        // The condition "version < %1" never lowers a version that another program already raised.
        soltar();
        for (int intento = 0;; ++intento) {
            try {
                db_.ejecutarDirecto(QString("update esquema_version set version = %1 where id = 1 and version < %1")
                                        .arg(programa()));
                return;
            } catch (const ErrorBD& e) {
                // Another workstation looking whether it may start holds the row for a moment.
                if (!e.esConflictoBloqueo() || intento == 50) throw;
                // At most 51 attempts 100 ms apart, and only lock conflicts are retried; any other
                // error goes straight out.
                QThread::msleep(100);
            }
        }
    }

private:
    // The program's version is the count of its scripts.
    int programa() const { return int(scripts_.size()); }

    // The tables are created outside the reading transaction, each statement run directly, and the
    // version row starts at 0.
    void crearTablas() {
        Transaccion tr({&db_});
        tr.iniciar();
        bool hay = tablaExiste(db_, tr, "ESQUEMA_VERSION");
        tr.commit();
        if (!hay)
            for (const char* s : kCrearVersion) db_.ejecutarDirecto(QString::fromLatin1(s));
    }

    // One workstation at a time: the one upgrading leaves a mark in the applied list with its
    // connection's number while it works; another one starting meanwhile waits until the mark
    // goes, or until that connection is gone (a start that broke off), then reads anew what is
    // applied. The mark is taken under the version row, so that two cannot take it at once. No
    // transaction stays open over the upgrade: a script's data step and the constraints that
    // follow it then see the rows as the step left them.
    void bloquear() {
        // Updating the version row holds it, so a second workstation meets a lock conflict until
        // the first commits. Then it looks for a mark left by another connection still attached;
        // if there is none, old marks are deleted and this connection's own mark inserted and
        // committed. Otherwise it rolls back and tries again after 200 ms.
        for (;;) {
            Transaccion tr({&db_});
            bool libre = false;
            try {
                Consulta(db_, tr, "update esquema_version set version = version where id = 1").execute();
                libre = true;
                Consulta q(db_, tr, "select 1 from esquema_scripts e where e.script starting with 'en curso#' and exists "
                                    "(select 1 from mon$attachments a where a.mon$attachment_id <> current_connection "
                                    "and e.script = 'en curso#' || a.mon$attachment_id)");
                libre = !q.abrirPrimera();
                q.close();
                if (libre) {
                    Consulta(db_, tr, "delete from esquema_scripts where script starting with 'en curso#'").execute();
                    Consulta(db_, tr, "insert into esquema_scripts (script) values ('en curso#' || current_connection)")
                        .execute();
                    tr.commit();
                    marcado_ = true;
                    return;
                }
            } catch (const ErrorBD& e) {
                // Only lock conflicts lead to another attempt; any other error leaves bloquear.
                if (!e.esConflictoBloqueo()) throw;
                libre = false;
            }
            tr.rollback();
            QThread::msleep(200);
        }
    }

    void soltar() {
        // marcado_ makes a second call do nothing; the destructor calls soltar too, so a failed
        // upgrade still removes its mark.
        if (!marcado_) return;
        marcado_ = false;
        Transaccion tr({&db_});
        Consulta(db_, tr, "delete from esquema_scripts where script = 'en curso#' || current_connection").execute();
        tr.commit();
    }

    // Read before the mark is taken (it changes only at the end of an upgrade, whose new
    // scripts the list of applied ones then shows).
    void leerVersion() { version_ = versionBase(db_); }

    bool hayTrabajo(bool rutinasAlFinal) const {
        if (version_ < programa()) return true;
        for (const auto& n : nombres_)
            if (!aplicados_.contains(n)) return true;
        if (rutinasAlFinal)
            for (const auto& r : rutinas_.lista())
                if (!aplicados_.contains(r.fila())) return true;
        return false;
    }

    // Script paths are kept relative to the root, the form the table records:
    // ":/db/datos/001/a.sql" becomes "001/a.sql".
    void leerAplicados() {
        aplicados_.clear();
        nombres_.clear();
        Transaccion tr({&db_});
        tr.iniciar();
        {
            Consulta q(db_, tr, "select script from esquema_scripts");
            q.open();
            while (q.next()) aplicados_.insert(q.campo(0).asString());
        }
        tr.commit();
        for (const auto& s : scripts_) nombres_ << QString(s).remove(raiz(base_) + '/');
    }

    // A recorded script this program lacks, a recorded routine whose file it lacks (the
    // fingerprint aside), or a version above its script count means the database is newer; marks
    // are not counted.
    void comprobarVersion() {
        bool desconocido = std::any_of(aplicados_.begin(), aplicados_.end(), [&](const QString& a) {
            if (a.startsWith(kMarca)) return false;
            if (a.startsWith(kRutinas + '/')) return rutinas_.nombre(a.section('#', 0, 0)) == nullptr;
            return !nombres_.contains(a);
        });
        if (version_ > programa() || desconocido)
            throw ErrorVersion(QString("La base de datos %1 tiene una versión (%2) más moderna que la del "
                                       "programa (%3). Actualice el programa antes de usarla.")
                                   .arg(db_.cadena()).arg(version_).arg(programa()));
    }

    void aplicarScript(int k) {
        // The script is recorded only after all its statements succeed; a failure leaves the
        // statements before it done and the script unrecorded.
        const QStringList sentencias = dividirSentencias(leer(scripts_[k]));
        // DDL commits per statement in Firebird; each statement runs on its own so that
        // later ones see the objects created by earlier ones.
        for (const auto& s : sentencias) {
            const auto m = reAplicar().match(s);
            if (m.hasMatch()) {
                // The name is relative to the rutinas folder: "APLICAR RUTINA procedimientos/X"
                // looks up "rutinas/procedimientos/X.sql", and is applied there only when its
                // fingerprint is not recorded.
                const Rutina* r = rutinas_.nombre(kRutinas + '/' + m.captured(1) + ".sql");
                if (!r) throw ErrorBD(QString("Error en el script %1: no hay rutina %2").arg(nombres_[k], m.captured(1)));
                if (!aplicados_.contains(r->fila())) aplicar(*r, nombres_[k]);
                continue;
            }
            try {
                db_.ejecutarDirecto(s);
            } catch (const ErrorBD& e) {
                // The script's name and up to 300 characters of the statement go in the message,
                // while the codes are kept so the error is still recognized by kind.
                throw ErrorBD(QString("Error en el script %1: %2\n%3").arg(nombres_[k], e.mensaje(), s.left(300)),
                              e.codigos(), e.sqlcode());
            }
            // A routine redefined by the script for its own step: its file is to be applied again.
            for (auto it = reDdlRutina().globalMatch(s); it.hasNext();)
                if (const Rutina* r = rutinas_.objeto(it.next().captured(1))) olvidar(*r);
        }
        Transaccion t2({&db_});
        Consulta ins(db_, t2, "insert into esquema_scripts (script) values (:s)");
        ins.bind("s", nombres_[k]).execute();
        t2.commit();
        aplicados_.insert(nombres_[k]);
    }

    void aplicar(const Rutina& r) { aplicar(r, r.nombre); }

    // On a failure the program's routines that the database records as users of r are stubbed with
    // their own signature and marked pending. r is tried once more, and then they are reapplied in
    // call order through aplicar, so a failure of theirs gets the same treatment.
    void aplicar(const Rutina& r, const QString& donde) {
        try {
            ejecutarRutina(r);
        } catch (const ErrorBD& e) {
            // A routine whose parameters change while others use it: those others take an
            // empty body with their own signature meanwhile, then their own files again.
            std::vector<const Rutina*> usuarios = dependientes(r);
            // With no users to stub, the failure cannot be a signature change, and the error goes
            // out naming where it happened.
            if (usuarios.empty()) throw ErrorBD(QString("Error en %1: %2").arg(donde, e.mensaje()), e.codigos(), e.sqlcode());
            for (const Rutina* u : usuarios) {
                const QString v = vacia(*u);
                if (v.isEmpty()) throw ErrorBD(QString("Error en %1: %2").arg(donde, e.mensaje()), e.codigos(), e.sqlcode());
                db_.ejecutarDirecto(v);
                olvidar(*u);
            }
            try {
                ejecutarRutina(r);
            } catch (const ErrorBD& e2) {
                throw ErrorBD(QString("Error en %1: %2").arg(donde, e2.mensaje()), e2.codigos(), e2.sqlcode());
            }
            for (const Rutina* u : rutinas_.ordenar(usuarios)) aplicar(*u);
            return;
        }
    }

    void ejecutarRutina(const Rutina& r) {
        // Statements run one by one, directly; then any row of this routine is replaced by the new
        // fingerprint in one transaction, so at most one row per routine stays recorded.
        for (const auto& s : r.sentencias) db_.ejecutarDirecto(s);
        Transaccion tr({&db_});
        Consulta del(db_, tr, "delete from esquema_scripts where script starting with :s");
        del.bind("s", r.nombre + '#').execute();
        Consulta ins(db_, tr, "insert into esquema_scripts (script) values (:s)");
        ins.bind("s", r.fila()).execute();
        tr.commit();
        olvidarEnMemoria(r);
        aplicados_.insert(r.fila());
    }

    void olvidarEnMemoria(const Rutina& r) {
        for (auto it = aplicados_.begin(); it != aplicados_.end();)
            if (it->startsWith(r.nombre + '#')) it = aplicados_.erase(it);
            else ++it;
    }

    // Deleting the record makes the routine pending; used when a script or a stub has redefined
    // it.
    void olvidar(const Rutina& r) {
        Transaccion tr({&db_});
        Consulta del(db_, tr, "delete from esquema_scripts where script starting with :s");
        del.bind("s", r.nombre + '#').execute();
        tr.commit();
        olvidarEnMemoria(r);
    }

    // The program's routines that the database records as using `r`.
    std::vector<const Rutina*> dependientes(const Rutina& r) {
        std::vector<const Rutina*> v;
        Transaccion tr({&db_});
        tr.iniciar();
        // Only dependents that are routines of this program are kept, and the routine's dependence
        // on itself is excluded.
        Consulta q(db_, tr, "select distinct trim(rdb$dependent_name) from rdb$dependencies "
                            "where rdb$depended_on_name = :n and rdb$dependent_name <> :n");
        q.bind("n", r.objeto);
        q.open();
        while (q.next())
            if (const Rutina* u = rutinas_.objeto(q.campo(0).asString())) v.push_back(u);
        q.close();
        tr.commit();
        return v;
    }

    // Routines left uncompiled by a change of one they use are compiled again from their files.
    void recompilarInvalidas() {
        QStringList invalidas;
        {
            Transaccion tr({&db_});
            tr.iniciar();
            // Procedures, triggers and functions marked with invalid BLR; views are not looked up.
            // Those found are run again from their files whether or not their fingerprint was
            // recorded.
            Consulta q(db_, tr, "select trim(rdb$procedure_name) from rdb$procedures where rdb$valid_blr = 0 "
                                "union all select trim(rdb$trigger_name) from rdb$triggers where rdb$valid_blr = 0 "
                                "union all select trim(rdb$function_name) from rdb$functions where rdb$valid_blr = 0");
            q.open();
            while (q.next()) invalidas << q.campo(0).asString();
            q.close();
            tr.commit();
        }
        std::vector<const Rutina*> v;
        for (const auto& n : invalidas)
            if (const Rutina* r = rutinas_.objeto(n)) v.push_back(r);
        for (const Rutina* r : rutinas_.ordenar(v)) ejecutarRutina(*r);
    }

    BaseDatos& db_;
    Base base_;
    QStringList scripts_;
    Rutinas rutinas_;
    QStringList nombres_;
    QSet<QString> aplicados_;
    int version_ = 0;
    AvisoGrupo aviso_;
    bool marcado_ = false;
};
}  // namespace

QStringList scripts(Base base) { return sqlDeTodo(base, false); }

QStringList rutinas(Base base) { return sqlDeTodo(base, true); }

int versionPrograma(Base base) { return int(scripts(base).size()); }

int versionBase(BaseDatos& db) {
    Transaccion tr({&db});
    tr.iniciar();
    // 0 when the version table does not exist yet; a missing row also gives 0.
    if (!tablaExiste(db, tr, "ESQUEMA_VERSION")) return 0;
    Consulta q(db, tr, "select version from esquema_version where id = 1");
    int v = q.abrirPrimera() ? q.campo(0).asInt() : 0;
    q.close();
    tr.commit();
    return v;
}

QStringList dividirSentencias(const QString& script) {
    QStringList r;
    QString term = ";";
    QString actual;
    const int n = int(script.size());
    for (int i = 0; i < n;) {
        QChar c = script[i];
        if (c == '\'' || c == '"') {
            int j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            actual += script.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            int j = int(script.indexOf('\n', i));
            i = j < 0 ? n : j + 1;
            actual += '\n';
        } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            int j = int(script.indexOf("*/", i + 2));
            i = j < 0 ? n : j + 2;
            actual += ' ';
        } else if (QStringView(script).mid(i, term.size()) == term) {
            // "SET TERM ^ ;" ends with the old terminator and sets the new one.
            i += int(term.size());
            QString s = actual.trimmed();
            if (s.startsWith("SET TERM", Qt::CaseInsensitive)) term = s.mid(8).trimmed();
            else if (!s.isEmpty()) r << s;
            actual.clear();
        } else {
            actual += c;
            ++i;
        }
    }
    QString s = actual.trimmed();
    if (!s.isEmpty() && !s.startsWith("SET TERM", Qt::CaseInsensitive)) r << s;
    return r;
}

// All the base's scripts, with pending routines applied at the end.
void actualizar(BaseDatos& db, Base base, const AvisoGrupo& grupo) {
    Actualizacion(db, base, scripts(base), rutinas(base), grupo).ejecutar(true);
}

void actualizar(BaseDatos& db, Base base, const QStringList& todos, const AvisoGrupo& grupo) {
    // The given scripts; routines are applied only where a script asks for one with APLICAR
    // RUTINA.
    Actualizacion(db, base, todos, rutinas(base), grupo).ejecutar(false);
}

void actualizar(BaseDatos& db, Base base, const QStringList& todos, const QStringList& rutinasPrograma,
                const AvisoGrupo& grupo) {
    // The given scripts and routine files, with pending routines applied at the end.
    Actualizacion(db, base, todos, rutinasPrograma, grupo).ejecutar(true);
}

}  // namespace Esquema
