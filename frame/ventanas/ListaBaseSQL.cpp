#include "ListaBaseSQL.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

void AplicarFormatoMonedaEmpresa() {
    if (RegionEmpresa.Pais.isEmpty() && RegionEmpresa.Moneda.isEmpty()) return;
    FormatoRegion::aplicar(RegionEmpresa.Pais, RegionEmpresa.Moneda);
}

TListaBaseSQL::TListaBaseSQL(QWidget* parent) : QDialog(parent) {
    AplicarFormatoMonedaEmpresa();
    qryDatos = new DatosLista(dm->datos, dm->transacion, this);
    qryDatos->setObjectName("qryDatos");
    IBUpdateSQL1 = &qryDatos->actualizacion();
    layoutPrincipal = new QVBoxLayout(this);
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    layoutPanel1 = new QVBoxLayout(Panel1);
    layoutPanel1->setContentsMargins(0, 0, 0, 0);
    pmbuscar = crearBarraBusqueda(Panel1, edBuscar, cbCampos, &lbenter);
    pmbuscar->setObjectName("pmbuscar");
    pmbuscar->hide();
    layoutPanel1->addWidget(pmbuscar);
    grTabla = crearRejilla(Panel1);
    grTabla->setObjectName("grTabla");
    layoutPanel1->addWidget(grTabla, 1);
    EnlazarRejilla(grTabla, qryDatos);
    lbTotal = new QLabel(this);
    pm = new QMenu(this);
    pm->setObjectName("pm");
    connect(pm, &QMenu::aboutToShow, this, [this] { rellenaMenuColumnas(); });
    connect(pm, &QMenu::triggered, this, [this](QAction* a) {
        if (a->property("tv_columna").toBool()) PMarca(a->data().toInt());
    });
    // The column menu comes up on the titles and on the rows alike.
    for (QWidget* w : {static_cast<QWidget*>(grTabla->horizontalHeader()), static_cast<QWidget*>(grTabla)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& p) { pm->popup(w->mapToGlobal(p)); });
    }
    registrarPanel(Panel1, 1);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
        const int t = PanelDe(ahora, paneles_);
        if (t) Foco = t;
    });
    connect(edBuscar, &QLineEdit::textChanged, this, [this] { edBuscarChange(); });
    connect(cbCampos, qOverload<int>(&QComboBox::activated), this, [this] { cbCamposChange(); });
    connect(qryDatos, &DatosLista::abierta, this, [this] { rellenaMenuColumnas(); });
    ContarAlAbrir(this, qryDatos, [this] { actualizarTotal(); });
    connect(qryDatos, &DatosLista::filaCambiada, this, [this] {
        if (!qryDatos->conteoPendiente()) actualizarTotal();
    });
    edBuscar->installEventFilter(this);
    teclas_ = new PrevisionTeclas(this, [this](QKeyEvent* e) { return FormKeyDown(e); });
}

TListaBaseSQL::~TListaBaseSQL() = default;

QWidget* TListaBaseSQL::crearBarraBusqueda(QWidget* padre, QLineEdit*& ed, QComboBox*& cb, QLabel** enter) {
    auto* w = new QWidget(padre);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(new QLabel("Buscar el texto", w));
    ed = new QLineEdit(w);
    ed->setValidator(new ValidadorMayusculas(ed));
    l->addWidget(ed, 1);
    l->addWidget(new QLabel("En el campo", w));
    cb = new QComboBox(w);
    cb->setEditable(false);
    l->addWidget(cb, 1);
    if (enter) {
        *enter = new QLabel("(Pulsa Enter para buscar)", w);
        l->addWidget(*enter);
    }
    return w;
}

QTableView* TListaBaseSQL::crearRejilla(QWidget* padre) {
    auto* g = new QTableView(padre);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setSectionsMovable(true);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    g->verticalHeader()->setDefaultSectionSize(20);
    // Every key of the live search repaints the grid: the cells that stay are not laid out again.
    g->setItemDelegate(new DelegadoCeldasGuardadas(g));
    return g;
}

