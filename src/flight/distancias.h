#pragma once
// Great-circle distances (nautical miles), the distance flown and the route progress.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// A position value as it arrives: a number, or the text of one (values reloaded from the status file).
using Coordenada = std::variant<double, std::string>;

// Haversine distance in NM rounded to 4 decimals; no value (and "Error en Distancia" in the log) when an
// argument is not a number.
std::optional<double> Distancia(const Coordenada& lat1, const Coordenada& lon1, const Coordenada& lat2,
                                const Coordenada& lon2);

// Store the whole NM from origin / destination to the aircraft; left unchanged when no distance comes.
void DistanciaOrigen();
void DistanciaDestino();
// Advances the distance flown (slot 15) from the position of slots 13-14 to the aircraft's, then records
// the aircraft's position there; on failure logs "Error en DistanciaRecorrida" and changes no slot.
void DistanciaRecorrida();
// Route progress in whole percent (0 to 100), stored in Porcentaje and returned; 0 when it cannot be had.
std::int64_t Porcentaje();
