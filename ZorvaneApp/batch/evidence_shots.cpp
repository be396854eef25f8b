/*
 * Holds the table of screenshots: the steps that prepare each one, its view and size, and its file
 * name. The table is read in order, and a shot lists only the steps it adds to the state left by
 * the shots before it. Moving, removing or inserting a shot can therefore change the pictures that
 * follow.
 */
#include "evidence_shots.h"

#include "library/bundled_classics_catalog.h"

namespace zorv::batch {
namespace {

using namespace step;
namespace classics = BundledClassicsCatalog;

// Both Sherlock questions go into the first shot, one after the other; this one asks for the
// ending while the bookmark is at 2 and the dialogue mode is protagonistSpoilerSafe.
constexpr const char* kCulpritQuestion = "¿Quién fue el culpable al final?";
constexpr const char* kMudQuestion = "¿Por qué importaba el barro en las botas?";
// Asked in deepAuthorCollection mode, unlike the Sherlock questions of the first and third shots.
constexpr const char* kRelativityQuestion =
    "Conecta Relatividad Especial, General y el eclipse de 1919";
// The page named here matches Bookmark{3} in the same shot; change both together.
constexpr const char* kCluesQuestionEN = "What clues stand out up to page 3?";
constexpr const char* kCluesQuestionES = "¿Qué pistas tenemos hasta la página 2?";

}  // namespace

const std::vector<EvidenceShot>& evidenceShots() {
    // Built on the first call and shared afterwards, so references to it stay valid until the
    // program exits. The second shot sets neither language nor scale and keeps Spanish at 1.0 from
    // the first; the shots with empty steps keep what the DRM shot set. Each shot that asks a
    // question clears the history beforehand. The number before the file name is the guide's tab:
    // 0 everywhere but in the last shot, which opens tab 2 at scale 2.0.
    static const std::vector<EvidenceShot> shots{
        {{Language{AppLanguage::spanish}, UiScale{1.0}, SelectBook{classics::sherlockBookId},
          Bookmark{2}, Stage{StageDisplayMode::comicStrip},
          Dialogue{DialogueMode::protagonistSpoilerSafe}, ClearHistory{}, Ask{kCulpritQuestion},
          Ask{kMudQuestion}},
         ShotView::MainStudio,
         1440,
         900,
         0,
         "01-sherlock-estudio-100-es.png"},
        {{SelectBook{classics::relativityBookId}, Stage{StageDisplayMode::interactiveCanvas},
          Dialogue{DialogueMode::deepAuthorCollection}, ClearHistory{}, Ask{kRelativityQuestion}},
         ShotView::MainStudio,
         1440,
         900,
         0,
         "02-relatividad-canvas-100-es.png"},
        {{Language{AppLanguage::english}, UiScale{1.0}, SelectBook{classics::sherlockBookId},
          Bookmark{3}, Stage{StageDisplayMode::videoLoop}, Recap{},
          Dialogue{DialogueMode::protagonistSpoilerSafe}, ClearHistory{}, Ask{kCluesQuestionEN}},
         ShotView::MainStudio,
         1440,
         900,
         0,
         "03-sherlock-studio-100-en.png"},
        {{Language{AppLanguage::spanish}, UiScale{2.0}, SelectBook{classics::sherlockBookId},
          Stage{StageDisplayMode::comicStrip}, ClearHistory{}, Ask{kCluesQuestionES}},
         ShotView::MainStudio,
         1440,
         960,
         0,
         "04-sherlock-antisquish-200-es.png"},
        {{Language{AppLanguage::english}, UiScale{2.0}, SelectBook{classics::relativityBookId},
          Stage{StageDisplayMode::interactiveCanvas}},
         ShotView::MainStudio,
         1440,
         960,
         0,
         "05-relativity-antisquish-200-en.png"},
        {{Language{AppLanguage::spanish}, UiScale{1.0}},
         ShotView::DrmRescue,
         660,
         460,
         0,
         "06-modal-rescate-drm.png"},
        {{}, ShotView::AIStudio, 780, 680, 0, "07-modal-estudio-ia-mcp.png"},
        {{}, ShotView::SpatialRoom, 740, 600, 0, "08-modal-sala-3d-visor.png"},
        {{UiScale{1.0}}, ShotView::Guide, 1020, 700, 0, "09-modal-guia-6-pestanas-100.png"},
        {{UiScale{2.0}}, ShotView::Guide, 1120, 780, 2, "10-modal-guia-6-pestanas-200.png"},
    };
    return shots;
}

}  // namespace zorv::batch
