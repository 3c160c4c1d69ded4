#pragma once
// The owners listing: the owners of a range of active communities (by name), or of one
// community, with their address and contact data, through the template "clientes".
#include <QDialog>
#include <QList>
#include <QPair>
#include <QVariant>

class QLineEdit;
class QPushButton;
class QRadioButton;

// The listing's statement and its parameters. `comunidad` above 0 lists that community (when
// it is active); otherwise the name range. Communities by name, owners by name or by number.
struct ConsultaListado {
    QString sql;
    QList<QPair<QString, QVariant>> parametros;
};
ConsultaListado ConsultaListadoPropietarios(const QString& desde, const QString& hasta, int comunidad,
                                             bool porNombre);

inline constexpr const char* kSinRegistros = "No existen registros para esta consulta.";

class TfrmListadoCliente : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListadoCliente(QWidget* parent = nullptr);

    int codcomunidad = 0;
    bool visible = true;

    QLineEdit* edDesde = nullptr;   // "Desde la comunidad"
    QLineEdit* edHasta = nullptr;   // "Hasta la comunidad"
    QPushButton* btnDesde = nullptr;
    QPushButton* btnHasta = nullptr;
    QRadioButton* rbApellidos = nullptr;   // "Apellidos y nombre"
    QRadioButton* rbCodigo = nullptr;      // "Código"
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnCerrar = nullptr;

    // Runs the listing; false when it has no rows (after the message) or could not be shown.
    bool imprimir();
};

void AbrirListadoPropietarios();
void AbrirListadoPropietariosComunidad(int comunidad);
