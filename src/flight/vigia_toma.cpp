#include "flight/vigia_toma.h"

#include <cmath>

#include "flight/aterrizaje.h"
#include "flight/toma.h"

bool lecturaEnTierra(const LecturaToma& l) {
    if (l.enTierra) return *l.enTierra;
    // Ties to even, the default rounding mode, as the program rounds heights everywhere.
    return std::nearbyint(l.alturaPies) < static_cast<double>(kSueloFt);
}

const LecturaToma& lecturaDeLaToma(const VigiaToma& v) { return v.lecturas.at(v.contacto - 1); }

void olvidarAproximacion(VigiaToma& v) {
    if (v.fase != VigiaToma::Fase::Aproximacion) return;
    v.lecturas.clear();
    v.anterior.reset();
}

SucesoVigia anotarLectura(VigiaToma& v, const LecturaToma& l) {
    if (l.pausa.value_or(false) || l.repeticion.value_or(false)) {
        v.anterior.reset();
        return SucesoVigia::Ninguno;
    }
    const bool enTierra = lecturaEnTierra(l);
    const std::optional<LecturaToma> anterior = v.anterior;
    v.anterior = l;
    switch (v.fase) {
        case VigiaToma::Fase::Aproximacion: {
            if (!enTierra) {
                if (l.alturaPies >= kInicioTarjetaPies) v.lecturas.clear();
                v.lecturas.push_back(l);
                v.noVistaDicha = false;
                return SucesoVigia::Ninguno;
            }
            const bool desdeElAire = anterior && !lecturaEnTierra(*anterior);
            if (desdeElAire && l.segundo - anterior->segundo <= kHuecoMaximoContactoS) {
                v.lecturas.push_back(l);
                v.contacto = v.lecturas.size() - 1;
                v.desdeEnTierra = l.segundo;
                v.fase = VigiaToma::Fase::EnTierra;
                return SucesoVigia::Contacto;
            }
            v.lecturas.clear();
            if (v.noVistaDicha) return SucesoVigia::Ninguno;
            v.noVistaDicha = true;
            v.huecoNoVisto.reset();
            if (desdeElAire) v.huecoNoVisto = l.segundo - anterior->segundo;
            return SucesoVigia::NoVista;
        }
        case VigiaToma::Fase::EnTierra: {
            v.lecturas.push_back(l);
            if (!enTierra) {
                if (l.alturaPies <= kAlturaToqueYDespeguePies) return SucesoVigia::Ninguno;  // a bounce, so far
                v.toque = lecturaDeLaToma(v);
                v.lecturas = {l};
                v.fase = VigiaToma::Fase::Aproximacion;
                return SucesoVigia::ToqueYDespegue;
            }
            if (anterior && !lecturaEnTierra(*anterior)) v.desdeEnTierra = l.segundo;  // back down after a bounce
            const bool lenta = l.gsNudos && *l.gsNudos < kFinCarreraTomaNudos;
            if (!lenta && l.segundo - v.desdeEnTierra < kEnTierraAsentadaS) return SucesoVigia::Ninguno;
            v.fase = VigiaToma::Fase::Asentada;
            return SucesoVigia::Asentada;
        }
        case VigiaToma::Fase::Asentada:
            v.lecturas.push_back(l);
            return SucesoVigia::Ninguno;
    }
    return SucesoVigia::Ninguno;
}
