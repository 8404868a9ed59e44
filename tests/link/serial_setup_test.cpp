/*
 * Drives the serial setup against a simulated controller and checks what the operator and the
 * three status panels see. Identification sends a link check beginning with "^", then U20, whose
 * answer byte sets the model, then U15. The tests vary the simulator's answer at each step and
 * check ModelCode, MemoryBits, the panel texts, the events and the commands logged. Other tests
 * cover opening the port from stored indices, a port that cannot open, reopening after a
 * controller search, and SerialInit's reset-then-identify run with the menus disabled.
 */
#include "link_fixture.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace orvant::test {
namespace {

// These texts are compared character for character with what the setup reports, so they must
// change together with the messages it emits.
const QString kSuccess = "Message: Succesful connection";
const QString kNoAnswerFromMcu =
    "Message: Serial Setup Failed - no answer from MCU\rPlease check communication cable "
    "connection and Baud rate setting";
const QString kWrongAnswer =
    "Message: Serial Setup Failed - wrong answer from MCU\rPlease check Baud rate setting and "
    "communiocation cable connection";
// Panel 2 summary expected once the link is open, with its double and trailing spaces exactly as
// the summary writes them.
const QString kLinkDefaults = "X=All;  M=4;  Q=1;  S=200;  V=1000;  A=64;  R=200;  ";

// One row per possible U20 answer byte.
struct ModelCase {
    std::uint8_t answer;
    int code;          // expected ModelCode (the previous one, 7, when unknown)
    int memoryBits;    // expected MemoryBits (the previous one, 2000, when unknown)
    const char* panel; // panel 0 text
};

class IdentifyModel : public SimLinkTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(IdentifyModel, AnswerToU20SetsModelMemoryAndPanel) {
    const ModelCase c = GetParam();
    sim.SetModelByte(c.answer);
    // Seeding 7 and 2000 first shows that an unknown answer keeps the previous values instead of
    // clearing them, while a known answer overwrites them.
    bench->session.ModelCode() = 7; // e.g. restored from the state file
    bench->session.MemoryBits = 2000;
    OpenLink();
    bench->setup.IdentifyController(false, 0);
    EXPECT_EQ(bench->session.ModelCode(), c.code);
    EXPECT_EQ(bench->session.MemoryBits, c.memoryBits);
    EXPECT_EQ(bench->setup.ModelText(), c.panel);
    EXPECT_EQ(bench->panels[0].last(), c.panel);
    EXPECT_EQ(bench->panels[2].last(), kLinkDefaults);
    EXPECT_EQ(bench->op.events, QStringList({"Sound: Default", kSuccess}));
    const auto commands = SimCommands();
    // Exactly three commands, in order: the link check, U20 and U15.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].substr(0, 1), "^");
    EXPECT_EQ(commands[1], "U20");
    EXPECT_EQ(commands[2], "U15");
}

// Upper- and lower-case letters give different codes: 'A', 'B', 'E' and 'F' give 1 to 4, their
// lower-case forms give 5 to 8, and 'H' and 'h' give 9 and 10. 'Z', 'X' and 0x00 keep the seeded 7
// and 2000 and show "unknown".
INSTANTIATE_TEST_SUITE_P(
    EveryAnswer, IdentifyModel,
    ::testing::Values(ModelCase{'A', 1, 864, "  Type of MCU : K2207A, 864 bits"},
                      ModelCase{'B', 2, 2032, "  Type of MCU : K2207B, 2032 bits"},
                      ModelCase{'E', 3, 2000, "  Type of MCU : K2207E1, 2000 bits"},
                      ModelCase{'F', 4, 4000, "  Type of MCU : K2207E2, 4000 bits"},
                      ModelCase{'a', 5, 864, "  Type of MCU : K2207A-2x, 864 bits"},
                      ModelCase{'b', 6, 2032, "  Type of MCU : K2207B-2x, 2032 bits"},
                      ModelCase{'e', 7, 2000, "  Type of MCU : K2207E1-2x, 2000 bits"},
                      ModelCase{'f', 8, 4000, "  Type of MCU : K2207E2-2x, 4000 bits"},
                      ModelCase{'H', 9, 8000, "  Type of MCU : K2207E4 8000 bits"},
                      ModelCase{'h', 10, 8000, "  Type of MCU : K2207E4-2x, 8000 bits"},
                      ModelCase{'Z', 7, 2000, "  Type of MCU : unknown"},
                      ModelCase{'X', 7, 2000, "  Type of MCU : unknown"},
                      ModelCase{0x00, 7, 2000, "  Type of MCU : unknown"}),
    [](const ::testing::TestParamInfo<ModelCase>& info) {
        // The byte is promoted to int, so the name holds its number ('A' becomes Answer65, 0x00
        // becomes Answer0), because parameter names may only hold letters, digits and underscores.
        return "Answer" + std::to_string(info.param.answer);
    });

TEST_F(SimLinkTest, IdentifiedModelSetsTheSendGapFromThenOn) {
    sim.SetModelByte('h');
    OpenLink();
    bench->setup.IdentifyController(false, 0);
    ASSERT_EQ(bench->session.ModelCode(), 10);
    // U15 went out with the 1.0 s gap of the model just identified. U20 was written only
    // after the answer to the link check came back, so after the link check arrived.
    const auto log = sim.Log();
    ASSERT_EQ(log.size(), 3u);
    // Log times are in microseconds, so 1000000 is the 1.0 s gap, measured from the link check
    // (log[0]) to U15 (log[2]).
    EXPECT_GE(log[2].micros - log[0].micros, 1000000);
}

// With no answer, the port stays open and ready, ModelCode keeps 2 and nothing follows the check.
// PublishPanels is called so the panels show the state after the failure.
TEST_F(SimLinkTest, NoAnswerToTheLinkCheck) {
    sim.SetSilent(true);
    bench->session.ModelCode() = 2;
    OpenLink();
    bench->setup.IdentifyController(false, 0);
    bench->setup.PublishPanels();
    EXPECT_EQ(bench->op.events, QStringList({kNoAnswerFromMcu}));
    EXPECT_TRUE(bench->port.IsOpen());
    EXPECT_TRUE(bench->link.PortReady());
    EXPECT_EQ(bench->session.ModelCode(), 2);
    EXPECT_EQ(bench->panels[0].last(), "  Type of MCU : unknown");
    EXPECT_EQ(bench->panels[1].last(), "Serial: COM1, 4800 Bd");
    EXPECT_EQ(SimCommands().size(), 1u); // nothing after the link check
}

// A wrong answer gives its own message, and ModelCode stays at its default of 0.
TEST_F(SimLinkTest, WrongAnswerToTheLinkCheck) {
    sim.SetWrongLink(true);
    OpenLink();
    bench->setup.IdentifyController(false, 0);
    EXPECT_EQ(bench->op.events, QStringList({kWrongAnswer}));
    EXPECT_TRUE(bench->link.PortReady());
    EXPECT_EQ(bench->session.ModelCode(), 0);
    EXPECT_EQ(SimCommands().size(), 1u);
}

// Bytes ahead of the expected answer, including 0 and 255, are skipped rather than taken as a
// wrong answer.
TEST_F(SimLinkTest, ExpectedByteAfterOtherBytesIsAccepted) {
    sim.SetBytesBeforeLinkAnswer({200, 0, 255, 131});
    sim.SetModelByte('F');
    OpenLink();
    bench->setup.IdentifyController(false, 0);
    EXPECT_EQ(bench->op.events, QStringList({"Sound: Default", kSuccess}));
    EXPECT_EQ(bench->session.ModelCode(), 4);
}

TEST_F(SimLinkTest, BytesAfterTheLinkAnswerAreTakenFirstAsTheModelAnswer) {
    // The ring is not cleared before U20: what followed the link check answer comes first.
    sim.SetBytesAfterLinkAnswer({'H'});
    sim.SetModelByte('B');
    OpenLink();
    bench->setup.IdentifyController(false, 0);
    // Code 9 comes from the leftover 'H', although the simulator answers U20 with 'B'.
    EXPECT_EQ(bench->session.ModelCode(), 9);
    EXPECT_EQ(bench->panels[0].last(), "  Type of MCU : K2207E4 8000 bits");
    EXPECT_EQ(bench->op.events, QStringList({"Sound: Default", kSuccess}));
}

// A seed of the check numbers whose first draw is `n`.
std::uint32_t SeedDrawing(int n) {
    for (std::uint32_t seed = 0;; ++seed)
        if (CheckNumbers(seed).Draw() == n)
            return seed;
}

// Each round seeds the number generator so that the link check carries n. A success shows the
// simulator answered with the byte expected for that number.
TEST_F(SimLinkTest, ChosenCheckNumbersExpectTheirTableBytes) {
    for (int n : {1, 37, 64, 100, 127}) {
        bench->stack.Numbers().Seed(SeedDrawing(n));
        OpenLink();
        bench->setup.IdentifyController(false, 0);
        EXPECT_EQ(bench->op.events, QStringList({"Sound: Default", kSuccess})) << n;
        std::string check = "^"; // appended: g++ 12 -O3 warns falsely on "^" + temporary
        check += std::to_string(n);
        // Counting from the end picks this round's link check, three commands before the last.
        EXPECT_EQ(SimCommands().end()[-3], check);
    }
}

// Silencing one register plays CriticalStop and shows "No Answer", yet identification goes on to
// success and U15 is still the last command. A silent U20 leaves code 0, while a silent U15 still
// gets code 2 from the unchanged U20 answer.
TEST_F(SimLinkTest, NoAnswerToU20OrU15BeepsAndContinues) {
    struct Case {
        int silentRegister;
        QStringList events;
        int code;
    };
    const Case cases[] = {
        {20, {"Sound: CriticalStop", "Message: No Answer", "Sound: Default", kSuccess}, 0},
        {15, {"Sound: CriticalStop", "Message: No Answer", "Sound: Default", kSuccess}, 2},
    };
    for (const auto& c : cases) {
        // Both register answers and ModelCode are reset each round, so the previous row's silence
        // does not carry over.
        bench->session.ModelCode() = 0;
        sim.ClearRegisterAnswer(15);
        sim.ClearRegisterAnswer(20);
        sim.SetRegisterAnswer(c.silentRegister, std::nullopt);
        OpenLink();
        bench->setup.IdentifyController(false, 0);
        EXPECT_EQ(bench->op.events, c.events) << "U" << c.silentRegister;
        EXPECT_EQ(bench->session.ModelCode(), c.code) << "U" << c.silentRegister;
        EXPECT_EQ(SimCommands().back(), "U15");
    }
}

TEST_F(SimLinkTest, ModeBit3DecidesTheMicrosteps) {
    struct Case {
        std::uint8_t mode;
        int microsteps;
    };
    // Only bit 3 (0x08) counts: 0xF7, which has every bit but 3, gives 4, and 0x08 alone gives 16.
    const Case cases[] = {{0x00, 4}, {0xF7, 4}, {0x08, 16}, {0xFF, 16}};
    for (const auto& c : cases) {
        sim.SetModeByte(c.mode);
        OpenLink();
        // Setting M to 16 beforehand shows that a result of 4 overwrites it in every record.
        bench->session.SetAddressValue(AddressField::M, 16);
        bench->setup.IdentifyController(false, 0);
        for (const auto& r : bench->session.Records)
            EXPECT_EQ(r.M, c.microsteps) << "mode " << int(c.mode);
    }
}

// With reset requested, "\\" goes out first and the next command waits at least the 0.3 s given,
// which makes four commands in all.
TEST_F(SimLinkTest, ResetGoesFirstAndIsWaitedOut) {
    OpenLink();
    const auto start = sim::K2207Simulator::MonotonicMicros();
    bench->setup.IdentifyController(true, 0.3);
    const auto log = sim.Log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].text, "\\");
    EXPECT_GE(log[1].micros - start, 300000);
    EXPECT_EQ(bench->op.events, QStringList({"Sound: Default", kSuccess}));
}

