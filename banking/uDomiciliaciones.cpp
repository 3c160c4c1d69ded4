/*
 * Edits the direct-debit accounts of a community's properties. The grid lists each property with
 * its owner's and tenant's accounts, and the panel below shows the selected property read fresh
 * from the database. Selecting a row goes through mostrarFila, and typing goes through editado,
 * which locks navigation with fijarEdicion until Grabar or Cancelar. The cargando_ flag keeps row
 * changes and field fills made by code from counting as edits. Grabar validates through the rules
 * module, asks about warnings, saves, and re-reads both the grid and the pie. Spanish companies
 * see the six-field IBAN rows; others see one free account field instead.
 */
#include "uDomiciliaciones.h"
#include "BancosBD.h"
#include "ComunVentanas.h"
#include "ErrorBD.h"
#include "ValidarNif.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uBuscaContri.h"
#include "ucalculoIBAN.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "utiles.h"
#include <QCheckBox>
#include <QCursor>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace TextosDomiciliaciones;

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
const char* kGrabar = "¿Está seguro de grabar los cambios?";
const char* kCancelarCambios = "¿Está seguro de cancelar los cambios?";
constexpr int kColorVerde = 0x008000;
// A colour stored as blue-green-red in one number.
QColor colorBgr(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Reads the six fields back in the same order ponerCuenta fills them: IBAN prefix, bank, branch
// and the three groups.
CuentaDomiciliacion cuentaDe(const std::array<QLineEdit*, 6>& e) {
    return {e[0]->text(), e[1]->text(), e[2]->text(), e[3]->text(), e[4]->text(), e[5]->text()};
}
// Values are trimmed on display, so padded database columns show without trailing blanks. setText
// also fires textChanged, which re-runs filtrarCuenta on the first field.
void ponerCuenta(const std::array<QLineEdit*, 6>& e, const CuentaDomiciliacion& c) {
    const QString v[] = {c.iban, c.banco, c.sucursal, c.cuenta1, c.cuenta2, c.cuenta3};
    for (int i = 0; i < 6; ++i) e[i]->setText(v[i].trimmed());
}
// Digits only in the groups of a Spanish account, and the third group's width.
void filtrarCuenta(const std::array<QLineEdit*, 6>& e) {
    // Each call installs a fresh validator on every group. With an ES prefix the groups take
    // digits only and the last group is cut to 4 characters; otherwise they take upper-case text
    // and the last group takes up to 10.
    const bool es = e[0]->text().trimmed().toUpper().startsWith("ES");
    for (int i = 1; i < 6; ++i)
        e[i]->setValidator(es ? new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e[i])
                              : static_cast<QValidator*>(new ValidadorMayusculas(e[i])));
    e[5]->setMaxLength(es ? 4 : 10);
}
}  // namespace

void TartaDomiciliacion::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawText(QRect(0, 0, width(), 20), Qt::AlignCenter, T("Estadística de domiciliación"));
    const int total = domiciliados + noDomiciliados;
    // The square's side is the smaller of the width and the height less 60 for the two text lines,
    // minus a 20 margin.
    const int lado = std::min(width(), height() - 60) - 20;
    const QRect r((width() - lado) / 2, 30, lado, lado);
    // With no properties only the title is painted, which also keeps the divisions below from
    // dividing by zero.
    if (total == 0) return;
    // Qt angles are sixteenths of a degree, so 5760 is a full turn, and the 64-bit product avoids
    // int overflow. With 3 debited and 1 not, angulo = 3*5760/4 = 4320, i.e. 270 degrees.
    const int angulo = int(qint64(domiciliados) * 5760 / total);
    p.setBrush(Qt::green);
    // Both slices are measured from 12 o'clock (1440) and run clockwise because the spans are
    // negative. Green covers the debited share; red starts where green ended, e.g. at 1440-4320 =
    // -2880, and covers the remaining 1440.
    p.drawPie(r, 1440, -angulo);
    p.setBrush(Qt::red);
    p.drawPie(r, 1440 - angulo, -(5760 - angulo));
    const auto pct = [&](int n) { return QString::number(100.0 * n / total, 'f', 1) + " %"; };
    p.drawText(QRect(0, r.bottom() + 5, width(), 20), Qt::AlignCenter,
               QString("domiciliados %1 (%2)   no domiciliados %3 (%4)")
                   .arg(domiciliados)
                   .arg(pct(domiciliados))
                   .arg(noDomiciliados)
                   .arg(pct(noDomiciliados)));
}

