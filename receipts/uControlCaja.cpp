/*
 * Lists the receipts of one community that belong to a batch, shows the current receipt's details
 * and payments in a panel below, colours each row by its state, and shows footer sums of the whole
 * query. AbrirComunidad and AplicarFiltro rebuild the SQL from kSqlLedger plus the filter's
 * clauses, bind the community and the filter's parameters, and reopen the query. Each opening sets
 * the visible columns and colours and starts a background read of the sums. Each opening or row
 * change calls mover(), which reloads the payments and fills the read-only fields. The toolbar
 * actions go through AccionesRecibo, which reaches back through callbacks for the current receipt,
 * the community and the reopening. The `filtro` member is shared state: sqlLedger, Sumas and
 * pedirSumas must all bind it the same way.
 */
#include "uControlCaja.h"
#include "ComunListados.h"
#include "ComunVentanas.h"
#include "entradas_documentos.h"
#include "ExportarInforme.h"
#include "FormatoRegion.h"
#include "defines.h"
#include "entradas_comunidades.h"
#include "entradas_recibos.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uFiltro.h"
#include "utiles.h"
#include <QApplication>
#include <QCursor>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Converts the UTF-8 literals, which carry accented titles and hints, so they display correctly.
QString T(const char* s) { return QString::fromUtf8(s); }

// The receipts of a batch: a batch key always names a batch (FK_VOLUNTA_REMESA), so the outer
// join lists the same rows as an inner one while keeping the receipts as the leading stream,
// which the server reads in order off IX_VOLUNTA_COMUNIDAD_EMISION: the first screen comes
// without sorting the whole community.
const char* kSqlLedger =
    "SELECT V.*, R.TEXTOREMESA, T.IBAN AS IBAN1, T.BANCO AS BANCO1, T.SUCURSAL AS SUCURSAL1, "
    "T.CUENTA1 AS CUENTA11, T.CUENTA2 AS CUENTA21, T.CUENTA3 AS CUENTA31 "
    "FROM VOLUNTA V LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS "
    "LEFT JOIN COMUN_CUENTASCLIENTE T ON T.CODIGO = V.CODCUENTACOBRO "
    "WHERE V.CODCOMUNIDAD = :CODCOMUNIDAD AND V.CODREMESAS IS NOT NULL";

// Trimmed so that the pieces joined in mover() can be collapsed to single spaces by simplified().
QString textoDe(const DatosLista* d, const char* campo) { return d->valor(campo).toString().trimmed(); }
}  // namespace

// The condition is appended right after the WHERE clause, so it must be empty or start with a
// space and a conjunction. For example, " AND R.TEXTOREMESA LIKE :T" contains "R." and adds the
// batch join. " AND V.APEYNOM LIKE :A" does not, because the word boundary rejects an R inside a
// longer name. The match ignores case, so "r." also adds the join. COALESCE makes a community with
// no matching receipts sum to 0 rather than null.
QString SqlSumasLibro(const QString& condicion) {
    // The ledger's rows: receipts with a batch (see kSqlLedger). The batch itself is read only
    // when the condition names one of its columns, and then as the ledger joins it (outer, the
    // receipts leading): an inner join could start at every batch of the office.
    static const QRegularExpression lote(QStringLiteral("\\bR\\."), QRegularExpression::CaseInsensitiveOption);
    return QString("SELECT COALESCE(SUM(V.EUROIMPORTE), 0), COALESCE(SUM(V.AEUROIMPORTE), 0) FROM VOLUNTA V ") +
           (condicion.contains(lote) ? "LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS " : "") +
           "WHERE V.CODCOMUNIDAD = :CODCOMUNIDAD AND V.CODREMESAS IS NOT NULL" + condicion;
}

// Chooses the line from EstadoDeRecibo. For a receipt that is neither cancelled nor paid, an
// amount of 100 with 30 paid shows 70, in the region's number format followed by the company
// currency.
QString LineaEstadoRecibo(const Money& importe, const Money& pagado, const QDate& baja) {
    switch (EstadoDeRecibo(importe, pagado, baja)) {
    case EstadoRecibo::Anulado:
        return "RECIBO DADO DE BAJA: " + baja.toString("dd/MM/yyyy");
    case EstadoRecibo::Pagado:
        return "RECIBO PAGADO TOTALMENTE";
    default:
        return "DEUDA PENDIENTE: " + FormatoRegion::importe(importe - pagado) + " " + RegionEmpresa.Moneda;
    }
}

