// The rest of the radio panel: the two ADF heads, the transponder, the HF picture and the
// audio selector with its master volume knob; and the host's side of the ADF receivers and
// the transponder.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "adf_transponder_tuning.h"
#include "host_fixture.h"
#include "sound/sound.h"
#include "sound_log.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

using kt7m::ElementKind;
namespace call = kt7m::sound_call;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct Point {
    int x, y;
};

// ---- The ADF heads ---------------------------------------------------------------------

struct AdfHead {
    const char* gauge;
    const char* prefix;  // of its private state
    const char* expression;
    const char* audio_switch;
    int first_drum;  // chain position of the tenths drum; the thousands are 4 further on
    std::uint32_t keys[8];  // 100 up, 100 down, 10 up, 10 down, 1 up, 1 down, fraction up, down
};

const AdfHead adf_heads[] = {
    {"radios_adf1_kt7m", "adf1", adf1_frequency_expression, "adf1_audio_switch", 5,
     {key::adf1_100_inc, key::adf1_100_dec, key::adf1_10_inc, key::adf1_10_dec, key::adf1_1_inc, key::adf1_1_dec,
      key::adf1_fract_inc, key::adf1_fract_dec}},
    {"radios_adf2_kt7m", "adf2", adf2_frequency_expression, "adf2_toggle_switch", 6,
     {key::adf2_100_inc, key::adf2_100_dec, key::adf2_10_inc, key::adf2_10_dec, key::adf2_1_inc, key::adf2_1_dec,
      key::adf2_fract_inc, key::adf2_fract_dec}},
};
const AdfHead& adf1 = adf_heads[0];
const AdfHead& adf2 = adf_heads[1];

// Points inside the knob areas, in the order of AdfHead::keys (the right knob twice).
const Point adf_knobs[6] = {{59, 66}, {34, 66}, {112, 89}, {87, 89}, {164, 66}, {139, 66}};
const Point fraction_mode_area{106, 49};
const Point audio_down_area{66, 19}, audio_up_area{66, 6}, sharp_area{128, 6}, broad_area{128, 19};
const Point adf2_window_area{150, 110};

enum { tenths_drum, units_drum, tens_drum, hundreds_drum, thousands_drum };
const char* const drum_names[5] = {"tenths", "units", "tens", "hundreds", "thousands"};

class RadiosAux : public HostTest {
protected:
    // The gauge that loads the sound bank (and sends its own key events every frame).
    void with_sound() { place("toggle_pan_tadg"); }
    kt7m::word sound(const char* name) const { return sound_state(*module_, sound_index(name)); }
    bool click_played() const { return (sound("CLICK") & call::playing) != 0; }
    // Lets the sound of the last click end, so the next one can be told apart.
    void quiet() { frames(2); }

    double frequency(const AdfHead& h) const { return host_.evaluate(h.expression); }
    void tune(const AdfHead& h, double khz) { host_.set_expression(h.expression, khz); }
    double target(const AdfHead& h, int drum) { return state(std::string(h.prefix) + "_" + drum_names[drum] + "_target"); }
    // The drums shown in the last drawing pass, thousands first, without the tenths.
    std::vector<double> shown(const AdfHead& h) {
        return {value(h.gauge, h.first_drum + 4, 1), value(h.gauge, h.first_drum + 3, 1),
                value(h.gauge, h.first_drum + 2, 1), value(h.gauge, h.first_drum + 1, 1)};
    }
    ClickResult press(const AdfHead& h, Point p, int hold = 0) { return click(h.gauge, p.x, p.y, MouseButton::left, hold); }
};

