/*
 * Checks the controller simulator from several sides: how it parses a byte written as a character,
 * a decimal number or a hex number; how its position, variable and flag registers change under
 * commands sent over the workbench link; and how a simulator started by hand writes its log file
 * and removes its link when it stops. Each register case sends its commands, clears the receive
 * buffer, then reads one register with a U command and compares the single byte that comes back.
 */
#include "link_fixture.h"
#include "support/environment_channels.h"

#include <gtest/gtest.h>

#include <fstream>

namespace orvant::test {
namespace {

TEST(SimulatorBytes, ParseByteForms) {
    struct Case {
        const char* text;
        std::optional<std::uint8_t> value;
    };
    // A single digit such as "5" is read as the number 5, not as its character code; out-of-range,
    // negative, mixed and bad hex texts give no value.
    const Case cases[] = {{"B", 'B'},   {"h", 'h'},   {"66", 66},   {"0x42", 0x42},
                          {"0", 0},     {"255", 255}, {"256", {}},  {"", {}},
                          {"0xZZ", {}}, {"-1", {}},   {"12ab", {}}, {"5", 5}};
    for (const auto& c : cases)
        EXPECT_EQ(sim::K2207Simulator::ParseByte(c.text), c.value) << c.text;
}

// The simulator's own model, driven over the workbench link.
TEST_F(SimLinkTest, SimulatorKeepsPositionVariableAndFlags) {
    OpenLink();
    struct Case {
        std::vector<std::string> commands;
        int reg;
        int value;
    };
    // Worked cases: =1000, F500 and B200 leave 1300, whose low byte is in register 1; the variable
    // case gives (305 × 2 − 10) / 4 = 150; a reset with "\\" clears register 14 and register 1.
    const Case cases[] = {
        {{"=1000", "F500", "B200"}, 1, 1300 & 0xFF},
        {{"G70000"}, 2, (70000 >> 8) & 0xFF},
        {{"G70000"}, 3, 70000 >> 16},
        {{":300", "+5", "*2", "-10", "/4"}, 4, (((300 + 5) * 2 - 10) / 4) & 0xFF},
        {{"T80", "T87", "C80"}, 14, 0x80},
        {{"T41", "T40"}, 17, 0x03},
        {{"T63"}, 19, 0x80},
        {{"\\"}, 14, 0},
        {{"\\"}, 1, 0},
    };
    auto& ring = bench->link.ReceiveBuffer();
    for (const auto& c : cases) {
        for (const auto& command : c.commands)
            bench->link.SendCommand(command);
        // The buffer is cleared so that the byte read afterwards is the reply to the U command
        // alone.
        ring.Clear();
        std::string read = "U"; // appended: g++ 12 -O3 warns falsely on "U" + temporary
        read += std::to_string(c.reg);
        bench->link.SendCommand(read);
        ASSERT_TRUE(bench->link.WaitForReply(0.7)) << c.commands[0];
        EXPECT_EQ(ring.GetByte(), c.value) << c.commands[0] << " U" << c.reg;
    }
}

TEST(Simulator, LogFileAndLinkPath) {
    const std::string dir = ::testing::TempDir();
    // The process id keeps the paths apart when several test runs share the temporary directory.
    const std::string link = dir + "orvant-sim-link-" + std::to_string(::getpid());
    const std::string logFile = dir + "orvant-sim-log-" + std::to_string(::getpid());
    {
        sim::SimOptions options;
        options.linkPath = link;
        options.logFile = logFile;
        sim::K2207Simulator s(options);
        std::string error;
        ASSERT_TRUE(s.Start(&error)) << error;
        // For its lifetime the scoped channel ties channel 3 to the link path, so opening COM3
        // reaches this simulator.
        const ScopedChannel com3(3, link);
        TCommPortDriver port(kEnvironmentChannels);
        port.SetComPort(pnCOM3);
        ASSERT_TRUE(port.Open());
        // Two commands, each ended by a carriage return, make up the eight bytes.
        port.Send("K\rV1500\r", 8);
        ASSERT_TRUE(s.WaitForLogSize(2, 2.0));
        s.Stop();
        EXPECT_NE(::access(link.c_str(), F_OK), 0); // the link is gone with the simulator
    }
    std::ifstream in(logFile);
    std::string line1, line2;
    std::getline(in, line1);
    std::getline(in, line2);
    EXPECT_NE(line1.find("\tK"), std::string::npos);
    // Each log line is a number, a tab and the command; the number before the tab must be
    // positive.
    EXPECT_EQ(line1.substr(line1.find('\t')), "\tK");
    EXPECT_EQ(line2.substr(line2.find('\t')), "\tV1500");
    EXPECT_GT(std::stoll(line1), 0);
    ::unlink(logFile.c_str());
}

} // namespace
} // namespace orvant::test
