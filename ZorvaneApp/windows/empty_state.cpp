/*
 * Stacks a picture, a title and a row of two buttons in a centred column, and keeps the wording in
 * the current language. The constructor makes the widgets without text and ends with refresh(),
 * which fills them in; the scheduler is given the same method as its callback for later language
 * and scale changes. Clicks go straight to the view model.
 */
#include "empty_state.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "hero_image.h"
#include "push_button_style.h"
#include "studio_fonts.h"
#include "studio_text.h"
#include "theme/zorv_palette.h"
#include "wrap_label.h"
#include "zorv_theme_gui.h"

namespace zorv::windows {
namespace {

namespace P = ZorvPalette;
using widgets::bilingual;
using widgets::colour;

constexpr const char* kHeroName = "studio_hero";
constexpr const char* kTitleES = "Tu estudio está listo para dar vida a tu próximo libro";
constexpr const char* kTitleEN = "Your studio is ready to bring your next book to life";
constexpr const char* kImportES = "+ Importar EPUB / PDF";
constexpr const char* kImportEN = "+ Import EPUB / PDF";
constexpr const char* kRestoreES = "Restaurar 2 Clásicos Incluidos";
constexpr const char* kRestoreEN = "Restore 2 Bundled Classics";

}  // namespace

// The title and button pointers have no default value, so refresh() must not run until the body
// has created all three. That is why the signals are watched last.
EmptyStateView::EmptyStateView(RegionContext& ctx, QWidget* parent)
    : QWidget(parent), m_vm(ctx.vm), m_scheduler([this] { refresh(); }) {
    setObjectName(QStringLiteral("emptyState"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addStretch(1);
    // When no image is found, m_hero stays null and the title comes first in the column; code that
    // uses m_hero has to check it.
    if (auto picture = gui::image(kHeroName)) {
        m_hero = new HeroImage(*picture);
        column->addWidget(m_hero, 0, Qt::AlignHCenter);
    }
    m_title = new widgets::WrapLabel;
    m_title->setObjectName(QStringLiteral("emptyState.title"));
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_title->setTextColor(colour(P::textPrimary()));
    column->addWidget(m_title, 0, Qt::AlignHCenter);

    // Made without a parent: addLayout() below hands it to the column, and the buttons then become
    // children of this view, which deletes them.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_import = new QPushButton;
    m_import->setObjectName(QStringLiteral("emptyState.import"));
    widgets::stylePushButton(*m_import, widgets::PushKind::prominent, colour(P::primaryBlue()));
    m_restore = new QPushButton;
    m_restore->setObjectName(QStringLiteral("emptyState.restore"));
    widgets::stylePushButton(*m_restore, widgets::PushKind::bordered, colour(P::dramaticGold()));
    buttons->addStretch(1);
    buttons->addWidget(m_import);
    buttons->addWidget(m_restore);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Matches the stretch at the top, so spare height is split evenly and the content stays
    // centred vertically.
    column->addStretch(1);

    connect(m_import, &QPushButton::clicked, this, [this] { m_vm.openImportFilePanel(); });
    connect(m_restore, &QPushButton::clicked, this, [this] { m_vm.restoreBundledClassics(); });
    m_scheduler.watch(&m_vm, &ZorvaneViewModel::languageWillChange,
                      &ZorvaneViewModel::uiScaleWillChange);
    refresh();
}

// Can be called repeatedly, since it only sets properties on existing widgets. Colours are not
// touched here; they are set once at construction.
void EmptyStateView::refresh() {
    const AppLanguage lang = m_vm.language();
    m_title->setFont(widgets::studioFont(m_vm.typeScale(), widgets::TextStyle::heading));
    m_title->setTextIfChanged(bilingual(kTitleES, kTitleEN, lang));
    m_import->setText(bilingual(kImportES, kImportEN, lang));
    m_restore->setText(bilingual(kRestoreES, kRestoreEN, lang));
}

}  // namespace zorv::windows
