/*
 * Builds the owners' address window, the suppliers' and communities' window, and the label
 * printing they share. Each window turns its bounds and options into a filter, loads the matching
 * rows into filas_ and shows them in grid, all ticked. A single tick is written at once through
 * MarcarEtiqueta; the all/none choices go through MarcarTodasEtiquetas, and the grid is re-ticked
 * only when that call succeeds. The actions (labels, certified-letter files, mail addresses) work
 * on the rows Marcadas returns and refuse to run before a filter. ImprimirEtiquetas chooses the
 * template folder and shows the chosen sheet in the print preview.
 */
#include "uEtiquetas.h"
#include "CampoBuscador.h"
#include "FuenteInforme.h"
#include "uBuscaComu.h"
#include "uimprimir.h"
#include "utiles.h"
#include "ComunVentanas.h"
#include "defines.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
// Shown when an action is requested before a filter has produced any rows.
const char* kSinFiltrar = "Debe realizar previamente el filtrado de datos";
}  // namespace

namespace {
// ETIQUETAS.txt in the installation's "informes" folder from the ticked rows; false when it
// could not be written or no row is ticked (the user is told).
bool escribirEtiquetas(const QList<DireccionEtiqueta>& marcadas, bool conPais) {
    const QString dir = QDir(CarpetaBase).filePath("informes");
    // Creates the folder when it is missing, so the first run has somewhere to write.
    QDir().mkpath(dir);
    const ResultadoFichero r = MontarTXT(QDir(dir).filePath("ETIQUETAS.txt"), marcadas, conPais);
    if (!r.escrito) {
        MostrarMensaje(r.error, tmError, bmOk);
        return false;
    }
    // A file written with zero lines means no row was ticked, and the caller then shows no
    // preview.
    if (r.lineas == 0) {
        MostrarMensaje("No ha marcado registros para incluir en las etiquetas", tmInformacion, bmOk);
        return false;
    }
    return true;
}

QTableWidgetItem* marca(int codigo) {
    auto* m = new QTableWidgetItem;
    // The item can be ticked but not edited. The code kept in UserRole is what the itemChanged
    // handlers pass to MarcarEtiqueta.
    m->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    m->setCheckState(Qt::Checked);
    m->setData(Qt::UserRole, codigo);
    return m;
}

QComboBox* formatos(QWidget* padre) {
    auto* c = new QComboBox(padre);
    c->setObjectName("cbFormato");
    // One entry per kFormatosEtiquetas element, in array order, so currentIndex can be used as an
    // index into that array by ImprimirEtiquetas.
    for (const FormatoEtiquetas& f : kFormatosEtiquetas) c->addItem(T(f.titulo));
    return c;
}

// Exclusive choices side by side in a titled box, the first one chosen.
QGroupBox* opciones(QWidget* padre, const QString& titulo, std::initializer_list<std::pair<QRadioButton**, const char*>> l) {
    auto* g = new QGroupBox(titulo, padre);
    auto* h = new QHBoxLayout(g);
    // Parented to the box, so the box owns it; it keeps the choices exclusive.
    auto* grupo = new QButtonGroup(g);
    for (const auto& [rb, texto] : l) {
        *rb = new QRadioButton(T(texto), g);
        grupo->addButton(*rb);
        h->addWidget(*rb);
    }
    (*l.begin()->first)->setChecked(true);
    return g;
}

// "Marcar Todos" / "Desmarcar Todos", enabled while the list has rows.
QGroupBox* marcarTodos(QWidget* padre, QRadioButton*& marcar, QRadioButton*& desmarcar) {
    // An untitled box. Both choices start disabled until trasFiltrar sees rows.
    QGroupBox* g = opciones(padre, {}, {{&marcar, "Marcar Todos"}, {&desmarcar, "Desmarcar Todos"}});
    marcar->setEnabled(false);
    desmarcar->setEnabled(false);
    return g;
}

// After a filter: every row ticked, "Marcar Todos" set, both choices enabled when rows came.
void trasFiltrar(QRadioButton* marcar, QRadioButton* desmarcar, bool hayFilas) {
    const QSignalBlocker b1(marcar), b2(desmarcar);
    marcar->setChecked(true);
    marcar->setEnabled(hayFilas);
    desmarcar->setEnabled(hayFilas);
}

void marcarRejilla(QTableWidget* grid, bool marcar) {
    // Blocked so that re-ticking does not fire itemChanged and write each row again;
    // MarcarTodasEtiquetas has already stored every mark in one call.
    const QSignalBlocker b(grid);
    // Relies on every row having a column-0 item, as mostrarFilas always sets.
    for (int r = 0; r < grid->rowCount(); ++r) grid->item(r, 0)->setCheckState(marcar ? Qt::Checked : Qt::Unchecked);
}
}  // namespace