// The order of the tests sets the priority. A cancelled receipt is grey whatever its flags. A
// judicial claim outranks a return, and both outrank the unpaid red. So a returned receipt that is
// still owed shows blue, not red. A flag counts only when its trimmed text is exactly an
// upper-case "S".
QColor ColorRecibo(const Money& importe, const Money& pagado, const QDate& baja, const QString& devuelto,
                   const QString& judicial) {
    const EstadoRecibo e = EstadoDeRecibo(importe, pagado, baja);
    if (e == EstadoRecibo::Anulado) return QColor(Qt::gray);
    if (judicial.trimmed() == "S") return QColor(Qt::darkGreen);
    if (devuelto.trimmed() == "S") return QColor(Qt::blue);
    if (e != EstadoRecibo::Pagado) return QColor(Qt::red);
    return QColor(Qt::black);
}

// The callback reads five columns by name for each row, so the query must keep EUROIMPORTE,
// AEUROIMPORTE, FECHABAJA, DEVUELTO and RECLAMADO_JUDICIAL in its model even when mostrarSolo
// hides them.
void ColorearRecibos(ModeloConsulta& o) {
    o.colorFila = [](const ModeloConsulta& m, int f) {
        return ColorRecibo(m.valor(f, "EUROIMPORTE").value<Money>(), m.valor(f, "AEUROIMPORTE").value<Money>(),
                           m.valor(f, "FECHABAJA").toDate(), m.valor(f, "DEVUELTO").toString(),
                           m.valor(f, "RECLAMADO_JUDICIAL").toString());
    };
}

