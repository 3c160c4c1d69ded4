/*
 * Edits one community's meeting, with a header form bound to ASAMBLEA through qryDatos and tabs
 * for the agenda items (qryPuntos, the header's detail), attendance (qryAsistentes), the votes of
 * one item (qryVotos) and the minutes text. AbrirAsamblea binds the community and code, opens the
 * header and the items, starts an insert when the code is 0, and then opens attendance. After
 * that, signals keep the tabs in step: a header row change reopens attendance, and an item row
 * change redraws the item and reopens its votes while the results tab shows. Edits in the grids
 * and in the item text are stored row by row through GrabarEdicionRejilla, which commits with
 * commitRetaining. Commands that need a stored meeting (design, reports, documents) first pass
 * GrabarParaComando, and document runs live inside a RunDocumentos whose destructor clears the
 * shared meeting data.
 */
#include "uAsambleas.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "DatasetEditable.h"
#include "EditorNotas.h"
#include "EnlaceCampos.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "ModeloDataset.h"
#include "PaginasRegistro.h"
#include "ReglasAsambleas.h"
#include "FirmasAsamblea.h"
#include "entradas_documentos.h"
#include "entradas_asambleas.h"
#include "ErrorInforme.h"
#include <QCursor>
#include <QMenu>
#include "ReglasListadoAsambleas.h"
#include "ReglasActas.h"
#include "uFiltroActas.h"
#include "utildb.h"
#include <QTemporaryDir>
#include "upuntosdeldia.h"
#include "defines.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utiles.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Turns a UTF-8 literal into a QString, so texts with accented letters such as "Diseñar" keep
// their characters.
QString T(const char* s) { return QString::fromUtf8(s); }

namespace Sql {
// Reads a single meeting; :CODCOMUNIDAD and :CODIGO are bound in AbrirAsamblea.
constexpr const char* kSelect =
    "select CODCOMUNIDAD, CODIGO, TIPO, FECHA, LUGAR, HORA1, HORA2, CONV, ACTA, CODIGOINFORME, FECHA_DEUDORES, "
    "ACTIVAR_VOTOONLINE, FECHACIERREONLINE from ASAMBLEA where CODCOMUNIDAD = :CODCOMUNIDAD and CODIGO = :CODIGO";
constexpr const char* kInsert =
    "insert into ASAMBLEA (CODCOMUNIDAD, CODIGO, TIPO, FECHA, LUGAR, HORA1, HORA2, CONV, ACTA, FECHA_DEUDORES, "
    "ACTIVAR_VOTOONLINE, FECHACIERREONLINE) values (:CODCOMUNIDAD, :CODIGO, :TIPO, :FECHA, :LUGAR, :HORA1, :HORA2, "
    ":CONV, :ACTA, :FECHA_DEUDORES, :ACTIVAR_VOTOONLINE, :FECHACIERREONLINE)";
// ACTIVAR_VOTOONLINE and CODIGOINFORME are not in the set list, so an edit never changes them; the
// online flag is written only by kInsert.
constexpr const char* kModify =
    "update ASAMBLEA set TIPO = :TIPO, FECHA = :FECHA, LUGAR = :LUGAR, HORA1 = :HORA1, HORA2 = :HORA2, "
    "CONV = :CONV, ACTA = :ACTA, FECHA_DEUDORES = :FECHA_DEUDORES, FECHACIERREONLINE = :FECHACIERREONLINE "
    "where CODCOMUNIDAD = :OLD_CODCOMUNIDAD and CODIGO = :OLD_CODIGO";
// The items come in CODVOTACION order, which is why NuevoPunto takes the last row as the one just
// added; there is no insert statement because items are created by AbrirPuntoOrdenDia.
constexpr const char* kPuntos =
    "select CODCOMUNIDAD, CODASAMBLEA, CODVOTACION, NOMBRE, TEXTO from ASAMBLEA_VOTACIONES "
    "where CODCOMUNIDAD = :CODCOMUNIDAD and CODASAMBLEA = :CODIGO order by CODVOTACION";
constexpr const char* kPuntoModify =
    "update ASAMBLEA_VOTACIONES set NOMBRE = :NOMBRE, TEXTO = :TEXTO where CODCOMUNIDAD = :OLD_CODCOMUNIDAD "
    "and CODASAMBLEA = :OLD_CODASAMBLEA and CODVOTACION = :OLD_CODVOTACION";
constexpr const char* kPuntoDelete =
    "delete from ASAMBLEA_VOTACIONES where CODCOMUNIDAD = :OLD_CODCOMUNIDAD and CODASAMBLEA = :OLD_CODASAMBLEA "
    "and CODVOTACION = :OLD_CODVOTACION";
// Attendance is filtered by meeting code alone, and kAsistentesModify writes only ASISTE and
// REPRESENTANTE.
constexpr const char* kAsistentes =
    "select CODASAMBLEA, CODCLIENTE, ASISTE, ASISTE_ONLINE, APEYNOM, REPRESENTANTE, DEPARTAMENTOS, COEFICIENTE "
    "from ASAMBLEA_ASISTENCIAS where CODASAMBLEA = :CODASAMBLEA order by APEYNOM";
constexpr const char* kAsistentesModify =
    "update ASAMBLEA_ASISTENCIAS set ASISTE = :ASISTE, REPRESENTANTE = :REPRESENTANTE "
    "where CODASAMBLEA = :OLD_CODASAMBLEA and CODCLIENTE = :OLD_CODCLIENTE";
// Only owners who attend in person (ASISTE 'S') or online appear in the vote grid, through the
// join with attendance; rows are ordered by property.
constexpr const char* kVotos =
    "select V.CODCOMUNIDAD, V.CODASAMBLEA, V.CODVOTACION, V.CODVOTO, V.DEPARTAMENTO, V.COEFICIENTE, V.PROPIETARIO, "
    "V.VOTA_ONLINE, V.VOTO from ASAMBLEA_VOTOS V join ASAMBLEA_ASISTENCIAS A on A.CODASAMBLEA = V.CODASAMBLEA "
    "and A.CODCLIENTE = V.CODCLIENTE where V.CODCOMUNIDAD = :CODCOMUNIDAD and V.CODASAMBLEA = :CODASAMBLEA "
    "and V.CODVOTACION = :CODVOTACION and (A.ASISTE = 'S' or A.ASISTE_ONLINE = 'Asiste Online') "
    "order by V.DEPARTAMENTO";
// VOTO is the only column an edit of the vote grid can store.
constexpr const char* kVotosModify =
    "update ASAMBLEA_VOTOS set VOTO = :VOTO where CODCOMUNIDAD = :OLD_CODCOMUNIDAD and CODASAMBLEA = :OLD_CODASAMBLEA "
    "and CODVOTACION = :OLD_CODVOTACION and CODVOTO = :OLD_CODVOTO";
}  // namespace Sql

