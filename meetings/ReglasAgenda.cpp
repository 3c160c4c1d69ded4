#include "ReglasAgenda.h"
#include <QTime>

namespace ReglasAgenda {

namespace {
QStringList CuartosDeHora(const QString& ultima) {
    QStringList r;
    for (int m = 6 * 60; m < 24 * 60; m += 15) r << QTime(m / 60, m % 60).toString("hh:mm");
    r << ultima;
    return r;
}
}

QStringList HorasInicio() { return CuartosDeHora("24:00"); }
QStringList HorasFin() { return CuartosDeHora("23:59"); }

std::optional<QString> ComprobarHoras(const QString& inicio, const QString& fin) {
    const int i = int(HorasInicio().indexOf(inicio.trimmed()));
    const int f = int(HorasFin().indexOf(fin.trimmed()));
    if (i < f) return std::nullopt;
    return QString::fromUtf8(kHoraInicioPosterior);
}

}  // namespace ReglasAgenda
