#pragma once

#include <QImage>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "model/visual_panel_item.h"
#include "region_context.h"
#include "stage_column_rules.h"

class QScrollArea;
class QHBoxLayout;

namespace zorv::widgets {
class CardFrame;
class FitLayout;
class HorizontalStrip;
class RefreshScheduler;
class StudioButton;
class SymbolIcon;
class WrapLabel;
}  // namespace zorv::widgets

namespace zorv::windows {

class DialoguePanel;
class RelativityCanvasView;
class ThumbnailButton;

// The current panel on the stage: the picture filled into the box and zoomed about its
// centre, the caption overlay on its gradient, all clipped to the rounded box and
// outlined. Painted in one widget, so a theater step repaints one rectangle.
class PanelStage : public QWidget {
    Q_OBJECT

public:
    explicit PanelStage(QWidget* parent = nullptr);

    struct Content {
        std::string assetName;
        QString title;
        QString caption;    // the motion caption in the video loop
        QString loopLabel;  // empty outside the video loop
        QFont titleFont;
        QFont captionFont;
        bool videoLoop = false;
        int height = 250;

        bool operator==(const Content&) const = default;
    };
    // A new stage takes the final zoom at once; a later change of the mode animates it.
    void setContent(Content content, bool animate);
    // A lower box for the same panel, when the column has too little room.
    void setBoxHeight(int height);

    double zoom() const { return m_zoom; }
    const Content& content() const { return m_content; }
    bool isZooming() const { return m_zoomAnimation.state() == QAbstractAnimation::Running; }

    QSize sizeHint() const override { return {400, m_content.height}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Content m_content;
    const QImage* m_picture = nullptr;  // the decoded picture, or none when missing
    bool m_hasContent = false;
    double m_zoom = 1.0;
    QVariantAnimation m_zoomAnimation;
};

// The right column: the stage card (mode chips and actions, recap banner, new-take
// note, the stage and the thumbnail strip) over the dialogue card.
class StageColumn : public QWidget {
    Q_OBJECT

public:
    explicit StageColumn(RegionContext& ctx, QWidget* parent = nullptr);
    ~StageColumn() override;

    void refresh();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The cards' own height: a page that scrolls the stacked columns gives the column
    // all of it, so only the side-by-side row ever scrolls it inside.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    StageChoice shownStage() const { return m_shown; }
    // How much lower than its own height the stage is drawn to fit the column.
    int stageGive() const { return m_stageGive; }
    PanelStage& panelStage() { return *m_panel; }
    RelativityCanvasView& canvas() { return *m_canvas; }
    DialoguePanel& dialogue() { return *m_dialogue; }
    bool isControlRowWide() const;
    int thumbnailCount() const { return static_cast<int>(m_thumbnails.size()); }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int naturalStageHeight() const;
    void fitStage();
    void applyStageHeight();
    void syncControls(const std::optional<BookRecord>& book);
    void syncThumbnails(const std::optional<BookRecord>& book);

    ZorvaneViewModel& m_vm;
    widgets::RefreshScheduler* m_scheduler = nullptr;
    QScrollArea* m_scroller = nullptr;
    QWidget* m_body = nullptr;
    widgets::CardFrame* m_stageCard = nullptr;
    widgets::FitLayout* m_controlRow = nullptr;
    widgets::StudioButton* m_stripChip = nullptr;
    widgets::StudioButton* m_loopChip = nullptr;
    widgets::StudioButton* m_canvasChip = nullptr;
    widgets::StudioButton* m_recap = nullptr;
    widgets::StudioButton* m_newTake = nullptr;
    widgets::CardFrame* m_recapBanner = nullptr;
    widgets::WrapLabel* m_recapText = nullptr;
    widgets::SymbolIcon* m_recapSymbol = nullptr;
    widgets::StudioButton* m_recapClose = nullptr;
    widgets::CardFrame* m_takeNote = nullptr;
    widgets::SymbolIcon* m_takeSymbol = nullptr;
    widgets::WrapLabel* m_takeText = nullptr;
    RelativityCanvasView* m_canvas = nullptr;
    PanelStage* m_panel = nullptr;
    widgets::HorizontalStrip* m_strip = nullptr;
    QHBoxLayout* m_stripRow = nullptr;
    std::vector<std::string> m_thumbnailIds;
    std::vector<ThumbnailButton*> m_thumbnails;
    widgets::CardFrame* m_dialogueCard = nullptr;
    DialoguePanel* m_dialogue = nullptr;
    StageChoice m_shown = StageChoice::none;
    int m_stageGive = 0;
    // The column shows its foot until the reader scrolls away from it.
    bool m_keepsFoot = true;
    bool m_refreshedOnce = false;
    std::optional<StageDisplayMode> m_lastMode;
};

}  // namespace zorv::windows
