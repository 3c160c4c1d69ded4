#include "EtiquetasEspeciales.h"
#include "DatosAsambleaInforme.h"
#include "NumeroALetras.h"
#include "moduloDatos.h"
#include "utiles.h"
#include <QLocale>

namespace ListasEtiquetas {

// Joined with nothing between them, because each line already ends in its own "\r". Commas are
// removed, not converted, so a decimal comma would vanish: "12,50" would print as "1250".
// numeroLista turns it into "12.50" first for that reason.
QString lista(const QStringList& lineas) {
    QString s = lineas.join(QString());
    s.remove('"');
    s.remove(',');
    return s;
}

// Every comma becomes a blank, both the separators and any comma inside an entry: {"Ana", "Luis"}
// gives "Ana,Luis", then " Ana,Luis", then " Ana Luis".
QString asistentes(const QStringList& entradas) {
    QString s = entradas.join(',');
    s.remove('"');
    s = " " + s;
    s.replace(',', ' ');
    return s;
}

// The day of the month is zero-padded by "dd", so the 5th prints as "05"; the day and month names
// are those of the Spanish (Spain) locale.
QString fechaLarga(const QDate& d) {
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    return es.dayName(d.dayOfWeek()) + " " + d.toString("dd") + " de " + es.monthName(d.month()) + " de " +
           QString::number(d.year());
}

}  // namespace ListasEtiquetas

namespace {

// Answered for a tag neither group matches and for most rows without the column a tag needs.
const QString kDesconocida = "???";

// The lists' columns are 25 and 15 characters wide.
QString pad(const QString& s, int n) { return RellenarDerecha(s, n, ' '); }
// An amount or coefficient as a list prints it: its text with a point for the decimal comma.
QString numeroLista(const QVariant& v) { return FormatoEtiqueta::texto(v).replace(',', '.'); }

// hay is true only when there is a data table and it has the column. The row's value is then
// returned untouched, whatever its type.
QVariant entero(const ContextoFila& c, const QString& columna, bool& hay) {
    hay = c.datos && c.datos->columna(columna) >= 0;
    return hay ? c.datos->valor(c.fila, columna) : QVariant();
}

// n counts from 1 over the property's pictures in ID order. An n of 0, or one past the last
// picture, gives an empty value, and so does a blank file number, before any query runs.
ValorEtiqueta imagen(const QVariant& expediente, int n) {
    if (expediente.isNull() || FormatoEtiqueta::texto(expediente).trimmed().isEmpty()) return {};
    auto q = dm->NuevaConsulta("SELECT PICTURE FROM IMAGENES WHERE CODINMUEBLE = :E ORDER BY ID");
    q->bind("E", FormatoEtiqueta::texto(expediente).trimmed());
    q->open();
    int i = 0;
    // Rows are read only up to the nth one; the rest are never fetched.
    while (q->next())
        if (++i == n) return {PiezaValor{PiezaValor::Imagen, {}, q->campo(0).asBlob()}};
    return {};
}

// An owner's properties: department, monthly fee, tenant, coefficient.
std::unique_ptr<Consulta> propiedadesDe(const QVariant& cliente) {
    // Callers read these columns by position (0 department, 1 fee, 3 coefficient), so their order
    // in the SELECT must stay.
    auto q = dm->NuevaConsulta(
        "SELECT DEPARTAMENTO, EUROIMPORTE, INQ_APEYNOM AS INQUILINO, COEFICIENTE FROM INMUEBLES "
        "WHERE CODCLIENTE = :C ORDER BY DEPARTAMENTO");
    q->bind("C", cliente);
    q->open();
    return q;
}

// Tried in turn: a Money value as it is, null as a default Money, a double, text parsed by
// Money::parse with ',' and '.' as the separators given to it, and finally a whole number through
// toLongLong.
Money aMoney(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>();
    if (v.isNull()) return Money();
    if (v.metaType().id() == QMetaType::Double) return Money::fromDouble(v.toDouble());
    if (auto m = Money::parse(FormatoEtiqueta::texto(v).trimmed(), ',', '.')) return *m;
    return Money::fromUnits(v.toLongLong());
}

}  // namespace

