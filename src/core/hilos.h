#pragma once
// Starting the program's threads in one place, so that every caller meets a start the system refuses (and tests
// can make it refuse).

#include <functional>
#include <thread>

// Starts cuerpo on a thread of its own. Throws std::system_error when the system cannot start one.
std::thread lanzarHilo(std::function<void()> cuerpo);

// How threads are started from now on; an empty function restores the system's way. Tests use it to refuse.
using Lanzador = std::function<std::thread(std::function<void()>)>;
void fijarLanzador(Lanzador lanzador);
