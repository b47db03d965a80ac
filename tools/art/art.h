// The art tool's pieces: the catalogue read from the module's chains, the hand-kept
// descriptions, the sizes decided from both, and the drawing of each picture.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/host_formats.h"

namespace art {

using kt7m::ElementKind;

// ---- Catalogue: every use of every bitmap identifier, read from Linkage ---------------

struct GaugeInfo;

struct Use {
    const GaugeInfo* gauge = nullptr;
    int position = 0;               // chain position, tree order
    const kt7m::Element* element = nullptr;
    bool as_mask = false;           // the picture is this moving image's mask
    bool hidden() const { return (element->header.flags & kt7m::hidden_bit) != 0; }
    ElementKind kind() const { return element->header.kind; }
};

struct GaugeInfo {
    std::string name;  // own name
    int index = 0;     // in Linkage
    int default_width = 0;
    std::vector<const kt7m::Element*> chain;  // tree order
    std::vector<kt7m::MouseArea> areas;        // clickable areas (type 2) only
    std::string tooltip;
};

struct Catalogue {
    std::vector<GaugeInfo> gauges;
    std::map<std::uint32_t, std::vector<Use>> uses;  // by bitmap identifier
};

Catalogue read_catalogue(const kt7m::LinkageFormat& linkage);
// One line per use: id, gauge, position, kind, x, y, flags, and the kind's geometry.
void write_catalogue(const Catalogue& c, std::FILE* out);

// ---- Descriptions ----------------------------------------------------------------------

// One call-like item of a description line: name(arg, arg, key=value, ...).
struct Item {
    std::string name;
    std::vector<std::string> args;               // positional, strings unquoted
    std::map<std::string, std::string> options;  // key=value inside the parentheses
};

struct Description {
    std::uint32_t id = 0;
    std::string role;
    std::map<std::string, std::string> keys;  // key=value on the line
    std::vector<Item> items;                  // label(...), box(...), scale(...), ...
    std::vector<std::string> words;           // bare words (lit, screws, ...)
    std::string comment;                      // the text after '#'
    int line = 0;

