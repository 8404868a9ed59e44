// A recovery file is hostile input: only an exact record is taken.

#include "language/recovery_record.h"

#include <gtest/gtest.h>

namespace orvant {
namespace {

// Each record must come back byte for byte. The third name holds a line end and non-UTF-8 bytes.
// The third text holds a NUL and a line that looks like a name field; the length argument 12 keeps
// the NUL in the string. A decoder that split fields on line ends would misread both.
TEST(RecoveryRecordTest, ARecordComesBackAsItWasKept) {
    const RecoveryRecord cases[] = {
        {"/home/op/a.TSF", "S200\r\nV1000\r\n"},
        {"Untitled", ""},
        {"/tmp/\xe9t\xe9\n.TSF", std::string("A\0B\nname 3\n", 12)},
    };
    for (const RecoveryRecord& c : cases) {
        SCOPED_TRACE(c.name);
        const RecoveryRecordRead read = DecodeRecoveryRecord(EncodeRecoveryRecord(c));
        ASSERT_TRUE(read.record) << read.problem;
        EXPECT_EQ(read.record->name, c.name);
        EXPECT_EQ(read.record->text, c.text);
    }
}

// A record is a header line, then "name <length>" with that many bytes, then a text field of the
// same form. Decoding gives no record and names the first problem it finds. A length too big for
// any number counts as damage, a 5000-byte name is refused as longer than a path, and bytes after
// one complete record are refused.
TEST(RecoveryRecordTest, AnythingButAnExactRecordIsRefusedWithItsReason) {
    const std::string good = EncodeRecoveryRecord({"/a.TSF", "S200\r\n"});
    const struct {
        const char* name;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"empty", "", "it is not a recovery file"},
        {"another file", "S200\r\nV1000\r\n", "it is not a recovery file"},
        {"cut in the text", good.substr(0, good.size() - 2), "the text is cut short or too long"},
        {"cut in the header", good.substr(0, 10), "it is not a recovery file"},
        {"trailing bytes", good + "x", "it holds more than one record"},
        {"length not a number", "ORVANT RECOVERY 1\nname x\n", "the length of the name is damaged"},
        {"length beyond any number", "ORVANT RECOVERY 1\nname 99999999999999999999999\n/a",
         "the length of the name is damaged"},
        {"name longer than a path", "ORVANT RECOVERY 1\nname 5000\n" + std::string(5000, 'a'),
         "the name is cut short or too long"},
        {"empty name", "ORVANT RECOVERY 1\nname 0\n\ntext 0\n", "the name is not a file name"},
        {"no text", "ORVANT RECOVERY 1\nname 2\n/a\n", "the text field is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RecoveryRecordRead read = DecodeRecoveryRecord(c.bytes);
        EXPECT_FALSE(read.record);
        EXPECT_EQ(read.problem, c.problem);
    }
}

} // namespace
} // namespace orvant
