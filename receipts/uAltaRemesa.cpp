/*
 * Dialogs that collect the settings for a new batch of receipts, either for one community's
 * properties or for several communities. TfrmAltaRemesaBase builds the shared form and a grid
 * whose column 0 holds a tick plus the row's code, and gives the helpers that read that tick. Each
 * subclass fills the grid and adds its own checks. Its AceptarClick fills empty dates, validates,
 * and only closes the dialog when validation passes. The free functions AbrirAltaRemesa and
 * AbrirAltaRemesaVarias run a dialog modally and then copy its fields and ticked rows into a plain
 * result struct.
 */
#include "uAltaRemesa.h"
#include "CampoFecha.h"
#include "ComunVentanas.h"
#include "FormatoRegion.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utiles.h"
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

// ---- Shared part -----------------------------------------------------------------------------

TfrmAltaRemesaBase::TfrmAltaRemesaBase(QWidget* parent) : TfrmHijo2A(parent) {
    // The inherited accept button is relabelled as the save action; AceptarClick in each subclass
    // still decides whether it closes the dialog.
    btnAceptar->setText("&Grabar");
    lbCabecera = new QLabel(QString::fromUtf8("Indique los datos para realizar la remesa"), this);
    QFont f = lbCabecera->font();
    f.setBold(true);
    lbCabecera->setFont(f);
    Cuerpo->addWidget(lbCabecera);
    auto* form = new QFormLayout;
    edFechaEmision = new CampoFecha(QDate::currentDate(), this);
    edFechaEmision->setObjectName("edFechaEmision");
    edFechaCargo = new CampoFecha(QDate::currentDate(), this);
    edFechaCargo->setObjectName("edFechaCargo");
    edTexto = new QLineEdit(this);
    edTexto->setObjectName("edTexto");
    edTexto->setMaxLength(50);
    // The text is capped at 50 characters and passed through ValidadorMayusculas as it is typed.
    edTexto->setValidator(new ValidadorMayusculas(edTexto));
    form->addRow("Fecha de Emision", edFechaEmision);
    form->addRow("Fecha de Cargo", edFechaCargo);
    form->addRow("Texto de la Remesa", edTexto);
    Cuerpo->addLayout(form);
    chkPagoAutomatico = new QCheckBox("Dar como cobrados los recibos de caja", this);
    chkSoloConsumos = new QCheckBox("Generar solo los recibos de los consumos", this);
    Cuerpo->addWidget(chkPagoAutomatico);
    Cuerpo->addWidget(chkSoloConsumos);
    auto* radios = new QHBoxLayout;
    rbMarcar = new QRadioButton("Marcar Todos", this);
    rbDesmarcar = new QRadioButton("Desmarcar Todos", this);
    radios->addWidget(rbMarcar);
    radios->addWidget(rbDesmarcar);
    radios->addStretch();
    Cuerpo->addLayout(radios);
    grLista = new QTableWidget(this);
    grLista->setObjectName("grLista");
    grLista->setMinimumSize(560, 280);
    // Rows are selected whole and cells cannot be edited, so the only way to change a row is its
    // tick in column 0.
    grLista->setSelectionBehavior(QAbstractItemView::SelectRows);
    grLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grLista->verticalHeader()->hide();
    Cuerpo->addWidget(grLista);
    // Each radio sets every tick at once, and only while the radio is enabled; after that, single
    // ticks can still be changed by hand.
    connect(rbMarcar, &QRadioButton::clicked, this, [this] { if (rbMarcar->isEnabled()) MarcarTodos(true); });
    connect(rbDesmarcar, &QRadioButton::clicked, this, [this] { if (rbDesmarcar->isEnabled()) MarcarTodos(false); });
    // Focus is set through a zero-delay timer so it takes effect once the event loop runs, after
    // the dialog is shown, rather than inside the constructor.
    QTimer::singleShot(0, edTexto, [this] { edTexto->setFocus(); });
}

