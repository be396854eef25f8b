#pragma once

#include <QWidget>

#include "refresh_scheduler.h"
#include "region_context.h"

class QPushButton;

namespace zorv::widgets {
class WrapLabel;
}  // namespace zorv::widgets

namespace zorv::windows {

class HeroImage;

// What the work area shows with no book: a greeting and the two ways out, importing
// a book and restoring the two bundled classics.
class EmptyStateView : public QWidget {
    Q_OBJECT

public:
    explicit EmptyStateView(RegionContext& ctx, QWidget* parent = nullptr);

    void refresh();

private:
    ZorvaneViewModel& m_vm;
    widgets::RefreshScheduler m_scheduler;
    HeroImage* m_hero = nullptr;
    widgets::WrapLabel* m_title;
    QPushButton* m_import;
    QPushButton* m_restore;
};

}  // namespace zorv::windows
