/*
 * Every dataset call first runs cargar. On first use it copies the whole EMPRESA query into a
 * cached table and closes the query, or caches an empty table when no data module is connected;
 * the calls then read that copy.
 */
#include "DatosEmpresa.h"
#include "moduloDatos.h"

void FuenteEmpresa::cargar() const {
    if (tabla_) return;
    if (dm && dm->Conectado()) {
        auto q = dm->NuevaConsulta("SELECT * FROM EMPRESA ORDER BY CODIGO");
        FuenteConsulta f(*q);
        tabla_ = TablaInforme::copiar(f);
        q->close();
    } else {
        tabla_ = std::make_shared<TablaInforme>();
    }
}

QStringList FuenteEmpresa::campos() const {
    cargar();
    return tabla_->campos();
}

void FuenteEmpresa::primero() {
    cargar();
    tabla_->primero();
}

bool FuenteEmpresa::siguiente() {
    cargar();
    return tabla_->siguiente();
}

QVariant FuenteEmpresa::valor(int campo) const {
    cargar();
    return tabla_->valor(campo);
}
