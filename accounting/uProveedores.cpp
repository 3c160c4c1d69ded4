/*
 * Implements the supplier editor and the service-type file, both on the record editor TfrmHijoM
 * with its editable dataset qryDatos and its field binder dsDatos, plus the service pickers and
 * the entry points that open them. The supplier editor spreads one supplier over tabs for data,
 * services, communities, notes, attached documents and a list, and abrirDetalles reloads the
 * dependent lists and the document folder whenever the row changes or a save ends. Services and
 * communities can be linked only to a stored supplier, which guardarAntes ensures by saving a
 * pending edit first. The main query can be narrowed to one service type, which servicioFiltro_
 * remembers for printing and inserting.
 */
#include "uProveedores.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "DatosLista.h"
#include "ErrorBD.h"
#include "ListaBaseSQL.h"
#include "ModeloDataset.h"
#include "PaginaDocumentacion.h"
#include "ValidarNif.h"
#include "uimprimir.h"
#include "uMunicipios.h"
#include "ucalculoIBAN.h"
#include "defines.h"
#include "entradas_documentos.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uBuscaProveedor.h"
#include "umensajes.h"
#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// A read-only grid that selects whole rows, bound to the given list.
QTableView* rejillaLista(QWidget* padre, DatosLista* d) {
    auto* g = new QTableView(padre);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    EnlazarRejilla(g, d);
    return g;
}

// The pages may not be switched while the row is being typed.
void protegerPaginas(QTabWidget* paginas, std::function<bool()> libre) {
    auto anterior = std::make_shared<int>(0);
    QObject::connect(paginas, &QTabWidget::currentChanged, paginas, [paginas, libre, anterior](int i) {
        if (i != *anterior && !libre()) {
            QSignalBlocker b(paginas);
            paginas->setCurrentIndex(*anterior);
            return;
        }
        *anterior = i;
    });
}
}  // namespace