// Opening resets the address settings: CurrentAddress becomes 16, and record 3's V returns to
// 1000, the V shown in kLinkDefaults. It beeps once and gives panel 1 exactly one entry.
TEST_F(SimLinkTest, OpenPortResetsTheAddressSettingsAndPublishesTheLinkText) {
    bench->session.Link.BaudIndex = 2;
    bench->session.Link.FastIndexer = 1;
    bench->session.CurrentAddress = 3;
    bench->session.Records[3].V = 5000;
    ASSERT_TRUE(bench->setup.OpenPort());
    EXPECT_EQ(bench->port.ComPortSpeed(), br4800);
    EXPECT_EQ(bench->port.ComPortDataBits(), db8BITS);
    EXPECT_EQ(bench->port.ComPortParity(), ptNONE);
    EXPECT_EQ(bench->panels[1], QStringList({"Serial: COM1, 4800 Bd"}));
    EXPECT_EQ(bench->session.CurrentAddress, 16);
    EXPECT_EQ(bench->session.Records[3].V, 1000);
    EXPECT_TRUE(bench->link.PortReady());
    EXPECT_EQ(bench->beeps, 1);
    bench->setup.ShowSettingsSummary();
    EXPECT_EQ(bench->panels[2].last(), kLinkDefaults);
}

