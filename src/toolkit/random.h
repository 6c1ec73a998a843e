// The game's random numbers.
#pragma once

#include <functional>

// A uniformly distributed integer from 0 to n - 1.
int Random(int n);
// Seeds the generator from the high-resolution clock.
void Randomize();

// Tests put a scripted sequence in place of the generator; an empty function
// restores the real one. The source is asked with the same n as Random.
using TRandomSource = std::function<int(int n)>;
void SetRandomSource(TRandomSource source);
