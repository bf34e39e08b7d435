// Loading the logbook: every flight of a vuelos/ folder of 1,000 recorded flights (a tenth of them as older versions
// left them, without resumen.json but with an eventos.csv), read, sorted and totalled, and then the page's table filled
// (offscreen), as the page Bitácora does when it is shown; and the table turned into bitacora.csv. Fails (exit status
// 1) when loading and filling the page take 200 ms or more.

#include "files/bitacora.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>

#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>

#include "app/pagina_bitacora.h"
#include "files/archivos.h"
#include "files/resumen.h"

namespace {

constexpr int kVuelos = 1000;
constexpr double kLimiteMs = 200.0;
constexpr std::int64_t kMinuto = 60000;
constexpr std::int64_t kPrimerVuelo = 1767261720000;  // 2026-01-01T10:02:00Z

const std::string& carpetaVuelos() {
    static QTemporaryDir carpeta;
    static const std::string vuelos = [] {
        const std::string raiz = carpeta.path().toStdString() + "/vuelos";
        for (int i = 0; i < kVuelos; ++i) {
            ResumenVuelo r;
            r.version = "1.0.0";
            r.vuelo = "ATV" + std::to_string(1000 + i);
            r.origen = i % 2 ? "LEVC" : "LEMD";
            r.destino = i % 2 ? "LEMD" : "LEVC";
            r.reserva = std::to_string(4000 + i);
            const std::int64_t inicio = kPrimerVuelo + i * 8 * 60 * kMinuto;
            r.calzosFuera = MomentoVuelo{inicio, 5400};
            r.despegue = MomentoVuelo{inicio + 7 * kMinuto, 5300};
            r.toma = MomentoVuelo{inicio + 39 * kMinuto, 4310};
            r.calzos = MomentoVuelo{inicio + 44 * kMinuto, 4290};
            r.tomaFpm = -100 - i % 200;
            r.distanciaMillas = 150.0 + i % 10;
            r.tarjeta = FigurasTarjeta{};
            r.eventos = {{"pausa", i % 3}, {"salto", 0}};
            const std::string nombre =
                raiz + "/2026-01-01_" + r.vuelo + "_" + r.origen + "-" + r.destino + "_" + r.reserva;
            QDir().mkpath(QString::fromStdString(nombre));
            if (i % 10 == 9) {
                anadirTxt(nombre + "/eventos.csv",
                          "hora_utc,segundos_vuelo,tipo,detalle,latitud,longitud,altitud_ft\n"
                          "2026-01-01T10:30:00.000Z,1680,pausa,,40.0,-3.0,24000\n");
                continue;
            }
            escribirAtomico(nombre + "/resumen.json", jsonResumen(r));
        }
        return raiz;
    }();
    return vuelos;
}

void CargarBitacora(benchmark::State& state) {
    const std::string& vuelos = carpetaVuelos();
    QTableWidget tabla;
    double peorMs = 0.0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        const std::vector<EntradaBitacora> entradas = leerBitacora(vuelos);
        const std::string totales = textoTotales(totalesBitacora(entradas));
        llenarTablaBitacora(&tabla, entradas);
        benchmark::DoNotOptimize(totales);
        peorMs = std::max(peorMs,
                          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
        if (entradas.size() != static_cast<std::size_t>(kVuelos)) state.SkipWithError("faltan vuelos");
    }
    state.counters["vuelos"] = kVuelos;
    state.counters["peor_ms"] = peorMs;
    if (peorMs >= kLimiteMs) {
        std::fprintf(stderr, "bench_bitacora: %d vuelos en %.1f ms, hacen falta menos de %.0f ms\n", kVuelos, peorMs,
                     kLimiteMs);
        std::exit(1);
    }
}
BENCHMARK(CargarBitacora)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void ExportarBitacora(benchmark::State& state) {
    const std::vector<EntradaBitacora> entradas = leerBitacora(carpetaVuelos());
    for (auto _ : state) benchmark::DoNotOptimize(csvBitacora(entradas));
}
BENCHMARK(ExportarBitacora)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
