// The interactive console: its line handling and commands through a string stream, the
// background clock driven by the time the test says has passed, the input loops to the
// end of their input.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>

#include <thread>
#endif

#include "console.h"
#include "host_fixture.h"
#include "panel_config.h"

namespace panelhost::testing {
namespace {

// A panel of a few windows: the master switch alone in the battery window, the DC network
// and the panel selector on the main panel.
constexpr const char panel_cfg[] = R"(
[Window Titles]
Window00=Main panel
Window01=Battery

[Window00]
visible=1
ident=MAIN_PANEL
gauge00=kt7mpnl1!dorvelin toggle_pan_tadg, 0, 0, 70
gauge01=kt7mpnl1!elec_bus_bat_kt7m, 100, 0

[Window01]
visible=0
ident=10150
gauge00=kt7mpnl1!elec_mas_sw_kt7m, 0, 0, 128
)";

class ConsoleTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        std::istringstream in(panel_cfg);
        config_ = parse_panel_config(in);
        ASSERT_TRUE(config_.errors.empty());
        ASSERT_TRUE(panel_->place_all(config_).empty());
    }

    void TearDown() override {
        console_.reset();
        HostTest::TearDown();
    }

    // A fresh module and panel, for a table whose cases must not see each other.
    void fresh() {
        TearDown();
        SetUp();
        out_.str({});
    }

    Console& console(bool running = true, std::string flights_dir = {}) {
        ConsoleOptions options;
        options.config = &config_;
        options.running = running;
        options.flights_dir = std::move(flights_dir);
        console_ = std::make_unique<Console>(*panel_, out_, options);
        return *console_;
    }

    // What the console printed since the last call.
    std::string output() {
        std::string s = out_.str();
        out_.str({});
        return s;
    }

    PanelConfig config_;
    std::ostringstream out_;
    std::unique_ptr<Console> console_;
};

struct LineCase {
    const char* line;
    std::vector<const char*> fragments;  // each must appear in what the line printed
};

// Every line of the table goes to one console in order: a bad line prints its reason and
// the session goes on to the next.
TEST_F(ConsoleTest, LinesAndTheirOutput) {
    const LineCase cases[] = {
        {"help", {"Console commands", "areas GAUGE", "frames N"}},
        {"", {}},
        {"# a comment", {}},
        {"bogus 1", {"error: unknown command \"bogus\""}},
        {"frames x", {"error: "}},
        {"\"unterminated", {"error: "}},
        {"speed", {"speed 1"}},
        {"speed 1000", {"error: speed 1000 is out of range (0.1 to 100)"}},
        {"speed 0.01", {"out of range"}},
        {"speed fast", {"error: speed takes a number"}},
        {"speed 4 5", {"error: too many arguments: speed X"}},
        {"speed 4", {"speed 4"}},
        {"quit now", {"error: quit takes nothing after it"}},
        {"show", {"error: missing argument: show GAUGE"}},
        {"show nosuch_kt7m", {"error: no gauge named \"nosuch_kt7m\" in the module"}},
        {"show elec_alt_lh_kt7m", {"error: gauge \"elec_alt_lh_kt7m\" is not placed on the panel"}},
        {"show elec_mas_sw_kt7m", {"in 10150 \"Battery\" at 0,0", "5 chain positions", "no drawing pass yet"}},
        {"areas elec_mas_sw_kt7m",
         {"4 mouse areas", "box 45,0 23x40", "cursor hand", "try: click elec_mas_sw_kt7m 56 20",
          "try: click elec_mas_sw_kt7m 11 20", "left (repeats while held)"}},
        {"areas \"dorvelin toggle_pan_tadg\"", {"tooltip \"display/hide tadg & batt switch panel\""}},
        {"windows", {"MAIN_PANEL", "\"Main panel\"", "open", "10150", "\"Battery\"", "closed", "elec_mas_sw_kt7m"}},
        {"status",
         {"time 0.00 s (0 updates), running at 4 times", "windows open: MAIN_PANEL", "essential bus 0",
          "battery charge 1800", "N1 0 / 0", "host switches: battery master 0"}},
        {"open 10150", {}},
        {"status", {"windows open: MAIN_PANEL 10150"}},
        {"watch", {"nothing watched"}},
        {"watch nosuch", {"error: watch nosuch: no aircraft-state variable or host variable named \"nosuch\""}},
        {"watch dc_source_switch tick18 \"airport_extpwr_connected\"",
         {"watching dc_source_switch = 2", "watching tick18 = 0", "watching named \"airport_extpwr_connected\" = 0"}},
        {"watch tick18", {"already watching tick18"}},
        {"click elec_mas_sw_kt7m 33 20", {"[0.00 s] dc_source_switch: 2 -> 0"}},
        {"click elec_mas_sw_kt7m 200 200", {"note: no mouse area of elec_mas_sw_kt7m takes a left click"}},
        {"frames 1", {"[0.06 s] tick18: 0 -> 1"}},
        {"expect essential_bus_powered == 5", {"expected essential_bus_powered == 5, seen 0"}},
        {"expect-visible elec_mas_sw_kt7m 2", {}},
        {"print \"no_such_named\" tick18", {"named \"no_such_named\" = 0", "tick18 = 1"}},
        {"unwatch nosuch", {"error: not watching nosuch"}},
        {"unwatch tick18", {"no longer watching tick18"}},
        {"unwatch", {"watching nothing now"}},
        {"frames 2", {}},
        {"pause", {"paused at 0.17 s (3 updates)"}},
        {"pause", {"already paused"}},
        {"run", {"running from 0.17 s (3 updates) at 4 times real time"}},
    };
    Console& c = console();
    for (const LineCase& k : cases) {
        SCOPED_TRACE(k.line);
        EXPECT_EQ(c.execute(k.line), Console::Next::go_on);
        const std::string out = output();
        for (const char* f : k.fragments) EXPECT_NE(out.find(f), std::string::npos) << "missing: " << f << "\nin:\n" << out;
        if (k.fragments.empty()) {
            EXPECT_EQ(out, "");
        }
    }
    EXPECT_EQ(c.execute("quit"), Console::Next::quit);
    EXPECT_EQ(c.execute("exit"), Console::Next::quit);
    EXPECT_EQ(c.execute(std::string("show\0x", 6)), Console::Next::go_on);
    EXPECT_NE(output().find("error: a NUL byte in the line"), std::string::npos);
}

