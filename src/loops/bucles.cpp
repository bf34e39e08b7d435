#include "loops/bucles.h"

#include <system_error>

#include <QLoggingCategory>

#include "core/hilos.h"
#include "core/paradas.h"
#include "loops/etiquetas.h"
#include "loops/informes_unicos.h"
#include "loops/timer002.h"

namespace {

// Failures this unit absorbs, off by default (QT_LOGGING_RULES="trazavuelo.*=true").
Q_LOGGING_CATEGORY(lcBucles, "trazavuelo.bucles", QtCriticalMsg)

}  // namespace

Bucles::Bucles(Entregar entregar, std::chrono::milliseconds periodoTimer10) : entregar_(std::move(entregar)) {
    EntornoPasada entorno{entregar_, [this] { return vigilanteArrancado(); }, [this] { arrancarVigilante(); }};
    try {
        etiquetas_ = lanzarHilo([entorno] { etiquetas(entorno); });
        timer10_ = lanzarHilo([periodoTimer10] { timer10(periodoTimer10); });
        informes_ = lanzarHilo([] { informesUnicos(); });
    } catch (const std::system_error& error) {
        // Tracking without its progress cycle or its reports would not reach the airline: stop what started; the
        // window goes on.
        qCWarning(lcBucles).noquote() << "no se pueden arrancar los bucles:" << error.what();
        fijarParar4();
        if (etiquetas_.joinable()) etiquetas_.join();
        if (timer10_.joinable()) timer10_.join();
    }
}

Bucles::~Bucles() {
    fijarParar4();
    fijarParar5();
    if (etiquetas_.joinable()) etiquetas_.join();
    if (timer10_.joinable()) timer10_.join();
    if (informes_.joinable()) informes_.join();
    // The display loop has ended, so nothing can start the watcher any more.
    if (vigilante_.joinable()) vigilante_.join();
}

void Bucles::arrancarVigilante() {
    std::lock_guard<std::mutex> cerrojo(cerrojoVigilante_);
    if (vigilanteArrancado_) return;
    vigilante_ = lanzarHilo([this] { timer002(entregar_); });
    vigilanteArrancado_ = true;
}
