// Random(n) and Randomize, with a seam for tests to script the numbers.
#include "random.h"

#include <chrono>
#include <random>
#include <stdexcept>
#include <string>

namespace {

std::mt19937& Generator()
{
    static std::mt19937 generator;
    return generator;
}

TRandomSource& Source()
{
    static TRandomSource source;
    return source;
}

}  // namespace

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
    return std::uniform_int_distribution<int>(0, n - 1)(Generator());
}

void Randomize()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    Generator().seed(static_cast<std::mt19937::result_type>(ticks ^ (ticks >> 32)));
}

void SetRandomSource(TRandomSource source)
{
    Source() = std::move(source);
}
