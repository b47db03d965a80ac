// The battery-bus panel, and with it the whole DC network: which DC sources are on line,
// the charge of the battery set, the generator loads, the buses PP.11 to PP.42 and the
// radio supplies, the DC voltmeter, the contactor pictures, and once per flight the
// host's own electrical switches brought into line with the cockpit.
//
// Everything here runs in the per-frame update, in a fixed order of steps; the generator
// flags that the battery current looks at are those of the previous frame.
#include <cmath>
#include <cstdint>

#include "electrical/ac_lines.h"
#include "electrical/dc_network.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/levers.h"
#include "framework/numeric.h"
#include "framework/selector.h"

namespace kt7m {
KT7M_STATE(dc_network, KT7M_DC_NETWORK_STATE)
}

namespace kt7m::gauges {
namespace {

// The charge model's memory: one start time shared by the discharge and the charge
// latches, and the charge held when charging began.
#define ELEC_BUS_BAT_STATE(X)              \
    X(u32, battery_timer_start, 0)         \
    X(u32, battery_timer_elapsed, 0)       \
    X(i32, charge_at_charge_start, 0)      \
    X(u8, discharge_timing, 0)             \
    X(u8, charge_timing, 0)                \
    X(u8, host_switches_synced, 0)         \
    X(f64, host_sync_tick, -1.0)
KT7M_STATE(elec_bus_bat, ELEC_BUS_BAT_STATE)

// Chain positions.
constexpr int selector_norm = 1, selector_alt = 2;
constexpr int tie_contactor = 3, generators_side_contactor = 4, norm_battery_contactor = 5,
              standby_battery_1_contactor = 6, standby_battery_2_contactor = 7, pp22_contactor = 8,
              pp21_contactor = 9;

constexpr auto chain = make_chain(
    background(0x320),                          // NORM. BATT. BUS / STAND-BY BATTERY BUS diagram
    icon(0x420, 23, 84),                        // selector at NORM
    icon(0x430, 38, 84).hidden(),               // selector at ALT
    icon(0x500, 75, 123, flags::lamp).hidden(), // tie NORM. BATT. BUS - STAND-BY BATTERY BUS
    icon(0x500, 265, 123, flags::lamp).hidden(),// STAND-BY BATTERY BUS - generators side
    icon(0x470, 26, 155, flags::lamp).hidden(), // NORM. BATTERY
    icon(0x470, 126, 155, flags::lamp).hidden(),// STAND-BY BATTERY 1
    icon(0x470, 214, 155, flags::lamp).hidden(),// STAND-BY BATTERY 2
    icon(0x470, 213, 48, flags::lamp).hidden(), // PP.22
    icon(0x470, 126, 48, flags::lamp).hidden());// PP.21

constinit auto mouse = mouse_areas(
    area(0, 63, 41, 50, cursor::hand, click::left, on_click<set_position<norm_alt_switch, norm_alt::norm>>),
    area(41, 63, 41, 50, cursor::hand, click::left, on_click<set_position<norm_alt_switch, norm_alt::alt>>));

// ---- The batteries ---------------------------------------------------------------------

// Battery currents, amperes: negative out of the batteries, positive into them.
constexpr i8 starter_current = -120;      // turning a starter
constexpr i8 tadg_load_current = -50;     // feeding the buses with the TADG running
constexpr i8 standby_load_current = -10;  // feeding the buses alone
constexpr i8 charge_current = 50;         // charging, until the last units of room
constexpr i8 current_limit = 120;
// Capacities, in charge units (a unit a second at 50 A): the plane battery alone, or with
// the stand-by batteries or the START position on it.
constexpr u32 plane_battery_capacity = 900;
constexpr u32 all_batteries_capacity = 1800;
// Charge units lost per second under each load, as a fraction units / seconds.
constexpr std::int64_t starter_units_per_second = 3;
constexpr std::int64_t standby_seconds_per_unit = 3;
// Voltmeter readings, volts.
constexpr u8 generator_volts = 28;
constexpr u8 battery_volts = 24;
// A DC generator comes on line above this N2, percent.
constexpr double generator_n2 = 20.0;
// DC generator loads, amperes: each of two sharing the load, or one alone; less while the
// alternator lines carry a part, more with the TADG running.
constexpr u8 shared_amps = 22, shared_amps_tadg = 25, shared_amps_lines = 12;
constexpr u8 single_amps = 40, single_amps_tadg = 45, single_amps_lines = 24;

// ---- The charge model ------------------------------------------------------------------

// Whole seconds since the shared start time. A host clock that steps back gives 0, and
// the count is kept within the timer's own range, so the products below cannot overflow.
std::int64_t seconds_since_start(double now) {
    const double since = finite_or(now, 0.0) - static_cast<double>(battery_timer_start);
    battery_timer_elapsed = to_int<u32>(since);  // negative and NaN give 0
    return battery_timer_elapsed;
}

// A charge as the battery can hold it: never below flat, never above full.
i16 held_charge(std::int64_t charge) {
    return clamp_to<i16>(charge, 0, clamp_to<i16>(battery_capacity, 0, INT16_MAX));
}

void run_charge_model() {
    const double now = host::read(hostvar::elapsed_seconds);

    if (battery_current < -1 && discharge_timing == 0) {
        battery_timer_start = to_int<u32>(now);
        discharge_timing = 1;
    }
    // A discharge counts down from the capacity, at 3, 1 or 1/3 unit a second. A battery
    // it has run flat stays flat: the buses it fed drop, the TADG stops, the current falls
    // to -10 A, and counting that slower rate from the same start must not bring the
    // battery back for a frame.
    if (discharge_timing == 1) {
        const std::int64_t capacity = battery_capacity;
        const std::int64_t elapsed = seconds_since_start(now);
        const bool discharging = battery_current == starter_current || battery_current == tadg_load_current ||
                                 battery_current == standby_load_current;
        if (discharging && battery_charge <= 0)
            battery_charge = 0;
        else if (battery_current == starter_current)
            battery_charge = held_charge(capacity - starter_units_per_second * elapsed);
        else if (battery_current == tadg_load_current)
            battery_charge = held_charge(capacity - elapsed);
        else if (battery_current == standby_load_current)
            battery_charge = held_charge(capacity - elapsed / standby_seconds_per_unit);
    }

    if (battery_current > 0 && charge_timing == 0) {
        battery_timer_start = to_int<u32>(now);
        charge_at_charge_start = battery_charge;
        charge_timing = 1;
    }
    // A charge adds a unit a second to what the battery held when charging began.
    if (battery_current > 0 && charge_timing == 1) {
        if (battery_charge > static_cast<std::int64_t>(battery_capacity))
            battery_charge = held_charge(battery_capacity);
        else
            battery_charge = held_charge(static_cast<std::int64_t>(charge_at_charge_start) +
                                         seconds_since_start(now));
    }
}

// ---- Steps of the network ----------------------------------------------------------------

i8 discharge_current() { return tadg_running == 1 ? tadg_load_current : standby_load_current; }

void set_battery_current(bool any_generator) {
    if (plane_battery_on == 0) {
        battery_current = 0;
    } else if (battery_commutator == commutator::start && (starter_1_engaged == 1 || starter_2_engaged == 1) &&
               dc_ground_power_on == 0) {
        battery_current = starter_current;
        charge_timing = 0;
    } else if (!any_generator) {
        battery_current = discharge_current();
        charge_timing = 0;
    } else if (battery_commutator == commutator::on) {
        // Charging tapers off over the last 50 units: the current is the room left.
        const std::int64_t room = static_cast<std::int64_t>(battery_capacity) - battery_charge;
        battery_current = room < charge_current ? clamp_to<i8>(room, -current_limit, current_limit) : charge_current;
        discharge_timing = 0;
    } else {
        battery_current = discharge_current();
        charge_timing = 0;
    }
}

// A DC generator is on line with its engine above 20 % N2 and nothing holding it off.
bool generator_on_line(double n2, u8 overheat, u8 gen_switch, u8 fuel_cock, bool host_failure) {
    return !(n2 <= generator_n2 || host_failure || overheat != 0 || dc_ground_power_on == 1 || gen_switch != 1 ||
             fuel_cock != 1);
}

// Loads of the DC generators for their ammeters: shared between two, carried by one, and
// lightened while the alternator lines take their part.
void set_generator_loads() {
    const bool lh = lh_dc_generator_on == 1, rh = rh_dc_generator_on == 1;
    const bool lines_loaded = static_cast<unsigned>(line1_amps) + line2_amps > 0;
    const bool tadg = tadg_running == 1;
    const u8 both = lines_loaded ? shared_amps_lines : (tadg ? shared_amps_tadg : shared_amps);
    const u8 single = lines_loaded ? single_amps_lines : (tadg ? single_amps_tadg : single_amps);
    if (lh && rh) {
        lh_generator_ammeter = both;
        rh_generator_ammeter = both;
    } else if (lh) {
        lh_generator_ammeter = single;
        rh_generator_ammeter = 0;
    } else if (rh) {
        lh_generator_ammeter = 0;
        rh_generator_ammeter = single;
    } else {
        lh_generator_ammeter = 0;
        rh_generator_ammeter = 0;
    }
}

// `airborne`: the host's on_ground flag reads exactly 0.0.
void set_buses(bool airborne) {
    const bool any_generator = lh_dc_generator_on == 1 || rh_dc_generator_on == 1;
    if (!any_generator && dc_ground_power_on == 0) {
        dc_generators_bus_powered = 0;
        if (plane_battery_on == 1 && battery_charge > 0) {
            norm_battery_bus_powered = 1;
            standby_battery_bus_powered = standby_batteries_on;
        } else {
            norm_battery_bus_powered = 0;
            standby_battery_bus_powered = 0;
        }
    } else {
        dc_generators_bus_powered = 1;
        norm_battery_bus_powered = 1;
        standby_battery_bus_powered = 1;
    }

    const bool lh_alt_live = ac_lines::left_alternator_live();
    const bool rh_alt_live = ac_lines::right_alternator_live();
    if (dc_generators_bus_powered == 1) {
        pp41_powered = 1;
        pp42_powered = 1;
        pp31_powered = 1;
        if ((lh_dc_generator_on == 1 && rh_dc_generator_on == 1) || dc_ground_power_on == 1) {
            pp34_powered = 1;
            // PP.32 is shed on the ground unless ground power or both alternators carry it.
            pp32_powered = airborne || dc_ground_power_on == 1 || ac_ground_power_on == 1 ||
                           (lh_alt_live && rh_alt_live);
        } else {
            pp34_powered = 0;
            pp32_powered = 0;
        }
    } else {
        pp31_powered = 0;
        pp32_powered = 0;
        pp34_powered = 0;
        // Without the DC generators bus the load buses hang on the TR lines: PP.41 on
        // either live alternator, PP.42 on the right TR path.
        pp41_powered = ac_ground_power_on == 1 || lh_alt_live || rh_alt_live;
        pp42_powered = ac_lines::right_tr_path_live();
    }

    if (standby_battery_bus_powered == 1) {
        radio_bus_1_powered = 1;
        radio_bus_2_powered = dc_generators_bus_powered;
    } else {
        radio_bus_1_powered = 0;
        radio_bus_2_powered = 0;
    }
    pp21_powered = standby_battery_bus_powered;
    pp22_powered = standby_battery_bus_powered;

    // PP.11 ESSENTIAL: from the battery bus the selector names, or from the TRs along the
    // left TR path.
    const bool tr_feed = ac_lines::left_tr_path_live();
    const bool battery_side =
        norm_alt_switch == norm_alt::norm ? norm_battery_bus_powered == 1 : standby_battery_bus_powered == 1;
    essential_bus_powered = battery_side || tr_feed;
    dc_power_available = essential_bus_powered;
    if (essential_bus_powered == 1) dc_power_has_been_on = 1;
}

u8 voltmeter_reading() {
    if (dc_voltmeter_test_timer != 0) return 0;
    const bool charged = battery_charge > 0;
    switch (dc_voltmeter_selector) {
        case dc_voltmeter_position::bus_bars: return dc_generators_bus_powered == 1 ? generator_volts : 0;
        case dc_voltmeter_position::lh_gen: return lh_dc_generator_on == 1 ? generator_volts : 0;
        case dc_voltmeter_position::rh_gen: return rh_dc_generator_on == 1 ? generator_volts : 0;
        case dc_voltmeter_position::standby_batt_1:
        case dc_voltmeter_position::standby_batt_2: return standby_batteries_on == 1 && charged ? battery_volts : 0;
        default: return dc_source_switch == dc_source::plane_battery && charged ? battery_volts : 0;  // NORM BATT
    }
}

// Until the host's own switches agree with the cockpit, each frame sends the toggle of
// each one that is still off. Once all five read on, the module leaves them to the user
// for good: it never switches them off. A toggle sent twice in one frame would undo
// itself, so a panel that shows this gauge in two windows still sends one a frame.
void synchronise_host_switches() {
    const double tick = host::read(hostvar::tick18);
    if (tick == host_sync_tick) return;
    // Only a clock the host can give is remembered: once synchronised this never runs
    // again, and an infinity kept here would stay for the rest of the flight.
    if (std::isfinite(tick)) host_sync_tick = tick;

    const double battery = host::read(hostvar::host_battery_master);
    const double instruments = host::read(hostvar::host_instrument_power);
    const double master = host::read(hostvar::host_electrical_master);
    const double gen1 = host::read(hostvar::host_generator_1);
    const double gen2 = host::read(hostvar::host_generator_2);

    if ((standby_batteries_on == 1 || plane_battery_on == 1) && battery == 0.0)
        host::send_key_event(key::host_battery_master_toggle, 0);
    if (tadg_running == 1 && instruments == 0.0) host::send_key_event(key::host_instrument_power_toggle, 0);
    if (dc_source_switch == dc_source::plane_battery && master == 0.0)
        host::send_key_event(key::host_electrical_master_toggle, 0);
    if ((lh_dc_generator_on == 1 || lh_alternator_on == 1) && gen1 == 0.0)
        host::send_key_event(key::host_generator_1_toggle, 0);
    if ((rh_dc_generator_on == 1 || rh_alternator_on == 1) && gen2 == 0.0)
        host::send_key_event(key::host_generator_2_toggle, 0);

    if (battery == 1.0 && instruments == 1.0 && master == 1.0 && gen1 == 1.0 && gen2 == 1.0)
        host_switches_synced = 1;
}

void update(const Gauge& g) {
    g.show(selector_norm, norm_alt_switch == norm_alt::norm);
    g.show(selector_alt, norm_alt_switch != norm_alt::norm);

    // The host's electrical failure is a word: 1 when it has failed the system.
    const bool host_failure = host::read_word(hostvar::electrical_failure) == 1;

    standby_batteries_on = battery_commutator == commutator::on && dc_source_switch == dc_source::plane_battery;
    battery_capacity = standby_batteries_on == 1 || battery_commutator == commutator::start ? all_batteries_capacity
                                                                                           : plane_battery_capacity;
    plane_battery_on = dc_source_switch == dc_source::plane_battery;

    set_battery_current(lh_dc_generator_on == 1 || rh_dc_generator_on == 1);
    run_charge_model();

    norm_battery_ammeter = battery_current;
    standby_battery_ammeter =
        standby_batteries_on == 1 || battery_commutator == commutator::start ? battery_current : 0;

    // An N2 the host cannot give counts as a stopped engine.
    const double eng1 = finite_or(host::read(hostvar::eng1_n2), 0.0);
    const double eng2 = finite_or(host::read(hostvar::eng2_n2), 0.0);
    lh_dc_generator_on = generator_on_line(eng1, lh_dc_gen_overheat, lh_dc_gen_switch, lh_hp_fuel_cock, host_failure);
    rh_dc_generator_on = generator_on_line(eng2, rh_dc_gen_overheat, rh_dc_gen_switch, rh_hp_fuel_cock, host_failure);

    set_generator_loads();
    set_buses(host::read(hostvar::on_ground) == 0.0);
    dc_voltmeter = voltmeter_reading();

    show_contactors(g, {
        {tie_contactor, dc_generators_bus_powered == 1 && standby_battery_bus_powered == 1},
        {generators_side_contactor, dc_generators_bus_powered == 1},
        {norm_battery_contactor, dc_source_switch == dc_source::plane_battery && norm_battery_bus_powered == 1},
        {standby_battery_1_contactor, standby_batteries_on == 1 && standby_battery_bus_powered == 1},
        {standby_battery_2_contactor, standby_batteries_on == 1 && standby_battery_bus_powered == 1},
        {pp22_contactor, pp22_powered == 1},
        {pp21_contactor, pp21_powered == 1},
    });

    if (host_switches_synced == 0) synchronise_host_switches();
}

}  // namespace
KT7M_GAUGE(elec_bus_bat_kt7m, 298, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
