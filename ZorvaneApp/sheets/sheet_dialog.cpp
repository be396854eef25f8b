/*
 * Hosts one content widget at a time in a window-modal dialog. setContent() swaps the widget, and
 * in fixed-width mode fitHeight() then locks the height to what the layout needs at that width.
 * event() repeats the fit on each LayoutRequest, so content that wraps differently later resizes
 * the dialog too.
 */
#include "sheet_dialog.h"

#include <QEvent>
#include <QVBoxLayout>

#include "studio_fonts.h"
#include "theme/zorv_palette.h"

namespace zorv {

SheetDialog::SheetDialog(QWidget* window, QSize minimum, QSize ideal) : QDialog(window) {
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    QPalette surface = palette();
    surface.setColor(QPalette::Window, widgets::colour(ZorvPalette::windowSurface()));
    setPalette(surface);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!minimum.isEmpty()) setMinimumSize(minimum);
    if (!ideal.isEmpty()) resize(ideal);
}

SheetDialog* SheetDialog::fixedWidth(QWidget* window, int width) {
    auto* dialog = new SheetDialog(window, {}, {});
    dialog->m_fixedWidth = width;
    dialog->setFixedWidth(width);
    return dialog;
}

void SheetDialog::setContent(QWidget* content) {
    if (m_content == content) return;
    if (m_content) {
        layout()->removeWidget(m_content);
        // Deletion waits for the event loop, so a slot of the old content may still be running;
        // hide() takes it off the screen at once.
        m_content->deleteLater();
        m_content->hide();
    }
    m_content = content;
    if (content == nullptr) return;
    layout()->addWidget(content);
    // A content asks to close through this signal; the rescue sheet uses its callback.
    if (content->metaObject()->indexOfSignal("dismissRequested()") >= 0)
        connect(content, SIGNAL(dismissRequested()), this, SLOT(reject()));
    fitHeight();
}

bool SheetDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::LayoutRequest) fitHeight();
    return handled;
}

void SheetDialog::fitHeight() {
    if (m_fixedWidth <= 0 || layout() == nullptr) return;
    const int height = layout()->totalHeightForWidth(m_fixedWidth);
    // A layout that gives no height for a width falls back to its size hint.
    const int wanted = height > 0 ? height : layout()->totalSizeHint().height();
    // Acts only on a difference, because every layout request comes through here.
    if (wanted != this->height() || minimumHeight() != wanted) setFixedHeight(wanted);
}

}  // namespace zorv
