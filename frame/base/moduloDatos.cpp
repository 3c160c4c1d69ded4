#include "moduloDatos.h"
#include "Limbo.h"
#include <QApplication>
#include <QDebug>
#include <QTableView>
#include "AjusteVentanas.h"
#include "Esquema.h"
#include "FormatoRegion.h"
#include "Ubicacion.h"
#include "defines.h"
#include "umensajes.h"
#include "uProgreso.h"
#include "ProgresoCreacion.h"
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

TRegion RegionEmpresa;
Tdm* dm = nullptr;

namespace {
// Gives every grid of the program the data module's styles as it is first polished, unless
// the grid has a style of its own.
class EstiloDeRejillas : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Polish) {
            auto* g = qobject_cast<QTableView*>(o);
            if (g && g->styleSheet().isEmpty()) g->setStyleSheet(Tdm::EstiloRejillas());
        }
        return false;
    }
};
}  // namespace

Tdm::Tdm(QObject* parent) : QObject(parent), imagenes(datos), transacion({&datos, &dbinformes}) {
    if (!dm) dm = this;
    static EstiloDeRejillas* estilo = nullptr;
    if (!estilo && qApp) {
        estilo = new EstiloDeRejillas(qApp);
        qApp->installEventFilter(estilo);
        AjusteVentanas::Instalar();
    }
    // 16,384 pages of 8 KB: 128 MB, enough to keep the large tables of an office in memory.
    datos.setPaginasCache(16384);
    setSegundosInactividad(segundosInactividad_);
    connect(&inactividad_, &QTimer::timeout, this, &Tdm::comprobarInactividad);
}

Tdm::~Tdm() {
    try { CerrarBasesDatos(); } catch (...) {}
    if (dm == this) dm = nullptr;
}

void Tdm::PrepararConexiones(const QString& ubicacion) {
    ConexionDatos c = ResolverUbicacion(ubicacion);
    datos.setCadena(c.principal);
    dbinformes.setCadena(c.informes);
}

void Tdm::setSegundosInactividad(int segundos) {
    segundosInactividad_ = std::max(0, segundos);
    // Looked at a few times within the period, and never more than every 15 seconds.
    inactividad_.setInterval(std::clamp(segundosInactividad_ * 250, 200, 15000));
}

void Tdm::comprobarInactividad() {
    if (segundosInactividad_ <= 0 || !Conectado()) return;
    if (transacion.msSinActividad() < qint64(segundosInactividad_) * 1000) return;
    try {
        RenovarTransaccion();
    } catch (const ErrorBD&) {
        // A connection that fails here fails again, with its message, at the user's next step.
    }
}