TfrmControlCaja::TfrmControlCaja(QWidget* parent) : TwndMANTENIMIENTOSQL_NUEVO(parent) {
    setObjectName(Entradas::kVentanaControlCaja);
    setWindowTitle("Control de Recibos");
    resize(1100, 700);
    // The first SQL carries no filter. AbrirComunidad rebuilds it and binds :CODCOMUNIDAD.
    qryDatos->setSql(sqlLedger());
    qryDatos->setCampoClave("CODRECAUDACION");
    // Keys typed before the copy of the ledger is in are answered off the user's thread.
    qryDatos->setBusquedaEnFondo(true);
    FormTipo = ftMantenimiento;
    setSiempre(btnModi, false);

    lbTitulo = new QLabel(this);
    layoutPrincipal->insertWidget(0, lbTitulo);
    // Runs on every opening (change of community, filter, Reabrir, the list reopened by the
    // actions), so titles, visible columns, colours and sums always follow the query that was just
    // opened.
    connect(qryDatos, &DatosLista::abierta, this, [this] {
        ModeloConsulta* o = qryDatos->origen();
        const QList<QPair<const char*, const char*>> vistas = {
            {"DESCOMUNIDAD", "Comunidad"}, {"APEYNOM", "Apellidos y Nombre"}, {"DEPARTAMENTO", "Propiedad"},
            {"FECHAEMISION", "Fecha Emisión"}, {"REFRECIBO", "Referencia"}, {"EUROIMPORTE", "Importe"},
            {"AEUROIMPORTE", "Pagado"}};
        QStringList visibles;
        for (const auto& [c, t] : vistas) {
            visibles << c;
            o->setTitulo(c, T(t));
        }
        o->mostrarSolo(visibles);   // one reset of the grid, not one per field of the query
        ColorearRecibos(*o);
        // Restarts the footer read for this opening. An answer still on its way from the previous
        // query is dropped.
        pedirSumas();
    });

    // Footer sums, legend, status line and the side panels.
    lbSumas = new QLabel(this);
    layoutPrincipal->addWidget(lbSumas);
    auto* leyenda = new QLabel(
        T("<span style='color:gray'>Anulado</span>  <span style='color:black'>Pagado</span>  "
          "<span style='color:red'>Pendiente</span>  <span style='color:blue'>Devuelto</span>  "
          "<span style='color:darkgreen'>Reclamado Judicialmente</span>"),
        this);
    layoutPrincipal->addWidget(leyenda);
    pnInferior = new QWidget(this);
    auto* g = new QGridLayout(pnInferior);
    auto* datos = new QFormLayout;
    // Every detail field is created with pnInferior as its parent. mover() relies on this when it
    // clears and sizes the fields through findChildren.
    auto campo = [this](QFormLayout* f, const char* etiqueta) {
        auto* e = new QLineEdit(pnInferior);
        e->setReadOnly(true);
        f->addRow(T(etiqueta), e);
        return e;
    };
    edDireccion = campo(datos, "Dirección del inmueble");
    edPropiedad = campo(datos, "Propiedad");
    edBaja = campo(datos, "Fecha Baja");
    edRemesa = campo(datos, "Remesa a la que pertenece");
    edEmision = campo(datos, "Fecha de Emisión");
    edCargo = campo(datos, "Fecha de Cargo");
    // The field with no label carries the status line from LineaEstadoRecibo.
    edObserva = campo(datos, "");
    g->addLayout(datos, 0, 0);
    auto* banco = new QFormLayout;
    edCuentaRecibo = campo(banco, "Cuenta del recibo");
    edCuentaCobro = campo(banco, "Cuenta de cobro");
    g->addLayout(banco, 0, 1);
    // The payments query uses the same connection and transaction as the ledger, so it also sees
    // payments written but not yet committed.
    qryCobroBase = new DatosLista(dm->datos, dm->transacion, this);
    // The collecting account of each payment by its number, as the detail shows the receipt's.
    qryCobroBase->setSql("SELECT B.CODCOBROBASE, B.CODRECAUDACION, B.FECHACOBRO, B.EUROIMPORTE, B.CODCUENTACOBRO, "
                         "TRIM(COALESCE(K.IBAN, '') || ' ' || COALESCE(K.BANCO, '') || ' ' || "
                         "COALESCE(K.SUCURSAL, '') || ' ' || COALESCE(K.CUENTA1, '') || ' ' || COALESCE(K.CUENTA2, '') "
                         "|| ' ' || COALESCE(K.CUENTA3, '')) AS CUENTACOBRO, B.COMPENSACION, B.FECHAENTREGA FROM COBRO_BASE B "
                         "LEFT JOIN COMUN_CUENTASCLIENTE K ON K.CODIGO = B.CODCUENTACOBRO "
                         "WHERE B.CODRECAUDACION = :CODRECAUDACION ORDER BY B.CODCOBROBASE");
    // The payments read by the user: their keys stay readable by name, not shown.
    for (const char* oculto : {"CODCOBROBASE", "CODRECAUDACION", "CODCUENTACOBRO"})
        qryCobroBase->origen()->setVisible(oculto, false);
    for (const auto& [campo, titulo] : {std::pair{"FECHACOBRO", "Fecha de cobro"}, std::pair{"EUROIMPORTE", "Importe"},
                                        std::pair{"CUENTACOBRO", "Cuenta de cobro"},
                                        std::pair{"COMPENSACION", "Entrega a cuenta"},
                                        std::pair{"FECHAENTREGA", "Fecha de la entrega"}})
        qryCobroBase->origen()->setTitulo(campo, T(titulo));
    // The payments grid sits in the lower panel. mover() reloads it for each receipt.
    grCobros = RejillaLectura(pnInferior, qryCobroBase);
    // Beside the account data, so the panel is no taller than its fields.
    g->addWidget(grCobros, 0, 2);
    g->setColumnStretch(2, 1);
    layoutPrincipal->addWidget(pnInferior);
    // The ledger takes the height the window leaves; the panel below keeps what it needs.
    pnInferior->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Only the ledger panel stretches, so a taller window gives its extra height to the list.
    layoutPrincipal->setStretchFactor(Panel1, 1);
    // Both signals call mover(): after a reopen the row index may not change, yet the detail must
    // follow the new data.
    connect(qryDatos, &DatosLista::filaCambiada, this, [this] { mover(); });
    connect(qryDatos, &DatosLista::abierta, this, [this] { mover(); });

    // The shared receipt actions.
    AccionesRecibo::Enlace e;
    e.reciboActual = [this] { return ReciboActual(); };
    e.comunidad = [this] { return cCodcomunidad.toInt(); };
    e.reabrirEnRecibo = [this](int r) { Reabrir(r); };
    // Reopens the list without relocating on a receipt, unlike reabrirEnRecibo, which goes back to
    // the given key.
    e.reabrirLista = [this] { Proteger([&] { qryDatos->close(); qryDatos->open(); }); };
    // After a change to the payments, only the lower panel needs reloading.
    e.reabrirPagos = [this] { mover(); };
    acciones = new AccionesRecibo(VentanaRecibos::ControlCaja, e, this);
    pmCobros = acciones->menuCobros();
    pmSegregar = acciones->menuSegregar();
    QMenu* imprimir = acciones->menuImprimir();
    pmFiltro = new QMenu(this);
    pmFiltro->addAction(T("Activar filtro de busqueda"), this,
                        [this] { Proteger([&] { AplicarFiltro(PedirFiltroRecibos(cCodcomunidad)); }); });
    pmFiltro->addAction(T("Desactivar el filtro"), this, [this] { Proteger([&] { QuitarFiltro(); }); });
    grTabla->setContextMenuPolicy(Qt::CustomContextMenu);
    // The rows' right click is the payments menu alone (the titles keep the column menu).
    disconnect(grTabla, &QWidget::customContextMenuRequested, nullptr, nullptr);
    connect(grTabla, &QWidget::customContextMenuRequested, this, [this] { pmCobros->popup(QCursor::pos()); });

    // Each button is added to menuBar1 and wired to any callable `f`, such as a lambda or one
    // built by `menu` below.
    auto boton = [this](const char* texto, auto f) {
        auto* b = new QToolButton(menuBar1);
        b->setText(T(texto));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        menuBar1->addWidget(b);
        connect(b, &QToolButton::clicked, this, f);
        return b;
    };
    // Builds a callable that opens the given menu at the pointer, so a toolbar button can show a
    // dropdown.
    auto menu = [](QMenu* m) { return [m] { m->popup(QCursor::pos()); }; };
    btnPropietario = boton("Ver Propietario", [this] {
        // Does nothing when there is no current receipt or the owners' entry isn't available. The
        // button is also disabled in that second case.
        if (ReciboActual() > 0 && Entradas::AbrirPropietariosComunidad.disponible())
            Entradas::AbrirPropietariosComunidad(qryDatos->valor("CODCOMUNIDAD").toInt(),
                                                 qryDatos->valor("CODCLIENTE").toInt());
    });
    btnPropietario->setEnabled(Entradas::AbrirPropietariosComunidad.disponible());
    btnPagos = boton("Pagos", menu(pmCobros));
    btnFiltrar = boton("Filtrar", menu(pmFiltro));
    btnExcel = boton("Excel", [this] { Proteger([&] { Exportar(); }); });
    btnEntregas = boton("Entregas", [this] {
        // Passes the community of the current row as text. Unlike the owner button, it does not
        // check whether the entry is available.
        if (ReciboActual() > 0) Entradas::AbrirEntregasComunidad(qryDatos->valor("CODCOMUNIDAD").toString());
    });
    btnSegregar = boton("Segregar", menu(pmSegregar));
    btnHistorico = boton("Historico", [this] { acciones->ejecutar(acciones->historico()); });
    btnMail = boton("Enviar por Mail", [this] { acciones->ejecutar(acciones->mail()); });
    btnMail->setEnabled(Entradas::EnviarReciboPorMail.disponible());
    btnTitular = boton("Titular", [this] { acciones->ejecutar(acciones->titular()); });
    btnJudicial = boton("Judicial", [this] { acciones->ejecutar(acciones->judicial()); });
    // The bar's hints.
    const std::pair<QToolButton*, const char*> pistas[] = {
        {binsert, "Crear un nuevo recibo"},
        {btnBorrar, "Eliminar el registro actual"},
        {btnEntregas, "Entregas a cuenta"},
        {btnSegregar, "Dividir el recibo en tantas partes como propiedades"},
        {btnHistorico, "Consultar el histórico del recibo"},
        {btnMail, "Envia el recibo por mail"},
        {btnTitular, "Realizar un cambio de titularidad"},
        {btnJudicial, "Marca el recibo como reclamado judicialmente"},
    };
    for (const auto& [b, pista] : pistas) b->setToolTip(T(pista));
    cxButton1 = new QToolButton(pnInferior);
    cxButton1->setObjectName("cxButton1");
    cxButton1->setText("...");
    cxButton1->setToolTip(T("Cambiar domiciliación"));
    connect(cxButton1, &QToolButton::clicked, this, [this] { acciones->ejecutar(acciones->domiciliacion()); });
    banco->addRow(QString(), cxButton1);
    // Below the payments: their history.
    cxButton2 = new QToolButton(pnInferior);
    cxButton2->setObjectName("cxButton2");
    cxButton2->setText("...");
    cxButton2->setToolTip(T("Consultar histórico de movimientos"));
    connect(cxButton2, &QToolButton::clicked, this, [this] { acciones->ejecutar(acciones->historialPagos()); });
    if (auto* g = qobject_cast<QGridLayout*>(pnInferior->layout())) g->addWidget(cxButton2, 1, 2, Qt::AlignLeft);
    // The base handlers of delete, print, insert and the community button are all disconnected
    // first. Without this, each click would run both the base behaviour and the one wired here.
    disconnect(btnBorrar, nullptr, nullptr, nullptr);
    connect(btnBorrar, &QToolButton::clicked, this, [this] { acciones->ejecutar(acciones->borrar()); });
    disconnect(btnImprimir, nullptr, nullptr, nullptr);
    connect(btnImprimir, &QToolButton::clicked, this, [imprimir] { imprimir->popup(QCursor::pos()); });
    disconnect(binsert, nullptr, nullptr, nullptr);
    // "Insert" clears the search, opens the community's owners and properties, then reopens the
    // ledger on the receipt that was current. With no current receipt it does nothing.
    connect(binsert, &QToolButton::clicked, this, [this] {
        edBuscar->clear();
        const int r = ReciboActual();
        if (r <= 0 || !Entradas::AbrirPropietariosPropiedades.disponible()) return;
        Entradas::AbrirPropietariosPropiedades(qryDatos->valor("CODCOMUNIDAD").toInt());
        Reabrir(r);
    });
    disconnect(dxBarLargeButton5, nullptr, nullptr, nullptr);
    connect(dxBarLargeButton5, &QToolButton::clicked, this, [this] {
        // Opens the community only if the search returns a code. Opening a new community also
        // drops the filter.
        if (const std::optional<int> codigo = BuscarCodigoComunidad()) Proteger([&] { AbrirComunidad(*codigo); });
    });
}

