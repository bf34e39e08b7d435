// Quoting outside text in a message: the quote is safe to print (well-formed UTF-8, no control character), bounded,
// and reading its escapes back gives exactly the first 80 characters of the text, with "…" when there were more.

#include <cstdint>
#include <string>
#include <string_view>

#include "comun.h"
#include "core/texto.h"

namespace {

int valorHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string utf8(std::uint32_t punto) {
    std::string s;
    if (punto < 0x80) {
        s += static_cast<char>(punto);
    } else if (punto < 0x800) {
        s += static_cast<char>(0xC0 | punto >> 6);
        s += static_cast<char>(0x80 | (punto & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | punto >> 12);
        s += static_cast<char>(0x80 | (punto >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (punto & 0x3F));
    }
    return s;
}

// The bytes a quote stands for (without its quotes and ellipsis); aborts on a malformed escape.
std::string leerCita(std::string_view cita) {
    std::string bytes;
    for (std::size_t i = 0; i < cita.size(); ++i) {
        if (cita[i] != '\\') {
            exigir(cita[i] != '"', "a quote inside the text is escaped");
            bytes += cita[i];
            continue;
        }
        exigir(i + 1 < cita.size(), "an escape is complete");
        const char tipo = cita[++i];
        if (tipo == 'n' || tipo == 'r' || tipo == 't' || tipo == '"' || tipo == '\\') {
            bytes += tipo == 'n' ? '\n' : tipo == 'r' ? '\r' : tipo == 't' ? '\t' : tipo;
            continue;
        }
        const std::size_t cifras = tipo == 'x' ? 2 : 4;
        exigir((tipo == 'x' || tipo == 'u') && i + cifras < cita.size(), "an escape is \\x NN or \\u NNNN");
        std::uint32_t valor = 0;
        for (std::size_t k = 1; k <= cifras; ++k) {
            const int cifra = valorHex(cita[i + k]);
            exigir(cifra >= 0, "escapes use upper-case hex");
            valor = valor * 16 + static_cast<std::uint32_t>(cifra);
        }
        i += cifras;
        bytes += tipo == 'x' ? std::string(1, static_cast<char>(valor)) : utf8(valor);
    }
    return bytes;
}

// The first `caracteres` characters of the bytes (a well-formed sequence or a single stray byte each).
std::string primerosCaracteres(const std::string& bytes, std::size_t caracteres, bool& cortado) {
    std::size_t i = 0, contados = 0;
    while (i < bytes.size() && contados < caracteres) {
        const auto primero = static_cast<unsigned char>(bytes[i]);
        const std::size_t segun = primero >= 0xF0 ? 4 : primero >= 0xE0 ? 3 : primero >= 0xC0 ? 2 : 1;
        const bool entera = i + segun <= bytes.size() && filtrarUtf8(bytes.substr(i, segun)) == bytes.substr(i, segun);
        i += entera ? segun : 1;
        ++contados;
    }
    cortado = i < bytes.size();
    return bytes.substr(0, i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
    const std::string texto = comoTexto(datos, n);
    const std::string cita = citar(texto);
    exigirMensajeSano(cita);
    exigir(cita.size() <= 2 + kMaximoCaracteresCitados * 6 + 3, "a quote is bounded");
    exigir(cita.size() >= 2 && cita.front() == '"' && cita.back() == '"', "a quote is between double quotes");
    bool cortado = false;
    const std::string esperado = primerosCaracteres(texto, kMaximoCaracteresCitados, cortado);
    exigir(leerCita(std::string_view(cita).substr(1, cita.size() - 2)) == esperado + (cortado ? "…" : ""),
           "the quote stands for the text's first 80 characters, then … when there were more");
    return 0;
}