    bool has(const std::string& word) const;
    std::string key(const std::string& k, const std::string& fallback = {}) const;
    double number(const std::string& k, double fallback) const;
};

struct DescriptionFile {
    std::map<std::uint32_t, Description> pictures;
    std::vector<std::string> errors;  // "file:line: reason"
};

DescriptionFile read_descriptions(const std::string& path);

// ---- Pictures --------------------------------------------------------------------------

struct Size {
    int w = 0, h = 0;
};

struct Colour {
    double r = 0, g = 0, b = 0;
};

// The palette of one lighting: day, or the night variant of the same picture.
struct Palette {
    Colour panel, panel_edge, legend, legend_dim, screw, dial_face, dial_mark, lamp_off_tint;
    bool night = false;
};
const Palette& day_palette();
const Palette& night_palette();

// Everything a role needs to draw one picture.
struct Job {
    std::uint32_t id = 0;
    const Description* desc = nullptr;  // never null: an undescribed picture gets a default
    // A night variant's own line, whose items are drawn over the day picture's (a clear()
    // that opens the night face where a sprite shows through).
    const Description* night_items = nullptr;
    const std::vector<Use>* uses = nullptr;
    const Catalogue* catalogue = nullptr;
    const Palette* palette = nullptr;
    Size size;
};

// A role decides its picture's size (when the description gives none) and draws it.
struct Role {
    const char* name;
    Size (*size)(const Job& job);
    void (*draw)(cairo_t* cr, const Job& job);
};
const Role* find_role(const std::string& name);
// Roles kept in files of their own register themselves:
//     const art::Role my_roles[] = {{"gyro", gyro_size, gyro_draw}};
//     const bool my_roles_registered = art::register_roles(my_roles);
bool register_roles(std::span<const Role> roles);
// The role a picture gets when its description names none, from how it is used.
std::string default_role(std::uint32_t id, const std::vector<Use>& uses);

// ---- Drawing helpers shared by the roles -----------------------------------------------

void set_colour(cairo_t* cr, Colour c);
Colour parse_colour(const std::string& text, Colour fallback);
Colour mix(Colour a, Colour b, double t);
// Never pure black: black is the transparent colour.
Colour near_black();
void fill_rect(cairo_t* cr, double x, double y, double w, double h, Colour c);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
void plate(cairo_t* cr, double w, double h, const Palette& p);
void screw(cairo_t* cr, double x, double y, double r, const Palette& p);
// Text in DejaVu Sans (bold when asked); align 'l', 'c' or 'r' about x; y is the top.
void text(cairo_t* cr, const std::string& s, double x, double y, double size, Colour c, char align = 'c',
          bool bold = true, const char* family = "DejaVu Sans Condensed");
double text_width(cairo_t* cr, const std::string& s, double size, bool bold = true,
                  const char* family = "DejaVu Sans Condensed");
// The items every role understands: label, box, line, circle, hole, arrow.
void draw_items(cairo_t* cr, const Job& job);
// An item's positional argument i as a number, an option as a number or a text.
double item_number(const Item& item, std::size_t i, double fallback = 0);
double item_option(const Item& item, const char* key, double fallback);
std::string item_text(const Item& item, const char* key, const std::string& fallback = {});

// Switch and lamp pieces, drawn free-standing by their roles or painted on a board.
// A fluted knob of radius r, its white pointer line at `angle` degrees (0 up, clockwise).
void fluted_knob(cairo_t* cr, double cx, double cy, double r, double angle, Colour body, const Palette& p);
// A toggle switch: its nut of radius r at nx, ny and its bat out to tx, ty.
void toggle_lever(cairo_t* cr, double nx, double ny, double r, double tx, double ty, Colour bat, const Palette& p);
// A round lamp of radius r in its grey rim, lit or out.
void lamp_lens(cairo_t* cr, double cx, double cy, double r, Colour c, bool lit, const Palette& p);

// Shared by the roles.
Size key_size(const Description& d, Size fallback);   // size=WxH, else the fallback
Size key_size(const Description& d, const char* key, Size fallback);  // key=WxH
const Use* first_use(const Job& j, bool mask = false);
Colour colour_key(const Job& j, const char* key, Colour fallback);
std::string legend_of(const Job& j);                   // text="..."
// A legend fitted into a box: the size shrinks from `largest` until the longest of its
// lines (split at '|') fits the width; centred on cx, the block centred in the height.
void fitted_legend(cairo_t* cr, const std::string& s, double cx, double top, double w, double h, Colour c,
                   double largest);
double needle_reach(const Job& j);                      // pivot to the dial's marks
Size drum_window(const Job& j);                         // w=, pitch=

// ---- The whole set ---------------------------------------------------------------------

struct Picture {
    std::uint32_t id = 0;
    Size size;
    std::vector<std::uint8_t> bgr;  // top-down rows, 3 bytes a pixel, no padding
    std::string source;             // "drawn" or the override file
};

// The most colours a stored picture has: it is an 8-bit DIB with its own palette.
constexpr std::size_t max_palette = 256;

// A colour of a picture, 0x00RRGGBB, and the colour of one of its pixels.
using Rgb = std::uint32_t;
inline Rgb colour_at(const Picture& p, std::size_t pixel) {
    const std::uint8_t* px = &p.bgr[pixel * 3];
    return static_cast<Rgb>(px[2]) << 16 | static_cast<Rgb>(px[1]) << 8 | px[0];
}
// A colour and how many pixels show it.
struct ColourCount {
    Rgb colour;
    std::size_t pixels;
};
// The picture's colours in ascending order.
std::vector<ColourCount> histogram(const Picture& p);

// What storing a picture with at most max_palette colours did to it.
struct Reduction {
    std::size_t colours = 0;         // as drawn
    std::size_t kept = 0;            // as stored
    std::size_t pixels_changed = 0;  // pixels now painted with another colour
    double worst_error = 0;          // the largest RGB distance (0..441) of a changed pixel
};
// Reduces the picture's pixels in place to at most max_palette colours, deterministically:
// a picture that has no more keeps every pixel; pure black (transparent) stays exactly
// where it is, and no other colour becomes it.
Reduction reduce_colours(Picture& p);

struct BuildOptions {
    std::string descriptions;
    std::string overrides;  // folder of <id>.bmp / <id>.png, may be empty
    std::string out;        // folder
};

// Decides every size, draws every picture, applies the overrides. Errors are readable
// lines; the set is complete only when there are none.
std::vector<Picture> build_pictures(const Catalogue& c, const DescriptionFile& d, const BuildOptions& o,
                                    std::vector<std::string>& errors);
// The job of another picture of the set being built (a mask asks for its strip's).
const Job* job_of(std::uint32_t id);

// The stored pictures (each with at most max_palette colours) as 8-bit DIBs: bmp/, the
// Windows module's .rc and the Linux module's table; beside them the pictures as drawn,
// 24-bit, in a table of the same form (drawn.bin) for the checks that compare the two.
bool write_outputs(const std::vector<Picture>& stored, const std::vector<Picture>& drawn, const std::string& out,
                   std::vector<std::string>& errors);
bool write_sheets(const Catalogue& c, const std::vector<Picture>& pictures, const std::string& out,
                  std::vector<std::string>& errors);

}  // namespace art
