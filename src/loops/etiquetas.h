#pragma once
// The live display loop: about once a second, sample the simulator, name the phase, refresh the home page
// and fire the flight's one-time events.

#include <functional>

#include "loops/cambios.h"

enum class FinPasada { Seguir, Terminar };

// What a pass needs beyond the shared record: the hand-over to the window, and the touchdown watcher
// (whether one has been started in this run, and how to start it).
struct EntornoPasada {
    Entregar entregar;
    std::function<bool()> vigilanteArrancado;
    std::function<void()> arrancarVigilante;
};

// One pass without its wait. Terminar when a stop flag ends the loop.
FinPasada pasadaEtiquetas(const EntornoPasada& entorno);

// The loop: passes one second apart until a stop flag is set.
void etiquetas(const EntornoPasada& entorno);
