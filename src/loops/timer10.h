#pragma once
// The progress cycle: every ten seconds, advance the distance flown, send the live report and save the
// status file.

#include <chrono>

inline constexpr std::chrono::milliseconds kPeriodoTimer10{10000};

enum class FinCiclo { Seguir, Terminar };

// One cycle without its wait; Terminar when a stop flag is set. A failure is logged as
// "Error en timer10 - main linea 187" and the cycle ends normally.
FinCiclo cicloTimer10();

// The loop: the first cycle at once, then one every `periodo` until a stop flag ends it.
void timer10(std::chrono::milliseconds periodo = kPeriodoTimer10);
