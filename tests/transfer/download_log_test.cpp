/*
 * Checks the one-line log text DownloadLogRecordOf builds from a download's result, its seconds
 * and its line range. A helper fills a DownloadResult, and a table pairs each result and range
 * with the exact text expected.
 */
#include "transfer/download_log.h"

#include <gtest/gtest.h>

namespace orvant {
namespace {

// Only a WriteFailed result gets a failed line, taken from stopLine, and a reason, so the record
// can name both where the write failed and where to go on.
DownloadResult Result(DownloadResult::End end, std::size_t sent, std::size_t stopLine = 0,
                      bool insideLine = false) {
    DownloadResult result;
    result.end = end;
    result.linesSent = sent;
    result.stopLine = stopLine;
    result.insideLine = insideLine;
    if (end == DownloadResult::WriteFailed) {
        result.failedLine = stopLine;
        result.failReason = "the device took no bytes";
    }
    return result;
}

// The record names the part of the script a download sent and, when it stopped, the line
// to go on from, so that a session's log tells a resume from a whole download.
TEST(DownloadLogRecord, NamesThePartSentAndWhereItStopped) {
    const struct {
        const char* name;
        DownloadResult result;
        DownloadRange range;
        const char* expected;
    } cases[] = {
        {"whole, completed",
         Result(DownloadResult::Completed, 5),
         {},
         "download: a.TSF, 5 lines sent, 1.500 s, completed"},
        {"whole, cancelled",
         Result(DownloadResult::Cancelled, 29, 30),
         {},
         "download: a.TSF, 29 lines sent, 1.500 s, cancelled, stopped before line 30"},
        {"resumed, completed",
         Result(DownloadResult::Completed, 71),
         {30},
         "download: a.TSF from line 30, 71 lines sent, 1.500 s, completed"},
        {"selection, no bytes taken",
         Result(DownloadResult::WriteFailed, 1, 4),
         {3, 6},
         "download: a.TSF lines 3-6, 1 line sent, 1.500 s, write failed at line 4: the device "
         "took no bytes, stopped before line 4"},
        {"a part of a line taken",
         Result(DownloadResult::WriteFailed, 0, 7, true),
         {},
         "download: a.TSF, 0 lines sent, 1.500 s, write failed at line 7: the device took no "
         "bytes, stopped inside line 7"},
    };
    // The 1.5 seconds read "1.500 s" in every case, and one line sent reads "1 line sent".
    for (const auto& c : cases)
        EXPECT_EQ(DownloadLogRecordOf("a.TSF", c.result, 1.5, c.range), c.expected) << c.name;
}

} // namespace
} // namespace orvant
