#pragma once
// What the libFuzzer targets share: failing a property, checking a message that may reach the pilot, an
// independent reading of UTF-8, and a private working folder for each input.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The longest message a failure may carry: its own words (under 150 bytes) and one quoted value of at most 80
// characters, each at most 6 bytes once escaped.
inline constexpr std::size_t kMaximoBytesMensaje = 800;

// Aborts (so libFuzzer reports the input) with the property's name, and what it was about when given, unless it
// holds.
void exigir(bool cumple, const char* propiedad, std::string_view detalle = {});

// A message that may reach stderr or a message box: at most kMaximoBytesMensaje bytes, well-formed UTF-8, and no
// control character (C0, DEL, C1) in it.
void exigirMensajeSano(std::string_view mensaje);

// The bytes as UTF-8 with every byte that is not part of a well-formed sequence dropped, worked out from the code
// points (overlong forms, surrogates and values above U+10FFFF refused): the reference the program's decoder is held
// to.
std::string filtrarUtf8(std::string_view bytes);

// The input's bytes as text.
std::string comoTexto(const std::uint8_t* datos, std::size_t n);

// A file's whole content ("" when it cannot be read), and writing one.
std::string leerArchivo(const std::filesystem::path& ruta);
void escribirArchivo(const std::filesystem::path& ruta, std::string_view contenido);

// A fresh empty working directory for one input, inside a folder of the run's own that holds nothing else, and the
// shared record back at its initial values. On leaving, checks that nothing was created beside it (outside the
// working folder), then goes back to the directory it was entered from and removes it.
class CarpetaPrivada {
public:
    CarpetaPrivada();
    ~CarpetaPrivada();
    CarpetaPrivada(const CarpetaPrivada&) = delete;
    CarpetaPrivada& operator=(const CarpetaPrivada&) = delete;

    // The names of what the working folder holds, sorted.
    std::vector<std::string> entradas() const;

private:
    std::filesystem::path carpeta_;
    std::filesystem::path anterior_;
};