bool ImprimirEtiquetas(OrigenEtiquetas origen, const QList<DireccionEtiqueta>& filas, int formato, QWidget* parent) {
    // An out-of-range format falls back to the first one. For example, -1 from an empty combo box
    // becomes 0.
    if (formato < 0 || formato >= int(std::size(kFormatosEtiquetas))) formato = 0;
    // The owners' sheets and the other formats have no Catalan copy: they are the Spanish
    // installation's (the office's own in the data folder first, as every template).
    const bool castellanas = origen == OrigenEtiquetas::Propietarios || formato != 0;
    // When the Spanish template is needed but the program folder is the Catalan one, the Spanish
    // folder is passed; otherwise the string is empty.
    TfrmImprimir imp(castellanas && EsCarpetaCatalana(CarpetaPrograma) ? CarpetaCastellana(CarpetaPrograma) : QString());
    imp.Publicar("fsEtiquetas", TablaEtiquetas(filas, origen == OrigenEtiquetas::Propietarios));
    return imp.Mostrar(kFormatosEtiquetas[formato].plantilla, parent);
}

TfrmEtiquetas::TfrmEtiquetas(Modo modo, QWidget* parent) : QDialog(parent), modo_(modo) {
    setObjectName("frmEtiquetas");
    setWindowTitle(modo == Modo::CorreoDigital ? T("Generación de ficheros CORREO DIGITAL")
                   : modo == Modo::Mails       ? T("Selecciona los propietarios con correo electrónico")
                                               : T("Impresión de etiquetas a propietarios"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    FilaConBuscador(this, f, edComunidadDesde, "edComunidadDesde", "Desde la comunidad", BuscarNombreComunidad);
    FilaConBuscador(this, f, edComunidadHasta, "edComunidadHasta", "Hasta la comunidad", BuscarNombreComunidad);
    FilaConBuscador(this, f, edPropietarioDesde, "edPropietarioDesde", "Desde el propietario", BuscarNombrePropietario);
    FilaConBuscador(this, f, edPropietarioHasta, "edPropietarioHasta", "Hasta el propietario", BuscarNombrePropietario);
    lstIdiomas = new QListWidget(this);
    lstIdiomas->setObjectName("lstIdiomas");
    f->addRow("Idiomas", lstIdiomas);
    cbFormato = formatos(this);
    f->addRow("Formato", cbFormato);
    // In Mails mode the format row and the no-mail box are hidden, and the grid shows only the
    // tick, the name and the mail.
    f->setRowVisible(cbFormato, modo != Modo::Mails);
    v->addWidget(opciones(this, "Domiciliación", {{&rbTodosBancos, "Todos"}, {&rbDomiciliados, "Solo Domiciliados"},
                                                   {&rbNoDomiciliados, "Solo no Domiciliados"}}));
    auto* cajas = new QHBoxLayout;
    chkSinMail = new QCheckBox("Solo a los propietarios que no tiene mail", this);
    chkSinMail->setVisible(modo != Modo::Mails);
    chkPresidente = new QCheckBox("Solo al presidente de la comunidad", this);
    chkDeudas = new QCheckBox("Solo a los que tienen deudas", this);
    for (QCheckBox* c : {chkSinMail, chkPresidente, chkDeudas}) cajas->addWidget(c);
    v->addLayout(cajas);
    v->addWidget(opciones(this, T("Autorización RGPD"), {{&rbRgpdTodos, "Todos"}, {&rbConRgpd, "Solo con autorizacion RGPD"},
                                                        {&rbSinRgpd, "Solo sin autorizacion RGPD"}}));
    v->addWidget(opciones(this, "Orden", {{&rbOrdenNombre, "Apellidos y nombre"}, {&rbOrdenDireccion, "Dirección postal"}}));
    v->addWidget(marcarTodos(this, rbMarcarTodos, rbDesmarcarTodos));
    chkCertificada = new QCheckBox("Enviar como carta certificada", this);
    chkCertificada->setVisible(modo == Modo::CorreoDigital);
    v->addWidget(chkCertificada);
    grid = new QTableWidget(0, 5, this);
    grid->setObjectName("grid");
    grid->setHorizontalHeaderLabels({"Seleccionado", "Propietario", T("Dirección"), T("Población"), "E-Mail"});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setColumnHidden(2, modo == Modo::Mails);
    grid->setColumnHidden(3, modo == Modo::Mails);
    grid->setColumnHidden(4, modo != Modo::Mails);
    v->addWidget(grid, 1);
    auto* h = new QHBoxLayout;
    btnFiltrar = new QPushButton("Realizar Filtrado", this);
    btnEtiquetas = new QPushButton("&Etiquetas", this);
    btnFicheros = new QPushButton("&Generar fichero para correos", this);
    btnCargarMails = new QPushButton("&Cargar las cuentas de mail", this);
    btnEtiquetas->setVisible(modo == Modo::Etiquetas);
    btnFicheros->setVisible(modo == Modo::CorreoDigital);
    btnCargarMails->setVisible(modo == Modo::Mails);
    for (auto* b : {btnFiltrar, btnEtiquetas, btnFicheros, btnCargarMails}) h->addWidget(b);
    v->addLayout(h);
    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmEtiquetas::Filtrar);
    connect(btnEtiquetas, &QPushButton::clicked, this, &TfrmEtiquetas::Etiquetas);
    connect(btnCargarMails, &QPushButton::clicked, this, &TfrmEtiquetas::CargarMails);
    // The menu picks which file to make. Closing it without a choice returns null, so neither
    // branch runs.
    connect(btnFicheros, &QPushButton::clicked, this, [this] {
        QMenu m(this);
        QAction* cert = m.addAction("Generar fichero para cartas certificadas");
        QAction* ident = m.addAction(T("Generar fichero para Identificación de certificados"));
        QAction* a = m.exec(QCursor::pos());
        if (a == cert) GenerarFichero(false);
        if (a == ident) GenerarFichero(true);
    });
    connect(rbMarcarTodos, &QRadioButton::clicked, this, [this] { MarcarTodos(true); });
    connect(rbDesmarcarTodos, &QRadioButton::clicked, this, [this] { MarcarTodos(false); });
    // A picker's choice changes the field as typing does: the languages follow either.
    connect(edComunidadDesde, &QLineEdit::textChanged, this, &TfrmEtiquetas::cargarIdiomas);
    connect(edComunidadHasta, &QLineEdit::textChanged, this, &TfrmEtiquetas::cargarIdiomas);
    // Only column 0 carries a tick. The row's code and its new state are written as an owner mark.
    connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (it->column() != 0) return;
        Proteger([&] {
            MarcarEtiqueta(OrigenEtiquetas::Propietarios, it->data(Qt::UserRole).toInt(), it->checkState() == Qt::Checked);
        });
    });
    // The default is a save dialog filtered to *.txt; a test may replace elegirFichero before
    // using the window.
    elegirFichero = [this] { return QFileDialog::getSaveFileName(this, {}, {}, "*.txt"); };
    // Filled once here with empty bounds, so the languages are listed before the first filter.
    cargarIdiomas();
}

