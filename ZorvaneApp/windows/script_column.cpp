/*
 * Lays out a column by hand: a controls card at its natural height over a beat list that takes the
 * rest, both on one body inside a scroll area. View model changes reach refresh() through the
 * scheduler; it first syncs the cast chips, then places the children, since the chips can change
 * the card's height. Size changes inside the card or body come by another path: the event filter
 * posts a layout request to the column, which places the children again and reports its new size
 * to its parent. A tap on a chip only writes the filter to the view model, and the chips take
 * their look from there.
 */
#include "script_column.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "beat_list.h"
#include "card_frame.h"
#include "flow_layout.h"
#include "model/l10n.h"
#include "refresh_scheduler.h"
#include "script_column_rules.h"
#include "sound_controls.h"
#include "studio_fonts.h"
#include "theme/zorv_palette.h"

namespace zorv::windows {

struct ScriptColumnTexts {
    const char* wholeCastES = "Todo el elenco";
    const char* wholeCastEN = "Full Cast";
};
constexpr ScriptColumnTexts kScriptColumnTexts;

constexpr int kCardInset = 14;
// Counted both in heightForWidth() and in placeChildren(); the two must use the same gap, or the
// height asked for would not match the height used.
constexpr int kColumnSpacing = 12;

// A cast filter chip: a dot in the chip's colour and the name, on a capsule tinted by
// that colour while selected.
class CastChip : public QAbstractButton {
public:
    explicit CastChip(QWidget* parent) : QAbstractButton(parent) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

    // Returns early on an unchanged look, since each refresh calls this for every chip. The
    // dynamic property mirrors the state for code that sees the chip only as a QObject.
    void setLook(const QColor& tint, bool selected) {
        if (tint == m_tint && selected == m_selected) return;
        m_tint = tint;
        m_selected = selected;
        setProperty("selected", selected);
        update();
    }
    bool isSelected() const { return m_selected; }
    const QColor& tint() const { return m_tint; }

