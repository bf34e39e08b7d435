#pragma once
// statusTXT.txt: the flight in progress (phase flags, last position, distance flown, touchdown rate),
// one line of 17 fields joined by ",", so that a flight survives a restart. Guarded by the state lock.

inline constexpr const char* kArchivoStatus = "statusTXT.txt";

// Creates the all-zero file when missing, then loads its fields into valoresStatus.
// Throws when the file has fewer than 17 fields or slot 13, 14, 15 or 16 is not a number (naming it).
void CrearStatus();
// Loads the flags (and RToma, Salida) from the file; absorbs every failure silently.
void LeerStatus();
// Writes the flags, a fresh status text and slots 13-16; absorbs every failure silently, and writes
// nothing once the flight has been filed or cleared in this run.
void EscribirStatus();
// Deletes the file (filing, clearing) and marks it gone for the rest of the run when it really went.
// Throws when the file cannot be deleted.
void BorrarStatus();