// What the host reads at load: each gauge's element kinds, the positions hidden at
// start, the drums' travel and the volume knob's scale. Pictures and places are the
// pictures checks' business.
TEST_F(RadiosAux, WhatTheHostReadsAtLoad) {
    using K = ElementKind;
    struct Gauge {
        const char* name;
        std::vector<K> kinds;
        std::vector<int> hidden;
    };
    const K I = K::icon, M = K::moving_image;
    const std::vector<K> adf_face = {K::static_image, I, I, I, I};
    const std::vector<K> drums = {M, M, M, M, M};
    auto join = [](std::vector<K> a, const std::vector<K>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Gauge gauges[] = {
        {"radios_adf1_kt7m", join(adf_face, drums), {2, 4, 5}},
        {"radios_adf2_kt7m", join(join(adf_face, {I}), drums), {2, 4, 5, 6}},
        {"radios_tsp_kt7m", {K::static_image, I, M, M, M, M}, {}},
        {"radios_hf_kt7m", {K::static_image}, {}},
        {"radios_sound_kt7m", {K::static_image, I, I, I, I, I, I, I, I, I, I, I, K::needle}, {2, 4, 7, 9, 11}},
    };
    for (const Gauge& g : gauges) {
        SCOPED_TRACE(g.name);
        Instance* inst = place(g.name);
        ASSERT_EQ(inst->size(), static_cast<int>(g.kinds.size()));
        for (int pos = 0; pos < inst->size(); ++pos) EXPECT_EQ(inst->element(pos)->header.kind, g.kinds[pos]) << pos;
        EXPECT_EQ(hidden_at_load(*inst), g.hidden);
    }
    // The ADF drums: strips of ten digits and the repeated 0, and the thousands drum's
    // 0, 1 and 0; the transponder's four octal drums.
    const struct { const char* gauge; int pos; double max_y; } travels[] = {
        {"radios_adf1_kt7m", 5, 10.0}, {"radios_adf1_kt7m", 9, 2.0}, {"radios_adf2_kt7m", 10, 2.0},
        {"radios_tsp_kt7m", 2, 8.0},   {"radios_tsp_kt7m", 5, 8.0},
    };
    for (const auto& t : travels) {
        const kt7m::Element* e = instance(t.gauge)->element(t.pos);
        EXPECT_EQ(e->tail.moving.min_y, 0.0) << t.gauge << " " << t.pos;
        EXPECT_EQ(e->tail.moving.max_y, t.max_y) << t.gauge << " " << t.pos;
        EXPECT_EQ(e->tail.moving.max_x, 0.0) << t.gauge << " " << t.pos;
    }
    const kt7m::Element* knob = instance("radios_sound_kt7m")->element(12);
    ASSERT_EQ(knob->tail.needle.table_count, 3u);
    EXPECT_EQ(knob->tail.needle.table[0].value, -10.0);
    EXPECT_EQ(knob->tail.needle.table[2].value, 10.0);
}

// Drums settle on the host's frequency; the thousands drum holds only 0 and 1, so what
// lies off the strips stands at the nearer end.
TEST_F(RadiosAux, AdfDrumsSettleOnTheHostsFrequency) {
    struct Case {
        double khz;
        std::vector<double> digits;  // thousands, hundreds, tens, units, tenths
    };
    const Case cases[] = {
        {385.5, {0, 3, 8, 5, 5}},
        {1020.0, {1, 0, 2, 0, 0}},
        {385.7, {0, 3, 8, 5, 7}},  // 385.69999... as a double: still the 7
        {1799.9, {1, 7, 9, 9, 9}},
        {356.4, {0, 3, 5, 6, 4}},
        {415.85, {0, 4, 1, 5, 8}},  // between tenths: the tenth below
        {0.0, {0, 0, 0, 0, 0}},
        {-20.0, {0, 0, 0, 0, 0}},
        {2500.0, {1, 9, 9, 9, 9}},
        {nan, {0, 0, 0, 0, 0}},
        {inf, {1, 9, 9, 9, 9}},
        {-inf, {0, 0, 0, 0, 0}},
    };
    for (const AdfHead& h : adf_heads) place(h.gauge);
    for (const Case& c : cases) {
        for (const AdfHead& h : adf_heads) {
            SCOPED_TRACE(std::string(h.gauge) + " " + std::to_string(c.khz));
            tune(h, c.khz);
        }
        frames(80);
        for (const AdfHead& h : adf_heads) {
            SCOPED_TRACE(std::string(h.gauge) + " " + std::to_string(c.khz));
            const std::vector<double> whole(c.digits.begin(), c.digits.begin() + 4);
            EXPECT_EQ(shown(h), whole);
            EXPECT_EQ(target(h, tenths_drum), c.digits[4]);
            for (int d = 1; d < 5; ++d) EXPECT_EQ(value(h.gauge, h.first_drum + d, 0), 1.0);
            EXPECT_FALSE(visible(h.gauge, h.first_drum)) << "the tenths show only after a fraction click";
        }
    }
}

// From 0 to 1 the thousands drum rolls back over the repeated 0 at the strip's end.
TEST_F(RadiosAux, ThousandsDrumRollsBackOverTheRepeatedZero) {
    place(adf1.gauge);
    tune(adf1, 1000.0);
    const double seen[] = {1.9, 1.65, 1.4, 1.15, 1.0, 1.0};
    for (double v : seen) {
        frames(1);
        EXPECT_NEAR(value(adf1.gauge, adf1.first_drum + 4, 1), v, 1e-9);
    }
}

// The second window's selector draws the ADF 2 head's own thousands drum: both drawings
// roll the one drum.
TEST_F(RadiosAux, Toggle2DrawsTheAdf2ThousandsDrum) {
    place(adf2.gauge);
    place("toggle_radios2");
    EXPECT_EQ(instance("toggle_radios2")->element(4)->header.callbacks[1],
              instance(adf2.gauge)->element(adf2.first_drum + 4)->header.callbacks[1]);
    tune(adf2, 1500.0);
    frames(1);
    // 0 to 1.9 at the first drawing, 1.65 at the second.
    EXPECT_DOUBLE_EQ(state("adf2_thousands_position"), 1.65);
    frames(2);
    EXPECT_DOUBLE_EQ(state("adf2_thousands_position"), 1.0);
    EXPECT_EQ(value("toggle_radios2", 4, 1), 1.0);
    EXPECT_EQ(value("toggle_radios2", 4, 0), 1.0);
}

// Each knob sends its head's event, whatever the power; the right knob turns the units,
// or the tenths in fraction mode. The host's receiver steps and carries.
TEST_F(RadiosAux, AdfKnobsStepTheHostsFrequency) {
    struct Case {
        int knob;  // index into adf_knobs
        bool fraction_mode;
        int key;  // index into AdfHead::keys
        double from, to;
    };
    const Case cases[] = {
        {0, false, 0, 385.5, 485.5},  {1, false, 1, 385.5, 285.5},  {2, false, 2, 385.5, 395.5},
        {3, false, 3, 385.5, 375.5},  {4, false, 4, 385.5, 386.5},  {5, false, 5, 385.5, 384.5},
        {4, true, 6, 385.5, 385.6},   {5, true, 7, 385.5, 385.4},   {4, true, 6, 399.9, 400.0},
        {5, true, 7, 1000.0, 999.9},  {0, false, 0, 1750.0, 150.0}, {5, true, 7, 100.0, 1799.9},
    };
    for (const AdfHead& h : adf_heads) {
        place(h.gauge);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(h.gauge) + " knob " + std::to_string(c.knob) + " from " + std::to_string(c.from));
            set_state(std::string(h.prefix) + "_fraction_mode", c.fraction_mode ? 1 : 0);
            set_state(std::string(h.prefix) + "_fraction_request", 0);
            tune(h, c.from);
            EXPECT_TRUE(press(h, adf_knobs[c.knob]).handled);
            ASSERT_EQ(keys().size(), 1u);
            EXPECT_EQ(keys()[0].id, h.keys[c.key]);
            EXPECT_EQ(keys()[0].value, 0u);
            EXPECT_NEAR(frequency(h), c.to, 1e-9);
            EXPECT_EQ(state(std::string(h.prefix) + "_fraction_request"), c.fraction_mode ? 1 : 0);
        }
    }
    // Held, a knob steps once an update.
    tune(adf1, 385.5);
    set_state("adf1_fraction_mode", 0);
    const ClickResult r = press(adf1, adf_knobs[2], 4);
    EXPECT_EQ(r.calls, 4);
    EXPECT_EQ(r.area_flags, 0x20200000u);
    EXPECT_NEAR(frequency(adf1), 425.5, 1e-9);
}

