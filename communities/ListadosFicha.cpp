/*
 * Builds the data of the community-file reports and hands it to the print window. One table holds
 * the community's header, and another holds the owners with their properties in one of two orders,
 * plus the quota of each property worked out by CALCULACUOTA. The print functions publish these
 * tables under dataset names and open the matching template. ExportarExcel writes a model to a
 * temporary xlsx file and opens it on the desktop.
 */
#include "ListadosFicha.h"
#include "ErrorInforme.h"
#include "ExportarInforme.h"
#include "FuenteInforme.h"
#include "Procedimiento.h"
#include "moduloDatos.h"
#include "uimprimir.h"
#include "umensajes.h"
#include "utildb.h"
#include <QDate>

namespace ListadosFicha {

Cuota CuotaRecibo(int comunidad, int inmueble) {
    Procedimiento p(dm->datos, dm->transacion, "CALCULACUOTA");
    // The procedure runs with fixed emission parameters; only the community and the property vary.
    p.bind("CODCOMUNIDAD", comunidad).bind("CODINMUEBLE", inmueble).bind("MESEMISION", 1).bind("ANOEMISION", 1)
        .bind("CODRECAUDACION", 0).bind("SOLOCONSUMOS", "N").bind("SOLOCUOTA", "N")
        .bind("FECHAEMISION", QDate(1899, 12, 30));
    p.ejecutar();
    // Returns the procedure's PRINCIPAL and IVA outputs as money.
    return {p.salida("PRINCIPAL").asMoney(), p.salida("IVA").asMoney()};
}

std::shared_ptr<TablaInforme> Comunidad(int comunidad) {
    auto q = dm->NuevaConsulta("select nif,nombre,codigo from comunidad where codigo = :codigo");
    q->bind("CODIGO", comunidad);
    FuenteConsulta f(*q);
    f.primero();
    return TablaInforme::copiar(f);
}

std::shared_ptr<TablaInforme> PropietariosPropiedades(int comunidad, bool porPropiedad) {
    // `porPropiedad` orders by property code and department, and otherwise by owner name.
    auto q = dm->NuevaConsulta(QString("SELECT C.APEYNOM, C.NIF, I.* FROM CLIENTES C, INMUEBLES I "
                                       "WHERE C.CODIGO = I.CODCLIENTE AND I.CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY ") +
                               (porPropiedad ? "I.CODIGOFINCA, I.DEPARTAMENTO, C.APEYNOM" : "C.APEYNOM, I.DEPARTAMENTO"));
    q->bind("CODCOMUNIDAD", comunidad);
    FuenteConsulta f(*q);
    f.primero();
    QStringList campos = f.campos();
    // Only APEYNOM and NIF come from CLIENTES, so CODIGO is the property's code from I.*, the
    // value CuotaRecibo needs.
    const int codigo = f.indiceCampo("CODIGO");
    // IMPORTE is the one extra last column; the loop below copies every query column before it.
    campos << "IMPORTE";
    auto t = std::make_shared<TablaInforme>(campos);
    while (f.siguiente()) {
        QVector<QVariant> fila;
        for (int c = 0; c < campos.size() - 1; ++c) fila << f.valor(c);
        // Each row calls CALCULACUOTA once, so the cost grows with the number of properties.
        fila << QVariant::fromValue(CuotaRecibo(comunidad, f.valor(codigo).toInt()).principal);
        t->agregar(fila);
    }
    return t;
}

namespace {
bool Previo(TfrmImprimir& imp, const char* plantilla, QWidget* padre) {
    // The template path is relative, for example "\informes\propi_saldos.fr3".
    return imp.Mostrar(QString("\\informes\\") + plantilla + ".fr3", padre);
}
}  // namespace

bool ImprimirPropietariosPropiedades(int comunidad, bool porPropiedad, QWidget* padre) {
    TfrmImprimir imp;
    imp.Publicar("fsComunidad", Comunidad(comunidad));
    // Each order has its own dataset name and template, so each template finds the table it
    // expects.
    imp.Publicar(porPropiedad ? "fsListado2" : "fsListado", PropietariosPropiedades(comunidad, porPropiedad));
    return Previo(imp, porPropiedad ? "propietariosinmuebles2" : "propietariosinmuebles", padre);
}

bool ImprimirPropiedadesPropietario(int comunidad, std::shared_ptr<TablaInforme> propiedades, QWidget* padre) {
    TfrmImprimir imp;
    imp.Publicar("fsComunidad", Comunidad(comunidad));
    imp.Publicar("fsListado", PropietariosPropiedades(comunidad, false));
    imp.Publicar("fsInmueblesP", std::move(propiedades));
    return Previo(imp, "propi_saldos", padre);
}

QString ExportarExcel(QAbstractItemModel& modelo, const QString& titulo) {
    const QString fichero = DameFicheroTemporal("xlsx");
    try {
        // No temporary name, or any report error during the export, shows the message and returns
        // an empty string.
        if (fichero.isEmpty()) throw ErrorInforme("No se ha podido crear el fichero temporal");
        FuenteModelo f(modelo);
        ExportarDatos(f, FormatoRejilla::Xlsx, fichero, titulo);
    } catch (const ErrorInforme& e) {
        MostrarMensaje(e.texto(), tmError, bmOk);
        return {};
    }
    // When the file cannot be opened, the user is told, but the file name is still returned.
    if (!AbrirFicheroEscritorio(fichero)) MostrarMensaje(kSinExcel, tmInformacion, bmOk);
    return fichero;
}

}  // namespace ListadosFicha
