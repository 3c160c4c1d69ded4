#include "uEntregas.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "ModeloConsulta.h"
#include "ReglasCobros.h"
#include "moduloDatos.h"
#include "uEntregasAutomaticas.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "utiles.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr const char* kLista =
    "SELECT E.*, C.APEYNOM AS NOMBREPROPIETARIO FROM COMPENSACIONES E LEFT JOIN CLIENTES C ON C.CODIGO = "
    "E.CODPROPIETARIO WHERE E.CODCOMUNIDAD = :COM AND (E.SALDO > 0 OR EXISTS (SELECT 1 FROM COMPENSACIONES_DETALLE D "
    "JOIN VOLUNTA V ON V.CODRECAUDACION = D.CODRECAUDACION WHERE D.CODCOMPENSACION = E.CODIGO)) "
    "ORDER BY C.APEYNOM, E.FECHAENTREGA, E.CODIGO";
constexpr const char* kDetalle =
    "SELECT V.REFRECIBO, V.FECHAEMISION, V.DEPARTAMENTO, V.EUROIMPORTE, D.IMPORTECOMPENSADO, V.AEUROIMPORTE "
    "FROM COMPENSACIONES_DETALLE D JOIN VOLUNTA V ON V.CODRECAUDACION = D.CODRECAUDACION "
    "WHERE D.CODCOMPENSACION = :E ORDER BY V.FECHAEMISION";
}

TfrmEntregas::TfrmEntregas(int comunidad, QWidget* parent) : QDialog(parent), comunidadseleccionada(comunidad) {
    setWindowTitle("Entregas a cuenta " + DameNombreComunidad(comunidad));
    qryDatos = new ModeloConsulta(dm->datos, dm->transacion, this);
    qryDatos->setSql(kLista);
    qryDatos->colorFila = [](const ModeloConsulta& m, int fila) {
        return m.valor(fila, "DESACTIVADA").toString() == "S" ? QColor(Qt::red) : QColor();
    };
    qryDetalle = new ModeloConsulta(dm->datos, dm->transacion, this);
    qryDetalle->setSql(kDetalle);
    rejilla = new QTableView(this);
    rejilla->setModel(qryDatos);
    rejilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rejillaDetalle = new QTableView(this);
    rejillaDetalle->setModel(qryDetalle);
    cmbPropietario = new QComboBox(this);
    cmbPropiedad = new QComboBox(this);
    cmbCuentaBancaria = new QComboBox(this);
    edtFecha = new QLineEdit(this);
    edtImporte = new QLineEdit(this);
    edtCuenta = new QLineEdit(this);
    edtCuenta->setMaxLength(7);
    auto* btnCuenta = new QPushButton("...", this);
    edtComentario = new QLineEdit(this);
    edtComentario->setMaxLength(40);
    chkDesactivar = new QCheckBox(this);
    lblSaldo = new QLabel(this);
    btnNuevo = new QPushButton("Nuevo", this);
    btnGrabar = new QPushButton("Grabar", this);
    btnBorrar = new QPushButton("Borrar", this);
    btnImprimir = new QPushButton("Imprimir la Entrega a cuenta", this);
    btnCerrar = new QPushButton("Cerrar", this);
    auto* f = new QFormLayout;
    f->addRow("Propietario", cmbPropietario);
    f->addRow("Propiedad", cmbPropiedad);
    f->addRow("Fecha", edtFecha);
    f->addRow("Importe", edtImporte);
    auto* fila = new QHBoxLayout;
    fila->addWidget(edtCuenta);
    fila->addWidget(btnCuenta);
    f->addRow("Cuenta contable", fila);
    f->addRow("Comentario", edtComentario);
    f->addRow("Desactivar ", chkDesactivar);
    auto* lblBanco = new QLabel("Cuenta Bancaria de Ingreso", this);
    f->addRow(lblBanco, cmbCuentaBancaria);
    f->addRow(lblSaldo);
    auto* barra = new QHBoxLayout;
    for (QPushButton* b : {btnNuevo, btnGrabar, btnBorrar, btnImprimir, btnCerrar}) barra->addWidget(b);
    auto* v = new QVBoxLayout(this);
    v->addLayout(barra);
    auto* h = new QHBoxLayout;
    h->addWidget(rejilla, 1);
    h->addLayout(f, 1);
    v->addLayout(h);
    v->addWidget(rejillaDetalle);
    if (RegionEmpresa.Pais != QString::fromUtf8("España")) {
        lblBanco->hide();
        cmbCuentaBancaria->hide();
    }
    EnlazarCuentaContable(edtCuenta, btnCuenta);
    auto q = dm->NuevaConsulta("SELECT CODIGO, APEYNOM FROM CLIENTES WHERE CODCOMUNIDAD = :C ORDER BY APEYNOM");
    q->bind("C", comunidad);
    q->open();
    cmbPropietario->addItem(QString(), 0);
    while (q->next()) cmbPropietario->addItem(q->campo(1).asString(), q->campo(0).asInt());
    auto k = dm->NuevaConsulta("SELECT CODIGO, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3 FROM "
                               "COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = :C ORDER BY CODIGO");
    k->bind("C", comunidad);
    k->open();
    cmbCuentaBancaria->addItem(QString(), 0);
    while (k->next()) {
        QStringList p;
        for (int i = 1; i <= 6; ++i) p << k->campo(i).asString().trimmed();
        cmbCuentaBancaria->addItem(p.join(' '), k->campo(0).asInt());
    }
    connect(cmbPropietario, &QComboBox::currentIndexChanged, this,
            [this] { CargarPropiedades(cmbPropietario->currentData().toInt()); });
    connect(rejilla, &QTableView::clicked, this, [this](const QModelIndex& i) { Mostrar(i.row()); });
    connect(btnNuevo, &QPushButton::clicked, this, &TfrmEntregas::Nuevo);
    connect(btnGrabar, &QPushButton::clicked, this, &TfrmEntregas::Grabar);
    connect(btnBorrar, &QPushButton::clicked, this, &TfrmEntregas::Borrar);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmEntregas::Imprimir);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::accept);
    Reabrir(0);
}

