#include "flight/status.h"

#include "core/numeros.h"
#include "core/variables.h"

namespace {

struct Umbrales {
    std::int64_t crucero, descenso, aproximacion, aterrizaje;  // ft
};

Umbrales umbrales(std::int64_t clase) {
    if (clase == 50) return {300, 500, 1000, 100};
    if (clase == 150) return {500, 700, 5000, 300};
    return {1000, 1200, 8000, 1000};
}

}  // namespace

std::int64_t IndiceCombustible() {
    Cerrojo cerrojo(cerrojoEstado);
    const std::int64_t categoria = leerEntero(variables.aviones_cat_id);
    if (categoria <= 4) return 50;
    if (categoria <= 6) return 150;
    return 300;
}

std::string setStatus() {
    Cerrojo cerrojo(cerrojoEstado);
    Variables& v = variables;
    const Umbrales u = umbrales(IndiceCombustible());
    std::string resultado;

    if (!v.Salida && v.OnGround && v.GS == 0 && v.Rodando == "0") {
        resultado = "Embarque";
        v.Embarque = "1";
    }
    if (!v.Salida && v.Embarque == "1" && v.GS > 0 && !v.Motores) {
        resultado = "Retroceso";
        v.Push = "1";
    }
    if (!v.Salida && v.Embarque == "1" && v.GS > 0 && v.Motores && v.Push == "0") {
        resultado = "Rodando a Pista";
        v.Rodando = "1";
    }
    if (!v.Salida && v.Embarque == "1" && v.GS == 0 && v.Push == "1") {
        resultado = "Fin Retroceso";
        v.Fin_retroceso = "1";
    }
    if (!v.Salida && v.Embarque == "1" && v.GS >= 0 && v.Motores && v.Push == "1" && v.Fin_retroceso == "1") {
        resultado = "Rodando";
        v.Rodando = "1";
    }
    if (!v.Salida && v.Rodando == "1" && v.LandingLights && v.Despegue == "0") resultado = "Entrando en pista";
    if (!v.Salida && v.OnGround && v.Rodando == "1" && v.GS > 50) {
        resultado = "Despegue";
        v.Despegue = "1";
    }
    if (!v.Salida && !v.OnGround) {
        resultado = "Salida";
        v.Salida = true;
    }
    if (v.Salida && v.AGL > 500 && v.Crucero == "0") resultado = "Ascenso";
    if (v.Salida && v.MSL >= v.altitud - u.crucero) {
        resultado = "Crucero";
        v.Crucero = "1";
    }
    if (v.Salida && v.MSL <= v.altitud - u.descenso && v.Crucero == "1") {
        resultado = "Descenso";
        v.Descenso = "1";
    }
    if (resultado == "Crucero") v.Descenso = "0";
    // Height above the field counts too, so that approach and landing are found at a high airfield.
    if (v.Descenso == "1" && (v.MSL <= u.aproximacion || v.AGL <= u.aproximacion)) {
        resultado = "Aproximación";
        v.Aprox = "1";
    }
    if (v.Aprox == "1" && (v.MSL <= u.aterrizaje || v.AGL <= u.aterrizaje)) {
        resultado = "Aterrizando";
        v.Aterrizando = "1";
    }
    if (v.Aterrizando == "1" && v.OnGround && v.GS > 50) {
        resultado = "Aterrizado";
        v.Aterrizado = "1";
    }
    if (v.Aterrizado == "1" && v.GS < 50) resultado = "Rodando a puerta";
    if (v.Aterrizado == "1" && v.GS == 0 && !v.Motores) resultado = "Desembarque";
    return resultado;
}
