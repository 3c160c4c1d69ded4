// The community file's questionnaire, facility and attachment pages, offscreen over the database.
#include "AyudaComunidades.h"
#include "PaginasComunidad.h"
#include "PaginasFicha.h"
#include "Respondedor.h"
#include "FormatoRegion.h"
#include "entradas_comunidades.h"
#include "uComunidad.h"
#include "uinstalaciones.h"
#include "CuotasComunidad.h"
#include "Permisos.h"
#include "entradas_recibos.h"
#include "uimprimir.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Fixture with communities 5 (SOL) and 6 (LUNA) and one questionnaire template with two questions:
// 11 with a free answer and 12 answered from a list.
class PaginasComunidad : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        Entradas::RegistrarEntradasComunidades();
        ConfigurarEmpresa();
        NuevaComunidad(5, "SOL");
        NuevaComunidad(6, "LUNA");
        Ejecutar("INSERT INTO CUESTIONARIOS (CODIGO, DESCRIPCION) VALUES (1, 'ASCENSOR')");
        Ejecutar("INSERT INTO CUESTIONARIO_PREGUNTAS (CODIGO, CODCUESTIONARIO, PREGUNTA, TIPORESPUESTA) "
                 "VALUES (11, 1, 'Marca', 'Libre')");
        Ejecutar("INSERT INTO CUESTIONARIO_PREGUNTAS (CODIGO, CODCUESTIONARIO, PREGUNTA, TIPORESPUESTA) "
                 "VALUES (12, 1, 'Tipo', 'De una Lista')");
        commit();
    }
};
}  // namespace

// The community window is modal. AbrirComunidad returns only once it closes, so the checks run
// inside the CuandoAbra callback, and abierta proves the callback ran.
TEST_F(PaginasComunidad, FichasAmpliadasDeLaComunidad) {
    Respondedor r;
    bool abierta = false;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        abierta = true;
        w->pcDatos->setCurrentWidget(w->pgFichas);
        PaginaFichas* p = w->pgFichas;
        // The combo holds the single questionnaire template from SetUp.
        ASSERT_EQ(p->cbPlantillas->count(), 1);
        EXPECT_EQ(p->lista->headerItem()->text(0), "Titulo de la Ficha");
        EXPECT_FALSE(p->lista->isHeaderHidden());
        EXPECT_EQ(p->lista->topLevelItemCount(), 0);
        // No template chosen.
        p->cbPlantillas->setCurrentIndex(-1);
        r.responder(mrOk);
        p->Anadir();
        EXPECT_TRUE(r.vio(T("Debe seleccionar la ficha")));
        p->cbPlantillas->setCurrentIndex(0);
        // Adding copies the template into the community: one item in the list and one answer row
        // per question, which makes two.
        p->Anadir();
        ASSERT_EQ(p->lista->topLevelItemCount(), 1);
        EXPECT_EQ(p->lista->topLevelItem(0)->text(0), "ASCENSOR");
        ASSERT_EQ(p->qryRespuestas->numFilas(), 2);
        r.responder(mrOk);
        // Adding the same template a second time is refused with a message.
        p->Anadir();
        EXPECT_TRUE(r.vio(T("Esta ficha ya está incluida en esta comunidad")));
        // An answer typed is kept when another page is shown.
        p->qryRespuestas->primero();
        p->qryRespuestas->setValor("RESPUESTA", "ORONA");
        // Leaving the page stores the typed answer, and the count finds it in CITA_CUESTIONARIOS.
        w->pcDatos->setCurrentWidget(w->tsZaguara);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CITA_CUESTIONARIOS WHERE CODCOMUNIDAD = 5 AND CODPREGUNTA = 11 "
                         "AND RESPUESTA = 'ORONA'"), 1);
        // The template, now copied, can no longer be deleted.
        EXPECT_THROW(Ejecutar("DELETE FROM CUESTIONARIOS WHERE CODIGO = 1"), ErrorBD);
        // Removing it from the community.
        w->pcDatos->setCurrentWidget(w->pgFichas);
        // Yes answers the confirmation and OK answers the notice that follows.
        r.responder(mrSi).responder(mrOk);
        p->Eliminar();
        EXPECT_TRUE(r.vio("La plantilla ha sido eliminada de la comunidad"));
        EXPECT_EQ(p->lista->topLevelItemCount(), 0);
        // Answers any further messages so closing the window cannot block.
        r.aceptarTodo();
        w->close();
    });
    AbrirComunidad("5");
    ASSERT_TRUE(abierta);
    // Removing the template from the community also removed its stored answers.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CITA_CUESTIONARIOS"), 0);
}

