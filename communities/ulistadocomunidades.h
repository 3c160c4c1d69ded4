#pragma once
// The communities browser: the active communities with live search, and beside the current
// one its president, its address and four lists (bank accounts, contracts, pending incidents,
// suppliers). From it a community is created, opened, deactivated or deleted.
#include "MANTENIMIENTOSQL_NUEVO.h"
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace TextosListadoComunidades {
inline constexpr const char* kAvisoEliminar =
    "ATENCION: Está a punto de eliminar una COMUNIDAD de \r\npropietarios y todos los registros que dependen de "
    "esta. Los \r\ndatos contables y recibos no podrá volver a recuperarlos. ¿Está \r\nseguro que desea continuar?";
inline constexpr const char* kEliminada = "La comunidad ha sido eliminada correctamente";
inline constexpr const char* kAvisoDesactivar =
    "ATENCION: Está a punto de desactivar una COMUNIDAD de \r\npropietarios. ¿Está \r\nseguro que desea continuar?";
inline constexpr const char* kConfirmarDesactivar = "¿Está seguro de desactivar la comunidad actual? ";
inline constexpr const char* kDesactivada = "La comunidad ha sido desactivada correctamente";
}

namespace SqlListadoComunidades {
inline constexpr const char* kComunidades =
    "SELECT codigo, pob,provincia,dir,dirnum, nombre, presidencia, NIF, DEPART_PRESI,cp from comunidad\n"
    "where activa ='S'\norder by codigo";
inline constexpr const char* kPresidente = "select apeynom, tel,fax,mail from clientes\nwhere codigo =:codigo";
inline constexpr const char* kCuentas =
    "select codigo, alias, cast(trim(coalesce(iban, '')) || ' ' || trim(coalesce(banco, '')) || ' ' || "
    "trim(coalesce(sucursal, '')) || ' ' || trim(coalesce(cuenta1, '')) || ' ' || trim(coalesce(cuenta2, '')) || ' ' "
    "|| trim(coalesce(cuenta3, '')) as char(29)) as cuentas from comun_cuentascliente\n"
    "where codcomunidad =:codcomunidad";
inline constexpr const char* kContratos =
    "select c.codigo,c.fecha_pre_aviso,  s.descripcion as Tipo_Servicio, p.empresa as Proveedor, "
    "c.fecha_vencimiento from\ncontratos c ,proveedores_servicios s, proveedores p\n"
    "where c.codtipo_servicio = s.codigo\nand c.codproveedor = P.codigo\nand c.codcomunidad =:codcomunidad\n"
    "order by fecha_pre_aviso asc,fecha_vencimiento asc";
inline constexpr const char* kGestiones =
    "select g.codigo, g.inicio_llamada,g.accion, p.descripcion from gestiones g , gestiones_tipo p\n"
    "where g.tipo = p.codigo\nand g.codcomunidad =:codcomunidad\nand g.realizado ='N'";
inline constexpr const char* kProveedores =
    "select p.codigo,p.empresa,p.cif from PROVEEDORES_COMASOC A, PROVEEDORES P\n"
    "WHERE A.codproveedor = P.codigo\nand a.codcomunidad =:codcomunidad\norder by p.empresa";
}

// The windows that follow the communities and are refreshed or closed after a deletion or a
// deactivation.
void RefrescarVentanasComunidades();

// A list that shows only the given fields, under their titles (UTF-8), in that order of the
// query.
void MostrarColumnas(DatosLista* d, const QStringList& todas, const QList<QPair<const char*, const char*>>& vistas);

// The access word and the last confirmation of a deletion or deactivation, after the
// permission guard; true when the user went through every step.
bool ConfirmarConAcceso(const char* aviso, const char* confirmacion);

class TfrmListadocomunidades : public TwndMANTENIMIENTOSQL_NUEVO {
    Q_OBJECT
public:
    explicit TfrmListadocomunidades(QWidget* parent = nullptr);

    int semaforo = 0;
    int comunidad_anterior = -1;   // the community whose president and address are on show

    QToolButton* btnDesactivar = nullptr;
    QLabel* lbPresiNombre = nullptr;
    QLabel* lbPresiPropiedad = nullptr;
    QLabel* lbPresiTel = nullptr;
    QLabel* lbPresiMovil = nullptr;
    QLabel* lbPresiMail = nullptr;
    QLabel* lbDireccion = nullptr;
    QLabel* lbPoblacion = nullptr;
    QLabel* lbProvincia = nullptr;
    QPushButton* btnVerPresidente = nullptr;   // "Ver ficha del presidente"
    QPushButton* btnMail = nullptr;            // "Enviar un mail"
    QTabWidget* pcDetalle = nullptr;
    QTableView* grCuentas = nullptr;
    QTableView* grContratos = nullptr;
    QTableView* grGestiones = nullptr;
    QTableView* grProveedores = nullptr;
    DatosLista* qryCuentas = nullptr;
    DatosLista* qryContratos = nullptr;
    DatosLista* qryGestiones = nullptr;
    DatosLista* qryProveedores = nullptr;
    // Times the president was read (a move within the same community does not read it again).
    int lecturasPresidente = 0;

    void DatosCambiados();
    void NuevaComunidad();
    void VerModificar();
    void Borrar();
    void Desactivar();
    // Re-reads the list and goes to the community.
    void Releer(int codigo);
    int CodigoActual() const;

protected:
    void FormShow() override;

private:
    void LeerDetalle();
    // Runs a deletion or deactivation; on success re-reads, refreshes the windows that follow
    // the communities and says so; an error is shown and leaves everything as it was.
    void Concluir(const std::function<void()>& accion, const char* hecho);
    QString mailPresidente_;
};

void AbrirListadoComunidades();
