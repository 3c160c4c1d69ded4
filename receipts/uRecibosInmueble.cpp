/*
 * Shows the owners and properties of one community in a list searched by the owner's name and, for
 * a chosen row, the receipts of that owner in that community. Tfrmlistado reopens its query with a
 * new name pattern on every keystroke, and its button passes the row's client, property, name and
 * community to AbrirRecibosInmueble. TfrmRecibosInmueble lists that owner's receipts, colours them
 * by state and hands payments, segregation, printing, deletion, history, mail and judicial actions
 * to an AccionesRecibo. That object calls back through ReciboActual and Reabrir to learn the
 * current receipt and to refresh the list. Both dialogs are modal, built on the stack by their
 * Abrir functions.
 */
#include "uRecibosInmueble.h"
#include "ComunListados.h"
#include "ComunVentanas.h"
#include "entradas_documentos.h"
#include "DatosLista.h"
#include "ExportarInforme.h"
#include "ModeloConsulta.h"
#include "entradas_recibos.h"
#include "moduloDatos.h"
#include "uControlCaja.h"
#include "uGeneraRecibo.h"
#include "umensajes.h"
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Turns the UTF-8 literals of this file, some with accented letters such as "Año", into QString.
QString T(const char* s) { return QString::fromUtf8(s); }

// Properties joined to their owners. Tfrmlistado appends the name filter to this with AND, so a
// row must match both the community and the pattern.
const char* kSqlPropiedades =
    "SELECT I.*, C.APEYNOM, C.NIF, C.CODIGOCLIENTE FROM INMUEBLES I, CLIENTES C "
    "WHERE I.CODCOMUNIDAD = :CODCOMUNIDAD AND I.CODCLIENTE = C.CODIGO";

// Hides every field of the opened query, then shows and titles only those listed in vistas, so any
// column left out of the list stays hidden. It is called on each open because each reopen rebuilds
// the field list.
void titulos(ModeloConsulta* o, const QStringList& campos, const QList<QPair<const char*, const char*>>& vistas) {
    for (const QString& c : campos) o->setVisible(c, false);
    for (const auto& [c, t] : vistas) {
        o->setVisible(c, true);
        o->setTitulo(c, T(t));
    }
}
}  // namespace

// ---- Owners and properties ------------------------------------------------------------------

Tfrmlistado::Tfrmlistado(int com, QWidget* parent) : QDialog(parent), comunidad(com) {
    setWindowTitle("Propietarios y propiedades de la comunidad");
    resize(900, 550);
    auto* v = new QVBoxLayout(this);
    edBuscar = new QLineEdit(this);
    edBuscar->setPlaceholderText("Apellidos y Nombre");
    v->addWidget(edBuscar);
    qryDatos = new DatosLista(dm->datos, dm->transacion, this);
    qryDatos->setSql(QString::fromUtf8(kSqlPropiedades) + " AND C.APEYNOM LIKE :PATRON");
    qryDatos->setCampoClave("CODIGO");
    // Each Buscar closes and reopens the list, so the titles and hidden columns are applied again
    // on every open.
    connect(qryDatos, &DatosLista::abierta, this, [this] {
        titulos(qryDatos->origen(), qryDatos->campos(),
                {{"CODIGOCLIENTE", "Codigo"}, {"APEYNOM", "Apellidos y Nombre"}, {"DEPARTAMENTO", "Propiedad"},
                 {"BANCO", "Banco"}, {"SUCURSAL", "Sucursal"}, {"DC", "Dc"}, {"CUENTA", "Cuenta"},
                 {"EUROIMPORTE", "Cuota"}});
    });
    grTabla = RejillaLectura(this, qryDatos);
    v->addWidget(grTabla);
    auto* h = new QHBoxLayout;
    btnGenera = new QPushButton("Genera Recibo individual", this);
    btnCerrar = new QPushButton("&Cerrar", this);
    h->addStretch();
    h->addWidget(btnGenera);
    h->addWidget(btnCerrar);
    v->addLayout(h);
    // Every change of the text runs a new search, wrapped in Proteger like the first one below.
    connect(edBuscar, &QLineEdit::textChanged, this, [this](const QString& t) { Proteger([&] { Buscar(t); }); });
    connect(btnGenera, &QPushButton::clicked, this, &Tfrmlistado::GeneraClick);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    // An empty text becomes the pattern "%%", so the window opens with every property of the
    // community that has an owner.
    Proteger([&] { Buscar({}); });
    edBuscar->setFocus();
}

