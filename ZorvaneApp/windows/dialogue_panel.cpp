/*
 * Builds the dialogue panel: two mode buttons, suggestion chips, a scrolling history of answered
 * questions, and the input row with its voice status note. User actions go straight to the view
 * model, and the panel redraws from the view model's state when its signals or the voice engine's
 * arrive. Two schedulers split that work: one reruns the full refresh, the other handles the
 * question text alone. Suggestion chips are rebuilt when their texts change, while history cards
 * are matched by message id, so a card survives as long as its message is listed. Fonts, colours
 * and translated texts are applied again on every full refresh, which is how a zoom or language
 * change reaches widgets that already exist.
 */
#include "dialogue_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "card_frame.h"
#include "fit_layout.h"
#include "flow_layout.h"
#include "laid_out_text.h"
#include "model/enums.h"
#include "model/l10n.h"
#include "refresh_scheduler.h"
#include "studio_button.h"
#include "studio_fonts.h"
#include "text/trimming.h"
#include "theme/zorv_palette.h"
#include "wrap_label.h"

namespace zorv::windows {
namespace {

// Texts come in Spanish and English pairs, and L10n::s picks one by the current language whenever
// a widget is styled. A new text needs both halves and must be set from a refresh or restyle path,
// or it would keep its old language after a switch.
struct Texts {
    const char* emptyProtagonistES =
        "Haz una pregunta por voz o texto. El protagonista responderá estrictamente con lo "
        "vivido hasta tu página actual.";
    const char* emptyProtagonistEN =
        "Ask by voice or text. The protagonist answers strictly up to your current page.";
    const char* emptyDeepAuthorES =
        "Modo Autor Profundo activo: analiza toda la obra y cruza ideas con el resto de tu "
        "biblioteca.";
    const char* emptyDeepAuthorEN =
        "Deep Author mode active: analyzes the full book and cross-references your entire "
        "collection.";
    const char* micHelpES = "Hablar con micrófono local en tu equipo";
    const char* micHelpEN = "Speak using local computer microphone";
    const char* placeholderES = "Pregunta al personaje o al autor…";
    const char* placeholderEN = "Ask the character or deep author…";
    // The trailing space matters in the page prefixes: the number is appended directly, so page 12
    // reads "Tope Pág. 12" or "Cap Pg. 12".
    const char* boundES = "Tope Pág. ";
    const char* boundEN = "Cap Pg. ";
    const char* citationPageES = "Pág. ";
    const char* citationPageEN = "Pg. ";
    const char* citationJoin = " · ";
    // The send button's accessible name; it has no hover help of its own.
    const char* sendNameES = "Enviar";
    const char* sendNameEN = "Send";
};
constexpr Texts kTexts;

namespace P = ZorvPalette;
using widgets::ButtonLook;
using widgets::colour;

// A card keeps and shows at most this many citations, the first ones in the message's order; the
// rest are not copied into the card.
constexpr std::size_t kShownCitations = 4;

// Takes UTF-8 with an explicit length, so the text need not end in a null character.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Gold marks the deep author mode; any other mode falls through to emerald. Mode buttons and
// history cards both take their accent from here, so a card matches the button of the mode it was
// answered in.
const ZorvColor& accentOf(DialogueMode mode) {
    return mode == DialogueMode::deepAuthorCollection ? P::dramaticGold() : P::verifiedEmerald();
}

// A StudioButton used purely as a styled label: mouse events pass through to the widget beneath,
// and Tab skips it. The spoiler badge and the citation chips use it for the button's symbol,
// capsule and padding.
widgets::StudioButton* labelButton(QWidget* parent, const QString& name) {
    auto* label = new widgets::StudioButton(parent);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

// The history asks for its floor only; it takes whatever height is left.
class HistoryArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // Returns the floor that refresh() sets through setMinimumHeight, so long answers never make
    // the panel ask for more height. Growth comes from the Expanding policy and the stretch factor
    // given in the panel's constructor.
    QSize sizeHint() const override { return {QScrollArea::sizeHint().width(), minimumHeight()}; }
};

// The history's floor, in points at the text zoom.
constexpr double kHistoryFloorPoints = 110;

}  // namespace

// One answered question: its header with the spoiler bound, the answer and the first
// citations. Question and answer never change; the prefixes follow the language. An
// answer that tells a huge beat is laid out as far as a beat row would be, and the card
// keeps no copy of it.
class HistoryCard : public widgets::CardFrame {
public:
    // Builds the widgets and sets what depends on the message alone. Fonts, text colours and the
    // badge and chip texts are left to restyle(), which must run before the card looks right. The
    // min() keeps the end iterator inside the message's citations: six citations give four, two
    // give two.
    HistoryCard(const DialogueMessage& message, QWidget* parent)
        : widgets::CardFrame(parent),
          m_mode(message.mode),
          m_spoilerBoundPage(message.spoilerBoundPage),
          m_citationsShown(
              message.citations.begin(),
              message.citations.begin() + static_cast<std::ptrdiff_t>(std::min(
                                              kShownCitations, message.citations.size()))) {
        setObjectName(qs("dialogue.card." + message.id));
        setRadius(10);
        setFill(colour(P::windowSurface()));
        setStroke(colour(accentOf(message.mode), 0.35), 1);
        // The card's own layout: no margins beyond the inset.
        QVBoxLayout* column = makeColumn(6);
        setInset(10, 10);
        auto* header = new QHBoxLayout;
        m_question = new widgets::WrapLabel(this);
        m_question->setObjectName("dialogue.card.question");
        m_question->setTextIfChanged(laidOutText(message.question));
        header->addWidget(m_question, 1);
        // The badge exists exactly when the message has a spoiler bound, and restyle() relies on
        // that when it dereferences the page.
        if (message.spoilerBoundPage) {
            m_badge = labelButton(this, "dialogue.card.badge");
            m_badge->setSymbol(message.blockedFutureSpoiler ? "hand.raised.fill"
                                                            : "checkmark.shield.fill");
            header->addWidget(m_badge, 0, Qt::AlignTop);
        }
        column->addLayout(header);
        m_answer = new widgets::WrapLabel(this);
        m_answer->setObjectName("dialogue.card.answer");
        m_answer->setTextIfChanged(laidOutText(message.answer));
        column->addWidget(m_answer);
        // Without citations no row is made, so the column holds no empty item below the answer.
        if (!m_citationsShown.empty()) {
            auto* row = new QWidget(this);
            row->setObjectName("dialogue.card.citations");
            auto* flow = new widgets::FlowLayout(6, row);
            flow->setContentsMargins(0, 0, 0, 0);
            for (const CitationReference& citation : m_citationsShown) {
                auto* chip = labelButton(row, qs("dialogue.card.citation." + citation.id));
                chip->setCapsule(true);
                chip->setPadding(7, 3);
                flow->addWidget(chip);
                // Chips are pushed in the order of m_citationsShown; restyle() pairs the two lists
                // by index, so they must stay the same length and order.
                m_citations.push_back(chip);
            }
            column->addWidget(row);
        }
    }

