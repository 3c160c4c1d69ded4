/*
 * Builds the fields shared by the invoice listing dialogs into a dialog's layout and reads their
 * dates back. crear must run first: it adds the grid, with two community rows that each have a
 * search button and a third row of dates, followed by the two check boxes. The dialog may then add
 * rows of its own to rejilla. terminar appends the print and close buttons at the bottom.
 */
#include "CamposListadoFacturas.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "uBuscaComu.h"
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void CamposListadoFacturas::crear(QWidget* dialogo, QVBoxLayout* l) {
    rejilla = new QGridLayout;
    // e is a reference to the member, so the new edit is stored in that member. The click handler
    // captures the plain pointer by value, because the lambda's reference parameter no longer
    // exists by the time a click arrives.
    auto comunidad = [&](int f, const char* etiqueta, QLineEdit*& e) {
        e = new QLineEdit(dialogo);
        e->setValidator(new ValidadorMayusculas(e));
        auto* b = new QPushButton("...", dialogo);
        rejilla->addWidget(new QLabel(etiqueta, dialogo), f, 0);
        rejilla->addWidget(e, f, 1);
        rejilla->addWidget(b, f, 2);
        QLineEdit* ed = e;
        QObject::connect(b, &QPushButton::clicked, dialogo, [ed] {
            const QString nombre = BuscarNombreComunidad();
            // An empty name from the search keeps whatever text the edit already holds.
            if (!nombre.isEmpty()) ed->setText(nombre);
        });
    };
    comunidad(0, "Desde la comunidad", edDesdeComunidad);
    comunidad(1, "Hasta la comunidad", edHastaComunidad);
    edDesde = new CampoFecha(dialogo);
    edHasta = new CampoFecha(dialogo);
    // Both dates start empty, so no date bound applies until one is typed.
    edDesde->vaciar();
    edHasta->vaciar();
    auto* fechas = new QHBoxLayout;
    fechas->addWidget(new QLabel("Desde la fecha", dialogo));
    fechas->addWidget(edDesde);
    fechas->addWidget(new QLabel("Hasta la fecha", dialogo));
    fechas->addWidget(edHasta);
    rejilla->addLayout(fechas, 2, 0, 1, 3);
    l->addLayout(rejilla);
    chkPendientes = new QCheckBox("Solo las pendientes de Cobro/Pago", dialogo);
    chkActivo = new QCheckBox("Solo del ejercicio activo", dialogo);
    l->addWidget(chkPendientes);
    l->addWidget(chkActivo);
}

void CamposListadoFacturas::terminar(QWidget* dialogo, QVBoxLayout* l) {
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    btnImprimir = new QPushButton("&Imprimir", dialogo);
    btnImprimir->setObjectName("btnImprimir");
    btnCerrar = new QPushButton("&Cerrar", dialogo);
    btnCerrar->setObjectName("btnCerrar");
    botones->addWidget(btnImprimir);
    botones->addWidget(btnCerrar);
    l->addLayout(botones);
    // Cerrar is wired to reject only when the widget really is a QDialog; Imprimir is left
    // unconnected for the dialog to wire to its own printing.
    if (auto* d = qobject_cast<QDialog*>(dialogo)) QObject::connect(btnCerrar, &QPushButton::clicked, d, &QDialog::reject);
}

// Valid only after crear; before it the date edits are still null.
QDate CamposListadoFacturas::desde() const { return edDesde->fecha(); }
QDate CamposListadoFacturas::hasta() const { return edHasta->fecha(); }
