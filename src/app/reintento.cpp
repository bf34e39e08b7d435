#include "app/reintento.h"

#include <system_error>
#include <utility>

#include <QLoggingCategory>

#include "core/hilos.h"
#include "core/paradas.h"

namespace {

// Failures this unit absorbs, off by default (QT_LOGGING_RULES="trazavuelo.*=true").
Q_LOGGING_CATEGORY(lcReintento, "trazavuelo.reintento", QtCriticalMsg)

}  // namespace

Reintento::Reintento(std::chrono::milliseconds periodo, std::function<bool(const Abandonar&)> intento,
                     std::function<void(bool logrado)> tras) {
    const Abandonar abandonar = [this] { return cancelado() || leerParar5(); };
    try {
        hilo_ = lanzarHilo([this, periodo, intento = std::move(intento), tras = std::move(tras), abandonar] {
            for (;;) {
                {
                    // Every route out cancels the wait (the window's closing, its destruction).
                    std::unique_lock<std::mutex> cerrojo(cerrojo_);
                    if (despertar_.wait_for(cerrojo, periodo, [this] { return cancelado_; })) return;
                }
                if (leerParar5()) return;
                bool logrado = false;
                try {
                    logrado = intento(abandonar);
                } catch (const std::exception& error) {
                    qCWarning(lcReintento).noquote() << "intento:" << error.what();
                }
                if (abandonar()) return;
                tras(logrado);
                if (logrado) return;
            }
        });
    } catch (const std::system_error& error) {
        qCWarning(lcReintento).noquote() << "no se puede esperar en un hilo:" << error.what();
    }
}

Reintento::~Reintento() {
    cancelar();
    if (hilo_.joinable()) hilo_.join();
}

void Reintento::cancelar() {
    {
        std::lock_guard<std::mutex> cerrojo(cerrojo_);
        cancelado_ = true;
    }
    despertar_.notify_all();
}

bool Reintento::cancelado() {
    std::lock_guard<std::mutex> cerrojo(cerrojo_);
    return cancelado_;
}
