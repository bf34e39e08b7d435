#pragma once
// The touchdown decision: from the vertical speed at the contact to the rate measured and the rate reported.

#include <cstdint>
#include <functional>
#include <string>

// Below this height above ground (ft) the wheels touch; above it the aircraft is in the air.
inline constexpr std::int64_t kSueloFt = 2;

// Short final as the once-a-second display loop sees it, from its latest sample's height (ft) and vertical speed
// (fpm): below 50 ft; or coming down below 50 ft by its next pass (within 1.5 s at that vertical speed), or descending
// below 100 ft (a vertical speed that lags the height), so that the touchdown watcher is reading before the aircraft
// passes 50 ft.
bool enFinalCorta(std::int64_t aglFt, std::int64_t vsFpm);

struct ResultadoToma {
    std::int64_t TomaReal;  // fpm, always negative
    std::int64_t RToma;     // fpm, what the airline receives
    bool TomaVIP;
};

// vsContacto in fpm; 0 or more is taken as -10. A privileged pilot's rate of -200 or harder is reported as
// an odd rate from -95 to -11 drawn by azar (given the number of choices, returns an index below it).
ResultadoToma decidirToma(std::int64_t vsContacto, const std::string& userID, const std::function<int(int)>& azar);

// A uniform draw in [0, n) from the process's random source.
int azarUniforme(int n);
