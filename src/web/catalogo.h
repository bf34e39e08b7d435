#pragma once
// The airline's endpoints: each request's path and its parameters in the order the server expects,
// with every value already in number text, and the query string they make.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/numeros.h"

// A whole number for a query ("-750", "34000"). A double does not convert to it: the type decides the text.
class Entero {
public:
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    constexpr Entero(T valor) : valor_(static_cast<std::int64_t>(valor)) {}
    std::string texto() const { return textoEntero(valor_); }

private:
    std::int64_t valor_;
};

// A real for a query, always with a point ("0.0", "40.4719"). A whole number does not convert to it.
class Real {
public:
    template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    constexpr Real(T valor) : valor_(static_cast<double>(valor)) {}
    std::string texto() const { return textoReal(valor_); }

private:
    double valor_;
};

// One request to the airline: the endpoint path under the base address and its parameters, in order.
struct Peticion {
    std::string ruta;                                             // "salida.php"
    std::vector<std::pair<std::string, std::string>> parametros;  // key and value text
};

// Percent-encoding of a value's UTF-8 bytes: letters, digits and "-._~" stay, every other byte becomes
// "%" and two upper-case hex digits (a space is "%20", never "+").
std::string codificar(std::string_view valor);

// "key=value&key=value" in the request's order, every value encoded, an empty value as "key=";
// "" for a request without parameters.
std::string consulta(const Peticion& peticion);

Peticion peticionVersion();
Peticion peticionIdentificar(const std::string& userID, const std::string& password);
Peticion peticionBuscarReserva(const std::string& userID);
// The opening report: position in degrees, heading in degrees, altitude in ft, distances in NM (reals with up to
// 4 decimals), VS in fpm, GS in kt, FOB in kg.
Peticion peticionVueloActivo(const std::string& reservasID, const std::string& userID, Real latitud, Real longitud,
                             Entero rumbo, Entero altitud, Real distanciaOrigen, Real distanciaDestino, Entero VS,
                             Entero GS, Entero FOB, const std::string& status, const std::string& envio);
// The periodic report: as the opening one, with whole NM and the distance flown, and the cruise flag "0"/"1".
Peticion peticionVueloActivoModificar(const std::string& reservasID, const std::string& userID, Real latitud,
                                      Real longitud, Entero rumbo, Entero altitud, Entero distanciaRecorrida,
                                      Entero distanciaOrigen, Entero distanciaDestino, Entero VS, Entero GS, Entero FOB,
                                      const std::string& status, const std::string& envio, const std::string& crucero);
// Off-block, FOB in kg.
Peticion peticionSalida(const std::string& reservasID, Entero FOB);
// Take-off: wind direction (deg) and speed (kt), heading (deg), FOB (kg).
Peticion peticionDespegue(const std::string& reservasID, Entero VDD, Entero VVD, Entero rumboD, Entero FOB);
// Touchdown: wind direction (deg) and speed (kt), heading (deg), FOB (kg).
Peticion peticionToma(const std::string& reservasID, Entero VDT, Entero VVT, Entero rumboT, Entero FOB);
// New cruise altitude, ft.
Peticion peticionCambiarCrucero(const std::string& reservasID, Entero altitud);
// The PIREP: touchdown rate (fpm), FOB (kg), distance flown (whole NM).
Peticion peticionPirep(const std::string& reservasID, Entero toma, Entero FOB, Entero distanciaRecorrida);
Peticion peticionLimpiar(const std::string& userID, const std::string& reservasID);