TEST_F(PaginasComunidad, InstalacionesYDocumentacion) {
    // The facility type belongs to community 6, so listing community 5 must filter by community.
    // The final count of 1 shows it survives the add and delete done on community 5.
    Ejecutar("INSERT INTO AGENDA_INSTALA_TIPOS (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (900, 6, 'OTRA')");
    commit();
    const QString antes = CarpetaDocumentos;
    // The documents root is pointed at a folder that does not exist, and the previous value is put
    // back at the end.
    CarpetaDocumentos = "/tmp/no-existe-tornavela";
    Respondedor r;
    QString carpeta;
    bool documentacionOculta = false;
    bool abierta = false;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        abierta = true;
        w->pcDatos->setCurrentWidget(w->tsZaguara);
        // The portal options and the SMS number under their group's caption.
        EXPECT_EQ(w->gbZaguara->title(), T("Comunicar las incidencias mediante SMS al número"));
        EXPECT_EQ(w->edSms->parentWidget(), w->gbZaguara);
        QStringList opciones;
        for (auto* c : w->gbZaguara->findChildren<QCheckBox*>()) opciones << c->text();
        EXPECT_EQ(opciones.size(), 8);
        EXPECT_TRUE(opciones.contains("Activar reservas de instalaciones")) << opciones.join(", ").toStdString();
        PaginaInstalaciones* p = w->pgInstalaciones;
        EXPECT_EQ(p->lista->count(), 0);   // another community's facility is not listed
        // While the community is being typed, no facility.
        w->qryDatos->setValor("NOMBRE", "SOL 2");
        r.responder(mrOk);
        p->Nuevo();
        EXPECT_TRUE(r.vio(T("Debe grabar los cambios antes de añadir las instalaciones")));
        w->qryDatos->cancelar();
        // The nested handler answers the facility dialog: it types PISCINA and accepts.
        CuandoAbra<Tfrminstalaciones>([](Tfrminstalaciones* d) {
            d->edDescripcion->setText("PISCINA");
            d->Aceptar();
        });
        p->Nuevo();
        ASSERT_EQ(p->lista->count(), 1);
        EXPECT_EQ(p->lista->item(0)->text(), "PISCINA");
        // No keeps the facility and Yes deletes it.
        r.responder(mrNo);
        p->Eliminar();
        EXPECT_EQ(p->lista->count(), 1);
        r.responder(mrSi);
        p->Eliminar();
        EXPECT_EQ(p->lista->count(), 0);
        w->pcPaginas->setCurrentWidget(w->pgDocumentacion);
        // The folder is the documents root, then ARCHIVOS, then the community code padded to four
        // digits, so 5 becomes 0005. With that folder absent, the view is expected to stay hidden.
        carpeta = w->pgDocumentacion->carpeta();
        documentacionOculta = w->pgDocumentacion->findChild<QWidget*>("vistaDocumentacion")->isHidden();
        r.aceptarTodo();
        w->close();
    });
    AbrirComunidad("5");
    ASSERT_TRUE(abierta);
    EXPECT_EQ(carpeta, "/tmp/no-existe-tornavela/ARCHIVOS/0005");
    EXPECT_TRUE(documentacionOculta);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AGENDA_INSTALA_TIPOS"), 1);
    CarpetaDocumentos = antes;
}

