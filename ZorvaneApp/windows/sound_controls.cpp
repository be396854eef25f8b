/*
 * Builds three rows of sound controls once, in the constructor, and afterwards only restyles them.
 * A click changes nothing on the widget itself: it calls the view model, whose change signals lead
 * the scheduler to refresh(), and refresh() reads the whole state again and sets every font, text
 * and look from it. Chips and pads are made and stored in allCases order, and refresh() finds them
 * again by that same index.
 */
#include "sound_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "fit_layout.h"
#include "flow_layout.h"
#include "model/l10n.h"
#include "refresh_scheduler.h"
#include "studio_button.h"
#include "studio_fonts.h"
#include "theme/zorv_palette.h"

namespace zorv::windows {
namespace {

// The ambient and auto prefixes end in a space because refresh() appends ON or OFF directly; those
// two words are the same in both languages.
struct Texts {
    const char* playES = "Teatro Multi-Voz + Ambiente";
    const char* playEN = "Multi-Voice Theater + Ambient";
    const char* stopES = "Detener Teatro";
    const char* stopEN = "Stop Theater";
    const char* ambientES = "Ambiente: ";
    const char* ambientEN = "Ambient: ";
    const char* autoES = "Efectos Auto: ";
    const char* autoEN = "Auto Effects: ";
    const char* on = "ON";
    const char* off = "OFF";
    const char* effectsES = "Efectos de Sonido (0 ms)";
    const char* effectsEN = "Sound Effects (0 ms)";
};
constexpr Texts kTexts;

using widgets::ButtonLook;
using widgets::colour;
namespace P = ZorvPalette;

// Takes the length from the view, so the text need not end in a null, and decodes it as UTF-8.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The parent owns the button. The name is built from fixed keys, so it stays the same when the
// language changes.
widgets::StudioButton* makeButton(QWidget* parent, const QString& name) {
    auto* button = new widgets::StudioButton(parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

SoundControls::SoundControls(RegionContext& ctx, QWidget* parent) : QWidget(parent), m_vm(ctx.vm) {
    setObjectName("soundControls");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // Row 1: the theater and the two toggles, on one line when they fit.
    m_theaterRow = new widgets::FitLayout(
        widgets::FitWide{.spacing = 10},
        widgets::FitNarrow{.spacing = 8, .rows = {{0}, {1, 2}}, .rowSpacing = 8});
    m_theater = makeButton(this, "soundControls.theater");
    m_theater->setPadding(14, 9);
    m_theater->setRadius(10);
    // Start and stop share this one toggle; the label and symbol turn only when refresh() sees the
    // new playing state.
    connect(m_theater, &QAbstractButton::clicked, this, [this] { m_vm.toggleTheaterPlayback(); });
    m_ambient = makeButton(this, "soundControls.ambient");
    m_ambient->setPadding(10, 7);
    m_ambient->setRadius(8);
    connect(m_ambient, &QAbstractButton::clicked, this, [this] { m_vm.toggleAmbient(); });
    m_autoFoley = makeButton(this, "soundControls.autoFoley");
    m_autoFoley->setPadding(10, 7);
    m_autoFoley->setRadius(8);
    // This symbol is set once, as it is the same in both states; the symbols of the theater and
    // ambient buttons depend on state and are left to refresh().
    m_autoFoley->setSymbol("waveform.badge.plus");
    connect(m_autoFoley, &QAbstractButton::clicked, this, [this] { m_vm.toggleAutoFoley(); });
    // The order of these calls gives the indices that the narrow arrangement uses: the theater (0)
    // stands alone above the two toggles (1 and 2).
    m_theaterRow->addWidget(m_theater);
    m_theaterRow->addWidget(m_ambient);
    m_theaterRow->addWidget(m_autoFoley);
    column->addLayout(m_theaterRow);

    // Row 2: the soundscapes, selectable even while the ambience is off.
    auto* soundscapes = new widgets::FlowLayout(6);
    for (AmbientSoundscape scape : allCases<AmbientSoundscape>()) {
        auto* chip = makeButton(this, "soundControls.soundscape." + qs(rawValue(scape)));
        chip->setSymbol(std::string(symbolName(scape)));
        chip->setPadding(9, 5);
        chip->setCapsule(true);
        // The case is captured by value because the click comes long after the loop variable is
        // gone.
        connect(chip, &QAbstractButton::clicked, this,
                [this, scape] { m_vm.selectAmbient(scape); });
        soundscapes->addWidget(chip);
        // Position i here must match case i in refresh(); a chip skipped or added out of order
        // would show another soundscape's title.
        m_soundscapes.push_back(chip);
    }
    column->addLayout(soundscapes);

    // Row 3: the effects header with the last feedback, over the pads.
    auto* effects = new QVBoxLayout;
    effects->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    m_effectsHeader = makeButton(this, "soundControls.effectsHeader");
    m_effectsHeader->setSymbol("speaker.wave.3.fill");
    // The header is a button only for its symbol and text drawing. Letting the mouse through and
    // refusing focus makes it behave as a plain label.
    m_effectsHeader->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_effectsHeader->setFocusPolicy(Qt::NoFocus);
    m_feedback = new QLabel(this);
    m_feedback->setObjectName("soundControls.feedback");
    header->addWidget(m_effectsHeader);
    // The stretch takes the spare width and so pushes the feedback to the trailing end.
    header->addStretch(1);
    header->addWidget(m_feedback);
    effects->addLayout(header);
    auto* pads = new widgets::FlowLayout(6);
    for (FoleyCue cue : allCases<FoleyCue>()) {
        auto* pad = makeButton(this, "soundControls.pad." + qs(rawValue(cue)));
        pad->setSymbol(std::string(symbolName(cue)));
        pad->setPadding(9, 5);
        pad->setRadius(8);
        connect(pad, &QAbstractButton::clicked, this, [this, cue] { m_vm.playFoleyCue(cue); });
        pads->addWidget(pad);
        m_pads.push_back(pad);
    }
    effects->addLayout(pads);
    column->addLayout(effects);

    // Made last, since refresh() uses every widget created above.
    m_scheduler = new widgets::RefreshScheduler([this] { refresh(); }, this);
    // A value newly read in refresh() needs its signal in this list too; otherwise the control
    // keeps the old state until some other listed change happens.
    m_scheduler->watch(&m_vm, &ZorvaneViewModel::isTheaterPlayingWillChange,
                       &ZorvaneViewModel::isAmbientEnabledWillChange,
                       &ZorvaneViewModel::isAutoFoleyEnabledWillChange,
                       &ZorvaneViewModel::selectedAmbientWillChange,
                       &ZorvaneViewModel::lastFoleyFeedbackWillChange,
                       &ZorvaneViewModel::languageWillChange, &ZorvaneViewModel::uiScaleWillChange);
    // Called directly, so the controls have their texts and fonts before their first layout.
    refresh();
}

bool SoundControls::isTheaterRowWide() const { return m_theaterRow->isWide(); }

void SoundControls::refresh() {
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    const QFont control = widgets::studioFont(scale, widgets::TextStyle::control);
    const QFont badge = widgets::studioFont(scale, widgets::TextStyle::badge);
    auto text = [lang](const char* es, const char* en) { return qs(L10n::s(es, en, lang)); };

    const bool playing = m_vm.isTheaterPlaying();
    m_theater->setFont(control);
    m_theater->setSymbol(playing ? "stop.fill" : "play.fill");
    m_theater->setTexts(playing ? text(kTexts.stopES, kTexts.stopEN)
                                : text(kTexts.playES, kTexts.playEN));
    m_theater->setLook(ButtonLook{.fill = colour(playing ? P::alertCrimson() : P::primaryBlue()),
                                  .text = colour(P::textPrimary())});

    const bool ambient = m_vm.isAmbientEnabled();
    m_ambient->setFont(badge);
    m_ambient->setSymbol(ambient ? "cloud.rain.fill" : "speaker.slash.fill");
    // With Spanish chosen and the ambience on, this gives "Ambiente: ON".
    m_ambient->setTexts(text(kTexts.ambientES, kTexts.ambientEN) +
                        (ambient ? kTexts.on : kTexts.off));
    // On and off differ only in the outline and text colours; the fill and the outline width stay,
    // so a toggle does not change the button's shape.
    m_ambient->setLook(
        ButtonLook{.fill = colour(P::windowSurface()),
                   .outline = ambient ? colour(P::verifiedEmerald(), 0.6) : colour(P::border()),
                   .outlineWidth = 1,
                   .text = colour(ambient ? P::verifiedEmerald() : P::textMuted())});

    const bool autoFoley = m_vm.isAutoFoleyEnabled();
    m_autoFoley->setFont(badge);
    m_autoFoley->setTexts(text(kTexts.autoES, kTexts.autoEN) +
                          (autoFoley ? kTexts.on : kTexts.off));
    m_autoFoley->setLook(
        ButtonLook{.fill = colour(P::windowSurface()),
                   .outline = autoFoley ? colour(P::dramaticGold(), 0.6) : colour(P::border()),
                   .outlineWidth = 1,
                   .text = colour(autoFoley ? P::dramaticGold() : P::textMuted())});

    // The same list in the same order as in the constructor, which makes m_soundscapes[i] the chip
    // of scapes[i].
    const auto& scapes = allCases<AmbientSoundscape>();
    for (std::size_t i = 0; i < scapes.size(); ++i) {
        widgets::StudioButton* chip = m_soundscapes[i];
        // Selection follows the chosen soundscape alone, not whether the ambience is on, so the
        // chip stays marked while the sound is off.
        const bool selected = scapes[i] == m_vm.selectedAmbient();
        chip->setFont(badge);
        chip->setTexts(qs(title(scapes[i], lang)));
        chip->setLook(ButtonLook{.fill = colour(P::windowSurface()),
                                 .outline = colour(P::border()),
                                 .outlineWidth = 1,
                                 .text = colour(P::textMuted())});
        // Both looks are handed over on each pass, and setSelected() below chooses between them; a
        // click therefore needs no styling of its own.
        chip->setSelectedLook(ButtonLook{.fill = colour(P::primaryBlue(), 0.24),
                                         .outline = colour(P::primaryBlue()),
                                         .outlineWidth = 1,
                                         .text = colour(P::textPrimary())});
        chip->setSelected(selected);
    }

    m_effectsHeader->setFont(badge);
    m_effectsHeader->setTexts(text(kTexts.effectsES, kTexts.effectsEN));
    // Without a fill or an outline the header reads as a caption and not as something to press.
    m_effectsHeader->setLook(ButtonLook{.text = colour(P::textMuted())});
    // The feedback keeps the language it was made in.
    const QString feedback = QString::fromStdString(m_vm.lastFoleyFeedback());
    m_feedback->setFont(badge);
    // Changes one role in a copy of the label's palette, so its other colours stay as they were.
    QPalette palette = m_feedback->palette();
    palette.setColor(QPalette::WindowText, colour(P::verifiedEmerald()));
    m_feedback->setPalette(palette);
    if (m_feedback->text() != feedback) m_feedback->setText(feedback);
    // A hidden label takes no room in the header row, so an empty feedback leaves no gap.
    m_feedback->setVisible(!feedback.isEmpty());

    const auto& cues = allCases<FoleyCue>();
    // Pads get no selected look: a press plays a cue and leaves no lasting state on the pad. As
    // with the chips, the index ties m_pads[i] to cues[i].
    for (std::size_t i = 0; i < cues.size(); ++i) {
        widgets::StudioButton* pad = m_pads[i];
        pad->setFont(badge);
        pad->setTexts(qs(label(cues[i], lang)));
        pad->setLook(ButtonLook{.fill = colour(P::windowSurface()),
                                .outline = colour(P::border()),
                                .outlineWidth = 1,
                                .text = colour(P::textPrimary())});
    }
}

}  // namespace zorv::windows
