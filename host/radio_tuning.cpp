/*
 * Steps COM and NAV frequencies held as BCD words. A word is decoded to a megahertz and a channel
 * number, stepped there with carry and wrap, and encoded again, so no arithmetic is done on the
 * digits. The key handlers keep no state of their own: they read the word from the host, step it
 * and write it back.
 */
#include "radio_tuning.h"

#include "host_model.h"
#include "tokens.h"

namespace panelhost {
namespace {

struct BandPlan {
    int first_mhz, last_mhz;  // inclusive
    int channel_khz;          // the raster
};

constexpr BandPlan plan(Band band) {
    return band == Band::com ? BandPlan{118, 136, 25} : BandPlan{108, 117, 50};
}

// A frequency as whole megahertz and the channel inside the megahertz.
struct Channel {
    int mhz;
    int index;
};

int nibble(std::uint32_t word, int shift) {
    const int d = static_cast<int>((word >> shift) & 0xF);
    // A nibble of A to F is no decimal digit and counts as 9.
    return d > 9 ? 9 : d;
}

Channel decode(const BandPlan& b, std::uint32_t word) {
    int mhz = 100 + 10 * nibble(word, 12) + nibble(word, 8);
    // The word keeps only the hundredths: 118.025 reads .02, so halfway into the digit
    // is the channel it stands for.
    const int khz = 100 * nibble(word, 4) + 10 * nibble(word, 0) + 5;
    // On COM 0x1807 gives 70 + 5 = 75 kHz and so channel 3, which is 118.075.
    int index = khz / b.channel_khz;
    if (mhz < b.first_mhz) {
        mhz = b.first_mhz;
        index = 0;
    } else if (mhz > b.last_mhz) {
        mhz = b.last_mhz;
        index = 1000 / b.channel_khz - 1;
    }
    return {mhz, index};
}

std::uint32_t encode(const BandPlan& b, Channel c) {
    const int mhz = c.mhz - 100;
    // Channel 3 on COM is 75 kHz, written as digits 0 and 7; the dropped 5 is what decode puts
    // back.
    const int khz = c.index * b.channel_khz;
    const int tenths = khz / 100, hundredths = (khz % 100) / 10;
    return static_cast<std::uint32_t>((mhz / 10) << 12 | (mhz % 10) << 8 | tenths << 4 | hundredths);
}

int wrap_mhz(const BandPlan& b, int mhz) {
    const int span = b.last_mhz - b.first_mhz + 1;
    // The remainder of a negative number is negative in C++, hence the added span: on COM 117
    // gives -1, then 18, and so 136.
    return b.first_mhz + ((mhz - b.first_mhz) % span + span) % span;
}

struct Radio {
    std::uint32_t token;
    Band band;
    std::uint32_t keys[4];  // in the order of Tuning
};

constexpr Radio radios[] = {
    {tok::com1_frequency_bcd, Band::com,
     {key::com1_whole_inc, key::com1_whole_dec, key::com1_fract_inc, key::com1_fract_dec}},
    {tok::com2_frequency_bcd, Band::com,
     {key::com2_whole_inc, key::com2_whole_dec, key::com2_fract_inc, key::com2_fract_dec}},
    {tok::nav1_frequency_bcd, Band::nav,
     {key::nav1_whole_inc, key::nav1_whole_dec, key::nav1_fract_inc, key::nav1_fract_dec}},
    {tok::nav2_frequency_bcd, Band::nav,
     {key::nav2_whole_inc, key::nav2_whole_dec, key::nav2_fract_inc, key::nav2_fract_dec}},
};

// Must stay in the order of Radio::keys, as both are read with the same index.
constexpr Tuning steps[] = {Tuning::whole_up, Tuning::whole_down, Tuning::fraction_up, Tuning::fraction_down};

}  // namespace

std::uint32_t tune(Band band, std::uint32_t word, Tuning step) {
    const BandPlan b = plan(band);
    const int per_mhz = 1000 / b.channel_khz;
    Channel c = decode(b, word);
    switch (step) {
        case Tuning::whole_up: c.mhz = wrap_mhz(b, c.mhz + 1); break;
        case Tuning::whole_down: c.mhz = wrap_mhz(b, c.mhz - 1); break;
        case Tuning::fraction_up:
            // From 136.975 the index reaches 40, so it returns to 0 and 137 wraps to 118.
            if (++c.index == per_mhz) {
                c.index = 0;
                c.mhz = wrap_mhz(b, c.mhz + 1);
            }
            break;
        case Tuning::fraction_down:
            if (--c.index < 0) {
                c.index = per_mhz - 1;
                c.mhz = wrap_mhz(b, c.mhz - 1);
            }
            break;
    }
    return encode(b, c);
}

void install_radio_tuning(HostModel& host) {
    for (const Radio& r : radios) {
        host.set(r.token, encode(plan(r.band), {plan(r.band).first_mhz, 0}));
        for (int i = 0; i < 4; ++i) {
            // The captures are copies, and the word is read when the key arrives, so a frequency
            // set by other means is stepped from where it stands.
            host.on_key(r.keys[i], [token = r.token, band = r.band, step = steps[i]](HostModel& h, std::uint32_t) {
                h.set(token, tune(band, static_cast<std::uint32_t>(h.get(token)), step));
            });
        }
    }
}

}  // namespace panelhost
