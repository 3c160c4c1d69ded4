/*
 * Builds a tabbed ribbon of toolbars whose actions and controls edit the QTextEdit given to the
 * constructor; character changes go through mergeCurrentCharFormat, so only the touched property
 * changes. Table borders are written by ponerBordes into the table's format and each cell's format
 * inside one edit block, and the chosen set is stored under kPropiedadBordes so repetirBordes can
 * redraw it when width, style or colour change. Picture tools act on the image character that
 * imagenActual finds next to the cursor. leerSeleccion runs on each cursor or selection change and
 * copies the table's and picture's values into the controls with their signals blocked, so syncing
 * never writes back into the document.
 */
#include "CintaFormato.h"
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }

// Which borders a table was given, kept in its format (it is not written into the HTML).
constexpr int kPropiedadBordes = QTextFormat::UserProperty + 1;

// The order here is the order of the style combo; each style goes in as the item's data, and
// leerSeleccion finds the table's style again by that data, not by its position.
const struct {
    const char* texto;
    QTextFrameFormat::BorderStyle estilo;
} kEstilosBorde[] = {
    {"Continuo", QTextFrameFormat::BorderStyle_Solid},   {"Discontinuo", QTextFrameFormat::BorderStyle_Dashed},
    {"Punteado", QTextFrameFormat::BorderStyle_Dotted},  {"Doble", QTextFrameFormat::BorderStyle_Double},
    {"Ranura", QTextFrameFormat::BorderStyle_Groove},     {"Relieve", QTextFrameFormat::BorderStyle_Ridge},
};
}  // namespace

