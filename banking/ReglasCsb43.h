#pragma once
// Norm 43 account statements: reading a file (Windows-1252, or UTF-8 after a byte-order mark;
// 80-column records, shorter lines padded with blanks), checking the whole file (digits,
// dates, the totals record 33 of each statement, the end record 88 that must close it, a cut
// last statement) before anything is stored, importing the statements of known accounts in one unit
// (a statement already imported is not stored again), deleting one, and the concept texts.
#include "ErrorRegla.h"
#include "Money.h"
#include "moduloDatos.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <stdexcept>

namespace TextosCsb43 {
inline constexpr const char* kTitulo = "Ficheros en normativa CSB43";
inline constexpr const char* kBanda = "IMPORTAR MOVIMIENTOS DIRECTAMENTE DESDE LAS ENTIDADES BANCARIAS - CSB43";
inline constexpr const char* kNoFormato = "El fichero no tiene el formato CSB 43";
inline constexpr const char* kCuentaNoExiste =
    "ATENCION: La cuenta bancaria Banco= %1 sucursal= %2 cuenta %3 no está dada de alta en TornaVela, no se "
    "importaran los movimientos";
inline constexpr const char* kConfirmarBorrar = "¿Está seguro de eliminar el soporte actual?";
inline constexpr const char* kNoNumerico = "Línea %1: las posiciones %2 a %3 deben ser cifras (\"%4\"); no se ha importado nada";
inline constexpr const char* kFechaMal = "Línea %1: la fecha \"%2\" no es válida; no se ha importado nada";
inline constexpr const char* kTotalesMal =
    "Línea %1: los totales del registro 33 no cuadran con los movimientos del extracto (%2); no se ha importado nada";
inline constexpr const char* kFinMal =
    "Línea %1: el registro 88 indica %2 registros y el fichero tiene %3; no se ha importado nada";
inline constexpr const char* kCortado =
    "Línea %1: el fichero está cortado: el último extracto no tiene su registro de totales 33; no se ha importado nada";
inline constexpr const char* kSinFin =
    "Línea %1: el fichero está cortado: no termina con su registro de fin 88; no se ha importado nada";
inline constexpr const char* kComplementoSuelto =
    "Línea %1: un registro 23 sin movimiento 22 delante; no se ha importado nada";
inline constexpr const char* kDuplicado =
    "El extracto de la cuenta %1 del %2 al %3 ya estaba importado: no se ha grabado de nuevo";
inline constexpr const char* kOtroPuesto =
    "Otro puesto está importando movimientos de esta cuenta en este momento; inténtelo de nuevo cuando termine";
inline constexpr const char* kSinExcel = "No se ha podido iniciar, debe tener instalado Microsoft Excel.";
inline constexpr const char* kSinHtml = "No se ha podido abrir el fichero generado";
}

class ErrorCsb43 : public ErrorRegla {
public:
    using ErrorRegla::ErrorRegla;
};

struct MovimientoCsb43 {
    int linea = 0;
    QString banco;             // originating branch
    QDate operacion, valor;
    QString concepto, propio;
    Money debe, haber;
    QString numdoc, referencia1, referencia2;
    QString descripcion;
};

struct ExtractoCsb43 {
    int linea = 0;
    QString banco, sucursal, cuenta;
    QDate inicio, fin;
    Money saldoDebe, saldoHaber;
    QString nombre;
    QVector<MovimientoCsb43> movimientos;   // records 22 dated "000000" are left out
};

// The statements of the file, checked whole. Throws ErrorCsb43: kNoFormato (information) when
// the first record is not an 11, else an error naming the line.
QVector<ExtractoCsb43> LeerCsb43(const QByteArray& bytes);

struct ResultadoCsb43 {
    int importados = 0;
    int movimientos = 0;
    QStringList avisos;       // unknown accounts (once each) and statements already imported
};
// One unit committed at its end: each statement of a known account (the first account of an
// active community with that bank, branch and number; its row locked), unless the same
// statement (account, dates, opening balance and movements) is stored already.
// `progreso` (optional) hears each statement done.
ResultadoCsb43 ImportarCsb43(const QVector<ExtractoCsb43>& extractos, Tdm& m = *dm,
                             const std::function<void(int, int)>& progreso = {});

// Deletes a statement and its movements, committed.
void BorrarExtractoCsb43(int codigo, Tdm& m = *dm);

// The text of a common concept code ("Tipo Apunte"); empty for an unknown one.
QString DescripcionConceptoCsb43(const QString& codigo);
// The same as an SQL expression over a column of the fixed list of the program (never user text).
QString SqlDescripcionConceptoCsb43(const QString& columna);