// The tag is compared as a whole, so it must arrive with its surrounding '#'.
ValorEtiqueta EtiquetasEspeciales::primerGrupo(const QString& e, const ContextoFila& c) {
    bool hay = false;
    if (e == "#LISTADO_INMUEBLES#") {
        const QVariant cli = entero(c, "CODCLIENTE", hay);
        if (!hay) return ValorTexto(kDesconocida);
        auto q = propiedadesDe(cli);
        // A header line followed by an empty "\r" line comes before the rows.
        QStringList l{pad("Propiedad", 25) + pad("Coeficiente", 25) + pad("Cuota", 15) + "\r", "\r"};
        Money suma;
        // Without any property, the total column stays blank instead of showing a zero sum.
        bool alguna = false;
        while (q->next()) {
            alguna = true;
            suma += q->campo(1).asMoney();
            l << pad(q->campo(0).asString(), 25) + pad(numeroLista(q->campo(3).toVariant()), 25) +
                     pad(numeroLista(q->campo(1).toVariant()), 15) + "\r";
        }
        // The total row is indented 25 blanks, so "Total Cuotas" sits under "Coeficiente" and the
        // sum sits under "Cuota".
        l << "\r" << Espacios(25) + pad("Total Cuotas", 25) +
                         pad(alguna ? numeroLista(QVariant::fromValue(suma)) : QString(), 15) + "\r";
        return ValorTexto(ListasEtiquetas::lista(l));
    }
    if (e == "#OBSERVACIONES#") {
        const QVariant cli = entero(c, "CODCLIENTE", hay);
        if (!hay) return ValorTexto(kDesconocida);
        auto q = dm->NuevaConsulta("SELECT OBSERVACIONES FROM CLIENTES WHERE CODIGO = :C");
        q->bind("C", cli);
        // No client row, or null observations, gives an empty value; otherwise the text goes in as
        // an HTML piece.
        if (!q->abrirPrimera() || q->campo(0).isNull()) return {};
        return {PiezaValor{PiezaValor::Html, q->campo(0).asString(), {}}};
    }
    if (e == "#PRESIDENTE#" || e == "#PRESIDENTE_NOMBRE#" || e == "#PRESIDENTE_NIF#") {
        const QVariant com = entero(c, "CODCOMUNIDAD", hay);
        if (!hay) return ValorTexto(kDesconocida);
        // The join also requires the president to belong to the same community, so a president
        // code that points to another community's client finds nothing.
        auto q = dm->NuevaConsulta(
            "SELECT CL.APEYNOM, CL.NIF FROM COMUNIDAD CO JOIN CLIENTES CL ON CL.CODIGO = CO.PRESIDENCIA "
            "AND CL.CODCOMUNIDAD = CO.CODIGO WHERE CO.CODIGO = :C");
        q->bind("C", com);
        if (!q->abrirPrimera()) return {};
        // Only the NIF tag reads column 1; #PRESIDENTE# and #PRESIDENTE_NOMBRE# both give the
        // name.
        return ValorTexto(q->campo(e == "#PRESIDENTE_NIF#" ? 1 : 0).asString());
    }
    if (e == "#PROPIETARIO_CUOTARECIBO#" || e == "#PROPIETARIO_PROPIEDADES#" || e == "#PROPIETARIO_PROPIED_COEF#") {
        // These tags take the owner from PROPIETARIO_CODIGO, not from CODCLIENTE as
        // #LISTADO_INMUEBLES# does.
        const QVariant cli = entero(c, "PROPIETARIO_CODIGO", hay);
        if (!hay) return ValorTexto(kDesconocida);
        auto q = propiedadesDe(cli);
        QStringList l;
        if (e == "#PROPIETARIO_CUOTARECIBO#") l << pad("Finca", 25) + pad("Importe", 15) + "\r";
        // The euro sign is added when the company's country is empty or is España.
        const bool espana = RegionEmpresa.Pais.isEmpty() || RegionEmpresa.Pais == QString::fromUtf8("España");
        while (q->next()) {
            const QString dep = pad(q->campo(0).asString(), 25);
            if (e == "#PROPIETARIO_CUOTARECIBO#") {
                QString imp = numeroLista(q->campo(1).toVariant());
                if (espana) imp += QString::fromUtf8(" €");
                l << dep + pad(imp, 15) + "\r";
            } else if (e == "#PROPIETARIO_PROPIEDADES#") {
                l << dep + "\r";
            } else {
                l << dep + " coeficiente: " + pad(numeroLista(q->campo(3).toVariant()), 25) + "\r";
            }
        }
        return ValorTexto(ListasEtiquetas::lista(l));
    }
    if (e == "#INMUEBLE_PRECIO_LETRAS#" || e == "#INMUEBLE_PRECIO_LETRAS_CATALAN#") {
        const QVariant v = entero(c, "INMUEBLE_PRECIO", hay);
        if (!hay) return ValorTexto(kDesconocida);
        // Both tags share a prefix, so the suffix picks the language argument: 2 for the Catalan
        // tag, 1 for the other.
        return ValorTexto(NumeroALetras(aMoney(v), e.endsWith("CATALAN#") ? 2 : 1, 1));
    }
    if (e == "#OPERACION_ENTRADA_LETRAS#" || e == "#OPERACION_ENTRADA_LETRAS_CAT#") {
        const QVariant v = entero(c, "OPERACION_ENTRADA", hay);
        if (!hay) return ValorTexto(kDesconocida);
        return ValorTexto(NumeroALetras(aMoney(v), e.endsWith("CAT#") ? 2 : 1, 1));
    }
    // The eighth character is the picture number: "#IMAGEN3#" gives mid(7,1) = "3", the third
    // picture. A non-digit converts to 0 and gives no picture, and so does a row without
    // EXPEDIENTE, since entero then returns a null value.
    if (e.startsWith("#IMAGEN")) return imagen(entero(c, "EXPEDIENTE", hay), e.mid(7, 1).toInt());
    if (e == "#COMUNIDAD_CUENTA#") {
        const QString cuenta = FormatoEtiqueta::texto(c.datos->valor(c.fila, "COMUNIDAD_CUENTA"));
        // For an account written in groups, such as "ES12 3456 ...", mid(5,4) skips "ES12 " and
        // takes "3456". Any other account takes its first four characters. If no bank is found,
        // the result starts with a blank before the account.
        const QString banco = cuenta.startsWith("ES") ? cuenta.mid(5, 4) : cuenta.left(4);
        auto q = dm->NuevaConsulta("SELECT DESBANCO FROM COMUN_BANCOS WHERE CODBANCO = :B");
        q->bind("B", banco);
        const QString nombre = q->abrirPrimera() ? q->campo(0).asString().trimmed() : QString();
        return ValorTexto(nombre + " " + cuenta);
    }
    return ValorTexto(kDesconocida);
}

