/*
 * Builds the controls shared by the receipt listing windows. It wraps an upper-case edit and a
 * "..." button that runs a picker, and its community and owner pickers write their choice into
 * that edit. It also adds a combo filter that swallows printable keys, a read-only row grid, the
 * receipt-status boxes, and helpers for the export and the button row. The status boxes keep their
 * rules only through their toggled signals, so estados() just reads the five checks.
 * ExportarATemporal shows its own failure messages and returns an empty name, so a caller only has
 * to test the result.
 */
#include "ComunListados.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "DatosLista.h"
#include "ErrorInforme.h"
#include "ExportarInforme.h"
#include "ReglasPresupuestos.h"
#include "utildb.h"
#include "uBuscaComu.h"
#include "uBuscaContri.h"
#include "umensajes.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>


// The edit moves into a margin-less row beside the button. The click's context object is the row
// widget w, so the connection ends when the row is destroyed.
QWidget* ConBoton(QWidget* padre, QLineEdit* ed, const std::function<void()>& pulsar) {
    auto* w = new QWidget(padre);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    ed->setValidator(new ValidadorMayusculas(ed));
    h->addWidget(ed);
    auto* b = new QToolButton(w);
    b->setText("...");
    QObject::connect(b, &QToolButton::clicked, w, pulsar);
    h->addWidget(b);
    return w;
}

// Only a non-empty choice replaces the text, so cancelling the picker keeps what was typed.
void ElegirComunidadEn(QLineEdit* ed) {
    const QString nombre = BuscarNombreComunidad();
    if (!nombre.isEmpty()) ed->setText(nombre);
}

// The field name goes into DameCampo through campo and comes back in the same string as the chosen
// value. When ok stays false, the edit is left untouched.
void ElegirPropietarioEn(QLineEdit* ed, int comunidad) {
    QString campo = "APEYNOM";
    bool ok = false;
    TfrmBuscaContri::DameCampo(campo, comunidad, ok);
    if (ok) ed->setText(campo.trimmed());
}

// ed is an out parameter: the caller keeps the inner edit, while the returned row widget goes into
// the layout. The lambda copies the pointer e rather than capturing the reference argument.
QWidget* EditComunidad(QWidget* padre, QLineEdit*& ed, const char* nombre) {
    ed = new QLineEdit(padre);
    ed->setObjectName(nombre);
    ed->setMaxLength(40);
    QLineEdit* e = ed;
    return ConBoton(padre, ed, [e] { ElegirComunidadEn(e); });
}

// comunidad is called at each click, so the owner list follows the community set at that moment.
// An empty function passes 0.
QWidget* EditPropietario(QWidget* padre, QLineEdit*& ed, const char* nombre, std::function<int()> comunidad) {
    ed = new QLineEdit(padre);
    ed->setObjectName(nombre);
    ed->setMaxLength(50);
    QLineEdit* e = ed;
    return ConBoton(padre, ed, [e, comunidad] { ElegirPropietarioEn(e, comunidad ? comunidad() : 0); });
}

namespace {
// Parented to the combo it filters, so SinTeclear leaves no separate object to delete.
class SoloFlechas : public QObject {
public:
    using QObject::QObject;
    // A key press is eaten only when its text starts with a printable character. Arrow keys carry
    // no text, and any other event type returns false, so those still reach the combo.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        return !static_cast<QKeyEvent*>(e)->text().isEmpty() && static_cast<QKeyEvent*>(e)->text().at(0).isPrint();
    }
};
}  // namespace

void SinTeclear(QComboBox* cb) { cb->installEventFilter(new SoloFlechas(cb)); }

// FechasInvertidas decides. The error message shows only for an inverted pair, and the caller gets
// false.
bool FechasCorrectas(const QDate& desde, const QDate& hasta) {
    if (!FechasInvertidas(desde, hasta)) return true;
    MostrarMensaje(QString::fromUtf8(Listados::kFechasInvertidas), tmError, bmOk);
    return false;
}

