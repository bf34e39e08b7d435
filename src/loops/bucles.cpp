#include "loops/bucles.h"

#include "core/paradas.h"
#include "loops/etiquetas.h"
#include "loops/timer002.h"

Bucles::Bucles(Entregar entregar, std::chrono::milliseconds periodoTimer10) : entregar_(std::move(entregar)) {
    EntornoPasada entorno{entregar_, [this] { return vigilanteArrancado(); }, [this] { arrancarVigilante(); }};
    etiquetas_ = std::thread([entorno] { etiquetas(entorno); });
    timer10_ = std::thread([periodoTimer10] { timer10(periodoTimer10); });
}

Bucles::~Bucles() {
    fijarParar4();
    fijarParar5();
    if (etiquetas_.joinable()) etiquetas_.join();
    if (timer10_.joinable()) timer10_.join();
    // The display loop has ended, so nothing can start the watcher any more.
    if (vigilante_.joinable()) vigilante_.join();
}

void Bucles::arrancarVigilante() {
    std::lock_guard<std::mutex> cerrojo(cerrojoVigilante_);
    if (vigilanteArrancado_) return;
    vigilante_ = std::thread([this] { timer002(entregar_); });
    vigilanteArrancado_ = true;
}
