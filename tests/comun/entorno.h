#pragma once
// What every test shares: a fresh shared record and a temporary working directory per test,
// and waiting for a condition with a deadline instead of sleeping.

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include <QTemporaryDir>

// Base fixture: each test starts with the initial shared record, in an empty working directory of its own.
class EnDirectorioTemporal : public ::testing::Test {
protected:
    EnDirectorioTemporal();
    void SetUp() override;
    void TearDown() override;
    std::string ruta(const std::string& nombre) const;

private:
    QTemporaryDir directorio_;
    QString anterior_;
};

// True as soon as condicion() holds; false when the deadline passes first.
bool esperarHasta(const std::function<bool()>& condicion, std::chrono::milliseconds plazo = std::chrono::seconds(10));

// A file's whole content, or "" when it cannot be read.
std::string contenido(const std::string& ruta);
// Writes a file's whole content.
void escribir(const std::string& ruta, const std::string& texto);