// The master switch to PLANE BATT, as a person types it: the buses come alive and show
// shows the lever where it went.
TEST_F(ConsoleTest, PowerUpThroughTheConsole) {
    Console& c = console(false);
    for (const char* line : {"click elec_mas_sw_kt7m 33 20", "frames 1", "expect dc_source_switch == 0",
                             "click elec_mas_sw_kt7m 11 20", "seconds 1", "expect essential_bus_powered == 1",
                             "expect-key host_battery_master_toggle", "show elec_mas_sw_kt7m", "status"})
        c.execute(line);
    const std::string out = output();
    EXPECT_EQ(out.find("expected"), std::string::npos) << out;
    EXPECT_NE(out.find("    3  icon          drawn   bitmap 0x420"), std::string::npos) << out;
    EXPECT_NE(out.find("    2  icon          hidden  bitmap 0x400"), std::string::npos) << out;
    EXPECT_NE(out.find("essential bus 1"), std::string::npos) << out;
    EXPECT_NE(out.find("host switches: battery master 1, electrical master 1"), std::string::npos) << out;
    EXPECT_EQ(panel_->updates_done(), 19u);
}

TEST_F(ConsoleTest, ClockRunsWithTheTimeItIsGiven) {
    Console& c = console();
    EXPECT_DOUBLE_EQ(c.until_next_update(), 1.0 / 18);
    // Quarter seconds make 4.5 updates each: the fractions carry over.
    std::vector<int> ran;
    for (int i = 0; i < 4; ++i) ran.push_back(c.elapse(0.25));
    EXPECT_EQ(ran, (std::vector<int>{4, 5, 4, 5}));
    EXPECT_EQ(panel_->updates_done(), 18u);
    EXPECT_EQ(get("tick18"), 18);

    c.execute("speed 4");
    EXPECT_EQ(c.elapse(0.5), 36);
    // A machine that fell behind runs one real second's worth, not all it missed.
    EXPECT_EQ(c.elapse(10), 72);
    c.execute("speed 1");
    EXPECT_EQ(c.elapse(60), 18);
    for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) EXPECT_EQ(c.elapse(bad), 0) << bad;

    c.execute("pause");
    const std::uint64_t before = panel_->updates_done();
    EXPECT_EQ(c.elapse(5), 0);
    EXPECT_DOUBLE_EQ(c.until_next_update(), Console::watch_interval);
    c.execute("frames 3");  // still steps while paused
    EXPECT_EQ(panel_->updates_done(), before + 3);
    c.execute("run");
    EXPECT_EQ(c.elapse(1), 18);
}

