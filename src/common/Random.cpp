#include "common/Random.h"

#include "common/Clock.h"

namespace tesselux {

void RandomGenerator::Seed(std::uint32_t seed) {
    // splitmix64 spreads small seeds over the whole state.
    state_ = seed;
    state_ += 0x9E3779B97F4A7C15ULL;
}

std::uint32_t RandomGenerator::Next() {
    // splitmix64: small, fast, and identical on every platform and library,
    // which std::uniform_int_distribution is not.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z >> 32);
}

int RandomGenerator::Random(int n) {
    if (n <= 0) {
        return 0;
    }
    // Multiply-shift maps 32 random bits onto 0..n-1 without a modulo bias
    // worth mentioning for n far below 2^32.
    return static_cast<int>((static_cast<std::uint64_t>(Next()) * static_cast<std::uint64_t>(n)) >> 32);
}

double RandomGenerator::RandomReal() { return Next() / 4294967296.0; }

RandomGenerator& ProgramRandom() {
    static RandomGenerator generator;
    return generator;
}

void Randomize(const Clock& clock) {
    const auto now = static_cast<std::uint64_t>(clock.NowMs());
    ProgramRandom().Seed(static_cast<std::uint32_t>(now ^ (now >> 32)));
}

}  // namespace tesselux