// The tenths drum shows for 100 ticks after the fraction mode goes on or a fraction click;
// a click while it shows starts the 100 ticks again.
TEST_F(RadiosAux, FractionDisplayShowsTheTenthsFor100Ticks) {
    for (const AdfHead& h : adf_heads) {
        SCOPED_TRACE(h.gauge);
        place(h.gauge);
        tune(h, 385.5);
        frames(40);
        EXPECT_FALSE(visible(h.gauge, h.first_drum));

        press(h, fraction_mode_area);
        EXPECT_EQ(state(std::string(h.prefix) + "_fraction_mode"), 1);
        EXPECT_TRUE(keys().empty());
        const double start = get("tick18");
        frames(1);
        EXPECT_TRUE(visible(h.gauge, h.first_drum));
        EXPECT_EQ(state(std::string(h.prefix) + "_fraction_start_tick"), start);
        frames(60);
        EXPECT_TRUE(visible(h.gauge, h.first_drum));
        EXPECT_EQ(value(h.gauge, h.first_drum, 1), 5.0);

        // A fraction click 61 ticks in: the display runs again from the frame after next.
        press(h, adf_knobs[4]);
        EXPECT_EQ(keys()[0].id, h.keys[6]);
        const double restart = get("tick18") + 1;
        frames(2);
        EXPECT_EQ(state(std::string(h.prefix) + "_fraction_start_tick"), restart);
        frames(static_cast<int>(restart + 100 - get("tick18")));
        EXPECT_TRUE(visible(h.gauge, h.first_drum));
        EXPECT_EQ(value(h.gauge, h.first_drum, 1), 6.0);
        frames(1);
        EXPECT_FALSE(visible(h.gauge, h.first_drum));
        EXPECT_GT(get("tick18"), start + 100);

        // Fraction mode off: the knob turns the units again and shows nothing.
        press(h, fraction_mode_area);
        EXPECT_EQ(state(std::string(h.prefix) + "_fraction_mode"), 0);
        press(h, adf_knobs[4]);
        EXPECT_EQ(keys()[0].id, h.keys[4]);
        frames(1);
        EXPECT_FALSE(visible(h.gauge, h.first_drum));
    }
}

