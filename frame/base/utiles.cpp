/*
 * Implements the shared helpers declared in utiles.h: padding and rounding of texts and amounts,
 * mail address checks, SQL date literals and clause insertion, community lookups, the document
 * counter, fee-period texts, a data repair, windows found by name, folder clean-up and the
 * recognition of bank return files. Most database lookups go through primerValor, which opens a
 * fresh query on the global module `dm` and reduces the result to one QVariant, so a missing row
 * or a null gives 0 or an empty text. The only state kept here is the registered MDI area, held in
 * a QPointer. The window routines find MDI children only after RegistrarAreaMdi has been called,
 * and they stop finding them once that area is destroyed.
 */
#include "utiles.h"
#include "TextosSistema.h"
#include "ErrorBD.h"
#include "FormatoRegion.h"
#include "defines.h"
#include "moduloDatos.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QPointer>
#include <QSysInfo>
#include <QThread>
#include <QWidget>
#include <cmath>
#include <stdexcept>

// ---- Texts and numbers -------------------------------------------------------------------

QString RellenarIzquierda(const QString& texto, int n, QChar c) {
    // Trimming comes before the width test, and a long text keeps its left end even when padding
    // on the left: (" 42 ", 5, '0') gives "00042", and ("123456", 3, '0') gives "123".
    if (n < 1) return {};
    const QString t = texto.trimmed();
    if (t.size() >= n) return t.left(n);
    return QString(n - t.size(), c) + t;
}

QString RellenarDerecha(const QString& texto, int n, QChar c) {
    if (n < 1) return {};
    const QString t = texto.trimmed();
    if (t.size() >= n) return t.left(n);
    return t + QString(n - t.size(), c);
}

RangoNombres CondicionRangoNombres(const QString& columna, const QString& desde, const QString& hasta,
                                   int ancho, const QString& prefijo) {
    const QString d = desde.trimmed(), h = hasta.trimmed();
    // The parameter names come from the prefix, so two ranges in one query need different prefixes
    // (the default "RANGO" gives RANGO_DESDE, RANGO_HASTA and RANGO_INICIO).
    const QString pd = prefijo + "_DESDE", ph = prefijo + "_HASTA", pi = prefijo + "_INICIO";
    RangoNombres r;
    // An empty lower text becomes `ancho` blanks.
    const QString inferior = RellenarDerecha(d, ancho, QLatin1Char(' '));
    // With equal texts both bounds are the same padded name, so a longer name that starts with it
    // falls outside, and no INICIO parameter is produced.
    if (!d.isEmpty() && d == h) {
        r.condicion = QString("(%1 >= :%2 AND %1 <= :%3)").arg(columna, pd, ph);
        r.parametros = {{pd, inferior}, {ph, inferior}};
        return r;
    }
    r.condicion = QString("(%1 >= :%2 AND (%1 <= :%3 OR %1 STARTING WITH :%4))").arg(columna, pd, ph, pi);
    // Example: desde "A", hasta "M", ancho 5 gives DESDE "A    ", HASTA "MÚÚÚÚ" and INICIO "M".
    // The STARTING WITH branch catches names such as "MÜLLER" that the padded bound misses.
    r.parametros = {{pd, inferior}, {ph, RellenarDerecha(h, ancho, QChar(0xDA))}, {pi, h}};
    return r;
}

QString Espacios(int n) { return n < 1 ? QString() : QString(n, ' '); }

namespace {
// Indexed by the number of decimals to drop (kScale minus decimales), so it covers 0 to 4 dropped
// places.
constexpr int64_t kPot10[] = {1, 10, 100, 1000, 10000};

// The product is widened to 128 bits before this check, so an amount that rounds past the int64
// range throws instead of wrapping.
Money desdeRawAncho(__int128 raw) {
    if (raw > INT64_MAX || raw < INT64_MIN)
        throw std::out_of_range("Redondear: el importe no cabe en la moneda");
    return Money::fromRaw(int64_t(raw));
}
}

