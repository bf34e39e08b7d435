#pragma once
// The start-up sequence and the login command: from nothing to a flight ready to track.

#include <functional>
#include <string>

// Opens an address in the desktop's web browser (the window provides it).
using AbrirNavegador = std::function<void(const std::string&)>;

// "Windows", "Linux" or "Darwin", as the platform reports it.
std::string nombreSO();

// Asks the airline for the current version; when it differs in any way from ours, opens the download page.
// Throws when the request fails.
void Version(const AbrirNavegador& abrir);

// The whole start-up: log, version, files, login, simulator check, status, booking, opening report.
// Throws std::runtime_error naming what failed; the program then ends before the window is shown.
void Inicio(const AbrirNavegador& abrir);

// The end of the start-up once X-Plane answers (logged in and booked): a sample, then the opening report
// "VueloActivo.php". Inicio runs it when X-Plane answers at once; the window, when X-Plane answers later.
// Absorbs its own failures.
void InicioConSimulador();

enum class ResultadoLogin { Aceptado, Rechazado, SinConexion };

// Typed credentials: checks them with the airline and, when accepted, stores the user number and the
// password's digest and runs the start-up again (which throws like Inicio). A user number that would break
// the settings file (a "," or a line end) is refused before any request.
ResultadoLogin Identificar2(const std::string& usuario, const std::string& password, const AbrirNavegador& abrir);
