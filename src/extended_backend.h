// What a back end of the extended-precision arithmetic provides the share
// computation (share_computation.h): the x87 80-bit format's values, each
// operation rounded once to nearest even to a 64-bit significand within
// the format's exponent range, with its subnormals, infinities and NaN.
// The computation requires ExtendedBackend; the optional steps below, where
// a back end has them, replace a slower way to the same result.
#pragma once

#include <concepts>
#include <cstddef>

namespace kestrion {

// Required:
// - E(float), E(double): the value widened, exactly;
// - a + b, a - b, a * b, a / b: each rounded once;
// - a >= b, a <= b: false where either is a NaN;
// - a.to_float(), a.to_double(): rounded once, to nearest even, with the
//   IEEE format's subnormals and its overflow to infinity.
// (clang-format 14 takes `a * b` in a requirement for a declaration.)
// clang-format off
template <class E>
concept ExtendedBackend = std::copy_constructible<E> && requires(const E a, const E b, float f, double d) {
    E(f);
    E(d);
    { a + b } -> std::same_as<E>;
    { a - b } -> std::same_as<E>;
    { a * b } -> std::same_as<E>;
    { a / b } -> std::same_as<E>;
    { a >= b } -> std::convertible_to<bool>;
    { a <= b } -> std::convertible_to<bool>;
    { a.to_float() } -> std::same_as<float>;
    { a.to_double() } -> std::same_as<double>;
};
// clang-format on

// Optional: a.store(field), for a float or a double field: stores
// a.to_float() (or a.to_double()) there and returns the stored value
// widened back, as E(field) would, in one step.
template <class E>
concept HasStoreStep = requires(const E a, float& f, double& d) {
    { a.store(f) } -> std::same_as<E>;
    { a.store(d) } -> std::same_as<E>;
};

// Optional: a.split_to_doubles(hi, lo): hi = a.to_double() and
// lo = (a - E(hi)).to_double(), at once, returning true; or false, setting
// neither, for a value it leaves to that subtraction.
template <class E>
concept HasSplitStep = requires(const E a, double& hi, double& lo) {
    { a.split_to_doubles(hi, lo) } -> std::same_as<bool>;
};

// Optional: E::Constant, how the back end holds a constant of the
// computation, made as E::Constant{high, low} from the two doubles whose
// exact sum it is, and E(constant), that sum; without it a constant is held
// as E(high) + E(low).
template <class E>
concept HasOwnConstant = requires(const typename E::Constant c) {
    E(c);
};

// Optional: E::kCyclesTogether, how many cycles' computations to run side
// by side (share_computation.h): more than one where each step waits on
// the one before it, so that independent chains overlap; without it, one.
template <class E>
constexpr size_t cycles_together() {
    if constexpr (requires { E::kCyclesTogether; }) {
        return E::kCyclesTogether;
    } else {
        return 1;
    }
}

}  // namespace kestrion
