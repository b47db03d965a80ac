#include "framework/drum.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using kt7m::drum::four;
using kt7m::drum::roll;
using kt7m::drum::ten;

// A drum standing at `start`, asked for its value once per entry of `seen` with the
// target fixed: each call returns the next entry.
struct Roll {
    const char* what;
    int positions;
    double start;
    long long target;
    std::vector<double> seen;
};

const Roll rolls[] = {
    {"first drawing of 1: four quarters up", four, 0, 1, {0.25, 0.5, 0.75, 1, 1}},
    {"standing on its target stays", ten, 8, 8, {8, 8}},
    {"near the target snaps", ten, 7.85, 8, {8}},
    {"near 0 snaps to 0", ten, 0.15, 0, {0}},
    {"tenths 9 to 0 rolls on over the end", ten, 9, 0, {9.25, 9.5, 9.75, 10, 0, 0}},
    {"units 0 to 9 jumps onto the repeated 0", ten, 0, 9, {9.9, 9.65, 9.4, 9.15, 9, 9}},
    {"hundredths .x7 to .x0 over the end", four, 3, 0, {3.25, 3.5, 3.75, 4, 0}},
    {"hundredths .x0 to .x7 back over the repeated 0", four, 0, 3, {3.9, 3.65, 3.4, 3.15, 3}},
    {"8 to 1 rolls down the long way", ten, 8, 1,
     {7.75, 7.5, 7.25, 7, 6.75, 6.5, 6.25, 6, 5.75, 5.5, 5.25, 5, 4.75, 4.5, 4.25, 4,
      3.75, 3.5, 3.25, 3, 2.75, 2.5, 2.25, 2, 1.75, 1.5, 1.25, 1}},
    {"1 to 0 rolls down, not round", ten, 1, 0, {0.75, 0.5, 0.25, 0}},
    {"a target that changes mid-wrap turns back", ten, 9.5, 9, {9.25, 9}},
    {"mid-way down from the wrap, told 0, wraps on", ten, 9.65, 0, {9.9, 0}},
    // A nibble above 9 from the host stands on the top digit, never past the strip.
    {"a target above the strip stands on the top digit", ten, 8, 15, {8.25, 8.5, 8.75, 9, 9, 9}},
    {"a target below the strip stands on 0", four, 0.5, -3, {0.25, 0}},
    {"a 4-position target above 3 stands on 3", four, 3, 200, {3, 3}},
    // A position put off the strip from outside comes back onto it.
    {"a position above the strip", ten, 50, 9, {9.75, 9.5, 9.25, 9}},
    {"a position below the strip", ten, -4, 0, {0}},
    {"a position that is not a number", ten, std::numeric_limits<double>::quiet_NaN(), 2, {0.25}},
};

TEST(Drum, RollsAQuarterDigitPerCallWithTheSnapsAndTheTwoWraps) {
    for (const Roll& r : rolls) {
        SCOPED_TRACE(r.what);
        double p = r.start;
        for (std::size_t i = 0; i < r.seen.size(); ++i) {
            const double returned = roll(p, r.target, r.positions);
            EXPECT_NEAR(returned, r.seen[i], 1e-9) << "call " << i + 1;
            EXPECT_EQ(returned, p) << "call " << i + 1;
        }
    }
}

// 3 to 7 takes sixteen calls and lands exactly; every change between two digits other
// than the top and 0 takes four calls per digit, the long way round.
TEST(Drum, EveryChangeRollsTheLongWayExceptTheTwoWraps) {
    for (int n : {ten, four}) {
        for (int from = 0; from < n; ++from) {
            for (int to = 0; to < n; ++to) {
                SCOPED_TRACE(std::to_string(n) + ": " + std::to_string(from) + " to " + std::to_string(to));
                const bool wraps = (from == 0 && to == n - 1) || (from == n - 1 && to == 0);
                const int expected = from == to ? 0 : (wraps ? 5 : 4 * std::abs(to - from));
                double p = from;
                int calls = 0;
                while (p != to && calls < 100) {
                    roll(p, to, n);
                    ++calls;
                    ASSERT_GE(p, 0.0);
                    ASSERT_LE(p, static_cast<double>(n));
                }
                EXPECT_EQ(calls, expected);
                EXPECT_EQ(p, static_cast<double>(to));
            }
        }
    }
    double p = 3;
    for (int i = 0; i < 16; ++i) roll(p, 7, ten);
    EXPECT_EQ(p, 7.0);
}

// The drum as an element: a moving image whose x never moves and whose y spans the strip
// with its repeated 0.
double position = 0;
unsigned char target = 2;

