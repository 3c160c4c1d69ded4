// Over a real Firebird server, a workstation killed at each step of a commit: the commit of a
// closing (work in the main database alone) and the commit of a unit that writes both databases
// (a closing deleted and a row of the reports). After each kill the server is still up, the
// next start finds nothing left prepared once it has opened, and the unit is there whole or not
// at all. The closing's commit never leaves anything prepared: only work written in both
// databases commits in two phases.
#include "BdPrueba.h"
#include "Limbo.h"
#include "PartesTransaccion.h"
#include "ReglasLiquidaciones.h"
#include "ServidorFirebird.h"
#include "SiembraCierres.h"
#include "Ubicacion.h"
#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <cstdio>

namespace {
constexpr const char* kUbicacion = "TV_SERVIDOR_UBICACION";
constexpr const char* kUnidad = "TV_SERVIDOR_UNIDAD";   // "cierre" or "ambas"
constexpr const char* kPaso = "TV_SERVIDOR_PASO";       // killed at this step of the commit
const TamanoCierre kTamano{1, 3, 12, 4};
constexpr int kFuente = 990002;

void BorrarConFuente(Tdm& t, int liquidacion) {
    Consulta b(t.datos, t.transacion, "DELETE FROM LIQUIDACIONES WHERE CODIGO = :C");
    b.bind("C", liquidacion).execute();
    Consulta f(t.dbinformes, t.transacion, "INSERT INTO LIST_FUENTES (CODFUENTE, DESCRIP) VALUES (:F, 'SERVIDOR')");
    f.bind("F", kFuente).execute();
}

const char* nombre(PasoConfirmacion p) {
    switch (p) {
    case PasoConfirmacion::Inicio: return "INICIO";
    case PasoConfirmacion::Preparada: return "PREPARADA";
    case PasoConfirmacion::ParteConfirmada: return "PARTE";
    case PasoConfirmacion::Terminada: return "TERMINADA";
    }
    return "?";
}
}  // namespace

// The child: a workstation on the server that runs the unit and dies at the step it is given.
TEST(ServidorEnProceso, Hijo) {
    const QString ubicacion = qEnvironmentVariable(kUbicacion);
    if (ubicacion.isEmpty()) GTEST_SKIP() << "run by PuestoMatadoAlConfirmar only";
    Tdm puesto;
    dm = &puesto;
    puesto.AbrirBasesDatos(ubicacion);
    const int muerte = qEnvironmentVariableIntValue(kPaso);
    int paso = 0;
    ObservarConfirmacion(puesto.transacion, [&](PasoConfirmacion p) {
        if (paso++ != muerte) return;
        std::printf("MUERE %s\n", nombre(p));
        std::fflush(stdout);
        std::raise(SIGKILL);
    });
    if (qEnvironmentVariable(kUnidad) == "cierre") {
        CrearCierre(puesto, 1, QDate(2024, 1, 1), QDate(2024, 12, 31), "HIJO");
    } else {
        Consulta q(puesto.datos, puesto.transacion, "SELECT MAX(CODIGO) FROM LIQUIDACIONES");
        const int liq = q.abrirPrimera() ? q.campo(0).asInt() : 0;
        q.close();
        BorrarConFuente(puesto, liq);
        puesto.transacion.commit();
    }
    std::printf("TERMINADO\n");
    std::fflush(stdout);
}

class PuestoMatadoAlConfirmar : public BdPrueba {
protected:
    void TearDown() override {
        BdPrueba::TearDown();
        qunsetenv("TORNAVELA_DB_PASSWORD");
    }
    // Runs the child to its `paso`-th step; true when it was killed there.
    bool hijo(const QString& unidad, int paso) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kUbicacion, servidor_.ubicacion(carpeta()));
        env.insert(kUnidad, unidad);
        env.insert(kPaso, QString::number(paso));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ServidorEnProceso.Hijo"});
        EXPECT_TRUE(p.waitForStarted(10000));
        EXPECT_TRUE(p.waitForFinished(60000));
        const QByteArray salida = p.readAll();
        const bool muerto = salida.contains("MUERE");
        EXPECT_TRUE(muerto || salida.contains("TERMINADO")) << salida.toStdString();
        return muerto;
    }
    // Prepared transactions in each database, as a connection of its own reads them (before
    // any start resolves them).
    std::pair<size_t, size_t> pendientes() {
        Tdm vista;
        vista.PrepararConexiones(servidor_.ubicacion(carpeta()));
        const Credenciales c = LeerCredenciales({});
        vista.datos.setUsuario(c.usuario, c.clave);
        vista.dbinformes.setUsuario(c.usuario, c.clave);
        vista.datos.conectar();
        vista.dbinformes.conectar();
        return {Limbo::Pendientes(vista.datos).size(), Limbo::Pendientes(vista.dbinformes).size()};
    }
    // A workstation's start on the server.
    void arrancar() {
        dm_.reset();
        dm_ = std::make_unique<Tdm>();
        dm = dm_.get();
        dm_->AbrirBasesDatos(servidor_.ubicacion(carpeta()));
    }
    int cuenta(const QString& sql, BaseDatos& b) {
        Consulta q(b, dm->transacion, sql);
        return q.abrirPrimera() ? q.campo(0).asInt() : -1;
    }

    ServidorFirebird servidor_;
};

