#include "loops/etiquetas.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "core/numeros.h"
#include "core/paradas.h"
#include "core/variables.h"
#include "flight/distancias.h"
#include "flight/status.h"
#include "loops/informes_unicos.h"
#include "sim/xpdata.h"
#include "web/crucero.h"

namespace {

constexpr std::chrono::milliseconds kPeriodoEtiquetas{1000};
constexpr std::int64_t kAltitudOcultaQnhFt = 20000;
constexpr std::int64_t kArmarVigilanteFt = 50;
constexpr std::int64_t kMitadDeRutaPorCiento = 50;

bool abandonarBucle() { return debeParar(Parada::Bucles); }

CambioWidget texto(const char* widget, std::string valor) {
    return {CambioWidget::Tipo::Texto, widget, std::move(valor)};
}
CambioWidget visible(const char* widget, bool mostrar) {
    return {mostrar ? CambioWidget::Tipo::Mostrar : CambioWidget::Tipo::Ocultar, widget, {}};
}

// Step 5: the home page's figures, in the order the window applies them. Changes gathered before a failure
// still reach the window.
void refrescar(Cambios& cambios) {
    Variables v;
    {
        Cerrojo cerrojo(cerrojoEstado);
        v = variables;
    }
    cambios.push_back(texto("lbl_viento", "Viento: " + v.Viento));
    cambios.push_back(texto("lbl_Rumbo", "Rumbo: " + textoEntero(v.Rumbo)));
    cambios.push_back(texto("lbl_GS", "GS: " + textoEntero(v.GS)));
    cambios.push_back(texto("lbl_IAS", "IAS: " + textoEntero(v.IAS)));
    cambios.push_back(texto("lbl_FOB", "FOB: " + textoEntero(v.FOB) + " Kg."));
    cambios.push_back(texto("lbl_status", setStatus()));
    std::string recorrida;
    {
        Cerrojo cerrojo(cerrojoEstado);
        recorrida = variables.valoresStatus.at(15);
    }
    cambios.push_back(texto("lbl_distRe", "M. Recorridas: " + textoEntero(redondearEntero(leerReal(recorrida)))));
    {
        Cerrojo cerrojo(cerrojoEstado);
        v.DistanciaOrigen = variables.DistanciaOrigen;
        v.DistanciaDestino = variables.DistanciaDestino;
    }
    cambios.push_back(texto("lbl_distO", "M. Origen: " + textoEntero(v.DistanciaOrigen)));
    cambios.push_back(texto("lbl_distD", "M. Destino: " + textoEntero(v.DistanciaDestino)));
    cambios.push_back(texto("label_Porcentaje", textoEntero(Porcentaje()) + "%"));
    const std::int64_t motores[] = {v.Motor1, v.Motor2, v.Motor3, v.Motor4};
    const char* etiquetasMotor[] = {"lbl_motor_1", "lbl_motor_2", "lbl_motor_3", "lbl_motor_4"};
    for (int i = 0; i < 4; ++i)
        if (motores[i] > 0)
            cambios.push_back(
                texto(etiquetasMotor[i], "Motor " + std::to_string(i + 1) + ": " + textoEntero(motores[i]) + " K/h"));
    cambios.push_back(texto("lbl_MSL", "MSL: " + textoEntero(v.MSL)));
    cambios.push_back(texto("lbl_AGL", "AGL: " + textoEntero(v.AGL)));
    cambios.push_back(texto("lbl_VS", "VS: " + textoEntero(v.VS)));
    cambios.push_back(texto("lbl_QNH", "QNH: " + v.QNHhpa + "/" + v.QNH));
    cambios.push_back(visible("lbl_QNH", v.MSL <= kAltitudOcultaQnhFt));
    {
        Cerrojo cerrojo(cerrojoEstado);
        v.Descenso = variables.Descenso;
        v.TomaVIP = variables.TomaVIP;
        v.TomaReal = variables.TomaReal;
    }
    for (const char* crucero : {"btn_crucero", "lbl_crucero", "label_Crucero"})
        cambios.push_back(visible(crucero, v.Descenso != "1"));
    cambios.push_back(texto("lbl_MACH", "MACH: " + v.MACH));
    cambios.push_back(visible("lbl_Toma_VIP", false));
    if (v.TomaVIP) {
        cambios.push_back(texto("lbl_Toma_VIP", "Toma real:" + textoEntero(v.TomaReal)));
        cambios.push_back(visible("lbl_Toma_VIP", true));
    }
}

// Steps 2 to 7, one failure scope: a failure ends the pass.
FinPasada muestraYPantalla(const EntornoPasada& entorno) {
    Cambios cambios;
    try {
        DatosXP();
        setStatus();
        DistanciaOrigen();
        DistanciaDestino();
        Porcentaje();
        refrescar(cambios);
    } catch (const std::exception&) {
        if (!cambios.empty()) entorno.entregar(std::move(cambios));
        throw;
    }
    if (leerParar4()) {
        entorno.entregar(std::move(cambios));
        return FinPasada::Terminar;
    }
    std::string altitud;
    {
        Cerrojo cerrojo(cerrojoEstado);
        altitud = textoEntero(variables.altitud);
    }
    // The pilot may be typing a new cruise level there: leave the field alone while it has the focus.
    cambios.push_back({CambioWidget::Tipo::TextoSiLibre, "LE_crucero", altitud});
    cambios.push_back(texto("label_Crucero", altitud));
    entorno.entregar(std::move(cambios));
    return FinPasada::Seguir;
}

// Step 11: short final in the landing phase, with no touchdown captured for this flight yet.
bool armarVigilante() {
    Cerrojo cerrojo(cerrojoEstado);
    const Variables& v = variables;
    return v.Salida && v.Aterrizando == "1" && v.AGLMedido && v.AGL < kArmarVigilanteFt && !v.Parar3 && v.RToma == 0;
}

}  // namespace

FinPasada pasadaEtiquetas(const EntornoPasada& entorno) {
    if (leerParar5()) return FinPasada::Terminar;
    try {
        if (muestraYPantalla(entorno) == FinPasada::Terminar) return FinPasada::Terminar;
    } catch (const std::exception&) {
        return FinPasada::Seguir;
    }

    try {
        std::int64_t porcentaje = 0;
        {
            Cerrojo cerrojo(cerrojoEstado);
            porcentaje = variables.Porcentaje;
        }
        if (porcentaje >= kMitadDeRutaPorCiento && setStatus() == "Ascenso") CambiarCrucero(abandonarBucle);
    } catch (const std::exception&) {
    }
    try {
        enviarSalidaSiToca(abandonarBucle);
    } catch (const std::exception&) {
    }
    try {
        enviarDespegueSiToca(abandonarBucle);
    } catch (const std::exception&) {
    }
    try {
        if (armarVigilante() && !entorno.vigilanteArrancado()) entorno.arrancarVigilante();
    } catch (const std::exception&) {
        std::puts("ERROR");
    }
    return FinPasada::Seguir;
}

void etiquetas(const EntornoPasada& entorno) {
    // A Parar4 that cuts the wait short still lets one more pass run up to its own test after the refresh.
    while (pasadaEtiquetas(entorno) == FinPasada::Seguir) esperarOParar(kPeriodoEtiquetas, Parada::Bucles);
}