TEST_F(PaginasComunidad, DivisionYPropietariosGrabanAntesLaComunidad) {
    NuevoPropietario(51, 5, 1, "GARCIA ANA");
    Ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 5, 'PISO')");
    // Coefficients 60.5 and 39.5 add up to 100, and amounts 30.25 and 19.75 add up to 50.00. These
    // are the totals checked in sumas[2] (four decimals) and sumas[4] (money).
    Ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE, "
             "COEFICIENTE, EUROIMPORTE) VALUES (501, 5, 1, '1A', 1, 51, 60.5, 30.25)");
    Ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE, "
             "COEFICIENTE, EUROIMPORTE) VALUES (502, 5, 2, '2B', 1, 51, 39.5, 19.75)");
    Ejecutar("UPDATE CLIENTES SET IBAN = 'ES91', BANCO = '2100', SUCURSAL = '0418', CUENTA1 = '4502', "
             "CUENTA2 = '0005', CUENTA3 = '1332' WHERE CODIGO = 51");
    // The collecting account makes the record complete, so the record's own checks pass when
    // Accion saves it.
    NuevaCuenta(70, 5);
    Ejecutar("UPDATE COMUNIDAD SET CODCUENTACOBRO = 70 WHERE CODIGO = 5");
    commit();
    int divisiones = 0, propietario = -1;
    // The test replaces these entries, counting only divisions opened for community 5.
    // RegistrarEntradasComunidades at the end restores the defaults.
    Entradas::AbrirDivisionComunidad.registrar([&](int c, int) { divisiones += c == 5; });
    Entradas::AbrirPropietariosPorCodigo.registrar([&](int, int p) { propietario = p; });
    Respondedor r;
    bool abierta = false;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        abierta = true;
        w->pcDatos->setCurrentWidget(w->pgDivision);
        ASSERT_EQ(w->pgDivision->filas(), 2);
        EXPECT_EQ(w->pgDivision->sumas[2], FormatoRegion::importe(Money::of("100"), 4));
        EXPECT_EQ(w->pgDivision->sumas[4], FormatoRegion::dinero(Money::of("50.00")));
        // The first property as the user reads it: its type by name, figures in the region's marks.
        const QString fila[] = {"1", "1A", FormatoRegion::importe(Money::of("60.5"), 4), "PISO",
                                FormatoRegion::dinero(Money::of("30.25"))};
        for (int c = 0; c < 5; ++c) EXPECT_EQ(w->pgDivision->rejilla->item(0, c)->text(), fila[c]) << c;
        // Typed and valid: saved at once, no question, then the division.
        w->qryDatos->setValor("NOMBRE", "SOL NUEVO");
        w->pgDivision->Accion();
        EXPECT_EQ(divisiones, 1);
        EXPECT_EQ(r.numVistos(), 0);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 5 AND NOMBRE = 'SOL NUEVO'"), 1);
        // A failed check ends the action.
        w->qryDatos->setValor("NOMBRE", "");
        r.aceptarTodo();
        w->pgDivision->Accion();
        EXPECT_EQ(divisiones, 1);
        EXPECT_GT(r.numVistos(), 0);
        w->qryDatos->cancelar();
        w->pcDatos->setCurrentWidget(w->pgPropietarios);
        ASSERT_EQ(w->pgPropietarios->filas(), 1);
        // The IBAN and the five bank fields are joined with single spaces in column 4.
        EXPECT_EQ(w->pgPropietarios->rejilla->item(0, 4)->text(), "ES91 2100 0418 4502 0005 1332");
        // The action on the owners page opens the current owner, and the handler records code 51.
        w->pgPropietarios->Accion();
        w->close();
    });
    AbrirComunidad("5");
    ASSERT_TRUE(abierta);
    EXPECT_EQ(propietario, 51);
    Entradas::RegistrarEntradasComunidades();
}

// ---- The quota tab: "Cargar tabla de Importes" and the quotas computed again ----------------

