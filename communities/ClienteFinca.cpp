#include "ClienteFinca.h"
#include "ComunVentanas.h"
#include "ComunComunidades.h"
#include "DatasetEditable.h"
#include "ErrorBD.h"
#include "ModeloDataset.h"
#include "ReglasClienteFinca.h"
#include "ValidarNif.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uMunicipios.h"
#include "ucalculoIBAN.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// The backspace key empties the owner of the property.
class VaciarConRetroceso : public QObject {
public:
    VaciarConRetroceso(QComboBox* cb, DatasetEditable& ds) : QObject(cb), ds_(ds) { cb->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Backspace) return false;
        if (ds_.activo() && ds_.fila() >= 0) {
            ds_.setValor("CODCLIENTE", QVariant());
            static_cast<QComboBox*>(o)->setCurrentIndex(-1);
        }
        return true;
    }

private:
    DatasetEditable& ds_;
};
}

TfrmClienteFinca::TfrmClienteFinca(QWidget* parent) : TfrmHijoM(parent) {
    setObjectName("frmClienteFinca");
    setWindowTitle(T(TextosClienteFinca::kTitulo));
    // Properties are made and removed in the division, not here.
    for (QAction* a : {btnInsert, btnDelete, bBuscar, bimprimir}) a->setVisible(false);

    qryDatos->setSelectSql(SqlClienteFinca::kSelect);
    qryDatos->setModifySql(SqlClienteFinca::kModify);
    qryDatos->setCampoClave("CODIGO");

    PageControl1 = PaginasDatosYLista(Panel3, "Datos", tsDatos, "tsInmuebles", "Inmuebles de la comunidad", tsInmuebles);

    auto* ld = new QVBoxLayout(tsDatos);
    auto* cab = new QFormLayout;
    edCodigoFinca = new QLineEdit(tsDatos);
    edCodigoFinca->setObjectName("edCodigoFinca");
    edCodigoFinca->setReadOnly(true);
    EnlazarEntero(edCodigoFinca, *qryDatos, "CODIGOFINCA");
    edDepartamento = new QLineEdit(tsDatos);
    edDepartamento->setObjectName("edDepartamento");
    edDepartamento->setReadOnly(true);
    dsDatos->texto(edDepartamento, "DEPARTAMENTO");
    cbPropietario = new QComboBox(tsDatos);
    cbPropietario->setObjectName("cbPropietario");
    enlacePropietario_ = new EnlaceLista(cbPropietario, *qryDatos, "CODCLIENTE");
    new VaciarConRetroceso(cbPropietario, *qryDatos);
    cab->addRow("Codigo", edCodigoFinca);
    cab->addRow("Propiedad", edDepartamento);
    cab->addRow("Propietario", cbPropietario);
    ld->addLayout(cab);

    using C = EnlaceCampos::Caso;
    auto persona = [this](QGroupBox* gb, const QString& p, bool conCuenta) {
        auto* g = new QGridLayout(gb);
        const struct {
            const char* campo;
            const char* titulo;
            int largo;
            int fila, col;
        } campos[] = {{"APEYNOM", "Apellidos y Nombre", 50, 0, 0}, {"NIF", "Nif", 10, 0, 2},
                      {"DIRSIGLA", "Tipo via", 2, 1, 0},            {"DIR", "Nombre de la calle", 30, 1, 2},
                      {"DIRNUM", "Num.", 4, 2, 0},                 {"DIRPISO", "Planta", 4, 2, 2},
                      {"DIRLETRA", "Puerta", 4, 2, 4},             {"POB", "Municipio", 30, 3, 0},
                      {"CP", "C.P.", EmpresaEspanola() ? 5 : 8, 3, 2}, {"PROVINCIA", "Provincia", 35, 4, 0},
                      {"PAIS", "País", 60, 4, 2},                  {"TEL", "Teléfono", 25, 5, 0}};
        for (const auto& c : campos) {
            auto* e = new QLineEdit(gb);
            e->setObjectName("ed" + p + c.campo);
            e->setMaxLength(c.largo);
            dsDatos->texto(e, p + c.campo, QString(c.campo) == "CP" || QString(c.campo) == "TEL" ? C::Tal : C::Mayusculas);
            g->addWidget(new QLabel(T(c.titulo), gb), c.fila, c.col);
            g->addWidget(e, c.fila, c.col + 1);
            if (QString(c.campo) == "CP")
                new FiltroTeclas(e, [](const QString&, QChar k) { return FiltrarTeclaCodigoPostal(k, EmpresaEspanola()); });
        }
        auto* copiar = new QPushButton(T("Dirección de la comunidad"), gb);
        copiar->setObjectName("btnDireccion" + p);
        auto* municipio = new QPushButton("Municipio...", gb);
        municipio->setObjectName("btnMunicipio" + p);
        g->addWidget(copiar, 1, 4);
        g->addWidget(municipio, 3, 4);
        connect(copiar, &QPushButton::clicked, this, [this, p] { CopiarDireccion(p); });
        connect(municipio, &QPushButton::clicked, this, [this, p] {
            QString provincia, pob, pais;
            BuscarMunicipio(provincia, pob, pais);
            PonerMunicipio(p, provincia, pob);
        });
        if (!conCuenta) return;
        pnBancoInquilino = new QWidget(gb);
        pnBancoInquilino->setObjectName("pnBancoInquilino");
        auto* h = new QHBoxLayout(pnBancoInquilino);
        h->addWidget(new QLabel("Cuenta bancaria en formato IBAN", pnBancoInquilino));
        const struct {
            const char* campo;
            int largo;
        } cuenta[] = {{"IBAN", 4}, {"BANCO", 4}, {"SUCURSAL", 4}, {"CUENTA1", 4}, {"CUENTA2", 4}, {"CUENTA3", 10}};
        for (const auto& c : cuenta) {
            auto* e = new QLineEdit(pnBancoInquilino);
            e->setObjectName("ed" + p + c.campo);
            e->setMaxLength(c.largo);
            dsDatos->texto(e, p + c.campo, C::Mayusculas);
            h->addWidget(e);
            if (QString(c.campo) != "IBAN")
                new FiltroTeclas(e, [this](const QString&, QChar k) {
                    return FiltrarTeclaCuenta(edicion("INQ_IBAN")->text(), k);
                });
        }
        btnIbanInquilino = new QPushButton("Calcular iban", pnBancoInquilino);
        btnIbanInquilino->setObjectName("btnIbanInquilino");
        h->addWidget(btnIbanInquilino);
        g->addWidget(pnBancoInquilino, 6, 0, 1, 6);
        connect(btnIbanInquilino, &QPushButton::clicked, this, [this] {
            QString iban, banco, sucursal, dc, cuenta;
            bool aceptada = false;
            AbrirCalculoIban(iban, banco, sucursal, dc, cuenta, aceptada, this);
            if (aceptada) PonerCuentaInquilino(iban, banco, sucursal, dc, cuenta);
        });
    };

    cbInquilino = new QCheckBox("Tiene Inquilino", tsDatos);
    cbInquilino->setObjectName("cbInquilino");
    cbFacturaInquilino = dsDatos->casilla(
        new QCheckBox(T("La facturación de la comunidad se realiza a nombre del inquilino"), tsDatos), "FACTURAINQUILINO");
    cbFacturaInquilino->setObjectName("cbFacturaInquilino");
    cbFacturaConsumo = dsDatos->casilla(
        new QCheckBox(T("La facturación de los consumos se realiza a nombre del inquilino"), tsDatos),
        "FACTURAINQUILINOCONSUMO");
    cbFacturaConsumo->setObjectName("cbFacturaConsumo");
    gbInquilino = new QGroupBox("Inquilino", tsDatos);
    gbInquilino->setObjectName("gbInquilino");
    persona(gbInquilino, "INQ_", true);
    cbRepresentante = new QCheckBox("Tiene Representante en las asambleas", tsDatos);
    cbRepresentante->setObjectName("cbRepresentante");
    gbRepresentante = new QGroupBox("Representante para las asambleas", tsDatos);
    gbRepresentante->setObjectName("gbRepresentante");
    persona(gbRepresentante, "REP_", false);
    for (QWidget* w : {static_cast<QWidget*>(cbInquilino), static_cast<QWidget*>(cbFacturaInquilino),
                       static_cast<QWidget*>(cbFacturaConsumo), static_cast<QWidget*>(gbInquilino),
                       static_cast<QWidget*>(cbRepresentante), static_cast<QWidget*>(gbRepresentante)})
        ld->addWidget(w);
    ld->addStretch();
    btnDireccionInquilino = findChild<QPushButton*>("btnDireccionINQ_");
    btnDireccionRepresentante = findChild<QPushButton*>("btnDireccionREP_");
    btnMunicipioInquilino = findChild<QPushButton*>("btnMunicipioINQ_");
    btnMunicipioRepresentante = findChild<QPushButton*>("btnMunicipioREP_");

    auto* lg = new QVBoxLayout(tsInmuebles);
    cxGrid1 = new QTableView(tsInmuebles);
    cxGrid1->setObjectName("cxGrid1");
    lg->addWidget(cxGrid1);
    auto* m = RejillaDeDataset(cxGrid1, *qryDatos, [this] { return !EnEdicion(); }, PageControl1, tsDatos);
    m->agregarColumna("CODIGOFINCA", "Codigo", ModeloDataset::Tipo::Entero, true);
    m->agregarColumna("DEPARTAMENTO", "Propiedad", ModeloDataset::Tipo::Texto, true);
    m->agregarColumna("NOMREPROPIETARIO", "Propietario", ModeloDataset::Tipo::Texto, true);
    m->agregarColumna("INQ_APEYNOM", "Inquilino", ModeloDataset::Tipo::Texto, true);
    m->agregarColumna("REP_APEYNOM", "Representante", ModeloDataset::Tipo::Texto, true);
    ProtegerPaginas(PageControl1, [this] { return !EnEdicion(); });

    connect(cbInquilino, &QCheckBox::clicked, this, &TfrmClienteFinca::MarcarInquilino);
    connect(cbRepresentante, &QCheckBox::clicked, this, &TfrmClienteFinca::MarcarRepresentante);
    // The tenant's identifier takes its control character when the street type is left.
    connect(edicion("INQ_DIRSIGLA"), &QLineEdit::editingFinished, this, [this] {
        const auto e = qryDatos->estado();
        const QString nif = qryDatos->fila() >= 0 ? qryDatos->valor("INQ_NIF").toString().trimmed() : QString();
        if (nif.isEmpty() || (e != DatasetEditable::Estado::Editando && e != DatasetEditable::Estado::Insertando)) return;
        qryDatos->setValor("INQ_NIF", ValidarNif(nif, RegionEmpresa.Pais).Relleno2);
        dsDatos->refrescar();
    });
    connect(edicion("INQ_IBAN"), &QLineEdit::editingFinished, this, [this] {
        edicion("INQ_CUENTA3")->setMaxLength(edicion("INQ_IBAN")->text().trimmed().toUpper().startsWith("ES") ? 4 : 10);
    });
    for (auto senal : {&DatasetEditable::estadoCambiado, &DatasetEditable::datosCambiados})
        connect(qryDatos, senal, this, &TfrmClienteFinca::SeguirCasillas);
    connect(qryDatos, &DatasetEditable::filaCambiada, this, &TfrmClienteFinca::SeguirCasillas);
}

