#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "loops/pagina_inicio.h"

namespace {

using Tipo = CambioWidget::Tipo;

// A record as a display pass copies it: a sample in climb, no touchdown yet.
Variables registro() {
    Variables v;
    v.valoresStatus = std::vector<std::string>(17, "0");
    v.Viento = "270/20";
    v.MSL = 12000;
    v.QNH = "29.92";
    v.QNHhpa = "1013";
    v.MACH = ".5";
    return v;
}

Cambios cambiosDe(const Variables& v) {
    Cambios cambios;
    cambiosPaginaInicio(v, "Ascenso", 37, cambios);
    return cambios;
}

// The last change of that kind for the control, if any.
std::optional<std::string> texto(const Cambios& cambios, Control control) {
    std::optional<std::string> resultado;
    for (const CambioWidget& c : cambios)
        if (c.control == control && c.tipo == Tipo::Texto) resultado = c.texto;
    return resultado;
}

std::optional<bool> visible(const Cambios& cambios, Control control) {
    std::optional<bool> resultado;
    for (const CambioWidget& c : cambios)
        if (c.control == control && (c.tipo == Tipo::Mostrar || c.tipo == Tipo::Ocultar))
            resultado = c.tipo == Tipo::Mostrar;
    return resultado;
}

TEST(PaginaInicio, LabelTextsFromTheCopyOfTheRecord) {
    struct Caso {
        const char* nombre;
        void (*preparar)(Variables&);
        Control control;
        const char* esperado;
    };
    const Caso casos[] = {
        {"status de la pasada", [](Variables&) {}, Control::lbl_status, "Ascenso"},
        {"porcentaje", [](Variables&) {}, Control::label_Porcentaje, "37%"},
        {"recorridas redondea a par", [](Variables& v) { v.valoresStatus[15] = "152.5"; }, Control::lbl_distRe,
         "M. Recorridas: 152"},
        {"recorridas", [](Variables& v) { v.valoresStatus[15] = "153.5"; }, Control::lbl_distRe, "M. Recorridas: 154"},
        {"destino", [](Variables& v) { v.DistanciaDestino = 148; }, Control::lbl_distD, "M. Destino: 148"},
        {"combustible", [](Variables& v) { v.FOB = 5321; }, Control::lbl_FOB, "FOB: 5321 Kg."},
        {"motor 3", [](Variables& v) { v.Motor3 = 1800; }, Control::lbl_motor_3, "Motor 3: 1800 K/h"},
        {"presión", [](Variables&) {}, Control::lbl_QNH, "QNH: 1013/29.92"},
        {"VS negativa", [](Variables& v) { v.VS = -750; }, Control::lbl_VS, "VS: -750"},
        {"toma real", [](Variables& v) { v.TomaVIP = true, v.TomaReal = -250; }, Control::lbl_Toma_VIP,
         "Toma real:-250"},
    };
    for (const Caso& caso : casos) {
        Variables v = registro();
        caso.preparar(v);
        EXPECT_EQ(texto(cambiosDe(v), caso.control), std::optional<std::string>(caso.esperado)) << caso.nombre;
    }
}

TEST(PaginaInicio, EnginesWithoutFlowKeepTheirLabel) {
    Variables v = registro();
    v.Motor1 = 1800;
    v.Motor2 = -5;
    const Cambios cambios = cambiosDe(v);
    EXPECT_TRUE(texto(cambios, Control::lbl_motor_1));
    for (Control motor : {Control::lbl_motor_2, Control::lbl_motor_3, Control::lbl_motor_4})
        EXPECT_FALSE(texto(cambios, motor)) << nombreControl(motor);
}

TEST(PaginaInicio, WhatHidesAndShows) {
    struct Caso {
        void (*preparar)(Variables&);
        Control control;
        bool visible;
    };
    const Caso casos[] = {
        {[](Variables& v) { v.MSL = 20000; }, Control::lbl_QNH, true},
        {[](Variables& v) { v.MSL = 20001; }, Control::lbl_QNH, false},
        {[](Variables& v) { v.Descenso = "1"; }, Control::btn_crucero, false},
        {[](Variables& v) { v.Descenso = "1"; }, Control::label_Crucero, false},
        {[](Variables& v) { v.Descenso = "x"; }, Control::lbl_crucero, true},
        {[](Variables& v) { v.Descenso = "0"; }, Control::btn_crucero, true},
        {[](Variables&) {}, Control::lbl_Toma_VIP, false},
        {[](Variables& v) { v.TomaVIP = true; }, Control::lbl_Toma_VIP, true},
    };
    for (const Caso& caso : casos) {
        Variables v = registro();
        caso.preparar(v);
        EXPECT_EQ(visible(cambiosDe(v), caso.control), std::optional<bool>(caso.visible))
            << nombreControl(caso.control);
    }
}

TEST(PaginaInicio, ADistanceFlownThatIsNotANumberEndsTheRefreshKeepingWhatCameBefore) {
    Variables v = registro();
    v.valoresStatus[15] = "x";
    Cambios cambios;
    EXPECT_THROW(cambiosPaginaInicio(v, "Crucero", 50, cambios), std::invalid_argument);
    ASSERT_FALSE(cambios.empty());
    EXPECT_EQ(cambios.back(), cambioTexto(Control::lbl_status, "Crucero"));
}

}  // namespace
