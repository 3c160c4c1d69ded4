/*
 * Builds the notes editor: a toolbar whose controls each merge one character property into a
 * QTextEdit, and a two-way link between that edit and one field of a DatasetEditable. Typing
 * writes the document's HTML into the field of the current row. Row moves and data refreshes
 * reload the edit through Mostrar. The flags mostrando_ and escribiendo_ stop each direction from
 * feeding back into the other. Both colour menus are built from the Colores list, and each time
 * one opens it marks the colour found at the caret.
 */
#include "EditorNotas.h"
#include "DatasetEditable.h"
#include "utiles.h"
#include <QActionGroup>
#include <QFontComboBox>
#include <tuple>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Draws a 16×16 swatch with a grey edge covering pixels 1 to 14. It is filled with the colour, or
// with white diagonal hatching when the colour is invalid, which is how the automatic entry looks.
QIcon Muestra(const QColor& c) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(Qt::gray);
    g.setBrush(c.isValid() ? QBrush(c) : QBrush(Qt::white, Qt::BDiagPattern));
    g.drawRect(1, 1, 13, 13);
    return QIcon(p);
}
}  // namespace

QList<QColor> EditorNotas::Colores() {
    return {QColor(0, 0, 0),       QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0),
            QColor(0, 0, 128),     QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 128, 128),
            QColor(192, 192, 192), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
            QColor(0, 0, 255),     QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255),
            QColor()};
}

EditorNotas::EditorNotas(DatasetEditable& ds, const QString& campo, QWidget* parent)
    : QWidget(parent), ds_(ds), campo_(campo.toUpper()) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QToolBar(this);
    cbFuente = new QFontComboBox(barra);
    edTamano = new QSpinBox(barra);
    // The range is 1 to 96 points, starting at 10. The initial setValue formats nothing because no
    // connection exists yet.
    edTamano->setRange(1, 96);
    edTamano->setValue(10);
    barra->addWidget(cbFuente);
    barra->addWidget(edTamano);
    // Adds a checkable action whose text and tooltip are the same string. Its checked state is
    // later driven by the format at the caret.
    auto alternar = [&](const char* t) {
        QAction* a = barra->addAction(QString::fromUtf8(t));
        a->setToolTip(QString::fromUtf8(t));
        a->setCheckable(true);
        return a;
    };
    acNegrita = alternar("Negrita");
    acCursiva = alternar("Cursiva");
    acSubrayado = alternar("Subrrayado");
    mnColor = MenuColores("Color", false);
    mnFondo = MenuColores("Fondo", true);
    for (auto [m, pista] : {std::pair{mnColor, "Color del texto marcado"}, {mnFondo, "Color del fondo"}}) {
        auto* b = new QToolButton(barra);
        b->setText(m->title());
        b->setToolTip(QString::fromUtf8(pista));
        b->setMenu(m);
        b->setPopupMode(QToolButton::InstantPopup);
        barra->addWidget(b);
    }
    auto* alineacion = new QActionGroup(this);
    for (auto [a, t, pista] : {std::tuple{&acIzquierda, "Izquierda", "Alineamiento a la izquierda"},
                               {&acCentro, "Centro", "Alineamiento centrado"},
                               {&acDerecha, "Derecha", "Alineamiento a la derecha"}}) {
        *a = barra->addAction(t);
        (*a)->setToolTip(QString::fromUtf8(pista));
        (*a)->setCheckable(true);
        alineacion->addAction(*a);
    }
    texto = new QTextEdit(this);
    texto->setObjectName("edObservaciones");
    l->addWidget(barra);
    l->addWidget(texto, 1);

    connect(cbFuente, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        Formato([&](QTextCharFormat& c) { c.setFontFamilies({f.family()}); });
    });
    connect(edTamano, qOverload<int>(&QSpinBox::valueChanged), this, [this](int n) {
        if (n > 0) Formato([&](QTextCharFormat& c) { c.setFontPointSize(n); });
    });
    connect(acNegrita, &QAction::triggered, this,
            [this](bool b) { Formato([&](QTextCharFormat& c) { c.setFontWeight(b ? QFont::Bold : QFont::Normal); }); });
    connect(acCursiva, &QAction::triggered, this,
            [this](bool b) { Formato([&](QTextCharFormat& c) { c.setFontItalic(b); }); });
    connect(acSubrayado, &QAction::triggered, this,
            [this](bool b) { Formato([&](QTextCharFormat& c) { c.setFontUnderline(b); }); });
    connect(acIzquierda, &QAction::triggered, this, [this] { texto->setAlignment(Qt::AlignLeft); });
    connect(acCentro, &QAction::triggered, this, [this] { texto->setAlignment(Qt::AlignHCenter); });
    connect(acDerecha, &QAction::triggered, this, [this] { texto->setAlignment(Qt::AlignRight); });
    // Keeps bold, italic and underline in step with the text at the caret. Any weight of Bold or
    // heavier counts as bold.
    connect(texto, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat& c) {
        acNegrita->setChecked(c.fontWeight() >= QFont::Bold);
        acCursiva->setChecked(c.fontItalic());
        acSubrayado->setChecked(c.fontUnderline());
    });
    connect(texto, &QTextEdit::textChanged, this, [this] {
        // Nothing is written while Mostrar is loading the edit, when the dataset is closed, or
        // when there is no current row.
        if (mostrando_ || !ds_.activo() || ds_.fila() < 0) return;
        // The row's change signal must not refill the box being typed into.
        escribiendo_ = true;
        // An edit with no text stores a null value rather than the HTML of an empty document, so
        // clearing the notes empties the field.
        ds_.setValor(campo_, texto->toPlainText().isEmpty() ? QVariant() : QVariant(texto->toHtml()));
        escribiendo_ = false;
    });
    connect(&ds_, &DatasetEditable::filaCambiada, this, &EditorNotas::Mostrar);
    connect(&ds_, &DatasetEditable::datosCambiados, this, &EditorNotas::Mostrar);
}

