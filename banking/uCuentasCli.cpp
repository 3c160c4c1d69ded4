/*
 * Edits the accounts of one community through a list tab and a detail page, both bound to the same
 * dataset. The grid selection and the dataset row follow each other through currentRowChanged and
 * filaCambiada. Estado runs on every row, state and data change and decides what can be typed and
 * pressed. Saving goes through the base editor's hooks: Comprobar validates, and AntesDeGrabar
 * prepares the row and gives a new one its code from a generator. As a picker, DameCuenta returns
 * the current row once AceptarClick has validated it.
 */
#include "uCuentasCli.h"
#include "CampoFecha.h"
#include "BancosBD.h"
#include "DatasetEditable.h"
#include "ModeloDataset.h"
#include "ReglasCuentasCli.h"
#include "defines.h"
#include "iban.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utiles.h"
#include "uBuscaComu.h"
#include "ucalculoIBAN.h"
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

TfrmCuentasCli::TfrmCuentasCli(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmCuentasCli");
    setWindowTitle("Cuentas comunidad");
    bimprimir->setVisible(false);
    bBuscar->setVisible(false);
    qryDatos->setSelectSql(SqlCuentas::kSelect);
    qryDatos->setInsertSql(SqlCuentas::kInsert);
    qryDatos->setModifySql(SqlCuentas::kModify);
    qryDatos->setDeleteSql(SqlCuentas::kDelete);
    qryDatos->setCampoClave("CODIGO");

    auto* l = new QVBoxLayout(Panel3);
    pcCuentas = new QTabWidget(Panel3);
    pcCuentas->setObjectName("pcCuentas");
    grCuentas = new QTableView;
    grCuentas->setObjectName("grCuentas");
    auto* modelo = new ModeloDataset(*qryDatos, grCuentas);
    modelo->agregarColumna("ALIAS", "Alias", ModeloDataset::Tipo::Texto, true);
    for (const char* c : {"IBAN", "BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3"})
        modelo->agregarColumna(c, QString(c).left(1) + QString(c).mid(1).toLower(), ModeloDataset::Tipo::Texto, true);
    modelo->agregarColumna("SALDO", "Saldo", ModeloDataset::Tipo::Dinero, true);
    grCuentas->setModel(modelo);
    grCuentas->setSelectionBehavior(QAbstractItemView::SelectRows);
    grCuentas->horizontalHeader()->setStretchLastSection(true);
    pcCuentas->addTab(grCuentas, "Listado de cuentas bancarias");

    auto* pagina = new QWidget;
    auto* f = new QFormLayout(pagina);
    // Each field is a line edit of the given maximum length, bound in uppercase; the member keeps
    // what the binding returns.
    auto linea = [&](const char* nombre, int largo, const char* campo) {
        auto* e = new QLineEdit(pagina);
        e->setObjectName(nombre);
        e->setMaxLength(largo);
        return dsDatos->texto(e, campo, EnlaceCampos::Caso::Mayusculas);
    };
    edIban = linea("edIban", 4, "IBAN");
    edBanco = linea("edBanco", 4, "BANCO");
    edSucursal = linea("edSucursal", 4, "SUCURSAL");
    edCuenta1 = linea("edCuenta1", 4, "CUENTA1");
    edCuenta2 = linea("edCuenta2", 4, "CUENTA2");
    edCuenta3 = linea("edCuenta3", 4, "CUENTA3");
    auto* fila = new QHBoxLayout;
    for (auto* e : {edIban, edBanco, edSucursal, edCuenta1, edCuenta2, edCuenta3}) fila->addWidget(e);
    btnCalculoIban = new QPushButton("...", pagina);
    btnCalculoIban->setObjectName("btnCalculoIban");
    btnCalculoIban->setToolTip("Calcular el IBAN a partir de un número de cuenta (ccc)");
    fila->addWidget(btnCalculoIban);
    f->addRow("IBAN", fila);
    edBic = new QLineEdit(pagina);
    edBic->setObjectName("edBic");
    edBic->setReadOnly(true);
    edBic->setFocusPolicy(Qt::NoFocus);
    f->addRow("Swift/Bic", edBic);
    edSufijo = linea("edSufijo", 3, "SUFIJO");
    f->addRow("Sufijo", edSufijo);
    edAlias = linea("edAlias", 30, "ALIAS");
    f->addRow("Alias", edAlias);
    edSaldo = new QLineEdit(pagina);
    edSaldo->setObjectName("edSaldo");
    dsDatos->dinero(edSaldo, "SALDO");
    f->addRow("Saldo inicial", edSaldo);
    // The opening date matters only for a new account; Estado shows it, with its label, only while
    // inserting.
    edFechaInicio = dsDatos->fecha(new CampoFecha(pagina), "FECHAINICIO");
    lbFechaInicio = new QLabel(T("a día"), pagina);
    f->addRow(lbFechaInicio, edFechaInicio);
    pcCuentas->addTab(pagina, "Cuenta");
    l->addWidget(pcCuentas, 1);

    auto* botones = new QHBoxLayout;
    btnCambiarComunidad = new QPushButton("Cambiar comunidad", Panel3);
    btnAceptar = new QPushButton("&Aceptar", Panel3);
    btnAceptar->setObjectName("btnAceptar");
    btnCancelar = new QPushButton("&Cancelar", Panel3);
    btnCancelar->setObjectName("btnCancelar");
    botones->addWidget(btnCambiarComunidad);
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    l->addLayout(botones);

    // Spanish accounts take digits only; the suffix letters and digits.
    for (QLineEdit* e : {edBanco, edSucursal, edCuenta1, edCuenta2, edCuenta3, edSufijo}) e->installEventFilter(this);
    // A new account's suffix is completed to three characters.
    connect(edSufijo, &QLineEdit::editingFinished, this, [this] {
        if (qryDatos->estado() != DatasetEditable::Estado::Insertando) return;
        const QString s = qryDatos->valor("SUFIJO").toString().trimmed();
        // Only a non-empty value shorter than three is padded: "12" goes to the padding, while ""
        // and "ABC" stay as typed.
        if (!s.isEmpty() && s.size() < 3) {
            qryDatos->setValor("SUFIJO", RellenarIzquierdaIban(s, 3, '0'));
            // The value is set on the dataset, so the bound edits are refreshed to show it.
            dsDatos->refrescar();
        }
    });
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmCuentasCli::AceptarClick);
    connect(btnCalculoIban, &QPushButton::clicked, this, &TfrmCuentasCli::CalcularIban);
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        // Cancelar leaves aceptado false, which DameCuenta reads as not accepted.
        aceptado = false;
        close();
    });
    connect(btnCambiarComunidad, &QPushButton::clicked, this, [this] {
        if (const std::optional<int> codigo = BuscarCodigoComunidad()) AbrirComunidad(*codigo);
    });
    connect(grCuentas, &QTableView::doubleClicked, this, [this] { pcCuentas->setCurrentIndex(1); });
    connect(grCuentas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { if (i.isValid() && i.row() != qryDatos->fila()) qryDatos->irA(i.row()); });
    connect(qryDatos, &DatasetEditable::filaCambiada, this, [this](int f) {
        if (f >= 0) grCuentas->selectRow(f);
        Estado();
    });
    connect(qryDatos, &DatasetEditable::estadoCambiado, this, &TfrmCuentasCli::Estado);
    connect(qryDatos, &DatasetEditable::datosCambiados, this, &TfrmCuentasCli::Estado);
    // Leaving the page while an account is being typed is refused.
    connect(pcCuentas, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 0 && EnEdicion()) pcCuentas->setCurrentIndex(1);
    });
}

