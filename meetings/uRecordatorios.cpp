/*
 * Shows due reminders in a window that only displays and emits signals. lista_ holds the reminders
 * in the same order as the tree rows, so row i is lista_[i]. The buttons and double-click turn the
 * selected rows into the ignorar, aplazar and abrir signals for the owner, who is expected to call
 * mostrar again with the new list. elegido refreshes the labels and enabled buttons after each
 * selection change and at the end of mostrar.
 */
#include "uRecordatorios.h"
#include "TextosPlanificador.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace ReglasRecordatorios;

namespace {
// Looks up a text by id in TextosPlanificador.
QString X(const char* id) { return TextosPlanificador::Texto(id); }
}  // namespace

TfrmRecordatorios::TfrmRecordatorios(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("frmRecordatorios");
    setWindowTitle(X("scxrCaptionReminder"));
    lbAsunto = new QLabel(this);
    QFont negrita = lbAsunto->font();
    negrita.setBold(true);
    lbAsunto->setFont(negrita);
    lbInicio = new QLabel(this);
    tvLista = new QTreeWidget(this);
    tvLista->setObjectName("tvLista");
    tvLista->setRootIsDecorated(false);
    tvLista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvLista->setHeaderLabels({X("scxrSubject"), X("scxrDueInColumn")});
    tvLista->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    bIgnorarTodos = new QPushButton(X("scxrDismissAllButton"), this);
    bAbrir = new QPushButton(X("scxrOpenItemButton"), this);
    bIgnorar = new QPushButton(X("scxrDismissButton"), this);
    bRecordar = new QPushButton(X("scxrSnoozeButton"), this);
    cbAplazar = new QComboBox(this);
    cbAplazar->setObjectName("cbAplazar");
    // Each snooze option stores its minutes as item data, which minutosAplazar returns.
    for (const Aplazamiento& a : Aplazamientos()) cbAplazar->addItem(X(a.id), a.minutos);

    auto* l = new QGridLayout(this);
    l->addWidget(lbAsunto, 0, 0, 1, 3);
    l->addWidget(lbInicio, 1, 0, 1, 3);
    l->addWidget(tvLista, 2, 0, 1, 3);
    l->addWidget(bIgnorarTodos, 3, 0);
    l->addWidget(bAbrir, 3, 1);
    l->addWidget(bIgnorar, 3, 2);
    l->addWidget(new QLabel(X("scxrSnoozeLabel"), this), 4, 0, 1, 3);
    l->addWidget(cbAplazar, 5, 0, 1, 2);
    l->addWidget(bRecordar, 5, 2);
    resize(420, 320);

    connect(tvLista, &QTreeWidget::itemSelectionChanged, this, [this] { elegido(); });
    // With several rows selected, only the first in list order is opened.
    connect(tvLista, &QTreeWidget::itemDoubleClicked, this, [this] {
        const auto e = elegidos();
        if (!e.isEmpty()) emit abrir(e.first());
    });
    connect(bIgnorar, &QPushButton::clicked, this, [this] {
        const auto e = elegidos();
        if (!e.isEmpty()) emit ignorar(e);
    });
    connect(bIgnorarTodos, &QPushButton::clicked, this, [this] {
        // Ignores the whole list, whatever is selected.
        if (!lista_.isEmpty()) emit ignorar(lista_);
    });
    connect(bRecordar, &QPushButton::clicked, this, [this] {
        const auto e = elegidos();
        if (!e.isEmpty()) emit aplazar(e, minutosAplazar());
    });
    connect(bAbrir, &QPushButton::clicked, this, [this] {
        const auto e = elegidos();
        if (!e.isEmpty()) emit abrir(e.first());
    });
}

// The keys of the selected reminders are taken before lista_ is replaced, so a reminder that is
// still due keeps its selection across refreshes. The signal blocker stops elegido from running on
// a half-built tree, and it is called once at the end instead.
void TfrmRecordatorios::mostrar(const QVector<Recordatorio>& lista, const QDateTime& ahora) {
    QSet<QString> antes;
    for (const Recordatorio& r : elegidos()) antes.insert(r.clave());
    lista_ = lista;
    const QSignalBlocker b(tvLista);
    tvLista->clear();
    for (const Recordatorio& r : lista_) {
        const QString asunto = r.cita.asunto.isEmpty() ? X("scxUntitledEvent") : r.cita.asunto;
        auto* it = new QTreeWidgetItem(tvLista, {asunto, Vencimiento(r.cita.inicio, ahora)});
        it->setSelected(antes.contains(r.clave()));
    }
    // If no earlier choice survives, the first row is selected.
    if (tvLista->selectedItems().isEmpty() && tvLista->topLevelItemCount() > 0) tvLista->topLevelItem(0)->setSelected(true);
    // Several reminders use the plural caption with "%d" replaced by the count: 3 reminders give
    // "3".
    setWindowTitle(lista_.size() == 1 ? X("scxrCaptionReminder")
                                      : X("scxrCaptionReminders").replace("%d", QString::number(lista_.size())));
    elegido();
}

QVector<Recordatorio> TfrmRecordatorios::elegidos() const {
    QVector<Recordatorio> r;
    // Bounded by both counts, so it never reads past lista_ even if the tree had more rows.
    for (int i = 0; i < tvLista->topLevelItemCount() && i < lista_.size(); ++i)
        if (tvLista->topLevelItem(i)->isSelected()) r.append(lista_[i]);
    return r;
}

int TfrmRecordatorios::minutosAplazar() const { return cbAplazar->currentData().toInt(); }

void TfrmRecordatorios::elegido() {
    const auto e = elegidos();
    const bool uno = e.size() == 1;
    // One selection shows that row's subject. None shows scxrNoSelected, and several show
    // scxrSelected with "%d" replaced by the count, for example 2.
    lbAsunto->setText(uno ? tvLista->selectedItems().value(0)->text(0) : X(e.isEmpty() ? "scxrNoSelected" : "scxrSelected")
                                                                                  .replace("%d", QString::number(e.size())));
    lbInicio->setText(uno ? X("scxrStartTime") + e[0].cita.inicio.toString("dd/MM/yyyy HH:mm") : QString());
    // Opening needs exactly one reminder, while ignoring and snoozing need at least one.
    bAbrir->setEnabled(uno);
    bIgnorar->setEnabled(!e.isEmpty());
    bRecordar->setEnabled(!e.isEmpty());
    cbAplazar->setEnabled(!e.isEmpty());
    bIgnorarTodos->setEnabled(!lista_.isEmpty());
}
