#pragma once

// The two work columns. A column whose header is not in the tree yet has a stand-in
// here (defined in placeholder_columns.cpp) with the same constructor.

#include <QWidget>

#include "region_context.h"

#if __has_include("script_column.h")
#include "script_column.h"
#else
#define ZORV_STANDIN_SCRIPT_COLUMN 1
namespace zorv::windows {
class ScriptColumn : public QWidget {
public:
    explicit ScriptColumn(RegionContext& ctx, QWidget* parent = nullptr);
};
}  // namespace zorv::windows
#endif

#if __has_include("stage_column.h")
#include "stage_column.h"
#else
#define ZORV_STANDIN_STAGE_COLUMN 1
namespace zorv::windows {
class StageColumn : public QWidget {
public:
    explicit StageColumn(RegionContext& ctx, QWidget* parent = nullptr);
};
}  // namespace zorv::windows
#endif
