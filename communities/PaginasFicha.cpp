/*
 * Builds two pages of a record's file and the folder paths of its attached documents.
 * PaginaPropiedades lists an owner's properties in one community. For each property it shows the
 * receipt quota and a debt from the CALCULA_DEUDA procedure, and it keeps the same rows in a
 * TablaInforme for printing. PaginaRecibos lists the owner's receipts in that community, newest
 * collection first, and colours each row by its state. It stores each receipt key in the row's
 * first cell, so the toolbar actions can find the current receipt and reopen the list on it. Both
 * pages remember the community and owner last passed to Leer, and printing and the receipt
 * callbacks reuse them to read the list again.
 */
#include "PaginasFicha.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "FuenteInforme.h"
#include "ListadosFicha.h"
#include "Procedimiento.h"
#include "defines.h"
#include "entradas_documentos.h"
#include "entradas_recibos.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Turns a UTF-8 literal into a QString, so accented text such as "Año" and "Sí" keeps its
// characters.
QString T(const char* s) { return QString::fromUtf8(s); }

// The key padded with zeros on the left to `ancho` digits; a longer key is kept whole, so two
// keys never share a folder.
QString Relleno(int codigo, int ancho) {
    const QString s = QString::number(codigo);
    // For example, Relleno(42, 6) gives "000042", while Relleno(1234567, 6) gives "1234567"
    // unchanged.
    return s.size() >= ancho ? s : QString(ancho - s.size(), QChar('0')) + s;
}

// Gives a read-only grid that selects whole rows and shows no row numbers. It has one column per
// title, and the caller inserts the rows.
QTableWidget* nuevaRejilla(QWidget* padre, const QStringList& titulos) {
    auto* g = new QTableWidget(padre);
    g->setColumnCount(titulos.size());
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    return g;
}

// The table takes ownership of the new item; derecha right-aligns it, which the pages use for
// numbers and amounts.
void Celda(QTableWidget* g, int fila, int col, const QString& texto, bool derecha = false) {
    auto* i = new QTableWidgetItem(texto);
    if (derecha) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(fila, col, i);
}
}  // namespace

QString Adjuntos::CarpetaPropietario(int codigo) {
    // For example, owner 42 gives the folder ARCHIVOS/PROPIETARIOS/000042 under CarpetaDocumentos.
    return QDir(CarpetaDocumentos).filePath(QString("ARCHIVOS/PROPIETARIOS/") + Relleno(codigo, 6));
}

QString Adjuntos::CarpetaComunidad(int codigo) {
    const int digitos = QString::number(codigo).size();
    // The width follows the code's own digit count: 123 has 3 digits and becomes "0123"; 12345 has
    // 5 and becomes "012345"; 1234567 has 7, is padded to 6 and so stays whole.
    return QDir(CarpetaDocumentos).filePath("ARCHIVOS/" + Relleno(codigo, digitos <= 4 ? 4 : 6));
}

PaginaPropiedades::PaginaPropiedades(QWidget* parent) : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel("Listado de propiedades del propietario", this));
    btnImprimir = new QToolButton(this);
    btnImprimir->setText("Imprimir");
    btnImprimir->setToolTip("Imprimir el listado");
    l->addWidget(btnImprimir);
    connect(btnImprimir, &QToolButton::clicked, this, &PaginaPropiedades::Imprimir);
    rejilla = nuevaRejilla(this, {"Propiedad", "Coeficiente", "Cuota del recibo", "Deuda de la propiedad"});
    rejilla->setObjectName("grPropiedades");
    l->addWidget(rejilla, 1);
    lbPie = new QLabel(this);
    l->addWidget(lbPie);
}

