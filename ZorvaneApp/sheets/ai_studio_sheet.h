/*
 * Declares the sheet as a Qt widget that keeps pointers to its parts, so a refresh can restyle and
 * refill what is already on screen. The build functions each take the column layout by reference,
 * and separate refresh functions cover the assistant rows, the anchor card and the visual card.
 * Closing is only announced, through a signal, so whoever shows the sheet has to connect to it.
 */
#pragma once

#include <QPushButton>
#include <QWidget>
#include <vector>

#include "assistants/zorv_ai_agent_kind.h"
#include "region_context.h"
#include "sheet_parts.h"

// Forward declarations are enough for this class and the three below, because the header uses them
// only through pointers. SheetHeader is held by value, so its full definition has to come from an
// include.
class QLineEdit;

namespace zorv::widgets {
class FitLayout;
class RefreshScheduler;
class SymbolIcon;
}  // namespace zorv::widgets

namespace zorv {

// The one-click AI studio: connects each local assistant to the bridge through the
// view model, shows the current book's anchor photo and edits the own visual service's
// settings. Statuses are read again each time the sheet is shown.
class AIStudioSheet : public QWidget {
    Q_OBJECT

public:
    explicit AIStudioSheet(RegionContext& ctx, QWidget* parent = nullptr);
    ~AIStudioSheet() override;

    // The minimum has to stay within the ideal size in both directions: 660 against 760 wide, 540
    // against 660 high.
    static constexpr QSize kMinimumSize{660, 540};
    static constexpr QSize kIdealSize{760, 660};

signals:
    void dismissRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One assistant's line: the agent it stands for, plus plain pointers to its widgets. Copying a
    // Row copies the pointers, so both copies refer to the same widgets.
    struct Row {
        ZorvAIAgentKind agent;
        widgets::CardFrame* card;
        widgets::SymbolIcon* icon;
        widgets::WrapLabel* name;
        widgets::WrapLabel* subtitle;
        QPushButton* button;
    };
    struct Pill {
        widgets::CardFrame* frame;
        widgets::SymbolIcon* icon;
        widgets::WrapLabel* text;
    };

    void buildHeader(QVBoxLayout& column);
    void buildPills(QVBoxLayout& column);
    void buildAnchorCard(QVBoxLayout& column);
    void buildVisualCard(QVBoxLayout& column);
    void refresh();
    void refreshRows();
    void refreshAnchorCard();
    void refreshVisualCard();
    Row makeRow(ZorvAIAgentKind agent);
    void styleRow(Row& row, bool connected);
    void toggle(ZorvAIAgentKind agent);

    // Held by reference, so the view model has to outlive the sheet, and the sheet cannot be
    // pointed at another one later.
    ZorvaneViewModel& m_vm;
    widgets::RefreshScheduler* m_scheduler;

    widgets::SymbolIcon* m_headerSymbol = nullptr;
    sheets::SheetHeader m_header;
    sheets::SheetFailureNote* m_failure = nullptr;
    widgets::FitLayout* m_pillLayout = nullptr;
    std::vector<Pill> m_pills;
    widgets::WrapLabel* m_assistantsHeading = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    std::vector<Row> m_rows;
    widgets::CardFrame* m_anchorCard = nullptr;
    widgets::SymbolIcon* m_anchorSymbol = nullptr;
    widgets::WrapLabel* m_anchorLabel = nullptr;
    sheets::PictureFrame* m_anchorPhoto = nullptr;
    widgets::WrapLabel* m_bookTitle = nullptr;
    widgets::WrapLabel* m_era = nullptr;
    widgets::WrapLabel* m_appearance = nullptr;
    widgets::WrapLabel* m_visualHeading = nullptr;
    QLineEdit* m_endpoint = nullptr;
    sheets::LabelledToggle* m_anchorLock = nullptr;
    QPushButton* m_save = nullptr;
};

}  // namespace zorv