    // Applies everything that depends on language or zoom. syncHistory() calls it for every card
    // on each full refresh, including cards just made, so it has to be repeatable and must not add
    // widgets.
    void restyle(AppLanguage lang, const ZorvTypeScale& scale) {
        const QColor accent = colour(accentOf(m_mode));
        m_question->setFont(widgets::studioFont(scale, widgets::TextStyle::control));
        m_question->setTextColor(colour(P::textPrimary()));
        m_answer->setFont(widgets::studioFont(scale, widgets::TextStyle::caption));
        m_answer->setTextColor(colour(P::textSecondary()));
        // A non-null badge implies that m_spoilerBoundPage holds a value: both come from the same
        // message and neither changes after construction.
        if (m_badge) {
            m_badge->setFont(widgets::studioFont(scale, widgets::TextStyle::badge));
            m_badge->setTexts(qs(L10n::s(kTexts.boundES, kTexts.boundEN, lang)) +
                              QString::number(*m_spoilerBoundPage));
            // Always emerald, whatever the card's mode.
            m_badge->setLook(ButtonLook{.text = colour(P::verifiedEmerald())});
        }
        const QFont small = widgets::studioFont(scale, widgets::TextStyle::smallBold);
        for (std::size_t i = 0; i < m_citations.size(); ++i) {
            const CitationReference& citation = m_citationsShown[i];
            m_citations[i]->setFont(small);
            // For a book titled "Luna" and page index 12, the chip reads "Luna · Pg. 12" in
            // English and "Luna · Pág. 12" in Spanish.
            m_citations[i]->setTexts(
                qs(citation.bookTitle + kTexts.citationJoin +
                   L10n::s(kTexts.citationPageES, kTexts.citationPageEN, lang)) +
                QString::number(citation.pageIndex));
            // The chip's fill is the text's own accent at 14% opacity, so the text stays readable
            // on it.
            QColor fill = accent;
            fill.setAlphaF(0.14f);
            m_citations[i]->setLook(ButtonLook{.fill = fill, .text = accent});
        }
    }

private:
    DialogueMode m_mode;
    std::optional<std::int64_t> m_spoilerBoundPage;
    std::vector<CitationReference> m_citationsShown;
    widgets::WrapLabel* m_question = nullptr;
    widgets::WrapLabel* m_answer = nullptr;
    // Null when the message has no spoiler bound.
    widgets::StudioButton* m_badge = nullptr;
    std::vector<widgets::StudioButton*> m_citations;
};

// Creates the widgets once, top to bottom, then connects the schedulers. The closing refresh()
// gives the first texts and styles, and it uses nearly all the widget pointers, so it has to stay
// after their creation.
DialoguePanel::DialoguePanel(RegionContext& ctx, QWidget* parent) : QWidget(parent), m_vm(ctx.vm) {
    setObjectName("dialogue");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_modeSwitch = new widgets::FitLayout(
        widgets::FitWide{.spacing = 8, .stretchItems = true},
        widgets::FitNarrow{.spacing = 6, .horizontal = Qt::AlignHCenter, .fullWidth = true});
    // The click handler captures the mode by value because the lambda's parameter is gone by the
    // time of a click. A click changes the view model alone; the selected look follows when the
    // mode's signal triggers a refresh.
    auto modeButton = [this](const QString& name, const char* symbol, DialogueMode mode) {
        auto* button = new widgets::StudioButton(this);
        button->setObjectName(name);
        button->setSymbol(symbol);
        button->setPadding(8, 7);
        button->setRadius(9);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(button, &QAbstractButton::clicked, this,
                [this, mode] { m_vm.setDialogueMode(mode); });
        m_modeSwitch->addWidget(button);
        return button;
    };
    m_protagonist = modeButton("dialogue.mode.protagonist", "lock.shield.fill",
                               DialogueMode::protagonistSpoilerSafe);
    m_deepAuthor = modeButton("dialogue.mode.deepAuthor", "books.vertical.fill",
                              DialogueMode::deepAuthorCollection);
    column->addLayout(m_modeSwitch);

    m_suggestionRow = new QWidget(this);
    m_suggestionRow->setObjectName("dialogue.suggestions");
    m_suggestionFlow = new widgets::FlowLayout(6, m_suggestionRow);
    m_suggestionFlow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_suggestionRow);