    // Padding, dot, gap, name, padding: a name 50 wide in a font 16 high gives 9 + 7 + 5 + 50 + 9
    // = 80 by 16 + 10 = 26. paintEvent() uses the same constants, so they must change together.
    QSize sizeHint() const override {
        const QFontMetrics metrics = fontMetrics();
        return {kPadH + kDot + kSpacing + metrics.horizontalAdvance(text()) + kPadH,
                std::max(kDot, metrics.height()) + 2 * kPadV};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        namespace P = ZorvPalette;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath capsule;
        capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
        QColor fill = m_tint;
        // Scales the tint's own alpha instead of replacing it: an opaque tint fills at 0.22, a
        // half transparent one at 0.11.
        fill.setAlphaF(0.22f * m_tint.alphaF());
        painter.fillPath(capsule, m_selected ? fill : widgets::colour(P::windowSurface()));
        painter.setPen(QPen(m_selected ? m_tint : widgets::colour(P::border()), 1));
        painter.drawPath(capsule);
        const double middle = height() / 2.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_tint);
        painter.drawEllipse(QRectF(kPadH, middle - kDot / 2.0, kDot, kDot));
        painter.setFont(font());
        painter.setPen(widgets::colour(m_selected ? P::textPrimary() : P::textSecondary()));
        // The text starts at 21 and gets one pixel more than sizeHint() measured: a chip 80 wide
        // leaves 51 for a name of 50.
        painter.drawText(
            QRectF(kPadH + kDot + kSpacing, 0, width() - kPadH * 2 - kDot - kSpacing + 1, height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }

private:
    static constexpr int kPadH = 9;
    static constexpr int kPadV = 5;
    static constexpr int kDot = 7;
    static constexpr int kSpacing = 5;
    QColor m_tint;
    bool m_selected = false;
};

// The beat list's floor, in points at the text zoom: one beat row of a few lines.
constexpr double kListFloorPoints = 110;

ScriptColumn::ScriptColumn(RegionContext& ctx, QWidget* parent) : QWidget(parent), m_vm(ctx.vm) {
    setObjectName("scriptColumn");
    // No layout: placeChildren() gives the card its natural height and the list the rest,
    // and lets the column scroll when the floor does not fit.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName("scriptColumn.scroll");
    m_scroll->setFrameShape(QFrame::NoFrame);
    // placeChildren() sizes the body itself; a resizable widget would be resized by the scroll
    // area as well.
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new QWidget;
    m_body->setObjectName("scriptColumn.body");
    m_scroll->setWidget(m_body);
    // The cards lie on the window: setWidget turned the body's own fill on.
    m_body->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The list's room changes with its rows, language and zoom.
    m_body->installEventFilter(this);

    m_card = new widgets::CardFrame(m_body);
    m_card->setObjectName("scriptColumn.controls");
    m_card->setFill(widgets::colour(ZorvPalette::cardSurface()));
    m_card->setRadius(14);
    m_card->setStroke(widgets::colour(ZorvPalette::border()), 1);
    QVBoxLayout* card = m_card->makeColumn(10);
    m_card->setInset(kCardInset, kCardInset);
    // A row that grows or shrinks (a wrapped chip row, the feedback, the cast row)
    // changes the card's natural height.
    m_card->installEventFilter(this);
    m_sound = new SoundControls(ctx, m_card);
    card->addWidget(m_sound);

    // The row is a widget of its own so that syncCastChips() can hide all chips at once, and the
    // card then closes the gap.
    m_castRow = new QWidget(m_card);
    m_castRow->setObjectName("scriptColumn.cast");
    m_castFlow = new widgets::FlowLayout(6, m_castRow);
    m_castFlow->setContentsMargins(0, 0, 0, 0);
    m_wholeCast = new CastChip(m_castRow);
    m_wholeCast->setObjectName("scriptColumn.cast.all");
    connect(m_wholeCast, &QAbstractButton::clicked, this, [this] {
        m_vm.setSelectedCastFilter(castFilterAfterTap(m_vm.selectedCastFilter(), std::nullopt));
    });
    m_castFlow->addWidget(m_wholeCast);
    card->addWidget(m_castRow);

    m_beats = new BeatListView(ctx, m_body);

    m_scheduler = new widgets::RefreshScheduler([this] { refresh(); }, this);
    m_scheduler->watch(&m_vm, &ZorvaneViewModel::booksWillChange,
                       &ZorvaneViewModel::selectedBookIdWillChange,
                       &ZorvaneViewModel::selectedCastFilterWillChange,
                       &ZorvaneViewModel::languageWillChange, &ZorvaneViewModel::uiScaleWillChange);
    // Must stay last: it reaches placeChildren(), which uses the card and the beat list.
    refresh();
}

void ScriptColumn::refresh() {
    syncCastChips();
    // The floor follows the zoom.
    placeChildren();
}

// heightForWidth() is negative for a widget whose height does not depend on its width; the size
// hint then stands in.
int ScriptColumn::naturalCardHeight(int width) const {
    const int height = m_card->heightForWidth(width);
    return height >= 0 ? height : m_card->sizeHint().height();
}

int ScriptColumn::listFloor() const {
    return widgets::scaledLength(m_vm.typeScale(), kListFloorPoints);
}

// The list part is the largest of three heights: a card of 200 with 90, 150 and a floor of 110
// gives 200 + 12 + 150 = 362. The floor is always covered, so a column given this height at this
// width does not scroll.
int ScriptColumn::heightForWidth(int width) const {
    return naturalCardHeight(width) + kColumnSpacing +
           std::max({m_beats->sizeHint().height(), m_beats->minimumRowsHeight(width), listFloor()});
}

QSize ScriptColumn::sizeHint() const {
    const int width = std::max(m_card->sizeHint().width(), m_beats->sizeHint().width());
    return {width, heightForWidth(width)};
}

QSize ScriptColumn::minimumSizeHint() const {
    // No minimum height: a low column scrolls.
    return {std::max(m_card->minimumSizeHint().width(), m_beats->minimumSizeHint().width()), 0};
}

// Example at height 300 with a floor of 110: a card of 200 needs 322, so the column scrolls. If
// the narrower card then measures 226, the body becomes 348 and the list gets 348 − 226 − 12 =
// 110, its floor. At height 500 the same card of 200 fits and the list gets 288.
void ScriptColumn::placeChildren() {
    m_scroll->setGeometry(rect());
    const int floor = listFloor();
    int width = this->width();
    int card = naturalCardHeight(width);
    if (card + kColumnSpacing + floor > height()) {
        // The column scrolls: its scroll bar takes its width from the rows.
        width = std::max(0, width - m_scroll->verticalScrollBar()->sizeHint().width());
        // Measured again because a narrower card can wrap its chips onto more rows.
        card = naturalCardHeight(width);
    }
    const int body = std::max(height(), card + kColumnSpacing + floor);
    m_body->resize(width, body);
    m_card->setGeometry(0, 0, width, card);
    m_beats->setGeometry(0, card + kColumnSpacing, width, body - card - kColumnSpacing);
}

void ScriptColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren();
}

bool ScriptColumn::event(QEvent* event) {
    // A child's size hint changed (the card's rows, the list's room): place them again
    // and tell a stacked page the new height.
    if (event->type() == QEvent::LayoutRequest) {
        placeChildren();
        // Asks the parent, not this column, for a new layout, so the handler does not trigger
        // itself.
        updateGeometry();
        return true;
    }
    return QWidget::event(event);
}

// The body has no layout, so size changes of the card and the list arrive at it as layout
// requests; the card gets those of its own rows. A filter runs before the watched widget handles
// the event, so the work is posted for later instead of done here. The event itself still goes on
// to its widget.
bool ScriptColumn::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_card || watched == m_body) && event->type() == QEvent::LayoutRequest)
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    return QWidget::eventFilter(watched, event);
}

