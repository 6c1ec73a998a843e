// Splitting a text into lines, as the message box and the pointer reader do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_lines.h"

namespace {

TEST(SplitLines, EveryLineFeedStartsALineAndCarriageReturnsAtLineEndsGo)
{
    using Lines = std::vector<std::string>;
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {""}},
        {"one", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\n", {"one", ""}},
        {"\n\n", {"", "", ""}},
        {"one\r\ntwo\r", {"one", "two"}},
        {"a\rb\n", {"a\rb", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << '"' << c.text << '"';
}

}  // namespace