    m_history = new HistoryArea(this);
    m_history->setObjectName("dialogue.history");
    // The content follows the viewport's width, so the cards' labels wrap to it. That is why the
    // horizontal scroll bar can be off.
    m_history->setWidgetResizable(true);
    m_history->setFrameShape(QFrame::NoFrame);
    m_history->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_history->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it
    // and the cards made as its children.
    auto* content = new QWidget;
    m_historyColumn = new QVBoxLayout(content);
    m_historyColumn->setContentsMargins(0, 0, 0, 0);
    m_historyColumn->setSpacing(8);
    m_emptyHistory = new widgets::WrapLabel(content);
    m_emptyHistory->setObjectName("dialogue.empty");
    m_emptyHistory->setContentsMargins(8, 8, 8, 8);
    // The empty note stays at index 0 and the stretch stays last. syncHistory() inserts cards from
    // index 1 on the strength of this order, and the stretch keeps a short history at the top.
    m_historyColumn->addWidget(m_emptyHistory);
    m_historyColumn->addStretch(1);
    m_history->setWidget(content);
    // The history lies on the card: setWidget turned the content's own fill on.
    content->setAutoFillBackground(false);
    m_history->viewport()->setAutoFillBackground(false);
    column->addWidget(m_history, 1);

    auto* input = new QHBoxLayout;
    input->setSpacing(8);
    m_mic = new widgets::StudioButton(this);
    m_mic->setObjectName("dialogue.mic");
    m_mic->setFixedSize(36, 34);
    m_mic->setRadius(8);
    connect(m_mic, &QAbstractButton::clicked, this, [this] { m_vm.toggleVoiceMicrophone(); });
    m_field = new QLineEdit(this);
    m_field->setObjectName("dialogue.question");
    // textEdited fires for the user's edits and not for setText, so text that refreshInput() puts
    // into the field is not sent back to the view model.
    connect(m_field, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_vm.setQuestionInput(text.toStdString()); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_vm.submitQuestion(); });
    m_send = new widgets::StudioButton(this);
    m_send->setObjectName("dialogue.send");
    m_send->setSymbol("arrow.up.circle.fill", 24);
    m_send->setLook(ButtonLook{.text = colour(P::primaryBlue())});
    connect(m_send, &QAbstractButton::clicked, this, [this] { m_vm.submitQuestion(); });
    input->addWidget(m_mic);
    input->addWidget(m_field, 1);
    input->addWidget(m_send);
    column->addLayout(input);

    m_voiceStatus = new QLabel(this);
    m_voiceStatus->setObjectName("dialogue.voiceStatus");
    m_voiceStatus->setWordWrap(true);
    column->addWidget(m_voiceStatus);

    m_scheduler = new widgets::RefreshScheduler([this] { refresh(); }, this);
    m_scheduler->watch(
        &m_vm, &ZorvaneViewModel::booksWillChange, &ZorvaneViewModel::selectedBookIdWillChange,
        &ZorvaneViewModel::dialogueModeWillChange, &ZorvaneViewModel::dialogueHistoryWillChange,
        &ZorvaneViewModel::languageWillChange, &ZorvaneViewModel::uiScaleWillChange);
    // The voice engine is a separate object with its own signals, so it needs its own watch; the
    // microphone's look and the status note depend on them.
    m_scheduler->watch(&m_vm.voiceEarEngine(), &IVoiceEar::isListeningChanged,
                       &IVoiceEar::statusNoteChanged);
    // Typing changes the question on every keystroke. Its own scheduler keeps that to
    // refreshInput(), without restyling the chips and every history card.
    m_inputScheduler = new widgets::RefreshScheduler([this] { refreshInput(); }, this);
    m_inputScheduler->watch(&m_vm, &ZorvaneViewModel::questionInputWillChange);
    refresh();
}