void TListaBaseSQL::actualizarTotal() {
    if (!qryDatos->activo()) {
        lbTotal->clear();
        return;
    }
    Proteger([&] { lbTotal->setText(TextoRegistros(qryDatos->total())); });
}

void TListaBaseSQL::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) {
        cerrado_ = false;
        FormShow();
    }
}

void TListaBaseSQL::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) refrescar_navegador();
}

void TListaBaseSQL::rellenar(QComboBox* cb, const TCampos& campos) {
    cb->clear();
    for (const auto& c : campos)
        if (!c.Texto.isEmpty()) cb->addItem(c.Texto);
}

void TListaBaseSQL::TomarConsultaDeBusqueda() {
    const PartesSql p = DividirEnOrden(qryDatos->sql());
    CadenaSql = p.cuerpo;
    CadenaOrden = p.orden;
    if (qryDatos->activo()) {
        try {
            qryDatos->leerCopiaEnFondo(SqlConBusqueda({CadenaSql, CadenaOrden}, {}));
        } catch (const std::exception&) {
            // The search reads the database.
        }
    }
}

void TListaBaseSQL::FormShow() {
    lbenter->hide();
    TomarConsultaDeBusqueda();
    rellenaCombo();
    const QSignalBlocker b(cbCampos);
    if (cbCampos->count() > 0) cbCampos->setCurrentIndex(0);
}

void TListaBaseSQL::rellenaCombo() { rellenar(cbCampos, Campos); }

QString TListaBaseSQL::campoBusqueda() const {
    if (!campoMarcado_.isEmpty()) return campoMarcado_;
    const int i = cbCampos->currentIndex();
    if (i < 0 || i >= int(Campos.size())) return {};
    return Campos[size_t(i)].Fieldname;
}

void TListaBaseSQL::localiza() {
    const QString campo = campoBusqueda();
    if (campo.isEmpty()) return;
    LocalizarEnLista(*qryDatos, {CadenaSql, CadenaOrden}, campo, edBuscar->text(), CondicionLista);
}

void TListaBaseSQL::edBuscarChange() { Proteger([&] { localiza(); }); }

void TListaBaseSQL::cambioCampo(QLineEdit* ed, DatosLista* datos, const TReg& campo) {
    ed->clear();
    ed->setFocus();
    Proteger([&] {
        const auto inf = datos->info(campo.Fieldname);
        const int n = LongitudMaximaBusqueda(inf.tipo, inf.tamano);
        ed->setMaxLength(n > 0 ? n : 32767);
    });
}

void TListaBaseSQL::cbCamposChange() {
    const int i = cbCampos->currentIndex();
    if (i < 0 || i >= int(Campos.size())) return;
    // The chooser takes the search back from the column menu, and the mark follows it so
    // that the blue title never names a column the search no longer uses.
    campoMarcado_.clear();
    const int col = qryDatos->modelo()->columnCount() > 0
                        ? qryDatos->origen()->columnaDe(SinTabla(Campos[size_t(i)].Fieldname))
                        : -1;
    qryDatos->modelo()->setColumnaMarcada(col);
    for (auto* a : pm->actions())
        if (a->property("tv_columna").toBool()) a->setChecked(col >= 0 && a->data().toInt() == col);
    cambioCampo(edBuscar, qryDatos, Campos[size_t(i)]);
}

QString SinTabla(const QString& referencia) {
    const qsizetype p = referencia.lastIndexOf('.');
    return (p < 0 ? referencia : referencia.mid(p + 1)).trimmed().toUpper();
}

