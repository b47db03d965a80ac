#include "framework/numeric.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double nan_v = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_v = std::numeric_limits<double>::infinity();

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
    static_assert(kt7m::to_int<long long>(1e30) == std::numeric_limits<long long>::max());
}

TEST(Numeric, SaturatingArithmetic) {
    EXPECT_EQ(kt7m::sat_add<kt7m::u8>(250, 10), 255);
    EXPECT_EQ(kt7m::sat_add<kt7m::u8>(3, -10), 0);
    EXPECT_EQ(kt7m::sat_add<kt7m::i16>(32000, 1000), 32767);
    EXPECT_EQ(kt7m::sat_add<kt7m::i16>(-32000, -1000), -32768);
    EXPECT_EQ(kt7m::sat_add<kt7m::u32>(5, 7), 12u);
    EXPECT_EQ(kt7m::clamp_to<kt7m::i8>(-500, -120, 120), -120);
    EXPECT_EQ(kt7m::finite_or(nan_v, 3.0), 3.0);
    EXPECT_EQ(kt7m::finite_or(-inf_v, 3.0), 3.0);
    EXPECT_EQ(kt7m::finite_or(-2.5, 3.0), -2.5);
}

}  // namespace
