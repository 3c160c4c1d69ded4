/*
 * The community record window: the "Datos" tab edits the community row held in qryDatos through
 * the field links of dsDatos, and the other tabs list its division, owners, property-owner links,
 * budget or amount table, extra information, Zaguara options and attached documents. LeerPaginas
 * reads only the page on show whenever the row or either tab changes. DatosCambiados fills the
 * read-only president and bank-account fields and picks the quota page by ordinance, but only
 * while semaforo is 1. Saving runs validar, then ComprobarCodigo, then a confirmation, then
 * GrabarFila, and several actions save first through GrabarAntesConPregunta. The free functions at
 * the end open the window modally and report lacepta, which a successful save sets.
 */
#include "uComunidad.h"
#include "CampoFecha.h"
#include "PaginasComunidad.h"
#include "PaginasFicha.h"
#include "BancosBD.h"
#include "ComunVentanas.h"
#include "Consulta.h"
#include "DatasetEditable.h"
#include "EditorNotas.h"
#include "ErrorBD.h"
#include "ReglasComunidad.h"
#include "CuotasComunidad.h"
#include "FuenteInforme.h"
#include "uimprimir.h"
#include "entradas_contabilidad.h"
#include "entradas_recibos.h"
#include "ValidarNif.h"
#include "defines.h"
#include "entradas_bancos.h"
#include "entradas_comunidades.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uMunicipios.h"
#include "uPresidencia.h"
#include "umensajes.h"
#include "utiles.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QTableWidget>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabWidget>

namespace {
// Converts a UTF-8 literal to QString so that the accented captions and the SQL constants keep
// their characters.
QString T(const char* s) { return QString::fromUtf8(s); }

// A shown-only field: it cannot be typed into or focused, and it is not linked to a column, so
// code such as DatosCambiados must fill it.
QLineEdit* SoloLectura(QWidget* padre, const char* nombre) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// An exact comparison with the company's country; it chooses which account group is visible and
// whether the postal code is limited to 5 digits and hyphens.
bool EsEspana() { return RegionEmpresa.Pais == QString::fromUtf8("España"); }
}  // namespace

