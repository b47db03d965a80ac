// The switch and needle helpers of the module frame, with the sounds they play recorded:
// the placeholder bank of the module is silent, so the sounds are seen only here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/guarded_switch.h"
#include "framework/meters.h"
#include "framework/selector.h"

namespace kt7m::sound {
namespace {
std::vector<Sound> played;
}
void play(Sound s) { played.push_back(s); }
void loop(Sound) {}
void stop(Sound) {}
}  // namespace kt7m::sound

namespace kt7m {
namespace {

using sound::Sound;

class SwitchHelpers : public ::testing::Test {
protected:
    void SetUp() override { sound::played.clear(); }
    std::vector<Sound> sounds() {
        std::vector<Sound> s = sound::played;
        sound::played.clear();
        return s;
    }
};

u8 position = 1, guard = 0;
constexpr GuardedSwitch sw{&position, &guard, 1, 0};

TEST_F(SwitchHelpers, GuardedSwitchSoundsOnlyWhenTheGuardClosesOrTheSwitchMoves) {
    struct Step {
        bool normal_side;
        u8 position, guard;
        std::vector<Sound> sounds;
    };
    position = 1;
    guard = 0;
    const Step steps[] = {
        {true, 1, 1, {}},                        // a closed guard opens, silently
        {true, 1, 0, {Sound::CACHEMETAL}},       // and closes again over NORM.
        {false, 1, 1, {}},                       // opens from the other half too
        {false, 0, 1, {Sound::CLICK}},           // the switch moves
        {false, 0, 1, {}},                       // already away
        {true, 1, 1, {Sound::CLICK}},            // back to normal; the guard stays up
        {true, 1, 0, {Sound::CACHEMETAL}},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        if (s.normal_side)
            guarded_normal_side<sw>();
        else
            guarded_away_side<sw>();
        EXPECT_EQ(position, s.position);
        EXPECT_EQ(guard, s.guard);
        EXPECT_EQ(sounds(), s.sounds);
    }
}

TEST_F(SwitchHelpers, AGuardOverASwitchAwayFromNormalOpensBeforeAnythingMoves) {
    // As the start configuration may leave it: OFF under a guard marked closed.
    position = 0;
    guard = 0;
    guarded_toward_normal(sw);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(guard, 1);
    EXPECT_TRUE(sounds().empty());
    guarded_toward_normal(sw);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(sounds(), std::vector<Sound>{Sound::CLICK});
}

TEST_F(SwitchHelpers, SelectorsClickOnlyWhenTheyMove) {
    u8 p = 3;
    move_to(p, 3);
    EXPECT_TRUE(sounds().empty());
    move_to(p, 1);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(sounds(), std::vector<Sound>{Sound::CLICK});
    const struct {
        u8 from;
        int step;
        u8 to;
        bool click;
    } steps[] = {{0, -1, 0, false}, {0, 1, 1, true}, {5, 1, 5, false}, {5, -1, 4, true},
                 {9, 1, 5, true},   {9, -1, 5, true}, {255, 1, 5, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.from));
        p = s.from;
        step_within(p, s.step, 0, 5);
        EXPECT_EQ(p, s.to);
        EXPECT_EQ(sounds().size(), s.click ? 1u : 0u);
    }
}

TEST_F(SwitchHelpers, TestLatchHoldsUntilReset) {
    u8 latch = 0;
    press_test(latch);
    press_test(latch);
    EXPECT_TRUE(test_pressed(latch));
    latch = latch::acknowledged;
    EXPECT_FALSE(test_pressed(latch));
    reset_test(latch);
    EXPECT_EQ(latch, latch::released);
    EXPECT_TRUE(sounds().empty());
}

// A guarded switch held in one variable: 0 away, 1 at normal with the guard raised,
// 2 under the closed guard; a value above 2 reads as the closed guard.
TEST_F(SwitchHelpers, OneVariableGuardedSwitchStepsOneNotchAClick) {
    const struct {
        bool up;
        u8 from, to;
        std::vector<Sound> sounds;
    } steps[] = {
        {true, 0, 1, {Sound::CLICK}},  {true, 1, 2, {Sound::CACHEMETAL}}, {true, 2, 2, {}},
        {false, 2, 1, {}},             {false, 1, 0, {Sound::CLICK}},     {false, 0, 0, {}},
        {true, 7, 7, {}},              {false, 7, 1, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.up) + " from " + std::to_string(s.from));
        u8 code = s.from;
        if (s.up)
            guarded_code_step_up(code);
        else
            guarded_code_step_down(code);
        EXPECT_EQ(code, s.to);
        EXPECT_EQ(sounds(), s.sounds);
    }
}

TEST_F(SwitchHelpers, ToggledTestLatchReleasesFromAnyState) {
    u8 latch = latch::released;
    toggle_test(latch);
    EXPECT_EQ(latch, latch::testing);
    toggle_test(latch);
    EXPECT_EQ(latch, latch::released);
    latch = latch::acknowledged;
    toggle_test(latch);
    EXPECT_EQ(latch, latch::released);
    EXPECT_TRUE(sounds().empty());
}

TEST(ClampInPlace, KeepsTheValueOnItsDialAndWritesItBack) {
    i8 amps = -128;
    EXPECT_EQ(clamp_in_place<i8>(amps, -120, 120), -120);
    EXPECT_EQ(amps, -120);
    u16 line = 60000;
    EXPECT_EQ(clamp_in_place<u16>(line, 0, 250), 250);
    double v = std::nan("");
    EXPECT_EQ(clamp_in_place(v, 0.0, 100.0), 0.0);
    EXPECT_EQ(v, 0.0);
    v = -INFINITY;
    EXPECT_EQ(clamp_in_place(v, 0.0, 100.0), 0.0);
    v = 42.5;
    EXPECT_EQ(clamp_in_place(v, 0.0, 100.0), 42.5);
}

}  // namespace
}  // namespace kt7m
