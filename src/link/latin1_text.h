#pragma once
// Single-byte text of the core (script lines, messages, readback texts) as a QString: each
// byte is the character of the same code (Latin-1), so no byte is lost or changed.

#include <QString>

#include <string_view>

namespace orvant {

inline QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace orvant
