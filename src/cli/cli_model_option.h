#pragma once
// The --model option of the commands that check scripts offline: a controller model code of
// 0 to 10, in one or two decimal digits.

#include <cstdint>
#include <cstring>

namespace orvant::cli {

inline bool ParseModelOption(const char* text, std::uint8_t& model) {
    if (text == nullptr || *text == '\0' || std::strlen(text) > 2)
        return false;
    int value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + (*p - '0');
    }
    if (value > 10)
        return false;
    model = static_cast<std::uint8_t>(value);
    return true;
}

} // namespace orvant::cli
