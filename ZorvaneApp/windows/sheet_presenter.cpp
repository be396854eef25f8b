/*
 * Keeps at most one dialog on screen for the flags raised in the view model. The scheduler runs
 * refresh() after a watched change; it keeps, refills or closes the current dialog and, when none
 * is left, opens the first raised sheet in kOrder. A dialog the reader closes comes back through
 * onFinished(), which lowers the flag and asks for another pass, so waiting sheets follow one
 * after the other. m_sheet has a meaning only while m_dialog is not null.
 */
#include "sheet_presenter.h"

#include <QAction>

#include "sheet_dialog.h"

// The sheets' contents may live in either namespace.
namespace zorv::sheets {}

namespace zorv::windows {
namespace {

using namespace zorv::sheets;

constexpr int kMicrophoneWidth = 480;

struct SheetFrame {
    QSize minimum;
    QSize ideal;
};

SheetFrame frameOf(Sheet sheet) {
    switch (sheet) {
        case Sheet::guide:
            return {{820, 580}, {980, 680}};
        case Sheet::aiStudio:
            return {{660, 540}, {760, 660}};
        case Sheet::spatialRoom:
            return {{620, 500}, {720, 580}};
        case Sheet::about:
            return {{620, 460}, {700, 560}};
        case Sheet::drmRescue:
            return {{540, 380}, {640, 440}};
        case Sheet::microphone:
            // open() gives the microphone sheet a fixed width instead, so this empty frame goes
            // unused.
            return {};
    }
    return {};
}

// The array order is the priority: with guide and about both raised, guide opens first and about
// waits.
constexpr Sheet kOrder[] = {Sheet::guide, Sheet::aiStudio,  Sheet::spatialRoom,
                            Sheet::about, Sheet::drmRescue, Sheet::microphone};

const char* objectNameOf(Sheet sheet) {
    switch (sheet) {
        case Sheet::guide:
            return "sheet.guide";
        case Sheet::aiStudio:
            return "sheet.aiStudio";
        case Sheet::spatialRoom:
            return "sheet.spatialRoom";
        case Sheet::about:
            return "sheet.about";
        case Sheet::drmRescue:
            return "sheet.drmRescue";
        case Sheet::microphone:
            return "sheet.microphone";
    }
    return "sheet";
}

bool isUp(const ZorvaneViewModel& vm, Sheet sheet) {
    switch (sheet) {
        case Sheet::guide:
            return vm.showGuideSheet();
        case Sheet::aiStudio:
            return vm.showAIStudioSheet();
        case Sheet::spatialRoom:
            return vm.showSpatialRoomSheet();
        case Sheet::about:
            return vm.showAboutSheet();
        case Sheet::drmRescue:
            // This sheet has no boolean: the stored info is itself the flag, so clearing the info
            // lowers it.
            return vm.drmAlertInfo().has_value();
        case Sheet::microphone:
            return vm.showMicPermissionSheet();
    }
    return false;
}

}  // namespace

// The callbacks hold the view model by reference, so it must outlive the sheet that carries them.
DRMRescueCallbacks rescueCallbacks(ZorvaneViewModel& vm) {
    DRMRescueCallbacks callbacks;
    // A classic the reader removed is stored again before it is selected.
    callbacks.onOpenSherlock = [&vm] {
        vm.openBundledClassic(ZorvaneViewModel::sherlockClassicId());
    };
    callbacks.onOpenRelativity = [&vm] {
        vm.openBundledClassic(ZorvaneViewModel::relativityClassicId());
    };
    callbacks.onDismiss = [&vm] { vm.setDrmAlertInfo(std::nullopt); };
    return callbacks;
}

std::optional<Sheet> firstRequestedSheet(const ZorvaneViewModel& vm) {
    for (Sheet sheet : kOrder)
        if (isUp(vm, sheet)) return sheet;
    return std::nullopt;
}

SheetPresenter::SheetPresenter(ZorvaneViewModel& vm, QWidget* window, QObject* parent)
    : QObject(parent), m_vm(vm), m_window(window), m_ctx{vm, nullptr}, m_scheduler([this] {
          refresh();
      }) {
    m_scheduler.watch(&vm, &ZorvaneViewModel::showGuideSheetWillChange,
                      &ZorvaneViewModel::showAIStudioSheetWillChange,
                      &ZorvaneViewModel::showSpatialRoomSheetWillChange,
                      &ZorvaneViewModel::showAboutSheetWillChange,
                      &ZorvaneViewModel::drmAlertInfoWillChange,
                      &ZorvaneViewModel::showMicPermissionSheetWillChange,
                      &ZorvaneViewModel::languageWillChange, &ZorvaneViewModel::uiScaleWillChange);
    // A flag raised before this object existed sends no signal to it, so the first pass is
    // requested by hand.
    m_scheduler.markDirty();
}

SheetPresenter::~SheetPresenter() {
    // The connection is cut first, so nothing the dialog emits while it is destroyed can reach
    // onFinished() and write to the view model. The QPointer is already null if the dialog was
    // destroyed elsewhere.
    if (m_dialog) {
        m_dialog->disconnect(this);
        delete m_dialog;
    }
}

std::optional<Sheet> SheetPresenter::openSheet() const {
    // m_sheet keeps its last value after a close, so the dialog pointer has to decide.
    if (!m_dialog) return std::nullopt;
    return m_sheet;
}

bool SheetPresenter::flagIsUp(Sheet sheet) const { return isUp(m_vm, sheet); }

void SheetPresenter::writeBack(Sheet sheet) {
    switch (sheet) {
        case Sheet::guide:
            m_vm.setShowGuideSheet(false);
            break;
        case Sheet::aiStudio:
            m_vm.setShowAIStudioSheet(false);
            break;
        case Sheet::spatialRoom:
            m_vm.setShowSpatialRoomSheet(false);
            break;
        case Sheet::about:
            m_vm.setShowAboutSheet(false);
            break;
        case Sheet::drmRescue:
            m_vm.setDrmAlertInfo(std::nullopt);
            break;
        case Sheet::microphone:
            m_vm.setShowMicPermissionSheet(false);
            break;
    }
}

QWidget* SheetPresenter::makeContent(Sheet sheet) {
    switch (sheet) {
        case Sheet::guide:
            return new InteractiveGuideSheet(m_ctx);
        case Sheet::aiStudio:
            return new AIStudioSheet(m_ctx);
        case Sheet::spatialRoom:
            return new SpatialRoomSheet(m_ctx);
        case Sheet::about:
            return new AboutSheet(m_ctx);
        case Sheet::microphone:
            return new MicPermissionSheet(m_ctx);
        case Sheet::drmRescue: {
            // Records what this sheet is built from; refresh() compares against it to choose
            // between keeping, refilling and replacing. The info must be present here, which a
            // raised flag guarantees.
            m_drmId = m_vm.drmAlertInfo()->id;
            m_drmLanguage = m_vm.language();
            m_drmScale = m_vm.uiScale();
            return new DRMRescueSheet(*m_vm.drmAlertInfo(), m_drmLanguage, m_vm.typeScale(),
                                      rescueCallbacks(m_vm));
        }
    }
    return nullptr;
}

void SheetPresenter::open(Sheet sheet) {
    const SheetFrame frame = frameOf(sheet);
    SheetDialog* dialog = sheet == Sheet::microphone
                              ? SheetDialog::fixedWidth(m_window, kMicrophoneWidth)
                              : new SheetDialog(m_window, frame.minimum, frame.ideal);
    dialog->setObjectName(QString::fromLatin1(objectNameOf(sheet)));
    dialog->setWindowTitle(QStringLiteral("Zorvane"));
    dialog->addActions(m_actions);
    // Both are stored before the content is built and shown, so a refresh() that runs in between
    // finds a dialog and does not open a second one.
    m_sheet = sheet;
    m_dialog = dialog;
    dialog->setContent(makeContent(sheet));
    connect(dialog, &QDialog::finished, this, &SheetPresenter::onFinished);
    dialog->open();
}

void SheetPresenter::closeWithoutWriteBack() {
    if (!m_dialog) return;
    SheetDialog* dialog = m_dialog;
    // Forgotten and disconnected before close(), because close() makes a dialog emit finished.
    // onFinished() would then clear the flag: when a new rescue info replaces the old one, that
    // would erase the new info before its sheet opened.
    m_dialog = nullptr;
    dialog->disconnect(this);
    dialog->close();
    dialog->deleteLater();
}

void SheetPresenter::onFinished() {
    SheetDialog* dialog = m_dialog;
    if (dialog == nullptr) return;
    const Sheet sheet = m_sheet;
    m_dialog = nullptr;
    dialog->disconnect(this);
    dialog->deleteLater();
    // A flag the view model already cleared (the microphone's Allow) needs no second write.
    if (flagIsUp(sheet)) writeBack(sheet);
    // If the flag was already down, no write and no signal follows from here, so the search for
    // the next raised sheet is requested explicitly.
    m_scheduler.markDirty();
}

void SheetPresenter::refresh() {
    if (m_dialog) {
        if (!flagIsUp(m_sheet)) {
            // Control falls through to the search at the end, so the next raised sheet opens in
            // the same pass.
            closeWithoutWriteBack();
        } else if (m_sheet == Sheet::drmRescue && !(m_vm.drmAlertInfo()->id == *m_drmId)) {
            // Presented by item: another info is another sheet.
            closeWithoutWriteBack();
        } else {
            if (m_sheet == Sheet::drmRescue &&
                (m_vm.language() != m_drmLanguage || m_vm.uiScale() != m_drmScale))
                m_dialog->setContent(makeContent(Sheet::drmRescue));
            return;
        }
    }
    if (const auto next = firstRequestedSheet(m_vm)) open(*next);
}

}  // namespace zorv::windows