// A fraction click on a frame whose clock the host cannot give keeps the last start tick,
// and the tenths go at once rather than wait for a clock that never comes.
TEST_F(RadiosAux, FractionDisplayStartedWithoutAClockKeepsTheLastStartTick) {
    for (const AdfHead& h : adf_heads) {
        SCOPED_TRACE(h.gauge);
        place(h.gauge);
        const std::string start_tick = std::string(h.prefix) + "_fraction_start_tick";
        set_state(start_tick, 7);
        set("tick18", nan);
        press(h, fraction_mode_area);
        frames(1);
        EXPECT_EQ(state(start_tick), 7);
        EXPECT_FALSE(visible(h.gauge, h.first_drum));
    }
}

// The audio and selectivity switches: a click that moves one plays CLICK, the picture
// follows on the next frame, and one that changes nothing is silent.
TEST_F(RadiosAux, AdfSwitchesMoveTheirPicturesWithAClick) {
    struct Case {
        Point at;
        bool audio;  // else the selectivity switch
        double to;
        bool moves;
    };
    const Case cases[] = {
        {audio_down_area, true, 0, false}, {audio_up_area, true, 1, true},  {audio_up_area, true, 1, false},
        {audio_down_area, true, 0, true},  {sharp_area, false, 1, false},   {broad_area, false, 0, true},
        {broad_area, false, 0, false},     {sharp_area, false, 1, true},
    };
    with_sound();
    for (const AdfHead& h : adf_heads) {
        place(h.gauge);
        frames(1);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(h.gauge) + " " + std::to_string(c.at.x) + "," + std::to_string(c.at.y));
            quiet();
            press(h, c.at);
            const std::string var = c.audio ? h.audio_switch : std::string(h.prefix) + "_selectivity_switch";
            EXPECT_EQ(state(var), c.to);
            EXPECT_EQ(click_played(), c.moves);
            frames(1);
            const int up = c.audio ? 1 : 3;
            EXPECT_EQ(visible(h.gauge, up), c.to == 1);
            EXPECT_EQ(visible(h.gauge, up + 1), c.to == 0);
        }
    }
}

