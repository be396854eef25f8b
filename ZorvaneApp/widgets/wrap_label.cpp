/*
 * Measures, paints and hit-tests a plain-text label with one shared routine, layOut, so the height
 * promised to a parent layout, the lines drawn and the character under the pointer agree. A
 * selection is a pair of offsets into text(): the mouse handlers find an offset with positionAt,
 * store it with select, and copySelection hands the range to the clipboard. Heights are cached per
 * width until the text, font or margins change. The elided form skips all line layout when
 * painting and draws one shortened line.
 */
#include "wrap_label.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace zorv::widgets {
namespace {

// A word wider than this many ems may break anywhere: the label's minimum width
// stops there, so a long file name or one-word title never widens its parent.
constexpr int kUnbrokenWordEms = 10;

// QTextLayout lays out one paragraph and breaks at a line separator, not at '\n'. The replacement
// is one character for one, so layout offsets stay valid in text().
QString displayText(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return shown;
}

}  // namespace

WrapLabel::WrapLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// An equal text returns early, so a repeated refresh keeps the user's selection; a new text drops
// it, as the old offsets mean nothing there.
void WrapLabel::setTextIfChanged(const QString& value) {
    if (text() == value) return;
    setText(value);
    m_anchor = m_position = 0;
}

void WrapLabel::setTextColor(const QColor& colour) {
    QPalette p = palette();
    if (p.color(QPalette::WindowText) == colour) return;
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    setPalette(p);
}

void WrapLabel::setSelectable(bool selectable) {
    m_selectable = selectable;
    m_anchor = m_position = 0;
    if (selectable) {
        setCursor(Qt::IBeamCursor);
    } else {
        unsetCursor();
    }
    update();
}

// The anchor may lie after the position, and both are clamped to the current text: anchor 9 and
// position 4 in a text of 7 characters give the 3 characters from 4 to 7.
QString WrapLabel::selectedText() const {
    const qsizetype length = text().size();
    const qsizetype from = std::clamp<qsizetype>(std::min(m_anchor, m_position), 0, length);
    const qsizetype to = std::clamp<qsizetype>(std::max(m_anchor, m_position), 0, length);
    return text().mid(from, to - from);
}

// Switches between one line of fixed height and wrapped text whose height follows its width.
// Parent layouts must be told, since both size hints and the policy change.
void WrapLabel::setElided(bool elided) {
    m_elided = elided;
    setWordWrap(!elided);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(!elided);
    policy.setVerticalPolicy(elided ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    setSizePolicy(policy);
    updateGeometry();
}

// Must equal the width textArea takes off, or heightForWidth would measure at another width than
// paintEvent draws at.
int WrapLabel::horizontalExtra() const {
    const QMargins m = contentsMargins();
    return m.left() + m.right() + 2 * margin();
}

QRect WrapLabel::textArea() const {
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

QSize WrapLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const QMargins m = contentsMargins();
    // Only explicit newlines count here, as the ideal size is the unwrapped one: "a\nb\n" has two
    // newlines and so three lines, the last one empty.
    const int lines = std::max<qsizetype>(1, text().count(QLatin1Char('\n')) + 1);
    int width = 0;
    for (const QString& line : text().split(QLatin1Char('\n')))
        width = std::max(width, metrics.horizontalAdvance(line));
    // The extra pixel is slack: advances are whole pixels while the layout measures in fractions,
    // so an exact fit could wrap the last word.
    return {width + horizontalExtra() + 1,
            metrics.height() * static_cast<int>(lines) + m.top() + m.bottom() + 2 * margin()};
}

QSize WrapLabel::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const QMargins m = contentsMargins();
    // A text narrower than "M…" keeps its own width as the minimum.
    if (m_elided) {
        return {std::min(sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("M…"))),
                metrics.height() + m.top() + m.bottom() + 2 * margin()};
    }
    int widest = 0;
    static const QRegularExpression kSpaces(QStringLiteral("\\s+"));
    for (const QString& word : text().split(kSpaces, Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    // At a 13 px font the cap is 130 px. QFontInfo gives a pixel size even for a font set in
    // points, where QFont::pixelSize() is -1.
    widest = std::min(widest, kUnbrokenWordEms * QFontInfo(font()).pixelSize());
    // One line: the height at the offered width comes from heightForWidth; a minimum
    // measured at the widest word would hold the whole text one word per line.
    return {widest + horizontalExtra() + 1, metrics.height() + m.top() + m.bottom() + 2 * margin()};
}

// Fills the caller's layout with lines positioned from (0, 0) and returns the block's height;
// blockOrigin then places the block in the widget.
qreal WrapLabel::layOut(QTextLayout& layout, qreal width) const {
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    // Breaks inside a word only when the word alone exceeds the width, which the capped minimum
    // width relies on.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(displayText(text()));
    layout.setFont(font());
    layout.setTextOption(option);
    const qreal leading = fontMetrics().leading();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (line.lineNumber() > 0) height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// Only the vertical offset is worked out, because the text option already aligns each line
// horizontally. A block of 60 in an area of 100 moves down 20 when centred and 40 at the bottom;
// one taller than the area starts at its top, so the first line stays visible.
QPointF WrapLabel::blockOrigin(qreal blockHeight) const {
    const QRect area = textArea();
    qreal top = area.top();
    const qreal room = std::max<qreal>(0, area.height() - blockHeight);
    if (alignment() & Qt::AlignVCenter) {
        top += room / 2;
    } else if (alignment() & Qt::AlignBottom) {
        top += room;
    }
    return {static_cast<qreal>(area.left()), top};
}

// Compares all inputs of a height except the width, which is the cache key. Whatever else comes to
// affect the height must be added here, or stale heights are returned.
void WrapLabel::validateCache() const {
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
    // A seventeenth width empties the whole cache, which bounds it while a window is being
    // resized.
    if (m_heights.size() >= kWidthsKept) m_heights.clear();
    const QMargins m = contentsMargins();
    QTextLayout layout;
    // Rounding up keeps the last line from being cut, and the floor of 1 covers a width smaller
    // than the margins.
    const int block =
        static_cast<int>(std::ceil(layOut(layout, std::max(1, width - horizontalExtra()))));
    // At least one font line, so an empty text does not collapse.
    const int height =
        std::max(block, fontMetrics().height()) + m.top() + m.bottom() + 2 * margin();
    m_heights.insert(width, height);
    return height;
}

void WrapLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = textArea();
    if (m_elided) {
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
        return;
    }
    QTextLayout layout;
    const qreal height = layOut(layout, area.width());
    QList<QTextLayout::FormatRange> selections;
    // Offsets are put in order first, since dragging backwards leaves the anchor after the
    // position: 9 and 4 become start 4, length 5.
    if (m_selectable && m_anchor != m_position) {
        QTextLayout::FormatRange range;
        range.start = std::min(m_anchor, m_position);
        range.length = std::abs(m_anchor - m_position);
        range.format.setBackground(palette().brush(QPalette::Highlight));
        range.format.setForeground(palette().brush(QPalette::HighlightedText));
        selections.append(range);
    }
    layout.draw(&painter, blockOrigin(height), selections);
}

// Repeats the layout and origin of paintEvent, so a point maps to the character drawn there. A
// point above the block gives 0, one in the leading between two lines belongs to the lower line,
// and one below the block uses the last line.
int WrapLabel::positionAt(const QPoint& point) const {
    QTextLayout layout;
    const qreal height = layOut(layout, textArea().width());
    const QPointF local = QPointF(point) - blockOrigin(height);
    if (layout.lineCount() == 0 || local.y() < 0) return 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (local.y() < line.y() + line.height() || i == layout.lineCount() - 1)
            return line.xToCursor(local.x());
    }
    return 0;
}

