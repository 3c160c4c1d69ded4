/*
 * Builds the tab pages of the community file. Each page gets a FichaComunidad of callbacks and
 * asks it for the current community code at each call, so one page serves whatever community the
 * file shows. PaginaListaComunidad runs a given statement with the community bound as :CODIGO,
 * fills a read-only grid, keeps every field of each row for valor(), and totals its number columns
 * in a footer. PaginaInstalaciones lists, creates, edits and deletes the bookable facilities.
 * PaginaFichas attaches questionnaire templates and edits their answers through an editable
 * dataset. Each write is committed with CommitRetaining and followed by Leer, which redraws the
 * page.
 */
#include "PaginasComunidad.h"
#include "DatasetEditable.h"
#include "EditorRegistros.h"
#include "ErrorBD.h"
#include "ModeloDataset.h"
#include "Procedimiento.h"
#include "entradas_comunidades.h"
#include "moduloDatos.h"
#include "uinstalaciones.h"
#include "umensajes.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include "FormatoRegion.h"
#include "Money.h"
#include <QVBoxLayout>

namespace {
// Turns literals with accented letters into QString by decoding their bytes as UTF-8.
QString T(const char* s) { return QString::fromUtf8(s); }
}

PaginaInstalaciones::PaginaInstalaciones(FichaComunidad ficha, QWidget* parent)
    : QWidget(parent), ficha_(std::move(ficha)) {
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel("INSTALACIONES PARA RESERVAR", this));
    lista = new QListWidget(this);
    lista->setObjectName("lsInstalaciones");
    l->addWidget(lista, 1);
    auto* b = new QHBoxLayout;
    btnNuevo = new QPushButton("Nuevo", this);
    btnEditar = new QPushButton("Editar", this);
    btnEliminar = new QPushButton("Eliminar", this);
    for (auto* x : {btnNuevo, btnEditar, btnEliminar}) b->addWidget(x);
    b->addStretch();
    l->addLayout(b);
    connect(btnNuevo, &QPushButton::clicked, this, &PaginaInstalaciones::Nuevo);
    connect(btnEditar, &QPushButton::clicked, this, &PaginaInstalaciones::Editar);
    connect(btnEliminar, &QPushButton::clicked, this, &PaginaInstalaciones::Eliminar);
    connect(lista, &QListWidget::itemDoubleClicked, this, &PaginaInstalaciones::Editar);
}

// The current row is restored after the refill, clamped to the new count. For example, row 5 with
// 3 items left selects row 2; with an empty list the bound is -1, which leaves no row selected.
// Without a community the list stays empty.
void PaginaInstalaciones::Leer() {
    const int fila = lista->currentRow();
    lista->clear();
    if (ficha_.comunidad() <= 0) return;
    auto q = dm->NuevaConsulta("select * from AGENDA_INSTALA_TIPOS\nwhere codcomunidad =:codcomunidad\norder by descripcion");
    q->bind("CODCOMUNIDAD", ficha_.comunidad());
    q->open();
    while (q->next()) {
        auto* i = new QListWidgetItem(q->campo("DESCRIPCION").asString().trimmed(), lista);
        i->setData(Qt::UserRole, q->campo("CODIGO").asInt());
    }
    lista->setCurrentRow(std::min(std::max(fila, 0), lista->count() - 1));
}

// A facility needs a saved community, so the action is refused while the file is being edited or
// has no code yet.
void PaginaInstalaciones::Nuevo() {
    if (ficha_.enEdicion()) {
        MostrarMensaje("Debe grabar los cambios antes de añadir las instalaciones", tmInformacion, bmOk);
        return;
    }
    if (ficha_.comunidad() <= 0) {
        MostrarMensaje("Debe crear primero la comunidad", tmInformacion, bmOk);
        return;
    }
    NuevaInstalacion(ficha_.comunidad());
    Leer();
}

void PaginaInstalaciones::Editar() {
    if (!lista->currentItem()) return;
    // The item data holds the facility's CODIGO.
    EditarInstalacion(ficha_.comunidad(), lista->currentItem()->data(Qt::UserRole).toInt());
    Leer();
}

