#include "beat_list.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "model/enums.h"
#include "model/l10n.h"
#include "refresh_scheduler.h"
#include "script_column_rules.h"
#include "studio_fonts.h"
#include "symbols.h"
#include "theme/zorv_palette.h"

namespace zorv::windows {
namespace {

struct Texts {
    const char* pageES = "Pág. ";
    const char* pageEN = "Pg. ";
    const char* emotionLead = "· ";
};
constexpr Texts kTexts;

constexpr int kPadding = 14;
constexpr int kHeaderSpacing = 8;
constexpr int kTextSpacing = 8;
constexpr int kDot = 8;
constexpr double kRadius = 12;
constexpr double kActiveScale = 0.012;
constexpr double kScaleOriginDepth = 200;
constexpr int kCueSymbolSpacing = 4;
constexpr int kCuePadH = 7;
constexpr int kCuePadV = 2;
constexpr int kScaleRoom = 5;
// The rows measured for the room of two: a long book's first screen and more.
constexpr int kRoomMeasuredRows = 12;
constexpr std::size_t kKeptRowsRooms = 4;
// The most room the list asks for its first rows, in points at the zoom.
constexpr double kMostRowsRoomPoints = 480;
constexpr int kWheelStep = 24;
// Text whose width stands for a reading line's average character.
constexpr const char* kAverageSample =
    "El tren llegó de noche; Ana bajó al andén y miró el reloj de la estación vacía.";

int textWidthOf(int itemWidth) {
    return itemWidth - BeatRowDelegate::kTrailingPadding - 2 * kPadding;
}

// The queue's list, when this was its last holder, is freed aside.
void releaseShown(BeatQueue shown) {
    std::shared_ptr<const std::vector<SceneBeat>> list = shown.beats().shared();
    shown = BeatQueue();
    ZorvaneViewModel::releaseAside(std::move(list));
}

// Blends each channel in a straight line, alpha included: halfway from alpha 1 to alpha 0.13 gives
// 0.565. Callers must keep t between 0 and 1, because QColor rejects an alpha out of range.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Lays `text` out word-wrapped at `width`; the same call measures and paints, so a
// row is exactly as high as its text.
double layoutText(QTextLayout& layout, double width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Keeps the shaped glyphs in the layout, so that drawing it later does not shape the text
    // again.
    layout.setCacheEnabled(true);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line's height is known only after its width is set, and a very narrow list can pass a
        // width below 1.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

}  // namespace

// ---- model

bool BeatListModel::sameIds(const BeatQueue& rows) const {
    if (rows.size() != m_rows.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id != m_rows[i].id) return false;
    }
    return true;
}

bool BeatListModel::setBeats(BeatQueue rows) {
    // The same beats at the same places (ids are unique): nothing shown changes. A filter
    // that keeps every beat of a million is thus no work for the view.
    if (rows.readsSamePlaces(m_rows)) {
        m_rows = std::move(rows);
        return false;
    }
    // On the same list, other places are other beats.
    const bool sameList = rows.beats().shared() == m_rows.beats().shared();
    if (!sameList && sameIds(rows)) {
        releaseShown(std::exchange(m_rows, std::move(rows)));
        if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
        return false;
    }
    beginResetModel();
    BeatQueue shown = std::exchange(m_rows, std::move(rows));
    m_recentRows.clear();
    endResetModel();
    releaseShown(std::move(shown));
    return true;
}

void BeatListModel::setLanguage(AppLanguage language) {
    if (language == m_language) return;
    m_language = language;
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1),
                         {Qt::DisplayRole, Qt::AccessibleTextRole});
}

std::optional<int> BeatListModel::rowOf(const std::string& beatId) const {
    const int count = rowCount();
    auto found = [this](int row) {
        std::erase(m_recentRows, row);
        m_recentRows.insert(m_recentRows.begin(), row);
        if (m_recentRows.size() > kRecentRows) m_recentRows.pop_back();
        return std::optional<int>(row);
    };
    // found() changes the list only to return at once.
    for (const int near : m_recentRows) {
        for (int row : {near, near + 1, near - 1}) {
            if (row >= 0 && row < count && beat(row).id == beatId) return found(row);
        }
    }
    if (const std::optional<std::size_t> row = m_rows.find(beatId))
        return found(static_cast<int>(*row));
    return std::nullopt;
}

int BeatListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(m_rows.size());
}

QVariant BeatListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const SceneBeat& row = beat(index.row());
    switch (role) {
        case BeatIdRole:
            return qs(row.id);
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return qs(row.speakerName + ": " + row.text(m_language));
        default:
            return {};
    }
}

