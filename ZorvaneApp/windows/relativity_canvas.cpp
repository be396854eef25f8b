/*
 * Shows two numbers, a solar mass and a train velocity, as a drawing with a readout, and lets two
 * sliders change them. The view model holds both values: a slider move is written there, its
 * change signal reaches the scheduler, and refresh() copies the pair into readout, drawing,
 * captions and sliders. The sliders are set with their signals blocked, which keeps this circle
 * from feeding itself. The drawing keeps its own copy of the pair and computes its geometry anew
 * at each paint, so a resize needs no extra step.
 */
#include "relativity_canvas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "fit_layout.h"
#include "model/l10n.h"
#include "refresh_scheduler.h"
#include "relativity_math.h"
#include "studio_button.h"
#include "studio_fonts.h"
#include "theme/zorv_palette.h"

namespace zorv::windows {
namespace {

// Both languages stay here and refresh() picks one through L10n::s, so a language change needs no
// rebuilt widgets. The two have the same type: swapped arguments would still compile.
struct Texts {
    const char* titleES = "Simulador Interactivo · Curvatura y Dilatación";
    const char* titleEN = "Interactive Simulator · Curvature & Time Dilation";
};
constexpr Texts kTexts;

namespace P = ZorvPalette;
using widgets::colour;

// The sliders run over 0…10000, mapped linearly onto each value's range.
constexpr int kSliderSteps = 10000;

// The product is already a double when it is divided, so no fraction is lost: position 5000 on
// 0.3…3.5 gives 0.3 + 3.2 × 0.5 = 1.9.
double fromSlider(int position, double low, double high) {
    return low + (high - low) * position / kSliderSteps;
}

// Rounds to the nearest step and holds values outside the range at its ends: 0.65 on 0…0.92 is
// 7065.2, so 7065. Rounding, not truncating, also brings a value made by fromSlider() back to its
// own position, so the handle does not creep during a drag. NaN and both infinities go to 0,
// because clamp would let NaN through to lround.
int toSlider(double value, double low, double high) {
    if (!std::isfinite(value)) return 0;
    const double position = (value - low) / (high - low) * kSliderSteps;
    return static_cast<int>(std::lround(std::clamp(position, 0.0, double(kSliderSteps))));
}

QPolygonF polygon(const std::vector<relativity::Point>& points) {
    QPolygonF made;
    made.reserve(static_cast<int>(points.size()));
    for (const relativity::Point& p : points) made.append(QPointF(p.x, p.y));
    return made;
}

// fillPath uses neither the painter's pen nor its brush, so the gradient brush still set from the
// mass does not colour the clocks.
void fillBar(QPainter& painter, const relativity::Bar& bar, const QColor& fill) {
    QPainterPath path;
    path.addRoundedRect(QRectF(bar.x, bar.y, bar.width, bar.height), bar.radius, bar.radius);
    painter.fillPath(path, fill);
}

QSlider* makeSlider(QWidget* parent, const QString& name, const QColor& tint) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(0, kSliderSteps);
    // Steps in slider positions: 50 is 0.5 % of the range, 0.016 solar masses or 0.0046 of
    // velocity; a page is ten times that.
    slider->setSingleStep(50);
    slider->setPageStep(500);
    QPalette palette = slider->palette();
    palette.setColor(QPalette::Highlight, tint);
    palette.setColor(QPalette::Button, colour(P::cardSurfaceElevated()));
    slider->setPalette(palette);
    return slider;
}

}  // namespace

