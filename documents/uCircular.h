#pragma once
// "Emisión circular recibos pendientes" and "Circular recibos devueltos": letters to the
// owners with unpaid (or returned) receipts across communities, printed into the word
// processor or mailed one by one. The preview and every working file live in the window's
// own folder, removed when it closes.
#include "ReglasCartas.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPdfDocument;
class QPdfView;
class QPushButton;

class TfrmCircular : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCircular(bool devueltos = false, QWidget* parent = nullptr);
    ~TfrmCircular() override;

    QLineEdit* edComunidadDesde = nullptr;
    QLineEdit* edComunidadHasta = nullptr;
    QLineEdit* edPropietarioDesde = nullptr;
    QLineEdit* edPropietarioHasta = nullptr;
    QDateEdit* edFechaDesde = nullptr;   // the minimum date stands for empty
    QDateEdit* edFechaHasta = nullptr;
    QListWidget* lstIdiomas = nullptr;
    QComboBox* cbPlantilla = nullptr;    // DESCRIP, with NOMBRECORTO as its data
    QPdfView* visor = nullptr;
    QPdfDocument* pdf = nullptr;
    QCheckBox* chkSinMail = nullptr;
    QPushButton* btnGenerar = nullptr;
    QPushButton* btnMail = nullptr;
    QPushButton* btnCerrar = nullptr;

    FiltroCircular filtro() const;
    void Generar();
    void EnviarMail();
    // The chosen template converted to PDF in the viewer; an error leaves the viewer as it was.
    void Previsualizar();
    const QString& carpeta() const { return carpeta_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool plantillaElegida();
    bool devueltos_;
    bool mostrada_ = false;
    QString carpeta_;
};

// The returned-receipt letters: the same window over the returned-receipt templates.
class TfrmCircularDevueltos : public TfrmCircular {
    Q_OBJECT
public:
    explicit TfrmCircularDevueltos(QWidget* parent = nullptr) : TfrmCircular(true, parent) {}
};

void AbrirCircularPendientes();
void AbrirCircularDevueltos();
