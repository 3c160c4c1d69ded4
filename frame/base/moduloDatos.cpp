#include "moduloDatos.h"
#include <QApplication>
#include <QTableView>
#include "Esquema.h"
#include "FormatoRegion.h"
#include "Ubicacion.h"
#include <QDir>
#include <QFileInfo>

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
    }
    // 16,384 pages of 8 KB: 128 MB, enough to keep the large tables of an office in memory.
    datos.setPaginasCache(16384);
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

namespace {
// Opens a database file, creating it with the schema when a local location has none.
void abrirLocal(BaseDatos& db, const QString& fichero, Esquema::Base base, const Credenciales& cr) {
    db.setUsuario(cr.usuario, cr.clave);
    db.setCadena(fichero);
    if (!QFileInfo::exists(fichero)) {
        QDir().mkpath(QFileInfo(fichero).absolutePath());
        db.crear();
        return;
    }
    try {
        db.conectar();
    } catch (const ErrorBD&) {
        // The local server may hold the files; go through it.
        db.setCadena("localhost:" + fichero);
        db.conectar();
    }
}
}

void Tdm::AbrirBasesDatos(const QString& ubicacion, const QString& carpetaCredenciales) {
    CerrarBasesDatos();
    ConexionDatos c = ResolverUbicacion(ubicacion);
    Credenciales cr = LeerCredenciales(carpetaCredenciales);
    try {
        if (c.local) {
            abrirLocal(datos, c.principal, Esquema::Base::Datos, cr);
            abrirLocal(dbinformes, c.informes, Esquema::Base::Informes, cr);
        } else {
            datos.setUsuario(cr.usuario, cr.clave);
            dbinformes.setUsuario(cr.usuario, cr.clave);
            datos.setCadena(c.principal);
            dbinformes.setCadena(c.informes);
            datos.conectar();
            dbinformes.conectar();
        }
        Esquema::actualizar(datos, Esquema::Base::Datos);
        Esquema::actualizar(dbinformes, Esquema::Base::Informes);
    } catch (...) {
        dbinformes.desconectar();
        datos.desconectar();
        throw;
    }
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
}

void Tdm::CerrarBasesDatos() {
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