void PaginaPropiedades::Leer(int comunidad, int cliente) {
    // Emptied first, so rows of a previously shown owner never remain.
    rejilla->setRowCount(0);
    comunidad_ = comunidad;
    cliente_ = cliente;
    // Sums are reset here and grown per row, so the footer covers only the rows of this read.
    sumaCoeficiente = sumaCuota = sumaDeuda = Money();
    // A new table on every read, so the listing printed is always that of the last Leer. Its
    // columns are in the same order as the values appended below.
    filas = std::make_shared<TablaInforme>(
        QStringList{"DEPARTAMENTO", "COEFICIENTE", "IMPORTE", "DEUDA", "APEYNOM", "NIF"});
    QString apeynom, nif;
    auto c = dm->NuevaConsulta("SELECT APEYNOM, NIF FROM CLIENTES WHERE CODIGO = :CODIGO");
    c->bind("CODIGO", cliente);
    // Name and NIF are read once and repeated on every listing row; with no such owner both stay
    // empty.
    if (c->abrirPrimera()) {
        apeynom = c->campo(0).asString();
        nif = c->campo(1).asString();
    }
    auto q = dm->NuevaConsulta("SELECT * FROM INMUEBLES WHERE CODCLIENTE = :CODIGO AND CODCOMUNIDAD = :CODCOMUNIDAD "
                               "ORDER BY CODIGO");
    q->bind("CODIGO", cliente).bind("CODCOMUNIDAD", comunidad);
    q->open();
    int fila = 0;
    while (q->next()) {
        const int inmueble = q->campo("CODIGO").asInt();
        // The receipt quota of this property is the total that ListadosFicha computes for it.
        const Money importe = ListadosFicha::CuotaRecibo(comunidad, inmueble).total();
        // One CALCULA_DEUDA call per property, run in the data module's transaction; its DEUDA
        // output is both shown and summed.
        Procedimiento deuda(dm->datos, dm->transacion, "CALCULA_DEUDA");
        deuda.bind("CODCOMUNIDAD", comunidad).bind("CODINMUEBLE", inmueble);
        deuda.ejecutar();
        const Money debe = deuda.salida("DEUDA").asMoney();
        const Money coef = q->campo("COEFICIENTE").asMoney();
        rejilla->insertRow(fila);
        Celda(rejilla, fila, 0, q->campo("DEPARTAMENTO").asString());
        // Coefficients show 4 decimals; quota and debt use the regional money format.
        Celda(rejilla, fila, 1, FormatoRegion::importe(coef, 4), true);
        Celda(rejilla, fila, 2, FormatoRegion::dinero(importe), true);
        Celda(rejilla, fila, 3, FormatoRegion::dinero(debe), true);
        // The same values as the grid, but kept as Money rather than text, so the listing can
        // format and total them itself.
        filas->agregar({q->campo("DEPARTAMENTO").asString(), QVariant::fromValue(coef), QVariant::fromValue(importe),
                        QVariant::fromValue(debe), apeynom, nif});
        sumaCoeficiente += coef;
        sumaCuota += importe;
        sumaDeuda += debe;
        ++fila;
    }
    lbPie->setText(QString("Coeficiente: %1   Cuota: %2   Deuda: %3")
                       .arg(FormatoRegion::importe(sumaCoeficiente, 4), FormatoRegion::dinero(sumaCuota),
                            FormatoRegion::dinero(sumaDeuda)));
}

void PaginaPropiedades::Imprimir() {
    // Nothing has been read yet (owner key 0), so there is no listing to print.
    if (cliente_ <= 0) return;
    try {
        ListadosFicha::ImprimirPropiedadesPropietario(comunidad_, filas, this);
        // Read again after the preview, so the page shows the debts as they stand now.
        Leer(comunidad_, cliente_);
    } catch (const ErrorBD& e) {
        // A database error from printing or from the reread ends here as an error message with an
        // OK button.
        MostrarMensaje(e.mensaje(), tmError, bmOk);
    }
}

PaginaRecibos::PaginaRecibos(QWidget* parent) : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    barra = new QToolBar(this);
    barra->setObjectName("barraRecibos");
    l->addWidget(barra);
    rejilla = nuevaRejilla(this, {"Pagador", "Propiedad", "Mes", T("Año"), "Referencia", "Cuenta bancaria", "Importe",
                                  "Pagado", "Devuelto", "Judicial"});
    rejilla->setObjectName("grRecibos");
    // The receipt actions are the receipts module's, lent to this page through its entry.
    if (Entradas::AccionesRecibosPropietario.registrada()) {
        // The three callbacks give the entry the current receipt key, a reread that selects a
        // given receipt, and a plain reread, all for the community and owner last read.
        Entradas::AccionesRecibosPropietario(barra, rejilla,
                                             {[this] { return ReciboActual(); }, [this](int r) { ReabrirEn(r); },
                                              [this] { Leer(comunidad_, cliente_); }});
    } else {
        // Without the receipts module, the bar shows the same actions disabled, each using its
        // hint as both text and tooltip.
        for (const char* pista : {"Elimina el recibo actual", "Dar el Cobro", "Imprimir",
                                  "Marcar como recibo reclamado judicialmente",
                                  "Dividir el recibo en tantas partes como propiedades"}) {
            QAction* a = barra->addAction(T(pista));
            a->setToolTip(T(pista));
            a->setEnabled(false);
        }
    }
    l->addWidget(rejilla, 1);
    lbPie = new QLabel(this);
    l->addWidget(lbPie);
}

QColor PaginaRecibos::ColorFila(bool judicial, bool devuelto, const QString& importe, const QString& pagado,
                                bool anulado) {
    // Tested in this order, so a cancelled judicial receipt is grey and a returned, partly paid
    // one is blue. Importe and pagado are compared as the shown texts, so any difference in the
    // displayed amounts gives red.
    if (anulado) return Qt::gray;
    if (judicial) return Qt::darkGreen;
    if (devuelto) return Qt::blue;
    if (importe != pagado) return Qt::red;
    // An invalid colour, which Leer takes as "leave the row's default colours".
    return {};
}

