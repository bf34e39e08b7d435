#pragma once
// Ending a flight: filing the PIREP, or clearing the flight on the airline's server.

#include <string>

enum class ResultadoCierre { Hecho, NoHecho };

// Sets Parar4, sends "Pirep.php" (reservasID, toma = RToma, FOB, whole NM flown) and, once the airline
// took it (2xx), deletes the status file. NoHecho when it could not be sent, was answered outside 2xx or
// the distance flown cannot be read: the status file is then kept so that the flight can be filed again.
// The request is never abandoned because of the stop flags. motivo, when given, receives why it was NoHecho ("la
// aerolínea respondió 503", or the request's failure).
ResultadoCierre Pirep(std::string* motivo = nullptr);

// Sends "limpiar.php" (userID, reservasID) and, once the airline took it (2xx), deletes the status file.
// With conservarVueloEmpezado, a status file that names the loaded booking and holds a flight that has
// begun is kept all the same. NoHecho when the airline did not take it: the status file is kept.
ResultadoCierre Limpiar(bool conservarVueloEmpezado = false);
