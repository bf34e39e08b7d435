#pragma once
// Flight profiles for the simulated X-Plane: keyframes of the aircraft's state in pilot's units,
// interpolated linearly in time, and the demo flight LEMD -> LEVC gate to gate.

#include <array>
#include <optional>
#include <string>
#include <vector>

// The aircraft's state at one moment of a profile.
struct PuntoPerfil {
    double segundo = 0.0;      // s from the profile's start, at time scale 1
    std::string fase;          // phase the tracker should show from here on; "" keeps the earlier one (for logs)
    double latitud = 0.0;      // deg
    double longitud = 0.0;     // deg
    double altitudPies = 0.0;  // altimeter, ft
    double alturaPies = 0.0;   // above ground, ft; exactly 0 on the ground
    double vsFpm = 0.0;        // vertical speed, ft/min
    double gsNudos = 0.0;      // ground speed, kt
    double iasNudos = 0.0;     // indicated airspeed, kt
    double mach = 0.0;
    double rumbo = 0.0;            // true heading, deg
    double vientoDireccion = 0.0;  // deg true
    double vientoNudos = 0.0;      // kt
    double combustibleKg = 0.0;
    std::array<double, 4> flujoKgS{};  // fuel flow of engines 1 to 4, kg/s
    bool lucesAterrizaje = false;      // a switch: holds the earlier keyframe's value until the next keyframe
    double qnhPulgadas = 29.92;        // sea-level pressure, inHg
};

// Keyframes in increasing time order.
using Perfil = std::vector<PuntoPerfil>;

// The state at `segundo`: numbers interpolated linearly (headings and wind directions the short way round),
// switches and the phase label from the keyframe at or before it; before the first keyframe the first,
// after the last the last. Throws std::invalid_argument for an empty profile.
PuntoPerfil puntoEn(const Perfil& perfil, double segundo);

// Throws std::invalid_argument unless the profile has keyframes at strictly increasing times from 0 up.
void comprobarPerfil(const Perfil& perfil);

// Length of the profile's path in NM: the sum of the great-circle distances between consecutive keyframe
// positions, each as the tracker's Distancia computes it.
double longitudPerfilMillas(const Perfil& perfil);

// The first contact with the ground after being airborne: the keyframe where the height above ground
// reaches 0, with its vertical speed (fpm). Nothing when the profile never lands.
struct TomaPerfil {
    double segundo;
    double vsFpm;
};
std::optional<TomaPerfil> tomaPerfil(const Perfil& perfil);

// The demo flight, LEMD -> LEVC, gate to gate in about 6.5 minutes at time scale 1, through every phase
// the tracker names for a class-300 aircraft booked at 24000 ft; touchdown at kVsTomaDemoFpm.
constexpr double kVsTomaDemoFpm = -180.0;
Perfil perfilDemo();

// A short landing at LEVC for touchdown tests: 30 s of final from 900 ft (below 1000 ft, so "Aterrizando"),
// the last 10 s before contact at vsTomaFpm exactly, then the roll-out, a stop and engines off (70 s in all).
// Throws std::invalid_argument for a positive vsTomaFpm.
Perfil perfilAterrizaje(double vsTomaFpm);