CintaFormato::CintaFormato(QTextEdit* editor, QWidget* padre) : QTabWidget(padre), editor_(editor) {
    setObjectName("cintaFormato");
    setMaximumHeight(70);
    auto pestana = [this](const char* titulo) {
        auto* b = new QToolBar(this);
        addTab(b, T(titulo));
        return b;
    };
    // The object name is what accion() looks up with findChild, so renaming a button breaks that
    // lookup.
    auto nueva = [this](QToolBar* b, const char* nombre, const char* texto, auto&& accion) {
        auto* a = b->addAction(T(texto));
        a->setObjectName(nombre);
        connect(a, &QAction::triggered, this, accion);
        return a;
    };
    // The format carries only what `cambio` sets, so merging it leaves the other properties of the
    // selection alone; focus goes back to the editor so typing continues where it was.
    auto formato = [this](auto&& cambio) {
        QTextCharFormat f;
        cambio(f);
        editor_->mergeCurrentCharFormat(f);
        editor_->setFocus();
    };

    QToolBar* m = pestana("Mensaje");
    nueva(m, "btnCortar", "Cortar", [this] { editor_->cut(); });
    nueva(m, "btnCopiar", "Copiar", [this] { editor_->copy(); });
    nueva(m, "btnPegar", "Pegar", [this] { editor_->paste(); });
    m->addSeparator();
    auto* fuente = new QFontComboBox(m);
    fuente->setObjectName("cbFuente");
    m->addWidget(fuente);
    connect(fuente, &QFontComboBox::currentFontChanged, this,
            [formato](const QFont& f) { formato([&](QTextCharFormat& c) { c.setFontFamilies({f.family()}); }); });
    auto* tamano = new QSpinBox(m);
    tamano->setObjectName("spTamano");
    tamano->setRange(6, 72);
    // Nothing updates this box from the cursor's format, so it shows the last size chosen,
    // starting at 10 points.
    tamano->setValue(10);
    m->addWidget(tamano);
    connect(tamano, &QSpinBox::valueChanged, this,
            [formato](int t) { formato([&](QTextCharFormat& c) { c.setFontPointSize(t); }); });
    // Each toggle reads the format at the cursor and sets the opposite; for bold, any weight at or
    // above QFont::Bold counts as on, so a lighter weight such as DemiBold is turned to Bold
    // rather than to Normal.
    auto alternar = [this, formato](auto&& leer, auto&& poner) {
        return [this, formato, leer, poner] {
            const bool activo = leer(editor_->currentCharFormat());
            formato([&](QTextCharFormat& c) { poner(c, !activo); });
        };
    };
    nueva(m, "btnNegrita", "Negrita", alternar([](const QTextCharFormat& c) { return c.fontWeight() >= QFont::Bold; },
                                              [](QTextCharFormat& c, bool si) { c.setFontWeight(si ? QFont::Bold : QFont::Normal); }));
    nueva(m, "btnCursiva", "Cursiva", alternar([](const QTextCharFormat& c) { return c.fontItalic(); },
                                              [](QTextCharFormat& c, bool si) { c.setFontItalic(si); }));
    nueva(m, "btnSubrayado", "Subrayado", alternar([](const QTextCharFormat& c) { return c.fontUnderline(); },
                                                  [](QTextCharFormat& c, bool si) { c.setFontUnderline(si); }));
    nueva(m, "btnColor", "Color", [this, formato] {
        const QColor c = QColorDialog::getColor(editor_->textColor(), this);
        // An invalid colour means the dialog was cancelled, and the text keeps its colour.
        if (c.isValid()) formato([&](QTextCharFormat& f) { f.setForeground(c); });
    });
    m->addSeparator();
    nueva(m, "btnIzquierda", "Izquierda", [this] { editor_->setAlignment(Qt::AlignLeft); });
    nueva(m, "btnCentro", "Centro", [this] { editor_->setAlignment(Qt::AlignHCenter); });
    nueva(m, "btnDerecha", "Derecha", [this] { editor_->setAlignment(Qt::AlignRight); });
    nueva(m, "btnJustificar", "Justificar", [this] { editor_->setAlignment(Qt::AlignJustify); });
    // createList makes a new list of the cursor's block each time, even when the block is already
    // in one.
    nueva(m, "btnVinetas", "Viñetas", [this] { editor_->textCursor().createList(QTextListFormat::ListDisc); });
    nueva(m, "btnNumeros", "Numeración", [this] { editor_->textCursor().createList(QTextListFormat::ListDecimal); });

    QToolBar* i = pestana("Insertar");
    nueva(i, "btnTabla", "Tabla", [this] {
        bool ok = false;
        // Rows run from 1 to 100 and columns from 1 to 20, both starting at 2; cancelling either
        // dialog inserts nothing.
        const int filas = QInputDialog::getInt(this, "Tabla", "Filas", 2, 1, 100, 1, &ok);
        if (!ok) return;
        const int columnas = QInputDialog::getInt(this, "Tabla", "Columnas", 2, 1, 20, 1, &ok);
        if (ok) insertarTabla(filas, columnas);
    });
    nueva(i, "btnEnlace", "Enlace", [this] {
        bool ok = false;
        const QString dir = QInputDialog::getText(this, "Enlace", T("Dirección"), QLineEdit::Normal, "https://", &ok);
        // A blank or cancelled address is ignored; the selected text becomes the link's text, and
        // insertarEnlace shows the address when nothing is selected.
        if (ok && !dir.trimmed().isEmpty()) insertarEnlace(editor_->textCursor().selectedText(), dir.trimmed());
    });
    nueva(i, "btnLinea", "Línea", [this] { editor_->textCursor().insertHtml("<hr/>"); });
    nueva(i, "btnEuro", "€", [this] { editor_->textCursor().insertText(T("€")); });

    QToolBar* vistas = pestana("Vistas");
    nueva(vistas, "btnAcercar", "Acercar", [this] { editor_->zoomIn(1); });
    nueva(vistas, "btnAlejar", "Alejar", [this] { editor_->zoomOut(1); });

    QToolBar* t = pestana("Diseño de tablas");
    // The wrapped action runs only with the cursor inside a table and gets the cell under the
    // cursor; rows and columns are inserted after that cell and removed at it.
    auto enTabla = [this](auto&& hacer) {
        return [this, hacer] {
            QTextCursor c = editor_->textCursor();
            if (QTextTable* tabla = c.currentTable()) hacer(tabla, tabla->cellAt(c));
        };
    };
    nueva(t, "btnFilaDebajo", "Insertar fila", enTabla([](QTextTable* x, QTextTableCell c) { x->insertRows(c.row() + 1, 1); }));
    nueva(t, "btnColumnaDerecha", "Insertar columna",
          enTabla([](QTextTable* x, QTextTableCell c) { x->insertColumns(c.column() + 1, 1); }));
    nueva(t, "btnBorrarFila", "Eliminar fila", enTabla([](QTextTable* x, QTextTableCell c) { x->removeRows(c.row(), 1); }));
    nueva(t, "btnBorrarColumna", "Eliminar columna",
          enTabla([](QTextTable* x, QTextTableCell c) { x->removeColumns(c.column(), 1); }));

    auto actuales = [this] { repetirBordes(); };
    QToolBar* bordes = pestana("Bordes de las tablas");
    bordes->addWidget(new QLabel("Grosor (px) ", bordes));
    spGrosorBorde = new QSpinBox(bordes);
    spGrosorBorde->setObjectName("spGrosorBorde");
    spGrosorBorde->setRange(1, 10);
    spGrosorBorde->setValue(1);
    // Without keyboard tracking valueChanged waits for Enter, focus loss or the arrows, so typing
    // "10" does not first apply a width of 1.
    spGrosorBorde->setKeyboardTracking(false);
    bordes->addWidget(spGrosorBorde);
    connect(spGrosorBorde, &QSpinBox::valueChanged, this, actuales);
    bordes->addWidget(new QLabel(" Estilo ", bordes));
    cbEstiloBorde = new QComboBox(bordes);
    cbEstiloBorde->setObjectName("cbEstiloBorde");
    for (const auto& e : kEstilosBorde) cbEstiloBorde->addItem(T(e.texto), int(e.estilo));
    bordes->addWidget(cbEstiloBorde);
    connect(cbEstiloBorde, &QComboBox::currentIndexChanged, this, actuales);
    nueva(bordes, "btnColorBorde", "Color del borde", [this] {
        const QColor c = QColorDialog::getColor(colorBorde_, this);
        if (c.isValid()) ponerColorBorde(c);
    });
    bordes->addSeparator();
    nueva(bordes, "btnTodosBordes", "Todos los bordes", [this] { ponerBordes(Bordes::Todos); });
    nueva(bordes, "btnBordesExteriores", "Bordes exteriores", [this] { ponerBordes(Bordes::Exteriores); });
    nueva(bordes, "btnSinBordes", "Sin bordes", [this] { ponerBordes(Bordes::Ninguno); });

    QToolBar* im = pestana("Ajustar imagenes");
    auto lado = [im](const char* nombre, const char* etiqueta) {
        im->addWidget(new QLabel(etiqueta, im));
        auto* x = new QSpinBox(im);
        x->setObjectName(nombre);
        x->setRange(1, 5000);
        x->setKeyboardTracking(false);
        x->setEnabled(false);   // until a picture is at the cursor
        im->addWidget(x);
        return x;
    };
    spAnchoImagen = lado("spAnchoImagen", "Ancho (px) ");
    spAltoImagen = lado("spAltoImagen", " Alto (px) ");
    // Each box passes 0 for the other side, which ponerTamanoImagen reads as not given: it follows
    // the proportion or keeps its current value.
    connect(spAnchoImagen, &QSpinBox::valueChanged, this, [this](int v) { ponerTamanoImagen(v, 0); });
    connect(spAltoImagen, &QSpinBox::valueChanged, this, [this](int v) { ponerTamanoImagen(0, v); });
    chkProporcion = new QCheckBox(T("Mantener proporción"), im);
    chkProporcion->setObjectName("chkProporcion");
    chkProporcion->setChecked(true);
    im->addWidget(chkProporcion);
    // Both sides come from the picture's own data, so the proportion check plays no part; a
    // picture whose data cannot be decoded is left as it is.
    nueva(im, "btnTamanoOriginal", "Tamaño original", [this] {
        const QTextCursor x = imagenActual();
        if (!x.hasSelection()) return;
        const QSize s = tamanoOriginal(x);
        if (s.isValid()) ponerTamanoImagen(s.width(), s.height());
    });
    im->addSeparator();
    // A picture's alignment is that of the paragraph holding it, so the block format at the
    // picture is changed; without a picture nothing happens.
    auto alinear = [this](Qt::Alignment a) {
        return [this, a] {
            QTextCursor x = imagenActual();
            if (!x.hasSelection()) return;
            QTextBlockFormat b;
            b.setAlignment(a);
            x.mergeBlockFormat(b);
        };
    };
    nueva(im, "btnImagenIzquierda", "Alinear a la izquierda", alinear(Qt::AlignLeft));
    nueva(im, "btnImagenCentro", "Centrar la imagen", alinear(Qt::AlignHCenter));
    nueva(im, "btnImagenDerecha", "Alinear a la derecha", alinear(Qt::AlignRight));

    // Both signals refresh the controls, so they follow the cursor into and out of tables and
    // pictures.
    connect(editor_, &QTextEdit::cursorPositionChanged, this, [this] { leerSeleccion(); });
    connect(editor_, &QTextEdit::selectionChanged, this, [this] { leerSeleccion(); });
}

