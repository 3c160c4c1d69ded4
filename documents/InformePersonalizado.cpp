/*
 * Runs stored templates. setNombreCorto loads the template row by short name, turns an old
 * document into a .docx through DocumentoPlantilla, and reads its data source's query. Combinar
 * runs the optional master query, then runs the data query once for each master row with
 * parameters bound from the caller and from that row, and merges the resulting groups with
 * CombinadorDocx, using EtiquetasEspeciales for the special tags. ejecutarInforme writes the
 * result and opens it; ejecutar converts it to a PDF at DocumentoGenerado, or hands it to the
 * LotePdf that is active. Batches nest through one static pointer.
 */
#include "InformePersonalizado.h"
#include "EtiquetasEspeciales.h"
#include "ErrorBD.h"
#include "ExportarInforme.h"
#include "LibreOffice.h"
#include "ReglasEditor.h"
#include "defines.h"
#include "moduloDatos.h"
#include "uProgreso.h"
#include "umensajes.h"
#include "utildb.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

// Empty until something assigns it; editarPlantilla throws while it is empty.
std::function<void(const QString&)> EditorPlantillas;

namespace {

const QString kNoExisten = "No existen registros";

// Removes the folder when it leaves scope, including when an exception unwinds through it; an
// empty path removes nothing.
struct BorrarCarpeta {
    QString d;
    ~BorrarCarpeta() {
        if (!d.isEmpty()) QDir(d).removeRecursively();
    }
};

// A file that cannot be opened gives an empty array, which PaqueteDocx::leer then has to accept or
// refuse.
QByteArray leerFichero(const QString& f) {
    QFile q(f);
    return q.open(QIODevice::ReadOnly) ? q.readAll() : QByteArray();
}

}  // namespace

QByteArray DocumentoPlantilla(int codListado, const QString& nombreCorto, const QByteArray& documento) {
    // A template without a document yet can be designed (the editor opens an empty one); a
    // run refuses it when it merges.
    if (documento.isEmpty()) return documento;
    // Only type 1 goes through LibreOffice; any other type is checked as a package and returned
    // unchanged.
    if (TipoDocumentoWord(documento) != 1) {
        PaqueteDocx::leer(documento, nombreCorto);   // refuses what is no package
        return documento;
    }
    // The bytes are written to a temporary file because the conversion works on files; the folder
    // goes away with borrar, even if the conversion throws.
    const QString dir = TemporalesDocumentos::NuevaCarpeta("plantilla");
    BorrarCarpeta borrar{dir};
    const QString doc = QDir(dir).filePath("plantilla.doc"), docx = QDir(dir).filePath("plantilla.docx");
    QFile f(doc);
    if (!f.open(QIODevice::WriteOnly) || f.write(documento) != documento.size())
        throw ErrorPlantilla("No se puede escribir la plantilla " + nombreCorto);
    // Closed before the conversion, so every byte is on disk when LibreOffice reads it.
    f.close();
    LibreOffice::ConvertirADocx(doc, docx);
    const QByteArray convertido = leerFichero(docx);
    PaqueteDocx::leer(convertido, nombreCorto);
    // The stored template is upgraded for good, so later runs skip the conversion; committed at
    // once, unless a caller's unit of work is open (it commits it). A template that another
    // workstation has changed meanwhile (converted or edited it) keeps what that one stored:
    // this run goes on with its own conversion.
    try {
        GrabarDocumentoPlantilla(DocumentoLeido(codListado, documento), convertido);
    } catch (const ErrorBD& e) {
        if (!e.esCambiadoEnOtroPuesto()) throw;
    }
    return convertido;
}

// The name is stored as given but looked up trimmed. It is stored before the lookup, so it is
// already set when the lookup or the conversion throws.
void TInformePersonalizado::setNombreCorto(const QString& nombre) {
    nombreCorto_ = nombre;
    Consulta q(dm->dbinformes, dm->transacion,
               "SELECT CODLISTADO, DOCUMENTO, CODFUENTE FROM LIST_INFORME WHERE NOMBRECORTO = :N");
    q.bind("N", nombre.trimmed());
    if (!q.abrirPrimera()) throw ErrorPlantilla("Informe no encontrado: " + nombre);
    codListado_ = q.campo(0).asInt();
    // A null source code becomes 0.
    codFuente_ = q.campo(2).isNull() ? 0 : q.campo(2).asInt();
    plantilla_ = DocumentoPlantilla(codListado_, nombre, q.campo(1).asBlob());
    Consulta f(dm->dbinformes, dm->transacion, "SELECT QUERY, DESCRIP FROM LIST_FUENTES WHERE CODFUENTE = :F");
    f.bind("F", codFuente_);
    if (f.abrirPrimera()) {
        query_ = f.campo(0).asString();
        nombreFuente_ = f.campo(1).asString().trimmed();
    } else {
        // Cleared so that a previous template's query does not survive when the source row is
        // missing.
        query_.clear();
        nombreFuente_.clear();
    }
}

