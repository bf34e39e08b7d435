#pragma once
// config.txt: the pilot's credentials and five further settings, one line of 7 fields joined by ",".

#include <string>

inline constexpr const char* kArchivoConfig = "config.txt";

// Creates the file with the new-file values when it does not exist; an existing file is left untouched.
void CrearConfig();
// Reads the file into valoresConfig and the seven fields; throws when it has fewer than 7 fields.
// A file that others can read is tightened to its owner.
void LeerConfig();
// Replaces the file with fields 0-6 of valoresConfig, owner-only; throws when it cannot.
void EscribirConfig();