QTextTable* CintaFormato::tablaActual() const { return editor_->textCursor().currentTable(); }

void CintaFormato::ponerColorBorde(const QColor& c) {
    colorBorde_ = c;
    repetirBordes();
}

void CintaFormato::repetirBordes() {
    QTextTable* tabla = tablaActual();
    if (!tabla) return;
    // A table that never got a choice from this ribbon has no stored property and is treated as
    // having all borders, so changing the width on it draws every border.
    const QVariant v = tabla->format().property(kPropiedadBordes);
    ponerBordes(v.isValid() ? Bordes(v.toInt()) : Bordes::Todos);
}

void CintaFormato::ponerBordes(Bordes cuales) {
    QTextTable* tabla = tablaActual();
    if (!tabla) return;
    // Width, style and colour come from the tab's controls and colorBorde_, so a call from code
    // uses whatever they currently hold.
    const int grosor = spGrosorBorde->value();
    const auto estilo = QTextFrameFormat::BorderStyle(cbEstiloBorde->currentData().toInt());
    const QBrush color(colorBorde_);
    QTextTableFormat f = tabla->format();
    f.setBorder(cuales == Bordes::Ninguno ? 0 : grosor);
    f.setBorderStyle(estilo);
    f.setBorderBrush(color);
    f.setBorderCollapse(true);
    // The choice is stored in the format so repetirBordes can redraw the same set after a width,
    // style or colour change.
    f.setProperty(kPropiedadBordes, int(cuales));
    QTextCursor c = editor_->textCursor();
    // The edit block makes the table change and all cell changes a single undo step.
    c.beginEditBlock();
    tabla->setFormat(f);
    // Outer borders only: each cell draws the sides it has on the table's edge, and none inside.
    for (int fila = 0; fila < tabla->rows(); ++fila)
        for (int col = 0; col < tabla->columns(); ++col) {
            QTextTableCell celda = tabla->cellAt(fila, col);
            // cellAt returns the spanning cell for every grid position it covers, so a cell
            // spanning rows 0 and 1 is met again at row 1 reporting row 0, and is skipped there.
            if (celda.row() != fila || celda.column() != col) continue;   // a merged cell once
            QTextTableCellFormat cf = celda.format().toTableCellFormat();
            for (int p = QTextFormat::TableCellTopBorder; p <= QTextFormat::TableCellRightBorderBrush; ++p)
                cf.clearProperty(p);
            if (cuales == Bordes::Exteriores) {
                // A span reaching the last row or column counts as on the edge: in a 3-row table a
                // cell at row 1 spanning 2 rows gives 1 + 2 >= 3 and gets a bottom border.
                const bool arriba = fila == 0, abajo = fila + celda.rowSpan() >= tabla->rows();
                const bool izquierda = col == 0, derecha = col + celda.columnSpan() >= tabla->columns();
                cf.setTopBorder(arriba ? grosor : 0);
                cf.setBottomBorder(abajo ? grosor : 0);
                cf.setLeftBorder(izquierda ? grosor : 0);
                cf.setRightBorder(derecha ? grosor : 0);
                if (arriba) cf.setTopBorderStyle(estilo), cf.setTopBorderBrush(color);
                if (abajo) cf.setBottomBorderStyle(estilo), cf.setBottomBorderBrush(color);
                if (izquierda) cf.setLeftBorderStyle(estilo), cf.setLeftBorderBrush(color);
                if (derecha) cf.setRightBorderStyle(estilo), cf.setRightBorderBrush(color);
            }
            celda.setFormat(cf);
        }
    c.endEditBlock();
}