void Tfrmlistado::Buscar(const QString& texto) {
    qryDatos->close();
    qryDatos->bind("CODCOMUNIDAD", comunidad);
    // The text is trimmed and uppercased, then wrapped in wildcards: " garcia " becomes
    // "%GARCIA%".
    qryDatos->bind("PATRON", "%" + texto.trimmed().toUpper() + "%");
    qryDatos->open();
}

void Tfrmlistado::GeneraClick() {
    // With no open list or no current row there is nothing to generate for; an empty list here
    // means no property has an owner yet, which is what the message asks the user to fix.
    if (!qryDatos->activo() || qryDatos->fila() < 0) {
        MostrarMensaje(T("Debe realizar la división de la comunidad y asignar los \r\npropietarios"), tmAtencion, bmOk);
        return;
    }
    // CODIGO is the property's own code and CODCLIENTE its owner's, both taken from the current
    // row.
    AbrirRecibosInmueble(qryDatos->valor("CODCLIENTE").toInt(), qryDatos->valor("CODIGO").toInt(),
                         qryDatos->valor("APEYNOM").toString().trimmed(), qryDatos->valor("CODCOMUNIDAD").toInt());
}

void AbrirPropietariosPropiedades(int comunidad) {
    Tfrmlistado f(comunidad);
    f.exec();
}

// ---- Receipts of an owner --------------------------------------------------------------------