void PaginaRecibos::Cerrar() {
    rejilla->setRowCount(0);
    sumaImporte = sumaPagado = Money();
    lbPie->clear();
    // The bar stays disabled until Leer lists at least one receipt.
    barra->setEnabled(false);
}

int PaginaRecibos::ReciboActual() const {
    const int fila = rejilla->currentRow();
    // No current row, or a row without a first cell, gives 0.
    return fila >= 0 && rejilla->item(fila, 0) ? rejilla->item(fila, 0)->data(Qt::UserRole).toInt() : 0;
}

void PaginaRecibos::ReabrirEn(int recibo) {
    // If the receipt is no longer listed, the selection stays on the first row that Leer made
    // current.
    Leer(comunidad_, cliente_);
    for (int f = 0; f < rejilla->rowCount(); ++f)
        if (rejilla->item(f, 0)->data(Qt::UserRole).toInt() == recibo) rejilla->setCurrentCell(f, 0);
}

void PaginaRecibos::Leer(int comunidad, int cliente) {
    // Cerrar empties rows, sums and footer and disables the bar before the new read.
    Cerrar();
    comunidad_ = comunidad;
    cliente_ = cliente;
    auto q = dm->NuevaConsulta("SELECT V.*, C.NOMBRE FROM VOLUNTA V JOIN COMUNIDAD C ON V.CODCOMUNIDAD = C.CODIGO "
                               "WHERE V.CODCLIENTE = :CODCLIENTE AND V.CODCOMUNIDAD = :CODCOMUNIDAD "
                               "ORDER BY V.CODRECAUDACION DESC");
    q->bind("CODCLIENTE", cliente).bind("CODCOMUNIDAD", comunidad);
    q->open();
    int fila = 0;
    while (q->next()) {
        const Money importe = q->campo("EUROIMPORTE").asMoney(), pagado = q->campo("AEUROIMPORTE").asMoney();
        const QString banco = q->campo("BANCO").asString().trimmed();
        // With no bank the account cell is empty. Otherwise it joins IBAN, bank, branch, check
        // digits and number with "-", and the result is cut to 30 characters.
        const QString cuenta = banco.isEmpty() ? QString()
                                               : (q->campo("IBAN").asString() + " " + banco + "-" +
                                                  q->campo("SUCURSAL").asString() + "-" + q->campo("DC").asString() +
                                                  "-" + q->campo("CUENTA").asString()).left(30);
        rejilla->insertRow(fila);
        // The marks read as a word, as the other lists show them.
        auto marca = [&](const char* campo) {
            return q->campo(campo).asString().trimmed() == "S" ? QString::fromUtf8("Sí") : QString("No");
        };
        const QStringList textos = {q->campo("APEYNOM").asString(), q->campo("DEPARTAMENTO").asString(),
                                    q->campo("MESEMISION").asString(), q->campo("ANOEMISION").asString(),
                                    q->campo("REFRECIBO").asString(), cuenta, FormatoRegion::dinero(importe),
                                    FormatoRegion::dinero(pagado), marca("DEVUELTO"), marca("RECLAMADO_JUDICIAL")};
        // Cancelled: FECHABAJA after day 100 of the date origin.
        const QDate baja = q->campo("FECHABAJA").asDate();
        // A null or invalid date never marks a receipt as cancelled.
        const bool anulado = baja.isValid() && baja > QDate(1899, 12, 30).addDays(100);
        // The amounts are passed as the texts shown in columns 6 and 7, which is what ColorFila
        // compares.
        const QColor color = ColorFila(q->campo("RECLAMADO_JUDICIAL").asString() == "S",
                                       q->campo("DEVUELTO").asString() == "S", textos[6], textos[7], anulado);
        for (int c = 0; c < textos.size(); ++c) {
            Celda(rejilla, fila, c, textos[c], c == 6 || c == 7);
            // Only a row with a state gets the colour and the light blue background; the other
            // rows keep the grid's defaults.
            if (color.isValid()) {
                rejilla->item(fila, c)->setForeground(color);
                rejilla->item(fila, c)->setBackground(QColor(217, 234, 247));
            }
        }
        // The receipt key that ReciboActual returns and ReabrirEn searches for.
        rejilla->item(fila, 0)->setData(Qt::UserRole, q->campo("CODRECAUDACION").asInt());
        sumaImporte += importe;
        sumaPagado += pagado;
        ++fila;
    }
    // The first receipt is made current, so the actions have a target as soon as the list appears.
    if (fila) rejilla->setCurrentCell(0, 0);
    lbPie->setText(QString("Importe: %1   Pagado: %2")
                       .arg(FormatoRegion::dinero(sumaImporte), FormatoRegion::dinero(sumaPagado)));
    // Bar enabled only when at least one receipt was read.
    barra->setEnabled(fila > 0);
}
