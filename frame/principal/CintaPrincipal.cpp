/*
 * Describes the main window's ribbon as data. PestanasCinta gives the tab captions in order, and
 * ItemsCinta builds one ItemCinta per command with its tab, group, submenu, caption, an action and
 * a predicate telling whether it can run. Most actions call an entry routine of Entradas with
 * fixed arguments; the rest call into AccionesPrincipales, which must outlive the returned items
 * because their closures keep a reference to it. Icons are picked from keywords in the captions
 * and looked up in the theme that PrepararTemaIconos sets up.
 */
#include "CintaPrincipal.h"
#include "entradas_asambleas.h"
#include "entradas_bancos.h"
#include "entradas_comunidades.h"
#include "entradas_contabilidad.h"
#include "entradas_documentos.h"
#include "entradas_frame.h"
#include "entradas_honorarios.h"
#include "entradas_recibos.h"
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Entradas;

// These eleven captions are the same strings, in the same order, that ItemsCinta assigns to
// pestana, so each item's tab matches one of them by text. The accented one is built from UTF-8 in
// both places.
QStringList PestanasCinta() {
    return {"FICHEROS", "GESTION DE INGRESOS", "FICHEROS BANCARIOS", "CONTABILIDAD", "SMS/MAIL",
            QString::fromUtf8("MÁS INFORMES"), "ASAMBLEAS", "CARTAS Y MAIL MASIVOS",
            "MANTENIMIENTO EDIFICIOS", "TABLAS", "UTILIDADES"};
}

namespace {
// An item that calls an entry routine with the given arguments.
template <typename R, typename... A, typename... V>
std::pair<std::function<void()>, std::function<bool()>> llama(Entrada<R(A...)>& e, V... v) {
    // The entry is held by reference and the arguments by copy, so llama(AbrirBalanceSituacion, 9)
    // calls the entry with 9 each time. Availability follows the entry's own disponible(), and
    // whatever the entry returns is dropped.
    return {[&e, v...] { e(v...); }, [&e] { return e.disponible(); }};
}
std::function<bool()> siempre() {
    // Availability for commands that have no entry to ask.
    return [] { return true; };
}
}

