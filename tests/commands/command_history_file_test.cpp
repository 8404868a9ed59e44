// The command line's history file: kept across runs, capped, and a damaged or hostile file
// reported and left as it is.

#include "commands/command_history_file.h"
#include "support/hang_guard.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace orvant::test {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Returns the whole file, or an empty array when it cannot be opened, so a missing or unreadable
// file compares as no bytes.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(CommandHistoryFile, KeepsTheLinesSentAcrossRunsWithinTheCap) {
    QTemporaryDir dir;
    // The orvant directory does not exist yet, so a passing test shows that writing creates the
    // missing parent directory.
    const QString path = dir.filePath("orvant/command-history");
    {
        // Scoped so that first is gone before the file is read back below; the bytes then show
        // only what its Adds left on disk.
        CommandHistoryFile first(path);
        EXPECT_TRUE(first.ReadProblem().empty()) << "a missing file is an empty history";
        EXPECT_EQ(first.Add("v1500"), "");
        // The same line right after itself is stored once, as the expected file content shows.
        EXPECT_EQ(first.Add("v1500"), "");
        EXPECT_EQ(first.Add("K"), "");
    }
    // One line per entry, oldest first, each ending in a newline.
    EXPECT_EQ(ReadBytes(path), "v1500\nK\n");
    CommandHistoryFile second(path);
    EXPECT_EQ(second.History().Lines(), (Lines{"v1500", "K"}));

    // A file of more lines than the cap (another version's) gives its newest ones.
    {
        // Overwrites the file with 1009 lines, W1 to W1009, more than the cap holds.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 1009; ++i)
            f.write("W" + QByteArray::number(i + 1) + "\n");
    }
    CommandHistoryFile longer(path);
    ASSERT_EQ(longer.Add("W1010"), "");
    CommandHistoryFile third(path);
    // The 1009 lines plus W1010 make 1010; with W11 first and W1010 last, the ten oldest, W1 to
    // W10, are the ones dropped, which fits a cap of 1000.
    ASSERT_EQ(third.History().Lines().size(), kCommandHistoryLimit);
    EXPECT_EQ(third.History().Lines().front(), "W11");
    EXPECT_EQ(third.History().Lines().back(), "W1010");
}

TEST(CommandHistoryFile, ADamagedOrHostileFileIsReportedAndNeverWrittenOver) {
    QTemporaryDir dir;
    // make builds the hostile entry at the given path; reason is a piece of text that ReadProblem
    // must contain.
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"FIFO",
         [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         "it is a FIFO, not a regular file"},
        {"directory", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); },
         "it is a directory, not a regular file"},
        {"huge",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // One byte past kMaxCommandHistoryFileBytes, the smallest size the cap must refuse.
             ASSERT_TRUE(f.resize(static_cast<qint64>(kMaxCommandHistoryFileBytes) + 1));
         },
         "more than"},
        {"binary",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The explicit length of 15 keeps the two trailing zero bytes, and the literal is
             // split so that the E is not read as one more hex digit of the \x7f escape.
             f.write(QByteArray("V1500\n\x7f"
                                "ELF\x02\x01\x01\x00\x00",
                                15));
         },
         "holds the control byte 127"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own directory, so one case's file never meets the next.
        const QString path = dir.filePath(QString("%1/command-history").arg(c.name));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        c.make(path);
        const QFileInfo before(path);
        // Only a regular file is read: opening a FIFO with no writer would block, and a directory
        // has no content.
        const QByteArray bytes = before.isFile() ? ReadBytes(path) : QByteArray();
        HangGuard guard(std::string("reading a ") + c.name + " history", 30s);
        // Construction reads the file, and it is this step that runs inside the scope of the
        // 30-second guard above.
        CommandHistoryFile history(path);
        EXPECT_NE(history.ReadProblem().find(c.reason), std::string::npos) << history.ReadProblem();
        // Every case must also say that the file is left untouched.
        EXPECT_NE(history.ReadProblem().find("it is left as it is"), std::string::npos);
        EXPECT_TRUE(history.History().Lines().empty());

        // The run goes on with a history of its own; the file stays as it was.
        EXPECT_EQ(history.Add("K"), "");
        // The history lives in memory for the rest of the run even though nothing was loaded from
        // disk.
        EXPECT_EQ(history.History().Lines(), Lines{"K"});
        const QFileInfo after(path);
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.size(), before.size());
        // Bytes are compared only for small regular files; the huge file is checked by kind and
        // size alone, and so are the FIFO and the directory.
        if (before.isFile() && before.size() < 1000) {
            EXPECT_EQ(ReadBytes(path), bytes);
        }
    }
}

} // namespace
} // namespace orvant::test
