#pragma once
// The main window with its link to the simulator on COM1, every command registered, the
// port open and the session as after identifying a K2207 (M 4, S 200, V 1000, A 64, R 200).
// A test runs menu commands by their handlers, scripts the dialogs they open, and checks the
// lines the simulator received and the settings summary in status panel 2.

#include "link/serial_setup.h"
#include "workbench_fixture.h"
#include "workspace/tmain_form.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QVariant>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace orvant::test {

class CommandsTest : public SimulatedWorkbenchFixture {
protected:
    void SetUp() override {
        SimulatedWorkbenchFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(link->Setup().OpenPort());
        op.events.clear();       // the beep of opening the port
        session.ModelCode() = 2; // a K2207B: the shortest send gap
        session.ResetAddressSettings();
        QObject::connect(&link->Setup(), &SerialSetup::panelText, form.get(),
                         [this](int panel, const QString&) {
                             if (panel == 2)
                                 ++summaries;
                         });
    }
    void TearDown() override {
        EXPECT_TRUE(op.dialogs.empty()) << "scripted dialogs left over";
        SimulatedWorkbenchFixture::TearDown();
    }

    AddressRecord& Record() { return session.CurrentRecord(); }

    // Runs a menu item by its handler, as a click on it does.
    void Run(const std::string& handler) {
        for (const MenuItemSpec& item : MenuItemTable()) {
            if (handler == item.handler) {
                QAction* action = form->Action(item.name);
                ASSERT_NE(action, nullptr) << item.name;
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu item runs " << handler;
    }

    // The lines the simulator received since the last call, once `count` of them arrived
    // (and a moment longer, so that a line too many shows).
    std::vector<std::string> Sent(std::size_t count) {
        EXPECT_TRUE(sim.WaitForLogSize(seen_ + count, 3.0)) << "fewer lines than " << count;
        sim.WaitForLogSize(seen_ + count + 1, 0.15);
        std::vector<std::string> lines;
        const auto log = sim.Log();
        for (std::size_t i = seen_; i < log.size(); ++i)
            lines.push_back(log[i].text);
        seen_ = log.size();
        return lines;
    }
    // True when nothing was sent since the last Sent().
    bool NothingSent() {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return sim.Log().size() == seen_;
    }

    // Scripts the next dialog: fills the named controls and presses OK or Cancel.
    void Next(std::map<QString, QVariant> values, bool accept = true) {
        op.dialogs.push_back(ScriptedOperator::fill(std::move(values), accept));
    }
    // Scripts the next dialog with a step of the test's own.
    void NextStep(std::function<bool(QDialog&)> step) { op.dialogs.push_back(std::move(step)); }

    // A dialog step that notes the dialog's title and a label's text, then presses Cancel.
    std::function<bool(QDialog&)> Look(QString* title, const char* label, QString* text) {
        return [=](QDialog& d) {
            *title = d.windowTitle();
            if (auto* l = d.findChild<QLabel*>(label))
                *text = l->text();
            else
                ADD_FAILURE() << "no label " << label;
            ScriptedOperator::pressButton(d, false);
            return false;
        };
    }

    // Status panel 2: the settings summary as the last refresh left it.
    QString Summary() const { return form->PanelText(2); }
    // Refreshes of the settings summary since the port was opened.
    int summaries = 0;

private:
    std::size_t seen_ = 0;
};

// The selected item of the radio group `name` of `dialog`.
inline int SelectedItem(QDialog& dialog, const char* name) {
    QObject* group = dialog.findChild<QObject*>(name);
    if (!group) {
        ADD_FAILURE() << "no control " << name << " in " << dialog.objectName().toStdString();
        return -2;
    }
    return group->property("currentIndex").toInt();
}

} // namespace orvant::test
