// Where moving elements are drawn: needle angles from tables, the per-update speed limit,
// moving-image offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "element_geometry.h"

namespace panelhost {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A dial around the pivot (50, 50): 0 at bottom left, 50 straight up, 100 at bottom right,
// sweeping clockwise over the top (135 -> 270 -> 405 degrees on screen).
kt7m::NonlinearityEntry dial[] = {{10, 90, 0.0}, {50, 10, 50.0}, {90, 90, 100.0}};
// The same dial listed with falling values.
kt7m::NonlinearityEntry falling[] = {{10, 90, 100.0}, {50, 10, 50.0}, {90, 90, 0.0}};

// Value-initialised, so the fields not set here, such as max_degrees, are zero.
kt7m::NeedleTail tail(kt7m::NonlinearityEntry* table, std::uint32_t n) {
    kt7m::NeedleTail t{};
    t.table = table;
    t.table_count = n;
    return t;
}

// Screen y grows downward, so angles run clockwise from the right. The first point lies (-40, +40)
// from the pivot, which is 135 degrees; the last lies (+40, +40), which is 45 on its own but must
// come out as 405 to keep rising past 270. A null table gives no angles even when the count says
// 3.
TEST(NeedleGeometryTest, TableAnglesUnwrapAlongTheDial) {
    const auto angles = table_angles(tail(dial, 3), 50, 50);
    ASSERT_EQ(angles.size(), 3u);
    EXPECT_DOUBLE_EQ(angles[0], 135.0);
    EXPECT_DOUBLE_EQ(angles[1], 270.0);
    EXPECT_DOUBLE_EQ(angles[2], 405.0);
    EXPECT_TRUE(table_angles(tail(nullptr, 3), 50, 50).empty());
}

// Between two entries the angle follows the value linearly: 25 on the rising dial is halfway from
// 135 to 270, so 202.5; on the falling one it is halfway from 270 to 405, so 337.5. Values beyond
// the table hold the angle at the nearer end, infinities included, and NaN takes the first entry's
// angle on the rising dial.
TEST(NeedleGeometryTest, TargetsInterpolateAndHoldAtTheEnds) {
    const struct {
        kt7m::NonlinearityEntry* table;
        double value, angle;
    } cases[] = {
        {dial, 0.0, 135.0},   {dial, 50.0, 270.0},   {dial, 100.0, 405.0}, {dial, 25.0, 202.5},
        {dial, 75.0, 337.5},  {dial, -20.0, 135.0},  {dial, 500.0, 405.0}, {dial, nan, 135.0},
        {dial, inf, 405.0},   {dial, -inf, 135.0},   {falling, 100.0, 135.0}, {falling, 25.0, 337.5},
        {falling, -5.0, 405.0}, {falling, 150.0, 135.0},
    };
    for (const auto& c : cases) {
        const kt7m::NeedleTail t = tail(c.table, 3);
        const auto angles = table_angles(t, 50, 50);
        EXPECT_DOUBLE_EQ(needle_target(angles, t, c.value), c.angle)
            << (c.table == dial ? "rising" : "falling") << " table, value " << c.value;
    }
}

// Finite angles are brought into one turn, so 370 becomes 10 and -90 becomes 270. NaN and both
// infinities give 0, since no angle can be derived from them.
TEST(NeedleGeometryTest, WithoutATableTheValueIsTheAngle) {
    const kt7m::NeedleTail t = tail(nullptr, 0);
    const struct { double value, angle; } cases[] = {
        {90.0, 90.0}, {370.0, 10.0}, {-90.0, 270.0}, {nan, 0.0}, {inf, 0.0}, {-inf, 0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(needle_target({}, t, c.value), c.angle) << "value " << c.value;
}

// With a table the step follows the unwrapped angles: from 135 to 405 the needle climbs to 141,
// although turning down through the gap at the bottom would be shorter. Without one, the shorter
// turn wins and the result wraps: 350 to 10 goes up by 6 to 356, and the next step gives 2 rather
// than 362. A limit of 0 jumps straight to the target.
TEST(NeedleGeometryTest, TheSpeedLimitMovesAtMostItsDegreesPerUpdate) {
    const struct {
        double drawn, target;
        std::uint32_t limit;
        bool table;
        double next;
    } cases[] = {
        {135.0, 405.0, 6, true, 141.0},   // along the dial, through its top
        {405.0, 135.0, 6, true, 399.0},
        {135.0, 138.0, 6, true, 138.0},   // within reach: there at once
        {135.0, 405.0, 0, true, 405.0},   // no limit
        {350.0, 10.0, 6, false, 356.0},   // a bearing turns the short way
        {356.0, 10.0, 6, false, 2.0},
        {10.0, 350.0, 3, false, 7.0},
        {10.0, 200.0, 0, false, 200.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(step_needle(c.drawn, c.target, c.limit, c.table), c.next)
            << c.drawn << " -> " << c.target << " limit " << c.limit << (c.table ? " (table)" : "");
}

// The offset is the value's share of the range times the travel: 2.5 in 0..10 over 100 gives 25,
// and 3 over a travel of -20 gives -6. The range may run backwards, as in 10..0. Values outside it
// stop at the ends, while NaN and a range of zero width, which would divide by zero, give 0.
TEST(MovingImageGeometryTest, OffsetsFollowTheAxisRange) {
    const struct { double value, lo, hi, travel, offset; } cases[] = {
        {0, 0, 10, 100, 0},    {10, 0, 10, 100, 100}, {2.5, 0, 10, 100, 25}, {-1, 0, 10, 100, 0},
        {11, 0, 10, 100, 100}, {5, 10, 0, 100, 50},  {1, 0, 0, 100, 0},     {nan, 0, 10, 100, 0},
        {inf, 0, 10, 100, 100}, {3, 0, 10, -20, -6},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(moving_offset(c.value, c.lo, c.hi, c.travel), c.offset)
            << "value " << c.value << " in " << c.lo << ".." << c.hi;
}

}  // namespace
}  // namespace panelhost
