// A converter's text on its way to a terminal or a script: Latin-1 read, controls escaped, and
// JSON that any parser takes, in both of its forms.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/json.h"
#include "text/latin1.h"
#include "text/terminal_text.h"

namespace {

using text::JsonCharacters;

// Every byte from 0x80 up becomes two UTF-8 bytes and the rest stay one byte each. The 10 input
// bytes hold four such bytes, giving 14. The NUL survives because both views have explicit
// lengths.
TEST(Latin1, EachByteIsOneCharacterAndAFieldEndsAtItsTerminatorOrItsSize) {
    EXPECT_EQ(text::Latin1ToUtf8(std::string_view("caf\xe9 \x00\x7f\x80\xa0\xff", 10)),
              std::string("caf\xc3\xa9 \x00\x7f\xc2\x80\xc2\xa0\xc3\xbf", 14));
    // Bytes are converted one by one with no guess at the encoding, so input that is already UTF-8
    // is encoded a second time.
    EXPECT_EQ(text::Latin1ToUtf8("\xc3\xa9"),
              "\xc3\x83\xc2\xa9");  // Latin-1 that looks like UTF-8 stays Latin-1

    // FieldText takes a fixed-size array and stops at the first NUL, dropping "xyz", or at the
    // array's end when it holds none.
    const char terminated[8] = {'D', 'e', 's', 'k', '\0', 'x', 'y', 'z'};
    const char full[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(text::FieldText(terminated), "Desk");
    EXPECT_EQ(text::FieldText(full), "abcd");
}

// Controls become \xNN with two lower-case hex digits, and a backslash is doubled so typed text
// cannot pass for an escape. C0 controls, DEL and C1 controls are caught whether they come as
// UTF-8 or as lone bytes. Bytes that are not valid UTF-8, a cut-off lead byte among them, are read
// as Latin-1 and written as UTF-8.
TEST(TerminalText, EscapesEveryControlAndTheBackslashAndKeepsTheRest) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Desk 1", "Desk 1"},
        {"C:\\tq7", "C:\\\\tq7"},
        {std::string_view("\x00\t\n\r\x1b[2J", 8), "\\x00\\x09\\x0a\\x0d\\x1b[2J"},
        {"del \x7f", "del \\x7f"},
        {"C1 \xc2\x85 \xc2\x9b", "C1 \\x85 \\x9b"},              // C1 controls written in UTF-8
        {"stray \x85 \x9b", "stray \\x85 \\x9b"},                // the same as lone bytes, read as Latin-1
        {"latin \xb1 cut \xc3", "latin \xc2\xb1 cut \xc3\x83"},  // a byte that is no UTF-8 is Latin-1
        {"nbsp \xc2\xa0 \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
         "nbsp \xc2\xa0 \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"overlong \xc0\xaf", "overlong \xc3\x80\xc2\xaf"},  // no UTF-8, so two Latin-1 characters
    };
    for (const auto& [utf8, shown] : cases) EXPECT_EQ(text::TerminalText(utf8), shown) << shown;
}

// The limit counts input bytes, and a cut never splits a character. With N as kRepeatedAtMost, N-1
// 'a's plus the two bytes of é make N+1 bytes; keeping N bytes would part é, so only the N-1 'a's
// remain before "...".
TEST(RepeatedText, EscapesAndKeepsAtMostALinesWorthWithoutPartingACharacter) {
    const std::string line(text::kRepeatedAtMost, 'a');
    const std::pair<std::string, std::string> cases[] = {
        {"plug \x1b]0;x\x07", "plug \\x1b]0;x\\x07"},
        {line, line},
        {line + "b", line + "..."},
        {std::string(text::kRepeatedAtMost - 1, 'a') + "\xc3\xa9", std::string(text::kRepeatedAtMost - 1, 'a') + "..."},
        {std::string(1 << 20, '\x1b'),
         [] {
             // Exactly kRepeatedAtMost escapes of four characters each, so the limit applies to
             // the input and not to the escaped text.
             std::string shown;
             for (std::size_t i = 0; i < text::kRepeatedAtMost; ++i) shown += "\\x1b";
             return shown + "...";
         }()},
    };
    for (const auto& [given, shown] : cases) EXPECT_EQ(text::RepeatedText(given), shown) << shown;
}

TEST(JsonString, AsciiFormAndUtf8FormAreBothValidJson) {
    struct Case {
        std::string_view utf8;
        std::string_view ascii;
        std::string_view keptUtf8;
    };
    const Case cases[] = {
        {"", R"("")", R"("")"},
        {"say \"hi\" a/b C:\\", R"("say \"hi\" a/b C:\\")", R"("say \"hi\" a/b C:\\")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")", R"("\u0008\u000c\u000a\u000d\u0009")"},
        {std::string_view("\x00\x1f\x7f", 3), R"("\u0000\u001f\u007f")", R"("\u0000\u001f\u007f")"},
        {"caf\xc3\xa9 \xe2\x82\xac", R"("caf\u00e9 \u20ac")", "\"caf\xc3\xa9 \xe2\x82\xac\""},
        {"\xf0\x9f\x98\x80", R"("\ud83d\ude00")", "\"\xf0\x9f\x98\x80\""},  // a surrogate pair in ASCII
        {"\xc2\x85", R"("\u0085")", "\"\xc2\x85\""},
        {"latin \xb1", R"("latin \u00b1")", R"("latin \u00b1")"},                // a byte that is no UTF-8
        {"\xed\xa0\x80", R"("\u00ed\u00a0\u0080")", R"("\u00ed\u00a0\u0080")"},  // a surrogate is no UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::JsonString(c.utf8, JsonCharacters::kAscii), c.ascii) << c.ascii;
        EXPECT_EQ(text::JsonString(c.utf8, JsonCharacters::kUtf8), c.keptUtf8) << c.keptUtf8;
    }
}

