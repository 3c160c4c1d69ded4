#pragma once
// The owners' address window in its modes: labels (ETIQUETAS.txt), the certified-letter files
// ("CORREO DIGITAL") and the choice of mail addresses for the mail window. A tick is written
// to the owner's mark at once and committed.
#include "ReglasEtiquetas.h"
#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

class TfrmEtiquetas : public QDialog {
    Q_OBJECT
public:
    enum class Modo { Etiquetas, CorreoDigital, Mails };
    explicit TfrmEtiquetas(Modo modo, QWidget* parent = nullptr);

    QLineEdit* edComunidadDesde = nullptr;
    QLineEdit* edComunidadHasta = nullptr;
    QLineEdit* edPropietarioDesde = nullptr;
    QLineEdit* edPropietarioHasta = nullptr;
    QListWidget* lstIdiomas = nullptr;
    QCheckBox* chkSinMail = nullptr;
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
    void Etiquetas();
    void GenerarFichero(bool identificacion);
    void CargarMails();
    const QStringList& mails() const { return mails_; }

private:
    bool filtrado();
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
    QTableWidget* grid = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QPushButton* btnEtiquetas = nullptr;
    QPushButton* btnCargarMails = nullptr;
    void Filtrar();
    void Etiquetas();
    void CargarMails();
    const QStringList& mails() const { return mails_; }

private:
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

void AbrirEtiquetasProveedores();
void AbrirEtiquetasComunidades();
void SeleccionarMailsProveedores(QStringList& lista);