// Items are pushed in the order of the calls below. Nothing here runs an action or checks
// availability; that happens only when the returned functions are called.
std::vector<ItemCinta> ItemsCinta(AccionesPrincipales& a) {
    std::vector<ItemCinta> t;
    QString pestana;
    // item reads pestana by reference at each call, so every item takes the tab assigned last.
    // Moving a line across a "pestana =" assignment moves its item to that tab.
    auto item = [&](const char* grupo, const char* submenu, const char* titulo,
                    std::pair<std::function<void()>, std::function<bool()>> accion) {
        t.push_back({pestana, QString::fromUtf8(grupo), QString::fromUtf8(submenu), QString::fromUtf8(titulo),
                     std::move(accion.first), std::move(accion.second)});
    };
    // A main-window action, always available unless a predicate is given.
    auto propia = [](std::function<void()> f, std::function<bool()> d = siempre()) {
        return std::make_pair(std::move(f), std::move(d));
    };

    pestana = "FICHEROS";
    item("Ficheros", "", "Comunidades", llama(AbrirListadoComunidades));
    item("Ficheros", "", "División", llama(AbrirDivision));
    item("Ficheros", "", "Propietarios", llama(AbrirPropietarios));
    item("Ficheros", "", "Propietarios y propiedades", llama(AbrirClienteFinca));
    item("Cuentas bancarias", "", "Domiciliaciones", llama(AbrirDomiciliaciones));
    // Offered only when both AbrirCuentasComunidad and AbrirCuentasComunidadAmerica are available,
    // although the action goes through the main window.
    item("Cuentas bancarias", "", "Cuentas bancarias comunidades",
         propia([&a] { a.CuentasBancariasComunidades(); },
                [] { return AbrirCuentasComunidad.disponible() && AbrirCuentasComunidadAmerica.disponible(); }));
    item("Presupuestos", "", "Presupuestos", llama(AbrirPresupuestos));
    item("Presupuestos", "", "Ver coeficientes", llama(AbrirCoeficientes));
    item("Varios", "", "Consumos", llama(AbrirConsumos));
    item("Varios", "Proveedores", "Fichero de proveedores", llama(AbrirListadoProveedores));
    item("Varios", "Proveedores", "Gestión de contratos y vencimientos", llama(AbrirListadoContratos));
    item("Utilidades", "", "Geolocalización", llama(AbrirGeolocalizacion));
    // A main-window action whose availability still comes from an entry,
    // AbrirPropietariosComunidad.
    item("Utilidades", "Utilidades", "Localizar un propietario sin conocer la comunidad",
         propia([&a] { a.LocalizarPropietario(); },
                [] { return AbrirPropietariosComunidad.disponible(); }));
    item("Utilidades", "Utilidades", "Escanear documento", llama(AbrirEscaner));
    // Always offered, because propia gets no predicate here.
    item("Utilidades", "Utilidades", "Cambiar de usuario", propia([&a] { a.CambiarUsuario(); }));
    // The same entry appears again under ASAMBLEAS with false, and under UTILIDADES with true.
    item("Utilidades", "", "Agenda", llama(MostrarAgenda, false));

    pestana = "GESTION DE INGRESOS";
    // These two items share both the group "Generar recibos y grabar gastos" and the submenu
    // "Generar Recibos/Liquidaciones".
    item("Generar recibos y grabar gastos", "Generar Recibos/Liquidaciones", "Generar recibos de una comunidad",
         llama(AbrirRemesas));
    item("Generar recibos y grabar gastos", "Generar Recibos/Liquidaciones", "Generar recibos de varias comunidades",
         llama(AbrirRemesasMasivas));
    item("Generar recibos y grabar gastos", "", "Gastos e Ingresos extras", llama(AbrirGastos));
    item("Recibos generados", "", "Recibos generados", llama(AbrirControlCaja));
    item("Recibos generados", "", "Liquidaciones (Modalidad 1)", llama(AbrirRemesaLiquidacion));
    item("Facturas de honorarios", "", "Generar facturas honorarios", llama(AbrirListadoHonorarios));
    item("Facturas de honorarios", "", "Enviar banco facturas honorarios", llama(AbrirListadoDiscoHonorarios));
    item("", "", "Entregas a Cuenta", llama(AbrirEntregas));
    item("", "Certificado pagos", "Imprimir relación de pagos al día", llama(AbrirPagosDia));
    // Building the QString here makes the closure store a QString copy rather than a pointer to
    // the literal.
    item("", "Certificado pagos", "Diseñar la plantilla", llama(editarPlantillaInforme, QString("CER_PAGO_D")));
    item("", "", "Transferencia banco y caja", llama(AbrirTransferencias));
    // Both the action and its availability come from the main window, not from an entry.
    item("", "", "Calcular Intereses de Demora",
         propia([&a] { a.CalcularIntereses(); }, [&a] { return a.InteresesDisponible(); }));

    pestana = "FICHEROS BANCARIOS";
    item("Ficheros de domiciliaciones", "Ficheros de Domiciliados",
         "Ficheros de Domiciliados (csb 19 y normativa SEPA)", llama(AbrirDiscoDomiciliados));
    item("Ficheros de domiciliaciones", "Ficheros de Domiciliados",
         "Ficheros de Domiciliados (csb 19 y SEPA ) Remesas Agrupadas", llama(AbrirRemesasBancarias));
    // The action goes through the main window, but whether it is offered depends on the entry
    // CargarFicheroDevoluciones.
    item("Ficheros de domiciliaciones", "", "Cargar ficheros de devoluciones",
         propia([&a] { a.CargarDevoluciones(); }, [] { return CargarFicheroDevoluciones.disponible(); }));
    item("Ficheros de domiciliaciones", "Reenviar recibos devueltos", "Remesas individuales",
         llama(AbrirDiscoDevolucion));
    item("Ficheros de domiciliaciones", "Reenviar recibos devueltos", "Remesas agrupadas", llama(AbrirDevueltos));
    item("Carga automática de movimientos", "", "Cargar movimientos bancarios (CSB43)", llama(AbrirListadoCSB43));
    item("Cajeros automáticos", "", "CSB-57", llama(AbrirConfiguraCSB57));

    pestana = "CONTABILIDAD";
    // g and l are reused as group and submenu for the listings below. g is later pointed at other
    // group names, and each reassignment takes effect from that line on.
    const char* g = "Cierre y movimientos";
    const char* l = "Listados contables";
    item(g, "", "Movimientos de cuentas", llama(AbrirCuentasMovimientos));
    item(g, "", "Realizar cierre de ejercicio", llama(AbrirLiquidaciones));
    item(g, "", "Cuentas contables", llama(AbrirCuentasContables));
    // Each listing here calls the same entry with a different number, which passes through
    // unchanged; only the caption tells them apart.
    item(g, l, "Listado de gastos por grupos de reparto (Extendido)", llama(AbrirBalanceSituacion, 9));
    item(g, l, "Listado de gastos por grupos de reparto (Resumido)", llama(AbrirBalanceSituacion, 13));
    item(g, l, "Listado de Gastos e Ingresos por cuentas contables", llama(AbrirBalanceSituacion, 1));
    item(g, l, "Listado de gastos abonados por meses", llama(AbrirBalanceSituacion, 11));
    item(g, l, "Listado de gastos abonados por meses ( Formato Tabla )", llama(AbrirBalanceSituacion, 10));
    item(g, l, "Detalle de ingresos agrupados por conceptos", llama(AbrirBalanceSituacion, 2));
    item(g, l, "Balance de situación", llama(AbrirBalanceSituacion, 3));
    item(g, l, "Detalle de Ejercicio gastos detallados por cuentas contables", llama(AbrirBalanceSituacion, 4));
    item(g, l, "Detalle de Ejercicio gastos agrupados por grupos de reparto ( resumido )",
         llama(AbrirBalanceSituacion, 14));
    item(g, l, "Detalle de Ejercicio gastos agrupados por grupos de reparto ( extendido )",
         llama(AbrirBalanceSituacion, 15));
    item(g, l, "Resumen de recibos cobrados", llama(AbrirBalanceSituacion, 5));
    item(g, l, "Situación económica de las comunidades", llama(ImprimirEstadoComunidades));
    item(g, l, "Evolución de gastos abonados por meses", llama(AbrirBalanceSituacion, 12));
    item(g, l, "Resumen de recibos pendientes", llama(AbrirBalanceSituacion, 6));
    item(g, l, "Estudio comparativo entre presupuesto y gasto real", llama(AbrirListadosDiario, 1));
    item(g, l, "Informe de gastos e ingresos por propietario", llama(AbrirListadosDiario, 2));
    item(g, l, "Movimientos de las cuentas corrientes", llama(AbrirListadosDiario, 3));
    item(g, l, "Saldo de las comunidades", llama(AbrirSaldoComunidad));
    item("Consultar histórico", "", "Consultar Recibos de ejercicios anteriores", llama(AbrirCajaHistorico));
    item("Consultar histórico", "", "Consultar Facturas de ejercicios anteriores", llama(AbrirHistoricoGastos));
    item("Saldo individualizado por propiedad", "", "Saldos iniciales", llama(AbrirSaldosIniciales));
    item("Saldo individualizado por propiedad", "", "Grupos de Reparto", llama(AbrirGruposReparto, 0));
    item("Saldo individualizado por propiedad", "", "Saldo individualizado Cuadrante", llama(AbrirBalanceSituacion, 7));
    item("Saldo individualizado por propiedad", "", "Liquidación de gastos por propiedades",
         llama(AbrirBalanceSituacion, 8));
    item("Aeat", "", "Generación modelo oficial 347", llama(AbrirModelo347));

    pestana = "SMS/MAIL";
    item("Mensajes de texto", "", "Envio masivo SMS", llama(AbrirEnvios));
    item("Mail", "", "Enviar mail", llama(AbrirMail));

    // Built from UTF-8 so that it equals the accented caption in PestanasCinta.
    pestana = QString::fromUtf8("MÁS INFORMES");
    g = "Listados e informes";
    item(g, "", "Saldo y Movimientos", llama(AbrirSaldos));
    item(g, "", "Propietarios", llama(AbrirListadoPropietarios));
    item(g, "", "Comunidades", llama(AbrirInformeComunidades));
    item(g, "", "Comunidades y cuentas bancarias", llama(AbrirListadoComunidadesCuentas));
    item(g, "", "Domiciliados", llama(AbrirDomiciliados));
    item(g, "", "Informe de Recibos", llama(AbrirListadoRecibos));
    item(g, "", "Recibos por propiedad", llama(AbrirRecibosPropiedad));
    item(g, "", "Recibos Pendientes", llama(AbrirListadoPendientes));
    item(g, "", "Deudas por propiedad", llama(AbrirResumenDeudas));
    item(g, "", "Recibos cobrados entre fechas", llama(AbrirRecibosCobradosFechas));
    item(g, "", "Gastos e Ingresos (Por Fechas)", llama(AbrirListadoGastosIngresos, false));
    item(g, "", "Gastos e ingresos por propietario", llama(AbrirGastosPropietario));
    item(g, "", "Saldos de cuentas corrientes", llama(AbrirListadoSaldos));
    item(g, "", "Listado de Honorarios", llama(AbrirInformeHonorarios));
    item(g, "", "Facturas de Honorarios", llama(AbrirListadoFacturaHonorario));
    // Two empty QString arguments are stored in the closure and passed on each call.
    item("Impresión masiva recibos", "", "Impresión masiva de recibos",
         llama(AbrirImpresionRecibos, QString(), QString()));
    item("Impresión masiva recibos", "", "Extractos de cuentas corrientes", llama(AbrirListadoMovimientos));
    item("Mas Listados", "Etiquetas", "Impresión de etiquetas a propietarios", llama(AbrirEtiquetas));
    item("Mas Listados", "Etiquetas", "Impresión de etiquetas (comunidades)", llama(AbrirEtiquetasComunidades));
    item("Mas Listados", "Etiquetas", "Impresión de etiquetas (proveedores)", llama(AbrirEtiquetasProveedores));

    pestana = "ASAMBLEAS";
    item("Actas y convocatorias", "", "Asambleas", llama(AbrirListadoAsambleas));
    // The same entry and argument as the Agenda under FICHEROS, so both items make the same call.
    item("Actas y convocatorias", "", "Agenda", llama(MostrarAgenda, false));

    pestana = "CARTAS Y MAIL MASIVOS";
    item("Plantillas personalizadas", "", "Diseñar plantilla", llama(AbrirDisenoCartas));
    item("Plantillas personalizadas", "", "Enviar Circular", llama(AbrirMailing));
    item("Plantillas recibos pendientes", "", "Diseñar Plantilla", llama(AbrirPlantillasDeudores));
    item("Plantillas recibos pendientes", "", "Enviar Circular", llama(AbrirCircularPendientes));
    item("Plantillas recibos devueltos", "", "Diseñar Plantilla", llama(AbrirPlantillasDevueltos));
    item("Plantillas recibos devueltos", "", "Enviar Circular", llama(AbrirCircularDevueltos));
    item("Oficina virtual de correos", "", "Generar fichero correos digital", llama(AbrirCorreoDigital));

    pestana = "MANTENIMIENTO EDIFICIOS";
    g = "Fichero de gestiones e incidencias";
    item(g, "", "Gestiones e Incidencias", llama(AbrirListadoGestiones));
    // AbrirListadoProveedores is also listed under FICHEROS, and both items call the same entry.
    item(g, "", "Proveedores", llama(AbrirListadoProveedores));
    item(g, "", "Contactos", llama(AbrirContactos));
    item("Servicios", "", "Servicio Proveedores", llama(AbrirServiciosProveedor));
    item("Servicios", "", "Tipos de Notificación", llama(AbrirTiposNotificacion));
    item("Servicios", "", "Tipos de Gestiones", llama(AbrirTiposGestion));

    pestana = "TABLAS";
    item("Configurar la empresa", "", "Configurar Empresa", llama(AbrirEmpresa));
    item("Configurar la empresa", "", "Configuración Verifactu", llama(AbrirConfiguracionVerifactu));
    item("Configurar la empresa", "", "Cuentas Bancarias", llama(AbrirCuentasHonorarios));
    item("Ficheros maestros", "", "Tipos de Iva/Igic/Ipsi", llama(AbrirTiposIva));
    item("Ficheros maestros", "", "Bancos", llama(BuscarBancoSucursal, QString("CAJA"), QString("OFIC")));
    item("Ficheros maestros", "", "Municipios", llama(AbrirMunicipios));
    item("Configurar agenda", "", "Configurar la agenda", llama(AbrirConfiguraAgenda));
    item("Configurar agenda", "", "Tipos de gestiones en la agenda", llama(AbrirTiposVisitas));
    item("Mas", "", "Comunidades inactivas", llama(AbrirComunidadesInactivas));
    item("Mas", "", "Tipos de propiedades", llama(AbrirTiposFinca));
    item("Mas", "", "Editor de fichas ampliadas", llama(AbrirCuestionarioEditor));
    item("Mas", "", "Configurar aplicación", llama(AbrirConfiguracion));

    pestana = "UTILIDADES";
    // Items from here to the end use main-window actions with no predicate, except the historical
    // agenda.
    item("Varios", "", "Manual", propia([&a] { a.AbrirManual(); }));
    item("Varios", "", "Agenda Histórico", llama(MostrarAgenda, true));
    item("Miscelania", "", "Obtener nombre del ordenador", propia([&a] { a.NombreOrdenador(); }));
    item("Miscelania", "", "Compactar carpetas vacias", propia([&a] { a.CompactarCarpetas(); }));
    return t;
}