// Changes the clock makes are printed at most every quarter of a real second; a command's
// changes at once.
TEST_F(ConsoleTest, WatchesReportAtMostAFewTimesASecond) {
    Console& c = console();
    c.execute("watch tick18");
    output();
    EXPECT_EQ(c.elapse(0.1), 1);
    EXPECT_EQ(output(), "");
    EXPECT_EQ(c.elapse(0.2), 4);
    EXPECT_EQ(output(), "[0.28 s] tick18: 0 -> 5\n");
    EXPECT_EQ(c.elapse(0.3), 5);
    EXPECT_EQ(output(), "[0.56 s] tick18: 5 -> 10\n");
    c.execute("pause");
    output();
    c.elapse(1);
    EXPECT_EQ(output(), "");  // nothing changed
    c.execute("set tick18 100");
    EXPECT_EQ(output(), "[0.56 s] tick18: 10 -> 100\n");
}

TEST_F(ConsoleTest, StreamLoopEndsAtQuitOrAtTheEndOfInput) {
    struct Case {
        const char* input;
        std::vector<const char*> fragments;
        const char* absent;
    } cases[] = {
        {"frames 2\nquit\nframes 5\n", {"bye after 0.11 s (2 updates)"}, "7 updates"},
        {"frames 1\nbogus\nframes 2", {"error: unknown command", "bye after 0.17 s (3 updates)"}, nullptr},
        {"", {"bye after 0.00 s (0 updates)"}, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.input);
        fresh();
        Console& c = console(false);
        std::istringstream in(k.input);
        EXPECT_EQ(run_console(c, in, [] { return 0.0; }), 0);
        const std::string out = output();
        for (const char* f : k.fragments) EXPECT_NE(out.find(f), std::string::npos) << out;
        if (k.absent) {
            EXPECT_EQ(out.find(k.absent), std::string::npos) << out;
        }
    }
}

// Between lines the clock moves by the time they took to come.
TEST_F(ConsoleTest, StreamLoopRunsTheClockBetweenLines) {
    ConsoleOptions options;
    options.prompt = true;
    Console c(*panel_, out_, options);
    double t = 0;
    std::istringstream in("print tick18\nprint tick18\n");
    run_console(c, in, [&t] { return t += 0.5; });
    EXPECT_EQ(output(), "> tick18 = 9\n> tick18 = 18\n> \nbye after 1.00 s (18 updates)\n");
}