// The filter's clauses extend the WHERE clause of kSqlLedger. The receipt key breaks ties between
// receipts of the same issue date.
QString TfrmControlCaja::sqlLedger() const {
    // The key after the date keeps receipts of one day in a fixed order across reopenings.
    return QString::fromUtf8(kSqlLedger) + filtro.sql + " ORDER BY V.FECHAEMISION, V.CODRECAUDACION";
}

// The search fields are set before the base FormShow runs, so the base sees this window's fields
// rather than earlier ones.
void TfrmControlCaja::FormShow() {
    Campos = TCampos{};
    Campos[0] = {"APEYNOM", "Apellidos y nombre"};
    Campos[1] = {"NIF", "Nif"};
    Campos[2] = {"REFRECIBO", "Referencia del recibo"};
    TwndMANTENIMIENTOSQL_NUEVO::FormShow();
    grTabla->setFocus();
}

// The old filter's parameters are unbound before `filtro` is reset. In the other order, their
// names would be lost and they would stay bound to the query.
void TfrmControlCaja::AbrirComunidad(int comunidad) {
    for (const auto& p : filtro.parametros) qryDatos->quitarParametro(p.first);
    filtro = CondicionRecibos{};    // a change of community drops the filter
    cCodcomunidad = QString::number(comunidad);
    qryDatos->close();
    qryDatos->setSql(sqlLedger());
    qryDatos->bind("CODCOMUNIDAD", comunidad);
    qryDatos->open();
    TomarConsultaDeBusqueda();
    Consulta n(dm->datos, dm->transacion, "SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = :C");
    n.bind("C", comunidad);
    // If the community isn't found, the title ends after the colon.
    lbTitulo->setText(" RECIBOS GENERADOS EN LA COMUNIDAD:" + (n.abrirPrimera() ? n.campo(0).asString() : QString()));
    // The first table view in the lower panel is shown only when the company's country is Spain.
    pnInferior->findChildren<QTableView*>().value(0)->setVisible(RegionEmpresa.Pais == T("España"));
}

