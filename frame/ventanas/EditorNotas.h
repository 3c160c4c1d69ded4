#pragma once
// Rich-text notes bound to a memo field of a record (stored as HTML): a text box with a bar
// of font name and size, bold, italic, underline, text and background colour (seventeen
// colours, the automatic one among them) and alignment. What the bar sets applies to the
// selection, or to what is typed next when nothing is selected.
#include <QColor>
#include <functional>
#include <QWidget>

class DatasetEditable;
class QAction;
class QFontComboBox;
class QMenu;
class QSpinBox;
class QTextEdit;

class EditorNotas : public QWidget {
    Q_OBJECT
public:
    EditorNotas(DatasetEditable& ds, const QString& campo, QWidget* parent = nullptr);

    QTextEdit* texto = nullptr;
    QFontComboBox* cbFuente = nullptr;
    QSpinBox* edTamano = nullptr;
    QAction* acNegrita = nullptr;
    QAction* acCursiva = nullptr;
    QAction* acSubrayado = nullptr;
    QMenu* mnColor = nullptr;
    QMenu* mnFondo = nullptr;
    QAction* acIzquierda = nullptr;
    QAction* acCentro = nullptr;
    QAction* acDerecha = nullptr;

    // The colours of the two menus, in their order; the last is the automatic one (invalid).
    static QList<QColor> Colores();
    void AplicarColor(const QColor& color, bool fondo);

private:
    void Mostrar();
    void Formato(const std::function<void(class QTextCharFormat&)>& cambio);
    QMenu* MenuColores(const QString& titulo, bool fondo);

    DatasetEditable& ds_;
    QString campo_;
    bool mostrando_ = false;
    bool escribiendo_ = false;
};
