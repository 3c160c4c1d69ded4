#pragma once
// The rich-text commands of the mail body, in tabs above it: "Mensaje" (clipboard, font,
// paragraph), "Insertar" (tables, links, symbols, lines), "Vistas" (zoom) and "Diseño de
// tablas" (rows and columns of the table under the cursor).
#include <QTabWidget>

class QAction;
class QTextEdit;

class CintaFormato : public QTabWidget {
    Q_OBJECT
public:
    CintaFormato(QTextEdit* editor, QWidget* padre = nullptr);

    // By object name ("btnNegrita", "btnTabla" ...), for the window and its tests.
    QAction* accion(const QString& nombre) const;
    // A table of that size at the cursor; a link with that text and address.
    void insertarTabla(int filas, int columnas);
    void insertarEnlace(const QString& texto, const QString& direccion);

private:
    QTextEdit* editor_;
};