// Follows the same sequence as AbrirComunidad but keeps the community. Parameters are bound after
// setSql and before open, first the community and then each of the filter's parameters.
void TfrmControlCaja::AplicarFiltro(const CondicionRecibos& c) {
    for (const auto& p : filtro.parametros) qryDatos->quitarParametro(p.first);
    filtro = c;
    qryDatos->close();
    qryDatos->setSql(sqlLedger());
    qryDatos->bind("CODCOMUNIDAD", cCodcomunidad.toInt());
    for (const auto& [nombre, valor] : filtro.parametros) qryDatos->bind(nombre, valor);
    qryDatos->open();
    TomarConsultaDeBusqueda();
}

// Removing the filter is applying an empty condition, which unbinds the old parameters and reopens
// the whole ledger.
void TfrmControlCaja::QuitarFiltro() { AplicarFiltro(CondicionRecibos{}); }

// Returns 0 when the query is closed or has no current row. Callers treat any value of 0 or less
// as "no receipt".
int TfrmControlCaja::ReciboActual() const {
    return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODRECAUDACION").toInt() : 0;
}

// With a key of 0 or less, the list is only reopened, and the cursor stays where the opening
// leaves it.
void TfrmControlCaja::Reabrir(int recibo) {
    Proteger([&] {
        qryDatos->close();
        qryDatos->open();
        if (recibo > 0) qryDatos->localizar(recibo);
    });
}