// A generation run of notices or minutes: its own folder for the previews, emptied when the
// run ends however it ends, and the meeting data the templates read, discarded then.
class RunDocumentos {
public:
    // The folder lives under CarpetaEjecucion, or under the system temp path when that is empty;
    // QTemporaryDir fills in the XXXXXX and creates the folder.
    RunDocumentos() : dir_((CarpetaEjecucion().isEmpty() ? QDir::tempPath() : CarpetaEjecucion()) + "/asamblea-XXXXXX") {}
    // The body runs before dir_ is destroyed, so LimpiarTemporales still sees the folder. Clearing
    // DatosAsambleaInforme and CodigoAsambleaActual keeps one run's data from reaching the next.
    ~RunDocumentos() {
        if (dir_.isValid()) ReglasActas::LimpiarTemporales(dir_.path());
        DatosAsambleaInforme = {};
        CodigoAsambleaActual.clear();
    }
    // Empty when the folder could not be created; the caller passes it on as is.
    QString carpeta() const { return dir_.isValid() ? dir_.path() : QString(); }

private:
    QTemporaryDir dir_;
};

// A read-only results box that takes no focus, so Tab passes over it.
QLineEdit* CajaResultado(QWidget* padre, const char* nombre) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// A push button with an object name, which identifies it by name.
QPushButton* Boton(QWidget* padre, const QString& texto, const char* nombre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    return b;
}

// Clicking selects whole rows.
QTableView* Rejilla(QWidget* padre, const char* nombre) {
    auto* g = new QTableView(padre);
    g->setObjectName(nombre);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

// The grid's current row follows the dataset's and moves it.
void SeguirFila(QTableView* g, DatasetEditable& ds) {
    // The grid moves the dataset only while it is browsing, so a click cannot leave a row being
    // edited or inserted. The same-row check skips a move the dataset has already made. ds is
    // captured by reference and also serves as the connection's context, so the link ends when ds
    // is destroyed.
    QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, &ds,
                     [&ds](const QModelIndex& i) {
                         if (i.isValid() && i.row() != ds.fila() && ds.estado() == DatasetEditable::Estado::Navegando)
                             ds.irA(i.row());
                     });
}
}  // namespace