QTextCursor CintaFormato::imagenActual() const {
    const QTextCursor c = editor_->textCursor();
    // With a selection only its start is looked at, so a picture selected on its own is found as
    // the character after that start.
    const int p = c.hasSelection() ? c.selectionStart() : c.position();
    QTextDocument* d = editor_->document();
    // The character after the position, then the one before it.
    for (int desde : {p, p - 1}) {
        // characterCount includes the document's closing paragraph separator, which is never
        // tested, and at position 0 only the following character is tried; a cursor at 5 tries the
        // character from 5 to 6, then the one from 4 to 5.
        if (desde < 0 || desde + 1 >= d->characterCount()) continue;
        QTextCursor x(d);
        x.setPosition(desde);
        x.setPosition(desde + 1, QTextCursor::KeepAnchor);
        if (x.charFormat().isImageFormat()) return x;
    }
    return QTextCursor(d);
}

QSize CintaFormato::tamanoOriginal(const QTextCursor& imagen) const {
    const QTextImageFormat f = imagen.charFormat().toImageFormat();
    // The image is looked up as a document resource under the format's name; it may be held as a
    // QImage, a QPixmap or encoded bytes, and any other kind, or data that does not decode, gives
    // an invalid QSize.
    const QVariant v = editor_->document()->resource(QTextDocument::ImageResource, QUrl(f.name()));
    QImage im;
    if (v.typeId() == QMetaType::QImage) im = v.value<QImage>();
    else if (v.typeId() == QMetaType::QPixmap) im = v.value<QPixmap>().toImage();
    else if (v.typeId() == QMetaType::QByteArray) im = QImage::fromData(v.toByteArray());
    return im.isNull() ? QSize() : im.size();
}