TfrmComunidad::TfrmComunidad(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmComunidad");
    setWindowTitle("Fichero de Comunidades");
    // The window works on one community row: insert, delete, previous, next and search are hidden
    // and disabled, so the actions cannot fire through their shortcuts either.
    for (QAction* a : {btnInsert, btnDelete, banterior, bsiguiente, bBuscar}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    // The row is read by the active-communities statement; AbrirEn and AltaComunidad replace this
    // statement when they open a single community.
    qryDatos->setSelectSql(T(SqlComunidad::kActivas));
    qryDatos->setInsertSql(SqlInsertComunidad());
    qryDatos->setModifySql(SqlModifyComunidad());
    qryDatos->setDeleteSql(T(SqlComunidad::kDelete));
    qryDatos->setCampoClave("CODIGO");

    using C = EnlaceCampos::Caso;
    auto* l = new QVBoxLayout(Panel3);
    pcPaginas = new QTabWidget(Panel3);
    pcPaginas->setObjectName("pcPaginas");
    l->addWidget(pcPaginas, 1);
    // The "Datos" tab holds the numbered working pages, and the documentation page is its sibling;
    // LeerPaginas checks pcPaginas first, then pcDatos.
    pcDatos = new QTabWidget;
    pcDatos->setObjectName("pcDatos");
    pcPaginas->addTab(pcDatos, "Datos");
    pgDocumentacion = new PaginaDocumentacion(T("Documentación adjunta a la Comunidad"),
                                              T("En este apartado podrá asociar documentación de la comunidad ( Ejem. Estatutos )"));
    pcPaginas->addTab(pgDocumentacion, T("Documentación Adjunta"));
    // Every page built below receives this same triple. The first part gives the code of the
    // current community, or 0 with no row. The second tells whether the row is being edited or
    // inserted. The third validates and writes the row, so that a page can save before it acts.
    const FichaComunidad ficha{[this] { return qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODIGO").toInt() : 0; },
                               [this] { return qryDatos->estado() == DatasetEditable::Estado::Editando ||
                                               qryDatos->estado() == DatasetEditable::Estado::Insertando; },
                               [this] { return validar() && GrabarFila(); }};

    // 1º) Datos Generales
    tsGenerales = new QWidget;
    auto* g = new QGridLayout(tsGenerales);
    // Creates a length-limited edit, links it to the column through dsDatos with the given case
    // rule (upper case unless told otherwise), and returns the linked edit so that it can be
    // stored in a member.
    auto linea = [&](QWidget* padre, const char* nombre, int largo, const char* campo, C caso = C::Mayusculas) {
        auto* e = new QLineEdit(padre);
        e->setObjectName(nombre);
        e->setMaxLength(largo);
        return dsDatos->texto(e, campo, caso);
    };
    auto* cabecera = new QGroupBox("Comunidad", tsGenerales);
    auto* fc = new QGridLayout(cabecera);
    edCodigo = linea(cabecera, "edCodigo", 6, "CODIGO", C::Tal);
    // The range 1 to 999999 matches the maximum length of 6, so a code cannot be typed longer than
    // the validator accepts.
    edCodigo->setValidator(new QIntValidator(1, 999999, edCodigo));
    edNombre = linea(cabecera, "edNombre", 40, "NOMBRE");
    edNif = linea(cabecera, "edNif", 15, "NIF");
    btnLetra = new QPushButton("Letra", cabecera);
    edSigla = linea(cabecera, "edSigla", 2, "DIRSIGLA");
    edDir = linea(cabecera, "edDir", 30, "DIR");
    edNum = linea(cabecera, "edNum", 15, "DIRNUM");
    edPob = linea(cabecera, "edPob", 30, "POB");
    btnMunicipio = new QPushButton("...", cabecera);
    btnMunicipio->setObjectName("btnMunicipio");
    edCp = linea(cabecera, "edCp", 8, "CP");
    edProvincia = linea(cabecera, "edProvincia", 35, "PROVINCIA");
    edHonorarios = new QLineEdit(cabecera);
    edHonorarios->setObjectName("edHonorarios");
    dsDatos->dinero(edHonorarios, "HONORARIOS");
    // f is the grid row: each ++f starts the next of the five rows (code and name; cif, letter
    // button and fee; street; municipality and post code; province).
    int f = 0;
    fc->addWidget(new QLabel(T("Código"), cabecera), f, 0);
    fc->addWidget(edCodigo, f, 1);
    fc->addWidget(new QLabel("Nombre", cabecera), f, 2);
    fc->addWidget(edNombre, f, 3, 1, 3);
    fc->addWidget(new QLabel("Cif", cabecera), ++f, 0);
    fc->addWidget(edNif, f, 1);
    fc->addWidget(btnLetra, f, 2);
    fc->addWidget(new QLabel("Importe Honorarios", cabecera), f, 4);
    fc->addWidget(edHonorarios, f, 5);
    fc->addWidget(new QLabel("Sigla", cabecera), ++f, 0);
    fc->addWidget(edSigla, f, 1);
    fc->addWidget(new QLabel(T("Vía"), cabecera), f, 2);
    fc->addWidget(edDir, f, 3);
    fc->addWidget(new QLabel(T("Número"), cabecera), f, 4);
    fc->addWidget(edNum, f, 5);
    fc->addWidget(new QLabel("Municipio", cabecera), ++f, 0);
    auto* filaPob = new QHBoxLayout;
    filaPob->addWidget(edPob, 1);
    filaPob->addWidget(btnMunicipio);
    fc->addLayout(filaPob, f, 1, 1, 3);
    fc->addWidget(new QLabel("C.P.", cabecera), f, 4);
    fc->addWidget(edCp, f, 5);
    fc->addWidget(new QLabel("Provincia", cabecera), ++f, 0);
    fc->addWidget(edProvincia, f, 1, 1, 3);
    g->addWidget(cabecera, 0, 0, 1, 2);

    auto* presidencia = new QGroupBox("Presidencia", tsGenerales);
    auto* fp = new QFormLayout(presidencia);
    btnPresidencia = new QPushButton("Presidencia de la comunidad", presidencia);
    btnPresidencia->setObjectName("btnPresidencia");
    btnVerFicha = new QPushButton("Ver ficha", presidencia);
    btnVerFicha->setObjectName("btnVerFicha");
    edPresiNombre = SoloLectura(presidencia, "edPresiNombre");
    edPresiTel = SoloLectura(presidencia, "edPresiTel");
    edPresiMovil = SoloLectura(presidencia, "edPresiMovil");
    // Only the department is linked to a column (DEPART_PRESI), and ElegirPresidente writes it.
    // Name, phone and mobile are unlinked and are filled by DatosCambiados.
    edDepartPresi = dsDatos->texto(SoloLectura(presidencia, "edDepartPresi"), "DEPART_PRESI");
    auto* filaPresi = new QHBoxLayout;
    filaPresi->addWidget(btnPresidencia);
    filaPresi->addWidget(btnVerFicha);
    fp->addRow(filaPresi);
    fp->addRow("Nombre", edPresiNombre);
    fp->addRow("Propiedad", edDepartPresi);
    fp->addRow(T("Teléfono"), edPresiTel);
    fp->addRow(T("Móvil "), edPresiMovil);
    g->addWidget(presidencia, 1, 0);

    gbCuenta = new QGroupBox("Cuenta bancaria de la comunidad", tsGenerales);
    auto* fb = new QFormLayout(gbCuenta);
    btnCuenta = new QPushButton("Cuenta", gbCuenta);
    btnCuenta->setObjectName("btnCuenta");
    edCuenta = SoloLectura(gbCuenta, "edCuenta");
    edAlias = SoloLectura(gbCuenta, "edAlias");
    edBic = SoloLectura(gbCuenta, "edBic");
    fb->addRow(btnCuenta, edCuenta);
    fb->addRow("Alias", edAlias);
    fb->addRow("Swift/Bic", edBic);
    gbCuentaAmerica = new QGroupBox("Cuenta bancaria de la comunidad ( Cuenta por defecto )", tsGenerales);
    auto* fa = new QFormLayout(gbCuentaAmerica);
    // Outside Spain the account is typed as plain text into DOMICILIACION_AMERICA, up to 25
    // characters and in upper case.
    edDomiciliacionAmerica = linea(gbCuentaAmerica, "edDomiciliacionAmerica", 25, "DOMICILIACION_AMERICA");
    fa->addRow("Cuenta", edDomiciliacionAmerica);
    cbImprimirCuenta = dsDatos->casilla(new QCheckBox("Imprimir el número de cuenta de la comunidad en los recibos", tsGenerales),
                                        "IMPRIMIR_NUMERO_CUENTA");
    cbImprimirCuentaDomi = dsDatos->casilla(
        new QCheckBox("Imprimir el número de cuenta en los recibos domiciliados", tsGenerales), "IMPRIMIR_CUENTA_DOMI");
    auto* columnaCuenta = new QVBoxLayout;
    columnaCuenta->addWidget(gbCuenta);
    columnaCuenta->addWidget(gbCuentaAmerica);
    columnaCuenta->addWidget(cbImprimirCuenta);
    columnaCuenta->addWidget(cbImprimirCuentaDomi);
    g->addLayout(columnaCuenta, 1, 1);

    auto* recibos = new QGroupBox("Recibos", tsGenerales);
    auto* fr = new QFormLayout(recibos);
    edInicioEjercicio = dsDatos->fecha(new CampoFecha(recibos), "FECHA_INICIO_EJERCICIO");
    edInicioEjercicio->setObjectName("edInicioEjercicio");
    edFinEjercicio = dsDatos->fecha(new CampoFecha(recibos), "FECHA_FIN_EJERCICIO");
    edFinEjercicio->setObjectName("edFinEjercicio");
    cbOrdenanza = new QComboBox(recibos);
    cbOrdenanza->setObjectName("cbOrdenanza");
    // The ordinance combo is not linked through dsDatos. MostrarListas selects it by the row's
    // text, and CambiarOrdenanza writes the user's choice back.
    for (const char* o : kOrdenanzas) cbOrdenanza->addItem(o);
    // The periods are loaded from the database in showEvent, with the period code as each item's
    // data.
    cbPeriodo = new QComboBox(recibos);
    cbPeriodo->setObjectName("cbPeriodo");
    edFalta = dsDatos->fecha(new CampoFecha(recibos), "FALTA");
    fr->addRow("Inicio ejercicio activo", edInicioEjercicio);
    fr->addRow("Fin ejercicio activo", edFinEjercicio);
    // These captions answer a click with the community picker.
    for (auto [texto, campo] : {std::pair<const char*, QWidget*>{"Método de cálculo", cbOrdenanza},
                                {"Periodo generación recibos", cbPeriodo}, {"Fecha Inicio", edFalta}}) {
        // Each caption gets a pointing cursor and this window as its event filter; eventFilter
        // recognises a caption by its membership in etiquetasComunidad_.
        auto* l = new QLabel(T(texto), recibos);
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        etiquetasComunidad_ << l;
        fr->addRow(l, campo);
    }
    g->addWidget(recibos, 2, 0);

    auto* intereses = new QGroupBox("Intereses", tsGenerales);
    auto* fi = new QFormLayout(intereses);
    cbIntereses = dsDatos->casilla(new QCheckBox("Cobrar Intereses de Demora ( Recargos )", intereses), "INTERESES_COBRAR");
    cbIntereses->setObjectName("cbIntereses");
    // The range 0 to 9999 matches the 4-character limit. Habilitar enables this field, the
    // percentage and the start date only when INTERESES_COBRAR is "S".
    edInteresesDias = linea(intereses, "edInteresesDias", 4, "INTERESES_DIAS", C::Tal);
    edInteresesDias->setValidator(new QIntValidator(0, 9999, edInteresesDias));
    edInteresesDesde = dsDatos->fecha(new CampoFecha(intereses), "INTERESES_FECHA_DESDE");
    edInteresesDesde->setObjectName("edInteresesDesde");
    edPorcentaje = new QLineEdit(intereses);
    edPorcentaje->setObjectName("edPorcentaje");
    dsDatos->dinero(edPorcentaje, "PORCENTAJE");
    fi->addRow(cbIntereses);
    fi->addRow(T("Días"), edInteresesDias);
    fi->addRow("Desde", edInteresesDesde);
    fi->addRow("Porcentaje", edPorcentaje);
    g->addWidget(intereses, 2, 1);
    // The notes editor writes the OBSERVACIONES column of qryDatos itself; edObservaciones is kept
    // as its inner text widget.
    notas = new EditorNotas(*qryDatos, "OBSERVACIONES", tsGenerales);
    edObservaciones = notas->texto;
    g->addWidget(notas, 3, 0, 1, 2);
    pcDatos->addTab(tsGenerales, T("1º) Datos Generales"));

    // The working pages of the community, filled by their own modules.
    using Col = PaginaListaComunidad::Columna;
    // The property type by its name, as the division window shows it.
    pgDivision = new PaginaListaComunidad(
        ficha,
        "select I.*, T.DESCRIPCION AS DESTIPOFINCA from INMUEBLES I\n"
        "LEFT JOIN TIPO_FINCA T ON T.CODIGO = I.CODTIPOFINCA AND T.CODCOMUNIDAD = I.CODCOMUNIDAD\n"
        "WHERE I.CODCOMUNIDAD =:CODIGO\nORDER BY I.CODIGOFINCA, I.DEPARTAMENTO",
        "CODIGO",
        {{"CODIGOFINCA", "Codigo propiedad"}, {"DEPARTAMENTO", "Propiedad"},
         {"COEFICIENTE", "Coeficiente", Col::Coeficiente, true}, {"DESTIPOFINCA", "Tipo de propiedad"},
         {"EUROIMPORTE", "Cuota", Col::Dinero, true}},
        T("Realizar la división"), [](int comunidad, int propiedad) {
            // The division window is optional: without a registered entry the button does nothing.
            // After that window returns, the community's quotas are recalculated.
            if (!Entradas::AbrirDivisionComunidad.registrada()) return;
            Entradas::AbrirDivisionComunidad(comunidad, propiedad);
            CuotasComunidad::Recalcular(comunidad, false);
        });
    pcDatos->addTab(pgDivision, T("2º) Realizar la División"));
    // The owners page lists the community's CLIENTES rows; its action opens the owners window on
    // the chosen owner through the optional entry.
    pgPropietarios = new PaginaListaComunidad(
        ficha, "select * from CLIENTES where CODCOMUNIDAD = :CODIGO order by CODIGOCLIENTE", "CODIGO",
        {{"CODIGOCLIENTE", "Codigo"}, {"APEYNOM", "Apellidos y Nombre"}, {"NIF", "Nif"}, {"TEL", T("Teléfono")},
         {"", "Cuenta bancaria", Col::Cuenta}},
        T("Añadir propietarios"), [](int comunidad, int propietario) {
            if (Entradas::AbrirPropietariosPorCodigo.registrada()) Entradas::AbrirPropietariosPorCodigo(comunidad, propietario);
        });
    pcDatos->addTab(pgPropietarios, T("3º) Añadir Propietarios"));
    pgAsociar = new PaginaListaComunidad(
        ficha,
        "select I.*, C.APEYNOM,C.NIF,C.CODIGOCLIENTE from INMUEBLES I, CLIENTES C\nWHERE  I.CODCOMUNIDAD =:CODIGO\n"
        "AND I.CODCLIENTE = C.CODIGO\nORDER BY I.CODIGOFINCA",
        "CODIGO",
        {{"CODIGOCLIENTE", "Codigo"}, {"APEYNOM", "Propietario"}, {"DEPARTAMENTO", "Propiedad"},
         {"", "Cuenta Bancaria", Col::Cuenta}, {"EUROIMPORTE", "Cuota", Col::Dinero, true}},
        T("Asociar ( Propiedad- Propietario )"), [this](int comunidad, int) { Asociar(comunidad); });
    // The extra button works on the property-owner row selected in pgAsociar (see
    // GeneraReciboIndividual).
    btnReciboIndividual = pgAsociar->agregarBoton("Genera Recibo individual", [this] { GeneraReciboIndividual(); });
    pcDatos->addTab(pgAsociar, T("4º) Asociar Propiedades y Propietarios"));
    tsCuotas = new QWidget;
    auto* lc = new QVBoxLayout(tsCuotas);
    pcCuotas = new QStackedWidget(tsCuotas);
    tsPresupuesto = new QWidget;
    auto* lp = new QVBoxLayout(tsPresupuesto);
    auto* bp = new QHBoxLayout;
    btnCargarPresupuesto = new QPushButton("Cargar Presupuesto", tsPresupuesto);
    btnCoeficientes = new QPushButton("Ver los coeficientes de reparto", tsPresupuesto);
    bp->addWidget(btnCargarPresupuesto);
    bp->addWidget(btnCoeficientes);
    bp->addStretch();
    lp->addLayout(bp);
    // COEFICIENTE is shown as a word: "S" after trimming reads as sharing by coefficients, and any
    // other value, empty included, reads as equal parts.
    auto reparto = [](const QVariant& v) {
        return v.toString().trimmed() == "S" ? T("Según coeficientes") : T("A partes iguales");
    };
    pgConceptos = new PaginaListaComunidad(
        ficha, "select * from PRESUPUESTO_CONCEPTO\nwhere codpresupuesto =:codpresupuesto\nand codcomunidad =:codigo\n"
               "order by codigo",
        "CODIGO",
        {{"CODPRESUPUESTO", "Presupuesto"}, {"CODIGO", "Grupo"}, {"DESCRIPCION", "Descripcion"},
         {"IMPORTE", "Importe", Col::Dinero, true}, {"COEFICIENTE", "Tipo de Reparto", Col::Texto, false, reparto}},
        QString(), nullptr, tsPresupuesto);
    // The concepts list needs the budget code besides the community, and takes it from the
    // community row. CargarPresupuesto refreshes that row so that the new budget appears here.
    pgConceptos->parametros = [this] { return QVariantMap{{"CODPRESUPUESTO", qryDatos->valor("CODPRESUPUESTO")}}; };
    lp->addWidget(pgConceptos, 1);
    // The expense lines of the concept on show (the community is :CODIGO of every list).
    pgGastos = new PaginaListaComunidad(
        ficha, "select *  from PRESUPUESTO_GASTOSCOMUNIDAD\nwhere codpresupuesto =:codpresupuesto\n"
               "and codcomunidad =:codigo\nand codconcepto =:codconcepto",
        "CODIGO",
        {{"CODIGO", "Codigo"}, {"DESCRIPCION", "Descripcion"}, {"EUROIMPORTE", "Importe", Col::Dinero, true},
         {"CUENTACONTABLE", "Cuenta Contable"}},
        QString(), nullptr, tsPresupuesto);
    // The expenses follow the concept row selected in pgConceptos, so pgConceptos must be read
    // first; LeerListasCuotas keeps that order.
    pgGastos->parametros = [this] {
        return QVariantMap{{"CODPRESUPUESTO", pgConceptos->valor("CODPRESUPUESTO")},
                           {"CODCONCEPTO", pgConceptos->valor("CODIGO")}};
    };
    lp->addWidget(pgGastos, 1);
    // currentCellChanged also fires on a column move within one row; the expenses are read again
    // only when the row itself changes, and a database error is caught by Proteger.
    connect(pgConceptos->rejilla, &QTableWidget::currentCellChanged, this, [this](int f, int, int antes) {
        if (f != antes) Proteger([&] { pgGastos->Leer(); });
    });
    tsTablaImportes = new QWidget;
    auto* li = new QVBoxLayout(tsTablaImportes);
    auto* bi = new QHBoxLayout;
    btnCargarImportes = new QPushButton("Cargar tabla de Importes", tsTablaImportes);
    bi->addWidget(btnCargarImportes);
    bi->addStretch();
    li->addLayout(bi);
    pgImportes = new PaginaListaComunidad(
        ficha, "select I.* from INMUEBLES I\nWHERE I.CODCOMUNIDAD =:CODIGO\nORDER BY CODIGOFINCA,DEPARTAMENTO", "CODIGO",
        {{"CODIGOFINCA", "Codigo propiedad"}, {"DEPARTAMENTO", "Propiedad"},
         {"COEFICIENTE", "Coeficiente", Col::Coeficiente, true}, {"EUROIMPORTE", "Cuota", Col::Dinero, true}},
        QString(), nullptr, tsTablaImportes);
    li->addWidget(pgImportes, 1);
    // The stacked page 0 is the budget and page 1 the amount table; DatosCambiados picks one from
    // the row's ordinance.
    pcCuotas->addWidget(tsPresupuesto);
    pcCuotas->addWidget(tsTablaImportes);
    lc->addWidget(pcCuotas, 1);
    connect(btnCargarPresupuesto, &QPushButton::clicked, this, &TfrmComunidad::CargarPresupuesto);
    connect(btnCoeficientes, &QPushButton::clicked, this, &TfrmComunidad::VerCoeficientes);
    // The "Cargar tabla de Importes" button runs eliminarinstalacion.
    connect(btnCargarImportes, &QPushButton::clicked, this, &TfrmComunidad::eliminarinstalacion);
    pcDatos->addTab(tsCuotas, T("5º) Calcular las cuotas"));
    pgFichas = new PaginaFichas(ficha);
    pcDatos->addTab(pgFichas, "+ Informacion");

    tsZaguara = new QWidget;
    auto* lz = new QVBoxLayout(tsZaguara);
    gbZaguara = new QGroupBox(T("Comunicar las incidencias mediante SMS al número"), tsZaguara);
    auto* fz = new QFormLayout(gbZaguara);
    // Each ZAGUARA_ flag becomes a check box linked to its column, in the order shown.
    const struct {
        const char* campo;
        const char* texto;
    } opciones[] = {
        {"ZAGUARA_VOTACIONES", "Votaciones online"},
        {"ZAGUARA_DOMICILIACIONES", "Domiciliaciones online"},
        {"ZAGUARA_INCIDENCIAS", "Incidencias online"},
        {"ZAGUARA_RESERVAR", "Activar reservas de instalaciones"},
        {"ZAGUARA_GASTOS", "Publicar los gastos"},
        {"ZAGUARA_SALDOS", "Publicar los saldos"},
        {"ZAGUARA_CIERRES", "Publicar los cierres"},
        {"ZAGUARA_PENDIENTES", "Exportar los recibos pendientes"},
    };
    for (const auto& o : opciones) fz->addRow(dsDatos->casilla(new QCheckBox(T(o.texto), gbZaguara), o.campo));
    // The group's caption names the number: the field goes last in it, without a label of its own.
    edSms = linea(gbZaguara, "edSms", 9, "ZAGUARA_SMS", C::Tal);
    // Digits only, up to 9 because of the maximum length; an empty value also passes the
    // validator.
    edSms->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edSms));
    fz->addRow(edSms);
    lz->addWidget(gbZaguara);
    pgInstalaciones = new PaginaInstalaciones(ficha, tsZaguara);
    lz->addWidget(pgInstalaciones, 1);
    pcDatos->addTab(tsZaguara, "Zaguara");
    // LeerPaginas runs on a change of either tab widget and on a change of row, so the page on
    // show always follows the current community.
    connect(pcDatos, &QTabWidget::currentChanged, this, &TfrmComunidad::LeerPaginas);
    connect(pcPaginas, &QTabWidget::currentChanged, this, &TfrmComunidad::LeerPaginas);
    connect(qryDatos, &DatasetEditable::filaCambiada, this, &TfrmComunidad::LeerPaginas);
    // The extra-information page enables its buttons only while the row is browsed, neither edited
    // nor inserted.
    connect(qryDatos, &DatasetEditable::estadoCambiado, this, [this] {
        pgFichas->HabilitarBotones(qryDatos->estado() == DatasetEditable::Estado::Navegando);
    });

    menuImprimir = new QMenu(this);
    menuImprimir->setObjectName("menuImprimir");
    aDetalleComunidad = menuImprimir->addAction("Detalle de la Comunidad");
    aCuotasGrupo = menuImprimir->addAction("Detalle de cuotas por grupo");
    QMenu* presupuesto = menuImprimir->addMenu("Detalle del Presupuesto");
    aResumenGastos = presupuesto->addAction("Resumen de gastos por grupo");
    aDetallePresupuesto = presupuesto->addAction("Detalle del presupuesto");
    aPresupuestoExcel = presupuesto->addAction("Agrupado en excel ( cuotas a pagar )");
    // The print action opens its menu where the cursor is.
    connect(bimprimir, &QAction::triggered, this, [this] { menuImprimir->popup(QCursor::pos()); });
    connect(aDetalleComunidad, &QAction::triggered, this, &TfrmComunidad::DetalleComunidad);
    // Model 2 is the expense summary and model 1 the budget detail; both are passed on unchanged
    // to the ImprimirPresupuesto entry.
    connect(aResumenGastos, &QAction::triggered, this, [this] { ImprimirPresupuestoModelo(2); });
    connect(aDetallePresupuesto, &QAction::triggered, this, [this] { ImprimirPresupuestoModelo(1); });
    // The quota table is generated (GENERA_CUADRO) by the export itself.
    auto exportar = [this](Entrada<void(int)>& e) {
        // The code is 0 with no open row; then, or when the export entry is unavailable, nothing
        // runs. Export errors are caught by Proteger.
        const int c = qryDatos->activo() && qryDatos->fila() >= 0 ? qryDatos->valor("CODIGO").toInt() : 0;
        if (c > 0 && e.disponible()) Proteger([&] { e(c); });
    };
    connect(aCuotasGrupo, &QAction::triggered, this, [exportar] { exportar(Entradas::ExportarCuadroCuotasExcel); });
    connect(aPresupuestoExcel, &QAction::triggered, this,
            [exportar] { exportar(Entradas::ExportarDetallePresupuestoExcel); });

    // Country layout: outside Spain the account is free text.
    gbCuenta->setVisible(EsEspana());
    gbCuentaAmerica->setVisible(!EsEspana());
    if (EsEspana()) {
        // In Spain the post code is at most 5 characters of digits or hyphens; elsewhere only its
        // 8-character limit holds.
        edCp->setMaxLength(5);
        edCp->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9-]*"), edCp));
    }

    setControlCampo("CODCUENTACOBRO", btnCuenta);
    connect(btnCuenta, &QPushButton::clicked, this, &TfrmComunidad::anadir_cuenta);
    connect(btnPresidencia, &QPushButton::clicked, this, &TfrmComunidad::ElegirPresidente);
    connect(btnLetra, &QPushButton::clicked, this, &TfrmComunidad::LetraClick);
    // Opens the owners window of this community on the president's owner code; the button is
    // enabled by Habilitar only when PRESIDENCIA is set.
    connect(btnVerFicha, &QPushButton::clicked, this, [this] {
        if (qryDatos->fila() < 0 || !Entradas::AbrirPropietariosComunidad.disponible()) return;
        Entradas::AbrirPropietariosComunidad(qryDatos->valor("CODIGO").toInt(), qryDatos->valor("PRESIDENCIA").toInt());
    });
    // BuscarMunicipio fills the three strings through their references; an empty province means
    // nothing was chosen. The country is read but not stored, and the focus moves on to the post
    // code.
    connect(btnMunicipio, &QPushButton::clicked, this, [this] {
        QString provincia, municipio, pais;
        BuscarMunicipio(provincia, municipio, pais);
        if (provincia.isEmpty() || qryDatos->fila() < 0) return;
        qryDatos->setValor("PROVINCIA", provincia);
        qryDatos->setValor("POB", municipio);
        dsDatos->refrescar();
        edCp->setFocus();
    });
    // activated fires only on a user's choice, so the programmatic selection in MostrarListas does
    // not reach CambiarOrdenanza.
    connect(cbOrdenanza, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { CambiarOrdenanza(cbOrdenanza->itemText(i)); });
    // The stored period is the item's data (the code loaded in showEvent), not its text.
    connect(cbPeriodo, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (qryDatos->fila() >= 0) qryDatos->setValor("TIPOFACTURACION", cbPeriodo->itemData(i));
    });
    connect(qryDatos, &DatasetEditable::filaCambiada, this, &TfrmComunidad::DatosCambiados);
    connect(qryDatos, &DatasetEditable::estadoCambiado, this, &TfrmComunidad::Habilitar);
    // After the row's values change, the combos and the enabled states follow them.
    connect(qryDatos, &DatasetEditable::datosCambiados, this, [this] {
        MostrarListas();
        Habilitar();
    });
    // Leaving the page is refused while the community is being typed.
    connect(pcPaginas, &QTabWidget::currentChanged, this, [this](int i) {
        // Going back with setCurrentIndex(0) emits currentChanged again with 0, which sets
        // semaforo to 1 and reloads the shown data through that second call.
        if (i != 0 && EnEdicion()) {
            pcPaginas->setCurrentIndex(0);
            return;
        }
        // semaforo is 1 only on the "Datos" tab, so DatosCambiados' queries run only while that
        // tab is visible, and returning to it reloads them.
        semaforo = i == 0 ? 1 : 0;
        if (semaforo) DatosCambiados();
    });
}

