/*
 * Builds and drives the owners window of one community. TfrmClientes lays out a data tab whose
 * controls are bound to qryDatos through dsDatos, a list tab with a grid over the same rows, and
 * lower tabs for notes, properties, receipts and documents. AbrirPropietariosDe creates the window
 * and runs AbrirComunidad, which loads the rows and only then raises semaforo so row and state
 * changes refresh the lower tabs. Saving runs bPostClick, Validar, key and ledger account,
 * confirmation, GrabarPropietario and a reread by key. The window also writes the global
 * current-community code and name.
 */
#include "uClientes.h"
#include "uPresidencia.h"
#include "ComunVentanas.h"
#include "ComunComunidades.h"
#include "DatasetEditable.h"
#include "EditorNotas.h"
#include "ErrorBD.h"
#include "ListadosFicha.h"
#include "entradas_comunidades.h"
#include "PaginasFicha.h"
#include "ModeloDataset.h"
#include "Permisos.h"
#include "ReglasClientes.h"
#include "ValidarNif.h"
#include "defines.h"
#include "entradas_documentos.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uBuscaContri.h"
#include "uMunicipios.h"
#include "ucalculoIBAN.h"
#include "utildb.h"
#include "utiles.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
// Accented texts are written as UTF-8 literals; T decodes them into QString.
QString T(const char* s) { return QString::fromUtf8(s); }
}

QUrl UrlCorreo(const QString& direcciones) {
    QStringList partes;
    for (const QString& d : direcciones.split(';')) {
        const QString t = d.trimmed();
        // The "@" stays as it is; everything else that is not plain goes percent-encoded, so
        // no address can add headers or other recipients of its own.
        if (!t.isEmpty()) partes << QString::fromLatin1(QUrl::toPercentEncoding(t, "@"));
    }
    if (partes.isEmpty()) return {};
    // The text is already encoded, so it is parsed strictly; a malformed result comes back invalid
    // instead of being repaired.
    return QUrl::fromEncoded(("mailto:" + partes.join(',')).toLatin1(), QUrl::StrictMode);
}

