#include "../support/environment.h"
#include "host_fixture.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "catalog.h"
#include "sound_log.h"

namespace panelhost::testing {
namespace {

// "60" or "on_ground" to a token; 0 when neither.
std::uint32_t token_of(std::string_view name) {
    std::uint32_t token = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), token);
    // The whole text must be a number: "60" gives 60, but "60x" stops early and is looked up as a
    // name, as is a number too large for 32 bits.
    if (ec == std::errc() && end == name.data() + name.size()) return token;
    const TokenInfo* info = host_variable(name);
    return info ? info->token : 0;
}

}  // namespace

void HostTest::SetUp() {
    // The recording device unless a test says otherwise: tests never open real audio.
    kt7m_tests::set_env("KT7M_AUDIO", "record", false);
    std::string error;
    module_ = ModuleFile::open(module_path_, service_table(), &error);
    // A fatal failure returns here with no panel built, and the test body is then skipped.
    ASSERT_NE(module_, nullptr) << error;
    panel_ = std::make_unique<Panel>(*module_, host_);
}

void HostTest::TearDown() {
    // The panel was built on a reference to the module, so it goes first; after unload_panel()
    // this does nothing.
    panel_.reset();
    module_.reset();
}

Instance* HostTest::place(std::string_view gauge, std::uint32_t window, int x, int y) {
    Instance* inst = panel_->place(gauge, window, x, y);
    EXPECT_NE(inst, nullptr) << "no gauge named " << gauge;
    return inst;
}

void HostTest::set(std::string_view token_or_name, double value) {
    std::uint32_t token = token_of(token_or_name);
    // This leaves only set(), so the calling test carries on with the variable unchanged.
    ASSERT_NE(token, 0u) << "no host variable named " << token_or_name;
    host_.set(token, value);
}

double HostTest::get(std::string_view token_or_name) const {
    std::uint32_t token = token_of(token_or_name);
    EXPECT_NE(token, 0u) << "no host variable named " << token_or_name;
    return host_.get(token);
}

Instance* HostTest::instance(std::string_view gauge) {
    Instance* inst = panel_ ? panel_->find(gauge) : nullptr;
    EXPECT_NE(inst, nullptr) << gauge << " is not placed";
    return inst;
}

std::vector<int> HostTest::hidden_at_load(Instance& inst) {
    std::vector<int> hidden;
    for (int pos = 0; pos < inst.size(); ++pos)
        if (inst.element(pos)->header.flags & kt7m::hidden_bit) hidden.push_back(pos);
    return hidden;
}

void HostTest::expect_drums_of_ten_digits(Instance& inst) {
    for (int pos = 0; pos < inst.size(); ++pos) {
        const kt7m::Element* e = inst.element(pos);
        if (e->header.kind != kt7m::ElementKind::moving_image) continue;
        EXPECT_EQ(e->tail.moving.min_y, 0.0) << "position " << pos;
        EXPECT_EQ(e->tail.moving.max_y, 10.0) << "position " << pos;
    }
}

ClickResult HostTest::click(std::string_view gauge, int x, int y, MouseButton button, int hold) {
    // Clearing first means that sent() and count() afterwards cover this click, not earlier
    // commands.
    host_.log().clear();
    Instance* inst = instance(gauge);
    return inst ? panel_->click(*inst, x, y, button, hold) : ClickResult{};
}

void HostTest::frames(int n) {
    // Cleared once, not per update, so the log gathers the events of all n updates.
    host_.log().clear();
    panel_->run(n);
}

void HostTest::seconds(double s) { frames(static_cast<int>(std::lround(s * updates_per_second))); }

bool HostTest::visible(std::string_view gauge, int pos) {
    Instance* inst = instance(gauge);
    const DrawnElement* d = inst ? inst->drawn(pos) : nullptr;
    EXPECT_NE(d, nullptr) << gauge << " has no chain position " << pos;
    // A missing position reads as false, but the failure above still fails a test that expected
    // false.
    return d && d->drawn;
}

double HostTest::value(std::string_view gauge, int pos, int axis) {
    Instance* inst = instance(gauge);
    const DrawnElement* d = inst ? inst->drawn(pos) : nullptr;
    // The range check comes before has_value is indexed; axis 3 fails here and returns 0.0 below.
    EXPECT_TRUE(d && axis >= 0 && axis < 3 && d->has_value[axis])
        << gauge << " position " << pos << " axis " << axis << " showed no value in the last drawing pass";
    return d && axis >= 0 && axis < 3 ? d->values[axis] : 0.0;
}

std::string HostTest::text(std::string_view gauge, int pos) {
    Instance* inst = instance(gauge);
    const DrawnElement* d = inst ? inst->drawn(pos) : nullptr;
    EXPECT_NE(d, nullptr) << gauge << " has no chain position " << pos;
    return d ? d->text : std::string();
}

bool HostTest::sent(std::uint32_t id) const {
    for (const KeyEventSent& k : keys())
        if (k.id == id) return true;
    return false;
}

// Counts only entries the log kept; a full log drops later events.
int HostTest::count(std::uint32_t id) const {
    int n = 0;
    for (const KeyEventSent& k : keys()) n += k.id == id ? 1 : 0;
    return n;
}

std::vector<std::string> HostTest::played() {
    std::vector<std::string> names;
    for (const SoundCall& c : sound_calls(*module_))
        if (c.kind == kt7m::sound_call::play && sound_name(c.sound)) names.emplace_back(sound_name(c.sound));
    // Emptied after reading, so a second call returns only sounds played since this one.
    clear_sound_calls(*module_);
    return names;
}

double HostTest::state(std::string_view name) {
    auto ref = module_->state(name);
    EXPECT_TRUE(ref.has_value()) << "no state variable named " << name;
    return ref ? ref->get() : 0.0;
}

void HostTest::set_state(std::string_view name, double value) {
    auto ref = module_->state(name);
    ASSERT_TRUE(ref.has_value()) << "no state variable named " << name;
    ref->set(value);
}

void HostTest::power(bool on) {
    EXPECT_FALSE(supplies_.empty()) << "power() before supplied_by(): no supply named";
    for (const char* supply : supplies_) set_state(supply, on ? 1 : 0);
}

}  // namespace panelhost::testing