TfrmRecibosInmueble::TfrmRecibosInmueble(int cliente, int inmueble, const QString& apeynom, int com, QWidget* parent)
    : QDialog(parent), codigoCliente(cliente), codigoInmueble(inmueble), comunidad(com), cApeynom(apeynom) {
    // The owner's name given by the caller goes into the title as it is.
    setWindowTitle("Listado de Recibos del Propietario " + apeynom);
    resize(1000, 600);
    auto* v = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    v->addWidget(barra);
    qryDatos = new DatosLista(dm->datos, dm->transacion, this);
    // Through the owner's index alone ("+ 0" on the community, which the owner already implies).
    qryDatos->setSql("SELECT V.*, TRIM(COALESCE(V.IBAN, '') || ' ' || COALESCE(V.BANCO, '') || ' ' || "
                     "COALESCE(V.SUCURSAL, '') || ' ' || COALESCE(V.CUENTA1, '') || ' ' || COALESCE(V.CUENTA2, '') || "
                     "' ' || COALESCE(V.CUENTA3, '')) AS CUENTA_IBAN FROM VOLUNTA V WHERE V.CODCLIENTE = :CODCLIENTE "
                     "AND V.CODCOMUNIDAD + 0 = :CODCOMUNIDAD ORDER BY V.CODRECAUDACION DESC");
    qryDatos->setCampoClave("CODRECAUDACION");
    // Runs on each open, so the columns and colours are set again whenever Reabrir reloads the
    // list.
    connect(qryDatos, &DatosLista::abierta, this, [this] {
        ModeloConsulta* o = qryDatos->origen();
        titulos(o, qryDatos->campos(),
                {{"APEYNOM", "Pagador"}, {"DEPARTAMENTO", "Propiedad"}, {"MESEMISION", "Mes"}, {"ANOEMISION", "Año"},
                 {"REFRECIBO", "Referencia"}, {"CUENTA_IBAN", "Cuenta bancaria"}, {"EUROIMPORTE", "Importe"},
                 {"AEUROIMPORTE", "Pagado"}});
        // ColorearRecibos colours the rows by receipt state; the legend added below names each
        // colour.
        ColorearRecibos(*o);
    });
    grTabla = RejillaLectura(this, qryDatos);
    v->addWidget(grTabla);
    v->addWidget(new QLabel(T("<span style='color:red'>Pendiente</span>  <span style='color:black'>Pagado</span>  "
                              "<span style='color:darkgreen'>Reclamado Judicialmente</span>  "
                              "<span style='color:blue'>Devuelto</span>  <span style='color:gray'>Anulado</span>"),
                            this));

    // The callbacks AccionesRecibo uses: the current receipt code (0 when none), a reopen that
    // lands on a given receipt, and a reopen of the plain list.
    AccionesRecibo::Enlace e;
    e.reciboActual = [this] { return ReciboActual(); };
    e.reabrirEnRecibo = [this](int r) { Reabrir(r); };
    e.reabrirLista = [this] { Reabrir(0); };
    acciones = new AccionesRecibo(VentanaRecibos::RecibosPropietario, e, this);
    pmCobros = acciones->menuCobros();
    pmSegregar = acciones->menuSegregar();
    QMenu* imprimir = acciones->menuImprimir();
    // A right click on the grid opens the payments menu at the cursor.
    grTabla->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grTabla, &QWidget::customContextMenuRequested, this, [this] { pmCobros->popup(QCursor::pos()); });

    // Builds one text-under-icon toolbar button, connects its click to f and returns it so the
    // caller can keep it.
    auto boton = [this, barra](const char* texto, auto f) {
        auto* b = new QToolButton(barra);
        b->setText(T(texto));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        barra->addWidget(b);
        connect(b, &QToolButton::clicked, this, f);
        return b;
    };
    // Gives a slot that pops the given menu up at the cursor.
    auto menu = [](QMenu* m) { return [m] { m->popup(QCursor::pos()); }; };
    binsert = boton("Nuevo", [this] { NuevoClick(); });
    binsert->setToolTip("Crear un nuevo recibo");
    btnBorrar = boton("Borrar", [this] { acciones->ejecutar(acciones->borrar()); });
    boton("Anterior", [this] { if (qryDatos->activo()) qryDatos->anterior(); });
    boton("Siguiente", [this] { if (qryDatos->activo()) qryDatos->siguiente(); });
    btnPagos = boton("Pagos", menu(pmCobros));
    btnImprimir = boton("Imprimir", menu(imprimir));
    btnExcel = boton("Excel", [this] {
        Proteger([&] {
            // Loads the whole list first, so the export, taken from the grid's model, holds every
            // row and not only those already shown.
            qryDatos->traerTodo();
            FuenteModelo f(*grTabla->model());
            ExportarATemporal(f, FormatoRejilla::Xlsx, windowTitle());
        });
    });
    btnSegregar = boton("Segregar", menu(pmSegregar));
    btnHistorico = boton("Historico", [this] { acciones->ejecutar(acciones->historico()); });
    btnMail = boton("Enviar por Mail", [this] { acciones->ejecutar(acciones->mail()); });
    // The mail button stays disabled while the mail entry is not available.
    btnMail->setEnabled(Entradas::EnviarReciboPorMail.disponible());
    btnJudicial = boton("Judicial", [this] { acciones->ejecutar(acciones->judicial()); });
    btnCerrar = boton("Cerrar", [this] { reject(); });
    Reabrir(0);
}

int TfrmRecibosInmueble::ReciboActual() const {
    // 0 stands for "no receipt", with the list closed or without a current row.
    return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODRECAUDACION").toInt() : 0;
}

// Rebinds the owner and community before each open; a recibo above 0 moves to that receipt, 0
// keeps the default position.
void TfrmRecibosInmueble::Reabrir(int recibo) {
    Proteger([&] {
        qryDatos->close();
        qryDatos->bind("CODCLIENTE", codigoCliente);
        qryDatos->bind("CODCOMUNIDAD", comunidad);
        qryDatos->open();
        if (recibo > 0) qryDatos->localizar(recibo);
    });
}

void TfrmRecibosInmueble::NuevoClick() {
    // The current receipt is noted before the generator opens, so after the reload the list goes
    // back to it rather than to the new receipt.
    const int actual = ReciboActual();
    AbrirGeneraRecibo(comunidad, codigoInmueble, cApeynom);
    Reabrir(actual);
}

void AbrirRecibosInmueble(int cliente, int inmueble, const QString& apeynom, int comunidad) {
    TfrmRecibosInmueble f(cliente, inmueble, apeynom, comunidad);
    f.exec();
}
