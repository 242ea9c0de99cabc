/*
 * Shows the template's page as the renderer draws it and lets the operator select, move, resize
 * and nudge items with the mouse and keys. The printed page is rendered into m_cache and reused
 * across paints. Items being dragged or edited are left out of that cache (m_cacheWithout) and
 * drawn each frame from a small live Report and ReportRenderer, so a drag repaints only them.
 * Mouse moves change only those live copies; the document changes once, on release, through
 * dragSelection or changeItems. Document signals decide whether the cache is dropped or only the
 * live items refreshed, and geometryChanged tells the rulers to repaint.
 */
#include "report/designview.h"

#include "report/designdocument.h"
#include "report/designrulers.h"
#include "report/reportrenderer.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

namespace report {

namespace {

constexpr int kPageMarginPx = 24; // grey space around the page
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;
constexpr double kWheelZoomStep = 1.25;
// Pixels of the cached page image: a whole 240 × 140 mm form up to about 400 %, so scrolling costs
// nothing; zoomed further in, only the visible part is kept.
constexpr double kMaxCachePixels = 8e6;
constexpr double kHandlePx = 7;     // side of a resize handle
constexpr double kHitSlackPx = 3;   // how near a thin line or a narrow box a click still hits it
constexpr double kMoveStepMm = 1.0; // plain arrow
constexpr double kFineStepMm = 0.1; // Ctrl+arrow moves, Shift+arrow resizes

const QColor kFrameColor(120, 160, 220);
const QColor kHiddenFrameColor(170, 170, 170);
const QColor kSelectionColor(0, 100, 230);
const QColor kDetailColor(60, 170, 90);
const QColor kNameColor(90, 130, 200, 170);

// Rounds to 0.1 mm: the finest step the operator can type, so dragged positions read back tidy.
double tenth(double mm) {
    return std::round(mm * 10) / 10;
}

// Which edges handle `handle` moves: 0 1 2 along the top, 3 4 on the sides, 5 6 7 along the bottom.
struct Edges {
    bool left, top, right, bottom;
};
// Indexed in the order handleRects builds its handles; handle must be 0–7.
Edges edgesOf(int handle) {
    static const Edges edges[8] = {{true, true, false, false},  {false, true, false, false},
                                   {false, true, true, false},  {true, false, false, false},
                                   {false, false, true, false}, {true, false, false, true},
                                   {false, false, false, true}, {false, false, true, true}};
    return edges[handle];
}

Qt::CursorShape cursorOf(int handle) {
    static const Qt::CursorShape shapes[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,  Qt::SizeBDiagCursor,
                                              Qt::SizeHorCursor,   Qt::SizeHorCursor,  Qt::SizeBDiagCursor,
                                              Qt::SizeVerCursor,   Qt::SizeFDiagCursor};
    return shapes[handle];
}

// Projects p onto the segment and clamps to its ends, then measures to that nearest point; a
// zero-length segment measures to a.
double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

bool isTextItem(ItemKind kind) {
    return kind == ItemKind::Text || kind == ItemKind::Memo;
}

} // namespace

DesignView::DesignView(DesignDocument& document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document) {
    setObjectName(QStringLiteral("designView"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // paintEvent fills the whole viewport itself, so Qt need not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_topRuler = new DesignRuler(Qt::Horizontal, *this, this);
    m_leftRuler = new DesignRuler(Qt::Vertical, *this, this);
    // The margins are the room layoutRulers puts the rulers in.
    setViewportMargins(DesignRuler::kThickness, DesignRuler::kThickness, 0, 0);

    // The underlay is decoded once here rather than on every paint. The live layer goes too,
    // because the page beneath it must be rendered again.
    connect(&m_document, &DesignDocument::underlayChanged, this, [this] {
        decodeUnderlay();
        clearLive();
        invalidatePage();
    });
    // A whole new template stops any drag and marks a fit as pending. A hidden view fits later, in
    // showEvent or resizeEvent.
    connect(&m_document, &DesignDocument::templateReset, this, [this] {
        decodeUnderlay();
        endDrag();
        clearLive();
        m_fitPending = true;
        if (isVisible())
            zoomToFit();
        invalidatePage();
        updateScrollBars();
    });
    // itemChanged only records whether a change touches the live layer or the page; edited then
    // acts once per edit.
    connect(&m_document, &DesignDocument::itemChanged, this, &DesignView::itemChanged);
    connect(&m_document, &DesignDocument::edited, this, &DesignView::edited);
    connect(&m_document, &DesignDocument::itemsChanged, this, [this] {
        endDrag();
        clearLive();
        invalidatePage();
    });
    connect(&m_document, &DesignDocument::detailChanged, this, &DesignView::invalidatePage);
    connect(&m_document, &DesignDocument::selectionChanged, this, [this] {
        // Back to the page exactly as it prints, each item in its place among the others.
        const bool dragging = m_drag.mode == Mode::Moving || m_drag.mode == Mode::Resizing;
        // During a move or resize the live layer stays even if the selection changes.
        if (!dragging && m_liveNames != m_document.selection())
            clearLive();
        viewport()->update();
        emit geometryChanged();
    });
}

DesignView::~DesignView() = default;

double DesignView::pixelsPerMm() const {
    // Kept to what an image's dots per metre can hold, so the cached page and the frames agree.
    return std::round(logicalDpiX() / 0.0254 * m_zoom) / 1000;
}

// With a selection, the centre of the selected rectangles' union ends up in the viewport's middle.
void DesignView::setZoom(double zoom) {
    // The selection stays in sight, else the middle of what the view shows.
    const QPointF middle = QRectF(viewport()->rect()).center();
    QRectF selected;
    for (int i : m_document.selectedIndexes())
        selected |= m_document.reportTemplate().items.at(i).rectMm.normalized();
    zoomAbout(zoom, m_document.selection().isEmpty() ? viewToMm(middle) : selected.center(), middle);
}

// After the zoom and scroll ranges change, the scroll bars move by how far anchorMm now lies from
// anchorPx. For example, an anchor drawn 30 px right of where it should be scrolls 30 px right.
void DesignView::zoomAbout(double zoom, const QPointF& anchorMm, const QPointF& anchorPx) {
    // Any explicit zoom cancels a pending fit.
    m_fitPending = false;
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    updateScrollBars();
    const QPointF drift = mmToView(anchorMm) - anchorPx;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::round(drift.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::round(drift.y())));
    invalidatePage();
    emit zoomChanged(m_zoom);
}

// Picks the largest zoom at which the page plus 24 px on each side fits. At zoom 1 the page shows
// at logical dpi / 25.4 px per mm, e.g. 3.78 at 96 dpi.
void DesignView::zoomToFit() {
    const QSizeF page = m_document.reportTemplate().pageSizeMm;
    const QSize room = viewport()->size() - QSize(2 * kPageMarginPx, 2 * kPageMarginPx);
    // An empty page, or a viewport no larger than the margins, keeps the zoom and leaves the fit
    // pending.
    if (page.isEmpty() || room.width() <= 0 || room.height() <= 0)
        return;
    const double trueSize = logicalDpiX() / 25.4;
    setZoom(std::min(room.width() / (page.width() * trueSize), room.height() / (page.height() * trueSize)));
}

void DesignView::setGridMm(double mm) {
    // A negative value becomes 0, which turns the grid off. The grid is drawn over the cache, so
    // the cache is kept.
    m_gridMm = std::max(0.0, mm);
    viewport()->update();
}

void DesignView::setBackgroundShown(bool shown) {
    if (shown == m_backgroundShown)
        return;
    m_backgroundShown = shown;
    clearLive();
    invalidatePage();
}

void DesignView::setUnderlayShown(bool shown) {
    if (shown == m_underlayShown)
        return;
    m_underlayShown = shown;
    clearLive();
    invalidatePage();
}

void DesignView::decodeUnderlay() {
    const std::optional<Underlay>& underlay = m_document.reportTemplate().underlay;
    m_underlayImage = underlay ? QImage::fromData(underlay->imageData) : QImage();
}

// Draws in page pixels from the page's top-left corner; renderRegion's translation puts it into
// the cache image.
void DesignView::paintUnderlay(QPainter& painter) const {
    const std::optional<Underlay>& underlay = m_document.reportTemplate().underlay;
    if (!m_underlayShown || !underlay || m_underlayImage.isNull())
        return;
    const double ppm = pixelsPerMm();
    painter.save();
    painter.setOpacity(underlay->opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(underlay->rectMm.topLeft() * ppm, underlay->rectMm.size() * ppm),
                      m_underlayImage);
    painter.restore();
}

void DesignView::setSampleData(bool on) {
    if (on == m_sampleData)
        return;
    m_sampleData = on;
    clearLive();
    invalidatePage();
}

void DesignView::setSampleValues(const QHash<QString, QString>& values) {
    m_sampleValues = values;
    if (m_sampleData) {
        clearLive();
        invalidatePage();
    }
}

QSizeF DesignView::pageSizePx() const {
    return m_document.reportTemplate().pageSizeMm * pixelsPerMm();
}

QPointF DesignView::pageOrigin() const {
    // A page smaller than the view sits in its middle; a larger one scrolls.
    const QSizeF page = pageSizePx();
    const QSize room = viewport()->size();
    // For example, an 800 px page in a 1000 px view (800 + 48 ≤ 1000) sits at x = 100. A 1200 px
    // page starts at 24 minus the scroll value.
    const double x = page.width() + 2 * kPageMarginPx <= room.width()
                         ? std::round((room.width() - page.width()) / 2)
                         : kPageMarginPx - horizontalScrollBar()->value();
    const double y = page.height() + 2 * kPageMarginPx <= room.height()
                         ? std::round((room.height() - page.height()) / 2)
                         : kPageMarginPx - verticalScrollBar()->value();
    return QPointF(x, y);
}

QRectF DesignView::pageRectPx() const {
    return QRectF(pageOrigin(), pageSizePx());
}

QPointF DesignView::viewToMm(const QPointF& viewPx) const {
    return (viewPx - pageOrigin()) / pixelsPerMm();
}

QPointF DesignView::mmToView(const QPointF& mm) const {
    return pageOrigin() + mm * pixelsPerMm();
}

QRectF DesignView::toView(const QRectF& mm) const {
    const double ppm = pixelsPerMm();
    return QRectF(mmToView(mm.topLeft()), mm.size() * ppm);
}

void DesignView::invalidatePage() {
    m_cache = QImage();
    viewport()->update();
    emit geometryChanged();
}

// The range is how far page plus margins exceed the view: a 1200 px page in a 1000 px view scrolls
// 0–248. When the page fits the range is 0, the same test pageOrigin uses for centring.
void DesignView::updateScrollBars() {
    const QSizeF page = pageSizePx();
    const QSize room = viewport()->size();
    horizontalScrollBar()->setRange(
        0, std::max(0, int(std::ceil(page.width())) + 2 * kPageMarginPx - room.width()));
    verticalScrollBar()->setRange(
        0, std::max(0, int(std::ceil(page.height())) + 2 * kPageMarginPx - room.height()));
    horizontalScrollBar()->setPageStep(room.width());
    verticalScrollBar()->setPageStep(room.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

// Each ruler is placed in the margin just above or left of the viewport, as long as the viewport.
void DesignView::layoutRulers() {
    const QRect vp = viewport()->geometry();
    m_topRuler->setGeometry(vp.left(), vp.top() - DesignRuler::kThickness, vp.width(),
                            DesignRuler::kThickness);
    m_leftRuler->setGeometry(vp.left() - DesignRuler::kThickness, vp.top(), DesignRuler::kThickness,
                             vp.height());
}

// The order matters: rulers, then any pending fit, then scroll ranges for the new size, then the
// cache, whose extent can depend on the viewport.
void DesignView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    layoutRulers();
    if (m_fitPending)
        zoomToFit();
    updateScrollBars();
    invalidatePage();
}

void DesignView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    layoutRulers();
    if (m_fitPending)
        zoomToFit();
}

// Nothing is moved here: paintEvent places the cache through pageOrigin, which reads the scroll
// bars. It renders again only when the cached region no longer covers the view.
void DesignView::scrollContentsBy(int, int) {
    viewport()->update();
    emit geometryChanged();
}

// Background items are hidden when the background is off. With sample data, text and memo items
// show their sample value or else their name. Barcodes fall back to their own text, or to the name
// when that is empty.
ReportItem DesignView::shownItem(int index) const {
    ReportItem item = m_document.reportTemplate().items.at(index);
    if (!m_backgroundShown && m_document.isBackground(index))
        item.visible = false;
    if (m_sampleData && isTextItem(item.kind))
        item.text = m_sampleValues.value(item.name, item.name);
    if (m_sampleData && item.kind == ItemKind::Barcode)
        item.text = m_sampleValues.value(item.name, item.text.isEmpty() ? item.name : item.text);
    return item;
}

// Every item goes through shownItem and the names in hidden are made invisible. With sample data
// and a detail band, rowsPerPage copies of one row fill each column with its sample value or its
// field name; a negative count gives none.
Report DesignView::displayReport(const QSet<QString>& hidden) const {
    ReportTemplate tpl = m_document.reportTemplate();
    for (int i = 0; i < tpl.items.size(); ++i) {
        tpl.items[i] = shownItem(i);
        if (hidden.contains(tpl.items[i].name))
            tpl.items[i].visible = false;
    }
    Report report(tpl);
    if (m_sampleData && tpl.detail) {
        DetailRow row;
        for (const DetailColumn& column : tpl.detail->columns)
            row.insert(column.field, m_sampleValues.value(column.field, column.field));
        report.setDetailRows(QVector<DetailRow>(std::max(0, tpl.detail->rowsPerPage()), row));
    }
    return report;
}

// The whole page is kept while its device pixels fit kMaxCachePixels. For example, 240 × 140 mm at
// 3.78 px/mm and 400 % is about 3629 × 2117 ≈ 7.7 million.
QRect DesignView::cacheRect() const {
    const QSizeF size = pageSizePx();
    const QRect page(0, 0, int(std::ceil(size.width())), int(std::ceil(size.height())));
    const qreal dpr = devicePixelRatioF();
    if (double(page.width()) * page.height() * dpr * dpr <= kMaxCachePixels)
        return page;
    // Zoomed far in: only what the view shows, rendered again as it scrolls.
    return page.intersected(viewport()->rect().translated(-pageOrigin().toPoint()));
}

// Renders a region given in page pixels at the device pixel ratio. Dots per metre are ppm × 1000,
// a whole number by pixelsPerMm's rounding, and the painter is shifted so the region's corner is
// the image origin.
QImage DesignView::renderRegion(const QRect& pagePx, const QSet<QString>& hidden) const {
    const double ppm = pixelsPerMm();
    const qreal dpr = devicePixelRatioF();
    QImage image(pagePx.size() * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    const int dotsPerMetre = int(std::lround(ppm * 1000));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-pagePx.topLeft());
    paintUnderlay(painter); // behind everything the page prints
    const Report report = displayReport(hidden);
    ReportRenderer(report).paintPage(painter, 0);
    return image;
}

// The whole page with nothing left out, independent of the cache.
QImage DesignView::renderPage() {
    const QSizeF size = pageSizePx();
    return renderRegion(QRect(0, 0, int(std::ceil(size.width())), int(std::ceil(size.height()))), {});
}

// The visible part of the page, in page pixels, decides whether the cache still serves. Zoomed far
// in, scrolling outside m_cacheRect renders the newly visible region. Later layers draw over
// earlier ones, so the frames and selection stay above the live items.
void DesignView::paintEvent(QPaintEvent*) {
    const QRectF page = pageRectPx();
    const QRect visible = QRect(QPoint(0, 0), page.size().toSize())
                              .intersected(viewport()->rect().translated(-pageOrigin().toPoint()));
    if (m_cache.isNull() || !m_cacheRect.contains(visible)) {
        m_cacheRect = cacheRect();
        // m_cacheWithout leaves the live items out so they are not drawn twice.
        m_cache = renderRegion(m_cacheRect, m_cacheWithout);
    }
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    painter.fillRect(page.translated(3, 3), QColor(0, 0, 0, 60)); // shadow
    painter.drawImage(pageOrigin() + m_cacheRect.topLeft(), m_cache);
    painter.save();
    painter.setClipRect(page);
    paintGrid(painter, page);
    painter.restore();
    paintLive(painter);
    paintFrames(painter);
    paintSelection(painter);
    if (m_drag.mode == Mode::Band) {
        painter.setPen(QPen(kSelectionColor, 1, Qt::DashLine));
        painter.setBrush(QColor(0, 100, 230, 30));
        painter.drawRect(QRectF(m_drag.bandPx).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void DesignView::paintGrid(QPainter& painter, const QRectF& page) {
    if (m_gridMm <= 0)
        return;
    const double ppm = pixelsPerMm();
    // Too fine to see: show every fifth line only.
    double step = m_gridMm;
    // The step grows fivefold until lines are at least 4 px apart; a 1 mm grid at 0.5 px/mm
    // becomes 5 mm, then 25 mm.
    while (step * ppm < 4)
        step *= 5;
    const QSizeF size = m_document.reportTemplate().pageSizeMm;
    const QColor fine(0, 0, 0, 22);
    const QColor coarse(0, 0, 0, 45);
    // Coarse on multiples of 5 × step, compared in tenths of a millimetre so floating remainders
    // do not matter; with step 5 every 25 mm is coarse.
    auto isCoarse = [&](double mm) { return std::fmod(std::round(mm * 10), std::round(step * 50)) == 0; };
    // The 1e-9 lets the line at the page's far edge through despite rounding accumulated in x.
    for (double x = 0; x <= size.width() + 1e-9; x += step) {
        painter.setPen(isCoarse(x) ? coarse : fine);
        const double px = std::round(page.left() + x * ppm) + 0.5;
        painter.drawLine(QPointF(px, page.top()), QPointF(px, page.bottom()));
    }
    for (double y = 0; y <= size.height() + 1e-9; y += step) {
        painter.setPen(isCoarse(y) ? coarse : fine);
        const double py = std::round(page.top() + y * ppm) + 0.5;
        painter.drawLine(QPointF(page.left(), py), QPointF(page.right(), py));
    }
}

void DesignView::paintFrames(QPainter& painter) {
    const ReportTemplate& tpl = m_document.reportTemplate();
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (tpl.detail) {
        // The detail band and its columns, so the operator sees where the rows go.
        const DetailBand& band = *tpl.detail;
        painter.setPen(QPen(kDetailColor, 1, Qt::DashLine));
        painter.drawRect(toView(QRectF(0, band.topMm, tpl.pageSizeMm.width(), band.bottomMm - band.topMm)));
        QFont columnFont = painter.font();
        columnFont.setPixelSize(11);
        painter.setFont(columnFont);
        for (const DetailColumn& column : band.columns) {
            const QRectF cell = toView(QRectF(column.xMm, band.topMm, column.widthMm, band.rowHeightMm));
            painter.setPen(QPen(kDetailColor, 1, Qt::DotLine));
            painter.drawRect(cell);
            if (!m_sampleData) {
                painter.setPen(kDetailColor);
                painter.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, column.field);
            }
        }
    }
    QFont font = painter.font();
    for (int i = 0; i < tpl.items.size(); ++i) {
        const ReportItem& item = tpl.items.at(i);
        // Background items get no frame; itemAt skips them as well.
        if (m_document.isBackground(i))
            continue;
        // A locked item's frame is dashed, so that the operator sees why it does not follow a drag.
        painter.setPen(QPen(item.visible ? kFrameColor : kHiddenFrameColor, 1,
                            item.locked ? Qt::DashLine : Qt::DotLine));
        // While moving, frames of the selection's unlocked items shift by the drag in pixels,
        // matching the live copies.
        const QPointF offset =
            m_drag.mode == Mode::Moving && !item.locked && m_document.selection().contains(item.name)
                ? m_drag.deltaMm * pixelsPerMm()
                : QPointF();
        if (item.kind == ItemKind::Line) {
            // A printed line shows itself; one that does not print is traced, or it could not be found.
            if (!item.visible)
                painter.drawLine(mmToView(item.rectMm.topLeft()) + offset,
                                 mmToView(item.rectMm.bottomRight()) + offset);
            continue;
        }
        const QRectF r = toView(item.rectMm.normalized()).translated(offset);
        painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        // A box a job fills shows its name until there is something in it, so the operator knows
        // which value lands where.
        const bool empty = (isTextItem(item.kind) || item.kind == ItemKind::Barcode) && !m_sampleData;
        // A name is drawn only in boxes at least 12 × 8 px, in a font 60 % of the height clamped
        // to 7–12 px.
        if (empty && item.text.isEmpty() && r.height() >= 8 && r.width() >= 12) {
            font.setPixelSize(int(std::clamp(r.height() * 0.6, 7.0, 12.0)));
            painter.setFont(font);
            painter.setPen(kNameColor);
            painter.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, item.name);
        }
    }
    painter.restore();
}

// Always returns 8 entries, row by row with the centre skipped, matching edgesOf and cursorOf;
// hidden handles are null rectangles so indexes stay fixed. A line shows only 0 and 7, at its two
// ends, since its rectangle is not normalized.
QVector<QRectF> DesignView::handleRects(const QRectF& mm, bool line) const {
    // A line has a handle at each end; a box eight, but a small box only its corners, so the
    // handles do not hide it.
    const QRectF r = toView(line ? mm : mm.normalized());
    // For example, a box 20 px wide is under 3 × 7 = 21 px, so it loses its top and bottom middle
    // handles.
    const bool middleAcross = !line && std::abs(r.width()) >= 3 * kHandlePx;
    const bool middleDown = !line && std::abs(r.height()) >= 3 * kHandlePx;
    QVector<QRectF> handles;
    const double xs[3] = {r.left(), r.center().x(), r.right()};
    const double ys[3] = {r.top(), r.center().y(), r.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1)
                continue;
            const bool corner = row != 1 && col != 1;
            const bool shown = line ? (row == col) : (corner || (row == 1 ? middleDown : middleAcross));
            handles.append(
                shown ? QRectF(xs[col] - kHandlePx / 2, ys[row] - kHandlePx / 2, kHandlePx, kHandlePx)
                      : QRectF());
        }
    }
    return handles;
}

// Resizing starts only with one item selected, so currentRectMm belongs to that item.
QRectF DesignView::shownRectMm(int index) const {
    const QRectF& mm = m_document.reportTemplate().items.at(index).rectMm;
    if (m_drag.mode == Mode::Moving && !m_document.isLocked(index))
        return mm.translated(m_drag.deltaMm);
    if (m_drag.mode == Mode::Resizing)
        return m_drag.currentRectMm;
    return mm;
}

// The union of the selected items' shown rectangles; empty when nothing is selected.
QRectF DesignView::selectionExtentMm() const {
    QRectF extent;
    for (int i : m_document.selectedIndexes())
        extent |= shownRectMm(i).normalized();
    return extent;
}

void DesignView::paintSelection(QPainter& painter) {
    const QVector<int> selected = m_document.selectedIndexes();
    const ReportTemplate& tpl = m_document.reportTemplate();
    painter.save();
    for (int i : selected) {
        const bool line = tpl.items.at(i).kind == ItemKind::Line;
        const QRectF mm = shownRectMm(i);
        painter.setBrush(Qt::NoBrush);
        if (line) {
            painter.setPen(QPen(QColor(0, 100, 230, 140), 3));
            painter.drawLine(mmToView(mm.topLeft()), mmToView(mm.bottomRight()));
        } else {
            painter.setPen(QPen(kSelectionColor, 1));
            painter.drawRect(toView(mm.normalized()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        if (selected.size() == 1) {
            painter.setPen(QPen(kSelectionColor, 1));
            painter.setBrush(Qt::white);
            for (const QRectF& h : handleRects(mm, line)) {
                if (!h.isNull())
                    painter.drawRect(h);
            }
        }
    }
    painter.restore();
}

// The image covers the live items' union plus 4 px on each side. It is placed at pageOrigin plus
// that offset and clipped to the page.
void DesignView::paintLive(QPainter& painter) {
    if (!m_liveRenderer)
        return;
    // The live items alone, drawn by the renderer onto a small image at the page's resolution.
    const double ppm = pixelsPerMm();
    QRectF boundsMm;
    const QVector<ReportItem>& items = m_liveReport->reportTemplate().items;
    for (const ReportItem& item : items)
        boundsMm |= item.rectMm.normalized();
    const QRectF boundsPx = QRectF(boundsMm.topLeft() * ppm, boundsMm.size() * ppm).adjusted(-4, -4, 4, 4);
    const QRect imageRect = boundsPx.toAlignedRect();
    const qreal dpr = devicePixelRatioF();
    QImage image(imageRect.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.setDotsPerMeterX(int(std::lround(ppm * 1000)));
    image.setDotsPerMeterY(int(std::lround(ppm * 1000)));
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.translate(-imageRect.topLeft());
        m_liveRenderer->paintPage(p, 0);
    }
    painter.save();
    painter.setClipRect(pageRectPx());
    painter.drawImage(pageOrigin() + imageRect.topLeft(), image);
    painter.restore();
}

// Searched from last to first, so an item drawn over another is hit first. A line counts within 3
// px of its segment, a box within 3 px outside its rectangle, so thin boxes can still be clicked.
int DesignView::itemAt(const QPointF& viewPx) const {
    const ReportTemplate& tpl = m_document.reportTemplate();
    const QPointF mm = viewToMm(viewPx);
    const double slackMm = kHitSlackPx / pixelsPerMm();
    for (int i = tpl.items.size() - 1; i >= 0; --i) {
        if (m_document.isBackground(i))
            continue;
        const QRectF r = tpl.items.at(i).rectMm;
        if (tpl.items.at(i).kind == ItemKind::Line) {
            if (distanceToSegment(mm, r.topLeft(), r.bottomRight()) <= slackMm)
                return i;
        } else if (r.normalized().adjusted(-slackMm, -slackMm, slackMm, slackMm).contains(mm)) {
            return i;
        }
    }
    return -1;
}

// A handle is hit up to 1 px outside its drawn square.
int DesignView::handleAt(const QPointF& viewPx) const {
    const QVector<int> selected = m_document.selectedIndexes();
    if (selected.size() != 1)
        return -1;
    if (m_document.isLocked(selected.first()))
        return -1; // a locked item offers no handles
    const ReportItem& item = m_document.reportTemplate().items.at(selected.first());
    const QVector<QRectF> handles = handleRects(item.rectMm, item.kind == ItemKind::Line);
    for (int h = 0; h < handles.size(); ++h) {
        if (!handles.at(h).isNull() && handles.at(h).adjusted(-1, -1, 1, 1).contains(viewPx))
            return h;
    }
    return -1;
}

double DesignView::dragged(double startMm, double rawMm) const {
    const double mm = !m_snap || m_gridMm <= 0 ? startMm + tenth(rawMm) // by the distance, from where it was
                                               : std::round((startMm + rawMm) / m_gridMm) * m_gridMm;
    return std::round(mm * 1000) / 1000; // 50.15, not 50.150000000000006
}

QPointF DesignView::snappedDelta(const QPointF& raw) const {
    // The pressed item's corner lands on the grid; the others keep their distance to it.
    const QPointF corner = m_drag.startRectMm.topLeft();
    return QPointF(dragged(corner.x(), raw.x()) - corner.x(), dragged(corner.y(), raw.y()) - corner.y());
}

// Each edge the handle moves follows raw but stops at the opposite edge, so a box can shrink to
// zero but never flips. Handle 0 moves a line's top-left end and 7 its bottom-right.
QRectF DesignView::resizedRect(const QPointF& raw) const {
    QRectF r = m_drag.startRectMm;
    const Edges e = edgesOf(m_drag.handle);
    if (m_drag.line) {
        // Either end of a line goes anywhere: the line may point any way.
        if (e.left)
            r.setTopLeft(QPointF(dragged(r.left(), raw.x()), dragged(r.top(), raw.y())));
        else
            r.setBottomRight(QPointF(dragged(r.right(), raw.x()), dragged(r.bottom(), raw.y())));
        return r;
    }
    if (e.left)
        r.setLeft(std::min(dragged(r.left(), raw.x()), r.right()));
    if (e.right)
        r.setRight(std::max(dragged(r.right(), raw.x()), r.left()));
    if (e.top)
        r.setTop(std::min(dragged(r.top(), raw.y()), r.bottom()));
    if (e.bottom)
        r.setBottom(std::max(dragged(r.bottom(), raw.y()), r.top()));
    return r;
}

// With the same names the existing copies are refreshed in place. New names drop the cache, so the
// next paint renders the page without them, and a template of only these items gets its own Report
// and renderer.
void DesignView::setLive(const QStringList& names) {
    if (names == m_liveNames && m_liveReport) {
        refreshLive();
        return;
    }
    // The page without these items is rendered once; each change then paints only them.
    m_liveNames = names;
    m_cacheWithout = QSet<QString>(names.begin(), names.end());
    m_cache = QImage();
    ReportTemplate live;
    live.pageSizeMm = m_document.reportTemplate().pageSizeMm;
    for (const QString& name : names)
        live.items.append(shownItem(m_document.reportTemplate().indexOf(name)));
    m_liveReport = std::make_unique<Report>(live);
    m_liveRenderer = std::make_unique<ReportRenderer>(*m_liveReport);
}

// Copies each item's shown state onto its live copy; if a name has gone from either side, the
// whole live layer is dropped.
void DesignView::refreshLive() {
    for (const QString& name : m_liveNames) {
        const int index = m_document.reportTemplate().indexOf(name);
        ReportItem* live = m_liveReport->item(name);
        if (index < 0 || !live) {
            clearLive();
            return;
        }
        *live = shownItem(index);
    }
}

// The cache goes as well, because it was rendered without the live items.
void DesignView::clearLive() {
    if (!m_liveReport)
        return;
    m_liveRenderer.reset();
    m_liveReport.reset();
    m_liveNames.clear();
    m_cacheWithout.clear();
    m_cache = QImage();
    viewport()->update();
}

// A change to a live item, or to a selected one while no drag runs, goes to the live layer; any
// other change goes to the page.
void DesignView::itemChanged(int index) {
    const QString& name = m_document.reportTemplate().items.at(index).name;
    if (m_liveNames.contains(name) || (m_drag.mode == Mode::None && m_document.selection().contains(name)))
        m_liveChanged = true;
    else
        m_pageChanged = true;
}

void DesignView::edited() {
    if (m_pageChanged)
        invalidatePage();
    if (m_liveChanged) {
        // Nudges and edits of the selection: the rest of the page stays as rendered.
        setLive(m_document.selection());
        refreshLive();
        viewport()->update();
        emit geometryChanged();
    }
    // Both flags are cleared so the next edit starts afresh.
    m_pageChanged = m_liveChanged = false;
}

// Start rectangles are stored in m_liveNames order, so each move sets item k to its start plus the
// delta instead of adding up deltas.
void DesignView::beginDrag() {
    setLive(m_document.selection());
    m_draggedStartRects.clear();
    for (const QString& name : m_liveNames)
        m_draggedStartRects.append(m_liveReport->findItem(name)->rectMm);
}

void DesignView::endDrag() {
    const bool dragged = m_drag.mode == Mode::Moving || m_drag.mode == Mode::Resizing;
    // Resetting first stops shownRectMm and paintFrames from offsetting by the finished drag.
    m_drag = Drag();
    if (dragged && m_liveReport)
        refreshLive(); // where the document has them, should the drag not be taken
    viewport()->unsetCursor();
    viewport()->update();
}

// Without Ctrl, a handle of the single selected item wins; next comes an item under the pointer;
// else a band starts. Ctrl toggles an item without dragging, or starts a band that adds to the
// current selection.
void DesignView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPointF pos = event->position();
    m_drag = Drag();
    m_drag.pressPx = pos.toPoint();
    m_drag.pressMm = viewToMm(pos);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;

    if (!ctrl) {
        const int handle = handleAt(pos);
        if (handle >= 0) {
            m_drag.mode = Mode::Resizing;
            m_drag.handle = handle;
            const ReportItem& item =
                m_document.reportTemplate().items.at(m_document.selectedIndexes().first());
            m_drag.startRectMm = item.rectMm;
            m_drag.line = item.kind == ItemKind::Line;
            m_drag.currentRectMm = m_drag.startRectMm;
            beginDrag();
            return;
        }
    }
    const int hit = itemAt(pos);
    if (hit < 0) {
        m_drag.mode = Mode::Band;
        m_drag.bandBase = ctrl ? m_document.selection() : QStringList();
        m_drag.bandPx = QRect(m_drag.pressPx, QSize(1, 1));
        if (!ctrl)
            m_document.setSelection({});
        return;
    }
    const QString name = m_document.reportTemplate().items.at(hit).name;
    QStringList selection = m_document.selection();
    if (ctrl) {
        if (selection.contains(name))
            selection.removeAll(name);
        else
            selection.append(name);
        m_document.setSelection(selection);
        return;
    }
    if (!selection.contains(name))
        m_document.setSelection({name});
    if (m_document.isLocked(hit))
        return; // selected, but it stays where it is
    // The move starts only once the pointer passes the start-drag distance, so a plain click never
    // moves anything.
    m_drag.mode = Mode::Pressed;
    m_drag.startRectMm = m_document.reportTemplate().items.at(hit).rectMm;
}

void DesignView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    // Scrolling first means the millimetre position below already includes the new scroll.
    if (m_drag.mode == Mode::Moving || m_drag.mode == Mode::Resizing || m_drag.mode == Mode::Band)
        scrollTowards(pos);
    emit pointerMoved(viewToMm(pos));
    // In millimetres, so that the page scrolling under the pointer counts as well.
    const QPointF raw = viewToMm(pos) - m_drag.pressMm;
    switch (m_drag.mode) {
    case Mode::None: {
        const int handle = handleAt(pos);
        if (handle >= 0)
            viewport()->setCursor(cursorOf(handle));
        else if (itemAt(pos) >= 0)
            viewport()->setCursor(Qt::SizeAllCursor);
        else
            viewport()->unsetCursor();
        return;
    }
    case Mode::Pressed:
        if ((pos.toPoint() - m_drag.pressPx).manhattanLength() < QApplication::startDragDistance())
            return;
        m_drag.mode = Mode::Moving;
        beginDrag();
        [[fallthrough]];
    case Mode::Moving: {
        m_drag.deltaMm = snappedDelta(raw);
        for (int k = 0; k < m_liveNames.size(); ++k) {
            ReportItem* live = m_liveReport->item(m_liveNames.at(k));
            // Locked items in a selection of several stay where they are.
            if (!live->locked)
                live->rectMm = m_draggedStartRects.at(k).translated(m_drag.deltaMm);
        }
        break;
    }
    case Mode::Resizing: {
        m_drag.currentRectMm = resizedRect(raw);
        // A resize has one live item, the single selected one.
        m_liveReport->item(m_liveNames.first())->rectMm = m_drag.currentRectMm;
        break;
    }
    case Mode::Band: {
        const QRectF bandMm = QRectF(m_drag.pressMm, viewToMm(pos)).normalized();
        m_drag.bandPx = toView(bandMm).toRect();
        QStringList selection = m_drag.bandBase;
        const ReportTemplate& tpl = m_document.reportTemplate();
        for (int i = 0; i < tpl.items.size(); ++i) {
            const QRectF r = tpl.items.at(i).rectMm.normalized();
            // A rectangle with zero width or height, as an empty rectangle intersects nothing,
            // counts when the band holds its centre.
            const bool touched =
                r.width() == 0 || r.height() == 0 ? bandMm.contains(r.center()) : bandMm.intersects(r);
            if (touched && !selection.contains(tpl.items.at(i).name))
                selection.append(tpl.items.at(i).name);
        }
        m_document.setSelection(selection);
        break;
    }
    }
    viewport()->update();
    emit geometryChanged();
}

// For example, 15 px past the right edge scrolls 15 px per move event, at most 40.
void DesignView::scrollTowards(const QPointF& pos) {
    // Past the edge of the view while dragging: the page follows, as far as the pointer went past.
    constexpr double kMaxStepPx = 40;
    const QRectF room = viewport()->rect();
    const double dx = pos.x() < room.left() ? pos.x() - room.left() : std::max(0.0, pos.x() - room.right());
    const double dy = pos.y() < room.top() ? pos.y() - room.top() : std::max(0.0, pos.y() - room.bottom());
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                    int(std::clamp(dx, -kMaxStepPx, kMaxStepPx)));
    verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                  int(std::clamp(dy, -kMaxStepPx, kMaxStepPx)));
}