// Appends a row at the end: column 0 gets a checkable item holding codigo under Qt::UserRole, and
// columnas go into columns 1 onward, so three texts fill columns 1 to 3 of a four-column grid.
// Every row added here has the column 0 item that Marcada and CodigoFila read.
void TfrmAltaRemesaBase::AnadirFila(int codigo, const QStringList& columnas, bool marca) {
    const int f = grLista->rowCount();
    grLista->insertRow(f);
    auto* tick = new QTableWidgetItem;
    tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    tick->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
    tick->setData(Qt::UserRole, codigo);
    grLista->setItem(f, 0, tick);
    for (int c = 0; c < columnas.size(); ++c) grLista->setItem(f, c + 1, new QTableWidgetItem(columnas[c]));
}

void TfrmAltaRemesaBase::MarcarTodos(bool marca) {
    // Redrawing is turned off while every row changes, then turned back on, so the grid repaints
    // once instead of once per row.
    grLista->setUpdatesEnabled(false);
    for (int f = 0; f < grLista->rowCount(); ++f) grLista->item(f, 0)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
    grLista->setUpdatesEnabled(true);
}

bool TfrmAltaRemesaBase::Marcada(int fila) const { return grLista->item(fila, 0)->checkState() == Qt::Checked; }
int TfrmAltaRemesaBase::CodigoFila(int fila) const { return grLista->item(fila, 0)->data(Qt::UserRole).toInt(); }

// Counts the ticked rows by calling Marcada on each row; an empty grid gives 0.
int TfrmAltaRemesaBase::Marcadas() const {
    int n = 0;
    for (int f = 0; f < grLista->rowCount(); ++f) n += Marcada(f) ? 1 : 0;
    return n;
}

QDate TfrmAltaRemesaBase::FechaEmision() const { return edFechaEmision->fecha(); }
QDate TfrmAltaRemesaBase::FechaCargo() const { return edFechaCargo->fecha(); }

// Returns an empty string for an invalid date, so the checks can tell a blank field from a real
// date written in the region's format.
QString TfrmAltaRemesaBase::TextoFecha(const CampoFecha* ed) {
    const QDate d = ed->fecha();
    return d.isValid() ? FormatoRegion::fecha(d) : QString();
}

void TfrmAltaRemesaBase::CompletarFechas() {
    // Runs over both date fields, so a blank emission or charge date becomes today before any
    // check reads it.
    for (CampoFecha* ed : {edFechaEmision, edFechaCargo})
        if (!ed->fecha().isValid()) ed->setFecha(QDate::currentDate());
}

// Returns true at once when the check passed. Otherwise it shows the text as information or error,
// depending on f.informacion, and moves focus to the field named by f.campo ("texto", "cargo" or
// "emision"). Any other name leaves focus where it is.
bool TfrmAltaRemesaBase::MostrarFallo(const FalloRemesa& f) {
    if (f.ok()) return true;
    MostrarMensaje(f.texto, f.informacion ? tmInformacion : tmError, bmOk);
    if (f.campo == "texto") edTexto->setFocus();
    else if (f.campo == "cargo") edFechaCargo->setFocus();
    else if (f.campo == "emision") edFechaEmision->setFocus();
    return false;
}

// ---- One community ---------------------------------------------------------------------------

