/*
 * The 347 declaration window and its creation dialog. Tfrm347 reads the community's name and NIF,
 * then lists that community's declarations in the upper grid and the current declaration's
 * suppliers in the lower one; any change of current row rereads the suppliers. Nuevo goes through
 * the replaceable `alta` callback, by default the modal Tfrmalta347, and rereads the list when a
 * declaration was created. Tfrmalta347 prefills the contact person and phone from a file in the
 * user's folder and writes them back only after a successful creation. Each database step runs
 * inside Proteger or ProtegerAccion.
 */
#include "u347.h"
#include "ComunVentanas.h"
#include "FormatoRegion.h"
#include "VentanasContabilidad.h"
#include "VentanasHonorarios.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "umensajes.h"
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Textos347;

namespace {

// Turns the UTF-8 literals, which carry accented Spanish text, into QString.
QString T(const char* s) { return QString::fromUtf8(s); }

}  // namespace

Tfrm347::Tfrm347(int comunidad, QWidget* parent) : QDialog(parent) {
    setObjectName("frm347");
    setWindowTitle(T(kTitulo));
    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    btnNuevo = new QPushButton("Nuevo", this);
    btnBorrar = new QPushButton("Borrar", this);
    btnGrabar = new QPushButton("Grabar", this);
    btnCancelar = new QPushButton("Cancelar", this);
    btnComunidad = new QPushButton("Cambiar comunidad", this);
    btnCerrar = new QPushButton("Cerrar", this);
    // Cerrar is added after the stretch so it stands apart on the right.
    for (QPushButton* b : {btnNuevo, btnBorrar, btnGrabar, btnCancelar, btnComunidad}) barra->addWidget(b);
    barra->addStretch();
    barra->addWidget(btnCerrar);
    // Without autoDefault, pressing Enter in the dialog triggers none of these buttons.
    for (QPushButton* b : {btnNuevo, btnBorrar, btnGrabar, btnCancelar, btnComunidad, btnCerrar}) b->setAutoDefault(false);
    // A declaration is written whole when it is created: nothing is left to save or cancel.
    btnGrabar->setEnabled(false);
    btnCancelar->setEnabled(false);
    raiz->addLayout(barra);
    lbComunidad = new QLabel(this);
    raiz->addWidget(lbComunidad);
    grDeclaraciones =
        RejillaHonorarios(this, {"Comunidad", "Ejercicio", "Tipo de Soporte", "Persona de contacto", "Telefono"}, 0);
    raiz->addWidget(grDeclaraciones, 1);
    grProveedores = RejillaHonorarios(this, {"Proveedor", "Cif Proveedor", "Provincia", "Importe Facturas", "Total Pagos"}, 0);
    raiz->addWidget(grProveedores, 1);
    // Leer blocks this signal while it refills the grid and then calls LeerDetalle itself, so the
    // suppliers are read once per refill rather than once per row.
    connect(grDeclaraciones, &QTableWidget::currentCellChanged, this, [this] { LeerDetalle(); });
    connect(btnNuevo, &QPushButton::clicked, this, &Tfrm347::Nuevo);
    connect(btnBorrar, &QPushButton::clicked, this, &Tfrm347::Borrar);
    connect(btnComunidad, &QPushButton::clicked, this, &Tfrm347::CambiarComunidad);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    alta = [](int c, const QString& n, const QString& f) { return AltaModelo347(c, n, f); };
    resize(860, 560);
    // Last, because it fills the label and both grids created above.
    SetComunidad(comunidad);
}

void Tfrm347::SetComunidad(int comunidad) {
    comunidad_ = comunidad;
    nombre_.clear();
    nif_.clear();
    // When the query fails inside Proteger or finds no row, name and NIF stay empty and the label
    // shows only the code, e.g. "12 - ".
    Proteger([&] {
        auto q = dm->NuevaConsulta("SELECT NOMBRE, NIF FROM COMUNIDAD WHERE CODIGO = :C");
        q->bind("C", comunidad);
        if (q->abrirPrimera()) {
            nombre_ = q->campo(0).asString().trimmed();
            nif_ = q->campo(1).asString().trimmed();
        }
    });
    lbComunidad->setText(QString::number(comunidad) + " - " + nombre_);
    Leer();
}

void Tfrm347::Leer() {
    // Cleared first so a failed read leaves an empty list instead of the previous community's
    // declarations.
    declaraciones_.clear();
    Proteger([&] { declaraciones_ = Declaraciones347(comunidad_); });
    grDeclaraciones->blockSignals(true);
    grDeclaraciones->setRowCount(declaraciones_.size());
    for (int i = 0; i < declaraciones_.size(); ++i) {
        const Declaracion347& d = declaraciones_[i];
        // Column 0 repeats the community name on every row; it is not a per-declaration value.
        CeldaHonorarios(grDeclaraciones, i, 0, nombre_);
        CeldaHonorarios(grDeclaraciones, i, 1, d.ejercicio);
        CeldaHonorarios(grDeclaraciones, i, 2, Soporte347(d.tipo));
        CeldaHonorarios(grDeclaraciones, i, 3, d.persona);
        CeldaHonorarios(grDeclaraciones, i, 4, d.telefono);
    }
    // Row 0 becomes current; Nuevo reads declaraciones_[0] as the declaration just created, so it
    // depends on the order Declaraciones347 returns.
    if (!declaraciones_.isEmpty()) grDeclaraciones->setCurrentCell(0, 0);
    grDeclaraciones->blockSignals(false);
    btnBorrar->setEnabled(!declaraciones_.isEmpty());
    LeerDetalle();
}

