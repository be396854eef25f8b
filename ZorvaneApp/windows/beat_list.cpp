/*
 * Shows the beats of a script as a scrolling list of cards, which a delegate measures and paints.
 * View model signals mark the view dirty; refresh then copies the filtered beats into the model,
 * hands language, scale, tints, bookmark and active beat to the delegate as one style, and springs
 * the old and new active rows between their looks. The delegate uses one text layout for a row's
 * height and its painting, and caches results by row, by text and as finished pictures. Rows are
 * synced before the style, and scrolling comes last, since it needs both.
 */
#include "beat_list.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>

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
// Growth at look 1: a card 500 px wide is drawn 506 px wide, 3 px more on each side.
constexpr double kActiveScale = 0.012;
constexpr int kCueSymbolSpacing = 4;
constexpr int kCuePadH = 7;
constexpr int kCuePadV = 2;
constexpr int kScaleRoom = 5;
// The rows measured for the room of two: a long book's first screen and more.
constexpr int kRoomMeasuredRows = 12;
constexpr std::size_t kKeptRowsRooms = 4;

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

bool BeatListModel::showsSameIds(const std::vector<const SceneBeat*>& beats) const {
    // Compares ids in order through pointers, so syncRows copies beats only when a row was added,
    // removed or moved.
    if (beats.size() != m_beats.size()) return false;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        if (beats[i]->id != m_beats[i].id) return false;
    }
    return true;
}

// Returns whether the rows were reset. With the same ids in the same order the contents are
// swapped and announced as changed, which lets a view keep its position; otherwise the model
// resets.
bool BeatListModel::setBeats(std::vector<SceneBeat> beats) {
    const bool same =
        std::equal(beats.begin(), beats.end(), m_beats.begin(), m_beats.end(),
                   [](const SceneBeat& a, const SceneBeat& b) { return a.id == b.id; });
    if (same) {
        m_beats = std::move(beats);
        if (!m_beats.empty())
            emit dataChanged(index(0), index(static_cast<int>(m_beats.size()) - 1));
        return false;
    }
    // The swap must lie between these two calls; modelReset, sent by the second, makes the
    // delegate forget its rows.
    beginResetModel();
    m_beats = std::move(beats);
    endResetModel();
    return true;
}

// A beat hidden by the cast filter is simply not found, and the callers treat that as nothing to
// repaint or scroll to.
std::optional<int> BeatListModel::rowOf(const std::string& beatId) const {
    for (std::size_t i = 0; i < m_beats.size(); ++i) {
        if (m_beats[i].id == beatId) return static_cast<int>(i);
    }
    return std::nullopt;
}

int BeatListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_beats.size());
}

QVariant BeatListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const SceneBeat& row = beat(index.row());
    switch (role) {
        case BeatIdRole:
            return qs(row.id);
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return qs(row.speakerName + ": " + row.textES);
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
    // Fonts and header height must exist before the view first asks for a size.
    setStyle({});
    // Row heights and pictures are filed under row numbers, so new rows make them stale. The width
    // of -1 makes the next rowText start over, while the caches keyed by text stay valid.
    auto forget = [this] {
        m_cacheWidth = -1;
        m_rowPictures.clear();
    };
    connect(&model, &QAbstractItemModel::modelReset, this, forget);
    connect(&model, &QAbstractItemModel::dataChanged, this, forget);
}

void BeatRowDelegate::setStyle(BeatRowStyle style) {
    // New texts or fonts measure again; new tints only repaint.
    if (style.language != m_style.language || style.scaleFactor != m_style.scaleFactor)
        m_cacheWidth = -1;
    // Compared here because the next line replaces m_style. A new bookmark or active beat clears
    // nothing: the picture key holds the bookmark side, and active rows are painted directly.
    if (m_cacheWidth < 0 || style.tints != m_style.tints) m_rowPictures.clear();
    m_style = std::move(style);
    const ZorvTypeScale scale(m_style.scaleFactor);
    m_fonts.control = widgets::studioFont(scale, widgets::TextStyle::control);
    m_fonts.badge = widgets::studioFont(scale, widgets::TextStyle::badge);
    m_fonts.reading = widgets::studioFont(scale, widgets::TextStyle::reading);
    m_readingFontKey = m_fonts.reading.key();
    const QFontMetrics control(m_fonts.control);
    const QFontMetrics badge(m_fonts.badge);
    // The tallest of the speaker line, the cue capsule and the dot: line heights of 17 and 14 give
    // max(17, 14 + 4, 8) = 18.
    m_fonts.headerHeight = std::max({control.height(), badge.height() + 2 * kCuePadV, kDot});
}

