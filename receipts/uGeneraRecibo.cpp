/*
 * Creates one standalone receipt for a property and then offers to settle it from the owner's
 * payments on account. Datos collects the widgets, and AceptarClick runs ValidarReciboSuelto and
 * asks for confirmation naming DestinatarioReciboSuelto. It then calls GrabarReciboSuelto, which
 * writes the batch, the VOLUNTA row and two rows per non-zero concept inside one savepoint before
 * committing. Only after that commit does CompensarConEntregas run, in a unit and commit of its
 * own. Every statement goes through dm's connection and shared transaction.
 */
#include "uGeneraRecibo.h"
#include "CampoFecha.h"
#include "AccionesRecibo.h"
#include "Conexion.h"
#include "Consulta.h"
#include "FormatoRegion.h"
#include "Permisos.h"
#include "Procedimiento.h"
#include "ReglasRemesas.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
// Every query is tied to dm's connection and shared transaction, so its writes join whatever
// savepoint is open on that transaction.
Consulta consulta(const QString& sql) { return Consulta(dm->datos, dm->transacion, sql); }

// Copies the first row's columns by position into ColInmueble slots 0 to kNumero-1, so the select
// built by SqlFilasInmueble must list its columns in the enum's order.
FilaInmueble leerInmueble(int inmueble) {
    Consulta q = consulta(SqlFilasInmueble("I.CODIGO = :I"));
    q.bind("I", inmueble);
    q.open();
    FilaInmueble f;
    if (!q.next()) throw ErrorReciboSuelto(T("La propiedad no existe o no tiene propietario"));
    for (int i = 0; i < int(ColInmueble::kNumero); ++i) f.poner(ColInmueble(i), q.campo(i).toVariant());
    return f;
}

// The tenant is billed only when both flags are exactly "S"; any other value, empty included,
// bills the owner.
bool factura(const FilaInmueble& f) {
    return f.texto(ColInmueble::TIENEINQUILINO) == "S" && f.texto(ColInmueble::FACTURAINQUILINO) == "S";
}

const char* const kCuentaSinPoner[] = {"Debe indicar la cuenta contable del primer concepto",
                                       "Debe indicar la cuenta contable del segundo concepto",
                                       "Debe indicar la cuenta contable del tercer concepto",
                                       "Debe indicar la cuenta contable del cuarto concepto"};
}  // namespace

Money DatosReciboSuelto::total() const {
    Money t;
    for (const auto& c : conceptos) t += c.importe;
    return t;
}

// Stops at the first failure, in this order: batch text, date, each amount's format, the total's
// format, a positive total, an account for every concept with text, then closed settlements. A
// closed LIQUIDACIONES row of the community whose FECHAFIN is on or after the receipt date refuses
// it: a year closed on 31/12 rejects a receipt dated 15/12.
void ValidarReciboSuelto(const DatosReciboSuelto& d) {
    if (d.textoRemesa.trimmed().isEmpty()) throw ErrorReciboSuelto(T(TextosReciboSuelto::kSinTexto));
    if (!d.fecha.isValid()) throw ErrorReciboSuelto(T(TextosReciboSuelto::kSinFecha));
    for (int i = 0; i < 4; ++i)
        if (const QString f = FormatoRegion::FalloDinero(d.conceptos[i].importe); !f.isEmpty()) throw ErrorReciboSuelto(f);
    if (const QString f = FormatoRegion::FalloDinero(d.total()); !f.isEmpty()) throw ErrorReciboSuelto(f);
    // The positive test is on the sum only: concepts of 100.00 and -30.00 give 70.00 and pass this
    // line.
    if (d.total().cents() <= 0) throw ErrorReciboSuelto(T(TextosReciboSuelto::kSinImporte));
    for (int i = 0; i < 4; ++i)
        if (!d.conceptos[i].texto.trimmed().isEmpty() && d.conceptos[i].cuenta.trimmed().isEmpty())
            throw ErrorReciboSuelto(T(kCuentaSinPoner[i]));
    Consulta q = consulta("SELECT COUNT(*) FROM LIQUIDACIONES WHERE CODCOMUNIDAD = :C AND CERRADA = 'S' "
                          "AND FECHAFIN >= :F");
    q.bind("C", d.comunidad).bind("F", d.fecha);
    if (q.abrirPrimera() && q.campo(0).asInt() > 0) throw ErrorReciboSuelto(T(TextosReciboSuelto::kCerrada));
}

