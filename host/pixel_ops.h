// Pictures laid into a picture's pixels by hand, where that gives what Cairo would draw at
// a fraction of its cost: rows of premultiplied ARGB32 (0xAARRGGBB), as Bitmap holds them.
// No drawing library here; the renderer decides when these apply.
//
// - copy_picture, copy_through_mask: a picture on whole pixels whose pixels are opaque or
//   transparent (the bitmap reader makes them so) leaves exactly its opaque pixels when
//   drawn over: a copy of those is Cairo's result to the bit. Copied run by run of opaque
//   pixels, worked out once per picture.
// - lay_picture: any picture on whole pixels, its opaque runs copied and its translucent
//   ones laid OVER with pixman's rounding (a picture Cairo has stretched, kept to be laid
//   again).
// - draw_turned: a turned or scaled picture, sampled bilinearly as Cairo's pixman samples
//   it (16.16 fixed point, 7-bit weights, nothing outside the picture) and laid OVER as it
//   does; the pixels match Cairo's up to its own rounding of the matrix (a few levels at
//   the picture's edges).
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace panelhost {

// A box of whole pixels, [x0, x1) across and [y0, y1) down. Wide integers, so that a
// picture placed far outside cannot overflow the sums.
struct PixelBox {
    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    PixelBox meet(const PixelBox& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

inline PixelBox placed_box(std::int64_t x, std::int64_t y, int width, int height) {
    return {x, y, x + width, y + height};
}

// A run of pixels in a row of a picture that are not transparent, [x0, x1): all opaque,
// or all translucent (never in a picture with binary alpha).
struct PixelRun {
    std::int32_t x0 = 0, x1 = 0;
    bool translucent = false;
};

// A picture to draw from: its pixels stay the caller's; what is worked out from them once
// (their alpha, the runs of opaque pixels) is the view's.
struct PictureView {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    bool binary_alpha = false;  // every pixel opaque or transparent
    bool opaque = false;        // every pixel opaque

    // The view of width x height pixels, its alpha looked at once; with binary alpha, or
    // when `all_runs`, its runs too.
    static PictureView of(const std::uint32_t* pixels, int width, int height, bool all_runs = false);

    // The runs of row y (0 <= y < height) left to right: what a copy copies. None unless
    // the picture has binary alpha or was viewed with all its runs.
    std::span<const PixelRun> runs(int y) const {
        if (row_runs_.empty()) return {};
        const auto row = static_cast<std::size_t>(y);
        return std::span(runs_).subspan(row_runs_[row], row_runs_[row + 1] - row_runs_[row]);
    }

private:
    std::vector<std::uint32_t> row_runs_;  // per row its first run, then the end: height + 1
    std::vector<PixelRun> runs_;
};

// The pixels drawn into: rows of `width`. Every box handed with it lies inside it.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
};

// Picture pixels to target pixels, as Cairo's matrices: x' = xx x + xy y + x0,
// y' = yx x + yy y + y0.
struct PictureMatrix {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
};

// A coordinate beyond this is far off any picture: such a placement is not drawn by hand.
inline constexpr double max_hand_coordinate = double{std::int64_t{1} << 40};

// Whether the matrix only moves the picture by whole pixels.
bool whole_pixel_move(const PictureMatrix& m);

// The picture's opaque pixels with its corner at (x, y), inside `box`. Needs binary_alpha.
void copy_picture(const PictureView& picture, std::int64_t x, std::int64_t y, const PixelBox& box, PixelTarget target);

// The picture's pixels at (px, py) where they and the mask's at (mx, my) are both opaque,
// inside `box`: a moving image through its mask. Needs binary_alpha of both.
void copy_through_mask(const PictureView& picture, std::int64_t px, std::int64_t py, const PictureView& mask,
                       std::int64_t mx, std::int64_t my, const PixelBox& box, PixelTarget target);

// The picture's pixels with its corner at (x, y), inside `box`: opaque runs copied,
// translucent ones laid OVER. Needs the picture viewed with all its runs.
void lay_picture(const PictureView& picture, std::int64_t x, std::int64_t y, const PixelBox& box, PixelTarget target);

// The picture through `m`, bilinear and OVER, inside `box`. A matrix that cannot be
// inverted, or that takes the picture out of reach, draws nothing.
void draw_turned(const PictureView& picture, const PictureMatrix& m, const PixelBox& box, PixelTarget target);

}  // namespace panelhost
