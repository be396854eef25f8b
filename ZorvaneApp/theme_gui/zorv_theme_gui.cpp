/*
 * Turns the theme's colours, font specs and picture names into their Qt counterparts. Both picture
 * functions read files through loadImage, whose empty result sends them on to the next source, and
 * they return nothing once the sources run out.
 */
#include "zorv_theme_gui.h"

#include <QGuiApplication>
#include <QIcon>
#include <QString>

#include "theme/zorv_media_paths.h"

namespace zorv::gui {
namespace {

std::optional<QImage> loadImage(const std::filesystem::path& path) {
    QImage picture;
    if (!picture.load(QString::fromStdString(path.string())) || picture.isNull()) {
        return std::nullopt;
    }
    return picture;
}

}  // namespace

QColor toQColor(const ZorvColor& colour) {
    // Channels are fractions from 0 to 1, alpha included: red 1.0 with alpha 0.5 is a
    // half-transparent red.
    return QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
                            static_cast<float>(colour.blue), static_cast<float>(colour.alpha));
}

QFont toQFont(const ZorvFontSpec& spec) {
    QFont font(QString::fromLatin1(kFontFamily));
    // The cast drops the fraction, so 13.5 becomes 13 pixels.
    font.setPixelSize(static_cast<int>(spec.pointSize));
    // Must come before the design check below, which overrides this weight: a regular rounded spec
    // ends up bold.
    switch (spec.weight) {
        case ZorvFontSpec::Weight::regular:
            font.setWeight(QFont::Normal);
            break;
        case ZorvFontSpec::Weight::semibold:
            font.setWeight(QFont::DemiBold);
            break;
        case ZorvFontSpec::Weight::bold:
            font.setWeight(QFont::Bold);
            break;
    }
    // Inter has no rounded design; its bold cut stands in for the rounded headings.
    if (spec.design == ZorvFontSpec::Design::rounded) font.setWeight(QFont::Bold);
    return font;
}

std::optional<QImage> image(std::string_view named) {
    for (const auto& candidate : ZorvMediaLoader::imageCandidates(named)) {
        if (auto picture = loadImage(candidate)) return picture;
    }
    return std::nullopt;
}

std::optional<QImage> appIconPreview() {
    if (auto picture = loadImage(ZorvMediaLoader::appIconPreviewPath())) return picture;
    // The window icon belongs to the application object, so without one there is nothing to ask.
    if (qGuiApp == nullptr) return std::nullopt;
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull()) return std::nullopt;
    // An icon may return a pixmap smaller than the size asked for, so callers must not count on
    // 256 pixels.
    QImage picture = icon.pixmap(256, 256).toImage();
    if (picture.isNull()) return std::nullopt;
    return picture;
}

}  // namespace zorv::gui
