// The records of Linkage against the documented gauge list: order, registered names,
// widths, which gauges have a callback, and the help identifiers of the opening entries.
#include <gtest/gtest.h>

#include <string>

#include "host_model.h"
#include "module_file.h"

namespace {

struct Expected {
    const char* name;
    unsigned width;
    const char* callback;  // "yes", "none" or "empty"
    unsigned help_id;
};

const Expected documented[] = {
#include "gauge_table_expected.inc"
};

TEST(GaugeTable, RecordsFollowTheDocumentedListInOrder) {
    std::string error;
    auto module = panelhost::ModuleFile::open(KT7M_SHIPPED_MODULE_PATH, panelhost::service_table(), &error);
    ASSERT_NE(module, nullptr) << error;
    ASSERT_EQ(std::size(documented), 219u);
    ASSERT_EQ(module->gauges().size(), 219u);
    EXPECT_EQ(module->linkage().gauges[219], nullptr);

    int without_callback = 0;
    for (std::size_t i = 0; i < std::size(documented); ++i) {
        const Expected& e = documented[i];
        const kt7m::GaugeRecord& r = *module->gauges()[i];
        SCOPED_TRACE(std::to_string(i) + " " + e.name);
        const std::string full = i == 0 ? e.name : std::string("dorvelin ") + e.name;
        EXPECT_EQ(std::string(r.name), full);
        EXPECT_EQ(r.header_version, kt7m::gauge_header_version);
        EXPECT_EQ(r.default_width, e.width);
        EXPECT_EQ(r.callback == nullptr, std::string(e.callback) == "none");
        if (!r.callback) ++without_callback;
        ASSERT_NE(r.mouse_areas, nullptr);
        EXPECT_EQ(r.mouse_areas[0].type, kt7m::mouse_type::open);
        EXPECT_EQ(r.mouse_areas[0].help_id, e.help_id);
    }
    EXPECT_EQ(without_callback, 17);
}

}  // namespace
