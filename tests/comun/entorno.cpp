#include "comun/entorno.h"

#include <fstream>
#include <sstream>
#include <thread>

#include <QDir>

#include "core/variables.h"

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

std::string contenido(const std::string& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    std::ostringstream texto;
    texto << archivo.rdbuf();
    return texto.str();
}

void escribir(const std::string& ruta, const std::string& texto) {
    std::ofstream archivo(ruta, std::ios::binary | std::ios::trunc);
    archivo << texto;
}
