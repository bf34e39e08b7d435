// Ends of a flight and of the program: a PIREP the airline does not take, a saved flight of another booking,
// and closing while the airline hangs.

#include <QPushButton>

#include "core/numeros.h"
#include "e2e/vuelo.h"
#include "files/archivos.h"
#include "files/statustxt.h"
#include "xplane/perfil.h"

namespace {

using Cierres = ConAerolineaYSimulador;

// The landing profile from 15 s in (about 435 ft on final at -240 fpm), flown at four times real time: the
// touchdown comes about 4 s after the start.
constexpr double kVsAterrizajeFpm = -240.0;
constexpr double kEscalaAterrizaje = 4.0;
constexpr double kSegundoEnFinal = 15.0;
constexpr double kToleranciaTomaFpm = 10.0;
// The distance flown is saved as advanced along chords every ten seconds and filed in whole NM.
constexpr double kToleranciaRecorridoMillas = 1.0;
// A short time limit, so that a PIREP answered too late fails quickly.
constexpr std::chrono::milliseconds kEsperaAerolineaCorta{1500};
// After OK in the closing box the process ends within this, whatever the airline is doing.
constexpr std::chrono::milliseconds kCierrePromptoMs{1000};

// A flight saved on final at that point of the profile, 150 NM flown, off-block and take-off reported.
constexpr double kRecorridoGuardadoMillas = 150.0;
std::string statusEnFinal(const PuntoPerfil& punto) {
    return "1,1,1,1,1,0,1,1,0,0,1,Aproximación,1," + textoReal(punto.latitud) + "," + textoReal(punto.longitud) + "," +
           textoReal(kRecorridoGuardadoMillas) + ",0,4711,1,1";
}

// The part of a profile flown from that second on.
Perfil desde(const Perfil& perfil, double segundo) {
    Perfil resto{puntoEn(perfil, segundo)};
    for (const PuntoPerfil& punto : perfil)
        if (punto.segundo > segundo) resto.push_back(punto);
    return resto;
}

bool pirepNoEnviado(const CajaDeCierre& caja) {
    return caja.informativo().contains("PIREP") && caja.informativo().contains("no se ha enviado");
}

TEST_F(Cierres, APirepTheAirlineDoesNotTakeKeepsTheFlightAndALaterStartFilesIt) {
    escribirInstalacion(kEsperaAerolineaCorta);
    guardarCredencialesDemo();
    const Perfil aterrizaje = perfilAterrizaje(kVsAterrizajeFpm);
    escribir(ruta("statusTXT.txt"), statusEnFinal(puntoEn(aterrizaje, kSegundoEnFinal)));
    xplane_.reproducir(aterrizaje, kEscalaAterrizaje, kSegundoEnFinal);

    // The touchdown, filed from the page Toma and answered with an error page.
    auto ui = arrancar();
    ASSERT_EQ(ui->paginaActual(), "Inicio");
    ASSERT_TRUE(esperarConVentana([&] { return ui->paginaActual() == "Toma"; }, kPlazoCorto));
    aerolinea_.fijarFallo("Pirep.php", Fallo::paginaError(503));
    {
        CajaDeCierre caja;
        EXPECT_EQ(ejecutarHastaCierre([&] { ui->widget<QPushButton>("btn_Pirep")->click(); }), 0);
        ui.reset();
        EXPECT_EQ(caja.vistas(), 1);
        EXPECT_TRUE(pirepNoEnviado(caja)) << caja.informativo().toStdString();
    }
    ASSERT_EQ(cuantas("Pirep.php"), 1u);
    const double toma = numero(aerolinea_.peticiones("Pirep.php").front(), "toma");
    EXPECT_NEAR(toma, kVsAterrizajeFpm, kToleranciaTomaFpm);
    // The pilot closed at the gate: later starts find the aircraft there.
    xplane_.congelarEn(aterrizaje.back().segundo);

    const double recorridoAterrizaje = longitudPerfilMillas(desde(aterrizaje, kSegundoEnFinal));

    // Later starts file it by hand: the airline first does not answer in time, then takes it.
    struct Intento {
        const char* nombre;
        Fallo fallo;
        bool archivado;
    };
    const Intento intentos[] = {{"past the time limit", Fallo::retraso(kEsperaAerolineaCorta * 2), false},
                                {"answered", Fallo{}, true}};
    for (const Intento& intento : intentos) {
        SCOPED_TRACE(intento.nombre);
        const auto guardado = camposStatus(ruta("statusTXT.txt"));
        ASSERT_EQ(guardado.size(), kCamposStatusConValores) << contenido(ruta("statusTXT.txt"));
        EXPECT_EQ(guardado[17], "4711");
        EXPECT_GE(leerReal(guardado[15]), kRecorridoGuardadoMillas);
        aerolinea_.fijarFallo("Pirep.php", intento.fallo);
        const std::size_t informes = cuantas("VueloActivoModificar.php");
        ui = arrancar();
        ASSERT_EQ(ui->paginaActual(), "Inicio");
        // The pilot files once the first progress cycle of this start has brought the distance up to the gate.
        ASSERT_TRUE(aerolinea_.esperarPeticion("VueloActivoModificar.php", kPlazoCorto, informes + 1));
        CajaDeCierre caja;
        EXPECT_EQ(ejecutarHastaCierre([&] {
                      ui->widget<QPushButton>("btn_pirepManual")->click();
                      ui->widget<QPushButton>("btn_PirepManual2")->click();
                  }),
                  0);
        ui.reset();
        EXPECT_EQ(caja.vistas(), 1);
        const auto pirep = aerolinea_.peticiones("Pirep.php").back();
        EXPECT_EQ(valor(pirep, "reservasID"), "4711");
        EXPECT_EQ(numero(pirep, "toma"), toma) << pirep.linea();
        EXPECT_NEAR(numero(pirep, "distanciaRecorrida"), kRecorridoGuardadoMillas + recorridoAterrizaje,
                    kToleranciaRecorridoMillas)
            << pirep.linea();
        EXPECT_EQ(pirepNoEnviado(caja), !intento.archivado) << caja.informativo().toStdString();
        EXPECT_EQ(ExisteArchivo("statusTXT.txt"), !intento.archivado);
    }
    EXPECT_EQ(cuantas("Pirep.php"), 3u);
}

TEST_F(Cierres, ASavedFlightOfAnotherBookingIsSetAsideAndTheBookedFlightStartsFromZero) {
    guardarCredencialesDemo();
    const std::string otraReserva = "1,1,1,1,1,0,1,0,0,0,0,Crucero,1,40.0093,-2.1086,73.5,0,9999,1,1";
    escribir(ruta("statusTXT.txt"), otraReserva);
    auto ui = arrancar();
    ASSERT_EQ(ui->paginaActual(), "Inicio");
    const auto informe = aerolinea_.esperarPeticion("VueloActivoModificar.php", kPlazoCorto);
    ASSERT_TRUE(informe);
    CajaDeCierre caja;
    EXPECT_EQ(ejecutarHastaCierre([&] { ui->widget<QPushButton>("btn_apagar")->click(); }), 0);
    ui.reset();

    EXPECT_EQ(contenido(ruta("statusTXT-9999.txt")), otraReserva);
    EXPECT_EQ(valor(aerolinea_.peticiones("VueloActivo.php").front(), "status"), "Embarque");
    EXPECT_EQ(valor(*informe, "status"), "Embarque");
    EXPECT_EQ(valor(*informe, "distanciaRecorrida"), "0");
    EXPECT_EQ(valor(*informe, "crucero"), "0");
    const auto nuevo = camposStatus(ruta("statusTXT.txt"));
    ASSERT_EQ(nuevo.size(), kCamposStatusConValores) << contenido(ruta("statusTXT.txt"));
    EXPECT_EQ(nuevo[6], "0");             // not in cruise
    EXPECT_EQ(nuevo[12], "0");            // never airborne
    EXPECT_EQ(leerReal(nuevo[15]), 0.0);  // nothing flown
    EXPECT_EQ(nuevo[17], "4711");
    EXPECT_EQ(nuevo[18], "0");
    EXPECT_EQ(nuevo[19], "0");
    EXPECT_EQ(cuantas("salida.php"), 0u);
}

TEST_F(Cierres, AfterOkTheProgramEndsWithinASecondWhileTheAirlineHangsInARequest) {
    constexpr std::chrono::milliseconds kEsperaLarga{10000};
    escribirInstalacion(kEsperaLarga);
    guardarCredencialesDemo();
    aerolinea_.fijarFallo("VueloActivoModificar.php", Fallo::retraso(kEsperaLarga));
    auto ui = arrancar();
    ASSERT_EQ(ui->paginaActual(), "Inicio");
    // The progress cycle's first report is now waiting for an answer that does not come.
    ASSERT_TRUE(aerolinea_.esperarPeticion("VueloActivoModificar.php", kPlazoCorto));
    CajaDeCierre caja;
    EXPECT_EQ(ejecutarHastaCierre([&] { ui->widget<QPushButton>("btn_apagar")->click(); }), 0);
    ui.reset();
    const auto cierre =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - caja.aceptada());
    EXPECT_EQ(caja.vistas(), 1);
    EXPECT_LT(cierre, kCierrePromptoMs);
}

}  // namespace