void TListaBaseSQL::rellenaMenuColumnas() {
    ModeloLista* m = qryDatos->modelo();
    // A reopening may bring other columns: the mark stays with its field.
    if (!campoMarcado_.isEmpty()) {
        const int col = qryDatos->origen()->columnaDe(SinTabla(campoMarcado_));
        if (col != m->columnaMarcada()) m->setColumnaMarcada(col);
    }
    QStringList titulos;
    for (int c = 0; c < m->columnCount(); ++c)
        titulos << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // The entries of the columns are the window's own (marked by their column number); any
    // other entry of pm is a descendant's and keeps its place after them.
    QList<QAction*> propias;
    for (QAction* a : pm->actions())
        if (a->property("tv_columna").toBool()) propias << a;
    QStringList actuales;
    for (const QAction* a : propias) actuales << a->text();
    // The same columns keep their entries: a search run from an entry reopens the list, and
    // the entry being chosen must outlive it.
    if (titulos != actuales) {
        for (QAction* a : propias) {
            pm->removeAction(a);
            a->deleteLater();
        }
        QAction* antes = pm->actions().isEmpty() ? nullptr : pm->actions().first();
        for (int c = 0; c < titulos.size(); ++c) {
            auto* a = new QAction(titulos[c], pm);
            a->setData(c);
            a->setCheckable(true);
            a->setProperty("tv_columna", true);
            pm->insertAction(antes, a);
        }
        propias.clear();
        for (QAction* a : pm->actions())
            if (a->property("tv_columna").toBool()) propias << a;
    }
    for (QAction* a : propias) a->setChecked(a->data().toInt() == m->columnaMarcada());
}

void TListaBaseSQL::PMarca(int columna) {
    ModeloLista* m = qryDatos->modelo();
    const QString campo = columna >= 0 && columna < m->columnCount() ? m->campoDeColumna(columna) : QString();
    if (campo.isEmpty()) return;
    m->setColumnaMarcada(columna);
    for (auto* a : pm->actions())
        if (a->property("tv_columna").toBool()) a->setChecked(a->data().toInt() == columna);
    campoMarcado_ = campo;
    // When the chooser offers the column, its entry is shown and its reference (which may be
    // qualified by the table, as a join needs) is the one placed in the condition.
    for (size_t k = 0; k < Campos.size() && int(k) < cbCampos->count(); ++k) {
        if (SinTabla(Campos[k].Fieldname).compare(campo, Qt::CaseInsensitive) != 0) continue;
        const QSignalBlocker b(cbCampos);
        cbCampos->setCurrentIndex(int(k));
        campoMarcado_ = Campos[k].Fieldname;
        break;
    }
    Proteger([&] {
        const auto inf = qryDatos->info(campo);
        const int n = LongitudMaximaBusqueda(inf.tipo, inf.tamano);
        // A text longer than the new limit would be cut without a search on what is left.
        const QSignalBlocker b(edBuscar);
        edBuscar->setMaxLength(n > 0 ? n : 32767);
    });
    // A search in force goes on in the new column.
    if (!edBuscar->text().trimmed().isEmpty()) edBuscarChange();
}

bool TListaBaseSQL::filtrarTeclaEntero(QKeyEvent* e, QLineEdit* ed, DatosLista* datos, const TReg& campo) {
    if (e->text().isEmpty() || campo.Fieldname.isEmpty()) return false;
    DatosLista::InfoCampo inf;
    try {
        inf = datos->info(campo.Fieldname);
    } catch (const ErrorBD&) {
        return false;
    }
    if (inf.tipo != TipoCampoBusqueda::Entero) return false;
    const QChar c = e->text().at(0);
    if (TeclaValidaEntero(c) || e->key() == Qt::Key_Backspace) return false;
    ed->backspace();
    return true;
}

bool TListaBaseSQL::eventFilter(QObject* o, QEvent* e) {
    if (o == edBuscar && e->type() == QEvent::KeyPress) {
        const QString campo = campoBusqueda();
        if (!campo.isEmpty())
            return filtrarTeclaEntero(static_cast<QKeyEvent*>(e), edBuscar, qryDatos, TReg{campo, {}});
    }
    return QDialog::eventFilter(o, e);
}

void TListaBaseSQL::btnAClick(QTableView* rejilla, const ClaseAltaModi& clase) { dialogo(rejilla, clase, fmAlta, {}); }

