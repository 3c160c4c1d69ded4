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

namespace {
// Minutes since midnight of an "hh:mm" value; "24:00" is the end of the day. -1 when the text
// is not such a time.
int Minutos(const QString& hora) {
    const QString h = hora.trimmed();
    if (h == "24:00") return 24 * 60;
    const QTime t = QTime::fromString(h, "hh:mm");
    return t.isValid() ? t.hour() * 60 + t.minute() : -1;
}
}

std::optional<QString> ComprobarHoras(const QString& inicio, const QString& fin) {
    const int i = Minutos(inicio), f = Minutos(fin);
    if (i >= 0 && f >= 0 && i < f) return std::nullopt;
    return QString::fromUtf8(kHoraInicioPosterior);
}

}  // namespace ReglasAgenda
