#pragma once

#include "report/report.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace report {

class DesignDocument;
class DesignRuler;
class ReportRenderer;

// The page at true scale, painted by the print renderer, with the items' frames and the selection
// on top. Takes the keyboard: arrows move the selection 1 mm, Ctrl+arrows 0.1 mm, Shift+arrows
// resize it 0.1 mm, Delete removes it.
class DesignView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit DesignView(DesignDocument& document, QWidget* parent = nullptr);
    ~DesignView() override;

    DesignDocument& document() const { return m_document; }

    // 1.0 is true size on the screen.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void zoomToFit();
    // Screen pixels per millimetre at the current zoom.
    double pixelsPerMm() const;

    // Grid spacing in mm; 0 hides the grid. Snapping puts dragged edges on the grid.
    double gridMm() const { return m_gridMm; }
    void setGridMm(double mm);
    bool snapToGrid() const { return m_snap; }
    void setSnapToGrid(bool on) { m_snap = on; }

    bool backgroundShown() const { return m_backgroundShown; }
    void setBackgroundShown(bool shown);
    // The scan behind the items (the template's underlay), shown or not; it never prints.
    bool underlayShown() const { return m_underlayShown; }
    void setUnderlayShown(bool shown);
    // Fills text items (and detail rows) with `values` by name, or with their names, in place of
    // their own text.
    bool sampleData() const { return m_sampleData; }
    void setSampleData(bool on);
    void setSampleValues(const QHash<QString, QString>& values);

    // Between the viewport's pixels and the page's millimetres.
    QPointF viewToMm(const QPointF& viewPx) const;
    QPointF mmToView(const QPointF& mm) const;
    // The box around the selected items where they are shown now (mid-drag as well); null when none.
    QRectF selectionExtentMm() const;
    // The page as the operator sees it now, without frames or selection (for the benchmark and for
    // looking at it).
    QImage renderPage();

signals:
    void zoomChanged(double zoom);
    // The view scrolled, zoomed or the selection's extent changed: rulers follow.
    void geometryChanged();
    // Where the pointer is on the page, in mm.
    void pointerMoved(const QPointF& mm);
    // The operator asked for the context menu at `mm` on the page.
    void contextMenuAt(const QPointF& mm, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    enum class Mode { None, Pressed, Moving, Resizing, Band };
    struct Drag {
        Mode mode = Mode::None;
        QPoint pressPx;
        QPointF pressMm;      // where the press was on the page, which may scroll during the drag
        int handle = -1;      // resizing: which of the eight handles
        bool line = false;    // resizing a line: its ends move freely
        QRectF startRectMm;   // resizing: the item's box when the press began; moving: the one pressed
        QRectF currentRectMm; // resizing: the box as dragged now
        QPointF deltaMm;      // moving: how far the selection has gone
        QStringList bandBase; // rubber band with Ctrl: what was selected before
        QRect bandPx;
    };

    // Zooms so that `anchorMm` shows at `anchorPx` of the viewport, as far as scrolling allows.
    void zoomAbout(double zoom, const QPointF& anchorMm, const QPointF& anchorPx);
    void updateScrollBars();
    void invalidatePage();
    void layoutRulers();
    QPointF pageOrigin() const;
    QSizeF pageSizePx() const;
    QRectF pageRectPx() const;
    QRectF toView(const QRectF& mm) const;
    // A selected item's box where it is shown now: moved or resized by the drag under way.
    QRectF shownRectMm(int index) const;

    // An item as shown: background toggle and sample data applied.
    ReportItem shownItem(int index) const;
    // A report of the template as shown, without `hidden`.
    Report displayReport(const QSet<QString>& hidden) const;
    // The part of the page image kept in the cache, in pixels from the page's corner.
    QRect cacheRect() const;
    QImage renderRegion(const QRect& pagePx, const QSet<QString>& hidden) const;
    void decodeUnderlay();
    void paintUnderlay(QPainter& painter) const;
    void paintLive(QPainter& painter);
    void paintGrid(QPainter& painter, const QRectF& page);
    void paintFrames(QPainter& painter);
    void paintSelection(QPainter& painter);

    int itemAt(const QPointF& viewPx) const;
    int handleAt(const QPointF& viewPx) const;
    // The eight resize handles of an item's box in viewport pixels, by rows from the top-left
    // corner; those not offered are null.
    QVector<QRectF> handleRects(const QRectF& mm, bool line) const;
    // Where an edge at `startMm` goes when dragged by `rawMm`: on the grid when snapping, else by
    // the distance to the tenth of a millimetre.
    double dragged(double startMm, double rawMm) const;
    QPointF snappedDelta(const QPointF& rawDelta) const;
    QRectF resizedRect(const QPointF& rawDelta) const;
    // The live items are painted over a cached page rendered without them: the ones being dragged,
    // or nudged by keys, so that each change repaints only them.
    void setLive(const QStringList& names);
    void refreshLive();
    void clearLive();
    // Items changed by an edit are noted one by one and repainted once the edit is complete.
    void itemChanged(int index);
    void edited();
    void beginDrag();
    void scrollTowards(const QPointF& pos);
    void endDrag();

    DesignDocument& m_document;
    double m_zoom = 1.0;
    bool m_fitPending = true;
    double m_gridMm = 0;
    bool m_snap = false;
    bool m_backgroundShown = true;
    bool m_underlayShown = true;
    QImage m_underlayImage; // decoded once per change of the underlay
    bool m_sampleData = false;
    QHash<QString, QString> m_sampleValues;

    // The rendered page without the live items.
    QImage m_cache;
    QRect m_cacheRect;
    QSet<QString> m_cacheWithout;
    // The live items alone, with their own renderer so pictures are decoded once.
    QStringList m_liveNames;
    std::unique_ptr<Report> m_liveReport;
    std::unique_ptr<ReportRenderer> m_liveRenderer;
    QVector<QRectF> m_draggedStartRects;
    bool m_liveChanged = false;
    bool m_pageChanged = false;

    Drag m_drag;
    DesignRuler* m_topRuler = nullptr;
    DesignRuler* m_leftRuler = nullptr;
};

} // namespace report