void BeatRowDelegate::setActivenessSource(std::function<double(const std::string&)> source) {
    m_activeness = std::move(source);
}

QColor BeatRowDelegate::tintOf(const std::string& speaker) const {
    auto found = m_style.tints.find(speaker);
    if (found != m_style.tints.end()) return found->second;
    return widgets::colour(ZorvPalette::primaryBlue());
}

void BeatRowDelegate::resetCaches() const {
    m_heights.assign(static_cast<std::size_t>(m_model.rowCount()), -1);
    m_layouts.clear();
    m_rowPictures.clear();
}

// Answers from the caches filed by row, then from those filed by text. Without keepLayout the
// layout may be null, which is enough for sizeHint; with it the layout is set in every case, and
// paintRow relies on that.
BeatRowDelegate::RowText BeatRowDelegate::rowText(int row, int textWidth, bool keepLayout) const {
    if (textWidth != m_cacheWidth ||
        m_heights.size() != static_cast<std::size_t>(m_model.rowCount())) {
        m_cacheWidth = textWidth;
        resetCaches();
    }
    const auto slot = static_cast<std::size_t>(row);
    if (auto found = m_layouts.find(row); found != m_layouts.end())
        return {found->second, m_heights[slot]};
    if (!keepLayout && m_heights[slot] >= 0) return {nullptr, m_heights[slot]};
    std::shared_ptr<QTextLayout> layout;
    const int height = textHeight(textKey(row, textWidth), keepLayout ? &layout : nullptr);
    m_heights[slot] = height;
    if (keepLayout) {
        if (m_layouts.size() >= kKeptLayouts) m_layouts.clear();
        m_layouts.emplace(row, layout);
    }
    return {layout, height};
}

std::size_t BeatRowDelegate::TextKeyHash::operator()(const TextKey& key) const {
    std::size_t seed = std::hash<std::string>{}(key.beatId);
    auto combine = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    combine(std::hash<std::string>{}(key.text));
    combine(std::hash<int>{}(key.width));
    combine(qHash(key.font));
    combine(std::hash<int>{}(static_cast<int>(key.language)));
    combine(std::hash<double>{}(key.scale));
    return seed;
}

// Holds what decides the wrapped height, the text itself included. A change in any of it makes a
// new key, so old entries stay correct and come back into use when, say, an earlier width returns.
BeatRowDelegate::TextKey BeatRowDelegate::textKey(int row, int textWidth) const {
    const SceneBeat& beat = m_model.beat(row);
    return {beat.id,          beat.text(m_style.language), textWidth, m_readingFontKey,
            m_style.language, m_style.scaleFactor};
}