namespace {
QString nativa(const QString& f) { return QDir::toNativeSeparators(f); }
QString u8(const char* s) { return QString::fromUtf8(s); }

// The cause of a local file that the engine does not open, in the user's words.
QString causaApertura(const ErrorBD& e) {
    const QString t = e.detalle().isEmpty() ? e.mensaje() : e.detalle();
    if (t.contains("Permission denied", Qt::CaseInsensitive) || t.contains("Operation not permitted", Qt::CaseInsensitive) ||
        t.contains("read-only", Qt::CaseInsensitive) || t.contains("Access is denied", Qt::CaseInsensitive) ||
        t.contains("no permission for read-write", Qt::CaseInsensitive))
        return u8("el programa no puede escribir en el fichero o en su carpeta (es de solo lectura o no "
                  "tiene permiso). Pida que le den permiso de escritura sobre la carpeta DATOS");
    if (t.contains("lock", Qt::CaseInsensitive) || t.contains("in use", Qt::CaseInsensitive) ||
        t.contains("being used", Qt::CaseInsensitive) || t.contains("exclusive", Qt::CaseInsensitive))
        return u8("el fichero está abierto por otro programa que no lo comparte. Cierre ese programa y "
                  "vuelva a intentarlo");
    if (t.contains("not a valid database", Qt::CaseInsensitive) || t.contains("unsupported on-disk", Qt::CaseInsensitive))
        return u8("el fichero no es una base de datos del programa o está dañado. Recupérelo de su copia "
                  "de seguridad");
    return u8("el motor de la base de datos no ha podido abrirlo");
}

// Opens a local database file with the in-process engine, or through the local server when
// that holds it. When neither opens it, the engine's own cause is what the user reads, not
// the refusal of a local server that is not there.
void conectarLocal(BaseDatos& db, const QString& fichero) {
    db.setCadena(fichero);
    try {
        db.conectar();
        return;
    } catch (const ErrorBD& directo) {
        db.setCadena("localhost:" + fichero);
        try {
            db.conectar();
            return;
        } catch (const ErrorBD& servidor) {
            db.setCadena(fichero);
            const ErrorBD& causa = servidor.esConexionPerdida() ? directo : servidor;
            throw ErrorBD(QString(u8("No se puede abrir la base de datos \"%1\": %2."))
                              .arg(nativa(fichero), causaApertura(causa)),
                          causa.codigos(), causa.sqlcode(),
                          causa.detalle().isEmpty() ? causa.mensaje() : causa.detalle());
        }
    }
}

void crearLocal(BaseDatos& db, const QString& fichero) {
    const QString carpeta = QFileInfo(fichero).absolutePath();
    if (!QDir().mkpath(carpeta))
        throw ErrorBD(QString(u8("No se puede crear la carpeta de los datos \"%1\": compruebe que existe y que "
                                 "el programa puede escribir en ella."))
                          .arg(nativa(carpeta)));
    db.setCadena(fichero);
    try {
        db.crear();
    } catch (const ErrorBD& e) {
        QFile::remove(fichero);   // nothing half-made stays behind
        throw ErrorBD(QString(u8("No se puede crear la base de datos \"%1\": %2.")).arg(nativa(fichero), causaApertura(e)),
                      e.codigos(), e.sqlcode(), e.detalle().isEmpty() ? e.mensaje() : e.detalle());
    }
}

// The progress window over the creation of new databases: each step shows its line before
// its first statement runs, and the screen is painted then (the question that led here is
// already gone). Nothing shows without a screen (a program without widgets).
std::function<void(const QString&)> gObservadorCreacion;

class ProgresoCreacion {
public:
    ProgresoCreacion() {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            ventana_ = std::make_unique<TfrmProgreso>();
            ventana_->lbTexto->setText(u8("Creando las bases de datos, espere un momento ..."));
            ventana_->show();
        }
    }
    void paso(const QString& texto) {
        if (ventana_) {
            ventana_->lbTexto2->setText(texto);
            ventana_->repaint();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        if (gObservadorCreacion) gObservadorCreacion(texto);
    }
    // What Esquema tells of its groups, as steps of this window (nothing when there is none).
    static Esquema::AvisoGrupo aviso(ProgresoCreacion* p, const QString& base) {
        if (!p) return {};
        return [p, base](const QString& grupo, int numero, int total) {
            p->paso(QString(u8("Base de datos %1: %2 (%3 de %4)")).arg(base, nombreGrupo(grupo)).arg(numero).arg(total));
        };
    }

private:
    // The schema's groups of scripts in the user's words: each holds its tables, procedures and
    // first rows.
    static QString nombreGrupo(const QString& grupo) {
        static const std::pair<const char*, const char*> nombres[] = {
            {"frame", "empresa, usuarios y tablas generales"},
            {"comunidades", "comunidades y propietarios"},
            {"recibos", "recibos y cuotas"},
            {"bancos", "ficheros bancarios"},
            {"contabilidad", "contabilidad y liquidaciones"},
            {"honorarios", "honorarios"},
            {"documentos", "documentos y correo"},
            {"asambleas", "asambleas, agenda y plantillas de asambleas"},
            {"plantillas", "plantillas de informes"},
        };
        const QString sinNumero = grupo.section('_', 1);
        for (const auto& [clave, nombre] : nombres)
            if (sinNumero == QLatin1String(clave)) return u8(nombre) + u8(": tablas y primeros datos");
        return (sinNumero.isEmpty() ? grupo : sinNumero) + u8(": tablas y primeros datos");
    }
    std::unique_ptr<TfrmProgreso> ventana_;
};

}  // namespace

