// The Real Move panel's requests against the controller simulator: the position read and
// the move and run commands.

#include "link_fixture.h"
#include "realmove/move_requests.h"

#include <gtest/gtest.h>

namespace orvant::test {
namespace {

// The position comes from three register reads, U1 to U3, assembled least significant byte first:
// 0x10 + 0x27 × 256 + 0x00 × 65536 = 16 + 9984 = 10000.
TEST_F(SimLinkTest, ReadPositionAssemblesLeastSignificantFirst) {
    OpenLink();
    MoveRequests requests(bench->session, bench->link, bench->link);
    sim.SetPosition(10000); // 0x10 0x27 0x00
    // UploadDone is cleared first so the check shows that the read itself set it.
    bench->session.Move.UploadDone = 0;
    requests.ReadPosition();
    EXPECT_EQ(bench->session.Move.UploadedPosition, 10000);
    EXPECT_EQ(bench->session.Move.UploadAnswered, 1);
    EXPECT_EQ(bench->session.Move.UploadDone, 1);
    EXPECT_EQ(SimCommands(), (std::vector<std::string>{"U1", "U2", "U3"}));
}

TEST_F(SimLinkTest, ReadPositionStopsAtTheFirstMissingByte) {
    OpenLink();
    MoveRequests requests(bench->session, bench->link, bench->link);
    sim.SetPosition(0x123410);
    // Register 2 gives no answer, so the read waits 0.7 s for it, keeps only the low byte 0x10,
    // leaves UploadAnswered at 0, still marks the upload done and never asks for U3.
    sim.SetRegisterAnswer(2, std::nullopt);
    const double start = clock.now();
    requests.ReadPosition();
    EXPECT_GE(clock.now() - start, 0.7) << "0.7 s for the missing byte";
    EXPECT_EQ(bench->session.Move.UploadedPosition, 0x10);
    EXPECT_EQ(bench->session.Move.UploadAnswered, 0);
    EXPECT_EQ(bench->session.Move.UploadDone, 1);
    EXPECT_EQ(SimCommands(), (std::vector<std::string>{"U1", "U2"})); // U3 never sent
}

TEST_F(SimLinkTest, ReadPositionOfTheHighestPosition) {
    OpenLink();
    MoveRequests requests(bench->session, bench->link, bench->link);
    // 0xFFFFFF, the largest value three bytes hold, must come back as 16777215 without a sign.
    sim.SetPosition(0xFFFFFF);
    requests.ReadPosition();
    EXPECT_EQ(bench->session.Move.UploadedPosition, 16777215);
    EXPECT_EQ(bench->session.Move.UploadAnswered, 1);
}

TEST_F(SimLinkTest, MoveCommandSendsThePendingCommandOrRunAfterAPause) {
    OpenLink();
    MoveRequests requests(bench->session, bench->link, bench->link);
    bench->session.PendingMoveCommand = "F400";
    const double start = clock.now();
    // PendingCommand sends the session's PendingMoveCommand after a pause of at least 0.1 s; Run
    // then sends "R".
    requests.MoveCommand(MoveRequest::PendingCommand);
    EXPECT_GE(clock.now() - start, 0.1);
    const double firstSent = *bench->link.LastSendTime();
    requests.MoveCommand(MoveRequest::Run);
    ASSERT_TRUE(sim.WaitForLogSize(2, 2.0));
    EXPECT_EQ(SimCommands(), (std::vector<std::string>{"F400", "R"}));
    // The simulator applied F400 and R, so it stands at 400.
    EXPECT_EQ(sim.Position(), 400);
    // "R" left no earlier than the pause after the first write.
    EXPECT_GE(static_cast<double>(sim.Log()[1].micros) / 1e6 + 1e-6, firstSent + 0.1);
}

} // namespace
} // namespace orvant::test
