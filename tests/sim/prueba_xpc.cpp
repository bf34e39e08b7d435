// The X-Plane Connect client: its messages byte for byte, and its reads over UDP against the simulated
// X-Plane, including silence, garbage and late replies.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "comun/entorno.h"
#include "sim/udp.h"
#include "sim/xpc.h"
#include "xplane/xplane_simulado.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Reloj = std::chrono::steady_clock;

Bytes bytes(std::initializer_list<int> valores) {
    Bytes resultado;
    for (int v : valores) resultado.push_back(static_cast<std::uint8_t>(v));
    return resultado;
}

Bytes conTexto(Bytes inicio, const std::string& texto) {
    inicio.insert(inicio.end(), texto.begin(), texto.end());
    return inicio;
}

const std::string kPsi = "sim/flightmodel/position/psi";
const std::string kLuces = "sim/cockpit2/switches/landing_lights_on";
const std::string kFlujo = "sim/flightmodel/engine/ENGN_FF_";

TEST(MensajesXPC, GetdIsHeaderPadCountThenLengthPrefixedNamesWithoutTerminator) {
    // The request the reference client sends for these two names.
    Bytes esperado = conTexto(bytes({'G', 'E', 'T', 'D', 0, 2, 28}), kPsi);
    esperado = conTexto(conTexto(esperado, std::string(1, '\x27')), kLuces);
    EXPECT_EQ(codificarGETD({kPsi, kLuces}), esperado);
    EXPECT_EQ(esperado.size(), 75u);
    EXPECT_EQ(codificarGETP(), bytes({'G', 'E', 'T', 'P', 0, 0}));
}

TEST(MensajesXPC, GetdRefusesWhatThePluginCannotRead) {
    EXPECT_THROW(codificarGETD({}), std::invalid_argument);
    EXPECT_THROW(codificarGETD(std::vector<std::string>(256, "a")), std::invalid_argument);
    EXPECT_THROW(codificarGETD({kPsi, ""}), std::invalid_argument);
    EXPECT_THROW(codificarGETD({std::string(256, 'a')}), std::invalid_argument);
    // 16 names of 255 bytes make 4102 bytes, over the plugin's 4096-byte buffer.
    EXPECT_THROW(codificarGETD(std::vector<std::string>(16, std::string(255, 'a'))), std::invalid_argument);
    EXPECT_NO_THROW(codificarGETD(std::vector<std::string>(255, "a")));
}

TEST(MensajesXPC, RespRowsAreReadLittleEndian) {
    const Bytes resp = bytes({'R', 'E', 'S', 'P', 0, 2, 1, 0x00, 0x00, 0xaf, 0x42, 1, 0x00, 0x00, 0x80, 0x3f});
    const auto filas = decodificarRESP(resp.data(), resp.size(), 2);
    ASSERT_TRUE(filas);
    EXPECT_EQ(*filas, (FilasDataref{{87.5f}, {1.0f}}));
}

TEST(MensajesXPC, RespCountsAndLengthsAreUnsigned) {
    // 200 values in one row and 130 rows: both above what a signed byte holds.
    Bytes fila = bytes({'R', 'E', 'S', 'P', 0, 1, 200});
    for (int i = 0; i < 200; ++i) fila.insert(fila.end(), {0x00, 0x00, 0x80, 0x3f});
    const auto larga = decodificarRESP(fila.data(), fila.size(), 1);
    ASSERT_TRUE(larga);
    EXPECT_EQ(larga->at(0), FilaDataref(200, 1.0f));

    Bytes muchas = bytes({'R', 'E', 'S', 'P', 0, 130});
    muchas.insert(muchas.end(), 130, 0);
    const auto vacias = decodificarRESP(muchas.data(), muchas.size(), 130);
    ASSERT_TRUE(vacias);
    EXPECT_EQ(vacias->size(), 130u);
}

