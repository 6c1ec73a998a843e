// Random(n) and Randomize, with a seam for tests to script the numbers.
#include "random.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace {

TSeededRandom& Generator()
{
    static TSeededRandom generator;
    return generator;
}

TRandomSource& Source()
{
    static TRandomSource source;
    return source;
}

}  // namespace

std::uint64_t TSeededRandom::Next64()
{
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int TSeededRandom::Next(int n)
{
    if (n <= 0) return 0;
    // The top 32 bits scaled to n: uniform enough for n far below 2^32.
    return int(((Next64() >> 32) * std::uint64_t(n)) >> 32);
}

int Random(int n)
{
    if (n <= 0) return 0;
    if (TRandomSource& source = Source()) {
        const int value = source(n);
        // A script that does not fit the question is a broken test, not a number.
        if (value < 0 || value >= n)
            throw std::out_of_range("scripted random number " + std::to_string(value) + " is not in 0.." +
                                    std::to_string(n - 1));
        return value;
    }
    return Generator().Next(n);
}

void Randomize()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    Generator().Seed(static_cast<std::uint64_t>(ticks));
}

void SetRandomSource(TRandomSource source)
{
    Source() = std::move(source);
}
