#pragma once
// The records that a download leaves in the session log.

#include <cstddef>
#include <string>
#include <string_view>

namespace orvant {

// "download: Untitled1, 12 lines sent, 3.456 s, completed"; the end is "completed",
// "cancelled", "port not ready" or "write failed at line N: reason".
std::string DownloadLogRecord(std::string_view document, std::size_t linesSent, double seconds,
                              std::string_view end);

} // namespace orvant
