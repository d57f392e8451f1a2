/*
 * Table-driven check of zell::strictUtf8Length: for each byte string it expects the count of
 * well-formed UTF-8 bytes before the first zero byte or the end, or no value when any sequence in
 * that span is overlong, a surrogate, above U+10FFFF, a stray continuation, a bad lead or
 * continuation byte, or cut short.
 */
#include <gtest/gtest.h>

#include "framework/processor/state/StrictUtf8.h"

#include <optional>
#include <string>

namespace
{
TEST (StrictUtf8, AcceptsWhatAConformingEncoderWritesUpToTheFirstZeroByte)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        // The byte count accepted; std::nullopt means the input is refused as a whole.
        std::optional<std::size_t> expected;
    };

    // Strings holding a zero byte are built with an explicit length, because the const char*
    // constructor would stop at it. A sequence broken by a zero byte is refused rather than cut
    // short.
    const Case cases[] = {
        { "empty", "", 0 },
        { "ASCII", "Gain", 4 },
        { "two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5", 9 },
        { "largest code point", "\xf4\x8f\xbf\xbf", 4 },
        { "ends at a zero byte, whatever follows", std::string ("ab\0\xff\xff", 5), 2 },
        { "zero byte first", std::string ("\0abc", 4), 0 },
        { "overlong two bytes", "\xc0\xaf", std::nullopt },
        { "overlong three bytes", "\xe0\x80\xaf", std::nullopt },
        { "overlong four bytes", "\xf0\x82\x82\xac", std::nullopt },
        { "surrogate", "\xed\xa0\x80", std::nullopt },
        { "past U+10FFFF", "\xf4\x90\x80\x80", std::nullopt },
        { "lone continuation byte", "a\x80", std::nullopt },
        { "invalid lead byte", "\xff", std::nullopt },
        { "bad continuation byte", "\xe2\x28\xa1", std::nullopt },
        { "sequence cut off by the end", "ab\xe2\x82", std::nullopt },
        { "sequence cut off by a zero byte", std::string ("\xe2\x82\0", 3), std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The full size is passed, so the function sees bytes after a zero byte too.
        EXPECT_EQ (zell::strictUtf8Length (c.bytes.data(), c.bytes.size()), c.expected);
    }
}
} // namespace
