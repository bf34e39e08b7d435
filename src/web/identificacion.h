#pragma once
// The login check with the stored credentials, the password digest, and the pilot's booking.

#include <cstddef>
#include <string>

inline constexpr const char* kRespuestaIdentificado = "IDENT";
inline constexpr const char* kRespuestaSinReserva = "NORESERVA";
inline constexpr std::size_t kCamposReserva = 46;

// MD5 of the text's UTF-8 bytes, 32 lower-case hex digits.
std::string md5(const std::string& texto);

// Sends userID and the stored digest (not hashed again); a reply of exactly the bytes "IDENT" sets identificado,
// any other reply (an error page too) leaves it as it was. A failed request throws std::runtime_error naming
// Identificar.php, never the credentials.
void Identificar();

// Fetches the booking of userID. "NORESERVA" exactly sets Reserva false; anything else is a record of at least 46
// fields separated by ";", stored field by field (texts untrimmed; fields 8, 9 and 38 whole numbers, fields 25, 26,
// 28, 29, 31 and 32 reals, white space around them allowed). A failed request or a record that is short or has a
// field that is not a number throws std::runtime_error naming the field number, and stores nothing.
void BuscarReserva();
