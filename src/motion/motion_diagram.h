#pragma once
// The velocity-time sketch of the motion calculator: its drawing area, and where the axes,
// the two velocity levels and the time scale go.

#include "motion/tmotion.h"

#include <QPainter>
#include <QWidget>

namespace orvant {

// The drawing area of the velocity-time sketch; it paints through TMotion::DrawDiagram and
// keeps the labels at their levels and times whenever its size changes.
class MotionSketch : public QWidget {
public:
    explicit MotionSketch(TMotion& owner) : owner_(owner) {
        setObjectName("Diagram");
        setMinimumSize(260, 180);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        owner_.DrawDiagram(painter);
    }
    void resizeEvent(QResizeEvent*) override { owner_.PlaceDiagramLabels(); }

private:
    TMotion& owner_;
};

} // namespace orvant
