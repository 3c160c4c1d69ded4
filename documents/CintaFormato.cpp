#include "CintaFormato.h"
#include <QAction>
#include <QColorDialog>
#include <QFontComboBox>
#include <QInputDialog>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

CintaFormato::CintaFormato(QTextEdit* editor, QWidget* padre) : QTabWidget(padre), editor_(editor) {
    setObjectName("cintaFormato");
    setMaximumHeight(70);
    auto pestana = [this](const char* titulo) {
        auto* b = new QToolBar(this);
        addTab(b, T(titulo));
        return b;
    };
    auto nueva = [this](QToolBar* b, const char* nombre, const char* texto, auto&& accion) {
        auto* a = b->addAction(T(texto));
        a->setObjectName(nombre);
        connect(a, &QAction::triggered, this, accion);
        return a;
    };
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
    tamano->setValue(10);
    m->addWidget(tamano);
    connect(tamano, &QSpinBox::valueChanged, this,
            [formato](int t) { formato([&](QTextCharFormat& c) { c.setFontPointSize(t); }); });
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
        if (c.isValid()) formato([&](QTextCharFormat& f) { f.setForeground(c); });
    });
    m->addSeparator();
    nueva(m, "btnIzquierda", "Izquierda", [this] { editor_->setAlignment(Qt::AlignLeft); });
    nueva(m, "btnCentro", "Centro", [this] { editor_->setAlignment(Qt::AlignHCenter); });
    nueva(m, "btnDerecha", "Derecha", [this] { editor_->setAlignment(Qt::AlignRight); });
    nueva(m, "btnJustificar", "Justificar", [this] { editor_->setAlignment(Qt::AlignJustify); });
    nueva(m, "btnVinetas", "Viñetas", [this] { editor_->textCursor().createList(QTextListFormat::ListDisc); });
    nueva(m, "btnNumeros", "Numeración", [this] { editor_->textCursor().createList(QTextListFormat::ListDecimal); });

    QToolBar* i = pestana("Insertar");
    nueva(i, "btnTabla", "Tabla", [this] {
        bool ok = false;
        const int filas = QInputDialog::getInt(this, "Tabla", "Filas", 2, 1, 100, 1, &ok);
        if (!ok) return;
        const int columnas = QInputDialog::getInt(this, "Tabla", "Columnas", 2, 1, 20, 1, &ok);
        if (ok) insertarTabla(filas, columnas);
    });
    nueva(i, "btnEnlace", "Enlace", [this] {
        bool ok = false;
        const QString dir = QInputDialog::getText(this, "Enlace", T("Dirección"), QLineEdit::Normal, "https://", &ok);
        if (ok && !dir.trimmed().isEmpty()) insertarEnlace(editor_->textCursor().selectedText(), dir.trimmed());
    });
    nueva(i, "btnLinea", "Línea", [this] { editor_->textCursor().insertHtml("<hr/>"); });
    nueva(i, "btnEuro", "€", [this] { editor_->textCursor().insertText(T("€")); });

    QToolBar* vistas = pestana("Vistas");
    nueva(vistas, "btnAcercar", "Acercar", [this] { editor_->zoomIn(1); });
    nueva(vistas, "btnAlejar", "Alejar", [this] { editor_->zoomOut(1); });

    QToolBar* t = pestana("Diseño de tablas");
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
}

QAction* CintaFormato::accion(const QString& nombre) const { return findChild<QAction*>(nombre); }

void CintaFormato::insertarTabla(int filas, int columnas) {
    QTextTableFormat f;
    f.setBorder(1);
    f.setCellPadding(3);
    f.setCellSpacing(0);
    QTextCursor c = editor_->textCursor();
    c.insertTable(filas, columnas, f);
    editor_->setTextCursor(c);   // in the table's first cell
}

void CintaFormato::insertarEnlace(const QString& texto, const QString& direccion) {
    QTextCharFormat f;
    f.setAnchor(true);
    f.setAnchorHref(direccion);
    f.setFontUnderline(true);
    f.setForeground(QColor(Qt::blue));
    editor_->textCursor().insertText(texto.isEmpty() ? direccion : texto, f);
}
