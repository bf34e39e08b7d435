#pragma once
// The phase detector: names the phase of flight from the latest sample and the phase flags of the shared
// record, latching new flags as phases are reached.

#include <cstdint>
#include <string>

// The category's class, 50, 150 or 300, from aviones_cat_id; throws when that is not a whole number.
std::int64_t IndiceCombustible();

// One complete evaluation under the state lock, with its side effects on the flags; returns the status text
// ("" when no rule applies). Throws, touching nothing, when aviones_cat_id is not a whole number.
std::string setStatus();