void TfrmEtiquetas::cargarIdiomas() {
    const RangoNombres com =
        CondicionRangoNombres("CO.NOMBRE", edComunidadDesde->text(), edComunidadHasta->text(), 40, "COM");
    lstIdiomas->clear();
    auto q = dm->NuevaConsulta("SELECT DISTINCT C.IDIOMA FROM CLIENTES C JOIN COMUNIDAD CO ON CO.CODIGO = C.CODCOMUNIDAD "
                               "WHERE " + com.condicion + " AND C.IDIOMA IS NOT NULL");
    for (const auto& x : com.parametros) q->bind(x.first, x.second);
    q->open();
    while (q->next()) {
        auto* it = new QListWidgetItem(q->campo(0).asString().trimmed(), lstIdiomas);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        // Every language starts ticked, so the default filter keeps them all.
        it->setCheckState(Qt::Checked);
    }
}

FiltroEtiquetas TfrmEtiquetas::filtro() const {
    FiltroEtiquetas f;
    f.comunidadDesde = edComunidadDesde->text();
    f.comunidadHasta = edComunidadHasta->text();
    f.propietarioDesde = edPropietarioDesde->text();
    f.propietarioHasta = edPropietarioHasta->text();
    // Only the ticked languages go into the filter, by the text shown in the list.
    for (int i = 0; i < lstIdiomas->count(); ++i)
        if (lstIdiomas->item(i)->checkState() == Qt::Checked) f.idiomas << lstIdiomas->item(i)->text();
    // The box is hidden in Mails mode, and its state is ignored there even if it is set.
    f.sinMail = modo_ != Modo::Mails && chkSinMail->isChecked();
    f.domiciliacion = rbDomiciliados->isChecked()     ? FiltroEtiquetas::Domiciliados
                      : rbNoDomiciliados->isChecked() ? FiltroEtiquetas::NoDomiciliados
                                                      : FiltroEtiquetas::Todos;
    f.presidente = chkPresidente->isChecked();
    f.deudas = chkDeudas->isChecked();
    f.rgpd = rbConRgpd->isChecked() ? FiltroEtiquetas::ConRgpd
             : rbSinRgpd->isChecked() ? FiltroEtiquetas::SinRgpd
                                      : FiltroEtiquetas::RgpdTodos;
    f.porDireccion = rbOrdenDireccion->isChecked();
    return f;
}

