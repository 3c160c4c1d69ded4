/*
 * Lets the user mark which owners of a community are included, pick a template and preview it as
 * PDF. Returns the choice through AbrirFiltroActa. Marks live in the MARCA column of CLIENTES. A
 * tick in the grid is posted and applied at once; the mark-all, unmark-all and no-mail buttons
 * change marks through ReglasFiltroActa and then reopen the owners query. The ticked languages
 * filter both the grid and the owners Generar collects. The template combo drives the preview.
 */
#include "uFiltroActas.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "ModeloDataset.h"
#include "ReglasFiltroActa.h"
#include "entradas_documentos.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

QPushButton* Boton(QWidget* padre, const QString& texto, const char* nombre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    return b;
}
}  // namespace

TfrmFiltroActa::TfrmFiltroActa(int tipo, int comunidad, bool mostrarPropiedades, const QString& carpeta,
                               QWidget* parent)
    : QDialog(parent), comunidad_(comunidad), carpeta_(carpeta) {
    setObjectName("frmFiltroActa");
    setWindowTitle("Selecciona los propietarios");
    auto* v = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    v->addLayout(arriba, 1);

    // The owners, with their marks stored as they are set.
    auto* izq = new QVBoxLayout;
    arriba->addLayout(izq, 1);
    qryPropietarios = new DatasetEditable(dm->datos, dm->transacion, this);
    // Only MARCA is written, keyed on the row's old CODIGO.
    qryPropietarios->setModifySql("UPDATE CLIENTES SET MARCA = :MARCA WHERE CODIGO = :OLD_CODIGO");
    qryPropietarios->setCampoClave("CODIGO");
    gridPropietarios = new QTableView(this);
    gridPropietarios->setObjectName("gridPropietarios");
    gridPropietarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* m = new ModeloDataset(*qryPropietarios, gridPropietarios);
    m->agregarColumna("MARCA", "Marca", ModeloDataset::Tipo::SiNo);
    m->agregarColumna("CODIGOCLIENTE", "Codigo", ModeloDataset::Tipo::Texto, true);
    m->agregarColumna("APEYNOM", "Propietario", ModeloDataset::Tipo::Texto, true);
    gridPropietarios->setModel(m);
    gridPropietarios->horizontalHeader()->setStretchLastSection(true);
    // The grid's current row and the dataset's cursor follow each other; the row comparisons stop
    // each side from re-triggering the other.
    connect(gridPropietarios->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                if (i.isValid() && i.row() != qryPropietarios->fila()) qryPropietarios->irA(i.row());
            });
    connect(qryPropietarios, &DatasetEditable::filaCambiada, this, [this, m](int fila) {
        if (fila >= 0 && gridPropietarios->currentIndex().row() != fila)
            gridPropietarios->setCurrentIndex(m->index(fila, 0));
    });
    // A tick is stored at once, once its value is written (entering the edit signals before it).
    connect(qryPropietarios, &DatasetEditable::datosCambiados, this, [this] {
        // Data changes outside the editing state, such as a reopen, are ignored. On a database
        // error the message is shown and the change is cancelled, so the tick goes back.
        if (qryPropietarios->estado() != DatasetEditable::Estado::Editando) return;
        try {
            qryPropietarios->post();
            qryPropietarios->aplicarCambios();
        } catch (const ErrorBD& e) {
            MostrarMensaje(e.mensaje(), tmError, bmOk);
            qryPropietarios->cancelarCambios();
        }
    });
    izq->addWidget(gridPropietarios, 1);
    auto* nav = new QHBoxLayout;
    btnAnterior = Boton(this, "Anterior", "btnAnterior");
    btnSiguiente = Boton(this, "Siguiente", "btnSiguiente");
    btnMarcar = Boton(this, "Marcar Todos", "btnMarcar");
    btnDesmarcar = Boton(this, "Desmarcar Todos", "btnDesmarcar");
    btnSinMail = Boton(this, "Solo los que no tengan mail", "btnSinMail");
    for (auto* b : {btnAnterior, btnSiguiente, btnMarcar, btnDesmarcar, btnSinMail}) nav->addWidget(b);
    izq->addLayout(nav);

    // Languages, template and its preview.
    auto* der = new QVBoxLayout;
    arriba->addLayout(der, 1);
    der->addWidget(new QLabel("Propietarios con idioma preferente en:", this));
    lstIdiomas = new QListWidget(this);
    lstIdiomas->setObjectName("lstIdiomas");
    // Every language starts ticked, so the first query includes owners of all languages.
    for (const QString& i : ReglasFiltroActa::Idiomas(comunidad)) {
        auto* it = new QListWidgetItem(i, lstIdiomas);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
    lstIdiomas->setMaximumHeight(110);
    der->addWidget(lstIdiomas);
    der->addWidget(new QLabel("Seleccione una plantilla", this));
    cbPlantilla = new QComboBox(this);
    cbPlantilla->setObjectName("cbPlantilla");
    {
        // Source 46 is used when tipo is 1, 47 otherwise. The shown text is DESCRIP, the data is
        // CODLISTADO, and NOMBRECORTO goes under UserRole+1 for plantilla().
        Consulta q(dm->dbinformes, dm->transacion,
                   "SELECT CODLISTADO, DESCRIP, NOMBRECORTO FROM LIST_INFORME WHERE CODFUENTE = :F ORDER BY DESCRIP");
        q.bind("F", tipo == 1 ? 46 : 47);
        q.open();
        while (q.next()) {
            cbPlantilla->addItem(q.campo(1).asString().trimmed(), q.campo(0).asInt());
            cbPlantilla->setItemData(cbPlantilla->count() - 1, q.campo(2).asString().trimmed(), Qt::UserRole + 1);
        }
    }
    // Nothing is selected at the start, so plantilla() is empty and no preview is loaded until the
    // user picks a template.
    cbPlantilla->setCurrentIndex(-1);
    der->addWidget(cbPlantilla);
    lbEspere = new QLabel("Espere ....", this);
    lbEspere->setObjectName("lbEspere");
    lbEspere->setVisible(false);
    der->addWidget(lbEspere);
    pdf = new QPdfDocument(this);
    visor = new QPdfView(this);
    visor->setObjectName("visor");
    visor->setDocument(pdf);
    visor->setPageMode(QPdfView::PageMode::MultiPage);
    visor->setZoomMode(QPdfView::ZoomMode::Custom);
    visor->setZoomFactor(0.44);
    visor->setMinimumHeight(260);
    der->addWidget(visor, 1);

    chkPropiedades = new QCheckBox("Incluir las propiedades de los asistentes", this);
    chkPropiedades->setObjectName("chkPropiedades");
    chkPropiedades->setChecked(true);
    chkPropiedades->setVisible(mostrarPropiedades);
    v->addWidget(chkPropiedades);
    auto* botones = new QHBoxLayout;
    btnGenerar = Boton(this, "Generar Word", "btnGenerar");
    btnMail = Boton(this, "Enviar por mail", "btnMail");
    btnCerrar = Boton(this, "Cerrar", "btnCerrar");
    botones->addStretch();
    for (auto* b : {btnGenerar, btnMail, btnCerrar}) botones->addWidget(b);
    v->addLayout(botones);

    connect(btnAnterior, &QPushButton::clicked, this, [this] { qryPropietarios->anterior(); });
    connect(btnSiguiente, &QPushButton::clicked, this, [this] { qryPropietarios->siguiente(); });
    connect(btnMarcar, &QPushButton::clicked, this, [this] {
        ReglasFiltroActa::MarcarTodos(comunidad_, true);
        AbrirPropietarios();
    });
    connect(btnDesmarcar, &QPushButton::clicked, this, [this] {
        ReglasFiltroActa::MarcarTodos(comunidad_, false);
        AbrirPropietarios();
    });
    connect(btnSinMail, &QPushButton::clicked, this, [this] {
        ReglasFiltroActa::MarcarSinMail(comunidad_, idiomasMarcados());
        AbrirPropietarios();
    });
    // Any item change in the language list reopens the owners with the new filter.
    connect(lstIdiomas, &QListWidget::itemChanged, this, [this] { AbrirPropietarios(); });
    connect(cbPlantilla, &QComboBox::currentIndexChanged, this, [this] { Previsualizar(); });
    connect(btnGenerar, &QPushButton::clicked, this, [this] { Generar(false); });
    connect(btnMail, &QPushButton::clicked, this, [this] { Generar(true); });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);

    // A new selection starts with nobody marked.
    ReglasFiltroActa::MarcarTodos(comunidad_, false);
    AbrirPropietarios();
    resize(900, 600);
}

