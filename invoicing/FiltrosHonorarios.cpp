/*
 * Builds the filter dialog shared by the fee-invoice print windows. It has two community-name
 * rows, each filled from the community search, optionally two invoice-date fields, an empty body
 * layout for subclasses, and the print and close buttons. Filtro reads whatever fields exist into
 * a FiltroHonorarios, the print button runs the subclass's Imprimir, and HayFilas lets a subclass
 * turn a zero row count into the standard message.
 */
#include "FiltrosHonorarios.h"
#include "CampoFecha.h"
#include "ReglasHonorarios.h"
#include "uBuscaComu.h"
#include "umensajes.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmFiltroHonorarios::TfrmFiltroHonorarios(const QString& titulo, bool fechas, QWidget* parent) : QDialog(parent) {
    setWindowTitle(titulo);
    auto* raiz = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    // Builds one community row: an edit capped at 40 characters beside a "..." button. The
    // pointers are taken by reference so the caller's members are the ones set.
    auto comunidad = [&](const char* etiqueta, QLineEdit*& ed, QToolButton*& btn) {
        auto* fila = new QHBoxLayout;
        ed = new QLineEdit(this);
        ed->setMaxLength(40);
        btn = new QToolButton(this);
        btn->setText("...");
        fila->addWidget(ed, 1);
        fila->addWidget(btn);
        f->addRow(QString::fromUtf8(etiqueta), fila);
        // Copied so the click handler holds the edit itself rather than the lambda's reference
        // parameter.
        QLineEdit* destino = ed;
        connect(btn, &QToolButton::clicked, this, [destino] {
            // campo goes in holding the column name and is read back, trimmed, as the picked value
            // only when aceptado returns true. A cancelled search leaves the field as it was.
            QString campo = "NOMBRE";
            bool aceptado = false;
            BuscarComunidad(campo, aceptado);
            if (aceptado) destino->setText(campo.trimmed());
        });
    };
    comunidad("Desde la comunidad", edDesdeComunidad, btnDesdeComunidad);
    comunidad("Hasta la comunidad", edHastaComunidad, btnHastaComunidad);
    // Without dates both date pointers stay null, which Filtro checks before reading them.
    if (fechas) {
        edDesdeFecha = new CampoFecha(this);
        edHastaFecha = new CampoFecha(this);
        edDesdeFecha->vaciar();
        edHastaFecha->vaciar();
        f->addRow("Desde fecha Factura", edDesdeFecha);
        f->addRow("Hasta Fecha Factura", edHastaFecha);
    }
    raiz->addLayout(f);
    cuerpo = new QVBoxLayout;
    raiz->addLayout(cuerpo);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    btnImprimir = new QPushButton("&Imprimir", this);
    btnCerrar = new QPushButton("&Cerrar", this);
    botones->addWidget(btnImprimir);
    botones->addWidget(btnCerrar);
    raiz->addLayout(botones);
    // The lambda makes the virtual call at click time, so the subclass override runs. Its bool
    // result is dropped here.
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

FiltroHonorarios TfrmFiltroHonorarios::Filtro() const {
    FiltroHonorarios r;
    // A missing date field leaves a default QDate, which is invalid; parametrosFiltro in
    // InformesHonorarios.cpp widens it to an open bound.
    if (edDesdeFecha) r.desde = edDesdeFecha->fecha();
    if (edHastaFecha) r.hasta = edHastaFecha->fecha();
    r.comunidadDesde = edDesdeComunidad->text();
    r.comunidadHasta = edHastaComunidad->text();
    return r;
}

// Any n above 0 passes silently; 0 or less shows the no-records message with a single OK button
// and returns false.
bool TfrmFiltroHonorarios::HayFilas(int n) {
    if (n > 0) return true;
    MostrarMensaje(QString::fromUtf8(TextosHonorarios::kSinRegistros), tmConfirmacion, bmOk);
    return false;
}