DialoguePanel::~DialoguePanel() = default;

bool DialoguePanel::isModeSwitchWide() const { return m_modeSwitch->isWide(); }

// Reads the whole state afresh and writes it to the widgets, so it can run at any time and any
// number of times. It does not need to know which signal caused it.
void DialoguePanel::refresh() {
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    const DialogueMode mode = m_vm.dialogueMode();
    const QFont control = widgets::studioFont(scale, widgets::TextStyle::control);

    // Each button gets both its looks every time, and the comparison with the current mode chooses
    // between them. The selected look swaps the colours: the accent becomes the fill and the text
    // takes the root background colour.
    auto styleMode = [&](widgets::StudioButton* button, DialogueMode own) {
        const QColor accent = colour(accentOf(own));
        QColor outline = accent;
        outline.setAlphaF(0.6f);
        button->setFont(control);
        button->setTexts(qs(label(own, lang)));
        button->setLook(ButtonLook{.fill = colour(P::windowSurface()),
                                   .outline = outline,
                                   .outlineWidth = 1,
                                   .text = accent});
        button->setSelectedLook(ButtonLook{.fill = accent,
                                           .outline = outline,
                                           .outlineWidth = 1,
                                           .text = colour(P::rootBackground())});
        button->setSelected(own == mode);
    };
    styleMode(m_protagonist, DialogueMode::protagonistSpoilerSafe);
    styleMode(m_deepAuthor, DialogueMode::deepAuthorCollection);

    syncSuggestions();
    // The floor grows with the text zoom, and HistoryArea's sizeHint() reads it back as the height
    // the history asks for.
    m_history->setMinimumHeight(widgets::scaledLength(scale, kHistoryFloorPoints));
    syncHistory();

    const bool listening = m_vm.voiceEarEngine().isListening();
    m_mic->setSymbol(listening ? "mic.badge.xmark" : "mic.fill", 16);
    // The label is left empty, so the button shows its symbol alone and the translated text serves
    // as its help.
    m_mic->setTexts({}, qs(L10n::s(kTexts.micHelpES, kTexts.micHelpEN, lang)));
    m_mic->setLook(ButtonLook{.fill = colour(listening ? P::alertCrimson() : P::verifiedEmerald()),
                              .text = colour(P::textPrimary())});
    m_send->setAccessibleName(qs(L10n::s(kTexts.sendNameES, kTexts.sendNameEN, lang)));
    m_field->setFont(widgets::studioFont(scale, widgets::TextStyle::reading));
    const QString placeholder = qs(L10n::s(kTexts.placeholderES, kTexts.placeholderEN, lang));
    if (m_field->placeholderText() != placeholder) m_field->setPlaceholderText(placeholder);

    const QString note = qs(m_vm.voiceEarEngine().statusNote());
    m_voiceStatus->setFont(widgets::studioFont(scale, widgets::TextStyle::badge));
    QPalette palette = m_voiceStatus->palette();
    palette.setColor(QPalette::WindowText, colour(P::verifiedEmerald()));
    m_voiceStatus->setPalette(palette);
    if (m_voiceStatus->text() != note) m_voiceStatus->setText(note);
    // A hidden label takes neither height nor spacing in the column, so an empty note leaves no
    // gap under the input row.
    m_voiceStatus->setVisible(!note.isEmpty());

    refreshInput();
}

