#pragma once

#include <QWidget>

#include "card_frame.h"
#include "region_context.h"

class QLabel;
class QSlider;

namespace zorv::widgets {
class FitLayout;
class RefreshScheduler;
class StudioButton;
}  // namespace zorv::widgets

namespace zorv::windows {

// The curvature drawing alone: the grid sinking toward the mass, the bent light path,
// the mass and the two clocks, drawn from the two values it is given.
class CurvatureDrawing : public QWidget {
    Q_OBJECT

public:
    explicit CurvatureDrawing(QWidget* parent = nullptr);

    void setValues(double solarMass, double velocityFraction);

    QSize sizeHint() const override { return {300, maximumHeight()}; }
    QSize minimumSizeHint() const override { return {100, minimumHeight()}; }

    static constexpr int kMinimumHeight = 175;
    static constexpr int kMaximumHeight = 230;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_mass = 1.6;
    double m_velocity = 0.65;
};

// The relativity simulator: header with the readout, the drawing, and the mass and
// speed sliders. Both values live in the view model, so a change from anywhere (a
// slider, a scripted clip) is drawn on the next refresh.
class RelativityCanvasView : public widgets::CardFrame {
    Q_OBJECT

public:
    explicit RelativityCanvasView(RegionContext& ctx, QWidget* parent = nullptr);

    void refresh();

    QSlider& massSlider() { return *m_massSlider; }
    QSlider& speedSlider() { return *m_speedSlider; }
    QString readout() const;
    bool areSlidersSideBySide() const;
    // The drawing at most this high, below its own minimum when the column needs it;
    // its own height again from kMaximumHeight on.
    void limitDrawingHeight(int height);

private:
    ZorvaneViewModel& m_vm;
    widgets::RefreshScheduler* m_scheduler = nullptr;
    widgets::StudioButton* m_title = nullptr;
    widgets::StudioButton* m_readout = nullptr;
    CurvatureDrawing* m_drawing = nullptr;
    widgets::FitLayout* m_sliders = nullptr;
    QLabel* m_massCaption = nullptr;
    QLabel* m_speedCaption = nullptr;
    QSlider* m_massSlider = nullptr;
    QSlider* m_speedSlider = nullptr;
};

}  // namespace zorv::windows