void TfrmEntregas::CargarPropiedades(int propietario) {
    cmbPropiedad->clear();
    auto q = dm->NuevaConsulta("SELECT CODIGO, DEPARTAMENTO FROM INMUEBLES WHERE CODCLIENTE = :P ORDER BY DEPARTAMENTO");
    q->bind("P", propietario);
    q->open();
    while (q->next()) cmbPropiedad->addItem(q->campo(1).asString(), q->campo(0).asInt());
}

void TfrmEntregas::Reabrir(int codigo) {
    qryDatos->bind("COM", comunidadseleccionada);
    qryDatos->abrir();
    qryDatos->fetchAll();
    for (const char* c : {"CODIGO", "CODCOMUNIDAD", "CODPROPIETARIO", "CODINMUEBLE", "CUENTACONTA", "CONTABILIZAR",
                          "COMENTARIO", "CODCUENTACOBRO"})
        qryDatos->setVisible(c, false);
    qryDatos->setTitulo("NOMBREPROPIETARIO", "Propietario");
    qryDatos->setTitulo("FECHAENTREGA", "Fecha Entrega");
    qryDatos->setTitulo("IMPORTEENTREGA", "Importe Entrega");
    qryDatos->setTitulo("SALDO", "Saldo");
    qryDatos->setTitulo("DESACTIVADA", "Desactivada");
    const int fila = codigo ? qryDatos->buscarFila("CODIGO", codigo) : (qryDatos->rowCount() ? 0 : -1);
    Mostrar(fila);
    edtImporte->setReadOnly(qryDatos->rowCount() > 0);
}

void TfrmEntregas::Mostrar(int fila) {
    codigo_ = fila >= 0 ? qryDatos->valor(fila, "CODIGO").toInt() : 0;
    auto v = [&](const char* c) { return fila >= 0 ? qryDatos->valor(fila, c) : QVariant(); };
    cmbPropietario->setCurrentIndex(std::max(0, cmbPropietario->findData(v("CODPROPIETARIO").toInt())));
    cmbPropiedad->setCurrentIndex(cmbPropiedad->findData(v("CODINMUEBLE").toInt()));
    edtFecha->setText(fila >= 0 ? FormatoRegion::fecha(v("FECHAENTREGA").toDate()) : QString());
    edtImporte->setText(fila >= 0 ? FormatoRegion::importe(v("IMPORTEENTREGA").value<Money>()) : QString());
    edtCuenta->setText(v("CUENTACONTA").toString().trimmed());
    edtComentario->setText(v("COMENTARIO").toString().trimmed());
    chkDesactivar->setChecked(v("DESACTIVADA").toString() == "S");
    cmbCuentaBancaria->setCurrentIndex(std::max(0, cmbCuentaBancaria->findData(v("CODCUENTACOBRO").toInt())));
    lblSaldo->setText("Saldo " + (fila >= 0 ? FormatoRegion::importe(v("SALDO").value<Money>()) : QString()) + " " +
                      RegionEmpresa.Moneda);
    qryDetalle->bind("E", codigo_);
    qryDetalle->abrir();
    // An applied payment on account keeps its owner.
    cmbPropietario->setEnabled(qryDetalle->rowCount() == 0);
    if (fila >= 0) rejilla->selectRow(fila);
}

