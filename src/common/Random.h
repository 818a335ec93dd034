#pragma once

#include <cstdint>

namespace tesselux {

class Clock;

// The program-wide pseudo-random generator. All random choices of the
// program draw from it, so a test that fixes the seed fixes every choice.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t seed = 0) { Seed(seed); }

    void Seed(std::uint32_t seed);
    // Uniform integer 0 .. n-1; 0 when n is 0 or negative.
    int Random(int n);
    // Uniform real in [0, 1).
    double RandomReal();

private:
    std::uint32_t Next();
    std::uint64_t state_ = 0;
};

// The one generator the whole program shares.
RandomGenerator& ProgramRandom();

// Shorthands over the shared generator.
inline int Random(int n) { return ProgramRandom().Random(n); }
// Reseeds the shared generator from the clock.
void Randomize(const Clock& clock);

}  // namespace tesselux
