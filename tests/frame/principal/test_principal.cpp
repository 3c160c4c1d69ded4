// The main window: ribbon, first show, configuration check, recovery, change of user,
// permission refusals of the ribbon, language, own items and shutdown.
#include "Arranque.h"
#include "AyudaUsuarios.h"
#include "BdPrueba.h"
#include "Respondedor.h"
#include "Utilidades.h"
#include "entradas_bancos.h"
#include "entradas_comunidades.h"
#include "entradas_contabilidad.h"
#include "entradas_frame.h"
#include "entradas_honorarios.h"
#include "entradas_recibos.h"
#include "main.h"
#include "../ventanas/AyudaVentanas.h"
#include "uBuscaContri.h"
#include "uEntrada.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfSelection>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <set>

using namespace Entradas;

namespace {

// Fixture for the main window. It points every folder global at the test database folder, with
// documents in its "red" subfolder, and resets the start flag, the language, the user and the
// permissions. The window reads all of these globals and earlier tests change them.
class VentanaPrincipal : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        CarpetaBase = carpeta();
        CarpetaPrograma = carpeta();
        UbicacionDatos = carpeta();
        CarpetaDocumentos = carpeta() + "/red";
        // ProgramaIniciado becomes 1 once a first show gets past the start-up. Several tests check
        // for that value.
        ProgramaIniciado = 0;
        IndiceIdioma = 0;
        IdiomaCatalan.clear();
        UsuarioActual.clear();
        PermisosUsuario = {};
    }
    // The order matters. The responder and the community question are removed first, because their
    // lambdas capture test locals by reference. The window is then destroyed before the base
    // fixture tears down the database.
    void TearDown() override {
        QuitarRespondedorEntrada();
        Entradas::InstalarPreguntaComunidad(nullptr);
        // Destroying the window here also means a test that never called ventana() has nothing to
        // destroy.
        frm_.reset();
        BdPrueba::TearDown();
    }
    // The window is created on first use, so a test can register entries and set globals before
    // construction. Resetting frm_ makes the next call build a fresh window.
    Tmainform& ventana() {
        if (!frm_) frm_ = std::make_unique<Tmainform>();
        return *frm_;
    }
    // First show with the log-in answered by typing the user and password.
    void arrancar(const QString& usuario = {}, const QString& clave = {}) {
        // With no user given, no responder is installed. When the table is empty, no log-in window
        // appears at all.
        if (!usuario.isEmpty())
            InstalarRespondedorEntrada([=](TfrmEntrada& f) {
                f.edUsuario->setText(usuario);
                f.edContrasena->setText(clave);
                f.bAceptar->click();
            });
        // FormShow runs the first show, which includes the configuration check, the log-in and the
        // setting of ProgramaIniciado.
        ventana().FormShow();
    }
    // A file that cannot be opened reads as an empty string, so a comparison with "" passes both
    // for an empty file and for a missing one.
    static QString leer(const QString& fichero) {
        QFile f(fichero);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    std::unique_ptr<Tmainform> frm_;
};

}  // namespace

// The ribbon has 11 tabs in a fixed order. Every item sits in one of them, every tab has at least
// one item, and each tab|group|sub-menu|caption key is unique. Each action's text is its caption,
// and there are 116 items in all.
TEST_F(VentanaPrincipal, OnceFichasConCadaElementoEnSuGrupo) {
    Tmainform& f = ventana();
    ASSERT_EQ(f.cinta->count(), 11);
    const QStringList esperadas = {"FICHEROS", "GESTION DE INGRESOS", "FICHEROS BANCARIOS", "CONTABILIDAD",
                                   "SMS/MAIL", QString::fromUtf8("MÁS INFORMES"), "ASAMBLEAS",
                                   "CARTAS Y MAIL MASIVOS", "MANTENIMIENTO EDIFICIOS", "TABLAS", "UTILIDADES"};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(f.cinta->tabText(i), esperadas[i]);
    // Every tab carries items, every item sits in one of the tabs, and (tab, group, sub-menu,
    // caption) names one item only.
    std::set<QString> vistas, claves;
    for (const auto& [it, a] : f.Items()) {
        vistas.insert(it.pestana);
        EXPECT_TRUE(esperadas.contains(it.pestana)) << it.titulo.toStdString();
        // set::insert returns false in .second when the key is already present, so a duplicate
        // item fails here.
        EXPECT_TRUE(claves.insert(it.pestana + "|" + it.grupo + "|" + it.submenu + "|" + it.titulo).second)
            << it.titulo.toStdString();
        EXPECT_EQ(a->text(), it.titulo);
    }
    // This count of 11 shows that no tab is left without items.
    EXPECT_EQ(vistas.size(), 11u);
    EXPECT_EQ(f.Items().size(), 116u);   // and the language selector
    struct Caso { const char* pestana; const char* grupo; const char* titulo; };
    // These are spot checks of individual items. An empty group, as in GESTION DE INGRESOS, is
    // passed as "".
    for (const Caso& c : std::initializer_list<Caso>{
             {"FICHEROS", "Ficheros", "División"},
             {"FICHEROS", "Utilidades", "Localizar un propietario sin conocer la comunidad"},
             {"GESTION DE INGRESOS", "", "Calcular Intereses de Demora"},
             {"FICHEROS BANCARIOS", "Ficheros de domiciliaciones", "Cargar ficheros de devoluciones"},
             {"CONTABILIDAD", "Cierre y movimientos", "Saldo de las comunidades"},
             {"CONTABILIDAD", "Aeat", "Generación modelo oficial 347"},
             {"MÁS INFORMES", "Listados e informes", "Facturas de Honorarios"},
             {"TABLAS", "Mas", "Comunidades inactivas"},
             {"TABLAS", "Configurar la empresa", "Configuración Verifactu"},
             {"UTILIDADES", "Miscelania", "Compactar carpetas vacias"}})
        EXPECT_NE(f.Accion(QString::fromUtf8(c.pestana), QString::fromUtf8(c.titulo), QString::fromUtf8(c.grupo)),
                  nullptr)
            << c.titulo;
    // The language selector offers two entries, with Catalan at index 1. The language tests below
    // rely on that index.
    ASSERT_NE(f.edidioma, nullptr);
    EXPECT_EQ(f.edidioma->count(), 2);
    EXPECT_EQ(f.edidioma->itemText(1), QString::fromUtf8("Catalán"));
}