// Gathers the header's words and flags without touching a painter. The cue stays unset for a beat
// without a foley cue, which paintRow uses to skip the capsule.
BeatRowHeader beatRowHeader(const SceneBeat& beat, const BeatRowStyle& style) {
    const AppLanguage lang = style.language;
    BeatRowHeader header;
    header.speaker = qs(beat.speakerName);
    header.emotion = QString::fromUtf8(kTexts.emotionLead) + qs(beat.emotion(lang));
    if (beat.foleyCue) {
        header.cue = qs(std::string(label(*beat.foleyCue, lang)));
        header.cueSymbol = std::string(symbolName(*beat.foleyCue));
    }
    header.page = qs(L10n::s(kTexts.pageES, kTexts.pageEN, lang)) + QString::number(beat.pageIndex);
    header.beyondBookmark = isBeyondBookmark(style.bookmarkPage, beat.pageIndex);
    header.active = style.activeBeatId && *style.activeBeatId == beat.id;
    return header;
}

// ---- delegate

BeatRowDelegate::BeatRowDelegate(const BeatListModel& model, QObject* parent)
    : QAbstractItemDelegate(parent), m_model(model) {
    setStyle({});
    auto forget = [this] { m_rowPictures.clear(); };
    connect(&model, &QAbstractItemModel::modelReset, this, forget);
    connect(&model, &QAbstractItemModel::dataChanged, this, forget);
}

void BeatRowDelegate::setStyle(BeatRowStyle style) {
    // New texts, fonts or tints paint every row again.
    if (style.language != m_style.language || style.scaleFactor != m_style.scaleFactor ||
        style.tints != m_style.tints)
        m_rowPictures.clear();
    m_style = std::move(style);
    const ZorvTypeScale scale(m_style.scaleFactor);
    m_fonts.control = widgets::studioFont(scale, widgets::TextStyle::control);
    m_fonts.badge = widgets::studioFont(scale, widgets::TextStyle::badge);
    m_fonts.reading = widgets::studioFont(scale, widgets::TextStyle::reading);
    m_readingFontKey = m_fonts.reading.key();
    const QFontMetrics control(m_fonts.control);
    const QFontMetrics badge(m_fonts.badge);
    m_fonts.headerHeight = std::max({control.height(), badge.height() + 2 * kCuePadV, kDot});
    const QFontMetricsF reading(m_fonts.reading);
    m_fonts.lineHeight = reading.ascent() + reading.descent();
    const QString sample = QString::fromUtf8(kAverageSample);
    m_fonts.averageAdvance = reading.horizontalAdvance(sample) / sample.size();
}

void BeatRowDelegate::setActivenessSource(std::function<double(const std::string&)> source) {
    m_activeness = std::move(source);
}

QColor BeatRowDelegate::tintOf(const std::string& speaker) const {
    auto found = m_style.tints.find(speaker);
    if (found != m_style.tints.end()) return found->second;
    return widgets::colour(ZorvPalette::primaryBlue());
}

std::size_t BeatRowDelegate::TextKeyHash::operator()(const TextKey& key) const {
    std::size_t seed = std::hash<std::string>{}(key.beatId);
    auto combine = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    combine(key.textHash);
    combine(key.textSize);
    combine(std::hash<bool>{}(key.cut));
    combine(std::hash<int>{}(key.width));
    combine(qHash(key.font));
    combine(std::hash<int>{}(static_cast<int>(key.language)));
    combine(std::hash<double>{}(key.scale));
    return seed;
}

BeatRowDelegate::TextKey BeatRowDelegate::textKey(int row, int textWidth, LaidOutPart* part) const {
    const SceneBeat& beat = m_model.beat(row);
    const LaidOutPart shown = laidOutPart(beat.text(m_style.language));
    if (part) *part = shown;
    return {beat.id,
            std::hash<std::string_view>{}(shown.shown),
            shown.shown.size(),
            shown.cut,
            textWidth,
            m_readingFontKey,
            m_style.language,
            m_style.scaleFactor};
}

int BeatRowDelegate::textHeight(int row, int textWidth,
                                std::shared_ptr<QTextLayout>* layout) const {
    LaidOutPart part;
    const TextKey key = textKey(row, textWidth, &part);
    if (layout) {
        if (auto found = m_textLayouts.find(key); found != m_textLayouts.end()) {
            *layout = found->second.layout;
            return found->second.height;
        }
    } else if (auto found = m_textHeights.find(key); found != m_textHeights.end()) {
        return found->second;
    }
    auto made = std::make_shared<QTextLayout>(laidOutText(part), m_fonts.reading);
    const int height = static_cast<int>(std::ceil(layoutText(*made, key.width)));
    if (m_textHeights.size() >= kKeptTextHeights) m_textHeights.clear();
    m_textHeights.insert_or_assign(key, height);
    if (layout) {
        if (m_textLayouts.size() >= kKeptTextLayouts ||
            m_keptLayoutCharacters + key.textSize > kKeptLayoutCharacters) {
            m_textLayouts.clear();
            m_keptLayoutCharacters = 0;
        }
        m_textLayouts.insert_or_assign(key, RowText{made, height});
        m_keptLayoutCharacters += key.textSize;
        *layout = std::move(made);
    }
    return height;
}

