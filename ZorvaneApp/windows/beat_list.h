#pragma once

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QListView>
#include <QPixmap>
#include <QString>
#include <QTextLayout>
#include <QVariantAnimation>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "laid_out_text.h"
#include "model/app_language.h"
#include "model/scene_beat.h"
#include "model/shared_beats.h"
#include "region_context.h"
#include "theme/zorv_type_scale.h"

namespace zorv::widgets {
class RefreshScheduler;
}

namespace zorv::windows {

// The filtered beats of the current book, one row per beat, keyed by beat id. The rows
// are the view model's own published list, shared: a list once published is never
// changed, so a paint that comes before the refresh that reads the next list still
// reads the one it shows, and a book of a million beats is never copied.
class BeatListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { BeatIdRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    // Shows the queue's beats (the view model's filtered queue). Resets only when the id
    // sequence differs from the shown one; the same ids keep every row (and the scroll
    // position) and only take the new values, and the same beats at the same places of
    // the same list change nothing shown. Returns whether the rows were reset.
    bool setBeats(BeatQueue rows);
    // The language of the rows' display and accessible texts.
    void setLanguage(AppLanguage language);

    const SceneBeat& beat(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    std::optional<int> rowOf(const std::string& beatId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    bool sameIds(const BeatQueue& rows) const;

    BeatQueue m_rows;
    AppLanguage m_language = AppLanguage::spanish;
    // The rows looked up last: a theater step asks for the row after one of them.
    static constexpr std::size_t kRecentRows = 4;
    mutable std::vector<int> m_recentRows;
};

// What every row is painted with, read from the view model at each refresh.
struct BeatRowStyle {
    AppLanguage language = AppLanguage::spanish;
    double scaleFactor = 1.0;
    std::int64_t bookmarkPage = 1;
    // Speaker name to tint, from the current book's cast (the first member of a name
    // wins); a name not listed is blue.
    std::unordered_map<std::string, QColor> tints;
    std::optional<std::string> activeBeatId;
};

// What a row's header shows, in the row's language and against the bookmark.
struct BeatRowHeader {
    QString speaker;
    QString emotion;  // "· " and the emotion
    std::optional<QString> cue;
    std::string cueSymbol;
    QString page;
    bool beyondBookmark = false;
    bool active = false;
};
BeatRowHeader beatRowHeader(const SceneBeat& beat, const BeatRowStyle& style);

// Paints one beat row: header (dot, speaker, emotion, cue, page) over the wrapped text,
// on the row's chrome. The active row's look comes from `activeness` (0 to 1, slightly
// beyond while the spring overshoots), which the view animates.
class BeatRowDelegate : public QAbstractItemDelegate {
    Q_OBJECT

public:
    BeatRowDelegate(const BeatListModel& model, QObject* parent = nullptr);

    void setStyle(BeatRowStyle style);
    const BeatRowStyle& style() const { return m_style; }
    QColor tintOf(const std::string& speaker) const;
    // How active a row looks now, by beat id; rows without an entry are 0, or 1 when
    // active.
    void setActivenessSource(std::function<double(const std::string&)> source);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Measures the row at the option's width: its text is laid out (and kept).
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The height of `row` at an item width, measured afresh.
    int measuredRowHeight(int row, int width) const;
    // A guess at every row's height at an item width from its text's length alone, with
    // nothing laid out: what the list takes for the rows it has not measured.
    std::vector<int> estimatedRowHeights(int width) const;
    // How many rows sizeHint has measured so far.
    int measureCount() const { return m_measureCount; }

    // The space between rows and on the trailing side, kept clear of the scroll bar.
    static constexpr int kRowSpacing = 10;
    static constexpr int kTrailingPadding = 4;

private:
    struct Fonts {
        QFont control;
        QFont badge;
        QFont reading;
        int headerHeight = 0;
        double lineHeight = 0;
        double averageAdvance = 0;
    };
    struct RowText {
        std::shared_ptr<QTextLayout> layout;
        int height = 0;
    };
    // What a row's text layout depends on. The layouts and heights are kept by it across
    // list changes, so a language switch back, a zoom step back, a book tab switch or a
    // removal and its undo measure nothing that was measured before.
    struct TextKey {
        std::string beatId;
        // What the row lays out of the beat's text, by its hash and length: a paragraph
        // of any size makes a small key.
        std::size_t textHash = 0;
        std::size_t textSize = 0;
        bool cut = false;
        int width = 0;
        QString font;
        AppLanguage language = AppLanguage::spanish;
        double scale = 1.0;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        std::size_t operator()(const TextKey& key) const;
    };
    TextKey textKey(int row, int textWidth, LaidOutPart* part = nullptr) const;
    // The height of row `row`'s text at `textWidth`, from the kept heights or measured
    // (and kept) now; `layout` receives the layout when one is asked for.
    int textHeight(int row, int textWidth, std::shared_ptr<QTextLayout>* layout) const;
    int rowHeight(int row, int textHeight) const;

    void paintRow(QPainter* painter, const QRect& rect, int row, const BeatRowHeader& header,
                  double look) const;

    // Full caches start over: the rows asked for next are the ones kept. The layouts
    // are bounded by their characters too, since one may hold a whole long paragraph.
    static constexpr std::size_t kKeptTextLayouts = 512;
    static constexpr std::size_t kKeptLayoutCharacters = 2'000'000;
    static constexpr std::size_t kKeptTextHeights = 65536;
    mutable std::unordered_map<TextKey, RowText, TextKeyHash> m_textLayouts;
    mutable std::size_t m_keptLayoutCharacters = 0;
    mutable std::unordered_map<TextKey, int, TextKeyHash> m_textHeights;
    // Resting rows painted once; rows taller than this are painted directly.
    static constexpr std::size_t kKeptPictures = 36;
    static constexpr int kTallestPicture = 2048;
    mutable std::unordered_map<int, QPixmap> m_rowPictures;
    mutable int m_measureCount = 0;

    const BeatListModel& m_model;
    BeatRowStyle m_style;
    Fonts m_fonts;
    QString m_readingFontKey;
    std::function<double(const std::string&)> m_activeness;
};

// The heights of a list's rows, each measured or still a guess, with their running sums:
// a row's top, the row at a height and a change of one row's height each cost
// O(log rows), so a list of a million rows places any of them at once.
class RowHeights {
public:
    void reset(std::vector<int> heights);
    int count() const { return static_cast<int>(m_heights.size()); }
    int height(int row) const { return m_heights[static_cast<std::size_t>(row)]; }
    bool isMeasured(int row) const { return m_measured[static_cast<std::size_t>(row)] != 0; }
    void setMeasured(int row, int height);
    std::int64_t top(int row) const;  // row == count(): the total
    std::int64_t total() const { return top(count()); }
    // The row that holds `y` (the first or last row beyond either end).
    int rowAt(std::int64_t y) const;

private:
    std::vector<int> m_heights;
    std::vector<std::uint8_t> m_measured;
    std::vector<std::int64_t> m_sums;  // a Fenwick tree over m_heights
};

// The script column's beat list. Only the rows that come into view are measured and
// painted: the others keep a height guessed from their text's length, so a book of a
// million beats shows its first rows at once, and the scroll bar is exact for what was
// measured and close for the rest. The scroll position is kept as a row and how far the
// view is into it, so rows measured above it never move what is shown. A click selects
// the beat; the active beat is scrolled into view as it changes.
//
// A list view for its rows' accessibility; its own layout, which measures every row
// before it shows one, is replaced by the one here.
class BeatListView : public QListView {
    Q_OBJECT

public:
    explicit BeatListView(RegionContext& ctx, QWidget* parent = nullptr);
    ~BeatListView() override;

    void refresh();

    BeatListModel& beatModel() { return m_model; }
    const BeatRowDelegate& rowDelegate() const { return *m_delegate; }
    // How active a row looks at this moment (the spring's value), by beat id.
    double activeness(const std::string& beatId) const;
    bool isAnimating() const;

    // Beside the stage the list takes the column's rest; in the stacked columns it asks
    // for a few rows.
    QSize sizeHint() const override { return {QListView::sizeHint().width(), 420}; }
    // The height that shows two whole rows when the list is `listWidth` wide: the tallest
    // two neighbouring rows among the first few (a long book's first screen), with the
    // margins, but never more than 480 points at the zoom. Measured once per list, width,
    // language and scale, so a theater step never moves the column.
    int minimumRowsHeight(int listWidth) const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void reset() override;
    void doItemsLayout() override;

protected:
    QSize viewportSizeHint() const override;
    QModelIndex moveCursor(CursorAction, Qt::KeyboardModifiers) override { return {}; }
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void syncRows();
    void syncStyle();
    void repaintBeat(const std::string& beatId);
    // Repaints the rows on screen for which `changed` holds.
    void repaintVisibleRows(const std::function<bool(const SceneBeat&)>& changed);
    void scrollToActive();

    // Layout. Every row gets its guessed height at the viewport's width, the position
    // stays on its row, and the rows on screen are measured.
    void relayOut();
    int measure(int row);
    std::int64_t position() const { return m_rows.top(m_anchorRow) + m_anchorDelta; }
    // Moves the position by `pixels` through the rows, measuring each row it enters, so
    // what was on screen moves by exactly that much.
    void moveBy(std::int64_t pixels);
    // Measures the rows on screen; at the end of the list, moves up so that no space is
    // left under the last row.
    void fillViewport();
    void syncScrollBar();
    // Shows the change from a position whose row `row` was `top` pixels from the top:
    // by moving the pixels when the rows on screen kept their heights.
    void showMoved(int row, std::int64_t top);

    ZorvaneViewModel& m_vm;
    BeatListModel m_model;
    BeatRowDelegate* m_delegate = nullptr;
    widgets::RefreshScheduler* m_scheduler = nullptr;
    bool m_rowsDirty = true;
    bool m_refreshedOnce = false;
    bool m_followFromTop = false;

    RowHeights m_rows;
    int m_rowsWidth = -1;   // the width the heights are for
    int m_anchorRow = 0;    // the row at the viewport's top
    int m_anchorDelta = 0;  // how far the viewport's top is into it
    int m_barUnit = 1;      // pixels per step of the scroll bar, more than 1 past its range
    bool m_syncingBar = false;

    void forgetRowsRoom();
    struct RowsRoom {
        int width = -1;
        int height = 0;
    };
    mutable std::vector<RowsRoom> m_rowsRooms;  // by list width, the latest last

    // The spring: each moving row goes from its look at the start to its target.
    struct Motion {
        double from = 0;
        double to = 0;
    };
    void startSpring(std::unordered_map<std::string, Motion> motions);
    std::unordered_map<std::string, Motion> m_motions;
    QVariantAnimation m_spring;
    double m_springProgress = 1;
};

}  // namespace zorv::windows