// Members come out in call order with no whitespace, and keys are escaped as values are. Number
// takes the largest 64-bit unsigned value, 2^64-1.
TEST(JsonObject, MembersInTheOrderWrittenWithoutSpaces) {
    EXPECT_EQ(text::JsonObject(JsonCharacters::kAscii).Close(), "{}");
    EXPECT_EQ(text::JsonObject(JsonCharacters::kAscii)
                  .Text("name", "Desk")
                  .Number("most", 18446744073709551615u)
                  .Number("none", 0)
                  .Text("a \"key\"", "caf\xc3\xa9")
                  .Close(),
              R"({"name":"Desk","most":18446744073709551615,"none":0,"a \"key\"":"caf\u00e9"})");
    EXPECT_EQ(text::JsonObject(JsonCharacters::kUtf8).Text("caf\xc3\xa9", "\t").Close(),
              "{\"caf\xc3\xa9\":\"\\u0009\"}");
}

TEST(JsonObject, BooleansListsAndObjectsNest) {
    const std::vector<std::string> macs{"00:40:9d:00:00:02", "a \"b\""};
    // inner is passed unclosed and Object nests its members. An empty list gives [] and an empty
    // object gives {}.
    const text::JsonObject inner = text::JsonObject(JsonCharacters::kAscii).Text("name", "eth1").Number("n", 24);
    EXPECT_EQ(text::JsonObject(JsonCharacters::kAscii)
                  .Object("interface", inner)
                  .Bool("reachable", false)
                  .Bool("yes", true)
                  .TextList("conflicts", macs)
                  .TextList("none", {})
                  .Object("empty", text::JsonObject(JsonCharacters::kAscii))
                  .Close(),
              R"({"interface":{"name":"eth1","n":24},"reachable":false,"yes":true,)"
              R"("conflicts":["00:40:9d:00:00:02","a \"b\""],"none":[],"empty":{}})");
}

}  // namespace