// Out-of-range indices are both used as the defaults and written back as 3 and 0.
TEST_F(SimLinkTest, DamagedIndicesOpenWithTheDefaults) {
    bench->session.Link.BaudIndex = 9;
    bench->session.Link.ChannelIndex = 200;
    ASSERT_TRUE(bench->setup.OpenPort());
    EXPECT_EQ(bench->port.ComPort(), pnCOM1);
    EXPECT_EQ(bench->setup.LinkText(), "Serial: COM1, 4800 Bd");
    EXPECT_EQ(bench->session.Link.BaudIndex, 3);
    EXPECT_EQ(bench->session.Link.ChannelIndex, 0);
}

// Channel 2 is mapped to a path that does not exist. PortReady is set beforehand to show that the
// failure clears it. The box names the channel and rate, and the system error is its detail.
TEST(SerialSetup, PortThatCannotOpenLeavesTheLinkClosed) {
    const ScopedChannel com2(2, "/nonexistent/orvant-com2");
    SteadyClock clock;
    Workbench bench(clock);
    bench.session.Link.ChannelIndex = 1;
    bench.link.SetPortReady(true);
    EXPECT_FALSE(bench.setup.OpenPort());
    EXPECT_EQ(bench.op.boxes(), QStringList({"Message: COM port initiation not possible with this "
                                             "parameters:\r\rCOM2 4800 Bd"}));
    // The system's reason comes with the box as its detail.
    EXPECT_EQ(bench.op.details,
              QStringList({"No such file or directory: /nonexistent/orvant-com2"}));
    EXPECT_FALSE(bench.link.PortReady());
    EXPECT_FALSE(bench.port.IsOpen());
    bench.setup.PublishPanels();
    EXPECT_EQ(bench.panels[0].last(), "  Type of MCU : unknown");
    EXPECT_EQ(bench.panels[1].last(), "Serial: no init");
    EXPECT_EQ(bench.panels[2].last(), "X=?;  M=?;  Q=?;  S=?;  V=?;  A=?; R=?");
}

