#include "script_column.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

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

// A cast filter chip: a dot in the chip's colour and the name, on a capsule tinted by
// that colour while selected.
class CastChip : public QAbstractButton {
public:
    explicit CastChip(QWidget* parent) : QAbstractButton(parent) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

    void setLook(const QColor& tint, bool selected) {
        if (tint == m_tint && selected == m_selected) return;
        m_tint = tint;
        m_selected = selected;
        setProperty("selected", selected);
        update();
    }
    bool isSelected() const { return m_selected; }
    const QColor& tint() const { return m_tint; }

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

ScriptColumn::ScriptColumn(RegionContext& ctx, QWidget* parent) : QWidget(parent), m_vm(ctx.vm) {
    setObjectName("scriptColumn");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_card = new widgets::CardFrame(this);
    m_card->setObjectName("scriptColumn.controls");
    m_card->setFill(widgets::colour(ZorvPalette::cardSurface()));
    m_card->setRadius(14);
    m_card->setStroke(widgets::colour(ZorvPalette::border()), 1);
    auto* card = new QVBoxLayout(m_card);
    m_card->setInset(14, 14);
    card->setSpacing(10);
    m_sound = new SoundControls(ctx, m_card);
    card->addWidget(m_sound);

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
    column->addWidget(m_card);

    m_beats = new BeatListView(ctx, this);
    column->addWidget(m_beats, 1);

    m_scheduler = new widgets::RefreshScheduler([this] { refresh(); }, this);
    m_scheduler->watch(&m_vm, &ZorvaneViewModel::booksWillChange,
                       &ZorvaneViewModel::selectedBookIdWillChange,
                       &ZorvaneViewModel::selectedCastFilterWillChange,
                       &ZorvaneViewModel::languageWillChange, &ZorvaneViewModel::uiScaleWillChange);
    refresh();
}

void ScriptColumn::refresh() { syncCastChips(); }

void ScriptColumn::syncCastChips() {
    const std::optional<BookRecord> book = m_vm.currentBook();
    m_castRow->setVisible(book.has_value());
    if (!book) return;
    const AppLanguage lang = m_vm.language();
    const QFont badge = widgets::studioFont(m_vm.typeScale(), widgets::TextStyle::badge);
    const auto& filter = m_vm.selectedCastFilter();

    std::vector<std::string> ids;
    for (const CharacterVoiceProfile& member : book->cast) ids.push_back(member.id);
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
                if (!current) return;
                for (const CharacterVoiceProfile& member : current->cast) {
                    if (member.id != id) continue;
                    m_vm.setSelectedCastFilter(
                        castFilterAfterTap(m_vm.selectedCastFilter(), member.name));
                    return;
                }
            });
            m_castFlow->addWidget(chip);
            // Shown now, not by the layout's queued show: a capture follows at once.
            chip->show();
            m_castChips.push_back(chip);
        }
        m_castIds = std::move(ids);
    }

    m_wholeCast->setFont(badge);
    m_wholeCast->setText(QString::fromStdString(
        L10n::s(kScriptColumnTexts.wholeCastES, kScriptColumnTexts.wholeCastEN, lang)));
    m_wholeCast->setLook(widgets::colour(ZorvPalette::primaryBlue()),
                         isCastChipSelected(filter, std::nullopt));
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
