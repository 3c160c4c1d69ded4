#include "uEtiquetas.h"
#include "utiles.h"
#include "defines.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
const char* kSinFiltrar = "Debe realizar previamente el filtrado de datos";
}  // namespace

namespace {
// ETIQUETAS.txt in the installation's "informes" folder from the ticked rows.
void escribirEtiquetas(const QList<DireccionEtiqueta>& marcadas, bool conPais) {
    const QString dir = QDir(CarpetaBase).filePath("informes");
    QDir().mkpath(dir);
    const ResultadoFichero r = MontarTXT(QDir(dir).filePath("ETIQUETAS.txt"), marcadas, conPais);
    if (!r.escrito) {
        MostrarMensaje(r.error, tmError, bmOk);
        return;
    }
    if (r.lineas == 0) {
        MostrarMensaje("No ha marcado registros para incluir en las etiquetas", tmInformacion, bmOk);
        return;
    }
    MostrarMensaje(QString::fromUtf8("Se ha generado el fichero de etiquetas con %1 direcciones").arg(r.lineas),
                   tmInformacion, bmOk);
}

QTableWidgetItem* marca(int codigo) {
    auto* m = new QTableWidgetItem;
    m->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    m->setCheckState(Qt::Checked);
    m->setData(Qt::UserRole, codigo);
    return m;
}
}  // namespace

TfrmEtiquetas::TfrmEtiquetas(Modo modo, QWidget* parent) : QDialog(parent), modo_(modo) {
    setObjectName("frmEtiquetas");
    setWindowTitle(modo == Modo::CorreoDigital ? T("Generación de ficheros CORREO DIGITAL")
                   : modo == Modo::Mails       ? T("Selecciona los propietarios con correo electrónico")
                                               : T("Impresión de etiquetas a propietarios"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    auto linea = [&](QLineEdit*& e, const char* nombre, const char* etiqueta) {
        e = new QLineEdit(this);
        e->setObjectName(nombre);
        f->addRow(T(etiqueta), e);
    };
    linea(edComunidadDesde, "edComunidadDesde", "Desde la comunidad");
    linea(edComunidadHasta, "edComunidadHasta", "Hasta la comunidad");
    linea(edPropietarioDesde, "edPropietarioDesde", "Desde el propietario");
    linea(edPropietarioHasta, "edPropietarioHasta", "Hasta el propietario");
    lstIdiomas = new QListWidget(this);
    lstIdiomas->setObjectName("lstIdiomas");
    f->addRow("Idiomas", lstIdiomas);
    chkSinMail = new QCheckBox("Solo a los propietarios que no tiene mail", this);
    chkSinMail->setVisible(modo != Modo::Mails);
    v->addWidget(chkSinMail);
    chkCertificada = new QCheckBox("Enviar como carta certificada", this);
    chkCertificada->setVisible(modo == Modo::CorreoDigital);
    v->addWidget(chkCertificada);
    grid = new QTableWidget(0, 4, this);
    grid->setObjectName("grid");
    grid->setHorizontalHeaderLabels({"Seleccionado", "Propietario", modo == Modo::Mails ? "E-Mail" : T("Dirección"),
                                     "Población"});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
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
    connect(btnFicheros, &QPushButton::clicked, this, [this] {
        QMenu m(this);
        QAction* cert = m.addAction("Generar fichero para cartas certificadas");
        QAction* ident = m.addAction(T("Generar fichero para Identificación de certificados"));
        QAction* a = m.exec(QCursor::pos());
        if (a == cert) GenerarFichero(false);
        if (a == ident) GenerarFichero(true);
    });
    connect(edComunidadDesde, &QLineEdit::editingFinished, this, &TfrmEtiquetas::cargarIdiomas);
    connect(edComunidadHasta, &QLineEdit::editingFinished, this, &TfrmEtiquetas::cargarIdiomas);
    connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (it->column() != 0) return;
        MarcarEtiqueta(OrigenEtiquetas::Propietarios, it->data(Qt::UserRole).toInt(), it->checkState() == Qt::Checked);
    });
    elegirFichero = [this] { return QFileDialog::getSaveFileName(this, {}, {}, "*.txt"); };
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
        it->setCheckState(Qt::Checked);
    }
}

FiltroEtiquetas TfrmEtiquetas::filtro() const {
    FiltroEtiquetas f;
    f.comunidadDesde = edComunidadDesde->text();
    f.comunidadHasta = edComunidadHasta->text();
    f.propietarioDesde = edPropietarioDesde->text();
    f.propietarioHasta = edPropietarioHasta->text();
    for (int i = 0; i < lstIdiomas->count(); ++i)
        if (lstIdiomas->item(i)->checkState() == Qt::Checked) f.idiomas << lstIdiomas->item(i)->text();
    f.sinMail = modo_ != Modo::Mails && chkSinMail->isChecked();
    return f;
}

