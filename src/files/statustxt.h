#pragma once
// statusTXT.txt: the flight in progress (phase flags, last position, distance flown, touchdown rate), one
// line of fields joined by ",", so that a flight survives a restart. Guarded by the state lock.
// Fields 0-16 as they have always been; then the booking number and whether the off-block and take-off
// reports went out ("0"/"1"); then when the distance flown was last advanced and the off-block and take-off reports'
// values as their events left them. A file of 17 or 20 fields is read as before.

#include <cstddef>
#include <string>

inline constexpr const char* kArchivoStatus = "statusTXT.txt";

// Where each field sits in the file's line; slots 0-17 of valoresStatus sit at the same positions.
inline constexpr std::size_t kCampoEmbarque = 0;  // fields 0-10: the phase flags, Embarque first
inline constexpr std::size_t kCampoDescenso = 10;
inline constexpr std::size_t kCampoTextoStatus = 11;  // the status text when written, never read back
inline constexpr std::size_t kCampoSalida = 12;       // "1" once airborne
inline constexpr std::size_t kCampoLatitud = 13;      // deg, where the distance flown was last advanced
inline constexpr std::size_t kCampoLongitud = 14;     // deg
inline constexpr std::size_t kCampoRecorrida = 15;    // distance flown, NM
inline constexpr std::size_t kCampoToma = 16;         // touchdown rate, fpm
inline constexpr std::size_t kCampoReserva = 17;      // the booking the flight belongs to
inline constexpr std::size_t kCampoSalidaEnviada = 18;
inline constexpr std::size_t kCampoDespegueEnviado = 19;
inline constexpr std::size_t kCampoMomentoRecorrida = 20;  // UTC ms of the position in 13-14; "" not known
inline constexpr std::size_t kCampoValoresSalida = 21;     // FOB (kg) at engine start; "" before it
inline constexpr std::size_t kCampoValoresDespegue = 22;   // "VDD/VVD/rumbo/FOB" at lift-off; "" before it
// A file needs the first 17 fields; files of older versions stop there.
inline constexpr std::size_t kCamposStatus = 17;
inline constexpr std::size_t kCamposStatusConReserva = 20;
inline constexpr std::size_t kCamposStatusConValores = 23;

// Creates the all-zero file when missing, then loads fields 0-16 into valoresStatus and the file's booking
// number (or "") as slot 17.
// Throws when the file has fewer than 17 fields or a numeric field cannot be used: the latitude (13) and
// longitude (14) are reals within ±90 and ±180 deg, the distance flown (15) a real from 0 to 30000 NM, the
// touchdown rate (16) a whole number from -20000 to 20000 fpm. The message names the field and quotes its value
// (core/texto.h); the file is left as it is.
void CrearStatus();
// Loads the flags (and RToma, Salida, which one-time reports went out, and their events' values) from the file; absorbs
// every failure silently. A rate that is not a whole number from -20000 to 20000 leaves RToma as it was; values that
// do not read leave their event as it was.
void LeerStatus();
// Writes the flags, a fresh evaluation and the phase shown, and slots 13-16 and what follows them, and writes nothing
// once the flight has been filed or cleared in this run. A failure leaves the file as it was and is absorbed: its
// explanation goes to falloGuardado (cleared by the next write that succeeds) and, the first time in a row, to the log.
void EscribirStatus();
// "No se puede guardar el vuelo: <error>.", saying so when the working folder's disk is full. Never fails.
std::string explicarFalloGuardado(const std::string& error);
// Deletes the file (filing, clearing) and marks it gone for the rest of the run when it really went.
// Throws when the file cannot be deleted.
void BorrarStatus();

// At start-up, once the booking is loaded: a saved flight of another booking is set aside (renamed
// statusTXT-<booking>.txt, since it may hold an unfiled PIREP) and a new all-zero flight begins for this one.
// The name keeps at most 32 of the field's bytes, each an ASCII letter, digit, "-" or "_" (any other byte becomes
// "_"), so it stays short and in the working folder whatever the file holds.
// Throws when the file cannot be set aside or written.
void apartarStatusDeOtraReserva();
