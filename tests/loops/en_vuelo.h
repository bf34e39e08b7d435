#pragma once
// The fixture of the tracking tests: a fresh shared record and working directory, the simulated X-Plane and
// airline on ephemeral 127.0.0.1 ports with short time limits, the demo booking loaded and the three files made.

#include <memory>
#include <mutex>
#include <string>

#include "aerolinea/aerolinea_simulada.h"
#include "comun/entorno.h"
#include "loops/cambios.h"
#include "xplane/xplane_simulado.h"

class EnVuelo : public EnDirectorioTemporal {
protected:
    static constexpr std::chrono::milliseconds kEsperaXplane{100};
    // Long enough for a machine with both cores busy; a test of a slow airline sets its own.
    static constexpr std::chrono::milliseconds kEsperaAerolinea{5000};

    void SetUp() override;
    void TearDown() override;
    XPlaneSimulado& xplane() { return *xplane_; }
    AerolineaSimulada& aerolinea() { return *aerolinea_; }

    // Collects what the loops hand to the window.
    Entregar entregar();
    Cambios cambios();
    void olvidarCambios();
    // The last text asked for the widget ("" when none).
    std::string ultimoTexto(Control control);

    // Puts the simulator in this state (every dataref the tracker reads and the position).
    void estado(const PuntoPerfil& punto) { xplane().fijarEstado(punto); }

private:
    std::unique_ptr<XPlaneSimulado> xplane_;
    std::unique_ptr<AerolineaSimulada> aerolinea_;
    std::mutex cerrojoCambios_;
    Cambios cambios_;
};

// A state of the aircraft: in flight at this altitude and height, or on the ground when alturaPies is 0.
PuntoPerfil punto(double altitudPies, double alturaPies, double gsNudos, double lat = 40.4719, double lon = -3.5626);
