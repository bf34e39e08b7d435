/*
 * Converts between numbers and text, using a point as the decimal mark whatever the locale, and
 * rounds doubles. Text comes in through leerEntero and leerReal, which trim it, take the sign off
 * themselves and require std::from_chars to consume all the rest. The ranged readers call these
 * two and report an overflow and a value beyond the limits with the same message. textoFijo does
 * the decimal rounding, and redondearDecimales reads that text back into a double. No state is
 * kept between calls.
 */
#include "core/numeros.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "core/texto.h"

namespace {

constexpr std::string_view kEspacios = " \t\n\r\f\v";

// The result is a view into the caller's text, valid only as long as that text. Blank text gives
// an empty view, which both readers reject.
std::string_view recortar(std::string_view texto) {
    const auto inicio = texto.find_first_not_of(kEspacios);
    if (inicio == std::string_view::npos) return {};
    const auto fin = texto.find_last_not_of(kEspacios);
    return texto.substr(inicio, fin - inicio + 1);
}

// A bound as a message shows it: whole when it is whole ("-90", "30000"), else its number text.
std::string textoLimite(double limite) {
    // The 1e15 bound keeps the cast well inside int64. A limit of 0.5 fails the first test and
    // goes through textoReal.
    return std::nearbyint(limite) == limite && std::fabs(limite) < 1e15 ? textoEntero(static_cast<std::int64_t>(limite))
                                                                        : textoReal(limite);
}

std::string fueraDeRango(std::string_view texto, const std::string& minimo, const std::string& maximo) {
    return citar(texto) + " está fuera de rango (de " + minimo + " a " + maximo + ")";
}

}  // namespace

std::string textoReal(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
    // Scientific form yields the shortest round-trip digits; plain to_chars would pick "1e+05" for 100000.
    char cientifico[64];
    const auto fin = std::to_chars(cientifico, cientifico + sizeof cientifico, x, std::chars_format::scientific).ptr;
    const std::string_view s(cientifico, static_cast<std::size_t>(fin - cientifico));
    const double magnitud = std::fabs(x);
    // Zero is exempt from the size test: "0e+00" has the digit "0" and exponent 0, so it comes out
    // as "0.0", and negative zero as "-0.0".
    if (magnitud != 0.0 && (magnitud < 1e-4 || magnitud >= 1e16)) return std::string(s);

    const bool negativo = s.front() == '-';
    const auto posE = s.find('e');
    std::string digitos;
    for (char c : s.substr(negativo ? 1 : 0, posE - (negativo ? 1 : 0)))
        if (c != '.') digitos += c;
    int exponente = 0;
    // from_chars accepts a minus but no plus, so the plus is skipped: "e+04" is read from "04",
    // "e-04" from "-04".
    std::from_chars(s.data() + posE + (s[posE + 1] == '+' ? 2 : 1), s.data() + s.size(), exponente);

    std::string entero, fraccion;
    if (exponente >= 0) {
        // corte is how many digits stand before the point. 35000 has digits "35" and exponent 4,
        // so corte is 5 and three zeros are added; 12.5 has "125" and exponent 1, so it splits
        // into "12" and "5".
        const auto corte = static_cast<std::size_t>(exponente) + 1;
        if (digitos.size() <= corte) {
            entero = digitos + std::string(corte - digitos.size(), '0');
        } else {
            entero = digitos.substr(0, corte);
            fraccion = digitos.substr(corte);
        }
    } else {
        entero = "0";
        // 0.0005 has the digit "5" and exponent -4, so three zeros go in front: "0005".
        fraccion = std::string(static_cast<std::size_t>(-exponente - 1), '0') + digitos;
    }
    if (fraccion.empty()) fraccion = "0";
    return (negativo ? "-" : "") + entero + "." + fraccion;
}

std::string textoEntero(std::int64_t n) { return std::to_string(n); }

std::int64_t redondearEntero(double x) {
    if (!std::isfinite(x)) throw std::invalid_argument("no se puede redondear un valor no finito");
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is checked after
    // rounding because the rounded value is what gets cast.
    const double redondeado = std::nearbyint(x);
    // 2^63 is exactly representable; everything from it up does not fit.
    if (redondeado >= 9223372036854775808.0 || redondeado < -9223372036854775808.0)
        throw std::out_of_range("valor fuera del rango de un entero");
    return static_cast<std::int64_t>(redondeado);
}

