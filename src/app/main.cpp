// The entry: prepares the process, builds the window and runs the event loop.

#include <cstdio>
#include <exception>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QIcon>

#include "app/recursos.h"
#include "app/ui.h"
#include "core/instalacion.h"
#include "core/paradas.h"
#include "core/variables.h"
#include "web/cliente.h"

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
#ifdef _WIN32
    fijarIdentidadAplicacion();
#endif
    QApplication aplicacion(argc, argv);
    QApplication::setWindowIcon(QIcon(QDir(directorioPrograma()).filePath("icons/hand.ico")));

    int estado = 1;
    try {
        iniciarCurl();
        fijarInstalacion(leerInstalacion(directorioPrograma().toStdString()));
        {
            Cerrojo cerrojo(cerrojoEstado);
            variables.servidor = instalacion().servidor;
        }
        auto ventana = std::make_unique<Ui>();
        ventana->show();
        estado = aplicacion.exec();
        // Every route out stops the loops; the window joins them when it goes.
        fijarParar4();
        fijarParar5();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Trazavuelo no puede arrancar: %s\n", error.what());
        return 1;
    }
    return estado;
}
