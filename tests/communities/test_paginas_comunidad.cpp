// The community file's questionnaire, facility and attachment pages, offscreen over the database.
#include "AyudaComunidades.h"
#include "PaginasComunidad.h"
#include "PaginasFicha.h"
#include "Respondedor.h"
#include "entradas_comunidades.h"
#include "uComunidad.h"
#include "uinstalaciones.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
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