bool TfrmCuentasCli::eventFilter(QObject* o, QEvent* e) {
    const bool numero = o == edBanco || o == edSucursal || o == edCuenta1 || o == edCuenta2 || o == edCuenta3;
    if (e->type() == QEvent::KeyPress && (numero || o == edSufijo)) {
        const QString t = static_cast<QKeyEvent*>(e)->text();
        // Only printable keys are checked, so Backspace, Delete, arrows and shortcuts are never
        // swallowed here.
        if (!t.isEmpty() && t.at(0).isPrint()) {
            const QChar c = t.at(0);
            const bool sufijo = o == edSufijo;
            const bool espanola = edIban->text().trimmed().toUpper().startsWith("ES");
            // In the suffix only digits and ASCII letters pass, so 'ñ' (code above 127) is
            // refused. In the number parts a non-digit is refused only when the IBAN field starts
            // with "ES" in any case: with "FR76" a letter in edBanco goes through, with "es12" it
            // is swallowed.
            if ((sufijo && !(c.isDigit() || (c.unicode() < 128 && c.isLetter()))) || (!sufijo && espanola && !c.isDigit()))
                return true;
        }
    }
    return TfrmHijoM::eventFilter(o, e);
}

void TfrmCuentasCli::AbrirComunidad(int codigo) {
    comunidad = codigo;
    CodigoComunidadActual = QString::number(codigo);
    // Closed before rebinding so AbrirDatos reopens with the new parameter.
    qryDatos->close();
    qryDatos->bind("CODCOMUNIDAD", codigo);
    AbrirDatos();
    setWindowTitle("Cuentas comunidad " + DameNombreComunidad(codigo));
    Estado();
}