QString DestinatarioReciboSuelto(int inmueble) {
    const FilaInmueble f = leerInmueble(inmueble);
    return f.texto(factura(f) ? ColInmueble::INQ_APEYNOM : ColInmueble::APEYNOM);
}

// Validates again so that callers other than the dialog get the same checks. The batch's community
// comes from the property row, not from d.comunidad.
int GrabarReciboSuelto(const DatosReciboSuelto& d) {
    ValidarReciboSuelto(d);
    const FilaInmueble f = leerInmueble(d.inmueble);
    const int comunidad = f.value(ColInmueble::CODCOMUNIDAD).toInt();
    const Money total = d.total();
    // The batch, the receipt, its lines and ACTUREMESAS all run between here and confirmar, as one
    // unit.
    GuardaSavepoint unidad(dm->transacion);
    // The owner's name and the receipt text, cut to the 50 characters edTexto allows, go to
    // CrearRemesa, and d.fecha is passed for both date arguments.
    const int remesa = CrearRemesa(comunidad, d.nombreCliente, "N", d.fecha, d.fecha, "S", "N", d.textoRemesa.left(50));
    const ReciboPrevisto previsto{factura(f) ? Destinatario::Inquilino : Destinatario::Propietario, {}, {}};
    const ValoresVolunta p =
        ParametrosVolunta(f, previsto, DatosEmision{remesa, f.value(ColInmueble::CODCUENTACOBRO).toInt(), d.fecha, d.fecha});
    Procedimiento clave(dm->datos, dm->transacion, "CODRECAUDACION");
    clave.ejecutar();
    const int recibo = clave.salida(0).asInt();
    // Each name is both the VOLUNTA column and the key read from p, so a column added here needs
    // ParametrosVolunta to supply a value under the same name.
    static const QStringList columnas = {
        "CODCLIENTE", "APEYNOM", "NIF", "DIRSIGLA", "DIR", "DIRNUM", "DIRPISO", "DIRLETRA", "PAIS", "PROVINCIA",
        "POBLACION", "CODPOSTAL", "CODCOMUNIDAD", "DEPARTAMENTO", "CODCUENTACOBRO", "BANCO", "SUCURSAL", "DC",
        "CUENTA", "TITULAR", "REFDOMICI", "DCREFDOMI", "FECHAEMISION", "FECHACARGO", "CODREMESAS", "MESEMISION",
        "ANOEMISION", "DESCOMUNIDAD", "CUENTA_AMERICA", "IBAN", "CUENTA1", "CUENTA2", "CUENTA3"};
    QStringList marcas;
    for (const QString& c : columnas) marcas << ":" + c;
    // EUROPRINCIPAL and EUROIMPORTE both take the total through the single :TOTAL marker, and
    // EUROIVA is 0.
    Consulta v = consulta("INSERT INTO VOLUNTA (CODRECAUDACION, EUROPRINCIPAL, EUROIVA, EUROIMPORTE, " +
                          columnas.join(", ") + ") VALUES (:CODRECAUDACION, :TOTAL, 0, :TOTAL, " + marcas.join(", ") +
                          ")");
    v.bind("CODRECAUDACION", recibo).bind("TOTAL", QVariant::fromValue(total));
    for (const QString& c : columnas) v.bind(c, p.value(c));
    v.execute();
    // Concepts with a zero amount write nothing, and that includes any amount Datos could not
    // read. Each other concept gets a fresh CODTRIVAR_R shared by its ATRIVAR_R and ATRIVAR_GASTOS
    // rows. CODGASTO keeps the concept's position, so amounts in concepts 1 and 3 give CODGASTO 1
    // and 3.
    for (int i = 0; i < 4; ++i) {
        const ConceptoSuelto& c = d.conceptos[i];
        if (c.importe.isZero()) continue;
        Procedimiento k(dm->datos, dm->transacion, "CODTRIVAR_R");
        k.ejecutar();
        const int linea = k.salida(0).asInt();
        Consulta r = consulta("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROIMPORTE, "
                              "CODINMUEBLE) VALUES (:L, :R, :T, :I, :P)");
        // The text is stored trimmed, upper-cased and cut to 40 characters in both tables.
        r.bind("L", linea).bind("R", recibo).bind("T", c.texto.trimmed().toUpper().left(40))
            .bind("I", QVariant::fromValue(c.importe)).bind("P", d.inmueble);
        r.execute();
        Consulta g = consulta("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, "
                              "EUROIMPORTE, AEUROIMPORTE) VALUES (:L, :G, :C, :T, :I, 0)");
        g.bind("L", linea).bind("G", i + 1).bind("C", c.cuenta.trimmed()).bind("T", c.texto.trimmed().toUpper().left(40))
            .bind("I", QVariant::fromValue(c.importe));
        g.execute();
    }
    // The community's pending balance takes the receipt's total through the receipts' own
    // trigger (VOLUNTA_PENDIENTE_AIUD); ACTUREMESAS makes its row when missing.
    Procedimiento a(dm->datos, dm->transacion, "ACTUREMESAS");
    a.bind("ICODREMESAS", remesa);
    a.ejecutar();
    unidad.confirmar();
    dm->transacion.commitRetainingFueraDeUnidad();
    return recibo;
}