namespace {
// Fixture with two properties in community 5, each with coefficient 50 and quota 0, one active
// concept, and concept amounts of -5 and 20. The ordinance is manual amounts.
class CuotasDeLaComunidad : public PaginasComunidad {
protected:
    void SetUp() override {
        PaginasComunidad::SetUp();
        // Starts with no prohibitions. One test then sets PROHIBIR_MODIFICAR_TABL_IMPORTE itself.
        PermisosUsuario = PermisosSinProhibiciones();
        // A complete record (with its collecting account): a failed check would open the
        // account picker, a modal window no test answers.
        NuevaCuenta(70, 5);
        Ejecutar("UPDATE COMUNIDAD SET ORDENANZA = 'IMPORTE MANUAL', CODCUENTACOBRO = 70 WHERE CODIGO = 5");
        NuevoPropietario(51, 5, 1, "GARCIA ANA");
        Ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 5, 'PISO')");
        for (int k : {501, 502})
            Ejecutar(QString("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, "
                             "CODCLIENTE, COEFICIENTE, EUROIMPORTE) VALUES (%1, 5, %2, '%2A', 1, 51, 50, 0)")
                         .arg(k).arg(k - 500));
        Ejecutar("INSERT INTO COMUNIDAD_CONCEPTOS (CODIGO, CODCOMUNIDAD, DESCONCEPTO, ACTIVO) VALUES (1, 5, 'CUOTA', 'S')");
        Importe(501, "-5");
        Importe(502, "20");
        commit();
    }
    void TearDown() override {
        // Removes the two handlers the tests register, so none outlives its fixture.
        for (auto* e : {&Entradas::AbrirCuotas, &Entradas::AbrirGastoReal}) e->quitar();
        PaginasComunidad::TearDown();
    }
    // Inserts or updates the amount of concept 1 for one property of community 5. The amount is
    // placed in the SQL text as given, for example "-5" or "12.5".
    static void Importe(int inmueble, const char* importe) {
        Ejecutar(QString("UPDATE OR INSERT INTO COMUNIDAD_CONCEPTO_IMPORTES (CODCOMUNIDAD, CODCONCEPTO, CODINMUEBLE, "
                         "EUROCONCEPTO) VALUES (5, 1, %1, %2) MATCHING (CODCOMUNIDAD, CODCONCEPTO, CODINMUEBLE)")
                     .arg(inmueble).arg(importe));
    }
    // Reads the property's stored quota, or an empty Money if the property does not exist.
    static Money Cuota(int inmueble) {
        auto q = dm->NuevaConsulta("SELECT EUROIMPORTE FROM INMUEBLES WHERE CODIGO = :C");
        q->bind("C", inmueble);
        return q->abrirPrimera() ? q->campo(0).asMoney() : Money();
    }
};
}  // namespace

TEST_F(CuotasDeLaComunidad, LaTablaDeImportesVuelveMientrasQuedeUnaCuotaNegativaYTieneSalida) {
    int cuotas = 0, gastoReal = 0;
    // The first time the amounts are left as they are; the second time they are corrected.
    Entradas::AbrirCuotas.registrar([&](int c) {
        EXPECT_EQ(c, 5);
        // On the second opening the negative amount is corrected, so the next check finds no
        // negative quota.
        if (++cuotas == 2) Importe(501, "12.5");
    });
    Entradas::AbrirGastoReal.registrar([&](int) { ++gastoReal; });
    // siempre stands for a save that succeeds. manual returns the ordinance text with a trailing
    // space, which is expected to still take the manual-amounts path.
    auto siempre = [] { return true; };
    auto manual = [] { return QString("IMPORTE MANUAL "); };
    Respondedor r;
    // The first opening leaves 501 at -5. The two queued answers, OK and then Yes, go to the two
    // messages shown, and Yes opens the table again.
    r.responder(mrOk).responder(mrSi);
    EXPECT_TRUE(CuotasComunidad::CargarTablaImportes(5, siempre, manual));
    EXPECT_EQ(cuotas, 2);
    EXPECT_EQ(r.numVistos(), 2);
    EXPECT_TRUE(r.vio("Existe un error grave en las asignaciones"));
    EXPECT_EQ(Cuota(501), Money::of("12.5"));
    EXPECT_EQ(Cuota(502), Money::of("20"));

    // The way out: No leaves the quotas as computed, the negative one included.
    Importe(501, "-5");
    r.limpiar();
    r.responder(mrOk).responder(mrNo);
    EXPECT_FALSE(CuotasComunidad::CargarTablaImportes(5, siempre, manual));
    EXPECT_EQ(cuotas, 3);
    EXPECT_EQ(Cuota(501), Money::of("-5"));

    // Real expenses open their own window; a save refused first stops before any window.
    Importe(501, "1");
    r.limpiar();
    // With a real-expenses ordinance, only AbrirGastoReal opens. When the save callback returns
    // false, nothing opens and no message is shown, so the total stays 3 + 1 = 4.
    EXPECT_TRUE(CuotasComunidad::CargarTablaImportes(5, siempre, [] { return QString("GASTO REAL"); }));
    EXPECT_EQ(gastoReal, 1);
    EXPECT_FALSE(CuotasComunidad::CargarTablaImportes(5, [] { return false; }, manual));
    EXPECT_EQ(cuotas + gastoReal, 4);
    EXPECT_EQ(r.numVistos(), 0);

    // No division, no permission: their messages and nothing opened.
    struct Caso {
        int comunidad;
        bool prohibido;
        const char* mensaje;
    } casos[] = {{6, false, "Antes de asignar los importes debe realizar"},
                 {5, true, "No tiene permisos de usuario para entrar en las tablas de importes"}};
    for (const auto& c : casos) {
        PermisosUsuario.PROHIBIR_MODIFICAR_TABL_IMPORTE = c.prohibido ? "S" : "N";
        r.limpiar();
        r.responder(mrOk);
        EXPECT_FALSE(CuotasComunidad::CargarTablaImportes(c.comunidad, siempre, manual));
        EXPECT_TRUE(r.vio(T(c.mensaje))) << c.mensaje;
        EXPECT_EQ(cuotas + gastoReal, 4);
    }
}

