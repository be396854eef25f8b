/*
 * Checks the formulas, the texts and the drawing geometry as plain functions, with no widget or
 * application. The expected numbers are worked out by hand for a few masses and speeds, among them
 * the ends of the mass range and speeds outside what the slider gives. The geometry comes back as
 * one value holding grid lines, light path, body and clock bars, so a test computes it once and
 * checks its parts against each other.
 */
#include "relativity_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv::relativity {
namespace {

TEST(RelativityMath, LorentzFactorRisesToItsCeiling) {
    struct Case {
        double beta;
        double gamma;
    };
    // The factor is 1 / √(1 − β²): for 0.65 that is 1 / √0.5775 = 1.3159. It stops rising at β² =
    // 0.95, where 1 / √0.05 = 4.4721, so 0.99 gives that value in place of about 7.09.
    const Case cases[] = {
        {0.0, 1.0},     {0.65, 1.3159}, {0.92, 2.5516}, {std::sqrt(0.95), 4.4721},
        {0.99, 4.4721}, {1.5, 4.4721},  // from outside the slider: still no division by zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beta);
        EXPECT_NEAR(lorentzFactor(c.beta), c.gamma, 5e-5);
    }
    EXPECT_DOUBLE_EQ(lorentzFactor(1.0), 4.472135954999577);
    // NaN falls back to the factor at rest, so it does not spread into what is computed from it.
    EXPECT_DOUBLE_EQ(lorentzFactor(std::nan("")), 1.0);
    EXPECT_DOUBLE_EQ(lightDeflection(1.6), 2.8);
}

TEST(RelativityMath, TextsAtTheStartValuesAndTheTruncatedSpeed) {
    EXPECT_EQ(readoutText(1.6, 0.65), "γ = 1.32x · θ = 2.80″");
    // 6.125 is exact in binary: the tie goes to even, as "%.2f" does.
    EXPECT_EQ(readoutText(3.5, 0.99), "γ = 4.47x · θ = 6.12″");
    EXPECT_EQ(massCaption(1.6, AppLanguage::spanish), "Masa solar: 1.6 M☉");
    EXPECT_EQ(massCaption(1.6, AppLanguage::english), "Solar mass: 1.6 M☉");
    EXPECT_EQ(speedCaption(0.65, AppLanguage::spanish), "Velocidad tren: 65% c");
    EXPECT_EQ(speedCaption(0.65, AppLanguage::english), "Train speed: 65% c");
    // 0.29 × 100 is 28.999999999999996 in floating point, and the percentage is cut off, not
    // rounded, so the text says 28.
    EXPECT_EQ(speedCaption(0.29, AppLanguage::english), "Train speed: 28% c");
    EXPECT_EQ(speedCaption(0.0, AppLanguage::english), "Train speed: 0% c");
    EXPECT_EQ(speedCaption(std::nan(""), AppLanguage::english), "Train speed: 0% c");
}

TEST(RelativityMath, GeometryHoldsTwentyFiveLinesOf853Points) {
    const CurvatureGeometry g = curvatureGeometry(600, 200, 1.6, 0.65);
    ASSERT_EQ(g.horizontalLines.size(), 9u);
    ASSERT_EQ(g.verticalLines.size(), 15u);
    // The grid has 9 × 41 + 15 × 29 = 804 points; the light path must supply the other 49 to reach
    // 853.
    std::size_t points = g.lightPath.size();
    for (const auto& line : g.horizontalLines) {
        EXPECT_EQ(line.size(), 41u);
        points += line.size();
    }
    for (const auto& line : g.verticalLines) {
        EXPECT_EQ(line.size(), 29u);
        points += line.size();
    }
    EXPECT_EQ(g.horizontalLines.size() + g.verticalLines.size() + 1, 25u);
    EXPECT_EQ(points, 853u);

    // The lines start at 0.14 H and end at 0.86 H, far from the well at the edges.
    EXPECT_NEAR(g.horizontalLines.front().front().y, 28.0, 0.01);
    EXPECT_NEAR(g.horizontalLines.back().back().y, 172.0, 0.01);
    EXPECT_DOUBLE_EQ(g.verticalLines.back().front().x, 600.0);
    // The middle of the middle line sinks by the whole depth: it is the well's centre.
    EXPECT_NEAR(g.horizontalLines[4][20].y - 100.0, 26 * 1.6 * std::exp(-64.0 / (0.9 * 68 * 68)),
                1e-9);
    EXPECT_NEAR(g.lightPath.front().x, 24.0, 1e-9);
    EXPECT_NEAR(g.lightPath.back().x, 576.0, 1e-9);
    EXPECT_NEAR(g.massCentre.x, 300.0, 1e-9);
    // The body sinks by 0.35 of the well's depth: 0.35 × 41.6 = 14.56, which puts its centre at
    // 122.56.
    EXPECT_NEAR(g.massCentre.y, 108.0 + 0.35 * 26 * 1.6, 1e-9);
}

TEST(RelativityMath, ClockBarsShowTheDilation) {
    const CurvatureGeometry g = curvatureGeometry(600, 200, 1.6, 0.92);
    EXPECT_DOUBLE_EQ(g.restClock.x, 14.0);
    EXPECT_DOUBLE_EQ(g.restClock.y, 182.0);
    EXPECT_DOUBLE_EQ(g.restClock.width, 204.0);
    EXPECT_DOUBLE_EQ(g.restClock.height, 6.0);
    EXPECT_DOUBLE_EQ(g.restClock.radius, 3.0);
    // At 0.92 the factor is 2.5516 and 1 / 2.5516 = 0.392, so the train's bar is about 80 wide
    // against 204. Its right end stays at 586; it shrinks from the left.
    EXPECT_NEAR(g.trainClock.width / g.restClock.width, 0.39, 0.005);
    EXPECT_DOUBLE_EQ(g.trainClock.x + g.trainClock.width, 586.0);

    const CurvatureGeometry atRest = curvatureGeometry(600, 200, 1.6, 0.0);
    EXPECT_DOUBLE_EQ(atRest.trainClock.width, atRest.restClock.width);
}

TEST(RelativityMath, BodyAndWellOverTheMassRange) {
    const CurvatureGeometry light = curvatureGeometry(600, 230, kMinimumSolarMass, 0.65);
    const CurvatureGeometry heavy = curvatureGeometry(600, 230, kMaximumSolarMass, 0.65);
    // The expected radii fit 14 + 6 × mass and the depths 26 × mass, at 0.3 and at 3.5 solar
    // masses.
    EXPECT_NEAR(light.massRadius, 15.8, 1e-9);
    EXPECT_NEAR(heavy.massRadius, 35.0, 1e-9);
    EXPECT_NEAR(light.wellDepth, 7.8, 1e-9);
    EXPECT_NEAR(heavy.wellDepth, 91.0, 1e-9);
}

}  // namespace
}  // namespace zorv::relativity
