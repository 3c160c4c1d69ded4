// The supplier file and the suppliers browser, offscreen with their real widgets.
#include "AyudaContabilidad.h"
#include "CuandoAbra.h"
#include "DatasetEditable.h"
#include "DatosLista.h"
#include "DatasetEditable.h"
#include "Respondedor.h"
#include "uListadoproveedores.h"
#include "uProveedores.h"
#include "uimprimir.h"
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace {
// Converts a UTF-8 literal to a QString for comparison with the window's messages.
QString T(const char* s) { return QString::fromUtf8(s); }
}

// Adds service 1 for suppliers to be linked to. The tests rely on supplier 5, "ELECTRICIDAD SUR",
// which is not inserted here.
class VentanaProveedores : public Contabilidad {
protected:
    void SetUp() override {
        Contabilidad::SetUp();
        ejecutar("INSERT INTO PROVEEDORES_SERVICIOS (CODIGO, DESCRIPCION) VALUES (1, 'ELECTRICIDAD')");
        commit();
    }
};

TEST_F(VentanaProveedores, UnServicioDeUnProveedorSinGrabarLoGrabaAntes) {
    auto w = std::make_unique<TfrmProveedores>();
    w->Abrir();
    w->show();
    // A new supplier is started, and only its company name is typed.
    w->bInsertClick();
    QTest::keyClicks(w->findChild<QLineEdit*>("edEMPRESA"), "fontaneria");
    // A failed check stops both the save and the service.
    {
        Respondedor r;
        r.responder(mrOk);
        // Adding a service to an unsaved supplier first saves it. The missing CIF fails that save,
        // so no service dialog opens either.
        w->btnNuevoServicio->click();
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_EQ(r.ultimo().texto, T(TextosProveedores::kSinCif));
    }
    // Only the supplier that was already in the table is counted; the new one was not written.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PROVEEDORES"), 1);
    for (auto [campo, valor] : {std::pair{"edCIF", "B777"}, {"edDOMICILIO", "C"}, {"edPOBLACION", "P"},
                                {"edCODPOSTAL", "46001"}, {"edPROVINCIA", "V"}})
        QTest::keyClicks(w->findChild<QLineEdit*>(campo), valor);
    // The service dialog picks the offered service through FlatButton1Click.
    CuandoAbra<TfrmSelecServicio>([](TfrmSelecServicio* s) {
        EXPECT_EQ(s->windowTitle(), "Selecciona el servicio");
        s->FlatButton1Click();
    });
    w->btnNuevoServicio->click();
    // Once the missing fields are filled, the same click saves the supplier, with EN_347 set to
    // 'S', and then links the service.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PROVEEDORES WHERE EMPRESA = 'FONTANERIA' AND EN_347 = 'S'"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PROVEEDORES_SERVASOC A JOIN PROVEEDORES P ON P.CODIGO = A.CODPROVEEDOR "
                     "WHERE P.EMPRESA = 'FONTANERIA' AND A.CODSERVICIO = 1"),
              1);
    EXPECT_EQ(w->qryServicios->numFilas(), 1);
    EXPECT_TRUE(w->Aceptado);
    // The same community twice is told and not linked again.
    EXPECT_TRUE(w->AnadirComunidad(1));
    Respondedor r;
    r.responder(mrOk);
    // Adding the same community a second time is refused with a message, and the window keeps one
    // link.
    EXPECT_FALSE(w->AnadirComunidad(1));
    EXPECT_EQ(r.ultimo().texto, T(TextosProveedores::kComunidadYaAsociada));
    EXPECT_EQ(w->qryComunidades->numFilas(), 1);
    // The filter by service lists only its suppliers; "Nuevo" drops it.
    w->FiltrarPorServicio(1);
    // The filter by service 1 leaves only the new supplier, the one just linked to it.
    EXPECT_EQ(w->qryDatos->numFilas(), 1);
    w->bInsertClick();
    EXPECT_EQ(w->qryDatos->numFilas(), 3);   // both suppliers and the new row
    r.responder(mrSi);
    // Cancelling asks for confirmation, and the unsaved new row is dropped.
    w->bCancelClick();
}

