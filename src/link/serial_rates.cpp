/*
 * Maps the setup's baud and channel indices to port rates and display texts. It also maps a bit
 * rate back to the index and Fast Indexer flag that offer it.
 */
#include "serial_rates.h"

#include <QStringList>

namespace orvant {

int SanitizedBaudIndex(int baudIndex) {
    return (baudIndex >= 0 && baudIndex <= 3) ? baudIndex : kDefaultBaudIndex;
}

int SanitizedChannelIndex(int channelIndex) {
    return (channelIndex >= 0 && channelIndex <= 3) ? channelIndex : kDefaultChannelIndex;
}

SerialRate RateForIndex(int baudIndex, bool fastIndexer) {
    static const TComPortBaudRate kSlow[] = {br300, br1200, br2400, br4800};
    static const TComPortBaudRate kFast[] = {br600, br2400, br4800, br9600};
    const int i = SanitizedBaudIndex(baudIndex);
    // Index 1 gives br1200 "1200 Bd" when slow and br2400 "2400 Bd" when fast. A bad index such as
    // 7 becomes 3, which gives br4800 or br9600.
    const TComPortBaudRate speed = fastIndexer ? kFast[i] : kSlow[i];
    return {speed, QString::number(BaudRateValue(speed)) + QStringLiteral(" Bd")};
}

QString ChannelText(int channelIndex) {
    // Index 0 gives "COM1". An out-of-range index gives the default's "COM1".
    return QStringLiteral("COM") + QString::number(SanitizedChannelIndex(channelIndex) + 1);
}

QStringList BaudItems(bool fastIndexer) {
    if (fastIndexer)
        return {"600", "2400", "4800", "9600"};
    return {"300", "1200", "2400", "4800"};
}

} // namespace orvant

namespace orvant {

std::optional<BaudChoice> BaudChoiceForRate(int rate, bool preferFast) {
    const int slow[] = {300, 1200, 2400, 4800};
    const int fast[] = {600, 2400, 4800, 9600};
    std::optional<BaudChoice> slowChoice;
    std::optional<BaudChoice> fastChoice;
    for (int i = 0; i < 4; ++i) {
        if (slow[i] == rate)
            slowChoice = BaudChoice{i, false};
        if (fast[i] == rate)
            fastChoice = BaudChoice{i, true};
    }
    if (slowChoice && fastChoice)
        return preferFast ? fastChoice : slowChoice;
    // When only one table holds the rate, that choice is returned; when neither does, the result
    // is nullopt. So 1200 gives {1, false} and 9600 gives {3, true}, while 2400 with preferFast
    // gives {1, true} and without it gives {2, false}.
    return slowChoice ? slowChoice : fastChoice;
}

} // namespace orvant
