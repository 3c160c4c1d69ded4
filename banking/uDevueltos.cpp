/*
 * Builds the shared window for sending returned receipts again: a header query (qryDatos) above a
 * grid of receipts, mark-all and unmark-all radio buttons, and toolbar buttons rebound to change
 * community, print and generate a file. Whenever the header opens or moves to another row,
 * LeerRecibos reruns SqlDevueltos with the community, plus the current CODREMESAS in batch mode,
 * and reloads the grid. generar asks AbrirModSepa for a concept and hands the marked and listed
 * receipts to EjecutarFicheroSepa. TfrmDevueltos ties the header to the single row of one
 * community, and AbrirDevueltos opens it on CodigoComunidadActual.
 */
#include "uDevueltos.h"
#include "ComunVentanas.h"
#include "ReglasDomiciliados.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uFicheroSepa.h"
#include "uModSepa.h"
#include "uTablaRecibos.h"
#include "uimprimir.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmReenvioDevueltos::TfrmReenvioDevueltos(bool deRemesa, const char* tituloImporte, QWidget* parent)
    : TwndMantenimientoSQL(parent), deRemesa_(deRemesa) {
    resize(1000, 700);
    FormTipo = ftMantenimiento;
    layoutPrincipal->addWidget(new QLabel("Recibos devueltos por el banco", this));
    auto* marcas = new QHBoxLayout;
    rbMarcar = new QRadioButton("Marcar Todos", this);
    rbDesmarcar = new QRadioButton("Desmarcar Todos", this);
    marcas->addWidget(rbMarcar);
    marcas->addWidget(rbDesmarcar);
    marcas->addStretch();
    layoutPrincipal->addLayout(marcas);
    grVolunta = new TablaRecibos({{"APEYNOM", "Apellidos y Nombre"},
                                  {"DEPARTAMENTO", "Propiedad"},
                                  {"EUROIMPORTE", tituloImporte},
                                  {"AEUROIMPORTE", "Cobrado"},
                                  {"FECHADEVOLUCION", "Fecha Devolucion"},
                                  {"MOTIVODEVOLUCION", "Motivo Devolución"}},
                                 this);
    grVolunta->setObjectName("grVolunta");
    layoutPrincipal->addWidget(grVolunta, 1);
    connect(rbMarcar, &QRadioButton::clicked, this, [this] { grVolunta->marcarTodos(true); });
    connect(rbDesmarcar, &QRadioButton::clicked, this, [this] { grVolunta->marcarTodos(false); });
    for (QToolButton* b : {dxBarLargeButton1, dxBarLargeButton2, dxBarLargeButton3, dxBarLargeButton8}) setSiempre(b, false);
    btnGenerarFichero = BotonBarra(dxBarManager1, "Generar fichero");
    connect(btnGenerarFichero, &QToolButton::clicked, this, [this] { GenerarFichero(); });
    Rebind(dxBarLargeButton7, this, [this] { CambiarComunidad(); });
    Rebind(dxBarLargeButton9, this, [this] { Imprimir(); });
    // Both signals reload the grid, so it always follows the header row; Proteger wraps the reload
    // so a query error does not escape the signal.
    connect(qryDatos, &DatosLista::filaCambiada, this, [this] { Proteger([&] { LeerRecibos(); }); });
    connect(qryDatos, &DatosLista::abierta, this, [this] { Proteger([&] { LeerRecibos(); }); });
}

// If the presenter dialog is cancelled (aceptado stays false), nothing is sent and the result is
// false; after a successful file the list is read again so the grid shows the receipts' new state.
bool TfrmReenvioDevueltos::generar(VarianteSepa variante, int remesa, const QDate& fecha) {
    bool aceptado = false;
    const QString concepto = AbrirModSepa(codcomunidad, fecha, aceptado);
    if (!aceptado) return false;
    PeticionSepa p;
    p.variante = variante;
    p.comunidad = codcomunidad;
    p.remesa = remesa;
    p.concepto = concepto;
    p.marcados = grVolunta->marcados();
    p.listados = grVolunta->recibos();
    const bool hecho = EjecutarFicheroSepa(p, this);
    if (hecho) Proteger([&] { LeerRecibos(); });
    return hecho;
}

void TfrmReenvioDevueltos::AbrirComunidad(int comunidad) {
    codcomunidad = comunidad;
    qryDatos->close();
    qryDatos->bind("CODCOMUNIDAD", comunidad);
    qryDatos->open();
}