TEST_F(CuotasDeLaComunidad, LasPestanasRecalculanLasCuotasYGrabarConNoLasDetiene) {
    int cuotas = 0, division = 0;
    QString asociada;
    std::tuple<int, int, QString, int> recibo;
    Entradas::AbrirCuotas.registrar([&](int) { ++cuotas; });
    // The division handler sets property 501 to 7, so the recomputed quotas add up to 7 + 20 = 27.
    Entradas::AbrirDivisionComunidad.registrar([&](int, int) {
        ++division;
        Importe(501, "7");
    });
    // Associating sets property 502 to 8, giving 7 + 8 = 15.
    Entradas::AbrirClienteFincaComunidad.registrar([&](int, const QString& nombre) {
        asociada = nombre;
        Importe(502, "8");
    });
    // Records owner, property, owner name and community of the single receipt.
    Entradas::AbrirRecibosInmueble.registrar([&](int cl, int inm, const QString& n, int c) { recibo = {cl, inm, n, c}; });
    int cargas = 0;
    std::vector<std::pair<int, int>> impresos;
    // Stands in for loading a budget: it inserts budget 9 with one coefficient-based concept of
    // 1200 and links it to the community.
    Entradas::CargarPresupuesto.registrar([&](int c) {
        ++cargas;
        Ejecutar(QString("INSERT INTO PRESUPUESTOS (CODIGO, CODCOMUNIDAD, TITULO) VALUES (9, %1, 'ORDINARIO')").arg(c));
        Ejecutar("INSERT INTO PRESUPUESTO_CONCEPTO (CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION, IMPORTE, "
                 "COEFICIENTE) VALUES (5, 1, 9, 'LIMPIEZA', 1200, 'S')");
        Ejecutar("INSERT INTO PRESUPUESTO_GASTOSCOMUNIDAD (CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, "
                 "DESCRIPCION, EUROIMPORTE) VALUES (1, 9, 5, 1, 'LIMPIEZA', 1200)");
        Ejecutar("UPDATE COMUNIDAD SET CODPRESUPUESTO = 9 WHERE CODIGO = 5");
        return true;
    });
    Entradas::ImprimirPresupuesto.registrar([&](int p, int m) { impresos.emplace_back(p, m); });
    Respondedor r;
    bool abierta = false;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        abierta = true;
        // Whatever fails below, the modal window closes (else the test would wait for ever).
        struct Cierre {
            TfrmComunidad* w;
            ~Cierre() { w->close(); }
        } cierre{w};
        // Tab 2: after the division the quotas are computed again and shown.
        w->pcDatos->setCurrentWidget(w->pgDivision);
        w->pgDivision->Accion();
        EXPECT_EQ(division, 1);
        EXPECT_EQ(Cuota(501), Money::of("7"));
        EXPECT_EQ(w->pgDivision->sumas[4], FormatoRegion::dinero(Money::of("27")));
        // Tab 4: the properties with their owners; associating computes the quotas again.
        w->pcDatos->setCurrentWidget(w->pgAsociar);
        ASSERT_EQ(w->pgAsociar->filas(), 2);
        EXPECT_EQ(w->pgAsociar->rejilla->item(0, 1)->text(), "GARCIA ANA");
        w->pgAsociar->Accion();
        EXPECT_EQ(asociada, "SOL");
        EXPECT_EQ(w->pgAsociar->sumas[4], FormatoRegion::dinero(Money::of("15")));
        // The single receipt of the current property.
        w->pgAsociar->rejilla->setCurrentCell(1, 0);
        w->btnReciboIndividual->click();
        EXPECT_EQ(recibo, std::make_tuple(51, 502, QString("GARCIA ANA"), 5));
        // Tab 5: the amounts list; "Grabar" answered No stops the action, Yes lets it go on.
        w->pcDatos->setCurrentWidget(w->tsCuotas);
        EXPECT_EQ(w->pgImportes->filas(), 2);
        EXPECT_TRUE(w->btnCargarImportes->isEnabled());
        w->qryDatos->setValor("NOMBRE", "SOL CAMBIADO");
        // A pending change is present, so the save question comes first. No stops both the save
        // and the quotas window.
        r.responder(mrNo);
        w->btnCargarImportes->click();
        EXPECT_EQ(cuotas, 0);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD WHERE NOMBRE = 'SOL CAMBIADO'"), 0);
        r.responder(mrSi);
        // After Yes the record is saved and the quotas are recomputed with 501 at 3, so 3 + 8 =
        // 11.
        Importe(501, "3");
        w->btnCargarImportes->click();
        EXPECT_EQ(cuotas, 1);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM COMUNIDAD WHERE NOMBRE = 'SOL CAMBIADO'"), 1);
        EXPECT_EQ(w->pgImportes->sumas[3], FormatoRegion::dinero(Money::of("11")));
        // No budget loaded: the budget printouts say so.
        r.responder(mrOk);
        w->aResumenGastos->trigger();
        EXPECT_TRUE(r.vio(T(TextosCuotasComunidad::kSinPresupuesto)));
        // No answer is left over, so the summary used the single queued OK and printed nothing.
        EXPECT_EQ(r.pendientes(), 0);
        // A budget loaded: the record and the concept list are read again, and it prints.
        w->CargarPresupuesto();
        EXPECT_EQ(cargas, 1);
        EXPECT_EQ(w->qryDatos->valor("CODPRESUPUESTO").toInt(), 9);
        w->pcCuotas->setCurrentWidget(w->tsPresupuesto);
        w->LeerListasCuotas();
        ASSERT_EQ(w->pgConceptos->filas(), 1);
        EXPECT_EQ(w->pgConceptos->rejilla->item(0, 4)->text(), T("Según coeficientes"));
        EXPECT_EQ(w->pgGastos->filas(), 1);
        EXPECT_EQ(w->pgGastos->sumas[2], FormatoRegion::dinero(Money::of("1200")));
        w->aResumenGastos->trigger();
        w->aDetallePresupuesto->trigger();
        // Both printouts receive budget 9: the summary with 2 and the detail with 1.
        EXPECT_EQ(impresos, (std::vector<std::pair<int, int>>{{9, 2}, {9, 1}}));
    });
    AbrirComunidad("5");
    EXPECT_TRUE(abierta);
    // Removes every handler this test registered, then restores the default entries.
    for (auto* e : {&Entradas::AbrirDivisionComunidad}) e->quitar();
    Entradas::AbrirClienteFincaComunidad.quitar();
    Entradas::AbrirRecibosInmueble.quitar();
    Entradas::CargarPresupuesto.quitar();
    Entradas::ImprimirPresupuesto.quitar();
    Entradas::RegistrarEntradasComunidades();
}

