// Runs a function when a scope is left, by return or by exception.
#pragma once

template <class F>
struct OnExit {
    F f;
    ~OnExit() { f(); }
};
template <class F>
OnExit(F) -> OnExit<F>;