void WrapLabel::select(int anchor, int position) {
    const int length = static_cast<int>(text().size());
    m_anchor = std::clamp(anchor, 0, length);
    m_position = std::clamp(position, 0, length);
    update();
}

void WrapLabel::copySelection(bool toXSelection) const {
    const QString selected = selectedText();
    // An empty selection leaves the clipboard as it was, so a plain click does not wipe it.
    if (selected.isEmpty()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!toXSelection) {
        clipboard->setText(selected);
    } else if (clipboard->supportsSelection()) {
        clipboard->setText(selected, QClipboard::Selection);
    }
}

void WrapLabel::mousePressEvent(QMouseEvent* event) {
    if (!m_selectable || event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    // Both ends start at the click, which clears the previous selection. Other buttons go to
    // QLabel, so a right click keeps the selection for the context menu.
    const int at = positionAt(event->position().toPoint());
    select(at, at);
}

void WrapLabel::mouseMoveEvent(QMouseEvent* event) {
    // A move event reports no single button, hence the test of the held buttons. The anchor stays
    // where the press put it.
    if (!m_selectable || !(event->buttons() & Qt::LeftButton)) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    select(m_anchor, positionAt(event->position().toPoint()));
}

void WrapLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (m_selectable && event->button() == Qt::LeftButton) copySelection(true);
    QLabel::mouseReleaseEvent(event);
}

void WrapLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_selectable || event->button() != Qt::LeftButton) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    // The run of non-blank characters under the pointer: a word, a path, an address.
    const QString& shown = text();
    const int at = positionAt(event->position().toPoint());
    // Grows both ways to the nearest blanks: in "see /tmp/a b", offset 6 gives 4 to 10, "/tmp/a".
    // With blanks on both sides nothing is selected.
    int from = at;
    int to = at;
    while (from > 0 && !shown.at(from - 1).isSpace()) --from;
    while (to < shown.size() && !shown.at(to).isSpace()) ++to;
    select(from, to);
    copySelection(true);
}

void WrapLabel::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_selectable) {
        QLabel::contextMenuEvent(event);
        return;
    }
    // exec blocks until the menu closes, so a menu on the stack outlives its actions' use. The
    // texts are looked up in Qt's own translation context, so Qt's translations apply when loaded.
    QMenu menu(this);
    QAction* copy = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(!selectedText().isEmpty());
    connect(copy, &QAction::triggered, this, [this] { copySelection(false); });
    QAction* all = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"));
    connect(all, &QAction::triggered, this, [this] { select(0, static_cast<int>(text().size())); });
    menu.exec(event->globalPos());
}

}  // namespace zorv::widgets