TEST(Drum, StripElementAndItsCallbacks) {
    constexpr auto e = kt7m::drum_strip(0x2200, 0x2201, 68, 3, four,
                                        kt7m::drum::rolling<position, target, four>, 0x4003);
    EXPECT_EQ(e.kind, kt7m::ElementKind::moving_image);
    EXPECT_EQ(e.bitmap, 0x2200u);
    EXPECT_EQ(e.tail.moving.mask, 0x2201u);
    EXPECT_EQ(e.flags, 0x4003u);
    EXPECT_EQ(e.tail.moving.min_x, 0.0);
    EXPECT_EQ(e.tail.moving.max_x, 0.0);
    EXPECT_EQ(e.tail.moving.min_y, 0.0);
    EXPECT_EQ(e.tail.moving.max_y, 4.0);
    EXPECT_EQ(e.callbacks[0](nullptr), 1.0);
    EXPECT_EQ(e.callbacks[1](nullptr), 0.25);
    EXPECT_EQ(e.callbacks[1](nullptr), 0.5);
    EXPECT_EQ(position, 0.5);
}

// Wrapping onto 0: the top to 0 stands on 0 in the step that passes the repeated 0; every
// other move is the same as the ordinary drum's.
TEST(Drum, WrapOntoZeroStandsOnZeroAsItPassesTheEnd) {
    using kt7m::drum::Wrap;
    struct Case {
        const char* what;
        int positions;
        double start;
        long long target;
        std::vector<double> seen;
    } cases[] = {
        {"9 to 0", ten, 9, 0, {9.25, 9.5, 9.75, 0, 0}},
        {"3 to 0 on a four-position strip", four, 3, 0, {3.25, 3.5, 3.75, 0}},
        {"0 to 9 as before", ten, 0, 9, {9.9, 9.65, 9.4, 9.15, 9}},
        {"3 to 5 as before", ten, 3, 5, {3.25, 3.5, 3.75, 4, 4.25, 4.5, 4.75, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double p = c.start;
        for (std::size_t i = 0; i < c.seen.size(); ++i)
            EXPECT_NEAR(roll(p, c.target, c.positions, Wrap::onto_zero), c.seen[i], 1e-9) << "call " << i + 1;
    }
}

// A target kept as a float truncates; one that is not a number stands on 0.
double float_position = 0;
double float_target = 2.9;

TEST(Drum, FloatTargetsTruncate) {
    auto cb = kt7m::drum::rolling<float_position, float_target, ten>;
    for (int i = 0; i < 12; ++i) cb(nullptr);
    EXPECT_EQ(float_position, 2.0);
    float_target = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < 12; ++i) cb(nullptr);
    EXPECT_EQ(float_position, 0.0);
}

// A drum drawn by several instances rolls at the first drawing after each of its owner's
// updates; the other drawings of that frame show it where it stands.
double shared_position = 0;
int shared_target = 3;
kt7m::u32 owner_updates = 0;

TEST(Drum, ASharedDrumRollsOncePerUpdateOfItsOwner) {
    using kt7m::drum::Wrap;
    auto cb = kt7m::drum::rolling_once_per_update<shared_position, shared_target, ten, Wrap::past_end, owner_updates>;
    EXPECT_EQ(cb(nullptr), 0.25);  // before any update: the first drawing rolls
    EXPECT_EQ(cb(nullptr), 0.25);
    const double seen[] = {0.5, 0.75, 1.0};
    for (double v : seen) {
        ++owner_updates;
        for (int drawing = 0; drawing < 3; ++drawing) EXPECT_EQ(cb(nullptr), v) << "drawing " << drawing;
    }
    // Without an update nothing moves, however often it is drawn.
    for (int drawing = 0; drawing < 5; ++drawing) cb(nullptr);
    EXPECT_EQ(shared_position, 1.0);
}

// A five-drum odometer: what each drum shows, units drum first.
struct Odometer {
    double value;
    std::vector<double> shown;
};

const Odometer odometers[] = {
    {0, {0, 0, 0, 0, 0}},
    {1234.5, {4.5, 3, 2, 1, 0}},
    // The last kilogram before a carry turns the drums above with the units drum.
    {1239.5, {9.5, 3.5, 2, 1, 0}},
    {1999.5, {9.5, 9.5, 9.5, 1.5, 0}},
    {1239.95, {9.95, 3.95, 2, 1, 0}},
    {9999.5, {9.5, 9.5, 9.5, 9.5, 0.5}},
    {54321, {1, 2, 3, 4, 5}},
    {99999, {9, 9, 9, 9, 9}},
    // Past 9.999 the units drum stands on the repeated 0; past the last value the top
    // drum shows 0.
    {1239.9995, {0, 3.9995, 2, 1, 0}},
    {99999.5, {9.5, 9.5, 9.5, 9.5, 0}},
    {123456, {6, 5, 4, 3, 0}},
    // What no counter can hold reads 0.
    {-5, {0, 0, 0, 0, 0}},
    {std::numeric_limits<double>::quiet_NaN(), {0, 0, 0, 0, 0}},
    {std::numeric_limits<double>::infinity(), {0, 0, 0, 0, 0}},
};

TEST(Drum, OdometerDrumsTurnTogetherInTheLastUnitBeforeACarry) {
    for (const Odometer& c : odometers) {
        SCOPED_TRACE(c.value);
        for (int place = 0; place < 5; ++place)
            EXPECT_NEAR(kt7m::drum::odometer(c.value, place, 5), c.shown[place], 1e-6) << "drum " << place;
    }
}

}  // namespace
