#include "pixel_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace panelhost {
namespace {

bool alpha_of(std::uint32_t argb) { return (argb >> 24) != 0; }
bool opaque_pixel(std::uint32_t argb) { return (argb >> 24) == 0xFF; }

// Copies the picture's row pixels [a, b) (target coordinates; x the picture's left edge).
void copy_span(const std::uint32_t* src_row, std::int64_t x, std::int64_t a, std::int64_t b, std::uint32_t* dst_row) {
    if (a < b) std::memcpy(dst_row + a, src_row + (a - x), static_cast<std::size_t>(b - a) * sizeof(std::uint32_t));
}

// pixman's sampling: 16.16 fixed-point coordinates, 7-bit bilinear weights.
constexpr int fixed_bits = 16;
constexpr std::int64_t fixed_one = std::int64_t{1} << fixed_bits, fixed_half = fixed_one / 2;
constexpr double max_fixed = double{std::int64_t{1} << 30};
constexpr int weight_bits = 7;

// Takes the top 7 bits of the fraction and doubles them, so a weight is an even number from 0 to
// 254, out of 256. One half, 0x8000, gives 64 and then 128.
int weight_of(std::int64_t fixed) {
    return static_cast<int>((fixed >> (fixed_bits - weight_bits)) & ((1 << weight_bits) - 1)) << (8 - weight_bits);
}

std::uint32_t bilinear(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br, int dx, int dy) {
    // The four weights add up to 256 * 256 = 65536, so a shift by 16 turns the weighted sum into
    // the result. With dx = dy = 128 each is 16384, a plain average.
    const std::uint64_t wxy = dx * dy, wxiy = dx * (256 - dy), wixy = (256 - dx) * dy, wixiy = (256 - dx) * (256 - dy);
    // Two channels a product: alpha and blue, then red and green, 32 bits apart.
    const auto ab = [](std::uint64_t p) { return p & 0xFF0000FFu; };
    const auto rg = [](std::uint64_t p) { return ((p << 16) & 0x000000FF00000000ull) | (p & 0x0000FF00u); };
    // A channel's weighted sum is at most 255 * 65536, which fits in 24 bits: blue cannot run into
    // alpha at bit 24, nor, in the next sum, green from bit 8 into red at bit 32.
    const std::uint64_t f = ab(tl) * wixiy + ab(tr) * wxiy + ab(bl) * wixy + ab(br) * wxy;
    const std::uint64_t g = rg(tl) * wixiy + rg(tr) * wxiy + rg(bl) * wixy + rg(br) * wxy;
    // Keeps the top 8 bits of each sum, dropping the remainder, and lines the four up so that one
    // shift by 16 puts them back in ARGB order.
    const std::uint64_t out = (f & 0x0000FF0000FF0000ull) | ((g >> 16) & 0x000000FF00000000ull) | (g & 0xFF000000ull);
    return static_cast<std::uint32_t>(out >> 16);
}

// dst * (255 - alpha) / 255 rounded, two channels at a time, plus src, held at 255.
std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t a = src >> 24;
    if (a == 0xFF) return src;
    if (src == 0) return dst;
    const std::uint32_t ia = a ^ 0xFF;
    const auto scale = [ia](std::uint32_t pair) {
        // Divides by 255 with rounding but without a division: 200 * 127 = 25400, plus 128 is
        // 25528, plus 25528 >> 8 = 99 is 25627, and the last shift gives 100.
        const std::uint32_t t = pair * ia + 0x00800080u;
        return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    };
    const auto add = [](std::uint32_t x, std::uint32_t y) {
        std::uint32_t t = x + y;
        // A sum over 255 sets the bit above its channel, which turns the 0x100 here into 0xFF and
        // fills the channel: 200 + 100 comes out as 255. Without a carry the 0x100 is masked away.
        t |= 0x01000100u - ((t >> 8) & 0x00FF00FFu);
        return t & 0x00FF00FFu;
    };
    const std::uint32_t lo = add(scale(dst & 0x00FF00FFu), src & 0x00FF00FFu);
    const std::uint32_t hi = add(scale((dst >> 8) & 0x00FF00FFu), (src >> 8) & 0x00FF00FFu);
    return lo | (hi << 8);
}