// sizeHint() and minimumSizeHint() return these two limits, so the drawing asks for 230 and can
// shrink to 175 until limitDrawingHeight() changes them.
CurvatureDrawing::CurvatureDrawing(QWidget* parent) : QWidget(parent) {
    setObjectName("relativityCanvas.drawing");
    setMinimumHeight(kMinimumHeight);
    setMaximumHeight(kMaximumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// refresh() also runs for language and zoom changes; an unchanged pair returns here and causes no
// repaint.
void CurvatureDrawing::setValues(double solarMass, double velocityFraction) {
    if (solarMass == m_mass && velocityFraction == m_velocity) return;
    m_mass = solarMass;
    m_velocity = velocityFraction;
    update();
}

void CurvatureDrawing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();

    // The surface: root background with its outline, and the drawing clipped inside.
    QPainterPath surface;
    // Half a pixel in on each side, so the one pixel outline centred on this path stays within the
    // widget.
    surface.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(surface, colour(P::rootBackground()));
    painter.save();
    painter.setClipPath(surface);

    const relativity::CurvatureGeometry g =
        relativity::curvatureGeometry(width(), height(), m_mass, m_velocity);
    // The grid takes the plain stroke: butt caps and mitred joins (Qt's default pen
    // would square the caps and bevel the joins).
    QPen grid(colour(P::primaryBlue(), 0.42), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(grid);
    for (const auto& line : g.horizontalLines) painter.drawPolyline(polygon(line));
    // The painter holds a copy of the pen, so a new colour counts only after another setPen.
    grid.setColor(colour(P::primaryBlue(), 0.32));
    painter.setPen(grid);
    for (const auto& line : g.verticalLines) painter.drawPolyline(polygon(line));

    QPen light(colour(P::dramaticGold()), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    light.setMiterLimit(10);
    painter.setPen(light);
    painter.drawPolyline(polygon(g.lightPath));

    const QPointF centre(g.massCentre.x, g.massCentre.y);
    // From a circle of radius 2 to the rim, three colours evenly spaced.
    QRadialGradient body(centre, g.massRadius, centre, 2);
    body.setColorAt(0, QColor(0xFE, 0xF3, 0xC7));
    body.setColorAt(0.5, colour(P::dramaticGold()));
    body.setColorAt(1, QColor(0x92, 0x40, 0x0E));
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawEllipse(centre, g.massRadius, g.massRadius);

    fillBar(painter, g.restClock, colour(P::verifiedEmerald()));
    fillBar(painter, g.trainClock, colour(P::dramaticGold()));
    painter.restore();

    // Drawn after restore() has lifted the clip: the clip ends on the outline's centre line and
    // would cut away its outer half. This also puts the outline over the grid.
    painter.setPen(QPen(colour(P::border()), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(surface);
}

RelativityCanvasView::RelativityCanvasView(RegionContext& ctx, QWidget* parent)
    : widgets::CardFrame(parent), m_vm(ctx.vm) {
    setObjectName("relativityCanvas");
    setFill(colour(P::cardSurface()));
    setRadius(14);
    setStroke(colour(P::border()), 1);
    // The card's own layout: no margins beyond the inset.
    QVBoxLayout* body = makeColumn(10);
    setInset(12, 12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_title = new widgets::StudioButton(this);
    m_title->setObjectName("relativityCanvas.title");
    m_title->setSymbol("atom");
    m_title->setElided(true);
    // Title and readout are buttons used as labels: the mouse passes through them and the Tab key
    // skips them.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title->setFocusPolicy(Qt::NoFocus);
    m_readout = new widgets::StudioButton(this);
    m_readout->setObjectName("relativityCanvas.readout");
    m_readout->setCapsule(true);
    m_readout->setPadding(8, 3);
    m_readout->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_readout->setFocusPolicy(Qt::NoFocus);
    // The title leads and the spacer takes the rest: a plain button centres its label in
    // whatever width it is given, so it gets only its own width (less when elided).
    header->addWidget(m_title, 0, Qt::AlignLeft | Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(m_readout);
    body->addLayout(header);

    m_drawing = new CurvatureDrawing(this);
    body->addWidget(m_drawing);

    m_sliders = new widgets::FitLayout(
        widgets::FitWide{.spacing = 16, .stretchItems = true},
        widgets::FitNarrow{.spacing = 8, .horizontal = Qt::AlignHCenter, .fullWidth = true});
    // Caption and slider come in as references to the member pointers, so each call fills two
    // members. Both calls must come before the connects and refresh(), which use them.
    auto group = [this](QLabel*& caption, QSlider*& slider, const QString& name,
                        const QColor& tint) {
        auto* box = new QWidget(this);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        caption = new QLabel(box);
        caption->setObjectName(name + ".caption");
        slider = makeSlider(box, name, tint);
        column->addWidget(caption);
        column->addWidget(slider);
        m_sliders->addWidget(box);
    };
    group(m_massCaption, m_massSlider, "relativityCanvas.mass", colour(P::dramaticGold()));
    group(m_speedCaption, m_speedSlider, "relativityCanvas.speed", colour(P::verifiedEmerald()));
    body->addLayout(m_sliders);

    connect(m_massSlider, &QSlider::valueChanged, this, [this](int position) {
        m_vm.setCanvasSolarMass(
            fromSlider(position, relativity::kMinimumSolarMass, relativity::kMaximumSolarMass));
    });
    connect(m_speedSlider, &QSlider::valueChanged, this, [this](int position) {
        m_vm.setCanvasTrainVelocity(fromSlider(position, relativity::kMinimumTrainVelocity,
                                               relativity::kMaximumTrainVelocity));
    });

    m_scheduler = new widgets::RefreshScheduler([this] { refresh(); }, this);
    m_scheduler->watch(&m_vm, &ZorvaneViewModel::canvasSolarMassWillChange,
                       &ZorvaneViewModel::canvasTrainVelocityWillChange,
                       &ZorvaneViewModel::languageWillChange, &ZorvaneViewModel::uiScaleWillChange);
    // Comes last because refresh() uses every child made above; it gives the texts, fonts and
    // slider positions their first values.
    refresh();
}

QString RelativityCanvasView::readout() const { return m_readout->text(); }

bool RelativityCanvasView::areSlidersSideBySide() const { return m_sliders->isWide(); }

// The minimum gives way with the maximum, so it never exceeds it: 120 sets 120 and 120, 200 sets
// 175 and 200, 400 sets 175 and 230, and a negative height sets 0 and 0. An unchanged pair of
// limits returns before it asks for another layout.
void RelativityCanvasView::limitDrawingHeight(int height) {
    const int most = std::clamp(height, 0, CurvatureDrawing::kMaximumHeight);
    const int least = std::min(most, static_cast<int>(CurvatureDrawing::kMinimumHeight));
    if (most == m_drawing->maximumHeight() && least == m_drawing->minimumHeight()) return;
    m_drawing->setMinimumHeight(least);
    m_drawing->setMaximumHeight(most);
    m_drawing->updateGeometry();
}

void RelativityCanvasView::refresh() {
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    const QFont badge = widgets::studioFont(scale, widgets::TextStyle::badge);
    // Each value is read once, so readout, drawing, captions and sliders show the same pair.
    const double mass = m_vm.canvasSolarMass();
    const double velocity = m_vm.canvasTrainVelocity();

    m_title->setFont(widgets::studioFont(scale, widgets::TextStyle::control));
    m_title->setTexts(QString::fromStdString(L10n::s(kTexts.titleES, kTexts.titleEN, lang)));
    m_title->setLook(widgets::ButtonLook{.text = colour(P::dramaticGold())});
    m_readout->setFont(badge);
    m_readout->setTexts(QString::fromStdString(relativity::readoutText(mass, velocity)));
    m_readout->setLook(widgets::ButtonLook{.fill = colour(P::verifiedEmerald(), 0.14),
                                           .text = colour(P::verifiedEmerald())});

    m_drawing->setValues(mass, velocity);

    QPalette captions = m_massCaption->palette();
    captions.setColor(QPalette::WindowText, colour(P::textSecondary()));
    for (QLabel* caption : {m_massCaption, m_speedCaption}) {
        caption->setFont(badge);
        caption->setPalette(captions);
    }
    m_massCaption->setText(QString::fromStdString(relativity::massCaption(mass, lang)));
    m_speedCaption->setText(QString::fromStdString(relativity::speedCaption(velocity, lang)));

    // Back into the sliders without writing again: the slider's step would round the
    // view model's value.
    {
        const QSignalBlocker blockMass(m_massSlider);
        m_massSlider->setValue(
            toSlider(mass, relativity::kMinimumSolarMass, relativity::kMaximumSolarMass));
    }
    {
        // With signals on, 0.65 would move the handle to 7065 and come back as 0.64998, which the
        // caption, truncating, would show as 64%. The handle still moves while blocked, and the
        // block ends with the braces.
        const QSignalBlocker blockSpeed(m_speedSlider);
        m_speedSlider->setValue(toSlider(velocity, relativity::kMinimumTrainVelocity,
                                         relativity::kMaximumTrainVelocity));
    }
}

}  // namespace zorv::windows