void TfrmCuentasCli::Estado() {
    const auto e = qryDatos->estado();
    const bool insertando = e == DatasetEditable::Estado::Insertando;
    const bool editando = EnEdicion();
    edSaldo->setReadOnly(!insertando);
    lbFechaInicio->setVisible(insertando);
    edFechaInicio->setVisible(insertando);
    // While inserting or editing, the list tab and both closing buttons are disabled, so the row
    // must be saved or cancelled before leaving it.
    pcCuentas->setTabEnabled(0, !editando);
    btnAceptar->setEnabled(!editando);
    btnCancelar->setEnabled(!editando);
    // The BIC is looked up from the trimmed bank code on every call, and emptied when no row is
    // current.
    edBic->setText(qryDatos->activo() && qryDatos->fila() >= 0 ? DameBic(qryDatos->valor("BANCO").toString().trimmed())
                                                               : QString());
}

void TfrmCuentasCli::NuevaFila(DatasetEditable& ds) {
    nueva_ = true;
    // ValoresNuevaCuenta fills the defaults from comunidad, so AbrirComunidad must already have
    // set it.
    ValoresNuevaCuenta(ds, comunidad, QDate::currentDate());
}

void TfrmCuentasCli::DespuesDeInsertar() {
    pcCuentas->setCurrentIndex(1);
    edIban->setFocus();
}

QVector<ErrorCampo> TfrmCuentasCli::Comprobar() {
    // The detail page is shown first so the field a failure points at can be seen.
    pcCuentas->setCurrentIndex(1);
    QString aviso;
    const auto f = ValidarCuentaComunidad(*qryDatos, RegionEmpresa.Pais, &aviso);
    // A warning does not stop the save; only a returned failure does, and it goes back as one
    // error of kind tmError.
    if (!aviso.isEmpty()) MostrarMensaje(aviso, tmInformacion, bmOk);
    if (f) return {ErrorCampo{f->campo, f->texto, tmError}};
    return {};
}

void TfrmCuentasCli::AntesDeGrabar() {
    const bool nueva = qryDatos->estado() == DatasetEditable::Estado::Insertando;
    PrepararGrabacionCuenta(*qryDatos, nueva);
    if (nueva) {
        // Generator values are not rolled back, so a save that fails afterwards leaves a gap in
        // the codes.
        auto q = dm->NuevaConsulta("SELECT NEXT VALUE FOR GEN_CUENTASCLI FROM RDB$DATABASE");
        q->abrirPrimera();
        qryDatos->setValor("CODIGO", q->campo(0).asInt());
    }
}

