#include "flight/distancias.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QLoggingCategory>

#include "core/numeros.h"
#include "core/unidades.h"
#include "core/variables.h"
#include "files/log.h"
#include "files/statustxt.h"

namespace {

// Failures this unit absorbs, off by default (QT_LOGGING_RULES="trazavuelo.*=true").
Q_LOGGING_CATEGORY(lcDistancias, "trazavuelo.distancias", QtCriticalMsg)

constexpr double kRadioTierraKm = 6372.795477598;
constexpr double kMillasPorKm = 0.539957;

double real(const Coordenada& valor) {
    if (const double* numero = std::get_if<double>(&valor)) return *numero;
    return leerReal(std::get<std::string>(valor));
}

struct Posiciones {
    double latAvion, lonAvion, latOrigen, lonOrigen, latDestino, lonDestino;
};

Posiciones posiciones() {
    Cerrojo cerrojo(cerrojoEstado);
    const Variables& v = variables;
    return {v.Latitud, v.Longitud, v.latitudOrigen, v.longitudOrigen, v.latitudDestino, v.longitudDestino};
}

}  // namespace

std::optional<double> Distancia(const Coordenada& lat1, const Coordenada& lon1, const Coordenada& lat2,
                                const Coordenada& lon2) {
    try {
        const double la1 = real(lat1), lo1 = real(lon1), la2 = real(lat2), lo2 = real(lon2);
        const double rad = kRadianesPorGrado;
        const double dlat = la2 - la1;
        const double dlon = lo2 - lo1;
        const double a = std::pow(std::sin(rad * dlat / 2), 2) +
                         std::cos(rad * la1) * std::cos(rad * la2) * std::pow(std::sin(rad * dlon / 2), 2);
        const double d = 2 * kRadioTierraKm * std::asin(std::sqrt(a)) * kMillasPorKm;
        return redondearDecimales(d, 4);
    } catch (const std::exception& error) {
        qCWarning(lcDistancias).noquote() << "Distancia:" << error.what();
        EscribirLog("Error en Distancia");
        return std::nullopt;
    }
}

namespace {

// Stores the whole NM from a point to the aircraft in the field; leaves it when no distance comes.
void guardarDistancia(double lat, double lon, double latAvion, double lonAvion, std::int64_t Variables::*campo) {
    const auto d = Distancia(lat, lon, latAvion, lonAvion);
    if (!d) return;
    const std::int64_t millas = redondearEntero(*d);
    Cerrojo cerrojo(cerrojoEstado);
    variables.*campo = millas;
}

}  // namespace

void DistanciaOrigen() {
    const Posiciones p = posiciones();
    guardarDistancia(p.latOrigen, p.lonOrigen, p.latAvion, p.lonAvion, &Variables::DistanciaOrigen);
}

void DistanciaDestino() {
    const Posiciones p = posiciones();
    guardarDistancia(p.latDestino, p.lonDestino, p.latAvion, p.lonAvion, &Variables::DistanciaDestino);
}

void DistanciaRecorrida() {
    try {
        double latAnterior = 0, lonAnterior = 0, latAvion = 0, lonAvion = 0;
        std::string recorrida;
        {
            Cerrojo cerrojo(cerrojoEstado);
            Variables& v = variables;
            const auto& huecos = v.valoresStatus;
            if (v.Latitud == 0.0) v.Latitud = leerReal(huecos.at(kCampoLatitud));
            if (v.Longitud == 0.0) v.Longitud = leerReal(huecos.at(kCampoLongitud));
            latAvion = v.Latitud;
            lonAvion = v.Longitud;
            latAnterior = leerReal(huecos.at(kCampoLatitud));
            if (latAnterior == 0) latAnterior = latAvion;
            lonAnterior = leerReal(huecos.at(kCampoLongitud));
            if (lonAnterior == 0) lonAnterior = lonAvion;
            recorrida = huecos.at(kCampoRecorrida);
        }
        const auto paso = Distancia(latAnterior, lonAnterior, latAvion, lonAvion);
        if (!paso) throw std::runtime_error("sin distancia");
        const double total = redondearDecimales(*paso + leerReal(recorrida), 4);
        Cerrojo cerrojo(cerrojoEstado);
        auto& huecos = variables.valoresStatus;
        huecos.at(kCampoRecorrida) = textoReal(total);
        huecos.at(kCampoLatitud) = textoReal(latAvion);
        huecos.at(kCampoLongitud) = textoReal(lonAvion);
    } catch (const std::exception& error) {
        qCWarning(lcDistancias).noquote() << "DistanciaRecorrida:" << error.what();
        EscribirLog("Error en DistanciaRecorrida");
    }
}

std::int64_t Porcentaje() {
    std::int64_t porcentaje = 0;
    try {
        const Posiciones p = posiciones();
        const auto dO = Distancia(p.latOrigen, p.lonOrigen, p.latAvion, p.lonAvion);
        const auto dD = Distancia(p.latDestino, p.lonDestino, p.latAvion, p.lonAvion);
        if (dO && dD) {
            const std::int64_t total = redondearEntero(*dO + *dD);
            if (total != 0)
                porcentaje = std::min<std::int64_t>(redondearEntero(*dO * 100 / static_cast<double>(total)), 100);
        }
    } catch (const std::exception& error) {
        qCWarning(lcDistancias).noquote() << "Porcentaje:" << error.what();
        porcentaje = 0;
    }
    Cerrojo cerrojo(cerrojoEstado);
    variables.Porcentaje = porcentaje;
    return porcentaje;
}
