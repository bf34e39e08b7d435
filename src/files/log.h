#pragma once
// log.txt: the failures that the tracking routines absorb during the current run.

#include <chrono>
#include <string>

inline constexpr const char* kArchivoLog = "log.txt";
// The platform's text line end, which ends every line of the file.
#ifdef _WIN32
inline constexpr const char* kFinLineaLog = "\r\n";
#else
inline constexpr const char* kFinLineaLog = "\n";
#endif

// Creates the file with its line of sixteen hyphens when missing; an existing file is left untouched.
void CrearLog();
// Appends one entry with the local time, in one write; absorbs a failure to write.
void EscribirLog(const std::string& mensaje);
// One entry: "YYYY-MM-DD HH:MM:SS[.ffffff] - mensaje " and the platform's line end.
std::string lineaLog(std::chrono::system_clock::time_point momento, const std::string& mensaje);
