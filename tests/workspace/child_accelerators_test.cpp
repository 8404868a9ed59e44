// The keyboard inside the workspace's child windows: the Alt+letters of a focused child's own
// captions and buttons reach them before the menu bar and the main window's shortcuts, every
// other Alt+letter of the main window still reaches it, and F10 and Alt alone reach the menu
// bar.

#include "support/main_window_keys.h"
#include "workspace/child_accelerators.h"
#include "workspace/tmdi_child.h"
#include "workspace/trace_view.h"
#include "workspace/ttrace_win.h"
#include "workspace/workspace.h"
#include "workspace_fixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace orvant::test {
namespace {

// Tests how keys are routed between the workspace's child windows and the main window.
// MainWindowKeyProbe reports where each key ended up as "focus X", "menu X" or "item X", and
// ExpectUncarriedKeysReachTheMainWindow sweeps the letters a child does not carry. The fixture
// makes the main form active before each test, FocusIn activates a child and focuses one of its
// widgets, and AddChild puts any widget tree into the MDI area. The cases cover windows that carry
// no letter, buddied captions, buttons and group boxes that claim their Alt+letter, cycling
// through a shared letter, modifiers that cancel an accelerator, and F10 or Alt alone opening the
// menu bar.
class ChildAcceleratorsTest : public MainFormFixture {
protected:
    // Keys only follow focus inside the active window, so the test stops here if the form never
    // becomes active.
    void SetUp() override {
        MainFormFixture::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Activates `child` and gives the focus to `widget` in it.
    void FocusIn(QMdiSubWindow* child, QWidget* widget) {
        form->Space().MdiArea()->setActiveSubWindow(child);
        widget->setFocus();
        // An ASSERT inside a void helper only returns from the helper, so the calling test keeps
        // running after a failure here.
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }

    // The area takes ownership of the new subwindow. show is needed because a subwindow added
    // after the area is visible stays hidden otherwise.
    QMdiSubWindow* AddChild(QWidget* body, const QString& name) {
        auto* child = new QMdiSubWindow;
        child->setObjectName(name);
        child->setWidget(body);
        form->Space().MdiArea()->addSubWindow(child);
        child->show();
        return child;
    }
};

// Carriers returns nothing for T in the trace window, so the main window should receive every
// Alt+letter.
TEST_F(ChildAcceleratorsTest, TheTraceWindowAndADocumentCarryNoLetterSoTheMainWindowGetsThemAll) {
    TTraceWin* trace = form->Space().TraceWin();
    EXPECT_TRUE(ChildAccelerators::Carriers(trace, Qt::Key_T).isEmpty());
    ExpectUncarriedKeysReachTheMainWindow(*form, trace, trace->Editor);

    TMDIChild* doc = form->Space().CreateMDIChild();
    ExpectUncarriedKeysReachTheMainWindow(*form, doc, doc->Editor);
}

// The minimized trace window is restored and made active by Alt+T even though a document editor
// holds the focus.
TEST_F(ChildAcceleratorsTest, WithADocumentFocusedAltTStillShowsTheTraceWindow) {
    TMDIChild* doc = form->Space().CreateMDIChild();
    form->Space().TraceWin()->showMinimized();
    FocusIn(doc, doc->Editor);
    QTest::keyClick(doc->Editor, Qt::Key_T, Qt::AltModifier);
    EXPECT_FALSE(form->Space().TraceWin()->isMinimized());
    EXPECT_EQ(form->Space().MdiArea()->activeSubWindow(), form->Space().TraceWin());
    EXPECT_TRUE(doc->Editor->toPlainText().isEmpty()) << "the key typed nothing";
}

// A child window of controls that share letters with the menu bar, and how each letter goes.
TEST_F(ChildAcceleratorsTest, ACaptionOrButtonOfTheFocusedChildTakesItsLetterFirst) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    // The buddy link is what lets the caption's letter move the focus to its edit field.
    auto field = [&](const char* caption, const char* name) {
        auto* label = new QLabel(caption);
        auto* edit = new QLineEdit;
        edit->setObjectName(name);
        label->setBuddy(edit);
        layout->addWidget(label);
        layout->addWidget(edit);
        return edit;
    };
    QLineEdit* moveTo = field("&Move to", "MoveTo");
    field("&Speed", "Speed");
    field("&Start", "Start");
    auto* print = new QPushButton("&Print");
    print->setObjectName("Print");
    auto* cascade = new QPushButton("&Cascade");
    cascade->setObjectName("Cascade");
    // While disabled it still claims C, so Alt+C neither clicks it nor reaches a menu.
    cascade->setEnabled(false);
    auto* window = new QPushButton("&Window");
    window->setObjectName("Window");
    // While hidden it claims nothing, so W falls through to the main window's Window1 menu.
    window->hide();
    auto* group = new QGroupBox("&Edit");
    auto* inGroup = new QLineEdit;
    inGroup->setObjectName("InGroup");
    (new QVBoxLayout(group))->addWidget(inGroup);
    for (QWidget* w : std::initializer_list<QWidget*>{print, cascade, window, group,
                                                      new QLabel("&In-Out without a buddy")})
        layout->addWidget(w);
    QMdiSubWindow* child = AddChild(body, "Controls");
    QSignalSpy printed(print, &QPushButton::clicked);
    QSignalSpy cascaded(cascade, &QPushButton::clicked);

