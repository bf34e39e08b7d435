#include "loops/en_vuelo.h"

#include "core/instalacion.h"
#include "core/variables.h"
#include "files/log.h"
#include "files/statustxt.h"
#include "web/cliente.h"
#include "web/identificacion.h"

void EnVuelo::SetUp() {
    EnDirectorioTemporal::SetUp();
    iniciarCurl();
    xplane_ = std::make_unique<XPlaneSimulado>();
    aerolinea_ = std::make_unique<AerolineaSimulada>();
    Instalacion ajustes = instalacionPorDefecto();
    ajustes.servidor = aerolinea_->servidor();
    ajustes.esperaAerolinea = kEsperaAerolinea;
    ajustes.xplanePuerto = xplane_->puerto();
    ajustes.esperaXplane = kEsperaXplane;
    fijarInstalacion(ajustes);
    {
        Cerrojo cerrojo(cerrojoEstado);
        variables.servidor = aerolinea_->servidor();
        variables.userID = kUsuarioDemo;
        variables.envio = "1";
    }
    BuscarReserva();
    CrearStatus();
    CrearLog();
    aerolinea_->olvidarPeticiones();
}

void EnVuelo::TearDown() {
    xplane_.reset();
    aerolinea_.reset();
    fijarInstalacion(instalacionPorDefecto());
    EnDirectorioTemporal::TearDown();
}

Entregar EnVuelo::entregar() {
    return [this](Cambios nuevos) {
        std::lock_guard<std::mutex> cerrojo(cerrojoCambios_);
        cambios_.insert(cambios_.end(), nuevos.begin(), nuevos.end());
    };
}

Cambios EnVuelo::cambios() {
    std::lock_guard<std::mutex> cerrojo(cerrojoCambios_);
    return cambios_;
}

void EnVuelo::olvidarCambios() {
    std::lock_guard<std::mutex> cerrojo(cerrojoCambios_);
    cambios_.clear();
}

std::string EnVuelo::ultimoTexto(Control control) {
    std::lock_guard<std::mutex> cerrojo(cerrojoCambios_);
    for (auto cambio = cambios_.rbegin(); cambio != cambios_.rend(); ++cambio)
        if (cambio->control == control &&
            (cambio->tipo == CambioWidget::Tipo::Texto || cambio->tipo == CambioWidget::Tipo::TextoSiLibre))
            return cambio->texto;
    return "";
}

PuntoPerfil punto(double altitudPies, double alturaPies, double gsNudos, double lat, double lon) {
    PuntoPerfil p;
    p.latitud = lat;
    p.longitud = lon;
    p.altitudPies = altitudPies;
    p.alturaPies = alturaPies;
    p.gsNudos = gsNudos;
    p.iasNudos = gsNudos;
    p.combustibleKg = 5000;
    p.qnhPulgadas = 29.92;
    return p;
}