QStringList TfrmFiltroActa::idiomasMarcados() const {
    QStringList l;
    for (int i = 0; i < lstIdiomas->count(); ++i)
        if (lstIdiomas->item(i)->checkState() == Qt::Checked) l << lstIdiomas->item(i)->text();
    return l;
}

// SqlPropietarios fills p with the parameters its SQL needs; they can only be bound after the SQL
// is set, and the dataset is closed first because its query is replaced.
void TfrmFiltroActa::AbrirPropietarios() {
    Entradas::ParametrosInforme p;
    qryPropietarios->close();
    qryPropietarios->setSelectSql(ReglasFiltroActa::SqlPropietarios(comunidad_, idiomasMarcados(), p));
    for (const auto& x : p) qryPropietarios->bind(x.first, x.second);
    qryPropietarios->open();
}

QString TfrmFiltroActa::plantilla() const {
    // Returns the short name, not the listing code.
    return cbPlantilla->currentIndex() < 0 ? QString() : cbPlantilla->currentData(Qt::UserRole + 1).toString();
}

// Does nothing without a template or when PDF conversion is unavailable.
void TfrmFiltroActa::Previsualizar() {
    if (cbPlantilla->currentText().trimmed().isEmpty() || !Entradas::PlantillaEnPdf.disponible()) return;
    lbEspere->setVisible(true);
    // Lets the "Espere" label paint before the conversion blocks, without handling clicks in the
    // meantime.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QString fichero = Entradas::PlantillaEnPdf(cbPlantilla->currentData().toInt(), carpeta_);
    // The old document is closed even when conversion returns no file, which leaves the viewer
    // empty.
    pdf->close();
    if (!fichero.isEmpty()) {
        pdf->load(fichero);
        visor->setZoomFactor(0.44);
    }
    lbEspere->setVisible(false);
}