// The delete also matches the community, so it touches only this community's facility. On error
// the message is shown, and the list is read again either way.
void PaginaInstalaciones::Eliminar() {
    if (!lista->currentItem()) return;
    if (MostrarMensaje(T("¿Está seguro de eliminar la instalación actual? "), tmConfirmacion, bmSi | bmNo) != mrSi)
        return;
    try {
        auto q = dm->NuevaConsulta("DELETE FROM AGENDA_INSTALA_TIPOS WHERE CODIGO = :CODIGO AND CODCOMUNIDAD = :C");
        q->bind("CODIGO", lista->currentItem()->data(Qt::UserRole)).bind("C", ficha_.comunidad());
        q->execute();
        dm->CommitRetaining();
    } catch (const ErrorBD& e) {
        MostrarMensaje(T(TextosEditor::kErrorEliminar) + e.mensaje(), tmError, bmOk);
    }
    Leer();
}

// The answers dataset selects by community and questionnaire and updates by the old CODIGO, the
// key set with setCampoClave.
PaginaFichas::PaginaFichas(FichaComunidad ficha, QWidget* parent) : QWidget(parent), ficha_(std::move(ficha)) {
    auto* l = new QVBoxLayout(this);
    auto* b = new QHBoxLayout;
    b->addWidget(new QLabel("Fichas ampliadas", this));
    cbPlantillas = new QComboBox(this);
    cbPlantillas->setObjectName("cbPlantillas");
    b->addWidget(cbPlantillas, 1);
    btnAnadir = new QPushButton(T("Añadir Ficha"), this);
    btnEliminar = new QPushButton("Eliminar Ficha", this);
    btnEditor = new QPushButton("...", this);
    btnEditor->setToolTip("Editor de fichas ampliadas");
    for (auto* x : {btnAnadir, btnEliminar, btnEditor}) b->addWidget(x);
    l->addLayout(b);
    auto* cuerpo = new QHBoxLayout;
    lista = new QTreeWidget(this);
    lista->setObjectName("lsFichas");
    lista->setRootIsDecorated(false);
    lista->setHeaderLabels({"Titulo de la Ficha"});
    cuerpo->addWidget(lista, 1);
    qryRespuestas = new DatasetEditable(dm->datos, dm->transacion, this);
    qryRespuestas->setSelectSql("select * from CITA_CUESTIONARIOS\nwhere codcomunidad =:codcomunidad\n"
                                "and codcuestionario =:codcuestionario\norder by codigo");
    qryRespuestas->setModifySql(
        "UPDATE CITA_CUESTIONARIOS SET CODIGO = :CODIGO, CODCUESTIONARIO = :CODCUESTIONARIO, PREGUNTA = :PREGUNTA, "
        "RESPUESTA = :RESPUESTA, TIPORESPUESTA = :TIPORESPUESTA, CODPREGUNTA = :CODPREGUNTA WHERE CODIGO = :OLD_CODIGO");
    qryRespuestas->setCampoClave("CODIGO");
    modelo_ = new ModeloDataset(*qryRespuestas, this);
    modelo_->agregarColumna("PREGUNTA", "Descripcion del campo", ModeloDataset::Tipo::Texto, true);
    modelo_->agregarColumna("RESPUESTA", "Valor del campo", ModeloDataset::Tipo::Texto);
    grRespuestas = new QTableView(this);
    grRespuestas->setObjectName("grRespuestas");
    grRespuestas->setModel(modelo_);
    grRespuestas->horizontalHeader()->setStretchLastSection(true);
    cuerpo->addWidget(grRespuestas, 2);
    l->addLayout(cuerpo, 1);
    connect(btnAnadir, &QPushButton::clicked, this, &PaginaFichas::Anadir);
    connect(btnEliminar, &QPushButton::clicked, this, &PaginaFichas::Eliminar);
    // The editor may change the templates, so the combo is read again after it closes.
    connect(btnEditor, &QPushButton::clicked, this, [this] {
        if (Entradas::AbrirCuestionarioEditor.registrada()) Entradas::AbrirCuestionarioEditor();
        LeerPlantillas();
    });
    // Answers typed for the previous questionnaire are applied before switching; when that fails,
    // the new questionnaire's answers are not read.
    connect(lista, &QTreeWidget::currentItemChanged, this, [this] {
        if (AplicarRespuestas()) LeerRespuestas();
    });
}

