#pragma once
// The phase detector: names the phase of flight from the latest sample and the phase flags, latching new
// flags as phases are reached. The rules are a pure evaluation of values; setStatus applies them to the
// shared record.

#include <cstdint>
#include <string>

// What the rules read: the booking's class and cruise altitude, and one sample.
struct LecturaFase {
    std::int64_t clase = 300;  // 50, 150 or 300 (claseCategoria)
    std::int64_t altitud = 0;  // booked cruise altitude, ft
    std::int64_t GS = 0;       // kt
    std::int64_t AGL = 0;      // ft above ground
    std::int64_t MSL = 0;      // ft above sea level
    bool OnGround = true;
    bool Motores = false;
    bool LandingLights = false;
    double distanciaDestino = 0.0;  // NM from the aircraft to the destination
};

// What the rules latch: the flags as texts ("0"/"1"; a restored value is kept as read and equals neither),
// and Salida.
struct FlagsFase {
    std::string Embarque = "0", Push = "0", Rodando = "0", Fin_retroceso = "0", Despegue = "0", Crucero = "0",
                Aprox = "0", Aterrizando = "0", Aterrizado = "0", Descenso = "0";
    bool Salida = false;
};

// The class of an aircraft category, a whole number as text: 4 or less 50, 5 or 6 150, 7 or more 300.
// Throws std::invalid_argument when the text is not a whole number ("7.0", "7a", "").
std::int64_t claseCategoria(const std::string& aviones_cat_id);

// One complete evaluation: the rules in order, each that holds replacing the result and latching its flags
// at once (the last one wins). Returns the phase text, "" when no rule applies.
std::string evaluarFase(const LecturaFase& lectura, FlagsFase& flags);

// The class for the shared record's aviones_cat_id; throws like claseCategoria.
std::int64_t IndiceCombustible();

// evaluarFase on the shared record under the state lock, the latched flags written back, and a phase it names kept
// as the one shown and reported (faseNombrada); returns the phase text. Before a sample of this run has filled the
// record (muestraRecibida), and while its sample is not live (sinDatosVivos: X-Plane paused, replaying or silent), it
// evaluates nothing and returns "". Throws, touching nothing, when aviones_cat_id is not a whole number.
std::string setStatus();
