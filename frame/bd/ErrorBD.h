#pragma once
// The one error type of the data layer: carries the server's own message text and codes.
// Errors the user can act upon (a row held by another workstation, a duplicate, a reference,
// a value too long, a lost connection, a row changed elsewhere since it was read) carry a
// Spanish text that says what happened and what to do, with the server's text as detail.
#include <QString>
#include <stdexcept>
#include <vector>

class ErrorBD : public std::runtime_error {
public:
    ErrorBD(const QString& mensaje, std::vector<intptr_t> codigos = {}, int sqlcode = 0,
            const QString& detalle = {});

    // What the user reads: the Spanish explanation followed by the server's text as detail
    // when there is one, or the server's own text when no explanation applies.
    const QString& mensaje() const { return mensaje_; }
    // The Spanish explanation alone (the whole message when there is no detail).
    const QString& explicacion() const { return explicacion_; }
    // The server's own text behind a translated message; empty when there is none.
    const QString& detalle() const { return detalle_; }
    const std::vector<intptr_t>& codigos() const { return codigos_; }
    int sqlcode() const { return sqlcode_; }
    bool tieneCodigo(intptr_t gdscode) const;

    bool esConflictoBloqueo() const;   // update conflict / lock conflict (no wait)
    bool esClaveAjena() const;         // foreign key violation
    bool esClaveUnica() const;         // unique or primary key violation
    bool esExcepcionUsuario() const;   // a procedure's EXCEPTION
    bool esValorDemasiadoLargo() const;   // a text longer than its column
    bool esConexionPerdida() const;       // the server or the network went away
    bool esDesbordamiento() const;        // a number too large for its type or calculation
    bool esArchivoNoEncontrado() const;   // the server cannot open the database file
    // The engine could not read or write the open database file: a full disk, a disk gone
    // read-only, a file past the size the system allows. The unit that failed wrote nothing.
    bool esErrorDisco() const;
    // The row was changed or deleted by another workstation after it was read: nothing was
    // written (see GrabarCambioFila).
    bool esCambiadoEnOtroPuesto() const;

    // An error built from the server's status: the Spanish explanation of its codes (when one
    // applies) with the server's text as detail.
    static ErrorBD delServidor(const QString& textoServidor, std::vector<intptr_t> codigos, int sqlcode);
    // A row that no longer holds what was read, or a write that would touch `filas` rows
    // instead of one.
    static ErrorBD cambiadoEnOtroPuesto(const QString& detalle = {});

private:
    QString mensaje_;
    QString explicacion_;
    QString detalle_;
    std::vector<intptr_t> codigos_;
    int sqlcode_;
};

// The Spanish explanations, one per kind of error.
namespace TextosErrorBD {
inline constexpr const char* kBloqueo =
    "Otro puesto de trabajo está modificando este mismo registro en este momento. Espere unos "
    "segundos y vuelva a intentarlo.";
inline constexpr const char* kClaveUnica =
    "Ya existe otro registro con el mismo código o dato que no se puede repetir. Cambie ese dato "
    "y vuelva a grabar.";
inline constexpr const char* kClaveAjena =
    "La operación no es posible porque el registro está relacionado con otros datos: está en "
    "uso en otras tablas, o hace referencia a un dato que no existe. Revise esos datos.";
inline constexpr const char* kDemasiadoLargo =
    "Uno de los datos es más largo de lo que admite su campo. Acórtelo y vuelva a grabar.";
inline constexpr const char* kConexionPerdida =
    "Se ha perdido la conexión con la base de datos. Compruebe la red y el servidor y vuelva a "
    "abrir el programa; lo que no se había grabado no se ha guardado.";
inline constexpr const char* kSinServidor =
    "No se puede conectar con el servidor de la base de datos %1. Compruebe que el servidor está "
    "encendido y en la red, y que su servicio de base de datos está en marcha.";
inline constexpr const char* kErrorDisco =
    "El disco de la base de datos está lleno o no se puede escribir en él, y no se ha grabado nada. "
    "Libere espacio en ese disco (o pida que revisen el disco del servidor) y vuelva a intentarlo.";
inline constexpr const char* kCambiadoEnOtroPuesto =
    "El registro ha sido modificado o eliminado en otro puesto de trabajo después de leerlo, y no "
    "se ha grabado nada. Sus datos siguen en pantalla: pulse Cancelar para volver a leer el "
    "registro y repita los cambios.";
inline constexpr const char* kDesbordamiento =
    "Un importe o una cantidad es demasiado grande para calcularlo o guardarlo, y no se ha grabado "
    "nada. Revise los importes (el máximo es 999.999.999,99) y vuelva a intentarlo.";
inline constexpr const char* kBaseNoEncontrada =
    "No se encuentra la base de datos %1, o el servidor no puede abrirla. Compruebe la ubicación de "
    "los datos (el servidor, la carpeta y el nombre del archivo) y que el servicio de base de datos "
    "tiene permiso para leerla.";
inline constexpr const char* kPrefijoDetalle = " (Detalle del servidor: ";
}