// With a header of 18 and a text of 54 this is 28 + 18 + 8 + 54 = 108, plus the gap to the next
// card for all rows but the last. paintRow takes the same parts off again.
int BeatRowDelegate::rowHeight(int row, int textHeight) const {
    const bool last = row == m_model.rowCount() - 1;
    return 2 * kPadding + m_fonts.headerHeight + kTextSpacing + textHeight +
           (last ? 0 : kRowSpacing);
}

QSize BeatRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const int width = option.rect.width();
    if (!index.isValid()) return {width, 0};
    ++m_measureCount;
    // The list measures a row as it comes into view: its paint follows, with this layout.
    std::shared_ptr<QTextLayout> layout;
    return {width, rowHeight(index.row(), textHeight(index.row(), textWidthOf(width), &layout))};
}

int BeatRowDelegate::measuredRowHeight(int row, int width) const {
    return rowHeight(row, textHeight(row, textWidthOf(width), nullptr));
}

std::vector<int> BeatRowDelegate::estimatedRowHeights(int width) const {
    const int count = m_model.rowCount();
    std::vector<int> heights(static_cast<std::size_t>(count));
    const double perCharacter = m_fonts.averageAdvance / std::max(1, textWidthOf(width));
    for (int row = 0; row < count; ++row) {
        // Bytes stand for characters: most reading text takes one byte a character.
        const std::size_t characters =
            std::min(m_model.beat(row).text(m_style.language).size(), kMaxLaidOutCharacters);
        const double lines =
            std::max(1.0, std::ceil(static_cast<double>(characters) * perCharacter));
        heights[static_cast<std::size_t>(row)] =
            rowHeight(row, static_cast<int>(std::ceil(lines * m_fonts.lineHeight)));
    }
    return heights;
}

void BeatRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    if (!index.isValid()) return;
    const int row = index.row();
    const SceneBeat& beat = m_model.beat(row);
    const BeatRowHeader header = beatRowHeader(beat, m_style);
    const double look = m_activeness ? m_activeness(beat.id) : (header.active ? 1.0 : 0.0);
    if (header.active || look != 0.0 || option.rect.height() > kTallestPicture) {
        paintRow(painter, option.rect, row, header, look);
        return;
    }
    // A resting row is painted once into a picture: scrolling and theater steps then
    // blit it. Its look depends only on the row and whether it lies beyond the bookmark
    // (every other input clears the pictures). A very tall row is painted as it is
    // shown, only where it is exposed.
    const qreal ratio = painter->device()->devicePixelRatioF();
    const int key = row * 2 + (header.beyondBookmark ? 1 : 0);
    auto found = m_rowPictures.find(key);
    if (found == m_rowPictures.end() || found->second.size() != option.rect.size() * ratio ||
        found->second.devicePixelRatio() != ratio) {
        if (m_rowPictures.size() >= kKeptPictures) {
            // Keep the pictures near the row being painted: those are the ones on screen.
            std::erase_if(m_rowPictures, [row](const auto& entry) {
                return std::abs(entry.first / 2 - row) > static_cast<int>(kKeptPictures / 3);
            });
            if (m_rowPictures.size() >= kKeptPictures) m_rowPictures.clear();
        }
        QPixmap picture(option.rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter pen(&picture);
        paintRow(&pen, QRect(QPoint(0, 0), option.rect.size()), row, header, 0.0);
        pen.end();
        found = m_rowPictures.insert_or_assign(key, std::move(picture)).first;
    }
    painter->drawPixmap(option.rect.topLeft(), found->second);
}

