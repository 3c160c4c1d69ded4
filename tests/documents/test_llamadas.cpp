// The templates that other modules run: the owners window's detailed listing ("LISTADO_CL",
// all owners or the selected one, and its editor) and the certificate of payments up to date
// ("CER_PAGO_D") of the receipts, each from its window with the document shown kept.
#include "AyudaDocumentos.h"
#include "ExportarInforme.h"
#include "ReglasListados.h"
#include "Respondedor.h"
#include "entradas_documentos.h"
#include "uClientes.h"
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

using namespace docs;

namespace {

// Community 1 has two owners, each with a NIF, and one property, 2A, owned by 11. The file opener
// is replaced so that each document a window would show is only recorded by its path.
class Llamadas : public BdDocumentos {
protected:
    void SetUp() override {
        BdDocumentos::SetUp();
        Entradas::RegistrarEntradasDocumentos();
        comunidad(1, "SOL", 10);
        propietario(10, 1, "GARCIA ANA", "11111111H");
        propietario(11, 1, "PEREZ LUIS", "22222222J");
        propiedad(1, 1, 11, "2A", "20", "80");
        commit();
        InstalarAbridorFicheros([this](const QString& f) { abiertos << f; });
    }
    void TearDown() override {
        // Cleared before the fixture goes, since the installed opener captures this fixture and
        // appends to its list.
        InstalarAbridorFicheros(nullptr);
        BdDocumentos::TearDown();
    }
    // Takes the oldest recorded path off the list, so consecutive calls read the documents in the
    // order they were shown. It returns empty text when none was shown, and "<borrado>" when the
    // file can no longer be opened.
    QString textoAbierto() {
        if (abiertos.isEmpty()) return {};
        QFile f(abiertos.takeFirst());
        return f.open(QIODevice::ReadOnly) ? TextoDocumento(f.readAll()) : QString("<borrado>");
    }
    QStringList abiertos;
};

}  // namespace

TEST_F(Llamadas, ElListadoDetalladoDeLaVentanaDePropietarios) {
    auto* w = new TfrmClientes;
    // Owner 11 is the selected one, which is why the single-owner listing below holds PEREZ LUIS
    // alone.
    w->AbrirComunidad(1, 11);
    ASSERT_TRUE(w->aListadoWordTodos->isEnabled());
    ASSERT_TRUE(w->aEditarListadoWord->isEnabled());
    w->aListadoWordTodos->trigger();
    const QString todos = textoAbierto();
    EXPECT_TRUE(todos.contains("GARCIA ANA\t11111111H")) << todos.toStdString();
    EXPECT_TRUE(todos.indexOf("GARCIA ANA") < todos.indexOf("PEREZ LUIS"));
    EXPECT_TRUE(todos.contains("Total de propietarios: 2"));
    w->aListadoWordPropietario->trigger();
    const QString uno = textoAbierto();
    EXPECT_TRUE(uno.contains("PEREZ LUIS")) << uno.toStdString();
    EXPECT_FALSE(uno.contains("GARCIA ANA"));
    EXPECT_TRUE(uno.contains("Total de propietarios: 1"));
    delete w;
}

TEST_F(Llamadas, ElCertificadoDePagosDeUnaPropiedadAlCorriente) {
    // The call returns the short name of the template it ran, and the text must hold no "#" left
    // over from an unreplaced field.
    EXPECT_EQ(ImprimirCertificado(1, 1), "CER_PAGO_D");
    const QString t = textoAbierto();
    EXPECT_TRUE(t.contains("Que la propiedad 2A, de la que es titular D./Dña. PEREZ LUIS, con NIF 22222222J")) << t.toStdString();
    EXPECT_TRUE(t.contains("Presidente, D./Dña. GARCIA ANA"));
    EXPECT_FALSE(t.contains("#"));
}