// Hides the inherited insert, delete, search, print and previous/next buttons; this window works
// on the one meeting opened by AbrirAsamblea.
TfrmAsambleas::TfrmAsambleas(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmAsambleas");
    btnInsert->setVisible(false);
    btnDelete->setVisible(false);
    bBuscar->setVisible(false);
    bimprimir->setVisible(false);
    banterior->setVisible(false);
    bsiguiente->setVisible(false);

    // "Generar" and "Diseñar" are inserted before bsalir in the menu bar, and each pops its
    // submenu at the mouse position.
    acGenerar = new QAction("Generar ", this);
    acGenerar->setObjectName("acGenerar");
    acDisenar = new QAction(T("Diseñar plantillas"), this);
    acDisenar->setObjectName("acDisenar");
    menuBar1->insertAction(bsalir, acGenerar);
    menuBar1->insertAction(bsalir, acDisenar);
    mnGenerar = new QMenu(this);
    acConvocatoria = mnGenerar->addAction("Generar convocatoria");
    acActa = mnGenerar->addAction("Generar acta");
    acVotaciones = mnGenerar->addAction("Informe de votaciones");
    auto* mnFirmas = mnGenerar->addMenu("Listado de firmas");
    acFirmasPropietario = mnFirmas->addAction("Listado de firmas ordenado por propietario");
    acFirmasPropiedad = mnFirmas->addAction(T("Listado de firmas ordenado por código de propiedad"));
    mnDisenar = new QMenu(this);
    acPlantillasConv = mnDisenar->addAction(T("Diseñar plantillas de convocatorias"));
    acPlantillasActa = mnDisenar->addAction(T("Diseñar plantillas de actas"));
    acDisenarVotaciones = mnDisenar->addAction(T("Diseñar votaciones"));
    connect(acConvocatoria, &QAction::triggered, this, &TfrmAsambleas::GenerarConvocatoria);
    connect(acActa, &QAction::triggered, this, &TfrmAsambleas::GenerarActa);
    // Each design entry opens only after GrabarParaComando succeeds, that is, with the meeting
    // stored and no edit pending.
    connect(acPlantillasConv, &QAction::triggered, this, [this] {
        if (GrabarParaComando()) Entradas::AbrirPlantillasConvocatoria();
    });
    connect(acPlantillasActa, &QAction::triggered, this, [this] {
        if (GrabarParaComando()) Entradas::AbrirPlantillasActa();
    });
    connect(acGenerar, &QAction::triggered, this, [this] { mnGenerar->popup(QCursor::pos()); });
    connect(acDisenar, &QAction::triggered, this, [this] { mnDisenar->popup(QCursor::pos()); });
    connect(acVotaciones, &QAction::triggered, this, &TfrmAsambleas::InformeVotaciones);
    connect(acDisenarVotaciones, &QAction::triggered, this, [this] {
        if (GrabarParaComando()) Entradas::editarPlantillaInforme(SqlInformeVotaciones::kPlantilla);
    });
    connect(acFirmasPropietario, &QAction::triggered, this, [this] { Firmas(false); });
    connect(acFirmasPropiedad, &QAction::triggered, this, [this] { Firmas(true); });

    // No delete statement is set, so a meeting cannot be deleted from here; CODIGO is the key.
    qryDatos->setSelectSql(Sql::kSelect);
    qryDatos->setInsertSql(Sql::kInsert);
    qryDatos->setModifySql(Sql::kModify);
    qryDatos->setCampoClave("CODIGO");

    // The header fields are laid out in a form over the dataset's fields.
    auto* lay = new QVBoxLayout(Panel3);
    auto* cab = new QWidget(Panel3);
    auto* f = new QFormLayout(cab);
    edCodigo = new QLineEdit(cab);
    edCodigo->setObjectName("edCodigo");
    edCodigo->setReadOnly(true);
    dsDatos->texto(edCodigo, "CODIGO");
    edFecha = new CampoFecha(cab);
    edFecha->setObjectName("edFecha");
    dsDatos->fecha(edFecha, "FECHA");
    edLugar = new QLineEdit(cab);
    edLugar->setObjectName("edLugar");
    dsDatos->texto(edLugar, "LUGAR", EnlaceCampos::Caso::Mayusculas);
    edHora1 = new QLineEdit(cab);
    edHora1->setObjectName("edHora1");
    dsDatos->texto(edHora1, "HORA1");
    edHora2 = new QLineEdit(cab);
    edHora2->setObjectName("edHora2");
    dsDatos->texto(edHora2, "HORA2");
    cbTipo = new QComboBox(cab);
    cbTipo->setObjectName("cbTipo");
    // Each item's data equals its text, and that is the value EnlaceLista writes into TIPO.
    for (const char* t : {"ORDINARIA", "EXTRAORDINARIA", "CONSTITUTIVA"}) cbTipo->addItem(t, QString(t));
    new EnlaceLista(cbTipo, *qryDatos, "TIPO");
    setControlCampo("TIPO", cbTipo);
    // FECHA_DEUDORES is filled from the meeting date when left empty (see the edFecha connection).
    edDeudores = new CampoFecha(cab);
    edDeudores->setObjectName("edDeudores");
    dsDatos->fecha(edDeudores, "FECHA_DEUDORES");
    auto* grOnline = new QGroupBox("Votaciones online Zaguara", cab);
    auto* lo = new QHBoxLayout(grOnline);
    // The online vote is the owners' portal's: shown here, never edited (not bound, so
    // nothing typed reaches the row; a new meeting is stored with "N").
    chkOnline = new QCheckBox("Activar votacion online", grOnline);
    chkOnline->setObjectName("chkOnline");
    chkOnline->setEnabled(false);
    edCierre = new CampoFecha(grOnline);
    edCierre->setObjectName("edCierre");
    // The closing date is bound, but mostrarOnline enables it only while ACTIVAR_VOTOONLINE is
    // "S", and AntesDeGrabar empties it otherwise.
    dsDatos->fecha(edCierre, "FECHACIERREONLINE");
    lo->addWidget(chkOnline);
    auto* lbCierre = new QLabel(T("Fecha cierre votación"), grOnline);
    lbCierre->setEnabled(false);
    lo->addWidget(lbCierre);
    lo->addWidget(edCierre);
    f->addRow(T("Código"), edCodigo);
    f->addRow("Fecha", edFecha);
    f->addRow("Lugar", edLugar);
    f->addRow("Hora1", edHora1);
    f->addRow("Hora2", edHora2);
    f->addRow("Tipo", cbTipo);
    f->addRow("Deudores a Fecha", edDeudores);
    f->addRow(grOnline);
    lay->addWidget(cab);

    paginas = new QTabWidget(Panel3);
    paginas->setObjectName("paginas");
    lay->addWidget(paginas, 1);

    // Agenda items and the notice text.
    qryPuntos = new DatasetEditable(dm->datos, dm->transacion, this);
    // qryPuntos is the detail of qryDatos, and its parameters :CODCOMUNIDAD and :CODIGO carry the
    // header's field names.
    qryPuntos->setSelectSql(Sql::kPuntos);
    qryPuntos->setModifySql(Sql::kPuntoModify);
    qryPuntos->setDeleteSql(Sql::kPuntoDelete);
    qryPuntos->setMaestro(qryDatos);
    auto* tsOrden = new QWidget(paginas);
    auto* lOrden = new QVBoxLayout(tsOrden);
    gridPuntos = Rejilla(tsOrden, "gridPuntos");
    auto* mp = new ModeloDataset(*qryPuntos, gridPuntos);
    // Only the columns without the last argument are the ones the modify statements write, here
    // none, and below ASISTE, REPRESENTANTE and VOTO.
    mp->agregarColumna("CODVOTACION", "Codigo", ModeloDataset::Tipo::Entero, true);
    mp->agregarColumna("NOMBRE", "Descripcion", ModeloDataset::Tipo::Texto, true);
    gridPuntos->setModel(mp);
    SeguirFila(gridPuntos, *qryPuntos);
    auto* filaBotones = new QHBoxLayout;
    btnNuevo = Boton(tsOrden, "Nuevo", "btnNuevo");
    btnEditar = Boton(tsOrden, "Editar", "btnEditar");
    btnEliminar = Boton(tsOrden, "Eliminar", "btnEliminar");
    filaBotones->addWidget(btnNuevo);
    filaBotones->addWidget(btnEditar);
    filaBotones->addWidget(btnEliminar);
    filaBotones->addStretch();
    lOrden->addWidget(gridPuntos, 1);
    lOrden->addLayout(filaBotones);
    // The notice text is bound to the header's CONV, so it is stored with the header, not with the
    // items.
    edConv = new EditorNotas(*qryDatos, "CONV", tsOrden);
    edConv->setObjectName("edConv");
    lOrden->addWidget(edConv, 1);
    paginas->addTab(tsOrden, T("Orden del día"));

    // Attendance.
    qryAsistentes = new DatasetEditable(dm->datos, dm->transacion, this);
    // Attendance has no master and no insert or delete statement: AbrirAsistentes binds it by
    // hand, and ReglasAsambleas::RefrescarAsistentes builds its rows.
    qryAsistentes->setSelectSql(Sql::kAsistentes);
    qryAsistentes->setModifySql(Sql::kAsistentesModify);
    qryAsistentes->setCampoClave("CODCLIENTE");
    auto* tsAsis = new QWidget(paginas);
    auto* lAsis = new QVBoxLayout(tsAsis);
    gridAsistentes = Rejilla(tsAsis, "gridAsistentes");
    auto* ma = new ModeloDataset(*qryAsistentes, gridAsistentes);
    ma->agregarColumna("ASISTE", "Asistente", ModeloDataset::Tipo::SiNo);
    ma->agregarColumna("ASISTE_ONLINE", "Asiste Online", ModeloDataset::Tipo::Texto, true);
    ma->agregarColumna("APEYNOM", "Propietario", ModeloDataset::Tipo::Texto, true);
    ma->agregarColumna("REPRESENTANTE", "Representante", ModeloDataset::Tipo::Texto);
    ma->agregarColumna("DEPARTAMENTOS", "Propiedad", ModeloDataset::Tipo::Texto, true);
    ma->agregarColumna("COEFICIENTE", "Coeficiente", ModeloDataset::Tipo::Decimal, true);
    gridAsistentes->setModel(ma);
    SeguirFila(gridAsistentes, *qryAsistentes);
    // After the value is written (entering the edit signals before it).
    connect(qryAsistentes, &DatasetEditable::datosCambiados, this, [this] { GrabarEdicionRejilla(*qryAsistentes); });
    auto* grTodos = new QGroupBox("Poner todos a ", tsAsis);
    auto* lt = new QHBoxLayout(grTodos);
    btnTodosSi = Boton(grTodos, "Si", "btnTodosSi");
    btnTodosNo = Boton(grTodos, "No", "btnTodosNo");
    lt->addWidget(btnTodosSi);
    lt->addWidget(btnTodosNo);
    // A record navigator over the attendance dataset; its buttons store a row being edited before
    // moving.
    navAsistentes = crearNavegador(tsAsis, "navAsistentes", *qryAsistentes);
    lAsis->addWidget(gridAsistentes, 1);
    lAsis->addWidget(navAsistentes.barra);
    lAsis->addWidget(grTodos);
    paginas->addTab(tsAsis, "Asistentes");

    // Votes and results.
    qryVotos = new DatasetEditable(dm->datos, dm->transacion, this);
    // The vote set depends on the current item, so AbrirVotos binds it again each time it opens.
    qryVotos->setSelectSql(Sql::kVotos);
    qryVotos->setModifySql(Sql::kVotosModify);
    qryVotos->setCampoClave("CODVOTO");
    auto* tsRes = new QWidget(paginas);
    auto* lRes = new QVBoxLayout(tsRes);
    // The agenda item whose votes are shown: its navigator, code, wording and resolution text.
    auto* filaPunto = new QHBoxLayout;
    // This navigator drives the same qryPuntos as gridPuntos, so moving here also moves the row on
    // the agenda tab, and filaCambiada reopens the votes.
    navPuntos = crearNavegador(tsRes, "navPuntos", *qryPuntos);
    edPuntoCodigo = new QLineEdit(tsRes);
    edPuntoCodigo->setObjectName("edPuntoCodigo");
    edPuntoCodigo->setReadOnly(true);
    edPuntoCodigo->setMaximumWidth(60);
    edPuntoNombre = new QLineEdit(tsRes);
    edPuntoNombre->setObjectName("edPuntoNombre");
    edPuntoNombre->setReadOnly(true);
    filaPunto->addWidget(navPuntos.barra);
    filaPunto->addWidget(edPuntoCodigo);
    filaPunto->addWidget(edPuntoNombre, 1);
    lRes->addLayout(filaPunto);
    edPuntoTexto = new QPlainTextEdit(tsRes);
    edPuntoTexto->setObjectName("edPuntoTexto");
    edPuntoTexto->setTabChangesFocus(true);
    edPuntoTexto->setMaximumHeight(90);
    (new EnlaceCampos(*qryPuntos, this))->memo(edPuntoTexto, "TEXTO");
    // The text typed is stored when the editor is left, as an edit of the grids is.
    edPuntoTexto->installEventFilter(this);
    // The item text box sits between the item row and the vote grid on the results tab.
    lRes->addWidget(edPuntoTexto);
    gridVotos = Rejilla(tsRes, "gridVotos");
    auto* mv = new ModeloDataset(*qryVotos, gridVotos);
    mv->agregarColumna("DEPARTAMENTO", "Propiedad", ModeloDataset::Tipo::Texto, true);
    mv->agregarColumna("COEFICIENTE", "Coeficiente", ModeloDataset::Tipo::Decimal, true);
    mv->agregarColumna("PROPIETARIO", "Asistente", ModeloDataset::Tipo::Texto, true);
    mv->agregarColumna("VOTA_ONLINE", "Vota Online", ModeloDataset::Tipo::Texto, true);
    mv->agregarColumna("VOTO", "Voto", ModeloDataset::Tipo::Texto);
    gridVotos->setModel(mv);
    gridVotos->setItemDelegateForColumn(mv->columnaDe("VOTO"), new DelegadoListaFija({"S", "N", "A", "-"}, gridVotos));
    SeguirFila(gridVotos, *qryVotos);
    // As for attendance, a changed vote is stored at once.
    connect(qryVotos, &DatasetEditable::datosCambiados, this, [this] { GrabarEdicionRejilla(*qryVotos); });
    auto* grVotos = new QGroupBox("Poner todos a ", tsRes);
    auto* lv = new QHBoxLayout(grVotos);
    btnVotoSi = Boton(grVotos, "Si", "btnVotoSi");
    btnVotoNo = Boton(grVotos, "No", "btnVotoNo");
    btnVotoAbs = Boton(grVotos, T("Abstención"), "btnVotoAbs");
    btnVotoNoVota = Boton(grVotos, "No Vota", "btnVotoNoVota");
    // Each button writes its code for every vote of the item at once (see PonerTodosVotos).
    for (auto* b : {btnVotoSi, btnVotoNo, btnVotoAbs, btnVotoNoVota}) lv->addWidget(b);
    auto* grRes = new QGroupBox(tsRes);
    auto* lr = new QFormLayout(grRes);
    // The result boxes are filled only by VerResultados; no other step of the window clears or
    // updates them.
    btnResultados = Boton(grRes, "Ver resultados", "btnResultados");
    edFavor = CajaResultado(grRes, "edFavor");
    edContra = CajaResultado(grRes, "edContra");
    edAbst = CajaResultado(grRes, "edAbst");
    edCFavor = CajaResultado(grRes, "edCFavor");
    edCContra = CajaResultado(grRes, "edCContra");
    edCAbst = CajaResultado(grRes, "edCAbst");
    edPorcVotos = CajaResultado(grRes, "edPorcVotos");
    edPorcCoef = CajaResultado(grRes, "edPorcCoef");
    lr->addRow(btnResultados);
    lr->addRow(new QLabel("Votos", grRes));
    lr->addRow("A Favor", edFavor);
    lr->addRow("En Contra", edContra);
    lr->addRow("Abstenciones", edAbst);
    lr->addRow("% A Favor", edPorcVotos);
    lr->addRow(new QLabel("Coeficientes", grRes));
    lr->addRow("A Favor", edCFavor);
    lr->addRow("En Contra", edCContra);
    lr->addRow("Abstenciones", edCAbst);
    lr->addRow("% A Favor", edPorcCoef);
    auto* filaRes = new QHBoxLayout;
    filaRes->addWidget(gridVotos, 1);
    filaRes->addWidget(grRes);
    lRes->addLayout(filaRes, 1);
    lRes->addWidget(grVotos);
    paginas->addTab(tsRes, T("Resultado del orden del día"));

    // The minutes text is bound to the header's ACTA field.
    edActa = new EditorNotas(*qryDatos, "ACTA", paginas);
    edActa->setObjectName("edActa");
    paginas->addTab(edActa, "Texto del Acta");

    // The attendance buttons change the stored rows and then reopen the grid.
    connect(btnTodosSi, &QPushButton::clicked, this, [this] { PonerTodosAsistentes(true); });
    connect(btnTodosNo, &QPushButton::clicked, this, [this] { PonerTodosAsistentes(false); });
    connect(btnVotoSi, &QPushButton::clicked, this, [this] { PonerTodosVotos("S"); });
    connect(btnVotoNo, &QPushButton::clicked, this, [this] { PonerTodosVotos("N"); });
    connect(btnVotoAbs, &QPushButton::clicked, this, [this] { PonerTodosVotos("A"); });
    connect(btnVotoNoVota, &QPushButton::clicked, this, [this] { PonerTodosVotos("-"); });
    connect(btnResultados, &QPushButton::clicked, this, &TfrmAsambleas::VerResultados);
    connect(btnNuevo, &QPushButton::clicked, this, &TfrmAsambleas::NuevoPunto);
    connect(btnEliminar, &QPushButton::clicked, this, &TfrmAsambleas::EliminarPunto);
    connect(btnEditar, &QPushButton::clicked, this, &TfrmAsambleas::EditarPunto);
    connect(gridPuntos, &QTableView::doubleClicked, this, &TfrmAsambleas::EditarPunto);
    // Showing the results tab loads the current item's votes, and going back to the agenda tab
    // closes them; any other tab leaves them as they are.
    connect(paginas, &QTabWidget::currentChanged, this, [this, tsRes, tsOrden](int i) {
        if (paginas->widget(i) == tsRes) AbrirVotos();
        if (paginas->widget(i) == tsOrden) qryVotos->close();
    });
    // An item change updates the code and name boxes, and reloads the votes only if they are on
    // screen.
    connect(qryPuntos, &DatasetEditable::filaCambiada, this, [this, tsRes] {
        mostrarPunto();
        if (paginas->currentWidget() == tsRes) AbrirVotos();
    });
    // A different meeting row brings its own attendance.
    connect(qryDatos, &DatasetEditable::filaCambiada, this, &TfrmAsambleas::AbrirAsistentes);
    // The debtors date takes the meeting's date when left empty.
    connect(edFecha, &CampoFecha::editingFinished, this, [this] {
        // This acts only while editing, with the debtors date empty and the meeting date valid.
        // For example, a meeting typed as 10 March with no debtors date gets 10 March there; a
        // debtors date already set is kept.
        if (EnEdicion() && !qryDatos->valor("FECHA_DEUDORES").toDate().isValid() && edFecha->fecha().isValid())
            qryDatos->setValor("FECHA_DEUDORES", edFecha->fecha());
    });
    // The check box mirrors the stored flag and cannot be edited, and the closing date is editable
    // only when the flag is "S".
    auto mostrarOnline = [this] {
        const bool si = qryDatos->activo() && !qryDatos->vacio() && qryDatos->valor("ACTIVAR_VOTOONLINE").toString() == "S";
        chkOnline->setChecked(si);
        edCierre->setEnabled(si);
    };
    // Both signals are connected as member pointers, so the view follows the row on data changes,
    // on state changes, and (below) on row moves.
    for (auto senal : {&DatasetEditable::datosCambiados, &DatasetEditable::estadoCambiado})
        connect(qryDatos, senal, this, mostrarOnline);
    connect(qryDatos, &DatasetEditable::filaCambiada, this, mostrarOnline);
}

