#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "flight/aterrizaje.h"
#include "flight/vigia_toma.h"

namespace {

// The watcher's readings of a replayed landing, 30 a second as X-Plane serves them at 30 fps.
struct Lecturas {
    std::vector<LecturaToma> lecturas;
    double segundo = 0.0, altura = 60.0, vs = -600.0, gs = 130.0;
    bool conFlag = true;  // X-Plane serves onground_any

    LecturaToma lectura(bool enTierra) const {
        LecturaToma l;
        l.segundo = segundo;
        l.alturaPies = enTierra ? 0.0 : altura;
        l.vsFpm = vs;
        l.gsNudos = gs;
        if (conFlag) l.enTierra = enTierra;
        return l;
    }
    // Down at vs (fpm) to `hasta` ft.
    Lecturas& descender(double hasta, double vsFpm) {
        vs = vsFpm;
        while (altura + vs / 60.0 / 30.0 > hasta) {
            segundo += 1.0 / 30;
            altura += vs / 60.0 / 30.0;
            lecturas.push_back(lectura(false));
        }
        return *this;
    }
    // Held between 1.2 and 2 ft, never touching, for s seconds.
    Lecturas& flotar(double s) {
        vs = -5;
        for (double t = 0; t < s; t += 1.0 / 30) {
            segundo += 1.0 / 30;
            altura = 1.6 + 0.4 * ((static_cast<int>(t * 2) % 2) ? 1 : -1);
            lecturas.push_back(lectura(false));
        }
        return *this;
    }
    // On the ground for s seconds, the ground speed falling by `frena` kt a second. The gear has already taken some of
    // the descent when X-Plane first says the aircraft is on the ground.
    Lecturas& rodar(double s, double frena = 6.0) {
        altura = 0;
        vs *= 0.6;
        for (double t = 0; t < s; t += 1.0 / 30) {
            segundo += 1.0 / 30;
            lecturas.push_back(lectura(true));
            vs = 0;
            gs = std::max(0.0, gs - frena / 30);
        }
        return *this;
    }
    Lecturas& subir(double hasta) {
        vs = 1500;
        while (altura < hasta) {
            segundo += 1.0 / 30;
            altura += vs / 60.0 / 30.0;
            lecturas.push_back(lectura(false));
        }
        return *this;
    }
    Lecturas& hueco(double s) {
        segundo += s;
        return *this;
    }
};

struct Sucesos {
    std::vector<SucesoVigia> sucesos;
    std::vector<double> momentos;  // s of the reading that decided each
    VigiaToma vigia;
    std::optional<LecturaToma> contacto, suelo, toque;  // the rate's reading, the first on the ground
};

Sucesos decidir(const std::vector<LecturaToma>& lecturas) {
    Sucesos r;
    for (const LecturaToma& l : lecturas) {
        const SucesoVigia s = anotarLectura(r.vigia, l);
        if (s == SucesoVigia::Ninguno) continue;
        r.sucesos.push_back(s);
        r.momentos.push_back(l.segundo);
        if (s == SucesoVigia::Contacto) {
            r.contacto = lecturaDeLaToma(r.vigia);
            r.suelo = r.vigia.lecturas[r.vigia.contacto];
        }
        if (s == SucesoVigia::ToqueYDespegue) r.toque = r.vigia.toque;
    }
    return r;
}

using S = SucesoVigia;

TEST(VigiaToma, AnHonestLandingIsSeenAtItsContactAndSettlesBelow30KnotsOrAfter10s) {
    Lecturas l;
    l.descender(10, -600).descender(0.5, -180).rodar(25, 12);
    const Sucesos r = decidir(l.lecturas);
    EXPECT_EQ(r.sucesos, (std::vector<S>{S::Contacto, S::Asentada}));
    ASSERT_TRUE(r.contacto);
    EXPECT_EQ(r.contacto->vsFpm, -180);
    // 130 kt falling 12 kt a second: below 30 kt after about 8.3 s on the ground, before 10 s.
    EXPECT_NEAR(r.momentos[1] - r.suelo->segundo, 8.3, 0.1);
    // The card sees the same contact, and its 0 ft row is the rate's reading.
    const Aterrizaje card = analizarAterrizaje(r.vigia.lecturas);
    EXPECT_EQ(card.segundoContacto, r.suelo->segundo);
    EXPECT_EQ(card.aproximacion.back().vsFpm, -180);
}

TEST(VigiaToma, ALongFloatIsNoContactUntilTheWheelsTouch) {
    Lecturas l;
    l.descender(2.5, -400).flotar(20).descender(0.5, -39).rodar(12, 1);
    const Sucesos r = decidir(l.lecturas);
    EXPECT_EQ(r.sucesos, (std::vector<S>{S::Contacto, S::Asentada}));
    EXPECT_EQ(r.contacto->vsFpm, -39);
    // Settled 10 s after the contact: the ground speed never fell below 30 kt.
    EXPECT_NEAR(r.momentos[1] - r.suelo->segundo, 10.0, 0.05);
    EXPECT_EQ(analizarAterrizaje(r.vigia.lecturas).aproximacion.back().vsFpm, -39);
}

TEST(VigiaToma, WithoutOnGroundFromXPlaneAHeightRoundingBelow2FtIsTheGround) {
    Lecturas l;
    l.conFlag = false;
    l.descender(0.5, -250).rodar(20);
    const Sucesos r = decidir(l.lecturas);
    ASSERT_EQ(r.sucesos.at(0), S::Contacto);
    EXPECT_EQ(r.contacto->vsFpm, -250);
}

TEST(VigiaToma, AGapAcrossTheContactOrNoReadingInTheAirIsNoMeasuredLanding) {
    Lecturas conHueco;
    conHueco.descender(8, -500).hueco(0.6).rodar(20);
    Sucesos r = decidir(conHueco.lecturas);
    EXPECT_EQ(r.sucesos, std::vector<S>{S::NoVista});
    ASSERT_TRUE(r.vigia.huecoNoVisto);
    EXPECT_NEAR(*r.vigia.huecoNoVisto, 0.6 + 1.0 / 30, 1e-9);

    // Parked (a reload elsewhere, a restart on the ground): said once, then nothing while it stays there.
    Lecturas aparcado;
    aparcado.gs = 0;
    aparcado.rodar(5);
    r = decidir(aparcado.lecturas);
    EXPECT_EQ(r.sucesos, std::vector<S>{S::NoVista});
    EXPECT_FALSE(r.vigia.huecoNoVisto);

    // A contact right at the limit of the gap is seen.
    Lecturas limite;
    limite.descender(1, -120).hueco(kHuecoMaximoContactoS - 1.0 / 30).rodar(20);
    EXPECT_EQ(decidir(limite.lecturas).sucesos.at(0), S::Contacto);
}

TEST(VigiaToma, ATouchAndGoClosesItsCardAndTheNextLandingIsTheFlights) {
    Lecturas l;
    l.descender(0.5, -350).rodar(4, 0).subir(300);
    l.gs = 125;
    l.altura = 60;
    l.descender(0.5, -150).rodar(25);
    const Sucesos r = decidir(l.lecturas);
    EXPECT_EQ(r.sucesos, (std::vector<S>{S::Contacto, S::ToqueYDespegue, S::Contacto, S::Asentada}));
    EXPECT_EQ(r.toque->vsFpm, -350);
    EXPECT_EQ(r.contacto->vsFpm, -150);
    // The flight's card begins with the second approach.
    EXPECT_GE(r.vigia.lecturas.front().alturaPies, kInicioTarjetaPies);
    EXPECT_GT(r.vigia.lecturas.front().segundo, r.toque->segundo);
}

TEST(VigiaToma, ABounceBelow50FtIsStillTheSameLanding) {
    Lecturas l;
    l.descender(0.5, -400).rodar(0.5, 0).subir(8);
    l.descender(0.5, -60).rodar(20);
    const Sucesos r = decidir(l.lecturas);
    EXPECT_EQ(r.sucesos, (std::vector<S>{S::Contacto, S::Asentada}));
    EXPECT_EQ(r.contacto->vsFpm, -400);
    EXPECT_EQ(analizarAterrizaje(r.vigia.lecturas).rebotes, 1);
}

TEST(VigiaToma, ReadingsTakenPausedOrInAReplayAreNoneOfTheFlights) {
    // A replay of the landing: air to ground, all of it X-Plane's past.
    Lecturas repeticion;
    repeticion.descender(0.5, -200).rodar(5);
    for (LecturaToma& lectura : repeticion.lecturas) lectura.repeticion = true;
    EXPECT_TRUE(decidir(repeticion.lecturas).sucesos.empty());

    // Paused in the flare: no contact is seen across the pause.
    Lecturas pausa;
    pausa.descender(3, -200);
    LecturaToma pausada = pausa.lectura(false);
    pausada.pausa = true;
    pausa.lecturas.push_back(pausada);
    pausa.rodar(10);
    EXPECT_EQ(decidir(pausa.lecturas).sucesos, std::vector<S>{S::NoVista});
}

}  // namespace
