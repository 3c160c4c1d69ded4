// The community file's questionnaire, facility and attachment pages, offscreen over the database.
#include "AyudaComunidades.h"
#include "PaginasComunidad.h"
#include "PaginasFicha.h"
#include "Respondedor.h"
#include "FormatoRegion.h"
#include "entradas_comunidades.h"
#include "uComunidad.h"
#include "uinstalaciones.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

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

TEST_F(PaginasComunidad, FichasAmpliadasDeLaComunidad) {
    Respondedor r;
    bool abierta = false;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        abierta = true;
        w->pcDatos->setCurrentWidget(w->pgFichas);
        PaginaFichas* p = w->pgFichas;
        ASSERT_EQ(p->cbPlantillas->count(), 1);
        EXPECT_EQ(p->lista->count(), 0);
        // No template chosen.
        p->cbPlantillas->setCurrentIndex(-1);
        r.responder(mrOk);
        p->Anadir();
        EXPECT_TRUE(r.vio(T("Debe seleccionar la ficha")));
        p->cbPlantillas->setCurrentIndex(0);
        p->Anadir();
        ASSERT_EQ(p->lista->count(), 1);
        EXPECT_EQ(p->lista->item(0)->text(), "ASCENSOR");
        ASSERT_EQ(p->qryRespuestas->numFilas(), 2);
        r.responder(mrOk);
        p->Anadir();
        EXPECT_TRUE(r.vio(T("Esta ficha ya está incluida en esta comunidad")));
        // An answer typed is kept when another page is shown.
        p->qryRespuestas->primero();
        p->qryRespuestas->setValor("RESPUESTA", "ORONA");
        w->pcDatos->setCurrentWidget(w->tsZaguara);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CITA_CUESTIONARIOS WHERE CODCOMUNIDAD = 5 AND CODPREGUNTA = 11 "
                         "AND RESPUESTA = 'ORONA'"), 1);
        // The template, now copied, can no longer be deleted.
        EXPECT_THROW(Ejecutar("DELETE FROM CUESTIONARIOS WHERE CODIGO = 1"), ErrorBD);
        // Removing it from the community.
        w->pcDatos->setCurrentWidget(w->pgFichas);
        r.responder(mrSi).responder(mrOk);
        p->Eliminar();
        EXPECT_TRUE(r.vio("La plantilla ha sido eliminada de la comunidad"));
        EXPECT_EQ(p->lista->count(), 0);
        r.aceptarTodo();
        w->close();
    });
    AbrirComunidad("5");
    ASSERT_TRUE(abierta);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CITA_CUESTIONARIOS"), 0);
}

TEST_F(PaginasComunidad, InstalacionesYDocumentacion) {
    Ejecutar("INSERT INTO AGENDA_INSTALA_TIPOS (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (900, 6, 'OTRA')");
    commit();
    const QString antes = CarpetaDocumentos;
    CarpetaDocumentos = "/tmp/no-existe-tornavela";
    Respondedor r;
    QString carpeta;
    bool documentacionOculta = false;
    bool abierta = false;
    CuandoAbra<TfrmComunidad>([&](TfrmComunidad* w) {
        abierta = true;
        w->pcDatos->setCurrentWidget(w->tsZaguara);
        PaginaInstalaciones* p = w->pgInstalaciones;
        EXPECT_EQ(p->lista->count(), 0);   // another community's facility is not listed
        // While the community is being typed, no facility.
        w->qryDatos->setValor("NOMBRE", "SOL 2");
        r.responder(mrOk);
        p->Nuevo();
        EXPECT_TRUE(r.vio(T("Debe grabar los cambios antes de añadir las instalaciones")));
        w->qryDatos->cancelar();
        CuandoAbra<Tfrminstalaciones>([](Tfrminstalaciones* d) {
            d->edDescripcion->setText("PISCINA");
            d->Aceptar();
        });
        p->Nuevo();
        ASSERT_EQ(p->lista->count(), 1);
        EXPECT_EQ(p->lista->item(0)->text(), "PISCINA");
        r.responder(mrNo);
        p->Eliminar();
        EXPECT_EQ(p->lista->count(), 1);
        r.responder(mrSi);
        p->Eliminar();
        EXPECT_EQ(p->lista->count(), 0);
        w->pcPaginas->setCurrentWidget(w->pgDocumentacion);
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
    Ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE, "
             "COEFICIENTE, EUROIMPORTE) VALUES (501, 5, 1, '1A', 1, 51, 60.5, 30.25)");
    Ejecutar("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, CODCLIENTE, "
             "COEFICIENTE, EUROIMPORTE) VALUES (502, 5, 2, '2B', 1, 51, 39.5, 19.75)");
    Ejecutar("UPDATE CLIENTES SET IBAN = 'ES91', BANCO = '2100', SUCURSAL = '0418', CUENTA1 = '4502', "
             "CUENTA2 = '0005', CUENTA3 = '1332' WHERE CODIGO = 51");
    NuevaCuenta(70, 5);
    Ejecutar("UPDATE COMUNIDAD SET CODCUENTACOBRO = 70 WHERE CODIGO = 5");
    commit();
    int divisiones = 0, propietario = -1;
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
        EXPECT_EQ(w->pgPropietarios->rejilla->item(0, 4)->text(), "ES91 2100 0418 4502 0005 1332");
        w->pgPropietarios->Accion();
        w->close();
    });
    AbrirComunidad("5");
    ASSERT_TRUE(abierta);
    EXPECT_EQ(propietario, 51);
    Entradas::RegistrarEntradasComunidades();
}
