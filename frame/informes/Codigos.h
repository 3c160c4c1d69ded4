#pragma once
// Bar codes and QR codes for the reports: Code 128 (and GS1-128, the one the bank collection
// receipts carry) by an encoder of our own; QR codes through libqrencode.
#include <QString>
#include <QVector>
#include <optional>

namespace Codigo128 {

// Values of the symbol, start and check character included, stop excluded.
// Characters outside printable ASCII and control characters are refused (nullopt).
std::optional<QVector<int>> codificar(const QString& texto);
// GS1-128: "(01)12345678901231(3103)000750" or the same without the parentheses when every
// application identifier is fixed-length. An FNC1 follows the start and ends every
// variable-length field that is not the last.
std::optional<QVector<int>> codificarGS1(const QString& texto);
// Widths in modules, bar first, alternating bar and space, the stop pattern included.
QVector<int> anchos(const QVector<int>& valores);
// The human-readable line under a GS1-128 code: "(01)12345678901231".
QString textoLegible(const QString& texto, bool gs1);

}

struct MatrizQR {
    int ancho = 0;            // modules per side
    QVector<bool> modulos;    // row by row, true = dark
    bool vacia() const { return ancho == 0; }
    bool oscuro(int x, int y) const { return modulos[y * ancho + x]; }
};

// UTF-8 bytes in byte mode, error correction M. Empty on a text too long for a QR code.
MatrizQR CodificarQR(const QString& texto);