Money Redondear(int decimales, Money valor) {
    if (decimales >= Money::kScale) return valor;
    if (decimales < 0) decimales = 0;
    // The value is exact with four decimals: a plain integer division decides the half. The
    // product is done in 128 bits so even the largest amounts round instead of wrapping.
    const int64_t unidad = kPot10[Money::kScale - decimales];
    // C++ division truncates toward zero, so -23450 gives t -234 and resto -50. The sign of resto
    // then decides the direction, giving -2.35.
    int64_t t = valor.raw() / unidad;
    const int64_t resto = valor.raw() % unidad;
    if (resto != 0 && (resto < 0 ? -resto : resto) * 2 >= unidad) t += resto < 0 ? -1 : 1;
    return desdeRawAncho(__int128(t) * unidad);
}

Money Redondear(int decimales, double valor) {
    if (!std::isfinite(valor)) throw std::out_of_range("Redondear: el valor no es un número");
    if (decimales < 0) decimales = 0;
    // Money keeps four decimals: more decimals than that round to four.
    const int d = decimales > Money::kScale ? Money::kScale : decimales;
    const long double f = static_cast<long double>(kPot10[d]);
    // x is the value in units of the target decimals. For 2 decimals, 100.4999999 becomes about
    // 10049.99999.
    const long double x = static_cast<long double>(valor) * f;
    // Whole units of x must fit the money range once scaled back to four decimals.
    const long double limite = static_cast<long double>(INT64_MAX) / kPot10[Money::kScale - d];
    if (std::fabs(x) >= limite) throw std::out_of_range("Redondear: el importe no cabe en la moneda");
    long double t = std::trunc(x);
    // The fraction taken to four places: 100.4999999 stands for 100.5.
    const long double r = std::round((x - t) * 10000.0L) / 10000.0L;
    // The sign of x, not of the fraction, sets the direction, so negative halves round away from
    // zero as well.
    if (std::fabs(r) >= 0.5L) t += x < 0 ? -1.0L : 1.0L;
    return desdeRawAncho(__int128(static_cast<int64_t>(t)) * kPot10[Money::kScale - d]);
}

bool EsFecha(const QString& texto) { return FormatoRegion::leerFecha(texto).has_value(); }

QString NombreColor(const QColor& color) {
    if (!color.isValid()) return "Automatic";
    struct Nombre { QRgb rgb; const char* nombre; };
    static const Nombre nombres[] = {
        {qRgb(0, 0, 0), "Black"},        {qRgb(128, 0, 0), "Maroon"},
        {qRgb(0, 128, 0), "Green"},      {qRgb(128, 128, 0), "Olive"},
        {qRgb(0, 0, 128), "Navy"},       {qRgb(128, 0, 128), "Purple"},
        {qRgb(0, 128, 128), "Teal"},     {qRgb(128, 128, 128), "Gray"},
        {qRgb(192, 192, 192), "Silver"}, {qRgb(255, 0, 0), "Red"},
        {qRgb(0, 255, 0), "Lime"},       {qRgb(255, 255, 0), "Yellow"},
        {qRgb(0, 0, 255), "Blue"},       {qRgb(255, 0, 255), "Fuchsia"},
        {qRgb(0, 255, 255), "Aqua"},     {qRgb(255, 255, 255), "White"},
        {qRgb(192, 220, 192), "MoneyGreen"}, {qRgb(166, 202, 240), "SkyBlue"},
        {qRgb(255, 251, 240), "Cream"},  {qRgb(160, 160, 164), "MedGray"},
    };
    // Alpha is masked off on both sides, so a translucent colour still gets its name.
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    for (const auto& n : nombres)
        if ((n.rgb & 0xFFFFFF) == rgb) return n.nombre;
    // Colours not in the table fall back to QColor's "#rrggbb".
    return color.name(QColor::HexRgb);
}

