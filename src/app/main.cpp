// The entry: the command line, the process's platform settings, then the run (app/arranque.h).

#include <QApplication>
#include <QIcon>

#include "app/arranque.h"
#include "app/recursos.h"

#ifdef _WIN32
#include <string>
#include <windows.h>

#include "compilacion.h"

namespace {

// Groups the program's windows under its own taskbar identity; skipped where the shell lacks the call.
void fijarIdentidadAplicacion() {
    using Funcion = HRESULT(WINAPI*)(PCWSTR);
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    if (!shell) return;
    std::wstring identidad = L"Altaruta VA.Trazavuelo.Trazador.";
    for (const char* c = compilacion::kVersion; *c != '\0'; ++c) identidad += static_cast<wchar_t>(*c);
    if (auto fijar = reinterpret_cast<Funcion>(GetProcAddress(shell, "SetCurrentProcessExplicitAppUserModelID")))
        fijar(identidad.c_str());
}

}  // namespace
#endif

int main(int argc, char** argv) {
    if (const auto estado = atenderOpciones(argc, argv)) return *estado;
#ifdef _WIN32
    fijarIdentidadAplicacion();
#endif
    prepararPlataforma();
    QApplication aplicacion(argc, argv);
    QApplication::setWindowIcon(QIcon(resolver_ruta("icons/hand.ico")));
    return ejecutarTrazavuelo();
}
