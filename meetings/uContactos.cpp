/*
 * Builds the contacts window: a data page of fields bound to qryDatos and a list page whose grid
 * runs over the same dataset, plus search, print, municipality lookup and mail commands. New rows
 * take their CODIGO from a stored procedure in NuevaFila. While a row is being edited, the list
 * page is disabled and page changes are guarded by !EnEdicion(). DespuesDeGrabar and
 * DespuesDeCancelar enable the list again. The button and action handlers all run through
 * Proteger.
 */
#include "uContactos.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "ModeloDataset.h"
#include "PaginasRegistro.h"
#include "ReglasContactos.h"
#include "entradas_documentos.h"
#include "moduloDatos.h"
#include "uMunicipios.h"
#include "ubuscacontactos.h"
#include "ExportarInforme.h"
#include "uimprimir.h"
#include <QAction>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Returns a named line edit that accepts at most largo characters, for example 50 for the name.
QLineEdit* Texto(QWidget* padre, const char* nombre, int largo) {
    auto* ed = new QLineEdit(padre);
    ed->setObjectName(nombre);
    ed->setMaxLength(largo);
    return ed;
}
}

TfrmContactos::TfrmContactos(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmContactos");
    setWindowTitle("Fichero de contactos");
    for (QAction* a : {banterior, bsiguiente}) a->setVisible(false);
    qryDatos->setSelectSql(SqlContactos::kSelect);
    qryDatos->setInsertSql(SqlContactos::kInsert);
    qryDatos->setModifySql(SqlContactos::kModify);
    qryDatos->setDeleteSql(SqlContactos::kDelete);
    qryDatos->setCampoClave("CODIGO");

    PageControl1 = PaginasDatosYLista(Panel3, "Contacto", tsDatos, "tsLista", "Tabla de contactos", tsLista);
    auto* l = new QVBoxLayout(tsDatos);

    auto* gGenerales = new QGroupBox("Datos generales", tsDatos);
    auto* fg = new QFormLayout(gGenerales);
    edNombre = Texto(gGenerales, "edNombre", 50);
    edDomicilio = Texto(gGenerales, "edDomicilio", 50);
    edPoblacion = Texto(gGenerales, "edPoblacion", 30);
    edCodPostal = Texto(gGenerales, "edCodPostal", 8);
    edProvincia = Texto(gGenerales, "edProvincia", 50);
    btnMunicipio = new QPushButton("...", gGenerales);
    btnMunicipio->setObjectName("btnMunicipio");
    btnMunicipio->setToolTip("Buscar el municipio");
    auto* filaMunicipio = new QHBoxLayout;
    filaMunicipio->addWidget(edPoblacion, 1);
    filaMunicipio->addWidget(btnMunicipio);
    fg->addRow("Nombre", edNombre);
    fg->addRow("Domicilio", edDomicilio);
    fg->addRow("Municipio", filaMunicipio);
    fg->addRow("C.Postal", edCodPostal);
    fg->addRow("Provincia", edProvincia);
    l->addWidget(gGenerales);

    auto* gContacto = new QGroupBox("Datos de contacto", tsDatos);
    auto* fc = new QFormLayout(gContacto);
    edTelefono = Texto(gContacto, "edTelefono", 15);
    edFax = Texto(gContacto, "edFax", 13);
    edMovil = Texto(gContacto, "edMovil", 13);
    edEmail = Texto(gContacto, "edEmail", 60);
    edWww = Texto(gContacto, "edWww", 40);
    btnCorreo = new QPushButton(T("Envia un correo electrónico"), gContacto);
    btnCorreo->setObjectName("btnCorreo");
    // Decided once, when the window is built: the mail button is enabled only if a mail account
    // selection is available then.
    btnCorreo->setEnabled(Entradas::SeleccionarCuentaMail.disponible());
    auto* filaCorreo = new QHBoxLayout;
    filaCorreo->addWidget(edEmail, 1);
    filaCorreo->addWidget(btnCorreo);
    fc->addRow(T("Teléfono"), edTelefono);
    fc->addRow("Fax", edFax);
    fc->addRow("Movil", edMovil);
    fc->addRow("Mail", filaCorreo);
    fc->addRow("www", edWww);
    l->addWidget(gContacto);

    auto* gMas = new QGroupBox(T("Más información"), tsDatos);
    auto* lm = new QVBoxLayout(gMas);
    mmObservaciones = new QPlainTextEdit(gMas);
    mmObservaciones->setObjectName("mmObservaciones");
    lm->addWidget(mmObservaciones);
    l->addWidget(gMas, 1);

    dsDatos->texto(edNombre, "NOMBRE");
    dsDatos->texto(edDomicilio, "DOMICILIO");
    dsDatos->texto(edPoblacion, "POBLACION");
    dsDatos->texto(edCodPostal, "CODPOSTAL");
    dsDatos->texto(edProvincia, "PROVINCIA");
    dsDatos->texto(edTelefono, "TELEFONO");
    dsDatos->texto(edFax, "FAX");
    dsDatos->texto(edMovil, "MOVIL");
    // Unlike the other fields, EMAIL is bound with the Minusculas case mode.
    dsDatos->texto(edEmail, "EMAIL", EnlaceCampos::Caso::Minusculas);
    dsDatos->texto(edWww, "WWW");
    dsDatos->memo(mmObservaciones, "OBSERVACIONES");

    auto* lg = new QVBoxLayout(tsLista);
    cxGrid1 = new QTableView(tsLista);
    cxGrid1->setObjectName("cxGrid1");
    lg->addWidget(cxGrid1);
    // The grid gets the same !EnEdicion() condition used for the page guard below, together with
    // the data page.
    auto* m = RejillaDeDataset(cxGrid1, *qryDatos, [this] { return !EnEdicion(); }, PageControl1, tsDatos);
    m->agregarColumna("NOMBRE", "Nombre", ModeloDataset::Tipo::Texto, true);
    m->agregarColumna("TELEFONO", T("Teléfono"), ModeloDataset::Tipo::Texto, true);
    m->agregarColumna("MOVIL", T("Móvil"), ModeloDataset::Tipo::Texto, true);
    m->agregarColumna("EMAIL", "Mail", ModeloDataset::Tipo::Texto, true);
    ProtegerPaginas(PageControl1, [this] { return !EnEdicion(); });

    connect(bBuscar, &QAction::triggered, this, [this] { Proteger([this] { Buscar(); }); });
    connect(bimprimir, &QAction::triggered, this, [this] { Proteger([this] { Imprimir(); }); });
    connect(btnMunicipio, &QPushButton::clicked, this, [this] { Proteger([this] { ElegirMunicipio(); }); });
    connect(btnCorreo, &QPushButton::clicked, this, [this] { Proteger([this] { EnviarCorreo(); }); });
}