// An item whose entry has no registered routine is shown but disabled, and calling the entry
// throws EntradaNoDisponible. After registration, ActualizarCinta has to run before the item
// becomes enabled.
TEST_F(VentanaPrincipal, UnElementoSinModuloSeVeDesactivadoYSeActivaAlRegistrarse) {
    Tmainform& f = ventana();
    QAction* a = f.Accion("FICHEROS", "Comunidades");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isEnabled());
    // Calling an entry with no routine behind it throws; it does not do nothing.
    EXPECT_THROW(AbrirListadoComunidades(), EntradaNoDisponible);
    int llamadas = 0;
    AbrirListadoComunidades.registrar([&] { ++llamadas; });
    // Registering alone does not update the ribbon. This call does.
    f.ActualizarCinta();
    EXPECT_TRUE(a->isEnabled());
    a->trigger();
    EXPECT_EQ(llamadas, 1);
    // Entries are globals, so each registration is undone before the test ends to keep later tests
    // from seeing it.
    AbrirListadoComunidades.quitar();
    // A routine that asks for the community runs only when a community was chosen.
    AbrirDivision.registrar([&] { ++llamadas; });
    bool aceptar = false;
    // This replaces the community picker with a lambda. TearDown resets it with nullptr.
    Entradas::InstalarPreguntaComunidad([&] { return aceptar; });
    f.ActualizarCinta();
    EXPECT_TRUE(f.Accion("FICHEROS", QString::fromUtf8("División"))->isEnabled());
    f.Accion("FICHEROS", QString::fromUtf8("División"))->trigger();
    EXPECT_EQ(llamadas, 1);   // the picker was cancelled: nothing happens
    aceptar = true;
    f.Accion("FICHEROS", QString::fromUtf8("División"))->trigger();
    EXPECT_EQ(llamadas, 2);
    AbrirDivision.quitar();
}

// Each case pairs a ribbon item with its entry, the flag that forbids it and the refusal text. A
// forbidden item shows one message and runs neither the routine nor the community question. With
// the flag cleared, the same item runs its routine.
TEST_F(VentanaPrincipal, LasProhibicionesDeLaCintaRechazanAntesDeHacerNada) {
    struct Caso {
        const char* pestana;
        const char* titulo;
        Entrada<void()>* entrada;
        const char* flag;
        const char* mensaje;
    };
    const std::vector<Caso> casos = {
        {"FICHEROS", "Presupuestos", &AbrirPresupuestos, "PROHIBIR_MODIFICAR_PRESU",
         "No tiene permisos de usuario para entrar en presupuestos"},
        {"GESTION DE INGRESOS", "Generar facturas honorarios", &AbrirListadoHonorarios, "PROHIBIR_HONORARIOS",
         "No tiene permisos para acceder a esta zona"},
        {"GESTION DE INGRESOS", "Enviar banco facturas honorarios", &AbrirListadoDiscoHonorarios,
         "PROHIBIR_HONORARIOS", "No tiene permisos para acceder a esta zona"},
        {"MÁS INFORMES", "Listado de Honorarios", &AbrirInformeHonorarios, "PROHIBIR_HONORARIOS",
         "No tiene permisos para acceder a esta zona"},
        {"MÁS INFORMES", "Facturas de Honorarios", &AbrirListadoFacturaHonorario, "PROHIBIR_HONORARIOS",
         "No tiene permisos para acceder a esta zona"},
        {"TABLAS", "Comunidades inactivas", &AbrirComunidadesInactivas, "PROHIBIR_COMU_INAC",
         "No tiene permisos para acceder a esta zona"},
    };
    int llamadas = 0, preguntas = 0;
    // The question always accepts and counts its calls. A count of 0 after a refusal shows that
    // the permission was checked before the community was asked for.
    Entradas::InstalarPreguntaComunidad([&] { ++preguntas; return true; });
    // Every case's routine is registered before the window exists, so a single ActualizarCinta
    // enables all of them.
    for (const auto& c : casos) c.entrada->registrar([&] { ++llamadas; });
    Tmainform& f = ventana();
    f.ActualizarCinta();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.titulo);
        QAction* a = f.Accion(QString::fromUtf8(c.pestana), QString::fromUtf8(c.titulo));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        // Each case starts from a record with nothing forbidden and sets only its own flag.
        PermisosUsuario = PermisosSinProhibiciones("x");
        for (const auto& fl : FlagsUsuario())
            if (QLatin1String(fl.columna) == QLatin1String(c.flag)) PermisosUsuario.*fl.campo = "S";
        Respondedor r;
        r.responder(mrOk);
        // The counters are cleared per case so that each case's counts are its own.
        llamadas = preguntas = 0;
        a->trigger();
        EXPECT_EQ(llamadas, 0);
        // A refused item must not have asked for a community either.
        EXPECT_EQ(preguntas, 0);
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(c.mensaje));
        // Without the prohibition the same item goes through.
        PermisosUsuario = PermisosSinProhibiciones("x");
        a->trigger();
        EXPECT_EQ(llamadas, 1);
    }
    for (const auto& c : casos) c.entrada->quitar();
}