// Spontaneous shows (from the window system) and any show after the first are ignored, so the
// period list is loaded once. semaforo is set to 1 before DatosCambiados, which returns early
// otherwise.
void TfrmComunidad::showEvent(QShowEvent* e) {
    TfrmHijoM::showEvent(e);
    if (e->spontaneous() || mostrando_) return;
    mostrando_ = true;
    cbPeriodo->clear();
    Proteger([&] {
        auto q = dm->NuevaConsulta(T(SqlComunidad::kPeriodos));
        q->open();
        while (q->next()) cbPeriodo->addItem(q->campo(1).asString().trimmed(), q->campo(0).asInt());
    });
    semaforo = 1;
    DatosCambiados();
    edNombre->setFocus();
}

// A mouse press on one of the recibos captions opens the community picker and is consumed; every
// other event goes to the base filter.
bool TfrmComunidad::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && etiquetasComunidad_.contains(o)) {
        IrAOtraComunidad();
        return true;
    }
    return TfrmHijoM::eventFilter(o, e);
}

// Refused while the row is edited. BuscarComunidad returns the chosen code in `campo` and its
// acceptance in `aceptado`; the general page is then shown and the dataset moves to that code.
void TfrmComunidad::IrAOtraComunidad() {
    if (EnEdicion()) return;
    QString campo = "CODIGO";
    bool aceptado = false;
    BuscarComunidad(campo, aceptado);
    if (!aceptado) return;
    pcDatos->setCurrentWidget(tsGenerales);
    qryDatos->localizar("CODIGO", campo.toInt());
}