TfrmAltaRemesa::TfrmAltaRemesa(int comunidad, QWidget* parent) : TfrmAltaRemesaBase(parent), cCodcomunidad(comunidad) {
    setObjectName("frmAltaRemesa");
    setWindowTitle("Alta nueva remesa");
    // Four columns: the tick, then the three texts passed to AnadirFila below.
    grLista->setColumnCount(4);
    grLista->setHorizontalHeaderLabels({"Seleccionado", "Propietario", "Propiedad", "Domiciliado"});
    auto q = dm->NuevaConsulta(
        "SELECT I.CODIGO, I.DEPARTAMENTO, I.BANCO, I.DESACTIVAR_CUENTA, C.APEYNOM FROM INMUEBLES I "
        "LEFT JOIN CLIENTES C ON C.CODIGO = I.CODCLIENTE WHERE I.CODCOMUNIDAD = :C ORDER BY I.DEPARTAMENTO");
    q->bind("C", comunidad);
    q->open();
    while (q->next()) {
        // A property counts as domiciled only when BANCO is not blank after trimming and
        // DESACTIVAR_CUENTA is not "S". For example, BANCO "   " gives "No" whatever the flag
        // says.
        const bool domiciliado = !q->campo("BANCO").asString().trimmed().isEmpty() &&
                                 q->campo("DESACTIVAR_CUENTA").asString() != "S";
        AnadirFila(q->campo("CODIGO").asInt(),
                   {q->campo("APEYNOM").asString(), q->campo("DEPARTAMENTO").asString(), domiciliado ? "Si" : "No"},
                   true);
    }
    rbMarcar->setChecked(true);

    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel("Cuenta bancaria de la comunidad", this));
    cbCuentas = new QComboBox(this);
    cbCuentas->setObjectName("cbCuentas");
    fila->addWidget(cbCuentas, 1);
    lbAlias = new QLabel(this);
    fila->addWidget(lbAlias);
    // The account row is inserted into Cuerpo at index 2 rather than appended, so it sits among
    // the shared fields instead of below the grid.
    Cuerpo->insertLayout(2, fila);
    cuentas_ = CuentasCobroComunidad(comunidad);
    const int porDefecto = DameCuentaCobroComunidad(comunidad);
    int indice = 0;
    // codigosCuentas is filled in the same order as the combo entries, so a combo index maps to an
    // account code. indice stays 0 when no account matches the community's default.
    for (size_t i = 0; i < cuentas_.size(); ++i) {
        cbCuentas->addItem(cuentas_[i].texto);
        codigosCuentas.push_back(cuentas_[i].codigo);
        if (cuentas_[i].codigo == porDefecto) indice = int(i);
    }
    auto alias = [this](int i) { lbAlias->setText(i >= 0 && i < int(cuentas_.size()) ? cuentas_[size_t(i)].alias : QString()); };
    connect(cbCuentas, qOverload<int>(&QComboBox::currentIndexChanged), this, alias);
    // The explicit alias call is needed because adding the first item already made index 0 current
    // before the signal was connected. So setCurrentIndex(0) emits nothing, and without this call
    // the alias label would stay blank. With no accounts the index is -1 and the label is cleared.
    if (!cuentas_.empty()) cbCuentas->setCurrentIndex(indice);
    alias(cbCuentas->currentIndex());
}

bool TfrmAltaRemesa::validar() {
    // The community code is passed with a final flag of false; the several-communities form passes
    // 0 and true.
    return MostrarFallo(ValidarRemesa(edTexto->text(), TextoFecha(edFechaCargo), TextoFecha(edFechaEmision), cCodcomunidad,
                                      Marcadas(), false));
}

void TfrmAltaRemesa::AceptarClick() {
    // Dates are filled before validation, so blank fields are checked, and later returned, as
    // today.
    CompletarFechas();
    bool ok = false;
    // ok is set only inside the lambda, so it stays false unless validar runs to the end and
    // returns true; only then does the base accept run.
    Proteger([&] { ok = validar(); });
    if (ok) TfrmHijo2A::AceptarClick();
}

AltaRemesa AbrirAltaRemesa(int comunidad, QWidget* parent) {
    // The dialog lives on the stack, and every field is read after exec whether or not it was
    // accepted; callers must check aceptado.
    TfrmAltaRemesa f(comunidad, parent);
    f.exec();
    AltaRemesa r;
    r.aceptado = f.lAceptar;
    r.fechaEmision = f.FechaEmision();
    r.fechaCargo = f.FechaCargo();
    const int i = f.cbCuentas->currentIndex();
    // Becomes 0 when there is no current account, for example when the community has none and the
    // index is -1.
    r.codcuentacobro = (i >= 0 && i < int(f.codigosCuentas.size())) ? f.codigosCuentas[size_t(i)] : 0;
    r.texto = f.edTexto->text().trimmed();
    r.soloConsumos = f.chkSoloConsumos->isChecked() ? "S" : "N";
    r.pagoAutomatico = f.chkPagoAutomatico->isChecked() ? "S" : "N";
    r.filtro.todos = f.Marcadas() == f.grLista->rowCount();
    if (!r.filtro.todos)
        for (int fila = 0; fila < f.grLista->rowCount(); ++fila)
            if (f.Marcada(fila)) r.filtro.codigos.insert(f.CodigoFila(fila));
    return r;
}