void TfrmEtiquetas::Filtrar() {
    // Another workstation using the marks: told, and the window keeps its rows and ticks.
    QList<DireccionEtiqueta> filas;
    // Loading into a local list is what lets a failure leave filas_ untouched: filas_ changes only
    // when Proteger returns true.
    if (!Proteger([&] { filas = FiltrarPropietariosEtiquetas(filtro()); })) return;
    filas_ = filas;
    mostrarFilas();
    trasFiltrar(rbMarcarTodos, rbDesmarcarTodos, !filas_.isEmpty());
    if (filas_.isEmpty()) MostrarMensaje("No existen registros para esta consulta.", tmInformacion, bmOk);
}

void TfrmEtiquetas::mostrarFilas() {
    // Signals are blocked so the new ticked items do not each fire itemChanged and write a mark.
    const QSignalBlocker b(grid);
    grid->setRowCount(0);
    for (const DireccionEtiqueta& d : filas_) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        grid->setItem(r, 0, marca(d.codigo));
        grid->setItem(r, 1, new QTableWidgetItem(d.apeynom.trimmed()));
        // The address parts are trimmed and joined by single spaces. For example, "C/", "Mayor",
        // "3", "2", "B" gives "C/ Mayor 3 2 B"; an empty part leaves a double space.
        QString dir = QStringList{d.dirsigla.trimmed(), d.dir.trimmed(), d.dirnum.trimmed(), d.dirpiso.trimmed(),
                                  d.dirletra.trimmed()}
                          .join(' ');
        // Double quotes are shown as spaces in the address column.
        dir.replace('"', ' ');
        grid->setItem(r, 2, new QTableWidgetItem(dir));
        grid->setItem(r, 3, new QTableWidgetItem(d.pob.trimmed()));
        grid->setItem(r, 4, new QTableWidgetItem(d.mail.trimmed()));
    }
}

void TfrmEtiquetas::MarcarTodos(bool marcar) {
    // Nothing is written before a filter, or while the choices are disabled.
    if (filas_.isEmpty() || !rbMarcarTodos->isEnabled()) return;
    // The grid is re-ticked only when the stored marks were changed, so the screen never shows
    // ticks that were not written.
    if (Proteger([&] { MarcarTodasEtiquetas(OrigenEtiquetas::Propietarios, filas_, marcar); }))
        marcarRejilla(grid, marcar);
}

bool TfrmEtiquetas::filtrado() {
    if (!filas_.isEmpty()) return true;
    MostrarMensaje(kSinFiltrar, tmInformacion, bmOk);
    return false;
}


