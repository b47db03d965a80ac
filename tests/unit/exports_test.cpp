// The shipped module exports exactly its two data symbols; the probe build adds its
// one entry function and nothing else.
#include <gtest/gtest.h>

#include <set>

#include "elf_symbols.h"

namespace {

// Collects the names of the dynamic symbols that the file at path defines. An unreadable file
// records a non-fatal failure and gives an empty set; *objects then keeps the caller's value, so
// callers start it at zero.
std::set<std::string> exported(const char* path, unsigned* objects = nullptr) {
    auto symbols = elf::defined_dynamic_symbols(path);
    EXPECT_TRUE(symbols.has_value()) << path << " is not a readable ELF shared object";
    std::set<std::string> names;
    if (!symbols) return names;
    unsigned data = 0;
    for (const auto& s : *symbols) {
        names.insert(s.name);
        // Type 1 is STT_OBJECT in the ELF standard: data, not a function.
        if (s.type == 1) ++data;
    }
    if (objects) *objects = data;
    return names;
}

TEST(Exports, ShippedModuleExportsOnlyLinkageAndImportTable) {
    unsigned objects = 0;
    auto names = exported(KT7M_SHIPPED_MODULE_PATH, &objects);
    EXPECT_EQ(names, (std::set<std::string>{"Linkage", "ImportTable"}));
    EXPECT_EQ(objects, 2u) << "both exports are data symbols";
}

TEST(Exports, ProbeBuildAddsOnlyItsEntry) {
    auto names = exported(KT7M_MODULE_PATH);
    EXPECT_EQ(names, (std::set<std::string>{"Linkage", "ImportTable", "kt7m_probe"}));
}

// One path is a source file that is not ELF, the other does not exist; both must give an empty
// optional.
TEST(Exports, ReaderRejectsFilesThatAreNotElf) {
    EXPECT_FALSE(elf::defined_dynamic_symbols(KT7M_SOURCE_DIR "/module/exports.map").has_value());
    EXPECT_FALSE(elf::defined_dynamic_symbols("/nonexistent/kt7m.gau").has_value());
}

}  // namespace
