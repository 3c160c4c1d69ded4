#pragma once
// The one data module: the connections, the one transaction, the company table and the
// shared queries. No other code opens a connection.
#include "Conexion.h"
#include "Consulta.h"
#include "Procedimiento.h"
#include "DatasetEditable.h"
#include <QObject>
#include <QSet>
#include <QTimer>
#include <memory>

// The company's country and currency, which fix the money and date formats.
struct TRegion {
    QString Pais;
    QString Moneda;
};
extern TRegion RegionEmpresa;

class Tdm : public QObject {
    Q_OBJECT
public:
    explicit Tdm(QObject* parent = nullptr);
    ~Tdm() override;

    BaseDatos datos;        // main database: DATOS/datsp78.IB
    BaseDatos dbinformes;   // reports database: DATOS/LISTADOSM.IB
    // Pictures merged into documents live in the main database (table IMAGENES), so this is
    // the main connection under its own name.
    BaseDatos& imagenes;
    Transaccion transacion; // over datos and dbinformes

    // Shared datasets.
    std::unique_ptr<DatasetEditable> tbEmpresa;       // SELECT * FROM EMPRESA
    std::unique_ptr<Consulta> qryTrabajo;              // caller sets its SQL
    std::unique_ptr<Consulta> qryDatos_Swift;          // :banco
    std::unique_ptr<Consulta> qryDatosMandato;         // :refdomici
    std::unique_ptr<Consulta> qryConceptos_recibo;     // :codrecaudacion

    // Sets both connection strings from a location ("LOCALHOST:folder", "folder",
    // "SERVER:path") and the installation's credentials.
    void PrepararConexiones(const QString& ubicacion);
    // When a local location holds no database files.
    enum class CreacionBases {
        Nunca,       // refused (ErrorBD): the connection recovery takes over
        Preguntar,   // in a folder that exists the user is asked; a missing folder is refused
        Crear,       // a new installation: both are created with the whole schema
    };
    // Opens datos, then dbinformes, then starts the transaction. A location that is not a
    // valid path is refused. Without database files the rule `creacion` applies (by default
    // Crear for a new installation, UbicacionNueva, else Preguntar); a folder that holds only
    // one of the two files is refused, never completed with an empty one. An older schema is
    // brought up to date; a newer one is refused (ErrorBD). The credentials come from the
    // environment or from conexion.conf in carpetaCredenciales (the folder of fincas.sys).
    void AbrirBasesDatos(const QString& ubicacion, const QString& carpetaCredenciales = {});
    void AbrirBasesDatos(const QString& ubicacion, const QString& carpetaCredenciales, CreacionBases creacion);
    // Commits the transaction and closes datos, then dbinformes.
    void CerrarBasesDatos();
    bool Conectado() const { return datos.conectada(); }

    // Runs "SELECT PAIS,MONEDA FROM EMPRESA" and keeps both, trimmed, in RegionEmpresa, then
    // applies the region formats. An empty country counts as "España" (and "€").
    void CargarRegionEmpresa();
    // New Consulta / Procedimiento on datos and the shared transaction.
    std::unique_ptr<Consulta> NuevaConsulta(const QString& sql = {});
    std::unique_ptr<Procedimiento> NuevoProcedimiento(const QString& nombre);
    // On-disk structure version of the main database ("12.0"), for the settlements window.
    QString DatabaseInfo() { return datos.versionEstructura(); }
    // The grid styles of every window: rows in grey Verdana on white, the selected row in
    // white on blue.
    static QString EstiloRejillas();

    // Shorthand for a commit that keeps the transaction open.
    void CommitRetaining() { transacion.commitRetaining(); }

    // An idle workstation must not hold the server's oldest active transaction: once nothing
    // has been written for a while (SegundosInactividad, 300 by default; 0 stops it) and
    // nothing is pending, the transaction is ended for real and a new one started, the open
    // lists carrying on over their cursors. A timer checks every few seconds.
    bool RenovarTransaccion() { return Conectado() && transacion.renovar(); }
    void setSegundosInactividad(int segundos);
    int SegundosInactividad() const { return segundosInactividad_; }

private:
    void comprobarInactividad();
    void decidirCreacion(const QString& carpeta, CreacionBases creacion);
    void resolverLimbo();
    QTimer inactividad_;
    int segundosInactividad_ = 300;
    QSet<QString> creacionRechazada_;   // folders where the user declined new databases
};

extern Tdm* dm;
