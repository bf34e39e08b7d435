#pragma once
// What a profile's landing really is, computed exactly from its keyframes: the truth that tests hold the
// landing card's readings against.

#include <optional>
#include <vector>

#include "xplane/perfil.h"

// The card's windows and thresholds: the peak load is taken over kVentanaCargaS after the first contact; a
// bounce counts when its height rises above kAlturaReboteMinimaPies within kVentanaRebotesS of the first
// contact; the roll-out ends when the ground speed falls below kFinCarreraNudos.
constexpr double kVentanaCargaS = 1.0;
constexpr double kVentanaRebotesS = 10.0;
constexpr double kAlturaReboteMinimaPies = 1.0;
constexpr double kFinCarreraNudos = 30.0;

struct VerdadToma {
    double segundo = 0.0;             // s of profile: the first contact with the ground after being airborne
    double vsFpm = 0.0;               // vertical speed at it, ft/min
    double cargaMaximaG = 0.0;        // the largest normal load over [contact, contact + kVentanaCargaS], g
    double cabeceo = 0.0;             // pitch at contact, deg
    double alabeo = 0.0;              // bank at contact, deg, right wing down positive
    double iasNudos = 0.0;            // at contact, kt
    double gsNudos = 0.0;             // at contact, kt
    double vientoCaraNudos = 0.0;     // headwind at contact against the heading, kt; negative a tailwind
    double vientoCruzadoNudos = 0.0;  // crosswind at contact, kt; positive from the right
    // Each return to the air after the first contact whose height exceeds kAlturaReboteMinimaPies before
    // kVentanaRebotesS after the contact, and the vertical speed (ft/min) of the contact that ends each (a
    // bounce still in the air at the profile's end has none).
    int rebotes = 0;
    std::vector<double> vsContactosFpm;
    // When the ground speed first falls below kFinCarreraNudos after the contact (s of profile; the
    // contact itself when it is already below, the last keyframe when it never falls below), and the
    // ground speed (m/s, as the simulator serves it) integrated from the contact to then, in metres.
    double finCarreraSegundo = 0.0;
    double carreraMetros = 0.0;
};

// The truth of the profile's first landing at or after second `desde` (of a touch-and-go profile, the landing
// is aterrizajePerfil's); nothing when the profile never touches down there after being airborne. Exact for
// the piecewise-linear profile.
std::optional<VerdadToma> verdadToma(const Perfil& perfil, double desde = 0.0);
