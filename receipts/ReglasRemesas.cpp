/*
 * Creates, checks, issues and deletes batches ("remesas") of receipts for communities, all inside
 * dm's open transaction; nothing here commits. To issue, Generar takes each community in turn: it
 * claims the community in EMISION_COMUNIDAD, refreshes its totals, creates the REMESAS row and
 * calls GrabaRecibos. GrabaRecibos reads the properties through SqlFilasInmueble into FilaInmueble
 * rows. RecibosDelInmueble decides who receives which receipt, ParametrosVolunta fills the
 * parameters of VOLUNTA_I, and batch-wide procedures run at the end. Removal goes through
 * QuitarCobrosRemesa, which undoes payments one at a time, and through BorrarRemesa and
 * BorrarRecibo.
 */
#include "ReglasRemesas.h"
#include "FormatoRegion.h"
#include "PeriodoCerrado.h"
#include "moduloDatos.h"
#include "utiles.h"
#include <QDateTime>
#include <limits>

namespace {

// Trims and then compares case-sensitively: " S " counts as yes, "s" does not.
bool esS(const QString& v) { return v.trimmed() == "S"; }

// Binds every pair by name and executes. It also runs plain DELETE statements.
void ejecutarProcedimiento(const QString& sql, const QHash<QString, QVariant>& params) {
    auto q = dm->NuevaConsulta(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q->bind(it.key(), it.value());
    q->execute();
}

}  // namespace

void FilaInmueble::poner(ColInmueble c, const QVariant& v) {
    // Strings are stored trimmed, so later esS and isEmpty tests see no padding. Other types are
    // kept as they are.
    valores[size_t(c)] = v.userType() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
}

QString SqlFilasInmueble(const QString& condicion) {
    // Built once, from the X-macro, in the macro's order. GrabaRecibos copies the fields by
    // position into ColInmueble(i), so that enum must follow the same order.
    static const QString columnas = [] {
        QStringList c;
#define TV_COLUMNA(tabla, columna) c << #tabla "." #columna;
        TV_COLUMNAS_INMUEBLE(TV_COLUMNA)
#undef TV_COLUMNA
        return c.join(", ");
    }();
    // The condition is placed as given after WHERE; the caller binds its parameters.
    return "SELECT " + columnas +
           " FROM INMUEBLES I JOIN CLIENTES C ON I.CODCLIENTE = C.CODIGO "
           "JOIN COMUNIDAD CO ON I.CODCOMUNIDAD = CO.CODIGO WHERE " +
           condicion + " ORDER BY I.CODTIPOFINCA, I.CODIGOFINCA, I.CODIGO";
}

// ---- Batches -------------------------------------------------------------------------------

int CrearRemesa(int comunidad, const QString& texto, const QString& soloConsumos, const QDate& fechaCargo,
                const QDate& fechaEmision, const QString& usarAlternativo, const QString& pagoAutomatico,
                const QString& textoAlternativo) {
    const int codigo = int(NuevaClave(dm->datos, dm->transacion, "CODREMESAS"));
    // Only an exact "S" selects the alternative text, and whichever text is used is cut to 50
    // characters.
    const QString t = (usarAlternativo == "S" ? textoAlternativo : texto).left(50);
    auto q = dm->NuevaConsulta(
        "INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, NUMERORECIBOS, EUROTOTAL, "
        "FALTA, SOLOCONSUMOS, CODCOMUNIDAD, PAGOAUTOMATICO, APLICADO_DOMI) VALUES (:CODREMESAS, :TEXTO, "
        ":EMISION, :CARGO, 0, 0, :HOY, :SOLO, :COMUNIDAD, :PAGO, 'N')");
    q->bind("CODREMESAS", codigo).bind("TEXTO", t).bind("EMISION", fechaEmision).bind("CARGO", fechaCargo);
    q->bind("HOY", QDate::currentDate()).bind("SOLO", soloConsumos == "S" ? "S" : "N");
    q->bind("COMUNIDAD", comunidad).bind("PAGO", pagoAutomatico == "S" ? "S" : "N");
    q->execute();
    return codigo;
}

void BorrarRemesasVacias() { dm->NuevaConsulta("EXECUTE PROCEDURE SPBORRA_REMESAS_VACIAS")->execute(); }

QString TextoCuenta(const QString& pais, const QStringList& partesEspana, const QString& cuentaAmerica) {
    // A blank country, or "España" in any case, counts as Spain. Any other country gets the
    // trimmed American account. For Spain the parts are trimmed and joined with spaces, blank ones
    // included, so {"ES12", "", "34"} gives "ES12  34".
    if (pais.trimmed().compare(QString::fromUtf8("España"), Qt::CaseInsensitive) != 0 && !pais.trimmed().isEmpty())
        return cuentaAmerica.trimmed();
    QStringList p;
    for (const auto& s : partesEspana) p << s.trimmed();
    return p.join(' ');
}

std::vector<CuentaCobro> CuentasCobroComunidad(int comunidad) {
    auto q = dm->NuevaConsulta(
        "SELECT CODIGO, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, CUENTA_AMERICA, ALIAS "
        "FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = :C ORDER BY CODIGO");
    q->bind("C", comunidad);
    q->open();
    std::vector<CuentaCobro> r;
    while (q->next()) {
        QStringList partes;
        for (const char* c : {"IBAN", "BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3"})
            partes << q->campo(c).asString();
        // The text follows the company's country in RegionEmpresa, not the community's. There is
        // one entry per account, in code order.
        r.push_back({q->campo("CODIGO").asInt(),
                     TextoCuenta(RegionEmpresa.Pais, partes, q->campo("CUENTA_AMERICA").asString()),
                     q->campo("ALIAS").asString()});
    }
    return r;
}

// ---- Checks ----------------------------------------------------------------------------------

FalloRemesa ValidarRemesa(const QString& texto, const QString& textoCargo, const QString& textoEmision,
                          int comunidad, int seleccionados, bool variasComunidades) {
    using namespace TextosRemesas;
    // The checks run in a fixed order and return only the first failure, with the field to focus.
    // An empty FalloRemesa means every check passed.
    if (texto.trimmed().isEmpty()) return {kSinTexto, "texto"};
    if (!EsFecha(textoCargo)) return {kFechaInvalida, "cargo"};
    if (!EsFecha(textoEmision)) return {kFechaInvalida, "emision"};
    // Dereferenced only after EsFecha has accepted the same text.
    const QDate cargo = *FormatoRegion::leerFecha(textoCargo);
    const QDate emision = *FormatoRegion::leerFecha(textoEmision);
    // A charge on the same day as the emission is allowed.
    if (cargo < emision) return {kCargoAnterior, "cargo"};
    // The closed-period check is skipped when several communities are issued or when no community
    // code is given.
    if (!variasComunidades && comunidad > 0 && FechaEnPeriodoCerrado(comunidad, emision))
        return {QString::fromUtf8(kCerrada), "emision"};
    // Comes last and names no field. The third member flags this case.
    if (seleccionados <= 0)
        return {QString::fromUtf8(variasComunidades ? kSinComunidad : kSinDepartamento), "", true};
    return {};
}

// ---- Who receives a receipt ------------------------------------------------------------------

// TIENEINQUILINO not "S", or neither flag: the owner, full. Tenant billed for both: the tenant,
// full. Tenant billed for the community part only: the tenant's community receipt (not in a
// consumption-only batch), then always the owner's consumption receipt. Tenant billed for the
// consumption only: the tenant's consumption receipt, then (not in a consumption-only batch) the
// owner's community receipt. In a consumption-only batch every receipt is a consumption receipt.
std::vector<ReciboPrevisto> RecibosDelInmueble(const QString& tieneInquilino, const QString& facturaInquilino,
                                               const QString& facturaInquilinoConsumo,
                                               const QString& soloConsumosRemesa) {
    const bool fi = esS(facturaInquilino), fc = esS(facturaInquilinoConsumo);
    const bool soloConsumos = esS(soloConsumosRemesa);
    // A consumption-only batch carries only consumption, whoever the receipt goes to.
    const QString consumo = soloConsumos ? "S" : "";
    if (!esS(tieneInquilino) || (!fi && !fc)) return {{Destinatario::Propietario, consumo, ""}};
    if (fi && fc) return {{Destinatario::Inquilino, consumo, ""}};
    // Example: a tenant billed for the community part only, in a normal batch, gives a tenant
    // receipt with soloComunidad "S" followed by an owner receipt with soloConsumo "S". In a
    // consumption-only batch the same property gives only the owner's receipt.
    std::vector<ReciboPrevisto> r;
    if (fi) {
        if (!soloConsumos) r.push_back({Destinatario::Inquilino, "", "S"});
        r.push_back({Destinatario::Propietario, "S", ""});
    } else {
        r.push_back({Destinatario::Inquilino, "S", ""});
        if (!soloConsumos) r.push_back({Destinatario::Propietario, "", "S"});
    }
    return r;
}

QString ReferenciaInquilino(const QString& refdomici) {
    const QString t = refdomici.trimmed();
    // A blank reference stays blank.
    if (t.isEmpty()) return {};
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    constexpr qint64 kMaximo = 99999999999LL;   // eleven digits
    if (!ok || v < 0)
        throw ErrorRemesa(QString::fromUtf8("La referencia de domiciliación \"%1\" no es un número").arg(t));
    // kMaximo / 10000 is 9999999, and 9999999 × 10000 = 99999990000 still fits in 11 digits.
    // 10000000 would need 12 digits and is refused.
    if (v > kMaximo / 10000)
        throw ErrorRemesa(QString::fromUtf8("La referencia de domiciliación %1 del inquilino (por 10000) no cabe "
                                            "en los 11 caracteres de la referencia")
                              .arg(t));
    // Example: "123" becomes 1230000 and is padded to "00001230000".
    return RellenarIzquierda(QString::number(v * 10000), 11, '0');
}

const QStringList& ParametrosVoluntaI() {
    // The names come from the X-macro. A name's position here is its index into ValoresVolunta::v,
    // both for value() and for the binding loop in GrabaRecibos.
    static const QStringList p = {
#define TV_NOMBRE(nombre) #nombre,
        TV_PARAMETROS_VOLUNTA_I(TV_NOMBRE)
#undef TV_NOMBRE
    };
    return p;
}

QVariant ValoresVolunta::value(const QString& nombre) const {
    const qsizetype i = ParametrosVoluntaI().indexOf(nombre);
    // An unknown name gives an invalid QVariant.
    return i < 0 ? QVariant() : v[size_t(i)];
}

ValoresVolunta ParametrosVolunta(const FilaInmueble& f, const ReciboPrevisto& recibo, const DatosEmision& d) {
    using C = ColInmueble;
    using P = ParamVolunta;
    ValoresVolunta p;
    const bool inquilino = recibo.destinatario == Destinatario::Inquilino;
    // DESACTIVAR_CUENTA "S" blanks every account field, the American account and the holder.
    const bool sinCuenta = esS(f.texto(C::DESACTIVAR_CUENTA));
    p[P::CODCLIENTE] = f.value(C::CODCLIENTE);
    // Name and address come from the tenant's columns for a tenant receipt and from the owner's
    // columns otherwise.
    auto dir = [&](P destino, C propio, C inq) { p[destino] = f.texto(inquilino ? inq : propio); };
    dir(P::APEYNOM, C::APEYNOM, C::INQ_APEYNOM);
    dir(P::NIF, C::NIF, C::INQ_NIF);
    dir(P::DIRSIGLA, C::DIRSIGLA, C::INQ_DIRSIGLA);
    dir(P::DIR, C::DIR, C::INQ_DIR);
    dir(P::DIRNUM, C::DIRNUM, C::INQ_DIRNUM);
    dir(P::DIRPISO, C::DIRPISO, C::INQ_DIRPISO);
    dir(P::DIRLETRA, C::DIRLETRA, C::INQ_DIRLETRA);
    dir(P::PROVINCIA, C::PROVINCIA, C::INQ_PROVINCIA);
    dir(P::POBLACION, C::POB, C::INQ_POB);
    dir(P::CODPOSTAL, C::CP, C::INQ_CP);
    static const QString espana = QString::fromUtf8("ESPAÑA");
    // The country is the same fixed text on every receipt.
    p[P::PAIS] = espana;
    struct Cuenta {
        P parametro;
        C propia, inquilino;
    };
    static constexpr Cuenta kCuentas[] = {
        {P::IBAN, C::IBAN, C::INQ_IBAN},          {P::BANCO, C::BANCO, C::INQ_BANCO},
        {P::SUCURSAL, C::SUCURSAL, C::INQ_SUCURSAL}, {P::DC, C::DC, C::INQ_DC},
        {P::CUENTA, C::CUENTA, C::INQ_CUENTA},    {P::CUENTA1, C::CUENTA1, C::INQ_CUENTA1},
        {P::CUENTA2, C::CUENTA2, C::INQ_CUENTA2}, {P::CUENTA3, C::CUENTA3, C::INQ_CUENTA3}};
    for (const Cuenta& c : kCuentas)
        p[c.parametro] = sinCuenta ? QString() : f.texto(inquilino ? c.inquilino : c.propia);
    // The American account goes only on owner receipts.
    p[P::CUENTA_AMERICA] = (sinCuenta || inquilino) ? QString() : f.texto(C::DOMICILIACION_AMERICA);
    // The holder goes with the account that the receipt is debited to: none when it has no
    // bank (or the account is switched off), else the holder given, or the addressee.
    const QString bancoCobro = p[P::BANCO].toString();
    const QString titular = f.texto(inquilino ? C::INQ_TITULAR : C::TITULAR);
    if (sinCuenta || bancoCobro.isEmpty()) p[P::TITULAR] = QString();
    else p[P::TITULAR] = titular.isEmpty() ? p[P::APEYNOM].toString() : titular;
    // Only the tenant's reference is derived. This call can throw ErrorRemesa, which GrabaRecibos
    // reports with the property it belongs to.
    p[P::REFDOMICI] = inquilino ? ReferenciaInquilino(f.texto(C::REFDOMICI)) : f.texto(C::REFDOMICI);
    p[P::DCREFDOMI] = f.texto(C::DCREFDOMI);
    p[P::CODCOMUNIDAD] = f.value(C::CODCOMUNIDAD);
    p[P::DESCOMUNIDAD] = f.texto(C::NOMBRE);
    p[P::CODINMUEBLE] = f.value(C::CODIGO);
    p[P::DEPARTAMENTO] = f.texto(C::DEPARTAMENTO);
    p[P::CODCUENTACOBRO] = d.codcuentacobro;
    p[P::CODPRESUPUESTO] = f.value(C::CODPRESUPUESTO);
    p[P::FECHAEMISION] = d.fechaEmision;
    p[P::FECHACARGO] = d.fechaCargo;   // the procedure takes it as the midnight of that day
    p[P::CODREMESAS] = d.codremesas;
    p[P::MESEMISION] = d.fechaEmision.month();
    p[P::ANOEMISION] = d.fechaEmision.year();
    // Both flags come as they are from the ReciboPrevisto built by RecibosDelInmueble.
    p[P::SOLOCONSUMO] = recibo.soloConsumo;
    p[P::SOLOCOMUNIDAD] = recibo.soloComunidad;
    return p;
}

// ---- Issuing ---------------------------------------------------------------------------------

QString TextoProcesados(int hechos, int total) {
    // Example: 3 and 10 give "Procesados: 3 de 10".
    return QString("Procesados: %1 de %2").arg(hechos).arg(total);
}

void BloquearEmision(int comunidad, const QString& usuario) {
    auto q = dm->NuevaConsulta(
        "UPDATE OR INSERT INTO EMISION_COMUNIDAD (CODCOMUNIDAD, USUARIO, MOMENTO) "
        "VALUES (:C, :U, CURRENT_TIMESTAMP) MATCHING (CODCOMUNIDAD)");
    q->bind("C", comunidad);
    // The user name is cut to 60 characters.
    q->bind("U", usuario.trimmed().left(60));
    try {
        q->execute();
    } catch (const ErrorBD& e) {
        // The row is held (or being made) by the unit of a run at another workstation.
        if (e.esConflictoBloqueo() || e.esClaveUnica()) throw EmisionOcupada();
        throw;
    }
}

bool RellenarTotalComunidad(int comunidad) {
    // Each attempt runs inside its own savepoint, confirmed only after the procedure succeeds. A
    // lock conflict returns false without retrying. Unique-key errors are retried until intento
    // reaches 3, so there are at most four calls.
    for (int intento = 0;; ++intento) {
        try {
            GuardaSavepoint sp(dm->transacion);
            ejecutarProcedimiento("EXECUTE PROCEDURE SPRELLENA_TOTAL(:C)", {{"C", comunidad}});
            sp.confirmar();
            return true;
        } catch (const ErrorBD& e) {
            if (e.esConflictoBloqueo()) return false;
            // The other workstation's new row was committed in between: now it is there to
            // update. Not yet committed, it shows as a lock, above.
            if (!e.esClaveUnica() || intento >= 3) throw;
        }
    }
}

int GrabaRecibos(int codremesas, int comunidad, const FiltroInmuebles& filtro, bool todos, int codcuentacobro,
                 const QDate& fechaEmision, const QDate& fechaCargo, const QString& usuario,
                 const AvisosEmision& avisos) {
    // First of all: a second run for this community would bill its properties twice.
    BloquearEmision(comunidad, usuario);
    QString soloConsumos;
    {
        auto q = dm->NuevaConsulta("SELECT SOLOCONSUMOS FROM REMESAS WHERE CODREMESAS = :R");
        q->bind("R", codremesas);
        // When the batch is not found, the text stays empty and the batch counts as not
        // consumption-only.
        if (q->abrirPrimera()) soloConsumos = q->campo(0).asString();
    }
    // The properties that take part, read before the first receipt is written.
    std::vector<FilaInmueble> filas;
    {
        auto q = dm->NuevaConsulta(SqlFilasInmueble("I.CODCOMUNIDAD = :CODCOMUNIDAD"));
        q->bind("CODCOMUNIDAD", comunidad);
        q->open();
        constexpr int n = int(ColInmueble::kNumero);
        while (q->next()) {
            if (!filtro.todos && !filtro.codigos.contains(q->campo(int(ColInmueble::CODIGO)).asInt())) continue;
            FilaInmueble& f = filas.emplace_back();
            for (int i = 0; i < n; ++i) f.poner(ColInmueble(i), q->campo(i).toVariant());
        }
    }
    const int total = int(filas.size());
    const QString nombreComunidad = DameNombreComunidad(comunidad);
    // Progress is first reported as 0 of total. A callback that returns false cancels the run
    // through EmisionCancelada.
    if (avisos.progreso && !avisos.progreso(0, total)) throw EmisionCancelada();

    // Prepared once; every call binds the values in the parameters' order.
    const QStringList& nombres = ParametrosVoluntaI();
    QStringList marcas;
    // One ":NAME" placeholder for each parameter, in the same order as the names.
    for (const auto& n : nombres) marcas << ":" + n;
    auto volunta = dm->NuevaConsulta("EXECUTE PROCEDURE VOLUNTA_I(" + marcas.join(", ") + ")");
    const DatosEmision datos{codremesas, codcuentacobro, fechaEmision, fechaCargo};
    ValoresVolunta previos;
    int enlazados = 0;
    int hechos = 0;
    for (const auto& f : filas) {
        try {
            for (const auto& r : RecibosDelInmueble(f.texto(ColInmueble::TIENEINQUILINO),
                                                    f.texto(ColInmueble::FACTURAINQUILINO),
                                                    f.texto(ColInmueble::FACTURAINQUILINOCONSUMO), soloConsumos)) {
                const ValoresVolunta p = ParametrosVolunta(f, r, datos);
                // Most values (the batch, its dates, the community) stay from one receipt to
                // the next: only those that change are bound again.
                for (size_t i = 0; i < p.v.size(); ++i) {
                    // A value is skipped only after the first call, and only when both its type
                    // and its value match. The type test stops values of different types that
                    // QVariant would compare as equal from keeping a stale binding. This relies on
                    // bindings lasting across execute calls.
                    if (enlazados > 0 && p.v[i].userType() == previos.v[i].userType() && p.v[i] == previos.v[i])
                        continue;
                    volunta->bind(nombres[qsizetype(i)], p.v[i]);
                }
                previos = p;
                ++enlazados;
                volunta->execute();
            }
        } catch (const ErrorBD& e) {
            // Wraps the error with the community and the property, for example "Comunidad 7
            // (name), propiedad 120 (2ºA): message". Any receipts already written stay in the
            // transaction for the caller to undo.
            throw ErrorRemesa(QString::fromUtf8("Comunidad %1 (%2), propiedad %3 (%4): %5")
                                  .arg(comunidad).arg(nombreComunidad).arg(f.value(ColInmueble::CODIGO).toInt())
                                  .arg(f.texto(ColInmueble::DEPARTAMENTO), e.mensaje()));
        } catch (const ErrorRemesa& e) {
            throw ErrorRemesa(QString::fromUtf8("Comunidad %1 (%2), propiedad %3 (%4): %5")
                                  .arg(comunidad).arg(nombreComunidad).arg(f.value(ColInmueble::CODIGO).toInt())
                                  .arg(f.texto(ColInmueble::DEPARTAMENTO), e.texto()));
        }
        ++hechos;
        // Reported after each property, so the callback can cancel between properties.
        if (avisos.progreso && !avisos.progreso(hechos, total)) throw EmisionCancelada();
    }
    if (avisos.panel) avisos.panel(QString::fromUtf8(TextosRemesas::kEspere));

    // The readings just billed stop being current, when the office works that way.
    auto cfg = dm->NuevaConsulta("SELECT DESENGANCHAR_LECTURAS FROM CONFIGURACION");
    // Runs only when the setting is exactly "S". GRABA_CUOTA runs only if some reading was
    // actually switched off.
    if (cfg->abrirPrimera() && cfg->campo(0).asString() == "S") {
        auto q = dm->NuevaConsulta("UPDATE CONSUMO SET ACTIVA = 'N' WHERE CODCOMUNIDAD = :C AND ACTIVA = 'S'");
        q->bind("C", comunidad);
        q->execute();
        if (q->filasAfectadas() > 0) ejecutarProcedimiento("EXECUTE PROCEDURE GRABA_CUOTA(:C)", {{"C", comunidad}});
    }
    // ACTUREMESAS and SPREMESA_CONGELA run before NUMERORECIBOS is read.
    ejecutarProcedimiento("EXECUTE PROCEDURE ACTUREMESAS(:R)", {{"R", codremesas}});
    ejecutarProcedimiento("EXECUTE PROCEDURE SPREMESA_CONGELA(:R)", {{"R", codremesas}});
    int recibos = 0;
    {
        auto q = dm->NuevaConsulta("SELECT NUMERORECIBOS FROM REMESAS WHERE CODREMESAS = :R");
        q->bind("R", codremesas);
        if (q->abrirPrimera()) recibos = q->campo(0).asInt();
    }
    // A batch with no receipts is reported but not treated as an error, and it is kept.
    if (recibos == 0 && avisos.informar)
        avisos.informar(QString::fromUtf8(TextosRemesas::kSinRecibos) + nombreComunidad +
                        QString::fromUtf8(TextosRemesas::kSinRecibosFin));
    ejecutarProcedimiento("EXECUTE PROCEDURE DARCOBROREMESA(:R)", {{"R", codremesas}});
    // The 1 passed here is the opposite of the 0 that BorrarRemesa passes to the same procedure.
    if (todos)
        ejecutarProcedimiento("EXECUTE PROCEDURE SPRESPUESTO_ACTUALIZA(:R, 1, :U)",
                              {{"R", codremesas}, {"U", usuario.trimmed()}});
    // Returns NUMERORECIBOS as stored on the batch.
    return recibos;
}

std::vector<int> Generar(const std::vector<int>& comunidades, const QDate& fechaCargo, const QDate& fechaEmision,
                         const QString& textoRemesa, const QString& soloConsumo, const QString& pagoAutomatico,
                         const QString& usuario, const AvisosEmision& avisos,
                         std::vector<ComunidadRechazada>* ocupadas) {
    std::vector<int> remesas;
    std::vector<ComunidadRechazada> enUso;
    for (int c : comunidades) {
        auto q = dm->NuevaConsulta("SELECT NOMBRE, CODCUENTACOBRO FROM COMUNIDAD WHERE CODIGO = :C AND CODIGO > 0");
        q->bind("C", c);
        // A community that is not found, or whose code is 0 or less, is skipped without a message.
        if (!q->abrirPrimera()) continue;
        const QString nombre = q->campo("NOMBRE").asString();
        const int cuenta = q->campo("CODCUENTACOBRO").asInt();
        // Each community whole or not at all: one that another workstation is issuing leaves
        // no empty batch behind.
        GuardaSavepoint sp(dm->transacion);
        try {
            // A busy community is listed and skipped. Its savepoint is left unconfirmed and no
            // batch has been created for it yet.
            BloquearEmision(c, usuario);
        } catch (const EmisionOcupada&) {
            enUso.push_back({c, nombre, QString::fromUtf8("otro puesto está emitiendo sus recibos")});
            continue;
        }
        // The false result for a lock conflict is ignored here.
        RellenarTotalComunidad(c);
        // The batch text is the community's name, a space and the given text, later cut to 50
        // characters by CrearRemesa.
        const int r = CrearRemesa(c, nombre + " " + textoRemesa, soloConsumo, fechaCargo, fechaEmision, "N",
                                  pagoAutomatico, {});
        GrabaRecibos(r, c, {}, true, cuenta, fechaEmision, fechaCargo, usuario, avisos);
        // Confirmed only once the batch and its receipts are written. Errors from GrabaRecibos
        // leave Generar before this point.
        sp.confirmar();
        remesas.push_back(r);
    }
    if (!enUso.empty() && avisos.informar) {
        QString lista = QString::fromUtf8(TextosRemesas::kComunidadesOcupadas);
        // Each busy community goes on its own line, as "code - name", after the fixed heading.
        for (const auto& c : enUso) lista += QString("\r\n%1 - %2").arg(c.codigo).arg(c.nombre);
        avisos.informar(lista);
    }
    if (ocupadas) *ocupadas = enUso;
    return remesas;
}

std::vector<ComunidadRechazada> ComunidadesRechazadas(const std::vector<int>& comunidades, const QDate& fechaEmision) {
    std::vector<ComunidadRechazada> r;
    for (int c : comunidades) {
        // A community whose period is closed is listed once, with that reason, even when it also
        // has no accounts.
        if (FechaEnPeriodoCerrado(c, fechaEmision))
            r.push_back({c, DameNombreComunidad(c), QString::fromUtf8("liquidación cerrada")});
        else if (CuentasCobroComunidad(c).empty())
            r.push_back({c, DameNombreComunidad(c), QString::fromUtf8("sin cuentas de cobro")});
    }
    return r;
}

// ---- Deleting --------------------------------------------------------------------------------

bool RemesaEnCierre(int codremesas) {
    // From the batch's copies (IX_LIQ_VOLUNTA_REMESA) to their closings ("+ 0": a closing never
    // leads to its copies), not from every closing of the office.
    auto q = dm->NuevaConsulta(
        "SELECT COUNT(*) FROM LIQUIDACIONES_VOLUNTA LV JOIN LIQUIDACIONES L ON L.CODIGO = LV.CODIGOLIQUIDACION + 0 "
        "WHERE LV.CODREMESAS = :R AND L.CERRADA = 'S'");
    q->bind("R", codremesas);
    // True when at least one copy of the batch belongs to a closed settlement.
    return q->abrirPrimera() && q->campo(0).asInt() >= 1;
}

bool PuedeBorrar(int codremesas) {
    auto q = dm->NuevaConsulta(
        "SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = :R AND TRUNC(COALESCE(AEUROIMPORTE, 0) * 100) > 0");
    q->bind("R", codremesas);
    // True only when no such receipt exists. A missing row also gives false.
    return q->abrirPrimera() && q->campo(0).asInt() == 0;
}

int QuitarCobrosRemesa(int codremesas, const QDate& hoy) {
    // A payment inside a closed period may not be removed: refused before anything changes.
    // From the batch's receipts to their payments ("+ 0" on the receipt's key): without index
    // statistics the count would otherwise read every payment of the database.
    {
        auto q = dm->NuevaConsulta(
            "SELECT COUNT(*) FROM VOLUNTA V JOIN COBRO_BASE B ON B.CODRECAUDACION = V.CODRECAUDACION + 0 "
            "WHERE V.CODREMESAS = :R AND EXISTS (SELECT 1 FROM LIQUIDACIONES L WHERE L.CODCOMUNIDAD = V.CODCOMUNIDAD "
            "AND L.CERRADA = 'S' AND L.FECHAFIN >= CAST(B.FECHACOBRO AS DATE))");
        q->bind("R", codremesas);
        if (q->abrirPrimera() && q->campo(0).asInt() > 0)
            throw ErrorRemesa(QString::fromUtf8(TextosRemesas::kPagoEnCierre));
    }
    std::vector<std::pair<int, QString>> recibos;
    {
        auto q = dm->NuevaConsulta(
            "SELECT CODRECAUDACION, APEYNOM FROM VOLUNTA WHERE CODREMESAS = :R AND COALESCE(AEUROIMPORTE, 0) > 0 "
            "ORDER BY CODRECAUDACION");
        q->bind("R", codremesas);
        q->open();
        while (q->next()) recibos.push_back({q->campo(0).asInt(), q->campo(1).asString()});
    }
    auto pagado = dm->NuevaConsulta("SELECT COALESCE(AEUROIMPORTE, 0) FROM VOLUNTA WHERE CODRECAUDACION = :C");
    auto ultimo = dm->NuevaConsulta(
        "SELECT FIRST 1 EUROIMPORTE, CODCUENTACOBRO FROM COBRO_BASE WHERE CODRECAUDACION = :C "
        "ORDER BY CODCOBROBASE DESC");
    auto elimina = dm->NuevaConsulta("EXECUTE PROCEDURE ELIMINACOBRO(:C, :F, 'N')");
    auto historia = dm->NuevaConsulta("EXECUTE PROCEDURE SPVOLUNTA_HIST(:C, :F, :M, :T, :I, :CU)");
    const QString equipo = DameNombreEquipo();
    int quitados = 0;
    for (const auto& [codigo, nombre] : recibos) {
        pagado->bind("C", codigo);
        // A receipt that is no longer found counts as paid zero and is skipped.
        Money antes = pagado->abrirPrimera() ? pagado->campo(0).asMoney() : Money();
        // Each round removes the newest payment, the one with the highest CODCOBROBASE, and writes
        // its amount and account to the history. For example, two payments take two rounds when
        // each removal lowers the paid amount.
        while (antes > Money()) {
            ultimo->bind("C", codigo);
            Money importe;
            QVariant cuenta;
            // When no payment row is found, the history gets a zero amount and a null account.
            if (ultimo->abrirPrimera()) {
                importe = ultimo->campo(0).asMoney();
                cuenta = ultimo->campo(1).toVariant();
            }
            elimina->bind("C", codigo).bind("F", hoy);
            elimina->execute();
            const Money despues = pagado->abrirPrimera() ? pagado->campo(0).asMoney() : Money();
            // Stops as soon as the paid amount fails to fall, naming the owner, instead of looping
            // forever.
            if (despues >= antes) throw ErrorRemesa(QString::fromUtf8(TextosRemesas::kCobroNoBaja).arg(nombre));
            historia->bind("C", codigo).bind("F", QDateTime::currentDateTime()).bind("M", equipo);
            historia->bind("T", QString::fromUtf8(TextosRemesas::kAnulacionCobro)).bind("I", QVariant::fromValue(importe)).bind("CU", cuenta);
            historia->execute();
            ++quitados;
            antes = despues;
        }
    }
    // Totals are refreshed only when at least one payment was removed.
    if (quitados > 0) {
        auto q = dm->NuevaConsulta("SELECT CODCOMUNIDAD FROM REMESAS WHERE CODREMESAS = :R");
        q->bind("R", codremesas);
        if (q->abrirPrimera()) ejecutarProcedimiento("EXECUTE PROCEDURE SPRELLENA_TOTAL(:C)", {{"C", q->campo(0).asInt()}});
    }
    return quitados;
}

void BorrarRemesa(int codremesas, const QString& usuario) {
    int comunidad = 0;
    {
        auto q = dm->NuevaConsulta("SELECT CODCOMUNIDAD FROM REMESAS WHERE CODREMESAS = :R");
        q->bind("R", codremesas);
        // Read before the delete, because the row disappears. A missing batch leaves 0 as the
        // community passed to SPRELLENA_TOTAL.
        if (q->abrirPrimera()) comunidad = q->campo(0).asInt();
    }
    // Runs with 0 before the delete. GrabaRecibos uses 1 with the same procedure.
    ejecutarProcedimiento("EXECUTE PROCEDURE SPRESPUESTO_ACTUALIZA(:R, 0, :U)",
                          {{"R", codremesas}, {"U", usuario.trimmed()}});
    ejecutarProcedimiento("DELETE FROM REMESAS WHERE CODREMESAS = :R", {{"R", codremesas}});
    ejecutarProcedimiento("EXECUTE PROCEDURE SPRELLENA_TOTAL(:C)", {{"C", comunidad}});
}

void BorrarRecibo(int codrecaudacion) {
    auto q = dm->NuevaConsulta("SELECT CODREMESAS, COALESCE(AEUROIMPORTE, 0) FROM VOLUNTA WHERE CODRECAUDACION = :C");
    q->bind("C", codrecaudacion);
    // A receipt that is not found is ignored.
    if (!q->abrirPrimera()) return;
    // Any non-zero paid amount refuses the delete, with no cent threshold as in PuedeBorrar.
    if (!q->campo(1).asMoney().isZero()) throw ErrorRemesa(QString::fromUtf8(TextosRemesas::kReciboCobrado));
    const QVariant remesa = q->campo(0).toVariant();
    ejecutarProcedimiento("DELETE FROM VOLUNTA WHERE CODRECAUDACION = :C", {{"C", codrecaudacion}});
    // Recounts the receipt's batch after the delete.
    ejecutarProcedimiento("EXECUTE PROCEDURE ACTUREMESAS(:R)", {{"R", remesa}});
}
