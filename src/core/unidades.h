#pragma once
// Units the program converts between, and the Earth's coordinate bounds. The factors are the ones the airline's
// figures have always been worked out with: feet per metre and knots per metre per second rounded, the foot
// exact.

inline constexpr double kPiesPorMetro = 3.28084;
inline constexpr double kMetrosPorPie = 0.3048;
inline constexpr double kNudosPorMetroSegundo = 1.94384;
inline constexpr double kRadianesPorGrado = 3.14159265358979323846 / 180.0;

inline constexpr double kLatitudMaximaGrados = 90.0;
inline constexpr double kLongitudMaximaGrados = 180.0;