QLineEdit* TfrmClienteFinca::edicion(const QString& campo) const { return findChild<QLineEdit*>("ed" + campo); }

void TfrmClienteFinca::AbrirComunidad(int comunidad) {
    comunidad_ = comunidad;
    cbPropietario->clear();
    auto q = dm->NuevaConsulta(SqlClienteFinca::kPropietarios);
    q->bind("CODCOMUNIDAD", comunidad);
    q->open();
    while (q->next()) cbPropietario->addItem(q->campo("APEYNOM").asString(), q->campo("CODIGO").asInt());
    qryDatos->close();
    qryDatos->bind("CODIGO", comunidad);
    AbrirDatos();
    pnBancoInquilino->setVisible(EmpresaEspanola());
    enlacePropietario_->refrescar();
    SeguirCasillas();
}

void TfrmClienteFinca::SeguirCasillas() {
    const bool hay = qryDatos->activo() && qryDatos->fila() >= 0;
    const bool inquilino = hay && qryDatos->valor("TIENEINQUILINO").toString() == "S";
    const bool representante = hay && qryDatos->valor("TIENEREPRESENTANTE").toString() == "S";
    cbInquilino->setChecked(inquilino);
    cbRepresentante->setChecked(representante);
    for (QWidget* w : {static_cast<QWidget*>(gbInquilino), static_cast<QWidget*>(cbFacturaInquilino),
                       static_cast<QWidget*>(cbFacturaConsumo)})
        w->setEnabled(inquilino);
    if (!inquilino) cbFacturaInquilino->setChecked(false);
    gbRepresentante->setEnabled(representante);
}

