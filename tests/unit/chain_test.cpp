// The chain storage the gauge macro builds and the helpers every gauge callback uses,
// checked without a host.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/elements.h"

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

}  // namespace