TEST(MensajesXPC, RespThatDoesNotFitTheRequestIsRejected) {
    const Bytes bueno = bytes({'R', 'E', 'S', 'P', 0, 2, 1, 0, 0, 0xaf, 0x42, 0});
    ASSERT_TRUE(decodificarRESP(bueno.data(), bueno.size(), 2));
    struct Caso {
        const char* nombre;
        Bytes datos;
        std::size_t filas;
    };
    const Caso casos[] = {
        {"other header", bytes({'R', 'E', 'S', 'Q', 0, 2, 1, 0, 0, 0xaf, 0x42, 0}), 2},
        {"count of another request", bueno, 1},
        {"count above the rows sent", bytes({'R', 'E', 'S', 'P', 0, 3, 1, 0, 0, 0xaf, 0x42, 0}), 3},
        {"count that disagrees with its rows", bytes({'R', 'E', 'S', 'P', 0, 3, 1, 0, 0, 0xaf, 0x42, 0}), 2},
        {"row cut short", bytes({'R', 'E', 'S', 'P', 0, 2, 1, 0, 0, 0xaf}), 2},
        {"bytes left over", bytes({'R', 'E', 'S', 'P', 0, 2, 1, 0, 0, 0xaf, 0x42, 0, 0}), 2},
        {"shorter than a header", bytes({'R', 'E', 'S', 'P', 0}), 0},
        {"empty", Bytes{}, 0},
    };
    for (const Caso& caso : casos)
        EXPECT_FALSE(decodificarRESP(caso.datos.data(), caso.datos.size(), caso.filas)) << caso.nombre;
}

TEST(MensajesXPC, PosiLayoutIsChosenByLength) {
    // 46 bytes, as current plugins send it: three doubles, then four floats.
    const Bytes actual =
        bytes({0x50, 0x4f, 0x53, 0x49, 0x00, 0x01, 0x07, 0xdd, 0xc8, 0x42, 0x7b, 0xbb, 0x47, 0x40, 0x13, 0x92,
               0xe6, 0x6e, 0x2c, 0x19, 0x21, 0x40, 0xfd, 0xf4, 0x9f, 0x35, 0x3f, 0x9a, 0xac, 0x40, 0x00, 0x00,
               0x20, 0x40, 0x00, 0x00, 0xa0, 0xbf, 0x00, 0x00, 0xaf, 0x42, 0x00, 0x00, 0x80, 0x3f});
    const auto p = decodificarPOSI(actual.data(), actual.size());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->latitud, 47.46469912345679);
    EXPECT_EQ(p->longitud, 8.549167123456789);
    EXPECT_EQ(p->altitud, 3661.123456);
    EXPECT_EQ(p->cabeceo, 2.5f);
    EXPECT_EQ(p->alabeo, -1.25f);
    EXPECT_EQ(p->rumbo, 87.5f);
    EXPECT_EQ(p->tren, 1.0f);
    EXPECT_EQ(p->palancaTren, 1);

    // 34 bytes, as plugins up to 1.3-rc5 send it: seven floats (40.5, -3.5, 600, 2.5, -1.25, 87.5, 0).
    const Bytes antiguo =
        bytes({'P',  'O',  'S',  'I',  0,    0,    0x00, 0x00, 0x22, 0x42, 0x00, 0x00, 0x60, 0xc0, 0x00, 0x00, 0x16,
               0x44, 0x00, 0x00, 0x20, 0x40, 0x00, 0x00, 0xa0, 0xbf, 0x00, 0x00, 0xaf, 0x42, 0x00, 0x00, 0x00, 0x00});
    const auto q = decodificarPOSI(antiguo.data(), antiguo.size());
    ASSERT_TRUE(q);
    EXPECT_EQ(q->latitud, 40.5);
    EXPECT_EQ(q->longitud, -3.5);
    EXPECT_EQ(q->altitud, 600.0);
    EXPECT_EQ(q->rumbo, 87.5f);

    for (std::size_t n : {33u, 35u, 40u, 45u, 47u}) {
        Bytes otra = actual;
        otra.resize(n, 0);
        EXPECT_FALSE(decodificarPOSI(otra.data(), otra.size())) << n << " bytes";
    }
    Bytes cabecera = actual;
    cabecera[3] = 'X';
    EXPECT_FALSE(decodificarPOSI(cabecera.data(), cabecera.size()));
}

// A client against the simulated X-Plane on an ephemeral port of 127.0.0.1.
class ClienteContraSimulador : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds kEsperaMs{100};
    // For the tests that wait out many time limits.
    static constexpr std::chrono::milliseconds kEsperaCortaMs{40};

    ClienteXPC abrir(std::chrono::milliseconds espera = kEsperaMs) {
        return ClienteXPC("127.0.0.1", sim.puerto(), espera);
    }

    XPlaneSimulado sim;
};