void TfrmContactos::habilitarLista(bool si) { PageControl1->setTabEnabled(PageControl1->indexOf(tsLista), si); }

// The data page is shown and the list disabled before the base insert. If the insert did not leave
// the window editing, the list is enabled again at once; otherwise the save or cancel hooks enable
// it.
void TfrmContactos::bInsertClick() {
    PageControl1->setCurrentWidget(tsDatos);
    habilitarLista(false);
    TfrmHijoM::bInsertClick();
    if (!EnEdicion()) habilitarLista(true);
}

void TfrmContactos::NuevaFila(DatasetEditable& ds) {
    // The procedure's first output value becomes the new row's CODIGO.
    auto sp = dm->NuevoProcedimiento(SqlContactos::kProcedimiento);
    sp->ejecutar();
    ds.setValor("CODIGO", sp->salida(0).asInt());
}

void TfrmContactos::DespuesDeInsertar() { edNombre->setFocus(Qt::OtherFocusReason); }

QVector<ErrorCampo> TfrmContactos::Comprobar() {
    // When the name fails the check, the data page is brought forward so the field is visible, and
    // the failure is reported as an attention message.
    if (auto e = ComprobarContacto(qryDatos->valor("NOMBRE").toString())) {
        PageControl1->setCurrentWidget(tsDatos);
        return {ErrorCampo{"NOMBRE", *e, tmAtencion}};
    }
    return {};
}

void TfrmContactos::DespuesDeGrabar() { habilitarLista(true); }
void TfrmContactos::DespuesDeCancelar() { habilitarLista(true); }

// Search is refused during editing. BuscarContacto receives the field name "CODIGO" in campo and,
// when accepted, returns the chosen code in the same string, which is then located.
void TfrmContactos::Buscar() {
    if (EnEdicion()) return;
    QString campo = "CODIGO";
    bool aceptado = false;
    BuscarContacto(campo, aceptado);
    if (aceptado) qryDatos->localizar("CODIGO", campo.toInt());
}

void TfrmContactos::Imprimir() {
    if (!qryDatos->activo() || qryDatos->vacio()) {
        MostrarMensaje(T(TextosContactos::kSinRegistros), tmInformacion, bmOk);
        return;
    }
    // The report reads a separate query built from the same select SQL, and the contact that was
    // current is located again by its code afterwards.
    const QVariant actual = qryDatos->valor("CODIGO");
    TfrmImprimir frmImprimir;
    auto consulta = dm->NuevaConsulta(SqlContactos::kSelect);
    frmImprimir.Publicar("fsContactos", std::make_shared<FuenteConsulta>(*consulta));
    frmImprimir.Mostrar(SqlContactos::kPlantilla, this);
    qryDatos->localizar("CODIGO", actual);
}

void TfrmContactos::ElegirMunicipio() {
    QString provincia, municipio, pais;
    BuscarMunicipio(provincia, municipio, pais);
    // Nothing is written when no province came back or there is no current row. The municipality
    // is cut to 30 characters, the length edPoblacion accepts.
    if (provincia.isEmpty() || qryDatos->fila() < 0) return;
    qryDatos->setValor("PROVINCIA", provincia);
    qryDatos->setValor("POBLACION", municipio.left(30));
    edCodPostal->setFocus(Qt::OtherFocusReason);
}

void TfrmContactos::EnviarCorreo() {
    // With no current row or a blank address, the method returns without any message.
    const QString mail = qryDatos->fila() >= 0 ? qryDatos->valor("EMAIL").toString().trimmed() : QString();
    if (mail.isEmpty()) return;
    const Entradas::ProgramaCorreo canal = Entradas::SeleccionarCuentaMail();
    if (!canal.aceptado) {
        MostrarMensaje(T(TextosContactos::kSinCuenta), tmInformacion, bmOk);
        return;
    }
    // The outlook choice opens a mailto URL through the desktop; any other channel goes to
    // AbrirMailDestinatario.
    if (canal.outlook) AbrirUrlEscritorio(UrlMailto(mail));
    else Entradas::AbrirMailDestinatario(mail);
}

void AbrirContactosVentana() {
    // Unlike the agenda settings window, no opening callback is passed here.
    TfrmEditorRegistros::AbrirModal(new TfrmContactos);
}