// Controls are created and bound first, then come the layout, the grid, the menus and finally the
// signals. DatosCambiados stays idle until AbrirComunidad raises semaforo.
TfrmClientes::TfrmClientes(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmClientes");
    setWindowTitle(T(TextosPropietarios::kTitulo));
    bCambiarComunidad = new QAction("Cambiar comunidad", this);
    bCambiarComunidad->setObjectName("bCambiarComunidad");
    // The community switch is placed just before the print action in the menu bar.
    menuBar1->insertAction(bimprimir, bCambiarComunidad);

    qryDatos->setSelectSql(SqlPropietarios::kSelect);
    qryDatos->setInsertSql(SqlPropietarios::kInsert);
    qryDatos->setModifySql(SqlPropietarios::kModify);
    qryDatos->setDeleteSql(SqlPropietarios::kDelete);
    // CODIGO is the row key; the same field locates owners with localizar and rereads them after
    // saving.
    qryDatos->setCampoClave("CODIGO");

    PageControl1 = PaginasDatosYLista(Panel3, "  Datos  ", tsDatos, "tsListado", "Listado de Propietarios", tsListado);

    using C = EnlaceCampos::Caso;
    // linea creates a line edit on the data tab with its maximum length and binds it to a field.
    // Its case conversion is unchanged unless one is given.
    auto linea = [this](const char* nombre, const QString& campo, int largo, C caso = C::Tal) {
        auto* e = new QLineEdit(tsDatos);
        e->setObjectName(nombre);
        e->setMaxLength(largo);
        dsDatos->texto(e, campo, caso);
        return e;
    };
    auto boton = [this](const char* nombre, const QString& texto, const QString& pista) {
        auto* b = new QPushButton(texto, tsDatos);
        b->setObjectName(nombre);
        b->setToolTip(pista);
        return b;
    };
    edCodigoCliente = new QLineEdit(tsDatos);
    edCodigoCliente->setObjectName("edCodigoCliente");
    edCodigoCliente->setMaxLength(9);
    // The owner number gets an integer binding rather than a text one, and is registered as the
    // control of CODIGOCLIENTE.
    EnlazarEntero(edCodigoCliente, *qryDatos, "CODIGOCLIENTE");
    setControlCampo("CODIGOCLIENTE", edCodigoCliente);
    edApeynom = linea("edApeynom", "APEYNOM", 40, C::Mayusculas);
    edNif = linea("edNif", "NIF", 10, C::Mayusculas);
    btnLetra = boton("btnLetra", "Letra", "Calcula la letra del NIF");
    edDirsigla = linea("edDirsigla", "DIRSIGLA", 2, C::Mayusculas);
    edDir = linea("edDir", "DIR", 90, C::Mayusculas);
    edDirnum = linea("edDirnum", "DIRNUM", 15, C::Mayusculas);
    edDirpiso = linea("edDirpiso", "DIRPISO", 4, C::Mayusculas);
    edDirletra = linea("edDirletra", "DIRLETRA", 4, C::Mayusculas);
    btnDireccionComunidad = boton("btnDireccionComunidad", "...", T("Copia la dirección de la comunidad"));
    edPob = linea("edPob", "POB", 30, C::Mayusculas);
    edCp = linea("edCp", "CP", 8);
    edProvincia = linea("edProvincia", "PROVINCIA", 35, C::Mayusculas);
    edPais = linea("edPais", "PAIS", 60, C::Mayusculas);
    btnMunicipio = boton("btnMunicipio", "...", "Buscar el municipio");
    edTel = linea("edTel", "TEL", 25);
    edFax = linea("edFax", "FAX", 15);
    edMail = linea("edMail", "MAIL", 60, C::Minusculas);
    btnMail = boton("btnMail", "@", T("Envia un correo electrónico"));
    cbLopd = dsDatos->casilla(new QCheckBox(T("Autorización RGPD para enviar información por mail"), tsDatos), "LOPD");
    cbLopd->setObjectName("cbLopd");
    cbAgrupar = dsDatos->casilla(new QCheckBox("Agrupar todas sus propiedades en un mismo recibo", tsDatos),
                                 "AGRUPAR_RECIBOS");
    cbAgrupar->setObjectName("cbAgrupar");
    cbIdioma = new QComboBox(tsDatos);
    cbIdioma->setObjectName("cbIdioma");
    // The language list has its own binding object. It is kept in enlaceIdioma_ so it can be
    // refreshed after the rows are reopened for another community.
    enlaceIdioma_ = new EnlaceLista(cbIdioma, *qryDatos, "IDIOMA");
    setControlCampo("IDIOMA", cbIdioma);
    edIban = linea("edIban", "IBAN", 4, C::Mayusculas);
    edBanco = linea("edBanco", "BANCO", 4);
    edSucursal = linea("edSucursal", "SUCURSAL", 4);
    edCuenta1 = linea("edCuenta1", "CUENTA1", 4);
    edCuenta2 = linea("edCuenta2", "CUENTA2", 4);
    edCuenta3 = linea("edCuenta3", "CUENTA3", 10);
    btnCalculoIban = boton("btnCalculoIban", "Calcular iban a partir de un ccc", QString());
    edIdZaguara = linea("edIdZaguara", "IDZAGUARA", 20);
    edIdZaguara->setReadOnly(true);

    auto* g = new QGridLayout(tsDatos);
    int fila = 0;
    // par puts a label at column col and its control at col+1, spanning ancho columns, on the
    // current row. Rows advance only where fila is incremented, so several pairs share a row; the
    // NIF pair takes columns 2 and 3 and its button column 4.
    auto par = [&](const QString& t, QWidget* w, int col, int ancho = 1) {
        g->addWidget(new QLabel(t, tsDatos), fila, col);
        g->addWidget(w, fila, col + 1, 1, ancho);
    };
    par(T("Código"), edCodigoCliente, 0);
    par("Nif", edNif, 2);
    g->addWidget(btnLetra, fila++, 4);
    par("Apellidos y Nombre", edApeynom, 0, 4);
    ++fila;
    // The copy-address button goes in column 5 of the street row, after the street name spans
    // columns 3 and 4.
    g->addWidget(btnDireccionComunidad, fila, 5);
    par("Tipo via", edDirsigla, 0);
    par("Nombre de la calle", edDir, 2, 2);
    ++fila;
    par("Num./Bloq./Port./Esc.", edDirnum, 0);
    par("Planta", edDirpiso, 2);
    par("Puerta", edDirletra, 4);
    ++fila;
    par("Municipio", edPob, 0, 2);
    g->addWidget(btnMunicipio, fila, 3);
    par(T("C.P."), edCp, 4);
    ++fila;
    par("Provincia", edProvincia, 0, 2);
    par(T("País"), edPais, 3, 2);
    ++fila;
    par(T("Teléfono"), edTel, 0);
    par(T("Móvil"), edFax, 2);
    ++fila;
    par("Mail", edMail, 0, 3);
    g->addWidget(btnMail, fila++, 4);
    g->addWidget(cbLopd, fila++, 0, 1, 5);
    g->addWidget(cbAgrupar, fila++, 0, 1, 5);
    par("Idioma preferente plantillas Word", cbIdioma, 0, 2);
    ++fila;
    auto* banco = new QHBoxLayout;
    // The six account parts and the IBAN calculator share one row spanning columns 1 to 5.
    for (QLineEdit* e : {edIban, edBanco, edSucursal, edCuenta1, edCuenta2, edCuenta3}) banco->addWidget(e);
    banco->addWidget(btnCalculoIban);
    g->addWidget(new QLabel("IBAN", tsDatos), fila, 0);
    g->addLayout(banco, fila++, 1, 1, 5);
    par("Id de acceso a Zaguara", edIdZaguara, 0, 2);
    ++fila;
    PageControl2 = new QTabWidget(tsDatos);
    PageControl2->setObjectName("PageControl2");
    tsObservaciones = new QWidget;
    tsObservaciones->setObjectName("tsObservaciones");
    PageControl2->addTab(tsObservaciones, "Observaciones");
    auto* lo = new QVBoxLayout(tsObservaciones);
    notas = new EditorNotas(*qryDatos, "OBSERVACIONES", tsObservaciones);
    edObservaciones = notas->texto;
    lo->addWidget(notas);
    pgPropiedades = new PaginaPropiedades;
    PageControl2->addTab(pgPropiedades, "Listado de propiedades");
    pgRecibos = new PaginaRecibos;
    PageControl2->addTab(pgRecibos, "Recibos Emitidos");
    pgDocumentacion = new PaginaDocumentacion(QString::fromUtf8("Documentación adjunta al propietario"),
                                              QString::fromUtf8("En este apartado podrá asociar documentación del propietario"));
    PageControl2->addTab(pgDocumentacion, QString::fromUtf8("Documentación adjunta"));
    // Switching the lower tab reads the newly shown page for the current owner.
    connect(PageControl2, &QTabWidget::currentChanged, this, &TfrmClientes::LeerPaginaPropietario);
    g->addWidget(PageControl2, fila, 0, 1, 6);
    // The lower tabs span all six columns and take all extra height.
    g->setRowStretch(fila, 1);

    auto* lg = new QVBoxLayout(tsListado);
    cxGrid1 = new QTableView(tsListado);
    cxGrid1->setObjectName("cxGrid1");
    lg->addWidget(cxGrid1);
    // The grid and the page guard both receive "not editing" as their condition.
    auto* m = RejillaDeDataset(cxGrid1, *qryDatos, [this] { return !EnEdicion(); }, PageControl1, tsDatos);
    const struct {
        const char* campo;
        const char* titulo;
    } columnas[] = {{"CODIGOCLIENTE", "Código"}, {"APEYNOM", "Apellidos y Nombre"}, {"NIF", "Nif"},
                    {"TEL", "Teléfono"},       {"FAX", "Movil"},                 {"DIRECCION", "Direccion"},
                    {"CP", "CP"},              {"POB", "Poblacion"},             {"PROVINCIA", "Provincia"},
                    {"MAIL", "Mail"}};
    // DIRECCION is a column of the select, not a bound field, which is why the rows are reread
    // after saving.
    for (const auto& c : columnas) m->agregarColumna(c.campo, T(c.titulo), ModeloDataset::Tipo::Auto, true);
    ProtegerPaginas(PageControl1, [this] { return !EnEdicion(); });

    // Typing rules of the account and the postal code.
    for (QLineEdit* e : {edBanco, edSucursal, edCuenta1, edCuenta2, edCuenta3})
        new FiltroTeclas(e, [this](const QString&, QChar c) { return FiltrarTeclaCuenta(edIban->text(), c); });
    // A second filter on edCuenta3 recomputes its maximum length from the IBAN on each key, so a
    // changed country prefix applies before the key lands. It passes back the same character.
    new FiltroTeclas(edCuenta3, [this](const QString&, QChar c) {
        LongitudCuenta3();
        return TeclaFiltrada{false, c};
    });
    // Leaving the IBAN field recomputes the length too.
    connect(edIban, &QLineEdit::editingFinished, this, &TfrmClientes::LongitudCuenta3);

    menuBuscar = new QMenu(this);
    menuBuscar->setObjectName("menuBuscar");
    aLocalizaPropietario = menuBuscar->addAction("Localiza un propietario");
    aLocalizaCualquiera = menuBuscar->addAction("Localiza un propietario de cualquier comunidad");
    aLocalizaPropiedad = menuBuscar->addAction("Localiza una propiedad");
    // The search actions pop up at the mouse pointer.
    connect(bBuscar, &QAction::triggered, this, [this] { menuBuscar->popup(QCursor::pos()); });

    menuListados = new QMenu(this);
    menuListados->setObjectName("menuListados");
    aListadoPropietarios = menuListados->addAction("Listado de propietarios");
    QMenu* propiedades = menuListados->addMenu("Listado de propietarios y propiedades");
    aAgrupadoPropietarios = propiedades->addAction("Agrupado por Propietarios");
    aOrdenadoPropiedad = propiedades->addAction(T("Ordenado por código de propiedad"));
    // The detailed listing is the word-processor template "LISTADO_CL".
    QMenu* word = menuListados->addMenu("Listado detallado en Microsoft Word");
    aListadoWordTodos = word->addAction(T("Imprimir Listado ( todos los propietarios )"));
    aListadoWordPropietario = word->addAction(T("Imprimir Listado ( propietario seleccionado )"));
    aEditarListadoWord = word->addAction(T("Editar Listado"));
    // The template listings are enabled only when their entries are registered.
    aListadoWordTodos->setEnabled(Entradas::ejecutarInformeFiltro.disponible());
    aListadoWordPropietario->setEnabled(Entradas::ejecutarInformeFiltro.disponible());
    aEditarListadoWord->setEnabled(Entradas::editarPlantillaInforme.disponible());
    connect(aListadoWordTodos, &QAction::triggered, this, [this] { ListadoWord(false); });
    connect(aListadoWordPropietario, &QAction::triggered, this, [this] { ListadoWord(true); });
    connect(aEditarListadoWord, &QAction::triggered, this,
            [] { Proteger([] { Entradas::editarPlantillaInforme(QString("LISTADO_CL")); }); });
    aExportarExcel = menuListados->addAction("&Exporta los datos a Excel");
    connect(bimprimir, &QAction::triggered, this, [this] { menuListados->popup(QCursor::pos()); });
    connect(aListadoPropietarios, &QAction::triggered, this, &TfrmClientes::ListadoPropietarios);
    connect(aAgrupadoPropietarios, &QAction::triggered, this, [this] { ListadoPropiedades(false); });
    connect(aOrdenadoPropiedad, &QAction::triggered, this, [this] { ListadoPropiedades(true); });
    connect(aExportarExcel, &QAction::triggered, this, &TfrmClientes::ExportarExcel);
    connect(aLocalizaPropietario, &QAction::triggered, this, [this] {
        QString campo = "CODIGO";
        bool aceptado = false;
        // DameCampo gets this window's community and, when accepted, leaves the chosen owner's
        // code in campo.
        TfrmBuscaContri::DameCampo(campo, comunidad_, aceptado);
        if (aceptado) IrAPropietario(campo.toInt());
    });
    connect(aLocalizaPropiedad, &QAction::triggered, this, [this] {
        // From an owner on screen: the community's properties, and back on the chosen one's owner.
        if (!qryDatos->activo() || qryDatos->fila() < 0 || qryDatos->valor("CODIGO").toInt() <= 0) return;
        QString campo = "CODCLIENTE";
        bool aceptado = false;
        TfrmPresidencia::DameCampo(campo, aceptado, aLocalizaPropiedad->text(), QString::number(comunidad_));
        if (aceptado) IrAPropietario(campo.toInt());
    });
    connect(aLocalizaCualquiera, &QAction::triggered, this, [this] {
        QString campo = "CODIGO";
        bool aceptado = false;
        // Community 0 is passed here, and the chosen owner's community is found by
        // LocalizarEnCualquierComunidad, which switches to it.
        TfrmBuscaContri::DameCampo(campo, 0, aceptado);
        if (aceptado) LocalizarEnCualquierComunidad(campo.toInt());
    });
    connect(bCambiarComunidad, &QAction::triggered, this, [this] {
        QString campo = "CODIGO";
        bool aceptado = false;
        BuscarComunidad(campo, aceptado);
        // The chosen code is a community's, and the window reopens its rows on it.
        if (aceptado) CambiarComunidadPropietarios(campo.toInt());
    });
    connect(btnLetra, &QPushButton::clicked, this, &TfrmClientes::PonerLetraNif);
    connect(btnDireccionComunidad, &QPushButton::clicked, this, &TfrmClientes::CopiarDireccionComunidad);
    connect(btnMunicipio, &QPushButton::clicked, this, [this] {
        QString provincia, municipio, pais;
        // BuscarMunicipio fills the three out values; PonerMunicipio ignores the result when the
        // province is empty.
        BuscarMunicipio(provincia, municipio, pais);
        PonerMunicipio(provincia, municipio, pais);
    });
    connect(btnCalculoIban, &QPushButton::clicked, this, [this] {
        QString iban, banco, sucursal, dc, cuenta;
        bool aceptada = false;
        AbrirCalculoIban(iban, banco, sucursal, dc, cuenta, aceptada, this);
        if (aceptada) PonerCuentaCalculada(iban, banco, sucursal, dc, cuenta);
    });
    connect(btnMail, &QPushButton::clicked, this, &TfrmClientes::EnviarCorreo);
    // Leaving the name field checks for a duplicate name, only while inserting.
    connect(edApeynom, &QLineEdit::editingFinished, this, &TfrmClientes::AvisarPropietarioDuplicado);
    // Both row moves and state changes go to DatosCambiados, which ignores them until semaforo is
    // 1.
    connect(qryDatos, &DatasetEditable::filaCambiada, this, &TfrmClientes::DatosCambiados);
    connect(qryDatos, &DatasetEditable::estadoCambiado, this, &TfrmClientes::DatosCambiados);
}