TEST_F(PuestoMatadoAlConfirmar, ElServidorSigueYLaUnidadQuedaEnteraONada) {
    ASSERT_TRUE(servidor_.listo()) << servidor_.error().toStdString();
    SembrarCierre(*dm, kTamano);
    dm->transacion.commit();
    dm->CerrarBasesDatos();
    qputenv("TORNAVELA_DB_PASSWORD", ServidorFirebird::clave().toUtf8());

    // The closing: its commit's steps are the start, each database's part and the end.
    for (int paso = 0;; ++paso) {
        SCOPED_TRACE(QString("cierre, paso %1").arg(paso).toStdString());
        const bool muerto = hijo("cierre", paso);
        ASSERT_TRUE(servidor_.vivo()) << servidor_.registro().toStdString();
        EXPECT_EQ(pendientes(), std::make_pair(size_t(0), size_t(0))) << "the closing was prepared";
        arrancar();
        ASSERT_TRUE(servidor_.vivo()) << servidor_.registro().toStdString();
        const int liquidaciones = cuenta("SELECT COUNT(*) FROM LIQUIDACIONES", dm->datos);
        const int detalle = cuenta("SELECT COUNT(*) FROM LIQUIDACION_DETALLE", dm->datos);
        const int marcados = cuenta("SELECT COUNT(*) FROM VOLUNTA WHERE CODIGOLIQUIDACION IS NOT NULL", dm->datos);
        EXPECT_TRUE((liquidaciones == 1 && detalle > 0 && marcados > 0) || (liquidaciones == 0 && detalle == 0 && marcados == 0))
            << liquidaciones << " " << detalle << " " << marcados;
        if (!muerto) {
            EXPECT_EQ(liquidaciones, 1);
            break;
        }
        if (liquidaciones == 1) EliminarCierre(*dm, cuenta("SELECT MAX(CODIGO) FROM LIQUIDACIONES", dm->datos));
        ASSERT_LT(paso, 10);
    }

    // Deleting that closing and adding a row of the reports: two phases, each step killed.
    bool preparadoVisto = false;
    for (int paso = 0;; ++paso) {
        SCOPED_TRACE(QString("ambas, paso %1").arg(paso).toStdString());
        const bool muerto = hijo("ambas", paso);
        ASSERT_TRUE(servidor_.vivo()) << servidor_.registro().toStdString();
        const auto [enDatos, enInformes] = pendientes();
        preparadoVisto = preparadoVisto || (enDatos > 0 && enInformes > 0);
        ASSERT_TRUE(servidor_.vivo()) << servidor_.registro().toStdString();
        arrancar();
        ASSERT_TRUE(servidor_.vivo()) << servidor_.registro().toStdString();
        EXPECT_EQ(pendientes(), std::make_pair(size_t(0), size_t(0)));
        const int liquidaciones = cuenta("SELECT COUNT(*) FROM LIQUIDACIONES", dm->datos);
        const int fuentes = cuenta(QString("SELECT COUNT(*) FROM LIST_FUENTES WHERE CODFUENTE = %1").arg(kFuente), dm->dbinformes);
        EXPECT_TRUE((liquidaciones == 0 && fuentes == 1) || (liquidaciones == 1 && fuentes == 0))
            << liquidaciones << " " << fuentes;
        if (liquidaciones == 0) {
            // Whole: made as it was for the next round.
            Consulta f(dm->dbinformes, dm->transacion, "DELETE FROM LIST_FUENTES WHERE CODFUENTE = :F");
            f.bind("F", kFuente).execute();
            dm->transacion.commit();
            CrearCierre(*dm, 1, QDate(2024, 1, 1), QDate(2024, 12, 31), "PADRE");
        }
        if (!muerto) {
            EXPECT_EQ(fuentes, 1);
            break;
        }
        ASSERT_LT(paso, 10);
    }
    EXPECT_TRUE(preparadoVisto) << "a unit written in both databases commits in two phases";
    dm_.reset();
    EXPECT_TRUE(servidor_.vivo()) << servidor_.registro().toStdString();
}