// The chosen template is found again by its code; when it is gone, or nothing was chosen, the
// combo is left empty.
void PaginaFichas::LeerPlantillas() {
    const QVariant antes = cbPlantillas->currentData();
    cbPlantillas->clear();
    auto q = dm->NuevaConsulta("select c.codigo,c.descripcion as DesCuestionario from cuestionarios c\n"
                               "order by c.descripcion");
    q->open();
    while (q->next()) cbPlantillas->addItem(q->campo(1).asString().trimmed(), q->campo(0).asInt());
    cbPlantillas->setCurrentIndex(antes.isValid() ? cbPlantillas->findData(antes) : -1);
}

// Pending answers are applied before the dataset is closed and reopened. The signal blocker stops
// the clear and refill from running the currentItemChanged handler, so LeerRespuestas runs once at
// the end. With no questionnaires, topLevelItem(0) is null and no item becomes current.
void PaginaFichas::Leer() {
    AplicarRespuestas();
    LeerPlantillas();
    const QSignalBlocker bloqueo(lista);
    lista->clear();
    if (ficha_.comunidad() > 0) {
        auto q = dm->NuevaConsulta("select distinct c.codcuestionario, q.descripcion from cita_cuestionarios c "
                                   "left join cuestionarios q on q.codigo = c.codcuestionario\n"
                                   "where c.codcomunidad =:codigo order by 1");
        q->bind("CODIGO", ficha_.comunidad());
        q->open();
        while (q->next()) {
            auto* i = new QTreeWidgetItem(lista, {q->campo(1).asString().trimmed()});
            i->setData(0, Qt::UserRole, q->campo(0).asInt());
        }
    }
    lista->setCurrentItem(lista->topLevelItem(0));
    LeerRespuestas();
}

// The dataset is closed first, so without a current questionnaire the grid shows nothing.
void PaginaFichas::LeerRespuestas() {
    qryRespuestas->close();
    if (!lista->currentItem()) return;
    qryRespuestas->bind("CODCOMUNIDAD", ficha_.comunidad());
    qryRespuestas->bind("CODCUESTIONARIO", lista->currentItem()->data(0, Qt::UserRole));
    qryRespuestas->open();
}

// A closed dataset has nothing to save. A row being edited or inserted is posted first, then the
// changes are applied and committed only if any are pending.
bool PaginaFichas::AplicarRespuestas() {
    if (!qryRespuestas->activo()) return true;
    try {
        if (qryRespuestas->estado() != DatasetEditable::Estado::Navegando) qryRespuestas->post();
        if (qryRespuestas->cambiosPendientes()) {
            qryRespuestas->aplicarCambios();
            dm->CommitRetaining();
        }
    } catch (const ErrorBD& e) {
        MostrarMensaje(T(TextosEditor::kErrorGrabar) + e.mensaje(), tmError, bmOk);
        return false;
    }
    return true;
}

void PaginaFichas::HabilitarBotones(bool navegando) {
    for (auto* b : {btnAnadir, btnEliminar, btnEditor}) b->setEnabled(navegando);
}

