#pragma once
// The content of a recovery file: the name of a document with unsaved changes and its text,
// kept so that a workbench that ended without saving them can offer them at its next start.
// A recovery file is read as hostile input: anything but an exact record is refused.

#include <optional>
#include <string>

namespace orvant {

struct RecoveryRecord {
    std::string name; // the document's file name as the file system spells it, or "Untitled"
    std::string text; // the document's text as a Save would write it
};

std::string EncodeRecoveryRecord(const RecoveryRecord& record);

struct RecoveryRecordRead {
    std::optional<RecoveryRecord> record;
    std::string problem; // why it was refused, when `record` is empty
};

RecoveryRecordRead DecodeRecoveryRecord(const std::string& bytes);

} // namespace orvant