void TfrmClientes::DatosCambiados() {
    // semaforo is 0 while AbrirComunidad reopens the rows, so the signals raised during opening
    // are skipped; AbrirComunidad calls this once at the end instead.
    if (semaforo != 1) return;
    // "Cambiar comunidad" follows "Nuevo": only while no owner is being edited.
    bCambiarComunidad->setEnabled(btnInsert->isEnabled());
    // Another owner: his receipts are read again only when asked for; the properties page
    // stays and follows him.
    pgRecibos->Cerrar();
    // Every tab other than properties falls back to notes, so the receipts tab just closed is not
    // left on screen.
    if (PageControl2->currentWidget() != pgPropiedades) PageControl2->setCurrentWidget(tsObservaciones);
    LeerPaginaPropietario();
}

void TfrmClientes::LeerPaginaPropietario() {
    // hay is false with a closed dataset, no current row, or a row without CODIGO such as an
    // unsaved new owner. In that case the pages are read for community 0 and owner 0.
    const bool hay = qryDatos->activo() && qryDatos->fila() >= 0 && !qryDatos->valor("CODIGO").isNull();
    const int cliente = hay ? qryDatos->valor("CODIGO").toInt() : 0;
    const int comunidad = hay ? qryDatos->valor("CODCOMUNIDAD").toInt() : 0;
    QWidget* p = PageControl2->currentWidget();
    // Only the visible page is read. Database errors are shown as a message and go no further.
    try {
        if (p == pgPropiedades) pgPropiedades->Leer(comunidad, cliente);
        else if (p == pgRecibos) pgRecibos->Leer(comunidad, cliente);
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
    if (p == pgDocumentacion) {
        // With no owner the documents folder is cleared.
        pgDocumentacion->setCarpeta(hay ? Adjuntos::CarpetaPropietario(cliente) : QString());
        pgDocumentacion->Mostrar();
    }
}

void TfrmClientes::ListadoPropietarios() {
    // Nothing is listed with a closed or empty dataset.
    if (!qryDatos->activo() || qryDatos->vacio()) return;
    Proteger([&] { Entradas::AbrirListadoPropietariosComunidad(qryDatos->valor("CODCOMUNIDAD").toInt()); });
}

void TfrmClientes::ListadoWord(bool soloSeleccionado) {
    if (!qryDatos->activo() || qryDatos->vacio()) return;
    // The community and the owner are bound values, never part of the condition's text.
    Entradas::ParametrosInforme p{{"CODCOMUNIDAD", qryDatos->valor("CODCOMUNIDAD").toInt()}};
    // With soloSeleccionado the filter becomes " AND CO.CODIGO = :CODCOMUNIDAD and c.codigo =
    // :CODIGO order by apeynom", with both values taken from the current row.
    QString condicion = " AND CO.CODIGO = :CODCOMUNIDAD";
    if (soloSeleccionado) {
        condicion += " and c.codigo = :CODIGO";
        p.append({"CODIGO", qryDatos->valor("CODIGO").toInt()});
    }
    Proteger([&] { Entradas::ejecutarInformeFiltro(QString("LISTADO_CL"), condicion + " order by apeynom", false, p); });
}

void TfrmClientes::ListadoPropiedades(bool porPropiedad) {
    if (!qryDatos->activo() || qryDatos->vacio()) return;
    // Uses comunidad_, the window's community, rather than the row's CODCOMUNIDAD.
    Proteger([&] { ListadosFicha::ImprimirPropietariosPropiedades(comunidad_, porPropiedad, this); });
}

QString TfrmClientes::ExportarExcel() {
    // A closed dataset exports nothing and gives an empty string.
    if (!qryDatos->activo()) return {};
    return ListadosFicha::ExportarExcel(*cxGrid1->model(), windowTitle());
}

void TfrmClientes::LongitudCuenta3() {
    // An IBAN starting with "ES", in any case and after trimming, leaves 4 digits for the last
    // part, matching the 4/4/4 split used by PonerCuentaCalculada. Any other or empty IBAN allows
    // 10.
    const int largo = edIban->text().trimmed().toUpper().startsWith("ES") ? 4 : 10;
    edCuenta3->setMaxLength(largo);
}

void TfrmClientes::AbrirComunidad(int comunidad, int propietario) {
    // Lowered first so the opening below does not set off DatosCambiados.
    semaforo = 0;
    cbIdioma->clear();
    // The language list is rebuilt from the database on each call, and each item's text and data
    // are the same language value.
    auto qi = dm->NuevaConsulta(SqlPropietarios::kIdiomas);
    qi->open();
    while (qi->next()) cbIdioma->addItem(qi->campo("IDIOMA").asString(), qi->campo("IDIOMA").asString());
    // Postal codes take 5 characters for a Spanish company and 8 otherwise.
    edCp->setMaxLength(EmpresaEspanola() ? 5 : 8);
    CambiarComunidadPropietarios(comunidad);
    // A propietario of 0 or less keeps whichever row the opening left current.
    if (propietario > 0) qryDatos->localizar("CODIGO", propietario);
    semaforo = 1;
    // Called once by hand, now that signals are handled, to set the buttons and lower tabs for the
    // current row.
    DatosCambiados();
}

void TfrmClientes::CambiarComunidadPropietarios(int comunidad) {
    comunidad_ = comunidad;
    // The dataset is closed before the parameter is rebound and then reopened. The language
    // binding is refreshed afterwards so it shows the new current row.
    qryDatos->close();
    qryDatos->bind("CODCOMUNIDAD", comunidad);
    AbrirDatos();
    enlaceIdioma_->refrescar();
    auto q = dm->NuevaConsulta(SqlPropietarios::kComunidad);
    q->bind("codigo", comunidad);
    // An unknown community leaves both globals empty, and the title then shows only the prefix.
    const bool hay = q->abrirPrimera();
    NombreComunidadActual = hay ? q->campo("NOMBRE").asString() : QString();
    CodigoComunidadActual = hay ? QString::number(q->campo("CODIGO").asInt()) : QString();
    setWindowTitle(T(TextosPropietarios::kPrefijoTitulo) + NombreComunidadActual);
}

bool TfrmClientes::IrAPropietario(int codigo) {
    // Refused while editing, so the row being typed in is not left. Otherwise it returns
    // localizar's result.
    if (EnEdicion()) return false;
    return qryDatos->localizar("CODIGO", codigo);
}

void TfrmClientes::LocalizarEnCualquierComunidad(int codigo) {
    if (EnEdicion()) return;
    auto q = dm->NuevaConsulta(SqlPropietarios::kComunidadDe);
    q->bind("codigo", codigo);
    // An unknown owner code does nothing.
    if (!q->abrirPrimera()) return;
    const int comunidad = q->campo(0).asInt();
    // Compared as text with the global code: "12" against "12" stays put, while anything else
    // switches community and tells the user. The title is set in both cases.
    if (QString::number(comunidad) != CodigoComunidadActual) {
        CambiarComunidadPropietarios(comunidad);
        MostrarMensaje(T(TextosPropietarios::kCambioComunidad), tmInformacion, bmOk);
    }
    setWindowTitle(T(TextosPropietarios::kPrefijoTitulo) + NombreComunidadActual);
    IrAPropietario(codigo);
}

void TfrmClientes::AvisarPropietarioDuplicado() {
    // Only new rows with a non-blank name are checked, and the row's own CODIGO goes along with
    // the name. The message only informs and does not stop the insertion.
    if (qryDatos->estado() != DatasetEditable::Estado::Insertando) return;
    const QString nombre = qryDatos->valor("APEYNOM").toString().trimmed();
    if (nombre.isEmpty()) return;
    if (NombrePropietarioRepetido(nombre, qryDatos->valor("CODCOMUNIDAD").toInt(), qryDatos->valor("CODIGO").toInt()))
        MostrarMensaje(T(TextosPropietarios::kDuplicado), tmInformacion, bmOk);
}

void TfrmClientes::PonerLetraNif() {
    const auto e = qryDatos->estado();
    const QString nif = qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("NIF").toString().trimmed() : QString();
    // Only a non-blank NIF in edit or insert is rewritten, with Relleno2 from ValidarNif for the
    // company's country. Focus moves to the street type in every case.
    if (!nif.isEmpty() && (e == DatasetEditable::Estado::Editando || e == DatasetEditable::Estado::Insertando)) {
        qryDatos->setValor("NIF", ValidarNif(nif, RegionEmpresa.Pais).Relleno2);
        // Values set directly on the dataset need refrescar to reach the controls.
        dsDatos->refrescar();
    }
    edDirsigla->setFocus(Qt::OtherFocusReason);
}

void TfrmClientes::CopiarDireccionComunidad() {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    auto q = dm->NuevaConsulta(SqlPropietarios::kDireccionComunidad);
    q->bind("codigo", qryDatos->valor("CODCOMUNIDAD"));
    if (!q->abrirPrimera()) return;
    // Six address fields are copied. Floor and door are not, and focus lands on the floor field so
    // they can be typed.
    for (const char* c : {"DIRSIGLA", "DIR", "DIRNUM", "CP", "PROVINCIA", "POB"})
        qryDatos->setValor(c, q->campo(c).asString());
    dsDatos->refrescar();
    edDirpiso->setFocus(Qt::OtherFocusReason);
}

void TfrmClientes::PonerMunicipio(const QString& provincia, const QString& municipio, const QString& pais) {
    // An empty province, or no current row, changes nothing.
    if (provincia.isEmpty() || !qryDatos->activo() || qryDatos->fila() < 0) return;
    qryDatos->setValor("PROVINCIA", provincia);
    qryDatos->setValor("POB", municipio);
    qryDatos->setValor("PAIS", pais);
    dsDatos->refrescar();
    edCp->setFocus(Qt::OtherFocusReason);
}

void TfrmClientes::PonerCuentaCalculada(const QString& iban, const QString& banco, const QString& sucursal,
                                        const QString& dc, const QString& cuenta) {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    // The check digits and account form 12 characters split 4/4/4: dc "12" and cuenta "3456789012"
    // give "1234", "5678" and "9012".
    const QString t = dc + cuenta;
    qryDatos->setValor("IBAN", iban);
    qryDatos->setValor("BANCO", banco);
    qryDatos->setValor("SUCURSAL", sucursal);
    qryDatos->setValor("CUENTA1", t.mid(0, 4));
    qryDatos->setValor("CUENTA2", t.mid(4, 4));
    qryDatos->setValor("CUENTA3", t.mid(8, 4));
    // Recomputed because the IBAN was just replaced.
    LongitudCuenta3();
    dsDatos->refrescar();
}

void TfrmClientes::EnviarCorreo() {
    const QString mail = qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("MAIL").toString().trimmed() : QString();
    if (mail.isEmpty()) {
        MostrarMensaje(T(TextosPropietarios::kSinCorreo), tmInformacion, bmOk);
        return;
    }
    // The program's own mail window takes over once it exists; until then, and when the
    // desktop's mail program is chosen, the addresses go to the desktop's mail hand-off.
    if (Entradas::SeleccionarCuentaMail.disponible()) {
        const Entradas::ProgramaCorreo p = Entradas::SeleccionarCuentaMail();
        // Cancelling the account choice sends nothing.
        if (!p.aceptado) return;
        if (!p.outlook && Entradas::AbrirMailDestinatario.disponible()) {
            Entradas::AbrirMailDestinatario(mail);
            return;
        }
    }
    // A mail field may hold several addresses separated by ';'. If none is usable the URL is
    // invalid and nothing opens.
    const QUrl url = UrlCorreo(mail);
    if (url.isValid()) QDesktopServices::openUrl(url);
}

// Enables or disables the list tab, which stays off while a new owner is unsaved.
void TfrmClientes::ListaDisponible(bool si) { PageControl1->setTabEnabled(PageControl1->indexOf(tsListado), si); }

void TfrmClientes::bInsertClick() {
    PageControl1->setCurrentWidget(tsDatos);
    ListaDisponible(false);
    TfrmHijoM::bInsertClick();
    // If the base insert did not leave the window in edit, the list tab comes back at once.
    if (!EnEdicion()) ListaDisponible(true);
}

// New rows get this window's community and the IndiceIdioma language as defaults.
void TfrmClientes::NuevaFila(DatasetEditable& ds) { NuevoPropietario(ds, comunidad_, IndiceIdioma); }

void TfrmClientes::DespuesDeInsertar() { edApeynom->setFocus(Qt::OtherFocusReason); }

bool TfrmClientes::Validar() {
    auto texto = [this](const char* c) { return qryDatos->valor(c).toString(); };
    // DatosPropietario gathers the text fields and the account read from the row.
    // ValidarPropietario may normalise the account and the country held in d.
    DatosPropietario d{texto("APEYNOM"), texto("DIRSIGLA"), texto("DIR"), texto("DIRNUM"), texto("POB"),
                       texto("PROVINCIA"), texto("PAIS"), texto("MAIL"), texto("IDIOMA"),
                       CuentaBancaria::DeFila([this](const QString& c) { return qryDatos->valor(c); })};
    auto falla = ValidarPropietario(d, RegionEmpresa.Pais);
    // What the checks normalised goes into the row, also when a later check fails.
    const CuentaBancaria antes = CuentaBancaria::DeFila([this](const QString& c) { return qryDatos->valor(c); });
    // Only values that changed are written back to the row.
    if (!(antes == d.cuenta)) d.cuenta.AFila(*qryDatos);
    if (texto("PAIS") != d.pais) qryDatos->setValor("PAIS", d.pais);
    // The owner number is checked only when the earlier checks pass, and a blank number skips the
    // occupancy query.
    if (!falla) falla = ComprobarNumeroPropietario(edCodigoCliente->text());
    if (!falla && !edCodigoCliente->text().trimmed().isEmpty()) {
        const int numero = edCodigoCliente->text().trimmed().toInt();
        // The row's own CODIGO is passed with the number, and the message fills in the number, for
        // example 15.
        if (NumeroPropietarioOcupado(comunidad_, numero, qryDatos->valor("CODIGO").toInt()))
            falla = AvisoCampo{"CODIGOCLIENTE", T(TextosPropietarios::kNumeroOcupado).arg(numero)};
    }
    // Refreshed before returning so normalised values show even when a check failed.
    dsDatos->refrescar();
    if (!falla) return true;
    MostrarMensaje(falla->texto, tmError, bmOk);
    // Focus goes to the control registered for the failing field.
    EnfocarCampo(falla->campo);
    return false;
}

void TfrmClientes::bPostClick() {
    if (!qryDatos->activo() || !EnEdicion()) return;
    PageControl1->setCurrentWidget(tsDatos);
    // Moving focus off the field being typed in ends its editing first, since Qt emits
    // editingFinished on focus loss.
    cbAgrupar->setFocus(Qt::OtherFocusReason);
    ConfirmarEdicionEnCurso();
    if (!Validar()) return;
    // Read before saving, because after GrabarPropietario the state is no longer Insertando.
    const bool nuevo = qryDatos->estado() == DatasetEditable::Estado::Insertando;
    try {
        qryDatos->setValor("APEYNOM", qryDatos->valor("APEYNOM").toString().trimmed());
        // Stores the notes' current line count with the row.
        qryDatos->setValor("OBSERVACIONES_LINEAS", edObservaciones->document()->lineCount());
        if (nuevo) {
            // The key comes from the CODCLIENTE generator in the window's transaction, and the
            // ledger account is derived from it. Both are set before the confirmation, so
            // answering No keeps them in the row.
            const qint64 clave = NuevaClave(dm->datos, dm->transacion, "CODCLIENTE");
            qryDatos->setValor("CUENTACONTA", CuentaContablePropietario(clave));
            qryDatos->setValor("CODIGO", QVariant(qlonglong(clave)));
        }
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    } catch (const std::range_error& e) {
        MostrarMensaje(QString::fromStdString(e.what()), tmError, bmOk);
        return;
    }
    // The list tab is enabled while the question is up and disabled again if the user declines.
    if (nuevo) ListaDisponible(true);
    if (MostrarMensaje(T(TextosEditor::kGrabar), tmConfirmacion, bmSi | bmNo) != mrSi) {
        if (nuevo) ListaDisponible(false);
        return;
    }
    try {
        GrabarPropietario(*qryDatos, dm->datos, dm->transacion);
    } catch (const ErrorBD& e) {
        // Nothing was written: the owner stays in edit with what was typed.
        if (qryDatos->estado() == DatasetEditable::Estado::Navegando && qryDatos->fila() >= 0) qryDatos->editar();
        if (nuevo) ListaDisponible(false);
        ActualizarBotones();
        // A unique-key violation is reported as an owner number already in use, quoting the typed
        // number.
        if (e.esClaveUnica())
            MostrarMensaje(T(TextosPropietarios::kNumeroOcupado).arg(edCodigoCliente->text().trimmed()), tmError, bmOk);
        else
            MostrarMensaje(T(TextosEditor::kErrorGrabar) + e.mensaje(), tmError, bmOk);
        return;
    }
    // The list's address column is computed by the select: read the rows again.
    try {
        // A failed reread is ignored, because the owner is already saved.
        RefrescarPorClave(*qryDatos, "CODIGO");
    } catch (const ErrorBD&) {
    }
    ActualizarBotones();
    // Refreshes the buttons and lower tabs for the saved row.
    DatosCambiados();
}

void TfrmClientes::bDeleteClick() {
    // Deletion needs the owners-deletion permission; without it the base handler is not reached.
    if (!ComprobarPermiso(Permiso::EliminarPropietarios)) return;
    TfrmHijoM::bDeleteClick();
}

// After a cancel the list tab is always re-enabled.
void TfrmClientes::DespuesDeCancelar() { ListaDisponible(true); }

void AbrirPropietariosDe(int comunidad, int propietario, bool porCodigo) {
    // The window is created without a parent and handed to AbrirModal together with the set-up
    // code.
    auto* w = new TfrmClientes;
    TfrmEditorRegistros::AbrirModal(w, [&] {
        w->AbrirComunidad(comunidad, propietario);
        // With porCodigo the globals are set from the given code after set-up, even when
        // CambiarComunidadPropietarios left them empty for an unknown community.
        if (porCodigo) {
            CodigoComunidadActual = QString::number(comunidad);
            NombreComunidadActual = DameNombreComunidad(comunidad);
        }
    });
}
