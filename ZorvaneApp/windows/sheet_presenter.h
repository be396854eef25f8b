#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

#include "model/uuid.h"
#include "refresh_scheduler.h"
#include "region_context.h"
#include "sheet_classes.h"
#include "sheet_dialog.h"

class QAction;
class QWidget;

namespace zorv::windows {

// The six sheets, in the order they are presented.
enum class Sheet { guide, aiStudio, spatialRoom, about, drmRescue, microphone };

// What the rescue sheet's three buttons do to the view model.
DRMRescueCallbacks rescueCallbacks(ZorvaneViewModel& vm);

// The first sheet whose flag is up, in that order; none when every flag is down.
std::optional<Sheet> firstRequestedSheet(const ZorvaneViewModel& vm);

// Presents the sheets of the window one at a time, each in a window-modal
// SheetDialog. A sheet is never closed because a later flag went up; when one closes,
// the next raised flag is presented. Closing by any route writes the flag back.
class SheetPresenter : public QObject {
    Q_OBJECT

public:
    SheetPresenter(ZorvaneViewModel& vm, QWidget* window, QObject* parent = nullptr);
    ~SheetPresenter() override;

    // Actions every dialog carries, so their shortcuts work while a sheet is up.
    void setSheetActions(QList<QAction*> actions) { m_actions = std::move(actions); }

    std::optional<Sheet> openSheet() const;
    SheetDialog* dialog() const { return m_dialog; }
    void refresh();

private:
    void open(Sheet sheet);
    QWidget* makeContent(Sheet sheet);
    void closeWithoutWriteBack();
    void onFinished();
    bool flagIsUp(Sheet sheet) const;
    void writeBack(Sheet sheet);

    ZorvaneViewModel& m_vm;
    QWidget* m_window;
    RegionContext m_ctx;
    widgets::RefreshScheduler m_scheduler;
    QList<QAction*> m_actions;
    QPointer<SheetDialog> m_dialog;
    Sheet m_sheet = Sheet::guide;
    std::optional<Uuid> m_drmId;
    // The rescue sheet is given its language and zoom by value: rebuilt when they change.
    AppLanguage m_drmLanguage = AppLanguage::spanish;
    double m_drmScale = 1.0;
};

}  // namespace zorv::windows
