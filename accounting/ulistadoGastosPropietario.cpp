/*
 * Dialog that asks for an owner name and a date range and prints the expenses charged to that
 * owner. BuscarCliente fills the name from the owner picker. btnImprimirClick checks the name,
 * turns the edits' dates into bounds with DesdeGastosPropietario and HastaGastosPropietario,
 * fetches rows with GastosDePropietario and shows them through TfrmImprimir.
 * AbrirGastosPropietario runs the dialog modally.
 */
#include "ulistadoGastosPropietario.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "ReglasBalances.h"
#include "moduloDatos.h"
#include "uBuscaContri.h"
#include "uimprimir.h"
#include "umensajes.h"
#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Converts UTF-8 literals to QString so accented titles and messages keep their characters.
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmGastosPropietario::TfrmGastosPropietario(QWidget* parent) : QDialog(parent) {
    setObjectName("frmGastosPropietario");
    setWindowTitle(T(TextosBalances::kTituloGastosPropietario));
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edCliente = new QLineEdit(this);
    edCliente->setObjectName("edCliente");
    edCliente->setMinimumWidth(320);
    // The search button sits inside the name edit, on its trailing side.
    btnBuscarCliente = edCliente->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                            QLineEdit::TrailingPosition);
    btnBuscarCliente->setObjectName("btnBuscarCliente");
    connect(btnBuscarCliente, &QAction::triggered, this, &TfrmGastosPropietario::BuscarCliente);
    edDesdeFecha = new CampoFecha(this);
    edDesdeFecha->setObjectName("edDesdeFecha");
    edHastaFecha = new CampoFecha(this);
    edHastaFecha->setObjectName("edHastaFecha");
    f->addRow("Propietario", edCliente);
    f->addRow("Desde fecha", edDesdeFecha);
    f->addRow("Hasta Fecha", edHastaFecha);
    l->addLayout(f);
    auto* b = new QHBoxLayout;
    b->addStretch();
    btnImprimir = new QPushButton("&Imprimir", this);
    btnImprimir->setObjectName("btnImprimir");
    btnCerrar = new QPushButton("&Cerrar", this);
    btnCerrar->setObjectName("btnCerrar");
    b->addWidget(btnImprimir);
    b->addWidget(btnCerrar);
    l->addLayout(b);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmGastosPropietario::btnImprimirClick);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmGastosPropietario::BuscarCliente() {
    // campo goes in as the field name and DameCampo writes the chosen value back into it.
    QString campo = "apeynom";
    bool aceptado = false;
    TfrmBuscaContri::DameCampo(campo, 0, aceptado);
    if (aceptado) edCliente->setText(campo);
}

bool TfrmGastosPropietario::btnImprimirClick() {
    // A name of only spaces counts as missing.
    if (edCliente->text().trimmed().isEmpty()) {
        MostrarMensaje(T(TextosBalances::kFaltaPropietario), tmAtencion, bmOk);
        return false;
    }
    // Both edits pass through these functions, so an empty edit gets whatever bound they choose.
    const QDate desde = DesdeGastosPropietario(edDesdeFecha->fecha());
    const QDate hasta = HastaGastosPropietario(edHastaFecha->fecha());
    bool hecho = false;
    Proteger([&] {
        // The name is passed as typed, without trimming.
        auto filas = GastosDePropietario(*dm, edCliente->text(), desde, hasta);
        // With no rows the message is shown and hecho stays false.
        if (filas->numFilas() == 0) {
            MostrarMensaje(T(TextosBalances::kSinRegistros), tmConfirmacion, bmOk);
            return;
        }
        TfrmImprimir imp;
        imp.Publicar("fsGastosPropietarios", filas);
        // The period as the edits show it (empty edits print empty).
        imp.setVariable("fechadesde", edDesdeFecha->vacia() ? QString() : edDesdeFecha->text());
        imp.setVariable("fechahasta", edHastaFecha->vacia() ? QString() : edHastaFecha->text());
        // hecho is true only when Mostrar reports the report shown; an error caught by Proteger
        // also leaves it false.
        hecho = imp.Mostrar(TextosBalances::kPlantillaPropietario, this);
    });
    return hecho;
}

void AbrirGastosPropietario() {
    // The dialog lives on the stack; exec blocks until it is closed.
    TfrmGastosPropietario d;
    d.exec();
}