#if !defined(_WIN32)
// The real-time loop over a pipe: whole lines in pieces, a line too long to take thrown
// away, a last line without its newline, and the end of input ending the session.
TEST_F(ConsoleTest, PollLoopReadsLinesFromADescriptor) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string input = "fra" "mes 3\nprint tick18\n" + std::string(100000, 'x') + "\nbogus\nprint tick18";
    std::thread writer([&] {
        std::size_t done = 0;
        while (done < input.size()) {
            const ssize_t n = write(fds[1], input.data() + done, std::min<std::size_t>(input.size() - done, 4000));
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        close(fds[1]);
    });
    Console& c = console(false);
    EXPECT_EQ(run_console_fd(c, fds[0], [] { return 0.0; }), 0);
    writer.join();
    close(fds[0]);
    const std::string out = output();
    EXPECT_NE(out.find("tick18 = 3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("error: a line longer than 65536 bytes; it was not run"), std::string::npos) << out;
    EXPECT_EQ(out.find("xxxx"), std::string::npos);
    EXPECT_NE(out.find("error: unknown command \"bogus\""), std::string::npos) << out;
    EXPECT_NE(out.find("bye after 0.17 s (3 updates)"), std::string::npos) << out;
    std::size_t prints = 0;
    for (std::size_t at = out.find("tick18 = 3"); at != std::string::npos; at = out.find("tick18 = 3", at + 1)) ++prints;
    EXPECT_EQ(prints, 2u) << out;
}
#endif

// A directory of small flights for the console to play, made for the test.
class FlightsDir {
public:
    FlightsDir()
        : path_(std::filesystem::temp_directory_path() /
                ("kt7m-flights-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
        std::filesystem::create_directories(path_);
        write("two_seconds", "named \"leg\" 1\nseconds 1\nnamed \"leg\" 2\nframes 18\nnamed \"leg\" 3\n");
        write("fails", "frames 2\nexpect-named \"leg\" == 99\n");
        write("broken", "frames 2\nfly 1 2\n");
        write("not_a_flight.txt", "frames 1\n");
    }
    ~FlightsDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string path() const { return path_.string(); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / (name.find('.') == std::string::npos ? name + ".scn" : name)) << text;
    }

private:
    std::filesystem::path path_;
};

// A flight's frames and seconds wait for the clock: at speed 1 a two-second flight takes
// two real seconds, at speed 4 half a second; the commands between run as the clock
// reaches them, and the end is reported.
TEST_F(ConsoleTest, AFlightPlaysOnTheClock) {
    const FlightsDir dir;
    Console& c = console(true, dir.path());
    c.execute("flight");
    EXPECT_EQ(output(), "  broken\n  fails\n  two_seconds\n");
    c.execute("flight two_seconds");
    EXPECT_NE(output().find("flying two_seconds from 0.00 s (0 updates) at 1 time real time"), std::string::npos);
    EXPECT_EQ(c.flight_playing(), "two_seconds");
    EXPECT_EQ(c.elapse(0.5), 9);
    EXPECT_EQ(host_.named("leg"), 1);
    EXPECT_EQ(c.elapse(1.0), 18);
    EXPECT_EQ(host_.named("leg"), 2);
    EXPECT_EQ(c.elapse(1.0), 18);  // the flight ends half way; the clock goes on
    EXPECT_EQ(host_.named("leg"), 3);
    EXPECT_EQ(panel_->updates_done(), 45u);
    EXPECT_EQ(c.flight_playing(), "");
    EXPECT_NE(output().find("flight two_seconds: done\n"), std::string::npos);

    host_.set_named("leg", 0);
    c.execute("speed 4");
    c.execute("flight two_seconds");
    EXPECT_EQ(c.elapse(0.5), 36);
    EXPECT_EQ(host_.named("leg"), 3);
    EXPECT_EQ(c.flight_playing(), "");

    c.execute("flight two_seconds");
    c.execute("flight stop");
    EXPECT_NE(output().find("flight two_seconds stopped at"), std::string::npos);
    host_.set_named("leg", 0);
    c.elapse(1.0);
    EXPECT_EQ(host_.named("leg"), 0);
}

// What a flight cannot be: a name that is not bare (nothing outside the directory is ever
// read), a flight that is not there, one with a script error (refused whole, with its
// line); and a failed expectation is reported with its line as the flight goes on.
TEST_F(ConsoleTest, FlightsThatCannotBePlayed) {
    const FlightsDir dir;
    const LineCase cases[] = {
        {"flight ../fails", {"error: a flight is named by letters, digits, '-' and '_' only"}},
        {"flight /etc/passwd", {"error: a flight is named by"}},
        {"flight fails.scn", {"error: a flight is named by"}},
        {"flight \"fails\"", {"error: flight takes one name"}},
        {"flight a b", {"error: flight takes one name"}},
        {"flight not_a_flight", {"error: no flight not_a_flight in "}},
        {"flight nosuch", {"error: no flight nosuch in "}},
        {"flight broken", {"error: the flight broken has errors:", "flight broken:2: missing argument: fly"}},
        {"flight stop", {"no flight is playing"}},
    };
    Console& c = console(true, dir.path());
    for (const LineCase& lc : cases) {
        c.execute(lc.line);
        const std::string said = output();
        for (const char* f : lc.fragments) EXPECT_NE(said.find(f), std::string::npos) << lc.line << "\n" << said;
        EXPECT_EQ(c.flight_playing(), "") << lc.line;
    }
    c.execute("flight fails");
    c.elapse(1.0);
    const std::string said = output();
    EXPECT_NE(said.find("expected named \"leg\" == 99, seen 0"), std::string::npos) << said;
    EXPECT_NE(said.find("(flight fails, line 2)"), std::string::npos) << said;
    EXPECT_NE(said.find("flight fails: done, 1 expectation failed, 0 lines not carried out"), std::string::npos) << said;

    Console& without = console(true);
    without.execute("flight fails");
    EXPECT_NE(output().find("error: there is no flights directory"), std::string::npos);
}

// A flight's wait starts its events as a script's frames line does: what the window was
// when the wait began is what expect-window ... not-opened replays from (here it was
// opened by the flight, then toggled closed by the gauge during the wait).
class FlightTestGauges : public TestGauges {};

TEST_F(FlightTestGauges, AFlightsWaitStartsTheEventsItsExpectationsSee) {
    panel_->place("fx_events");
    const FlightsDir dir;
    dir.write("toggled", "open 10090\nstate fx_command 2\nframes 1\nstate fx_command 0\n"
                         "expect-window 10090 closed\nexpect-window 10090 not-opened\n");
    ConsoleOptions options;
    options.flights_dir = dir.path();
    std::ostringstream out;
    Console c(*panel_, out, options);
    c.execute("flight toggled");
    c.elapse(1.0);
    EXPECT_NE(out.str().find("flight toggled: done\n"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace panelhost::testing
