// The pictures the module carries against the chains that show them: every picture the
// gauges name is in the file and nothing else is, every element and mouse area lies on
// its gauge's background, needles turn about a point of their picture, digit strips hold
// one symbol a window height. The same checks read the Linux module's picture section
// and, in the Windows build, the .gau's BITMAP resources.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "bitmaps.h"
#include "host_fixture.h"
#include "panel_config.h"

namespace panelhost::testing {
namespace {

// The shipped file's budget. The pictures are most of it: stored as 8-bit DIBs, about
// 9 MB (27 MB as 24-bit rows).
constexpr std::uintmax_t shipped_size_limit = 16u * 1024 * 1024;

std::string hex(std::uint32_t id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", id);
    return buf;
}

// Each element of a gauge in tree order, as the module's records hold them.
std::vector<const kt7m::Element*> chain(const kt7m::GaugeRecord& r) {
    std::vector<const kt7m::Element*> out;
    std::vector<const kt7m::Element*> stack;
    if (r.element_list && r.element_list[0]) stack.push_back(r.element_list[0]);
    while (!stack.empty()) {
        const kt7m::Element* e = stack.back();
        stack.pop_back();
        out.push_back(e);
        std::vector<const kt7m::Element*> kids;
        for (kt7m::Element* const* c = e->header.children; c && *c; ++c) kids.push_back(*c);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

class Pictures : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        std::string error;
        auto set = BitmapSet::from_module_file(KT7M_SHIPPED_MODULE_PATH, &error);
        ASSERT_TRUE(set) << error;
        bitmaps_ = std::move(*set);
    }
    const Bitmap* picture(std::uint32_t id) const { return bitmaps_.find(id); }
    BitmapSet bitmaps_;
};

TEST_F(Pictures, EveryNamedPictureIsCarriedAndNothingElse) {
    std::set<std::uint32_t> named;
    for (const kt7m::GaugeRecord* r : module_->gauges())
        for (const kt7m::Element* e : chain(*r)) {
            if (e->header.bitmap != kt7m::no_bitmap) named.insert(e->header.bitmap);
            if (e->header.kind == kt7m::ElementKind::moving_image) named.insert(e->tail.moving.mask);
        }
    std::ostringstream missing, extra;
    for (std::uint32_t id : named)
        if (!picture(id)) missing << ' ' << hex(id);
    for (const auto& [id, b] : bitmaps_.all())
        if (!named.count(id)) extra << ' ' << hex(id);
    EXPECT_EQ(missing.str(), "") << "pictures the chains name but the module lacks";
    EXPECT_EQ(extra.str(), "") << "pictures the module carries but no chain names";
    EXPECT_GT(named.size(), 500u);
}

// The parking brake lever's two pictures stand above their gauge by the chain's own
// geometry (at y -62 and -116): the host clips them to the gauge, so only their lower
// part, the handle, shows. That part must still end on the background.
const std::set<std::uint32_t> reach_above_their_gauge = {0x2110, 0x2120};

TEST_F(Pictures, ElementsAndMouseAreasLieOnTheirBackground) {
    std::ostringstream out;
    for (const kt7m::GaugeRecord* r : module_->gauges()) {
        const auto elements = chain(*r);
        const std::string name(ModuleFile::own_name(*r));
        const Bitmap* bg = elements.empty() ? nullptr : picture(elements[0]->header.bitmap);
        if (!bg) {
            out << "\n" << name << ": no background picture";
            continue;
        }
        auto inside = [&](long x, long y, long w, long h, const std::string& what) {
            if (x < 0 || y < 0 || x + w > bg->width || y + h > bg->height)
                out << "\n" << name << ": " << what << " at " << x << ',' << y << ' ' << w << 'x' << h
                    << " outside the " << bg->width << 'x' << bg->height << " background";
        };
        for (std::size_t p = 1; p < elements.size(); ++p) {
            const kt7m::ElementHeader& h = elements[p]->header;
            const std::string what = "position " + std::to_string(p);
            switch (h.kind) {
                case kt7m::ElementKind::needle:
                case kt7m::ElementKind::sprite: inside(h.x, h.y, 1, 1, what + " pivot"); break;
                case kt7m::ElementKind::string:
                    inside(h.x, h.y, elements[p]->tail.string.width, elements[p]->tail.string.height, what);
                    break;
                case kt7m::ElementKind::moving_image:
                    if (const Bitmap* m = picture(elements[p]->tail.moving.mask)) inside(h.x, h.y, m->width, m->height, what);
                    break;
                default:
                    if (const Bitmap* b = picture(h.bitmap)) {
                        if (h.y < 0 && reach_above_their_gauge.count(h.bitmap) && h.y + b->height > 0)
                            inside(h.x, 0, b->width, h.y + b->height, what + " (its part on the gauge)");
                        else
                            inside(h.x, h.y, b->width, b->height, what);
                    }
            }
        }
        for (const kt7m::MouseArea* a = r->mouse_areas; a && a->type != kt7m::mouse_type::end; ++a)
            if (a->type == kt7m::mouse_type::area) inside(a->x, a->y, a->w, a->h, "mouse area");
    }
    EXPECT_EQ(out.str(), "");
}

// A needle turns about its centre offset. A bug drawn away from its hub has its offset
// beyond the picture's near end (x < 0), but still on the picture's centre line; two
// pictures turn about a point beside them by their chains' own geometry: the HSI's
// FROM triangle, drawn 54 px beside its pivot, and the autopilot rudder needle, on its
// top edge.
const std::set<std::uint32_t> turn_off_picture = {0x4040, 0x5730};

TEST_F(Pictures, NeedlesTurnAboutAPointOfTheirPicture) {
    std::ostringstream out;
    for (const kt7m::GaugeRecord* r : module_->gauges())
        for (const kt7m::Element* e : chain(*r)) {
            if (e->header.kind != kt7m::ElementKind::needle || turn_off_picture.count(e->header.bitmap)) continue;
            const Bitmap* b = picture(e->header.bitmap);
            if (!b) continue;
            const auto& n = e->tail.needle;
            const bool x_ok = n.pivot_x < b->width;
            const bool y_ok = n.pivot_y >= 0 && n.pivot_y < b->height;
            if (!x_ok || !y_ok)
                out << "\n" << ModuleFile::own_name(*r) << " needle " << hex(e->header.bitmap) << ": centre " << n.pivot_x
                    << ',' << n.pivot_y << " off its " << b->width << 'x' << b->height << " picture";
        }
    EXPECT_EQ(out.str(), "");
}

// A digit drum (still on x, 0..N on y, N up to 12) holds N + 1 symbols, one a window
// height, as wide as its window: 0..9 and the repeated 0 for a ten-position drum.
constexpr double longest_digit_drum = 12;
TEST_F(Pictures, DrumStripsHoldOneSymbolAWindowHeight) {
    std::ostringstream out;
    int drums = 0;
    for (const kt7m::GaugeRecord* r : module_->gauges())
        for (const kt7m::Element* e : chain(*r)) {
            if (e->header.kind != kt7m::ElementKind::moving_image) continue;
            const auto& m = e->tail.moving;
            if (m.min_x != m.max_x || m.min_y != 0 || m.max_y < 2 || m.max_y > longest_digit_drum ||
                m.max_y != static_cast<int>(m.max_y))
                continue;
            const Bitmap* strip = picture(e->header.bitmap);
            const Bitmap* mask = picture(m.mask);
            if (!strip || !mask) continue;
            ++drums;
            const int symbols = static_cast<int>(m.max_y) + 1;
            if (strip->width != mask->width || strip->height != symbols * mask->height)
                out << "\n" << ModuleFile::own_name(*r) << " drum " << hex(e->header.bitmap) << ": " << strip->width << 'x'
                    << strip->height << " for " << symbols << " symbols in a " << mask->width << 'x' << mask->height
                    << " window";
        }
    EXPECT_EQ(out.str(), "");
    EXPECT_GT(drums, 50);
}

// The night overlay is drawn small and stretched by the host to its panel width, keeping
// its proportions: so stretched, it must still reach the foot of the main panel.
TEST_F(Pictures, NightOverlayStretchedToItsWidthCoversTheMainPanel) {
    std::string error;
    auto config = load_panel_config(KT7M_SOURCE_DIR "/aircraft/panel/panel.cfg", &error);
    ASSERT_TRUE(config.has_value()) << error;
    const Bitmap* overlay = nullptr;
    for (const kt7m::GaugeRecord* r : module_->gauges())
        if (ModuleFile::own_name(*r) == "panelnight_kt7m") overlay = picture(chain(*r).at(0)->header.bitmap);
    ASSERT_NE(overlay, nullptr);
    int placements = 0;
    for (const PanelWindow& w : config->windows)
        for (const GaugePlacement& g : w.gauges) {
            if (!g.gauge.ends_with("panelnight_kt7m")) continue;
            ++placements;
            ASSERT_TRUE(g.w.has_value());
            const double stretched_height = static_cast<double>(overlay->height) * *g.w / overlay->width;
            EXPECT_GE(g.y + stretched_height, w.height - 1.0)
                << overlay->width << 'x' << overlay->height << " stretched to " << *g.w << " in " << w.section;
        }
    EXPECT_EQ(placements, 1);
}

// The aircraft's panel.cfg places each gauge at the size of its picture, and no two gauges
// of a window overlap but those that span their window (the night overlays under
// everything, the overview strip over everything).
TEST_F(Pictures, PanelPlacesEveryGaugeAtItsPictureSizeWithoutOverlaps) {
    const std::set<std::string> spanning = {"panelnight_kt7m", "fuel_panlight_kt7m", "panel_display"};
    std::string error;
    auto config = load_panel_config(KT7M_SOURCE_DIR "/aircraft/panel/panel.cfg", &error);
    ASSERT_TRUE(config.has_value()) << error;
    std::ostringstream out;
    for (const PanelWindow& w : config->windows) {
        struct Box { std::string name; int x, y, w, h; };
        std::vector<Box> boxes;
        for (const GaugePlacement& g : w.gauges) {
            const kt7m::GaugeRecord* r = module_->gauge(g.gauge);
            if (!r) continue;
            const std::string name(ModuleFile::own_name(*r));
            if (spanning.count(name)) continue;
            const Bitmap* bg = picture(chain(*r).at(0)->header.bitmap);
            if (!bg) continue;
            if (g.w != bg->width || g.h != bg->height)
                out << "\n" << w.section << ' ' << name << ": placed " << g.w.value_or(0) << 'x' << g.h.value_or(0)
                    << ", its picture is " << bg->width << 'x' << bg->height;
            const Box b{name, g.x, g.y, bg->width, bg->height};
            for (const Box& o : boxes)
                if (b.x < o.x + o.w && o.x < b.x + b.w && b.y < o.y + o.h && o.y < b.y + b.h)
                    out << "\n" << w.section << ": " << b.name << " overlaps " << o.name;
            if (b.x + b.w > w.width || b.y + b.h > w.height)
                out << "\n" << w.section << ": " << b.name << " reaches past the window's " << w.width << 'x' << w.height;
            boxes.push_back(b);
        }
    }
    EXPECT_EQ(out.str(), "");
}

// Every picture is stored as an 8-bit DIB with its own palette. Storing keeps exactly the
// drawn picture's transparent (pure black) pixels, and a picture drawn with no more
// colours than a palette holds keeps every pixel. The art tool leaves the pictures as
// drawn, before their palettes, in drawn.bin beside the stored table.
TEST_F(Pictures, StoredAsPalettedPicturesKeepingTheDrawnTransparency) {
    constexpr std::size_t palette_size = 256;
    std::ifstream in(KT7M_ART_DIR "/drawn.bin", std::ios::binary);
    ASSERT_TRUE(in) << KT7M_ART_DIR "/drawn.bin";
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    auto drawn = BitmapSet::from_table(bytes, &error);
    ASSERT_TRUE(drawn) << error;
    ASSERT_EQ(drawn->size(), bitmaps_.size());
    std::ostringstream out;
    int lossless = 0;
    for (const auto& [id, stored] : bitmaps_.all()) {
        const Bitmap* as_drawn = drawn->find(id);
        if (!as_drawn || as_drawn->width != stored.width || as_drawn->height != stored.height) {
            out << "\n" << hex(id) << ": not drawn at its stored size";
            continue;
        }
        if (stored.stored_bits != 8 || stored.palette_entries < 1 || stored.palette_entries > static_cast<int>(palette_size))
            out << "\n" << hex(id) << ": stored with " << stored.stored_bits << " bits, " << stored.palette_entries
                << " palette entries";
        std::size_t moved = 0;
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i < stored.pixels.size(); ++i) {
            const std::uint32_t was = as_drawn->pixels[i], is = stored.pixels[i];
            if ((was == 0) != (is == 0)) ++moved;
            colours.insert(was);
        }
        if (moved) out << "\n" << hex(id) << ": " << moved << " pixels changed transparency";
        if (colours.size() > palette_size) continue;
        ++lossless;
        if (as_drawn->pixels != stored.pixels) out << "\n" << hex(id) << ": " << colours.size() << " colours, not kept exactly";
    }
    EXPECT_EQ(out.str(), "");
    EXPECT_GT(lossless, 400);
}

TEST(ShippedModule, StaysWithinItsSizeBudget) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitized build's code is not the shipped file's";
#endif
    EXPECT_LT(std::filesystem::file_size(KT7M_SHIPPED_MODULE_PATH), shipped_size_limit);
}

}  // namespace
}  // namespace panelhost::testing
