#pragma once
// The wall clock as the shared record keeps its moments: UTC milliseconds since 1970.

#include <cstdint>

std::int64_t ahoraUtcMs();
