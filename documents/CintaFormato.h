#pragma once
// The rich-text commands of the mail body, in tabs above it: "Mensaje" (clipboard, font,
// paragraph), "Insertar" (tables, links, symbols, lines), "Vistas" (zoom), "Diseño de
// tablas" (rows and columns of the table under the cursor), "Bordes de las tablas" (the
// width, style and colour of that table's borders, all of them, none or only the outer ones)
// and "Ajustar imagenes" (the size and alignment of the picture at the cursor). Everything
// they set is kept in the document and written into its HTML.
#include <QColor>
#include <QTabWidget>
#include <QTextCursor>

class QAction;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QTextEdit;
class QTextTable;

class CintaFormato : public QTabWidget {
    Q_OBJECT
public:
    CintaFormato(QTextEdit* editor, QWidget* padre = nullptr);

    // By object name ("btnNegrita", "btnTabla" ...), for the window and its tests.
    QAction* accion(const QString& nombre) const;
    // A table of that size at the cursor; a link with that text and address.
    void insertarTabla(int filas, int columnas);
    void insertarEnlace(const QString& texto, const QString& direccion);

    // Which borders of the table are drawn.
    enum class Bordes { Todos, Ninguno, Exteriores };
    // The borders of the table under the cursor, with the tab's width, style and colour;
    // nothing without a table.
    void ponerBordes(Bordes cuales);
    void ponerColorBorde(const QColor& c);
    // The picture at the cursor (selected, or just before or after it): a cursor selecting
    // it, or a cursor without selection when there is none.
    QTextCursor imagenActual() const;
    // The picture's size in pixels; with the proportion kept, the side not given follows.
    void ponerTamanoImagen(int ancho, int alto);

    QSpinBox* spGrosorBorde = nullptr;      // "Grosor"
    QComboBox* cbEstiloBorde = nullptr;     // "Estilo"
    QSpinBox* spAnchoImagen = nullptr;      // "Ancho"
    QSpinBox* spAltoImagen = nullptr;       // "Alto"
    QCheckBox* chkProporcion = nullptr;     // "Mantener proporción"

private:
    QTextTable* tablaActual() const;
    // A change of width, style or colour redraws the borders the table has.
    void repetirBordes();
    // The tabs show the table's and the picture's values as the cursor moves.
    void leerSeleccion();
    QSize tamanoOriginal(const QTextCursor& imagen) const;
    QTextEdit* editor_;
    QColor colorBorde_ = Qt::black;
};
