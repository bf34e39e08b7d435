// What the entry asks of Windows: the application identity the taskbar groups the windows by.

#ifdef _WIN32
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

#include "app/sistema.h"

namespace {

TEST(Sistema, TheProcessTakesTheAirlinesApplicationIdentity) {
    using Leer = HRESULT(WINAPI*)(PWSTR*);
    const HMODULE shell = LoadLibraryW(L"shell32.dll");
    ASSERT_NE(shell, nullptr);
    const auto leer = reinterpret_cast<Leer>(
        reinterpret_cast<void (*)()>(GetProcAddress(shell, "GetCurrentProcessExplicitAppUserModelID")));
    ASSERT_NE(leer, nullptr);
    fijarIdentidadAplicacion();
    PWSTR identidad = nullptr;
    ASSERT_EQ(leer(&identidad), S_OK);
    EXPECT_EQ(std::wstring(identidad), L"Altaruta VA.Trazavuelo.Trazador.1.0.0");
    CoTaskMemFree(identidad);
}

}  // namespace
#endif
