#pragma once

#include <QWidget>

#include "drm_rescue_values.h"
#include "model/drm_detection_info.h"
#include "theme/zorv_type_scale.h"

class QPushButton;

namespace zorv::widgets {
class FitLayout;
class SymbolIcon;
class WrapLabel;
}  // namespace zorv::widgets

namespace zorv {

// Tells why an import was refused and offers the two built-in classics instead. It
// holds no view model: it shows the values it is given and only calls its callbacks;
// whoever supplied `onDismiss` closes it.
class DRMRescueSheet : public QWidget {
    Q_OBJECT

public:
    DRMRescueSheet(const DRMDetectionInfo& info, AppLanguage lang, ZorvTypeScale scale,
                   DRMRescueCallbacks callbacks, QWidget* parent = nullptr);
    ~DRMRescueSheet() override;

    static constexpr QSize kMinimumSize{540, 380};
    static constexpr QSize kIdealSize{640, 440};

    // The presenter hands in the current language and text scale on each refresh.
    void setLanguageAndScale(AppLanguage lang, ZorvTypeScale scale);
    const DRMDetectionInfo& info() const { return m_info; }

private:
    void refresh();

    DRMDetectionInfo m_info;
    AppLanguage m_lang;
    ZorvTypeScale m_scale;
    DRMRescueCallbacks m_callbacks;

    widgets::SymbolIcon* m_symbol = nullptr;
    widgets::WrapLabel* m_title = nullptr;
    widgets::WrapLabel* m_fileName = nullptr;
    widgets::WrapLabel* m_reason = nullptr;
    widgets::WrapLabel* m_guidance = nullptr;
    widgets::WrapLabel* m_classicsLine = nullptr;
    widgets::FitLayout* m_classicsLayout = nullptr;
    QPushButton* m_detective = nullptr;
    QPushButton* m_relativity = nullptr;
    QPushButton* m_closing = nullptr;
};

}  // namespace zorv
