// Echoes of outside text: nothing that moves a terminal gets through, and a long text is cut.
#include <gtest/gtest.h>

#include <string>

#include "scenario_parse.h"
#include "text_echo.h"

namespace panelhost {
namespace {

TEST(TextEcho, TerminalBytesAreEscapedAndPrintableTextKept) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain words", "\"plain words\""},
        {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {"\x1b[31mred\x1b[0m", "\"\\x1b[31mred\\x1b[0m\""},
        {"tab\there\r\n", "\"tab\\x09here\\x0d\\x0a\""},
        {"\x7f", "\"\\x7f\""},
        {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},  // UTF-8 letters pass
        {"\xc2\x9b" "2J", "\"\\xc2\\x9b2J\""},                         // C1 CSI, as UTF-8
        {"\x9b" "2J", "\"\\x9b2J\""},                                  // C1 CSI, one byte
        {"\xc3", "\"\\xc3\""},                                         // a sequence cut short
        {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},                       // a surrogate
        {"\xe0\x80\xaf", "\"\\xe0\\x80\\xaf\""},                       // an overlong form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(quote_echo(c.in), c.out);
    }
}

TEST(TextEcho, LongTextsAreCutWithTheirLength) {
    EXPECT_EQ(quote_echo(std::string(echo_limit, 'a')), "\"" + std::string(echo_limit, 'a') + "\"");
    EXPECT_EQ(quote_echo(std::string(10 * 1024 * 1024, 'b')),
              "\"" + std::string(echo_limit, 'b') + "...\" (10485760 bytes)");
    // Scripts echo their words the same way.
    EXPECT_EQ(script::quote(std::string(1000, 'c')), "\"" + std::string(echo_limit, 'c') + "...\" (1000 bytes)");
}

}  // namespace
}  // namespace panelhost