TfrmProveedores::TfrmProveedores(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmProveedores");
    setWindowTitle(T(TextosProveedores::kTitulo));
    resize(900, 620);
    // The four statements and the key CODIGO tell the dataset how to read, insert, update and
    // delete suppliers.
    qryDatos->setSelectSql(SqlProveedores::kSelect);
    qryDatos->setInsertSql(SqlProveedores::kInsert);
    qryDatos->setModifySql(SqlProveedores::kModify);
    qryDatos->setDeleteSql(SqlProveedores::kDelete);
    qryDatos->setCampoClave("CODIGO");

    PageControl1 = new QTabWidget(Panel3);
    (new QVBoxLayout(Panel3))->addWidget(PageControl1);
    tsDatos = new QWidget(PageControl1);
    PageControl1->addTab(tsDatos, "Datos");
    auto* f = new QFormLayout(tsDatos);
    // Creates an edit named "ed" plus the field name, binds it to that field (upper case unless
    // another case is given) and adds a labelled row; those object names are what findChild looks
    // for below.
    auto texto = [&](const char* campo, const char* etiqueta, EnlaceCampos::Caso c = EnlaceCampos::Caso::Mayusculas) {
        auto* e = new QLineEdit(tsDatos);
        e->setObjectName(QString("ed") + campo);
        dsDatos->texto(e, campo, c);
        f->addRow(T(etiqueta), e);
        return e;
    };
    auto* codigo = new QLineEdit(tsDatos);
    codigo->setReadOnly(true);
    dsDatos->texto(codigo, "CODIGO");
    f->addRow(T("Código"), codigo);
    texto("EMPRESA", "Empresa");
    auto* edCif = texto("CIF", "Cif");
    btnLetra = new QPushButton("Letra", tsDatos);
    f->addRow(QString(), btnLetra);
    texto("CONTACTO", "Contacto");
    texto("DOMICILIO", "Dirección");
    texto("POBLACION", "Población");
    auto* btnMunicipio = new QPushButton("...", tsDatos);
    f->addRow(QString(), btnMunicipio);
    auto* edPostal = texto("CODPOSTAL", "Código postal");
    // In Spain a postal code is five digits (a "-" allowed).
    if (RegionEmpresa.Pais == T("España"))
        edPostal->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9-]{0,5}"), edPostal));
    texto("PROVINCIA", "Provincia");
    texto("TELEFONO", "Teléfono");
    texto("FAX", "Fax");
    texto("MOVIL", "Móvil");
    texto("EMAIL", "Mail", EnlaceCampos::Caso::Minusculas);
    btnMail = new QPushButton("Envia un correo electrónico", tsDatos);
    f->addRow(QString(), btnMail);
    texto("WWW", "Web", EnlaceCampos::Caso::Minusculas);
    auto* cuenta = new QHBoxLayout;
    // The six account parts share one row of the form, each named "ed" plus its field so it can be
    // found again by name.
    for (const char* c : {"IBAN", "BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3"}) {
        auto* e = new QLineEdit(tsDatos);
        e->setObjectName(QString("ed") + c);
        dsDatos->texto(e, c, EnlaceCampos::Caso::Mayusculas);
        cuenta->addWidget(e);
    }
    f->addRow("Cuenta bancaria", cuenta);
    auto* btnIban = new QPushButton("Calcular el IBAN a partir de un número de cuenta (ccc)", tsDatos);
    f->addRow(QString(), btnIban);
    // Bank, branch and account groups take digits only; the last group 4 of them for a
    // Spanish IBAN and up to 10 otherwise.
    for (const char* c : {"BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3"}) {
        auto* e = findChild<QLineEdit*>(QString("ed") + c);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    }
    // The length allowed for the last group is recalculated from the dataset's IBAN both when the
    // IBAN box is left and when the row changes, so moving to another supplier applies that
    // supplier's limit.
    auto longitudCuenta3 = [this] {
        findChild<QLineEdit*>("edCUENTA3")->setMaxLength(LongitudCuenta3(qryDatos->valor("IBAN").toString()));
    };
    connect(findChild<QLineEdit*>("edIBAN"), &QLineEdit::editingFinished, this, longitudCuenta3);
    connect(qryDatos, &DatasetEditable::filaCambiada, this, longitudCuenta3);
    // An empty province means the search was cancelled. Province and town are cut to 50 and 30
    // characters, written straight into the dataset, and the binder is refreshed so the edits show
    // them; focus then moves to the postal code.
    connect(btnMunicipio, &QPushButton::clicked, this, [this] {
        QString provincia, municipio, pais;
        BuscarMunicipio(provincia, municipio, pais);
        if (provincia.isEmpty()) return;
        qryDatos->setValor("PROVINCIA", provincia.left(50));
        qryDatos->setValor("POBLACION", municipio.left(30));
        dsDatos->refrescar();
        EnfocarCampo("CODPOSTAL");
    });
    // The control digits and account number are joined and split into the three groups by
    // RepartirGruposCuenta; all six fields are written before a single binder refresh.
    connect(btnIban, &QPushButton::clicked, this, [this] {
        QString iban, banco, sucursal, dc, numero;
        bool aceptada = false;
        AbrirCalculoIban(iban, banco, sucursal, dc, numero, aceptada, this);
        if (!aceptada) return;
        CuentaProveedor c;
        RepartirGruposCuenta(dc + numero, c);
        for (auto [campo, valor] : {std::pair{"IBAN", iban}, {"BANCO", banco}, {"SUCURSAL", sucursal},
                                    {"CUENTA1", c.cuenta1}, {"CUENTA2", c.cuenta2}, {"CUENTA3", c.cuenta3}})
            qryDatos->setValor(campo, valor);
        dsDatos->refrescar();
    });
    texto("CUENTA_AMERICA", "Cuenta");
    auto* en347 = new QCheckBox("Incluir en el modelo 347", tsDatos);
    dsDatos->casilla(en347, "EN_347");
    f->addRow(QString(), en347);

    tsServicios = new QWidget(PageControl1);
    PageControl1->addTab(tsServicios, "Servicios que suministra");
    auto* ls = new QVBoxLayout(tsServicios);
    qryServicios = new DatosLista(dm->datos, dm->transacion, this);
    qryServicios->setSql(SqlProveedores::kServicios);
    grServicios = rejillaLista(tsServicios, qryServicios);
    ls->addWidget(grServicios);
    auto* bs = new QHBoxLayout;
    btnNuevoServicio = new QPushButton("Nuevo Servicio", tsServicios);
    btnEliminaServicio = new QPushButton("Elimina el servicio", tsServicios);
    bs->addWidget(btnNuevoServicio);
    bs->addWidget(btnEliminaServicio);
    bs->addStretch();
    ls->addLayout(bs);

    tsComunidades = new QWidget(PageControl1);
    PageControl1->addTab(tsComunidades, "Comunidades con las que trabaja");
    auto* lc = new QVBoxLayout(tsComunidades);
    qryComunidades = new DatosLista(dm->datos, dm->transacion, this);
    qryComunidades->setSql(SqlProveedores::kComunidades);
    grComunidades = rejillaLista(tsComunidades, qryComunidades);
    lc->addWidget(grComunidades);
    auto* bc = new QHBoxLayout;
    btnAnadirComunidad = new QPushButton(T("Añadir una comunidad"), tsComunidades);
    btnEliminarComunidad = new QPushButton("Eliminar la comunidad", tsComunidades);
    bc->addWidget(btnAnadirComunidad);
    bc->addWidget(btnEliminarComunidad);
    bc->addStretch();
    lc->addLayout(bc);

    tsObservaciones = new QWidget(PageControl1);
    PageControl1->addTab(tsObservaciones, "Observaciones");
    auto* memo = new QPlainTextEdit(tsObservaciones);
    dsDatos->memo(memo, "OBERVACIONES");
    (new QVBoxLayout(tsObservaciones))->addWidget(memo);

    pgDocumentacion = new PaginaDocumentacion(T("Documentación adjunta al proveedor"), QString(), PageControl1);
    PageControl1->addTab(pgDocumentacion, T("Documentación Adjunta"));

    tsLista = new QWidget(PageControl1);
    PageControl1->addTab(tsLista, "Listado");
    auto* ll = new QVBoxLayout(tsLista);
    grLista = new QTableView(tsLista);
    grLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grLista->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list tab shows the same dataset as the data tab, so a click there moves the current
    // supplier for every page and a double click also opens the data page.
    auto* modelo = new ModeloDataset(*qryDatos, grLista);
    modelo->agregarColumna("EMPRESA", "Empresa", ModeloDataset::Tipo::Texto, true);
    modelo->agregarColumna("CIF", "Cif", ModeloDataset::Tipo::Texto, true);
    modelo->agregarColumna("TELEFONO", T("Teléfono"), ModeloDataset::Tipo::Texto, true);
    modelo->agregarColumna("MOVIL", T("Móvil"), ModeloDataset::Tipo::Texto, true);
    grLista->setModel(modelo);
    ll->addWidget(grLista);
    lbPie = new QLabel(tsLista);
    ll->addWidget(lbPie);
    connect(grLista, &QTableView::clicked, this, [this](const QModelIndex& i) { qryDatos->irA(i.row()); });
    connect(grLista, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        qryDatos->irA(i.row());
        PageControl1->setCurrentWidget(tsDatos);
    });
    // Page switches are refused while a row is being inserted or edited.
    protegerPaginas(PageControl1, [this] { return !EnEdicion(); });

    connect(qryDatos, &DatasetEditable::filaCambiada, this, [this] { abrirDetalles(); });
    // The footer shows the number of rows each time the data changes, so a service filter shows
    // its own count.
    connect(qryDatos, &DatasetEditable::datosCambiados, this,
            [this] { lbPie->setText(QString::number(qryDatos->numFilas())); });
    // A pending edit is saved first; the picker fills `campo` with the chosen service code.
    connect(btnNuevoServicio, &QPushButton::clicked, this, [this] {
        if (!guardarAntes()) return;
        QString campo = "codigo";
        if (TfrmSelecServicio::DameCampo(campo)) NuevoServicio(campo.toInt());
    });
    connect(btnEliminaServicio, &QPushButton::clicked, this, [this] {
        if (qryServicios->fila() < 0) return;
        if (MostrarMensaje(T(kPreguntaEliminar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
        // The lists are reloaded only when the deletion succeeded.
        if (Proteger([&] { EliminarServicioProveedor(qryServicios->valor("CODIGO").toInt()); })) abrirDetalles();
    });
    connect(btnAnadirComunidad, &QPushButton::clicked, this, [this] {
        if (!guardarAntes()) return;
        QString campo = "CODIGO";
        bool aceptado = false;
        BuscarComunidad(campo, aceptado);
        if (aceptado) AnadirComunidad(campo.toInt());
    });
    connect(btnEliminarComunidad, &QPushButton::clicked, this, [this] {
        if (qryComunidades->fila() < 0) return;
        if (MostrarMensaje(T(kPreguntaEliminar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
        if (Proteger([&] { EliminarComunidadProveedor(qryComunidades->valor("CODIGO").toInt()); })) abrirDetalles();
    });
    // Acts only while editing and with a non-empty tax code, replacing it with ValidarNif's
    // Relleno2 for the company's country. The edit is set directly as well, since the value was
    // written to the dataset and not typed.
    connect(btnLetra, &QPushButton::clicked, this, [this, edCif] {
        const QString cif = qryDatos->valor("CIF").toString().trimmed();
        if (cif.isEmpty() || !EnEdicion()) return;
        qryDatos->setValor("CIF", ValidarNif(cif, RegionEmpresa.Pais).Relleno2);
        edCif->setText(qryDatos->valor("CIF").toString());
    });
    // Enabled when either the account chooser or the direct mail entry exists; EnviarMail decides
    // between them.
    btnMail->setEnabled(Entradas::AbrirMailDestinatario.disponible() || Entradas::SeleccionarCuentaMail.disponible());
    connect(btnMail, &QPushButton::clicked, this, [this] { EnviarMail(); });

    pmBuscar = new QMenu(this);
    // The dataset is moved to the chosen supplier when the search is accepted; a filter in place
    // is kept.
    pmBuscar->addAction("Localizar proveedor", this, [this] {
        QString campo = "CODIGO";
        bool aceptado = false;
        BuscarProveedor(campo, aceptado);
        if (aceptado) qryDatos->localizar("CODIGO", campo.toInt());
    });
    pmBuscar->addAction("Filtrar proveedor por tipo de servicio", this, [this] {
        QString campo = "CODIGO";
        if (AbrirBuscaServicio(campo)) FiltrarPorServicio(campo.toInt());
    });
    // Reopens the full list without locating a supplier, which also clears a service filter.
    pmBuscar->addAction("Anular Filtro", this, [this] { Proteger([this] { Abrir(); }); });
    connect(bBuscar, &QAction::triggered, this, [this] { pmBuscar->popup(QCursor::pos()); });
    pmImprimir = new QMenu(this);
    pmImprimir->addAction("Listado de proveedores", this, [this] { Imprimir(Impresion::Lista); });
    pmImprimir->addAction("Listado de proveedores de una comunidad", this, [this] {
        QString campo = "CODIGO";
        bool aceptado = false;
        BuscarComunidad(campo, aceptado);
        if (aceptado) Imprimir(Impresion::Comunidad, campo.toInt());
    });
    pmImprimir->addAction("Imprimir la ficha del proveedor", this, [this] { Imprimir(Impresion::Ficha); });
    connect(bimprimir, &QAction::triggered, this, [this] { pmImprimir->popup(QCursor::pos()); });
}

namespace {
// Runs one statement with at most one bound parameter (none when the name is empty), copies its
// rows into a TablaInforme and closes the query, so the table can be used after the query is gone.
std::shared_ptr<TablaInforme> filas(const QString& sql, const QString& parametro = {}, const QVariant& valor = {}) {
    Consulta q(dm->datos, dm->transacion, sql);
    if (!parametro.isEmpty()) q.bind(parametro, valor);
    FuenteConsulta f(q);
    auto t = TablaInforme::copiar(f);
    q.close();
    return t;
}
}  // namespace

// The suppliers printed depend on the mode: the list follows any service filter, the community
// mode lists that community's suppliers, and the file card uses the current one. A card with no
// current supplier (0) finds no rows and gets the "no records" message. The associated active
// communities are always those of the current supplier. True only when the preview reports it was
// shown; false with no rows or on an error.
bool TfrmProveedores::Imprimir(Impresion modo, int comunidad) {
    bool hecho = false;
    Proteger([&] {
        std::shared_ptr<TablaInforme> proveedores;
        const int actual = ProveedorActual();
        if (modo == Impresion::Lista)
            proveedores = servicioFiltro_ > 0 ? filas(SqlProveedores::kPorServicio, "CODSERVICIO", servicioFiltro_)
                                              : filas(SqlProveedores::kSelect);
        else if (modo == Impresion::Comunidad)
            proveedores = filas(SqlProveedores::kPorComunidad, "CODCOMUNIDAD", comunidad);
        else
            proveedores = filas(SqlProveedores::kSelectUno, "CODIGO", actual);
        if (proveedores->numFilas() == 0) {
            MostrarMensaje(T(TextosProveedores::kSinRegistros), tmConfirmacion, bmOk);
        } else {
            TfrmImprimir imp;
            imp.Publicar("fsProveedorDes", proveedores);
            // The three tables are published under the names fsProveedorDes, fsEmpresaDes and
            // fsComAsoc for the report chosen below.
            imp.Publicar("fsEmpresaDes", filas("SELECT * FROM EMPRESA"));
            imp.Publicar("fsComAsoc",
                         filas("SELECT A.CODPROVEEDOR, A.CODCOMUNIDAD, C.NOMBRE, C.NIF FROM PROVEEDORES_COMASOC A "
                               "JOIN COMUNIDAD C ON C.CODIGO = A.CODCOMUNIDAD WHERE A.CODPROVEEDOR = :P AND "
                               "C.ACTIVA = 'S' ORDER BY C.NOMBRE",
                               "P", actual));
            hecho = imp.Mostrar(modo == Impresion::Ficha ? "proveedor" : "proveedores", this);
        }
        // The suppliers of a community were printed: the list is all suppliers again.
        if (modo == Impresion::Comunidad) Abrir(actual);
    });
    return hecho;
}

// Clears the service filter, restores the full statement and reopens; with codigo 0 the dataset
// stays where the opening put it. Not wrapped in Proteger: errors reach the caller, as
// AbrirNuevoProveedor relies on.
void TfrmProveedores::Abrir(int codigo) {
    servicioFiltro_ = 0;
    qryDatos->close();
    qryDatos->setSelectSql(SqlProveedores::kSelect);
    AbrirDatos();
    if (codigo > 0) qryDatos->localizar("CODIGO", codigo);
    abrirDetalles();
}

// The statement is swapped for the per-service one with its parameter bound, and the service is
// remembered so printing and inserting know a filter is on.
void TfrmProveedores::FiltrarPorServicio(int servicio) {
    Proteger([&] {
        qryDatos->close();
        qryDatos->setSelectSql(SqlProveedores::kPorServicio);
        qryDatos->bind("CODSERVICIO", servicio);
        servicioFiltro_ = servicio;
        AbrirDatos();
        abrirDetalles();
    });
}

// 0 for a closed or empty dataset and for a new row not yet stored, so links and cards never go to
// an unsaved supplier.
int TfrmProveedores::ProveedorActual() const {
    if (!qryDatos->activo() || qryDatos->vacio() || qryDatos->estado() == DatasetEditable::Estado::Insertando) return 0;
    return qryDatos->valor("CODIGO").toInt();
}

void TfrmProveedores::abrirDetalles() {
    // Unlike ProveedorActual, this reads CODIGO even on a row being inserted. With 0 the document
    // folder is cleared and both lists are opened with 0 bound.
    const int p = qryDatos->activo() && !qryDatos->vacio() ? qryDatos->valor("CODIGO").toInt() : 0;
    pgDocumentacion->setCarpeta(p > 0 ? CarpetaProveedor(p) : QString());
    pgDocumentacion->Mostrar();
    Proteger([&] {
        for (DatosLista* d : {qryServicios, qryComunidades}) {
            d->close();
            d->bind("CODPROVEEDOR", p);
            d->open();
        }
        // The visible columns and titles are set after the lists are opened again.
        qryServicios->origen()->mostrarSolo({"CODSERVICIO", "DESCRIPCION"});
        qryServicios->origen()->setTitulo("CODSERVICIO", T("Código"));
        qryServicios->origen()->setTitulo("DESCRIPCION", T("Descripción del servicio"));
        qryComunidades->origen()->mostrarSolo({"CODCOMUNIDAD", "NOMBRE", "NIF"});
        qryComunidades->origen()->setTitulo("CODCOMUNIDAD", T("Código"));
        qryComunidades->origen()->setTitulo("NOMBRE", "Nombre de la comunidad");
        qryComunidades->origen()->setTitulo("NIF", "Cif");
    });
}

// The data page is shown first so a failing field can be seen. An ErrorProveedor from
// PrepararGrabarProveedor becomes the single returned error; other exceptions are not caught here.
QVector<ErrorCampo> TfrmProveedores::Comprobar() {
    PageControl1->setCurrentWidget(tsDatos);
    try {
        PrepararGrabarProveedor(*qryDatos, qryDatos->estado() == DatasetEditable::Estado::Insertando);
    } catch (const ErrorProveedor& e) {
        return {ErrorCampo{e.campo(), e.texto(), e.tipo()}};
    }
    return {};
}

// The initial values of a new supplier come from NuevoProveedor.
void TfrmProveedores::NuevaFila(DatasetEditable& ds) { NuevoProveedor(ds); }

// With a service filter on and no pending edit, the full list is reopened first so the new
// supplier is added to it; if reopening fails, nothing is inserted.
void TfrmProveedores::bInsertClick() {
    if (servicioFiltro_ > 0 && !EnEdicion() && !Proteger([this] { Abrir(); })) return;
    TfrmHijoM::bInsertClick();
}

void TfrmProveedores::DespuesDeInsertar() {
    PageControl1->setCurrentWidget(tsDatos);
    EnfocarCampo("EMPRESA");
}

void TfrmProveedores::DespuesDeGrabar() {
    Aceptado = true;
    abrirDetalles();
}

// Refuses, with a message, when the dataset is closed or is empty with no edit pending. A pending
// edit is checked and saved, and Aceptado then tells the caller that something was stored. The
// result also requires a stored supplier, so a new row that failed to save gives false.
bool TfrmProveedores::guardarAntes() {
    if (!qryDatos->activo() || (qryDatos->vacio() && !EnEdicion())) {
        MostrarMensaje(T(TextosProveedores::kGrabarPrimero), tmInformacion, bmOk);
        return false;
    }
    if (EnEdicion()) {
        if (!PasaComprobaciones()) return false;
        if (!GrabarFila()) return false;
        Aceptado = true;
    }
    return ProveedorActual() > 0;
}

// Calls guardarAntes again even after the click handler did; with nothing pending it just checks
// that a stored supplier is current. False on any failure, with the lists left as they were.
bool TfrmProveedores::NuevoServicio(int servicio) {
    if (!guardarAntes()) return false;
    const int p = ProveedorActual();
    if (!Proteger([&] { AnadirServicioProveedor(p, servicio); })) return false;
    abrirDetalles();
    return true;
}

// A false result from AnadirComunidadProveedor means the community was already linked: a notice is
// shown and the lists are reloaded anyway.
bool TfrmProveedores::AnadirComunidad(int comunidad) {
    if (!guardarAntes()) return false;
    const int p = ProveedorActual();
    bool anadida = false;
    if (!Proteger([&] { anadida = AnadirComunidadProveedor(p, comunidad); })) return false;
    if (!anadida) MostrarMensaje(T(TextosProveedores::kComunidadYaAsociada), tmInformacion, bmOk);
    abrirDetalles();
    return anadida;
}

// An empty address gives a notice. When the account chooser exists, cancelling it stops here and
// the outlook choice opens a mailto link through the desktop; otherwise, or for other accounts,
// the direct mail entry is used when it exists. With neither entry nothing happens.
void TfrmProveedores::EnviarMail() {
    const QString mail = qryDatos->valor("EMAIL").toString().trimmed();
    if (mail.isEmpty()) {
        MostrarMensaje(T(TextosProveedores::kSinMail), tmInformacion, bmOk);
        return;
    }
    if (Entradas::SeleccionarCuentaMail.disponible()) {
        const Entradas::ProgramaCorreo p = Entradas::SeleccionarCuentaMail();
        if (!p.aceptado) return;
        if (p.outlook) {
            QDesktopServices::openUrl(MailtoProveedor(mail));
            return;
        }
    }
    if (Entradas::AbrirMailDestinatario.disponible()) Entradas::AbrirMailDestinatario(mail);
}

// ---- Service-type pickers ---------------------------------------------------------------

TfrmSelecServicio::TfrmSelecServicio(bool porCodigo, QWidget* parent) : TTfrmBuscar(parent), porCodigo_(porCodigo) {
    // `porCodigo` orders the list by code, otherwise by description, and selects the matching
    // caption.
    setWindowTitle(porCodigo ? "Servicio de proveedores" : "Selecciona el servicio");
    qrybuscar->setSql(porCodigo ? "SELECT CODIGO, DESCRIPCION FROM PROVEEDORES_SERVICIOS ORDER BY CODIGO"
                                : "SELECT CODIGO, DESCRIPCION FROM PROVEEDORES_SERVICIOS ORDER BY DESCRIPCION");
    qrybuscar->setCampoClave("CODIGO");
    ModeloConsulta* o = qrybuscar->origen();
    o->setTitulo("CODIGO", T("Código"));
    o->setTitulo("DESCRIPCION", T("Descripción"));
}

void TfrmSelecServicio::FormShow() {
    CamposBuscar = TCampos{};
    // The first search field follows the list's order: code first when ordered by code,
    // description first otherwise.
    if (porCodigo_) {
        CamposBuscar[0] = {"CODIGO", "Codigo"};
        CamposBuscar[1] = {"DESCRIPCION", T("Descripción")};
    } else {
        CamposBuscar[0] = {"DESCRIPCION", "Descipcion"};
        CamposBuscar[1] = {"CODIGO", "Codigo"};
    }
    TTfrmBuscar::FormShow();
}

// The picker is a local freed on return; callers pass a field name in `campo` and read the chosen
// code from it when the result is true.
bool TfrmSelecServicio::DameCampo(QString& campo) {
    TfrmSelecServicio f;
    return f.Elegir(campo);
}

bool AbrirBuscaServicio(QString& campo) {
    TfrmBuscaServicio f(true);
    return f.Elegir(campo);
}

// ---- Service-type file ------------------------------------------------------------------

TfrmProveedor_ser::TfrmProveedor_ser(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmProveedor_ser");
    setWindowTitle(T(TextosProveedores::kTituloServicios));
    // The search and print actions of the record editor are hidden for service types.
    for (QAction* a : {bBuscar, bimprimir}) a->setVisible(false);
    qryDatos->setSelectSql(SqlProveedores::kServiciosTipo);
    qryDatos->setInsertSql(SqlProveedores::kServicioInsert);
    qryDatos->setModifySql(SqlProveedores::kServicioModify);
    qryDatos->setDeleteSql(SqlProveedores::kServicioDelete);
    qryDatos->setCampoClave("CODIGO");
    PageControl1 = PaginasDatosYLista(Panel3, "Servicio", tsDatos, "tsLista", "Listado de Sevicios", tsLista);
    auto* f = new QFormLayout(tsDatos);
    auto* codigo = new QLineEdit(tsDatos);
    codigo->setReadOnly(true);
    dsDatos->texto(codigo, "CODIGO");
    f->addRow(T("Código"), codigo);
    edDescripcion = new QLineEdit(tsDatos);
    dsDatos->texto(edDescripcion, "DESCRIPCION", EnlaceCampos::Caso::Mayusculas);
    f->addRow(T("Descripción"), edDescripcion);
    auto* l = new QVBoxLayout(tsLista);
    edBuscar = new QLineEdit(tsLista);
    l->addWidget(edBuscar);
    auto* g = new QTableView(tsLista);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* m = new ModeloDataset(*qryDatos, g);
    m->agregarColumna("CODIGO", T("Código"), ModeloDataset::Tipo::Entero, true);
    m->agregarColumna("DESCRIPCION", "Descripcion", ModeloDataset::Tipo::Texto, true);
    g->setModel(m);
    l->addWidget(g);
    connect(g, &QTableView::clicked, this, [this](const QModelIndex& i) { qryDatos->irA(i.row()); });
    connect(g, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        qryDatos->irA(i.row());
        PageControl1->setCurrentWidget(tsDatos);
    });
    // textEdited fires only on the user's typing, so clearing the box in NuevaFila does not run a
    // search.
    connect(edBuscar, &QLineEdit::textEdited, this, [this](const QString& t) { Buscar(t); });
    protegerPaginas(PageControl1, [this] { return !EnEdicion(); });
}

// A blank pattern from PatronServicio restores the full list; otherwise the search statement is
// used with the pattern bound to DESCRIPCION.
void TfrmProveedor_ser::Buscar(const QString& texto) {
    const QString patron = PatronServicio(texto);
    Proteger([&] {
        qryDatos->close();
        qryDatos->setSelectSql(patron.isEmpty() ? SqlProveedores::kServiciosTipo : SqlProveedores::kServiciosBusca);
        if (!patron.isEmpty()) qryDatos->bind("DESCRIPCION", patron);
        AbrirDatos();
    });
}

// ComprobarServicio gives a message only when the description is not valid; the data page is then
// shown and that message is returned for DESCRIPCION.
QVector<ErrorCampo> TfrmProveedor_ser::Comprobar() {
    if (const auto f = ComprobarServicio(qryDatos->valor("DESCRIPCION").toString())) {
        PageControl1->setCurrentWidget(tsDatos);
        return {ErrorCampo{"DESCRIPCION", *f, tmConfirmacion}};
    }
    return {};
}

// The search box is cleared and the data page shown, and the new row gets its code from NuevaClave
// under COD_PROVEEDORES_SERV.
void TfrmProveedor_ser::NuevaFila(DatasetEditable& ds) {
    edBuscar->clear();
    PageControl1->setCurrentWidget(tsDatos);
    ds.setValor("CODIGO", int(NuevaClave(dm->datos, dm->transacion, "COD_PROVEEDORES_SERV")));
}

// ---- Entries ----------------------------------------------------------------------------

void AbrirProveedorCodigo(int codigo) {
    // The editor is opened modally with Abrir(codigo) as its first step, so a positive code starts
    // on that supplier.
    auto* w = new TfrmProveedores;
    TfrmEditorRegistros::AbrirModal(w, [w, codigo] { w->Abrir(codigo); });
}

void AbrirProveedores() { AbrirProveedorCodigo(0); }

// A database error while opening deletes the window and shows its message. Otherwise an insertion
// is started and the window runs; the result counts only when Aceptado is set and a stored
// supplier is current, whose code is then returned. The dataset is closed before the window is
// deleted.
bool AbrirNuevoProveedor(int& codigo) {
    auto* w = new TfrmProveedores;
    try {
        w->Abrir();
    } catch (const ErrorBD& e) {
        delete w;
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return false;
    }
    w->bInsertClick();
    w->Ejecutar();
    const bool aceptado = w->Aceptado && w->ProveedorActual() > 0;
    if (aceptado) codigo = w->ProveedorActual();
    w->qryDatos->close();
    delete w;
    return aceptado;
}

// The service-type file opens modally with no initial step.
void AbrirServiciosProveedorTabla() { TfrmEditorRegistros::AbrirModal(new TfrmProveedor_ser); }
