#pragma once

#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <string>

#include "card_frame.h"
#include "studio_button.h"
#include "wrap_label.h"

class QScrollArea;

namespace zorv::widgets {
class SymbolIcon;
}  // namespace zorv::widgets

namespace zorv::sheets {

// Paints `widget`'s background in the window surface, as every sheet lies on it.
void fillWithWindowSurface(QWidget& widget);

// The content of a sheet's scroll area. Its minimum height is none: a wrapping text's
// minimum (the height at its widest word) would otherwise make the scroll area think
// the content is taller than it is at the width it really has.
class ScrollContent : public QWidget {
public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override { return {QWidget::minimumSizeHint().width(), 0}; }
};

// The scrolling body shared by the sheets: a scroll area filling `owner`, whose
// content is a column with the given inset and spacing. Returns that column.
struct SheetPage {
    QScrollArea* scroll = nullptr;
    QWidget* content = nullptr;
    QVBoxLayout* column = nullptr;
};
SheetPage makeSheetPage(QWidget& owner, int inset, int spacing, const QString& name);

// Names `sheet` `name`, gives it its minimum size and the window surface, and lays over
// it the scrolling page with the inset and spacing the content sheets share.
SheetPage setUpSheet(QWidget& sheet, const QString& name, QSize minimum);

// A wrapping label with its object name and text colour.
widgets::WrapLabel* makeLabel(const QString& name, const QColor& colour, QWidget* parent);

// Sets the font only when it differs, so a refresh does not lay the sheet out again.
void setFontIfChanged(QWidget& widget, const QFont& font);

// A sheet's top row: its symbol or icon, the title over a second line, and the close
// button where the sheet has one (no close name: none). The spacings default to those
// of the rows that lead with a header symbol.
struct SheetHeaderSpec {
    QString titleName;
    QString subtitleName;
    QColor subtitleColour;
    QString closeName;
    int spacing = 12;
    int titleSpacing = 3;
};
struct SheetHeader {
    widgets::WrapLabel* title = nullptr;
    widgets::WrapLabel* subtitle = nullptr;
    widgets::StudioButton* close = nullptr;
};
// The blue symbol a sheet's header leads with, at this size.
inline constexpr int kHeaderSymbolPixels = 28;
widgets::SymbolIcon* makeHeaderSymbol(const char* symbol, const QString& name, QWidget* parent);
// Builds the row after `leading` (already made in the column's widget) and adds it.
SheetHeader addSheetHeader(QVBoxLayout& column, QWidget& leading, const SheetHeaderSpec& spec);

// The plain close symbol of a sheet's header, at a fixed size.
widgets::StudioButton* makeCloseButton(int pixels, const QString& name, QWidget* parent);

// A push button's label of a symbol and a text: the symbol is drawn into the icon in
// the label colour, and kept as the dynamic property "symbol" for tests.
void setPushLabel(QPushButton& button, const std::string& symbol, const QString& text,
                  const QFont& font, const QColor& labelColour);

// A picture filled into its box with its aspect ratio kept, clipped to a rounded shape
// and outlined; a fixed height, and a fixed width unless it takes the offered width.
class PictureFrame : public QWidget {
    Q_OBJECT

public:
    PictureFrame(int width, int height, double radius, QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    void setStroke(const QColor& colour, double width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    int m_width;  // 0: as wide as offered
    int m_height;
    double m_radius;
    QColor m_stroke;
    double m_strokeWidth = 0;
};

// An on/off box followed by a label that wraps; clicking the label flips the box too.
class LabelledToggle : public QWidget {
    Q_OBJECT

public:
    explicit LabelledToggle(const QString& name, QWidget* parent = nullptr);

    QCheckBox& box() { return *m_box; }
    widgets::WrapLabel& label() { return *m_label; }
    // Sets the box without announcing it, so a refresh never writes back.
    void sync(bool checked, bool enabled);
    // The label's font; the box grows with it and sits on the first line.
    void restyle(const QFont& font);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* m_box;
    widgets::WrapLabel* m_label;
};

// A sheet's own line for the failure of an operation it started, since the sheet
// covers the main window's banner. Hidden while there is none.
class SheetFailureNote : public widgets::CardFrame {
    Q_OBJECT

public:
    explicit SheetFailureNote(const QString& name, QWidget* parent = nullptr);

    // A failure shows its text; none (a success) clears the line.
    void record(const std::optional<std::string>& failure);
    bool hasFailure() const { return !m_text.isEmpty(); }
    const QString& text() const { return m_text; }
    void restyle(const QFont& font);

private:
    QString m_text;
    widgets::WrapLabel* m_label;
};

}  // namespace zorv::sheets
