#include "BancosBD.h"
#include "moduloDatos.h"

namespace {
// Widths of CODBANCO and CODSUCUR: a longer code cannot be in the tables, and binding it to
// the column's parameter would fail with a truncation error instead of "not found".
constexpr int kAnchoBanco = 6;
constexpr int kAnchoSucursal = 4;
}

QString DameBic(const QString& banco) {
    if (banco.trimmed().size() > kAnchoBanco) return {};
    // The shared query exists once the databases are open; a data module without it (not
    // yet opened) still answers through a query of its own.
    std::unique_ptr<Consulta> propia;
    Consulta* q = dm->qryDatos_Swift.get();
    if (!q) {
        propia = dm->NuevaConsulta(QStringLiteral("select swift from comun_bancos where codbanco =:banco "));
        q = propia.get();
    }
    q->close();
    q->bind(QStringLiteral("banco"), banco.trimmed());
    if (!q->abrirPrimera()) return {};
    return q->campo(0).isNull() ? QString() : q->campo(0).asString().trimmed();
}

bool ExisteBanco(const QString& codigo) {
    if (codigo.trimmed().size() > kAnchoBanco) return false;
    auto q = dm->NuevaConsulta(QStringLiteral("select 1 from comun_bancos where codbanco = :codbanco"));
    q->bind(QStringLiteral("codbanco"), codigo.trimmed());
    return q->abrirPrimera();
}

bool ExisteSucursal(const QString& banco, const QString& sucursal) {
    if (banco.trimmed().size() > kAnchoBanco || sucursal.trimmed().size() > kAnchoSucursal) return false;
    auto q = dm->NuevaConsulta(
        QStringLiteral("select 1 from comun_sucursales where codbanco = :codbanco and codsucur = :codsucur"));
    q->bind(QStringLiteral("codbanco"), banco.trimmed());
    q->bind(QStringLiteral("codsucur"), sucursal.trimmed());
    return q->abrirPrimera();
}

AvisosCampo ComprobarBancoBD(const DatosBanco& b, bool alta) { return ComprobarBanco(b, alta, ExisteBanco); }

AvisosCampo ComprobarSucursalBD(const DatosSucursal& s, bool alta) {
    return ComprobarSucursal(s, alta, ExisteSucursal);
}
