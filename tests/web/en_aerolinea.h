#pragma once
// The fixture of the web tests: a fresh shared record and working directory, and a simulated airline on an
// ephemeral 127.0.0.1 port that the shared record's servidor points at, with short time limits.

#include <chrono>
#include <memory>

#include "aerolinea/aerolinea_simulada.h"
#include "comun/entorno.h"

class EnAerolinea : public EnDirectorioTemporal {
protected:
    // Short enough to keep the program fast, long enough for a loaded machine to answer at once.
    static constexpr std::chrono::milliseconds kEsperaMs{400};
    // What a failure may take beyond the time limit.
    static constexpr std::chrono::milliseconds kMargenMs{300};

    void SetUp() override;
    void TearDown() override;
    AerolineaSimulada& aerolinea() { return *aerolinea_; }
    // The test CA, a server certificate for 127.0.0.1 signed by it and a self-signed one, made once per program.
    static const CertificadosPrueba& certificados();

private:
    std::unique_ptr<AerolineaSimulada> aerolinea_;
};