void TfrmEntregas::Nuevo() {
    codigo_ = 0;
    cmbPropietario->setEnabled(true);
    cmbPropietario->setCurrentIndex(0);
    edtImporte->setReadOnly(false);
    edtImporte->clear();
    edtComentario->clear();
    chkDesactivar->setChecked(false);
    edtFecha->setText(FormatoRegion::fecha(QDate::currentDate()));
    cmbCuentaBancaria->setCurrentIndex(
        std::max(0, cmbCuentaBancaria->findData(DameCuentaCobroComunidad(comunidadseleccionada))));
    cmbPropietario->setFocus();
}

void TfrmEntregas::Grabar() {
    DatosEntrega d;
    d.fechaTexto = edtFecha->text();
    d.propietario = cmbPropietario->currentData().toInt();
    d.propiedad = cmbPropiedad->currentData().toInt();
    d.comentario = edtComentario->text();
    const auto importe = FormatoRegion::leerImporte(edtImporte->text());
    d.importeVacio = !importe.has_value();
    d.importe = importe.value_or(Money());
    d.cuentaContable = edtCuenta->text();
    d.comunidad = comunidadseleccionada;
    d.cuentaBancariaVisible = !cmbCuentaBancaria->isHidden();
    d.cuentaBancaria = cmbCuentaBancaria->currentData().toInt();
    try {
        const int codigo = GrabarEntrega(d, codigo_);
        if (codigo_ > 0) {
            auto u = dm->NuevaConsulta("UPDATE COMPENSACIONES SET DESACTIVADA = :D WHERE CODIGO = :C");
            u->bind("D", chkDesactivar->isChecked() ? "S" : "N").bind("C", codigo);
            u->execute();
            dm->transacion.commitRetainingFueraDeUnidad();
        }
        Reabrir(codigo);
    } catch (const ErrorCobro& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
}

void TfrmEntregas::Borrar() {
    if (codigo_ <= 0) return;
    try {
        ComprobarBorrarEntrega(codigo_, comunidadseleccionada);
        if (MostrarMensaje(QString::fromUtf8("¿Está seguro de eliminar el registro actual?"), tmConfirmacion,
                           bmSi | bmNo) != mrSi)
            return;
        BorrarEntrega(codigo_, comunidadseleccionada);
        Reabrir(0);
    } catch (const ErrorCobro& e) {
        MostrarMensaje(e.texto(), e.tipo(), bmOk);
    } catch (const ErrorBD& e) {
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
}

void TfrmEntregas::Imprimir() {
    if (qryDatos->rowCount() == 0) return;
    TfrmImprimir imp;
    auto leer = [](const QString& sql, int codigo) {
        auto q = dm->NuevaConsulta(sql);
        q->bind("C", codigo);
        FuenteConsulta f(*q);
        return TablaInforme::copiar(f);
    };
    imp.Publicar("fsDatos", leer(QString(kLista).replace(":COM", ":C"), comunidadseleccionada));
    imp.Publicar("fscomunidad", leer("SELECT * FROM COMUNIDAD WHERE CODIGO = :C", comunidadseleccionada));
    imp.Publicar("fsinmuebleentrega",
                 leer("SELECT CODIGO, DEPARTAMENTO FROM INMUEBLES WHERE CODCLIENTE = :C ORDER BY DEPARTAMENTO",
                      cmbPropietario->currentData().toInt()));
    imp.Publicar("fscuentaentrega",
                 leer("SELECT * FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :C", cmbCuentaBancaria->currentData().toInt()));
    imp.Mostrar("\\informes\\EntregaCuenta.fr3", this);
}

void AbrirEntregasComunidad(const QString& comunidad) {
    TfrmEntregas f(comunidad.toInt());
    f.exec();
}