void TfrmEtiquetas::Etiquetas() {
    if (!filtrado()) return;
    // Only the rows Marcadas returns go to the file and the sheet. The true passed to
    // escribirEtiquetas asks for the country to be included for owners.
    const QList<DireccionEtiqueta> marcadas = Marcadas(filas_);
    // The preview opens only after the file was written with at least one line.
    if (escribirEtiquetas(marcadas, true))
        ImprimirEtiquetas(OrigenEtiquetas::Propietarios, marcadas, cbFormato->currentIndex(), this);
}

void TfrmEtiquetas::GenerarFichero(bool identificacion) {
    if (!filtrado()) return;
    // With no chooser installed the name is empty, and nothing is generated.
    QString fichero = elegirFichero ? elegirFichero() : QString();
    if (fichero.isEmpty()) return;
    // A name with no suffix gets ".txt", so "cartas" becomes "cartas.txt".
    if (QFileInfo(fichero).suffix().isEmpty()) fichero += ".txt";
    // identificacion selects the menu's second kind of file. The certified-letter box is read only
    // at this point.
    const ResultadoFichero r = FicheroCorreos(fichero, Marcadas(filas_), identificacion, chkCertificada->isChecked());
    if (!r.escrito) {
        MostrarMensaje(r.error, tmError, bmOk);
        return;
    }
    MostrarMensaje("El fichero ha sido generado correctamente", tmInformacion, bmOk);
}

void TfrmEtiquetas::CargarMails() {
    if (!filtrado()) return;
    // Empty addresses are skipped and repeated ones are kept, in row order.
    for (const DireccionEtiqueta& d : Marcadas(filas_))
        if (!d.mail.trimmed().isEmpty()) mails_ << d.mail.trimmed();
    // Closing with accept lets SeleccionarMailsPropietarios read mails() afterwards.
    accept();
}

void AbrirEtiquetas() {
    TfrmEtiquetas w(TfrmEtiquetas::Modo::Etiquetas);
    w.exec();
}

void AbrirCorreoDigital() {
    TfrmEtiquetas w(TfrmEtiquetas::Modo::CorreoDigital);
    w.exec();
}

void SeleccionarMailsPropietarios(QStringList& lista) {
    TfrmEtiquetas w(TfrmEtiquetas::Modo::Mails);
    w.exec();
    // Appends to the caller's list rather than replacing it. Nothing is added when the window
    // closes without CargarMails.
    lista += w.mails();
}

TfrmEtiquetasLista::TfrmEtiquetasLista(OrigenEtiquetas origen, bool mails, QWidget* parent)
    : QDialog(parent), origen_(origen) {
    const bool prov = origen == OrigenEtiquetas::Proveedores;
    setObjectName(prov ? "frmEtiquetasProv" : "frmEtiquetasComuni");
    setWindowTitle(mails ? T("Selecciona los proveedores con correo electrónico")
                   : prov ? T("Impresión de etiquetas (proveedores)")
                          : T("Impresión de etiquetas (comunidades)"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    // One picker serves both bounds, for suppliers or for communities.
    const std::function<QString()> buscar = prov ? BuscarNombreProveedor : BuscarNombreComunidad;
    FilaConBuscador(this, f, edDesde, "edDesde", prov ? "Desde el proveedor" : "Desde la comunidad", buscar);
    FilaConBuscador(this, f, edHasta, "edHasta", prov ? "Hasta el proveedor" : "Hasta la comunidad", buscar);
    cbFormato = formatos(this);
    f->addRow("Formato", cbFormato);
    f->setRowVisible(cbFormato, !mails);
    v->addWidget(marcarTodos(this, rbMarcarTodos, rbDesmarcarTodos));
    grid = new QTableWidget(0, 4, this);
    grid->setHorizontalHeaderLabels({"Seleccionado", prov ? "Proveedor" : "Comunidad",
                                     mails ? "E-Mail" : T("Dirección"), T("Población")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grid, 1);
    auto* h = new QHBoxLayout;
    btnFiltrar = new QPushButton("Realizar Filtrado", this);
    btnEtiquetas = new QPushButton("&Etiquetas", this);
    btnCargarMails = new QPushButton("&Cargar las cuentas de mail", this);
    btnEtiquetas->setVisible(!mails);
    btnCargarMails->setVisible(mails);
    for (auto* b : {btnFiltrar, btnEtiquetas, btnCargarMails}) h->addWidget(b);
    v->addLayout(h);
    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmEtiquetasLista::Filtrar);
    connect(btnEtiquetas, &QPushButton::clicked, this, &TfrmEtiquetasLista::Etiquetas);
    connect(btnCargarMails, &QPushButton::clicked, this, &TfrmEtiquetasLista::CargarMails);
    connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (it->column() == 0)
            Proteger([&] { MarcarEtiqueta(origen_, it->data(Qt::UserRole).toInt(), it->checkState() == Qt::Checked); });
    });
    connect(rbMarcarTodos, &QRadioButton::clicked, this, [this] { MarcarTodos(true); });
    connect(rbDesmarcarTodos, &QRadioButton::clicked, this, [this] { MarcarTodos(false); });
}

