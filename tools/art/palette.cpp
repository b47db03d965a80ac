// Every picture is stored with a palette of at most 256 colours (an 8-bit DIB): a third of
// the bytes of 24-bit rows. Most pictures hold fewer colours already and keep every
// pixel. The others are mostly flat paint with antialiased edges; they lose the colours
// that cost least to lose: the colour whose pixels times its squared distance to the
// nearest other colour is smallest merges into that colour (its pixels counted there),
// until 256 remain, and then every colour of the picture is painted with its nearest kept
// colour. A rare stray of an edge goes first; a small mark of a colour of its own stays.
// Ties go to the lower colour value, so a picture always gives the same bytes. Pure black
// is the transparent colour: it is always kept, is never a merge target, and no other
// colour ever becomes it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "art.h"

namespace art {
namespace {

constexpr Rgb transparent = 0;

int channel(Rgb c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Squared distance in RGB.
long distance2(Rgb a, Rgb b) {
    long d = 0;
    for (int shift : {0, 8, 16}) {
        const long c = channel(a, shift) - channel(b, shift);
        d += c * c;
    }
    return d;
}

}  // namespace

std::vector<ColourCount> histogram(const Picture& p) {
    std::unordered_map<Rgb, std::size_t> counts;
    const std::size_t n = static_cast<std::size_t>(p.size.w) * p.size.h;
    for (std::size_t i = 0; i < n; ++i) ++counts[colour_at(p, i)];
    std::vector<ColourCount> out;
    out.reserve(counts.size());
    for (const auto& [colour, pixels] : counts) out.push_back({colour, pixels});
    std::sort(out.begin(), out.end(), [](const ColourCount& a, const ColourCount& b) { return a.colour < b.colour; });
    return out;
}

namespace {

// The index in `among` of the colour nearest to c; ties go to the lower colour (the
// candidates are in ascending order), so the choice never depends on anything else.
std::size_t nearest(Rgb c, const std::vector<ColourCount>& among, std::size_t skip = SIZE_MAX) {
    std::size_t best = SIZE_MAX;
    long best_d = 0;
    for (std::size_t i = 0; i < among.size(); ++i) {
        if (i == skip) continue;
        const long d = distance2(c, among[i].colour);
        if (best == SIZE_MAX || d < best_d) { best = i; best_d = d; }
    }
    return best;
}

}  // namespace

Reduction reduce_colours(Picture& p) {
    Reduction r;
    const std::vector<ColourCount> colours = histogram(p);
    r.colours = colours.size();
    if (colours.size() <= max_palette) {
        r.kept = colours.size();
        return r;
    }
    const bool has_transparent = colours.front().colour == transparent;
    std::vector<ColourCount> kept(colours.begin() + (has_transparent ? 1 : 0), colours.end());
    const std::size_t room = max_palette - (has_transparent ? 1 : 0);
    // Each kept colour's nearest other kept colour, and what merging into it would cost:
    // its pixels times the squared distance they would move.
    std::vector<std::size_t> to(kept.size());
    std::vector<double> cost(kept.size());
    auto decide = [&](std::size_t i) {
        to[i] = nearest(kept[i].colour, kept, i);
        cost[i] = static_cast<double>(kept[i].pixels) * static_cast<double>(distance2(kept[i].colour, kept[to[i]].colour));
    };
    for (std::size_t i = 0; i < kept.size(); ++i) decide(i);
    while (kept.size() > room) {
        const auto cheapest = static_cast<std::size_t>(std::min_element(cost.begin(), cost.end()) - cost.begin());
        std::size_t into = to[cheapest];
        kept[into].pixels += kept[cheapest].pixels;
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(cheapest));
        to.erase(to.begin() + static_cast<std::ptrdiff_t>(cheapest));
        cost.erase(cost.begin() + static_cast<std::ptrdiff_t>(cheapest));
        if (into > cheapest) --into;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (to[i] == cheapest) decide(i);  // its nearest is gone
            else if (to[i] > cheapest) --to[i];
        }
        decide(into);  // more pixels now
    }
    r.kept = kept.size() + (has_transparent ? 1 : 0);
    // Each colour of the picture, in the order of `colours`, and what it is painted with.
    std::vector<Rgb> painted(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb c = colours[i].colour;
        painted[i] = c == transparent ? transparent : kept[nearest(c, kept)].colour;
        if (painted[i] == c) continue;
        r.pixels_changed += colours[i].pixels;
        r.worst_error = std::max(r.worst_error, std::sqrt(static_cast<double>(distance2(c, painted[i]))));
    }
    const std::size_t n = static_cast<std::size_t>(p.size.w) * p.size.h;
    for (std::size_t i = 0; i < n; ++i) {
        const Rgb c = colour_at(p, i);
        const auto at = std::lower_bound(colours.begin(), colours.end(), c,
                                         [](const ColourCount& k, Rgb v) { return k.colour < v; });
        const Rgb now = painted[static_cast<std::size_t>(at - colours.begin())];
        std::uint8_t* px = &p.bgr[i * 3];
        px[0] = static_cast<std::uint8_t>(now);
        px[1] = static_cast<std::uint8_t>(now >> 8);
        px[2] = static_cast<std::uint8_t>(now >> 16);
    }
    return r;
}

}  // namespace art
