// The text pieces of the scenario language: words and strings, numbers, chain positions,
// the seconds rule, and the way values reach messages and traces.
#include "scenario_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_model.h"
#include "module_file.h"
#include "panel.h"
#include "scenario.h"

namespace {

using namespace panelhost::script;

// Tests the scenario language in two halves. The first calls the text functions directly, mostly
// through tables where a null `error` marks good input and other rows give a piece of the message
// wanted. The second runs whole scripts through run_scenario on a Cockpit, which joins a host, a
// loaded module and a panel of test gauges, and compares the status, the printed text and the JSON
// trace. A script error is found before anything runs and leaves the cockpit untouched, while a
// failed expectation is reported and the run goes on.
Word bare(std::string t) { return Word{std::move(t), false}; }
// The flag records that the word was quoted. Commands depend on it: set tick18 1 is accepted,
// while set with "tick18" in quotes is a script error.
Word str(std::string t) { return Word{std::move(t), true}; }

struct SplitCase {
    const char* line;
    std::vector<Word> words;  // expected when `error` is null
    const char* error;        // a piece of the expected error
};

// A # starts a comment even when glued to a word, but not inside quotes. Quotes are strict at both
// ends: one may not open in the middle of a bare word, and after the closing one only a blank, a
// comment or the line's end may follow. The escapes shown to work are \" and \\; \n is refused and
// not turned into a line break.
const SplitCase split_cases[] = {
    {"", {}, nullptr},
    {"   \t  ", {}, nullptr},
    {"# only a comment", {}, nullptr},
    {"frames 18", {bare("frames"), bare("18")}, nullptr},
    {"  frames\t18  \r", {bare("frames"), bare("18")}, nullptr},
    {"frames 18 # one second", {bare("frames"), bare("18")}, nullptr},
    {"frames 18#glued comment", {bare("frames"), bare("18")}, nullptr},
    {"named \"gnd_spoilers_extract\" 1", {bare("named"), str("gnd_spoilers_extract"), bare("1")}, nullptr},
    {"expr \"(A:TOTAL WEIGHT,kilogram)\" 5", {bare("expr"), str("(A:TOTAL WEIGHT,kilogram)"), bare("5")}, nullptr},
    {R"(expect-text g 6 "say \"hi\" \\ bye")", {bare("expect-text"), bare("g"), bare("6"), str(R"(say "hi" \ bye)")}, nullptr},
    {R"(print "" "#not a comment")", {bare("print"), str(""), str("#not a comment")}, nullptr},
    {R"(print "a"# comment)", {bare("print"), str("a")}, nullptr},
    {R"(named "unterminated 1)", {}, "unterminated string"},
    {R"(named "ends in backslash\)", {}, "unterminated string"},
    {R"(named "bad \n escape" 1)", {}, "unknown escape \\n"},
    {R"(named "glued"1)", {}, "a blank must follow"},
    {R"(named ab"cd" 1)", {}, "stray quote"},
};

TEST(ScenarioParse, SplitsWordsStringsAndComments) {
    for (const SplitCase& c : split_cases) {
        SCOPED_TRACE(c.line);
        const auto r = split_line(c.line);
        if (c.error) {
            // ASSERT and not EXPECT, because the error text means nothing once the line has been
            // accepted.
            ASSERT_FALSE(r);
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        } else {
            ASSERT_TRUE(r) << r.error;
            EXPECT_EQ(r.value, c.words);
        }
    }
}

struct NumberCase {
    const char* text;
    double value;  // when `error` is null
    const char* error;
};

// The whole text must be one finite number. Digits may be missing on one side of the point, as in
// .5 and 5., but not on both. A good start does not rescue the rest: 12abc is refused and the
// message names both parts. Hexadecimal takes whole numbers only, with the sign before 0x, and
// 0x10000000000000000 is 2 to the 64th, one more than 64 bits can hold. 1e999 is an error and does
// not become infinity.
const NumberCase number_cases[] = {
    {"0", 0, nullptr},
    {"18", 18, nullptr},
    {"-3", -3, nullptr},
    {"+3", 3, nullptr},
    {"0.1", 0.1, nullptr},
    {".5", 0.5, nullptr},
    {"5.", 5, nullptr},
    {"-2.25", -2.25, nullptr},
    {"1e3", 1000, nullptr},
    {"1.5E-2", 0.015, nullptr},
    {"0x102c1", 0x102c1, nullptr},
    {"0XFFFFFFFF", 4294967295.0, nullptr},
    {"-0x10", -16, nullptr},
    {"1.7976931348623157e308", std::numeric_limits<double>::max(), nullptr},
    {"", 0, "missing"},
    {"abc", 0, "is not a number"},
    {"12abc", 0, "\"abc\" after \"12\""},
    {"1.2.3", 0, "\".3\" after \"1.2\""},
    {"1e", 0, "is not a number"},
    {"--1", 0, "is not a number"},
    {"+-1", 0, "is not a number"},
    {"-", 0, "is not a number"},
    {".", 0, "is not a number"},
    {"0x", 0, "no digits after 0x"},
    {"0xfg", 0, "not a hexadecimal number"},
    {"0x1p3", 0, "not a hexadecimal number"},
    {"0x1.8", 0, "not a hexadecimal number"},
    {"0x-5", 0, "not a hexadecimal number"},
    {"0x10000000000000000", 0, "too large"},
    {"1e999", 0, "out of range"},
    {"-1e999", 0, "out of range"},
    {"nan", 0, "not a finite number"},
    {"NaN", 0, "not a finite number"},
    {"-nan", 0, "not a finite number"},
    {"inf", 0, "not a finite number"},
    {"-Infinity", 0, "not a finite number"},
    {"1,5", 0, "is not a number"},
};

TEST(ScenarioParse, NumbersAreFiniteAndWholeTexts) {
    for (const NumberCase& c : number_cases) {
        SCOPED_TRACE(c.text);
        const auto r = parse_number(c.text);
        if (c.error) {
            ASSERT_FALSE(r) << r.value;
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        } else {
            ASSERT_TRUE(r) << r.error;
            // Exact equality, so 0.1 must give the same double as the literal 0.1 in the table.
            EXPECT_EQ(r.value, c.value);
        }
    }
    // The sign of zero survives, so a printed -0 reads back as what was given.
    EXPECT_TRUE(std::signbit(parse_number("-0").value));
}

// The value decides and not the spelling: 2e2 passes as 200 and 0x10 as 16, while 1.5 is refused
// and not cut to 1. The last argument is the name that opens the message.
TEST(ScenarioParse, IntegersMustBeWholeAndInRange) {
    EXPECT_EQ(parse_integer("0x10", 0, 100, "frames").value, 16);
    EXPECT_EQ(parse_integer("-5", -10, 10, "x").value, -5);
    EXPECT_EQ(parse_integer("2e2", 0, 1000, "frames").value, 200);
    EXPECT_EQ(parse_integer("1.5", 0, 100, "frames").error, "frames must be a whole number, not 1.5");
    // 101 and -1 lie just outside 0 to 100. They are refused and not clamped, and the message
    // gives both bounds.
    EXPECT_EQ(parse_integer("101", 0, 100, "hold").error, "hold must be from 0 to 100, not 101");
    EXPECT_EQ(parse_integer("-1", 0, 100, "hold").error, "hold must be from 0 to 100, not -1");
    EXPECT_FALSE(parse_integer("1x", 0, 100, "frames"));
}

// No tolerance is applied: 0.1 + 0.2 gives 0.30000000000000004 in doubles, which is not == 0.3.
// When the value seen is NaN, ==, < and >= all fail and != holds, so a range check cannot pass on
// a NaN by accident. The two zeros count as equal.
TEST(ScenarioParse, ComparisonsAreExactAndNanOnlyDiffers) {
    struct Case {
        const char* op;
        double seen, expected;
        bool holds;
    };
    const double nan_v = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"==", 1, 1, true},       {"==", 0.1 + 0.2, 0.3, false}, {"!=", 1, 2, true},
        {"<", 1, 2, true},        {"<", 2, 2, false},            {"<=", 2, 2, true},
        {">", 3, 2, true},        {">=", 2, 2, true},            {">=", 1, 2, false},
        {"==", nan_v, nan_v, false}, {"!=", nan_v, 1, true},     {"<", nan_v, 1, false},
        {">=", nan_v, 1, false},  {"==", -0.0, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + format_number(c.seen) + " " + format_number(c.expected));
        const auto op = parse_compare(c.op);
        ASSERT_TRUE(op);
        // An operator that is read and written back must give the same characters. The std::string
        // makes this compare text and not pointers.
        EXPECT_EQ(compare_text(*op), std::string(c.op));
        EXPECT_EQ(holds(c.seen, *op, c.expected), c.holds);
    }
    // Near misses are refused and not read as the operator they resemble.
    for (const char* bad : {"=", "=<", "<>", "eq", ""}) EXPECT_FALSE(parse_compare(bad)) << bad;
}