// Loading a returns file is refused, before the file is even chosen, to a user forbidden from
// deleting payments. A chosen file is loaded only when its content is recognised as returns, and a
// cancelled choice does nothing.
TEST_F(VentanaPrincipal, CargarDevolucionesRespetaElPermisoYElFormato) {
    QStringList cargados;
    CargarFicheroDevoluciones.registrar([&](const QString& fichero) { cargados << fichero; });
    Tmainform& f = ventana();
    f.ActualizarCinta();
    QAction* a = f.Accion("FICHEROS BANCARIOS", "Cargar ficheros de devoluciones");
    ASSERT_TRUE(a->isEnabled());
    int elecciones = 0;
    QString elegido;
    // AbrirDevoluciones is the window's file chooser, replaced here. An empty result stands for a
    // cancelled choice.
    f.AbrirDevoluciones = [&] { ++elecciones; return elegido; };

    // Only PROHIBIR_ELIMINAR_PAGOS is set, so any refusal seen here comes from that flag.
    PermisosUsuario = PermisosSinProhibiciones("x");
    PermisosUsuario.PROHIBIR_ELIMINAR_PAGOS = "S";
    {
        Respondedor r;
        r.responder(mrOk);
        a->trigger();
        EXPECT_EQ(r.ultimo().texto, "No tiene permisos de usuario para eliminar pagos");
        // The chooser is never called, so the refusal comes before the choice of file.
        EXPECT_EQ(elecciones, 0);
    }
    // The other bank items stay available to that user.
    AbrirRemesasBancarias.registrar([] {});
    f.ActualizarCinta();
    EXPECT_TRUE(f.Accion("FICHEROS BANCARIOS",
                         "Ficheros de Domiciliados (csb 19 y SEPA ) Remesas Agrupadas")->isEnabled());
    AbrirRemesasBancarias.quitar();

    PermisosUsuario.PROHIBIR_ELIMINAR_PAGOS = "N";
    const QString sepa = carpeta() + "/dev.xml", csb = carpeta() + "/dev.txt", otro = carpeta() + "/otro.txt";
    for (auto [n, t] : {std::pair{sepa, QByteArray("<a>\n<OrgnlEndToEndId>1</OrgnlEndToEndId>\n")},
                        std::pair{csb, QByteArray("2119xxx\n5619\n")},
                        std::pair{otro, QByteArray("hola\n2119\n")}}) {
        QFile fi(n);
        ASSERT_TRUE(fi.open(QIODevice::WriteOnly));
        fi.write(t);
    }
    // The choice is empty, so nothing is loaded and no message appears, since no responder is
    // active at this point.
    elegido.clear();
    a->trigger();   // cancelled choice
    for (const QString& fi : {sepa, csb}) {
        elegido = fi;
        a->trigger();
    }
    // The SEPA file, recognised by its OrgnlEndToEndId tag, and the CSB sample are both loaded, in
    // the order in which they were chosen.
    EXPECT_EQ(cargados, QStringList({sepa, csb}));
    Respondedor r;
    r.responder(mrOk);
    elegido = otro;
    // otro.txt has a line starting "2119" but differs from the CSB sample in its other lines, and
    // it is refused with the format message.
    a->trigger();
    EXPECT_EQ(r.ultimo().texto, "El fichero no es un formato de devoluciones correcto");
    EXPECT_EQ(cargados.size(), 2);
    CargarFicheroDevoluciones.quitar();
}

TEST_F(VentanaPrincipal, PrimeraPresentacionSinUsuarios) {
    Tmainform& f = ventana();
    arrancar();
    EXPECT_FALSE(f.Cerrado());
    EXPECT_EQ(ProgramaIniciado, 1);
    // The first show leaves the databases connected.
    EXPECT_TRUE(dm->Conectado());
    EXPECT_EQ(UsuarioActual, "TODOS");
    EXPECT_EQ(f.panelUsuario->text(), "Usuario: TODOS");   // who is working, even with no users
    EXPECT_EQ(IdiomaCatalan, "N");
    EXPECT_EQ(CarpetaPrograma, carpeta());
    // DOCU_RED "N": the attachments live beside the program.
    EXPECT_EQ(CarpetaDocumentos, carpeta());
    EXPECT_GE(f.areaMdi->subWindowList().size(), 1);   // the background
}

// With DOCU_RED set to 'S', the configured documents folder is used only when it exists. An
// unmounted network path or a missing folder falls back to the installation folder, with one
// attention message that names the path in native separators.
TEST_F(VentanaPrincipal, DocumentosEnRedCuandoDocuRedEsSYLaCarpetaExiste) {
    Consulta q(dm->datos, dm->transacion, "update configuracion set docu_red = 'S'");
    q.execute();
    commit();
    struct Caso {
        const char* que;
        QString derivada;
        bool crear;
        bool aviso;
    };
    // Only the first case creates its folder. The UNC path and the missing folder are never
    // created.
    const std::vector<Caso> casos = {
        {"la carpeta compartida montada", carpeta() + "/red", true, false},
        {"una ruta de red sin montar", "\\\\SERVIDOR\\TORNAVELA", false, true},
        {"una carpeta que no existe", carpeta() + "/no_existe", false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        if (c.crear) QDir().mkpath(c.derivada);
        // Each case builds a fresh window and clears the start flag, so the first show runs again
        // from the start.
        frm_.reset();
        ProgramaIniciado = 0;
        CarpetaDocumentos = c.derivada;
        Respondedor r;
        // Only the warning cases queue an answer, because only they show a message.
        if (c.aviso) r.responder(mrOk);
        arrancar();
        // Never the network text as a folder: the installation's own one, with a warning.
        EXPECT_EQ(CarpetaDocumentos, c.aviso ? carpeta() : c.derivada);
        EXPECT_EQ(r.numVistos(), c.aviso ? 1 : 0);
        if (c.aviso && r.numVistos() == 1) {
            EXPECT_EQ(r.ultimo().tipo, tmAtencion);
            EXPECT_TRUE(r.ultimo().texto.contains(QDir::toNativeSeparators(c.derivada)));
        }
        // The databases are reopened if the case left them closed, so the next case starts
        // connected.
        if (!dm->Conectado()) dm->AbrirBasesDatos(carpeta());
    }
}

// The log-in loads ana's prohibition of Honorarios. "Cambiar de usuario" then logs in luis,
// updates the status panel and reloads the permissions. Cancelling a later change of user closes
// the program and disconnects the databases.
TEST_F(VentanaPrincipal, PrimeraPresentacionConEntradaYCambioDeUsuario) {
    // ana is forbidden Honorarios and luis is not, so the permission check reveals which user's
    // record is loaded.
    CrearUsuario("ana", "a1", {"PROHIBIR_HONORARIOS"});
    CrearUsuario("luis", "l1");
    Tmainform& f = ventana();
    arrancar("ana", "a1");
    ASSERT_FALSE(f.Cerrado());
    EXPECT_EQ(UsuarioActual, "ana");
    EXPECT_EQ(f.panelUsuario->text(), "Usuario: ana");
    EXPECT_TRUE(Prohibido(Permiso::Honorarios));

    InstalarRespondedorEntrada([](TfrmEntrada& e) {
        e.edUsuario->setText("luis");
        e.edContrasena->setText("l1");
        e.bAceptar->click();
    });
    // The next log-in window is answered by the responder installed just above, which typed luis's
    // credentials.
    f.Accion("FICHEROS", "Cambiar de usuario")->trigger();
    EXPECT_FALSE(f.Cerrado());
    EXPECT_EQ(UsuarioActual, "luis");
    EXPECT_EQ(f.panelUsuario->text(), "Usuario: luis");
    EXPECT_FALSE(Prohibido(Permiso::Honorarios));

    // Leaving the change of user ends the program.
    InstalarRespondedorEntrada([](TfrmEntrada& e) { e.bCancelar->click(); });
    f.acCambiar->trigger();
    EXPECT_TRUE(f.Cerrado());
    // Ending the program through a cancelled change of user also closes the databases.
    EXPECT_FALSE(dm->Conectado());
}

// Cancelling the first log-in closes the window before the start completes, so ProgramaIniciado
// never reaches 1.
TEST_F(VentanaPrincipal, SalirDeLaEntradaCierraElPrograma) {
    CrearUsuario("ana", "a1");
    InstalarRespondedorEntrada([](TfrmEntrada& e) { e.bCancelar->click(); });
    Tmainform& f = ventana();
    f.FormShow();
    EXPECT_TRUE(f.Cerrado());
    EXPECT_NE(ProgramaIniciado, 1);
}

// A newer schema version, or a configuration table without DOCU_RED, stops the start before any
// log-in. It shows exactly one error message, the kVersionDistinta text without line breaks, and
// leaves fincas.sys as it was.
TEST_F(VentanaPrincipal, UnaBaseDeOtraVersionNoLlegaAPedirUsuario) {
    CrearUsuario("ana", "a1");
    struct Caso { const char* nombre; const char* sql; };
    for (const Caso& c : {Caso{"esquema más moderno", "update esquema_version set version = version + 50 where id = 1"},
                          Caso{"configuración sin DOCU_RED", "alter table configuracion drop docu_red"}}) {
        SCOPED_TRACE(c.nombre);
        // The shared connection is closed before the database file is changed through a separate
        // direct connection.
        dm->CerrarBasesDatos();
        BaseDatos db;
        // This is the database file under the test folder's DATOS directory.
        db.setCadena(carpeta() + "/DATOS/datsp78.IB");
        db.conectar();
        db.ejecutarDirecto(QString::fromUtf8(c.sql));
        db.desconectar();
        bool pidio = false;
        InstalarRespondedorEntrada([&](TfrmEntrada&) { pidio = true; });
        Respondedor r;
        r.responder(mrOk);
        frm_.reset();
        Tmainform& f = ventana();
        f.FormShow();
        EXPECT_FALSE(pidio);
        EXPECT_TRUE(f.Cerrado());
        // The first show must show one message, and only one.
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, TfrmMensajes::TextoSinSaltos(QString::fromUtf8(Arranque::kVersionDistinta)));
        EXPECT_EQ(r.ultimo().tipo, tmError);
        // leer also gives "" for a missing file, so this passes whether fincas.sys was left empty
        // or never written.
        EXPECT_EQ(leer(carpeta() + "/fincas.sys"), "");   // the location was not touched
        // Put the version back for the next case.
        db.conectar();
        // This also runs after the DOCU_RED case, which never raised the version. There the
        // condition leaves a version of 50 or less unchanged.
        db.ejecutarDirecto("update esquema_version set version = version - 50 where id = 1 and version > 50");
        db.desconectar();
        // The databases are reopened for the next case and for the fixture's teardown.
        dm->AbrirBasesDatos(carpeta());
    }
}