// Narrows [first, end) to the steps i at which v + step * i may lie in [lo, hi], with a
// step to spare each side; false when none can.
bool span_within(std::int64_t v, std::int64_t step, std::int64_t lo, std::int64_t hi, std::int64_t& first,
                 std::int64_t& end) {
    if (step == 0) return v >= lo && v <= hi && first < end;
    double a = (static_cast<double>(lo) - static_cast<double>(v)) / static_cast<double>(step);
    double b = (static_cast<double>(hi) - static_cast<double>(v)) / static_cast<double>(step);
    if (a > b) std::swap(a, b);
    // With v = -200000, step = 65536, lo = -65536 and hi = 262143, a is about 2.05 and b 7.05,
    // giving [1, 10) around the true steps 3 to 7. first only grows and end only shrinks, so a
    // second call can narrow the same range further.
    first = static_cast<std::int64_t>(std::max(std::floor(a) - 1, static_cast<double>(first)));
    end = static_cast<std::int64_t>(std::min(std::ceil(b) + 2, static_cast<double>(end)));
    return first < end;
}

// The inverse, or false when there is none.
bool invert(const PictureMatrix& m, PictureMatrix& inv) {
    const double det = m.xx * m.yy - m.yx * m.xy;
    if (!std::isfinite(det) || det == 0) return false;
    inv.xx = m.yy / det;
    inv.yx = -m.yx / det;
    inv.xy = -m.xy / det;
    inv.yy = m.xx / det;
    // The inverse's offset is the old one taken through the inverse and negated: x' = 2x + 10
    // gives 0.5 and -5.
    inv.x0 = -(inv.xx * m.x0 + inv.xy * m.y0);
    inv.y0 = -(inv.yx * m.x0 + inv.yy * m.y0);
    return true;
}

}  // namespace

PictureView PictureView::of(const std::uint32_t* pixels, int width, int height, bool all_runs) {
    PictureView v;
    v.pixels = pixels;
    v.width = width;
    v.height = height;
    v.binary_alpha = v.opaque = true;
    const std::size_t n = width > 0 && height > 0 ? static_cast<std::size_t>(width) * height : 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t a = pixels[i] >> 24;
        if (a != 0xFF) v.opaque = false;
        if (a != 0 && a != 0xFF) v.binary_alpha = false;
    }
    if ((!v.binary_alpha && !all_runs) || n == 0) return v;
    v.row_runs_.reserve(static_cast<std::size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        v.row_runs_.push_back(static_cast<std::uint32_t>(v.runs_.size()));
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width;) {
            if (!alpha_of(row[x])) {
                ++x;
                continue;
            }
            const int start = x;
            const bool translucent = !opaque_pixel(row[x]);
            while (x < width && alpha_of(row[x]) && opaque_pixel(row[x]) != translucent) ++x;
            v.runs_.push_back({start, x, translucent});
        }
    }
    v.row_runs_.push_back(static_cast<std::uint32_t>(v.runs_.size()));
    return v;
}

bool whole_pixel_move(const PictureMatrix& m) {
    // A NaN offset fails the floor comparison and an infinite one the limit, so offsets that pass
    // convert to 64-bit integers exactly.
    return m.xx == 1 && m.yx == 0 && m.xy == 0 && m.yy == 1 && std::floor(m.x0) == m.x0 && std::floor(m.y0) == m.y0 &&
           std::fabs(m.x0) < max_hand_coordinate && std::fabs(m.y0) < max_hand_coordinate;
}