// ADF 1's audio switch keeps the host's ADF audio on while radio bus 1 has power; ADF 2's
// sends nothing.
TEST_F(RadiosAux, Adf1AudioSwitchKeepsTheHostsAdfAudio) {
    struct Case {
        int switch_pos;
        double bus;
        double host_before;
        std::vector<std::uint32_t> sent;
    };
    const Case cases[] = {
        {1, 1, 0, {key::adf_audio_set}}, {1, 1, 1, {}},   {1, 1, 0.5, {key::adf_audio_set}},
        {1, 0, 1, {key::adf_audio_toggle}}, {1, 2, 1, {key::adf_audio_toggle}}, {1, 0, 0, {}},
        {0, 1, 1, {key::adf_audio_toggle}}, {0, 1, 0, {}},  {0, 0, 0.5, {}},
    };
    place(adf1.gauge);
    place(adf2.gauge);
    host_.set_passive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.switch_pos) + " bus " + std::to_string(c.bus) + " host " +
                     std::to_string(c.host_before));
        set_state("adf1_audio_switch", c.switch_pos);
        set_state("adf2_toggle_switch", 1);
        set_state("radio_bus_1_powered", c.bus);
        set("adf_audio_on", c.host_before);
        frames(1);
        std::vector<std::uint32_t> sent;
        for (const KeyEventSent& k : keys()) sent.push_back(k.id);
        EXPECT_EQ(sent, c.sent);
    }
    // With the host's reactions the flag settles and the events stop.
    host_.set_passive(false);
    set_state("adf1_audio_switch", 1);
    set_state("radio_bus_1_powered", 1);
    set("adf_audio_on", 0);
    frames(2);
    EXPECT_EQ(get("adf_audio_on"), 1.0);
    frames(1);
    EXPECT_TRUE(keys().empty());
}

// The second head's area toggles its own window; its outline shows only on request.
TEST_F(RadiosAux, Adf2AreaTogglesItsWindow) {
    place(adf2.gauge);
    place(adf1.gauge);
    frames(1);
    EXPECT_FALSE(visible(adf2.gauge, 5));
    set_state("window_click_areas_shown", 1);
    frames(1);
    EXPECT_TRUE(visible(adf2.gauge, 5));

    const bool before = window_open(10055);
    EXPECT_TRUE(press(adf2, adf2_window_area).handled);
    EXPECT_NE(window_open(10055), before);
    EXPECT_TRUE(press(adf2, adf2_window_area).handled);
    EXPECT_EQ(window_open(10055), before);
    // The first head has no such area.
    EXPECT_FALSE(press(adf1, adf2_window_area).handled);
    EXPECT_EQ(window_open(10055), before);
}

// ---- The transponder -------------------------------------------------------------------

TEST_F(RadiosAux, TransponderDrumsShowTheCodesDigits) {
    struct Case {
        std::uint32_t code;
        std::vector<double> digits;  // thousands, hundreds, tens, units
    };
    const Case cases[] = {
        {0x7700, {7, 7, 0, 0}},
        {0x1200, {1, 2, 0, 0}},
        {0x4567, {4, 5, 6, 7}},
        {0x0089, {0, 0, 7, 7}},  // not octal digits: they stand on the 7
        {0xFFFFFFFF, {7, 7, 7, 7}},
        {0x12340000, {0, 0, 0, 0}},  // above the four low nibbles nothing counts
    };
    place("radios_tsp_kt7m");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code));
        set("transponder_code", c.code);
        frames(60);
        std::vector<double> shown;
        for (int pos = 5; pos >= 2; --pos) {
            const double v = value("radios_tsp_kt7m", pos, 1);
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 8.0);
            shown.push_back(v);
        }
        EXPECT_EQ(shown, c.digits);
        EXPECT_EQ(state("transponder_thousands_target"), c.digits[0]);
    }
}

TEST_F(RadiosAux, TransponderKnobsStepTheirDigit) {
    struct Case {
        Point at;
        std::uint32_t key;
        std::uint32_t from, to;
    };
    const Case cases[] = {
        {{57, 34}, key::xpndr_1000_inc, 0x1200, 0x2200}, {{57, 53}, key::xpndr_1000_dec, 0x0200, 0x7200},
        {{82, 34}, key::xpndr_100_inc, 0x1700, 0x1000},  {{82, 53}, key::xpndr_100_dec, 0x1200, 0x1100},
        {{107, 34}, key::xpndr_10_inc, 0x1270, 0x1200},  {{107, 53}, key::xpndr_10_dec, 0x1200, 0x1270},
        {{132, 34}, key::xpndr_1_inc, 0x1207, 0x1200},   {{132, 53}, key::xpndr_1_dec, 0x7777, 0x7776},
        {{132, 34}, key::xpndr_1_inc, 0x0009, 0x0000},   // a 9 counts on from the 7 it shows
    };
    place("radios_tsp_kt7m");
    EXPECT_EQ(get("transponder_code"), 0x1200);  // the host's first code
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        set("transponder_code", c.from);
        const ClickResult r = click("radios_tsp_kt7m", c.at.x, c.at.y);
        EXPECT_EQ(r.area_flags, 0x20200000u);
        ASSERT_EQ(keys().size(), 1u);
        EXPECT_EQ(keys()[0].id, c.key);
        EXPECT_EQ(keys()[0].value, 0u);
        EXPECT_EQ(get("transponder_code"), c.to);
    }
    EXPECT_FALSE(click("radios_tsp_kt7m", 20, 34).handled);
}

