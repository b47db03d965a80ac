#include "framework/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double nan_v = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_v = std::numeric_limits<double>::infinity();

// One input with its expected result in four target types. The results are long long so that the
// largest u32, 4294967295, and the smallest i32 fit the same columns.
struct Case {
    double in;
    long long as_i16, as_u8, as_i32, as_u32;
};

// Truncation toward zero inside the range; NaN gives 0; everything else saturates.
const Case cases[] = {
    {0.0, 0, 0, 0, 0},
    {1.9, 1, 1, 1, 1},
    {-1.9, -1, 0, -1, 0},
    {-0.5, 0, 0, 0, 0},
    {255.99, 255, 255, 255, 255},
    {256.0, 256, 255, 256, 256},
    {32767.5, 32767, 255, 32767, 32767},
    {32768.0, 32767, 255, 32768, 32768},
    {-32769.0, -32768, 0, -32769, 0},
    {2147483647.9, 32767, 255, 2147483647, 2147483647},
    {2147483648.0, 32767, 255, 2147483647, 2147483648LL},
    {4294967295.5, 32767, 255, 2147483647, 4294967295LL},
    {1e300, 32767, 255, 2147483647, 4294967295LL},
    {-1e300, -32768, 0, -2147483648LL, 0},
    {inf_v, 32767, 255, 2147483647, 4294967295LL},
    {-inf_v, -32768, 0, -2147483648LL, 0},
    {nan_v, 0, 0, 0, 0},
};

// One input can saturate in one type and pass in another: 2147483648.0 is one too many for i32,
// which stops at 2147483647, but u32 holds it exactly.
TEST(Numeric, ToIntTruncatesSaturatesAndMapsNanToZero) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(kt7m::to_int<kt7m::i16>(c.in), c.as_i16);
        EXPECT_EQ(kt7m::to_int<kt7m::u8>(c.in), c.as_u8);
        EXPECT_EQ(kt7m::to_int<kt7m::i32>(c.in), c.as_i32);
        EXPECT_EQ(kt7m::to_int<kt7m::u32>(c.in), c.as_u32);
    }
}

TEST(Numeric, ToIntIsUsableInConstantExpressions) {
    static_assert(kt7m::to_int<kt7m::u8>(300.0) == 255);
    static_assert(kt7m::to_int<kt7m::i8>(-1.5) == -1);
    // 2^63 - 1 has no exact double and rounds up to 2^63, so clamping as a double and then casting
    // would overflow; the limit must come back as an integer.
    static_assert(kt7m::to_int<long long>(1e30) == std::numeric_limits<long long>::max());
}