namespace {
struct IconoPorPalabra {
    const char* palabra;   // compared without regard to case, within the caption
    const char* icono;
};
// The first word found decides; the order puts the more telling words first.
const IconoPorPalabra kIconos[] = {
    {"manual", "help-contents"},
    {"usuario", "system-users"},
    {"ordenador", "preferences-desktop-display"},
    {"compactar", "system-file-manager"},
    {"escanear", "insert-image"},
    {"localizar", "system-search"},
    {"geolocaliz", "web-browser"},
    {"agenda", "appointment-new"},
    {"asamblea", "system-users"},
    {"contactos", "address-book-new"},
    {"sms", "mail-message-new"},
    {"mail", "mail-send"},
    {"circular", "mail-send"},
    {"correos", "mail-send"},
    {"diseñar", "accessories-text-editor"},
    {"editor", "accessories-text-editor"},
    {"etiquetas", "document-print"},
    {"impresión", "document-print"},
    {"imprimir", "document-print"},
    {"histórico", "document-open-recent"},
    {"interes", "accessories-calculator"},
    {"presupuesto", "accessories-calculator"},
    {"coeficiente", "accessories-calculator"},
    {"consumos", "view-refresh"},
    {"cierre", "changes-prevent"},
    {"modelo", "document-save-as"},
    {"devoluc", "document-revert"},
    {"devuelto", "document-revert"},
    {"fichero", "document-send"},
    {"csb", "document-send"},
    {"transferencia", "mail-send-receive"},
    {"domicilia", "document-send"},
    {"remesa", "document-send"},
    {"bancari", "preferences-system-network"},
    {"bancos", "preferences-system-network"},
    {"cuentas", "preferences-system-network"},
    {"generar", "document-new"},
    {"listado", "applications-office"},
    {"informe", "applications-office"},
    {"balance", "applications-office"},
    {"resumen", "applications-office"},
    {"detalle", "applications-office"},
    {"saldo", "applications-office"},
    {"recibos", "document-new"},
    {"gastos", "accessories-calculator"},
    {"honorarios", "accessories-calculator"},
    {"entregas", "accessories-calculator"},
    {"pagos", "accessories-calculator"},
    {"proveedor", "emblem-package"},
    {"gestiones", "task-due"},
    {"notificación", "mail-mark-important"},
    {"configurar", "preferences-system"},
    {"tipos", "preferences-other"},
    {"municipios", "go-home"},
    {"comunidad", "go-home"},
    {"división", "view-restore"},
    {"propiedad", "view-restore"},
    {"propietario", "system-users"},
    {"empresa", "preferences-desktop-personal"},
};
}  // namespace

