// A host written only from the published formats, sharing no header with the module:
// it loads the shipped file, walks the 219 records, delivers events 2, 6 and 12, walks
// every mouse-area list and calls the element-chain routines. If the module and this
// host disagree on a single offset, these tests fail.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

#if defined(__i386__)
// With stdcall the called function pops its own arguments, so on 32-bit x86 both sides must agree
// on it or the stack pointer is wrong after a call.
#define HOST_CALL __attribute__((stdcall))
#else
#define HOST_CALL
#endif

using word = std::uint32_t;

struct Record;
struct Elem;
struct Point { std::int32_t x, y; };
using Callback = void(HOST_CALL*)(Record*, word, std::uintptr_t);
using Handler = word(HOST_CALL*)(Point*, word);
using Routine = void(HOST_CALL*)();
using RoutineArg = void(HOST_CALL*)(word);

struct Import { word id; void* table; };
struct Link {
    // Six 4-byte fields come before gauges on a 32-bit build, which puts the array at offset 24.
    // Its 220 places hold 219 records and the null that ends them.
    word id; void (HOST_CALL* init)(); void (HOST_CALL* deinit)(); word r1, r2; word version;
    Record* gauges[220];
};
// A field named r with a number carries its 32-bit byte offset: seven routines from offset 12 end
// at 40, where r40 stands. Inserting or resizing a field shifts everything behind it.
struct Record {
    word version; const char* name; Elem** elements;
    void* routines[7];
    word r40, width, height, adj1, adj2, r60, r64, px, py, r76;
    struct Area* areas; Callback callback; word user; word reserved[17];
};
// In 32-bit layout, three callbacks from offset 32 and three sources from 44 bring values to 56,
// and three doubles make 80 bytes in all.
struct Elem {
    word kind, bitmap; std::int32_t x, y; word flags;
    Elem** children; Record* gauge; const word* failures;
    void* callbacks[3]; word sources[3]; double values[3];
};
struct Area { word type, x, y, w, h, cursor, help, flags, event; void* handler; void* datum; };

#if defined(__i386__)
// The offsets hold only where a pointer takes 4 bytes, so they are checked on 32-bit x86 alone;
// elsewhere pointers widen the structures.
static_assert(sizeof(Record) == 160 && offsetof(Record, areas) == 80 && offsetof(Record, callback) == 84);
static_assert(sizeof(Elem) == 80 && offsetof(Elem, values) == 56);
static_assert(sizeof(Area) == 44 && offsetof(Link, gauges) == 24);
#endif

// The services this host offers, recording what the module asks.
struct Calls {
    // Filled by the chain services in call order, so a test can check which slot was reached, with
    // which element, and in what sequence.
    std::vector<std::pair<word, Elem*>> chain;  // slot, element
    std::vector<word> chain_values;
    int other = 0;
} calls;

// The slot is a template parameter because the module passes only the element: each instantiation
// is a separate function that knows its own place in the table.
template <word Slot>
void HOST_CALL chain_service(Elem* e) { calls.chain.push_back({Slot, e}); }
template <word Slot>
void HOST_CALL chain_service_arg(Elem* e, word v) { calls.chain.push_back({Slot, e}); calls.chain_values.push_back(v); }
// Eight zero bytes at offset 12 of the caller's record are the double 0.0; memset writes them
// without needing that address to be aligned for a double.
void HOST_CALL read_var(void* record) { std::memset(static_cast<char*>(record) + 12, 0, 8); ++calls.other; }
void HOST_CALL send_key(word, word) { ++calls.other; }
void HOST_CALL toggle_window(word) { ++calls.other; }
word HOST_CALL register_named(const char*) { ++calls.other; return 1; }
double HOST_CALL get_named(word) { ++calls.other; return 0.0; }
void HOST_CALL set_named(word, double) { ++calls.other; }
void HOST_CALL evaluate(const char*, double* out, word, word) { *out = 0.0; ++calls.other; }

// Slots are named by byte offset in a table of 4-byte entries, so dividing by 4 gives the index:
// 0x60 is entry 24, and 0x114 is entry 69, the last of 70. Entries not filled in below stay null,
// and a call through one would crash the test.
void* services[0x114 / 4 + 1] = {};