void ObservarCreacionBases(std::function<void(const QString& paso)> observador) {
    gObservadorCreacion = std::move(observador);
}

namespace {
// A location as the messages show it: garbage stays readable and short.
QString legible(const QString& u) {
    QString r;
    for (QChar c : u) r += (c.isPrint() ? c : QChar('?'));
    return r.size() > 80 ? r.left(77) + "..." : r;
}
}

void Tdm::AbrirBasesDatos(const QString& ubicacion, const QString& carpetaCredenciales) {
    AbrirBasesDatos(ubicacion, carpetaCredenciales, UbicacionNueva ? CreacionBases::Crear : CreacionBases::Preguntar);
}

void Tdm::AbrirBasesDatos(const QString& ubicacion, const QString& carpetaCredenciales, CreacionBases creacion) {
    CerrarBasesDatos();
    const QString motivo = MotivoUbicacionNoValida(ubicacion);
    if (!motivo.isEmpty())
        throw ErrorBD(QString(u8("La ubicación de los datos \"%1\" no es válida: %2. Corrija la primera línea del "
                                 "fichero %3 con la carpeta de los datos (por ejemplo LOCALHOST:/srv/tornavela o "
                                 "SERVIDOR:D:\\tornavela)."))
                          .arg(legible(ubicacion), motivo, u8(kFicheroUbicacion)));
    ConexionDatos c = ResolverUbicacion(ubicacion);
    Credenciales cr = LeerCredenciales(carpetaCredenciales);
    std::unique_ptr<ProgresoCreacion> progreso;   // while new databases are made
    datos.setUsuario(cr.usuario, cr.clave);
    dbinformes.setUsuario(cr.usuario, cr.clave);
    try {
        if (c.local) {
            const bool hayDatos = QFileInfo::exists(c.principal);
            const bool hayInformes = QFileInfo::exists(c.informes);
            if (!hayDatos && !hayInformes) {
                decidirCreacion(c.carpeta, creacion);
                progreso = std::make_unique<ProgresoCreacion>();
                progreso->paso(u8("Creando la base de datos principal (datsp78.IB)"));
                crearLocal(datos, c.principal);
                progreso->paso(u8("Creando la base de datos de informes (LISTADOSM.IB)"));
                crearLocal(dbinformes, c.informes);
            } else if (!hayDatos || !hayInformes) {
                throw ErrorBD(QString(u8("Falta la base de datos \"%1\" (la otra base de datos de la carpeta sí "
                                         "está). No se crea una vacía en su lugar: recupere el fichero de su copia "
                                         "de seguridad o corrija la ubicación de los datos."))
                                  .arg(nativa(hayDatos ? c.informes : c.principal)));
            } else {
                conectarLocal(datos, c.principal);
                conectarLocal(dbinformes, c.informes);
            }
        } else {
            datos.setCadena(c.principal);
            dbinformes.setCadena(c.informes);
            datos.conectar();
            dbinformes.conectar();
        }
        resolverLimbo();
        Esquema::actualizar(datos, Esquema::Base::Datos, ProgresoCreacion::aviso(progreso.get(), u8("principal")));
        Esquema::actualizar(dbinformes, Esquema::Base::Informes, ProgresoCreacion::aviso(progreso.get(), u8("de informes")));
        Limbo::AnotarConexion(datos);
        progreso.reset();
    } catch (...) {
        dbinformes.desconectar();
        datos.desconectar();
        throw;
    }
    // The installation has its databases now: from here on a missing file is a fault.
    UbicacionNueva = false;
    transacion.iniciar();
    tbEmpresa = std::make_unique<DatasetEditable>(datos, transacion);
    tbEmpresa->setSelectSql("SELECT * FROM EMPRESA");
    tbEmpresa->setCampoClave("CODIGO");
    qryTrabajo = std::make_unique<Consulta>(datos, transacion);
    qryDatos_Swift = std::make_unique<Consulta>(datos, transacion,
                                                "select swift from comun_bancos where codbanco =:banco ");
    qryDatosMandato = std::make_unique<Consulta>(
        datos, transacion, "select max(fecha_mandato) -1 from inmuebles where refdomici =:refdomici");
    qryConceptos_recibo = std::make_unique<Consulta>(
        datos, transacion, "SELECT * FROM CONCEPTOS_RECIBOS where codrecaudacion =:codrecaudacion");
    inactividad_.start();
}