void CintaFormato::ponerTamanoImagen(int ancho, int alto) {
    QTextCursor x = imagenActual();
    if (!x.hasSelection()) return;
    QTextImageFormat f = x.charFormat().toImageFormat();
    const QSize original = tamanoOriginal(x);
    const int anchoAntes = f.hasProperty(QTextFormat::ImageWidth) ? qRound(f.width()) : original.width();
    const int altoAntes = f.hasProperty(QTextFormat::ImageHeight) ? qRound(f.height()) : original.height();
    // Proportions are kept only when the original size is known, which also keeps the division
    // away from zero; an original of 400 × 300 with a new width of 200 gives a height of round(200
    // × 300 / 400) = 150, and a result under 1 becomes 1.
    if (chkProporcion->isChecked() && !original.isEmpty()) {
        if (ancho > 0 && alto <= 0) alto = qMax(1, qRound(double(ancho) * original.height() / original.width()));
        else if (alto > 0 && ancho <= 0) ancho = qMax(1, qRound(double(alto) * original.width() / original.height()));
    }
    // A side still not given keeps its current size, from the format or else the picture; when
    // neither yields one, nothing is written.
    if (ancho <= 0) ancho = anchoAntes;
    if (alto <= 0) alto = altoAntes;
    if (ancho <= 0 || alto <= 0) return;
    f.setWidth(ancho);
    f.setHeight(alto);
    x.setCharFormat(f);
    // The boxes are refreshed so a side computed from the proportion is shown; their signals are
    // blocked there, so this does not call back here.
    leerSeleccion();
}

void CintaFormato::leerSeleccion() {
    const QTextCursor x = imagenActual();
    const bool hay = x.hasSelection();
    for (QSpinBox* s : {spAnchoImagen, spAltoImagen}) s->setEnabled(hay);
    if (hay) {
        const QTextImageFormat f = x.charFormat().toImageFormat();
        const QSize original = tamanoOriginal(x);
        // The blockers keep setValue from calling ponerTamanoImagen; without them, moving onto a
        // picture could rewrite its size through the proportion.
        const QSignalBlocker a(spAnchoImagen), b(spAltoImagen);
        spAnchoImagen->setValue(f.hasProperty(QTextFormat::ImageWidth) ? qRound(f.width()) : original.width());
        spAltoImagen->setValue(f.hasProperty(QTextFormat::ImageHeight) ? qRound(f.height()) : original.height());
    }
    if (QTextTable* tabla = tablaActual()) {
        const QTextTableFormat f = tabla->format();
        const QSignalBlocker a(spGrosorBorde), b(cbEstiloBorde);
        // A width of 0 (no borders) is not shown, since the box starts at 1; a style missing from
        // the combo leaves it as it is, and the colour is taken only from a brush that is set.
        if (f.border() > 0) spGrosorBorde->setValue(qRound(f.border()));
        const int i = cbEstiloBorde->findData(int(f.borderStyle()));
        if (i >= 0) cbEstiloBorde->setCurrentIndex(i);
        if (f.borderBrush().style() != Qt::NoBrush) colorBorde_ = f.borderBrush().color();
    }
}

// findChild searches all descendants, which reaches the actions held by the tab toolbars; an
// unknown name gives nullptr.
QAction* CintaFormato::accion(const QString& nombre) const { return findChild<QAction*>(nombre); }

void CintaFormato::insertarTabla(int filas, int columnas) {
    QTextTableFormat f;
    f.setBorder(1);
    f.setCellPadding(3);
    f.setCellSpacing(0);
    QTextCursor c = editor_->textCursor();
    c.insertTable(filas, columnas, f);
    // insertTable leaves the copied cursor in the first cell; setting it back moves the editor's
    // own cursor there too.
    editor_->setTextCursor(c);   // in the table's first cell
}

void CintaFormato::insertarEnlace(const QString& texto, const QString& direccion) {
    QTextCharFormat f;
    f.setAnchor(true);
    f.setAnchorHref(direccion);
    f.setFontUnderline(true);
    f.setForeground(QColor(Qt::blue));
    // The format applies to the inserted text; with no text given, the address itself is shown.
    editor_->textCursor().insertText(texto.isEmpty() ? direccion : texto, f);
}