// The search closes the link's own port (it may probe that very device) and opens it again
// afterwards; where that fails, the operator is told and the status bar says so.
TEST_F(SimLinkTest, AfterASearchTheLinkIsBackOrReportedClosed) {
    struct Case {
        const char* name;
        bool vanish; // the device of COM1 is gone when the search ends
    };
    const Case cases[] = {{"the search probed the link's own device", false},
                          {"the device went away during the search", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenLink();
        ASSERT_EQ(bench->panels[1].last(), "Serial: COM1, 4800 Bd");
        // gone is filled on the first progress call, so COM1's device disappears mid-search and
        // the reopen at the end fails.
        std::optional<ScopedChannel> gone;
        SteadyClock findClock;
        ControllerFinder finder(findClock);
        finder.progress = [&](const FindProgress&) {
            if (c.vanish && !gone)
                gone.emplace(1, "/nonexistent/orvant-com1");
            return true;
        };
        // One candidate device, the simulator's own, is probed, and it is found in both cases.
        const auto found = bench->setup.RunFinder(finder, {{sim.SlavePath(), 0}}, true);
        EXPECT_EQ(found.size(), 1u);
        if (!c.vanish) {
            EXPECT_TRUE(bench->port.IsOpen());
            EXPECT_TRUE(bench->link.PortReady());
            EXPECT_EQ(bench->panels[1].last(), "Serial: COM1, 4800 Bd");
            EXPECT_TRUE(bench->op.boxes().isEmpty()) << bench->op.boxes().join("\n").toStdString();
            // The rest of the checks cover only the vanished case.
            continue;
        }
        EXPECT_FALSE(bench->port.IsOpen());
        EXPECT_FALSE(bench->link.PortReady());
        EXPECT_EQ(bench->setup.LinkText(), "Serial: no init");
        ASSERT_FALSE(bench->panels[2].isEmpty());
        EXPECT_EQ(bench->panels[1].last(), "Serial: no init");
        EXPECT_EQ(bench->panels[2].last(), "X=?;  M=?;  Q=?;  S=?;  V=?;  A=?; R=?");
        EXPECT_EQ(bench->op.boxes(),
                  QStringList({"Warning: After the search, the port of COM1 could not be opened "
                               "again:\rNo such file or directory: /nonexistent/orvant-com1\rThe "
                               "link is closed; open it in the Serial Setup Dialog."}));
    }
}

// Before any open, the model, link and summary show their unknown texts.
TEST(SerialSetup, InitialTexts) {
    SteadyClock clock;
    Workbench bench(clock);
    EXPECT_EQ(bench.setup.ModelText(), "  Type of MCU : unknown");
    EXPECT_EQ(bench.setup.LinkText(), "Serial: no init");
    bench.setup.ShowSettingsSummary();
    EXPECT_EQ(bench.panels[2], QStringList({"X=?;  M=?;  Q=?;  S=?;  V=?;  A=?; R=?"}));
}

TEST_F(SimLinkTest, SerialInitDisablesTheMenusMeanwhileAndResets) {
    // Each menu entry records how many commands had gone out, so the expected list proves the
    // menus were disabled before the first command and enabled after all four: reset, check, U20
    // and U15.
    bench->ui.menuNote = [this] { return QString(" after %1 commands").arg(SimCommands().size()); };
    sim.SetModelByte('b');
    const auto start = sim::K2207Simulator::MonotonicMicros();
    bench->setup.SerialInit();
    EXPECT_EQ(bench->ui.menus,
              QStringList({"disabled after 0 commands", "enabled after 4 commands"}));
    const auto log = sim.Log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].text, "\\");
    // SerialInit waits at least 2.2 s (2200000 µs) after the reset before its next command.
    EXPECT_GE(log[1].micros - start, 2200000);
    EXPECT_EQ(bench->session.ModelCode(), 6);
    EXPECT_EQ(bench->panels[0].last(), "  Type of MCU : K2207B-2x, 2032 bits");
    EXPECT_EQ(bench->panels[1].last(), "Serial: COM1, 4800 Bd");
    EXPECT_EQ(bench->panels[2].last(), kLinkDefaults);
}

// The controller vanishes during the reset wait: the link check's wait ends at once and the
// operator gets the box of a controller that did not answer.
TEST_F(SimLinkTest, AVanishedDeviceDuringTheResetWaitGivesTheNoAnswerBox) {
    OpenLink();
    // The stop fires only if the Qt event loop runs during the reset wait.
    QTimer::singleShot(100, [&] { sim.Stop(); });
    const double start = clock.now();
    bench->setup.IdentifyController(true, 0.5);
    // The bound is in the same units as the 0.5 reset wait: the run must end well before a full
    // link-check timeout adds to it.
    EXPECT_LT(clock.now() - start, 0.5 + 2.0);
    EXPECT_EQ(bench->op.events, QStringList{kNoAnswerFromMcu});
}

} // namespace
} // namespace orvant::test