// 0 stands for "no meeting": no open dataset, an empty one, or a row without a code; the callers
// test for it.
int TfrmAsambleas::codigoActual() const {
    return qryDatos->activo() && !qryDatos->vacio() ? qryDatos->valor("CODIGO").toInt() : 0;
}

// CodigoComunidadActual and NombreComunidadActual are globals, set here for code outside this
// window. marcarDeudores_ is true only when CONFIGURACION has a row whose FIRMAS_ASTERISCO is "S";
// it is then passed to RefrescarAsistentes.
void TfrmAsambleas::AbrirAsamblea(int comunidad, int codigo) {
    comunidad_ = comunidad;
    CodigoComunidadActual = QString::number(comunidad);
    NombreComunidadActual = DameNombreComunidad(comunidad).trimmed();
    setWindowTitle("Asambleas de la comunidad: " + NombreComunidadActual);
    {
        // The inner block limits the lifetime of the configuration query to this read.
        auto q = dm->NuevaConsulta("select FIRMAS_ASTERISCO from CONFIGURACION");
        marcarDeudores_ = q->abrirPrimera() && q->campo(0).asString() == "S";
    }
    // The header must be closed before its parameters are bound again.
    qryDatos->close();
    qryDatos->bind("CODCOMUNIDAD", comunidad);
    qryDatos->bind("CODIGO", codigo);
    AbrirDatos();
    // The items follow the meeting once their list is open.
    qryPuntos->close();
    qryPuntos->open();
    // Code 0 means a new meeting: the form starts inserting, with the cursor in the date field.
    if (codigo == 0) {
        TfrmHijoM::bInsertClick();
        edFecha->setFocus();
    }
    // The online view is set once here, as mostrarOnline does on later changes.
    chkOnline->setChecked(qryDatos->activo() && !qryDatos->vacio() &&
                          qryDatos->valor("ACTIVAR_VOTOONLINE").toString() == "S");
    edCierre->setEnabled(chkOnline->isChecked());
    AbrirAsistentes();
}