QTableView* RejillaLectura(QWidget* padre, DatosLista* datos) {
    auto* g = new QTableView(padre);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    EnlazarRejilla(g, datos);
    return g;
}

// The four status boxes start checked and the judicial box starts unchecked.
CajasEstado::CajasEstado(QWidget* padre) : QWidget(padre) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    chkCobrado = new QCheckBox("Recibos Cobrados", this);
    chkPendiente = new QCheckBox("Recibos Pendientes", this);
    chkDomiciliado = new QCheckBox("Recibos Domiciliados", this);
    chkNoDomiciliado = new QCheckBox("Recibos sin domiciliar", this);
    chkJudi = new QCheckBox("Recibos reclamados judicialmente", this);
    for (QCheckBox* c : {chkCobrado, chkPendiente, chkDomiciliado, chkNoDomiciliado}) c->setChecked(true);
    for (QCheckBox* c : {chkCobrado, chkPendiente, chkDomiciliado, chkNoDomiciliado, chkJudi}) v->addWidget(c);
    // pareja re-checks a when it ends up unchecked together with b. For example, unchecking
    // Cobrado while Pendiente is already off turns Cobrado back on. It is wired both ways for each
    // pair, so whichever box is clicked last is the one held.
    auto pareja = [](QCheckBox* a, QCheckBox* b) {
        QObject::connect(a, &QCheckBox::toggled, a, [a, b] {
            if (!a->isChecked() && !b->isChecked()) a->setChecked(true);
        });
    };
    pareja(chkCobrado, chkPendiente);
    pareja(chkPendiente, chkCobrado);
    pareja(chkDomiciliado, chkNoDomiciliado);
    pareja(chkNoDomiciliado, chkDomiciliado);
    // Checking the judicial box forces all four on and disables them. Unchecking it re-enables
    // them without changing their checks.
    connect(chkJudi, &QCheckBox::toggled, this, [this](bool j) {
        for (QCheckBox* c : {chkCobrado, chkPendiente, chkDomiciliado, chkNoDomiciliado}) {
            if (j) c->setChecked(true);
            c->setEnabled(!j);
        }
    });
}

EstadosRecibo CajasEstado::estados() const {
    return {chkCobrado->isChecked(), chkPendiente->isChecked(), chkDomiciliado->isChecked(),
            chkNoDomiciliado->isChecked(), chkJudi->isChecked()};
}

QString ExportarATemporal(FuenteInforme& fuente, FormatoRejilla formato, const QString& titulo) {
    // The temporary name is taken before the try, so an empty name is thrown into the same catch
    // as an export failure and ends in the same message and empty return.
    const QString fichero = DameFicheroTemporal(formato == FormatoRejilla::Html ? "html" : "xlsx");
    try {
        if (fichero.isEmpty()) throw ErrorInforme("No se ha podido crear el fichero temporal");
        ExportarDatos(fuente, formato, fichero, titulo);
    } catch (const ErrorInforme& e) {
        MostrarMensaje(e.texto(), tmError, bmOk);
        return {};
    }
    // The file stays where it is when no application could open it.
    if (!AbrirFicheroEscritorio(fichero))
        MostrarMensaje(QString::fromUtf8(formato == FormatoRejilla::Html ? Listados::kSinExplorer
                                                                         : Presupuestos::Textos::kSinExcel),
                       tmInformacion, bmOk);
    // The file name is returned even when no application opened it.
    return fichero;
}

QHBoxLayout* FilaImprimirCerrar(QDialog* d, QPushButton*& imprimir, QPushButton*& cerrar) {
    // The layout has no parent yet; the caller inserts it into the dialog's layout. Only "&Cerrar"
    // is connected here, and "&Imprimir" is left for the caller.
    auto* h = new QHBoxLayout;
    h->addStretch();
    imprimir = new QPushButton("&Imprimir", d);
    cerrar = new QPushButton("&Cerrar", d);
    h->addWidget(imprimir);
    h->addWidget(cerrar);
    QObject::connect(cerrar, &QPushButton::clicked, d, &QDialog::reject);
    return h;
}
