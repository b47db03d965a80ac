/*
 * Turns the module's linkage table into a list of gauges and, for each bitmap identifier, the
 * places that use it, and can print the result as a tab-separated table. Each gauge's element tree
 * is flattened into a chain, parents first, and an element's index in that chain is the position
 * used elsewhere. The uses point into the gauge list, so that list is completed before the first
 * use is recorded and must not be copied away from them later.
 */
#include <cstdio>

#include "art.h"

namespace art {
namespace {

// Depth first, each parent before its children, so the root always lands at index 0. The child
// list ends with a null pointer, and e itself must not be null.
void walk(const kt7m::Element* e, std::vector<const kt7m::Element*>& out) {
    out.push_back(e);
    if (!e->header.children) return;
    for (kt7m::Element* const* c = e->header.children; *c; ++c) walk(*c, out);
}

const char* kind_name(ElementKind k) {
    switch (k) {
        case ElementKind::static_image: return "static";
        case ElementKind::needle: return "needle";
        case ElementKind::string: return "string";
        case ElementKind::slider: return "slider";
        case ElementKind::icon: return "icon";
        case ElementKind::moving_image: return "moving";
        case ElementKind::sprite: return "sprite";
    }
    // Reached only by a kind value outside the enumeration.
    return "?";
}

}  // namespace

Catalogue read_catalogue(const kt7m::LinkageFormat& linkage) {
    Catalogue c;
    // The gauge list ends with a null pointer.
    for (int i = 0; linkage.gauges[i]; ++i) {
        const kt7m::GaugeRecord& r = *linkage.gauges[i];
        GaugeInfo g;
        std::string name = r.name ? r.name : "";
        const std::string prefix = "dorvelin ";
        // The search is anchored at position 0, so only a leading prefix is cut, not the same word
        // further on.
        if (name.rfind(prefix, 0) == 0) name = name.substr(prefix.size());
        g.name = name;
        g.index = i;
        g.default_width = static_cast<int>(r.default_width);
        if (r.element_list && r.element_list[0]) walk(r.element_list[0], g.chain);
        // The list ends with an entry of type end. A gauge may have no list at all, and if it has
        // several tooltips the last one is kept.
        for (const kt7m::MouseArea* m = r.mouse_areas; m && m->type != kt7m::mouse_type::end; ++m) {
            if (m->type == kt7m::mouse_type::area) g.areas.push_back(*m);
            if (m->type == kt7m::mouse_type::tooltip && m->target.tooltip) g.tooltip = m->target.tooltip;
        }
        c.gauges.push_back(std::move(g));
    }
    // A separate pass, because each Use stores &g: adding a gauge could reallocate the vector and
    // leave earlier pointers dangling.
    for (const GaugeInfo& g : c.gauges) {
        for (std::size_t p = 0; p < g.chain.size(); ++p) {
            const kt7m::Element* e = g.chain[p];
            // Elements without a bitmap get no use but still count in the chain, so positions have
            // gaps here.
            if (e->header.bitmap == kt7m::no_bitmap) continue;
            // A moving image is entered twice, under its strip and under its mask, both with the
            // same element and position.
            c.uses[e->header.bitmap].push_back(Use{&g, static_cast<int>(p), e, false});
            if (e->header.kind == ElementKind::moving_image)
                c.uses[e->tail.moving.mask].push_back(Use{&g, static_cast<int>(p), e, true});
        }
    }
    return c;
}

void write_catalogue(const Catalogue& c, std::FILE* out) {
    std::fprintf(out, "# id\tgauge\tposition\tkind\tx\ty\tflags\thidden\tgeometry\n");
    for (const auto& [id, uses] : c.uses) {
        for (const Use& u : uses) {
            const kt7m::ElementHeader& h = u.element->header;
            std::string geometry;
            char buf[160];
            // The element's header names the strip, so a mask's row can point back to the strip it
            // covers.
            if (u.as_mask) {
                geometry = "mask of strip";
                std::snprintf(buf, sizeof buf, " 0x%X", h.bitmap);
                geometry += buf;
            } else if (h.kind == ElementKind::needle) {
                const kt7m::NeedleTail& n = u.element->tail.needle;
                std::snprintf(buf, sizeof buf, "centre %d,%d limit %u table", n.pivot_x, n.pivot_y, n.max_degrees);
                geometry = buf;
                for (kt7m::word k = 0; k < n.table_count && n.table; ++k) {
                    std::snprintf(buf, sizeof buf, " (%d,%d)=%g", n.table[k].x, n.table[k].y, n.table[k].value);
                    geometry += buf;
                }
                if (!n.table) geometry += " none";
            } else if (h.kind == ElementKind::moving_image) {
                const kt7m::MovingImageTail& m = u.element->tail.moving;
                std::snprintf(buf, sizeof buf, "mask 0x%X x %g..%g y %g..%g", m.mask, m.min_x, m.max_x, m.min_y, m.max_y);
                geometry = buf;
            } else if (h.kind == ElementKind::sprite) {
                const kt7m::SpriteTail& s = u.element->tail.sprite;
                std::snprintf(buf, sizeof buf, "centre %d,%d scales %g,%g,%g texture %g,%g", s.centre_x, s.centre_y,
                              s.scale[0], s.scale[1], s.scale[2], s.texture_scale_x, s.texture_scale_y);
                geometry = buf;
            }
            // The hidden bit is taken out of the flags because it has its own column.
            std::fprintf(out, "0x%X\t%s\t%d\t%s\t%d\t%d\t0x%X\t%s\t%s\n", id, u.gauge->name.c_str(), u.position,
                         u.as_mask ? "mask" : kind_name(h.kind), h.x, h.y, h.flags & ~kt7m::hidden_bit,
                         u.hidden() ? "hidden" : "shown", geometry.c_str());
        }
    }
}

}  // namespace art