// Defaults for a new meeting: the open community, a fresh code, ordinary type, today's date, and
// the online vote off ("N"), the only value this window ever stores in that field.
void TfrmAsambleas::NuevaFila(DatasetEditable& ds) {
    ds.setValor("CODCOMUNIDAD", comunidad_);
    ds.setValor("CODIGO", ReglasAsambleas::NuevoCodigoAsamblea());
    ds.setValor("TIPO", QString("ORDINARIA"));
    ds.setValor("FECHA", QDate::currentDate());
    ds.setValor("ACTIVAR_VOTOONLINE", QString("N"));
}

// The row's values are copied into a Cabecera and checked by ReglasAsambleas::Validar. When a
// check fails, fallo->campo is used as an index into the field-name array, so its order must
// match: 0 is FECHA, 3 is FECHA_DEUDORES, 4 is FECHACIERREONLINE. At most one error is returned,
// and HORA2 is not checked.
QVector<ErrorCampo> TfrmAsambleas::Comprobar() {
    ReglasAsambleas::Cabecera c;
    c.fecha = qryDatos->valor("FECHA").toDate();
    c.lugar = qryDatos->valor("LUGAR").toString();
    c.hora1 = qryDatos->valor("HORA1").toString();
    c.fechaDeudores = qryDatos->valor("FECHA_DEUDORES").toDate();
    c.votoOnline = qryDatos->valor("ACTIVAR_VOTOONLINE").toString() == "S";
    c.fechaCierre = qryDatos->valor("FECHACIERREONLINE").toDate();
    const auto fallo = ReglasAsambleas::Validar(c);
    if (!fallo) return {};
    static const char* campos[] = {"FECHA", "LUGAR", "HORA1", "FECHA_DEUDORES", "FECHACIERREONLINE"};
    return {ErrorCampo{campos[int(fallo->campo)], fallo->mensaje}};
}

