#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "region_context.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace zorv::widgets {
class FitLayout;
class FlowLayout;
class RefreshScheduler;
class StudioButton;
class WrapLabel;
}  // namespace zorv::widgets

namespace zorv::windows {

class HistoryCard;

// The dialogue card's content: the answer-mode switch, suggested questions, the
// history of answers (newest first), the question input with the microphone and send
// buttons, and the voice engine's status line. The question field is made once and
// never rebuilt: its text, cursor, selection and focus survive every refresh.
class DialoguePanel : public QWidget {
    Q_OBJECT

public:
    explicit DialoguePanel(RegionContext& ctx, QWidget* parent = nullptr);
    ~DialoguePanel() override;

    void refresh();

    QLineEdit& questionField() { return *m_field; }
    bool isModeSwitchWide() const;
    int historyCardCount() const { return static_cast<int>(m_cardOrder.size()); }

private:
    void refreshInput();
    void syncSuggestions();
    void syncHistory();

    ZorvaneViewModel& m_vm;
    widgets::RefreshScheduler* m_scheduler = nullptr;
    // The field and the send button follow the typed text alone: a keystroke costs
    // only this.
    widgets::RefreshScheduler* m_inputScheduler = nullptr;
    widgets::FitLayout* m_modeSwitch = nullptr;
    widgets::StudioButton* m_protagonist = nullptr;
    widgets::StudioButton* m_deepAuthor = nullptr;
    QWidget* m_suggestionRow = nullptr;
    widgets::FlowLayout* m_suggestionFlow = nullptr;
    std::vector<std::string> m_suggestionTexts;
    std::vector<widgets::StudioButton*> m_suggestions;
    QScrollArea* m_history = nullptr;
    QVBoxLayout* m_historyColumn = nullptr;
    widgets::WrapLabel* m_emptyHistory = nullptr;
    std::unordered_map<std::string, HistoryCard*> m_cards;  // by message id
    std::vector<std::string> m_cardOrder;
    widgets::StudioButton* m_mic = nullptr;
    QLineEdit* m_field = nullptr;
    widgets::StudioButton* m_send = nullptr;
    QLabel* m_voiceStatus = nullptr;
};

}  // namespace zorv::windows
