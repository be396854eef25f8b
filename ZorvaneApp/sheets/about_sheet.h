#pragma once

#include <QWidget>

#include "region_context.h"

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace zorv::widgets {
class RefreshScheduler;
class StudioButton;
class WrapLabel;
}  // namespace zorv::widgets

namespace zorv {

// The About sheet: the icon, the version line, the maker's tagline and the expandable,
// selectable third-party notices. It reads only the text scale and the language.
class AboutSheet : public QWidget {
    Q_OBJECT

public:
    explicit AboutSheet(RegionContext& ctx, QWidget* parent = nullptr);
    ~AboutSheet() override;

    static constexpr QSize kMinimumSize{620, 460};
    static constexpr QSize kIdealSize{700, 560};

    bool showNotices() const { return m_showNotices; }

signals:
    void dismissRequested();

private:
    void refresh();
    void setShowNotices(bool show);

    ZorvaneViewModel& m_vm;
    widgets::RefreshScheduler* m_scheduler;
    bool m_showNotices = false;
    AppLanguage m_noticesLanguage = AppLanguage::spanish;

    QLabel* m_icon = nullptr;
    widgets::WrapLabel* m_version = nullptr;
    widgets::WrapLabel* m_tagline = nullptr;
    widgets::StudioButton* m_close = nullptr;
    QToolButton* m_disclosure = nullptr;
    QPlainTextEdit* m_notices = nullptr;
};

}  // namespace zorv