void TfrmCuentasCli::bDeleteClick() {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    // An account with movements is refused with an information message before the base delete
    // runs.
    if (CuentaConMovimientos(qryDatos->valor("CODIGO").toInt())) {
        MostrarMensaje(T(TextosCuentas::kConMovimientos), tmInformacion, bmOk);
        return;
    }
    TfrmHijoM::bDeleteClick();
}

void TfrmCuentasCli::AceptarClick() {
    QString aviso;
    // The same validation as Comprobar, but here the failure is shown and its field focused, since
    // nothing is saved.
    const auto f = ValidarCuentaComunidad(*qryDatos, RegionEmpresa.Pais, &aviso);
    if (!aviso.isEmpty()) MostrarMensaje(aviso, tmInformacion, bmOk);
    if (f) {
        MostrarMensaje(f->texto, tmError, bmOk);
        EnfocarCampo(f->campo);
        return;
    }
    // The padding of the check is not a change of the user's.
    if (qryDatos->estado() == DatasetEditable::Estado::Editando) qryDatos->cancelar();
    aceptado = true;
    close();
}

void TfrmCuentasCli::CalcularIban() {
    if (!qryDatos->activo()) return;
    QString iban, banco, sucursal, dc, cuenta;
    bool aceptada = false;
    // Nothing is written unless the dialog reports acceptance, and only onto an existing row.
    AbrirCalculoIban(iban, banco, sucursal, dc, cuenta, aceptada, this);
    if (!aceptada) return;
    if (qryDatos->fila() < 0) return;
    if (!EnEdicion()) qryDatos->editar();
    // The check digits and account number are joined and cut into three groups of four: dc "12"
    // and cuenta "3456789012" give "1234", "5678" and "9012".
    const QString numero = dc + cuenta;
    qryDatos->setValor("IBAN", iban);
    qryDatos->setValor("BANCO", banco);
    qryDatos->setValor("SUCURSAL", sucursal);
    qryDatos->setValor("CUENTA1", numero.mid(0, 4));
    qryDatos->setValor("CUENTA2", numero.mid(4, 4));
    qryDatos->setValor("CUENTA3", numero.mid(8, 4));
    // The refresh shows the values in the bound edits; Estado then locks the list and buttons for
    // the edit in progress and updates the BIC.
    dsDatos->refrescar();
    Estado();
}

Entradas::CuentaElegida TfrmCuentasCli::DameCuenta(int comunidad) {
    auto* w = new TfrmCuentasCli;
    Entradas::CuentaElegida r;
    // A failing open deletes the window and returns the default result without showing anything.
    try {
        w->AbrirComunidad(comunidad);
    } catch (const ErrorBD& e) {
        delete w;
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return r;
    }
    w->btnCambiarComunidad->hide();
    w->Ejecutar();
    if (w->qryDatos->activo() && w->qryDatos->fila() >= 0) r.codigo = w->qryDatos->valor("CODIGO").toString();
    // Acceptance needs the flag from AceptarClick and at least one row, so an empty community is
    // never accepted.
    r.aceptado = w->aceptado && w->qryDatos->activo() && !w->qryDatos->vacio();
    w->qryDatos->close();
    delete w;
    return r;
}

void AbrirCuentasComunidad() {
    auto* w = new TfrmCuentasCli;
    // For upkeep only: without Aceptar, the window is closed through the Cancelar handler, now
    // titled "Cerrar".
    w->btnAceptar->hide();
    w->btnCancelar->setText("&Cerrar");
    TfrmEditorRegistros::AbrirModal(w, [w] { w->AbrirComunidad(CodigoComunidadActual.toInt()); });
}
