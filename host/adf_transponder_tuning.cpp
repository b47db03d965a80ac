/*
 * Steps the two ADF frequencies and the transponder code when their key events arrive.
 * install_adf_transponder_tuning seeds the host's values and registers one handler per key; each
 * handler reads the current value from the host, passes it through step_adf or step_transponder
 * and writes it back. The host holds the state and the step functions keep none, so a value set by
 * other means is simply the start of the next step.
 */
#include "adf_transponder_tuning.h"

#include <cmath>

#include "framework/numeric.h"
#include "host_model.h"
#include "tokens.h"

namespace panelhost {
namespace {

// The band in tenths of a kHz, so that steps add up exactly.
constexpr long long lowest = 1000, highest = 17999;
constexpr long long span = highest - lowest + 1;

long long tenths_of(double khz) {
    if (std::isnan(khz)) return lowest;
    // A hair of tolerance for a frequency a script or another host added up in tenths.
    const long long n = kt7m::to_int<long long>(khz * 10.0 + 1e-6);
    // Clamping comes before the step: 50 kHz is 500 tenths, becomes 1000, and a tenth up then
    // gives 100.1.
    return n < lowest ? lowest : (n > highest ? highest : n);
}

long long step_size(AdfStep step) {
    switch (step) {
        case AdfStep::hundreds_up: return 1000;
        case AdfStep::hundreds_down: return -1000;
        case AdfStep::tens_up: return 100;
        case AdfStep::tens_down: return -100;
        case AdfStep::units_up: return 10;
        case AdfStep::units_down: return -10;
        case AdfStep::tenths_up: return 1;
        case AdfStep::tenths_down: return -1;
    }
    return 0;
}

struct Adf {
    const char* expression;
    std::uint32_t keys[8];  // in the order of AdfStep
};

constexpr Adf adfs[] = {
    {adf1_frequency_expression,
     {key::adf1_100_inc, key::adf1_100_dec, key::adf1_10_inc, key::adf1_10_dec, key::adf1_1_inc, key::adf1_1_dec,
      key::adf1_fract_inc, key::adf1_fract_dec}},
    {adf2_frequency_expression,
     {key::adf2_100_inc, key::adf2_100_dec, key::adf2_10_inc, key::adf2_10_dec, key::adf2_1_inc, key::adf2_1_dec,
      key::adf2_fract_inc, key::adf2_fract_dec}},
};

// Paired by index with Adf::keys, so both must change order together or a key takes another key's
// step.
constexpr AdfStep adf_steps[] = {AdfStep::hundreds_up, AdfStep::hundreds_down, AdfStep::tens_up,
                                 AdfStep::tens_down,   AdfStep::units_up,      AdfStep::units_down,
                                 AdfStep::tenths_up,   AdfStep::tenths_down};

struct TransponderKey {
    std::uint32_t key;
    int shift;
    int direction;
};

constexpr TransponderKey transponder_keys[] = {
    {key::xpndr_1000_inc, 12, +1}, {key::xpndr_1000_dec, 12, -1}, {key::xpndr_100_inc, 8, +1},
    {key::xpndr_100_dec, 8, -1},   {key::xpndr_10_inc, 4, +1},    {key::xpndr_10_dec, 4, -1},
    {key::xpndr_1_inc, 0, +1},     {key::xpndr_1_dec, 0, -1},
};

constexpr std::uint32_t vfr_code = 0x1200;

}  // namespace

double step_adf(double khz, AdfStep step) {
    const long long n = tenths_of(khz) + step_size(step);
    // The inner remainder can be negative, so span is added before the second one. From 100.0 a
    // tenth down, n is 999: -1 becomes 16999, then 17999, which is 1799.9.
    const long long wrapped = lowest + ((n - lowest) % span + span) % span;
    return static_cast<double>(wrapped) / 10.0;
}

std::uint32_t step_transponder(std::uint32_t code, int shift, int direction) {
    // Shifting a 32-bit word by 32 or more is undefined; 28 is its top digit.
    if (shift < 0 || shift > 28) return code;
    std::uint32_t digit = (code >> shift) & 0xF;
    if (digit > 7) digit = 7;
    // Adding 7 modulo 8 counts down without going below zero: 0 gives 7, and 0x1200 at shift 8
    // gives 0x1100.
    const std::uint32_t next = (digit + (direction < 0 ? 7u : 1u)) % 8u;
    return (code & ~(0xFu << shift)) | (next << shift);
}

void install_adf_transponder_tuning(HostModel& host) {
    for (const Adf& a : adfs) {
        host.set_expression(a.expression, adf_lowest_khz);
        for (int i = 0; i < 8; ++i) {
            host.on_key(a.keys[i], [expression = a.expression, step = adf_steps[i]](HostModel& h, std::uint32_t) {
                h.set_expression(expression, step_adf(h.evaluate(expression), step));
            });
        }
    }
    host.set(tok::transponder_code, vfr_code);
    for (const TransponderKey& t : transponder_keys) {
        host.on_key(t.key, [t](HostModel& h, std::uint32_t) {
            const auto code = kt7m::to_int<std::uint32_t>(h.get(tok::transponder_code));
            h.set(tok::transponder_code, step_transponder(code, t.shift, t.direction));
        });
    }
}

}  // namespace panelhost
