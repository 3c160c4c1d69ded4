#pragma once
// Scanners through SANE. The devices are listed by vendor and model; pages are read by a
// worker (LectorEscaner, moved to a thread of its own), which sends one signal per page so the
// window stays responsive. A flatbed gives one page per acquisition, a feeder every sheet it
// holds.
#include <QImage>
#include <QObject>
#include <QString>
#include <QVector>
#include <atomic>

struct DispositivoEscaner {
    QString nombre;       // SANE's device name (what sane_open takes)
    QString fabricante;
    QString modelo;
    QString texto() const { return (fabricante + ' ' + modelo).trimmed(); }
};

// Holds SANE open while it lives (one per window).
class SesionSane {
public:
    SesionSane();
    ~SesionSane();
    SesionSane(const SesionSane&) = delete;
    SesionSane& operator=(const SesionSane&) = delete;
    bool iniciada() const { return ok_; }
    QVector<DispositivoEscaner> dispositivos() const;

private:
    bool ok_ = false;
};

class LectorEscaner : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Acquires from the device; stops after the first page unless the source is a feeder.
    Q_INVOKABLE void adquirir(const QString& dispositivo);
    // From any thread: the next page is not asked for.
    void cancelar() { cancelado_ = true; }

signals:
    void pagina(const QImage& imagen);
    // Empty when all went well, else what SANE said.
    void terminado(const QString& error);

private:
    std::atomic_bool cancelado_{false};
};
