// The built-in functions' own state: the generator behind Random.
#pragma once

#include <cstdint>

namespace quilo {

// The generator is seeded once at start-up; tests seed it to repeat a sequence.
void SeedRandomGenerator(uint32_t seed);

}  // namespace quilo