// The fragment goes in with a blank on each side, both at "%s" and again at the end.
QString TInformePersonalizado::SqlDatos() const {
    const QString w = " " + where + " ";
    QString texto = query_;
    texto.replace("%s", w);
    // The prefix decides the case: "REC_PENDIENTE" gives left(7) = "REC_PEN", which returns with
    // the ordering and skips the rent rewrite.
    const QString inicio = nombreCorto_.left(7);
    if (inicio == "REC_PEN" || inicio == "REC_DEV") return texto + w + " ORDER BY FECHAEMISION";
    texto.replace("i.renta_nueva_revision > i.renta", "i.renta_nueva_revision <> i.renta and i.renta_nueva_revision > 0");
    return texto + w;
}

// The columns come from the query's field names; each row holds one QVariant per column, in the
// same order.
void TInformePersonalizado::leerFilas(Consulta& q, TablaFilas& t) const {
    t.columnas.clear();
    t.filas.clear();
    for (int i = 0; i < q.numCampos(); ++i) t.columnas << q.nombreCampo(i);
    while (q.next()) {
        QVariantList fila;
        fila.reserve(t.columnas.size());
        for (int i = 0; i < t.columnas.size(); ++i) fila << q.campo(i).toVariant();
        t.filas << fila;
    }
    // Closed so that the same Consulta can be bound and opened again for the next master row.
    q.close();
}

// The caller's values first; the data query's other named parameters from the master row.
void TInformePersonalizado::ligar(Consulta& q, const TablaFilas* maestra, int fila) const {
    // Names match case-insensitively and the first caller pair that matches wins. A name found in
    // neither place stays unbound. When maestra is null (the master query itself), only the
    // caller's values are bound.
    for (const QString& n : q.nombresParametros()) {
        bool puesto = false;
        for (const auto& p : parametros)
            if (p.first.compare(n, Qt::CaseInsensitive) == 0) {
                q.bind(n, p.second);
                puesto = true;
                break;
            }
        if (!puesto && maestra && maestra->columna(n) >= 0) q.bind(n, maestra->valor(fila, n));
    }
}

bool TInformePersonalizado::Combinar(QByteArray& documento) {
    // A template without a valid document is refused before any query runs.
    if (!PaqueteDocx::esValido(plantilla_))
        throw PlantillaNoValida(nombreCorto_);
    TablaFilas maestra;
    const bool conMaestra = !Sql_Maestra.trimmed().isEmpty();
    if (conMaestra) {
        auto m = dm->NuevaConsulta(Sql_Maestra);
        // The master query has no master row, so only the caller's values bind it.
        ligar(*m, nullptr, -1);
        m->open();
        leerFilas(*m, maestra);
        // An empty master ends the run before the data query runs.
        if (maestra.filas.isEmpty()) {
            if (avisarSinRegistros) MostrarMensaje(kNoExisten, tmInformacion, bmOk);
            return false;
        }
    }
    const QString sql = SqlDatos();
    QList<GrupoCombinacion> grupos;
    // The SQL is set once and the query is reopened for each master row with fresh bindings.
    // Without a master there is a single group, with filaMaestra -1.
    auto q = dm->NuevaConsulta();
    try {
        q->setSql(sql);
        const int n = conMaestra ? int(maestra.filas.size()) : 1;
        for (int i = 0; i < n; ++i) {
            GrupoCombinacion g;
            g.filaMaestra = conMaestra ? i : -1;
            ligar(*q, conMaestra ? &maestra : nullptr, i);
            q->open();
            leerFilas(*q, g.datos);
            grupos << g;
            // Keeps the window responsive between master rows.
            QCoreApplication::processEvents();
        }
    } catch (const ErrorBD& e) {
        throw ErrorPlantilla("Error ejecuntado el Informe " + nombreCorto_ + " de la Fuente " + nombreFuente_ +
                             "\r\r" + sql + "\r\r" + e.mensaje());
    }
    bool hay = false;
    // Groups without rows stay in the list; the run stops only when every group is empty.
    for (const auto& g : grupos) hay |= !g.datos.filas.isEmpty();
    if (!hay) {
        if (avisarSinRegistros) MostrarMensaje(kNoExisten, tmInformacion, bmOk);
        return false;
    }
    // especiales and the progress callback refer to locals of this method, which outlive c because
    // c is declared first.
    CombinadorDocx c(plantilla_, nombreCorto_);
    EtiquetasEspeciales especiales;
    c.especiales = &especiales;
    c.onGetText = onGetText;
    std::unique_ptr<TfrmProgreso> progreso;
    // The progress window is shown only when the run is not visible and a QApplication exists, so
    // runs without a GUI never create one.
    if (!wVisible && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        progreso = std::make_unique<TfrmProgreso>();
        progreso->lbTexto->setText("Generando el documento " + nombreCorto_.trimmed());
        progreso->Progreso->setVisible(true);
        progreso->show();
    }
    // Updates the bar when there is one and processes events either way; it returns true on every
    // call.
    c.progreso = [&](int hecho, int total) {
        if (progreso) {
            progreso->Progreso->setMaximum(total);
            progreso->Progreso->setValue(hecho);
            progreso->lbTexto2->setText("Generando " + QString::number(hecho) + " de " + QString::number(total));
        }
        QCoreApplication::processEvents();
        return true;
    };
    c.combinar(grupos, conMaestra ? &maestra : nullptr);
    documento = c.documento();
    return true;
}