void BeatRowDelegate::paintRow(QPainter* painter, const QRect& rect, int row,
                               const BeatRowHeader& header, double look) const {
    const SceneBeat& beat = m_model.beat(row);
    const bool last = row == m_model.rowCount() - 1;
    const bool active = header.active;
    const double colourLook = std::clamp(look, 0.0, 1.0);
    const AppLanguage lang = m_style.language;
    QStyleOptionViewItem option;
    option.rect = rect;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    const QRectF card =
        QRectF(option.rect).adjusted(0, 0, -kTrailingPadding, last ? 0 : -kRowSpacing);
    // About the row's centre; a row taller than twice kScaleOriginDepth, about a point
    // that deep, so that its top (and header) stays put where the list shows it.
    const QPointF centre(card.center().x(),
                         std::min(card.center().y(), card.top() + kScaleOriginDepth));
    const double scale = 1.0 + kActiveScale * look;
    painter->translate(centre);
    painter->scale(scale, scale);
    painter->translate(-centre);

    // Chrome: the fill on the whole shape, the outline inside it.
    const QColor gold = widgets::colour(ZorvPalette::dramaticGold());
    const QColor fill = mix(widgets::colour(ZorvPalette::cardSurface()),
                            widgets::colour(ZorvPalette::dramaticGold(), 0.13), colourLook);
    const QColor outline = mix(widgets::colour(ZorvPalette::border()), gold, colourLook);
    const double outlineWidth = 1.0 + 0.8 * colourLook;
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    painter->fillPath(shape, fill);
    const double half = outlineWidth / 2;
    painter->setPen(QPen(outline, outlineWidth));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(card.adjusted(half, half, -half, -half), kRadius - half,
                             kRadius - half);

    const QRectF content = card.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const double headerTop = content.top();
    const double headerHeight = m_fonts.headerHeight;
    const double headerMiddle = headerTop + headerHeight / 2;
    const QColor tint = active ? gold : tintOf(beat.speakerName);

    // Header, trailing side first: the page, then the cue before it.
    const QFontMetricsF badge(m_fonts.badge);
    double right = content.right();
    const QString page =
        qs(L10n::s(kTexts.pageES, kTexts.pageEN, lang)) + QString::number(beat.pageIndex);
    const double pageWidth = badge.horizontalAdvance(page);
    const bool beyond = isBeyondBookmark(m_style.bookmarkPage, beat.pageIndex);
    painter->setFont(m_fonts.badge);
    painter->setPen(
        widgets::colour(beyond ? ZorvPalette::textMuted() : ZorvPalette::verifiedEmerald()));
    painter->drawText(QRectF(right - pageWidth, headerTop, pageWidth, headerHeight),
                      Qt::AlignVCenter | Qt::AlignLeft, page);
    right -= pageWidth;

    if (header.cue) {
        const QString& cue = *header.cue;
        const int symbolPixels = m_fonts.badge.pixelSize();
        const double capsuleWidth =
            kCuePadH + symbolPixels + kCueSymbolSpacing + badge.horizontalAdvance(cue) + kCuePadH;
        const double capsuleHeight = badge.height() + 2 * kCuePadV;
        right -= kHeaderSpacing + capsuleWidth;
        const QRectF capsule(right, headerMiddle - capsuleHeight / 2, capsuleWidth, capsuleHeight);
        QPainterPath pill;
        pill.addRoundedRect(capsule, capsuleHeight / 2, capsuleHeight / 2);
        painter->fillPath(pill, widgets::colour(ZorvPalette::windowSurface()));
        const QColor secondary = widgets::colour(ZorvPalette::textSecondary());
        widgets::paintSymbol(
            *painter,
            QRectF(capsule.left() + kCuePadH, capsule.top(), symbolPixels, capsule.height()),
            symbolName(*beat.foleyCue), symbolPixels, secondary);
        painter->setFont(m_fonts.badge);
        painter->setPen(secondary);
        painter->drawText(QRectF(capsule.left() + kCuePadH + symbolPixels + kCueSymbolSpacing,
                                 capsule.top(), badge.horizontalAdvance(cue) + 1, capsule.height()),
                          Qt::AlignVCenter | Qt::AlignLeft, cue);
    }
    const double headerRight = right - kHeaderSpacing;

    // Leading side: dot, speaker, emotion, each shortened when the header is crowded.
    painter->setPen(Qt::NoPen);
    painter->setBrush(tint);
    painter->drawEllipse(QRectF(content.left(), headerMiddle - kDot / 2.0, kDot, kDot));
    double x = content.left() + kDot + kHeaderSpacing;
    const QFontMetricsF control(m_fonts.control);
    const QString name =
        control.elidedText(qs(beat.speakerName), Qt::ElideRight, std::max(0.0, headerRight - x));
    painter->setFont(m_fonts.control);
    painter->setPen(tint);
    const double nameWidth = control.horizontalAdvance(name);
    painter->drawText(QRectF(x, headerTop, nameWidth + 1, headerHeight),
                      Qt::AlignVCenter | Qt::AlignLeft, name);
    x += nameWidth + kHeaderSpacing;
    if (x < headerRight) {
        const QString emotion =
            badge.elidedText(QString::fromUtf8(kTexts.emotionLead) + qs(beat.emotion(lang)),
                             Qt::ElideRight, headerRight - x);
        painter->setFont(m_fonts.badge);
        painter->setPen(widgets::colour(ZorvPalette::textMuted()));
        painter->drawText(QRectF(x, headerTop, headerRight - x, headerHeight),
                          Qt::AlignVCenter | Qt::AlignLeft, emotion);
    }

    // The text, wrapped: the layout the height was measured with, drawn where exposed.
    std::shared_ptr<QTextLayout> text;
    textHeight(row, textWidthOf(option.rect.width()), &text);
    painter->setPen(widgets::colour(ZorvPalette::textPrimary()));
    text->draw(painter, QPointF(content.left(), headerTop + headerHeight + kTextSpacing), {},
               painter->hasClipping() ? painter->clipBoundingRect() : QRectF());
    painter->restore();
}

// ---- row heights

