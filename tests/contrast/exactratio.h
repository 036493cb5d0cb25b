#pragma once

// A reference for the WCAG ratio's hundredths worked in whole numbers only, with no
// floating point in any decision, to hold the library's answer against.
//
// Every linear light is scaled by M = 16473 x 2^86. The straight codes 0 to 10 (linear
// light 5 x code / 16473) and 255 (1) are then whole numbers; every other code's scaled
// linear light ((40 code + 561) / 10761)^2.4 x M lies between two neighbouring whole
// numbers t and t + 1, t found with big whole numbers from
// t^5 x 10761^12 <= (40 code + 561)^12 x M^5. With the weights and 0.05 in
// ten-thousandths, 100 (L1 + 0.05) - h (L2 + 0.05) is then known within an interval of a
// few thousand units of 1 / (10000 M), about 1e-27; a channel both colours share is
// taken once, so that a tie (equal colours, black on white) is an interval of width 0.

#include "contrast/srgb8.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace exactratio {

__extension__ using Int = __int128;

namespace detail {

// Little-endian base 2^32.
using Big = std::vector<std::uint32_t>;

inline Big big(unsigned long long v)
{
    Big b;
    for (; v; v >>= 32)
        b.push_back(std::uint32_t(v));
    return b;
}

inline Big times(const Big &x, const Big &y)
{
    Big r(x.size() + y.size(), 0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < y.size(); ++j) {
            const std::uint64_t t = std::uint64_t(x[i]) * y[j] + r[i + j] + carry;
            r[i + j] = std::uint32_t(t);
            carry = t >> 32;
        }
        r[i + y.size()] = std::uint32_t(carry);
    }
    while (!r.empty() && r.back() == 0)
        r.pop_back();
    return r;
}

inline Big power(const Big &x, int n)
{
    Big r = big(1);
    for (int i = 0; i < n; ++i)
        r = times(r, x);
    return r;
}

inline int compare(const Big &x, const Big &y)
{
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    for (std::size_t i = x.size(); i-- > 0;) {
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

inline Big fromInt(Int v)
{
    Big b;
    for (; v > 0; v >>= 32)
        b.push_back(std::uint32_t(v));
    return b;
}

} // namespace detail

constexpr int ScaleBits = 86;
constexpr Int StraightDenominator = 16473;
constexpr Int Scale = StraightDenominator << ScaleBits;
constexpr Int Weights[3] = {2126, 7152, 722};
constexpr Int Flare = 500;

// The scaled linear light of a code: exact for the rational ones, else [t, t + 1].
struct Linear
{
    Int low = 0;
    Int high = 0;
};

inline const std::array<Linear, 256> &linearTable()
{
    static const std::array<Linear, 256> table = [] {
        using namespace detail;
        std::array<Linear, 256> t{};
        const Big scale5 = power(fromInt(Scale), 5);
        const Big denominator12 = power(big(10761), 12);
        for (int code = 0; code < 256; ++code) {
            if (code <= 10 || code == 255) {
                const Int v = code == 255 ? Scale : 5 * code * (Int(1) << ScaleBits);
                t[code] = {v, v};
                continue;
            }
            const Big right = times(power(big(40ULL * code + 561), 12), scale5);
            // The largest whole number whose fifth power, times 10761^12, is at most right.
            Int below = 0, above = Scale + 1;
            while (above - below > 1) {
                const Int middle = below + (above - below) / 2;
                if (compare(times(power(fromInt(middle), 5), denominator12), right) <= 0)
                    below = middle;
                else
                    above = middle;
            }
            t[code] = {below, below + 1};
        }
        return t;
    }();
    return table;
}

// 100 (L1 + 0.05) - h (L2 + 0.05), times 10000 M, as an interval.
inline std::pair<Int, Int> difference(contrast::Srgb8 lighter, contrast::Srgb8 darker, int h)
{
    const auto &table = linearTable();
    const int a[3] = {lighter.red, lighter.green, lighter.blue};
    const int b[3] = {darker.red, darker.green, darker.blue};
    Int low = (100 - h) * Flare * Scale, high = low;
    for (int c = 0; c < 3; ++c) {
        const Linear la = table[a[c]], lb = table[b[c]];
        if (a[c] == b[c]) {
            const Int k = (100 - h) * Weights[c];
            low += k * (k >= 0 ? la.low : la.high);
            high += k * (k >= 0 ? la.high : la.low);
        } else {
            low += 100 * Weights[c] * la.low - h * Weights[c] * lb.high;
            high += 100 * Weights[c] * la.high - h * Weights[c] * lb.low;
        }
    }
    return {low, high};
}

// The sign of the difference, or nothing where the interval cannot tell.
inline std::optional<int> sign(contrast::Srgb8 lighter, contrast::Srgb8 darker, int h)
{
    const auto [low, high] = difference(lighter, darker, h);
    if (low > 0)
        return 1;
    if (high < 0)
        return -1;
    if (low == 0 && high == 0)
        return 0;
    return std::nullopt;
}

// floor(100 x the exact ratio), or nothing where the reference cannot decide. The double
// ratio only gives the first guess; each step from it is decided by sign().
inline std::optional<int> hundredths(contrast::Srgb8 a, contrast::Srgb8 b, double ratioGuess)
{
    const std::optional<int> order = sign(a, b, 100);
    if (!order)
        return std::nullopt;
    if (*order == 0)
        return 100;
    if (*order < 0)
        std::swap(a, b);
    int h = int(std::floor(ratioGuess * 100));
    for (;;) {
        const std::optional<int> up = sign(a, b, h + 1);
        if (!up)
            return std::nullopt;
        if (*up < 0)
            break;
        ++h;
    }
    for (;;) {
        const std::optional<int> here = sign(a, b, h);
        if (!here)
            return std::nullopt;
        if (*here >= 0)
            break;
        --h;
    }
    return h;
}

} // namespace exactratio
