// Stand-ins for the work columns still to come: each shows its class name. The real
// class replaces its stand-in here when its header lands.
#include <QLabel>
#include <QVBoxLayout>

#include "column_classes.h"

namespace zorv::windows {
namespace {

[[maybe_unused]] void showName(QWidget& column, const char* name) {
    column.setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(&column);
    auto* label = new QLabel(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(200);
    layout->addWidget(label);
}

}  // namespace

#ifdef ZORV_STANDIN_SCRIPT_COLUMN
ScriptColumn::ScriptColumn(RegionContext&, QWidget* parent) : QWidget(parent) {
    showName(*this, "ScriptColumn");
}
#endif

#ifdef ZORV_STANDIN_STAGE_COLUMN
StageColumn::StageColumn(RegionContext&, QWidget* parent) : QWidget(parent) {
    showName(*this, "StageColumn");
}
#endif

}  // namespace zorv::windows
