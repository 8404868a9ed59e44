// The main window's menus: every item with its caption, shortcut, hidden second shortcut,
// help context, handler and the separator that follows it; and the speed bar's buttons.

#include "workspace/menu_table.h"

namespace orvant {

// Lists the speed bar's buttons, each with an object name, a caption, a handler name and a flag.
// Several buttons share a handler name with a menu item: OpenBtn with FileOpenItem, SaveBtn with
// FileSaveItem, PrintBtn with FilePrintItem, ExitBtn with FileExitItem, and the Cut, Copy and
// Paste buttons with the matching Edit items. Renaming such a handler therefore means changing
// both rows.
const std::vector<ToolButtonSpec>& ToolButtonTable() {
    // A function-local static is built once, on the first call, even when two threads make that
    // call together. Every later call returns a reference to the same vector, which lives until
    // the program ends, so callers may keep pointers into its rows.
    static const std::vector<ToolButtonSpec> table = {
        {"OpenBtn", "Open|", "FileOpenItemClick", true},
        {"SaveBtn", "Save|", "FileSaveItemClick", false},
        {"PrintBtn", "Print", "PrintBtnClick", true},
        {"CutBtn", "Cut|", "EditCut", false},
        {"CopyBtn", "Copy|", "EditCopy", false},
        {"PasteBtn", "Paste|", "EditPaste", false},
        {"TilleBtn", "Tille", "WindowTileItemClick", false},
        {"CascadeBtn", "Cascade", "WindowCascadeItemClick", false},
        {"MaximizeBtn", "Maximize Window", "Maximizewindow1Click", false},
        {"RunBtn", "Execute Active Win", "ExecuteActiveWin1Click", false},
        {"SpeedButton1", "Serial  Setup Dialog", "SetSerialClick", true},
        {"ExitBtn", "Exit|", "FileExitItemClick", true},
    };
    return table;
}

// Lists the menu bar's menus by object name, caption (with its & mnemonic) and number. A row's
// position is its identity, because the first field of each MenuItemTable row indexes this table.
// The items of a menu take numbers in its block: File is 10100 and its items start at 10101. Help
// is 1, the topic whose page the help viewer uses as the contents, and User is 0.
const std::vector<MainMenuSpec>& MainMenuTable() {
    static const std::vector<MainMenuSpec> table = {
        {"File1", "&File", 10100},
        {"Edit1", "&Edit", 10200},
        {"Window1", "&Window", 10300},
        {"Program1", "&Program", 10400},
        {"InOut1", "&In-Out", 10500},
        {"Move1", "&Move", 10600},
        {"Configuration1", "&Configuration", 10700},
        {"Sequencer1", "&Sequencer", 10800},
        {"Help1", "&Help", 1},
        {"User1", "&User", 0},
    };
    return table;
}

// Each row holds its menu, object name, caption, shortcut, hidden second shortcut, help context,
// handler name and a flag that puts a separator after the row. The flag belongs to its own row, so
// moving a row moves its separator with it. In every menu the last row leaves the flag false. Only
// FileOpenItem, FileSaveItem and FileExitItem have a second shortcut (F3, F2 and Alt+X).
const std::vector<MenuItemSpec>& MenuItemTable() {
    // These enumerators follow MainMenuTable's rows in order, from File as 0 to User as 9. Adding,
    // removing or reordering a menu there without doing the same here would put every item of the
    // later menus into the wrong menu.
    enum { File, Edit, Window, Program, InOut, Move, Configuration, Sequencer, Help, User };
    // Help contexts stay in their menu's block but do not follow row order. Undo1 has 10206 yet
    // comes first in Edit, and NextWindow1 and PreviousWindow1 (10309, 10310) come before 10304,
    // so a new item takes the next free number of its block. Reset2 is captioned Reset and Reset1
    // ShutDown. The help router holds back Help2's F1 in windows whose widgets carry a topic.
    // HelpAboutItem and RealMove1 have context 0, which the router treats as none, so F1 on one
    // falls back to its menu's context.
    static const std::vector<MenuItemSpec> table = {
        {File, "FileNewItem", "&New", "Ctrl+N", "", 10101, "FileNewItemClick", false},
        {File, "FileOpenItem", "&Open", "Ctrl+O", "F3", 10102, "FileOpenItemClick", false},
        {File, "FileCloseItem", "&Close", "Alt+F3", "", 10103, "FileCloseItemClick", false},
        {File, "FileSaveItem", "&Save", "Ctrl+S", "F2", 10104, "FileSaveItemClick", false},
        {File, "FileSaveAsItem", "Save &As...", "", "", 10105, "FileSaveAsItemClick", false},
        {File, "SaveTraceBuffer1", "Save &Trace Buffer...", "", "", 10106, "SaveTraceBuffer1Click",
         true},
        {File, "FilePrintItem", "&Print", "Ctrl+P", "", 10107, "PrintBtnClick", true},
        {File, "ExecuteActiveWin1", "&Execute Active Win", "Ctrl+F9", "", 10108,
         "ExecuteActiveWin1Click", false},
        {File, "CheckActiveWin1", "C&heck Active Win ", "Alt+F9", "", 10109, "CheckActiveWin1Click",
         true},
        // Going on with a download that stopped, and sending a part of a script: help topics
        // of the workbench's own.
        {File, "ResumeDownload1", "&Resume Download", "", "", 10902, "ResumeDownload1Click", false},
        {File, "ExecuteFromCursorLine1", "Execute from C&ursor Line", "Shift+F9", "", 10903,
         "ExecuteFromCursorLine1Click", false},
        {File, "ExecuteSelection1", "Execute Se&lection", "Ctrl+Shift+F9", "", 10904,
         "ExecuteSelection1Click", true},
        {File, "FileExitItem", "E&xit", "Alt+F4", "Alt+X", 10110, "FileExitItemClick", false},

        {Edit, "Undo1", "&Undo", "Ctrl+Z", "", 10206, "Undo1Click", true},
        {Edit, "EditCutItem", "Cu&t", "Ctrl+X", "", 10201, "EditCut", false},
        {Edit, "EditCopyItem", "&Copy", "Ctrl+C", "", 10202, "EditCopy", false},
        {Edit, "EditPasteItem", "&Paste", "Ctrl+V", "", 10203, "EditPaste", true},
        {Edit, "Font1", "&Editor Font", "", "", 10204, "Font1Click", false},
        {Edit, "TraceFont1", "&Trace Font", "", "", 10205, "TraceFont1Click", false},

        {Window, "WindowCascadeItem", "&Cascade", "", "", 10301, "WindowCascadeItemClick", false},
        {Window, "WindowTileItem", "&Tile", "", "", 10302, "WindowTileItemClick", false},
        {Window, "Maximizewindow1", "Maximize &window", "F5", "", 10303, "Maximizewindow1Click",
         true},
        {Window, "NextWindow1", "&Next Window", "F6", "", 10309, "NextWindow1Click", false},
        {Window, "PreviousWindow1", "&Previous Window", "Shift+F6", "", 10310,
         "PreviousWindow1Click", true},
        {Window, "WindowMinimizeItem", "M&inimize All", "", "", 10304, "WindowMinimizeItemClick",
         false},
        {Window, "WindowArrangeItem", "&Arrange Icons", "", "", 10305, "WindowArrangeItemClick",
         true},
        {Window, "Trace1", "T&race window", "Alt+T", "", 10306, "Trace1Click", false},
        {Window, "ClearTracewindow1", "C&lear Trace window", "", "", 10307,
         "ClearTracewindow1Click", true},
        {Window, "MotionCalculator1", "&Motion Calculator", "F4", "", 10308,
         "MotionCalculator1Click", false},
        // The panel beside the workspace with the active script's structure.
        {Window, "Outline1", "Structure &Outline", "", "", 10311, "Outline1Click", false},

        {Program, "AddressLabel", "&Address (Label)...", "", "", 10401, "AddressLabelClick", false},
        {Program, "Loop", "&Loop...", "", "", 10402, "LoopClick", false},
        {Program, "EndofLoop1", "&End of Loop", "", "", 10403, "EndofLoop1Click", false},
        {Program, "If1", "&If...", "", "", 10404, "If1Click", false},
        {Program, "UserFlagsAll1", "User &Flags All...", "", "", 10405, "UserFlagsAll1Click",
         false},
        {Program, "UserFlags1", "U&ser Flags...", "", "", 10406, "UserFlags1Click", false},
        {Program, "Jumps1", "&Jump...", "", "", 10407, "Jumps1Click", false},
        {Program, "Upload1", "&Upload...", "", "", 10408, "Upload1Click", false},
        {Program, "Wait1", "&Wait...", "", "", 10409, "Wait1Click", false},
        {Program, "Disable1", "&Disable", "", "", 10410, "Disable1Click", false},
        {Program, "Enable1", "E&nable", "", "", 10411, "Enable1Click", false},
        {Program, "MoveToRegister1", "Move &To Register...", "", "", 10412, "MoveToRegister1Click",
         false},
        {Program, "MoveFromRegister1", "Move &From Register...", "", "", 10413,
         "MoveFromRegister1Click", false},
        {Program, "Subrutine1", "Su&broutine...", "", "", 10414, "Subrutine1Click", false},
        {Program, "EndOfSubrutine1", "End &Of Subroutine", "", "", 10415, "EndOfSubrutine1Click",
         true},
        {Program, "Kill1", "&Kill", "F12", "", 10416, "Kill1Click", false},
        {Program, "ClearKill1", "&Clear Kill", "", "", 10417, "ClearKill1Click", true},
        {Program, "WholeC1", "W&hole C...", "Alt+L", "", 10418, "WholeC1Click", false},

        {InOut, "Waitforinput1", "&Wait for input...  ", "", "", 10501, "Waitforinput1Click",
         false},
        {InOut, "SetOutput1", "S&etOutput...", "", "", 10502, "SetOutput1Click", true},
        {InOut, "TurnOn1", "&Turn On...", "", "", 10503, "TurnOn1Click", false},
        {InOut, "Clear1", "&Clear...", "", "", 10504, "Clear1Click", true},
        {InOut, "Load1", "&Load...", "", "", 10505, "Load1Click", false},
        {InOut, "Query1", "&Query   ", "", "", 10506, "Query1Click", false},
        {InOut, "Order1", "O&rder...", "", "", 10507, "Order1Click", false},
        {InOut, "add1", "&Add...", "", "", 10508, "add1Click", false},
        {InOut, "Subtrack1", "&Subtract...", "", "", 10509, "Subtrack1Click", false},
        {InOut, "Multiply1", "&Multiply...", "", "", 10510, "Multiply1Click", false},
        {InOut, "Divide1", "&Divide...", "", "", 10511, "Divide1Click", false},

        {Move, "StartStop1", "&Start/Stop...", "", "", 10601, "StartStop1Click", false},
        {Move, "Acceleration1", "&Acceleration...", "", "", 10602, "Acceleration1Click", false},
        {Move, "Velocity1", "&Velocity...", "", "", 10603, "Velocity1Click", false},
        {Move, "PrOfile1", "Pr&ofile...", "", "", 10604, "PrOfile1Click", false},
        {Move, "Equal1", "&Equal...", "", "", 10605, "Equal1Click", true},
        {Move, "Backward1", "&Backward...", "", "", 10606, "Backward1Click", false},
        {Move, "Direct1", "&Direction", "", "", 10607, "Direct1Click", false},
        {Move, "Forward1", "&Forward...", "", "", 10608, "Forward1Click", false},
        {Move, "GoAbsolute1", "&Go Absolute...", "", "", 10609, "GoAbsolute1Click", false},
        {Move, "GoPositive1", "Go &Positive", "", "", 10610, "GoPositive1Click", false},
        {Move, "GoNegative1", "Go &Negative", "", "", 10611, "GoNegative1Click", false},
        {Move, "Home1", "&Home", "", "", 10612, "Home1Click", true},
        {Move, "Run1", "&Run", "F9", "", 10613, "Run1Click", false},
        {Move, "SeekPositive1", "Seek Pos&itive...", "", "", 10614, "SeekPositive1Click", false},
        {Move, "SeekNegative1", "Seek Nega&tive...", "", "", 10615, "SeekNegative1Click", false},

        {Configuration, "Reset2", "&Reset", "Ctrl+F2", "", 10701, "Reset2Click", false},
        {Configuration, "Reset1", "Shut&Down", "", "", 10702, "Reset1Click", false},
        {Configuration, "Index1", "Inde&x...", "", "", 10703, "Index1Click", true},
        {Configuration, "SetSerial", "&Serial Setup Dialog...", "", "", 10704, "SetSerialClick",
         false},
        {Configuration, "MotorResolution1", "&Motor Resolution...", "", "", 10705,
         "MotorResolution1Click", true},
        {Configuration, "Auxiliaryfunction1", "&Auxiliary functions...", "", "", 10706,
         "Auxiliaryfunction1Click", false},

        {Sequencer, "Microstep1", "&Microstep...", "", "", 10801, "Microstep1Click", false},
        {Sequencer, "Numofprofile1", "&Num. of profile...", "", "", 10802, "Numofprofile1Click",
         false},
        {Sequencer, "Qualification1", "&Qualification...", "", "", 10803, "Qualification1Click",
         false},

        {Help, "Help2", "Help", "F1", "", 1, "Help2Click", true},
        {Help, "HelpAboutItem", "&About", "", "", 0, "HelpAboutItemClick", false},

        {User, "RealMove1", "Real Move", "", "", 0, "RealMove1Click", false},
    };
    // Like the other tables, this one is returned by reference to the same static vector on every
    // call, so the rows never move and never need freeing.
    return table;
}

} // namespace orvant