void Tdm::resolverLimbo() {
    // A workstation that died while committing over both databases left its transaction
    // prepared in them: resolved here, before anything reads what it wrote. A failure leaves
    // it for the next start (the rows it holds answer their own error meanwhile).
    try {
        for (const Limbo::Resolucion& r : Limbo::Resolver(datos, dbinformes))
            qInfo().noquote() << QString("Transacción %1 de la base de datos %2 que quedó sin terminar: %3")
                                     .arg(r.transaccion)
                                     .arg(r.principal ? "principal" : "de informes")
                                     .arg(r.confirmada ? "confirmada" : "deshecha");
    } catch (const ErrorBD& e) {
        qWarning().noquote() << e.mensaje();
    }
}

void Tdm::decidirCreacion(const QString& carpeta, CreacionBases creacion) {
    if (creacion == CreacionBases::Crear) return;
    const QString nombre = nativa(carpeta);
    if (!QFileInfo(carpeta).isDir())
        throw ErrorBD(QString(u8("La carpeta de los datos \"%1\" no existe o no está accesible. Compruebe que la "
                                 "unidad o la carpeta compartida está conectada, o corrija la ubicación de los "
                                 "datos."))
                          .arg(nombre));
    const QString noHay = QString(u8("No se encuentran las bases de datos del programa en la carpeta \"%1\" "
                                     "(DATOS\\datsp78.IB y DATOS\\LISTADOSM.IB). Compruebe la ubicación de los datos."))
                              .arg(nombre);
    const QString clave = QFileInfo(carpeta).absoluteFilePath();
    if (creacion == CreacionBases::Nunca || creacionRechazada_.contains(clave)) throw ErrorBD(noHay);
    if (MostrarMensaje(QString(u8("No existen las bases de datos del programa en la carpeta \"%1\". ¿Desea "
                                  "crear en ella unas bases de datos nuevas y vacías?"))
                           .arg(nombre),
                       tmConfirmacion, bmSi | bmNo) == mrSi)
        return;
    creacionRechazada_.insert(clave);
    throw ErrorBD(noHay);
}

void Tdm::CerrarBasesDatos() {
    inactividad_.stop();
    tbEmpresa.reset();
    qryTrabajo.reset();
    qryDatos_Swift.reset();
    qryDatosMandato.reset();
    qryConceptos_recibo.reset();
    if (transacion.activa()) transacion.commit();
    datos.desconectar();
    dbinformes.desconectar();
}

void Tdm::CargarRegionEmpresa() {
    Consulta q(datos, transacion, "SELECT PAIS,MONEDA FROM EMPRESA");
    if (q.abrirPrimera()) {
        RegionEmpresa.Pais = q.campo("PAIS").asString().trimmed();
        RegionEmpresa.Moneda = q.campo("MONEDA").asString().trimmed();
    } else {
        RegionEmpresa = {};
    }
    // A company without a country works as the Spanish office it was installed for.
    if (RegionEmpresa.Pais.isEmpty()) RegionEmpresa.Pais = QString::fromUtf8("España");
    if (RegionEmpresa.Moneda.isEmpty()) RegionEmpresa.Moneda = QString::fromUtf8("€");
    FormatoRegion::aplicar(RegionEmpresa.Pais, RegionEmpresa.Moneda);
}

std::unique_ptr<Consulta> Tdm::NuevaConsulta(const QString& sql) {
    return std::make_unique<Consulta>(datos, transacion, sql);
}

std::unique_ptr<Procedimiento> Tdm::NuevoProcedimiento(const QString& nombre) {
    return std::make_unique<Procedimiento>(datos, transacion, nombre);
}

QString Tdm::EstiloRejillas() {
    // cxStyle3: content; cxStyle1: selection.
    return "QTableView { background: rgb(255,255,255); color: rgb(126,126,126); "
           "font-family: Verdana; font-size: 11px; }"
           "QTableView::item:selected { background: rgb(105,173,224); color: rgb(252,252,252); }";
}
