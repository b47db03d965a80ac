#include "radio_tuning.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "host_model.h"
#include "tokens.h"

namespace panelhost {
namespace {

struct Step {
    Band band;
    std::uint32_t from;
    Tuning step;
    std::uint32_t to;
};

constexpr Band com = Band::com, nav = Band::nav;
constexpr Tuning whole_up = Tuning::whole_up, whole_down = Tuning::whole_down;
constexpr Tuning fract_up = Tuning::fraction_up, fract_down = Tuning::fraction_down;

const Step steps[] = {
    // COM: 25 kHz, the hundredths digit reads 0 2 5 7.
    {com, 0x1800, fract_up, 0x1802},
    {com, 0x1802, fract_up, 0x1805},
    {com, 0x1805, fract_up, 0x1807},
    {com, 0x1807, fract_up, 0x1810},
    {com, 0x1810, fract_down, 0x1807},
    {com, 0x1897, fract_up, 0x1900},    // 118.975 carries into 119.000
    {com, 0x1900, fract_down, 0x1897},  // and borrows back
    {com, 0x3697, fract_up, 0x1800},    // 136.975 wraps to the bottom of the band
    {com, 0x1800, fract_down, 0x3697},
    {com, 0x1852, whole_up, 0x1952},
    {com, 0x1952, whole_down, 0x1852},
    {com, 0x3655, whole_up, 0x1855},    // the whole megahertz wrap keeps the fraction
    {com, 0x1855, whole_down, 0x3655},
    {com, 0x1997, whole_up, 0x2097},    // tens carry in BCD
    {com, 0x2000, whole_down, 0x1900},
    // NAV: 50 kHz, the hundredths digit reads 0 5.
    {nav, 0x0800, fract_up, 0x0805},
    {nav, 0x0805, fract_up, 0x0810},
    {nav, 0x0895, fract_up, 0x0900},
    {nav, 0x0900, fract_down, 0x0895},
    {nav, 0x1795, fract_up, 0x0800},    // 117.95 wraps to 108.00
    {nav, 0x0800, fract_down, 0x1795},
    {nav, 0x1730, whole_up, 0x0830},
    {nav, 0x0830, whole_down, 0x1730},
    {nav, 0x0995, whole_up, 0x1095},
    // Off the raster: first onto the channel the digits stand for, then the step.
    {com, 0x1803, fract_up, 0x1805},    // .03 is the .025 channel
    {com, 0x1809, fract_down, 0x1805},  // .09 is the .075 channel
    {nav, 0x0807, fract_up, 0x0810},    // .07 is the .05 channel
    {nav, 0x0804, fract_down, 0x1795},  // .04 is the .00 channel
    // Off the band or with nibbles above 9: onto the nearest end of the band first.
    {com, 0x0000, fract_up, 0x1802},    // 100.00: from 118.000
    {com, 0x0000, whole_down, 0x3600},
    {com, 0x5000, fract_down, 0x3695},  // 150.00: from 136.975
    {nav, 0x2000, whole_up, 0x0895},    // 120.00: from 117.95, wrapped up
    {nav, 0xFFFF, fract_up, 0x0800},    // 199.99: from 117.95
    {com, 0x1AFF, fract_up, 0x2000},    // 119.9(9): 119.975, then the carry
    {com, 0xFFFF1802, fract_up, 0x1805},  // only the low 16 bits are digits
};

TEST(RadioTuning, StepsCarriesAndWrapsLikeTheRadios) {
    for (const Step& s : steps) {
        EXPECT_EQ(tune(s.band, s.from, s.step), s.to)
            << std::hex << "from 0x" << s.from << (s.band == com ? " (COM)" : " (NAV)") << " step "
            << static_cast<int>(s.step);
    }
}

// A full turn of either knob comes back to where it started, through every channel once.
TEST(RadioTuning, AFullTurnComesBack) {
    struct Turn {
        Band band;
        Tuning step;
        int count;
    };
    const Turn turns[] = {{com, whole_up, 19}, {com, whole_down, 19}, {com, fract_up, 19 * 40},
                          {com, fract_down, 19 * 40}, {nav, whole_up, 10}, {nav, fract_down, 10 * 20}};
    for (const Turn& t : turns) {
        const std::uint32_t start = t.band == com ? 0x2452 : 0x1335;
        std::uint32_t w = start;
        for (int i = 0; i < t.count; ++i) {
            w = tune(t.band, w, t.step);
            if (i + 1 < t.count) {
                EXPECT_NE(w, start) << i;
            }
        }
        EXPECT_EQ(w, start) << static_cast<int>(t.step);
    }
}

// In the host: the radios start at the bottom of their bands, the sixteen events step
// their own radio only, and a passive host does not tune.
TEST(RadioTuning, TheHostsRadiosAnswerTheirOwnEvents) {
    struct Event {
        std::uint32_t key, token, after;
    };
    const Event events[] = {
        {key::com1_whole_inc, tok::com1_frequency_bcd, 0x1900}, {key::com1_whole_dec, tok::com1_frequency_bcd, 0x3600},
        {key::com1_fract_inc, tok::com1_frequency_bcd, 0x1802}, {key::com1_fract_dec, tok::com1_frequency_bcd, 0x3697},
        {key::com2_whole_inc, tok::com2_frequency_bcd, 0x1900}, {key::com2_whole_dec, tok::com2_frequency_bcd, 0x3600},
        {key::com2_fract_inc, tok::com2_frequency_bcd, 0x1802}, {key::com2_fract_dec, tok::com2_frequency_bcd, 0x3697},
        {key::nav1_whole_inc, tok::nav1_frequency_bcd, 0x0900}, {key::nav1_whole_dec, tok::nav1_frequency_bcd, 0x1700},
        {key::nav1_fract_inc, tok::nav1_frequency_bcd, 0x0805}, {key::nav1_fract_dec, tok::nav1_frequency_bcd, 0x1795},
        {key::nav2_whole_inc, tok::nav2_frequency_bcd, 0x0900}, {key::nav2_whole_dec, tok::nav2_frequency_bcd, 0x1700},
        {key::nav2_fract_inc, tok::nav2_frequency_bcd, 0x0805}, {key::nav2_fract_dec, tok::nav2_frequency_bcd, 0x1795},
    };
    const std::uint32_t radios[] = {tok::com1_frequency_bcd, tok::com2_frequency_bcd, tok::nav1_frequency_bcd,
                                    tok::nav2_frequency_bcd};
    auto bottom = [](std::uint32_t token) {
        return token == tok::nav1_frequency_bcd || token == tok::nav2_frequency_bcd ? 0x0800 : 0x1800;
    };
    for (const Event& e : events) {
        SCOPED_TRACE(std::to_string(e.key));
        HostModel host;
        host.send(e.key, 0);
        host.process();
        for (std::uint32_t r : radios) EXPECT_EQ(host.get(r), r == e.token ? e.after : bottom(r)) << r;

        HostModel passive;
        passive.set_passive(true);
        passive.send(e.key, 0);
        passive.process();
        EXPECT_EQ(passive.get(e.token), bottom(e.token));
    }
}

}  // namespace
}  // namespace panelhost
