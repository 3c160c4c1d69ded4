/*
 * Builds form rows in which a line edit sits beside a "..." button that runs a picker callback and
 * copies any non-empty answer into the edit, and wraps two pickers so each gives a trimmed name,
 * or an empty string when cancelled.
 */
#include "CampoBuscador.h"
#include "uBuscaContri.h"
#include "uBuscaProveedor.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

QToolButton* FilaConBuscador(QWidget* padre, QFormLayout* form, QLineEdit*& ed, const char* nombre,
                             const QString& etiqueta, std::function<QString()> buscar) {
    ed = new QLineEdit(padre);
    ed->setObjectName(nombre);
    auto* b = new QToolButton(padre);
    b->setText("...");
    b->setObjectName(QString(nombre) + "Buscar");
    // The lambda captures this copy of the pointer rather than the reference `ed`, which the
    // caller may later reuse or let go out of scope.
    QLineEdit* campo = ed;
    QObject::connect(b, &QToolButton::clicked, padre, [campo, buscar] {
        const QString n = buscar();
        if (!n.isEmpty()) campo->setText(n);
    });
    auto* h = new QHBoxLayout;
    h->addWidget(ed);
    h->addWidget(b);
    form->addRow(etiqueta, h);
    return b;
}

QString BuscarNombrePropietario() {
    QString campo = "APEYNOM";
    bool ok = false;
    TfrmBuscaContri::DameCampo(campo, 0, ok);
    return ok ? campo.trimmed() : QString();
}

QString BuscarNombreProveedor() {
    QString campo = "EMPRESA";
    bool ok = false;
    BuscarProveedor(campo, ok);
    return ok ? campo.trimmed() : QString();
}
