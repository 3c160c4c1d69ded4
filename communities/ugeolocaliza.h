#pragma once
// Tfrmgeolocaliza ("frmgeolocaliza"): the map of the active communities, one marker per
// community whose address the geocoder finds; a marker's click opens that community's file.
// The requests run off the user-interface thread (DescargadorHttp); closing the window drops
// the ones not answered.
#include "ReglasGeolocaliza.h"
#include <QHash>
#include <QWidget>
#include <functional>

class DescargadorHttp;
class MapaTeselas;
class QTimer;
class QToolBar;

class Tfrmgeolocaliza : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmgeolocaliza(const AjustesMapa& ajustes, QWidget* parent = nullptr);
    ~Tfrmgeolocaliza() override;

    QToolBar* barra = nullptr;
    MapaTeselas* mapa = nullptr;
    // One shot, 3000 ms: started by AbrirGeolocalizacion, then places the communities.
    QTimer* Timer1 = nullptr;
    // The map has been centred on a geocoded community.
    bool posicionado = false;
    // Opens the file of a community (AbrirComunidad); tests put their own.
    std::function<void(const QString&)> abrirComunidad;

    // Asks the geocoder for every active community; errors end the loop quietly.
    void GeolocalizarComunidades();
    // Asks for one address (nothing when it is empty); the answer places the marker.
    void posicionar(const QString& titulo, const QString& direccion);
    // Geocoding requests not answered yet.
    int geocodificacionesPendientes() const { return int(pedidos_.size()); }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void respuesta(int id, int estado, const QByteArray& cuerpo, bool correcto);
    void marcadorPulsado(const QString& titulo);

    AjustesMapa ajustes_;
    DescargadorHttp* descargador_ = nullptr;
    QHash<int, QString> pedidos_;   // request number -> marker title
    bool cerrado_ = false;
};

// The map (Utilidades / "Geolocalización"): the open one, or a new one when the installation
// has the map service's settings (else a message, and no window); the communities are placed
// 3 seconds after it shows. On an open map every community is placed again: markers move to
// their answers, never doubled, and the map is not centred again.
void AbrirGeolocalizacion();
