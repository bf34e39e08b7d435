// The landing card's figures from the watcher's readings: against the exact truth of the simulated X-Plane's
// profiles read at 30 fps, and on hand-made readings for every rule (contact, load window, bounces, roll-out,
// approach table, when the readings are complete).

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "flight/aterrizaje.h"
#include "xplane/perfil.h"
#include "xplane/verdad_toma.h"

namespace {

constexpr double kNudosPorMetroSegundo = 1.94384;

// What the watcher reads of a profile's state, exactly as the profile holds it.
LecturaToma lecturaDe(const PuntoPerfil& p, double segundo) {
    LecturaToma l;
    l.segundo = segundo;
    l.alturaPies = p.alturaPies;
    l.vsFpm = p.vsFpm;
    l.iasNudos = p.iasNudos;
    l.gsNudos = p.gsNudos;
    l.rumbo = p.rumbo;
    l.cabeceo = p.cabeceo;
    l.alabeo = p.alabeo;
    l.cargaG = p.cargaG;
    l.enTierra = enTierra(p);
    l.trenAbajo = p.trenAbajo;
    l.vientoDireccion = p.vientoDireccion;
    l.vientoNudos = p.vientoNudos;
    return l;
}

// The profile read every `paso` seconds from `desde` to `hasta` (profile seconds).
std::vector<LecturaToma> leerPerfil(const Perfil& perfil, double desde, double hasta, double paso) {
    std::vector<LecturaToma> lecturas;
    for (double s = desde; s <= hasta; s += paso) lecturas.push_back(lecturaDe(puntoEn(perfil, s), s));
    return lecturas;
}

TEST(Aterrizaje, TheProfilesReadAt30FpsGiveTheirTruthWithinTheCardsTolerances) {
    struct Caso {
        const char* nombre;
        Perfil perfil;
    };
    const Caso casos[] = {
        {"aterrizaje -350", perfilAterrizaje(-350.0)},
        {"viento de cola", perfilAterrizaje(-150.0, {300.0, 20.0})},
        {"rebote -400 con viento de la derecha", perfilRebote(-400.0, {160.0, 15.0})},
        {"demo", perfilDemo()},
    };
    for (const Caso& caso : casos) {
        const VerdadToma verdad = *verdadToma(caso.perfil);
        // A frame's phase against the contact: the first reading on the ground comes up to one frame after it.
        for (const double desfase : {0.0, 0.011, 0.029}) {
            const auto lecturas =
                leerPerfil(caso.perfil, verdad.segundo - 20.0 + desfase, verdad.segundo + 25.0, 1.0 / 30.0);
            const Aterrizaje a = analizarAterrizaje(lecturas);
            const std::string nombre = std::string(caso.nombre) + " desfase " + std::to_string(desfase);
            ASSERT_TRUE(a.hayContacto) << nombre;
            EXPECT_NEAR(a.segundoContacto, verdad.segundo, 1.0 / 30.0 + 1e-9) << nombre;
            EXPECT_GE(a.segundoContacto, verdad.segundo) << nombre;
            EXPECT_NEAR(*a.cargaMaximaG, verdad.cargaMaximaG, 0.02) << nombre;
            EXPECT_NEAR(*a.cabeceo, verdad.cabeceo, 0.2) << nombre;
            EXPECT_NEAR(*a.alabeo, verdad.alabeo, 0.2) << nombre;
            EXPECT_NEAR(*a.iasNudos, verdad.iasNudos, 1.0) << nombre;
            EXPECT_NEAR(*a.gsNudos, verdad.gsNudos, 1.0) << nombre;
            EXPECT_NEAR(*a.vientoCaraNudos, verdad.vientoCaraNudos, 1.0) << nombre;
            EXPECT_NEAR(*a.vientoCruzadoNudos, verdad.vientoCruzadoNudos, 1.0) << nombre;
            EXPECT_EQ(a.rebotes, verdad.rebotes) << nombre;
            EXPECT_EQ(a.vsContactosFpm, verdad.vsContactosFpm) << nombre;
            ASSERT_TRUE(a.carreraMetros && a.carreraTerminada) << nombre;
            EXPECT_NEAR(*a.carreraMetros, verdad.carreraMetros, 0.05 * verdad.carreraMetros) << nombre;
            // The rate the capture takes is the last reading's in the air.
            EXPECT_EQ(lecturas[a.contacto - 1].vsFpm, verdad.vsFpm) << nombre;
            EXPECT_TRUE(lecturasCompletas(lecturas)) << nombre;
        }
    }
}

// A descent at -600 fpm from 56 ft read every 0.05 s, the wheels on at 5.6 s, then a roll-out.
std::vector<LecturaToma> descenso() {
    std::vector<LecturaToma> lecturas;
    for (int i = 0; i <= 112; ++i) {
        LecturaToma l;
        l.segundo = i * 0.05;
        l.alturaPies = std::max(0.0, 56.0 - 10.0 * l.segundo);
        l.vsFpm = -600.0;
        l.iasNudos = 140.0 - l.segundo;
        l.gsNudos = 135.0;
        l.cabeceo = 3.0 + 0.1 * l.segundo;
        l.alabeo = -1.0;
        l.cargaG = 1.0;
        l.enTierra = l.alturaPies == 0.0;
        lecturas.push_back(l);
    }
    return lecturas;
}

TEST(Aterrizaje, TheContactIsTheFirstReadingOnTheGroundAfterOneInTheAir) {
    auto lecturas = descenso();
    EXPECT_EQ(analizarAterrizaje(lecturas).contacto, 112u);
    // onground_any is what counts where the simulator gives it, whatever the height reads.
    lecturas[108].enTierra = true;  // 2.0 ft
    EXPECT_EQ(analizarAterrizaje(lecturas).contacto, 108u);
    // Without it, a height that rounds below 2 ft, as the capture decides (1.5 rounds to 2).
    for (LecturaToma& l : lecturas) l.enTierra.reset();
    lecturas[109].alturaPies = 1.5;
    lecturas[110].alturaPies = 1.49;
    EXPECT_EQ(analizarAterrizaje(lecturas).contacto, 110u);
    // Readings that begin on the ground have no contact: nobody saw the aircraft come down.
    const std::vector<LecturaToma> enTierra(lecturas.begin() + 110, lecturas.end());
    EXPECT_FALSE(analizarAterrizaje(enTierra).hayContacto);
    EXPECT_FALSE(lecturasCompletas(enTierra));
    EXPECT_FALSE(analizarAterrizaje({}).hayContacto);
}

TEST(Aterrizaje, TheLoadIsTheLargestOfTheFirstSecondAfterTheContact) {
    auto lecturas = descenso();
    for (double segundo = 5.65; segundo < 8.0; segundo += 0.05) {
        LecturaToma l = lecturas.back();
        l.segundo = segundo;
        lecturas.push_back(l);
    }
    const auto en = [&](double segundo) -> LecturaToma& {
        for (LecturaToma& l : lecturas)
            if (std::fabs(l.segundo - segundo) < 0.01) return l;
        throw std::logic_error("sin lectura");
    };
    en(5.5).cargaG = 1.9;  // before the contact
    en(5.6).cargaG = 1.1;  // at it
    en(5.8).cargaG = 1.32;
    en(6.85).cargaG = 1.6;  // past the first second
    EXPECT_DOUBLE_EQ(*analizarAterrizaje(lecturas).cargaMaximaG, 1.32);
    for (LecturaToma& l : lecturas) l.cargaG.reset();
    EXPECT_FALSE(analizarAterrizaje(lecturas).cargaMaximaG);
}

// Readings every 0.1 s of heights (ft) and vertical speeds, on the ground exactly at 0 ft.
std::vector<LecturaToma> alturas(const std::vector<std::pair<double, double>>& valores) {
    std::vector<LecturaToma> lecturas;
    for (std::size_t i = 0; i < valores.size(); ++i) {
        LecturaToma l;
        l.segundo = 0.1 * static_cast<double>(i);
        l.alturaPies = valores[i].first;
        l.vsFpm = valores[i].second;
        l.enTierra = l.alturaPies == 0.0;
        lecturas.push_back(l);
    }
    return lecturas;
}

TEST(Aterrizaje, ABounceIsAReturnAboveOneFootStartedWithinTenSecondsWithTheRateOfItsContact) {
    const std::pair<double, double> aire{5.0, -300.0}, suelo{0.0, -300.0};
    const auto repetir = [](std::pair<double, double> v, int n) {
        return std::vector<std::pair<double, double>>(n, v);
    };
    const auto unir = [](std::vector<std::vector<std::pair<double, double>>> partes) {
        std::vector<std::pair<double, double>> todo;
        for (const auto& parte : partes) todo.insert(todo.end(), parte.begin(), parte.end());
        return todo;
    };
    struct Caso {
        const char* nombre;
        std::vector<std::pair<double, double>> valores;
        int rebotes;
        std::vector<double> vsContactos;
        std::size_t recontactos;
    };
    const Caso casos[] = {
        {"sin rebote", unir({{aire}, repetir(suelo, 50)}), 0, {}, 0},
        {"un salto de 0.8 ft no cuenta", unir({{aire, suelo, {0.8, 100}, {0.5, -40}}, repetir(suelo, 50)}), 0, {}, 1},
        {"un rebote de 3 ft",
         unir({{aire, suelo, {1.0, 300}, {3.0, 0}, {1.5, -49}, {0.4, -49}}, repetir(suelo, 50)}),
         1,
         {-49.0},
         1},
        {"dos rebotes",
         unir({{aire, suelo, {2.0, 200}, {0.5, -80}, suelo, {1.2, 60}, {0.3, -20}}, repetir(suelo, 50)}),
         2,
         {-80.0, -20.0},
         2},
        {"uno que sale pasados los 10 s no cuenta",
         unir({{aire}, repetir(suelo, 101), {{4.0, 300}, {2.0, -60}}, repetir(suelo, 5)}),
         0,
         {},
         1},
        {"aún en el aire al acabar las lecturas", unir({{aire, suelo, {2.0, 400}, {6.0, 400}}}), 1, {}, 0},
    };
    for (const Caso& caso : casos) {
        const Aterrizaje a = analizarAterrizaje(alturas(caso.valores));
        ASSERT_TRUE(a.hayContacto) << caso.nombre;
        EXPECT_EQ(a.rebotes, caso.rebotes) << caso.nombre;
        EXPECT_EQ(a.vsContactosFpm, caso.vsContactos) << caso.nombre;
        EXPECT_EQ(a.segundosRecontacto.size(), caso.recontactos) << caso.nombre;
    }
}

TEST(Aterrizaje, TheRollOutIntegratesTheGroundSpeedOverTheReadingsOwnTimesToThirtyKnots) {
    const double nudosSegundoAMetros = 1.0 / kNudosPorMetroSegundo;
    // 60 kt at the contact to 0 over 10 s: 30 kt after 5 s, (60 + 30) / 2 * 5 kt s, whatever the readings' spacing.
    const auto frenada = [](const std::vector<double>& segundos) {
        std::vector<LecturaToma> lecturas(1);
        lecturas[0].alturaPies = 10.0;
        lecturas[0].gsNudos = 60.0;
        lecturas[0].segundo = -1.0;
        for (double s : segundos) {
            LecturaToma l;
            l.segundo = s;
            l.enTierra = true;
            l.gsNudos = 60.0 - 6.0 * s;
            lecturas.push_back(l);
        }
        return lecturas;
    };
    const Aterrizaje regular = analizarAterrizaje(frenada({0, 1, 2, 3, 4, 5.5, 6, 7}));
    ASSERT_TRUE(regular.carreraMetros);
    EXPECT_TRUE(regular.carreraTerminada);
    EXPECT_NEAR(*regular.carreraMetros, 225.0 * nudosSegundoAMetros, 1e-9);
    const Aterrizaje irregular = analizarAterrizaje(frenada({0, 0.02, 0.9, 2.95, 3.0, 4.99, 5.01, 9}));
    EXPECT_NEAR(*irregular.carreraMetros, 225.0 * nudosSegundoAMetros, 1e-9);

    // A reading without ground speed is stepped over; one still above 30 kt leaves the roll-out going on.
    auto hueco = frenada({0, 1, 2, 3, 4, 5.5});
    hueco[3].gsNudos.reset();
    EXPECT_NEAR(*analizarAterrizaje(hueco).carreraMetros, 225.0 * nudosSegundoAMetros, 1e-9);
    const Aterrizaje sigue = analizarAterrizaje(frenada({0, 1, 2}));
    EXPECT_FALSE(sigue.carreraTerminada);
    EXPECT_NEAR(*sigue.carreraMetros, (60.0 + 48.0) / 2.0 * 2.0 * nudosSegundoAMetros, 1e-9);

    auto lenta = frenada({0, 1});
    for (LecturaToma& l : lenta) l.gsNudos = 25.0;
    EXPECT_EQ(*analizarAterrizaje(lenta).carreraMetros, 0.0);
    EXPECT_TRUE(analizarAterrizaje(lenta).carreraTerminada);
    for (LecturaToma& l : lenta) l.gsNudos.reset();
    EXPECT_FALSE(analizarAterrizaje(lenta).carreraMetros);
}

TEST(Aterrizaje, TheApproachTableTakesTheFirstReadingAtOrBelowEachHeightSeenFromAbove) {
    const Aterrizaje a = analizarAterrizaje(descenso());
    ASSERT_EQ(a.aproximacion.size(), 6u);
    // 56 ft at 0 s, 10 ft/s: 50 ft at 0.6 s, 40 at 1.6 s, ..., 10 at 4.6 s; the 0 ft row is the last reading in the air
    // before the contact (5.6 s), the one the rate is taken from.
    for (std::size_t fila = 0; fila < 6; ++fila) {
        const FilaAproximacion& f = a.aproximacion[fila];
        EXPECT_EQ(f.alturaPies, 50 - 10 * static_cast<int>(fila));
        ASSERT_TRUE(f.vista) << f.alturaPies;
        const double segundo = fila == 5 ? a.segundoContacto - 0.05 : 0.6 + static_cast<double>(fila);
        EXPECT_NEAR(*f.cabeceo, 3.0 + 0.1 * segundo, 1e-9) << f.alturaPies;
        EXPECT_NEAR(*f.iasNudos, 140.0 - segundo, 1e-9) << f.alturaPies;
        EXPECT_EQ(*f.vsFpm, -600.0);
        EXPECT_EQ(*f.alabeo, -1.0);
    }
    // A watcher that started at 49.5 ft never saw 50 ft go by: that row shows nothing.
    auto tarde = descenso();
    tarde.erase(tarde.begin(), tarde.begin() + 13);
    const Aterrizaje b = analizarAterrizaje(tarde);
    EXPECT_FALSE(b.aproximacion[0].vista);
    EXPECT_TRUE(b.aproximacion[1].vista);
    EXPECT_EQ(*b.aproximacion[1].cabeceo, *a.aproximacion[1].cabeceo);
}

TEST(Aterrizaje, ThePictureRunsFromTheFirstReadingToThreeSecondsPastTheLastContact) {
    auto lecturas = descenso();
    for (int i = 1; i <= 100; ++i) {
        LecturaToma l = lecturas.back();
        l.segundo += 0.05;
        lecturas.push_back(l);
    }
    const Aterrizaje a = analizarAterrizaje(lecturas);
    ASSERT_FALSE(a.grafico.empty());
    EXPECT_NEAR(a.grafico.front().segundo, -5.6, 1e-9);
    EXPECT_EQ(a.grafico.front().alturaPies, 56.0);
    EXPECT_LE(a.grafico.back().segundo, 3.0);
    EXPECT_GT(a.grafico.back().segundo, 2.9);
}

TEST(Aterrizaje, TheReadingsAreCompleteTenSecondsAfterTheContactBelowThirtyKnotsOrAfterNinetySeconds) {
    struct Caso {
        double segundo;
        std::optional<double> gs;
        bool completas;
    };
    const Caso casos[] = {
        {9.9, 20.0, false},  {10.0, 20.0, true}, {10.0, 30.0, false},
        {45.0, 35.0, false}, {90.0, 80.0, true}, {10.0, std::nullopt, true},
    };
    for (const Caso& caso : casos) {
        std::vector<LecturaToma> lecturas(3);
        lecturas[0].alturaPies = 5.0;
        lecturas[1].segundo = 0.5;
        lecturas[1].enTierra = true;
        lecturas[2].segundo = 0.5 + caso.segundo;
        lecturas[2].enTierra = true;
        lecturas[2].gsNudos = caso.gs;
        EXPECT_EQ(lecturasCompletas(lecturas), caso.completas) << caso.segundo << " s";
    }
}

TEST(Aterrizaje, TheWindSplitsIntoHeadwindAndCrosswindAgainstTheHeading) {
    // 8 kt from 100 deg on 124: from the left, mostly ahead; 20 kt from 300: behind, a little from the right.
    const ComponentesVientoToma izquierda = descomponerViento(100.0, 8.0, 124.0);
    EXPECT_NEAR(izquierda.cara, 7.308, 0.001);
    EXPECT_NEAR(izquierda.cruzado, -3.254, 0.001);
    const ComponentesVientoToma cola = descomponerViento(300.0, 20.0, 124.0);
    EXPECT_NEAR(cola.cara, -19.951, 0.001);
    EXPECT_NEAR(cola.cruzado, 1.395, 0.001);
    const ComponentesVientoToma norte = descomponerViento(10.0, 10.0, 350.0);
    EXPECT_NEAR(norte.cruzado, 3.420, 0.001);
}

}  // namespace
