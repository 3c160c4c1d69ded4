#pragma once
// Rules of the accounts' listings: the statement of movements of each account between two
// dates and the balance of each account, for a range of community names or for one
// community. Each listing is a query text with its bound parameters (every user value a
// parameter) and the template it prints with.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>

class QWidget;
class TablaInforme;

namespace TextosListadosCuentas {
inline constexpr const char* kSinRegistros = "No existen registros para esta consulta.";
inline constexpr const char* kFechasInvertidas = "La fecha incio debe ser menor o igual que la fecha hasta";
inline constexpr const char* kPlantillaMovimientos = "movimientoCuentas";
inline constexpr const char* kPlantillaSaldos = "SaldoCuentas";
}

struct ConsultaCuentas {
    QString sql;
    QList<QPair<QString, QVariant>> parametros;
};

struct FiltroExtractos {
    QString desdeComunidad, hastaComunidad;
    QDate desde, hasta;          // empty (or an "empty" date): 01/01/1900 and today + 18250 days
    bool soloConSaldo = false;   // "Listar solo las cuentas bancarias que tienen saldo"
};

// Dates given on both sides with the end before the start.
bool FechasExtractoInvertidas(const QDate& desde, const QDate& hasta);
QDate DesdeExtracto(const QDate& d);
QDate HastaExtracto(const QDate& d);

// The accounts of the active communities in the name range (their CODIGO), and of one
// community active or not.
ConsultaCuentas ConsultaCuentasRango(const QString& desde, const QString& hasta);
ConsultaCuentas ConsultaCuentasComunidad(int comunidad);
// Statement rows: account columns, the community's NOMBRE, movement columns; ordered by
// community name, account, date and movement.
ConsultaCuentas ConsultaExtractos(const FiltroExtractos& f);
ConsultaCuentas ConsultaExtractosComunidad(int comunidad, const QDate& desde, const QDate& hasta);
// Balance rows: account and community columns, by community name.
ConsultaCuentas ConsultaSaldos(const QString& desde, const QString& hasta);
ConsultaCuentas ConsultaSaldosComunidad(int comunidad);

// Runs ACTUALIZA_CUENTAS2 for each account the query lists.
void RecalcularCuentas(const ConsultaCuentas& cuentas);
// The rows of a listing query copied for the report.
std::shared_ptr<TablaInforme> LeerListado(const ConsultaCuentas& c);

// The printouts: refusals and "no rows" shown to the user; true when a report was shown.
// The statement from the window recomputes the accounts and commits (retaining) first; the
// one of a community leaves the commit to its caller.
bool ImprimirExtractos(const FiltroExtractos& f, QWidget* parent = nullptr);
bool ImprimirExtractosDeComunidad(int comunidad, const QDate& desde, const QDate& hasta, QWidget* parent = nullptr);
bool ImprimirSaldos(const QString& desde, const QString& hasta, QWidget* parent = nullptr);
bool ImprimirSaldosDeComunidad(int comunidad, QWidget* parent = nullptr);
