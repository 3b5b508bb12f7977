// The log's time line, "Time: Monday, December 14, 2026 05:10:39 AM \n", checked without std::regex
// (whose header costs every test file that includes it seconds of compiling and warns at -O1 and up).
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace logtest
{
// True when `line` is one whole time line, its final "\n" included.
inline bool IsTimeLine(const std::string& line)
{
    static const char* const WEEKDAYS[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* const MONTHS[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    const std::string prefix = "Time: ";
    if (line.compare(0, prefix.size(), prefix) != 0)
        return false;
    size_t pos = prefix.size();
    const size_t comma = line.find(", ", pos);
    if (comma == std::string::npos ||
        std::none_of(std::begin(WEEKDAYS), std::end(WEEKDAYS), [&](const char* d) { return line.substr(pos, comma - pos) == d; }))
        return false;
    pos = comma + 2;
    const size_t blank = line.find(' ', pos);
    if (blank == std::string::npos ||
        std::none_of(std::begin(MONTHS), std::end(MONTHS), [&](const char* m) { return line.substr(pos, blank - pos) == m; }))
        return false;
    // The rest has a fixed shape: digits where the shape has '9'.
    const std::string shape = "99, 9999 99:99:99 ";
    std::string rest = line.substr(blank + 1);
    if (rest.size() != shape.size() + 4)
        return false;
    for (size_t i = 0; i < shape.size(); ++i)
    {
        const bool digit = std::isdigit(static_cast<unsigned char>(rest[i])) != 0;
        if (shape[i] == '9' ? !digit : rest[i] != shape[i])
            return false;
    }
    const std::string end = rest.substr(shape.size());
    return end == "AM \n" || end == "PM \n";
}
} // namespace logtest
