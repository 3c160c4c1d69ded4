/*
 * Provides small modal dialogs for budgets and quotas, each collecting a choice and handing it to
 * the Presupuestos rules. One lists a community's budgets and loads the selected one. Another
 * applies a typed percentage to a concept, adding or subtracting it. A third asks for a date range
 * that ComprobarPeriodo checks. The last turns numbered group check boxes into the text
 * TextoGruposListado builds. The Botones helper builds their shared button row, and the free
 * functions run two of the dialogs and return what the caller needs.
 */
#include "uDialogosCuota.h"
#include "CampoFecha.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "ModeloConsulta.h"
#include "ReglasPresupuestos.h"
#include "entradas_recibos.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Presupuestos;

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// The Aceptar/Cerrar row of these dialogs.
QHBoxLayout* Botones(QDialog* d, const QString& aceptar, std::function<void()> alAceptar) {
    // The row holds a stretch at index 0, the accept button at 1 and the close button at 2;
    // TfrmPorcentaje relies on that order. Close always rejects, while accept only runs the
    // callback, which decides whether to close.
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    auto* a = new QPushButton(aceptar, d);
    auto* c = new QPushButton(T("&Cerrar"), d);
    fila->addWidget(a);
    fila->addWidget(c);
    QObject::connect(a, &QPushButton::clicked, d, alAceptar);
    QObject::connect(c, &QPushButton::clicked, d, &QDialog::reject);
    return fila;
}
}  // namespace

TfrmSelPresu::TfrmSelPresu(int codComunidad, QWidget* parent) : QDialog(parent), comunidad_(codComunidad) {
    setWindowTitle(T("Gestor de presupuestos"));
    // Without the title-bar close button, the dialog ends through its own buttons.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(T("Seleccione el presupuesto"), this));
    // The model runs on the shared data module's connection and transaction.
    modelo = new ModeloConsulta(dm->datos, dm->transacion, this);
    modelo->setSql("SELECT P.CODIGO, C.NOMBRE, P.TITULO, P.FECHAINICIO FROM PRESUPUESTOS P "
                   "JOIN COMUNIDAD C ON C.CODIGO = P.CODCOMUNIDAD WHERE P.CODCOMUNIDAD = :c ORDER BY P.CODIGO DESC");
    modelo->bind("c", codComunidad);
    for (const auto& [campo, titulo] : {std::pair{"CODIGO", "Código"}, std::pair{"NOMBRE", "Comunidad"},
                                        std::pair{"TITULO", "Título"}, std::pair{"FECHAINICIO", "Fecha de inicio"}})
        modelo->setTitulo(campo, T(titulo));
    modelo->abrir();
    rejilla = new QTableView(this);
    rejilla->setModel(modelo);
    rejilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    rejilla->horizontalHeader()->setStretchLastSection(true);
    // The first row, the newest budget by descending code, is preselected when there is any.
    if (modelo->rowCount() > 0) rejilla->selectRow(0);
    l->addWidget(rejilla);
    auto* fila = Botones(this, T("&Aceptar"), [this] { Aceptar(); });
    auto* ir = new QPushButton(T("Ir a los presupuestos"), this);
    fila->insertWidget(0, ir);
    connect(ir, &QPushButton::clicked, this, [this] {
        // The budgets window is opened only when that entry is registered; the list is reopened
        // afterwards to show budgets added or changed there.
        if (Entradas::AbrirPresupuestosComunidad.registrada()) Entradas::AbrirPresupuestosComunidad(comunidad_);
        modelo->abrir();
    });
    l->addLayout(fila);
}

void TfrmSelPresu::Aceptar() {
    const QModelIndex i = rejilla->currentIndex();
    // With no rows or no current cell, nothing happens and the dialog stays open.
    if (modelo->rowCount() == 0 || !i.isValid()) return;
    // Column 0 is the budget code; EditRole reads the raw value rather than its display text.
    const int codigo = modelo->index(i.row(), 0).data(Qt::EditRole).toInt();
    try {
        CargarPresupuesto(comunidad_, codigo);
    } catch (const ErrorBD& e) {
        MostrarMensaje(TextoError(e), tmError, bmOk);
        return;
    }
    MostrarMensaje(T(Textos::kCargado), tmInformacion, bmOk);
    // cargado becomes true only after a successful load; a failed load returns earlier and keeps
    // the dialog open.
    cargado = true;
    accept();
}

TfrmPorcentaje::TfrmPorcentaje(int codComunidad, int codConcepto, const QString& descripcion, QWidget* parent)
    : QDialog(parent), comunidad_(codComunidad), concepto_(codConcepto) {
    setWindowTitle(T("Modificar importe"));
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    auto* concepto = new QLineEdit(descripcion.trimmed(), this);
    concepto->setReadOnly(true);
    f->addRow(T("Concepto"), concepto);
    edPorcentaje = new QLineEdit(this);
    edPorcentaje->setObjectName("edPorcentaje");
    f->addRow(T("Porcentaje"), edPorcentaje);
    rbSumar = new QRadioButton(T("Sumar"), this);
    rbRestar = new QRadioButton(T("Restar"), this);
    rbSumar->setChecked(true);
    auto* op = new QHBoxLayout;
    op->addWidget(rbSumar);
    op->addWidget(rbRestar);
    f->addRow(T("&Operación&"), op);
    l->addLayout(f);
    // In Spain a typed point is the decimal comma.
    connect(edPorcentaje, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited fires only on user edits, so the setText below does not re-enter. The caret
        // is restored because setText moves it to the end. An empty country counts as Spain here.
        if (RegionEmpresa.Pais.isEmpty() || RegionEmpresa.Pais == T("España")) {
            if (t.contains('.')) {
                const int c = edPorcentaje->cursorPosition();
                edPorcentaje->setText(QString(t).replace('.', ','));
                edPorcentaje->setCursorPosition(c);
            }
        }
    });
    auto* fila = Botones(this, T("&Aceptar"), [this] { Aceptar(); });
    // itemAt(2) is the close button from Botones, renamed so this dialog offers Aceptar and
    // Cancelar.
    qobject_cast<QPushButton*>(fila->itemAt(2)->widget())->setText(T("&Cancelar"));
    l->addLayout(fila);
}