void ScriptColumn::syncCastChips() {
    const std::optional<BookRecord> book = m_vm.currentBook();
    m_castRow->setVisible(book.has_value());
    // Without a book the chips and their ids stay, hidden, and serve again if the next book has
    // the same cast ids.
    if (!book) return;
    const AppLanguage lang = m_vm.language();
    const QFont badge = widgets::studioFont(m_vm.typeScale(), widgets::TextStyle::badge);
    const auto& filter = m_vm.selectedCastFilter();

    std::vector<std::string> ids;
    for (const CharacterVoiceProfile& member : book->cast) ids.push_back(member.id);
    // Chips are rebuilt only when the ids or their order change. A tap changes just the filter, so
    // the tapped chip survives the refresh it causes and keeps its keyboard focus.
    if (ids != m_castIds) {
        for (CastChip* chip : m_castChips) {
            m_castFlow->removeWidget(chip);
            delete chip;
        }
        m_castChips.clear();
        for (std::size_t i = 0; i < book->cast.size(); ++i) {
            auto* chip = new CastChip(m_castRow);
            chip->setObjectName(QString::fromStdString("scriptColumn.cast." + ids[i]));
            // The tap reads the member's name when it happens: the chip is keyed by id.
            const std::string id = ids[i];
            connect(chip, &QAbstractButton::clicked, this, [this, id] {
                std::optional<BookRecord> current = m_vm.currentBook();
                // If the book or the member has gone since the chip was made, the tap changes
                // nothing.
                if (!current) return;
                for (const CharacterVoiceProfile& member : current->cast) {
                    if (member.id != id) continue;
                    m_vm.setSelectedCastFilter(
                        castFilterAfterTap(m_vm.selectedCastFilter(), member.name));
                    return;
                }
            });
            m_castFlow->addWidget(chip);
            m_castChips.push_back(chip);
        }
        // Moved only after the loop, which still reads ids.
        m_castIds = std::move(ids);
    }

    m_wholeCast->setFont(badge);
    m_wholeCast->setText(QString::fromStdString(
        L10n::s(kScriptColumnTexts.wholeCastES, kScriptColumnTexts.wholeCastEN, lang)));
    m_wholeCast->setLook(widgets::colour(ZorvPalette::primaryBlue()),
                         isCastChipSelected(filter, std::nullopt));
    // Chips and cast match by index here: equal id lists mean equal length and order. A renamed
    // member keeps the chip and gets the new name and tint.
    for (std::size_t i = 0; i < m_castChips.size(); ++i) {
        const CharacterVoiceProfile& member = book->cast[i];
        CastChip* chip = m_castChips[i];
        chip->setFont(badge);
        const QString name = QString::fromStdString(member.name);
        if (chip->text() != name) chip->setText(name);
        chip->setLook(widgets::colour(ZorvColor::fromHexString(member.voiceTintHex)),
                      isCastChipSelected(filter, member.name));
    }
}

}  // namespace zorv::windows
