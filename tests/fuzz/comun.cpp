/*
 * Gives the fuzz targets their failure report, message check, reference UTF-8 filter, file access
 * and one working folder per input. A broken property ends in exigir, which prints to stderr and
 * aborts; exigirMensajeSano builds on it and on filtrarUtf8. CarpetaPrivada makes numbered folders
 * inside one run folder, created on first use, and moves the process into them, so relative paths
 * land there while it lives. The current directory and the shared record are process-wide, so only
 * one CarpetaPrivada may be alive at a time.
 */
#include "comun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <QString>
#include <QtGlobal>

#include "core/variables.h"

namespace {

namespace fs = std::filesystem;

// The run's own folder under the system's temporary folder; each input works in a numbered folder inside it.
const fs::path& carpetaDeLaEjecucion() {
    static const fs::path carpeta = [] {
        // mkdtemp overwrites the six X in place, so the name must be a writable string, and it is
        // the changed text that is returned below.
        std::string plantilla = (fs::temp_directory_path() / "trazavuelo-fuzz-XXXXXX").string();
        if (mkdtemp(plantilla.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        // Qt's warnings about odd input (QSettings, QUrl) would flood the fuzzer's output.
        qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
            if (tipo == QtFatalMsg) std::fprintf(stderr, "Qt: %s\n", texto.toLocal8Bit().constData());
        });
        std::atexit([] {
            std::error_code ignorado;
            fs::current_path(fs::temp_directory_path(), ignorado);
            fs::remove_all(carpetaDeLaEjecucion(), ignorado);
        });
        return fs::path(plantilla);
    }();
    return carpeta;
}

}  // namespace

void exigir(bool cumple, const char* propiedad, std::string_view detalle) {
    if (cumple) return;
    std::fprintf(stderr, "Property broken: %s\n", propiedad);
    if (!detalle.empty()) {
        std::fprintf(stderr, "About (%zu bytes): ", detalle.size());
        // At most 2000 bytes are shown, though the size printed above is the full one. Bytes
        // outside printable ASCII appear as \xNN, so a broken message cannot garble the terminal.
        for (const char c : detalle.substr(0, 2000)) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7F)
                std::fputc(byte, stderr);
            else
                std::fprintf(stderr, "\\x%02X", byte);
        }
        std::fputc('\n', stderr);
    }
    std::abort();
}

void exigirMensajeSano(std::string_view mensaje) {
    exigir(mensaje.size() <= kMaximoBytesMensaje, "a message is at most kMaximoBytesMensaje bytes", mensaje);
    // The filter only drops bytes, so an equal result means that none was malformed. This comes
    // before the loop because there a C2 can then be followed only by 80 to BF, and testing the
    // upper limit 9F is enough for C1.
    exigir(filtrarUtf8(mensaje) == mensaje, "a message is well-formed UTF-8", mensaje);
    for (std::size_t i = 0; i < mensaje.size(); ++i) {
        const auto c = static_cast<unsigned char>(mensaje[i]);
        exigir(c >= 0x20 && c != 0x7F, "a message holds no C0 control nor DEL", mensaje);
        // C1 controls are U+0080-U+009F: C2 80 to C2 9F.
        exigir(!(c == 0xC2 && i + 1 < mensaje.size() && static_cast<unsigned char>(mensaje[i + 1]) <= 0x9F),
               "a message holds no C1 control", mensaje);
    }
}

std::string filtrarUtf8(std::string_view bytes) {
    std::string texto;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto primero = static_cast<unsigned char>(bytes[i]);
        if (primero < 0x80) {
            texto += bytes[i++];
            continue;
        }
        std::size_t largo = 0;
        std::uint32_t punto = 0;
        if ((primero & 0xE0) == 0xC0) {
            largo = 2;
            punto = primero & 0x1F;
        } else if ((primero & 0xF0) == 0xE0) {
            largo = 3;
            punto = primero & 0x0F;
        } else if ((primero & 0xF8) == 0xF0) {
            largo = 4;
            punto = primero & 0x07;
        }
        // largo stays 0 for a stray continuation byte (80 to BF) or a lead from F8 up. A sequence
        // cut short by the end of the text is refused before its missing bytes are read.
        bool valida = largo > 0 && i + largo <= bytes.size();
        for (std::size_t k = 1; valida && k < largo; ++k) {
            const auto byte = static_cast<unsigned char>(bytes[i + k]);
            valida = (byte & 0xC0) == 0x80;
            punto = punto << 6 | (byte & 0x3F);
        }
        // Smallest code point for each length, indexed by largo, which refuses overlong forms. E2
        // 82 AC gives 0x20AC, at least 0x800, and is kept; C0 80 gives 0, below 0x80, and is
        // dropped.
        const std::uint32_t minimos[] = {0, 0, 0x80, 0x800, 0x10000};
        valida = valida && punto >= minimos[largo] && punto <= 0x10FFFF && !(punto >= 0xD800 && punto <= 0xDFFF);
        if (valida) {
            texto.append(bytes.substr(i, largo));
            i += largo;
        } else {
            // Only the lead is skipped, so the bytes after it are judged afresh: E2 41 yields "A".
            ++i;
        }
    }
    return texto;
}

std::string comoTexto(const std::uint8_t* datos, std::size_t n) {
    // The explicit length keeps NUL bytes inside the text.
    return std::string(reinterpret_cast<const char*>(datos), n);
}

std::string leerArchivo(const fs::path& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    std::ostringstream texto;
    texto << archivo.rdbuf();
    return texto.str();
}

void escribirArchivo(const fs::path& ruta, std::string_view contenido) {
    std::ofstream archivo(ruta, std::ios::binary | std::ios::trunc);
    archivo.write(contenido.data(), static_cast<std::streamsize>(contenido.size()));
    exigir(static_cast<bool>(archivo), "the harness can write the input");
}

CarpetaPrivada::CarpetaPrivada() {
    // A new name for every input: QSettings keeps what it parsed by path and time of change.
    static unsigned long siguiente = 0;
    carpeta_ = carpetaDeLaEjecucion() / std::to_string(siguiente++);
    // Saved before the change of directory below, since the destructor has to return there.
    anterior_ = fs::current_path();
    fs::create_directory(carpeta_);
    fs::current_path(carpeta_);
    // The record outlives each input, so without this one input's values would leak into the next.
    reiniciarVariables();
}

CarpetaPrivada::~CarpetaPrivada() {
    std::size_t vecinos = 0;
    // Earlier folders are removed by their own destructors, so this one should stand alone; a
    // second live CarpetaPrivada would count as a neighbour and abort.
    for (const auto& entrada : fs::directory_iterator(carpetaDeLaEjecucion())) vecinos += entrada.path() != carpeta_;
    exigir(vecinos == 0, "nothing is created outside the working folder");
    // Back where libFuzzer was: its corpus and crash files are relative to it.
    fs::current_path(anterior_);
    fs::remove_all(carpeta_);
}

std::vector<std::string> CarpetaPrivada::entradas() const {
    std::vector<std::string> nombres;
    for (const auto& entrada : fs::directory_iterator(carpeta_)) nombres.push_back(entrada.path().filename().string());
    // Directory iteration has no defined order; sorting lets callers compare with a fixed list.
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}
