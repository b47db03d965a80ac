// The chain storage the gauge macro builds and the helpers every gauge callback uses,
// checked without a host.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "framework/elements.h"
#include "framework/gauge.h"

namespace {

using namespace kt7m;

GaugeRecord linear_owner{};
GaugeRecord fan_owner{};
char label[8];
constinit NonlinearityEntry scale[] = {{0, 0, 0.0}, {10, 10, 100.0}};

constexpr auto linear_spec = make_chain(
    background(0x10), icon(0x11, 1, 2), icon(0x12, 1, 2), icon(0x13, 1, 2),
    icon(0x21, 1, 2, flags::lamp).hidden(), icon(0x22, 1, 2, flags::lamp).hidden(),
    icon(0x23, 1, 2, flags::lamp).hidden(),
    needle(0x30, 5, 6).pivot(1, 2).map(scale).limit(6),
    text(0, 0, 40, 20).buffer(label));
constinit ChainStorage linear{linear_spec, &linear_owner};

constexpr auto fan_spec = make_fan(background(0x40), icon(0x41, 0, 0), icon(0x42, 0, 0),
                                   icon(0x43, 0, 0), icon(0x44, 0, 0), icon(0x45, 0, 0));
constinit ChainStorage fan{fan_spec, &fan_owner};

Gauge view_of(GaugeRecord& owner, Element** list) {
    owner.element_list = list;
    return Gauge{&owner};
}

TEST(Chain, LinearStorageLinksEachElementToTheNext) {
    ASSERT_EQ(linear.list[0], &linear.elements[0]);
    EXPECT_EQ(linear.list[1], nullptr);
    for (std::size_t k = 0; k + 1 < linear_spec.size(); ++k) {
        ASSERT_NE(linear.elements[k].header.children, nullptr);
        EXPECT_EQ(linear.elements[k].header.children[0], &linear.elements[k + 1]);
        EXPECT_EQ(linear.elements[k].header.children[1], nullptr);
    }
    EXPECT_EQ(linear.elements[linear_spec.size() - 1].header.children, nullptr);
    for (const Element& e : linear.elements) {
        EXPECT_EQ(e.header.gauge, &linear_owner);
        EXPECT_EQ(e.header.failures[0], 0u);
    }
    const NeedleTail& n = linear.elements[7].tail.needle;
    EXPECT_EQ(n.table, scale);
    EXPECT_EQ(n.table_count, 2u);
    EXPECT_EQ(n.max_degrees, 6u);
    const StringTail& s = linear.elements[8].tail.string;
    EXPECT_EQ(s.text, label);
    EXPECT_EQ(s.text_capacity, sizeof label);
    EXPECT_STREQ(s.font, "Courier New");
    EXPECT_EQ(linear.elements[8].header.bitmap, no_bitmap);
}

TEST(Chain, PositionsCountInTreeOrderForLinearAndFanChains) {
    Gauge g = view_of(linear_owner, linear.list);
    ASSERT_EQ(g.size(), 9);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(g.at(k), &linear.elements[k]);
    EXPECT_EQ(g.at(9), nullptr);
    EXPECT_EQ(g.at(-1), nullptr);

    Gauge f = view_of(fan_owner, fan.list);
    ASSERT_EQ(f.size(), 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(f.at(k), &fan.elements[k]);
    EXPECT_EQ(fan.elements[0].header.children[5], nullptr);
    for (int k = 1; k < 6; ++k) EXPECT_EQ(fan.elements[k].header.children, nullptr);
}

TEST(Chain, HideAndShowChangeOnlyTheHiddenBitOfThatElement) {
    Gauge g = view_of(linear_owner, linear.list);
    word before[9];
    for (int k = 0; k < 9; ++k) before[k] = g.at(k)->header.flags;

    g.show(4);
    EXPECT_EQ(g.at(4)->header.flags, before[4] & ~hidden_bit);
    g.show(4);  // showing a shown element changes nothing
    EXPECT_EQ(g.at(4)->header.flags, before[4] & ~hidden_bit);
    g.hide(4);
    g.hide(4);
    EXPECT_EQ(g.at(4)->header.flags, before[4]);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(g.at(k)->header.flags, before[k]) << k;
    g.hide(99);  // out of range: nothing to do
}

TEST(Chain, SwitchPicturesShowExactlyOneOfTheMatchingSet) {
    Gauge g = view_of(linear_owner, linear.list);
    struct Case { int index; bool night; bool shown[6]; };
    const Case cases[] = {
        {0, false, {1, 0, 0, 0, 0, 0}},
        {2, false, {0, 0, 1, 0, 0, 0}},
        {1, true, {0, 0, 0, 0, 1, 0}},
        {3, false, {0, 0, 0, 0, 0, 0}},  // no such position: nothing shown
        {-1, true, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        g.show_day_night(1, 4, 3, c.index, c.night);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(g.shown(1 + k), c.shown[k]) << c.index << c.night << k;
        EXPECT_EQ(g.at(4)->header.flags & ~hidden_bit, flags::lamp) << "other bits stay";
    }
}

TEST(Chain, TextNeverRunsPastTheElementsBuffer) {
    Element* e = &linear.elements[8];
    format_text(e, "%1.6f", 123456.0);
    EXPECT_EQ(std::strlen(label), sizeof label - 1);
    EXPECT_STREQ(label, "123456.");
    format_text(&linear.elements[1], "%d", 5);  // not a string element: ignored
    EXPECT_STREQ(label, "123456.");
}

// A host's own copy of a chain, as panelhost makes one for every instance: new elements
// of the same shape, each pointing back at the copy's record.
struct ChainCopy {
    GaugeRecord record{};
    std::vector<Element> elements;
    std::vector<std::array<Element*, 2>> links;
    Element* list[2] = {nullptr, nullptr};

    explicit ChainCopy(const Element* first, std::size_t n) : elements(n), links(n) {
        for (std::size_t k = 0; k < n; ++k) {
            elements[k] = first[k];
            elements[k].header.gauge = &record;
            links[k] = {k + 1 < n ? &elements[k + 1] : nullptr, nullptr};
            elements[k].header.children = k + 1 < n ? links[k].data() : nullptr;
        }
        list[0] = &elements[0];
        record.element_list = list;
    }
};

// What a gauge's update does with its chain, through the same adapter every gauge uses:
// position 2 shown, position 3 hidden, and the chain's size noted.
int sizes_seen = 0;
void shows_two_hides_three(const Gauge& g) {
    g.show(2);
    g.hide(3);
    sizes_seen = g.size();
}
constexpr GaugeCallback test_update = on_update<shows_two_hides_three>;

TEST(Chain, AViewFollowsTheChainTheRecordHoldsAtEachCall) {
    ChainCopy a(linear.elements, linear_spec.size());
    a.elements[2].header.flags |= hidden_bit;
    test_update(&a.record, service::update, 0);
    EXPECT_FALSE(is_hidden(&a.elements[2]));
    EXPECT_TRUE(is_hidden(&a.elements[3]));
    EXPECT_EQ(sizes_seen, 9);

    // The host copies the chain and gives the same record the copy: the copy changes, the
    // old chain no longer does.
    ChainCopy b(linear.elements, linear_spec.size());
    b.elements[2].header.flags |= hidden_bit;
    b.elements[3].header.flags &= ~hidden_bit;
    a.elements[3].header.flags &= ~hidden_bit;
    a.record.element_list = b.list;
    test_update(&a.record, service::update, 0);
    EXPECT_FALSE(is_hidden(&b.elements[2]));
    EXPECT_TRUE(is_hidden(&b.elements[3]));
    EXPECT_FALSE(is_hidden(&a.elements[3])) << "the old chain was left alone";

    // The instance is torn down and another, of a shorter chain, is placed in the same
    // record: the update reaches the new chain's positions and no further.
    ChainCopy shorter(linear.elements, 3);
    shorter.elements[2].header.flags |= hidden_bit;
    a.record.element_list = shorter.list;
    b.elements[3].header.flags &= ~hidden_bit;
    test_update(&a.record, service::update, 0);
    EXPECT_FALSE(is_hidden(&shorter.elements[2]));
    EXPECT_FALSE(is_hidden(&b.elements[3]));
    EXPECT_EQ(sizes_seen, 3);

    // And a record whose list is empty, or missing, has no positions at all.
    Element* empty[1] = {nullptr};
    a.record.element_list = empty;
    test_update(&a.record, service::update, 0);
    EXPECT_EQ(sizes_seen, 0);
    a.record.element_list = nullptr;
    test_update(&a.record, service::update, 0);
    EXPECT_EQ(sizes_seen, 0);
}

TEST(Chain, PositionsAreRightInAnyOrderOfAsking) {
    struct Case {
        const char* what;
        std::vector<int> asked;
    };
    const Case cases[] = {
        {"forward", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"jumping ahead", {5, 1, 8, 2}},
        {"backward", {8, 7, 3, 0}},
        {"past the end and back", {12, 9, 4, 40, 41, -1, 2}},
    };
    for (const Case& c : cases) {
        Gauge g = view_of(linear_owner, linear.list);
        for (int k : c.asked) {
            Element* want = k >= 0 && k < 9 ? &linear.elements[k] : nullptr;
            EXPECT_EQ(g.at(k), want) << c.what << ", position " << k;
        }
        EXPECT_EQ(g.size(), 9) << c.what;
    }
    // The fan, asked from its far end first.
    Gauge f = view_of(fan_owner, fan.list);
    EXPECT_EQ(f.at(5), &fan.elements[5]);
    EXPECT_EQ(f.at(1), &fan.elements[1]);
    EXPECT_EQ(f.at(6), nullptr);
}

TEST(Chain, AChainThatLoopsBackOnItselfEndsAtTheLongestChain) {
    ChainCopy loop(linear.elements, 4);
    loop.links[3] = {&loop.elements[0], nullptr};
    loop.elements[3].header.children = loop.links[3].data();
    Gauge g{&loop.record};
    EXPECT_EQ(g.size(), max_chain);
    EXPECT_EQ(g.at(4), &loop.elements[0]);
    EXPECT_EQ(g.at(max_chain), nullptr);
}

// A number is formatted only when the text would change; the text as it stands decides.
TEST(Chain, NumbersAreFormattedWhenTheirTextWouldChange) {
    char wide[64];
    Element number{};
    number.header.kind = ElementKind::string;
    number.tail.string.text = label;
    number.tail.string.text_capacity = sizeof label;
    format_number(&number, "%3d", 42);
    EXPECT_STREQ(label, " 42");

    struct Case {
        const char* what;
        void (*meddle)();
        int value;
        const char* shown;
    };
    const Case cases[] = {
        {"the same value", [] {}, 42, " 42"},
        {"a new value", [] {}, 7, "  7"},
        {"the buffer emptied (a new instance's buffer at the same address)", [] { label[0] = '\0'; }, 7, "  7"},
        {"the buffer overwritten with another text", [] { std::strcpy(label, "xyz"); }, 7, "  7"},
        {"the last digit changed behind its back", [] { label[2] = '9'; }, 7, "  7"},
    };
    for (const Case& c : cases) {
        c.meddle();
        format_number(&number, "%3d", c.value);
        EXPECT_STREQ(label, c.shown) << c.what;
    }
    // A float, into a buffer too long to remember: always written, never past its room.
    number.tail.string.text = wide;
    number.tail.string.text_capacity = sizeof wide;
    format_number(&number, "%1.6f", 0.5);
    EXPECT_STREQ(wide, "0.500000");
    wide[0] = '\0';
    format_number(&number, "%1.6f", 0.5);
    EXPECT_STREQ(wide, "0.500000");
    number.tail.string.text_capacity = 4;
    format_number(&number, "%1.6f", 0.25);
    EXPECT_STREQ(wide, "0.2");
    format_number(&linear.elements[1], "%3d", 5);  // not a string element: ignored
}

}  // namespace