// ---- Mail addresses ----------------------------------------------------------------------

bool EsMailValido(const QString& direccion) {
    if (direccion.isEmpty()) return false;
    for (QChar c : direccion) {
        // Any character above 127 rejects the address, accented letters included.
        if (c.unicode() > 127) return false;
        if (c == ' ' || c == ',' || c == '\'' || c == '"' || c == '`') return false;
    }
    if (direccion.count('@') != 1) return false;
    const int arroba = int(direccion.indexOf('@'));
    if (arroba == 0 || arroba == direccion.size() - 1) return false;
    const int punto = int(direccion.lastIndexOf('.'));
    if (punto < arroba + 2) return false;
    if (punto == direccion.size() - 1) return false;
    return true;
}

bool SonMailsValidos(const QString& direcciones) {
    if (direcciones.isEmpty()) return true;
    const QStringList partes = direcciones.split(';', Qt::KeepEmptyParts);
    for (const QString& item : partes)
        if (!EsMailValido(item.trimmed())) return false;
    return true;
}

// ---- SQL texts ---------------------------------------------------------------------------

bool EsFechaVacia(const QDate& fecha) {
    // Date serial numbers count days from 30/12/1899; the program's empty date is any below 100.
    static const QDate limite = QDate(1899, 12, 30).addDays(100);
    return !fecha.isValid() || fecha < limite;
}

namespace {
QString literal(const QDate& d) { return "'" + d.toString("dd.MM.yyyy") + "'"; }
}

QString FechaSQL(const QDate& fecha) {
    // An empty date becomes a far upper bound that moves with today's date, so the literal changes
    // from day to day.
    return literal(EsFechaVacia(fecha) ? QDate::currentDate().addDays(18250) : fecha);
}
// An invalid QDateTime becomes a null QDate and so takes the empty-date branch.
QString FechaSQL(const QDateTime& fecha) { return FechaSQL(fecha.isValid() ? fecha.date() : QDate()); }

QString FechaSQLMinima(const QDate& fecha) {
    return literal(EsFechaVacia(fecha) ? QDate(1900, 1, 1) : fecha);
}
QString FechaSQLMinima(const QDateTime& fecha) {
    return FechaSQLMinima(fecha.isValid() ? fecha.date() : QDate());
}

QString InsertarAntesDeOrder(const QString& sql, const QString& clausula) {
    const int p = PosicionPalabraSql(sql, "ORDER");
    if (p < 0) return sql + " " + clausula;
    // The text before ORDER keeps its own trailing space, so the result can carry two spaces
    // before the clause. This is harmless in SQL.
    return sql.left(p) + " " + clausula + " " + sql.mid(p);
}

bool TieneWhere(const QString& sql) { return PosicionPalabraSql(sql, "WHERE") >= 0; }

// ---- Lookups in the database -------------------------------------------------------------

namespace {
// The first column of the first row, or an invalid QVariant.
QVariant primerValor(const QString& sql, const QString& parametro = {}, const QVariant& valor = {}) {
    auto q = dm->NuevaConsulta(sql);
    // The bind is skipped when no parameter name is given, as for DameCifEmpresa.
    if (!parametro.isEmpty()) q->bind(parametro, valor);
    if (!q->abrirPrimera()) return {};
    // A null column becomes an invalid QVariant, which is why callers get 0 or an empty text.
    return q->campo(0).isNull() ? QVariant() : q->campo(0).toVariant();
}
}

QString DameNombreComunidad(int codigo) {
    return primerValor("select nombre from comunidad where codigo =:codigo", "codigo", codigo)
        .toString().trimmed();
}

bool ExisteComunidad(const QString& nombre) {
    return primerValor("select count(*) from comunidad where nombre =:nombre and activa ='S' ",
                       "nombre", nombre.trimmed()).toLongLong() > 0;
}