    // The cases run in order, and each starts from the focus the previous one left. S cycles
    // Speed, Start, Speed, and then P presses Print while the focus stays on Speed.
    const struct {
        const char* name;
        int key;
        const char* reached;
    } cases[] = {
        {"a caption sends the focus to its field", Qt::Key_M, "focus MoveTo"},
        {"two captions share S: the first", Qt::Key_S, "focus Speed"},
        {"two captions share S: the next", Qt::Key_S, "focus Start"},
        {"two captions share S: round again", Qt::Key_S, "focus Speed"},
        {"a button is pressed, the focus stays", Qt::Key_P, "focus Speed"},
        {"a greyed button keeps its letter and does nothing", Qt::Key_C, "focus Speed"},
        {"a group box gives the focus to its first field", Qt::Key_E, "focus InGroup"},
        {"a hidden button carries nothing", Qt::Key_W, "menu Window1"},
        {"a caption without a buddy carries nothing", Qt::Key_I, "menu InOut1"},
        {"a letter nobody in the child carries", Qt::Key_F, "menu File1"},
        {"an item's Alt+letter the child does not carry", Qt::Key_T, "item Trace1"},
    };
    MainWindowKeyProbe probe(*form);
    // The focus starts on MoveTo, so the first S goes to Speed rather than staying in place.
    FocusIn(child, moveTo);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(probe.Press(c.key), c.reached);
    }
    // The test waits up to 2 s for exactly the one click that the single Alt+P should cause.
    EXPECT_TRUE(QTest::qWaitFor([&] { return printed.count() == 1; }, 2000));
    EXPECT_EQ(cascaded.count(), 0);
    EXPECT_TRUE(moveTo->text().isEmpty()) << "no accelerator typed its letter";
    // After the table, every letter the child does not carry must still reach the main window.
    ExpectUncarriedKeysReachTheMainWindow(*form, child, moveTo);
}

// Only the bare letter acts as the accelerator: with Shift or Control added the focus stays on
// Other, and the call without explicit modifiers moves it to Field.
TEST_F(ChildAcceleratorsTest, ShiftOrControlWithTheLetterIsNoAccelerator) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    auto* edit = new QLineEdit;
    edit->setObjectName("Field");
    auto* label = new QLabel("&Field");
    label->setBuddy(edit);
    auto* other = new QLineEdit;
    other->setObjectName("Other");
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(other);
    QMdiSubWindow* child = AddChild(body, "Controls");
    MainWindowKeyProbe probe(*form);
    FocusIn(child, other);
    EXPECT_EQ(probe.Press(Qt::Key_F, Qt::AltModifier | Qt::ShiftModifier), "focus Other");
    EXPECT_EQ(probe.Press(Qt::Key_F, Qt::ControlModifier), "focus Other");
    EXPECT_EQ(probe.Press(Qt::Key_F), "focus Field");
}

TEST_F(ChildAcceleratorsTest, F10OpensTheMenuBarFromAChildAndFromTheMainWindow) {
    TMDIChild* doc = form->Space().CreateMDIChild();
    MainWindowKeyProbe probe(*form);
    // F10 is tried with the focus in a document editor and then in the trace window's editor.
    for (QWidget* focus : {static_cast<QWidget*>(doc->Editor),
                           static_cast<QWidget*>(form->Space().TraceWin()->Editor)}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        EXPECT_EQ(probe.Press(Qt::Key_F10, Qt::NoModifier), "menu File1");
    }
    // With the focus on the MDI area itself, the main window case is covered.
    form->Space().MdiArea()->setFocus();
    EXPECT_EQ(probe.Press(Qt::Key_F10, Qt::NoModifier), "menu File1");
}

TEST_F(ChildAcceleratorsTest, AltAloneHighlightsTheFirstMenuFromAChild) {
    TMDIChild* doc = form->Space().CreateMDIChild();
    FocusIn(doc, doc->Editor);
    // The Alt key is pressed and released with no other key between them, which is what highlights
    // the first menu.
    QTest::keyPress(doc->Editor, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(doc->Editor, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->menuBar());
    EXPECT_EQ(form->menuBar()->activeAction(), form->MainMenus()[0]->menuAction());
    QTest::keyClick(form->menuBar(), Qt::Key_Right);
    EXPECT_EQ(form->menuBar()->activeAction(), form->MainMenus()[1]->menuAction());
    QTest::keyClick(form->menuBar(), Qt::Key_Escape);
    // Escape leaves the menu bar and returns the focus to the editor it came from, and the
    // editor's text stays empty.
    EXPECT_EQ(QApplication::focusWidget(), doc->Editor) << "Esc gives the focus back";
    EXPECT_TRUE(doc->Editor->toPlainText().isEmpty());
}

} // namespace
} // namespace orvant::test
