#include "ReglasEmpresa.h"
#include "Consulta.h"
#include "DatasetEditable.h"
#include "Money.h"
#include "ValidarNif.h"

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

bool CodigoPostalEspanolValido(const QString& codigo) {
    const QString c = codigo.trimmed();
    if (c.size() != 5) return false;
    for (QChar ch : c)
        if (ch < '0' || ch > '9') return false;
    return true;
}

namespace {
// What ValidarNif writes in place of an identifier it cannot complete.
bool esMarcaError(const QString& cif) { return cif.contains(QLatin1String("ERR. NIF")) || cif.contains('?'); }
}

std::optional<FallaCampo> ComprobarEmpresa(const std::function<QString(const QString&)>& valor, const QString& pais) {
    const QString cif = valor("CIF").trimmed();
    if (cif.isEmpty() || cif == TextosEmpresa::kCifVacio || esMarcaError(cif))
        return FallaCampo{"CIF", T(TextosEmpresa::kCif)};
    const struct {
        const char* campo;
        const char* texto;
    } obligatorios[] = {
        {"NOMBRE", TextosEmpresa::kNombre},       {"DIRECCION", TextosEmpresa::kDireccion},
        {"MUNICIPIO", TextosEmpresa::kMunicipio}, {"PROVINCIA", TextosEmpresa::kProvincia},
        {"CODPOSTAL", TextosEmpresa::kCodPostal},
    };
    for (const auto& o : obligatorios)
        if (valor(o.campo).trimmed().isEmpty()) return FallaCampo{o.campo, T(o.texto)};
    if (pais.trimmed().compare(Nif::kPaisEspana, Qt::CaseInsensitive) == 0 && !CodigoPostalEspanolValido(valor("CODPOSTAL")))
        return FallaCampo{"CODPOSTAL", T(TextosEmpresa::kCodPostalEspana)};
    return std::nullopt;
}

std::optional<FallaCampo> ComprobarIva(const QVariant& porcentaje) {
    const FallaCampo falla{"PORCENTAJE", T(TextosIva::kPorcentaje)};
    if (porcentaje.isNull() || !porcentaje.isValid()) return falla;
    const Money m = porcentaje.metaType() == QMetaType::fromType<Money>() ? porcentaje.value<Money>()
                                                                          : Money::fromDouble(porcentaje.toDouble());
    if (m < Money::of("0") || m > Money::of("100")) return falla;
    return std::nullopt;
}

QString CompletarCifEmpresa(const QString& cif, const QString& paisEmpresa) {
    const QString t = cif.trimmed();
    if (t.isEmpty() || t.size() >= 10) return cif;
    const TRegistro r = ValidarNif(t, paisEmpresa);
    if (esMarcaError(r.Relleno2) && !esMarcaError(t)) return cif;
    return r.Relleno2;
}

void GrabarEmpresa(DatasetEditable& ds, BaseDatos& db, Transaccion& tr) {
    ds.post();
    // Only a name or CIF typed here reaches the settings: a save that changes neither (or
    // nothing at all) must not write this workstation's older copy over another's.
    const bool alRegistro = ds.modificado("NOMBRE") || ds.modificado("CIF");
    if (!alRegistro && !ds.cambiosPendientes()) return;
    {
        GuardaSavepoint sp(tr);
        // The settings first and the row last: when the row is refused (a copy older than the
        // database's among them) the savepoint takes the settings back and the cache still
        // holds the row; when the settings are refused the row was never written.
        if (alRegistro) {
            Consulta q(db, tr, SqlEmpresa::kVerifactu);
            q.bind("nombre", ds.valor("NOMBRE").toString().trimmed());
            q.bind("cif", ds.valor("CIF").toString().trimmed());
            q.execute();
        }
        ds.aplicarCambios();
        sp.confirmar();
    }
    tr.commitRetaining();
}

const CasillaConfiguracion kCasillasConfiguracion[8] = {
    {"DESENGANCHAR_LECTURAS", "Quitar lectura activa de los consumos cuando se generen los recibos"},
    {"DESACTIVAR_MENSAJES", "Desactivar los mensajes de la agenda"},
    {"RECIBOS_DETALLADOS", "Imprimir los recibos detallando los conceptos"},
    {"GASTO_CONSUMO_AUTOMATICO", "Generar una factura de gastos al grabar una remesa de consumos"},
    {"ACTAS_OCULTAR_NOMBRE", "Ocultar nombre de los deudores en las actas y convocatorias"},
    {"CUENTAS_PONER_ASTERISCO", "Ocultar en los recibos los ultimos dígitos de la cuenta bancaria de domiciliación"},
    {"FIRMAS_ASTERISCO", "En el listado de firmas marcar con un Asterisco a los propietarios deudores"},
    {"DOCU_RED", "Compartir la documentación adjunta en red"},
};

std::optional<FallaCampo> ComprobarConfiguracion(const QString& textoIntereses) {
    if (textoIntereses.trimmed().isEmpty())
        return FallaCampo{"TEXTO_INTERESES", T(TextosConfiguracion::kTextoIntereses)};
    return std::nullopt;
}

void GrabarConfiguracion(DatasetEditable& ds, BaseDatos& db, Transaccion& tr) {
    if (ds.estado() == DatasetEditable::Estado::Navegando && ds.fila() >= 0) ds.editar();
    const QString texto = ds.valor("TEXTO_INTERESES").toString().trimmed();
    ds.setValor("TEXTO_INTERESES", texto);
    ds.post();
    // The receipts' lines are renamed only when the text itself was changed here: an older
    // copy of the settings saved unchanged must not rename them back.
    const bool renombrar = ds.modificado("TEXTO_INTERESES");
    if (!ds.cambiosPendientes()) return;
    {
        // The renamed lines and the settings row are one change: the receipts never show a
        // text that the settings do not hold, nor the reverse; a row that no longer holds what
        // was read takes the renaming back with it.
        GuardaSavepoint sp(tr);
        for (const char* sql : {SqlConfiguracion::kRenombrarGastos, SqlConfiguracion::kRenombrarConceptos}) {
            if (!renombrar) break;
            Consulta q(db, tr, sql);
            q.bind("descipcion", texto);
            q.execute();
        }
        ds.aplicarCambios();
        sp.confirmar();
    }
    tr.commitRetaining();
}