// When several active communities share the name, the highest code wins. With none, max() is null
// and the result is 0.
int DameCodigoComunidad(const QString& nombre) {
    return primerValor("select max(codigo) from comunidad where nombre =:nombre and activa ='S' ",
                       "nombre", nombre.trimmed()).toInt();
}

int DameCuentaCobroComunidad(int codigo) {
    return primerValor("SELECT CODCUENTACOBRO FROM COMUNIDAD WHERE CODIGO =:CODIGO ", "CODIGO", codigo)
        .toInt();
}

QString DameCifEmpresa() { return primerValor("SELECT CIF FROM EMPRESA").toString().trimmed(); }

QString DameContadorDocumento(int comunidad, const QString& prefijo) {
    return DameContadorDocumento(*dm, comunidad, prefijo);
}

QString DameContadorDocumento(Tdm& modulo, int comunidad, const QString& prefijo) {
    // The draw commits on its own (an autonomous transaction inside the procedure), so a
    // conflict only lasts while another workstation draws: wait a moment and draw again.
    constexpr int kIntentos = 250;
    // Up to 250 tries with 20 ms pauses, about five seconds of waiting, before the conflict
    // reaches the caller.
    for (int intento = 1;; ++intento) {
        try {
            // A new procedure object is built on each try, so a failed attempt leaves nothing
            // bound for the next one.
            Procedimiento p(modulo.datos, modulo.transacion, "DAME_CONTADOR_DOCUMENTO");
            p.bind("CODCOMUNIDAD", comunidad);
            p.bind("PREFIJO", prefijo.trimmed().toUpper());
            p.ejecutar();
            return NumeroContadorDocumento(p.salida(0).asInt64());
        } catch (const ErrorBD& e) {
            // Any other error, or the last try's conflict, is rethrown unchanged.
            if (!(e.esConflictoBloqueo() || e.esClaveUnica()) || intento >= kIntentos) throw;
            QThread::msleep(20);
        }
    }
}

QString NumeroContadorDocumento(qint64 contador) {
    const QString numero = QString::number(contador);
    // 42 gives "000042"; 1234567 stays "1234567", where RellenarIzquierda would have cut it to its
    // first six digits.
    return numero.size() >= 6 ? numero : RellenarIzquierda(numero, 6, '0');
}

QDate FechaMandatoSepa(const QDate& d) {
    static const QDate kDesde(2014, 8, 24);
    static const QDate kAnterior(2009, 10, 31);
    return d.isValid() && d >= kDesde ? d : kAnterior;
}

QDate DameFechaMandato(const QString& refdomici) {
    Consulta& q = *dm->qryDatosMandato;
    // The query is shared through `dm`. Closing it first makes the new reference take effect on
    // reopening.
    q.close();
    q.bind("refdomici", refdomici);
    QDate d;
    // No row or a null date leaves `d` invalid, which FechaMandatoSepa maps to 31/10/2009.
    if (q.abrirPrimera() && !q.campo(0).isNull()) d = q.campo(0).asDate();
    return FechaMandatoSepa(d);
}

QString TextoPeriodoCuota(int tipoFacturacion, const QDate& fecha) {
    static const char* meses[] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO",
                                  "AGOSTO", "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    static const char* bimestres[] = {"ENERO-FEBRERO", "MARZO-ABRIL", "MAYO-JUNIO",
                                      "JULIO-AGOSTO", "SEPT.-OCTUBRE", "NOV.-DICIEMBRE"};
    const int m = fecha.month();
    // An invalid date reports month 0 and gets an empty text.
    if (m < 1 || m > 12) return {};
    switch (tipoFacturacion) {
    case 1: return QString("CUOTA ") + meses[m - 1];
    // Month 5 gives index 2, "MAYO-JUNIO". For trimesters, month 5 gives (4/3)+1 = 2, "CUOTA 2º
    // TRIM.".
    case 2: return bimestres[(m - 1) / 2];
    case 3: return QString::fromUtf8("CUOTA %1º TRIM.").arg((m - 1) / 3 + 1);
    case 4: return QString::fromUtf8("CUOTA %1º CUATRIM.").arg((m - 1) / 4 + 1);
    case 5: return QString::fromUtf8("CUOTA %1º SEMESTRE").arg((m - 1) / 6 + 1);
    case 6: return "CUOTA " + QString::number(fecha.year()).rightJustified(4, '0');
    default: return {};
    }
}