TEST_F(ClienteContraSimulador, ReadsSeveralDatarefsInOneRequest) {
    sim.fijar(kPsi, {87.5f});
    sim.fijar(kFlujo, std::vector<float>(16, 0.25f));
    ClienteXPC cliente = abrir();
    const FilasDataref filas = cliente.leerDatarefs({kPsi, "sim/no/existe", kFlujo});
    EXPECT_EQ(filas, (FilasDataref{{87.5f}, {}, FilaDataref(16, 0.25f)}));
    EXPECT_EQ(sim.peticionesGETD(), 1u);
}

TEST_F(ClienteContraSimulador, ReadsThePositionInEitherLayout) {
    sim.fijarPosicion({40.4719123456789, -3.5626987654321, 609.0, 2.5f, 0.0f, 140.0f, 1.0f, 1});
    ClienteXPC cliente = abrir();
    const PosicionXPC actual = cliente.leerPosicion();
    EXPECT_EQ(actual.latitud, 40.4719123456789);
    EXPECT_EQ(actual.longitud, -3.5626987654321);
    EXPECT_EQ(actual.rumbo, 140.0f);

    sim.fijarPosiAntiguo(true);
    const PosicionXPC antiguo = cliente.leerPosicion();
    EXPECT_EQ(antiguo.latitud, static_cast<double>(static_cast<float>(40.4719123456789)));
    EXPECT_EQ(antiguo.longitud, static_cast<double>(static_cast<float>(-3.5626987654321)));
}

TEST_F(ClienteContraSimulador, TheVersionRidesInTheFirstAnsweredGetdOfEachSocketAndIsNotAskedAgain) {
    sim.fijar(kPsi, {87.5f});
    ClienteXPC cliente = abrir();
    EXPECT_FALSE(cliente.versionInterna());
    cliente.leerPosicion();
    sim.fijarSilencio(true);
    EXPECT_THROW(cliente.leerDatarefs({kPsi}), std::runtime_error);
    sim.fijarSilencio(false);
    EXPECT_FALSE(cliente.versionInterna());

    // The rows are those asked for; the version's row is taken off.
    EXPECT_EQ(cliente.leerDatarefs({kPsi}), FilasDataref{{87.5f}});
    EXPECT_EQ(cliente.versionInterna(), kVersionInternaXP11);
    EXPECT_EQ(sim.peticionesGETD(), 2u);
    // Once per connection: a simulator that changes under the same socket is not asked again.
    sim.fijarVersion(12);
    EXPECT_EQ(cliente.leerDatarefsYPosicion({kPsi}).filas, FilasDataref{{87.5f}});
    EXPECT_EQ(cliente.versionInterna(), kVersionInternaXP11);

    ClienteXPC otro = abrir();
    otro.leerDatarefs({kPsi, kLuces});
    EXPECT_EQ(otro.versionInterna(), kVersionInternaXP12);
    // A simulator that does not know it: nothing is known of it.
    sim.vaciar(kDatarefVersionInterna);
    ClienteXPC sinVersion = abrir();
    EXPECT_EQ(sinVersion.leerDatarefs({kPsi}), FilasDataref{{87.5f}});
    EXPECT_FALSE(sinVersion.versionInterna());
}

TEST_F(ClienteContraSimulador, AVersionThatCannotBeUsedIsAskedAgainUntilOneCanBe) {
    sim.fijar(kPsi, {87.5f});
    for (const std::optional<float> raro : {std::optional<float>{}, std::optional<float>{0.0f},
                                            std::optional<float>{-120400.0f}, std::optional<float>{9e9f}}) {
        sim.fijarVersionInterna(raro);
        ClienteXPC cliente = abrir();
        EXPECT_EQ(cliente.leerDatarefs({kPsi}), FilasDataref{{87.5f}});
        EXPECT_FALSE(cliente.versionInterna());
        sim.fijarVersionInterna(static_cast<float>(kVersionInternaXP12));
        EXPECT_EQ(cliente.leerDatarefs({kPsi}), FilasDataref{{87.5f}});
        EXPECT_EQ(cliente.versionInterna(), kVersionInternaXP12);
    }
}

