#pragma once

#include <QDialog>
#include <QPointer>
#include <QSize>

namespace zorv {

// The dialog a sheet's content is presented in: parented to the main window,
// window-modal, on the window surface. It is either resizable from an ideal size with
// a minimum and no maximum, or of a fixed width with its height from the content.
// Esc, the close box and the content's dismissRequested() all end in finished().
class SheetDialog : public QDialog {
    Q_OBJECT

public:
    SheetDialog(QWidget* window, QSize minimum, QSize ideal);
    // A dialog `width` wide whose height follows its content.
    static SheetDialog* fixedWidth(QWidget* window, int width);

    // Shows `content` in place of the current one, which is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

protected:
    bool event(QEvent* event) override;

private:
    void fitHeight();

    QPointer<QWidget> m_content;
    int m_fixedWidth = 0;
};

}  // namespace zorv