void TfrmClienteFinca::MarcarInquilino(bool tiene) {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    ::MarcarInquilino(*qryDatos, tiene);
    dsDatos->refrescar();
    SeguirCasillas();
}

void TfrmClienteFinca::MarcarRepresentante(bool tiene) {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    ::MarcarRepresentante(*qryDatos, tiene);
    dsDatos->refrescar();
    SeguirCasillas();
}

void TfrmClienteFinca::CopiarDireccion(const QString& prefijo) {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    CopiarDireccionComunidad(*qryDatos, prefijo);
    dsDatos->refrescar();
}

void TfrmClienteFinca::PonerMunicipio(const QString& prefijo, const QString& provincia, const QString& municipio) {
    if (provincia.isEmpty() || !qryDatos->activo() || qryDatos->fila() < 0) return;
    qryDatos->setValor(prefijo + "PROVINCIA", provincia);
    qryDatos->setValor(prefijo + "POB", municipio);
    qryDatos->setValor(prefijo + "PAIS", T(TextosPropietarios::kEspana));
    dsDatos->refrescar();
    if (QLineEdit* cp = edicion(prefijo + "CP"); cp && cp->isEnabled()) cp->setFocus(Qt::OtherFocusReason);
}

void TfrmClienteFinca::PonerCuentaInquilino(const QString& iban, const QString& banco, const QString& sucursal,
                                            const QString& dc, const QString& cuenta) {
    if (!qryDatos->activo() || qryDatos->fila() < 0) return;
    const QString t = dc + cuenta;
    qryDatos->setValor("INQ_IBAN", iban);
    qryDatos->setValor("INQ_BANCO", banco);
    qryDatos->setValor("INQ_SUCURSAL", sucursal);
    qryDatos->setValor("INQ_CUENTA1", t.mid(0, 4));
    qryDatos->setValor("INQ_CUENTA2", t.mid(4, 4));
    qryDatos->setValor("INQ_CUENTA3", t.mid(8, 4));
    dsDatos->refrescar();
}