// Only the page on show is read. With no row, or a null CODIGO, the documentation page gets an
// empty folder. A database error becomes a message instead of escaping the signal.
void TfrmComunidad::LeerPaginas() {
    const bool hay = qryDatos->activo() && qryDatos->fila() >= 0 && !qryDatos->valor("CODIGO").isNull();
    try {
        // Answers being typed go in before another page or another community is shown.
        pgFichas->AplicarRespuestas();
        if (pcPaginas->currentWidget() == pgDocumentacion) {
            pgDocumentacion->setCarpeta(hay ? Adjuntos::CarpetaComunidad(qryDatos->valor("CODIGO").toInt()) : QString());
            pgDocumentacion->Mostrar();
        } else if (pcDatos->currentWidget() == pgFichas) {
            pgFichas->Leer();
        } else if (pcDatos->currentWidget() == tsZaguara) {
            pgInstalaciones->Leer();
        } else if (pcDatos->currentWidget() == pgDivision) {
            pgDivision->Leer();
        } else if (pcDatos->currentWidget() == pgPropietarios) {
            pgPropietarios->Leer();
        } else if (pcDatos->currentWidget() == pgAsociar) {
            pgAsociar->Leer();
        } else if (pcDatos->currentWidget() == tsCuotas) {
            LeerListasCuotas();
        }
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
}

// A new row gets the community defaults computed for today's date.
void TfrmComunidad::NuevaFila(DatasetEditable& ds) { ValoresNuevaComunidad(ds, QDate::currentDate()); }

// findText and findData return -1 for an unknown value, and index -1 leaves the combo with nothing
// selected. Signals are blocked while the selection follows the row.
void TfrmComunidad::MostrarListas() {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    QSignalBlocker b1(cbOrdenanza), b2(cbPeriodo);
    cbOrdenanza->setCurrentIndex(cbOrdenanza->findText(qryDatos->valor("ORDENANZA").toString().trimmed()));
    cbPeriodo->setCurrentIndex(cbPeriodo->findData(qryDatos->valor("TIPOFACTURACION").toInt()));
}

// The code can be typed only while a row is inserted. The interest fields need INTERESES_COBRAR to
// be exactly "S", untrimmed. "Ver ficha" needs a president and the owners entry.
void TfrmComunidad::Habilitar() {
    const bool fila = qryDatos->activo() && qryDatos->fila() >= 0;
    edCodigo->setReadOnly(!(fila && qryDatos->estado() == DatasetEditable::Estado::Insertando));
    const bool intereses = fila && qryDatos->valor("INTERESES_COBRAR").toString() == "S";
    for (QWidget* w : std::initializer_list<QWidget*>{edInteresesDias, edPorcentaje, edInteresesDesde})
        w->setEnabled(intereses);
    btnVerFicha->setEnabled(fila && !qryDatos->valor("PRESIDENCIA").isNull() &&
                            Entradas::AbrirPropietariosComunidad.disponible());
}

// Nothing happens while semaforo is not 1 or there is no row. A null PRESIDENCIA is bound as 0 to
// the president query, and the FAX column fills the mobile field.
void TfrmComunidad::DatosCambiados() {
    if (semaforo != 1 || !qryDatos->activo() || qryDatos->fila() < 0) return;
    Proteger([&] {
        edPresiNombre->clear();
        edPresiTel->clear();
        edPresiMovil->clear();
        auto q = dm->NuevaConsulta(T(SqlComunidad::kPresidente));
        q->bind("codigo", qryDatos->valor("PRESIDENCIA").isNull() ? QVariant(0) : qryDatos->valor("PRESIDENCIA"));
        if (q->abrirPrimera()) {
            edPresiNombre->setText(q->campo("APEYNOM").asString().trimmed());
            edPresiTel->setText(q->campo("TEL").asString().trimmed());
            edPresiMovil->setText(q->campo("FAX").asString().trimmed());
        }
        const CuentaCobroMostrada c = LeerCuentaCobro(qryDatos->valor("CODCUENTACOBRO").toInt());
        edCuenta->setText(c.cuenta);
        edAlias->setText(c.alias);
        edBic->setText(c.bic);
    });
    // An ordinance by amounts shows the amount table and enables only its load button; any other
    // ordinance shows the budget with its two buttons.
    const bool importes = OrdenanzaPorImportes(qryDatos->valor("ORDENANZA").toString());
    pcCuotas->setCurrentWidget(importes ? tsTablaImportes : tsPresupuesto);
    btnCargarPresupuesto->setEnabled(!importes);
    btnCoeficientes->setEnabled(!importes);
    btnCargarImportes->setEnabled(importes);
    MostrarListas();
    Habilitar();
}

// The failure's action decides which page is brought forward before the message; the field is
// focused after it. For ElegirCuenta the account picker opens last.
void TfrmComunidad::MostrarFalla(const FallaComunidad& f) {
    if (f.accion == FallaComunidad::Accion::PestanaGeneral || f.accion == FallaComunidad::Accion::ElegirCuenta)
        pcDatos->setCurrentWidget(tsGenerales);
    if (f.accion == FallaComunidad::Accion::PestanaZaguara) pcDatos->setCurrentWidget(tsZaguara);
    MostrarMensaje(f.texto, f.tipo, bmOk);
    EnfocarCampo(f.campo);
    if (f.accion == FallaComunidad::Accion::ElegirCuenta) anadir_cuenta();
}

// ValidarComunidad reads the row through the callback and answers either no failure, which means
// the row may be saved, or the first failure, which MostrarFalla shows.
bool TfrmComunidad::validar() {
    const auto f = ValidarComunidad([this](const QString& c) { return qryDatos->valor(c); }, RegionEmpresa.Pais);
    if (!f) return true;
    MostrarFalla(*f);
    return false;
}

// The shorter check used before an account is chosen; when it passes, ComprobarCodigo may still
// replace the code typed for a new row.
bool TfrmComunidad::validar2() {
    const auto f = ValidarComunidadCorta([this](const QString& c) { return qryDatos->valor(c); });
    if (f) {
        MostrarFalla(*f);
        return false;
    }
    ComprobarCodigo();
    return true;
}

// Only for a row being inserted. CodigoLibreComunidad answers a code for the typed one, and when
// it differs the row and its fields take the answer; for example a typed 12 answered with 13
// leaves CODIGO at 13.
void TfrmComunidad::ComprobarCodigo() {
    if (qryDatos->estado() != DatasetEditable::Estado::Insertando) return;
    const int tecleado = qryDatos->valor("CODIGO").toInt();
    const int codigo = CodigoLibreComunidad(dm->datos, dm->transacion, tecleado);
    if (codigo != tecleado) {
        qryDatos->setValor("CODIGO", codigo);
        dsDatos->refrescar();
    }
}

void TfrmComunidad::bPostClick() { GrabarComunidad(); }

// The edit being typed is committed first, and the first page is shown so that a failing field can
// be focused. Validation, the code check, the save preparation and the confirmation follow in that
// order, and a "No" returns false without saving. The shown data is refreshed whether or not the
// row was saved.
bool TfrmComunidad::GrabarComunidad() {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return false;
    ConfirmarEdicionEnCurso();
    pcPaginas->setCurrentIndex(0);
    if (!validar()) return false;
    try {
        ComprobarCodigo();
    } catch (const ErrorBD& e) {
        MostrarMensaje(T(TextosEditor::kErrorGrabar) + e.mensaje(), tmError, bmOk);
        return false;
    }
    PrepararGrabacionComunidad(*qryDatos);
    if (MostrarMensaje(T(TextosEditor::kGrabar), tmConfirmacion, bmSi | bmNo) != mrSi) return false;
    const bool grabada = GrabarFila();
    if (grabada) lacepta = true;
    DatosCambiados();
    return grabada;
}

// True with nothing being edited; otherwise the full save with its confirmation decides. False
// when there is no row.
bool TfrmComunidad::GrabarAntesConPregunta() {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return false;
    return !EnEdicion() || GrabarComunidad();
}

namespace {
// 0 when the dataset is closed or has no current row; every caller treats a code of 0 or less as
// no community.
int ComunidadDe(DatasetEditable* q) { return q->activo() && q->fila() >= 0 ? q->valor("CODIGO").toInt() : 0; }
}  // namespace

// After the property-owner window returns, the quotas are recalculated whether or not anything
// changed.
void TfrmComunidad::Asociar(int comunidad) {
    if (!Entradas::AbrirClienteFincaComunidad.registrada()) return;
    Entradas::AbrirClienteFincaComunidad(comunidad, qryDatos->valor("NOMBRE").toString().trimmed());
    CuotasComunidad::Recalcular(comunidad, false);
}

void TfrmComunidad::GeneraReciboIndividual() {
    // A row being edited is validated and saved first, without the confirmation question; any
    // failure stops here.
    if (EnEdicion() && !(validar() && GrabarFila())) return;
    const int comunidad = ComunidadDe(qryDatos);
    if (comunidad <= 0) return;
    // A receipt needs a property row selected in pgAsociar; its owner code, property code and
    // owner name are passed with the community.
    if (pgAsociar->valor("CODIGO").isNull()) {
        MostrarMensaje(T(TextosCuotasComunidad::kSinPropiedad), tmAtencion, bmOk);
        return;
    }
    if (!Entradas::AbrirRecibosInmueble.disponible()) return;
    Proteger([&] {
        Entradas::AbrirRecibosInmueble(pgAsociar->valor("CODCLIENTE").toInt(), pgAsociar->valor("CODIGO").toInt(),
                                       pgAsociar->valor("APEYNOM").toString().trimmed(), comunidad);
    });
    // Receipts may have touched the cash control and the journal, so those windows are refreshed
    // if open.
    RefrescarVentana(Entradas::kVentanaControlCaja);
    RefrescarVentana(Entradas::kVentanaDiario);
}

// The budget page reads concepts before expenses, because the expense list takes its parameters
// from the concept row selected.
void TfrmComunidad::LeerListasCuotas() {
    if (pcCuotas->currentWidget() == tsTablaImportes) {
        pgImportes->Leer();
    } else {
        pgConceptos->Leer();
        pgGastos->Leer();
    }
}

// The community must be saved first, and it must have a division: with no properties a message is
// shown. The later reads happen only when the load entry reports success.
void TfrmComunidad::CargarPresupuesto() {
    const int comunidad = ComunidadDe(qryDatos);
    if (comunidad <= 0 || !GrabarAntesConPregunta()) return;
    Proteger([&] {
        if (CuotasComunidad::NumeroPropiedades(comunidad) == 0) {
            MostrarMensaje(T(TextosCuotasComunidad::kSinDivision), tmInformacion, bmOk);
            return;
        }
        if (!Entradas::CargarPresupuesto.disponible() || !Entradas::CargarPresupuesto(comunidad)) return;
        // The budget chosen is in the community's row now.
        qryDatos->refresh();
        DatosCambiados();
        pgDivision->Leer();
        pgAsociar->Leer();
        LeerListasCuotas();
    });
}

// Saves first, with the question, then opens the coefficients window if that entry is available.
void TfrmComunidad::VerCoeficientes() {
    const int comunidad = ComunidadDe(qryDatos);
    if (comunidad <= 0 || !GrabarAntesConPregunta()) return;
    if (Entradas::AbrirCoeficientesComunidad.disponible())
        Proteger([&] { Entradas::AbrirCoeficientesComunidad(comunidad); });
}

void TfrmComunidad::eliminarinstalacion() {
    const int comunidad = ComunidadDe(qryDatos);
    if (comunidad <= 0) return;
    Proteger([&] {
        // Saving first and reading the ordinance are passed to the loader as callbacks, so it
        // calls them when it needs them.
        CuotasComunidad::CargarTablaImportes(comunidad, [this] { return GrabarAntesConPregunta(); },
                                             [this] { return qryDatos->valor("ORDENANZA").toString(); });
    });
    // A second Proteger re-reads the lists even when loading failed or was refused.
    Proteger([&] {
        pgDivision->Leer();
        pgAsociar->Leer();
        pgImportes->Leer();
        pgConceptos->Leer();
    });
}

// Both queries are copied into report tables published under the names the report file uses. The
// result is false when reading failed or the report was not shown.
bool TfrmComunidad::DetalleComunidad() {
    const int comunidad = ComunidadDe(qryDatos);
    if (comunidad <= 0) return false;
    TfrmImprimir imp;
    bool leido = Proteger([&] {
        // The community and its properties, each with its owner's name; the record itself is
        // not moved.
        auto c = dm->NuevaConsulta("SELECT * FROM COMUNIDAD WHERE CODIGO =:CODIGO ");
        c->bind("CODIGO", comunidad);
        FuenteConsulta fc(*c);
        fc.primero();
        imp.Publicar("fsDatosXX", TablaInforme::copiar(fc));
        auto d = dm->NuevaConsulta("select I.*, (SELECT C.APEYNOM FROM CLIENTES C WHERE C.CODIGO = I.CODCLIENTE) "
                                   "AS APEYNOM from INMUEBLES I\nWHERE I.CODCOMUNIDAD =:CODIGO\n"
                                   "ORDER BY CODIGOFINCA,DEPARTAMENTO");
        d->bind("CODIGO", comunidad);
        FuenteConsulta fd(*d);
        fd.primero();
        imp.Publicar("fsDivision", TablaInforme::copiar(fd));
    });
    return leido && imp.Mostrar("\\informes\\detallecomunidad.fr3", this);
}

void TfrmComunidad::ImprimirPresupuestoModelo(int modelo) {
    if (ComunidadDe(qryDatos) <= 0) return;
    // The concepts are read fresh; with none a message is shown. Otherwise the budget of the
    // selected concept row is printed in the chosen model.
    if (!Proteger([&] { pgConceptos->Leer(); })) return;
    if (pgConceptos->filas() == 0) {
        MostrarMensaje(T(TextosCuotasComunidad::kSinPresupuesto), tmAtencion, bmOk);
        return;
    }
    if (Entradas::ImprimirPresupuesto.disponible())
        Proteger([&] { Entradas::ImprimirPresupuesto(pgConceptos->valor("CODPRESUPUESTO").toInt(), modelo); });
}

// Cancelling the edit closes the window and reports it as not accepted.
void TfrmComunidad::DespuesDeCancelar() {
    lacepta = false;
    close();
}

void TfrmComunidad::anadir_cuenta() {
    if (!qryDatos->activo()) return;
    // A row being edited is saved without the confirmation question and with the shorter validar2,
    // because an account can only be chosen for a community already stored.
    if (EnEdicion()) {
        ConfirmarEdicionEnCurso();
        if (!validar2()) return;
        PrepararGrabacionComunidad(*qryDatos);
        if (!GrabarFila()) return;
        lacepta = true;
    }
    if (qryDatos->fila() < 0) return;
    const int codigo = qryDatos->valor("CODIGO").toInt();
    const Entradas::CuentaElegida c = Entradas::DameCuenta(codigo);
    // A chosen account is stored. With no choice, and no account yet (a code below 1), the
    // community's lowest account is stored; that stays 0 when the lookup fails.
    if (c.aceptado) {
        qryDatos->setValor("CODCUENTACOBRO", c.codigo.toInt());
    } else if (qryDatos->valor("CODCUENTACOBRO").toInt() < 1) {
        int menor = 0;
        Proteger([&] { menor = CuentaMasBajaComunidad(codigo); });
        qryDatos->setValor("CODCUENTACOBRO", menor);
    }
    ActualizarBotones();
    DatosCambiados();
}

void TfrmComunidad::ElegirPresidente() {
    if (qryDatos->fila() < 0 || qryDatos->valor("CODIGO").toInt() <= 0) return;
    QString campo = "CODIGO";
    bool aceptado = false;
    // Once accepted, `campo` holds a property code. That property's owner becomes PRESIDENCIA and
    // its department DEPART_PRESI; when the property is not found nothing changes.
    TfrmPresidencia::DameCampo(campo, aceptado, T(TextosComunidad::kPresidente), qryDatos->valor("CODIGO").toString());
    if (!aceptado) return;
    Proteger([&] {
        auto q = dm->NuevaConsulta(T(SqlComunidad::kPropiedad));
        q->bind("CODIGO", campo.toInt());
        if (!q->abrirPrimera()) return;
        const QVariant cliente = q->campo("CODCLIENTE").toVariant();
        const QString departamento = q->campo("DEPARTAMENTO").asString();
        qryDatos->setValor("PRESIDENCIA", cliente);
        qryDatos->setValor("DEPART_PRESI", departamento);
    });
    dsDatos->refrescar();
    ActualizarBotones();
    DatosCambiados();
}

void TfrmComunidad::LetraClick() {
    const QString nif = qryDatos->valor("NIF").toString().trimmed();
    const auto e = qryDatos->estado();
    // Nothing happens with an empty NIF or one starting with "V", nor outside editing or
    // inserting; otherwise the NIF is replaced by the Relleno2 form ValidarNif returns for the
    // company's country.
    if (nif.isEmpty() || nif.left(1).toUpper() == "V") return;
    if (e != DatasetEditable::Estado::Editando && e != DatasetEditable::Estado::Insertando) return;
    qryDatos->setValor("NIF", ValidarNif(nif, RegionEmpresa.Pais).Relleno2);
    dsDatos->refrescar();
}

void TfrmComunidad::CambiarOrdenanza(const QString& ordenanza) {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    // Choosing the current ordinance again does nothing. A new one clears the chosen budget and
    // asks to save at once through bPostClick.
    if (qryDatos->valor("ORDENANZA").toString().trimmed() == ordenanza) return;
    qryDatos->setValor("ORDENANZA", ordenanza);
    qryDatos->setValor("CODPRESUPUESTO", QVariant());
    ActualizarBotones();
    bPostClick();
}

namespace {
// The company guard of the entry routines: false (after its message) when the company was
// never configured.
bool EmpresaLista() {
    bool lista = false;
    Proteger([&] { lista = EmpresaConfigurada(); });
    // A failed check leaves `lista` false, so a database error counts as an unconfigured company.
    if (!lista) MostrarMensaje(T(TextosComunidad::kEmpresa), tmInformacion, bmOk);
    return lista;
}

// The company guard runs only when asked. The answer is lacepta, which a successful save sets to
// true.
bool Mostrar(TfrmComunidad* w, bool guarda) {
    if (guarda && !EmpresaLista()) return false;
    w->Ejecutar();
    return w->lacepta;
}

// Opens the record on one community with the given statement; false (after the database's
// message) when it cannot be read.
bool AbrirEn(TfrmComunidad* w, const char* sql, const QString& codigo) {
    try {
        // With a statement, the window reads that one community through it. Without one, the
        // active-communities statement is kept and the dataset moves to the code, unless the code
        // is the word "CODIGO"; for example " 7 " locates 7.
        if (sql) {
            w->qryDatos->setSelectSql(T(sql));
            w->qryDatos->bind("CODIGO", codigo.trimmed().toInt());
        }
        w->AbrirDatos();
        // A code that is not among the communities the statement reads opens nothing.
        if (!sql && codigo.trimmed().toUpper() != "CODIGO" && !w->qryDatos->localizar("CODIGO", codigo.trimmed().toInt()))
            return false;
        // An empty result opens nothing, which covers a statement that found no community.
        if (w->qryDatos->vacio()) return false;
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return false;
    }
    return true;
}
}  // namespace

AltaComunidadResultado AltaComunidad() {
    AltaComunidadResultado r;
    std::unique_ptr<TfrmComunidad> w(new TfrmComunidad);
    try {
        // A new key is taken from NuevaClave with "CODCOMUNIDAD", and the kAlta statement is
        // opened bound to it before the row is inserted with that code.
        r.codigo = int(NuevaClave(dm->datos, dm->transacion, "CODCOMUNIDAD"));
        w->qryDatos->setSelectSql(T(SqlComunidad::kAlta));
        w->qryDatos->bind("CODIGO", r.codigo);
        w->AbrirDatos();
        w->qryDatos->insertar();
        w->qryDatos->setValor("CODIGO", r.codigo);
        w->dsDatos->refrescar();
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return r;
    }
    r.aceptado = Mostrar(w.get(), true);
    // The code saved may differ from the one proposed (a typed or a taken code).
    if (r.aceptado && w->qryDatos->fila() >= 0) r.codigo = w->qryDatos->valor("CODIGO").toInt();
    // The dataset is closed before the window is destroyed by unique_ptr.
    w->qryDatos->close();
    // The map, when open, shows the new community.
    if (VentanaAbierta("frmgeolocaliza") && Entradas::AbrirGeolocalizacion.disponible())
        Proteger([] { Entradas::AbrirGeolocalizacion(); });
    return r;
}

bool AbrirComunidad(const QString& codigo) {
    std::unique_ptr<TfrmComunidad> w(new TfrmComunidad);
    if (!AbrirEn(w.get(), nullptr, codigo)) return false;
    // The company guard applies, and the result is whether a save was made.
    const bool r = Mostrar(w.get(), true);
    w->qryDatos->close();
    return r;
}

void ConsultarComunidad(const QString& codigo) {
    std::unique_ptr<TfrmComunidad> w(new TfrmComunidad);
    if (!AbrirEn(w.get(), SqlComunidad::kConsulta, codigo)) return;
    // Shown without the company guard; the answer is not used.
    Mostrar(w.get(), false);
    w->qryDatos->close();
}
