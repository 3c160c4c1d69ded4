#include "ImpRecibo.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "Procedimiento.h"
#include "iban.h"
#include "moduloDatos.h"
#include "umensajes.h"
#include "utiles.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

namespace ImpRecibo {

namespace {

constexpr int kLineas = 20;

QString sinComillas(const QString& s) {
    QString r = s;
    r.replace('"', ' ');
    return r;
}

bool soloDigitos(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

QString cantidadVariante(const QVariant& v) {
    return Cantidad(v.isNull() ? Money() : v.value<Money>());
}

}  // namespace

QString Cantidad(Money m) {
    QString t = m.toString(2);
    t.replace('.', FormatoRegion::actual().decimal);
    return t;
}

QString LimpiarTexto(QString s) {
    for (QChar c : {QChar(0x00B4), QChar('`'), QChar('"')}) s.replace(c, ' ');
    return s;
}

QStringList LineasConcepto(const QVector<ItemConcepto>& items, bool detallado) {
    // 25 entries: the index is held at 20, so what falls beyond the twentieth line overwrites
    // entries that are never printed.
    QStringList l;
    for (int i = 0; i < 25; ++i) l << QString();
    int n = 0;
    auto escribir = [&](const QString& t) { l[qMin(n, 24)] = t; };
    auto lineaConcepto = [](const ItemConcepto& it) {
        return (RellenarDerecha(sinComillas(it.desconcepto).trimmed(), 33, ' ') + ' ' + Cantidad(it.importe)).toLower();
    };
    auto lineaLecturas = [](const ItemConcepto& it) {
        QString t;
        if (it.lecturaAnt.isNull() && it.lecturaAct.isNull())
            t = it.desgrupo;
        else
            t = "L.ANT:" + cantidadVariante(it.lecturaAnt) + " L.ACT:" + cantidadVariante(it.lecturaAct) + "=" +
                cantidadVariante(it.consumo);
        return RellenarDerecha(t, 40, ' ').toLower();
    };
    bool hayAnterior = false;
    int inmuebleAnterior = 0;
    QString ultimoDepartamento;
    for (const ItemConcepto& it : items) {
        const bool consumo = it.esConsumo.trimmed() == "S";
        const bool cambia = !hayAnterior || it.codInmueble != inmuebleAnterior;
        const QString dep = it.departamento.trimmed();
        if (detallado) {
            if (cambia) {
                if (dep != ultimoDepartamento) {
                    escribir(("Propiedad: " + dep).toUpper());
                    ++n;
                }
                ultimoDepartamento = dep;
            }
            escribir(lineaConcepto(it));
            if (consumo) {
                ++n;
                escribir(lineaLecturas(it));
            }
            ++n;
        } else {
            if (cambia && dep != ultimoDepartamento) {
                Money suma;
                for (const ItemConcepto& o : items)
                    if (o.codInmueble == it.codInmueble && o.esConsumo.trimmed() == "N") suma += o.importe;
                escribir(("Propiedad: " + dep).toUpper());
                ++n;
                escribir(("Cuota Comunidad " + Cantidad(suma)).toUpper());
                ++n;
            }
            ultimoDepartamento = dep;
            if (consumo) {
                escribir(lineaConcepto(it));
                ++n;
                escribir(lineaLecturas(it));
                ++n;
            }
        }
        if (n > kLineas) n = kLineas;
        hayAnterior = true;
        inmuebleAnterior = it.codInmueble;
    }
    QStringList r = l.mid(0, kLineas);
    r[0].remove('`');
    return r;
}

QString CuentaImpresa(const QString& iban, const QString& banco, const QString& sucursal, const QString& dc,
                      const QString& cuenta, bool asteriscos) {
    if (banco.trimmed().isEmpty()) return {};
    if (asteriscos) return iban.trimmed() + banco.trimmed() + sucursal.trimmed() + dc.trimmed() + "********";
    return iban.trimmed() + ' ' + banco.trimmed() + ' ' + sucursal.trimmed() + ' ' + dc.trimmed() + ' ' + cuenta.trimmed();
}

QString TextoDomiciliacion(bool imprimirCuentaDomi, bool asteriscos, const QString& iban, const QString& banco,
                           const QString& sucursal, const QString& dc, const QString& cuenta) {
    if (!imprimirCuentaDomi || banco.trimmed().isEmpty()) return {};
    // Without the blank after the colon a full Spanish account fills the 40 characters.
    return (asteriscos ? QString("Domiciliado: ") : QString("Domiciliado:")) +
           CuentaImpresa(iban, banco, sucursal, dc, cuenta, asteriscos);
}

DatosCSB57 CalcularCSB57(bool hayFila, const QString& emisora, const QString& sufijo, int plazoPago,
                         const QString& bancos, const QDate& emision, Money pendiente, const QString& refrecibo) {
    DatosCSB57 d;
    d.vencimiento = emision.addDays(hayFila ? plazoPago : 0);
    if (d.vencimiento.isValid()) {
        const int anio = qMax(0, d.vencimiento.year() - 2000);
        d.identificacion = QString("%1%2%3")
                               .arg(d.vencimiento.day(), 2, 10, QChar('0'))
                               .arg(d.vencimiento.month(), 2, 10, QChar('0'))
                               .arg(anio % 100, 2, 10, QChar('0'));
    }
    if (!hayFila) return d;
    d.bancos = bancos.trimmed();
    d.emisora = RellenarIzquierda(emisora, 8, '0');
    d.sufijo = RellenarIzquierda(sufijo, 3, '0');
    const QString ref = refrecibo.trimmed();
    d.numerico = soloDigitos(d.emisora) && soloDigitos(d.sufijo) && soloDigitos(ref) && ref.size() <= 10 &&
                 !d.identificacion.isEmpty();
    if (!d.numerico) return d;
    // Whole cents of the exact amount, truncated; nothing is due below zero.
    const qint64 centimos = qMax<qint64>(0, pendiente.cents());
    const QString importe = QString("%1").arg(centimos, 10, 10, QChar('0'));
    d.dc = DigitosControl97(d.emisora.toLongLong(), d.sufijo.toLongLong(), d.identificacion.toLongLong(), centimos,
                            ref.toLongLong());
    d.codigoBarras = "90507" + d.emisora + d.sufijo + "0" + RellenarIzquierda(ref, 10, '0') + d.dc + d.identificacion +
                     importe + "0";
    return d;
}

}  // namespace ImpRecibo

using namespace ImpRecibo;

namespace {

// The receipt with its owner, community and batch. The table comes from a fixed pair.
QString sqlRecibo(bool historico) {
    return QString(
               "SELECT FIRST 1 V.DIRSIGLA, V.DIR, V.DIRNUM, V.DEPARTAMENTO, V.DIRPISO, V.DIRLETRA, V.CODPOSTAL, "
               "V.POBLACION, V.PROVINCIA, V.FECHAEMISION, V.CODCOMUNIDAD, V.CODCUENTACOBRO, V.APEYNOM, V.NIF, "
               "V.EUROIMPORTE, V.AEUROIMPORTE, V.CODCLIENTE, V.REFRECIBO, V.IBAN, V.BANCO, V.SUCURSAL, V.DC, "
               "V.CUENTA, C.CODIGOCLIENTE, R.TEXTOREMESA, P.NOMBRE AS P_NOMBRE, P.DIRSIGLA AS P_DIRSIGLA, "
               "P.DIR AS P_DIR, P.DIRNUM AS P_DIRNUM, P.CP AS P_CP, P.POB AS P_POB, P.PROVINCIA AS P_PROVINCIA, "
               "P.NIF AS P_NIF, P.IMPRIMIR_CUENTA_DOMI, P.IMPRIMIR_NUMERO_CUENTA "
               "FROM %1 V LEFT JOIN CLIENTES C ON V.CODCLIENTE = C.CODIGO "
               "LEFT JOIN COMUNIDAD P ON V.CODCOMUNIDAD = P.CODIGO "
               "LEFT JOIN REMESAS R ON V.CODREMESAS = R.CODREMESAS "
               "WHERE V.CODRECAUDACION = :CODRECAUDACION ORDER BY V.CODIGOLIQUIDACION DESC")
        .arg(historico ? "LIQUIDACIONES_VOLUNTA" : "VOLUNTA");
}

// The receipt's items: the rows CONCEPTOS_RECIBOS gives for it, in line and item order, read
// from the view's own tables so that the lines are found through the receipt's index. On the
// view the optimizer, without index statistics (a new database), reads every item of every
// receipt for each one; the "+ 0" keeps it from starting at the items.
const char* kSqlConceptos =
    "SELECT R.CODINMUEBLE, I.CODIGOFINCA, I.DEPARTAMENTO, R.DESCONCEPTO, G.EUROIMPORTE, G.ESCONSUMO, "
    "R.LECTURAANT, R.LECTURAACT, R.CONSUMO, G.DESCRIPCION FROM ATRIVAR_R R "
    "JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R + 0 LEFT JOIN INMUEBLES I ON I.CODIGO = R.CODINMUEBLE "
    "WHERE R.CODRECAUDACION = :CODRECAUDACION ORDER BY R.CODTRIVAR_R, G.CODGASTO";
const char* kSqlCuentaCobro =
    "SELECT IBAN, BANCO, SUCURSAL, DC, CUENTA FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :CODIGO";
const char* kSqlCSB57 = "SELECT EMISORA, SUFIJO, PLAZO_PAGO, BANCOS FROM CSB57 WHERE CODCOMUNIDAD = :CODCOMUNIDAD";

QString sqlInsertar() {
    QStringList c{"CODIGO", "NUMERORECIBO", "FECHAEMISION"};
    for (int i = 1; i <= 12; ++i) c << QString("CONCEPTO%1").arg(i);
    c << "CODIGOCLIENTE" << "NOMBRECLIENTE" << "DOMICILIOCLIENTE" << "POBLACIONCLIENTE" << "CPYPROVINCIACLIENTE"
      << "IMPORTE" << "PRINCIPAL" << "IVA" << "NOMBRECOMUNIDAD" << "DOMICILIOCOMUNIDAD" << "POBLACIONCOMUNIDAD"
      << "CPYPROVINCIACOMUNIDAD" << "TEXTOREMESA" << "DEPARTAMENTO";
    for (int i = 13; i <= 20; ++i) c << QString("CONCEPTO%1").arg(i);
    c << "EMISORA" << "SUFIJO" << "PLAZO_PAGO" << "IDENTIFICACION" << "CODIGOBARRAS" << "DC" << "BANCOS"
      << "CUENTA_CARGO" << "COMUNIDAD_NIF" << "CLIENTE_DOMICILIACION" << "AEUROIMPORTE" << "NIFCLIENTE"
      << "CODIGO_CLIENTE" << "CODIGO_COMUNIDAD" << "CODIGO_PROPIEDAD" << "CODRECAUDACION";
    QStringList p;
    for (const QString& x : c) p << ":" + x;
    return "INSERT INTO IMP_RECIBO (" + c.join(", ") + ") VALUES (" + p.join(", ") + ")";
}

QString unir(const QStringList& partes) {
    QStringList r;
    for (const QString& s : partes)
        if (!s.trimmed().isEmpty()) r << s.trimmed();
    return r.join(' ');
}

// The first n characters of a text value, its accents and quotes turned into blanks.
QVariant texto(const QString& s, int n) { return LimpiarTexto(s.left(n)); }

struct DatosComunidad {
    bool hay = false;
    int comunidad = 0;
    int cuentaCobro = 0;
    QString cuentaComunidad;
    bool hayCSB57 = false;
    QString emisora, sufijo, bancos;
    int plazo = 0;
};

}  // namespace

void PrepararImpresionRecibo(const QStringList& codigos, QList<int>& claves, bool historico) {
    PrepararImpresionRecibo(codigos, claves, historico, {});
}

ImpRecibo::Resultado PrepararImpresionRecibo(const QStringList& codigos, QList<int>& claves, bool historico,
                                             const ImpRecibo::Progreso& progreso) {
    Resultado res;
    claves.clear();
    bool detallado = false, asteriscos = false;
    {
        auto cfg = dm->NuevaConsulta("SELECT RECIBOS_DETALLADOS, CUENTAS_PONER_ASTERISCO FROM CONFIGURACION");
        if (cfg->abrirPrimera()) {
            detallado = cfg->campo(0).asString().trimmed() == "S";
            asteriscos = cfg->campo(1).asString().trimmed() == "S";
        }
    }
    auto qRecibo = dm->NuevaConsulta(sqlRecibo(historico));
    auto qConceptos = dm->NuevaConsulta(kSqlConceptos);
    auto qCuenta = dm->NuevaConsulta(kSqlCuentaCobro);
    auto qCsb = dm->NuevaConsulta(kSqlCSB57);
    auto qInsertar = dm->NuevaConsulta(sqlInsertar());
    Procedimiento qClave(dm->datos, dm->transacion, "COD_IMPRECIBO");
    DatosComunidad com;
    QElapsedTimer reloj;
    reloj.start();
    QString referencia;
    try {
        for (int i = 0; i < codigos.size(); ++i) {
            // The interface stays responsive while a long run prepares.
            if (reloj.elapsed() > 40) {
                QCoreApplication::processEvents();
                reloj.restart();
            }
            if (progreso && !progreso(i, int(codigos.size()))) {
                res.cancelado = true;
                break;
            }
            referencia.clear();
            bool ok = false;
            const int codigo = codigos[i].trimmed().toInt(&ok);
            if (!ok) throw ErrorBD(QString("\"%1\" no es un código de recibo").arg(codigos[i]));
            qRecibo->bind("CODRECAUDACION", codigo);
            if (!qRecibo->abrirPrimera()) continue;
            const Consulta& r = *qRecibo;
            referencia = r["REFRECIBO"].asString().trimmed();

            QVector<ItemConcepto> items;
            qConceptos->bind("CODRECAUDACION", codigo);
            qConceptos->open();
            while (qConceptos->next()) {
                const Consulta& c = *qConceptos;
                ItemConcepto it;
                it.codInmueble = c.campo(0).asInt();
                it.codigoFinca = c.campo(1).asInt();
                it.departamento = c.campo(2).asString();
                it.desconcepto = c.campo(3).asString();
                it.importe = c.campo(4).asMoney();
                it.esConsumo = c.campo(5).asString();
                for (int k = 0; k < 3; ++k) {
                    QVariant& v = k == 0 ? it.lecturaAnt : k == 1 ? it.lecturaAct : it.consumo;
                    if (!c.campo(6 + k).isNull()) v = QVariant::fromValue(c.campo(6 + k).asMoney());
                }
                it.desgrupo = c.campo(9).asString();
                items << it;
            }
            qConceptos->close();
            const QStringList lineas = LineasConcepto(items, detallado);

            const QString banco = r["BANCO"].asString();
            const QString domiciliacion =
                TextoDomiciliacion(r["IMPRIMIR_CUENTA_DOMI"].asString().trimmed() == "S", asteriscos, r["IBAN"].asString(),
                                   banco, r["SUCURSAL"].asString(), r["DC"].asString(), r["CUENTA"].asString());

            // The community's account text and CSB57 row, read again only when the community
            // (or the receipt's collecting account) changes from one receipt to the next.
            const int comunidad = r["CODCOMUNIDAD"].asInt();
            const int cuentaCobro = r["CODCUENTACOBRO"].asInt();
            if (!com.hay || com.comunidad != comunidad || com.cuentaCobro != cuentaCobro) {
                const bool cambiaComunidad = !com.hay || com.comunidad != comunidad;
                com.hay = true;
                com.comunidad = comunidad;
                com.cuentaCobro = cuentaCobro;
                com.cuentaComunidad.clear();
                if (r["IMPRIMIR_NUMERO_CUENTA"].asString().trimmed() == "S") {
                    qCuenta->bind("CODIGO", cuentaCobro);
                    if (qCuenta->abrirPrimera())
                        com.cuentaComunidad = "Ingresar en Cuenta: " + qCuenta->campo(0).asString().trimmed() + ' ' +
                                              qCuenta->campo(1).asString().trimmed() + ' ' +
                                              qCuenta->campo(2).asString().trimmed() + ' ' +
                                              qCuenta->campo(3).asString().trimmed() + ' ' +
                                              qCuenta->campo(4).asString().trimmed();
                }
                if (cambiaComunidad) {
                    qCsb->bind("CODCOMUNIDAD", comunidad);
                    com.hayCSB57 = qCsb->abrirPrimera();
                    com.emisora = com.hayCSB57 ? qCsb->campo(0).asString() : QString();
                    com.sufijo = com.hayCSB57 ? qCsb->campo(1).asString() : QString();
                    com.plazo = com.hayCSB57 ? qCsb->campo(2).asInt() : 0;
                    com.bancos = com.hayCSB57 ? qCsb->campo(3).asString() : QString();
                }
            }
            const QString cuentaCargo = banco.trimmed().isEmpty() ? com.cuentaComunidad : QString();

            const Money importe = r["EUROIMPORTE"].asMoney();
            const Money pagado = r["AEUROIMPORTE"].asMoney();
            const Money pendiente = importe - pagado;
            const QDate emision = r["FECHAEMISION"].asDate();
            const DatosCSB57 csb = CalcularCSB57(com.hayCSB57, com.emisora, com.sufijo, com.plazo, com.bancos, emision,
                                                 pendiente, referencia);
            if (com.hayCSB57 && !csb.numerico) res.sinCodigoBarras << referencia;

            qClave.ejecutar();
            const int clave = qClave.salida(0).asInt();
            Consulta& q = *qInsertar;
            q.bind("CODIGO", clave);
            q.bind("NUMERORECIBO", texto(referencia, 10));
            q.bind("FECHAEMISION", emision.isValid() ? QVariant(QDateTime(emision, QTime(0, 0))) : QVariant());
            for (int k = 0; k < 20; ++k) q.bind(QString("CONCEPTO%1").arg(k + 1), texto(lineas[k], 60));
            q.bind("CODIGOCLIENTE", r["CODCLIENTE"].asInt());
            q.bind("NOMBRECLIENTE", texto(r["APEYNOM"].asString().trimmed(), 50));
            QString dir = r["DIR"].asString();
            dir.replace('"', ' ');
            q.bind("DOMICILIOCLIENTE", texto(unir({r["DIRSIGLA"].asString(), dir, r["DIRNUM"].asString(),
                                                   r["DIRPISO"].asString(), r["DIRLETRA"].asString()}),
                                             60));
            q.bind("POBLACIONCLIENTE",
                   texto(r["CODPOSTAL"].asString().trimmed() + ' ' + r["POBLACION"].asString().trimmed(), 30));
            q.bind("CPYPROVINCIACLIENTE", texto(r["PROVINCIA"].asString().trimmed(), 40));
            q.bind("IMPORTE", QVariant::fromValue(pendiente));
            q.bind("PRINCIPAL", QVariant::fromValue(pendiente));
            q.bind("IVA", QVariant::fromValue(Money()));
            q.bind("NOMBRECOMUNIDAD", texto(r["P_NOMBRE"].asString().trimmed(), 50));
            q.bind("DOMICILIOCOMUNIDAD",
                   texto(unir({r["P_DIRSIGLA"].asString(), r["P_DIR"].asString(), r["P_DIRNUM"].asString()}), 60));
            q.bind("POBLACIONCOMUNIDAD", texto(r["P_CP"].asString().trimmed() + ' ' + r["P_POB"].asString().trimmed(), 30));
            q.bind("CPYPROVINCIACOMUNIDAD", texto(r["P_PROVINCIA"].asString().trimmed(), 40));
            q.bind("TEXTOREMESA", texto(r["TEXTOREMESA"].asString().trimmed(), 90));
            q.bind("DEPARTAMENTO", texto(r["DEPARTAMENTO"].asString().trimmed(), 100));
            q.bind("EMISORA", texto(csb.emisora, 8));
            q.bind("SUFIJO", texto(csb.sufijo, 3));
            q.bind("PLAZO_PAGO", csb.vencimiento.isValid() ? QVariant(QDateTime(csb.vencimiento, QTime(0, 0))) : QVariant());
            q.bind("IDENTIFICACION", csb.identificacion);
            q.bind("CODIGOBARRAS", csb.codigoBarras);
            q.bind("DC", csb.dc);
            q.bind("BANCOS", texto(csb.bancos, 100));
            q.bind("CUENTA_CARGO", texto(cuentaCargo, 50));
            q.bind("COMUNIDAD_NIF", texto(r["P_NIF"].asString().trimmed(), 15));
            q.bind("CLIENTE_DOMICILIACION", texto(domiciliacion, 40));
            q.bind("AEUROIMPORTE", QVariant::fromValue(pagado));
            q.bind("NIFCLIENTE", texto(r["NIF"].asString().trimmed(), 15));
            q.bind("CODIGO_CLIENTE", r["CODIGOCLIENTE"].isNull() ? QVariant() : QVariant(r["CODIGOCLIENTE"].asInt()));
            q.bind("CODIGO_COMUNIDAD", comunidad);
            q.bind("CODIGO_PROPIEDAD", items.isEmpty() ? QVariant() : QVariant(items.back().codigoFinca));
            q.bind("CODRECAUDACION", codigo);
            q.execute();
            claves << clave;
        }
    } catch (const ErrorBD& e) {
        res.error = true;
        MostrarMensaje(QString::fromUtf8(kErrorRecibo) + referencia + " " + e.mensaje(), tmError, bmOk);
    } catch (const std::exception& e) {
        res.error = true;
        MostrarMensaje(QString::fromUtf8(kErrorRecibo) + referencia + " " + QString::fromUtf8(e.what()), tmError, bmOk);
    }
    qConceptos->close();
    if (dm->qryConceptos_recibo) dm->qryConceptos_recibo->close();
    if (!res.sinCodigoBarras.isEmpty() && !res.cancelado)
        MostrarMensaje(QString::fromUtf8(kSinCodigoBarras) + res.sinCodigoBarras.join(", "), tmInformacion, bmOk);
    return res;
}
