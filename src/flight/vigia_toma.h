#pragma once
// The touchdown watcher's decisions over its own readings: a landing is measured only when the watcher saw it, from a
// reading in the air to the contact with no gap across it; a contact followed by a climb above 50 ft is a touch-and-go;
// the landing of the flight is the last contact, known once the aircraft has stayed on the ground.

#include <cstddef>
#include <optional>
#include <vector>

#include "core/lectura_toma.h"

// No gap between two readings across the contact may be longer than this (s): what X-Plane did in between is not known.
inline constexpr double kHuecoMaximoContactoS = 0.5;
// A contact followed by a climb above this height (ft) was a touch-and-go.
inline constexpr double kAlturaToqueYDespeguePies = 50.0;
// The aircraft has stayed on the ground after this long (s) on it without leaving it, or below kFinCarreraTomaNudos.
inline constexpr double kEnTierraAsentadaS = 10.0;
// Before the contact the card keeps the readings from the last one at or above this height (ft).
inline constexpr double kInicioTarjetaPies = 50.0;

// What one reading decided.
enum class SucesoVigia {
    Ninguno,
    Contacto,        // a contact seen: the first reading on the ground right after one in the air
    ToqueYDespegue,  // the contact before was a touch-and-go (toque holds its reading); the card starts again
    Asentada,        // the aircraft has stayed on the ground: this landing is the flight's
    NoVista,         // on the ground without a contact seen (once per stretch on the ground)
};

struct VigiaToma {
    enum class Fase { Aproximacion, EnTierra, Asentada };
    Fase fase = Fase::Aproximacion;
    // The card's readings: before a contact, from the last one at or above kInicioTarjetaPies; after it, every one.
    std::vector<LecturaToma> lecturas;
    std::size_t contacto = 0;             // index in lecturas of the contact (EnTierra, Asentada)
    std::optional<LecturaToma> anterior;  // the last reading taken (none after a pause, a replay or a new approach)
    double desdeEnTierra = 0.0;           // s: since when the aircraft has been on the ground without leaving it
    bool noVistaDicha = false;            // NoVista was returned for this stretch on the ground
    std::optional<double> huecoNoVisto;   // s: the gap across a contact not seen, when a reading in the air came before
    std::optional<LecturaToma> toque;     // the reading of the last touch-and-go, as lecturaDeLaToma
};

// On the ground: X-Plane's onground_any where it is served; otherwise a height that rounds below 2 ft.
bool lecturaEnTierra(const LecturaToma& lectura);

// The reading the landing's rate, wind, heading and fuel are taken from: the last one in the air before the contact,
// the vertical speed the aircraft met the ground with, before the gear has worked on it. Only after Contacto.
const LecturaToma& lecturaDeLaToma(const VigiaToma& vigia);

// Takes the next reading, in time order. A reading X-Plane took paused or in a replay is no reading of the flight: it
// is left out, and no contact is seen across it.
SucesoVigia anotarLectura(VigiaToma& vigia, const LecturaToma& lectura);

// The aircraft is away from short final without a contact (a go-around, or readings stopped): the card and the last
// reading are forgotten, so the next approach is judged on its own readings.
void olvidarAproximacion(VigiaToma& vigia);
