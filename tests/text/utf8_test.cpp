// Walking UTF-8: which bytes make a character, what a byte that makes none stands for, writing a
// character back, and where text may be cut.

#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(Utf8Character, ReadsWellFormedCharactersAndReadsAnyOtherByteAsLatin1) {
    struct Case {
        std::string_view bytes;
        char32_t codePoint;
        std::size_t length;
        bool latin1;  // no UTF-8: the first byte alone, as Latin-1
    };
    const Case cases[] = {
        {"A", 0x41, 1, false},
        {std::string_view("\0", 1), 0, 1, false},
        {"\xc2\x80", 0x80, 2, false},
        {"\xdf\xbf", 0x7ff, 2, false},
        {"\xe0\xa0\x80", 0x800, 3, false},
        {"\xe2\x82\xac", 0x20ac, 3, false},
        {"\xef\xbf\xbf", 0xffff, 3, false},
        {"\xf0\x90\x80\x80", 0x10000, 4, false},
        {"\xf4\x8f\xbf\xbf", 0x10ffff, 4, false},
        {"\x80", 0x80, 1, true},              // a continuation byte with no lead
        {"\xc0\xaf", 0xc0, 1, true},          // overlong "/"
        {"\xc1\xbf", 0xc1, 1, true},          // overlong
        {"\xe0\x9f\xbf", 0xe0, 1, true},      // overlong
        {"\xf0\x8f\xbf\xbf", 0xf0, 1, true},  // overlong
        {"\xed\xa0\x80", 0xed, 1, true},      // a surrogate
        {"\xf4\x90\x80\x80", 0xf4, 1, true},  // beyond U+10FFFF
        {"\xf5\x80\x80\x80", 0xf5, 1, true},
        {"\xff", 0xff, 1, true},
        {"\xc3", 0xc3, 1, true},  // cut short
        {"\xe2\x82", 0xe2, 1, true},
        {"\xc3(", 0xc3, 1, true},  // no continuation byte
    };
    for (const Case& c : cases) {
        const auto label = static_cast<unsigned>(c.codePoint);
        const text::Utf8Character read = text::Utf8OrLatin1CharacterAt(c.bytes, 0);
        EXPECT_EQ(read.codePoint, c.codePoint) << std::hex << label;
        EXPECT_EQ(read.length, c.length) << std::hex << label;
        EXPECT_EQ(read.latin1, c.latin1) << std::hex << label;
        EXPECT_EQ(text::Utf8CharacterAt(c.bytes, 0).has_value(), !c.latin1) << std::hex << label;
        if (c.latin1) continue;
        std::string written;
        text::AppendUtf8(written, c.codePoint);
        EXPECT_EQ(written, c.bytes) << std::hex << label;
    }
    // A character is read where it starts, not only at the front.
    const auto euro = text::Utf8CharacterAt("ab\xe2\x82\xac", 2);
    ASSERT_TRUE(euro.has_value());
    EXPECT_EQ(euro->codePoint, 0x20acu);
}

TEST(Utf8CutLength, NeverPartsALeadByteFromItsContinuationBytes) {
    struct Case {
        std::string_view text;
        std::size_t limit;
        std::size_t kept;
    };
    const Case cases[] = {
        {"caf\xc3\xa9", 4, 3},  // "é" is two bytes
        {"caf\xc3\xa9", 5, 5},
        {"caf\xc3\xa9", 9, 5},        // shorter than the limit: all of it
        {"a\xf0\x9f\x98\x80", 4, 1},  // four bytes, the last one cut
        {"a\xf0\x9f\x98\x80", 2, 1},
        {"a\xf0\x9f\x98\x80z", 5, 5},
        {"\xb1\xb1\xb1\xb1", 2, 2},       // Latin-1: cut by bytes
        {"a\x80\x80\x80\x80\x80", 4, 4},  // more continuation bytes than a character has
        {"\xe0\x80\x80x", 2, 0},          // the shape alone counts, valid or not
        {"\xc3\xa9", 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(text::Utf8CutLength(c.text, c.limit), c.kept) << c.limit;
}

}  // namespace