// A template already attached is refused after a count of its rows for this community; the stored
// procedure SPINSERTA_CITA_CUES does the insert. The page is read again whether or not the insert
// worked.
void PaginaFichas::Anadir() {
    if (ficha_.comunidad() <= 0) return;
    if (cbPlantillas->currentIndex() < 0) {
        MostrarMensaje("Debe seleccionar la ficha que desea añadir", tmInformacion, bmOk);
        return;
    }
    const int plantilla = cbPlantillas->currentData().toInt();
    auto q = dm->NuevaConsulta(" select count(*) from CITA_CUESTIONARIOS  where codcomunidad =:codcomunidad  "
                               "and codcuestionario =:codcuestionario ");
    q->bind("CODCOMUNIDAD", ficha_.comunidad()).bind("CODCUESTIONARIO", plantilla);
    if (q->abrirPrimera() && q->campo(0).asInt() > 0) {
        MostrarMensaje(T("Esta ficha ya está incluida en esta comunidad"), tmInformacion, bmOk);
        return;
    }
    try {
        Procedimiento p(dm->datos, dm->transacion, "SPINSERTA_CITA_CUES");
        p.bind("ICODCUESTIONARIO", plantilla).bind("ICODCOMUNIDAD", ficha_.comunidad());
        p.ejecutar();
        dm->CommitRetaining();
    } catch (const ErrorBD& e) {
        MostrarMensaje(T(TextosEditor::kErrorGrabar) + e.mensaje(), tmError, bmOk);
    }
    Leer();
}

// The answers are saved first, and a failed save stops the deletion. The dataset is closed before
// its rows are deleted. On error the page is read again and the success message is skipped.
void PaginaFichas::Eliminar() {
    if (!lista->currentItem()) return;
    if (!AplicarRespuestas()) return;
    if (MostrarMensaje(T("¿Está seguro de eliminar la ficha seleccionada?"), tmConfirmacion, bmSi | bmNo) != mrSi)
        return;
    qryRespuestas->close();
    try {
        auto q = dm->NuevaConsulta(" delete from CITA_CUESTIONARIOS  where codcomunidad =:codcomunidad  "
                                   "and codcuestionario =:codcuestionario ");
        q->bind("CODCOMUNIDAD", ficha_.comunidad()).bind("CODCUESTIONARIO", lista->currentItem()->data(0, Qt::UserRole));
        q->execute();
        dm->CommitRetaining();
    } catch (const ErrorBD& e) {
        MostrarMensaje(T(TextosEditor::kErrorEliminar) + e.mensaje(), tmError, bmOk);
        Leer();
        return;
    }
    Leer();
    MostrarMensaje("La plantilla ha sido eliminada de la comunidad", tmInformacion, bmOk);
}

// An empty button text hides the action button, but it stays in the layout. The stretch is added
// last, so buttons from agregarBoton go between the two. A double click on a cell runs the same
// action.
PaginaListaComunidad::PaginaListaComunidad(FichaComunidad ficha, const QString& sql, const QString& clave,
                                           QVector<Columna> columnas, const QString& boton,
                                           std::function<void(int, int)> accion, QWidget* parent)
    : QWidget(parent), ficha_(std::move(ficha)), sql_(sql), clave_(clave), columnas_(std::move(columnas)),
      accion_(std::move(accion)) {
    auto* l = new QVBoxLayout(this);
    btnAccion = new QPushButton(boton, this);
    btnAccion->setVisible(!boton.isEmpty());
    botones_ = new QHBoxLayout;
    botones_->addWidget(btnAccion);
    botones_->addStretch();
    l->addLayout(botones_);
    rejilla = new QTableWidget(this);
    QStringList titulos;
    for (const auto& c : columnas_) titulos << c.titulo;
    rejilla->setColumnCount(titulos.size());
    rejilla->setHorizontalHeaderLabels(titulos);
    rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rejilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->addWidget(rejilla, 1);
    lbPie = new QLabel(this);
    l->addWidget(lbPie);
    connect(btnAccion, &QPushButton::clicked, this, &PaginaListaComunidad::Accion);
    connect(rejilla, &QTableWidget::cellDoubleClicked, this, &PaginaListaComunidad::Accion);
}

int PaginaListaComunidad::filas() const { return rejilla->rowCount(); }

// Field names are stored upper-cased by Leer, so the lookup upper-cases too; any field of the
// statement can be read, not only the shown columns.
QVariant PaginaListaComunidad::valor(const QString& campo) const {
    const int f = rejilla->currentRow();
    return f >= 0 && f < valores_.size() ? valores_[f].value(campo.toUpper()) : QVariant();
}

