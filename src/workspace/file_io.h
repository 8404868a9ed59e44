#pragma once
// Whole-file reads and writes of the workbench, for the files the operator or the state file
// names: only regular files (or new ones, for writing) are touched, reads are bounded, and
// every refusal comes back as a text for the operator's box.

#include "files/regular_file.h"

#include <QString>

#include <string>
#include <string_view>

namespace orvant {

// File names are the system's bytes, which need not be UTF-8 (a Latin-1 "\xe9", say). A
// name read as bytes becomes a QString that gives back exactly those bytes: valid UTF-8
// is decoded, and every other byte b is kept as the lone surrogate U+DC00 + b.
QString PathFromBytes(std::string_view bytes);
std::string PathBytes(const QString& path);

// True when a directory entry of that name exists, of any kind (a dangling link too).
bool FileEntryExists(const QString& path);

// The file's bytes, or the reason it was not read (status other than Ok).
FileReadResult ReadWholeFile(const QString& path, std::uint64_t maxBytes = kMaxScriptFileBytes);

// The reason of a failed read, for the operator.
QString ReadProblemText(const FileReadResult& result, std::uint64_t maxBytes = kMaxScriptFileBytes);

// Replaces the file at `path` with `bytes`, or leaves the old text recoverable
// (ReplaceRegularFile; the backup of a file saved in place in a folder the user cannot write
// to goes to the recovery folder).
// Empty on success, otherwise the system's reason. A FIFO, device, directory or socket of
// that name is refused untouched.
QString WriteWholeFile(const QString& path, const std::string& bytes);

} // namespace orvant
