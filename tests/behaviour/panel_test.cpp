// The panel as the module sees it, on the test gauges: instances with their own element
// trees, the drawing pass, service events and the mouse.
#include <algorithm>

#include "framework/elements.h"
#include "framework/mouse.h"
#include "host_fixture.h"

namespace panelhost::testing {
namespace {

using kt7m::Element;

// The module's own elements of a record, in tree order.
void walk(Element* e, std::vector<Element*>& out) {
    if (!e) return;
    out.push_back(e);
    if (Element** kids = e->header.children)
        for (int i = 0; kids[i]; ++i) walk(kids[i], out);
}

std::vector<Element*> module_tree(kt7m::GaugeRecord& record) {
    std::vector<Element*> out;
    walk(record.element_list[0], out);
    return out;
}

int position_of(Instance& inst, const Element* e) {
    for (int k = 0; k < inst.size(); ++k)
        if (inst.element(k) == e) return k;
    return -1;
}

TEST_F(TestGauges, InstanceCopiesTheWholeTreeOfItsGauge) {
    for (kt7m::GaugeRecord* record : module_->gauges()) {
        Instance* inst = place(ModuleFile::own_name(*record));
        ASSERT_NE(inst, nullptr);
        const std::string name = inst->gauge_name();
        const std::vector<Element*> original = module_tree(*record);
        ASSERT_EQ(inst->size(), static_cast<int>(original.size())) << name;

        EXPECT_EQ(inst->record().element_list[0], inst->element(0)) << name;
        EXPECT_EQ(inst->record().element_list[1], nullptr) << name;
        EXPECT_EQ(inst->record().callback, record->callback) << name;
        EXPECT_EQ(inst->record().mouse_areas, record->mouse_areas) << name;

        for (int k = 0; k < inst->size(); ++k) {
            Element* copy = inst->element(k);
            const Element* from = original[static_cast<std::size_t>(k)];
            SCOPED_TRACE(name + " position " + std::to_string(k));
            EXPECT_NE(copy, from);
            EXPECT_EQ(copy->header.gauge, &inst->record());
            EXPECT_EQ(copy->header.kind, from->header.kind);
            EXPECT_EQ(copy->header.flags, from->header.flags);
            EXPECT_EQ(copy->header.bitmap, from->header.bitmap);
            EXPECT_EQ(copy->header.failures, from->header.failures);
            // Same shape: no list stays no list, and a list names the copies of the
            // original's children, in order.
            if (!from->header.children) {
                EXPECT_EQ(copy->header.children, nullptr);
            } else {
                ASSERT_NE(copy->header.children, nullptr);
                int i = 0;
                for (; from->header.children[i]; ++i) {
                    const int want = static_cast<int>(
                        std::find(original.begin(), original.end(), from->header.children[i]) - original.begin());
                    EXPECT_EQ(position_of(*inst, copy->header.children[i]), want);
                }
                EXPECT_EQ(copy->header.children[i], nullptr);
            }
            if (copy->header.kind == kt7m::ElementKind::needle) {
                EXPECT_EQ(copy->tail.needle.pivot_x, from->tail.needle.pivot_x);
                EXPECT_EQ(copy->tail.needle.table, from->tail.needle.table);
                EXPECT_EQ(copy->tail.needle.table_count, from->tail.needle.table_count);
            }
            if (copy->header.kind == kt7m::ElementKind::string) {
                EXPECT_NE(copy->tail.string.text, from->tail.string.text);
                EXPECT_EQ(copy->tail.string.text_capacity, from->tail.string.text_capacity);
                EXPECT_STREQ(copy->tail.string.font, "Courier New");
            }
        }
    }
    // The fan: five children of position 0, none of their own.
    Instance* fan = instance("fx_fan");
    ASSERT_NE(fan, nullptr);
    EXPECT_EQ(fan->size(), 6);
    for (int k = 1; k < 6; ++k) EXPECT_EQ(fan->element(k)->header.children, nullptr);
}

TEST_F(TestGauges, HiddenBitsBelongToTheInstance) {
    Instance* a = place("fx_switch");
    frames(1);  // switch at 1: position 2 shown, 1 and 3 hidden
    EXPECT_TRUE(a->hidden(1));
    EXPECT_FALSE(a->hidden(2));

    // A new instance starts from the module's data, untouched by the first one's callback.
    Instance* b = place("fx_switch");
    EXPECT_FALSE(b->hidden(1));
    EXPECT_TRUE(b->hidden(4));
    EXPECT_FALSE(kt7m::is_hidden(module_tree(*module_->gauge("fx_switch"))[1]));

    // A gauge whose callback never touches its elements shows what each instance was given.
    Instance* e1 = place("fx_empty");
    Instance* e2 = place("fx_empty");
    kt7m::set_hidden(e1->element(1), true);
    EXPECT_FALSE(e2->drawn(1)->drawn) << "no drawing pass yet";
    frames(2);
    EXPECT_FALSE(e1->drawn(1)->drawn);
    EXPECT_TRUE(e2->drawn(1)->drawn);
    Instance* late = place("fx_empty");  // placed after the others' passes: not drawn yet
    EXPECT_FALSE(late->drawn(1)->drawn);
    frames(1);
    EXPECT_TRUE(late->drawn(1)->drawn);
    EXPECT_TRUE(b->hidden(1));  // b's own callback has drawn it from the shared state
}

TEST_F(TestGauges, DrawingPassAsksShownElementsForTheirValues) {
    place("fx_meters");  // no callback at all: everything comes from element callbacks
    set_state("fx_needle_value", 150);
    set("indicated_airspeed", 123.5);
    set("pitot_heat_switch", 1);
    frames(1);

    EXPECT_TRUE(visible("fx_meters", 0));
    EXPECT_EQ(value("fx_meters", 1), 100);          // needle clamps ...
    EXPECT_EQ(state("fx_needle_value"), 100);       // ... and writes the clamp back
    EXPECT_EQ(value("fx_meters", 2), 123.5);        // a source and no callback
    EXPECT_EQ(instance("fx_meters")->element(2)->header.values[0], 123.5);
    EXPECT_EQ(value("fx_meters", 3, 0), 100);       // moving image x
    EXPECT_EQ(value("fx_meters", 3, 1), 2.5);       // moving image y
    EXPECT_EQ(value("fx_meters", 4, 2), 0.25);      // sprite rotation
    EXPECT_FALSE(instance("fx_meters")->drawn(4)->has_value[0]);
    EXPECT_EQ(value("fx_meters", 5, 0), 1);         // slider
    EXPECT_EQ(value("fx_meters", 5, 1), 2);
    EXPECT_EQ(text("fx_meters", 6), "1.000000");    // the callback read the source's value
    EXPECT_EQ(value("fx_meters", 6), 1);

    // Hidden in the data and no callback to show it: hidden for good.
    frames(5);
    EXPECT_FALSE(visible("fx_meters", 7));
    EXPECT_TRUE(instance("fx_meters")->hidden(7));
}

TEST_F(TestGauges, HiddenElementsAreNotAsked) {
    Instance* meters = place("fx_meters");
    set("pitot_heat_switch", 0.5);
    frames(1);
    const double calls = state("fx_text_calls");
    EXPECT_EQ(calls, 1);

    kt7m::set_hidden(meters->element(6), true);
    frames(3);
    EXPECT_EQ(state("fx_text_calls"), calls);
    EXPECT_FALSE(visible("fx_meters", 6));
    EXPECT_FALSE(meters->drawn(6)->has_value[0]);

    kt7m::set_hidden(meters->element(6), false);
    frames(1);
    EXPECT_EQ(state("fx_text_calls"), calls + 1);
    EXPECT_EQ(text("fx_meters", 6), "0.500000");
}

TEST_F(TestGauges, ServiceEventsReachEveryInstance) {
    place("fx_events");
    EXPECT_EQ(state("fx_installs"), 1);
    EXPECT_EQ(state("fx_install_datum"), 0);
    EXPECT_EQ(state("fx_updates"), 0);
    frames(3);
    EXPECT_EQ(state("fx_updates"), 3);

    place("fx_events");
    EXPECT_EQ(state("fx_installs"), 2);
    frames(1);
    EXPECT_EQ(state("fx_updates"), 5);  // both instances, once each
    EXPECT_EQ(panel_->updates_done(), 4u);

    unload_panel();
    EXPECT_EQ(state("fx_kills"), 2);
    EXPECT_EQ(state("fx_updates"), 5);
}

// fx_switch areas: up (0,0,20,10), down (0,10,20,10), lamp test held (20,0,10,20),
// right click (30,0,10,10), mouse over (30,10,10,10). List index 0 opens, 1 is the tooltip.
TEST_F(TestGauges, ClickGoesToTheFirstAreaHoldingThePointForThatButton) {
    struct Case {
        int x, y;
        MouseButton button;
        int area;  // -1: nobody answers
        kt7m::word flags;
    };
    const Case cases[] = {
        {5, 5, MouseButton::left, 2, 0x20000000},      // up
        {0, 0, MouseButton::left, 2, 0x20000000},      // the box includes its corner
        {19, 9, MouseButton::left, 2, 0x20000000},
        {5, 10, MouseButton::left, 3, 0x20000000},     // y 10 is the down area's
        {20, 5, MouseButton::left, 4, 0x20000000},     // x 20 is past the up area
        {5, 20, MouseButton::left, -1, 0},             // past the down area
        {-1, 5, MouseButton::left, -1, 0},
        {35, 5, MouseButton::right, 5, 0x80000000},
        {35, 5, MouseButton::left, -1, 0},             // the right-click area ignores the left
        {5, 5, MouseButton::right, -1, 0},
        {35, 15, MouseButton::over, 6, 0x00400000},
        {35, 15, MouseButton::left, -1, 0},
        {40, 15, MouseButton::over, -1, 0},
    };
    place("fx_switch");
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE("click at " + std::to_string(c.x) + "," + std::to_string(c.y));
        set_state("fx_last_flags", 0);
        const auto before = panel_->updates_done();
        ClickResult r = click("fx_switch", c.x, c.y, c.button);
        EXPECT_EQ(r.handled, c.area >= 0);
        EXPECT_EQ(r.area_index, c.area);
        EXPECT_EQ(r.calls, c.area >= 0 ? 1 : 0);
        EXPECT_EQ(state("fx_last_flags"), c.flags);
        if (c.area >= 0) {
            EXPECT_EQ(state("fx_last_x"), c.x);
            EXPECT_EQ(state("fx_last_y"), c.y);
        }
        EXPECT_EQ(panel_->updates_done(), before);  // a click runs no update
    }
    EXPECT_EQ(state("fx_right_clicks"), 1);
    EXPECT_EQ(state("fx_over_calls"), 1);
}

int first_calls = 0, second_calls = 0;
kt7m::word KT7M_CALL first_handler(kt7m::MousePoint*, kt7m::word) { return ++first_calls, 0; }
kt7m::word KT7M_CALL second_handler(kt7m::MousePoint*, kt7m::word) { return ++second_calls, 0; }

// The module never relies on which of two overlapping areas gets a click, but scripts
// and other hosts rely on the first in list order.
TEST_F(TestGauges, OverlappingAreasAndBrokenListsOnTheHostsSide) {
    using namespace kt7m;
    Instance* inst = place("fx_empty");
    MouseArea areas[] = {
        mouse_areas()[0],
        area(0, 0, 50, 50, cursor::hand, click::left, first_handler),
        area(10, 10, 50, 50, cursor::hand, click::left, second_handler),
        area(60, 0, 10, 10, cursor::hand, click::left, nullptr),
        mouse_areas()[1],
        MouseArea{},
    };
    inst->record().mouse_areas = areas;
    first_calls = second_calls = 0;
    EXPECT_EQ(click("fx_empty", 20, 20).area_index, 1);
    EXPECT_EQ(click("fx_empty", 55, 20).area_index, 2);
    EXPECT_EQ(first_calls, 1);
    EXPECT_EQ(second_calls, 1);
    ClickResult no_handler = click("fx_empty", 65, 5);
    EXPECT_TRUE(no_handler.handled);
    EXPECT_EQ(no_handler.calls, 0);

    // A list without its end entry is walked only so far.
    std::vector<MouseArea> endless(300, area(0, 0, 0, 0, cursor::hand, click::left, first_handler));
    endless.back() = area(0, 0, 10, 10, cursor::hand, click::left, first_handler);
    inst->record().mouse_areas = endless.data();
    EXPECT_FALSE(click("fx_empty", 5, 5).handled);
    inst->record().mouse_areas = nullptr;
    EXPECT_FALSE(click("fx_empty", 5, 5).handled);
}

TEST_F(TestGauges, PictureFollowsAClickOnTheNextUpdate) {
    place("fx_switch");
    frames(1);
    click("fx_switch", 5, 5);
    EXPECT_EQ(state("fx_switch_position"), 2);
    EXPECT_TRUE(visible("fx_switch", 2));  // still the last pass's picture
    frames(1);
    EXPECT_FALSE(visible("fx_switch", 2));
    EXPECT_TRUE(visible("fx_switch", 3));
}

TEST_F(TestGauges, HoldRepeatsOnlyOnRepeatingAreas) {
    struct Case {
        int x, y, hold;
        int calls;
        double repeat_calls, position;  // lamp-test calls recorded, switch position after
        kt7m::word last_flags;
    };
    const Case cases[] = {
        {25, 5, 0, 1, 1, 1, 0x20000000},      // lamp test, no hold: one call, no update
        {25, 5, 1, 1, 1, 1, 0x20000000},      // the first call is a plain click
        {25, 5, 5, 5, 5, 1, 0x20200000},      // the repeats carry the repeat bit
        {25, 5, 300, 300, 255, 1, 0x20200000},  // the handler saturates its count
        {5, 5, 3, 1, 0, 2, 0x20000000},       // switch up: once, then the updates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hold " + std::to_string(c.hold) + " at " + std::to_string(c.x));
        TearDown();
        SetUp();
        place("fx_switch");
        ClickResult r = click("fx_switch", c.x, c.y, MouseButton::left, c.hold);
        EXPECT_TRUE(r.handled);
        EXPECT_EQ(r.calls, c.calls);
        EXPECT_EQ(panel_->updates_done(), static_cast<std::uint64_t>(c.hold));
        EXPECT_EQ(state("fx_repeat_calls"), c.repeat_calls);
        EXPECT_EQ(state("fx_switch_position"), c.position);
        EXPECT_EQ(state("fx_last_flags"), c.last_flags);
    }
    // While held, the lamp shows.
    EXPECT_FALSE(visible("fx_switch", 7));
    click("fx_switch", 25, 5, MouseButton::left, 2);
    EXPECT_TRUE(visible("fx_switch", 7));
}

// The browser's held mouse: a press calls at once, then once more before every update
// after the first, until release; held across N updates it makes N calls, as hold N does.
TEST_F(TestGauges, PressHeldInRealTimeRepeatsLikeHold) {
    struct Case {
        int x, y, updates_held;
        double repeat_calls, position;
        kt7m::word last_flags;
        bool holding;
    };
    const Case cases[] = {
        {25, 5, 0, 1, 1, 0x20000000, true},    // pressed, released before any update
        {25, 5, 1, 1, 1, 0x20000000, true},    // the update right after the press: no repeat
        {25, 5, 5, 5, 1, 0x20200000, true},    // then one repeat an update
        {5, 5, 3, 0, 2, 0x20000000, false},    // switch up: a plain click, nothing held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("held " + std::to_string(c.updates_held) + " at " + std::to_string(c.x));
        TearDown();
        SetUp();
        Instance* gauge = place("fx_switch");
        const ClickResult r = panel_->press(*gauge, c.x, c.y);
        EXPECT_TRUE(r.handled);
        EXPECT_EQ(panel_->holding(), c.holding);
        panel_->run(c.updates_held);
        panel_->release();
        panel_->run(3);  // nothing more once released
        EXPECT_FALSE(panel_->holding());
        EXPECT_EQ(state("fx_repeat_calls"), c.repeat_calls);
        EXPECT_EQ(state("fx_switch_position"), c.position);
        EXPECT_EQ(state("fx_last_flags"), c.last_flags);
    }
    // A press on no area holds nothing.
    Instance* gauge = instance("fx_switch");
    EXPECT_FALSE(panel_->press(*gauge, 500, 500).handled);
    EXPECT_FALSE(panel_->holding());
}

}  // namespace
}  // namespace panelhost::testing