void TfrmClienteFinca::bPostClick() {
    if (!qryDatos->activo() || !EnEdicion()) return;
    PageControl1->setCurrentWidget(tsDatos);
    ConfirmarEdicionEnCurso();
    if (auto f = ValidarInquilinoRepresentante(*qryDatos, RegionEmpresa.Pais)) {
        dsDatos->refrescar();
        MostrarMensaje(f->texto, tmError, bmOk);
        EnfocarCampo(f->campo);
        return;
    }
    dsDatos->refrescar();
    if (MostrarMensaje(T(TextosClienteFinca::kGrabar), tmConfirmacion, bmSi | bmNo) != mrSi) return;
    try {
        GrabarPropiedadPropietario(*qryDatos, dm->datos, dm->transacion);
    } catch (const ErrorBD& e) {
        if (qryDatos->estado() == DatasetEditable::Estado::Navegando && qryDatos->fila() >= 0) qryDatos->editar();
        ActualizarBotones();
        MostrarMensaje(T(TextosEditor::kErrorGrabar) + e.mensaje(), tmError, bmOk);
        return;
    }
    dsDatos->refrescar();
    ActualizarBotones();
}

void AbrirClienteFincaDe(int comunidad, const QString& titulo) {
    auto* w = new TfrmClienteFinca;
    try {
        w->AbrirComunidad(comunidad);
    } catch (const ErrorBD& e) {
        delete w;
        MostrarMensaje(e.mensaje(), tmError, bmOk);
        return;
    }
    w->setWindowTitle(titulo);
    w->Ejecutar();
    w->qryDatos->close();
    delete w;
}