// Measures a text or finds its earlier measurement. A caller who wants the layout is served from
// the layout cache alone, as a known height cannot be drawn; a measurement made for it fills the
// height cache too.
int BeatRowDelegate::textHeight(const TextKey& key, std::shared_ptr<QTextLayout>* layout) const {
    if (layout) {
        if (auto found = m_textLayouts.find(key); found != m_textLayouts.end()) {
            *layout = found->second.layout;
            return found->second.height;
        }
    } else if (auto found = m_textHeights.find(key); found != m_textHeights.end()) {
        return found->second;
    }
    auto made = std::make_shared<QTextLayout>(qs(key.text), m_fonts.reading);
    // Rounded up, so a text of 54.4 px gets 55 and its last line is not cut.
    const int height = static_cast<int>(std::ceil(layoutText(*made, key.width)));
    // Full caches start over: the rows asked for next are the ones kept.
    if (m_textHeights.size() >= kKeptTextHeights) m_textHeights.clear();
    m_textHeights.insert_or_assign(key, height);
    if (layout) {
        if (m_textLayouts.size() >= kKeptTextLayouts) m_textLayouts.clear();
        m_textLayouts.insert_or_assign(key, RowText{made, height});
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
    // Must match the width paintRow uses: a different one would wrap the text differently and
    // empty the row caches on every switch.
    const int textWidth = width - kTrailingPadding - 2 * kPadding;
    return {width, rowHeight(index.row(), rowText(index.row(), textWidth, false).height)};
}

// Goes round rowText: a trial width there would throw away the heights and layouts of the rows on
// screen.
int BeatRowDelegate::measuredRowHeight(int row, int width) const {
    return rowHeight(row,
                     textHeight(textKey(row, width - kTrailingPadding - 2 * kPadding), nullptr));
}

void BeatRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    if (!index.isValid()) return;
    const int row = index.row();
    const SceneBeat& beat = m_model.beat(row);
    const BeatRowHeader header = beatRowHeader(beat, m_style);
    const double look = m_activeness ? m_activeness(beat.id) : (header.active ? 1.0 : 0.0);
    // A row springing back is no longer active but still has a look other than zero, so it too is
    // painted live.
    if (header.active || look != 0.0) {
        paintRow(painter, option.rect, row, header, look);
        return;
    }
    // A resting row is painted once into a picture: scrolling and theater steps then
    // blit it. Its look depends only on the row and whether it lies beyond the bookmark
    // (every other input clears the pictures).
    const qreal ratio = painter->device()->devicePixelRatioF();
    // Row 7 gets key 14, or 15 beyond the bookmark; halving either gives 7 back, as the sweep
    // below does.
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
        // Sized in device pixels: at a ratio of 2 a 300 by 90 row takes 600 by 180, and the ratio
        // set next lets paintRow draw in the usual units.
        QPixmap picture(option.rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter pen(&picture);
        paintRow(&pen, QRect(QPoint(0, 0), option.rect.size()), row, header, 0.0);
        // The painter must let go of the picture before it is moved into the cache.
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
    // Growth uses look as it comes, while mix needs a value between 0 and 1.
    const double colourLook = std::clamp(look, 0.0, 1.0);
    const AppLanguage lang = m_style.language;
    QStyleOptionViewItem option;
    option.rect = rect;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    const QRectF card =
        QRectF(option.rect).adjusted(0, 0, -kTrailingPadding, last ? 0 : -kRowSpacing);
    const QPointF centre = card.center();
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
    // A pen paints half its width on each side of the path. Moving the path in by half, 0.9 px at
    // a width of 1.8, keeps the outline within the card.
    const double half = outlineWidth / 2;
    painter->setPen(QPen(outline, outlineWidth));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(card.adjusted(half, half, -half, -half), kRadius - half,
                             kRadius - half);

    const QRectF content = card.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const double headerTop = content.top();
    const double headerHeight = m_fonts.headerHeight;
    const double headerMiddle = headerTop + headerHeight / 2;
    // The speaker's tint gives way to gold at once when the row becomes active, without following
    // the spring.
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
        // With an 11 px symbol and a cue 40 px wide this is 7 + 11 + 4 + 40 + 7 = 69.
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

    // The text, wrapped and never cut: the layout the height was measured with.
    const int textWidth = option.rect.width() - kTrailingPadding - 2 * kPadding;
    const RowText text = rowText(row, textWidth, true);
    painter->setPen(widgets::colour(ZorvPalette::textPrimary()));
    text.layout->draw(painter, QPointF(content.left(), headerTop + headerHeight + kTextSpacing));
    painter->restore();
}

// ---- view

BeatListView::BeatListView(RegionContext& ctx, QWidget* parent)
    : QListView(parent), m_vm(ctx.vm), m_model(this) {
    setObjectName("scriptColumn.beats");
    setModel(&m_model);
    m_delegate = new BeatRowDelegate(m_model, this);
    // Ties painting to the spring: the delegate asks the view for each row's current look.
    m_delegate->setActivenessSource([this](const std::string& id) { return activeness(id); });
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
    setUniformItemSizes(false);
    // Heights are measured a batch at a time: the first screen at once, the rest of a long
    // book in the following turns of the event loop.
    setLayoutMode(QListView::Batched);
    setBatchSize(100);
    // An opaque viewport on the window's colour: scrolling then moves the pixels and
    // paints only the rows it uncovers.
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    // The reader's own scrolling ends the follow-from-top of a new list.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { m_followFromTop = false; });
    // Room for the active row's 1.2 % growth, which the viewport would otherwise clip.
    setViewportMargins(kScaleRoom, kScaleRoom, 0, kScaleRoom);

    // The animated value is just the share of time passed; rowSpringProgress turns it into the
    // motion. At value 0.5 it is given half of kRowSpringSeconds.
    m_spring.setStartValue(0.0);
    m_spring.setEndValue(1.0);
    m_spring.setDuration(static_cast<int>(kRowSpringSeconds * 1000));
    connect(&m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_springProgress = rowSpringProgress(value.toDouble() * kRowSpringSeconds);
        for (const auto& [id, motion] : m_motions) repaintBeat(id);
    });
    connect(&m_spring, &QVariantAnimation::finished, this, [this] {
        m_springProgress = 1;
        // The ids are copied first because the motions must be gone before their rows are painted;
        // activeness then falls back to plain 1 or 0.
        std::vector<std::string> ids;
        for (const auto& [id, motion] : m_motions) ids.push_back(id);
        m_motions.clear();
        for (const std::string& id : ids) repaintBeat(id);
    });

    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) return;
        const SceneBeat beat = m_model.beat(index.row());
        m_vm.selectBeat(beat);
    });

    m_scheduler = new widgets::RefreshScheduler([this] { refresh(); }, this);
    // New beats or a new cast filter ask for the rows to be rebuilt; the signals watched below
    // only ask for a refresh.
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