void TfrmEtiquetasLista::Filtrar() {
    // Loaded straight into filas_, replacing the previous rows.
    filas_ = FiltrarEtiquetas(origen_, edDesde->text(), edHasta->text());
    mostrarFilas();
    trasFiltrar(rbMarcarTodos, rbDesmarcarTodos, !filas_.isEmpty());
    if (filas_.isEmpty()) MostrarMensaje("No existen registros para esta consulta.", tmInformacion, bmOk);
}

void TfrmEtiquetasLista::mostrarFilas() {
    const QSignalBlocker b(grid);
    grid->setRowCount(0);
    // The mode is read from the mail button, which is visible only in mail mode; there, column 2
    // shows the mail instead of the address.
    const bool mails = btnCargarMails->isVisibleTo(this);
    for (const DireccionEtiqueta& d : filas_) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        grid->setItem(r, 0, marca(d.codigo));
        grid->setItem(r, 1, new QTableWidgetItem(d.apeynom.trimmed()));
        // A supplier's street is trimmed. A community's street and number are joined with a space
        // and left untrimmed.
        QString dir = origen_ == OrigenEtiquetas::Proveedores ? d.dir.trimmed() : d.dir + " " + d.dirnum;
        dir.replace('"', ' ');
        grid->setItem(r, 2, new QTableWidgetItem(mails ? d.mail.trimmed() : dir));
        grid->setItem(r, 3, new QTableWidgetItem(d.pob.trimmed()));
    }
}

void TfrmEtiquetasLista::MarcarTodos(bool marcar) {
    if (filas_.isEmpty() || !rbMarcarTodos->isEnabled()) return;
    if (Proteger([&] { MarcarTodasEtiquetas(origen_, filas_, marcar); })) marcarRejilla(grid, marcar);
}

void TfrmEtiquetasLista::Etiquetas() {
    if (filas_.isEmpty()) {
        MostrarMensaje(kSinFiltrar, tmInformacion, bmOk);
        return;
    }
    const QList<DireccionEtiqueta> marcadas = Marcadas(origen_, filas_);
    // The false passed to escribirEtiquetas leaves the country out for suppliers and communities.
    if (escribirEtiquetas(marcadas, false)) ImprimirEtiquetas(origen_, marcadas, cbFormato->currentIndex(), this);
}

void TfrmEtiquetasLista::CargarMails() {
    if (filas_.isEmpty()) {
        MostrarMensaje(kSinFiltrar, tmInformacion, bmOk);
        return;
    }
    // Empty addresses are skipped and repeated ones are kept.
    for (const DireccionEtiqueta& d : Marcadas(origen_, filas_))
        if (!d.mail.trimmed().isEmpty()) mails_ << d.mail.trimmed();
    accept();
}

void AbrirEtiquetasProveedores() {
    TfrmEtiquetasProv w;
    w.exec();
}

void AbrirEtiquetasComunidades() {
    TfrmEtiquetasComuni w;
    w.exec();
}

void SeleccionarMailsProveedores(QStringList& lista) {
    // true opens the suppliers' window in mail mode, so only "Cargar las cuentas de mail" is
    // offered.
    TfrmEtiquetasProv w(true);
    w.exec();
    lista += w.mails();
}