// Focus moves to the read-only code box first, so a field still being typed in loses focus before
// the pending edit is confirmed and the checks run.
bool TfrmAsambleas::validar() {
    edCodigo->setFocus();
    ConfirmarEdicionEnCurso();
    return PasaComprobaciones();
}

// A closing date without the online vote is not stored. For example, with the flag "N" and a date
// of 5 May, the field is written as null.
void TfrmAsambleas::AntesDeGrabar() {
    if (qryDatos->valor("ACTIVAR_VOTOONLINE").toString() != "S" && !qryDatos->valor("FECHACIERREONLINE").isNull())
        qryDatos->setValor("FECHACIERREONLINE", QVariant());
}

// After each save the attendance rows are rebuilt, so owners and debtors follow the saved dates.
void TfrmAsambleas::DespuesDeGrabar() {
    RefrescarAsistentes();
}

// Returns false when the checks fail, or when the meeting has not been stored yet (inserting or
// code 0), which shows kNoGrabada. A pending edit is then saved, and the result is true while
// browsing or after a successful GrabarFila.
bool TfrmAsambleas::GrabarParaComando() {
    if (!validar()) return false;
    if (qryDatos->estado() == DatasetEditable::Estado::Insertando || codigoActual() == 0) {
        MostrarMensaje(T(TextosAsambleas::kNoGrabada), tmAtencion, bmOk);
        return false;
    }
    return !EnEdicion() || GrabarFila();
}

// Nothing is done without a stored meeting. Otherwise the stored attendance is rebuilt (asterisks
// for debtors when marcarDeudores_ is set) and then read again.
void TfrmAsambleas::RefrescarAsistentes() {
    if (codigoActual() == 0 || qryDatos->estado() == DatasetEditable::Estado::Insertando) return;
    ReglasAsambleas::RefrescarAsistentes(comunidad_, codigoActual(), marcarDeudores_);
    AbrirAsistentes();
}

// Binds the current meeting code, so a header row change or an attendance rebuild shows the
// matching rows.
void TfrmAsambleas::AbrirAsistentes() {
    qryAsistentes->close();
    qryAsistentes->bind("CODASAMBLEA", codigoActual());
    qryAsistentes->open();
}

// With no items, CODVOTACION 0 is bound.
void TfrmAsambleas::AbrirVotos() {
    qryVotos->close();
    qryVotos->bind("CODCOMUNIDAD", comunidad_);
    qryVotos->bind("CODASAMBLEA", codigoActual());
    qryVotos->bind("CODVOTACION", qryPuntos->activo() && !qryPuntos->vacio() ? qryPuntos->valor("CODVOTACION") : 0);
    qryVotos->open();
}