std::string textoFijo(double x, int decimales) {
    if (!std::isfinite(x)) throw std::invalid_argument("no se puede redondear un valor no finito");
    // Fixed notation with n digits rounds the exact binary value, ties to even.
    char texto[400];
    // The largest double has 309 digits before the point, so with sign and point the buffer has
    // room for 89 decimals.
    const auto fin = std::to_chars(texto, texto + sizeof texto, x, std::chars_format::fixed, decimales).ptr;
    return std::string(texto, fin);
}

double redondearDecimales(double x, int decimales) {
    // Rounding goes through text because scaling would round twice: 2.675 * 100 gives exactly
    // 267.5 as a double, which would end as 2.68.
    const std::string texto = textoFijo(x, decimales);
    double resultado = 0.0;
    std::from_chars(texto.data(), texto.data() + texto.size(), resultado);
    return resultado;
}

std::int64_t leerEntero(std::string_view texto) {
    std::string_view s = recortar(texto);
    bool negativo = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negativo = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos)
        throw std::invalid_argument(citar(texto) + " no es un número entero");
    // Read unsigned so that 9223372036854775808, the magnitude of the lowest int64, fits; it is
    // accepted only after a minus.
    std::uint64_t magnitud = 0;
    const auto [fin, error] = std::from_chars(s.data(), s.data() + s.size(), magnitud);
    constexpr std::uint64_t kMaximo = 9223372036854775807ULL;
    if (error != std::errc{} || fin != s.data() + s.size() || magnitud > kMaximo + (negativo ? 1 : 0))
        throw std::out_of_range(citar(texto) + " está fuera de rango");
    // The subtraction wraps modulo 2^64, so 7 becomes 2^64 - 7 and converts to -7. Negating a
    // signed value would overflow for the lowest int64.
    return negativo ? static_cast<std::int64_t>(0 - magnitud) : static_cast<std::int64_t>(magnitud);
}

bool esEntero(std::string_view texto) {
    try {
        // Digits that do not fit in int64 also give false, since both exception types are caught.
        leerEntero(texto);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

double leerReal(std::string_view texto) {
    std::string_view s = recortar(texto);
    bool negativo = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negativo = s.front() == '-';
        s.remove_prefix(1);
    }
    // Only digits may start the number: from_chars would take "inf", "nan" and a second sign.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.'))
        throw std::invalid_argument(citar(texto) + " no es un número");
    double valor = 0.0;
    const auto [fin, error] = std::from_chars(s.data(), s.data() + s.size(), valor, std::chars_format::general);
    if (error == std::errc::result_out_of_range) throw std::out_of_range(citar(texto) + " está fuera de rango");
    // The end check rejects leftovers such as the "a" of "7a" or the ",5" of "1,5".
    if (error != std::errc{} || fin != s.data() + s.size() || !std::isfinite(valor))
        throw std::invalid_argument(citar(texto) + " no es un número");
    return negativo ? -valor : valor;
}

std::int64_t leerEnteroEntre(std::string_view texto, std::int64_t minimo, std::int64_t maximo) {
    std::int64_t valor = 0;
    // Only the overflow is translated, so "7a" keeps leerEntero's own message while a 20-digit
    // number gets the one with the limits.
    try {
        valor = leerEntero(texto);
    } catch (const std::out_of_range&) {
        throw std::out_of_range(fueraDeRango(texto, textoEntero(minimo), textoEntero(maximo)));
    }
    if (valor < minimo || valor > maximo)
        throw std::out_of_range(fueraDeRango(texto, textoEntero(minimo), textoEntero(maximo)));
    return valor;
}

double leerRealEntre(std::string_view texto, double minimo, double maximo) {
    double valor = 0.0;
    try {
        valor = leerReal(texto);
    } catch (const std::out_of_range&) {
        throw std::out_of_range(fueraDeRango(texto, textoLimite(minimo), textoLimite(maximo)));
    }
    // Written as a negation so that a NaN limit rejects the value instead of letting it through.
    if (!(valor >= minimo && valor <= maximo))
        throw std::out_of_range(fueraDeRango(texto, textoLimite(minimo), textoLimite(maximo)));
    return valor;
}