void RowHeights::reset(std::vector<int> heights) {
    m_heights = std::move(heights);
    m_measured.assign(m_heights.size(), 0);
    const std::size_t count = m_heights.size();
    m_sums.assign(count + 1, 0);
    for (std::size_t i = 1; i <= count; ++i) {
        m_sums[i] += m_heights[i - 1];
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= count) m_sums[parent] += m_sums[i];
    }
}

void RowHeights::setMeasured(int row, int height) {
    const auto slot = static_cast<std::size_t>(row);
    const std::int64_t change = std::int64_t{height} - m_heights[slot];
    m_heights[slot] = height;
    m_measured[slot] = 1;
    if (change == 0) return;
    for (std::size_t i = slot + 1; i < m_sums.size(); i += i & (~i + 1)) m_sums[i] += change;
}

std::int64_t RowHeights::top(int row) const {
    std::int64_t sum = 0;
    for (auto i = static_cast<std::size_t>(row); i > 0; i -= i & (~i + 1)) sum += m_sums[i];
    return sum;
}

int RowHeights::rowAt(std::int64_t y) const {
    const std::size_t count = m_heights.size();
    if (count == 0 || y <= 0) return 0;
    // The most rows whose heights add up to no more than y: y lies in the next one.
    std::size_t rows = 0;
    std::int64_t left = y;
    for (std::size_t step = std::bit_floor(count); step > 0; step >>= 1) {
        if (rows + step <= count && m_sums[rows + step] <= left) {
            rows += step;
            left -= m_sums[rows];
        }
    }
    return static_cast<int>(std::min(rows, count - 1));
}

// ---- view

BeatListView::BeatListView(RegionContext& ctx, QWidget* parent)
    : QListView(parent), m_vm(ctx.vm), m_model(this) {
    setObjectName("scriptColumn.beats");
    m_delegate = new BeatRowDelegate(m_model, this);
    m_delegate->setActivenessSource([this](const std::string& id) { return activeness(id); });
    setModel(&m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the rows' width (and with it their heights) never flips when the
    // book grows past one screen.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // An opaque viewport on the window's colour: scrolling then moves the pixels and
    // paints only the rows it uncovers.
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    setAutoFillBackground(false);
    // The reader's own scrolling ends the follow-from-top of a new list.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { m_followFromTop = false; });
    // Room for the active row's 1.2 % growth, which the viewport would otherwise clip.
    setViewportMargins(kScaleRoom, kScaleRoom, 0, kScaleRoom);

    m_spring.setStartValue(0.0);
    m_spring.setEndValue(1.0);
    m_spring.setDuration(static_cast<int>(kRowSpringSeconds * 1000));
    connect(&m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_springProgress = rowSpringProgress(value.toDouble() * kRowSpringSeconds);
        for (const auto& [id, motion] : m_motions) repaintBeat(id);
    });
    connect(&m_spring, &QVariantAnimation::finished, this, [this] {
        m_springProgress = 1;
        std::vector<std::string> ids;
        for (const auto& [id, motion] : m_motions) ids.push_back(id);
        m_motions.clear();
        for (const std::string& id : ids) repaintBeat(id);
    });

    // The row's beat as the list holds it: a shown list is never changed, and a beat's
    // text may run to millions of characters.
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) m_vm.selectBeat(m_model.beat(index.row()));
    });

    m_scheduler = new widgets::RefreshScheduler([this] { refresh(); }, this);
    auto rows = [this] {
        m_rowsDirty = true;
        m_scheduler->markDirty();
    };
    connect(&m_vm, &ZorvaneViewModel::currentBeatsWillChange, this, rows);
    connect(&m_vm, &ZorvaneViewModel::selectedCastFilterWillChange, this, rows);
    m_scheduler->watch(&m_vm, &ZorvaneViewModel::activeBeatIdWillChange,
                       &ZorvaneViewModel::booksWillChange,
                       &ZorvaneViewModel::selectedBookIdWillChange,
                       &ZorvaneViewModel::languageWillChange, &ZorvaneViewModel::uiScaleWillChange);
    refresh();
}

BeatListView::~BeatListView() = default;

int BeatListView::minimumRowsHeight(int listWidth) const {
    // The layouts above ask at a few widths in turn: keep each one's answer.
    for (const RowsRoom& room : m_rowsRooms)
        if (room.width == listWidth) return room.height;
    // The rows are as wide as the viewport: the list less its margins and scroll bar.
    const int chrome = viewport()->width() > 0 && width() > 0
                           ? width() - viewport()->width()
                           : kScaleRoom + verticalScrollBar()->sizeHint().width();
    const int rows = std::min(m_model.rowCount(), kRoomMeasuredRows);
    std::vector<int> heights;
    heights.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row)
        heights.push_back(m_delegate->measuredRowHeight(row, listWidth - chrome));
    int tallest = heights.empty() ? 0 : heights.front();
    for (std::size_t i = 1; i < heights.size(); ++i)
        tallest = std::max(tallest, heights[i - 1] + heights[i]);
    // Rows taller than that are read by scrolling the list: asking for their whole height
    // would push the stage thousands of pixels down the stacked columns.
    tallest = std::min(tallest, widgets::scaledLength(m_vm.typeScale(), kMostRowsRoomPoints));
    if (m_rowsRooms.size() >= kKeptRowsRooms) m_rowsRooms.erase(m_rowsRooms.begin());
    m_rowsRooms.push_back({listWidth, tallest > 0 ? tallest + 2 * kScaleRoom : 0});
    return m_rowsRooms.back().height;
}

