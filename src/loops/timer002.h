#pragma once
// The touchdown watcher: on short final, reads the height above ground every 20 ms and captures the
// touchdown rate at the contact, once per flight.

#include <cstdint>

#include "loops/cambios.h"

// The capture: a fresh sample for the wind, heading and fuel, the rate decided from vsContacto (fpm),
// saved in the status file and reported with "Toma.php". Runs at most once per run (Parar3).
void Toma(std::int64_t vsContacto);

// What the page Toma says of a contact this run did not see (no rate is captured or sent for it).
inline constexpr const char* kTomaNoMedida =
    "Toma no medida: Trazavuelo no estaba en marcha cuando el avión tocó tierra";

// The watcher loop: ends after the first reading on the ground (having shown the page Toma once) or when Parar5
// is set. That contact is captured only when a reading of this run had the aircraft in the air before it.
void timer002(const Entregar& entregar);
