// The command line's history, hint and completion, and the history file's text.

#include "language/command_line_assist.h"
#include "language/session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvant {
namespace {

using Lines = std::vector<std::string>;

// Add drops the empty line and a line equal to the one just before it, so six inputs leave four
// lines. A K that repeats an earlier K that is not its direct neighbour is still kept.
TEST(CommandHistory, WalksNewestFirstAndKeepsConsecutiveDuplicatesOnce) {
    CommandHistory history;
    for (const char* line : {"V1500", "K", "K", "", "A10", "K"})
        history.Add(line);
    EXPECT_EQ(history.Lines(), (Lines{"V1500", "K", "A10", "K"}));

    // Older steps from the newest line down to the oldest and then returns nullopt. That failed
    // step leaves the position on V1500, so the first Newer gives the K above it, not V1500 again.
    EXPECT_EQ(history.Older(), "K");
    EXPECT_EQ(history.Older(), "A10");
    EXPECT_EQ(history.Older(), "K");
    EXPECT_EQ(history.Older(), "V1500");
    EXPECT_EQ(history.Older(), std::nullopt) << "the oldest line ends the walk upwards";
    EXPECT_EQ(history.Newer(), "K");
    EXPECT_EQ(history.Newer(), "A10");
    EXPECT_EQ(history.Newer(), "K");
    // A nullopt from Newer means the walk has gone past the newest line, and Walking then reports
    // false.
    EXPECT_EQ(history.Newer(), std::nullopt) << "past the newest: the line being typed";
    EXPECT_FALSE(history.Walking());

    // A new line ends a walk: Up starts from the newest again.
    history.Older();
    history.Older();
    // Add ends the walk that had reached A10, so the next Older starts from the newest line again
    // and returns the H just added.
    history.Add("H");
    EXPECT_EQ(history.Older(), "H");
}

// After 1005 adds only kCommandHistoryLimit lines stay, and the oldest are dropped first, so W1 to
// W5 are gone and W6 is at the front.
TEST(CommandHistory, KeepsTheNewestThousandLines) {
    CommandHistory history;
    for (int i = 0; i < 1005; ++i)
        history.Add("W" + std::to_string(i + 1));
    ASSERT_EQ(history.Lines().size(), kCommandHistoryLimit);
    EXPECT_EQ(history.Lines().front(), "W6");
    EXPECT_EQ(history.Lines().back(), "W1005");

    Lines fromFile;
    for (int i = 0; i < 1200; ++i)
        fromFile.push_back("S" + std::to_string(i + 16));
    // Assign replaces the W lines entirely and trims in the same way. Of S16 to S1215, the first
    // 200 are dropped, leaving S216 at the front.
    history.Assign(fromFile);
    ASSERT_EQ(history.Lines().size(), kCommandHistoryLimit);
    EXPECT_EQ(history.Lines().front(), "S216");
}

// The second argument of SearchBackward is exclusive: the search looks only at lines below that
// index and matches in either case. From 4 it finds "V2000 ; fast" at 2, from 2 it finds "v1500"
// at 0, and from 0 nothing is left.
TEST(CommandHistory, SearchesBackwardsForAFragmentInEitherCase) {
    CommandHistory history;
    history.Assign({"v1500", "K", "V2000 ; fast", "A10"});
    const std::size_t all = history.Lines().size();
    EXPECT_EQ(history.SearchBackward("v", all), 2u);
    EXPECT_EQ(history.SearchBackward("v", 2), 0u) << "the search goes on below the last find";
    EXPECT_EQ(history.SearchBackward("v", 0), std::nullopt);
    EXPECT_EQ(history.SearchBackward("FAST", all), 2u);
    EXPECT_EQ(history.SearchBackward("Q", all), std::nullopt);
    // An empty fragment matches any line, so the nearest line below the start, index 3, is
    // returned.
    EXPECT_EQ(history.SearchBackward("", all), 3u) << "no fragment: the newest line";
}

TEST(CommandHistoryFile, TextRoundTripsAndHostileContentIsRefused) {
    // Every line is followed by a newline, the last one included.
    EXPECT_EQ(CommandHistoryText({"V1500", "K"}), "V1500\nK\n");

    struct Case {
        const char* name;
        std::string text;
        std::optional<Lines> lines;
        const char* problem; // part of the reason when refused
    };
    // Accepted texts give an empty problem, and find("") returns 0, so the check on problem passes
    // for them. A refused text gives nullopt for the whole file, even when only a later line is
    // bad.
    const Case cases[] = {
        {"as written", "V1500\nK\n", Lines{"V1500", "K"}, ""},
        {"carriage returns and blank lines", "V1500\r\n\r\nK", Lines{"V1500", "K"}, ""},
        {"empty file", "", Lines{}, ""},
        {"a NUL byte",
         std::string("V15\0"
                     "00\n",
                     7),
         std::nullopt, "line 1 holds the control byte 0"},
        {"binary on a later line", "K\n\x01\x02\x03\n", std::nullopt, "line 2"},
        {"a line far too long", "K\n" + std::string(5000, 'V'), std::nullopt, "longer than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        const auto lines = ParseCommandHistory(c.text, &problem);
        EXPECT_EQ(lines, c.lines);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

// A default session with only the model code set, so the hint ranges follow the model alone.
Session WithModel(std::uint8_t code) {
    Session session;
    session.ModelCode() = code;
    return session;
}

// The hint upper-cases the command letter and skips leading blanks. Its range depends on the model
// code, for example a velocity top of 20000 at code 4 but 40000 at code 9 and at code 0.
TEST(CommandLineHint, SaysMeaningAndRangeForTheIdentifiedModel) {
    // S of 20 narrows acceleration to 1 to 116, and M of 4 makes F accept only multiples of 16.
    Session slowStart = WithModel(4);
    slowStart.CurrentRecord().S = 20;
    Session quarterSteps = WithModel(9);
    quarterSteps.CurrentRecord().M = 4;
    struct Case {
        const char* name;
        std::string typed;
        Session session;
        std::string hint;
    };
    const Case cases[] = {
        {"velocity on a K2207E2", "v1500", WithModel(4), "V velocity, 16 to 20000 (K2207E2)"},
        {"velocity on a K2207E4", "v", WithModel(9), "V velocity, 16 to 40000 (K2207E4)"},
        {"before identification", " V 1", WithModel(0),
         "V velocity, 16 to 40000 (before identification)"},
        {"labels on a K2207A", "J", WithModel(1), "J jump to a label, 1 to 15 (K2207A)"},
        {"labels on a K2207B", "J", WithModel(2), "J jump to a label, 1 to 80 (K2207B)"},
        {"acceleration within the band of S", "A", slowStart,
         "A acceleration, 1 to 116 with S20 (K2207E2)"},
        {"position with the user step", "F", quarterSteps,
         "F forward by a distance, 1 to 16000000, a multiple of 16 (K2207E4)"},
        {"a command without argument", "k", WithModel(4),
         "K kill: stop at once, no argument (K2207E2)"},
        {"not a command", "Y1", WithModel(4), "\"Y\" is not a command"},
        {"empty", "", WithModel(4), ""},
        {"comment only", "  ; note", WithModel(4), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandLineHint(c.typed, c.session), c.hint);
    }
}

// Command words come first, then history lines that begin with the text in either case, newest
// first. So "v" gives V, then v2000 at index 2 ahead of V1500 at index 0.
TEST(CommandLineCompletion, OffersCommandWordsAndSentLinesThatBeginWithTheText) {
    CommandHistory history;
    history.Assign({"V1500", "G+", "v2000"});

    EXPECT_EQ(CommandLineCompletions("g", history), (Lines{"G", "G+", "G-"}));
    EXPECT_EQ(CommandLineCompletions("v", history), (Lines{"V", "v2000", "V1500"}));
    EXPECT_EQ(CommandLineCompletions("V1", history), (Lines{"V1500"}));
    EXPECT_TRUE(CommandLineCompletions("Y", history).empty());
    EXPECT_EQ(CommandLineCompletions("", history).front(), "!") << "every command, in order";

    // CompletedCommandLine extends the text to the longest beginning that all completions share.
    // For "g" the words G, G+ and G- share only "G", written upper-case as the completions are,
    // and with no completions the text comes back unchanged.
    EXPECT_EQ(CompletedCommandLine("v1", CommandLineCompletions("v1", history)), "V1500");
    EXPECT_EQ(CompletedCommandLine("g", CommandLineCompletions("g", history)), "G")
        << "the shared beginning, in the completions' case";
    EXPECT_EQ(CompletedCommandLine("G", CommandLineCompletions("G", history)), "G");
    EXPECT_EQ(CompletedCommandLine("Y", {}), "Y");
}

TEST(CommandLineRefusal, IsShowCommandErrorsMessageOnOneLine) {
    // Each error code number maps to the checker's one-line message.
    EXPECT_EQ(CommandLineRefusal(1), "Number Out Of Range");
    EXPECT_EQ(CommandLineRefusal(3), "Command unknown");
    EXPECT_EQ(CommandLineRefusal(6), "Entered Number is not integer multiply of user step !");
}

} // namespace
} // namespace orvant
