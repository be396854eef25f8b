/*
 * Implements a label that either wraps its text and reports a height for each width, or keeps to
 * one line and shortens it with an ellipsis. setElided switches the word wrap, the size policy and
 * the painting together, so that layouts and paintEvent agree on the mode. Heights are cached per
 * width and dropped when the text, font or margins they were measured with change.
 */
#include "wrap_label.h"

#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

namespace zorv::widgets {

WrapLabel::WrapLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrapLabel::setTextIfChanged(const QString& value) {
    if (text() != value) setText(value);
}

void WrapLabel::setTextColor(const QColor& colour) {
    QPalette p = palette();
    if (p.color(QPalette::WindowText) == colour) return;
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    setPalette(p);
}

void WrapLabel::setSelectable(bool selectable) {
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
}

void WrapLabel::setElided(bool elided) {
    m_elided = elided;
    setWordWrap(!elided);
    QSizePolicy policy = sizePolicy();
    // Layouts read the flag from the size policy, so it must follow hasHeightForWidth.
    policy.setHeightForWidth(!elided);
    policy.setVerticalPolicy(elided ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    setSizePolicy(policy);
    updateGeometry();
}

int WrapLabel::horizontalExtra() const {
    const QMargins m = contentsMargins();
    // margin() applies on both sides, so contents margins of 4 and 4 with a margin of 2 take 12.
    return m.left() + m.right() + 2 * margin();
}

QSize WrapLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const QMargins m = contentsMargins();
    // Empty text still counts as one line; a text with one line break counts as two.
    const int lines = std::max<qsizetype>(1, text().count(QLatin1Char('\n')) + 1);
    int width = 0;
    for (const QString& line : text().split(QLatin1Char('\n')))
        width = std::max(width, metrics.horizontalAdvance(line));
    return {width + horizontalExtra() + 1,
            metrics.height() * static_cast<int>(lines) + m.top() + m.bottom() + 2 * margin()};
}

QSize WrapLabel::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const QMargins m = contentsMargins();
    if (m_elided) {
        // Text narrower than "M…" asks for no more than its own hint.
        return {std::min(sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("M…"))),
                metrics.height() + m.top() + m.bottom() + 2 * margin()};
    }
    int widest = 0;
    static const QRegularExpression kSpaces(QStringLiteral("\\s+"));
    for (const QString& word : text().split(kSpaces, Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    // One line: the height at the offered width comes from heightForWidth; a minimum
    // measured at the widest word would hold the whole text one word per line.
    return {widest + horizontalExtra() + 1, metrics.height() + m.top() + m.bottom() + 2 * margin()};
}

void WrapLabel::validateCache() const {
    // Width is not part of this test, as it is the key of m_heights.
    if (m_measuredText == text() && m_measuredFont == font() &&
        m_measuredMargins == contentsMargins() && m_measuredMargin == margin())
        return;
    m_measuredText = text();
    m_measuredFont = font();
    m_measuredMargins = contentsMargins();
    m_measuredMargin = margin();
    m_heights.clear();
}

int WrapLabel::heightForWidth(int width) const {
    validateCache();
    if (const auto known = m_heights.constFind(width); known != m_heights.constEnd()) return *known;
    constexpr qsizetype kWidthsKept = 16;
    // A resize drag passes through many widths; at 16 the cache starts over.
    if (m_heights.size() >= kWidthsKept) m_heights.clear();
    const QMargins m = contentsMargins();
    // Keeps the wrap rectangle at least 1 px wide when the margins use up the width.
    const int inner = std::max(1, width - horizontalExtra());
    // The height of 1 << 20 leaves the wrapped text practically unbounded downwards.
    const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, inner, 1 << 20),
                                                    Qt::TextWordWrap | Qt::AlignLeft, text());
    // The maximum gives empty text the height of one line.
    const int height =
        std::max(bounds.height(), fontMetrics().height()) + m.top() + m.bottom() + 2 * margin();
    m_heights.insert(width, height);
    return height;
}

void WrapLabel::paintEvent(QPaintEvent* event) {
    if (!m_elided) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // The same margins the size hints add are taken off again here.
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

}  // namespace zorv::widgets
