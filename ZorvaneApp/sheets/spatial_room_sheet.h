#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

#include "region_context.h"
#include "sheet_parts.h"

namespace zorv::widgets {
class RefreshScheduler;
class SymbolIcon;
}  // namespace zorv::widgets

namespace zorv {

// Runs the 3D Room: shows whether it is on, lets the reader allow the local network,
// shows and copies its address while it runs, starts and stops it through the view
// model and opens the address in the browser.
class SpatialRoomSheet : public QWidget {
    Q_OBJECT

public:
    using UrlOpener = std::function<void(const QUrl&)>;

    explicit SpatialRoomSheet(RegionContext& ctx, QWidget* parent = nullptr);
    ~SpatialRoomSheet() override;

    static constexpr QSize kMinimumSize{620, 500};
    static constexpr QSize kIdealSize{720, 580};

    bool copiedFeedback() const { return m_copiedFeedback; }
    // Where the preview goes: the desktop's browser unless a test hands in its own.
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

signals:
    void dismissRequested();

private:
    void refresh();
    void copyAddress();
    void toggleServer();

    ZorvaneViewModel& m_vm;
    widgets::RefreshScheduler* m_scheduler;
    bool m_copiedFeedback = false;
    std::optional<QUrl> m_previewUrl;
    UrlOpener m_openUrl;

    widgets::SymbolIcon* m_headerSymbol = nullptr;
    sheets::SheetHeader m_header;
    sheets::SheetFailureNote* m_failure = nullptr;
    sheets::PictureFrame* m_hero = nullptr;
    QWidget* m_dot = nullptr;
    widgets::WrapLabel* m_status = nullptr;
    sheets::LabelledToggle* m_allowLAN = nullptr;
    widgets::CardFrame* m_addressBlock = nullptr;
    widgets::WrapLabel* m_address = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_startStop = nullptr;
    QPushButton* m_preview = nullptr;
};

}  // namespace zorv