void BeatListView::forgetRowsRoom() {
    // No kept answer means none was given since the last change, so there is nothing to tell the
    // layouts.
    if (m_rowsRooms.empty()) return;
    m_rowsRooms.clear();
    // The column re-places its card and list with the new room.
    updateGeometry();
}

// How far a row is lit, 0 at rest and 1 active. A moving row is placed between its two ends: from
// 0.2 to 1 at progress 0.5 gives 0.6. Other rows follow the style's active beat.
double BeatListView::activeness(const std::string& beatId) const {
    auto found = m_motions.find(beatId);
    if (found != m_motions.end()) {
        const Motion& motion = found->second;
        return motion.from + (motion.to - motion.from) * m_springProgress;
    }
    const auto& active = m_delegate->style().activeBeatId;
    return active && *active == beatId ? 1.0 : 0.0;
}

bool BeatListView::isAnimating() const { return m_spring.state() == QAbstractAnimation::Running; }

void BeatListView::refresh() {
    // A copy, because syncStyle replaces the style this comes from.
    const std::optional<std::string> previous = m_delegate->style().activeBeatId;
    const std::optional<std::string>& next = m_vm.activeBeatId();
    // Each moving row starts from the look it has now, so a change in mid-spring does
    // not jump.
    const double previousLook = previous ? activeness(*previous) : 0.0;
    const double nextLook = next ? activeness(*next) : 0.0;
    const bool rowsWereDirty = m_rowsDirty;
    // The looks above had to be read first, since syncRows can drop the motions. Rows come before
    // the style, so a relayout for new heights works on the new rows.
    if (m_rowsDirty) syncRows();
    syncStyle();
    if (previous != next) {
        // Only a change seen by an earlier refresh animates; new rows show the final look.
        if (m_refreshedOnce && !rowsWereDirty) {
            std::unordered_map<std::string, Motion> motions;
            // One row fades out while the other lights up; either may be missing when a beat is
            // first chosen or dropped.
            if (previous) motions[*previous] = {previousLook, 0.0};
            if (next) motions[*next] = {nextLook, 1.0};
            startSpring(std::move(motions));
        }
        scrollToActive();
    } else if (rowsWereDirty) {
        // The active beat is the same, but it may stand elsewhere in the new list.
        scrollToActive();
    }
    m_refreshedOnce = true;
}

void BeatListView::syncRows() {
    m_rowsDirty = false;
    // A reset lays the new rows out from their top (see reset()).
    if (!m_model.setBeats(m_vm.filteredBeatQueue())) return;
    m_motions.clear();
    m_spring.stop();
    m_springProgress = 1;
    forgetRowsRoom();
    // A new list brings the active beat into view from its top, also after the first
    // resize (a list built before its window has its size).
    m_followFromTop = true;
}

void BeatListView::syncStyle() {
    BeatRowStyle style;
    style.language = m_vm.language();
    style.scaleFactor = m_vm.typeScale().factor();
    style.activeBeatId = m_vm.activeBeatId();
    if (std::optional<BookRecord> book = m_vm.currentBook()) {
        style.bookmarkPage = book->currentBookmarkPage;
        for (const CharacterVoiceProfile& member : book->cast) {
            // emplace keeps the first member of a name, as the tint rule asks.
            style.tints.emplace(member.name,
                                widgets::colour(ZorvColor::fromHexString(member.voiceTintHex)));
        }
    }
    m_model.setLanguage(style.language);
    const BeatRowStyle& old = m_delegate->style();
    const bool heightsChange =
        old.language != style.language || old.scaleFactor != style.scaleFactor;
    const bool tintsChange = old.tints != style.tints;
    const std::int64_t oldBookmark = old.bookmarkPage;
    const std::int64_t newBookmark = style.bookmarkPage;
    m_delegate->setStyle(std::move(style));
    if (heightsChange) {
        forgetRowsRoom();
        relayOut();
    } else if (tintsChange) {
        viewport()->update();
    } else if (oldBookmark != newBookmark) {
        // A bookmark step recolours only the pages it passed over.
        repaintVisibleRows([&](const SceneBeat& beat) {
            return isBeyondBookmark(oldBookmark, beat.pageIndex) !=
                   isBeyondBookmark(newBookmark, beat.pageIndex);
        });
    }
}