// Reopens on the current receipt, so the user keeps their place.
void TfrmControlCaja::RefrescarDatos() { Reabrir(ReciboActual()); }

// A synchronous read on the window's own transaction. It binds the community as pedirSumas does
// and lets the filter bind its own parameters. With no row read it returns a pair of default Money
// values.
std::pair<Money, Money> TfrmControlCaja::Sumas() const {
    Consulta q(dm->datos, dm->transacion, SqlSumasLibro(filtro.sql));
    q.bind("CODCOMUNIDAD", cCodcomunidad.toInt());
    filtro.aplicar(q);
    if (!q.abrirPrimera()) return {};
    return {q.campo(0).asMoney(), q.campo(1).asMoney()};
}

void TfrmControlCaja::mostrarSumas(const Money& importe, const Money& pagado) {
    lbSumas->setText(QString("Importe: %1   Pagado: %2").arg(FormatoRegion::importe(importe), FormatoRegion::importe(pagado)));
}

// The footer is cleared at once, so it never shows the sums of an earlier query while the new ones
// are read.
void TfrmControlCaja::pedirSumas() {
    lecturaSumas_.reset();   // an answer still to come belongs to an earlier opening
    lbSumas->clear();
    // Another connection sees only what is committed: with writes pending, the sums are ours.
    if (dm->transacion.escrituraPendiente()) {
        const auto [importe, pagado] = Sumas();
        mostrarSumas(importe, pagado);
        return;
    }
    // The parameter list repeats the bindings of Sumas(): the community first, then the filter's
    // parameters.
    QVector<QPair<QString, QVariant>> parametros{{"CODCOMUNIDAD", cCodcomunidad.toInt()}};
    parametros += filtro.parametros;
    lecturaSumas_ = DatosLista::leerEnFondo(dm->datos, SqlSumasLibro(filtro.sql), parametros, this,
                                            [this](QVector<QVector<QVariant>> filas) {
                                                // A result with any other shape leaves the footer
                                                // blank.
                                                if (filas.size() == 1 && filas[0].size() == 2)
                                                    mostrarSumas(filas[0][0].value<Money>(), filas[0][1].value<Money>());
                                            });
}

