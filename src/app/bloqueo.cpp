#include "app/bloqueo.h"

#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

BloqueoCarpeta::BloqueoCarpeta()
    : ruta_(QDir::current().absoluteFilePath(QString::fromUtf8(kArchivoBloqueo))), archivo_(ruta_) {
    // Qt would call a lock older than 30 s stale and take it from a copy that is running: only a lock whose process
    // is gone may be taken over by age-free checks (below).
    archivo_.setStaleLockTime(0);
}

EstadoBloqueo BloqueoCarpeta::imposible(std::string motivo) {
    motivo_ = std::move(motivo);
    return EstadoBloqueo::Imposible;
}

EstadoBloqueo BloqueoCarpeta::tomar() {
    if (archivo_.tryLock(0)) return EstadoBloqueo::Tomado;
    if (archivo_.error() == QLockFile::PermissionError) return imposible("la carpeta de trabajo no admite escritura");
    if (archivo_.error() != QLockFile::LockFailedError) return imposible("el sistema no deja crearlo");
    // Something of that name is there and Qt did not find its process gone.
    const QFileInfo info(ruta_);
    if (info.isDir()) return imposible("es una carpeta, no un archivo: bórrela o cámbiele el nombre");
    qint64 pid = 0;
    QString maquina, aplicacion;
    const bool legible = archivo_.getLockInfo(&pid, &maquina, &aplicacion);
    // A process of this machine that runs (Qt has already taken over the lock of one that does not).
    if (legible && (maquina.isEmpty() || maquina == QSysInfo::machineHostName())) return EstadoBloqueo::Ocupado;
    // Empty, unreadable, or another machine's: no copy of this machine holds it.
    if (!archivo_.removeStaleLockFile()) {
#ifdef _WIN32
        // Windows lets no one remove a lock file that a running copy holds open.
        if (QFileInfo::exists(ruta_)) return EstadoBloqueo::Ocupado;
#endif
        return imposible("está dañado y no se puede reemplazar: bórrelo");
    }
    if (archivo_.tryLock(0)) return EstadoBloqueo::Tomado;
    // Another start took it in between.
    if (archivo_.error() == QLockFile::LockFailedError) return EstadoBloqueo::Ocupado;
    return imposible("la carpeta de trabajo no admite escritura");
}
