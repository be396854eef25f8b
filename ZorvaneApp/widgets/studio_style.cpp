/*
 * Gives the whole application its dark look in one call: Fusion draws the controls, a palette
 * built from the theme's colours fills the roles it reads, and the button font becomes the
 * default. Colours are set for all groups first and then narrowed for disabled widgets. Roles not
 * set here keep what a default QPalette holds.
 */
#include "studio_style.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include "studio_fonts.h"
#include "theme/zorv_palette.h"

namespace zorv::widgets {

void applyStudioStyle(QApplication& application) {
    namespace P = ZorvPalette;
    // The application takes ownership of the style object.
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette dark;
    dark.setColor(QPalette::Window, colour(P::windowSurface()));
    dark.setColor(QPalette::WindowText, colour(P::textPrimary()));
    dark.setColor(QPalette::Base, colour(P::cardSurface()));
    dark.setColor(QPalette::AlternateBase, colour(P::cardSurfaceElevated()));
    dark.setColor(QPalette::Text, colour(P::textPrimary()));
    dark.setColor(QPalette::PlaceholderText, colour(P::textMuted()));
    dark.setColor(QPalette::Button, colour(P::cardSurface()));
    dark.setColor(QPalette::ButtonText, colour(P::textPrimary()));
    dark.setColor(QPalette::BrightText, colour(P::alertCrimson()));
    dark.setColor(QPalette::Highlight, colour(P::primaryBlue()));
    dark.setColor(QPalette::HighlightedText, colour(P::textPrimary()));
    dark.setColor(QPalette::ToolTipBase, colour(P::cardSurfaceElevated()));
    dark.setColor(QPalette::ToolTipText, colour(P::textPrimary()));
    dark.setColor(QPalette::Link, colour(P::primaryBlue()));
    dark.setColor(QPalette::Mid, colour(P::border()));
    dark.setColor(QPalette::Dark, colour(P::rootBackground()));
    dark.setColor(QPalette::Light, colour(P::cardSurfaceElevated()));
    // setColor without a group writes to every group, so these three overrides must follow the
    // general colours or be lost.
    dark.setColor(QPalette::Disabled, QPalette::Text, colour(P::textMuted()));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, colour(P::textMuted()));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, colour(P::textMuted()));
    application.setPalette(dark);
    application.setFont(buttonFont());
}

}  // namespace zorv::widgets