TEST_F(ClienteContraSimulador, ASimulatorThatStoppedAnsweringIsAskedItsVersionAgainWhenItAnswers) {
    sim.fijar(kPsi, {87.5f});
    ClienteXPC cliente = abrir();
    cliente.leerDatarefs({kPsi});
    EXPECT_EQ(cliente.versionInterna(), kVersionInternaXP11);
    // Quit and started again as X-Plane 12 on the same port, under the same socket.
    sim.fijarSilencio(true);
    EXPECT_THROW(cliente.leerDatarefs({kPsi}), std::runtime_error);
    sim.fijarVersion(12);
    sim.fijarSilencio(false);
    EXPECT_EQ(cliente.leerDatarefs({kPsi}), FilasDataref{{87.5f}});
    EXPECT_EQ(cliente.versionInterna(), kVersionInternaXP12);
}

TEST_F(ClienteContraSimulador, CombinedReadSendsBothRequestsAndTakesBothReplies) {
    sim.fijar(kPsi, {12.0f});
    sim.fijarPosicion({39.5, -0.5, 73.0, 0.0f, 0.0f, 124.0f, 1.0f, 1});
    ClienteXPC cliente = abrir();
    const LecturaXPC lectura = cliente.leerDatarefsYPosicion({kPsi});
    ASSERT_TRUE(lectura.filas && lectura.posicion);
    EXPECT_EQ(*lectura.filas, FilasDataref{{12.0f}});
    EXPECT_EQ(lectura.posicion->latitud, 39.5);
    EXPECT_EQ(sim.peticionesGETD(), 1u);
    EXPECT_EQ(sim.peticionesGETP(), 1u);
}

TEST_F(ClienteContraSimulador, SilenceFailsAfterTheTimeLimit) {
    sim.fijarSilencio(true);
    ClienteXPC cliente = abrir();
    const auto inicio = Reloj::now();
    EXPECT_THROW(cliente.leerDatarefs({kPsi}), std::runtime_error);
    EXPECT_THROW(cliente.leerPosicion(), std::runtime_error);
    const LecturaXPC lectura = cliente.leerDatarefsYPosicion({kPsi});
    EXPECT_FALSE(lectura.filas);
    EXPECT_FALSE(lectura.posicion);
    const auto transcurrido = Reloj::now() - inicio;
    EXPECT_GE(transcurrido, 3 * kEsperaMs);
    EXPECT_LT(transcurrido, 6 * kEsperaMs);
}

TEST_F(ClienteContraSimulador, NobodyListeningIsNoReplyNotAnError) {
    std::uint16_t puertoLibre = 0;
    {
        XPlaneSimulado otro;
        puertoLibre = otro.puerto();
    }
    ClienteXPC cliente("127.0.0.1", puertoLibre, kEsperaMs);
    EXPECT_THROW(cliente.leerDatarefs({kPsi}), std::runtime_error);
    // The "port unreachable" report of the first request must not spoil the next one.
    EXPECT_THROW(cliente.leerDatarefs({kPsi}), std::runtime_error);
}

TEST_F(ClienteContraSimulador, GarbageIsNeverTakenForAReply) {
    sim.fijar(kPsi, {12.0f});
    for (auto basura :
         {XPlaneSimulado::Basura::Cabecera, XPlaneSimulado::Basura::Cuenta, XPlaneSimulado::Basura::FilaTruncada,
          XPlaneSimulado::Basura::Longitud, XPlaneSimulado::Basura::Aleatoria}) {
        sim.fijarBasura(basura);
        ClienteXPC cliente = abrir(kEsperaCortaMs);
        EXPECT_THROW(cliente.leerDatarefs({kPsi, kLuces}), std::runtime_error) << static_cast<int>(basura);
        EXPECT_THROW(cliente.leerDatarefs({kPsi}), std::runtime_error) << static_cast<int>(basura);
        EXPECT_THROW(cliente.leerPosicion(), std::runtime_error) << static_cast<int>(basura);
    }
}