TEST_F(VentanaPrincipal, LaRecuperacionReescribeLaUbicacionCorregida) {
    // A bare local path is retried through "LOCALHOST:"; when that connects, fincas.sys keeps it.
    dm->CerrarBasesDatos();
    UbicacionDatos = carpeta();
    Tmainform& f = ventana();
    // Even when the corrected location connects, the recovery ends with the window closed, after
    // the start flag has been set to 1.
    f.RecuperarConexion(ErrorBD("no se puede conectar"));
    EXPECT_TRUE(f.Cerrado());
    EXPECT_EQ(ProgramaIniciado, 1);
    EXPECT_EQ(leer(carpeta() + "/fincas.sys"), "LOCALHOST:" + carpeta());
    EXPECT_EQ(UbicacionDatos, "LOCALHOST:" + carpeta());
}

// Overwriting the database file with 20000 bytes of 'x' makes the first show end with one message.
// The message carries the database's own error text, and no fincas.sys is written.
TEST_F(VentanaPrincipal, UnaBaseIlegibleTerminaConElMensajeDeLaBase) {
    dm->CerrarBasesDatos();
    QFile basura(carpeta() + "/DATOS/datsp78.IB");
    ASSERT_TRUE(basura.open(QIODevice::WriteOnly | QIODevice::Truncate));
    basura.write(QByteArray(20000, 'x'));
    basura.close();
    Respondedor r;
    r.responder(mrOk);
    Tmainform& f = ventana();
    f.FormShow();
    EXPECT_TRUE(f.Cerrado());
    ASSERT_EQ(r.numVistos(), 1);
    EXPECT_TRUE(r.ultimo().texto.startsWith("Imposible conectar con la base de datos: "));
    // The prefix "Imposible conectar con la base de datos: " is 41 characters long, so a length
    // above 45 means at least five characters of the database's error follow it.
    EXPECT_GT(r.ultimo().texto.size(), 45);
    EXPECT_FALSE(QFile::exists(carpeta() + "/fincas.sys"));
    EXPECT_EQ(ProgramaIniciado, 1);
    // The fixture's own close must find nothing to do.
    EXPECT_FALSE(dm->Conectado());
}