// Products of decimal fractions count the whole steps exact arithmetic would, whatever
// the precision they were computed in; a hair below a whole number counts as it.
TEST(Numeric, WholeStepsCountDecimalSettingsExactly) {
    // In double, 0.57 * 100 comes out just under 57 and plain truncation would give 56. The
    // tolerance must stay small: 59.99 still counts as 59, while 59.999999999999 counts as 60.
    const struct {
        double value, steps;
        long long count;
    } cases[] = {
        {0.6, 100, 60},   {0.57, 100, 57},    {0.29, 100, 29},      {0.579, 100, 57},   {0.5999, 100, 59},
        {-0.6, 100, -60}, {385.7, 10, 3857},  {1799.9, 10, 17999},  {0.0, 100, 0},      {nan_v, 100, 0},
        {1e300, 100, std::numeric_limits<kt7m::i32>::max()},      {0.59999999999999, 100, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(kt7m::whole_steps<kt7m::i32>(c.value, c.steps), c.count);
    }
    static_assert(kt7m::whole_steps<kt7m::u32>(0.6, 100) == 60);
}

// Unlike the integer conversions, NaN stays NaN here, though fits_f32 rejects it. The largest
// float is about 3.4e38, so 3e38 fits and 4e38 does not.
TEST(Numeric, FloatConversionStopsAtTheFloatRange) {
    EXPECT_EQ(kt7m::to_f32(1e300), std::numeric_limits<float>::max());
    EXPECT_EQ(kt7m::to_f32(-inf_v), -std::numeric_limits<float>::max());
    EXPECT_EQ(kt7m::to_f32(2.5), 2.5f);
    EXPECT_TRUE(std::isnan(kt7m::to_f32(nan_v)));
    EXPECT_TRUE(kt7m::fits_f32(3e38));
    EXPECT_FALSE(kt7m::fits_f32(4e38));
    EXPECT_FALSE(kt7m::fits_f32(nan_v));
}

// The sum is held to the type's range and does not wrap: 250 + 10 gives 255 in u8, and 3 - 10
// gives 0, so a negative step must work on an unsigned type too.
TEST(Numeric, SaturatingArithmetic) {
    EXPECT_EQ(kt7m::sat_add<kt7m::u8>(250, 10), 255);
    EXPECT_EQ(kt7m::sat_add<kt7m::u8>(3, -10), 0);
    EXPECT_EQ(kt7m::sat_add<kt7m::i16>(32000, 1000), 32767);
    EXPECT_EQ(kt7m::sat_add<kt7m::i16>(-32000, -1000), -32768);
    EXPECT_EQ(kt7m::sat_add<kt7m::u32>(5, 7), 12u);
    EXPECT_EQ(kt7m::clamp_to<kt7m::i8>(-500, -120, 120), -120);
    // The fallback replaces infinities as well as NaN; a finite value passes through unchanged,
    // negative ones included.
    EXPECT_EQ(kt7m::finite_or(nan_v, 3.0), 3.0);
    EXPECT_EQ(kt7m::finite_or(-inf_v, 3.0), 3.0);
    EXPECT_EQ(kt7m::finite_or(-2.5, 3.0), -2.5);
}

// A rise stops on its top from within the snap or from past it, a fall on 0, in the
// value's own type: a u8 valve at 254 does not wrap past 255.
TEST(Numeric, RampsStopAtTheirEnds) {
    const std::uint8_t valve_seen[] = {245, 250, 255, 255};
    std::uint8_t valve = 240;
    for (std::uint8_t v : valve_seen) {
        valve = kt7m::rise_to<std::uint8_t>(valve, 255, 5, 5);
        EXPECT_EQ(valve, v);
    }
    EXPECT_EQ(kt7m::rise_to<std::uint8_t>(251, 255, 5, 5), 255);
    EXPECT_EQ(kt7m::rise_to<std::uint16_t>(394, 400, 5, 5), 399);
    EXPECT_EQ(kt7m::rise_to<std::uint16_t>(401, 400, 5, 5), 400);  // from past the top: onto it

    // A float warming by a quarter with a snap of 1: 198.75, 199, then straight to 200.
    float duct = 198.5f;
    const float duct_seen[] = {198.75f, 199.0f, 200.0f, 200.0f};
    for (float d : duct_seen) {
        duct = kt7m::rise_to<float>(duct, 200.0f, 0.25f, 1.0f);
        EXPECT_EQ(duct, d);
    }
    EXPECT_EQ(kt7m::rise_to<float>(std::numeric_limits<float>::quiet_NaN(), 200.0f, 0.25f, 1.0f), 200.0f);

    struct Fall {
        std::uint16_t in, step, out;
    };
    for (const Fall& f : {Fall{20, 15, 5}, Fall{15, 15, 0}, Fall{14, 15, 0}, Fall{0, 15, 0}, Fall{65535, 1, 65534}})
        EXPECT_EQ(kt7m::fall_by<std::uint16_t>(f.in, f.step), f.out) << f.in << " - " << f.step;
    EXPECT_EQ(kt7m::fall_by<std::uint8_t>(5, 5), 0);
    EXPECT_EQ(kt7m::fall_by<std::uint8_t>(6, 5), 1);
}

// Toward a target by a step, onto it within the snap; a target that is no number leaves
// the value, a value that is none takes the target.
TEST(Numeric, ApproachStepsThenTakesTheTarget) {
    struct Case {
        float from;
        double target, step, snap;
        float to;
    };
    const Case cases[] = {
        {10.0f, 20.0, 1.0, 0.5, 11.0f},   {10.0f, 0.0, 1.0, 0.5, 9.0f},
        {19.6f, 20.0, 1.0, 0.5, 20.0f},    {20.5f, 20.0, 1.0, 0.5, 20.0f},
        {10.0f, nan_v, 1.0, 0.5, 10.0f},   {10.0f, inf_v, 1.0, 0.5, 10.0f},
        {std::numeric_limits<float>::quiet_NaN(), 5.0, 1.0, 0.5, 5.0f},
    };
    for (const Case& c : cases) {
        float v = c.from;
        kt7m::approach(v, c.target, c.step, c.snap);
        EXPECT_EQ(v, c.to) << c.from << " toward " << c.target;
    }
}

}  // namespace
