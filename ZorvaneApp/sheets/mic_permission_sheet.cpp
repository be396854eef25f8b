/*
 * Builds a small sheet that explains microphone use and offers two answers, and passes the chosen
 * answer to the view model. The constructor creates the widgets without texts, connects the
 * buttons, watches language and scale, and then calls refresh(), which writes the texts and the
 * two label fonts. Later changes of language or scale come back through the scheduler to
 * refresh(), so the layout is built once.
 */
#include "mic_permission_sheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "push_button_style.h"
#include "studio_fonts.h"
#include "studio_text.h"
#include "symbol_icon.h"
#include "theme/zorv_palette.h"
#include "wrap_label.h"

namespace zorv {
namespace {

namespace P = ZorvPalette;
using widgets::bilingual;

// One text in both languages; refresh() picks between them through bilingual().
struct Texts {
    const char* es;
    const char* en;
};
constexpr Texts kTitle{"Habla en privado desde tu equipo", "Speak privately on your computer"};
constexpr Texts kExplanation{
    "Zorvane usa el micrófono únicamente mientras mantienes activa la escucha para convertir "
    "tu pregunta en texto dentro de tu propio equipo. Ninguna grabación se envía a servidores "
    "externos.",
    "Zorvane uses your microphone only while listening is active to turn your question into "
    "text right on your computer. No audio is ever uploaded."};
constexpr Texts kStay{"Seguir por texto", "Stay with text"};
constexpr Texts kAllow{"Permitir micrófono local", "Allow local microphone"};

constexpr int kHeaderSymbolPixels = 32;

}  // namespace

// The widget pointers have no starting values, so the scheduler's callback must not run before the
// body below has set them.
MicPermissionSheet::MicPermissionSheet(RegionContext& ctx, QWidget* parent)
    : QWidget(parent), m_vm(ctx.vm), m_scheduler([this] { refresh(); }) {
    setObjectName(QStringLiteral("micSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    // Made without a parent, as are the labels and buttons below: adding them to a layout that
    // belongs to this sheet makes the sheet their owner.
    m_icon = new widgets::SymbolIcon("mic.circle.fill", kHeaderSymbolPixels);
    m_icon->setTint(widgets::colour(P::verifiedEmerald()));
    m_title = new widgets::WrapLabel;
    m_title->setObjectName(QStringLiteral("micSheet.title"));
    m_title->setTextColor(widgets::colour(P::textPrimary()));
    header->addWidget(m_icon, 0, Qt::AlignVCenter);
    header->addWidget(m_title, 1, Qt::AlignVCenter);
    column->addLayout(header);

    m_explanation = new widgets::WrapLabel;
    m_explanation->setObjectName(QStringLiteral("micSheet.explanation"));
    m_explanation->setTextColor(widgets::colour(P::textSecondary()));
    column->addWidget(m_explanation);

    auto* buttons = new QHBoxLayout;
    // The stretch before the buttons pushes both to the far end of the row.
    buttons->addStretch(1);
    m_stay = new QPushButton;
    m_stay->setObjectName(QStringLiteral("micSheet.stayWithText"));
    widgets::stylePushButton(*m_stay, widgets::PushKind::bordered,
                             widgets::colour(P::textSecondary()),
                             widgets::colour(P::textPrimary()));
    m_allow = new QPushButton;
    m_allow->setObjectName(QStringLiteral("micSheet.allow"));
    widgets::stylePushButton(*m_allow, widgets::PushKind::prominent,
                             widgets::colour(P::verifiedEmerald()));
    // In a dialog, Enter presses the default button, so it gives the allowing answer.
    m_allow->setDefault(true);
    buttons->addWidget(m_stay);
    buttons->addWidget(m_allow);
    column->addLayout(buttons);

    // Neither handler closes the sheet itself. Staying with text clears the view model's show
    // flag; allowing hands over to the view model in one call.
    connect(m_stay, &QPushButton::clicked, this, [this] { m_vm.setShowMicPermissionSheet(false); });
    connect(m_allow, &QPushButton::clicked, this,
            [this] { m_vm.confirmMicrophonePermissionAndListen(); });
    m_scheduler.watch(&m_vm, &ZorvaneViewModel::languageWillChange,
                      &ZorvaneViewModel::uiScaleWillChange);
    refresh();
}

// Reads both values anew and rewrites everything that depends on them, so it can be called at any
// time after construction, and repeated calls give the same result.
void MicPermissionSheet::refresh() {
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    m_title->setFont(widgets::studioFont(scale, widgets::TextStyle::heading));
    m_title->setTextIfChanged(bilingual(kTitle.es, kTitle.en, lang));
    m_explanation->setFont(widgets::studioFont(scale, widgets::TextStyle::reading));
    m_explanation->setTextIfChanged(bilingual(kExplanation.es, kExplanation.en, lang));
    m_stay->setText(bilingual(kStay.es, kStay.en, lang));
    m_allow->setText(bilingual(kAllow.es, kAllow.en, lang));
}

}  // namespace zorv
