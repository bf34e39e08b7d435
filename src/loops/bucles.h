#pragma once
// The threads of the tracking loops: the live display loop, the progress cycle, the one-time reports' loop and the
// touchdown watcher.

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "loops/cambios.h"
#include "loops/timer10.h"

class Bucles {
public:
    // Starts the live display loop, the progress cycle and the one-time reports' loop, each on a thread of its own.
    // When the system cannot start one, what started is stopped (Parar4) and joined, and nothing is thrown.
    explicit Bucles(Entregar entregar, std::chrono::milliseconds periodoTimer10 = kPeriodoTimer10);
    // Sets both stop flags and joins every thread it started.
    ~Bucles();
    Bucles(const Bucles&) = delete;
    Bucles& operator=(const Bucles&) = delete;

    bool vigilanteArrancado() const { return vigilanteArrancado_; }

private:
    // Starts the touchdown watcher once; throws std::system_error when the system cannot start it (the next
    // pass tries again).
    void arrancarVigilante();

    Entregar entregar_;
    std::atomic<bool> vigilanteArrancado_{false};
    std::mutex cerrojoVigilante_;
    std::thread vigilante_;
    std::thread etiquetas_;
    std::thread timer10_;
    std::thread informes_;
};
