#include "core/paradas.h"

#include <condition_variable>
#include <mutex>

#include "core/variables.h"

namespace {

// A condition variable cannot wait on the recursive state lock, so waits have a mutex of their own.
std::mutex cerrojoEspera;
std::condition_variable despertar;

void despertarEsperas() {
    // Taking the wait mutex orders the flag change before any waiter's next check.
    { std::lock_guard<std::mutex> cerrojo(cerrojoEspera); }
    despertar.notify_all();
}

}  // namespace

void fijarParar4() {
    {
        Cerrojo cerrojo(cerrojoEstado);
        variables.Parar4 = true;
    }
    despertarEsperas();
}

void fijarParar5() {
    {
        Cerrojo cerrojo(cerrojoEstado);
        variables.Parar5 = true;
    }
    despertarEsperas();
}

bool leerParar4() {
    Cerrojo cerrojo(cerrojoEstado);
    return variables.Parar4;
}

bool leerParar5() {
    Cerrojo cerrojo(cerrojoEstado);
    return variables.Parar5;
}

bool debeParar(Parada parada) { return leerParar5() || (parada == Parada::Bucles && leerParar4()); }

bool esperarOParar(std::chrono::milliseconds espera, Parada parada) {
    std::unique_lock<std::mutex> cerrojo(cerrojoEspera);
    return despertar.wait_for(cerrojo, espera, [parada] { return debeParar(parada); });
}
