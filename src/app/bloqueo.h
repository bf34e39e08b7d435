#pragma once
// One copy of the program per working folder: a lock file there, held for the whole run.

#include <string>

#include <QLockFile>
#include <QString>

// The lock file's name, in the working directory.
inline constexpr const char* kArchivoBloqueo = "trazavuelo.lock";

enum class EstadoBloqueo {
    Tomado,     // this run holds it (also when it took over a lock that no running copy of this machine holds)
    Ocupado,    // a copy that runs on this machine holds it
    Imposible,  // the lock file cannot be made: motivo() says what is wrong with it
};

class BloqueoCarpeta {
public:
    // The working directory's lock, not taken yet.
    BloqueoCarpeta();
    // Takes it at once, without waiting. Only a lock that names a process of this machine that still runs is a copy
    // in use, however long it has run. Every other lock is taken over: one whose process is gone, one left empty or
    // unreadable (a power cut between making it and writing it), one made on another machine. Writes the lock file
    // only when the state is Tomado.
    EstadoBloqueo tomar();
    // The lock file's absolute path.
    QString ruta() const { return ruta_; }
    // What is wrong with the lock file when tomar() gave Imposible, in Spanish ("es una carpeta, no un archivo").
    const std::string& motivo() const { return motivo_; }

private:
    EstadoBloqueo imposible(std::string motivo);

    QString ruta_;
    QLockFile archivo_;
    std::string motivo_;
};