// Builds a bar of first / previous / next / last buttons over ds, each named after nombre plus a
// suffix (for example "navPuntosPrimero").
TfrmAsambleas::Navegador TfrmAsambleas::crearNavegador(QWidget* padre, const char* nombre, DatasetEditable& ds) {
    Navegador n;
    n.barra = new QWidget(padre);
    n.barra->setObjectName(nombre);
    auto* l = new QHBoxLayout(n.barra);
    l->setContentsMargins(0, 0, 0, 0);
    // The helper captures n, l and nombre by reference, which is only valid during this call. The
    // slot instead copies mover and keeps ds by reference, and ds is one of the window's datasets.
    auto boton = [&](QToolButton*& b, const char* sufijo, const char* texto, const char* ayuda, auto mover) {
        b = new QToolButton(n.barra);
        b->setObjectName(QString(nombre) + sufijo);
        b->setText(QString::fromUtf8(texto));
        b->setToolTip(T(ayuda));
        l->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, &ds, mover] {
            // A row being edited (the item's text) is stored before moving.
            GrabarEdicionRejilla(ds);
            // Moving an empty or closed dataset is skipped.
            if (ds.activo() && !ds.vacio()) mover(ds);
        });
    };
    boton(n.primero, "Primero", "|◀", "Primero", [](DatasetEditable& d) { d.primero(); });
    boton(n.anterior, "Anterior", "◀", "Anterior", [](DatasetEditable& d) { d.anterior(); });
    boton(n.siguiente, "Siguiente", "▶", "Siguiente", [](DatasetEditable& d) { d.siguiente(); });
    boton(n.ultimo, "Ultimo", "▶|", "Último", [](DatasetEditable& d) { d.ultimo(); });
    l->addStretch();
    return n;
}

// Blank boxes when there is no item.
void TfrmAsambleas::mostrarPunto() {
    const bool hay = qryPuntos->activo() && !qryPuntos->vacio();
    edPuntoCodigo->setText(hay ? qryPuntos->valor("CODVOTACION").toString() : QString());
    edPuntoNombre->setText(hay ? qryPuntos->valor("NOMBRE").toString() : QString());
    // Puts the cursor at the start, so a long item name shows its beginning.
    edPuntoNombre->setCursorPosition(0);
}

bool TfrmAsambleas::eventFilter(QObject* o, QEvent* e) {
    // Leaving the item text stores it through qryPuntos. The event still goes on to the base
    // filter, so it is never swallowed here.
    if (o == edPuntoTexto && e->type() == QEvent::FocusOut) GrabarEdicionRejilla(*qryPuntos);
    return TfrmHijoM::eventFilter(o, e);
}

// Acts only on a row being edited: it posts, applies, and commits while keeping the transaction
// open. On any failure the error is shown, and the changes are dropped and the rows read again, so
// the grid shows what is stored.
void TfrmAsambleas::GrabarEdicionRejilla(DatasetEditable& ds) {
    if (ds.estado() != DatasetEditable::Estado::Editando) return;
    try {
        ds.post();
        ds.aplicarCambios();
        dm->transacion.commitRetaining();
    } catch (const std::exception& e) {
        MostrarErrorGrabar(e);
        ds.cancelarCambios();
        ds.refresh();
    }
}

// Every attendance row of the meeting is set in the database, then the grid is reopened at its
// first row.
void TfrmAsambleas::PonerTodosAsistentes(bool asiste) {
    if (codigoActual() == 0) return;
    ReglasAsambleas::PonerTodosAsistencia(codigoActual(), asiste);
    AbrirAsistentes();
    qryAsistentes->primero();
}

// The item code comes from the current vote row, since all vote rows belong to one item; with no
// votes shown, nothing is done.
void TfrmAsambleas::PonerTodosVotos(const QString& voto) {
    if (!qryVotos->activo() || qryVotos->vacio()) return;
    ReglasAsambleas::PonerTodosVotos(comunidad_, codigoActual(), qryVotos->valor("CODVOTACION").toInt(), voto);
    AbrirVotos();
    qryVotos->primero();
}

// The button is disabled while the totals are worked out. s, n and a are counts. Coefficients and
// percentages are shown with no decimals, so, for example, 66.7 is rounded for display. On failure
// every box is emptied before the message.
void TfrmAsambleas::VerResultados() {
    if (!qryVotos->activo() || qryVotos->vacio()) return;
    btnResultados->setEnabled(false);
    try {
        const auto r = ReglasAsambleas::ResultadosVotacion(comunidad_, codigoActual(),
                                                           qryVotos->valor("CODVOTACION").toInt());
        edFavor->setText(QString::number(r.s));
        edContra->setText(QString::number(r.n));
        edAbst->setText(QString::number(r.a));
        edCFavor->setText(FormatoRegion::textoEdicion(r.cs, 0));
        edCContra->setText(FormatoRegion::textoEdicion(r.cn, 0));
        edCAbst->setText(FormatoRegion::textoEdicion(r.ca, 0));
        edPorcVotos->setText(FormatoRegion::textoEdicion(r.porcentajeVotos, 0));
        edPorcCoef->setText(FormatoRegion::textoEdicion(r.porcentajeCoef, 0));
    } catch (const std::exception& e) {
        for (auto* c : {edFavor, edContra, edAbst, edCFavor, edCContra, edCAbst, edPorcVotos, edPorcCoef}) c->clear();
        MostrarMensaje(QString::fromUtf8(e.what()), tmError, bmOk);
    }
    btnResultados->setEnabled(true);
}

// A new item needs the header stored and not under edit. After the dialog stores one, the list is
// read again and its last row, the highest CODVOTACION, becomes current.
void TfrmAsambleas::NuevoPunto() {
    if (EnEdicion()) {
        MostrarMensaje(T(TextosListadoAsambleas::kGrabarAntes), tmInformacion, bmOk);
        return;
    }
    if (codigoActual() == 0) {
        MostrarMensaje(T(TextosListadoAsambleas::kCrearAntes), tmInformacion, bmOk);
        return;
    }
    if (!AbrirPuntoOrdenDia(comunidad_, codigoActual())) return;
    qryPuntos->close();
    qryPuntos->open();
    qryPuntos->ultimo();
}

