#pragma once
// The flight record's CSV files (RFC 4180): fields quoted when they must be, lines appended one write at a time.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The field as written: between quotes, its quotes doubled, when it holds a comma, a quote or a line end.
std::string campoCsv(const std::string& texto);
// The fields of one line, quotes undone; a carriage return outside quotes is dropped.
std::vector<std::string> camposCsv(const std::string& linea);
// Appends a line (its line end included) in one write that has reached the system when it returns, creating the file
// with its header line first; a line a crash left torn is ended before, so that the new one stays a line of its own.
// Throws std::runtime_error when the file cannot be written.
void anadirLineaCsv(const std::string& ruta, const char* cabecera, const std::string& linea);

// A moment as the record's files write it: UTC in ISO 8601 with milliseconds and "Z" ("2024-06-11T10:15:02.123Z").
std::string horaUtc(std::chrono::system_clock::time_point momento);
// The moment such a text names; nothing for any other text (a time that is not UTC among them).
std::optional<std::chrono::system_clock::time_point> leerHoraUtc(const std::string& texto);
