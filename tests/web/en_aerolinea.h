#pragma once
// The fixture of the web tests: a fresh shared record and working directory, and a simulated airline on an
// ephemeral 127.0.0.1 port that the shared record's servidor points at.

#include <chrono>
#include <memory>

#include "aerolinea/aerolinea_simulada.h"
#include "comun/entorno.h"

class EnAerolinea : public EnDirectorioTemporal {
protected:
    // The time limit of every request: what a machine with both cores busy (a TLS handshake under the sanitizers
    // included) answers well within. Only a test of the time limit itself sets a short one (kEsperaCorta).
    static constexpr std::chrono::milliseconds kEsperaMs{10000};
    static constexpr std::chrono::milliseconds kEsperaCorta{400};
    // What a time-out may take beyond its limit on a busy machine: far less than the delays it cuts short.
    static constexpr std::chrono::milliseconds kMargenMs{1500};

    // Makes the airline's and the METAR's time limits kEsperaCorta, for a test of the time limit.
    static void esperaCorta();

    void SetUp() override;
    void TearDown() override;
    AerolineaSimulada& aerolinea() { return *aerolinea_; }
    // The test CA, a server certificate for 127.0.0.1 signed by it and a self-signed one, made once per program.
    static const CertificadosPrueba& certificados();

private:
    std::unique_ptr<AerolineaSimulada> aerolinea_;
};
