#pragma once
// The Window menu's layouts of the workspace: tile, cascade and maximize (which the next
// change of documents applies again), minimize all, arrange icons, and the trace window's
// place along the right edge.

namespace orvant {

class Workspace;
struct WindowRect;

enum class LayoutMode { None, Tiled, Cascaded, Maximized };

class WindowLayouts {
public:
    explicit WindowLayouts(Workspace& workspace) : workspace_(workspace) {}

    LayoutMode Mode() const { return mode_; }
    LayoutMode PreviousMode() const { return previous_; }
    // Sets the layout in force (and the one before it) without applying anything.
    void SetModes(LayoutMode mode, LayoutMode previous = LayoutMode::None);

    void Tile();
    void Cascade();
    // Maximizes the active document beside the trace window; a second time, the layout
    // before it comes back.
    void Maximize();
    // After a document came or went: the layout in force once more.
    void Reapply();
    void DockTraceWindow();
    void MinimizeAll();
    void ArrangeIcons();

private:
    void Enter(LayoutMode mode);
    // Enters `mode` and places the documents, the active one first, beside the docked trace
    // window at the rectangles `rectOf` gives for their index.
    void Arrange(LayoutMode mode, WindowRect (*rectOf)(int, int, int, int));

    Workspace& workspace_;
    LayoutMode mode_ = LayoutMode::Tiled;
    LayoutMode previous_ = LayoutMode::None;
};

} // namespace orvant