void BeatListView::startSpring(std::unordered_map<std::string, Motion> motions) {
    // Rows still moving that are not part of this change settle at once.
    for (const auto& [id, motion] : m_motions) {
        if (!motions.count(id)) repaintBeat(id);
    }
    // update() only schedules painting, so the rows marked above and below are drawn with the new
    // motions.
    m_motions = std::move(motions);
    // Makes the first frame show each row's starting look.
    m_springProgress = 0;
    // start() does nothing on a running animation, so a change in mid-spring must stop it first.
    m_spring.stop();
    m_spring.start();
    for (const auto& [id, motion] : m_motions) repaintBeat(id);
}

void BeatListView::repaintVisibleRows(const std::function<bool(const SceneBeat&)>& changed) {
    const QRect area = viewport()->rect();
    for (int row = m_rows.rowAt(position()); row < m_rows.count(); ++row) {
        const QRect rect = visualRect(m_model.index(row));
        if (rect.top() > area.bottom()) break;
        if (changed(m_model.beat(row))) viewport()->update(rect);
    }
}

void BeatListView::repaintBeat(const std::string& beatId) {
    std::optional<int> row = m_model.rowOf(beatId);
    if (!row) return;
    const QRect rect = visualRect(m_model.index(*row));
    if (!rect.isValid() || !rect.intersects(viewport()->rect())) return;
    // The active row grows by 1.2 % about its centre: repaint a little beyond it.
    const int margin = static_cast<int>(std::ceil(rect.height() * kActiveScale)) + 4;
    viewport()->update(rect.adjusted(-margin, -margin, margin, margin));
}

void BeatListView::scrollToActive() {
    const auto& active = m_delegate->style().activeBeatId;
    if (!active) return;
    if (std::optional<int> row = m_model.rowOf(*active))
        scrollTo(m_model.index(*row), QAbstractItemView::EnsureVisible);
}

// ---- layout

void BeatListView::reset() {
    QListView::reset();
    m_anchorRow = 0;
    m_anchorDelta = 0;
    relayOut();
}

// The list view's own layout, size hint, geometry, resizing and data changes go through
// every row: here the plain item view's stand in for them.
void BeatListView::doItemsLayout() { QAbstractItemView::doItemsLayout(); }

QSize BeatListView::viewportSizeHint() const { return QAbstractItemView::viewportSizeHint(); }

void BeatListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles) {
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    // The display and accessible texts are not what a row paints.
    const bool textsOnly = !roles.isEmpty() && std::all_of(roles.begin(), roles.end(), [](int r) {
        return r == Qt::DisplayRole || r == Qt::AccessibleTextRole;
    });
    if (!textsOnly) relayOut();
}

void BeatListView::relayOut() {
    m_rowsWidth = viewport()->width();
    const int count = m_model.rowCount();
    m_rows.reset(m_delegate->estimatedRowHeights(m_rowsWidth));
    m_anchorRow = std::clamp(m_anchorRow, 0, std::max(0, count - 1));
    fillViewport();
    syncScrollBar();
    viewport()->update();
}

int BeatListView::measure(int row) {
    if (m_rows.isMeasured(row)) return m_rows.height(row);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, m_rowsWidth, 0);
    const int height = std::max(1, m_delegate->sizeHint(option, m_model.index(row)).height());
    m_rows.setMeasured(row, height);
    return height;
}

void BeatListView::moveBy(std::int64_t pixels) {
    const int count = m_rows.count();
    if (count == 0) {
        m_anchorRow = 0;
        m_anchorDelta = 0;
        return;
    }
    int row = m_anchorRow;
    std::int64_t delta = m_anchorDelta + pixels;
    measure(row);
    while (delta < 0 && row > 0) delta += measure(--row);
    while (row < count - 1 && delta >= m_rows.height(row)) {
        delta -= m_rows.height(row);
        measure(++row);
    }
    m_anchorRow = row;
    m_anchorDelta = static_cast<int>(std::clamp<std::int64_t>(delta, 0, m_rows.height(row) - 1));
}

void BeatListView::fillViewport() {
    const int count = m_rows.count();
    if (count == 0) return;
    moveBy(0);
    const int viewportHeight = viewport()->height();
    std::int64_t bottom = -m_anchorDelta;
    int row = m_anchorRow;
    for (; row < count && bottom < viewportHeight; ++row) bottom += measure(row);
    // Moving up measures every row it enters; those below were measured above.
    if (row == count && bottom < viewportHeight && position() > 0) moveBy(bottom - viewportHeight);
}

