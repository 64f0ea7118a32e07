/*
 * Pins the easing curves to known values and the name lookup to the spellings it accepts. Curves
 * are run three ways: the exact ends and clamping for every enumerator, a table of sample points,
 * and a look across the joins of piecewise formulas. The loops cast 0 to kEaseCount − 1 to Ease,
 * so they rely on the enumerators being contiguous from zero. A new curve is then covered by the
 * loops at once, but by the table only when a row is added.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::Ease;
using platform::easeFromName;
using platform::evaluate;

namespace {

// One point on a curve: evaluate(ease, t) should give expected, within the tolerance of the test
// that walks the table.
struct Sample {
    Ease ease;
    float t;
    float expected;
};

// Worked out by hand from each curve's closed form (quarter points for the in-out curves,
// whose midpoint is always 0.5 and so tells little).
const Sample kSamples[] = {
    {Ease::Linear, 0.5f, 0.5f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.25f, 0.015625f},
    {Ease::InSine, 0.5f, 0.2928932f},   // 1 − √2/2
    {Ease::OutSine, 0.5f, 0.7071068f},  // √2/2
    {Ease::InOutSine, 0.25f, 0.1464466f},
    {Ease::InExpo, 0.5f, 0.03125f},  // 2^−5
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InCirc, 0.5f, 0.1339746f},  // 1 − √0.75
    {Ease::OutCirc, 0.5f, 0.8660254f},
    {Ease::InOutCirc, 0.25f, 0.0669873f},
    {Ease::InBack, 0.5f, -0.0876975f},  // dips below 0 before it goes
    {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots 1 and settles
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::OutElastic, 0.25f, 0.9116117f},
    {Ease::InOutElastic, 0.25f, 0.0119694f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.2f, 0.3025f},    // first arc
    {Ease::OutBounce, 0.5f, 0.765625f},  // second arc
    {Ease::OutBounce, 0.9f, 0.988125f},  // third arc
    {Ease::InOutBounce, 0.25f, 0.1171875f},
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < platform::kEaseCount; ++i) {
        auto e = static_cast<Ease>(i);
        // Exact equality is deliberate: tweens must land on their end value to the bit. A plain
        // 2^(10t − 10) would give about 0.00098 at t = 0, so the exponential curves cannot rely on
        // their formula there.
        EXPECT_EQ(evaluate(e, 0.f), 0.f) << platform::easeName(e);
        EXPECT_EQ(evaluate(e, 1.f), 1.f) << platform::easeName(e);
        // Out of range is clamped, never extrapolated.
        EXPECT_EQ(evaluate(e, -0.5f), 0.f) << platform::easeName(e);
        EXPECT_EQ(evaluate(e, 2.f), 1.f) << platform::easeName(e);
    }
}

TEST(Ease, CurvesMatchReferenceValues) {
    for (const Sample& s : kSamples)
        EXPECT_NEAR(evaluate(s.ease, s.t), s.expected, 2e-6f) << platform::easeName(s.ease) << " at " << s.t;
}

TEST(Ease, CurvesAreContinuousWhereTheirPiecesMeet) {
    // The in-out halves and the bounce arcs are separate formulas; a wrong constant shows as a jump.
    for (int i = 0; i < platform::kEaseCount; ++i) {
        auto e = static_cast<Ease>(i);
        // 0.5 joins the in-out halves and the other three join the arcs of OutBounce. The bound is
        // far wider than the 2e-6 step because InOutCirc is vertical at 0.5: it climbs about 0.002
        // between the two samples without any jump.
        for (float t : {0.5f, 1.f / 2.75f, 2.f / 2.75f, 2.5f / 2.75f})
            EXPECT_NEAR(evaluate(e, t - 1e-6f), evaluate(e, t + 1e-6f), 0.005f) << platform::easeName(e) << " at " << t;
    }
}

TEST(Ease, NamesOfBothSpellingsAreFoundCaseInsensitively) {
    struct Case {
        const char* name;
        Ease expected;
    };
    const Case cases[] = {
        {"OutQuad", Ease::OutQuad},        {"InOutBack", Ease::InOutBack},       {"easeOutExpo", Ease::OutExpo},
        {"easeInBack", Ease::InBack},      {"easeInOutBack", Ease::InOutBack},   {"linear", Ease::Linear},
        {"Linear", Ease::Linear},          {"EASEOUTBOUNCE", Ease::OutBounce},   {"out-sine", Ease::OutSine},
        {"out_elastic", Ease::OutElastic}, {"easeInOutQuint", Ease::InOutQuint},
    };
    for (const Case& c : cases) {
        auto found = easeFromName(c.name);
        // ASSERT rather than EXPECT, since the next check dereferences the optional.
        ASSERT_TRUE(found.has_value()) << c.name;
        EXPECT_EQ(*found, c.expected) << c.name;
    }
    // Round trip: each name easeName gives must lead back to its own enumerator. An empty optional
    // compares unequal, so a name that is not found fails here too.
    for (int i = 0; i < platform::kEaseCount; ++i)
        EXPECT_EQ(easeFromName(platform::easeName(static_cast<Ease>(i))), static_cast<Ease>(i));
    // The prefix alone is no name, and a valid name with anything after it must not match.
    for (const char* bad : {"", "ease", "spring", "OutQuadd", "easeLinearX"})
        EXPECT_FALSE(easeFromName(bad).has_value()) << bad;
}

}  // namespace