// Returns an empty string when there were no rows. The file stays in the run's folder, and failing
// to open it only shows a message: the path is still returned.
QString TInformePersonalizado::ejecutarInforme() {
    QByteArray doc;
    if (!Combinar(doc)) return {};
    const QString fichero = DameFicheroTemporalEn(TemporalesDocumentos::Carpeta() + "/", "docx");
    QFile f(fichero);
    if (fichero.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(doc) != doc.size())
        throw ErrorPlantilla("No se puede escribir el documento " + fichero);
    f.close();
    // The path is still returned even when the desktop could not open the file.
    if (!AbrirFicheroEscritorio(fichero))
        MostrarMensaje("No se ha podido abrir el documento " + fichero + " con el procesador de textos", tmError, bmOk);
    return fichero;
}

namespace {
// One pointer shared by the whole process. Each constructor pushes itself and each destructor
// restores the batch that was active before it, so nested batches must end in reverse order.
LotePdf*& loteActivo() {
    static LotePdf* l = nullptr;
    return l;
}
}  // namespace

// The folder is made before the batch registers, so if NuevaCarpeta throws, the active batch is
// unchanged.
LotePdf::LotePdf() : carpeta_(TemporalesDocumentos::NuevaCarpeta("lote")), anterior_(loteActivo()) {
    loteActivo() = this;
}

LotePdf::~LotePdf() {
    loteActivo() = anterior_;
    QDir(carpeta_).removeRecursively();
}

LotePdf* LotePdf::activo() { return loteActivo(); }

void LotePdf::anadir(const QByteArray& docx, const QString& destino) {
    // Names d0, d1, ... follow the queue's length, so they are unique within the batch; this
    // matters because ConvertirLote names each output after its input's base name, all in one
    // folder.
    const QString f = QDir(carpeta_).filePath(QString("d%1.docx").arg(pendientes_.size()));
    QFile q(f);
    if (!q.open(QIODevice::WriteOnly) || q.write(docx) != docx.size())
        throw ErrorPlantilla("No se puede escribir el documento " + f);
    pendientes_.append({f, destino});
}

// With three documents where only the second fails, pdf is {d0.pdf, "", d2.pdf}, and the second
// recipient gets its .docx under the .pdf path with the extension changed. If a copy throws
// midway, the files already copied stay and the queue is not cleared.
QStringList LotePdf::terminar() {
    QStringList docx;
    for (const auto& p : pendientes_) docx << p.docx;
    QStringList pdf;
    try {
        pdf = LibreOffice::ConvertirLote(docx, "pdf", "pdf", QDir(carpeta_).filePath("pdf"));
    } catch (const ErrorPlantilla& e) {
        qWarning("%s", qPrintable(e.mensaje()));
        for (int i = 0; i < docx.size(); ++i) pdf << QString();
    }
    QStringList escritos;
    for (int i = 0; i < pendientes_.size(); ++i) {
        QString destino = pendientes_[i].destino;
        QString origen = pdf.value(i);
        // replace changes every ".pdf" in the path, in any case.
        if (origen.isEmpty()) {
            destino.replace(".pdf", ".docx", Qt::CaseInsensitive);
            origen = pendientes_[i].docx;
        }
        // Removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(destino);
        if (!QFile::copy(origen, destino)) throw ErrorPlantilla("No se puede escribir el documento " + destino);
        escritos << destino;
    }
    pendientes_.clear();
    return escritos;
}