// Returns false without asking when the balance is zero or below. The permission is checked only
// after the user says yes. Both the balance read here and the receipt total go to
// EJECUTA_COMPENSACION, which decides what is applied.
bool CompensarConEntregas(int cliente, int recibo, int cuentaCobro, const Money& total) {
    const Money saldo = SaldoEntregas(cliente);
    if (saldo <= Money()) return false;
    if (MostrarMensaje(T(TextosReciboSuelto::kCompensar), tmConfirmacion, bmSi | bmNo) != mrSi) return false;
    if (!ComprobarPermiso(Permiso::DarPagos)) return false;
    // The procedure locks the receipt and the owner's payments on account before it reads them:
    // while another workstation compensates from them nothing is applied, and the receipt,
    // already saved, stays pending.
    try {
        GuardaSavepoint unidad(dm->transacion);
        Procedimiento p(dm->datos, dm->transacion, "EJECUTA_COMPENSACION");
        p.bind("CCODRECAUDACION", recibo).bind("CODCUENTACOBRO", cuentaCobro).bind("SALDO", QVariant::fromValue(saldo))
            .bind("IMPORTE", QVariant::fromValue(total));
        p.ejecutar();
        unidad.confirmar();
    } catch (const ErrorBD& e) {
        // Only lock conflicts become a message and false; any other database error propagates
        // unchanged.
        if (!e.esConflictoBloqueo()) throw;
        MostrarMensaje(e.explicacion(), tmAtencion, bmOk);
        return false;
    }
    // Reached only when the procedure ran and its unit was confirmed.
    dm->transacion.commitRetainingFueraDeUnidad();
    return true;
}

TfrmGeneraRecibo::TfrmGeneraRecibo(QWidget* parent) : QDialog(parent) {
    setWindowTitle(T(TextosReciboSuelto::kTitulo));
    auto* v = new QVBoxLayout(this);
    pcDatos = new QTabWidget(this);
    auto* pagina = new QWidget(pcDatos);
    auto* g = new QGridLayout(pagina);
    g->addWidget(new QLabel("Fecha Recibo", this), 0, 0);
    edFecha = new CampoFecha(this);
    edFecha->setDate(QDate::currentDate());
    edFecha->setDisplayFormat("dd/MM/yyyy");
    g->addWidget(edFecha, 0, 1);
    g->addWidget(new QLabel("Texto de la Remesa", this), 1, 0);
    edTexto = new QLineEdit(this);
    edTexto->setMaxLength(50);
    g->addWidget(edTexto, 1, 1, 1, 3);
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(QString("Concepto %1").arg(i + 1), this), 2 + i, 0);
        edConcepto[i] = new QLineEdit(this);
        edConcepto[i]->setMaxLength(40);
        edCuenta[i] = new QLineEdit(this);
        edCuenta[i]->setPlaceholderText("Cuenta Contable");
        edImporte[i] = new QLineEdit(this);
        edImporte[i]->setPlaceholderText("Importe");
        // The account and amount fields stay disabled until their concept has text.
        for (QLineEdit* e : {edCuenta[i], edImporte[i]}) e->setEnabled(false);
        g->addWidget(edConcepto[i], 2 + i, 1);
        g->addWidget(edCuenta[i], 2 + i, 2);
        g->addWidget(edImporte[i], 2 + i, 3);
        // Emptying a concept also clears its account and amount, so values left in disabled fields
        // cannot reach Datos or the total.
        connect(edConcepto[i], &QLineEdit::textChanged, this, [this, i](const QString& t) {
            const bool con = !t.trimmed().isEmpty();
            edCuenta[i]->setEnabled(con);
            edImporte[i]->setEnabled(con);
            if (!con) {
                edCuenta[i]->clear();
                edImporte[i]->clear();
            }
            controles();
        });
        connect(edImporte[i], &QLineEdit::textChanged, this, [this] { controles(); });
        // On leaving, a typed account is looked up in CONTA_CUENTAS; an unknown one is reported,
        // cleared and given focus again. An empty one is left for ValidarReciboSuelto.
        connect(edCuenta[i], &QLineEdit::editingFinished, this, [this, i] {
            const QString c = edCuenta[i]->text().trimmed();
            if (c.isEmpty()) return;
            Consulta q = consulta("SELECT 1 FROM CONTA_CUENTAS WHERE CUENTA = :C");
            q.bind("C", c);
            if (!q.abrirPrimera()) {
                MostrarMensaje(T(TextosReciboSuelto::kCuentaNoExiste), tmError, bmOk);
                edCuenta[i]->clear();
                edCuenta[i]->setFocus();
            }
        });
    }
    g->addWidget(new QLabel("Total", this), 6, 2);
    lbTotal = new QLabel(this);
    g->addWidget(lbTotal, 6, 3);
    g->setRowStretch(7, 1);
    pcDatos->addTab(pagina, "Datos del recibo");
    v->addWidget(pcDatos);
    auto* h = new QHBoxLayout;
    btnAceptar = new QPushButton("&Aceptar", this);
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton("&Cancelar", this);
    h->addStretch();
    h->addWidget(btnAceptar);
    h->addWidget(btnCancelar);
    v->addLayout(h);
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmGeneraRecibo::AceptarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    controles();
}

