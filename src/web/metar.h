#pragma once
// The METAR of an airport, fetched from the METAR text service over HTTPS.

#include <cstddef>
#include <functional>
#include <string>

// What a METAR box shows when its fetch fails.
inline constexpr const char* kMetarNoDisponible = "METAR no disponible";
// Replies over 64 KiB are refused.
inline constexpr std::size_t kMaximoBytesMetar = 64 * 1024;

// HTTPS GET of instalacion().servicioMetar + "metar.php?id=" + the encoded ICAO code, within
// instalacion().esperaMetar, certificates verified (with instalacion().ca beside the system's CAs), redirects only
// to https. Returns the body as UTF-8 text, invalid bytes dropped. Throws std::runtime_error naming metar.php on any
// failure, on a reply outside 2xx, or when abandonar returns true while it runs.
std::string obtenerMetar(const std::string& icao, const std::function<bool()>& abandonar = {});
