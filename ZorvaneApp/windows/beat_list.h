#pragma once

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QListView>
#include <QPixmap>
#include <QString>
#include <QTextLayout>
#include <QVariantAnimation>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/app_language.h"
#include "model/scene_beat.h"
#include "region_context.h"
#include "theme/zorv_type_scale.h"

namespace zorv::widgets {
class RefreshScheduler;
}

namespace zorv::windows {

// The filtered beats of the current book, one row per beat, keyed by beat id. The
// rows are a copy: the view model replaces its list after announcing it, and a paint
// may come before the refresh that reads the new one.
class BeatListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { BeatIdRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    // Resets only when the id sequence differs from the shown one; the same ids keep
    // every row (and the scroll position) and only take the new values.
    // Returns whether the rows were reset.
    bool setBeats(std::vector<SceneBeat> beats);
    // Whether `beats` (already filtered) holds exactly the shown ids, in order.
    bool showsSameIds(const std::vector<const SceneBeat*>& beats) const;

    const SceneBeat& beat(int row) const { return m_beats[static_cast<std::size_t>(row)]; }
    std::optional<int> rowOf(const std::string& beatId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<SceneBeat> m_beats;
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
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The height of `row` at an item width, measured afresh: the caches keep the width
    // the list lays its rows out at.
    int measuredRowHeight(int row, int width) const;

    // The space between rows and on the trailing side, kept clear of the scroll bar.
    static constexpr int kRowSpacing = 10;
    static constexpr int kTrailingPadding = 4;

private:
    struct Fonts {
        QFont control;
        QFont badge;
        QFont reading;
        int headerHeight = 0;
    };
    // The wrapped text of a row at a text width, laid out once: the list asks for a
    // row's size on every visual-rect query and paint. Heights are kept for every row,
    // layouts for the rows recently painted.
    struct RowText {
        std::shared_ptr<QTextLayout> layout;
        int height = 0;
    };
    RowText rowText(int row, int textWidth, bool keepLayout) const;
    // What a row's text layout depends on. The per-row caches above are dropped on every
    // list change; these keep each text's layout and height across them, so a language
    // switch back, a zoom step back, a book tab switch or a removal and its undo measure
    // nothing that was measured before.
    struct TextKey {
        std::string beatId;
        std::string text;
        int width = 0;
        QString font;
        AppLanguage language = AppLanguage::spanish;
        double scale = 1.0;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        std::size_t operator()(const TextKey& key) const;
    };
    TextKey textKey(int row, int textWidth) const;
    // The height of `key`'s text, from the kept heights or measured (and kept) now;
    // `layout` receives the layout when one is asked for.
    int textHeight(const TextKey& key, std::shared_ptr<QTextLayout>* layout) const;
    int rowHeight(int row, int textHeight) const;
    void resetCaches() const;

    void paintRow(QPainter* painter, const QRect& rect, int row, const BeatRowHeader& header,
                  double look) const;

    static constexpr std::size_t kKeptLayouts = 256;
    static constexpr std::size_t kKeptTextLayouts = 512;
    static constexpr std::size_t kKeptTextHeights = 65536;
    mutable std::unordered_map<TextKey, RowText, TextKeyHash> m_textLayouts;
    mutable std::unordered_map<TextKey, int, TextKeyHash> m_textHeights;
    static constexpr std::size_t kKeptPictures = 36;
    mutable std::unordered_map<int, QPixmap> m_rowPictures;
    mutable std::vector<int> m_heights;  // -1: not measured at m_cacheWidth
    mutable std::unordered_map<int, std::shared_ptr<QTextLayout>> m_layouts;
    mutable int m_cacheWidth = -1;

    const BeatListModel& m_model;
    BeatRowStyle m_style;
    Fonts m_fonts;
    QString m_readingFontKey;
    std::function<double(const std::string&)> m_activeness;
};

// The script column's beat list: only the rows on screen are painted, so a book of
// 10,000 beats costs what the viewport shows. A click selects the beat; the active
// beat is scrolled into view as it changes.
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
    // margins. Measured once per list, width, language and scale, so a theater step never
    // moves the column.
    int minimumRowsHeight(int listWidth) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void syncRows();
    void syncStyle();
    void repaintBeat(const std::string& beatId);
    // Repaints the rows on screen for which `changed` holds.
    void repaintVisibleRows(const std::function<bool(const SceneBeat&)>& changed);
    void scrollToActive();
    void relayoutRows();
    void layOutFirstBatch();

    ZorvaneViewModel& m_vm;
    BeatListModel m_model;
    BeatRowDelegate* m_delegate = nullptr;
    widgets::RefreshScheduler* m_scheduler = nullptr;
    bool m_rowsDirty = true;
    bool m_refreshedOnce = false;
    int m_laidOutWidth = -1;
    std::optional<std::string> m_pendingScroll;
    bool m_followFromTop = false;
    int m_batchTimerId = 0;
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