void TfrmEtiquetas::Filtrar() {
    filas_ = FiltrarPropietariosEtiquetas(filtro());
    const QSignalBlocker b(grid);
    grid->setRowCount(0);
    for (const DireccionEtiqueta& d : filas_) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        grid->setItem(r, 0, marca(d.codigo));
        grid->setItem(r, 1, new QTableWidgetItem(d.apeynom.trimmed()));
        QString dir = QStringList{d.dirsigla.trimmed(), d.dir.trimmed(), d.dirnum.trimmed(), d.dirpiso.trimmed(),
                                  d.dirletra.trimmed()}
                          .join(' ');
        dir.replace('"', ' ');
        grid->setItem(r, 2, new QTableWidgetItem(modo_ == Modo::Mails ? d.mail.trimmed() : dir));
        grid->setItem(r, 3, new QTableWidgetItem(d.pob.trimmed()));
    }
    if (filas_.isEmpty()) MostrarMensaje("No existen registros para esta consulta.", tmInformacion, bmOk);
}

bool TfrmEtiquetas::filtrado() {
    if (!filas_.isEmpty()) return true;
    MostrarMensaje(kSinFiltrar, tmInformacion, bmOk);
    return false;
}


void TfrmEtiquetas::Etiquetas() {
    if (filtrado()) escribirEtiquetas(Marcadas(filas_), true);
}

void TfrmEtiquetas::GenerarFichero(bool identificacion) {
    if (!filtrado()) return;
    QString fichero = elegirFichero ? elegirFichero() : QString();
    if (fichero.isEmpty()) return;
    if (QFileInfo(fichero).suffix().isEmpty()) fichero += ".txt";
    const ResultadoFichero r = FicheroCorreos(fichero, Marcadas(filas_), identificacion, chkCertificada->isChecked());
    if (!r.escrito) {
        MostrarMensaje(r.error, tmError, bmOk);
        return;
    }
    MostrarMensaje("El fichero ha sido generado correctamente", tmInformacion, bmOk);
}

void TfrmEtiquetas::CargarMails() {
    if (!filtrado()) return;
    for (const DireccionEtiqueta& d : Marcadas(filas_))
        if (!d.mail.trimmed().isEmpty()) mails_ << d.mail.trimmed();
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
    edDesde = new QLineEdit(this);
    edHasta = new QLineEdit(this);
    f->addRow(prov ? "Desde el proveedor" : "Desde la comunidad", edDesde);
    f->addRow(prov ? "Hasta el proveedor" : "Hasta la comunidad", edHasta);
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
        if (it->column() == 0) MarcarEtiqueta(origen_, it->data(Qt::UserRole).toInt(), it->checkState() == Qt::Checked);
    });
}

void TfrmEtiquetasLista::Filtrar() {
    filas_ = FiltrarEtiquetas(origen_, edDesde->text(), edHasta->text());
    const QSignalBlocker b(grid);
    grid->setRowCount(0);
    const bool mails = btnCargarMails->isVisibleTo(this);
    for (const DireccionEtiqueta& d : filas_) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        grid->setItem(r, 0, marca(d.codigo));
        grid->setItem(r, 1, new QTableWidgetItem(d.apeynom.trimmed()));
        QString dir = origen_ == OrigenEtiquetas::Proveedores ? d.dir.trimmed() : d.dir + " " + d.dirnum;
        dir.replace('"', ' ');
        grid->setItem(r, 2, new QTableWidgetItem(mails ? d.mail.trimmed() : dir));
        grid->setItem(r, 3, new QTableWidgetItem(d.pob.trimmed()));
    }
    if (filas_.isEmpty()) MostrarMensaje("No existen registros para esta consulta.", tmInformacion, bmOk);
}

void TfrmEtiquetasLista::Etiquetas() {
    if (filas_.isEmpty()) {
        MostrarMensaje(kSinFiltrar, tmInformacion, bmOk);
        return;
    }
    escribirEtiquetas(Marcadas(origen_, filas_), false);
}

void TfrmEtiquetasLista::CargarMails() {
    if (filas_.isEmpty()) {
        MostrarMensaje(kSinFiltrar, tmInformacion, bmOk);
        return;
    }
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
    TfrmEtiquetasProv w(true);
    w.exec();
    lista += w.mails();
}