// Texts are upper-cased here. An amount that leerImporte cannot read counts as zero, both in the
// total and in the line loop of GrabarReciboSuelto.
DatosReciboSuelto TfrmGeneraRecibo::Datos() const {
    DatosReciboSuelto d;
    d.comunidad = cCodcomunidad.toInt();
    d.inmueble = CodInmueble;
    d.nombreCliente = NombreCliente;
    d.textoRemesa = edTexto->text().toUpper();
    d.fecha = edFecha->fecha();
    for (int i = 0; i < 4; ++i) {
        d.conceptos[i].texto = edConcepto[i]->text().toUpper();
        d.conceptos[i].cuenta = edCuenta[i]->text();
        d.conceptos[i].importe = FormatoRegion::leerImporte(edImporte[i]->text()).value_or(Money());
    }
    return d;
}

void TfrmGeneraRecibo::controles() { lbTotal->setText(FormatoRegion::importe(Datos().total())); }

// Once GrabarReciboSuelto returns, the receipt is committed. A later failure in LeerRecibo or in
// the offer shows the error message and leaves the dialog open with reciboGenerado already set.
void TfrmGeneraRecibo::AceptarClick() {
    try {
        const DatosReciboSuelto d = Datos();
        ValidarReciboSuelto(d);
        const QString pregunta = T("¿Está seguro que desea generar un recibo a ") + DestinatarioReciboSuelto(CodInmueble) +
                                 " por importe de \r\n" + FormatoRegion::dinero(d.total()) + "?";
        // The batch is created only once the user has confirmed.
        if (MostrarMensaje(pregunta, tmConfirmacion, bmSi | bmNo) != mrSi) return;
        reciboGenerado = GrabarReciboSuelto(d);
        MostrarMensaje(T(TextosReciboSuelto::kGenerado), tmInformacion, bmOk);
        const ReciboActual r = LeerRecibo(reciboGenerado);
        // The dialog is accepted whether or not the payments on account were applied.
        CompensarConEntregas(r.cliente, r.recibo, r.cuentaCobro, r.importe);
        accept();
    } catch (const ErrorReciboSuelto& e) {
        MostrarMensaje(e.texto, tmError, bmOk);
    } catch (const std::exception& e) {
        MostrarMensaje(T(TextosReciboSuelto::kError) + QString::fromUtf8(e.what()), tmError, bmOk);
    }
}

// The fields are set after construction because the dialog reads them only when the user acts.
void AbrirGeneraRecibo(int comunidad, int inmueble, const QString& nombreCliente) {
    TfrmGeneraRecibo f;
    f.cCodcomunidad = QString::number(comunidad);
    f.CodInmueble = inmueble;
    f.NombreCliente = nombreCliente;
    f.exec();
}