TEST(AdfTransponderTuning, StepsWrapAndCarry) {
    struct AdfCase {
        double from;
        AdfStep step;
        double to;
    };
    const AdfCase adf[] = {
        {385.5, AdfStep::hundreds_up, 485.5},   {1799.9, AdfStep::tenths_up, 100.0},
        {100.0, AdfStep::tenths_down, 1799.9},  {150.0, AdfStep::hundreds_down, 1750.0},
        {199.9, AdfStep::tenths_up, 200.0},     {385.7, AdfStep::tenths_down, 385.6},
        {0.0, AdfStep::units_up, 101.0},        {nan, AdfStep::tens_up, 110.0},
        {5000.0, AdfStep::units_down, 1798.9},  {-inf, AdfStep::tenths_up, 100.1},
    };
    for (const AdfCase& c : adf) EXPECT_NEAR(step_adf(c.from, c.step), c.to, 1e-9) << c.from;

    struct CodeCase {
        std::uint32_t code;
        int shift, direction;
        std::uint32_t to;
    };
    const CodeCase codes[] = {
        {0x7700, 12, +1, 0x0700}, {0x0000, 0, -1, 0x0007}, {0x1234, 4, +1, 0x1244},
        {0x100F, 0, +1, 0x1000},  {0x1200, 32, +1, 0x1200},
    };
    for (const CodeCase& c : codes) EXPECT_EQ(step_transponder(c.code, c.shift, c.direction), c.to) << c.code;
}

// ---- The HF head -----------------------------------------------------------------------

TEST_F(RadiosAux, HfHeadIsOnlyAPicture) {
    place("radios_hf_kt7m");
    frames(1);
    EXPECT_TRUE(visible("radios_hf_kt7m", 0));
    EXPECT_FALSE(click("radios_hf_kt7m", 90, 30).handled);
    EXPECT_TRUE(keys().empty());
}

// ---- The audio selector ----------------------------------------------------------------

const char* const audio_gauge = "radios_sound_kt7m";
const Point marker_up{26, 10}, marker_down{26, 30}, com1_up{51, 10}, com1_down{51, 30}, com2_up{76, 10},
    com2_down{76, 30}, nav1_up{26, 51}, nav1_down{26, 71}, volume_down{92, 60}, volume_up{112, 60};

// Chain positions of the down and up pictures of each switch.
struct AudioSwitch {
    const char* name;
    int down_pos;
};
const AudioSwitch com1_switch{"com1_audio_switch", 4}, com2_switch{"com2_audio_switch", 6},
    nav1_switch{"nav1_audio_switch", 8}, marker_switch{"marker_audio_switch", 10};

TEST_F(RadiosAux, AudioSwitchesMoveWithAClickAndOneComStaysOn) {
    struct Case {
        Point at;
        const AudioSwitch& sw;
        double to;
        bool moves;
    };
    const Case cases[] = {
        {marker_up, marker_switch, 1, false}, {marker_down, marker_switch, 0, true},
        {marker_up, marker_switch, 1, true},  {nav1_down, nav1_switch, 0, false},
        {nav1_up, nav1_switch, 1, true},      {nav1_down, nav1_switch, 0, true},
        {com1_down, com1_switch, 1, false},   // COM2 is off: COM1 stays on
        {com2_up, com2_switch, 1, true},      {com1_down, com1_switch, 0, true},
        {com2_down, com2_switch, 1, false},   // now COM2 is the one left
        {com1_up, com1_switch, 1, true},      {com2_down, com2_switch, 0, true},
    };
    with_sound();
    place(audio_gauge);
    frames(1);
    // The pictures of the switches' first positions.
    for (const AudioSwitch* sw : {&com1_switch, &com2_switch, &nav1_switch, &marker_switch}) {
        const bool up = state(sw->name) == 1;
        EXPECT_EQ(visible(audio_gauge, sw->down_pos), !up) << sw->name;
        EXPECT_EQ(visible(audio_gauge, sw->down_pos + 1), up) << sw->name;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sw.name) + " " + std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        quiet();
        EXPECT_TRUE(click(audio_gauge, c.at.x, c.at.y).handled);
        EXPECT_EQ(state(c.sw.name), c.to);
        EXPECT_EQ(click_played(), c.moves);
        EXPECT_TRUE(state("com1_audio_switch") == 1 || state("com2_audio_switch") == 1);
        frames(1);
        EXPECT_EQ(visible(audio_gauge, c.sw.down_pos), c.to == 0);
        EXPECT_EQ(visible(audio_gauge, c.sw.down_pos + 1), c.to == 1);
    }
}