class IndependentHost : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share one loaded module and whatever state
    // earlier tests left in it.
    static void SetUpTestSuite() {
        services[0x60 / 4] = reinterpret_cast<void*>(&chain_service<0x60>);
        services[0x64 / 4] = reinterpret_cast<void*>(&chain_service_arg<0x64>);
        services[0x68 / 4] = reinterpret_cast<void*>(&chain_service<0x68>);
        services[0x6c / 4] = reinterpret_cast<void*>(&chain_service<0x6c>);
        services[0x70 / 4] = reinterpret_cast<void*>(&chain_service_arg<0x70>);
        services[0x74 / 4] = reinterpret_cast<void*>(&chain_service<0x74>);
        services[0x7c / 4] = reinterpret_cast<void*>(&chain_service<0x7c>);
        services[0x8c / 4] = reinterpret_cast<void*>(&toggle_window);
        services[0x90 / 4] = reinterpret_cast<void*>(&send_key);
        services[0xa0 / 4] = reinterpret_cast<void*>(&read_var);
        services[0xcc / 4] = reinterpret_cast<void*>(&register_named);
        services[0xd4 / 4] = reinterpret_cast<void*>(&get_named);
        services[0xdc / 4] = reinterpret_cast<void*>(&set_named);
        services[0x114 / 4] = reinterpret_cast<void*>(&evaluate);

        handle = dlopen(KT7M_SHIPPED_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        imports = static_cast<Import*>(dlsym(handle, "ImportTable"));
        linkage = static_cast<Link*>(dlsym(handle, "Linkage"));
        ASSERT_NE(imports, nullptr);
        ASSERT_NE(linkage, nullptr);
        // The service table has to be in place before init runs, since the module reaches the host
        // only through it.
        imports[0].table = services;
        linkage->init();
    }
    // deinit is code inside the module, so it must run before dlclose unmaps it. The null checks
    // cover a setup that stopped early at a failed assertion.
    static void TearDownTestSuite() {
        if (linkage) linkage->deinit();
        if (handle) dlclose(handle);
    }
    static inline void* handle = nullptr;
    static inline Import* imports = nullptr;
    static inline Link* linkage = nullptr;
};

TEST_F(IndependentHost, HeaderAndImportTable) {
    EXPECT_EQ(linkage->id, 0x13u);
    EXPECT_EQ(linkage->version, 0x900u);
    EXPECT_EQ(linkage->r1, 0u);
    EXPECT_EQ(linkage->r2, 0u);
    EXPECT_EQ(imports[0].id, 0x0Fu);
    EXPECT_EQ(imports[1].id, 0u);
    EXPECT_EQ(imports[1].table, nullptr);
}

TEST_F(IndependentHost, TwoHundredNineteenRecordsWithFullNames) {
    // The limit of 220 keeps the scan inside the array even if the ending null is absent.
    int count = 0;
    while (count < 220 && linkage->gauges[count]) ++count;
    ASSERT_EQ(count, 219);
    EXPECT_EQ(linkage->gauges[219], nullptr);
    EXPECT_STREQ(linkage->gauges[0]->name, "testgauge2k");
    EXPECT_STREQ(linkage->gauges[17]->name, "dorvelin elec_mas_sw_kt7m");
    EXPECT_STREQ(linkage->gauges[218]->name, "dorvelin panload");
    int without_callback = 0;
    for (int i = 0; i < count; ++i) {
        Record* r = linkage->gauges[i];
        SCOPED_TRACE(r->name);
        EXPECT_EQ(r->version, 0x320u);
        // Record 0 is registered without the prefix. Searching backwards from position 0 can match
        // only at the start, so a result of 0 means the name begins with the prefix.
        if (i > 0) {
            EXPECT_EQ(std::string(r->name).rfind("dorvelin ", 0), 0u);
        }
        EXPECT_GT(r->width, 0u);
        EXPECT_EQ(r->height, 0u);
        EXPECT_EQ(r->user, 0u);
        for (word w : r->reserved) EXPECT_EQ(w, 0u);
        for (void* p : r->routines) EXPECT_NE(p, nullptr);
        // The records share one set of seven routines, which is why the chain test may call them
        // through whichever record it likes.
        for (int k = 0; k < 7; ++k) EXPECT_EQ(r->routines[k], linkage->gauges[0]->routines[k]);
        ASSERT_NE(r->elements, nullptr);
        ASSERT_NE(r->elements[0], nullptr);
        EXPECT_EQ(r->elements[1], nullptr);
        Elem* first = r->elements[0];
        EXPECT_EQ(first->kind, 0u) << "position 0 is the background";
        EXPECT_EQ(first->gauge, r);
        ASSERT_NE(first->failures, nullptr);
        EXPECT_EQ(first->failures[0], 0u);
        if (!r->callback) ++without_callback;
    }
    EXPECT_EQ(without_callback, 17);
}