void DialoguePanel::refreshInput() {
    const std::string& typed = m_vm.questionInput();
    // Only a change from elsewhere (a submit, a script) reaches the field: setText would
    // move the cursor and drop the undo history.
    const QString text = QString::fromStdString(typed);
    if (m_field->text() != text) m_field->setText(text);
    // Blank input cannot be sent with the button: spaces alone leave it disabled, while " a "
    // enables it. The trimmed text is used for this test alone; the field keeps what was typed.
    m_send->setEnabled(!text::trimWhitespaceAndNewlines(typed).empty());
}

void DialoguePanel::syncSuggestions() {
    const std::vector<std::string> texts = m_vm.currentSuggestedQuestions();
    const QFont badge = widgets::studioFont(m_vm.typeScale(), widgets::TextStyle::badge);
    // Rebuilding is limited to a real change of texts, so a zoom or mode refresh that leaves them
    // alike keeps the existing chips and just restyles them below.
    if (texts != m_suggestionTexts) {
        for (widgets::StudioButton* chip : m_suggestions) {
            m_suggestionFlow->removeWidget(chip);
            delete chip;
        }
        m_suggestions.clear();
        for (const std::string& text : texts) {
            auto* chip = new widgets::StudioButton(m_suggestionRow);
            chip->setObjectName("dialogue.suggestion");
            chip->setCapsule(true);
            chip->setPadding(10, 5);
            chip->setTexts(qs(text));
            // The text is captured by value, since the list it comes from ends with this function
            // while the chip lives on.
            connect(chip, &QAbstractButton::clicked, this,
                    [this, text] { m_vm.submitQuestion(text); });
            m_suggestionFlow->addWidget(chip);
            // A child added to a parent that is already on screen starts hidden, so it has to be
            // shown explicitly.
            chip->show();
            m_suggestions.push_back(chip);
        }
        m_suggestionTexts = texts;
    }
    // Runs for kept and new chips alike, because the zoom can change while the texts do not.
    for (widgets::StudioButton* chip : m_suggestions) {
        chip->setFont(badge);
        chip->setLook(ButtonLook{.fill = colour(P::windowSurface()),
                                 .outline = colour(P::border()),
                                 .outlineWidth = 1,
                                 .text = colour(P::textPrimary())});
    }
}

