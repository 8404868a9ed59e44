#pragma once
// The session log's record of a download's end: the document, the lines sent, how long it
// took and how it ended.

#include <string>
#include <string_view>

namespace orvant {

struct DownloadResult;

std::string DownloadLogRecordOf(std::string_view document, const DownloadResult& result,
                                double seconds);

} // namespace orvant
