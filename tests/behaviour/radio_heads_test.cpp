// The COM and NAV heads: what the drums show for a host frequency, how they roll to a
// new one, and which knob clicks reach the host.
#include <string>
#include <vector>

#include "host_fixture.h"
#include "tokens.h"

namespace panelhost::testing {
namespace {

struct Head {
    const char* gauge;
    const char* prefix;  // of its private state
    std::uint32_t token;
    std::uint32_t keys[4];  // whole up, whole down, fraction up, fraction down
    int whole_x, fraction_x;
};

const Head heads[] = {
    {"radios_com1_kt7m", "com1", tok::com1_frequency_bcd,
     {key::com1_whole_inc, key::com1_whole_dec, key::com1_fract_inc, key::com1_fract_dec},
     13, 47},
    {"radios_com2_kt7m", "com2", tok::com2_frequency_bcd,
     {key::com2_whole_inc, key::com2_whole_dec, key::com2_fract_inc, key::com2_fract_dec},
     13, 47},
    {"radios_nav1_kt7m", "nav1", tok::nav1_frequency_bcd,
     {key::nav1_whole_inc, key::nav1_whole_dec, key::nav1_fract_inc, key::nav1_fract_dec},
     19, 53},
    {"radios_nav2_kt7m", "nav2", tok::nav2_frequency_bcd,
     {key::nav2_whole_inc, key::nav2_whole_dec, key::nav2_fract_inc, key::nav2_fract_dec},
     18, 49},
};
const Head& com1 = heads[0];
const Head& nav1 = heads[2];

// Chain positions: the face, then the drums from the right.
enum { hundredths_pos = 1, tenths_pos, units_pos, tens_pos, hundreds_pos };

// A point inside each knob area: whole up, whole down, fraction up, fraction down.
struct Point {
    int x, y;
};
Point knob(const Head& h, int k) { return {(k < 2 ? h.whole_x : h.fraction_x) + 16, k % 2 == 0 ? 28 : 55}; }

class RadioHeads : public HostTest {
protected:
    // The drums' values in the last drawing pass, hundreds first.
    std::vector<double> drums(const Head& h) {
        return {value(h.gauge, hundreds_pos, 1), value(h.gauge, tens_pos, 1), value(h.gauge, units_pos, 1),
                value(h.gauge, tenths_pos, 1), value(h.gauge, hundredths_pos, 1)};
    }
    double position(const Head& h, const char* drum) { return state(std::string(h.prefix) + "_" + drum + "_position"); }
};

TEST_F(RadioHeads, ChainIsTheFaceAndFiveDrums) {
    for (const Head& h : heads) {
        SCOPED_TRACE(h.gauge);
        Instance* inst = place(h.gauge);
        ASSERT_EQ(inst->size(), 6);
        EXPECT_EQ(inst->element(0)->header.kind, kt7m::ElementKind::static_image);
        for (int pos = hundredths_pos; pos <= hundreds_pos; ++pos) {
            const kt7m::Element* e = inst->element(pos);
            EXPECT_EQ(e->header.kind, kt7m::ElementKind::moving_image) << pos;
            EXPECT_EQ(e->tail.moving.mask, e->header.bitmap + 1) << pos;  // each strip's mask follows it
            // The hundredths drum holds 0, 2, 5, 7 and the repeated 0; the others ten digits and it.
            EXPECT_EQ(e->tail.moving.max_y, pos == hundredths_pos ? 4.0 : 10.0) << pos;
        }
    }
}

// The drums roll up from 0 at load and settle on the host's frequency, power or not.
TEST_F(RadioHeads, DrumsSettleOnTheHostsFrequency) {
    struct Case {
        const Head& head;
        std::uint32_t word;
        std::vector<double> shown;  // hundreds, tens, units, tenths, hundredths position
    };
    const Case cases[] = {
        {heads[0], 0x1802, {1, 1, 8, 0, 1}},  // 118.025
        {heads[1], 0x3697, {1, 3, 6, 9, 3}},  // 136.975
        {heads[2], 0x1795, {1, 1, 7, 9, 2}},  // 117.95
        {heads[3], 0x0850, {1, 0, 8, 5, 0}},  // 108.50
        {heads[0], 0x1803, {1, 1, 8, 0, 0}},  // a hundredths digit other than 2, 5, 7 shows 0
        {heads[1], 0x1809, {1, 1, 8, 0, 0}},
    };
    for (const Head& h : heads) place(h.gauge);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.head.gauge) + " " + std::to_string(c.word));
        set(c.head.token, c.word);
        frames(80);
        EXPECT_EQ(drums(c.head), c.shown);
        EXPECT_EQ(state(std::string(c.head.prefix) + "_frequency_word"), c.word);
        for (int pos = 1; pos <= 5; ++pos) EXPECT_EQ(value(c.head.gauge, pos, 0), 1.0) << pos;
        EXPECT_TRUE(keys().empty());
    }
}

