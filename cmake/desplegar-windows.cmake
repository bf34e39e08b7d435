# Run by `cmake --install` (and so by CPack) in the Windows build: Debian has no windeployqt for Windows, so the DLLs
# that the program and Qt's Windows platform plugin load are found from their imports (objdump), in the toolchain's
# folders, and installed beside the program, stripped. An import found in none of them must come with Windows;
# scripts/windows --paquete checks that against the shipped files. Needs TRAZAVUELO_DLLS_WINDOWS (folders),
# TRAZAVUELO_PLUGIN_PLATAFORMA (qwindows.dll), TRAZAVUELO_OBJDUMP and TRAZAVUELO_STRIP.
set(destino "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(INSTALL "${TRAZAVUELO_PLUGIN_PLATAFORMA}" DESTINATION "${destino}/platforms")

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${TRAZAVUELO_OBJDUMP}")
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES "${destino}/trazavuelo.exe"
    MODULES "${destino}/platforms/qwindows.dll"
    DIRECTORIES ${TRAZAVUELO_DLLS_WINDOWS}
    RESOLVED_DEPENDENCIES_VAR encontradas
    UNRESOLVED_DEPENDENCIES_VAR de_windows
    CONFLICTING_DEPENDENCIES_PREFIX en_conflicto)
if(en_conflicto_FILENAMES)
    message(FATAL_ERROR "DLLs found in more than one folder: ${en_conflicto_FILENAMES}")
endif()
foreach(dll IN LISTS encontradas)
    file(INSTALL "${dll}" DESTINATION "${destino}")
    get_filename_component(nombre "${dll}" NAME)
    # Debian's libstdc++-6.dll alone is 24 MB with its symbols.
    execute_process(COMMAND "${TRAZAVUELO_STRIP}" --strip-unneeded "${destino}/${nombre}" RESULT_VARIABLE resultado)
    if(NOT resultado EQUAL 0)
        message(FATAL_ERROR "${TRAZAVUELO_STRIP} failed on ${nombre}")
    endif()
endforeach()
execute_process(COMMAND "${TRAZAVUELO_STRIP}" --strip-unneeded "${destino}/platforms/qwindows.dll")
list(JOIN de_windows ", " de_windows)
message(STATUS "Left to Windows: ${de_windows}")
