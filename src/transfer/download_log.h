#pragma once
// The session log's record of a download's end: the document, the lines sent, how long it
// took and how it ended. A download of a part of the script (a resume, from the cursor, a
// selection) names its lines, and one that stopped early names the line to go on from.

#include "transfer/program_download.h"

#include <string>
#include <string_view>

namespace orvant {

std::string DownloadLogRecordOf(std::string_view document, const DownloadResult& result,
                                double seconds, DownloadRange range = {});

} // namespace orvant