TfrmDomiciliaciones::TfrmDomiciliaciones(QWidget* parent) : QDialog(parent) {
    setObjectName("frmDomiciliaciones");
    setWindowTitle("Fichero de Domiciliaciones");
    resize(1000, 700);
    // An empty company country counts as Spain. espana selects the IBAN rows and grid columns 2
    // and 4; otherwise the free account field and column 5 are used.
    espana = RegionEmpresa.Pais.isEmpty() || RegionEmpresa.Pais == Nif::kPaisEspana;
    auto* v = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    auto boton = [&](const char* t) {
        auto* b = new QPushButton(T(t), this);
        barra->addWidget(b);
        return b;
    };
    btnGrabar = boton("Grabar");
    btnCancelar = boton("Cancelar");
    btnAnterior = boton("Anterior");
    btnSiguiente = boton("Siguiente");
    btnCambiar = boton("Cambiar de comunidad");
    btnLocalizar = boton("Buscar");
    btnImprimir = boton("Imprimir");
    btnCerrar = boton("Cerrar");
    barra->addStretch();
    v->addLayout(barra);
    pmBuscar = new QMenu(this);
    pmBuscar->addAction("Localiza un propietario", this, [this] { LocalizarPropietario(); });
    pmBuscar->addAction(T("Localiza una referencia de domiciliación"), this, [this] { LocalizarReferencia(); });
    pmImprimir = new QMenu(this);
    pmImprimir->addAction("Imprimir solo los domiciliados", this, [this] { Imprimir(ListadoDomiciliacion::Domiciliados); });
    pmImprimir->addAction("Imprimir solo los no domiciliados", this,
                          [this] { Imprimir(ListadoDomiciliacion::NoDomiciliados); });
    pmImprimir->addAction(T("Imprimir toda la relación de Propiedades"), this,
                          [this] { Imprimir(ListadoDomiciliacion::Todos); });

    paginas = new QTabWidget(this);
    auto* lista = new QWidget(paginas);
    auto* vl = new QVBoxLayout(lista);
    grDatos = new QTableWidget(lista);
    grDatos->setObjectName("grDatos");
    grDatos->setColumnCount(6);
    grDatos->setHorizontalHeaderLabels({"Propiedad", "Propietario", T("Domiciliación Propietario"), "Inquilino",
                                        T("Domiciliación Inquilino"), "Cuenta bancaria"});
    grDatos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grDatos->setSelectionMode(QAbstractItemView::SingleSelection);
    grDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grDatos->verticalHeader()->hide();
    grDatos->setColumnHidden(2, !espana);
    grDatos->setColumnHidden(4, !espana);
    grDatos->setColumnHidden(5, espana);
    vl->addWidget(grDatos, 1);

    auto* panel = new QGroupBox(
        T("INDIQUE AQUI LA CUENTA DE DOMICILIACIÓN DE LOS RECIBOS DE LA PROPIEDAD SELECCIONADA"), lista);
    auto* g = new QGridLayout(panel);
    // Builds one account row at grid row f and its ccc/BIC labels on row f+1. The widths
    // 4,4,4,4,4,10 allow a foreign last group of up to 10 characters until filtrarCuenta narrows
    // it.
    auto fila = [&](int f, const char* titulo, std::array<QLineEdit*, 6>& e, QLabel*& ccc, QLabel*& bic, bool inquilino) {
        g->addWidget(new QLabel(T(titulo), panel), f, 0);
        const int anchos[] = {4, 4, 4, 4, 4, 10};
        for (int i = 0; i < 6; ++i) {
            e[i] = new QLineEdit(panel);
            e[i]->setMaxLength(anchos[i]);
            e[i]->setValidator(new ValidadorMayusculas(e[i]));
            g->addWidget(e[i], f, 1 + i);
            // Only textEdited marks an edit, so setText during loading never does.
            connect(e[i], &QLineEdit::textEdited, this, [this] { editado(); });
        }
        // e refers to the member array, so the captured reference lives as long as the dialog. The
        // filter is re-applied both when the prefix text changes and when editing of it ends.
        connect(e[0], &QLineEdit::editingFinished, this, [&e] { filtrarCuenta(e); });
        connect(e[0], &QLineEdit::textChanged, this, [&e] { filtrarCuenta(e); });
        auto* calc = new QPushButton("IBAN", panel);
        calc->setToolTip("Calcular el IBAN a partir de un número de cuenta (ccc)");
        g->addWidget(calc, f, 7);
        connect(calc, &QPushButton::clicked, this, [this, &e] {
            QString iban, banco, sucursal, dc, cuenta;
            bool aceptada = false;
            AbrirCalculoIban(iban, banco, sucursal, dc, cuenta, aceptada, this);
            if (!aceptada) return;
            // The check digits and the account are split into three groups of 4. For example, dc
            // "12" plus cuenta "3456789012" gives "1234", "5678" and "9012".
            const QString grupos = dc + cuenta;
            ponerCuenta(e, {iban, banco, sucursal, grupos.mid(0, 4), grupos.mid(4, 4), grupos.mid(8, 4)});
            editado();
        });
        ccc = new QLabel(panel);
        bic = new QLabel(panel);
        g->addWidget(new QLabel("ccc", panel), f + 1, 0);
        g->addWidget(ccc, f + 1, 1, 1, 4);
        g->addWidget(new QLabel("Swift/Bic", panel), f + 1, 5);
        g->addWidget(bic, f + 1, 6, 1, 2);
        (void)inquilino;
    };
    fila(0, "Cuenta bancaria formato IBAN (propietario)", edPropietario, lbCccPropietario, lbBicPropietario, false);
    fila(2, "Cuenta bancaria formato IBAN (inquilino)", edInquilino, lbCccInquilino, lbBicInquilino, true);
    edAmerica = new QLineEdit(panel);
    edAmerica->setMaxLength(25);
    g->addWidget(new QLabel("Cuenta Bancaria", panel), 4, 0);
    g->addWidget(edAmerica, 4, 1, 1, 6);
    connect(edAmerica, &QLineEdit::textEdited, this, [this] { editado(); });
    cbDesactivar = new QCheckBox(
        T("Si marca esta casilla desactiva la domiciliación bancaria, pero no perderá la cuenta de domiciliación"), panel);
    g->addWidget(cbDesactivar, 5, 0, 1, 8);
    connect(cbDesactivar, &QCheckBox::clicked, this, [this] { editado(); });
    // Rows 0 to 3 hold the two account rows and their ccc/BIC lines. They are shown only for
    // Spain, and edAmerica is shown only otherwise.
    for (int f : {0, 1, 2, 3})
        for (int c = 0; c < 8; ++c)
            if (QLayoutItem* it = g->itemAtPosition(f, c); it && it->widget()) it->widget()->setVisible(espana);
    edAmerica->setVisible(!espana);
    vl->addWidget(panel);
    paginas->addTab(lista, "Domiciliaciones de la Comunidad");
    tarta = new TartaDomiciliacion(paginas);
    paginas->addTab(tarta, T("Estadística de Domiciliación"));
    v->addWidget(paginas, 1);

    // Only a change of row reloads the panel; moving between cells of the same row does not.
    connect(grDatos, &QTableWidget::currentCellChanged, this, [this](int f, int, int anterior, int) {
        if (f != anterior) mostrarFila();
    });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { Grabar(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
    connect(btnAnterior, &QPushButton::clicked, this,
            [this] { if (grDatos->currentRow() > 0) grDatos->selectRow(grDatos->currentRow() - 1); });
    connect(btnSiguiente, &QPushButton::clicked, this, [this] {
        if (grDatos->currentRow() + 1 < grDatos->rowCount()) grDatos->selectRow(grDatos->currentRow() + 1);
    });
    connect(btnCambiar, &QPushButton::clicked, this, [this] {
        // A cancelled picker returns no value and leaves the current community open. The load runs
        // inside Proteger, as the other database calls here do.
        if (const std::optional<int> c = BuscarCodigoComunidad()) Proteger([&] { AbrirComunidad(*c); });
    });
    connect(btnLocalizar, &QPushButton::clicked, this, [this] { pmBuscar->popup(QCursor::pos()); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { pmImprimir->popup(QCursor::pos()); });
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog starts outside editing, with Grabar and Cancelar disabled.
    fijarEdicion(false);
}

// Sets the title, grid and pie for the given community. codcomunidad must be set first because
// leerLista and Estadistica bind it.
void TfrmDomiciliaciones::AbrirComunidad(int comunidad) {
    codcomunidad = comunidad;
    setWindowTitle(T(kTitulo) + DameNombreComunidad(comunidad));
    leerLista();
    Estadistica();
}

void TfrmDomiciliaciones::Estadistica() {
    // The two counts come back as a pair; update() schedules the repaint of the pie.
    const auto [si, no] = EstadisticaDomiciliacion(codcomunidad);
    tarta->domiciliados = si;
    tarta->noDomiciliados = no;
    tarta->update();
}

int TfrmDomiciliaciones::InmuebleActual() const {
    const int f = grDatos->currentRow();
    // The property code lives in column 0's UserRole, placed there by leerLista. It is 0 when no
    // row is current or the row has no item, and callers treat 0 as "none".
    return f >= 0 && grDatos->item(f, 0) ? grDatos->item(f, 0)->data(Qt::UserRole).toInt() : 0;
}

bool TfrmDomiciliaciones::Localizar(int inmueble) {
    // A linear search over the rows. selectRow fires currentCellChanged, so a hit also loads the
    // panel unless that row was already current.
    for (int f = 0; f < grDatos->rowCount(); ++f)
        if (grDatos->item(f, 0)->data(Qt::UserRole).toInt() == inmueble) {
            grDatos->selectRow(f);
            return true;
        }
    return false;
}

void TfrmDomiciliaciones::leerLista() {
    // The selected property is remembered so the same property is reselected after reloading, e.g.
    // after Grabar.
    const int antes = InmuebleActual();
    // cargando_ stops mostrarFila from running while rows are cleared and inserted, since those
    // steps move the current cell.
    cargando_ = true;
    grDatos->setRowCount(0);
    Consulta q(dm->datos, dm->transacion,
               "SELECT I.CODIGO, I.DEPARTAMENTO, I.TITULAR, I.IBAN, I.BANCO, I.SUCURSAL, I.CUENTA1, I.CUENTA2, "
               "I.CUENTA3, I.INQ_APEYNOM, I.INQ_IBAN, I.INQ_BANCO, I.INQ_SUCURSAL, I.INQ_CUENTA1, I.INQ_CUENTA2, "
               "I.INQ_CUENTA3, I.DOMICILIACION_AMERICA, I.DESACTIVAR_CUENTA FROM INMUEBLES I "
               "WHERE I.CODCOMUNIDAD = :C ORDER BY I.CODIGOFINCA");
    q.bind("C", codcomunidad);
    q.open();
    while (q.next()) {
        const int f = grDatos->rowCount();
        grDatos->insertRow(f);
        auto s = [&](int i) { return q.campo(i).asString().trimmed(); };
        const CuentaDomiciliacion p{s(3), s(4), s(5), s(6), s(7), s(8)};
        const CuentaDomiciliacion i{s(10), s(11), s(12), s(13), s(14), s(15)};
        // The owner's account text is shown only when its bank is set, and the tenant's only when
        // its IBAN prefix is set. Column 5 holds the free-form account.
        const QString textos[] = {s(1), s(2), p.banco.isEmpty() ? QString() : p.texto(), s(9),
                                  i.iban.isEmpty() ? QString() : i.texto(), s(16)};
        // A switched-off account colours the whole row, but the property stays listed.
        const bool desactivada = s(17) == "S";
        for (int c = 0; c < 6; ++c) {
            auto* it = new QTableWidgetItem(textos[c]);
            if (desactivada) {
                it->setForeground(QColor::fromRgb(kColorVerde));
                it->setBackground(colorBgr(16247513));
            }
            grDatos->setItem(f, c, it);
        }
        // The code is kept on column 0 only; InmuebleActual and Localizar read it from there.
        grDatos->item(f, 0)->setData(Qt::UserRole, q.campo(0).asInt());
    }
    cargando_ = false;
    grDatos->resizeColumnsToContents();
    // Falls back to the first row when no property was selected before or it is no longer listed.
    // An empty community selects nothing.
    if (!(antes && Localizar(antes)) && grDatos->rowCount() > 0) grDatos->selectRow(0);
    // Called explicitly because selectRow emits no row change when the same row index stays
    // current, and so that an empty grid clears the panel.
    mostrarFila();
}

void TfrmDomiciliaciones::mostrarFila() {
    // Re-entry from the grid signal during a load is ignored.
    if (cargando_) return;
    cargando_ = true;
    // Re-reads the property from the database rather than from the grid. With no property, an
    // empty Domiciliacion clears every field.
    actual_ = InmuebleActual() ? LeerDomiciliacion(InmuebleActual()) : Domiciliacion{};
    ponerCuenta(edPropietario, actual_.propietario);
    ponerCuenta(edInquilino, actual_.inquilino);
    edAmerica->setText(actual_.america.trimmed());
    cbDesactivar->setChecked(actual_.desactivada);
    lbCccPropietario->setText(actual_.propietario.texto());
    lbCccInquilino->setText(actual_.inquilino.texto());
    // The BIC is looked up from each account's bank code.
    lbBicPropietario->setText(DameBic(actual_.propietario.banco));
    lbBicInquilino->setText(DameBic(actual_.inquilino.banco));
    cargando_ = false;
    // Anything typed is discarded, which is why Cancelar reuses this method.
    fijarEdicion(false);
}

void TfrmDomiciliaciones::editado() {
    // An edit counts only when a property is selected and the fields are not being filled by code.
    if (!cargando_ && InmuebleActual()) fijarEdicion(true);
}

void TfrmDomiciliaciones::fijarEdicion(bool si) {
    // While editing, the grid, previous/next, the community change and the tab bar are disabled,
    // so the selection cannot move away from unsaved fields. Grabar and Cancelar are enabled only
    // in this state.
    editando_ = si;
    btnGrabar->setEnabled(si);
    btnCancelar->setEnabled(si);
    grDatos->setEnabled(!si);
    btnCambiar->setEnabled(!si);
    btnAnterior->setEnabled(!si);
    btnSiguiente->setEnabled(!si);
    paginas->tabBar()->setEnabled(!si);
}

bool TfrmDomiciliaciones::Grabar() {
    // Shows the data page so that a field focused after an error is visible.
    paginas->setCurrentIndex(0);
    // Starts from the loaded record so that fields not on the panel keep their read values.
    Domiciliacion d = actual_;
    d.propietario = cuentaDe(edPropietario);
    d.inquilino = cuentaDe(edInquilino);
    d.america = edAmerica->text();
    d.desactivada = cbDesactivar->isChecked();
    const ResultadoDomiciliacion r = ValidarDomiciliacion(d, espana);
    if (r.error) {
        MostrarMensaje(r.error->second, tmError, bmOk);
        // r.error->first selects the field to focus: 1 is the owner's IBAN prefix, 0 and 2 are the
        // tenant's.
        QLineEdit* foco[] = {edInquilino[0], edPropietario[0], edInquilino[0]};
        foco[r.error->first]->setFocus();
        return false;
    }
    const AvisosDomiciliacion a = AvisarDomiciliacion(d);
    // Each incomplete-account warning needs a Yes. Answering No returns with the edit still open.
    if (a.propietarioIncompleta && MostrarMensaje(T(kIncompletaPropietario), tmConfirmacion, bmSi | bmNo) != mrSi)
        return false;
    if (a.inquilinoIncompleta && MostrarMensaje(T(kIncompletaInquilino), tmConfirmacion, bmSi | bmNo) != mrSi)
        return false;
    // Informational notes from the validation are shown before the final confirmation.
    for (const QString& m : r.informacion) MostrarMensaje(m, tmInformacion, bmOk);
    if (MostrarMensaje(T(kGrabar), tmConfirmacion, bmSi | bmNo) != mrSi) return false;
    // The row prepared by ValidarDomiciliacion is what gets written, and Proteger's result is
    // taken as "saved".
    bool hecho = Proteger([&] { GrabarDomiciliacion(r.fila); });
    // On failure the edit stays open so the typed values are kept. On success, leerLista reloads
    // the grid and its mostrarFila ends the edit.
    fijarEdicion(!hecho);
    if (hecho) Proteger([&] { leerLista(); });
    // The pie is refreshed whether or not the save succeeded.
    Proteger([&] { Estadistica(); });
    return hecho;
}

void TfrmDomiciliaciones::Cancelar() {
    // No keeps the edit open; Yes reloads the property from the database.
    if (MostrarMensaje(T(kCancelarCambios), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    mostrarFila();
}

// CondicionListado adds the WHERE part for debited, not-debited or all properties. The two queries
// are published under the names the "domiciliados" report reads. hecho stays false when Mostrar
// returns false or the block does not complete.
bool TfrmDomiciliaciones::Imprimir(ListadoDomiciliacion l) {
    bool hecho = false;
    Proteger([&] {
        Consulta comunidad(dm->datos, dm->transacion, "SELECT CODIGO, NOMBRE FROM COMUNIDAD WHERE CODIGO = :C");
        comunidad.bind("C", codcomunidad);
        Consulta datos(dm->datos, dm->transacion,
                       "SELECT I.* FROM INMUEBLES I WHERE I.CODCOMUNIDAD = :C AND " + CondicionListado(l) +
                           " ORDER BY I.CODIGOFINCA");
        datos.bind("C", codcomunidad);
        TfrmImprimir imp;
        FuenteConsulta fc(comunidad), fd(datos);
        imp.Publicar("fsComunidad", fc);
        imp.Publicar("fsDatos", fd);
        hecho = imp.Mostrar("domiciliados", this);
    });
    return hecho;
}

void TfrmDomiciliaciones::LocalizarPropietario() {
    // DameCampo receives the field name and gives back the chosen owner's value for it, here the
    // owner's code.
    QString campo = "CODIGO";
    bool aceptado = false;
    TfrmBuscaContri::DameCampo(campo, codcomunidad, aceptado);
    if (!aceptado) return;
    Proteger([&] {
        Consulta q(dm->datos, dm->transacion,
                   "SELECT FIRST 1 CODIGO FROM INMUEBLES WHERE CODCOMUNIDAD = :C AND CODCLIENTE = :P ORDER BY CODIGOFINCA");
        q.bind("C", codcomunidad).bind("P", campo.toInt());
        // A message is shown when the owner has no property in this community or that property is
        // not in the grid.
        if (!q.abrirPrimera() || !Localizar(q.campo(0).asInt()))
            MostrarMensaje(T(kPropietarioNoExiste), tmInformacion, bmOk);
    });
}

void TfrmDomiciliaciones::LocalizarReferencia() {
    QString campo = "REFDOMICI";
    // The picker replaces the field name with the chosen property's reference; cancelling it
    // leaves the selection unchanged.
    if (!BuscarReferenciaDomiciliacion(campo, codcomunidad)) return;
    Proteger([&] {
        Consulta q(dm->datos, dm->transacion,
                   "SELECT FIRST 1 CODIGO FROM INMUEBLES WHERE CODCOMUNIDAD = :C AND REFDOMICI = :R ORDER BY CODIGOFINCA");
        q.bind("C", codcomunidad).bind("R", campo);
        if (!q.abrirPrimera() || !Localizar(q.campo(0).asInt()))
            MostrarMensaje(T(kReferenciaNoExiste), tmInformacion, bmOk);
    });
}

// Lists the community's properties ordered by reference. CODIGO is the key returned, and FormShow
// hides it from view.
TfrmBuscaRefdomici::TfrmBuscaRefdomici(QWidget* parent) : TTfrmBuscar(parent) {
    setObjectName("frmBuscaRefdomici");
    setWindowTitle("Localizar una referencia bancaria");
    qrybuscar->setSql("SELECT REFDOMICI, DEPARTAMENTO, CODIGO FROM INMUEBLES WHERE CODCOMUNIDAD = :CODCOMUNIDAD "
                      "ORDER BY REFDOMICI");
    qrybuscar->setCampoClave("CODIGO");
}

void TfrmBuscaRefdomici::FormShow() {
    // The two searchable columns are set before the base FormShow uses them.
    CamposBuscar[0] = {"DEPARTAMENTO", "Propiedad"};
    CamposBuscar[1] = {"REFDOMICI", T("Referencia domiciliación")};
    qrybuscar->origen()->setVisible("CODIGO", false);
    TTfrmBuscar::FormShow();
}

bool BuscarReferenciaDomiciliacion(QString& campo, int comunidad) {
    TfrmBuscaRefdomici f;
    // The community must be bound before Elegir runs the query.
    f.qrybuscar->bind("CODCOMUNIDAD", comunidad);
    return f.Elegir(campo);
}

void AbrirDomiciliaciones() {
    TfrmDomiciliaciones w;
    // Opens the window on the current community; if loading fails, the window is never shown.
    if (!Proteger([&] { w.AbrirComunidad(CodigoComunidadActual.toInt()); })) return;
    w.exec();
}

void ImprimirDomiciliados() {
    // The window is built and loaded only so it can print; it is never shown.
    TfrmDomiciliaciones w;
    if (!Proteger([&] { w.AbrirComunidad(CodigoComunidadActual.toInt()); })) return;
    w.Imprimir(ListadoDomiciliacion::Domiciliados);
}
