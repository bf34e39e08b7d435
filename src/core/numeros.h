#pragma once
// Numbers as the program writes and reads them: number text, rounding ties to even, text to number.
// Every conversion failure throws std::invalid_argument (not a number) or std::out_of_range; the message of a
// text that does not read quotes it escaped and cut (core/texto.h citar): "\"7a\" no es un número entero".

#include <cstdint>
#include <string>
#include <string_view>

// Number text of a real: the shortest digits that read back as the same double, fixed with at least one
// decimal for 1e-4 <= |x| < 1e16 ("0.0", "35000.0", "0.0005"), otherwise exponent form ("1e-05", "1e+16").
std::string textoReal(double x);
// Number text of a whole number: digits with a leading "-" when negative.
std::string textoEntero(std::int64_t n);

// Fixed text with n decimals, ties to even on the exact binary value, never the locale's comma
// ("0.12" for 0.125 and 2; "-0" for -0.4 and 0); non-finite throws.
std::string textoFijo(double x, int decimales);

// Nearest whole number, ties to even; NaN, infinities and values outside int64 throw.
std::int64_t redondearEntero(double x);
// Nearest value with n decimals, ties to even, on the exact binary value (2.675 -> 2.67); non-finite throws.
double redondearDecimales(double x, int decimales);

// A whole number: optional sign, surrounding white space allowed ("+7", " 7 "); "7.0", "7a", "" throw.
std::int64_t leerEntero(std::string_view texto);
bool esEntero(std::string_view texto);
// A finite real in decimal or exponent form, surrounding white space allowed; "nan", "inf", "" throw.
double leerReal(std::string_view texto);

// A whole number (as leerEntero) from minimo to maximo; outside them, or outside int64, throws std::out_of_range
// "\"100000\" está fuera de rango (de 0 a 99999)".
std::int64_t leerEnteroEntre(std::string_view texto, std::int64_t minimo, std::int64_t maximo);
// A real (as leerReal) from minimo to maximo; outside them, or beyond a double, throws std::out_of_range
// "\"1e300\" está fuera de rango (de 0 a 30000)".
double leerRealEntre(std::string_view texto, double minimo, double maximo);
