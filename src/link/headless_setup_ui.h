#pragma once
// The serial setup's user interface where there is none (orvant-cli, benchmarks): the
// settings are never asked for (the stored ones are used), and there are no menus.

#include "link/serial_setup.h"

namespace orvant {

class HeadlessSetupUi final : public SerialSetupUi {
public:
    bool AskSettings(SerialChoices&, SerialSetup&) override { return false; }
    void SetMainMenusEnabled(bool) override {}
};

} // namespace orvant
