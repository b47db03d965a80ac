// kt7m-art: draws the module's pictures.
//
//   kt7m-art catalogue                         every use of every picture, as a table
//   kt7m-art build --descriptions FILE --out DIR [--overrides DIR] [--sheets]
//   kt7m-art skeleton --descriptions FILE      description lines for undescribed pictures
#include <cstdio>
#include <cstring>
#include <string>

#include "art.h"

// The module's own table, linked into this tool under its C name, so the catalogue comes from the
// same data the module carries.
extern "C" kt7m::LinkageFormat Linkage;

namespace {

// Exit status 2 marks a wrong command line, as against 1 from report for problems in the data.
int usage() {
    std::fprintf(stderr,
                 "usage: kt7m-art catalogue\n"
                 "       kt7m-art build --descriptions FILE --out DIR [--overrides DIR] [--sheets]\n"
                 "       kt7m-art skeleton --descriptions FILE\n");
    return 2;
}

int report(const std::vector<std::string>& errors) {
    for (const std::string& e : errors) std::fprintf(stderr, "kt7m-art: %s\n", e.c_str());
    return errors.empty() ? 0 : 1;
}

// What storing each picture with its palette did, one line a picture, and a summary of
// the pictures that lost colours.
void write_reductions(const std::vector<art::Picture>& pictures, const std::vector<art::Reduction>& reductions,
                      const std::string& out, std::vector<std::string>& errors) {
    const std::string path = out + "/palette.tsv";
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        errors.push_back(path + ": cannot be written");
        return;
    }
    std::fprintf(f, "id\tcolours\tstored\tpixels_changed\tworst_error\n");
    std::size_t reduced = 0, changed = 0;
    const art::Picture* worst = nullptr;
    double worst_error = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const art::Reduction& r = reductions[i];
        std::fprintf(f, "0x%X\t%zu\t%zu\t%zu\t%.1f\n", pictures[i].id, r.colours, r.kept, r.pixels_changed,
                     r.worst_error);
        if (r.kept == r.colours) continue;
        ++reduced;
        changed += r.pixels_changed;
        if (!worst || r.worst_error > worst_error) { worst = &pictures[i]; worst_error = r.worst_error; }
    }
    std::fclose(f);
    if (worst)
        std::printf("kt7m-art: %zu pictures reduced to %zu colours, %zu pixels changed, worst error %.1f (0x%X)\n",
                    reduced, art::max_palette, changed, worst_error, worst->id);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    art::BuildOptions o;
    bool sheets = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--descriptions" && value(o.descriptions)) continue;
        if (a == "--out" && value(o.out)) continue;
        if (a == "--overrides" && value(o.overrides)) continue;
        if (a == "--sheets") { sheets = true; continue; }
        std::fprintf(stderr, "kt7m-art: unknown or incomplete option %s\n", a.c_str());
        return usage();
    }
    const art::Catalogue catalogue = art::read_catalogue(Linkage);
    if (command == "catalogue") {
        art::write_catalogue(catalogue, stdout);
        return 0;
    }
    if (o.descriptions.empty()) return usage();
    const art::DescriptionFile descriptions = art::read_descriptions(o.descriptions);
    if (command == "skeleton") {
        for (const auto& [id, uses] : catalogue.uses)
            if (!descriptions.pictures.count(id))
                std::printf("0x%X %s   # %s %d\n", id, art::default_role(id, uses).c_str(), uses[0].gauge->name.c_str(),
                            uses[0].position);
        return report(descriptions.errors);
    }
    if (command != "build" || o.out.empty()) return usage();
    std::vector<std::string> errors = descriptions.errors;
    const auto drawn = art::build_pictures(catalogue, descriptions, o, errors);
    auto pictures = drawn;
    std::vector<art::Reduction> reductions;
    for (art::Picture& p : pictures) reductions.push_back(art::reduce_colours(p));
    art::write_outputs(pictures, drawn, o.out, errors);
    write_reductions(pictures, reductions, o.out, errors);
    if (sheets) art::write_sheets(catalogue, pictures, o.out, errors);
    std::FILE* cat = std::fopen((o.out + "/catalogue.tsv").c_str(), "w");
    if (cat) {
        art::write_catalogue(catalogue, cat);
        std::fclose(cat);
    } else {
        errors.push_back(o.out + "/catalogue.tsv: cannot be written");
    }
    if (errors.empty()) std::printf("kt7m-art: %zu pictures in %s\n", pictures.size(), o.out.c_str());
    return report(errors);
}
