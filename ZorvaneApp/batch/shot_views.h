#pragma once

#include <QWidget>
#include <memory>

#include "evidence_shots.h"

namespace zorv {
class ZorvaneViewModel;
struct RegionContext;
}  // namespace zorv

namespace zorv::batch {

// A fresh view for one screenshot: the main studio content (its popover closed) or a
// sheet's content alone, never a dialog. `ctx` must outlive the view.
std::unique_ptr<QWidget> makeShotView(const EvidenceShot& shot, RegionContext& ctx);

// A fresh main studio content, as the clips film it.
std::unique_ptr<QWidget> makeStudioView(ZorvaneViewModel& vm);

}  // namespace zorv::batch