void lay_picture(const PictureView& s, std::int64_t x, std::int64_t y, const PixelBox& box, PixelTarget t) {
    const PixelBox r = placed_box(x, y, s.width, s.height).meet(box);
    if (r.empty()) return;
    for (std::int64_t row = r.y0; row < r.y1; ++row) {
        const std::uint32_t* src = s.pixels + (row - y) * s.width;
        std::uint32_t* dst = t.pixels + row * t.width;
        for (const PixelRun& run : s.runs(static_cast<int>(row - y))) {
            if (run.x0 + x >= r.x1) break;
            const std::int64_t a = std::max(run.x0 + x, r.x0), b = std::min(run.x1 + x, r.x1);
            if (!run.translucent) {
                copy_span(src, x, a, b, dst);
                continue;
            }
            for (std::int64_t i = a; i < b; ++i) dst[i] = over(src[i - x], dst[i]);
        }
    }
}

// A picture with binary alpha has opaque runs only: all is copied.
void copy_picture(const PictureView& s, std::int64_t x, std::int64_t y, const PixelBox& box, PixelTarget t) {
    lay_picture(s, x, y, box, t);
}

void copy_through_mask(const PictureView& picture, std::int64_t px, std::int64_t py, const PictureView& mask,
                       std::int64_t mx, std::int64_t my, const PixelBox& box, PixelTarget t) {
    const PixelBox r =
        placed_box(mx, my, mask.width, mask.height).meet(placed_box(px, py, picture.width, picture.height)).meet(box);
    if (r.empty()) return;
    for (std::int64_t row = r.y0; row < r.y1; ++row) {
        const std::uint32_t* src = picture.pixels + (row - py) * picture.width;
        std::uint32_t* dst = t.pixels + row * t.width;
        // Where a run of the picture meets one of the mask: both ordered, walked together.
        const std::span<const PixelRun> shown = picture.runs(static_cast<int>(row - py));
        const std::span<const PixelRun> through = mask.runs(static_cast<int>(row - my));
        for (std::size_t i = 0, j = 0; i < shown.size() && j < through.size();) {
            const std::int64_t s0 = shown[i].x0 + px, s1 = shown[i].x1 + px;
            const std::int64_t m0 = through[j].x0 + mx, m1 = through[j].x1 + mx;
            copy_span(src, px, std::max({s0, m0, r.x0}), std::min({s1, m1, r.x1}), dst);
            if (s1 <= m1) ++i;
            if (m1 <= s1) ++j;
        }
    }
}

