// The program's one random generator (user id, dialog names).
#pragma once

namespace quilo {

// Seeds the generator from the clock.
void Randomize();
// A number from 0 to range - 1; 0 when range is not positive.
int Random(int range);

}  // namespace quilo
