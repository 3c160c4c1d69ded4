/*
 * Selects the owners for a meeting's documents through dm. Listados builds the one WHERE
 * condition, with its bound values, that the listing, MarcarSinMail and Marcados share, so for the
 * same community and languages they see the same owners. Marks are committed as soon as they are
 * written, and CondicionCodigos turns the marked codes into the documents' filter.
 */
#include "ReglasFiltroActa.h"
#include "moduloDatos.h"

namespace ReglasFiltroActa {

namespace {
// A NULL or blank IDIOMA reads as '1', the base language.
constexpr const char* kIdioma = "COALESCE(NULLIF(TRIM(C.IDIOMA), ''), '1')";
// Firebird takes at most 1500 values in one IN list.
constexpr int kPorLista = 1000;

// I0 is always '1', then I1, I2... follow idiomas in order: {"2", "3"} gives IN (:I0, :I1, :I2)
// with '1', '2', '3'. Only owners with a property in the same community pass.
QString Listados(int comunidad, const QStringList& idiomas, Entradas::ParametrosInforme& p) {
    p << qMakePair(QString("COM"), QVariant(comunidad));
    QStringList valores{":I0"};
    p << qMakePair(QString("I0"), QVariant(QString(kIdiomaBase)));
    for (const QString& i : idiomas) {
        const QString n = QString("I%1").arg(valores.size());
        valores << ":" + n;
        p << qMakePair(n, QVariant(i.trimmed()));
    }
    return QString("C.CODCOMUNIDAD = :COM AND EXISTS (SELECT 1 FROM INMUEBLES I WHERE I.CODCOMUNIDAD = "
                   "C.CODCOMUNIDAD AND I.CODCLIENTE = C.CODIGO) AND %1 IN (%2)")
        .arg(kIdioma, valores.join(", "));
}

std::unique_ptr<Consulta> Preparada(const QString& sql, const Entradas::ParametrosInforme& p) {
    auto q = dm->NuevaConsulta(sql);
    for (const auto& x : p) q->bind(x.first, x.second);
    return q;
}
}  // namespace

// Reads all the community's clients, without the listing's property condition.
QStringList Idiomas(int comunidad) {
    auto q = dm->NuevaConsulta(QString("SELECT DISTINCT %1 FROM CLIENTES C WHERE C.CODCOMUNIDAD = :COM ORDER BY 1")
                                   .arg(kIdioma));
    q->bind("COM", comunidad);
    q->open();
    QStringList l;
    while (q->next()) l << q->campo(0).asString().trimmed();
    return l;
}

QString SqlPropietarios(int comunidad, const QStringList& idiomas, Entradas::ParametrosInforme& parametros) {
    return "SELECT C.CODIGO, C.CODIGOCLIENTE, C.APEYNOM, C.MARCA, C.MAIL FROM CLIENTES C WHERE " +
           Listados(comunidad, idiomas, parametros) + " ORDER BY C.APEYNOM, C.CODIGO";
}

// Ignores language and property: every client row of the community is set.
void MarcarTodos(int comunidad, bool marca) {
    auto u = dm->NuevaConsulta("UPDATE CLIENTES SET MARCA = :M WHERE CODCOMUNIDAD = :COM");
    u->bind("M", QString(marca ? "S" : "N")).bind("COM", comunidad);
    u->execute();
    dm->transacion.commitRetainingFueraDeUnidad();
}

void MarcarSinMail(int comunidad, const QStringList& idiomas) {
    Entradas::ParametrosInforme p;
    const QString donde = Listados(comunidad, idiomas, p);
    // One statement sets listed owners whose MAIL is NULL or blank to 'S' and every other listed
    // owner to 'N'; owners outside the listing keep their mark.
    Preparada("UPDATE CLIENTES C SET C.MARCA = CASE WHEN COALESCE(TRIM(C.MAIL), '') = '' THEN 'S' ELSE 'N' END "
              "WHERE " + donde, p)
        ->execute();
    dm->transacion.commitRetainingFueraDeUnidad();
}

QList<int> Marcados(int comunidad, const QStringList& idiomas) {
    Entradas::ParametrosInforme p;
    auto q = Preparada("SELECT C.CODIGO FROM CLIENTES C WHERE " + Listados(comunidad, idiomas, p) +
                           " AND C.MARCA = 'S' ORDER BY C.APEYNOM, C.CODIGO", p);
    q->open();
    QList<int> l;
    while (q->next()) l << q->campo(0).asInt();
    return l;
}

QString CondicionCodigos(const QList<int>& codigos, Entradas::ParametrosInforme& parametros) {
    // Avoids an empty IN () list.
    if (codigos.isEmpty()) return "1 = 0";
    QStringList listas, valores;
    for (int i = 0; i < codigos.size(); ++i) {
        const QString n = QString("P%1").arg(i);
        valores << ":" + n;
        parametros << qMakePair(n, QVariant(codigos[i]));
        // A list closes every kPorLista values and at the last code: 2500 codes give lists of
        // 1000, 1000 and 500, named P0..P2499, joined by OR.
        if (valores.size() == kPorLista || i + 1 == codigos.size()) {
            listas << "C.CODIGO IN (" + valores.join(", ") + ")";
            valores.clear();
        }
    }
    return listas.join(" OR ");
}

}  // namespace ReglasFiltroActa