int Tfrm347::DeclaracionActual() const {
    const int f = grDeclaraciones->currentRow();
    // A current row of -1 (no selection) or one past the list gives 0, which every caller treats
    // as no declaration.
    return f >= 0 && f < declaraciones_.size() ? declaraciones_[f].codigo : 0;
}

void Tfrm347::LeerDetalle() {
    // Emptied first so that no declaration, or a failed read, leaves the supplier grid blank.
    grProveedores->setRowCount(0);
    const int k = DeclaracionActual();
    if (k <= 0) return;
    QVector<Detalle347> det;
    Proteger([&] { det = Detalle347De(k); });
    grProveedores->setRowCount(det.size());
    for (int i = 0; i < det.size(); ++i) {
        CeldaHonorarios(grProveedores, i, 0, det[i].empresa);
        CeldaHonorarios(grProveedores, i, 1, det[i].cif);
        CeldaHonorarios(grProveedores, i, 2, det[i].provincia);
        CeldaHonorarios(grProveedores, i, 3, FormatoRegion::importe(det[i].operaciones), true);
        CeldaHonorarios(grProveedores, i, 4, FormatoRegion::importe(det[i].pagado), true);
    }
}

bool Tfrm347::Nuevo() {
    // Returns false without rereading when no callback is set or the dialog was cancelled or
    // failed.
    if (!alta || !alta(comunidad_, nombre_, nif_)) return false;
    Leer();
    // After Leer the current row is 0, so an empty supplier grid means the new declaration got no
    // suppliers; the message appends that declaration's exercise.
    if (grProveedores->rowCount() == 0 && !declaraciones_.isEmpty())
        MostrarMensaje(T(kSinProveedores) + declaraciones_[0].ejercicio, tmInformacion, bmOk);
    return true;
}

void Tfrm347::Borrar() {
    const int k = DeclaracionActual();
    if (k <= 0) return;
    // Only an explicit "Sí" goes on to delete.
    if (MostrarMensaje(T("¿Está seguro de eliminar el registro actual?"), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    // The list is reread only when the deletion succeeded; on failure the grid keeps its rows.
    if (ProtegerAccion([&] { EliminarDeclaracion347(k); })) Leer();
}

void Tfrm347::CambiarComunidad() {
    QString campo = "CODIGO";
    bool aceptado = false;
    // campo goes in naming the field to return and comes back holding the chosen community's code.
    BuscarComunidad(campo, aceptado);
    // Text that is not a number gives community 0.
    if (aceptado) SetComunidad(campo.trimmed().toInt());
}

Tfrmalta347::Tfrmalta347(int comunidad, const QString& nombre, const QString& nif, QWidget* parent)
    : QDialog(parent), comunidad_(comunidad) {
    setObjectName("frmalta347");
    setWindowTitle(T(kTituloAlta));
    auto* raiz = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    lbCif = new QLabel(nif, this);
    lbNombre = new QLabel(nombre, this);
    f->addRow("Cif de la comunidad", lbCif);
    f->addRow("Comunidad", lbNombre);
    seEjercicio = new QSpinBox(this);
    seEjercicio->setRange(1900, 9999);
    seEjercicio->setValue(QDate::currentDate().year() - 1);
    f->addRow("Ejercicio", seEjercicio);
    // Prefilled from the contact file in the user's folder, as Alta last saved it.
    const Contacto347 c = LeerContacto347(CarpetaPropiaLeida(Textos347::kFichero));
    edPersona = new QLineEdit(c.persona, this);
    edPersona->setMaxLength(40);
    f->addRow("Nombre de la persona", edPersona);
    edTelefono = new QLineEdit(c.telefono, this);
    edTelefono->setMaxLength(9);
    // Digits only, up to 9; the pattern also accepts an empty phone.
    edTelefono->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edTelefono));
    f->addRow(T("Teléfono de contacto"), edTelefono);
    cbSoporte = new QComboBox(this);
    // The order matters: Alta treats index 0 as telematic submission and anything else as the
    // other support.
    cbSoporte->addItems({T(kTelematica), T(kSoporte)});
    f->addRow("Tipo de soporte", cbSoporte);
    raiz->addLayout(f);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    btnAlta = new QPushButton("&Alta Ejercicio", this);
    btnCancelar = new QPushButton("&Cancelar", this);
    botones->addWidget(btnAlta);
    botones->addWidget(btnCancelar);
    raiz->addLayout(botones);
    connect(btnAlta, &QPushButton::clicked, this, &Tfrmalta347::Alta);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tfrmalta347::Alta() {
    Alta347 a;
    a.comunidad = comunidad_;
    a.ejercicio = QString::number(seEjercicio->value());
    a.persona = edPersona->text();
    a.telefono = edTelefono->text();
    a.telematica = cbSoporte->currentIndex() == 0;
    // On an error ProtegerAccion returns false and the dialog stays open with what was typed; on
    // success creada_ holds the value AltaDeclaracion347 returned.
    if (!ProtegerAccion([&] { creada_ = AltaDeclaracion347(a); })) return false;
    // Saved trimmed and only after the declaration exists, so a failed attempt never overwrites
    // the stored contact.
    GuardarContacto347(CarpetaPropia(), {a.persona.trimmed(), a.telefono.trimmed()});
    // accept makes exec return Accepted, which AltaModelo347 turns into true.
    accept();
    return true;
}

bool AltaModelo347(int codcomunidad, const QString& nombre, const QString& nif) {
    // Built on the stack and run modally over the active window; it is destroyed on return.
    Tfrmalta347 w(codcomunidad, nombre, nif, QApplication::activeWindow());
    return w.exec() == QDialog::Accepted;
}

void AbrirModelo347Ventana() {
    // A current community code that is not numeric opens the window on community 0.
    Tfrm347 w(CodigoComunidadActual.trimmed().toInt(), QApplication::activeWindow());
    w.exec();
}
