# Installation and packages: the program, its desktop entry and icon, and the README; CPack makes a Debian package and
# a .tar.gz. On Windows (not yet tried) the install step gathers Qt with windeployqt and CPack makes a ZIP.
include(GNUInstallDirs)

set(TRAZAVUELO_MANTENEDOR "Altaruta VA <soporte@altaruta.example>" CACHE STRING
    "Maintainer of the Debian package (name and address)")

install(TARGETS trazavuelo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/trazavuelo)

if(WIN32)
    # windeployqt sits beside qmake; it copies the Qt libraries and plugins the program needs next to it.
    get_target_property(trazavuelo_qmake Qt5::qmake IMPORTED_LOCATION)
    get_filename_component(trazavuelo_qt_bin "${trazavuelo_qmake}" DIRECTORY)
    find_program(TRAZAVUELO_WINDEPLOYQT windeployqt HINTS "${trazavuelo_qt_bin}")
    if(NOT TRAZAVUELO_WINDEPLOYQT)
        message(FATAL_ERROR "windeployqt not found beside ${trazavuelo_qmake}")
    endif()
    install(CODE "
        execute_process(COMMAND \"${TRAZAVUELO_WINDEPLOYQT}\" --no-translations --no-opengl-sw
                                \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/trazavuelo.exe\"
                        RESULT_VARIABLE trazavuelo_resultado)
        if(NOT trazavuelo_resultado EQUAL 0)
            message(FATAL_ERROR \"windeployqt failed: \${trazavuelo_resultado}\")
        endif()")
    set(CPACK_GENERATOR ZIP)
else()
    install(FILES resources/trazavuelo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES resources/icons/trazavuelo.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
    set(CPACK_GENERATOR DEB TGZ)
endif()

set(CPACK_PACKAGE_NAME trazavuelo)
set(CPACK_PACKAGE_VENDOR "Altaruta VA")
set(CPACK_PACKAGE_CONTACT "${TRAZAVUELO_MANTENEDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sigue los vuelos de Altaruta VA en X-Plane y los comunica a la aerolínea")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Trazavuelo)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The Qt and libcurl packages the program links, found by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