// Gives the height at which any two neighbouring rows among those measured fit together. Heights
// of 100, 140 and 90 make pairs of 240 and 230, so the answer is 240 plus 2 * 5 for the margins.
// One row gives its own height plus margins, and an empty list 0.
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
    const auto& filter = m_vm.selectedCastFilter();
    std::vector<const SceneBeat*> shown;
    shown.reserve(m_vm.currentBeats().size());
    for (const SceneBeat& beat : m_vm.currentBeats()) {
        if (!filter || beat.speakerName == *filter) shown.push_back(&beat);
    }
    // The same ids leave the rows alone, along with the scroll position and any running spring.
    if (m_model.showsSameIds(shown)) return;
    std::vector<SceneBeat> beats;
    beats.reserve(shown.size());
    for (const SceneBeat* beat : shown) beats.push_back(*beat);
    // The old motions must not carry over to the new rows, which show their final look. stop()
    // does not send finished, so the progress is set by hand.
    m_motions.clear();
    m_spring.stop();
    m_springProgress = 1;
    m_model.setBeats(std::move(beats));
    forgetRowsRoom();
    // A new list starts at its top and brings the active beat into view from there,
    // also after the first resize (a list built before its window has its size).
    verticalScrollBar()->setValue(0);
    m_followFromTop = true;
    // Lay the first batch out now: a capture that follows sees the rows.
    executeDelayedItemsLayout();
    layOutFirstBatch();
    m_laidOutWidth = viewport()->width();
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
    // A reference into the delegate, so the comparisons must be made before setStyle overwrites
    // it.
    const BeatRowStyle& old = m_delegate->style();
    const bool heightsChange =
        old.language != style.language || old.scaleFactor != style.scaleFactor;
    const bool tintsChange = old.tints != style.tints;
    const std::int64_t oldBookmark = old.bookmarkPage;
    const std::int64_t newBookmark = style.bookmarkPage;
    m_delegate->setStyle(std::move(style));
    // The heaviest change wins, since a new layout or a full repaint covers the lighter ones. A
    // new active beat alone does nothing here; refresh takes care of it.
    if (heightsChange) {
        forgetRowsRoom();
        relayoutRows();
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

// Measures again at once instead of in a later event loop turn. executeDelayedItemsLayout acts
// only on a layout already scheduled, so both calls are needed.
void BeatListView::relayoutRows() {
    scheduleDelayedItemsLayout();
    executeDelayedItemsLayout();
    layOutFirstBatch();
    m_laidOutWidth = viewport()->width();
}

// Does nothing for an empty list, when the first row already has a place, or before timerEvent has
// learned the batch timer's id.
void BeatListView::layOutFirstBatch() {
    // While the batches of an earlier list are still being measured, the list leaves
    // the first batch of the new one to its batch timer too: run that tick now.
    if (m_model.rowCount() == 0 || visualRect(m_model.index(0)).isValid() || m_batchTimerId == 0)
        return;
    QTimerEvent tick(m_batchTimerId);
    QListView::timerEvent(&tick);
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
    // Looks for the row at the top edge, then a little lower; if both miss, the walk starts at row
    // 0.
    QModelIndex index = indexAt(QPoint(area.width() / 2, area.top()));
    if (!index.isValid()) index = indexAt(QPoint(area.width() / 2, BeatRowDelegate::kRowSpacing));
    for (int row = index.isValid() ? index.row() : 0; row < m_model.rowCount(); ++row) {
        const QRect rect = visualRect(m_model.index(row));
        // Rows run downwards, so the first one without a place or below the viewport ends the
        // walk.
        if (!rect.isValid() || rect.top() > area.bottom()) break;
        if (changed(m_model.beat(row))) viewport()->update(rect);
    }
}

void BeatListView::repaintBeat(const std::string& beatId) {
    std::optional<int> row = m_model.rowOf(beatId);
    if (!row) return;
    const QRect rect = visualRect(m_model.index(*row));
    if (!rect.isValid()) return;
    // The active row grows by 1.2 % about its centre: repaint a little beyond it.
    const int margin = static_cast<int>(std::ceil(rect.height() * kActiveScale)) + 4;
    // A row 200 px high gets ceil(2.4) + 4 = 7 px more on each side.
    viewport()->update(rect.adjusted(-margin, -margin, margin, margin));
}

void BeatListView::scrollToActive() {
    // An earlier pending target must not win over the present one.
    m_pendingScroll.reset();
    const auto& active = m_delegate->style().activeBeatId;
    if (!active) return;
    std::optional<int> row = m_model.rowOf(*active);
    if (!row) return;
    const QModelIndex index = m_model.index(*row);
    if (visualRect(index).isValid()) {
        scrollTo(index, QAbstractItemView::EnsureVisible);
    } else {
        // Not measured yet: scrolled to when its batch is laid out.
        m_pendingScroll = *active;
    }
}

void BeatListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // The list's own resize handling keeps the heights of the old width.
    if (viewport()->width() != m_laidOutWidth && m_model.rowCount() > 0) relayoutRows();
    // Until the reader scrolls, each resize starts again from the top, so the final position
    // depends on the size and not on the steps that led to it.
    if (m_followFromTop) {
        verticalScrollBar()->setValue(0);
        scrollToActive();
    }
}

void BeatListView::wheelEvent(QWheelEvent* event) {
    m_followFromTop = false;
    QListView::wheelEvent(event);
}

void BeatListView::timerEvent(QTimerEvent* event) {
    // QListView does not tell which timer is its batch timer; a tick that makes the contents
    // higher gives it away.
    const int measuredBefore = contentsSize().height();
    QListView::timerEvent(event);
    // The tick that measured more rows is the list's batch timer.
    if (contentsSize().height() > measuredBefore) m_batchTimerId = event->timerId();
    // Checked on each tick, as any batch may have placed the wanted row. A target no longer in the
    // list is dropped.
    if (m_pendingScroll) {
        std::optional<int> row = m_model.rowOf(*m_pendingScroll);
        if (!row) {
            m_pendingScroll.reset();
        } else if (visualRect(m_model.index(*row)).isValid()) {
            m_pendingScroll.reset();
            scrollTo(m_model.index(*row), QAbstractItemView::EnsureVisible);
        }
    }
}

}  // namespace zorv::windows