TEST(ScenarioParse, ChainPositionsAndAxes) {
    struct Case {
        const char* text;
        ChainRef ref;
        const char* error;
    };
    // The second number of a ChainRef is the axis: 0, 1 and 2 for x, y and r, and -1 when the text
    // has no colon. So 3 is a whole position, but 3: is an error. Axis letters are lower case
    // only, and the part before the colon has to be a whole number from 0 up.
    const Case cases[] = {
        {"0", {0, -1}, nullptr},
        {"12", {12, -1}, nullptr},
        {"3:x", {3, 0}, nullptr},
        {"3:y", {3, 1}, nullptr},
        {"3:r", {3, 2}, nullptr},
        {"3:z", {}, "unknown axis \"z\""},
        {"3:", {}, "unknown axis \"\""},
        {"3:X", {}, "unknown axis"},
        {":x", {}, "missing"},
        {"-1", {}, "from 0 to"},
        {"1.5", {}, "whole number"},
        {"a:x", {}, "is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = parse_chain_ref(c.text);
        if (c.error) {
            ASSERT_FALSE(r);
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        } else {
            ASSERT_TRUE(r) << r.error;
            EXPECT_EQ(r.value, c.ref);
        }
    }
}

TEST(ScenarioParse, SecondsRoundToTheNearestUpdateAndNeverToNone) {
    struct Case {
        double seconds;
        int updates;
    };
    // At 18 updates a second, 0.08 s is 1.44 updates and gives 1, and 0.09 s is 1.62 and gives 2.
    // 0.01 s is only 0.18 of an update and would round to 0, so it is raised to 1: a wait that was
    // asked for must let at least one update pass. Only 0 itself gives 0.
    const Case cases[] = {
        {0, 0},           {1, 18},          {5, 90},     {0.5, 9},
        {1.0 / 18, 1},    {0.0555, 1},      {0.01, 1},   {1e-9, 1},
        {0.08, 1},        {0.09, 2},        {1.25, 23},  // 22.5 updates: halves up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const auto r = seconds_to_updates(c.seconds, 18);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.value, c.updates);
    }
    // Negative time is an error and not a wait of 0. 1e300 seconds is an error too, since its
    // count of updates is beyond any built-in integer.
    EXPECT_FALSE(seconds_to_updates(-1, 18));
    EXPECT_FALSE(seconds_to_updates(1e300, 18));
}

TEST(ScenarioParse, NumbersPrintShortestAndReadBack) {
    // 1.0 / 3 needs many digits to read back, and the last two values are the largest double and
    // the smallest above 0, where a printer with a fixed number of digits would lose the value.
    const double values[] = {0, 1800, -1, 0.1, 1.0 / 3, 1e20, -2.5e-7, 4294967295.0,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()};
    for (double v : values) {
        const std::string text = format_number(v);
        SCOPED_TRACE(text);
        const auto back = parse_number(text);
        ASSERT_TRUE(back) << back.error;
        EXPECT_EQ(back.value, v);
    }
    EXPECT_EQ(format_number(1800), "1800");
    // Reading back alone would also allow 0.10000000000000001, so the short form is asked for by
    // name.
    EXPECT_EQ(format_number(0.1), "0.1");
    // These forms are for messages only; parse_number refuses NaN and the infinities, so they do
    // not read back.
    EXPECT_EQ(format_number(std::nan("")), "nan");
    EXPECT_EQ(format_number(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(ScenarioParse, JsonStringsAndNumbersAreValidJson) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"tick18", "\"tick18\""},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"tab\tnew\nline\r", R"("tab\tnew\nline\r")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},        // UTF-8 passes through
        {"bad\xff" "byte", R"("bad\ufffdbyte")"},  // a stray byte does not
        {"\xc3", R"("\ufffd")"},                     // nor a cut sequence
        {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},  // nor a surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(json_string(c.in), c.out);
    }
    EXPECT_EQ(json_number(1.5), "1.5");
    // JSON has no way to write NaN or an infinity, so null stands for all three and the line can
    // still be parsed.
    EXPECT_EQ(json_number(std::nan("")), "null");
    EXPECT_EQ(json_number(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(json_number(-std::numeric_limits<double>::infinity()), "null");
}

}  // namespace

// ---- The runner, against the test gauges ------------------------------------------------

namespace {

using panelhost::ScenarioStatus;

// A fresh test module with every test gauge but fx_empty placed once.
struct Cockpit {
    // Keep this order: the panel is built from the module and the host, and members are destroyed
    // in reverse, so the panel goes first, then the module, then the host.
    panelhost::HostModel host;
    std::unique_ptr<panelhost::ModuleFile> module;
    std::unique_ptr<panelhost::Panel> panel;
    std::ostringstream out;

    explicit Cockpit(const char* path = KT7M_TEST_MODULE_PATH) {
        std::string error;
        module = panelhost::ModuleFile::open(path, panelhost::service_table(), &error);
        // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed load throws. The
        // test then fails with the loader's message and does not go on to use a null module.
        if (!module) throw std::runtime_error(error);
        panel = std::make_unique<panelhost::Panel>(*module, host);
        // fx_empty stays out because one script error needs a gauge that the module has and the
        // panel lacks.
        for (const char* g : {"fx_switch", "fx_meters", "fx_fan", "fx_events"}) panel->place(g);
    }

    // Nothing is reset between runs: a second script finds the host, the module and the panel as
    // the first left them, and its messages are added to those already in `out`. t.scn is the name
    // that messages put before the line number.
    ScenarioStatus run(const std::string& script, std::ostream* trace = nullptr,
                       std::vector<std::string> watch = {}) {
        panelhost::ScenarioOptions options;
        options.out = &out;
        options.trace = trace;
        options.watch = std::move(watch);
        return panelhost::run_scenario(script, "t.scn", *panel, options);
    }
};

struct RunCase {
    const char* script;
    ScenarioStatus status;
    const char* output;  // a piece of what the run printed
};

// Each script error names its line and reason, and stops the script before it runs.
const RunCase script_errors[] = {
    {"frames 1\nfrobnicate 3", ScenarioStatus::script_error, "t.scn:2: unknown command \"frobnicate\""},
    {"\"frames\" 1", ScenarioStatus::script_error, "t.scn:1: a line starts with a command"},
    {"frames 1 2", ScenarioStatus::script_error, "t.scn:1: too many arguments: frames N"},
    {"frames -1", ScenarioStatus::script_error, "frames must be from 0 to"},
    {"frames 0.5", ScenarioStatus::script_error, "frames must be a whole number"},
    {"seconds -2", ScenarioStatus::script_error, "seconds must be 0 or more"},
    {"set no_such_var 1", ScenarioStatus::script_error, "unknown host variable \"no_such_var\""},
    {"set 9999 1", ScenarioStatus::script_error, "token 9999 is not a host variable"},
    {"set \"tick18\" 1", ScenarioStatus::script_error, "not the string \"tick18\""},
    {"set tick18 inf", ScenarioStatus::script_error, "not a finite number"},
    {"named fx_named 1", ScenarioStatus::script_error, "must be a quoted string"},
    {"named \"\" 1", ScenarioStatus::script_error, "is empty"},
    {"state fx_switch_position 256", ScenarioStatus::script_error, "does not fit the u8 fx_switch_position"},
    {"state fx_last_x 1.5", ScenarioStatus::script_error, "does not fit the i32 fx_last_x"},
    {"state fx_needle_value 1e300", ScenarioStatus::passed, ""},
    {"state no_such_state 1", ScenarioStatus::script_error, "unknown aircraft-state variable"},
    {"host sleepy", ScenarioStatus::script_error, "host takes passive or active"},
    {"open 10090 now", ScenarioStatus::script_error, "too many arguments: open WINDOW"},
    {"open -1", ScenarioStatus::script_error, "a window identifier must be from 0 to"},
    {"expect fx_updates = 1", ScenarioStatus::script_error, "unknown comparison \"=\""},
    {"expect \"fx_named\" == 1", ScenarioStatus::script_error, "expect-named checks named variables"},
    {"expect-key no_such_key", ScenarioStatus::script_error, "unknown key event \"no_such_key\""},
    {"expect-key 0x1234", ScenarioStatus::script_error, "key event 0x1234 is not one the module sends"},
    {"expect-key 0x102c1 1.5", ScenarioStatus::script_error, "a key event value must be a whole number"},
    {"expect-sound BEEP played", ScenarioStatus::script_error, "unknown sound \"BEEP\""},
    {"expect-sound CLICK heard", ScenarioStatus::script_error, "played, not-played, playing, looping, stopped or volume"},
    {"expect-sound CLICK volume >=", ScenarioStatus::script_error, "missing argument: expect-sound NAME volume OP VALUE"},
    {"expect-sound CLICK volume >= -1 0", ScenarioStatus::script_error, "too many arguments: expect-sound NAME"},
    {"expect-sound CLICK played -1", ScenarioStatus::script_error, "a play count must be from 0 to"},
    {"expect-sound CLICK stopped 2", ScenarioStatus::script_error, "too many arguments: expect-sound NAME stopped"},
    {"expect-window 10090 ajar", ScenarioStatus::script_error, "open, closed or not-opened"},
    {"expect fx_updates >= nothing_here", ScenarioStatus::script_error, "no aircraft-state variable or host variable named \"nothing_here\""},
    {"expect fx_updates == nan", ScenarioStatus::script_error, "\"nan\" is not a finite number"},
    {"expect-no-key 0x102c1 -0x80000001", ScenarioStatus::script_error, "a key event value must be from"},
    {"expect-visible fx_empty 0", ScenarioStatus::script_error, "gauge \"fx_empty\" is not placed"},
    {"expect-visible fx_nothing 0", ScenarioStatus::script_error, "no gauge named \"fx_nothing\""},
    {"expect-visible fx_fan 6", ScenarioStatus::script_error, "positions 0 to 5: 6 is out of range"},
    {"expect-visible fx_fan 1:x", ScenarioStatus::script_error, "an axis means nothing here"},
    {"expect-value fx_meters 7 == 0", ScenarioStatus::script_error, "position 7 is an icon: it has no value"},
    {"expect-value fx_meters 1:x == 0", ScenarioStatus::script_error, "a needle: it has one value"},
    {"expect-value fx_meters 3:r == 0", ScenarioStatus::script_error, "a moving image: its axes are x and y"},
    {"expect-text fx_meters 1 \"0\"", ScenarioStatus::script_error, "position 1 is a needle, not a string"},
    {"expect-text fx_meters 6 0.5", ScenarioStatus::script_error, "must be a quoted string"},
    {"click fx_switch 5", ScenarioStatus::script_error, "missing argument: click GAUGE X Y"},
    {"click fx_switch 5 5 middle", ScenarioStatus::script_error, "unexpected \"middle\""},
    {"click fx_switch 5 5 hold", ScenarioStatus::script_error, "missing argument: hold N"},
    {"click fx_switch 5 5 hold 0", ScenarioStatus::script_error, "hold must be from 1 to"},
    {"click fx_switch 5 5 hold 2 right", ScenarioStatus::script_error, "unexpected \"right\""},
    {"print", ScenarioStatus::script_error, "missing argument: print NAME..."},
    {"print fx_updates nothing_here", ScenarioStatus::script_error, "no aircraft-state variable or host variable named \"nothing_here\""},
    {"named \"open 1", ScenarioStatus::script_error, "unterminated string"},
    {"\xEF\xBB\xBF" "frames 1\r\nexpect tick18 == 1\r\n", ScenarioStatus::passed, ""},  // BOM, CRLF
};

// Failed expectations say what was expected and what was seen.
const RunCase failures[] = {
    {"expect fx_updates == 1", ScenarioStatus::failed, "t.scn:1: expected fx_updates == 1, seen 0"},
    {"frames 2\nexpect fx_updates > 2", ScenarioStatus::failed, "t.scn:2: expected fx_updates > 2, seen 2"},
    {"expect-named \"fx_named\" != 0", ScenarioStatus::failed, "expected named \"fx_named\" != 0, seen 0"},
    {"expect-sound CLICK played", ScenarioStatus::failed,
     "expected sound CLICK played, seen a module without a sound player"},
    {"expect-value fx_meters 1 == 0", ScenarioStatus::failed, "seen no drawing pass yet (no update has run)"},
    {"frames 1\nexpect-value fx_meters 4:x == 0", ScenarioStatus::failed,
     "expected fx_meters position 4:x == 0, seen no value on axis x in the last drawing pass"},
    {"frames 1\nexpect-text fx_meters 6 \"1\"", ScenarioStatus::failed,
     "expected fx_meters position 6 showing \"1\", seen \"0.000000\""},
    {"frames 1\nexpect-visible fx_switch 1", ScenarioStatus::failed,
     "expected fx_switch position 1 visible, seen hidden"},
    {"frames 1\nexpect-key host_battery_master_toggle", ScenarioStatus::failed,
     "expected key event host_battery_master_toggle (0x102c1), seen no key events"},
    {"state fx_command 1\nstate fx_key_value 3\nframes 2\nexpect-key 0x102c1 4", ScenarioStatus::failed,
     "expected key event host_battery_master_toggle (0x102c1) with value 4, seen it with values 3, 3"},
    {"state fx_command 1\nframes 2\nexpect-no-key host_battery_master_toggle", ScenarioStatus::failed,
     "expected no key event host_battery_master_toggle (0x102c1), seen it sent 2 times"},
    {"expect-window 10090 open", ScenarioStatus::failed, "expected window 10090 open, seen closed"},
    // Every failure is reported, and the script runs on to its end.
    {"expect fx_updates == 9\nframes 1\nexpect fx_updates == 8\nprint fx_updates", ScenarioStatus::failed,
     "t.scn:1: expected fx_updates == 9, seen 0\nt.scn:3: expected fx_updates == 8, seen 1\nfx_updates = 1\n"
     "t.scn: 2 expectations failed\n"},
};

void check(const RunCase& c) {
    SCOPED_TRACE(c.script);
    // A new cockpit for each case, so a state or variable set by one script cannot decide the
    // next.
    Cockpit cockpit;
    EXPECT_EQ(cockpit.run(c.script), c.status);
    EXPECT_NE(cockpit.out.str().find(c.output), std::string::npos) << cockpit.out.str();
}

// The table also holds sound scripts that must pass, as the other side of a rule. fx_needle_value
// takes 1e300, where the u8 state refuses 256 and the i32 state refuses 1.5, and a script with a
// byte order mark and CRLF line ends runs like any other.
TEST(ScenarioRun, ScriptErrorsNameTheLineAndTheReason) {
    for (const RunCase& c : script_errors) check(c);
}

// These scripts are well formed, so they run and fail only on what they find. With fx_command at 1
// the key event goes out in each update, which is why two frames report values 3, 3 and "sent 2
// times". An expectation about a drawing cannot be met before the first update, since there is no
// drawing pass to look at.
TEST(ScenarioRun, FailedExpectationsSayWhatWasSeen) {
    for (const RunCase& c : failures) check(c);
}

TEST(ScenarioRun, EveryScriptErrorIsReportedAndNothingRuns) {
    Cockpit cockpit;
    const std::string script =
        "state fx_command 1\n"
        "frames 5\n"
        "frames x\n"
        "# a comment\n"
        "\n"
        "set tick18 1 2\n"
        "expect fx_updates == 5\n"
        "bogus\n";
    EXPECT_EQ(cockpit.run(script), ScenarioStatus::script_error);
    EXPECT_EQ(cockpit.out.str(),
              "t.scn:3: \"x\" is not a number\n"
              "t.scn:6: too many arguments: set NAME|TOKEN VALUE\n"
              "t.scn:8: unknown command \"bogus\"\n");
    EXPECT_EQ(cockpit.panel->updates_done(), 0u);
    EXPECT_EQ(cockpit.module->state("fx_command")->get(), 0);
    EXPECT_TRUE(cockpit.host.log().keys.empty());
}

TEST(ScenarioRun, ANulByteIsAScriptError) {
    Cockpit cockpit;
    static constexpr char script[] = "frames 1\nframes 1\0 2\n";
    EXPECT_EQ(cockpit.run(std::string(script, sizeof script - 1)), ScenarioStatus::script_error);
    EXPECT_EQ(cockpit.out.str(), "t.scn:2: a NUL byte in the line\n");
}

TEST(ScenarioRun, StateCommandsNeedTheProbeBuild) {
    Cockpit cockpit(KT7M_SHIPPED_MODULE_PATH);
    for (const char* script : {"state battery_charge 1", "expect battery_charge == 1800"}) {
        // `out` collects the text of all runs, so without this the first script's message would
        // satisfy the check on the second.
        cockpit.out.str("");
        // Even expect, which only reads the state, is a script error here and not a failed
        // expectation.
        EXPECT_EQ(cockpit.run(script), ScenarioStatus::script_error) << script;
        EXPECT_NE(cockpit.out.str().find("has no state probe"), std::string::npos) << cockpit.out.str();
    }
    // Host variables need no probe.
    EXPECT_EQ(cockpit.run("set tick18 5\nexpect tick18 == 5"), ScenarioStatus::passed) << cockpit.out.str();
}

TEST(ScenarioRun, TraceHasOneJsonLinePerUpdate) {
    Cockpit cockpit;
    std::ostringstream trace;
    // Three updates come from two frames 1 lines, since the click with hold 1 takes one of its
    // own. fx_command changes before each of them, so the key event belongs to update 1 alone and
    // the window toggle to update 2 alone.
    const std::string script =
        "state fx_command 1\n"
        "state fx_key_value 7\n"
        "named \"odd \\\"name\\\"\" 0.5\n"
        "frames 1\n"
        "state fx_command 2\n"
        "click fx_switch 25 5 hold 1\n"
        "state fx_command 0\n"
        "frames 1\n";
    // The prefix named: picks a named variable, and what follows is the bare name without the
    // script's escapes. The quotes in it are escaped again when the trace writes it as a JSON key.
    ASSERT_EQ(cockpit.run(script, &trace, {"fx_updates", "tick18", "named:odd \"name\""}), ScenarioStatus::passed)
        << cockpit.out.str();
    // Compared whole, because the order of the fields, the empty lists and the line ends are all
    // part of the format. Events are listed only under the update in which they happened, while
    // watched values appear in every line.
    EXPECT_EQ(trace.str(),
              "{\"update\":1,\"tick18\":1,\"keys\":[{\"id\":\"0x102c1\",\"name\":\"host_battery_master_toggle\","
              "\"value\":7}],\"windows\":[],\"sounds\":[],\"watch\":{\"fx_updates\":1,\"tick18\":1,"
              "\"named:odd \\\"name\\\"\":0.5}}\n"
              "{\"update\":2,\"tick18\":2,\"keys\":[],\"windows\":[{\"action\":\"toggle\",\"window\":10090}],"
              "\"sounds\":[],\"watch\":{\"fx_updates\":2,\"tick18\":2,\"named:odd \\\"name\\\"\":0.5}}\n"
              "{\"update\":3,\"tick18\":3,\"keys\":[],\"windows\":[],\"sounds\":[],\"watch\":{\"fx_updates\":3,"
              "\"tick18\":3,\"named:odd \\\"name\\\"\":0.5}}\n");
}

TEST(ScenarioRun, TraceWritesNanAsNull) {
    Cockpit cockpit;
    std::ostringstream trace;
    // Set through the module because a script cannot do it: its numbers must be finite.
    cockpit.module->state("fx_named_out")->set(std::nan(""));
    ASSERT_EQ(cockpit.run("frames 1", &trace, {"fx_named_out"}), ScenarioStatus::passed);
    EXPECT_NE(trace.str().find("\"watch\":{\"fx_named_out\":null}"), std::string::npos) << trace.str();
}

TEST(ScenarioRun, UnknownWatchNamesAreScriptErrors) {
    Cockpit cockpit;
    // Watch names are checked even though no trace is asked for. Each bad name gets its own
    // message, without a line number because the names do not come from the script, and the good
    // fx_updates gets none.
    EXPECT_EQ(cockpit.run("frames 1", nullptr, {"fx_updates", "no_such", "named:"}), ScenarioStatus::script_error);
    EXPECT_EQ(cockpit.out.str(),
              "t.scn: watch \"no_such\": no aircraft-state variable or host variable named \"no_such\"\n"
              "t.scn: watch \"named:\": named: needs a variable name\n");
    // The script itself is sound, but a bad watch name stops it before its first update.
    EXPECT_EQ(cockpit.panel->updates_done(), 0u);
}

}  // namespace
