#pragma once
// statusTXT.txt: the flight in progress (phase flags, last position, distance flown, touchdown rate), one
// line of fields joined by ",", so that a flight survives a restart. Guarded by the state lock.
// Fields 0-16 as they have always been; then the booking number and whether the off-block and take-off
// reports went out ("0"/"1"). A file of 17 fields is read as before.

inline constexpr const char* kArchivoStatus = "statusTXT.txt";

// Creates the all-zero file when missing, then loads fields 0-16 into valoresStatus and the file's booking
// number (or "") as slot 17.
// Throws when the file has fewer than 17 fields or slot 13, 14, 15 or 16 is not a number (naming it).
void CrearStatus();
// Loads the flags (and RToma, Salida, and which one-time reports went out) from the file; absorbs every
// failure silently.
void LeerStatus();
// Writes the flags, a fresh status text and slots 13-16; absorbs every failure silently, and writes
// nothing once the flight has been filed or cleared in this run.
void EscribirStatus();
// Deletes the file (filing, clearing) and marks it gone for the rest of the run when it really went.
// Throws when the file cannot be deleted.
void BorrarStatus();

// At start-up, once the booking is loaded: a saved flight of another booking is set aside (renamed
// statusTXT-<booking>.txt, since it may hold an unfiled PIREP) and a new all-zero flight begins for this one.
// Throws when the file cannot be set aside or written.
void apartarStatusDeOtraReserva();
