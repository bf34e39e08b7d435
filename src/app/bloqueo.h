#pragma once
// One copy of the program per working folder: a lock file there, held for the whole run.

#include <QLockFile>
#include <QString>

// The lock file's name, in the working directory.
inline constexpr const char* kArchivoBloqueo = "trazavuelo.lock";

enum class EstadoBloqueo {
    Tomado,     // this run holds it (also when it took over a lock left by a copy that no longer runs)
    Ocupado,    // a copy that runs holds it
    Imposible,  // the lock file cannot be made (a folder that cannot be written) or read
};

class BloqueoCarpeta {
public:
    // The working directory's lock, not taken yet.
    BloqueoCarpeta();
    // Takes it at once, without waiting. A lock whose process no longer runs is taken over, however old; one held by
    // a running copy never is, however long it has run. Writes the lock file only when the state is Tomado.
    EstadoBloqueo tomar();
    // The lock file's absolute path.
    QString ruta() const { return ruta_; }

private:
    QString ruta_;
    QLockFile archivo_;
};