QString DamePeriodoCuota(int comunidad, const QDate& fecha) {
    // Community 0 answers without a query.
    if (comunidad == 0) return "CUOTA";
    const QVariant tipo = primerValor(" select c.tipofacturacion from comunidad c  where codigo =:codigo ",
                                      "codigo", comunidad);
    // An unknown community gives code 0, which reaches the default case and an empty text.
    return TextoPeriodoCuota(tipo.isValid() ? tipo.toInt() : 0, fecha);
}

void CorregirDepartamentos() {
    struct Paso { const char* select; const char* update; const char* clave; };
    static const Paso pasos[] = {
        {"SELECT CODRECAUDACION,DEPARTAMENTO FROM VOLUNTA V WHERE DEPARTAMENTO LIKE '%;%' ",
         " UPDATE VOLUNTA SET DEPARTAMENTO=:DEPARTAMENTO WHERE CODRECAUDACION =:CODRECAUDACION ",
         "CODRECAUDACION"},
        {"SELECT CODIGO,DEPARTAMENTO FROM INMUEBLES V WHERE DEPARTAMENTO LIKE '%;%' ",
         " UPDATE INMUEBLES SET DEPARTAMENTO=:DEPARTAMENTO WHERE CODIGO =:CODIGO ", "CODIGO"},
    };
    GuardaSavepoint sp(dm->transacion);
    for (const auto& paso : pasos) {
        QVector<QPair<QVariant, QString>> filas;
        {
            auto q = dm->NuevaConsulta(paso.select);
            q->open();
            while (q->next()) filas.append({q->campo(0).toVariant(), q->campo(1).asString()});
        }
        // One update query per step is reused for every row, rebinding both parameters each time.
        auto u = dm->NuevaConsulta(paso.update);
        for (const auto& [clave, departamento] : filas) {
            QString corregido = departamento;
            corregido.replace(';', ',');
            u->bind("DEPARTAMENTO", corregido);
            u->bind(paso.clave, clave);
            u->execute();
            // Keeps the interface responsive between row updates.
            QCoreApplication::processEvents();
        }
    }
    // Reached only when every update of both tables ran; an exception leaves before the savepoint
    // is confirmed.
    sp.confirmar();
}

// ---- Windows found by name ---------------------------------------------------------------

namespace {
// QPointer turns null when the area is destroyed, so later lookups simply find no MDI child.
QPointer<QMdiArea> gAreaMdi;

QMdiSubWindow* subventana(const QString& nombre) {
    if (!gAreaMdi || nombre.isEmpty()) return nullptr;
    for (QMdiSubWindow* s : gAreaMdi->subWindowList()) {
        // A name matches either the inner widget or the frame itself.
        if (s->widget() && s->widget()->objectName() == nombre) return s;
        if (s->objectName() == nombre) return s;
    }
    return nullptr;
}
}

void RegistrarAreaMdi(QMdiArea* area) { gAreaMdi = area; }
QMdiArea* AreaMdi() { return gAreaMdi.data(); }

QMdiSubWindow* AnadirVentanaMdi(QMdiArea* area, QWidget* w) {
    // Both the widget and its frame delete themselves on close, so callers must not keep raw
    // pointers to them afterwards.
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = area->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The window is freed once it has closed; its frame follows from the event loop, which
    // drops the call when the frame itself is already going (closed from its own title bar).
    QObject::connect(w, &QObject::destroyed, sub,
                     [sub] { QMetaObject::invokeMethod(sub, &QWidget::close, Qt::QueuedConnection); });
    return sub;
}