// The payments are reloaded before the receipt check, so with no receipt they are queried with key
// 0, and every detail field is then cleared.
void TfrmControlCaja::mover() {
    const int r = ReciboActual();
    Proteger([&] {
        qryCobroBase->close();
        qryCobroBase->bind("CODRECAUDACION", r);
        qryCobroBase->open();
    });
    if (r <= 0) {
        for (QLineEdit* e : pnInferior->findChildren<QLineEdit*>()) e->clear();
        return;
    }
    edObserva->setText(LineaEstadoRecibo(qryDatos->valor("EUROIMPORTE").value<Money>(),
                                         qryDatos->valor("AEUROIMPORTE").value<Money>(),
                                         qryDatos->valor("FECHABAJA").toDate()));
    // Empty pieces only leave extra spaces, which simplified() collapses. For example, "C/",
    // "MAYOR", "3", "", "", "MADRID" becomes "C/ MAYOR 3 MADRID".
    edDireccion->setText(QStringList{textoDe(qryDatos, "DIRSIGLA"), textoDe(qryDatos, "DIR"), textoDe(qryDatos, "DIRNUM"),
                                     textoDe(qryDatos, "DIRPISO"), textoDe(qryDatos, "DIRLETRA"),
                                     textoDe(qryDatos, "POBLACION"), textoDe(qryDatos, "CODPOSTAL"),
                                     textoDe(qryDatos, "PROVINCIA")}
                             .join(' ')
                             .simplified());
    edPropiedad->setText(textoDe(qryDatos, "DEPARTAMENTO"));
    edBaja->setText(qryDatos->valor("FECHABAJA").toDate().toString("dd/MM/yyyy"));
    edRemesa->setText(textoDe(qryDatos, "TEXTOREMESA"));
    edEmision->setText(qryDatos->valor("FECHAEMISION").toDate().toString("dd/MM/yyyy"));
    edCargo->setText(qryDatos->valor("FECHACARGO").toDate().toString("dd/MM/yyyy"));
    edCuentaRecibo->setText(QStringList{textoDe(qryDatos, "IBAN"), textoDe(qryDatos, "BANCO"),
                                        textoDe(qryDatos, "SUCURSAL"), textoDe(qryDatos, "DC"),
                                        textoDe(qryDatos, "CUENTA")}
                                .join(' ')
                                .simplified());
    edCuentaCobro->setText(QStringList{textoDe(qryDatos, "IBAN1"), textoDe(qryDatos, "BANCO1"),
                                       textoDe(qryDatos, "SUCURSAL1"), textoDe(qryDatos, "CUENTA11"),
                                       textoDe(qryDatos, "CUENTA21"), textoDe(qryDatos, "CUENTA31")}
                               .join(' ')
                               .simplified());
    // Each field as wide as its text (up to a width that keeps the window on the screen, the
    // whole text then in its hint), read from its start.
    for (QLineEdit* e : pnInferior->findChildren<QLineEdit*>()) {
        const QFontMetrics m = e->fontMetrics();
        // The width is the text's width, capped at the width of 80 'X' characters, plus two
        // average characters of margin. A 30-character account number therefore gets its own width
        // plus two characters.
        const int ancho = std::min(m.horizontalAdvance(e->text()), m.horizontalAdvance(QString(80, 'X'))) + 2 * m.averageCharWidth();
        QStyleOptionFrame o;
        o.initFrom(e);
        // The style turns the content width into the widget's width, with frame and margins
        // included.
        e->setMinimumWidth(e->style()->sizeFromContents(QStyle::CT_LineEdit, &o, QSize(ancho, 0), e).width());
        e->setToolTip(e->text());
        e->setCursorPosition(0);
    }
}

// Fetches all rows first, so the file holds the whole query and not just the rows the grid had
// loaded. Returns what ExportarATemporal gives for the temporary file.
QString TfrmControlCaja::Exportar() {
    qryDatos->traerTodo();
    FuenteModelo f(*grTabla->model());
    return ExportarATemporal(f, FormatoRejilla::Xlsx, windowTitle());
}

void AbrirControlCaja() {
    // The entry's contract asked for the community and brought an open ledger forward.
    auto* w = Entradas::AbrirControlCaja.ventana<TfrmControlCaja>([] { return new TfrmControlCaja; });
    // A null window means no window was given, so there is nothing to open.
    if (!w) return;
    // Lets the window paint before the ledger opens.
    QApplication::processEvents();
    Proteger([&] { w->AbrirComunidad(CodigoComunidadActual.toInt()); });
}
