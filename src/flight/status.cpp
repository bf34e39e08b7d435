#include "flight/status.h"

#include <limits>

#include "core/numeros.h"
#include "core/variables.h"
#include "flight/distancias.h"
#include "flight/fases.h"

namespace {

// Within this distance of the destination, approach and landing may also be found by height above the field.
constexpr double kCercaDestinoMillas = 30.0;

struct Umbrales {
    std::int64_t crucero, descenso, aproximacion, aterrizaje;  // ft
};

Umbrales umbrales(std::int64_t clase) {
    if (clase == 50) return {300, 500, 1000, 100};
    if (clase == 150) return {500, 700, 5000, 300};
    return {1000, 1200, 8000, 1000};
}

}  // namespace

std::int64_t claseCategoria(const std::string& aviones_cat_id) {
    const std::int64_t categoria = leerEntero(aviones_cat_id);
    if (categoria <= 4) return 50;
    if (categoria <= 6) return 150;
    return 300;
}

std::string evaluarFase(const LecturaFase& l, FlagsFase& f) {
    const Umbrales u = umbrales(l.clase);
    std::string resultado;

    if (!f.Salida && l.OnGround && l.GS == 0 && f.Rodando == "0") {
        resultado = fase::kEmbarque;
        f.Embarque = "1";
    }
    if (!f.Salida && f.Embarque == "1" && l.GS > 0 && !l.Motores) {
        resultado = fase::kRetroceso;
        f.Push = "1";
    }
    if (!f.Salida && f.Embarque == "1" && l.GS > 0 && l.Motores && f.Push == "0") {
        resultado = fase::kRodandoAPista;
        f.Rodando = "1";
    }
    if (!f.Salida && f.Embarque == "1" && l.GS == 0 && f.Push == "1") {
        resultado = fase::kFinRetroceso;
        f.Fin_retroceso = "1";
    }
    if (!f.Salida && f.Embarque == "1" && l.GS >= 0 && l.Motores && f.Push == "1" && f.Fin_retroceso == "1") {
        resultado = fase::kRodando;
        f.Rodando = "1";
    }
    if (!f.Salida && f.Rodando == "1" && l.LandingLights && f.Despegue == "0") resultado = fase::kEntrandoEnPista;
    if (!f.Salida && l.OnGround && f.Rodando == "1" && l.GS > 50) {
        resultado = fase::kDespegue;
        f.Despegue = "1";
    }
    if (!f.Salida && !l.OnGround) {
        resultado = fase::kSalida;
        f.Salida = true;
    }
    if (f.Salida && l.AGL > 500 && f.Crucero == "0") resultado = fase::kAscenso;
    if (f.Salida && l.MSL >= l.altitud - u.crucero) {
        resultado = fase::kCrucero;
        f.Crucero = "1";
    }
    if (f.Salida && l.MSL <= l.altitud - u.descenso && f.Crucero == "1") {
        resultado = fase::kDescenso;
        f.Descenso = "1";
    }
    if (resultado == fase::kCrucero) f.Descenso = "0";
    // Near the destination the height above the field counts too, so that approach and landing are found at a high
    // airfield; far out it would take high ground for the arrival.
    const bool cercaDestino = l.distanciaDestino <= kCercaDestinoMillas;
    if (f.Descenso == "1" && (l.MSL <= u.aproximacion || (cercaDestino && l.AGL <= u.aproximacion))) {
        resultado = fase::kAproximacion;
        f.Aprox = "1";
    }
    if (f.Aprox == "1" && (l.MSL <= u.aterrizaje || (cercaDestino && l.AGL <= u.aterrizaje))) {
        resultado = fase::kAterrizando;
        f.Aterrizando = "1";
    }
    if (f.Aterrizando == "1" && l.OnGround && l.GS > 50) {
        resultado = fase::kAterrizado;
        f.Aterrizado = "1";
    }
    if (f.Aterrizado == "1" && l.GS < 50) resultado = fase::kRodandoAPuerta;
    if (f.Aterrizado == "1" && l.GS == 0 && !l.Motores) resultado = fase::kDesembarque;
    return resultado;
}

std::int64_t IndiceCombustible() {
    Cerrojo cerrojo(cerrojoEstado);
    return claseCategoria(variables.aviones_cat_id);
}

std::string setStatus() {
    Cerrojo cerrojo(cerrojoEstado);
    Variables& v = variables;
    // On a record that no sample filled the rules would latch phases the aircraft never flew; on one that X-Plane left
    // paused, replaying or stale, phases it is not flying now.
    if (!v.muestraRecibida || v.sinDatosVivos) return {};
    LecturaFase lectura;
    lectura.clase = IndiceCombustible();
    lectura.altitud = v.altitud;
    lectura.GS = v.GS;
    lectura.AGL = v.AGL;
    lectura.MSL = v.MSL;
    lectura.OnGround = v.OnGround;
    lectura.Motores = v.Motores;
    lectura.LandingLights = v.LandingLights;
    // From the sample's own position: the stored distance is that of the previous pass.
    lectura.distanciaDestino = Distancia(v.latitudDestino, v.longitudDestino, v.Latitud, v.Longitud)
                                   .value_or(std::numeric_limits<double>::infinity());
    FlagsFase flags{v.Embarque, v.Push,        v.Rodando,    v.Fin_retroceso, v.Despegue, v.Crucero,
                    v.Aprox,    v.Aterrizando, v.Aterrizado, v.Descenso,      v.Salida};
    const std::string resultado = evaluarFase(lectura, flags);
    v.Embarque = flags.Embarque;
    v.Push = flags.Push;
    v.Rodando = flags.Rodando;
    v.Fin_retroceso = flags.Fin_retroceso;
    v.Despegue = flags.Despegue;
    v.Crucero = flags.Crucero;
    v.Aprox = flags.Aprox;
    v.Aterrizando = flags.Aterrizando;
    v.Aterrizado = flags.Aterrizado;
    v.Descenso = flags.Descenso;
    v.Salida = flags.Salida;
    if (!resultado.empty()) v.faseNombrada = resultado;
    return resultado;
}
