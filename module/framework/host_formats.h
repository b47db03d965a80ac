// The panel host's binary formats, as the module fills them and the host reads them.
//
// These layouts are a published contract: the host emulator, other hosts and tools rely
// on them. On 32-bit targets every size and offset below is exact (checked by the
// static_asserts at the end); on x86-64 the same fields keep their order with natural
// alignment, pointers and pointer-holding words being 8 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// One calling convention for every entry point that crosses the host boundary: the
// callee removes its arguments on 32-bit x86, as the simulator expects.
#if defined(_WIN32) && !defined(_WIN64)
#define KT7M_CALL __stdcall
#elif defined(__i386__)
#define KT7M_CALL __attribute__((stdcall))
#else
#define KT7M_CALL
#endif

namespace kt7m {

using u8 = std::uint8_t;
using i8 = std::int8_t;
using u16 = std::uint16_t;
using i16 = std::int16_t;
using u32 = std::uint32_t;
using i32 = std::int32_t;
using f32 = float;
using f64 = double;
using word = std::uint32_t;

struct Element;
struct GaugeRecord;
struct MousePoint;

using GaugeCallback = void(KT7M_CALL*)(GaugeRecord* record, word event, std::uintptr_t datum);
using MouseHandler = word(KT7M_CALL*)(MousePoint* point, word flags);
using ElementCallback = double(KT7M_CALL*)(Element* element);
using ModuleHook = void(KT7M_CALL*)();
using ChainRoutine = void(KT7M_CALL*)();
using ChainRoutineArg = void(KT7M_CALL*)(word value);

// Service events delivered to gauge callbacks.
namespace service {
inline constexpr word install = 2;
inline constexpr word update = 6;
inline constexpr word kill = 12;
}  // namespace service

// ---- ImportTable -----------------------------------------------------------------------

struct ImportEntry {
    word id;
    void* table;
};

struct ImportTableFormat {
    ImportEntry entries[2];
};

inline constexpr word service_table_id = 0x0F;

// Service slots are byte offsets into a table of pointer-sized entries: slot / 4 is the
// entry index on every target.
namespace slot {
inline constexpr word chain_service_1 = 0x60;
inline constexpr word chain_service_2 = 0x64;
inline constexpr word chain_service_3 = 0x68;
inline constexpr word chain_service_4 = 0x6c;
inline constexpr word chain_service_5 = 0x70;
inline constexpr word chain_service_6 = 0x74;
inline constexpr word chain_service_7 = 0x7c;
inline constexpr word toggle_panel_window = 0x8c;
inline constexpr word send_key_event = 0x90;
inline constexpr word read_host_variable = 0xa0;
inline constexpr word register_named_variable = 0xcc;
inline constexpr word get_named_variable = 0xd4;
inline constexpr word set_named_variable = 0xdc;
inline constexpr word evaluate_expression = 0x114;
inline constexpr word last = 0x114;
}  // namespace slot

inline constexpr std::size_t service_table_entries = slot::last / 4 + 1;

constexpr std::size_t slot_index(word offset) { return offset / 4; }


// ---- Linkage ---------------------------------------------------------------------------

inline constexpr std::size_t gauge_count = 219;

struct LinkageFormat {
    word module_id;  // 0x13
    ModuleHook init_hook;
    ModuleHook deinit_hook;
    word reserved1;
    word reserved2;
    word version;  // 0x900
    GaugeRecord* gauges[gauge_count + 1];
};

inline constexpr word linkage_module_id = 0x13;
inline constexpr word linkage_version = 0x900;

// ---- Gauge record ----------------------------------------------------------------------

inline constexpr word gauge_header_version = 0x320;

struct GaugeRecord {
    word header_version;           // 0x320
    const char* name;              // registered name
    Element** element_list;        // NULL-terminated; holds the first element of the chain
    ChainRoutine chain_routine_1;  // the seven generic element-chain routines
    ChainRoutineArg chain_routine_2;
    ChainRoutine chain_routine_3;
    ChainRoutine chain_routine_4;
    ChainRoutineArg chain_routine_5;
    ChainRoutine chain_routine_6;
    ChainRoutine chain_routine_7;
    word reserved40;
    word default_width;  // millimetres of the panel
    word default_height;
    word adjust1;
    word adjust2;
    word reserved60;
    word reserved64;
    word position_x;
    word position_y;
    word reserved76;
    struct MouseArea* mouse_areas;
    GaugeCallback callback;
    word user_data;
    word reserved[17];  // 92..159 on 32-bit
};

// ---- Token record ----------------------------------------------------------------------

#pragma pack(push, 4)
struct TokenRecord {
    word token;
    word reserved1;
    word reserved2;
    double value;  // offset 12 everywhere
};
#pragma pack(pop)

// Signatures of the services the module calls.
namespace service_fn {
using ToggleWindow = void(KT7M_CALL*)(word window_id);
using SendKeyEvent = void(KT7M_CALL*)(word event_id, word value);
using ReadVariable = void(KT7M_CALL*)(TokenRecord* record);
using RegisterNamed = word(KT7M_CALL*)(const char* name);
using GetNamed = double(KT7M_CALL*)(word id);
using SetNamed = void(KT7M_CALL*)(word id, double value);
using Evaluate = void(KT7M_CALL*)(const char* text, double* result, word, word);
using ChainService = void(KT7M_CALL*)(Element* first);
using ChainServiceArg = void(KT7M_CALL*)(Element* first, word value);
}  // namespace service_fn

// ---- Elements --------------------------------------------------------------------------

enum class ElementKind : word {
    static_image = 0,
    needle = 1,
    string = 2,
    slider = 3,
    icon = 4,
    moving_image = 5,
    sprite = 6,
};

inline constexpr word hidden_bit = 0x40000000u;
inline constexpr word no_bitmap = 0xFFFFFFFFu;

struct ElementHeader {
    ElementKind kind;
    word bitmap;
    std::int32_t x;
    std::int32_t y;
    word flags;
    Element** children;      // NULL-terminated list, or NULL
    GaugeRecord* gauge;      // the record the element belongs to
    const word* failures;    // a list whose first entry is 0
    ElementCallback callbacks[3];
    word sources[3];         // host variable tokens, 0 for none
    alignas(8) double values[3];
};

// Needle and sprite value maps: when the value equals an entry's value the needle points
// at (x, y); the host interpolates between neighbours. The last eight bytes are the host's.
struct NonlinearityEntry {
    std::int32_t x;
    std::int32_t y;
    double value;
    std::uint8_t host_reserved[8] = {};
};

struct NeedleTail {
    std::int32_t pivot_x;
    std::int32_t pivot_y;
    NonlinearityEntry* table;
    word table_count;
    word max_degrees;  // per update, 0 for no limit
};

struct StringTail {
    char* text;
    word text_capacity;
    word width;
    word height;
    word fg;
    word bg;
    word highlight;
    const char* font;
    word weight;
    word charset;
    word size;
    word align;
};

struct MovingImageTail {
    word mask;
    alignas(8) double min_x;
    double max_x;
    double min_y;
    double max_y;
};

struct SpriteTail {
    std::int32_t centre_x;
    std::int32_t centre_y;
    alignas(8) double scale[3];
    float texture_scale_x;
    float texture_scale_y;
};

// One storage shape for every kind: the common header, then the tail of the element's
// kind at the same offset for all kinds. A host reads only the tail its kind names.
struct Element {
    ElementHeader header;
    union Tail {
        NeedleTail needle;
        StringTail string;
        MovingImageTail moving;
        SpriteTail sprite;
    } tail;
};

// Bytes of the element a host may read for a kind (header plus that kind's tail).
constexpr std::size_t element_size(ElementKind kind) {
    switch (kind) {
        case ElementKind::needle: return offsetof(Element, tail) + sizeof(NeedleTail);
        case ElementKind::string: return offsetof(Element, tail) + sizeof(StringTail);
        case ElementKind::moving_image: return offsetof(Element, tail) + sizeof(MovingImageTail);
        case ElementKind::sprite: return offsetof(Element, tail) + sizeof(SpriteTail);
        default: return sizeof(ElementHeader);
    }
}

// ---- Mouse areas -----------------------------------------------------------------------

namespace mouse_type {
inline constexpr word end = 0;
inline constexpr word open = 1;
inline constexpr word area = 2;
inline constexpr word close = 3;
inline constexpr word tooltip = 4;
}  // namespace mouse_type

namespace cursor {
inline constexpr word none = 0xFFFFFFFFu;
inline constexpr word up = 1;
inline constexpr word down = 2;
inline constexpr word hand = 5;
}  // namespace cursor

namespace click {
inline constexpr word left = 0x20000000u;
inline constexpr word left_repeat = 0x20200000u;  // called again while held
inline constexpr word repeat_bit = 0x00200000u;
inline constexpr word right = 0x80000000u;
inline constexpr word over = 0x00400000u;
inline constexpr word left_or_over = 0x20400000u;
inline constexpr word any = 0xA0400000u;
}  // namespace click

struct MouseArea {
    word type;
    word x, y, w, h;
    word cursor;
    word help_id;
    word flags;
    word event_id;
    union Target {
        MouseHandler handler;
        const char* tooltip;  // type 4 entries
        void* raw;
    } target;
    void* datum;
};

struct MousePoint {
    std::int32_t x;
    std::int32_t y;
};

// ---- The contract, checked ---------------------------------------------------------------

static_assert(offsetof(TokenRecord, value) == 12);
static_assert(sizeof(NonlinearityEntry) == 24);
static_assert(sizeof(MousePoint) == 8);

#if defined(__i386__) || (defined(_WIN32) && !defined(_WIN64))
static_assert(sizeof(void*) == 4);
static_assert(sizeof(ImportTableFormat) == 16);
static_assert(offsetof(LinkageFormat, gauges) == 24);
static_assert(sizeof(LinkageFormat) == 24 + 4 * (gauge_count + 1));
static_assert(sizeof(GaugeRecord) == 160);
static_assert(offsetof(GaugeRecord, name) == 4);
static_assert(offsetof(GaugeRecord, element_list) == 8);
static_assert(offsetof(GaugeRecord, chain_routine_1) == 12);
static_assert(offsetof(GaugeRecord, chain_routine_7) == 36);
static_assert(offsetof(GaugeRecord, default_width) == 44);
static_assert(offsetof(GaugeRecord, mouse_areas) == 80);
static_assert(offsetof(GaugeRecord, callback) == 84);
static_assert(offsetof(GaugeRecord, user_data) == 88);
static_assert(sizeof(TokenRecord) == 20);
static_assert(sizeof(ElementHeader) == 80);
static_assert(offsetof(ElementHeader, children) == 20);
static_assert(offsetof(ElementHeader, gauge) == 24);
static_assert(offsetof(ElementHeader, failures) == 28);
static_assert(offsetof(ElementHeader, callbacks) == 32);
static_assert(offsetof(ElementHeader, sources) == 44);
static_assert(offsetof(ElementHeader, values) == 56);
static_assert(offsetof(Element, tail) == 80);
static_assert(sizeof(NeedleTail) == 20);
static_assert(sizeof(StringTail) == 48);
static_assert(offsetof(MovingImageTail, min_x) == 8);
static_assert(sizeof(MovingImageTail) == 40);
static_assert(offsetof(SpriteTail, scale) == 8);
static_assert(sizeof(SpriteTail) == 40);
static_assert(sizeof(MouseArea) == 44);
static_assert(offsetof(MouseArea, target) == 36);
#else
static_assert(sizeof(TokenRecord) == 20);
static_assert(offsetof(ElementHeader, values) % 8 == 0);
#endif

}  // namespace kt7m