// The first show with a location that goes wrong: the recovery's message says why, the
// program ends, and no database is created anywhere.
TEST_F(VentanaPrincipal, UnaUbicacionQueFallaAlArrancarNoCreaNingunaBase) {
    // The shared connection is closed so that each case's first show opens the location under
    // test.
    dm->CerrarBasesDatos();
    UbicacionNueva = false;
    struct Caso {
        const char* que;
        QString ubicacion;
        std::vector<int> respuestas;   // the questions and messages, in order
        const char* fragmento;
    };
    // This folder exists but holds no databases. The last case checks that it stays empty.
    QDir().mkpath(carpeta() + "/vacia");
    // Each case lists the answers to its dialogs in order. The folder without databases first asks
    // a question, answered No, and then shows the failure message.
    const std::vector<Caso> casos = {
        {"una carpeta que no existe", "LOCALHOST:" + carpeta() + "/sin_montar", {mrOk}, "no existe o no está accesible"},
        {"basura en fincas.sys", QString::fromLatin1("\x05\xfe#basura"), {mrOk}, "no es válida"},
        {"una carpeta sin bases, sin confirmar", "LOCALHOST:" + carpeta() + "/vacia", {mrNo, mrOk},
         "No se encuentran las bases de datos"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        // The listing taken before the case proves that the failed start creates nothing in the
        // test folder.
        const QStringList antes = QDir(carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        UbicacionDatos = c.ubicacion;
        ProgramaIniciado = 0;
        Respondedor r;
        for (int x : c.respuestas) r.responder(x);
        frm_.reset();
        Tmainform& f = ventana();
        f.FormShow();
        EXPECT_TRUE(f.Cerrado());
        // Exactly one dialog appears per queued answer, and the last one carries the failure text.
        ASSERT_EQ(r.numVistos(), int(c.respuestas.size()));
        EXPECT_TRUE(r.ultimo().texto.startsWith("Imposible conectar con la base de datos: "));
        EXPECT_TRUE(r.ultimo().texto.contains(QString::fromUtf8(c.fragmento))) << r.ultimo().texto.toStdString();
        EXPECT_FALSE(dm->Conectado());
        EXPECT_EQ(QDir(carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
        // Answering No must leave the empty folder without a database.
        EXPECT_TRUE(QDir(carpeta() + "/vacia").isEmpty());
    }
}

// CorregirUbicacion toggles the LOCALHOST: prefix. A bare path gains it, a LOCALHOST: path loses
// it, and any other host, in either case of letters, is left unchanged. The drive letter in
// "D:\tornavela" is not read as a host.
TEST(CorregirUbicacion, Casos) {
    struct Caso { const char* en; const char* sale; };
    for (const Caso& c : {Caso{"D:\\tornavela", "LOCALHOST:D:\\tornavela"},
                          Caso{"/srv/tornavela", "LOCALHOST:/srv/tornavela"},
                          Caso{"LOCALHOST:D:\\tornavela", "D:\\tornavela"},
                          Caso{"LOCALHOST:/srv/x", "/srv/x"},
                          Caso{"SERVIDOR:D:\\tornavela", "SERVIDOR:D:\\tornavela"},
                          Caso{"servidor:/datos", "servidor:/datos"}})
        EXPECT_EQ(Arranque::CorregirUbicacion(c.en), c.sale) << c.en;
}

namespace {
// A module window with a change the user has already confirmed but not yet applied: its own
// close applies and commits it, as the record editors do.
class VentanaConCambios : public QWidget {
public:
    // The constructor opens the dataset, inserts a user with code 77 named "pendiente" and posts
    // it. This leaves the change pending until closeEvent applies it, which is why
    // UnaVentanaQueSeNiegaMantieneElProgramaAbierto counts 0 rows.
    explicit VentanaConCambios(bool negarse) : negarse_(negarse) {
        ds.setSelectSql("SELECT * FROM USUARIOS");
        // The insert gives every flag column 'N' and the password 'x', so the row satisfies the
        // table's columns without a CrearUsuario call.
        ds.setInsertSql("INSERT INTO USUARIOS (CODIGO, USUARIO, CONTRASENA, PROHIBIR_ELIMINAR_COMU, "
                        "PROHIBIR_ELIMINAR_PROPI, PROHIBIR_ELIMINAR_RECIBO, PROHIBIR_ELIMINAR_GASTO, "
                        "PROHIBIR_ELIMINAR_CONSUMO, PROHIBIR_ELIMINAR_PAGOS, PROHIBIR_DAR_PAGOS, "
                        "PROHIBIR_MODIFICAR_DIVISION, PROHIBIR_MODIFICAR_PRESU, PROHIBIR_MODIFICAR_TABL_IMPORTE, "
                        "PROHIBIR_ENTRAR_USUARIOS, PROHIBIR_HONORARIOS, PROHIBIR_COMU_INAC, VER_TODAS_LAS_AGENDAS) "
                        "VALUES (:CODIGO, :USUARIO, 'x', 'N','N','N','N','N','N','N','N','N','N','N','N','N','N')");
        ds.setCampoClave("CODIGO");
        ds.open();
        ds.insertar();
        ds.setValor("CODIGO", 77);
        ds.setValor("USUARIO", "pendiente");
        ds.post();
    }
    DatasetEditable ds{dm->datos, dm->transacion};

protected:
    // A window built with negarse true refuses to close and changes nothing. Otherwise it applies
    // its pending row and commits before accepting the close.
    void closeEvent(QCloseEvent* e) override {
        if (negarse_) {
            e->ignore();
            return;
        }
        // Applying before committing is what writes the row. The commit makes it outlive the
        // disconnection that follows the main window's close.
        ds.aplicarCambios();
        dm->transacion.commitRetaining();
        e->accept();
    }

private:
    bool negarse_;
};
}

// Closing the main window first closes its MDI windows, which apply their changes, and only then
// closes the databases. The row is found after reconnecting.
TEST_F(VentanaPrincipal, ElCierreAplicaLosCambiosDeLasVentanasAntesDeCerrarLasBases) {
    Tmainform& f = ventana();
    arrancar();
    ASSERT_TRUE(dm->Conectado());
    auto* v = new VentanaConCambios(false);
    f.areaMdi->addSubWindow(v)->show();
    f.close();
    EXPECT_TRUE(f.Cerrado());
    EXPECT_FALSE(dm->Conectado());
    // The close disconnected the databases, so they are reopened before the row is counted.
    dm->AbrirBasesDatos(carpeta());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM USUARIOS WHERE USUARIO = 'pendiente'").toInt(), 1);
}

// When one child window refuses to close, the main window stays open, the databases stay connected
// and the child's pending row is never written.
TEST_F(VentanaPrincipal, UnaVentanaQueSeNiegaMantieneElProgramaAbierto) {
    Tmainform& f = ventana();
    arrancar();
    auto* v = new VentanaConCambios(true);
    f.areaMdi->addSubWindow(v)->show();
    f.close();
    EXPECT_FALSE(f.Cerrado());
    EXPECT_TRUE(dm->Conectado());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM USUARIOS WHERE USUARIO = 'pendiente'").toInt(), 0);
}

// Choosing Catalan after the start shows a message and closes the program. The next window reads
// index 1, and its start sets IdiomaCatalan to "S" and moves CarpetaPrograma to the "cat"
// subfolder, while CarpetaBase stays the same.
TEST_F(VentanaPrincipal, ElIdiomaCierraElProgramaYSeAplicaAlArrancarDeNuevo) {
    {
        Tmainform& f = ventana();
        arrancar();
        f.show();
        Respondedor r;
        r.responder(mrOk);
        // Index 1 is Catalan, as OnceFichasConCadaElementoEnSuGrupo checks.
        f.edidioma->setCurrentIndex(1);
        EXPECT_EQ(r.ultimo().texto, QString::fromUtf8("La aplicación se cerrará para que el cambio se realice"));
        EXPECT_TRUE(f.Cerrado());
    }
    // The closed window is discarded, and the start flag is cleared so that the next first show
    // runs in full.
    frm_.reset();
    ProgramaIniciado = 0;
    // The program's close disconnected the databases.
    dm->AbrirBasesDatos(carpeta());
    Tmainform& g = ventana();
    // The new window shows the language saved by the earlier change even before its own start.
    EXPECT_EQ(g.edidioma->currentIndex(), 1);
    arrancar();
    EXPECT_EQ(IdiomaCatalan, "S");
    EXPECT_EQ(CarpetaPrograma, QDir(carpeta()).filePath("cat"));
    EXPECT_EQ(CarpetaBase, carpeta());
}

// Before the first show, a change of language does nothing: no message appears, the window stays
// open and the stored language is still 0.
TEST_F(VentanaPrincipal, ElIdiomaNoActuaAntesDeArrancar) {
    Tmainform& f = ventana();
    f.edidioma->setCurrentIndex(1);   // no message (the responder would fail on one)
    EXPECT_FALSE(f.Cerrado());
    EXPECT_EQ(Arranque::LeerIdioma(carpeta()), 0);
}

// Answering No to the confirmation of CalcularIntereses ends the action after that single
// confirmation message.
TEST_F(VentanaPrincipal, InteresesNoLlamaANadaSiSeContestaNo) {
    Tmainform& f = ventana();
    arrancar();
    Respondedor r;
    r.responder(mrNo);
    f.CalcularIntereses();
    EXPECT_EQ(r.numVistos(), 1);
    EXPECT_EQ(r.ultimo().tipo, tmConfirmacion);
}

// The computer-name item reports the name. The manual item reports why a manual cannot be opened,
// naming the file, and opens a readable manual in a single MDI window.
TEST_F(VentanaPrincipal, NombreDelOrdenadorYManual) {
    Tmainform& f = ventana();
    arrancar();
    {
        Respondedor r;
        r.responder(mrOk);
        f.Accion("UTILIDADES", "Obtener nombre del ordenador")->trigger();
        EXPECT_TRUE(r.ultimo().texto.startsWith("El nombre de este ordenador es: "));
        // The prefix "El nombre de este ordenador es: " has 32 characters, so a longer text means
        // a name follows it.
        EXPECT_GT(r.ultimo().texto.size(), 32);
    }
    // The data folder (TORNAVELA_HOME) lies apart from the program's and never holds the
    // manual: the manual is looked for beside the program.
    CarpetaBase = carpeta() + "/datos";
    CarpetaPrograma = carpeta() + "/programa";
    QDir().mkpath(CarpetaBase);
    // Not there, then not a PDF: the message names the cause and the file.
    const QString fichero = QDir::toNativeSeparators(CarpetaPrograma + "/manual/manual.pdf");
    QDir().mkpath(CarpetaPrograma + "/manual");
    // The first pass finds no file. The second writes text that is not a PDF, so each pass has its
    // own cause in the message.
    for (const char* causa : {"no se encuentra el fichero", "no es un PDF legible"}) {
        SCOPED_TRACE(causa);
        // Only the cause beginning "no es" writes the broken file.
        if (QLatin1String(causa).startsWith(QLatin1String("no es"))) {
            QFile roto(fichero);
            ASSERT_TRUE(roto.open(QIODevice::WriteOnly));
            roto.write("esto no es un pdf");
        }
        Respondedor r;
        r.responder(mrOk);
        f.Accion("UTILIDADES", "Manual")->trigger();
        EXPECT_TRUE(r.ultimo().texto.startsWith("No se ha podido iniciar el manual de ayuda: ")) << r.ultimo().texto.toStdString();
        EXPECT_TRUE(r.ultimo().texto.contains(QString::fromUtf8(causa))) << r.ultimo().texto.toStdString();
        EXPECT_TRUE(r.ultimo().texto.contains(fichero));
    }
    // The broken file is removed so that a valid PDF can be written in its place.
    QFile::remove(fichero);
    {
        // The painter is destroyed before the writer at the end of the block, which completes the
        // one-page PDF.
        QPdfWriter pdf(CarpetaPrograma + "/manual/manual.pdf");
        QPainter p(&pdf);
        p.drawText(100, 100, "Manual");
    }
    // In Catalan the program folder is its "cat" copy, which carries no manual of its own.
    CarpetaPrograma = Arranque::CarpetaProgramaIdioma(CarpetaPrograma, 1);
    // The subwindows are counted before the two triggers, so the check that follows covers exactly
    // one new window.
    const int antes = int(f.areaMdi->subWindowList().size());
    f.Accion("UTILIDADES", "Manual")->trigger();
    f.Accion("UTILIDADES", "Manual")->trigger();   // brought forward, not opened twice
    EXPECT_EQ(f.areaMdi->subWindowList().size(), antes + 1);
}

// With TORNAVELA_HOME set, CarpetaBase becomes the data folder, while the manual is still found as
// a readable PDF from CarpetaPrograma, under the program's folder.
TEST(Manual, SeBuscaJuntoAlProgramaConTornavelaHome) {
    // InicializarDefines with TORNAVELA_HOME naming a data folder that holds no manual.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString programa = dir.filePath("bin"), datos = dir.filePath("casa");
    QDir().mkpath(programa + "/manual");
    QDir().mkpath(datos);
    {
        QPdfWriter pdf(programa + "/manual/manual.pdf");
        QPainter p(&pdf);
        p.drawText(100, 100, "Manual");
    }
    // A null result means the variable was unset, which is different from set but empty, so the
    // original state can be restored exactly.
    const QByteArray antes = qgetenv("TORNAVELA_HOME");
    qputenv("TORNAVELA_HOME", datos.toUtf8());
    const QString error = InicializarDefines(programa + "/tornavela");
    // The globals are copied before the environment is restored, and the restore happens before
    // any ASSERT that could return early and leave the variable changed.
    const QString base = CarpetaBase, prog = CarpetaPrograma;
    if (antes.isNull()) qunsetenv("TORNAVELA_HOME"); else qputenv("TORNAVELA_HOME", antes);
    ASSERT_EQ(error, QString());
    EXPECT_EQ(base, datos);
    QPdfDocument doc;
    // CausaManualIlegible returns an empty string when the file opens as a PDF.
    EXPECT_EQ(::Principal::CausaManualIlegible(::Principal::FicheroManual(prog), &doc), QString());
}

// Compacting removes folders that hold nothing, including whole chains such as 0001/vacia/mas. It
// keeps folders with any file, hidden ones included, and keeps ARCHIVOS itself.
TEST_F(VentanaPrincipal, CompactarQuitaSoloLasCarpetasVacias) {
    CarpetaDocumentos = carpeta() + "/docs";
    const QString a = CarpetaDocumentos + "/ARCHIVOS";
    // GASTOS/x is empty, so GASTOS disappears too. PROPIETARIOS and 0003 survive because of the
    // files written below.
    for (const char* d : {"/0001/vacia/mas", "/0002", "/GASTOS/x", "/PROPIETARIOS/000001", "/0003/oculta"})
        QDir().mkpath(a + d);
    QFile f1(a + "/PROPIETARIOS/000001/doc.pdf");
    ASSERT_TRUE(f1.open(QIODevice::WriteOnly));
    f1.close();
    QFile f2(a + "/0003/oculta/.x");
    ASSERT_TRUE(f2.open(QIODevice::WriteOnly));
    f2.close();
    ::Principal::CompactarCarpetasVacias(CarpetaDocumentos);
    EXPECT_TRUE(QDir(a).exists());
    // The whole chain under 0001 goes, so removal climbs back up through folders left empty.
    for (const char* d : {"/0001", "/0002", "/GASTOS"}) EXPECT_FALSE(QDir(a + d).exists()) << d;
    EXPECT_TRUE(QFile::exists(a + "/PROPIETARIOS/000001/doc.pdf"));
    // The file ".x" keeps its folder, so hidden files count as content.
    EXPECT_TRUE(QFile::exists(a + "/0003/oculta/.x"));
}

// Once RegistrarEntradasFrame has run, the table items of the main window are enabled after the
// start, while items of other modules remain disabled.
TEST_F(VentanaPrincipal, LasTablasDelMarcoQuedanVivasAlRegistrarse) {
    RegistrarEntradasFrame();
    arrancar();
    Tmainform& f = ventana();
    struct Caso { const char* pestana; const char* titulo; };
    const Caso casos[] = {{"TABLAS", "Configurar Empresa"}, {"TABLAS", "Tipos de Iva/Igic/Ipsi"},
                          {"TABLAS", "Municipios"},         {"TABLAS", "Bancos"},
                          {"TABLAS", "Configurar aplicación"}};
    for (const auto& c : casos) {
        QAction* a = f.Accion(QString::fromUtf8(c.pestana), QString::fromUtf8(c.titulo));
        ASSERT_NE(a, nullptr) << c.titulo;
        EXPECT_TRUE(a->isEnabled()) << c.titulo;
    }
    // Modules not built yet stay visible but disabled.
    EXPECT_FALSE(f.Accion("FICHEROS", "Comunidades")->isEnabled());
}

// At 1366x768 the window's minimum size fits. For each ribbon item, MostrarEnCinta brings its
// button into view, the button is checked as fully visible and its action as having an icon.
TEST_F(VentanaPrincipal, CabeEnUnaPantallaDe1366x768YCadaElementoSeAlcanza) {
    Tmainform& f = ventana();
    arrancar();
    EXPECT_LE(f.minimumSizeHint().width(), 1366);
    EXPECT_LE(f.minimumSizeHint().height(), 768);
    f.setGeometry(0, 0, 1366, 768);
    f.showNormal();
    // Several passes of the event loop let the geometry and layouts settle before they are
    // measured.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_LE(f.width(), 1366);
    // Whole in view: not clipped by the window, the tab or the scrolled row.
    auto entero = [](QWidget* w) { return w->isVisible() && w->visibleRegion().boundingRect() == w->rect(); };
    for (const auto& [it, a] : f.Items()) {
        SCOPED_TRACE((it.pestana + " / " + it.titulo).toStdString());
        QWidget* b = f.BotonItem(a);
        ASSERT_NE(b, nullptr);
        // MostrarEnCinta switches tab or scrolls as needed. A false result means that the button
        // could not be brought into view.
        ASSERT_TRUE(f.MostrarEnCinta(b));
        QApplication::processEvents();
        EXPECT_TRUE(entero(b));
        EXPECT_FALSE(a->icon().isNull()) << NombreIconoCinta(it).toStdString();
    }
    ASSERT_TRUE(f.MostrarEnCinta(f.edidioma));
    QApplication::processEvents();
    EXPECT_TRUE(entero(f.edidioma));
    for (QWidget* w : {static_cast<QWidget*>(f.panelUsuario), static_cast<QWidget*>(f.bCalculadora)})
        EXPECT_TRUE(entero(w)) << w->objectName().toStdString();
}

// A sub-menu button is enabled when at least one of its items is. Registering the only Proveedores
// routine enables that button, and removing it disables the button again after ActualizarCinta.
TEST_F(VentanaPrincipal, UnSubmenuSeActivaCuandoAlgunoDeSusElementosLoEsta) {
    Tmainform& f = ventana();
    // The lambda returns nullptr when no sub-menu button has the given text. The calls below
    // dereference the result directly.
    auto boton = [&](const QString& texto) -> QToolButton* {
        for (QToolButton* b : f.BotonesSubmenu())
            if (b->text() == texto) return b;
        return nullptr;
    };
    ASSERT_FALSE(f.BotonesSubmenu().empty());
    // Nothing of the other subsystems is built: only the sub-menu with an own item of the main
    // window ("Cambiar de usuario") is live.
    for (QToolButton* b : f.BotonesSubmenu()) EXPECT_EQ(b->isEnabled(), b->text() == "Utilidades") << b->text().toStdString();
    // After a registration, ActualizarCinta must run before the sub-menu's state changes.
    AbrirListadoProveedores.registrar([] {});
    f.ActualizarCinta();
    EXPECT_TRUE(boton("Proveedores")->isEnabled());
    AbrirListadoProveedores.quitar();
    f.ActualizarCinta();
    EXPECT_FALSE(boton("Proveedores")->isEnabled());
}

// The owner search offers the owners of the active communities. Choosing the one found by "LOPEZ"
// opens owner 201 in community 2, and cancelling the search opens nothing.
TEST_F(VentanaPrincipal, LocalizarUnPropietarioSinComunidadAbreSuComunidadEnEl) {
    SembrarComunidades();
    commit();
    std::vector<std::pair<int, int>> abiertas;
    AbrirPropietariosComunidad.registrar([&](int comunidad, int propietario) { abiertas.push_back({comunidad, propietario}); });
    Tmainform& f = ventana();
    arrancar();
    QAction* a = f.Accion("FICHEROS", "Localizar un propietario sin conocer la comunidad");
    ASSERT_TRUE(a->isEnabled());
    QList<int> ofrecidos;
    CuandoAbra<TfrmBuscaContri>([&](TfrmBuscaContri* b) {
        // All rows are fetched first, so numFilas counts every row offered and not just those
        // loaded so far.
        b->qrybuscar->traerTodo();
        for (int i = 0; i < b->qrybuscar->numFilas(); ++i) ofrecidos << b->qrybuscar->valor(i, "CODIGO").toInt();
        QTest::keyClicks(b->edBuscar, "LOPEZ");
        b->FlatButton1->click();
    });
    a->trigger();
    // The owners of every active community were offered; the chosen one's community opens on him.
    std::sort(ofrecidos.begin(), ofrecidos.end());
    // Owners 101 and 102 and owner 201 come from the communities seeded above. Any owner outside
    // active communities must be absent.
    EXPECT_EQ(ofrecidos, (QList<int>{101, 102, 201}));
    EXPECT_EQ(abiertas, (std::vector<std::pair<int, int>>{{2, 201}}));
    // FlatButton2 closes the search without a choice.
    CuandoAbra<TfrmBuscaContri>([](TfrmBuscaContri* b) { b->FlatButton2->click(); });
    a->trigger();
    EXPECT_EQ(abiertas.size(), 1u);   // cancelled: nothing opens
    AbrirPropietariosComunidad.quitar();
}

// A company country of Spain opens the Spanish bank accounts window, and any other country opens
// the American one.
TEST_F(VentanaPrincipal, CuentasBancariasSegunElPaisDeLaEmpresa) {
    int espana = 0, otro = 0;
    Entradas::InstalarPreguntaComunidad([] { return true; });
    AbrirCuentasComunidad.registrar([&] { ++espana; });
    AbrirCuentasComunidadAmerica.registrar([&] { ++otro; });
    Tmainform& f = ventana();
    f.ActualizarCinta();
    QAction* a = f.Accion("FICHEROS", "Cuentas bancarias comunidades");
    ASSERT_TRUE(a->isEnabled());
    struct Caso { const char* pais; bool espana; };
    // "España", "ESPAÑA" and " españa " all count as Spain, so the comparison trims blanks and
    // ignores case. "Espana", without the ñ, does not.
    for (const Caso& c : {Caso{"España", true}, Caso{"ESPAÑA", true}, Caso{" españa ", true},
                          Caso{"Chile", false}, Caso{"Argentina", false}, Caso{"Espana", false}}) {
        SCOPED_TRACE(c.pais);
        // RegionEmpresa is read on each trigger, so changing it between triggers is enough.
        RegionEmpresa.Pais = QString::fromUtf8(c.pais);
        espana = otro = 0;
        a->trigger();
        EXPECT_EQ(espana, c.espana ? 1 : 0);
        EXPECT_EQ(otro, c.espana ? 0 : 1);
    }
    AbrirCuentasComunidad.quitar();
    AbrirCuentasComunidadAmerica.quitar();
}

// An entry that opens its window through ventana<QWidget> calls the factory only once and gives
// the widget the object name "frmListadocomunidades". Later calls restore the window if minimised
// and make it active, and after it closes the next call creates a new one.
TEST_F(VentanaPrincipal, UnaEntradaQueReutilizaSuVentanaLaTraeAlFrente) {
    Tmainform& f = ventana();
    arrancar();
    int creadas = 0, llamadas = 0;
    QWidget* ultima = nullptr;
    AbrirListadoComunidades.registrar([&] {
        ++llamadas;
        // The factory's counter shows whether a new widget was created or the existing one reused.
        ultima = AbrirListadoComunidades.ventana<QWidget>([&] { ++creadas; return new QWidget; });
    });
    f.ActualizarCinta();
    QAction* a = f.Accion("FICHEROS", "Comunidades");
    a->trigger();
    ASSERT_NE(ultima, nullptr);
    QWidget* primera = ultima;
    // The entry names the widget, not the factory, since the factory returns a plain QWidget.
    EXPECT_EQ(primera->objectName(), "frmListadocomunidades");
    // Another window comes in front, and the first is minimised: the item brings it back.
    auto* otra = new QWidget;
    otra->setObjectName("otra");
    f.areaMdi->addSubWindow(otra)->show();
    f.areaMdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(otra->parentWidget()));
    // The first window is minimised behind another active one, so the trigger has to restore it as
    // well as activate it.
    primera->parentWidget()->showMinimized();
    a->trigger();
    EXPECT_EQ(llamadas, 2);
    EXPECT_EQ(creadas, 1);
    EXPECT_EQ(ultima, primera);
    ASSERT_NE(f.areaMdi->activeSubWindow(), nullptr);
    EXPECT_EQ(f.areaMdi->activeSubWindow()->widget(), primera);
    EXPECT_FALSE(primera->parentWidget()->isMinimized());
    int conEseNombre = 0;
    for (QMdiSubWindow* s : f.areaMdi->subWindowList()) conEseNombre += s->widget()->objectName() == "frmListadocomunidades";
    EXPECT_EQ(conEseNombre, 1);
    // Once closed, the next call opens a new one.
    primera->parentWidget()->close();
    QApplication::processEvents();
    // Deferred deletions are flushed so that the closed subwindow is actually deleted before the
    // next trigger.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    a->trigger();
    // After the old window is gone, the factory runs again.
    EXPECT_EQ(creadas, 2);
    AbrirListadoComunidades.quitar();
}

// The manual built beside the test program must open as a PDF of more than two pages and contain
// each chapter title.
TEST(Manual, ElManualConstruidoSeAbreYTieneSusCapitulos) {
    // The build renders manual/manual.md beside the program, where "Manual" looks for it.
    const QString fichero = QCoreApplication::applicationDirPath() + "/manual/manual.pdf";
    QPdfDocument doc;
    // An empty cause means the file was found and loaded into doc.
    ASSERT_EQ(::Principal::CausaManualIlegible(fichero, &doc), QString());
    ASSERT_GT(doc.pageCount(), 2);
    QString texto;
    for (int i = 0; i < doc.pageCount(); ++i) texto += doc.getAllText(i).text() + "\n";
    // Runs of whitespace are collapsed to one space, so a title broken across lines or pages in
    // the extracted text still matches.
    texto.replace(QRegularExpression("\\s+"), " ");
    for (const char* capitulo : {"Instalación", "El primer arranque", "Usuario: TODOS", "Crear el primer usuario",
                                 "Usuarios y permisos", "Tablas maestras", "Búsquedas y listas",
                                 "Impresión y exportación", "Capítulos de los módulos"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(capitulo))) << capitulo;
}
