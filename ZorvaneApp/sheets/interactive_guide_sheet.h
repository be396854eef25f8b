/*
 * Declares a sheet whose frame is built once and whose chips and steps are replaced when the tab
 * changes. Clicks change m_tab, and refresh() then brings the widgets into line with it, using
 * m_builtTab to tell whether they belong to another tab. Closing is left to the receiver of
 * dismissRequested().
 */
#pragma once

#include <QWidget>
#include <vector>

#include "region_context.h"

class QPushButton;
class QLabel;
class QVBoxLayout;

namespace zorv::widgets {
class CardFrame;
class FitLayout;
class FlowLayout;
class RefreshScheduler;
class StudioButton;
class SymbolIcon;
class WrapLabel;
}  // namespace zorv::widgets

namespace zorv::sheets {
class PictureFrame;
}

namespace zorv {

// The six-tab offline walkthrough of the studio. It reads only the text scale and the
// language; its one piece of state is the shown tab, which starts at the view model's
// initial tab held within the table.
class InteractiveGuideSheet : public QWidget {
    Q_OBJECT

public:
    explicit InteractiveGuideSheet(RegionContext& ctx, QWidget* parent = nullptr);
    ~InteractiveGuideSheet() override;

    static constexpr QSize kMinimumSize{820, 580};
    static constexpr QSize kIdealSize{980, 680};

    int selectedTab() const { return m_tab; }

signals:
    void dismissRequested();

private:
    // Pointers to one step's widgets. The card is the parent of the other two, so deleting it ends
    // all three.
    struct Step {
        widgets::CardFrame* card;
        QLabel* number;
        widgets::WrapLabel* text;
    };
    struct Chip {
        widgets::CardFrame* frame;
        QLabel* text;
    };

    void buildHeader(QVBoxLayout& outer);
    void buildTabStrip(QVBoxLayout& outer);
    void buildBody(QVBoxLayout& column, QWidget* content);
    void buildNavigation(QVBoxLayout& column, QWidget* content);
    void refresh();
    void rebuildTabContent();
    void select(int tab);

    ZorvaneViewModel& m_vm;
    widgets::RefreshScheduler* m_scheduler;
    // An index into guideTabs() as well as a tab id; clamped at construction.
    int m_tab;
    // The tab whose chips and steps exist now. No tab has the index -1, so the first refresh()
    // builds them.
    int m_builtTab = -1;

    widgets::SymbolIcon* m_headerSymbol = nullptr;
    widgets::WrapLabel* m_title = nullptr;
    widgets::WrapLabel* m_subtitle = nullptr;
    widgets::StudioButton* m_close = nullptr;
    // One chip per table entry, in table order, kept for the sheet's whole life, unlike m_chips
    // and m_steps.
    std::vector<widgets::StudioButton*> m_tabChips;
    widgets::FitLayout* m_bodyLayout = nullptr;
    sheets::PictureFrame* m_picture = nullptr;
    widgets::SymbolIcon* m_controlsSymbol = nullptr;
    widgets::WrapLabel* m_controlsTitle = nullptr;
    widgets::FlowLayout* m_chipsLayout = nullptr;
    QWidget* m_chipsHolder = nullptr;
    std::vector<Chip> m_chips;
    widgets::WrapLabel* m_headline = nullptr;
    widgets::WrapLabel* m_summary = nullptr;
    QVBoxLayout* m_stepsLayout = nullptr;
    QWidget* m_stepsHolder = nullptr;
    std::vector<Step> m_steps;
    QPushButton* m_previous = nullptr;
    QLabel* m_counter = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_start = nullptr;
};

}  // namespace zorv