// When the editor reports no change and the item still exists, the list is left as it is.
void TfrmAsambleas::EditarPunto() {
    if (!qryPuntos->activo() || qryPuntos->vacio()) return;
    const int punto = qryPuntos->valor("CODVOTACION").toInt();
    const bool grabado = EditarPuntoOrdenDia(comunidad_, codigoActual(), punto, qryPuntos->valor("NOMBRE").toString());
    // Also when the item was found deleted elsewhere: the list shows what is stored now.
    if (!grabado && !ReglasListadoAsambleas::LeerPunto(comunidad_, codigoActual(), punto).vacia()) return;
    qryPuntos->refresh();
    qryPuntos->localizar("CODVOTACION", punto);
}

// Deletes only after a yes. The commit happens only when the delete was applied; on a database
// error the message is shown and the items are read again, with the transaction left uncommitted.
void TfrmAsambleas::EliminarPunto() {
    if (!qryPuntos->activo() || qryPuntos->vacio()) return;
    if (MostrarMensaje(T(TextosEditor::kEliminar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    qryPuntos->borrar();
    try {
        qryPuntos->aplicarCambios();
    } catch (const ErrorBD& e) {
        // Changed or deleted elsewhere: told, and the items read again as they are stored.
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        qryPuntos->releer();
        return;
    }
    dm->transacion.commitRetaining();
}

// Requires a stored meeting and at least one item; the report is filtered by the meeting code
// passed as CODIGOASAMBLEA.
void TfrmAsambleas::InformeVotaciones() {
    if (!GrabarParaComando()) return;
    if (!qryPuntos->activo() || qryPuntos->vacio()) return;
    try {
        Entradas::ejecutarInformeMaestro(SqlInformeVotaciones::kPlantilla, SqlInformeVotaciones::kMaestro,
                                         SqlInformeVotaciones::kCondicion, true,
                                         {{"CODIGOASAMBLEA", codigoActual()}});
    } catch (const std::exception& e) {
        MostrarMensaje(QString::fromUtf8(e.what()), tmError, bmOk);
    }
}

// The notice and the minutes share GenerarDocumento, told apart by the flag.
void TfrmAsambleas::GenerarConvocatoria() { GenerarDocumento(true); }

void TfrmAsambleas::GenerarActa() { GenerarDocumento(false); }

// run is declared before the try, so its cleanup runs on every way out: the return when the filter
// is cancelled, an error caught below, or the end.
void TfrmAsambleas::GenerarDocumento(bool convocatoria) {
    if (!GrabarParaComando()) return;
    RunDocumentos run;
    try {
        const int codigo = codigoActual();
        const QDate deudores = qryDatos->valor("FECHA_DEUDORES").toDate();
        // The notice's debtors are worked out before the selection, the minutes' after it.
        if (convocatoria) DatosAsambleaInforme = ReglasActas::DatosConvocatoria(comunidad_, codigo, deudores);
        QStringList propietarios;
        QString plantilla;
        bool aceptado = false, porMail = false, propiedades = true;
        // The filter gets mode 1 for notices and 2 for minutes, the run's folder for previews, and
        // fills in the chosen owners, template, mail option and the properties flag.
        AbrirFiltroActa(convocatoria ? 1 : 2, comunidad_, propietarios, aceptado, porMail, plantilla, propiedades,
                        !convocatoria, run.carpeta());
        if (!aceptado) return;
        if (!convocatoria) {
            // For the minutes, attendance is rebuilt before its data is read. Catalan is used
            // whenever IdiomaCatalan is anything but "N", and "CONSTITUTIVA" is compared after
            // trimming.
            RefrescarAsistentes();
            ReglasActas::OpcionesActa o;
            o.propiedades = propiedades;
            o.catalan = IdiomaCatalan != "N";
            o.constitutiva = qryDatos->valor("TIPO").toString().trimmed() == "CONSTITUTIVA";
            DatosAsambleaInforme = ReglasActas::DatosActa(comunidad_, codigo, deudores, o);
        }
        ReglasActas::GenerarDocumentos(convocatoria, codigo, propietarios, plantilla, porMail);
    } catch (const std::exception& e) {
        MostrarMensaje(QString::fromUtf8(e.what()), tmError, bmOk);
    }
}

// Signature sheets only for a stored meeting. They use the debtors date shown in edDeudores, and
// attendance is reopened afterwards.
void TfrmAsambleas::Firmas(bool porPropiedad) {
    if (codigoActual() == 0 || qryDatos->estado() == DatasetEditable::Estado::Insertando) return;
    ImprimirFirmasAsamblea(comunidad_, codigoActual(), edDeudores->fecha(), porPropiedad, this);
    AbrirAsistentes();
}

// All four datasets are handed to the base for its closing handling.
QVector<DatasetEditable*> TfrmAsambleas::DatasetsAlCerrar() const {
    return {qryDatos, qryPuntos, qryAsistentes, qryVotos};
}

// The argument order is code then community, the reverse of AbrirAsamblea's. A TEMP folder is
// created first if missing.
void AbrirAsambleaVentana(int codigo, int comunidad) {
    QDir().mkpath(FicheroPropio("TEMP"));
    auto* w = new TfrmAsambleas;
    TfrmEditorRegistros::AbrirModal(w, [&] { w->AbrirAsamblea(comunidad, codigo); });
}

// codigo is read after AbrirModal returns, so it holds the new code only if cerrada fired with the
// header browsing by then; a window closed while still inserting gives 0.
int NuevaAsambleaDe(int comunidad) {
    QDir().mkpath(FicheroPropio("TEMP"));
    auto* w = new TfrmAsambleas;
    int codigo = 0;
    QObject::connect(w, &TfrmEditorRegistros::cerrada, [&codigo, w] {
        if (w->qryDatos->estado() == DatasetEditable::Estado::Navegando) codigo = w->codigoActual();
    });
    TfrmEditorRegistros::AbrirModal(w, [&] { w->AbrirAsamblea(comunidad, 0); });
    return codigo;
}