// What one frame sends for the switches, the power and the host's flags (passive host).
TEST_F(RadiosAux, AudioSelectorKeepsTheHostsAudioFlags) {
    struct Flags {
        double nav1, nav2, both, com1, com2, marker;
    };
    struct Case {
        const char* what;
        int com1, com2, marker, nav1;
        double dc, pp41;
        Flags host;
        std::vector<KeyEventSent> sent;
    };
    const Flags settled_com1{0, 0, 0, 1, 0, 1};
    const Case cases[] = {
        {"first positions, settled", 1, 0, 1, 0, 1, 1, settled_com1, {}},
        {"first positions, host fresh", 1, 0, 1, 0, 1, 1, {0, 0, 0, 0, 0, 0},
         {{key::com1_select, 0}, {key::marker_audio_set, 1}}},
        {"NAV1 on with DC", 1, 0, 1, 1, 1, 1, settled_com1, {{key::nav1_audio_set, 0}}},
        {"NAV1 on without DC", 1, 0, 1, 1, 0, 1, {1, 0, 0, 1, 0, 1}, {{key::nav1_audio_toggle, 0}}},
        {"NAV1 on, DC not exactly 1", 1, 0, 1, 1, 2, 1, {1, 0, 0, 1, 0, 1}, {{key::nav1_audio_toggle, 0}}},
        {"NAV1 off: NAV1 and NAV2 audio off", 1, 0, 1, 0, 1, 1, {1, 1, 0, 1, 0, 1},
         {{key::nav1_audio_toggle, 0}, {key::nav2_audio_toggle, 0}}},
        {"both COM", 1, 1, 1, 0, 1, 1, settled_com1, {{key::com_receive_both_toggle, 0}}},
        {"both COM, already both", 1, 1, 1, 0, 1, 1, {0, 0, 1, 1, 0, 1}, {}},
        {"COM1 only, both on", 1, 0, 1, 0, 1, 1, {0, 0, 1, 1, 0, 1}, {{key::com_receive_both_toggle, 0}}},
        {"COM2 only", 0, 1, 1, 0, 1, 1, settled_com1, {{key::com2_select, 0}}},
        {"COM2 only, settled", 0, 1, 1, 0, 1, 1, {0, 0, 0, 0, 1, 1}, {}},
        {"MARKER on without pp41", 1, 0, 1, 0, 1, 0, settled_com1, {{key::marker_audio_set, 0}}},
        {"MARKER on without pp41, off", 1, 0, 1, 0, 1, 0, {0, 0, 0, 1, 0, 0}, {}},
        {"MARKER off", 1, 0, 0, 0, 1, 1, settled_com1, {{key::marker_audio_set, 0}}},
        {"MARKER off, off", 1, 0, 0, 0, 1, 1, {0, 0, 0, 1, 0, 0}, {}},
    };
    place(audio_gauge);
    host_.set_passive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_state("com1_audio_switch", c.com1);
        set_state("com2_audio_switch", c.com2);
        set_state("marker_audio_switch", c.marker);
        set_state("nav1_audio_switch", c.nav1);
        set_state("dc_power_available", c.dc);
        set_state("pp41_powered", c.pp41);
        set("nav1_audio_on", c.host.nav1);
        set("nav2_audio_on", c.host.nav2);
        set("com_receive_both", c.host.both);
        set("com1_selected", c.host.com1);
        set("com2_selected", c.host.com2);
        set("marker_audio_on", c.host.marker);
        frames(1);
        ASSERT_EQ(keys().size(), c.sent.size());
        for (std::size_t i = 0; i < c.sent.size(); ++i) {
            EXPECT_EQ(keys()[i].id, c.sent[i].id) << i;
            EXPECT_EQ(keys()[i].value, c.sent[i].value) << i;
        }
    }
}

