// Degree arithmetic of the airfield data. The factors take pi as
// 3.1415926535, as the program has always done, so that stored distances
// and the nearest-airfield radius come out as they always have.
//
// The core's degree helpers (IsZero, SinDeg, CosDeg, AcosDeg) compute the
// same; these stay private to this folder until the two are joined.
#pragma once

#include <cmath>

namespace afd
{
constexpr double kDegToRad = 0.017453292519444445;
constexpr double kRadToDeg = 57.29577951471995;
constexpr double kEpsilon = 2.220446049250313e-16;

inline bool IsZero(double x) { return x > -kEpsilon && x < kEpsilon; }
inline double SinDeg(double x) { return std::sin(x * kDegToRad); }
inline double CosDeg(double x) { return std::cos(x * kDegToRad); }
inline double AcosDeg(double x) { return std::acos(x) * kRadToDeg; }
}