QPushButton* PaginaListaComunidad::agregarBoton(const QString& texto, std::function<void()> accion) {
    auto* b = new QPushButton(texto, this);
    // count()-1 is the stretch's position, so the new button goes just before it and after any
    // earlier buttons.
    botones_->insertWidget(botones_->count() - 1, b);
    connect(b, &QPushButton::clicked, this, std::move(accion));
    return b;
}

void PaginaListaComunidad::Leer() {
    const int actual = rejilla->currentRow();
    rejilla->setRowCount(0);
    valores_.clear();
    QVector<Money> total(columnas_.size());
    const int comunidad = ficha_.comunidad();
    if (comunidad > 0) {
        auto q = dm->NuevaConsulta(sql_);
        // The extra parameters are read again at each Leer, so they can depend on other controls
        // of the page.
        q->bind("CODIGO", comunidad);
        if (parametros) {
            const QVariantMap extra = parametros();
            for (auto it = extra.begin(); it != extra.end(); ++it) q->bind(it.key(), it.value());
        }
        q->open();
        int fila = 0;
        while (q->next()) {
            QVariantMap v;
            // Every field of the row is kept, under its upper-cased name, for valor().
            for (int c = 0; c < q->numCampos(); ++c) v.insert(q->nombreCampo(c).toUpper(), q->campo(c).toVariant());
            valores_ << v;
            rejilla->insertRow(fila);
            for (int c = 0; c < columnas_.size(); ++c) {
                const auto& col = columnas_[c];
                QString texto;
                if (col.tipo == Columna::Cuenta) {
                    // IBAN, bank, branch and the three account parts, or nothing without a bank.
                    if (!q->campo("BANCO").asString().trimmed().isEmpty()) {
                        QStringList partes;
                        for (const char* f : {"IBAN", "BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3"})
                            partes << q->campo(f).asString().trimmed();
                        texto = partes.join(' ');
                    }
                } else if (col.tipo == Columna::Texto) {
                    texto = col.traducir ? col.traducir(q->campo(col.campo).toVariant())
                                         : q->campo(col.campo).asString().trimmed();
                } else {
                    // Coeficiente and Dinero columns are always added into the totals; only those
                    // marked suma reach the footer. Dinero is shown as money, Coeficiente with 4
                    // decimals.
                    const Money m = q->campo(col.campo).asMoney();
                    total[c] += m;
                    texto = col.tipo == Columna::Dinero ? FormatoRegion::dinero(m) : FormatoRegion::importe(m, 4);
                }
                auto* i = new QTableWidgetItem(texto);
                if (col.tipo == Columna::Dinero || col.tipo == Columna::Coeficiente)
                    i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The row's key is kept on the first column's item; Accion reads it from there.
                if (c == 0) i->setData(Qt::UserRole, q->campo(clave_).asInt());
                rejilla->setItem(fila, c, i);
            }
            ++fila;
        }
    }
    // Reset on each read to one entry per column, empty where the column is not summed.
    sumas.fill(QString(), columnas_.size());
    QStringList pie{QString("Registros: %1").arg(rejilla->rowCount())};
    for (int c = 0; c < columnas_.size(); ++c) {
        if (!columnas_[c].suma) continue;
        sumas[c] = columnas_[c].tipo == Columna::Dinero ? FormatoRegion::dinero(total[c])
                                                         : FormatoRegion::importe(total[c], 4);
        pie << columnas_[c].titulo + ": " + sumas[c];
    }
    lbPie->setText(pie.join("   "));
    // The previous row is restored, clamped to the new row count.
    if (rejilla->rowCount()) rejilla->setCurrentCell(std::clamp(actual, 0, rejilla->rowCount() - 1), 0);
}

// A community being edited is saved first, and the action stops if that fails or no community code
// is left. The key is 0 when no row is selected. The list is read again after the action.
void PaginaListaComunidad::Accion() {
    if (ficha_.enEdicion() && !ficha_.grabarAntes()) return;
    const int comunidad = ficha_.comunidad();
    if (comunidad <= 0) return;
    const int fila = rejilla->currentRow();
    const int clave = fila >= 0 ? rejilla->item(fila, 0)->data(Qt::UserRole).toInt() : 0;
    accion_(comunidad, clave);
    Leer();
}