void DesignView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    // Copied because endDrag resets m_drag. The document then changes once, as one edit, and only
    // if something actually moved or changed size.
    const Drag drag = m_drag;
    endDrag();
    if (drag.mode == Mode::Moving && !drag.deltaMm.isNull()) {
        m_document.dragSelection(drag.deltaMm);
    } else if (drag.mode == Mode::Resizing && drag.currentRectMm != drag.startRectMm) {
        const int index = m_document.selectedIndexes().first();
        ReportItem item = m_document.reportTemplate().items.at(index);
        item.rectMm = drag.currentRectMm;
        m_document.changeItems({index}, {item}, QStringLiteral("改变大小"));
    }
}

void DesignView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click is two clicks here; nothing opens.
    mousePressEvent(event);
}

void DesignView::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuAt(viewToMm(event->pos()), event->globalPos()); // in viewport coordinates
    event->accept();
}

void DesignView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        QStringList all;
        for (const ReportItem& item : m_document.reportTemplate().items)
            all.append(item.name); // the background is left out by the document
        m_document.setSelection(all);
        return;
    }
    QPointF direction;
    switch (event->key()) {
    case Qt::Key_Left:
        direction = QPointF(-1, 0);
        break;
    case Qt::Key_Right:
        direction = QPointF(1, 0);
        break;
    case Qt::Key_Up:
        direction = QPointF(0, -1);
        break;
    case Qt::Key_Down:
        direction = QPointF(0, 1);
        break;
    case Qt::Key_Delete:
        m_document.removeSelection();
        return;
    case Qt::Key_Escape:
        if (m_drag.mode != Mode::None)
            endDrag();
        else
            m_document.setSelection({});
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (m_document.selection().isEmpty()) {
        QAbstractScrollArea::keyPressEvent(event); // nothing to move: the arrows scroll the page
        return;
    }
    // During a mouse drag, arrows are swallowed so the document does not change under the live
    // copies.
    if (m_drag.mode != Mode::None) {
        event->accept();
        return;
    }
    // Shift resizes by 0.1 mm, Ctrl moves 0.1 mm and no modifier moves 1 mm; Shift+Ctrl changes
    // nothing but is still accepted.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (mods == Qt::ShiftModifier) {
        m_document.resizeSelection(QSizeF(direction.x(), direction.y()) * kFineStepMm);
    } else if (mods == Qt::ControlModifier) {
        m_document.moveSelection(direction * kFineStepMm);
    } else if (mods == Qt::NoModifier) {
        m_document.moveSelection(direction * kMoveStepMm);
    }
    event->accept();
}

bool DesignView::viewportEvent(QEvent* event) {
    // The tooltip names the item under the pointer, noting when it does not print or is locked.
    // Returning true keeps the default tooltip handling out.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int hit = itemAt(help->pos());
        if (hit < 0) {
            QToolTip::hideText();
        } else {
            const ReportItem& item = m_document.reportTemplate().items.at(hit);
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("%1（%2）%3%4")
                                   .arg(item.name, kindName(item.kind),
                                        item.visible ? QString() : QStringLiteral("，不打印"),
                                        item.locked ? QStringLiteral("，已锁定") : QString()),
                               viewport());
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void DesignView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // A wheel notch is 120 units and zooms by 1.25; deltas under a full notch, as some touchpads
    // send, do nothing.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    // The millimetre under the pointer stays under it.
    zoomAbout(m_zoom * std::pow(kWheelZoomStep, steps), viewToMm(event->position()), event->position());
    event->accept();
}

} // namespace report
