/*
 * Checks the two halves of a crossfade: crossfadePlan, which assigns a keyframe and a blend factor
 * to each output frame, and blendFrames, which mixes two byte buffers by such a factor. The plan
 * tests compare whole frame ranges through expectRanges and then the uneven, short and empty
 * plans; the blend tests fix the rounding and the number of bytes written.
 */
#include "crossfade.h"

#include <gtest/gtest.h>

#include <array>

namespace zorv::batch {
namespace {

// Checks a plan against held and faded ranges: {first, last, keyframe, fades}.
struct Range {
    int first;
    int last;
    int keyframe;
    bool fade;
};

// Returns void because the ASSERT macros need it; a failed one leaves only this helper. A fading
// range must begin at its keyframe's first frame, since t is computed from the distance to
// `first`.
void expectRanges(const std::vector<CrossfadeStep>& plan, int fadeFrames,
                  std::initializer_list<Range> ranges) {
    int covered = 0;
    for (const Range& r : ranges) {
        for (int k = r.first; k <= r.last; ++k) {
            ASSERT_LT(k, static_cast<int>(plan.size()));
            EXPECT_EQ(plan[k].keyframe, r.keyframe) << "frame " << k;
            EXPECT_EQ(plan[k].blended, r.fade) << "frame " << k;
            if (r.fade) {
                EXPECT_FLOAT_EQ(plan[k].t, float(k - r.first) / float(fadeFrames)) << k;
            }
            ++covered;
        }
    }
    // Catches a plan that is longer than the listed ranges, whose extra frames the loop would
    // never visit.
    EXPECT_EQ(covered, static_cast<int>(plan.size()));
}

// Each keyframe gets 144 / 3 = 48 frames, and each one after the first spends its opening 10 on
// the fade. Frame 57 is the tenth of them, so t = (57 - 48) / 10 = 0.9: t starts at 0 and never
// reaches 1 inside a fade.
TEST(CrossfadePlan, HoldsAndFadesEachKeyframe) {
    expectRanges(crossfadePlan(144, 3, 10), 10,
                 {{0, 47, 0, false},
                  {48, 57, 1, true},
                  {58, 95, 1, false},
                  {96, 105, 2, true},
                  {106, 143, 2, false}});
    expectRanges(crossfadePlan(156, 3, 12), 12,
                 {{0, 51, 0, false},
                  {52, 63, 1, true},
                  {64, 103, 1, false},
                  {104, 115, 2, true},
                  {116, 155, 2, false}});
    EXPECT_FLOAT_EQ(crossfadePlan(144, 3, 10)[57].t, 0.9f);
}

TEST(CrossfadePlan, EdgeCases) {
    for (int fade : {0, -3})
        for (const CrossfadeStep& s : crossfadePlan(144, 3, fade)) EXPECT_FALSE(s.blended);

    // The remainder extends the last share and its local count goes on.
    const auto uneven = crossfadePlan(10, 3, 1);
    // A share is 10 / 3 = 3 frames, so keyframe 2 starts at frame 6 and frame 9 has local count 9
    // - 6 = 3.
    EXPECT_EQ(uneven[9], (CrossfadeStep{.keyframe = 2, .local = 3}));

    // Fewer frames than keyframes: frame k shows keyframe k, faded while k < T.
    const auto shortPlan = crossfadePlan(2, 3, 2);
    ASSERT_EQ(shortPlan.size(), 2u);
    EXPECT_EQ(shortPlan[0], (CrossfadeStep{.keyframe = 0, .local = 0}));
    // In a short plan the local count is the frame number, so t = 1 / 2 here. Frame 0 stays
    // unblended because no keyframe precedes it.
    EXPECT_EQ(shortPlan[1], (CrossfadeStep{.keyframe = 1, .local = 1, .blended = true, .t = 0.5f}));
    EXPECT_EQ(crossfadePlan(3, 5, 1)[2], (CrossfadeStep{.keyframe = 2, .local = 2}));

    EXPECT_TRUE(crossfadePlan(0, 3, 10).empty());
    EXPECT_TRUE(crossfadePlan(10, 0, 10).empty());
}

TEST(BlendFrames, TruncatesTheSingleprecisionMix) {
    struct Case {
        std::uint8_t prev, cur;
        float t;
        std::uint8_t expected;
    };
    // The first row mixes to 255 * 0.9 = 229.5, which truncation makes 229 and rounding would make
    // 230.
    const Case cases[] = {
        {255, 0, 0.1f, 229}, {200, 100, 0.5f, 150}, {0, 255, 0.9f, 229},
        {17, 250, 0.0f, 17}, {255, 255, 0.5f, 255},
    };
    for (const Case& c : cases) {
        const std::array<std::uint8_t, 1> prev{c.prev}, cur{c.cur};
        std::array<std::uint8_t, 1> out{};
        blendFrames(prev, cur, c.t, out);
        EXPECT_EQ(int(out[0]), int(c.expected)) << int(c.prev) << "," << int(c.cur) << "," << c.t;
    }
}

TEST(BlendFrames, BlendsAlphaAndLeavesBytesPastTheShorterFrame) {
    const std::vector<std::uint8_t> prev{10, 20, 30, 255, 9, 9}, cur{30, 40, 50, 0};
    std::vector<std::uint8_t> buffer(8, 77);
    blendFrames(prev, cur, 0.5f, buffer);
    // Only the 4 bytes common to both inputs are mixed. The last of them, alpha, is (255 + 0) / 2
    // = 127.5, cut to 127, and the other four keep their 77.
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{20, 30, 40, 127, 77, 77, 77, 77}));
    // t = 0 gives the previous frame exactly.
    blendFrames(prev, cur, 0.0f, buffer);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 4, prev.begin()));
}

}  // namespace
}  // namespace zorv::batch