// Brings the cards in line with the history by message id, then restyles them all. A card is never
// updated with new message content, so a message must keep its question and answer for as long as
// it keeps its id.
void DialoguePanel::syncHistory() {
    const AppLanguage lang = m_vm.language();
    const ZorvTypeScale scale = m_vm.typeScale();
    const auto& history = m_vm.dialogueHistory();

    std::vector<std::string> order;
    for (const DialogueMessage& message : history) order.push_back(message.id);
    // Compares ids and their order. Going from [b, a] to [c, b], card b is kept, c is made and a
    // is deleted; then c lands at layout index 1 and b at 2.
    if (order != m_cardOrder) {
        // Keep the cards still listed, make the new ones, and lay them out newest first.
        std::unordered_map<std::string, HistoryCard*> kept;
        for (const DialogueMessage& message : history) {
            auto found = m_cards.find(message.id);
            HistoryCard* card = nullptr;
            if (found != m_cards.end()) {
                card = found->second;
                // Taking a reused card out of m_cards means that whatever is left there after the
                // loop belongs to messages no longer listed, and can be deleted.
                m_cards.erase(found);
            } else {
                card = new HistoryCard(message, m_history->widget());
            }
            kept[message.id] = card;
        }
        // The map still holds the deleted pointers after this loop, so the assignment that
        // replaces it must follow directly.
        for (auto& [id, card] : m_cards) delete card;
        m_cards = std::move(kept);
        for (std::size_t i = 0; i < order.size(); ++i) {
            HistoryCard* card = m_cards[order[i]];
            m_historyColumn->removeWidget(card);
            // The offset of 1 skips the empty note. Going in ascending order, every position
            // before this one is already settled, so removing and reinserting a kept card puts it
            // in its final place.
            m_historyColumn->insertWidget(static_cast<int>(i) + 1, card);
        }
        m_cardOrder = std::move(order);
    }
    // Outside the change check on purpose: a language or zoom change must reach the cards even
    // when the list of ids is the same.
    for (auto& [id, card] : m_cards) card->restyle(lang, scale);

    const bool deep = m_vm.dialogueMode() == DialogueMode::deepAuthorCollection;
    m_emptyHistory->setFont(widgets::studioFont(scale, widgets::TextStyle::caption));
    m_emptyHistory->setTextColor(colour(P::textMuted()));
    m_emptyHistory->setTextIfChanged(
        deep ? qs(L10n::s(kTexts.emptyDeepAuthorES, kTexts.emptyDeepAuthorEN, lang))
             : qs(L10n::s(kTexts.emptyProtagonistES, kTexts.emptyProtagonistEN, lang)));
    // The note is hidden, not removed, when there are messages, so it keeps its layout index and
    // the card offset stays valid.
    m_emptyHistory->setVisible(history.empty());
}

}  // namespace zorv::windows
