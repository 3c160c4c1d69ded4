/*
 * Builds a FilaLeida for the row shown by a list, a grid model or an editable dataset. The
 * source's own SQL is prepared to learn its fields, and each field's shown value is taken by name.
 * VigilandoCambio wraps an action so that its caller learns whether a database error came from
 * another workstation changing the row.
 */
#include "FilaLista.h"
#include "DatasetEditable.h"
#include "DatosLista.h"
#include "ErrorBD.h"
#include "ModeloConsulta.h"
#include "moduloDatos.h"

namespace {

// The fields of the query (prepared, not run) with the value shown for each.
FilaLeida filaMostrada(const QString& sql, const QString& tabla, const QStringList& clave,
                       const std::function<QVariant(const QString&)>& valor) {
    // The query is only prepared, never run, so the field names come without reading any rows.
    Consulta meta(dm->datos, dm->transacion, sql);
    meta.prepare();
    return FilaDeCampos(meta, tabla, clave, [&](int i) { return valor(meta.nombreCampo(i)); });
}

}  // namespace

FilaLeida FilaLeidaDeLista(const DatosLista& lista, const QString& tabla, const QStringList& clave) {
    return filaMostrada(lista.sql(), tabla, clave, [&](const QString& campo) { return lista.valor(campo); });
}

FilaLeida FilaLeidaDeModelo(const ModeloConsulta& modelo, int fila, const QString& tabla, const QStringList& clave) {
    return filaMostrada(modelo.sql(), tabla, clave, [&](const QString& campo) { return modelo.valor(fila, campo); });
}

FilaLeida FilaLeidaDeDataset(const DatasetEditable& datos, const QString& tabla, const QStringList& clave) {
    // The current row is read once, so every field's value comes from that same row.
    const int fila = datos.fila();
    return filaMostrada(datos.selectSql(), tabla, clave, [&](const QString& campo) { return datos.valor(fila, campo); });
}

std::function<void()> VigilandoCambio(std::function<void()> accion, bool& cambiada) {
    return [accion = std::move(accion), &cambiada] {
        try {
            accion();
        } catch (const ErrorBD& e) {
            // cambiada is set only when an ErrorBD is thrown; a success or any other exception
            // leaves it untouched.
            cambiada = e.esCambiadoEnOtroPuesto();
            throw;
        }
    };
}
