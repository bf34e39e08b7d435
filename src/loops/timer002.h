#pragma once
// The touchdown watcher: on short final, reads the height above ground every 20 ms and captures the
// touchdown rate at the contact, once per flight.

#include <cstdint>

#include "loops/cambios.h"

// The capture: a fresh sample for the wind, heading and fuel, the rate decided from vsContacto (fpm),
// saved in the status file and reported with "Toma.php". Runs at most once per run (Parar3).
void Toma(std::int64_t vsContacto);

// The watcher loop: ends after the capture (having shown the page Toma once) or when Parar5 is set.
void timer002(const Entregar& entregar);
