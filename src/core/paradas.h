#pragma once
// The stop flags Parar4 and Parar5, and the waits that they cut short.

#include <chrono>

// Set the flag in the shared record (under the state lock) and wake every wait. Never cleared once set.
void fijarParar4();
void fijarParar5();
bool leerParar4();
bool leerParar5();

// Which stop ends a thread: the loops end on Parar4 or Parar5, the watcher and METAR fetches on Parar5.
enum class Parada { Bucles, Todo };
bool debeParar(Parada parada);

// Waits up to `espera`; returns true at once (or as soon as it happens) when the thread must stop.
bool esperarOParar(std::chrono::milliseconds espera, Parada parada);
