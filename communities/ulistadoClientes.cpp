/*
 * Builds and prints the owners listing. The dialog collects a name range of communities and a sort
 * order. ConsultaListadoPropietarios turns these, or a single community code, into SQL with named
 * parameters. imprimir runs that SQL, copies the rows into a report table and hands it to the
 * print window as the dataset "fsDatosCliente". AbrirListadoPropietariosComunidad never runs the
 * dialog's event loop: it sets codcomunidad, clears visible and calls imprimir directly, so the
 * listing is filtered by that one community instead of the range.
 */
#include "ulistadoClientes.h"
#include "ComunVentanas.h"
#include "FuenteInforme.h"
#include "moduloDatos.h"
#include "uBuscaComu.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "utiles.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// The statement ends with a space after its last condition, so the "AND ..." clause added by
// ConsultaListadoPropietarios attaches to it directly.
const char* kSelect =
    " SELECT co.codigo as codcomunidad, CO.nombre, cli.codigo, cli.codigocliente, CLI.APEYNOM, CLI.TEL, "
    "CLI.MAIL, CLI.DIRSIGLA, CLI.DIR, CLI.DIRNUM, CLI.DIRPISO, CLI.DIRLETRA, CLI.POB, CLI.CP, CLI.NIF, CLI.FAX "
    "FROM CLIENTES CLI, COMUNIDAD CO WHERE CLI.CODCOMUNIDAD = CO.CODIGO AND CO.ACTIVA ='S' ";
// The community's code keeps two communities of the same name in groups of their own.
const char* kPorNombre = " ORDER BY CO.NOMBRE, CO.CODIGO, CLI.APEYNOM";
// Both orders begin with community name and code, so the report always groups by community; only
// the order of owners inside a group differs.
const char* kPorCodigo = " ORDER BY CO.NOMBRE, CO.CODIGO, CLI.CODIGOCLIENTE";
// The edit boxes and the range condition share this width, so what the user can type and what is
// compared agree.
constexpr int kAnchoNombre = 40;
}  // namespace

ConsultaListado ConsultaListadoPropietarios(const QString& desde, const QString& hasta, int comunidad,
                                             bool porNombre) {
    ConsultaListado c;
    c.sql = kSelect;
    // A code above 0 overrides desde and hasta completely. For example, comunidad 7 appends "AND
    // CO.CODIGO = :CODCOMUNIDAD" and binds 7, and the names are never read.
    if (comunidad > 0) {
        c.sql += "AND CO.CODIGO = :CODCOMUNIDAD";
        c.parametros << qMakePair(QString("CODCOMUNIDAD"), QVariant(comunidad));
    } else {
        const RangoNombres r = CondicionRangoNombres("CO.NOMBRE", desde, hasta, kAnchoNombre);
        c.sql += "AND " + r.condicion;
        // The range condition carries its own parameters; each one's value is wrapped in a
        // QVariant to fit ConsultaListado.
        for (const auto& p : r.parametros) c.parametros << qMakePair(p.first, QVariant(p.second));
    }
    c.sql += porNombre ? kPorNombre : kPorCodigo;
    return c;
}

TfrmListadoCliente::TfrmListadoCliente(QWidget* parent) : QDialog(parent) {
    setObjectName("frmListadoCliente");
    setWindowTitle("Informe de Propietarios");
    auto* l = new QVBoxLayout(this);
    auto* filtro = new QGroupBox("Filtrar por", this);
    auto* f = new QFormLayout(filtro);
    auto fila = [&](QLineEdit*& ed, QPushButton*& b, const char* nombre, const char* texto) {
        ed = new QLineEdit(filtro);
        ed->setObjectName(nombre);
        ed->setMaxLength(kAnchoNombre);
        ed->setValidator(new ValidadorMayusculas(ed));
        b = new QPushButton("...", filtro);
        auto* h = new QHBoxLayout;
        h->addWidget(ed, 1);
        h->addWidget(b);
        f->addRow(texto, h);
        connect(b, &QPushButton::clicked, this, [ed] {
            const QString nombre = BuscarNombreComunidad();
            if (!nombre.isEmpty()) ed->setText(nombre);
        });
    };
    fila(edDesde, btnDesde, "edDesde", "Desde la comunidad");
    fila(edHasta, btnHasta, "edHasta", "Hasta la comunidad");
    l->addWidget(filtro);
    auto* orden = new QGroupBox("Ordenar por", this);
    auto* o = new QVBoxLayout(orden);
    rbApellidos = new QRadioButton("Apellidos y nombre", orden);
    rbCodigo = new QRadioButton(T("Código"), orden);
    // The default order is by owner name, which selects kPorNombre.
    rbApellidos->setChecked(true);
    o->addWidget(rbApellidos);
    o->addWidget(rbCodigo);
    l->addWidget(orden);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    btnImprimir = new QPushButton("&Imprimir", this);
    btnCerrar = new QPushButton("&Cerrar", this);
    botones->addWidget(btnImprimir);
    botones->addWidget(btnCerrar);
    l->addLayout(botones);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmListadoCliente::imprimir);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    edDesde->setFocus();
}

bool TfrmListadoCliente::imprimir() {
    // While visible is true, the community code is ignored and the name range applies.
    // AbrirListadoPropietariosComunidad clears it to filter by codcomunidad.
    const ConsultaListado c = ConsultaListadoPropietarios(edDesde->text(), edHasta->text(), visible ? 0 : codcomunidad,
                                                          rbApellidos->isChecked());
    std::shared_ptr<TablaInforme> filas;
    // If Proteger reports a failure, imprimir returns false without the no-rows message.
    if (!Proteger([&] {
            auto q = dm->NuevaConsulta(c.sql);
            for (const auto& p : c.parametros) q->bind(p.first, p.second);
            FuenteConsulta fuente(*q);
            // The rows are copied out while the query still exists, so the report no longer
            // depends on q after this block.
            filas = TablaInforme::copiar(fuente);
        }))
        return false;
    // An empty result shows kSinRegistros and opens no print window.
    if (filas->numFilas() == 0) {
        MostrarMensaje(T(kSinRegistros), tmConfirmacion, bmOk);
        return false;
    }
    TfrmImprimir imp;
    imp.Publicar("fsDatosCliente", filas);
    return imp.Mostrar("\\informes\\clientes.fr3", this);
}

void AbrirListadoPropietarios() {
    TfrmListadoCliente w;
    w.exec();
}

void AbrirListadoPropietariosComunidad(int comunidad) {
    TfrmListadoCliente w;
    // Both fields must be set before imprimir, because imprimir reads them to build the statement.
    w.codcomunidad = comunidad;
    w.visible = false;
    w.imprimir();
}
