// Splitting a text into its lines.
#pragma once

#include <string>
#include <vector>

// The lines of a text: every line feed starts a new line, so a text always has
// at least one (perhaps empty) and one that ends in a line feed has an empty
// last line. A carriage return that ends a line is dropped.
inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}
