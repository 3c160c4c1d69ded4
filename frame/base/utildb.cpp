/*
 * Gathers file and dataset helpers: unique temporary files, the run's own temporary folder with
 * its lock, the removal of folders left by runs that have ended, refreshing a dataset or query
 * model while keeping the current row, and turning one database refusal into a readable message.
 * The run folder lives in one function-local static, made on first request and removed at program
 * exit or by BorrarCarpetaEjecucion. The refresh helpers hold signals or view updates in guard
 * objects whose destructors release them, even when an exception leaves early.
 */
#include "utildb.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "moduloDatos.h"
#include "ModeloConsulta.h"
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLockFile>
#include <memory>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QtDebug>

QString DameCarpetaTemporal() {
    const QString t = QDir::tempPath();
    // An empty result means no usable temporary folder, and callers treat it as failure; the
    // trailing slash lets a file name be appended directly.
    if (t.isEmpty() || !QFileInfo(t).isDir()) return {};
    return t.endsWith('/') ? t : t + '/';
}

QString DameFicheroTemporalEn(const QString& carpeta, const QString& prefijo) {
    if (carpeta.isEmpty()) return {};
    const QDir dir(carpeta);
    if (!dir.exists()) return {};
    // The prefix is also the extension; a separator in it would leave the folder.
    QString ext = prefijo;
    ext.remove('/').remove('\\');
    // Example: prefix "pdf" gives a name such as pdf0A1B2C3D.pdf, made of the first three
    // characters, eight upper-case hex digits padded with zeros, then the prefix as extension.
    const QString inicio = ext.left(3);
    for (int intento = 0; intento < 100; ++intento) {
        const QString unico =
            QString::number(QRandomGenerator::global()->generate(), 16).toUpper().rightJustified(8, '0');
        const QString nombre = dir.filePath(inicio + unico + (ext.isEmpty() ? QString() : "." + ext));
        // NewOnly creates the file only when no file of that name exists: the name is ours
        // alone, even against another process asking at the same moment.
        QFile f(nombre);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            f.close();
            return nombre;
        }
        if (f.exists()) continue;   // taken: try another name
        return {};                  // the folder does not let us create files
    }
    return {};
}

QString DameFicheroTemporal(const QString& prefijo) { return DameFicheroTemporalEn(DameCarpetaTemporal(), prefijo); }

namespace {
constexpr const char* kPrefijoEjecucion = "tornavela-run-";
constexpr const char* kCerrojoEjecucion = ".cerrojo";

// Owns the run folder and its lock; the lock is released before the folder is removed, because the
// lock file lies inside it.
struct CarpetaDeEjecucion {
    QString ruta;
    std::unique_ptr<QLockFile> cerrojo;
    ~CarpetaDeEjecucion() { borrar(); }
    void borrar() {
        if (ruta.isEmpty()) return;
        cerrojo.reset();   // unlocks and removes the lock file
        QDir(ruta).removeRecursively();
        ruta.clear();
    }
};
CarpetaDeEjecucion& ejecucion() {
    static CarpetaDeEjecucion c;
    return c;
}
}  // namespace

QString CarpetaEjecucion() {
    CarpetaDeEjecucion& c = ejecucion();
    // A folder deleted from outside is noticed here: the old state is cleared and a new folder is
    // made.
    if (!c.ruta.isEmpty() && QFileInfo(c.ruta).isDir()) return c.ruta;
    c.borrar();
    const QString base = DameCarpetaTemporal();
    if (base.isEmpty()) return {};
    for (int intento = 0; intento < 100; ++intento) {
        const QString unico = QString::number(QRandomGenerator::global()->generate64(), 16);
        const QString ruta = QDir(base).filePath(kPrefijoEjecucion + unico);
        // mkdir fails when the name exists: the folder is ours alone.
        if (!QDir().mkdir(ruta)) {
            if (QFileInfo::exists(ruta)) continue;
            return {};
        }
        QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        auto cerrojo = std::make_unique<QLockFile>(QDir(ruta).filePath(kCerrojoEjecucion));
        // With 0 the lock never goes stale by age, so another run can take it only once this
        // process has ended.
        cerrojo->setStaleLockTime(0);
        // Failing to lock a folder just made means something else holds it: the folder is removed
        // and no run folder is given.
        if (!cerrojo->tryLock(0)) {
            QDir(ruta).removeRecursively();
            return {};
        }
        c.ruta = ruta;
        c.cerrojo = std::move(cerrojo);
        return ruta;
    }
    return {};
}