TEST_F(ClienteContraSimulador, TheTimeLimitBoundsTheWholeWaitNotEachDatagram) {
    // A garbage reply at 150 ms must not restart a 200 ms wait.
    constexpr auto kEspera = 200ms;
    sim.fijarBasura(XPlaneSimulado::Basura::Cabecera);
    sim.fijarRetraso(150ms);
    ClienteXPC cliente = abrir(kEspera);
    const auto inicio = Reloj::now();
    EXPECT_THROW(cliente.leerDatarefs({kPsi}), std::runtime_error);
    EXPECT_LT(Reloj::now() - inicio, kEspera + 100ms);
    EXPECT_TRUE(esperarHasta([&] { return sim.respuestasEnviadas() == 1; }));
}

TEST_F(ClienteContraSimulador, ALateReplyIsNeverTakenForTheNextRequest) {
    sim.fijar(kPsi, {10.0f});
    sim.fijarRetraso(2 * kEsperaMs);
    ClienteXPC cliente = abrir();
    EXPECT_THROW(cliente.leerDatarefs({kPsi}), std::runtime_error);
    ASSERT_TRUE(esperarHasta([&] { return sim.respuestasEnviadas() == 1; }));

    // The same request again: only the drain tells the late "10" from the answer.
    sim.fijar(kPsi, {20.0f});
    sim.fijarRetraso(0ms);
    EXPECT_EQ(cliente.leerDatarefs({kPsi}), FilasDataref{{20.0f}});
}

TEST(ClienteXPC_, AFloodWaitingOnTheSocketFailsTheReadInsteadOfBeingDrainedWithoutEnd) {
    // Something on the simulator's port that sends a burst of 200 datagrams after a request: far more than a
    // client with one or two requests in flight can have left waiting. Drained one by one, a sender that keeps
    // that up would hold the read for ever.
    SocketUdp inundador;
    inundador.enlazar(DireccionUdp{{127, 0, 0, 1}, 0});
    ClienteXPC lector("127.0.0.1", inundador.puertoLocal(), 100ms);
    auto primera = std::async(std::launch::async, [&] { return lector.leerDatarefsYPosicion({kPsi}); });
    std::uint8_t peticion[512];
    DireccionUdp cliente{};
    ASSERT_TRUE(esperarHasta([&] { return inundador.recibir(peticion, sizeof peticion, &cliente).has_value(); }));
    EXPECT_FALSE(primera.get().filas);
    while (inundador.recibir(peticion, sizeof peticion)) {
    }
    const std::uint8_t basura[16] = {'R', 'E', 'S', 'Q'};
    for (int i = 0; i < 200; ++i) inundador.enviarA(cliente, basura, sizeof basura);

    const auto inicio = Reloj::now();
    EXPECT_THROW(lector.leerDatarefsYPosicion({kPsi}), std::runtime_error);
    EXPECT_LT(Reloj::now() - inicio, 100ms);
    // The read that failed sent nothing; the next one, on a new socket, goes out again.
    EXPECT_FALSE(inundador.recibir(peticion, sizeof peticion).has_value());
    EXPECT_FALSE(lector.leerDatarefsYPosicion({kPsi}).filas);
    EXPECT_TRUE(inundador.recibir(peticion, sizeof peticion).has_value());
}

TEST_F(ClienteContraSimulador, AClosedClientReadsNothing) {
    ClienteXPC cliente = abrir();
    cliente.cerrar();
    EXPECT_THROW(cliente.leerDatarefs({kPsi}), std::runtime_error);
    EXPECT_EQ(sim.peticionesGETD(), 0u);
}

TEST_F(ClienteContraSimulador, AgainstThePluginsFrameLoopACombinedReadCostsOneFrame) {
    sim.fijarFps(30);
    ClienteXPC cliente = abrir(250ms);
    ASSERT_TRUE(esperarHasta([&] { return sim.fotogramas() >= 2; }));
    constexpr int kLecturas = 10;
    const auto antes = sim.fotogramas();
    for (int i = 0; i < kLecturas; ++i) {
        const LecturaXPC lectura = cliente.leerDatarefsYPosicion({kPsi, kLuces});
        ASSERT_TRUE(lectura.filas && lectura.posicion);
    }
    // Each read waits for the next frame; a little slack for a busy machine.
    EXPECT_LE(sim.fotogramas() - antes, static_cast<std::uint64_t>(kLecturas + 3));
}

}  // namespace
