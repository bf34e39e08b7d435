#pragma once
// The installation settings of instalacion.ini: hosts, ports and time limits chosen at installation.

#include <chrono>
#include <cstdint>
#include <string>

struct Instalacion {
    std::string servidor;  // base address of the airline service, final slash included
    std::chrono::milliseconds esperaAerolinea{10000};
    std::string servicioMetar;  // "metar.php?id=..." is requested under it
    std::chrono::milliseconds esperaMetar{10000};
    std::string xplaneHost;
    std::uint16_t xplanePuerto = 49009;
    std::chrono::milliseconds esperaXplane{250};
    std::string ca;  // extra CA bundle trusted beside the system's; empty for none
};

// The built-in values (CMake cache variables).
Instalacion instalacionPorDefecto();

// Reads instalacion.ini from the working directory, else from dirPrograma, else keeps the defaults.
// Throws std::runtime_error naming the key whose value cannot be used.
Instalacion leerInstalacion(const std::string& dirPrograma);

// The settings in force for the process; tests set their own.
Instalacion instalacion();
void fijarInstalacion(const Instalacion& nueva);

// The download page of a new version: servidor's scheme, host and port, "/Trazavuelo/descargas/<so>.zip".
std::string direccionDescarga(const std::string& servidor, const std::string& so);

// True when the user number is one of the built-in privileged numbers.
bool esUsuarioPrivilegiado(const std::string& userID);