void draw_turned(const PictureView& s, const PictureMatrix& m, const PixelBox& box, PixelTarget t) {
    if (s.width <= 0 || s.height <= 0 || box.empty()) return;
    PictureMatrix inv;
    if (!invert(m, inv)) return;
    // The target pixels the picture can reach: its corners' bounds, one pixel more.
    double lo_x = HUGE_VAL, lo_y = HUGE_VAL, hi_x = -HUGE_VAL, hi_y = -HUGE_VAL;
    const double w = s.width, h = s.height;
    for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, std::pair{w, 0.0}, std::pair{0.0, h}, std::pair{w, h}}) {
        const double x = m.xx * cx + m.xy * cy + m.x0, y = m.yx * cx + m.yy * cy + m.y0;
        lo_x = std::min(lo_x, x), hi_x = std::max(hi_x, x), lo_y = std::min(lo_y, y), hi_y = std::max(hi_y, y);
    }
    const double bx0 = std::floor(lo_x) - 1, by0 = std::floor(lo_y) - 1, bx1 = std::ceil(hi_x) + 1, by1 = std::ceil(hi_y) + 1;
    const auto d = [](std::int64_t v) { return static_cast<double>(v); };
    if (!(bx0 < d(box.x1) && by0 < d(box.y1) && bx1 > d(box.x0) && by1 > d(box.y0))) return;  // also NaN
    const PixelBox r{static_cast<std::int64_t>(std::max(bx0, d(box.x0))), static_cast<std::int64_t>(std::max(by0, d(box.y0))),
                     static_cast<std::int64_t>(std::min(bx1, d(box.x1))), static_cast<std::int64_t>(std::min(by1, d(box.y1)))};
    // The inverse in fixed point; one too large for it reaches no pixel worth drawing.
    for (const double v : {inv.xx, inv.yx, inv.xy, inv.yy, inv.x0, inv.y0})
        if (!(std::fabs(v) < max_fixed)) return;
    const auto fixed = [](double v) { return static_cast<std::int64_t>(std::lround(v * fixed_one)); };
    const std::int64_t xx = fixed(inv.xx), xy = fixed(inv.xy), x0 = fixed(inv.x0);
    const std::int64_t yx = fixed(inv.yx), yy = fixed(inv.yy), y0 = fixed(inv.y0);
    const auto texel = [&s](std::int64_t x, std::int64_t y) -> std::uint32_t {
        return x >= 0 && y >= 0 && x < s.width && y < s.height ? s.pixels[y * s.width + x] : 0u;
    };
    const std::int64_t last_x = (static_cast<std::int64_t>(s.width) << fixed_bits) - 1;
    const std::int64_t last_y = (static_cast<std::int64_t>(s.height) << fixed_bits) - 1;
    for (std::int64_t row = r.y0; row < r.y1; ++row) {
        // The row's first pixel centre in picture coordinates, rounded as pixman rounds
        // fixed-point products, less half a pixel (the sample's top-left); then one step
        // of the matrix per pixel.
        const std::int64_t px = r.x0 * fixed_one + fixed_half, py = row * fixed_one + fixed_half;
        // With the identity matrix and target column 5, px is 360448 and vx0 is 360448 - 32768 =
        // 327680, exactly 5.0, so picture column 5 is taken with no share of its neighbour.
        const std::int64_t vx0 = ((xx * px + xy * py + x0 * fixed_one + fixed_half) >> fixed_bits) - fixed_half;
        const std::int64_t vy0 = ((yx * px + yy * py + y0 * fixed_one + fixed_half) >> fixed_bits) - fixed_half;
        // The pixels of the row whose sample may meet the picture; the test below is exact.
        std::int64_t first = 0, end = r.x1 - r.x0;
        // The range starts one whole pixel before the picture, as a sample there can still take
        // its right or lower part from column or row 0. A row that misses on either axis is
        // skipped.
        if (!span_within(vx0, xx, -fixed_one, last_x, first, end) || !span_within(vy0, yx, -fixed_one, last_y, first, end))
            continue;
        std::int64_t sx = vx0 + xx * first, sy = vy0 + yx * first;
        std::uint32_t* dst = t.pixels + row * t.width + r.x0;
        for (std::int64_t i = first; i < end; ++i, sx += xx, sy += yx) {
            const std::int64_t tx = sx >> fixed_bits, ty = sy >> fixed_bits;
            std::uint32_t tl, tr, bl, br;
            // With all four neighbours inside they are read directly. The next branch covers the
            // one-pixel rim through texel, and the last drops the spare steps that span_within
            // lets in.
            if (tx >= 0 && ty >= 0 && tx + 1 < s.width && ty + 1 < s.height) {
                const std::uint32_t* p = s.pixels + ty * s.width + tx;
                tl = p[0], tr = p[1], bl = p[s.width], br = p[s.width + 1];
            } else if (tx >= -1 && ty >= -1 && tx < s.width && ty < s.height) {
                tl = texel(tx, ty), tr = texel(tx + 1, ty), bl = texel(tx, ty + 1), br = texel(tx + 1, ty + 1);
            } else {
                continue;
            }
            // Four equal pixels sample to themselves whatever the weights.
            const std::uint32_t src =
                tl == tr && tl == bl && tl == br ? tl : bilinear(tl, tr, bl, br, weight_of(sx), weight_of(sy));
            dst[i] = over(src, dst[i]);
        }
    }
}

}  // namespace panelhost
