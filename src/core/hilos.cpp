/*
 * Starts threads through a replaceable function kept behind a mutex: lanzarHilo copies it,
 * releases the lock and calls the copy, or uses std::thread when it is empty.
 */
#include "core/hilos.h"

#include <mutex>

namespace {

std::mutex cerrojoLanzador;
Lanzador lanzadorActual;

}  // namespace

std::thread lanzarHilo(std::function<void()> cuerpo) {
    Lanzador lanzador;
    {
        std::lock_guard<std::mutex> cerrojo(cerrojoLanzador);
        lanzador = lanzadorActual;
    }
    if (lanzador) return lanzador(std::move(cuerpo));
    return std::thread(std::move(cuerpo));
}

void fijarLanzador(Lanzador lanzador) {
    std::lock_guard<std::mutex> cerrojo(cerrojoLanzador);
    lanzadorActual = std::move(lanzador);
}