void BorrarCarpetaEjecucion() { ejecucion().borrar(); }

int LimpiarCarpetasEjecucionAbandonadas(const QString& base) {
    const QString raiz = base.isEmpty() ? DameCarpetaTemporal() : base;
    if (raiz.isEmpty()) return 0;
    int borradas = 0;
    const QDir dir(raiz);
    for (const QFileInfo& fi :
         dir.entryInfoList({QString::fromLatin1(kPrefijoEjecucion) + '*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        // The current run's folder is skipped by path, before any lock attempt.
        if (fi.absoluteFilePath() == QFileInfo(ejecucion().ruta).absoluteFilePath()) continue;
        if (!fi.isWritable()) continue;
        // Age does not make a lock stale (a run may last days): only a lock whose process is
        // gone. A folder without a lock file is one a run was still making: left alone.
        const QString ficheroCerrojo = QDir(fi.absoluteFilePath()).filePath(kCerrojoEjecucion);
        if (!QFileInfo::exists(ficheroCerrojo)) continue;
        QLockFile cerrojo(ficheroCerrojo);
        cerrojo.setStaleLockTime(0);
        // Taking the lock shows its owner has ended; it is released at once, before the removal
        // deletes the file.
        if (!cerrojo.tryLock(0)) continue;
        cerrojo.unlock();
        if (QDir(fi.absoluteFilePath()).removeRecursively()) ++borradas;
    }
    return borradas;
}

namespace {
// Holds the dataset's signals while it reopens and tells the bound controls once at the end,
// whatever happens in between.
class ControlesDesactivados {
public:
    // The blocker starts with the guard, so no signal leaves the dataset until the destructor
    // unblocks it.
    explicit ControlesDesactivados(DatasetEditable& ds) : ds_(ds), bloqueo_(&ds) {}
    ~ControlesDesactivados() {
        bloqueo_.unblock();
        // The three signals go out once, after unblocking, so bound controls read the reopened
        // state in one pass.
        emit ds_.estadoCambiado();
        emit ds_.datosCambiados();
        emit ds_.filaCambiada(ds_.fila());
    }

private:
    DatasetEditable& ds_;
    QSignalBlocker bloqueo_;
};

class VistaCongelada {
public:
    explicit VistaCongelada(QAbstractItemView* v) : v_(v) { if (v_) v_->setUpdatesEnabled(false); }
    ~VistaCongelada() { if (v_) v_->setUpdatesEnabled(true); }

private:
    QAbstractItemView* v_;
};

bool mismoTexto(const QVariant& a, const QString& b) {
    // Null or invalid values never match, and case is ignored: "abc" matches "ABC".
    return a.isValid() && !a.isNull() && a.toString().compare(b, Qt::CaseInsensitive) == 0;
}

int buscarFilaTexto(ModeloConsulta& m, const QString& campo, const QString& texto) {
    for (int i = 0;; ++i) {
        while (i >= m.rowCount() && m.canFetchMore({})) m.fetchMore({});
        if (i >= m.rowCount()) return -1;
        if (mismoTexto(m.valor(i, campo), texto)) return i;
    }
}

void irAFila(ModeloConsulta& m, QAbstractItemView* vista, int fila) {
    while (fila >= m.rowCount() && m.canFetchMore({})) m.fetchMore({});
    if (!vista || fila < 0 || fila >= m.rowCount() || m.columnCount() == 0) return;
    const QModelIndex idx = m.index(fila, 0);
    if (auto* sel = vista->selectionModel())
        sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        vista->setCurrentIndex(idx);
    vista->scrollTo(idx);
}
}

void RefrescarPorClave(DatasetEditable& ds, const QString& campoClave) {
    const QString clave = ds.activo() ? ds.valor(campoClave).toString() : QString();
    ControlesDesactivados c(ds);
    ds.close();
    ds.open();
    for (int i = 0; i < ds.numFilas(); ++i)
        if (mismoTexto(ds.valor(i, campoClave), clave)) {
            ds.irA(i);
            break;
        }
}

void RefrescarPorClave(ModeloConsulta& modelo, QAbstractItemView* vista, const QString& campoClave) {
    QString clave;
    // Without a current row the key is empty, so only a row whose key is an empty text matches;
    // otherwise -1 comes back and irAFila does nothing.
    if (vista && vista->currentIndex().isValid())
        clave = modelo.valor(vista->currentIndex().row(), campoClave).toString();
    VistaCongelada v(vista);
    // The view is frozen while the model reopens, so it is not repainted until the row has been
    // selected.
    modelo.abrir();
    irAFila(modelo, vista, buscarFilaTexto(modelo, campoClave, clave));
}

void RefrescarConservandoPosicion(DatasetEditable& ds) {
    ControlesDesactivados c(ds);
    try {
        const QString campo = ds.campoClave();
        const int fila = ds.fila();
        // The key is kept as a QVariant and compared with ==, unlike RefrescarPorClave, which
        // compares text ignoring case.
        const QVariant clave = (!campo.isEmpty() && fila >= 0) ? ds.valor(campo) : QVariant();
        ds.close();
        ds.open();
        if (clave.isValid() && !clave.isNull()) {
            for (int i = 0; i < ds.numFilas(); ++i)
                if (ds.valor(i, campo) == clave) {
                    ds.irA(i);
                    return;
                }
            return;   // the row is gone: stay where the reopening left us
        }
        // Without a key field or key value the old row number is reused: row 5 stays row 5 even if
        // rows were added above it.
        if (fila >= 0) ds.irA(fila);
    } catch (const std::exception& e) {
        qWarning() << "RefrescarConservandoPosicion:" << e.what();
    }
}

void RefrescarConservandoPosicion(ModeloConsulta& modelo, QAbstractItemView* vista) {
    VistaCongelada v(vista);
    try {
        const int fila = (vista && vista->currentIndex().isValid()) ? vista->currentIndex().row() : -1;
        modelo.abrir();
        if (fila >= 0) irAFila(modelo, vista, fila);
    } catch (const std::exception& e) {
        qWarning() << "RefrescarConservandoPosicion:" << e.what();
    }
}

ErrorBD ExplicarErrorCuota(const ErrorBD& e, int comunidad) {
    if (!e.esExcepcionUsuario() || !e.mensaje().contains(QLatin1String("E_REPARTO_COEFICIENTES_CERO"))) return e;
    QStringList grupos;
    try {
        Consulta q(dm->datos, dm->transacion,
                   "SELECT CODGRUPO, DESCRIPCION, PROPIEDADES FROM GRUPOS_COEFICIENTE_CERO(:C)");
        q.bind("C", comunidad);
        q.open();
        // One line per row of GRUPOS_COEFICIENTE_CERO for the community, filled from the
        // kCoeficientesCero pattern with the group code, the trimmed description and the
        // properties.
        while (q.next())
            grupos << QString::fromUtf8(TextosCuota::kCoeficientesCero)
                          .arg(q.campo(0).asInt())
                          .arg(q.campo(1).asString().trimmed(), q.campo(2).asString());
    } catch (const ErrorBD&) {
        return e;   // the refusal as it came is still true
    }
    // With no rows there is nothing to add, so the original error is returned.
    if (grupos.isEmpty()) return e;
    // The new error keeps the original codes and SQL code; only the message is replaced, by the
    // lines joined with CR LF.
    return ErrorBD(grupos.join("\r\n"), e.codigos(), e.sqlcode());
}