TEST_F(VentanaProveedores, ListadoConPanelYBorradoRehusado) {
    // Supplier 5 is given a contact, an address, a community link and an invoice, so deleting it
    // is refused.
    ejecutar("UPDATE PROVEEDORES SET CONTACTO = 'ANA', DOMICILIO = 'CALLE', POBLACION = 'ALZIRA' WHERE CODIGO = 5");
    ejecutar("INSERT INTO PROVEEDORES_COMASOC (CODIGO, CODPROVEEDOR, CODCOMUNIDAD) VALUES (1, 5, 1)");
    factura(50, QDate(2024, 1, 1), "10");
    ejecutar("UPDATE GASTOSINGRESOS SET CODPROVEEDOR = 5");
    commit();
    auto w = std::make_unique<TfrmListadoproveedores>();
    w->Abrir();
    w->show();
    EXPECT_EQ(w->lbContacto->text(), "ANA");
    // The address panel shows the street with the town in brackets.
    EXPECT_EQ(w->lbDireccion->text(), "CALLE(ALZIRA)");
    ASSERT_EQ(w->lsComunidades->count(), 1);
    EXPECT_EQ(w->lsComunidades->item(0)->text(), "COMUNIDAD 1");
    Respondedor r;
    // The deletion is first confirmed, then the refusal is acknowledged as an information-type
    // message.
    r.responder(mrSi).responder(mrOk);
    w->BorrarProveedor();
    EXPECT_EQ(r.ultimo().texto, T(TextosProveedores::kNoEliminar));
    EXPECT_EQ(r.ultimo().tipo, tmInformacion);
    EXPECT_EQ(w->qryDatos->numFilas(), 1);
    // Without the invoice it goes.
    ejecutar("DELETE FROM GASTOSINGRESOS");
    commit();
    r.responder(mrSi);
    w->BorrarProveedor();
    // With its invoice gone, supplier 5 is deleted, and the table is left empty.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PROVEEDORES"), 0);
    EXPECT_EQ(w->qryDatos->numFilas(), 0);
}

TEST_F(VentanaProveedores, ListadosYFichaDelProveedor) {
    // The report templates are read from the source tree's resources folder.
    CarpetaPrograma = QString(TV_SOURCE_DIR) + "/resources";
    std::vector<InformePreparado> vistos;
    TfrmImprimir::InstalarVisor(
        [&](const InformePreparado& inf, QWidget*, TfrmImprimir::Repreparar) { vistos.push_back(inf); });
    proveedor(6, "LIMPIEZAS DEL TURIA", "B6");
    ejecutar("INSERT INTO PROVEEDORES_COMASOC (CODIGO, CODPROVEEDOR, CODCOMUNIDAD) VALUES (1, 6, 1)");
    commit();
    auto w = std::make_unique<TfrmProveedores>();
    w->Abrir(6);
    EXPECT_TRUE(w->Imprimir(TfrmProveedores::Impresion::Lista));
    EXPECT_TRUE(w->Imprimir(TfrmProveedores::Impresion::Comunidad, 1));
    EXPECT_TRUE(w->Imprimir(TfrmProveedores::Impresion::Ficha));
    ASSERT_EQ(vistos.size(), 3u);
    EXPECT_GE(vistos[0].buscar("ELECTRICIDAD SUR"), 0);
    EXPECT_GE(vistos[0].buscar("LIMPIEZAS DEL TURIA"), 0);
    // The community listing includes only suppliers linked to that community, so supplier 5 is
    // left out.
    EXPECT_LT(vistos[1].buscar("ELECTRICIDAD SUR"), 0);   // not linked to the community
    EXPECT_GE(vistos[1].buscar("LIMPIEZAS DEL TURIA"), 0);
    EXPECT_GE(vistos[2].buscar("COMUNIDAD 1"), 0);         // the record with its communities
    // A community without suppliers prints nothing.
    comunidad(2);
    Respondedor r;
    r.responder(mrOk);
    // With no supplier linked to community 2, nothing is printed, and the user is told there are
    // no records.
    EXPECT_FALSE(w->Imprimir(TfrmProveedores::Impresion::Comunidad, 2));
    EXPECT_EQ(r.ultimo().texto, T(TextosProveedores::kSinRegistros));
    // The viewer is reset so later tests show their reports normally.
    TfrmImprimir::InstalarVisor(nullptr);
}

TEST_F(VentanaProveedores, TiposDeServicio) {
    auto w = std::make_unique<TfrmProveedor_ser>();
    w->AbrirDatos();
    w->show();
    w->bInsertClick();
    Respondedor r;
    r.responder(mrOk);
    // Saving an empty description is refused with a confirmation-type message.
    w->bPostClick();
    EXPECT_EQ(r.ultimo().texto, T(TextosProveedores::kSinServicio));
    EXPECT_EQ(r.ultimo().tipo, tmConfirmacion);
    QTest::keyClicks(w->edDescripcion, "limpieza");
    r.responder(mrSi);   // "¿Está seguro de grabar los cambios?"
    w->bPostClick();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PROVEEDORES_SERVICIOS WHERE DESCRIPCION = 'LIMPIEZA'"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PROVEEDORES_SERVICIOS"), 2);   // the new code passed the one taken
    w->Buscar("imp");
    // The lower-case "imp" finds LIMPIEZA by a part in the middle of the word. An empty search
    // lists both service types again.
    EXPECT_EQ(w->qryDatos->numFilas(), 1);
    w->Buscar("");
    EXPECT_EQ(w->qryDatos->numFilas(), 2);
}