// Inside a batch it returns true as soon as the document is queued, before any PDF exists.
bool TInformePersonalizado::ejecutar() {
    QByteArray doc;
    if (!Combinar(doc)) return false;
    if (LotePdf* lote = LotePdf::activo()) {
        lote->anadir(doc, DocumentoGenerado);
        return true;
    }
    const QString dir = TemporalesDocumentos::NuevaCarpeta("envio");
    BorrarCarpeta borrar{dir};
    // The .docx takes the destination's base name, so the PDF converted from it gets that name
    // too.
    const QString docx = QDir(dir).filePath(QFileInfo(DocumentoGenerado).completeBaseName() + ".docx");
    QFile f(docx);
    if (!f.open(QIODevice::WriteOnly) || f.write(doc) != doc.size())
        throw ErrorPlantilla("No se puede escribir el documento " + docx);
    f.close();
    try {
        const QStringList pdf = LibreOffice::Convertir({docx}, "pdf", "pdf", QDir(dir).filePath("pdf"));
        QFile::remove(DocumentoGenerado);
        // A failed copy also falls through to the .docx fallback below.
        if (QFile::copy(pdf.value(0), DocumentoGenerado)) return true;
    } catch (const ErrorPlantilla& e) {
        qWarning("%s", qPrintable(e.mensaje()));
    }
    // Without a PDF the recipient gets the document itself.
    DocumentoGenerado.replace(".pdf", ".docx", Qt::CaseInsensitive);
    // The member itself now names the .docx, so the caller sees the path that was actually
    // written.
    QFile::remove(DocumentoGenerado);
    if (!QFile::copy(docx, DocumentoGenerado)) throw ErrorPlantilla("No se puede escribir el documento " + DocumentoGenerado);
    return false;
}

void TInformePersonalizado::editarPlantilla() {
    if (!EditorPlantillas) throw ErrorPlantilla("El editor de plantillas no está disponible");
    EditorPlantillas(nombreCorto_);
}

namespace {
// setNombreCorto runs last; it loads the template and the source, and throws for an unknown short
// name after the other fields are already set.
void preparar(TInformePersonalizado& i, const QString& nombre, const QString& maestra, const QString& where,
              bool visible, const Entradas::ParametrosInforme& p) {
    i.wVisible = visible;
    i.where = where;
    i.Sql_Maestra = maestra;
    i.parametros = p;
    i.setNombreCorto(nombre);
}
}  // namespace

// The path of the shown document is discarded.
void ejecutarInformeMaestro(const QString& nombre, const QString& maestra, const QString& where, bool visible,
                            const Entradas::ParametrosInforme& p) {
    TInformePersonalizado i;
    preparar(i, nombre, maestra, where, visible, p);
    i.ejecutarInforme();
}

// An empty master makes Combinar build a single group.
void ejecutarInformeFiltro(const QString& nombre, const QString& where, bool visible,
                           const Entradas::ParametrosInforme& p) {
    ejecutarInformeMaestro(nombre, {}, where, visible, p);
}

void ejecutarPersonalizadoMaestro(const QString& nombre, const QString& maestra, const QString& where, bool visible,
                                  const Entradas::ParametrosInforme& p) {
    TInformePersonalizado i;
    preparar(i, nombre, maestra, where, visible, p);
    // The result is discarded, including whether a PDF was written or a .docx instead.
    i.ejecutar();
}

void ejecutarPersonalizadoFiltro(const QString& nombre, const QString& where, bool visible,
                                 const Entradas::ParametrosInforme& p) {
    ejecutarPersonalizadoMaestro(nombre, {}, where, visible, p);
}

// Loading the template converts an old .doc first, as any other load would.
void editarPlantillaInforme(const QString& nombre) {
    TInformePersonalizado i;
    i.setNombreCorto(nombre);
    i.editarPlantilla();
}

// Returns an empty string when the row is missing, the document is not a valid package, or the
// file cannot be written. The PDF is written under carpeta/vista.
QString PlantillaEnPdf(int codListado, const QString& carpeta) {
    try {
        Consulta q(dm->dbinformes, dm->transacion,
                   "SELECT NOMBRECORTO, DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = :C");
        q.bind("C", codListado);
        if (!q.abrirPrimera()) return {};
        const QByteArray docx = DocumentoPlantilla(codListado, q.campo(0).asString().trimmed(), q.campo(1).asBlob());
        if (!PaqueteDocx::esValido(docx)) return {};
        const QString fichero = DameFicheroTemporalEn(carpeta + "/", "docx");
        QFile f(fichero);
        if (fichero.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(docx) != docx.size()) return {};
        f.close();
        return LibreOffice::Convertir({fichero}, "pdf", "pdf", carpeta + "/vista").value(0);
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
        return {};
    }
}