// With the host's reactions every flag settles, and the events stop.
TEST_F(RadiosAux, AudioFlagsSettleWithTheHost) {
    place(audio_gauge);
    set_state("dc_power_available", 1);
    set_state("pp41_powered", 1);
    set_state("nav1_audio_switch", 1);
    set_state("com2_audio_switch", 1);
    frames(3);
    frames(1);
    EXPECT_TRUE(keys().empty());
    EXPECT_EQ(get("nav1_audio_on"), 1.0);
    EXPECT_EQ(get("com_receive_both"), 1.0);
    EXPECT_EQ(get("marker_audio_on"), 1.0);
    // pp41 lost: the marker audio goes off, and comes back with the power.
    set_state("pp41_powered", 0);
    frames(1);
    EXPECT_EQ(get("marker_audio_on"), 0.0);
    set_state("pp41_powered", 1);
    frames(1);
    EXPECT_EQ(get("marker_audio_on"), 1.0);
}

// The knob moves the first sixteen volumes 100 a step within ten steps of the centre and
// re-applies them; what reaches a sound is clamped to -10000..0, the table keeps its own.
TEST_F(RadiosAux, MasterVolumeKnob) {
    using kt7m::sound::initial_volumes;
    with_sound();
    place(audio_gauge);
    auto applied = [this] {
        std::vector<std::int32_t> last(kt7m::sound::sound_count, 1);  // 1: never applied
        for (const SoundCall& c : sound_calls(*module_))
            if (c.kind == call::volume && c.sound >= 0) last[c.sound] = c.value;
        return last;
    };
    auto turn = [this](Point p, int times) {
        for (int i = 0; i < times; ++i) click(audio_gauge, p.x, p.y);
    };

    clear_sound_calls(*module_);
    turn(volume_up, 11);
    EXPECT_EQ(state("volume_knob_position"), 10);
    std::vector<std::int32_t> v = applied();
    EXPECT_EQ(v[0], -1000);  // CLICK -2000 + 1000
    EXPECT_EQ(v[3], -500);   // GONGMONO -1500 + 1000
    EXPECT_EQ(v[4], 0);      // KLAXONCONT -800 + 1000, applied at 0
    EXPECT_EQ(v[15], 0);     // AIRCONDSORT
    for (int i = 16; i < 19; ++i) EXPECT_EQ(v[i], initial_volumes[i]) << "the GPWS and altitude alert keep theirs";
    // Ten moves, not eleven: the last click found the knob at its stop.
    std::size_t volume_calls = 0;
    for (const SoundCall& c : sound_calls(*module_)) volume_calls += c.kind == call::volume;
    EXPECT_EQ(volume_calls, 10u * 19u);
    frames(1);
    EXPECT_EQ(value(audio_gauge, 12), 10.0);

    // KLAXONCONT's table stands at +200: three steps down apply -100, not -300.
    turn(volume_down, 3);
    EXPECT_EQ(applied()[4], -100);
    EXPECT_EQ(state("volume_knob_position"), 7);

    // All the way down and past the stop, held: at most ten steps below the centre.
    clear_sound_calls(*module_);
    const ClickResult r = click(audio_gauge, volume_down.x, volume_down.y, MouseButton::left, 25);
    EXPECT_EQ(r.area_flags, 0x20200000u);
    EXPECT_EQ(state("volume_knob_position"), -10);
    v = applied();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(v[i], initial_volumes[i] - 1000) << i;
    for (int i = 16; i < 19; ++i) EXPECT_EQ(v[i], initial_volumes[i]) << i;
    EXPECT_EQ(value(audio_gauge, 12), -10.0);

    // A knob written off its scale shows at its stop, and is kept there.
    set_state("volume_knob_position", 50);
    frames(1);
    EXPECT_EQ(value(audio_gauge, 12), 10.0);
    EXPECT_EQ(state("volume_knob_position"), 10);
}

}  // namespace
}  // namespace panelhost::testing
