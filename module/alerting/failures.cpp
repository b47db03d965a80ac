// The failures panel, START AND FAILURES STATUS, a full window (10140). Each line is an
// item: 0 off, 2 selected with ON and waiting for VALID, 1 armed or in force; OFF acts at
// once. VALID lights while the items add up to more than what was last confirmed.
//
// A timed failure counts its delay in minutes from the VALID click that armed it and, for
// the engines, waits for its minimum airspeed too; then it fails the system: the engines
// through the host's engine-failure command, the engine 1 fire, the DC generators' overheat
// and the green circuit's fluid through the shared failure flags. TYPICAL FAILURES EVENTS
// 1 and 2 are scenarios, RANDOM FAILURES picks one failure about once a minute, CANCEL ALL
// clears what the panel armed. The start presets and automation aids share the panel.
//
// RANDOM FAILURES draws on nothing but the host's clocks, so it repeats exactly: the
// failure picked is the step counter (1 to 9, one step a frame from the frame the item
// came in force) on the frame when `elapsed_seconds` reaches the pick time, 56 s after
// the item came in force and every 56 s after.
#include "alerting/start_presets.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"
#include "panels/window_toggle.h"

namespace kt7m::gauges {
namespace {

#define FAILURES_STATE(X)               \
    X(u8, typical_events_1_item, 0)     \
    X(u8, typical_events_2_item, 0)     \
    X(u8, random_failures_item, 0)      \
    X(u8, cancel_all_item, 0)           \
    X(u8, failures_selection_sum, 0)    \
    X(u8, failures_acknowledged_sum, 0) \
    X(u8, failures_pending, 0)          \
    X(u8, eng1_fail_delay, 0)           \
    X(u8, eng1_fail_airspeed, 0)        \
    X(u32, eng1_fail_start, 0)          \
    X(u8, eng1_fail_shown_delay, 0)     \
    X(u8, eng1_fire_delay, 0)           \
    X(u8, eng1_fire_airspeed, 0)        \
    X(u32, eng1_fire_start, 0)          \
    X(u8, eng1_fire_shown_delay, 0)     \
    X(u8, eng2_fail_delay, 0)           \
    X(u8, eng2_fail_airspeed, 0)        \
    X(u32, eng2_fail_start, 0)          \
    X(u8, eng2_fail_shown_delay, 0)     \
    X(u8, gen1_fail_delay, 0)           \
    X(u32, gen1_fail_start, 0)          \
    X(u8, gen1_fail_shown_delay, 0)     \
    X(u8, gen2_fail_delay, 0)           \
    X(u32, gen2_fail_start, 0)          \
    X(u8, gen2_fail_shown_delay, 0)     \
    X(u8, green_fail_delay, 0)          \
    X(u32, green_fail_start, 0)         \
    X(u8, green_fail_shown_delay, 0)    \
    X(u8, random_step, 0)               \
    X(u8, random_chosen_failure, 0)     \
    X(u32, random_next_pick, 0)         \
    X(u8, typical_events_2_latch, 0)
KT7M_STATE(failures_kt7m, FAILURES_STATE)

constexpr u8 off = 0, armed = 1, selected = 2;
constexpr u8 valid_lit = 2;

constexpr double seconds_per_minute = 60;
constexpr u32 random_pick_interval = 56;  // seconds
constexpr u8 random_failure_count = 9;
constexpr double typical_events_2_airspeed = 130;  // knots
constexpr double typical_events_2_flaps = 15;      // degrees
constexpr word fail_engine = 1;                    // the engine-failure key's value

// Every item of the panel, for the sums and VALID.
u8* const items[] = {
    &easy_start,         &cold_start,           &eng1_fail_item,        &eng1_fire_item,
    &eng2_fail_item,     &gen1_fail_item,       &gen2_fail_item,        &green_fail_item,
    &typical_events_1_item, &typical_events_2_item, &random_failures_item, &cancel_all_item,
    &engines_autostart_item, &elec_auto_item,   &hydr_air_auto_item,
};

struct TimedFailure {
    u8& item;
    u8& delay;  // minutes
    u32& start;  // elapsed_seconds when VALID armed it
    u8& shown_delay;
};

const TimedFailure eng1_fail{eng1_fail_item, eng1_fail_delay, eng1_fail_start, eng1_fail_shown_delay};
const TimedFailure eng1_fire_failure{eng1_fire_item, eng1_fire_delay, eng1_fire_start, eng1_fire_shown_delay};
const TimedFailure eng2_fail{eng2_fail_item, eng2_fail_delay, eng2_fail_start, eng2_fail_shown_delay};
const TimedFailure gen1_fail{gen1_fail_item, gen1_fail_delay, gen1_fail_start, gen1_fail_shown_delay};
const TimedFailure gen2_fail{gen2_fail_item, gen2_fail_delay, gen2_fail_start, gen2_fail_shown_delay};
const TimedFailure green_fail{green_fail_item, green_fail_delay, green_fail_start, green_fail_shown_delay};
const TimedFailure* const timed_failures[] = {&eng1_fail, &eng1_fire_failure, &eng2_fail,
                                              &gen1_fail, &gen2_fail,        &green_fail};

// The host's clock in whole seconds. The start times keep all 32 bits: a failure armed
// after 18 hours of flight still counts from its own VALID click.
u32 elapsed_whole_seconds() { return to_int<u32>(host::read(hostvar::elapsed_seconds)); }

bool due(const TimedFailure& f, u32 now) {
    const unsigned long long deadline = static_cast<unsigned long long>(f.delay) * 60u + f.start;
    return deadline <= now;
}

// ---- Element chain ---------------------------------------------------------------------

enum Pos {
    face = 0, valid_button, hydr_air_auto_line, elec_auto_line, unoffered_apu_failure, engines_autostart_line,
    cancel_all_line, random_line, typical_2_line, typical_1_line, unoffered_apu_autostart, unoffered_hydraulic_1,
    green_line, hydrau_label, gen2_line, gen1_line, elec_label, unoffered_hydraulic_2, unoffered_eng2_fire,
    eng2_fail_line, engine2_label, eng1_fire_line, eng1_fail_line, engine1_label, cold_start_line, easy_start_line,
    first_number,
};

constexpr word line_flags = 0x6;
constexpr word face_flags = 0x5;
constexpr word number_colour = 0xffff00;
constexpr word number_text_flags = 0x3;
constexpr word elapsed_seconds_token = 604;  // the numbers' host variable

constexpr ElementDecl line(word bitmap, std::int32_t x, std::int32_t y) {
    return icon(bitmap, x, y, line_flags).hidden();
}
// The lines the panel does not offer keep their places in the chain, with no picture.
constexpr ElementDecl unoffered() { return line(0, 0, 0); }

// Each number writes its value with "%3d" and returns it.
template <const u8& Value>
double KT7M_CALL number(Element* e) {
    format_number(e, "%3d", static_cast<int>(Value));
    return static_cast<double>(Value);
}

char number_text[9][8];

template <const u8& Value>
constexpr ElementDecl number_at(std::int32_t x, std::int32_t y, char (&buffer)[8]) {
    return text(x, y, 54, 26)
        .buffer(buffer)
        .colours(number_colour, number_colour)
        .align(number_text_flags)
        .source(elapsed_seconds_token)
        .value(number<Value>);
}

constexpr auto chain = make_chain(
    static_image(0x6080, 0, 0, face_flags),
    line(0x6100, 908, 691),  // VALID lit
    line(0x6300, 946, 581),  // hydr./air auto.
    line(0x6180, 946, 465),  // elec auto.
    unoffered(),
    line(0x6210, 946, 249),  // engines autostart
    line(0x6140, 105, 789),  // CANCEL ALL FAILURES
    line(0x6320, 105, 738),  // RANDOM FAILURES
    line(0x6270, 105, 713),  // TYPICAL FAILURES EVENTS 2
    line(0x6260, 105, 688),  // TYPICAL FAILURES EVENTS 1
    unoffered(), unoffered(),
    line(0x6310, 202, 569),  // green circuit
    line(0x6280, 106, 571),  // HYDRAU
    line(0x6130, 202, 490),  // gen 2
    line(0x6120, 202, 465),  // gen 1
    line(0x6170, 107, 467),  // ELEC
    unoffered(), unoffered(),
    line(0x6220, 238, 291),  // engine 2 fail
    line(0x6250, 107, 292),  // ENGINE 2
    line(0x6230, 238, 232),  // engine 1 fire
    line(0x6220, 238, 209),  // engine 1 fail
    line(0x6240, 107, 210),  // ENGINE 1
    line(0x6150, 106, 149),  // COLD START
    line(0x6160, 107, 99),   // EASY START
    number_at<eng1_fail_shown_delay>(360, 203, number_text[0]),
    number_at<eng1_fail_airspeed>(567, 203, number_text[1]),
    number_at<eng1_fire_shown_delay>(360, 229, number_text[2]),
    number_at<eng1_fire_airspeed>(567, 229, number_text[3]),
    number_at<eng2_fail_shown_delay>(360, 285, number_text[4]),
    number_at<eng2_fail_airspeed>(567, 285, number_text[5]),
    number_at<gen2_fail_shown_delay>(396, 485, number_text[6]),
    number_at<gen1_fail_shown_delay>(396, 459, number_text[7]),
    number_at<green_fail_shown_delay>(481, 564, number_text[8]));
static_assert(chain.size() == first_number + 9);

// ---- Mouse areas -----------------------------------------------------------------------

template <u8& Setting>
void setting_down() {
    if (Setting > 0) --Setting;
}
template <u8& Setting>
void setting_up() {
    if (Setting < 255) ++Setting;
}

template <u8& Item>
void item_on() {
    if (Item == off) Item = selected;
}
template <u8& Item>
void item_off() {
    Item = off;
}

void valid() {
    if (failures_pending == valid_lit) {
        failures_pending = 0;
        const u32 now = elapsed_whole_seconds();
        for (const TimedFailure* f : timed_failures)
            if (f->item == selected) f->start = now;
        for (u8* item : items)
            if (*item == selected) *item = armed;
    }
    failures_acknowledged_sum = failures_selection_sum;
}

void exit_panel() { host::toggle_panel_window(panels::window::failures); }

constexpr word box_w = 67, box_h = 28;

template <u8& Setting>
constexpr auto arrows(word down_x, word y) {
    return std::array{
        area(down_x, y, box_w, box_h, cursor::down, click::left_repeat, on_click<setting_down<Setting>>),
        area(static_cast<word>(down_x + box_w), y, box_w, box_h, cursor::up, click::left_repeat,
             on_click<setting_up<Setting>>)};
}

template <u8& Item>
constexpr auto on_off(word on_x, word y) {
    return std::array{area(on_x, y, box_w, box_h, cursor::hand, click::left, on_click<item_on<Item>>),
                      area(static_cast<word>(on_x + box_w), y, box_w, box_h, cursor::hand, click::left,
                           on_click<item_off<Item>>)};
}

constinit auto mouse = mouse_areas_of(join_areas(
    arrows<eng1_fail_delay>(322, 202), arrows<eng1_fire_delay>(322, 230), arrows<eng2_fail_delay>(322, 284),
    arrows<eng1_fail_airspeed>(525, 202), arrows<eng1_fire_airspeed>(525, 230), arrows<eng2_fail_airspeed>(525, 284),
    arrows<gen1_fail_delay>(358, 458), arrows<gen2_fail_delay>(358, 486), arrows<green_fail_delay>(442, 561),
    on_off<eng1_fail_item>(763, 202), on_off<eng1_fire_item>(763, 230), on_off<eng2_fail_item>(763, 284),
    on_off<gen1_fail_item>(763, 458), on_off<gen2_fail_item>(763, 486), on_off<green_fail_item>(763, 561),
    on_off<typical_events_1_item>(610, 678), on_off<typical_events_2_item>(610, 706),
    on_off<random_failures_item>(610, 734), on_off<cancel_all_item>(610, 783),
    on_off<easy_start>(923, 93), on_off<cold_start>(923, 143), on_off<engines_autostart_item>(923, 277),
    on_off<elec_auto_item>(923, 490), on_off<hydr_air_auto_item>(923, 605),
    std::array{area(908, 691, 179, 45, cursor::hand, click::left, on_click<valid>),
               area(908, 757, 179, 45, cursor::hand, click::left, on_click<exit_panel>)}));

// ---- Per frame -------------------------------------------------------------------------

void show_lines(const Gauge& g) {
    g.show(valid_button, failures_pending == valid_lit);
    g.show(hydr_air_auto_line, hydr_air_auto_item != off);
    g.show(elec_auto_line, elec_auto_item != off);
    g.show(engines_autostart_line, engines_autostart_item != off);
    g.show(cancel_all_line, cancel_all_item != off);
    g.show(random_line, random_failures_item != off);
    g.show(typical_2_line, typical_events_2_item != off);
    g.show(typical_1_line, typical_events_1_item != off);
    g.show(green_line, green_fail_item != off);
    g.show(hydrau_label, green_fail_item != off);
    g.show(gen2_line, gen2_fail_item != off);
    g.show(gen1_line, gen1_fail_item != off);
    g.show(elec_label, gen1_fail_item != off || gen2_fail_item != off);
    g.show(eng2_fail_line, eng2_fail_item != off);
    g.show(engine2_label, eng2_fail_item != off);
    g.show(eng1_fire_line, eng1_fire_item != off);
    g.show(eng1_fail_line, eng1_fail_item != off);
    g.show(engine1_label, eng1_fail_item != off || eng1_fire_item != off);
    g.show(cold_start_line, cold_start != off);
    g.show(easy_start_line, easy_start != off);
}

void count_selection() {
    unsigned sum = 0;
    for (const u8* item : items) sum += *item;
    failures_selection_sum = static_cast<u8>(sum);  // fifteen items of at most 255: never wraps in use
    if (failures_acknowledged_sum < failures_selection_sum)
        failures_pending = valid_lit;
    else if (failures_selection_sum < failures_acknowledged_sum)
        failures_acknowledged_sum = failures_selection_sum;
}

// Minutes left, counted down from the setting; frozen once the failure is due.
void count_down(const TimedFailure& f, u32 now) {
    if (f.item != armed) {
        f.shown_delay = f.delay;
        return;
    }
    if (due(f, now) || f.shown_delay == 0) return;
    const double minutes_gone = now / seconds_per_minute - static_cast<double>(f.start / 60u);
    f.shown_delay = to_int<u8>(f.delay - minutes_gone + 0.99);
}

bool airspeed_reached(u8 setting, double ias) { return setting <= ias; }

void fail_engine_at_host(word key_event, TokenRecord& failed) {
    if (host::read(failed) == 0.0) host::send_key_event(key_event, fail_engine);
}

void start_eng1_fire() {
    if (eng1_fire == 0) eng1_fire = 1;
}

void timed_failures_frame(u32 now, double ias) {
    if (eng1_fail_item == armed && due(eng1_fail, now) && airspeed_reached(eng1_fail_airspeed, ias))
        fail_engine_at_host(key::toggle_engine1_failure, hostvar::eng1_failed);
    if (eng2_fail_item == armed && due(eng2_fail, now) && airspeed_reached(eng2_fail_airspeed, ias))
        fail_engine_at_host(key::toggle_engine2_failure, hostvar::eng2_failed);
    if (eng1_fire_item == armed && due(eng1_fire_failure, now) && airspeed_reached(eng1_fire_airspeed, ias))
        start_eng1_fire();

    struct Overheat {
        const TimedFailure& failure;
        u8& flag;
    };
    for (const Overheat& o : {Overheat{gen1_fail, lh_dc_gen_overheat}, Overheat{gen2_fail, rh_dc_gen_overheat}}) {
        if (o.failure.item == armed) {
            elec_auto_item = 0;
            if (due(o.failure, now)) o.flag = 1;
        } else {
            o.flag = 0;
        }
    }

    if (green_fail_item == armed) {
        hydr_air_auto_item = 0;
        if (due(green_fail, now)) green_fluid_lost_failure = 1;
    } else {
        green_fluid_lost_failure = 0;
    }
}

void random_failures_frame(u32 now) {
    if (random_failures_item != armed) {
        random_step = 0;
        random_next_pick = 0;
        return;
    }
    elec_auto_item = hydr_air_auto_item = 0;
    if (random_step == 0) random_next_pick = now + random_pick_interval;  // just came in force
    random_step = random_step >= random_failure_count ? 1 : static_cast<u8>(random_step + 1);
    if (now >= random_next_pick) {
        random_chosen_failure = random_step;
        // A clock that jumped ahead picks once and counts the next interval from now.
        random_next_pick = random_next_pick + random_pick_interval > now ? random_next_pick + random_pick_interval
                                                                        : now + random_pick_interval;
    }
    switch (random_chosen_failure) {
        case 1: fail_engine_at_host(key::toggle_engine1_failure, hostvar::eng1_failed); break;
        case 2:
        case 4: start_eng1_fire(); break;
        case 3: fail_engine_at_host(key::toggle_engine2_failure, hostvar::eng2_failed); break;
        case 5: lh_dc_gen_overheat = 1; break;
        case 6: rh_dc_gen_overheat = 1; break;
        case 7:
        case 8:
        case 9: green_left_pump_failed = green_right_pump_failed = 1; break;
        default: break;  // nothing picked yet
    }
}

void typical_events_frame(double ias) {
    if (typical_events_2_item == armed) {
        elec_auto_item = hydr_air_auto_item = random_failures_item = 0;
        if (ias > typical_events_2_airspeed) {
            if (eng1_fire_item == off && typical_events_2_latch == 0) {
                eng1_fire_item = armed;  // with its own settings and start time
                typical_events_2_latch = 1;
            }
            if (host::read(hostvar::flaps_angle) > typical_events_2_flaps) rh_dc_gen_overheat = 1;
        }
    }
    if (typical_events_1_item == armed) green_leak_failure = 1;
}

// What the panel armed, gone; random failures, the presets and a failure the host already
// has stay.
void cancel_all_frame() {
    if (cancel_all_item != armed) return;
    eng1_fail_item = eng2_fail_item = eng1_fire_item = 0;
    eng1_fire = 0;
    gen1_fail_item = gen2_fail_item = green_fail_item = 0;
    green_leak_failure = 0;
    typical_events_1_item = typical_events_2_item = 0;
    typical_events_2_latch = 0;
    cancel_all_item = 0;
}

void update(const Gauge& g) {
    show_lines(g);
    count_selection();
    run_start_presets();

    const u32 now = elapsed_whole_seconds();
    const double ias = host::read(hostvar::indicated_airspeed);
    for (const TimedFailure* f : timed_failures) count_down(*f, now);
    timed_failures_frame(now, ias);
    random_failures_frame(now);
    typical_events_frame(ias);
    cancel_all_frame();

    if (failures_acknowledged_sum == failures_selection_sum) failures_pending = 0;
}

}  // namespace
KT7M_GAUGE(failures_kt7m, 1179, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
