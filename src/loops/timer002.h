#pragma once
// The touchdown watcher: on short final, reads the simulator every 20 ms (once per simulator frame when a frame
// takes longer), captures the touchdown rate at the contact, once per flight, and goes on reading through the
// roll-out for the landing card.

#include <cstdint>
#include <optional>

#include "loops/cambios.h"
#include "web/catalogo.h"

// The capture: a fresh sample for the wind, heading and fuel, the rate decided from vsContacto (fpm) and saved in the
// status file. Returns the "Toma.php" report to send; nothing when this run has already captured (Parar3). Throws
// std::runtime_error when the fresh sample's connection cannot be opened (Parar3 stays set, nothing is stored).
std::optional<Peticion> Toma(std::int64_t vsContacto);

// What the page Toma says of a contact this run did not see (no rate is captured or sent for it).
inline constexpr const char* kTomaNoMedida =
    "Toma no medida: Trazavuelo no estaba en marcha cuando el avión tocó tierra";

// The watcher loop. Reads while the display loop's latest sample is on short final (enFinalCorta), keeping the
// readings from the last one at or above 50 ft. At the first reading below 2 ft it captures the rate (when a reading
// of this run had the aircraft in the air before it; otherwise it shows kTomaNoMedida and ends), sends "Toma.php" and
// then shows the rate on the page Toma, both beside the readings, which go on until the card is complete
// (lecturasCompletas, or 90 s), handing the card to the window twice a second as it fills in; then the final card,
// the request to save it as toma.png, and toma.csv. Ends at once when Parar5 is set.
void timer002(const Entregar& entregar);