TEST_F(CuotasDeLaComunidad, DetalleDeLaComunidadConSuDivision) {
    const QString programa = CarpetaPrograma;
    // Points the program folder at the project resources so the report template is found there.
    // The previous value is restored afterwards.
    CarpetaPrograma = QString(TV_SOURCE_DIR) + "/resources";
    std::vector<InformePreparado> vistos;
    TfrmImprimir::InstalarVisor([&](const InformePreparado& i, QWidget*, TfrmImprimir::Repreparar) { vistos.push_back(i); });
    Respondedor r;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        struct Cierre {
            TfrmComunidad* w;
            ~Cierre() { w->close(); }
        } cierre{w};
        // A single report is expected, with the community title, its owner and a property count of
        // 2, and no message shown.
        EXPECT_TRUE(w->DetalleComunidad());
        EXPECT_EQ(w->qryDatos->valor("CODIGO").toInt(), 5);
    });
    AbrirComunidad("5");
    TfrmImprimir::InstalarVisor(nullptr);
    CarpetaPrograma = programa;
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_GE(vistos[0].buscar("Detalle de la comunidad SOL"), 0);
    EXPECT_GE(vistos[0].buscar("GARCIA ANA"), 0);
    EXPECT_GE(vistos[0].buscar("Propiedades: 2"), 0);
    EXPECT_EQ(r.numVistos(), 0);
}