ValorEtiqueta EtiquetasEspeciales::segundoGrupo(const QString& e, const ContextoFila& c) {
    const TDatosAsambleaInforme& a = DatosAsambleaInforme;
    if (e == "#FECHA_TEXTO#") {
        if (!c.maestra || c.maestra->columna("FECHA") < 0) return ValorTexto(kDesconocida);
        const QVariant f = c.maestra->valor(c.filaMaestra, "FECHA");
        if (f.isNull()) return {};
        // A date-time value keeps only its date; any other value goes through toDate.
        const QDate d = f.metaType().id() == QMetaType::QDateTime ? f.toDateTime().date() : f.toDate();
        return ValorTexto(ListasEtiquetas::fechaLarga(d));
    }
    // Both of these dates come from hoy, not from any row.
    if (e == "#FECHA_CORTA#") return ValorTexto(hoy.toString("dd/MM/yyyy"));
    if (e == "#FECHA_LARGA#") return ValorTexto(ListasEtiquetas::fechaLarga(hoy));
    if (e == "#ASISTENTES#") return ValorTexto(ListasEtiquetas::asistentes(a.ListaAsistentes));
    if (e == "#ASISTENTESCOEF#") return ValorTexto(ListasEtiquetas::lista(a.ListaCoeficientes));
    // The single sum is passed through lista, so it also loses its quotes and commas.
    if (e == "#SUMACOEF#") return ValorTexto(ListasEtiquetas::lista({a.SumaCoeficientes}));
    if (e == "#DEUDORES#") return ValorTexto(ListasEtiquetas::asistentes(a.ListaDeudores));
    if (e == "#DEUDORESIMPORTE#") return ValorTexto(ListasEtiquetas::lista(a.ListaImportesDeudores));
    if (e == "#ORDENDELDIA#") {
        QString s;
        // The agenda's lines end in "\n", while the lists use "\r".
        for (const QString& l : a.ListaOrdenDelDia) s += l + "\n";
        return ValorTexto(s);
    }
    if (e == "#TEXTODELACTA#") return {PiezaValor{PiezaValor::Html, a.TextoActa, {}}};
    if (e == "#TEXTODELACONVOCATORIA#") return {PiezaValor{PiezaValor::Html, a.TextoConvocatoria, {}}};
    if (e == "#IMAGEN1#" || e == "#IMAGEN2#" || e == "#IMAGEN3#" || e == "#IMAGEN4#") {
        if (!c.datos || c.datos->columna("EXPEDIENTE") < 0) return {};
        return imagen(c.datos->valor(c.fila, "EXPEDIENTE"), e.mid(7, 1).toInt());
    }
    return ValorTexto(kDesconocida);
}