// Title, then submenu, then group are each tried against the whole table, and the first fragment
// contained wins. "Cargar ficheros de devoluciones" holds both "fichero" and "devoluc"; "devoluc"
// comes first, so it gets document-revert. "Grupos de Reparto" matches nothing, so its group
// "Saldo individualizado por propiedad" decides, and there "saldo" comes before "propiedad":
// applications-office. When nothing matches anywhere, applications-office is returned as well.
QString NombreIconoCinta(const ItemCinta& it) {
    for (const QString& texto : {it.titulo, it.submenu, it.grupo}) {
        for (const auto& i : kIconos)
            if (texto.contains(QString::fromUtf8(i.palabra), Qt::CaseInsensitive)) return QString::fromLatin1(i.icono);
    }
    return QStringLiteral("applications-office");
}

// fromTheme looks the name up in the theme settings current at the call, and it gives an empty
// icon when no theme searched has that name.
QIcon IconoCinta(const ItemCinta& it) { return QIcon::fromTheme(NombreIconoCinta(it)); }

void PrepararTemaIconos() {
    // Without a desktop's platform theme Qt looks only inside the program: add the system's
    // icon folders (XDG data folders).
    QStringList rutas = QIcon::themeSearchPaths();
    // Each existing "icons" folder under the generic data locations is appended once, after the
    // paths already known.
    for (const QString& datos : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString iconos = QDir(datos).filePath(QStringLiteral("icons"));
        if (!rutas.contains(iconos) && QFileInfo(iconos).isDir()) rutas << iconos;
    }
    QIcon::setThemeSearchPaths(rutas);
    const QString instalado = QStringLiteral("Adwaita");
    const QString tema = QIcon::themeName();
    // A theme is set only when none is set or only the base "hicolor" is; any other theme already
    // chosen is kept.
    if (tema.isEmpty() || tema == QLatin1String("hicolor")) QIcon::setThemeName(instalado);
    // The fallback is set in every case, so names missing from the chosen theme are looked for in
    // the installed one.
    QIcon::setFallbackThemeName(instalado);
}
