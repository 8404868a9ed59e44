#include "workspace/file_io.h"

#include <QFile>

namespace orvant {

FileReadResult ReadWholeFile(const QString& path, std::uint64_t maxBytes) {
    return ReadRegularFile(QFile::encodeName(path).toStdString(), maxBytes);
}

QString ReadProblemText(const FileReadResult& result, std::uint64_t maxBytes) {
    return QString::fromLocal8Bit(FileReadProblem(result, maxBytes));
}

QString WriteWholeFile(const QString& path, const std::string& bytes) {
    return QString::fromLocal8Bit(ReplaceRegularFile(QFile::encodeName(path).toStdString(), bytes));
}

} // namespace orvant
