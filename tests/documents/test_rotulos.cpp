// The captions the mail, circular, SMS and single-receipt windows show, each where it belongs:
// a tab, a group and what the group holds, a label, a hint.
#include "BdPrueba.h"
#include "uEnvios.h"
#include "uGeneraRecibo.h"
#include "uMail.h"
#include "uMailing.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <memory>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Kinds of caption: tab texts, group titles, the text of labels, check boxes and push buttons, and
// for actions their text and tooltip.
enum class Clase { Pestana, Grupo, Etiqueta, Pista };

// The captions of one kind in the window, each with the titles of the groups and tabs it is in.
QList<QPair<QString, QStringList>> Rotulos(QWidget* w, Clase clase) {
    QList<QPair<QString, QStringList>> r;
    // Walks from the widget up to the window, innermost first. It gathers the title of each group
    // box around the widget and the tab text of each tab page it sits on. A page's parent is the
    // tab widget's internal stack, so the tab widget is looked for two levels up.
    auto dentro = [w](QWidget* x) {
        QStringList l;
        for (QWidget* p = x; p && p != w; p = p->parentWidget()) {
            // A group box is not listed as being inside itself.
            if (auto* g = qobject_cast<QGroupBox*>(p); g && g != x) l << g->title();
            if (auto* t = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                if (int i = t->indexOf(p); i >= 0) l << t->tabText(i);
        }
        return l;
    };
    switch (clase) {
    case Clase::Pestana:
        // A tab's context is that of its tab widget, not of the tab's own page.
        for (auto* t : w->findChildren<QTabWidget*>())
            for (int i = 0; i < t->count(); ++i) r.append({t->tabText(i), dentro(t)});
        break;
    case Clase::Grupo:
        for (auto* g : w->findChildren<QGroupBox*>()) r.append({g->title(), dentro(g)});
        break;
    case Clase::Etiqueta:
        for (auto* l : w->findChildren<QLabel*>()) r.append({l->text(), dentro(l)});
        for (auto* c : w->findChildren<QCheckBox*>()) r.append({c->text(), dentro(c)});
        for (auto* b : w->findChildren<QPushButton*>()) r.append({b->text(), dentro(b)});
        break;
    case Clase::Pista:
        // Actions get no context, and a hint reads as the text, " / ", then the tooltip, for
        // example "Configurar / Configurar cuenta".
        for (auto* a : w->findChildren<QAction*>()) r.append({a->text() + " / " + a->toolTip(), {}});
        break;
    }
    return r;
}

class RotulosVentanas : public BdPrueba {};
}  // namespace

// Each row names a window, the kind of caption, its text and its context. For example, "Solo a los
// que tienen deudas" sits in "Opciones de filtrado", not in the group that holds the other
// circular captions.
TEST_F(RotulosVentanas, CadaVentanaMuestraSusRotulosDondeVan) {
    const struct Caso {
        const char* ventana;
        std::function<QWidget*()> crear;
        Clase clase;
        QString texto;
        QStringList dentroDe;   // the groups and tabs it is in, innermost first
    } casos[] = {
        {"Recibo suelto", [] { return new TfrmGeneraRecibo; }, Clase::Pestana, "Datos del recibo", {}},
        {"Recibo suelto", [] { return new TfrmGeneraRecibo; }, Clase::Etiqueta, "Texto de la Remesa",
         {"Datos del recibo"}},
        {"Recibo suelto", [] { return new TfrmGeneraRecibo; }, Clase::Etiqueta, "Total", {"Datos del recibo"}},
        {"Mail", [] { return new TfrmMail; }, Clase::Pista, "Configurar / Configurar cuenta", {}},
        {"Circulares", [] { return new TfrmMailing; }, Clase::Grupo, "Seleccionar idiomas y modelo de circular", {}},
        {"Circulares", [] { return new TfrmMailing; }, Clase::Etiqueta, "Modelo de Carta",
         {"Seleccionar idiomas y modelo de circular"}},
        {"Circulares", [] { return new TfrmMailing; }, Clase::Etiqueta, "Enviar por mail",
         {"Seleccionar idiomas y modelo de circular"}},
        {"Circulares", [] { return new TfrmMailing; }, Clase::Etiqueta, "Solo a los que tienen deudas",
         {"Opciones de filtrado"}},
        {"SMS", [] { return new TfrmEnvios; }, Clase::Pestana, "Filtro de datos", {}},
        {"SMS", [] { return new TfrmEnvios; }, Clase::Grupo, "Condiciones de filtrado", {"Filtro de datos"}},
        {"SMS", [] { return new TfrmEnvios; }, Clase::Etiqueta, "A todos los propietarios",
         {"Condiciones de filtrado", "Filtro de datos"}},
        {"SMS", [] { return new TfrmEnvios; }, Clase::Etiqueta, "Enviar SMS",
         {"Condiciones de filtrado", "Filtro de datos"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ventana) + ": " + c.texto.toStdString());
        // A fresh window for each row, deleted when the row is done.
        std::unique_ptr<QWidget> w(c.crear());
        const auto rotulos = Rotulos(w.get(), c.clase);
        bool visto = false;
        // Every caption with the expected text must sit in the expected groups and tabs, and at
        // least one must be found. A caption that is absent fails through visto.
        for (const auto& [texto, dentro] : rotulos)
            if (texto == c.texto) {
                visto = true;
                EXPECT_EQ(dentro, c.dentroDe);
            }
        EXPECT_TRUE(visto);
    }
}