void BeatListView::syncScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    const int viewportHeight = viewport()->height();
    const std::int64_t range = std::max<std::int64_t>(0, m_rows.total() - viewportHeight);
    constexpr std::int64_t kBarRange = std::numeric_limits<int>::max() / 2;
    m_barUnit = static_cast<int>(std::max<std::int64_t>(1, (range + kBarRange - 1) / kBarRange));
    m_syncingBar = true;
    bar->setRange(0, static_cast<int>(range / m_barUnit));
    bar->setPageStep(std::max(1, viewportHeight / m_barUnit));
    bar->setSingleStep(std::max(1, kWheelStep / m_barUnit));
    bar->setValue(static_cast<int>(std::min(position(), range) / m_barUnit));
    m_syncingBar = false;
}

void BeatListView::showMoved(int row, std::int64_t top) {
    if (row >= m_rows.count()) {
        viewport()->update();
        return;
    }
    const std::int64_t moved = m_rows.top(row) - position() - top;
    if (moved == 0) return;
    if (std::abs(moved) < viewport()->height()) {
        viewport()->scroll(0, static_cast<int>(moved));
    } else {
        viewport()->update();
    }
}

void BeatListView::updateGeometries() {
    QAbstractItemView::updateGeometries();
    syncScrollBar();
}

void BeatListView::scrollContentsBy(int, int) {
    if (m_syncingBar || m_rows.count() == 0) return;
    const std::int64_t wanted = std::int64_t{verticalScrollBar()->value()} * m_barUnit;
    const std::int64_t move = wanted - position();
    if (move == 0) return;
    const int row = m_anchorRow;
    const std::int64_t top = -m_anchorDelta;
    if (std::abs(move) <= std::max(1, viewport()->height())) {
        // A step: what was shown moves by the step, whatever the rows it uncovers
        // measure.
        moveBy(move);
    } else {
        // A jump: to the bar's place by the heights as they stand.
        m_anchorRow = m_rows.rowAt(wanted);
        m_anchorDelta = static_cast<int>(std::clamp<std::int64_t>(
            wanted - m_rows.top(m_anchorRow), 0, std::numeric_limits<int>::max()));
    }
    fillViewport();
    syncScrollBar();
    showMoved(row, top);
}

void BeatListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.row() >= m_rows.count()) return;
    const int target = index.row();
    const int row = m_anchorRow;
    const std::int64_t top = -m_anchorDelta;
    const int height = measure(target);
    const int viewportHeight = viewport()->height();
    const std::int64_t at = m_rows.top(target) - position();
    std::int64_t wantedTop = 0;
    switch (hint) {
        case EnsureVisible:
            if (at >= 0 && at + height <= viewportHeight) return;
            wantedTop = at < 0 || height >= viewportHeight ? 0 : viewportHeight - height;
            break;
        case PositionAtTop:
            break;
        case PositionAtBottom:
            wantedTop = viewportHeight - height;
            break;
        case PositionAtCenter:
            wantedTop = (viewportHeight - height) / 2;
            break;
    }
    m_anchorRow = target;
    m_anchorDelta = 0;
    moveBy(-wantedTop);
    fillViewport();
    syncScrollBar();
    showMoved(row, top);
}

QRect BeatListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= m_rows.count()) return {};
    constexpr std::int64_t kFar = std::int64_t{1} << 28;
    const std::int64_t top = m_rows.top(index.row()) - position();
    return QRect(0, static_cast<int>(std::clamp(top, -kFar, kFar)), viewport()->width(),
                 m_rows.height(index.row()));
}

QModelIndex BeatListView::indexAt(const QPoint& point) const {
    const std::int64_t y = position() + point.y();
    if (m_rows.count() == 0 || y < 0 || y >= m_rows.total() || point.x() < 0 ||
        point.x() >= viewport()->width())
        return {};
    return m_model.index(m_rows.rowAt(y));
}

int BeatListView::verticalOffset() const {
    return static_cast<int>(std::min<std::int64_t>(position(), std::numeric_limits<int>::max()));
}

void BeatListView::paintEvent(QPaintEvent* event) {
    if (m_rows.count() != m_model.rowCount()) return;
    QPainter painter(viewport());
    const QRect area = event->rect();
    // The delegate draws a tall row's text only where it is exposed.
    painter.setClipRect(area);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = m_rows.rowAt(position() + area.top()); row < m_rows.count(); ++row) {
        const QModelIndex index = m_model.index(row);
        option.rect = visualRect(index);
        if (option.rect.top() > area.bottom()) break;
        m_delegate->paint(&painter, option, index);
    }
}

void BeatListView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    // Heights depend on the width; a taller viewport only shows more rows.
    if (viewport()->width() != m_rowsWidth) {
        relayOut();
    } else {
        fillViewport();
        syncScrollBar();
    }
    if (m_followFromTop) {
        m_anchorRow = 0;
        m_anchorDelta = 0;
        fillViewport();
        syncScrollBar();
        viewport()->update();
        scrollToActive();
    }
}

void BeatListView::wheelEvent(QWheelEvent* event) {
    m_followFromTop = false;
    QListView::wheelEvent(event);
}

}  // namespace zorv::windows
