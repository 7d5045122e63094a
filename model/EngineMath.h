// The engine's angle constants. The program works with π written as 3.1415926535 wherever it turns
// degrees into radians or back: results, stored angles and the tests' hand calculations depend on
// that exact value, so every engine file takes it from here instead of M_PI or std::numbers::pi.
#pragma once

constexpr double kPi = 3.1415926535;

constexpr double DegToRad(double deg) { return deg * kPi / 180.0; }
constexpr double RadToDeg(double rad) { return rad * 180.0 / kPi; }
