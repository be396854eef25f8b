#pragma once

#include <string>
#include <vector>

#include "model/app_language.h"

namespace zorv::relativity {

// The simulator's slider ranges.
inline constexpr double kMinimumSolarMass = 0.3;
inline constexpr double kMaximumSolarMass = 3.5;
inline constexpr double kMinimumTrainVelocity = 0.0;
inline constexpr double kMaximumTrainVelocity = 0.92;

// γ = 1 / √max(1 − β², 0.05): never a division by zero, at most 1/√0.05.
double lorentzFactor(double velocityFraction);
// θ in seconds of arc: mass × 1.75.
double lightDeflection(double solarMass);

// "γ = 1.32x · θ = 2.80″": two decimals with a point whatever the locale.
std::string readoutText(double solarMass, double velocityFraction);
// "Masa solar: 1.6 M☉" / "Solar mass: 1.6 M☉".
std::string massCaption(double solarMass, AppLanguage language);
// "Velocidad tren: 65% c" / "Train speed: 65% c"; β × 100 truncated toward zero.
std::string speedCaption(double velocityFraction, AppLanguage language);

struct Point {
    double x = 0;
    double y = 0;
};

struct Bar {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double radius = 0;
};

// Everything the curvature drawing strokes and fills, in drawing order, for a surface of
// W×H with y growing downward. The painter only draws it.
struct CurvatureGeometry {
    std::vector<std::vector<Point>> horizontalLines;  // 9 lines of 41 points
    std::vector<std::vector<Point>> verticalLines;    // 15 lines of 29 points
    std::vector<Point> lightPath;                     // 49 points
    Point massCentre;
    double massRadius = 0;
    double wellDepth = 0;
    Bar restClock;   // emerald
    Bar trainClock;  // gold, shorter by γ
};

CurvatureGeometry curvatureGeometry(double width, double height, double solarMass,
                                    double velocityFraction);

}  // namespace zorv::relativity