// Loads the field of the current row into the edit, or an empty string when no row is open. A
// value equal to the current HTML is skipped so the document is not reset under the caret.
void EditorNotas::Mostrar() {
    if (escribiendo_) return;
    const QString v = ds_.activo() && ds_.fila() >= 0 ? ds_.valor(campo_).toString() : QString();
    if (v == texto->toHtml()) return;
    // Raised so that the textChanged fired by setHtml or setPlainText does not write the value
    // straight back into the dataset.
    mostrando_ = true;
    if (Qt::mightBeRichText(v)) texto->setHtml(v);
    else texto->setPlainText(v);
    mostrando_ = false;
}

// Starts from an empty format that holds only the one property the caller sets. Merging it changes
// that property and leaves the text's other font settings and colours as they were.
void EditorNotas::Formato(const std::function<void(QTextCharFormat&)>& cambio) {
    QTextCharFormat f;
    cambio(f);
    texto->mergeCurrentCharFormat(f);
}

void EditorNotas::AplicarColor(const QColor& color, bool fondo) {
    Formato([&](QTextCharFormat& f) {
        if (fondo) {
            if (color.isValid()) f.setBackground(color);
            else f.setBackground(Qt::NoBrush);
        } else {
            f.setForeground(color.isValid() ? QBrush(color) : QBrush(palette().color(QPalette::Text)));
        }
    });
}

// Each entry keeps its colour in data() and applies it through AplicarColor, with the menu's fondo
// flag captured by value. The action group keeps at most one entry checked.
QMenu* EditorNotas::MenuColores(const QString& titulo, bool fondo) {
    auto* m = new QMenu(titulo, this);
    auto* grupo = new QActionGroup(m);
    for (const QColor& c : Colores()) {
        QAction* a = m->addAction(Muestra(c), NombreColor(c));
        a->setCheckable(true);
        a->setData(c);
        grupo->addAction(a);
        connect(a, &QAction::triggered, this, [this, c, fondo] { AplicarColor(c, fondo); });
    }
    // The colour of the text at the caret is the one marked.
    connect(m, &QMenu::aboutToShow, this, [this, m, fondo] {
        const QTextCharFormat f = texto->currentCharFormat();
        const QBrush b = fondo ? f.background() : f.foreground();
        // No brush means no colour was set, which matches the invalid automatic entry at the end
        // of Colores.
        const QColor actual = b.style() == Qt::NoBrush ? QColor() : b.color();
        for (QAction* a : m->actions()) a->setChecked(a->data().value<QColor>() == actual);
    });
    return m;
}
