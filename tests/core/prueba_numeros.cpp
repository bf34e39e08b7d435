#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "core/numeros.h"

namespace {

struct CasoTexto {
    double valor;
    const char* texto;
};

TEST(TextoReal, ShortestRoundTripDigitsInFixedOrExponentForm) {
    const CasoTexto casos[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {35000.0, "35000.0"},
        {100000.0, "100000.0"},
        {0.0005, "0.0005"},
        {0.0001, "0.0001"},
        {40.4719, "40.4719"},
        {-3.5626, "-3.5626"},
        {29.92, "29.92"},
        {30.0, "30.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1000000000000000.0, "1000000000000000.0"},
        {1e-05, "1e-05"},
        {2.5e-07, "2.5e-07"},
        {1e+16, "1e+16"},
        {-1.5e+300, "-1.5e+300"},
        {123456.789, "123456.789"},
        {0.785, "0.785"},
    };
    for (const auto& caso : casos) EXPECT_EQ(textoReal(caso.valor), caso.texto) << caso.texto;
}

TEST(TextoEntero, DigitsWithMinusWhenNegative) {
    EXPECT_EQ(textoEntero(0), "0");
    EXPECT_EQ(textoEntero(-750), "-750");
    EXPECT_EQ(textoEntero(1013), "1013");
    EXPECT_EQ(textoEntero(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(Redondeo, WholeNumbersTieToEven) {
    const std::pair<double, std::int64_t> casos[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},     {-0.5, 0},
                                                     {-1.5, -2}, {0.505, 1}, {0.48596, 0}, {10080.0, 10080}};
    for (const auto& [valor, esperado] : casos) EXPECT_EQ(redondearEntero(valor), esperado) << valor;
}

TEST(Redondeo, NonFiniteOrOutOfRangeIsAFailure) {
    EXPECT_THROW(redondearEntero(std::nan("")), std::invalid_argument);
    EXPECT_THROW(redondearEntero(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(redondearEntero(1e19), std::out_of_range);
    EXPECT_THROW(redondearDecimales(std::nan(""), 2), std::invalid_argument);
}

TEST(TextoFijo, NDecimalsTiesToEvenOnTheExactBinaryValue) {
    const struct {
        double valor;
        int decimales;
        const char* texto;
    } casos[] = {
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {2.675, 2, "2.67"},
        {0.05, 1, "0.1"},
        {-0.4, 0, "-0"},
        {40.48103312839996, 8, "40.48103313"},
        {1234567.0, 1, "1234567.0"},
    };
    for (const auto& c : casos) EXPECT_EQ(textoFijo(c.valor, c.decimales), c.texto) << c.valor;
    EXPECT_THROW(textoFijo(std::nan(""), 1), std::invalid_argument);
}

TEST(Redondeo, DecimalsOnTheExactBinaryValue) {
    EXPECT_EQ(redondearDecimales(2.675, 2), 2.67);  // binary value lies just below 2.675
    EXPECT_EQ(redondearDecimales(0.125, 2), 0.12);  // exact tie goes to even
    EXPECT_EQ(redondearDecimales(0.375, 2), 0.38);
    EXPECT_EQ(redondearDecimales(29.921, 2), 29.92);
    EXPECT_EQ(redondearDecimales(60.05744, 4), 60.0574);
    EXPECT_EQ(textoReal(redondearDecimales(0.7853, 3)), "0.785");
}

TEST(LeerEntero, SignAndSurroundingWhiteSpaceOnly) {
    EXPECT_EQ(leerEntero("+7"), 7);
    EXPECT_EQ(leerEntero(" 7 "), 7);
    EXPECT_EQ(leerEntero("-35000"), -35000);
    EXPECT_EQ(leerEntero("\t42\n"), 42);
    for (const char* texto : {"7.0", "7a", "", " ", "inf", "nan", "+", "--7", "+-7", "1e3", "0x10", "7 7"}) {
        EXPECT_FALSE(esEntero(texto)) << '"' << texto << '"';
        EXPECT_THROW(leerEntero(texto), std::exception) << '"' << texto << '"';
    }
    EXPECT_THROW(leerEntero("99999999999999999999"), std::out_of_range);
}

TEST(LeerReal, DecimalAndExponentFormsAreNumbersNonFiniteAreNot) {
    EXPECT_EQ(leerReal("40.5"), 40.5);
    EXPECT_EQ(leerReal(" -3.2 "), -3.2);
    EXPECT_EQ(leerReal("+1e-05"), 1e-05);
    EXPECT_EQ(leerReal("152.3456"), 152.3456);
    EXPECT_EQ(leerReal("0"), 0.0);
    for (const char* texto : {"", "abc", "inf", "-inf", "nan", "NaN", "1,5", "--1", "+-1", "1e400", "40.5x"})
        EXPECT_THROW(leerReal(texto), std::exception) << '"' << texto << '"';
}

// What a conversion failure says.
template <class Lectura>
std::string mensaje(Lectura lectura) {
    try {
        lectura();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

TEST(LeerNumero, AFailureQuotesTheTextEscapedAndCut) {
    EXPECT_EQ(mensaje([] { leerEntero("-350.0"); }), "\"-350.0\" no es un número entero");
    EXPECT_EQ(mensaje([] { leerReal("x"); }), "\"x\" no es un número");
    EXPECT_EQ(mensaje([] { leerEntero("99999999999999999999"); }), "\"99999999999999999999\" está fuera de rango");
    EXPECT_EQ(mensaje([] { leerReal("\x1b[31m\t1\n"); }), "\"\\x1B[31m\\t1\\n\" no es un número");
    const std::string largo = "1" + std::string(200000, '0') + "x";
    EXPECT_EQ(mensaje([&] { leerEntero(largo); }), "\"1" + std::string(79, '0') + "…\" no es un número entero");
}

TEST(LeerNumero, WithinARangeTheEndsAreIncludedAndOutsideIsOutOfRange) {
    EXPECT_EQ(leerEnteroEntre(" 99999 ", 0, 99999), 99999);
    EXPECT_EQ(leerEnteroEntre("0", 0, 99999), 0);
    EXPECT_EQ(leerRealEntre("-90", -90.0, 90.0), -90.0);
    EXPECT_EQ(mensaje([] { leerEnteroEntre("100000", 0, 99999); }), "\"100000\" está fuera de rango (de 0 a 99999)");
    EXPECT_EQ(mensaje([] { leerEnteroEntre("-9223372036854775809", 0, 99999); }),
              "\"-9223372036854775809\" está fuera de rango (de 0 a 99999)");
    EXPECT_EQ(mensaje([] { leerRealEntre("90.5", -90.0, 90.0); }), "\"90.5\" está fuera de rango (de -90 a 90)");
    EXPECT_EQ(mensaje([] { leerRealEntre("1e400", 0.0, 0.5); }), "\"1e400\" está fuera de rango (de 0 a 0.5)");
    EXPECT_THROW(leerEnteroEntre("7.0", 0, 99999), std::invalid_argument);
    EXPECT_THROW(leerRealEntre("nan", -90.0, 90.0), std::invalid_argument);
}

TEST(TextoReal, ReadsBackToTheSameDouble) {
    for (double valor : {40.4719, -3.5626, 0.1, 1.0 / 3.0, 6372.795477598, 1e-4, 9.999999999999998e15})
        EXPECT_EQ(leerReal(textoReal(valor)), valor) << textoReal(valor);
}

}  // namespace