// ---- Several communities ---------------------------------------------------------------------

TfrmAltaRemesa2::TfrmAltaRemesa2(QWidget* parent) : TfrmAltaRemesaBase(parent) {
    setObjectName("frmAltaRemesa2");
    setWindowTitle("Alta de Remesas");
    grLista->setColumnCount(3);
    grLista->setHorizontalHeaderLabels({"Seleccionado", QString::fromUtf8("Código"), "Nombre de la comunidad"});
    // Only active communities are listed, by code, and each row starts unticked.
    auto q = dm->NuevaConsulta("SELECT CODIGO, NOMBRE FROM COMUNIDAD WHERE ACTIVA = 'S' ORDER BY CODIGO");
    q->open();
    while (q->next())
        AnadirFila(q->campo(0).asInt(), {QString::number(q->campo(0).asInt()), q->campo(1).asString()}, false);
    rbDesmarcar->setChecked(true);
}

bool TfrmAltaRemesa2::validar() {
    // The shared checks run first with no community code. An empty text or no ticked community
    // therefore fails before any per-community check runs.
    if (!MostrarFallo(ValidarRemesa(edTexto->text(), TextoFecha(edFechaCargo), TextoFecha(edFechaEmision), 0, Marcadas(), true)))
        return false;
    // The closed-period and collecting-account checks, community by community: those refused
    // are listed first, and the user goes on without them or stays in the dialog.
    std::vector<int> marcadas;
    for (int f = 0; f < grLista->rowCount(); ++f)
        if (Marcada(f)) marcadas.push_back(CodigoFila(f));
    // Rechazadas are found for the ticked codes using the emission date.
    const auto rechazadas = ComunidadesRechazadas(marcadas, FechaEmision());
    if (rechazadas.empty()) return true;
    QString lista = QString::fromUtf8(TextosRemesas::kComunidadesCerradas);
    // Each refused community adds its own line: code, name and reason in brackets.
    for (const auto& c : rechazadas) lista += QString("\r\n%1 - %2 (%3)").arg(c.codigo).arg(c.nombre, c.motivo);
    MostrarMensaje(lista, tmAtencion, bmOk);
    // When every ticked community is refused there is nothing left to issue, so the dialog stays
    // open without asking.
    if (rechazadas.size() == marcadas.size()) return false;
    if (MostrarMensaje(QString::fromUtf8(TextosRemesas::kContinuarSinEllas), tmConfirmacion, bmSi | bmNo) != mrSi)
        return false;
    // On "Si", the refused rows are unticked. AbrirAltaRemesaVarias reads the ticks, so they drop
    // out of the result. For example, 5 ticked with 2 refused leaves 3.
    for (int f = 0; f < grLista->rowCount(); ++f)
        for (const auto& c : rechazadas)
            if (CodigoFila(f) == c.codigo) grLista->item(f, 0)->setCheckState(Qt::Unchecked);
    return true;
}

void TfrmAltaRemesa2::AceptarClick() {
    // Same order as the one-community form: fill the dates, validate under Proteger, then accept
    // only on success.
    CompletarFechas();
    bool ok = false;
    Proteger([&] { ok = validar(); });
    if (ok) TfrmHijo2A::AceptarClick();
}

AltaRemesaVarias AbrirAltaRemesaVarias(QWidget* parent) {
    TfrmAltaRemesa2 f(parent);
    f.exec();
    AltaRemesaVarias r;
    r.aceptado = f.lAceptar;
    // Communities are gathered in grid order, that is by code, from the rows still ticked after
    // validar. They are read even when the dialog was cancelled.
    for (int fila = 0; fila < f.grLista->rowCount(); ++fila)
        if (f.Marcada(fila)) r.comunidades.push_back(f.CodigoFila(fila));
    r.fechaEmision = f.FechaEmision();
    r.fechaCargo = f.FechaCargo();
    r.texto = f.edTexto->text().trimmed();
    r.soloConsumo = f.chkSoloConsumos->isChecked() ? "S" : "N";
    r.pagoAutomatico = f.chkPagoAutomatico->isChecked() ? "S" : "N";
    return r;
}
