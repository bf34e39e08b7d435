#include "app/sistema.h"

#ifdef _WIN32
#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>

#include "compilacion.h"

void fijarIdentidadAplicacion() {
    using Funcion = HRESULT(WINAPI*)(PCWSTR);
    const HMODULE shell = LoadLibraryW(L"shell32.dll");
    if (!shell) return;
    // Through the generic function type: a direct cast from FARPROC to another function type is not portable.
    const auto fijar = reinterpret_cast<Funcion>(
        reinterpret_cast<void (*)()>(GetProcAddress(shell, "SetCurrentProcessExplicitAppUserModelID")));
    if (!fijar) return;
    std::wstring identidad = L"Altaruta VA.Trazavuelo.Trazador.";
    for (const char* c = compilacion::kVersion; *c != '\0'; ++c) identidad += static_cast<wchar_t>(*c);
    fijar(identidad.c_str());
}

void usarConsolaPadre() {
    const HANDLE salida = GetStdHandle(STD_OUTPUT_HANDLE);
    if (salida != nullptr && salida != INVALID_HANDLE_VALUE) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!std::freopen("CONOUT$", "w", stdout) || !std::freopen("CONOUT$", "w", stderr)) return;
    static const UINT paginaAnterior = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    std::atexit([] { SetConsoleOutputCP(paginaAnterior); });
}

#else

void fijarIdentidadAplicacion() {}
void usarConsolaPadre() {}

#endif
