#pragma once
// The owners' address window in its modes: labels (ETIQUETAS.txt), the certified-letter files
// ("CORREO DIGITAL") and the choice of mail addresses for the mail window. A tick is written
// to the owner's mark at once and committed.
#include "ReglasEtiquetas.h"
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QListWidget;
class QPushButton;
class QTableWidget;

class TfrmEtiquetas : public QDialog {
    Q_OBJECT
public:
    enum class Modo { Etiquetas, CorreoDigital, Mails };
    explicit TfrmEtiquetas(Modo modo, QWidget* parent = nullptr);

    QLineEdit* edComunidadDesde = nullptr;   // each with a "..." picker beside it
    QLineEdit* edComunidadHasta = nullptr;
    QLineEdit* edPropietarioDesde = nullptr;
    QLineEdit* edPropietarioHasta = nullptr;
    QListWidget* lstIdiomas = nullptr;
    QComboBox* cbFormato = nullptr;          // the six sheets of kFormatosEtiquetas
    QRadioButton* rbTodosBancos = nullptr;   // "Todos", "Solo Domiciliados", "Solo no Domiciliados"
    QRadioButton* rbDomiciliados = nullptr;
    QRadioButton* rbNoDomiciliados = nullptr;
    QCheckBox* chkSinMail = nullptr;
    QCheckBox* chkPresidente = nullptr;
    QCheckBox* chkDeudas = nullptr;
    QRadioButton* rbRgpdTodos = nullptr;     // "Autorización RGPD"
    QRadioButton* rbConRgpd = nullptr;
    QRadioButton* rbSinRgpd = nullptr;
    QRadioButton* rbOrdenNombre = nullptr;   // "Apellidos y nombre" / "Dirección postal"
    QRadioButton* rbOrdenDireccion = nullptr;
    QRadioButton* rbMarcarTodos = nullptr;   // enabled while the list has rows
    QRadioButton* rbDesmarcarTodos = nullptr;
    QCheckBox* chkCertificada = nullptr;   // "Enviar como carta certificada"
    QTableWidget* grid = nullptr;
    QPushButton* btnFiltrar = nullptr;     // "Realizar Filtrado"
    QPushButton* btnEtiquetas = nullptr;
    QPushButton* btnFicheros = nullptr;    // "&Generar fichero para correos"
    QPushButton* btnCargarMails = nullptr;
    // The file for the certified files (a save dialog unless a test puts its own).
    std::function<QString()> elegirFichero;

    FiltroEtiquetas filtro() const;
    void Filtrar();
    // The languages of the owners of the communities within the bounds, all ticked.
    void cargarIdiomas();
    // ETIQUETAS.txt, then the sheet of the chosen format in the preview.
    void Etiquetas();
    void MarcarTodos(bool marcar);
    void GenerarFichero(bool identificacion);
    void CargarMails();
    const QStringList& mails() const { return mails_; }

private:
    bool filtrado();
    void mostrarFilas();
    Modo modo_;
    QList<DireccionEtiqueta> filas_;
    QStringList mails_;
};

void AbrirEtiquetas();
void AbrirCorreoDigital();
// The mail window's "Propietarios": the chosen addresses appended to the list.
void SeleccionarMailsPropietarios(QStringList& lista);

// The suppliers' and the communities' address windows: labels, and for the suppliers the
// choice of mail addresses.
class TfrmEtiquetasLista : public QDialog {
    Q_OBJECT
public:
    TfrmEtiquetasLista(OrigenEtiquetas origen, bool mails, QWidget* parent = nullptr);
    QLineEdit* edDesde = nullptr;
    QLineEdit* edHasta = nullptr;
    QComboBox* cbFormato = nullptr;
    QRadioButton* rbMarcarTodos = nullptr;
    QRadioButton* rbDesmarcarTodos = nullptr;
    QTableWidget* grid = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QPushButton* btnEtiquetas = nullptr;
    QPushButton* btnCargarMails = nullptr;
    void Filtrar();
    void Etiquetas();
    void MarcarTodos(bool marcar);
    void CargarMails();
    const QStringList& mails() const { return mails_; }

private:
    void mostrarFilas();
    OrigenEtiquetas origen_;
    QList<DireccionEtiqueta> filas_;
    QStringList mails_;
};

class TfrmEtiquetasProv : public TfrmEtiquetasLista {
    Q_OBJECT
public:
    explicit TfrmEtiquetasProv(bool mails = false, QWidget* parent = nullptr)
        : TfrmEtiquetasLista(OrigenEtiquetas::Proveedores, mails, parent) {}
};
class TfrmEtiquetasComuni : public TfrmEtiquetasLista {
    Q_OBJECT
public:
    explicit TfrmEtiquetasComuni(QWidget* parent = nullptr)
        : TfrmEtiquetasLista(OrigenEtiquetas::Comunidades, false, parent) {}
};

// The sheet of format `formato` (a position of kFormatosEtiquetas) over the addresses, in the
// preview. The owners' sheets and the other formats are the Spanish ones; the suppliers' and
// communities' first one is the Catalan copy when Catalan is chosen. Each is looked for in the
// data folder's "informes" first (the office's own), then beside the program. False (the user told why) when the template cannot be laid out.
bool ImprimirEtiquetas(OrigenEtiquetas origen, const QList<DireccionEtiqueta>& filas, int formato,
                       QWidget* parent = nullptr);

void AbrirEtiquetasProveedores();
void AbrirEtiquetasComunidades();
void SeleccionarMailsProveedores(QStringList& lista);