void TListaBaseSQL::btnMClick(QTableView* rejilla, const ClaseAltaModi& clase) {
    dialogo(rejilla, clase, fmModificacion, {});
}

bool TListaBaseSQL::btnAClick(QTableView* rejilla, const ClaseAltaModi& clase, const std::function<void()>& grabar) {
    return dialogo(rejilla, clase, fmAlta, grabar);
}

bool TListaBaseSQL::btnMClick(QTableView* rejilla, const ClaseAltaModi& clase, const std::function<void()>& grabar) {
    return dialogo(rejilla, clase, fmModificacion, grabar);
}

bool TListaBaseSQL::dialogo(QTableView* rejilla, const ClaseAltaModi& clase, TFormManten modo,
                            const std::function<void()>& grabar) {
    if (!clase) return false;
    DatosLista* d = DatosDeRejilla(rejilla);
    if (!d) return false;
    if (modo == fmModificacion && (!d->activo() || d->fila() < 0)) return false;
    std::unique_ptr<TwndAltaModiSQL> dlg(clase(this));
    if (!dlg->Tabla) dlg->Tabla = d;
    if (!Proteger([&] { modo == fmAlta ? d->insertar() : d->editar(); })) return false;
    dlg->Tipo = modo;
    bool grabado = false;
    bool devuelta = false;   // the dialog shows a row the database refused
    for (;;) {
        const int r = dlg->exec();
        // Whatever happened in the dialog, no half-typed row stays behind.
        if (d->editando()) d->cancelar();
        // A refused row given up ("Terminar") is not tried again.
        if (!grabar || !d->cambiosPendientes() || (devuelta && r != QDialog::Accepted)) break;
        QString error;
        try {
            grabar();
            grabado = true;
            break;
        } catch (const ErrorBD& e) {
            error = e.mensaje();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        MostrarMensaje(error, tmError, bmOk);
        // The refused row, with what was typed, goes back into the dialog.
        if (d->fila() < 0 || !Proteger([&] { d->editar(); })) break;
        devuelta = true;
    }
    // A write given up leaves nothing of it pending.
    if (grabar && !grabado && d->cambiosPendientes()) d->cancelarCambios();
    return grabado;
}

void TListaBaseSQL::btnBClick(QTableView* rejilla) {
    DatosLista* d = DatosDeRejilla(rejilla);
    if (!d || !d->activo() || d->fila() < 0) return;
    if (MostrarMensaje(QString::fromUtf8(kPreguntaEliminar), tmAtencion, bmSi | bmNo) == mrSi)
        d->borrar();
}

void TListaBaseSQL::btnFirstClick() { if (qryDatos->activo()) qryDatos->primero(); }
void TListaBaseSQL::btnlastClick() { if (qryDatos->activo()) qryDatos->ultimo(); }
void TListaBaseSQL::btnPriorClick() {
    if (qryDatos->activo() && !qryDatos->alPrincipio()) qryDatos->anterior();
}
void TListaBaseSQL::btnNextClick() {
    if (qryDatos->activo() && !qryDatos->alFinal()) qryDatos->siguiente();
}

bool TListaBaseSQL::FormKeyDown(QKeyEvent*) { return false; }

void TListaBaseSQL::FormClose() {
    // Pending changes are written first and the commit follows, so that they are durable
    // when the window is gone (a commit before them would leave them to a later one).
    // A change the database refuses is told (the database's message) and dropped, so the
    // window can still close and the rest is committed.
    for (auto* d : findChildren<DatosLista*>()) {
        if (!d->cambiosPendientes()) continue;
        if (!Proteger([&] { d->aplicarCambios(); })) d->cancelarCambios();
    }
    Proteger([] { dm->transacion.commitRetaining(); });
}

void TListaBaseSQL::done(int r) {
    if (!cerrado_) {
        cerrado_ = true;
        FormClose();
    }
    QDialog::done(r);
}
