#include "comun/entorno.h"

#include <thread>

#include <QDir>
#include <QFile>

#include "core/variables.h"

// Every test works in a folder whose name has a space and letters outside ASCII, as a pilot's profile folder on
// Windows (C:\Users\Lucía Peña\...): every file the program touches goes through that path.
EnDirectorioTemporal::EnDirectorioTemporal() : directorio_(QDir::tempPath() + QStringLiteral("/Lucía Peña-XXXXXX")) {}

void EnDirectorioTemporal::SetUp() {
    ASSERT_TRUE(directorio_.isValid());
    anterior_ = QDir::currentPath();
    QDir::setCurrent(directorio_.path());
    reiniciarVariables();
}

void EnDirectorioTemporal::TearDown() {
    QDir::setCurrent(anterior_);
    reiniciarVariables();
}

std::string EnDirectorioTemporal::ruta(const std::string& nombre) const {
    return QDir(directorio_.path()).filePath(QString::fromStdString(nombre)).toStdString();
}

bool esperarHasta(const std::function<bool()>& condicion, std::chrono::milliseconds plazo) {
    const auto limite = std::chrono::steady_clock::now() + plazo;
    while (!condicion()) {
        if (std::chrono::steady_clock::now() > limite) return condicion();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Through QFile: a path with letters outside ASCII reaches Windows as UTF-16, as the program's own files do.
std::string contenido(const std::string& ruta) {
    QFile archivo(QString::fromStdString(ruta));
    if (!archivo.open(QIODevice::ReadOnly)) return {};
    return archivo.readAll().toStdString();
}

void escribir(const std::string& ruta, const std::string& texto) {
    QFile archivo(QString::fromStdString(ruta));
    if (archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        archivo.write(texto.data(), static_cast<qint64>(texto.size()));
}
