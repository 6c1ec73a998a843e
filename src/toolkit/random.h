// The game's random numbers.
#pragma once

#include <cstdint>
#include <functional>

// A uniformly distributed integer from 0 to n - 1.
int Random(int n);
// Seeds the generator from the high-resolution clock.
void Randomize();

// The generator behind Random, every step of it defined here (SplitMix64, and a
// multiply-shift to reach 0..n-1), so that a seed gives the same numbers with
// every compiler and standard library.
class TSeededRandom {
public:
    explicit TSeededRandom(std::uint64_t seed = 0) : state_(seed) {}
    void Seed(std::uint64_t seed) { state_ = seed; }
    std::uint64_t Next64();
    // 0 .. n - 1 for n > 0, else 0.
    int Next(int n);

private:
    std::uint64_t state_;
};

// Tests put a scripted sequence in place of the generator; an empty function
// restores the real one. The source is asked with the same n as Random.
using TRandomSource = std::function<int(int n)>;
void SetRandomSource(TRandomSource source);