void TfrmPorcentaje::Aceptar() {
    // An empty field reads as "0", so accepting without typing applies zero; any other unreadable
    // text shows an error and keeps the dialog open.
    const auto p = FormatoRegion::leerImporte(edPorcentaje->text().isEmpty() ? "0" : edPorcentaje->text());
    if (!p) {
        MostrarMensaje(T(Textos::kPorcentajeIlegible), tmError, bmOk);
        edPorcentaje->setFocus();
        return;
    }
    try {
        // A checked rbSumar adds the percentage; otherwise it is subtracted.
        AplicarPorcentaje(comunidad_, concepto_, *p, rbSumar->isChecked());
    } catch (const ErrorBD& e) {
        MostrarMensaje(TextoError(e), tmError, bmOk);
        return;
    }
    accept();
}

TfrmAltaReal::TfrmAltaReal(QWidget* parent) : QDialog(parent) {
    setWindowTitle(T("Seleccione las fechas"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(T("Seleccione las facturas que desee incluir en las liquidaciones ( recibos )"), this));
    auto* f = new QFormLayout;
    edDesde = new CampoFecha(this);
    edHasta = new CampoFecha(this);
    // Each date starts at its minimum, 30/12/1899, which the special value text shows as a blank,
    // so an untouched field means no date.
    for (QDateEdit* e : {edDesde, edHasta}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat("dd/MM/yyyy");
        e->setMinimumDate(QDate(1899, 12, 30));
        e->setSpecialValueText(" ");
        e->setDate(e->minimumDate());
    }
    f->addRow(T("Desde la Fecha"), edDesde);
    f->addRow(T("Hasta la Fecha"), edHasta);
    l->addLayout(f);
    l->addLayout(Botones(this, T("&Grabar"), [this] { Grabar(); }));
    edDesde->setFocus();
}

void TfrmAltaReal::Grabar() {
    // ComprobarPeriodo returns a message and the field to blame; "HASTA" focuses the end date, any
    // other name the start date, and the dialog stays open.
    if (const auto r = ComprobarPeriodo(edDesde->date(), edHasta->date())) {
        MostrarMensaje(r->texto, tmInformacion, bmOk);
        QDateEdit* e = r->campo == "HASTA" ? edHasta : edDesde;
        e->setFocus();
        e->selectAll();
        return;
    }
    accept();
}

PeriodoGastoReal PedirPeriodoGastoReal() {
    TfrmAltaReal d;
    PeriodoGastoReal r;
    // The dates are read even when the dialog is cancelled, so callers must check aceptado first.
    r.aceptado = d.exec() == QDialog::Accepted;
    r.desde = d.edDesde->date();
    r.hasta = d.edHasta->date();
    return r;
}

TfrmGrupos::TfrmGrupos(int codPresupuesto, QWidget* parent) : QDialog(parent) {
    setWindowTitle(T("Grupos a Listar"));
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(T("Seleccione los grupos de reparto "), this));
    auto* g = new QGridLayout;
    // Boxes above the last group with expenses are hidden but still created and checked, so the
    // list later passed to TextoGruposListado always has 35 entries.
    const int ultimo = UltimoGrupoConGastos(codPresupuesto);
    for (int i = 1; i <= 35; ++i) {
        auto* c = new QCheckBox(QString::number(i), this);
        c->setChecked(true);
        c->setVisible(i <= ultimo);
        casillas << c;
        // Seven boxes per row: group 8 goes to row (8-1)/7 = 1, column (8-1)%7 = 0, and group 35
        // goes to row 4, column 6.
        g->addWidget(c, (i - 1) / 7, (i - 1) % 7);
    }
    l->addLayout(g);
    auto* marcar = new QPushButton(T("Marcar Todos"), this);
    auto* desmarcar = new QPushButton(T("Desmarcar Todos"), this);
    connect(marcar, &QPushButton::clicked, this, [this] { MarcarTodos(true); });
    connect(desmarcar, &QPushButton::clicked, this, [this] { MarcarTodos(false); });
    auto* fila = new QHBoxLayout;
    fila->addWidget(marcar);
    fila->addWidget(desmarcar);
    fila->addStretch();
    auto* a = new QPushButton(T("&Aceptar"), this);
    fila->addWidget(a);
    connect(a, &QPushButton::clicked, this, [this] { Aceptar(); });
    l->addLayout(fila);
}

void TfrmGrupos::MarcarTodos(bool marcar) {
    // Hidden boxes are set as well.
    for (QCheckBox* c : casillas) c->setChecked(marcar);
}

void TfrmGrupos::Aceptar() {
    QVector<bool> m;
    // Entry k-1 of the vector stands for group k.
    for (QCheckBox* c : casillas) m << c->isChecked();
    resultado_ = TextoGruposListado(m);
    accept();
}

QString ElegirGruposListado(int codPresupuesto) {
    TfrmGrupos d(codPresupuesto);
    // A cancelled dialog yields "0", the same text resultado_ starts with.
    return d.exec() == QDialog::Accepted ? d.Resultado() : QStringLiteral("0");
}
