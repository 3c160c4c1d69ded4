#include "Esquema.h"
#include "Consulta.h"
#include <QDirIterator>
#include <QFile>
#include <algorithm>

namespace Esquema {

namespace {
QString raiz(Base base) { return base == Base::Datos ? ":/db/datos" : ":/db/informes"; }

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
}

QStringList scripts(Base base) {
    QStringList r;
    QDirIterator it(raiz(base), {"*.sql"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) r << it.next();
    std::sort(r.begin(), r.end());
    return r;
}

int versionPrograma(Base base) { return int(scripts(base).size()); }

int versionBase(BaseDatos& db) {
    Transaccion tr({&db});
    tr.iniciar();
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

void actualizar(BaseDatos& db, Base base, const AvisoGrupo& grupo) { actualizar(db, base, scripts(base), grupo); }

void actualizar(BaseDatos& db, Base base, const QStringList& todos, const AvisoGrupo& aviso) {
    const int programa = int(todos.size());
    {
        Transaccion tr({&db});
        tr.iniciar();
        bool hay = tablaExiste(db, tr, "ESQUEMA_VERSION");
        tr.commit();
        if (!hay)
            for (const char* s : kCrearVersion) db.ejecutarDirecto(QString::fromLatin1(s));
    }
    Transaccion tr({&db});
    tr.iniciar();
    QStringList aplicados;
    {
        Consulta q(db, tr, "select script from esquema_scripts");
        q.open();
        while (q.next()) aplicados << q.campo(0).asString();
    }
    int version = 0;
    {
        Consulta q(db, tr, "select version from esquema_version where id = 1");
        if (q.abrirPrimera()) version = q.campo(0).asInt();
    }
    tr.commit();
    QStringList nombres;
    for (const auto& s : todos) nombres << QString(s).remove(raiz(base) + '/');
    bool desconocido = std::any_of(aplicados.begin(), aplicados.end(),
                                   [&](const QString& a) { return !nombres.contains(a); });
    if (version > programa || desconocido)
        throw ErrorVersion(QString("La base de datos %1 tiene una versión (%2) más moderna que la del "
                              "programa (%3). Actualice el programa antes de usarla.")
                          .arg(db.cadena()).arg(version).arg(programa));
    // The groups (first folder of a script's name) that have scripts to run, in order.
    auto grupoDe = [](const QString& nombre) { return nombre.section('/', 0, 0); };
    QStringList grupos;
    for (int k = 0; k < todos.size(); ++k)
        if (!aplicados.contains(nombres[k]) && !grupos.contains(grupoDe(nombres[k]))) grupos << grupoDe(nombres[k]);
    QString grupoActual;
    for (int k = 0; k < todos.size(); ++k) {
        if (aplicados.contains(nombres[k])) continue;
        if (aviso && grupoDe(nombres[k]) != grupoActual) {
            grupoActual = grupoDe(nombres[k]);
            aviso(grupoActual, int(grupos.indexOf(grupoActual)) + 1, int(grupos.size()));
        }
        QFile f(todos[k]);
        if (!f.open(QIODevice::ReadOnly))
            throw ErrorBD("No se puede leer el script del esquema " + todos[k]);
        const QStringList sentencias = dividirSentencias(QString::fromUtf8(f.readAll()));
        // DDL commits per statement in Firebird; each statement runs on its own so that
        // later ones see the objects created by earlier ones.
        for (const auto& s : sentencias) {
            try {
                db.ejecutarDirecto(s);
            } catch (const ErrorBD& e) {
                throw ErrorBD(QString("Error en el script %1: %2\n%3").arg(nombres[k], e.mensaje(), s.left(300)),
                              e.codigos(), e.sqlcode());
            }
        }
        Transaccion t2({&db});
        Consulta ins(db, t2, "insert into esquema_scripts (script) values (:s)");
        ins.bind("s", nombres[k]).execute();
        Consulta up(db, t2, "update esquema_version set version = :v where id = 1");
        up.bind("v", std::max(version, k + 1)).execute();
        t2.commit();
    }
    Transaccion t3({&db});
    Consulta up(db, t3, "update esquema_version set version = :v where id = 1 and version < :v");
    up.bind("v", programa).execute();
    t3.commit();
}

}  // namespace Esquema
