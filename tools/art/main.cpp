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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    art::BuildOptions o;
    bool sheets = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option and moves i past it. With none left it returns
        // false, so the option falls through to the error below; && makes sure it runs only for
        // the option that matched.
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
    // Handled before the check on --descriptions, as this command needs only the linkage table.
    if (command == "catalogue") {
        art::write_catalogue(catalogue, stdout);
        return 0;
    }
    if (o.descriptions.empty()) return usage();
    const art::DescriptionFile descriptions = art::read_descriptions(o.descriptions);
    if (command == "skeleton") {
        // A line that failed to parse leaves its picture undescribed, so it is listed here too.
        // uses[0] exists because read_catalogue creates an entry only when adding a use.
        for (const auto& [id, uses] : catalogue.uses)
            if (!descriptions.pictures.count(id))
                std::printf("0x%X %s   # %s %d\n", id, art::default_role(id, uses).c_str(), uses[0].gauge->name.c_str(),
                            uses[0].position);
        return report(descriptions.errors);
    }
    // Unknown commands end here as well, once they have got past the descriptions.
    if (command != "build" || o.out.empty()) return usage();
    // Errors in the descriptions do not stop the build: they head the list, later steps add
    // theirs, and the pictures are still passed on for writing.
    std::vector<std::string> errors = descriptions.errors;
    const auto pictures = art::build_pictures(catalogue, descriptions, o, errors);
    art::write_outputs(pictures, o.out, errors);
    if (sheets) art::write_sheets(catalogue, pictures, o.out, errors);
    std::FILE* cat = std::fopen((o.out + "/catalogue.tsv").c_str(), "w");
    if (cat) {
        art::write_catalogue(catalogue, cat);
        std::fclose(cat);
    } else {
        errors.push_back(o.out + "/catalogue.tsv: cannot be written");
    }
    // The success line goes out only when nothing at all was reported, so it agrees with exit
    // status 0.
    if (errors.empty()) std::printf("kt7m-art: %zu pictures in %s\n", pictures.size(), o.out.c_str());
    return report(errors);
}
