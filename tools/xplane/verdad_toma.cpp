#include "xplane/verdad_toma.h"

#include <algorithm>
#include <cstddef>

#include "core/unidades.h"

namespace {

// The moment a linear stretch from (s0, v0) to (s1, v1) reaches v.
double cruce(double s0, double v0, double s1, double v1, double v) { return s0 + (v - v0) / (v1 - v0) * (s1 - s0); }

}  // namespace

std::optional<VerdadToma> verdadToma(const Perfil& perfil, double desde) {
    std::size_t contacto = 0;
    for (std::size_t i = 1; i < perfil.size() && contacto == 0; ++i)
        if (enTierra(perfil[i]) && !enTierra(perfil[i - 1]) && perfil[i].segundo >= desde) contacto = i;
    if (contacto == 0) return std::nullopt;

    const PuntoPerfil& toma = perfil[contacto];
    VerdadToma verdad;
    verdad.segundo = toma.segundo;
    verdad.vsFpm = toma.vsFpm;
    verdad.cabeceo = toma.cabeceo;
    verdad.alabeo = toma.alabeo;
    verdad.iasNudos = toma.iasNudos;
    verdad.gsNudos = toma.gsNudos;
    const ComponentesViento viento = componentesViento(toma.vientoDireccion, toma.vientoNudos, toma.rumbo);
    verdad.vientoCaraNudos = viento.cara;
    verdad.vientoCruzadoNudos = viento.cruzado;

    // Linear between keyframes: the largest load is at a keyframe or at the window's end.
    const double finCarga = toma.segundo + kVentanaCargaS;
    verdad.cargaMaximaG = std::max(toma.cargaG, puntoEn(perfil, finCarga).cargaG);
    for (std::size_t i = contacto; i < perfil.size() && perfil[i].segundo <= finCarga; ++i)
        verdad.cargaMaximaG = std::max(verdad.cargaMaximaG, perfil[i].cargaG);

    const double finRebotes = toma.segundo + kVentanaRebotesS;
    bool enAire = false, rebota = false;
    for (std::size_t i = contacto + 1; i < perfil.size(); ++i) {
        const PuntoPerfil& a = perfil[i - 1];
        const PuntoPerfil& b = perfil[i];
        if (!enAire && !enTierra(b)) {
            enAire = true;
            rebota = false;
        }
        if (enAire && !rebota && b.alturaPies > kAlturaReboteMinimaPies) {
            const double supera =
                a.alturaPies >= kAlturaReboteMinimaPies
                    ? a.segundo
                    : cruce(a.segundo, a.alturaPies, b.segundo, b.alturaPies, kAlturaReboteMinimaPies);
            rebota = supera < finRebotes;
        }
        if (enAire && enTierra(b)) {
            enAire = false;
            if (rebota) {
                ++verdad.rebotes;
                verdad.vsContactosFpm.push_back(b.vsFpm);
            }
        }
    }
    if (enAire && rebota) ++verdad.rebotes;

    // Trapezoids of a linear ground speed, the last one cut where it falls below the threshold.
    verdad.finCarreraSegundo = toma.segundo;
    if (toma.gsNudos < kFinCarreraNudos) return verdad;
    double nudosSegundo = 0.0;
    verdad.finCarreraSegundo = perfil.back().segundo;
    for (std::size_t i = contacto + 1; i < perfil.size(); ++i) {
        const PuntoPerfil& a = perfil[i - 1];
        PuntoPerfil b = perfil[i];
        const bool acaba = b.gsNudos < kFinCarreraNudos;
        if (acaba) {
            b.segundo = cruce(a.segundo, a.gsNudos, b.segundo, b.gsNudos, kFinCarreraNudos);
            b.gsNudos = kFinCarreraNudos;
        }
        nudosSegundo += (a.gsNudos + b.gsNudos) / 2.0 * (b.segundo - a.segundo);
        if (acaba) {
            verdad.finCarreraSegundo = b.segundo;
            break;
        }
    }
    verdad.carreraMetros = nudosSegundo / kNudosPorMetroSegundo;
    return verdad;
}
