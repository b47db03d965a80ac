/*
 * Holds sound images by name in a map and publishes them as a table of pointers into that map.
 * Each change to the map rebuilds the table, so a span from embedded_sounds() must not be kept
 * across one. Loading the standard set first drops whatever a previous test left.
 */
#include "test_platform.h"

#include <map>
#include <memory>

#include "sound/resources.h"
#include "sound/sound.h"

namespace kt7m::sound {

namespace {
std::map<std::string, testing::Bytes> resources;
std::vector<EmbeddedSound> table;

// The entries borrow the map's keys and bytes, so replacing or erasing an image would leave the
// old entry dangling.
void rebuild() {
    table.clear();
    for (const auto& [name, bytes] : resources)
        table.push_back({name.c_str(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}
}  // namespace

std::span<const EmbeddedSound> embedded_sounds() { return table; }

namespace testing {

void set_resource(const std::string& name, Bytes image) {
    resources[name] = std::move(image);
    rebuild();
}
void remove_resource(const std::string& name) {
    resources.erase(name);
    rebuild();
}
void clear_resources() {
    resources.clear();
    rebuild();
}
void load_standard_resources() {
    clear_resources();
    for (int i = 0; i < sound_count; ++i)
        set_resource(sound_names[i], Wav{}.fmt().data(square16(100 + 10 * static_cast<std::size_t>(i))).image());
}

}  // namespace testing
}  // namespace kt7m::sound