// COMUNIDAD is always bound; REMESA only in batch mode, and it is 0 when the header is closed or
// has no current row. LeerRecibos and imprimirRecibos both use this method, so the grid and the
// printout select the same receipts.
void TfrmReenvioDevueltos::fijarParametros(Consulta& q) const {
    q.bind("COMUNIDAD", codcomunidad);
    if (deRemesa_) q.bind("REMESA", qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODREMESAS").toInt() : 0);
}

void TfrmReenvioDevueltos::LeerRecibos() {
    Consulta q(dm->datos, dm->transacion, SqlDevueltos(deRemesa_));
    fijarParametros(q);
    q.open();
    // Every listed receipt starts marked (in the list only).
    grVolunta->cargar(q, false, true);
    // The radio button is set to match the grid, which has just been loaded with every row marked.
    rbMarcar->setChecked(true);
}

void TfrmReenvioDevueltos::CambiarComunidad() {
    // An empty optional from BuscarCodigoComunidad (no choice made) leaves the current community
    // open.
    if (const std::optional<int> codigo = BuscarCodigoComunidad()) Proteger([&] { AbrirComunidad(*codigo); });
}

// Returns false when anything inside Proteger throws. The marks are stored first because the
// second query (SqlDevueltos with true) selects the marked receipts, so it must see the ticks the
// user just made.
bool TfrmReenvioDevueltos::imprimirRecibos(const QString& plantilla, const QString& listados, const QString& marcados,
                                           const QString& empresa, TfrmImprimir& imp) {
    bool hecho = false;
    Proteger([&] {
        GrabarMarcas(grVolunta->recibos(), grVolunta->marcados());
        Consulta l(dm->datos, dm->transacion, SqlDevueltos(deRemesa_));
        fijarParametros(l);
        Consulta m(dm->datos, dm->transacion, SqlDevueltos(deRemesa_, true));
        fijarParametros(m);
        Consulta e(dm->datos, dm->transacion, "SELECT * FROM EMPRESA");
        FuenteConsulta fl(l), fm(m), fe(e);
        imp.Publicar(listados, fl);
        imp.Publicar(marcados, fm);
        imp.Publicar(empresa, fe);
        hecho = imp.Mostrar(plantilla, this);
    });
    return hecho;
}

TfrmDevueltos::TfrmDevueltos(QWidget* parent) : TfrmReenvioDevueltos(false, "Recibo", parent) {
    setObjectName("frmDevueltos");
    setWindowTitle("Reenvio de recibos domiciliados DEVUELTOS");
    // Returns the single community row. LEFT JOIN keeps it even without a collection account, with
    // the bank columns null. CUANTOSDOMI counts receipts with a non-blank bank whose amount
    // exceeds what was collected, compared in whole cents: 10.005 against 10.00 gives 1000 against
    // 1000, so that receipt is not counted.
    qryDatos->setSql("SELECT M.CODIGO, M.NOMBRE, M.NIF, C.IBAN, C.BANCO, C.SUCURSAL, C.DC, C.CUENTA, C.SUFIJO, "
                     "(SELECT COUNT(*) FROM VOLUNTA V WHERE V.CODCOMUNIDAD = M.CODIGO AND TRIM(COALESCE(V.BANCO, '')) "
                     "<> '' AND TRUNC(COALESCE(V.EUROIMPORTE, 0) * 100) > TRUNC(COALESCE(V.AEUROIMPORTE, 0) * 100)) "
                     "AS CUANTOSDOMI FROM COMUNIDAD M LEFT JOIN COMUN_CUENTASCLIENTE C ON C.CODIGO = M.CODCUENTACOBRO "
                     "WHERE M.CODIGO = :CODCOMUNIDAD");
    qryDatos->setCampoClave("CODIGO");
    Campos = TCampos{};
    Campos[0] = {"NOMBRE", "Nombre de la comunidad"};
    MostrarColumnas(qryDatos, {{"NOMBRE", "Comunidad"}, {"IBAN", "Iban"},
                                                               {"BANCO", "Banco"},     {"SUCURSAL", "Sucursal"},
                                                               {"DC", "Dc"},           {"CUENTA", "Cuenta"}});
}

// With no community row there is nothing to send; otherwise the community variant runs with batch
// 0 and today's date.
bool TfrmDevueltos::GenerarFichero() {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return false;
    return generar(VarianteSepa::DevueltosComunidad, 0, QDate::currentDate());
}

bool TfrmDevueltos::Imprimir() {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return false;
    TfrmImprimir imp;
    // The header is published again under fsDatos, using the same SQL bound to the open community.
    Consulta d(dm->datos, dm->transacion, qryDatos->sql());
    d.bind("CODCOMUNIDAD", codcomunidad);
    FuenteConsulta fd(d);
    imp.Publicar("fsDatos", fd);
    return imprimirRecibos("discodevolucion2", "fsVolunta", "fsVolunta2", "fsEmpresaAg", imp);
}

// The window is shown only if opening the current community succeeded.
void AbrirDevueltos() {
    TfrmDevueltos w;
    if (!Proteger([&] { w.AbrirComunidad(CodigoComunidadActual.toInt()); })) return;
    w.exec();
}