// Every knob area sends its own event with value 0, only while DC power is exactly 1;
// the host's radio steps and the drums follow.
TEST_F(RadioHeads, KnobsSendTheirEventOnlyWithDcPower) {
    for (const Head& h : heads) place(h.gauge);
    for (const Head& h : heads) {
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(std::string(h.gauge) + " knob " + std::to_string(k));
            const Point p = knob(h, k);
            for (double dc : {0.0, 2.0, 255.0}) {
                set_state("dc_power_available", dc);
                const double before = get(std::to_string(h.token));
                EXPECT_TRUE(click(h.gauge, p.x, p.y).handled);
                EXPECT_TRUE(keys().empty()) << "dc_power_available " << dc;
                EXPECT_EQ(get(std::to_string(h.token)), before);
            }
            set_state("dc_power_available", 1);
            const double before = get(std::to_string(h.token));
            EXPECT_TRUE(click(h.gauge, p.x, p.y).handled);
            ASSERT_EQ(keys().size(), 1u);
            EXPECT_EQ(keys()[0].id, h.keys[k]);
            EXPECT_EQ(keys()[0].value, 0u);
            EXPECT_NE(get(std::to_string(h.token)), before);
        }
    }
    // Between the knobs' boxes and below them nothing answers.
    set_state("dc_power_available", 1);
    for (Point p : {Point{5, 30}, Point{30, 10}, Point{30, 70}, Point{85, 30}}) {
        EXPECT_FALSE(click(com1.gauge, p.x, p.y).handled) << p.x << "," << p.y;
        EXPECT_TRUE(keys().empty());
    }
}

TEST_F(RadioHeads, AHeldKnobRepeatsEveryUpdate) {
    place(com1.gauge);
    set_state("dc_power_available", 1);
    const Point p = knob(com1, 2);
    const ClickResult r = click(com1.gauge, p.x, p.y, MouseButton::left, 5);
    EXPECT_EQ(r.calls, 5);
    EXPECT_EQ(r.area_flags, 0x20200000u);
    EXPECT_EQ(keys().size(), 5u);
    EXPECT_EQ(get("com1_frequency_bcd"), 0x1812);  // 118.000 + 5 x 25 kHz
}

// The two wraps through the head: a fraction click from 118.97(5) rolls the tenths on
// over the end of the strip while the units climb to 9; a whole click down from 110 rolls
// the units back over the repeated 0.
TEST_F(RadioHeads, DrumsWrapThroughTheRepeatedZero) {
    place(com1.gauge);
    place(nav1.gauge);
    set_state("dc_power_available", 1);
    set("com1_frequency_bcd", 0x1897);
    set("nav1_frequency_bcd", 0x1000);
    frames(60);
    ASSERT_EQ(drums(com1), (std::vector<double>{1, 1, 8, 9, 3}));
    ASSERT_EQ(drums(nav1), (std::vector<double>{1, 1, 0, 0, 0}));

    Point p = knob(com1, 2);
    click(com1.gauge, p.x, p.y);
    p = knob(nav1, 1);
    click(nav1.gauge, p.x, p.y);
    EXPECT_EQ(get("com1_frequency_bcd"), 0x1900);
    EXPECT_EQ(get("nav1_frequency_bcd"), 0x0900);

    struct Frame {
        double com_units, com_tenths, com_hundredths, nav_tens, nav_units;
    };
    const Frame seen[] = {
        {8.25, 9.25, 3.25, 0.75, 9.9}, {8.5, 9.5, 3.5, 0.5, 9.65}, {8.75, 9.75, 3.75, 0.25, 9.4},
        {9, 10, 4, 0, 9.15},           {9, 0, 0, 0, 9},            {9, 0, 0, 0, 9},
    };
    for (const Frame& f : seen) {
        frames(1);
        EXPECT_NEAR(value(com1.gauge, units_pos, 1), f.com_units, 1e-9);
        EXPECT_NEAR(value(com1.gauge, tenths_pos, 1), f.com_tenths, 1e-9);
        EXPECT_NEAR(value(com1.gauge, hundredths_pos, 1), f.com_hundredths, 1e-9);
        EXPECT_NEAR(value(nav1.gauge, tens_pos, 1), f.nav_tens, 1e-9);
        EXPECT_NEAR(value(nav1.gauge, units_pos, 1), f.nav_units, 1e-9);
    }
}

// The drum state is module-wide: a head drawn twice in one update rolls twice.
TEST_F(RadioHeads, AHeadDrawnTwiceRollsTwice) {
    place(com1.gauge, 10060);
    place(com1.gauge, 10070);
    frames(1);
    EXPECT_EQ(value(com1.gauge, hundreds_pos, 1), 0.25);  // the first drawing
    EXPECT_EQ(position(com1, "hundreds"), 0.5);
    frames(1);
    EXPECT_EQ(position(com1, "hundreds"), 1.0);
}

// Nibbles above 9 in the host's word stand on the 9; no drum leaves its strip.
TEST_F(RadioHeads, DigitsAboveNineStayOnTheStrip) {
    place(com1.gauge);
    set("com1_frequency_bcd", 0xFFFFFFFF);
    for (int i = 0; i < 60; ++i) {
        frames(1);
        for (int pos = 1; pos <= 5; ++pos) {
            const double v = value(com1.gauge, pos, 1);
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, pos == hundredths_pos || pos == hundreds_pos ? 4.0 : 10.0);
        }
    }
    EXPECT_EQ(drums(com1), (std::vector<double>{1, 9, 9, 9, 0}));
    EXPECT_EQ(state("com1_tens_target"), 9);
    EXPECT_EQ(state("com1_frequency_word"), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace panelhost::testing
