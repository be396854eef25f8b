/*
 * Turns a solar mass and a speed, given as a fraction of light speed, into caption texts and into
 * the points and bars of the curvature drawing. No function here keeps state, so the same inputs
 * give the same result. Mass and speed pass through finiteOr before use, which keeps a NaN out of
 * both the texts and the shapes. The readout and the train clock share lorentzFactor, so the
 * number shown and the bar drawn agree.
 */
#include "relativity_math.h"

#include <algorithm>
#include <cmath>

#include "model/l10n.h"
#include "studio_format.h"

namespace zorv::relativity {
namespace {

struct Texts {
    const char* massES = "Masa solar: ";
    const char* massEN = "Solar mass: ";
    const char* massUnit = " M\u2609";
    const char* speedES = "Velocidad tren: ";
    const char* speedEN = "Train speed: ";
    const char* speedUnit = "% c";
    const char* gammaLabel = "\u03b3 = ";
    // The leading x closes the gamma value as a factor, so the readout joins both halves without a
    // separator of its own.
    const char* thetaLabel = "x \u00b7 \u03b8 = ";
    const char* arcSeconds = "\u2033";
};
constexpr Texts kTexts;

// A value written from outside the sliders (a clip, a test) may be anything; the
// drawing and the texts then show the neutral value instead of NaN.
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// Moves each base point down by a Gaussian of its distance from (cx, cy) and leaves x alone. A
// point at the centre sinks by the full wellDepth; one whose squared distance is 0.9 * r2 sinks by
// about 37 per cent of it.
std::vector<Point> displacedLine(int count, double wellDepth, double cx, double cy, double r2,
                                 auto&& basePoint) {
    std::vector<Point> line;
    line.reserve(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        const Point base = basePoint(j);
        const double dx = base.x - cx;
        const double dy = base.y - cy;
        line.push_back({base.x, base.y + wellDepth * std::exp(-(dx * dx + dy * dy) / (0.9 * r2))});
    }
    return line;
}

}  // namespace

double lorentzFactor(double velocityFraction) {
    const double beta = finiteOr(velocityFraction, 0.0);
    // The floor of 0.05 takes over once beta exceeds about 0.975. The slider's maximum of 0.92
    // leaves 0.1536 under the root and gives about 2.55, so slider values stay on the exact
    // formula.
    return 1.0 / std::sqrt(std::max(1.0 - beta * beta, 0.05));
}

double lightDeflection(double solarMass) { return finiteOr(solarMass, 0.0) * 1.75; }

std::string readoutText(double solarMass, double velocityFraction) {
    return std::string(kTexts.gammaLabel) + formatTwoDecimals(lorentzFactor(velocityFraction)) +
           kTexts.thetaLabel + formatTwoDecimals(lightDeflection(solarMass)) + kTexts.arcSeconds;
}

std::string massCaption(double solarMass, AppLanguage language) {
    return L10n::s(kTexts.massES, kTexts.massEN, language) +
           formatOneDecimal(finiteOr(solarMass, 0.0)) + kTexts.massUnit;
}

std::string speedCaption(double velocityFraction, AppLanguage language) {
    // Truncated, not rounded: a stored 0.29 is 28.999… per cent and shows 28.
    const double percent = std::trunc(finiteOr(velocityFraction, 0.0) * 100.0);
    // Clamped before the cast because converting a double outside the range of long long is
    // undefined; a product that overflowed to infinity ends at 1e15.
    const auto whole = static_cast<long long>(std::clamp(percent, -1e15, 1e15));
    return L10n::s(kTexts.speedES, kTexts.speedEN, language) + std::to_string(whole) +
           kTexts.speedUnit;
}

CurvatureGeometry curvatureGeometry(double width, double height, double solarMass,
                                    double velocityFraction) {
    const double w = width;
    const double h = height;
    const double mass = finiteOr(solarMass, 0.0);
    const double cx = 0.5 * w;
    const double cy = 0.54 * h;
    const double r = 0.34 * std::min(w, h);
    const double r2 = r * r;
    // Depth grows linearly with mass: 1.6 gives a well of 41.6 units.
    const double depth = 26.0 * mass;

    CurvatureGeometry g;
    g.wellDepth = depth;
    g.horizontalLines.reserve(9);
    for (int i = 0; i <= 8; ++i) {
        // Nine lines from 0.14 h to 0.86 h, 0.09 h apart; the vertical lines span the same band,
        // so the grid closes at its edges.
        const double y = h * (0.14 + i * 0.72 / 8.0);
        g.horizontalLines.push_back(displacedLine(41, depth, cx, cy, r2, [&](int j) {
            return Point{w * j / 40.0, y};
        }));
    }
    g.verticalLines.reserve(15);
    for (int k = 0; k <= 14; ++k) {
        const double x = w * k / 14.0;
        g.verticalLines.push_back(displacedLine(29, depth, cx, cy, r2, [&](int j) {
            return Point{x, h * (0.14 + 0.72 * j / 28.0)};
        }));
    }
    g.lightPath.reserve(49);
    for (int j = 0; j <= 48; ++j) {
        const double t = j / 48.0;
        const double x = w * (0.04 + 0.92 * t);
        const double dx = x - cx;
        // Two effects add up: a dip centred on the mass and a drift that grows along the path. At
        // mass 1.6 the drift alone leaves the right end 22.4 units lower.
        g.lightPath.push_back(
            {x, 0.24 * h + 18.0 * mass * std::exp(-(dx * dx) / (1.1 * r2)) + 14.0 * mass * t});
    }
    g.massRadius = 6.0 * mass + 14.0;
    g.massCentre = {cx, cy + 0.35 * depth};

    const double restWidth = 0.34 * w;
    const double trainWidth = restWidth / lorentzFactor(velocityFraction);
    g.restClock = {14.0, h - 18.0, restWidth, 6.0, 3.0};
    // Anchored by its right edge, so a faster train shortens from the left. With w = 300 and speed
    // 0.65, the rest width of 102 shrinks to about 77.5.
    g.trainClock = {w - 14.0 - trainWidth, h - 18.0, trainWidth, 6.0, 3.0};
    return g;
}

}  // namespace zorv::relativity