bool FormularioAbierto(const QString& nombre) { return subventana(nombre) != nullptr; }

QWidget* VentanaAbierta(const QString& nombre) {
    // The inner widget is returned when there is one, else the frame.
    if (QMdiSubWindow* s = subventana(nombre)) return s->widget() ? s->widget() : s;
    if (nombre.isEmpty()) return nullptr;
    // Only visible top-level windows count, so a hidden dialog of that name is not found.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == nombre) return w;
    return nullptr;
}

void CerrarVentana(const QString& nombre) {
    if (QMdiSubWindow* s = subventana(nombre)) {
        // Closing the frame also frees its widget when it was added through AnadirVentanaMdi.
        s->close();
        return;
    }
    if (QWidget* w = VentanaAbierta(nombre)) w->close();
}

bool RefrescarVentana(const QString& nombre) {
    QWidget* w = VentanaAbierta(nombre);
    if (!w) return false;
    // Only an invokable method named exactly RefrescarDatos with no arguments is found.
    if (w->metaObject()->indexOfMethod("RefrescarDatos()") < 0) return false;
    // DirectConnection runs the refresh before this call returns.
    return QMetaObject::invokeMethod(w, "RefrescarDatos", Qt::DirectConnection);
}

// ---- Folders, files and the machine ------------------------------------------------------

QString DameNombreEquipo() {
    const QString nombre = QSysInfo::machineHostName().trimmed();
    if (nombre.isEmpty()) return "SIN ASIGNAR";
    return nombre.left(31);
}

// Unlike DameNombreEquipo, there is no fallback: this can return an empty text.
QString DameNombreOrdenador() { return QSysInfo::machineHostName().trimmed().left(79); }

void BorrarCarpeta(const QString& carpeta, bool recursivo) {
    if (carpeta.isEmpty()) return;
    QDir dir(carpeta);
    if (!dir.exists()) return;
    // Only directories are listed, hidden and system ones included, so files are never touched.
    const auto entradas = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& e : entradas) {
        QCoreApplication::processEvents();
        // A link to a folder elsewhere is not ours to walk.
        if (e.isSymLink() || !e.isDir() || !recursivo) continue;
        BorrarCarpeta(e.absoluteFilePath(), true);
        // rmdir only removes an empty folder: whatever is left keeps it.
        dir.rmdir(e.fileName());
    }
}

void BorrarMailFiles() {
    const QDir dir(FicheroPropio("mail_files"));
    if (!dir.exists()) return;
    // Only plain, non-hidden files are listed. Subfolders are left alone.
    for (const QFileInfo& e : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        // Hidden files (entryInfoList leaves them out without QDir::Hidden) and read-only
        // ones stay. Read-only is the file's own mark, not whether we may write it (root may).
        if (e.isSymLink() || !(e.permissions() & QFileDevice::WriteOwner)) continue;
        // A failed removal is ignored.
        QFile::remove(e.absoluteFilePath());
    }
}

namespace {
// The message carries the file name and TextoErrorFichero's reason.
void abrirOFallar(QFile& f) {
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString("No se puede abrir el fichero %1: %2")
                                     .arg(f.fileName(), TextoErrorFichero(f)).toStdString());
}
}

bool EsFichero2119(const QString& fichero) {
    QFile f(fichero);
    abrirOFallar(f);
    // Only the first line is read; an empty file gives false.
    return f.readLine().startsWith("2119");
}

bool EsFicheroSepaDevolucion(const QString& fichero) {
    QFile f(fichero);
    abrirOFallar(f);
    // Reads line by line until a match, so a file without one is read to its end.
    while (!f.atEnd())
        if (f.readLine().contains("OrgnlEndToEndId")) return true;
    return false;
}
