#include "app/bloqueo.h"

#include <QDir>

BloqueoCarpeta::BloqueoCarpeta()
    : ruta_(QDir::current().absoluteFilePath(QString::fromUtf8(kArchivoBloqueo))), archivo_(ruta_) {
    // Qt would call a lock older than 30 s stale and take it from a copy that is running: only a lock whose process
    // is gone may be taken over.
    archivo_.setStaleLockTime(0);
}

EstadoBloqueo BloqueoCarpeta::tomar() {
    if (archivo_.tryLock(0)) return EstadoBloqueo::Tomado;
    return archivo_.error() == QLockFile::LockFailedError ? EstadoBloqueo::Ocupado : EstadoBloqueo::Imposible;
}