void TfrmFiltroActa::Generar(bool porMail) {
    if (cbPlantilla->currentText().trimmed().isEmpty()) {
        MostrarMensaje(T(TextosFiltroActa::kSinPlantilla), tmInformacion, bmOk);
        return;
    }
    // The marked owners are read from the database, filtered by the ticked languages, rather than
    // from the grid.
    const QList<int> marcados = ReglasFiltroActa::Marcados(comunidad_, idiomasMarcados());
    if (marcados.isEmpty()) {
        MostrarMensaje(T(TextosFiltroActa::kSinMarcados), tmInformacion, bmOk);
        return;
    }
    propietarios_.clear();
    // The codes go out as strings in the order Marcados returns them.
    for (int c : marcados) propietarios_ << QString::number(c);
    aceptado_ = true;
    porMail_ = porMail;
    accept();
}

void AbrirFiltroActa(int tipo, int comunidad, QStringList& propietarios, bool& aceptado, bool& porMail,
                     QString& plantilla, bool& propiedades, bool mostrarPropiedades, const QString& carpeta) {
    TfrmFiltroActa w(tipo, comunidad, mostrarPropiedades, carpeta);
    // Runs modally. The owners are returned only when accepted; the template and the properties
    // box are copied even after Cerrar.
    w.exec();
    w.pdf->close();
    aceptado = w.aceptado();
    porMail = w.porMail();
    propietarios = aceptado ? w.propietarios() : QStringList();
    plantilla = w.plantilla();
    propiedades = w.chkPropiedades->isChecked();
}