// A list is one opening entry of type 1, entries of type 2 or 4, a closing entry of type 3 and
// then an entry of type 0. The bound of 64 stops the walk on a list that never closes.
TEST_F(IndependentHost, EveryMouseListOpensClosesAndEnds) {
    for (int i = 0; linkage->gauges[i]; ++i) {
        Record* r = linkage->gauges[i];
        SCOPED_TRACE(r->name);
        ASSERT_NE(r->areas, nullptr);
        Area* a = r->areas;
        EXPECT_EQ(a[0].type, 1u);
        // The OR of the four fields is zero only when each of them is zero.
        EXPECT_EQ(a[0].x | a[0].y | a[0].w | a[0].h, 0u);
        EXPECT_EQ(a[0].cursor, 0xFFFFFFFFu);
        int n = 1;
        while (n < 64 && a[n].type != 3) {
            EXPECT_TRUE(a[n].type == 2 || a[n].type == 4);
            EXPECT_EQ(a[n].event, 0u);
            EXPECT_EQ(a[n].datum, nullptr);
            // Handlers are called for type 2 entries only, with the area's own corner as the point
            // and its flags as the event word. The return value is ignored: the call just has to
            // come back.
            if (a[n].type == 2 && a[n].handler) {
                Point p{static_cast<std::int32_t>(a[n].x), static_cast<std::int32_t>(a[n].y)};
                reinterpret_cast<Handler>(a[n].handler)(&p, a[n].flags);
            }
            ++n;
        }
        ASSERT_LT(n, 64);
        EXPECT_EQ(a[n + 1].type, 0u) << "the end entry follows the closing entry";
    }
}

// The event loop is the outer one, so each gauge with a callback has had an event before the next
// event goes out. Update comes twice, and 3 and 99 stand for events outside install, update and
// kill. Nothing is compared; the test passes if no callback crashes.
TEST_F(IndependentHost, EveryCallbackTakesInstallUpdateAndKill) {
    for (word event : {2u, 6u, 6u, 3u, 99u, 12u}) {
        for (int i = 0; linkage->gauges[i]; ++i) {
            Record* r = linkage->gauges[i];
            if (r->callback) r->callback(r, event, 0);
        }
    }
    SUCCEED();
}

// The routines take no element, yet the host must receive one: record 100's routines still pass on
// the first element of record 0. The recordings are cleared first because they are shared by the
// whole suite.
TEST_F(IndependentHost, ChainRoutinesForwardGaugeZerosFirstElement) {
    calls.chain.clear();
    calls.chain_values.clear();
    Record* any = linkage->gauges[100];
    reinterpret_cast<Routine>(any->routines[0])();
    reinterpret_cast<RoutineArg>(any->routines[1])(7);
    reinterpret_cast<Routine>(any->routines[2])();
    reinterpret_cast<Routine>(any->routines[3])();
    reinterpret_cast<RoutineArg>(any->routines[4])(9);
    reinterpret_cast<Routine>(any->routines[5])();
    reinterpret_cast<Routine>(any->routines[6])();
    // The order matches routines 0 to 6. Only 0x64 and 0x70 take a value, which is why just 7 and
    // 9 are recorded, and the sequence skips 0x78.
    const word slots[] = {0x60, 0x64, 0x68, 0x6c, 0x70, 0x74, 0x7c};
    ASSERT_EQ(calls.chain.size(), 7u);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(calls.chain[k].first, slots[k]);
        EXPECT_EQ(calls.chain[k].second, linkage->gauges[0]->elements[0]);
    }
    EXPECT_EQ(calls.chain_values, (std::vector<word>{7, 9}));
}

}  // namespace
