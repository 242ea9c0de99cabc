/*
 * Keeps the template being designed, the selection (item names in the order they were chosen) and
 * an undo stack. Every edit is built as a command holding copies of the state before and after,
 * and pushed onto `m_undo`; pushing runs the command's redo, which calls back into one of the
 * apply methods. Those methods change `m_template` and emit the signals views listen to.
 * `m_selectionGeneration` rises whenever the selection changes, so geometry steps merge only while
 * the same selection is being nudged. The commands keep a raw pointer to the document, so the
 * stack must be emptied before the document goes.
 */
#include "report/designdocument.h"

#include "report/templatecodec.h"

#include <algorithm>

#include <QUndoCommand>
#include <cmath>
#include <numeric>

namespace report {

namespace {

// Undo command ids: commands with the same id and the same items merge.
enum MergeId { NoMerge = -1, MoveMerge = 1, ResizeMerge = 2 };

// How far from the page edges a picture may lie and still count as covering the page.
constexpr double kBackgroundSlackMm = 1.0;

// Sums of tenths of a millimetre pick up binary noise (0.1 + 0.2); a micrometre grid removes it so the
// file says 10.3, not 10.300000000000001.
double tidy(double mm) {
    // For example, 10.300000000000001 × 1000 gives 10300.000000000002, which rounds to 10300 and
    // divides back to 10.3.
    return std::round(mm * 1000) / 1000;
}
// Also kept within twice the page's larger side, as far as a template file may place anything, so
// that no run of nudges makes the design one that cannot be saved.
QRectF tidy(const QRectF& r, const QSizeF& page) {
    // On a 210 × 297 page the reach is 594, so an x of 700 becomes 594; widths and heights are
    // bounded the same way, negative ones (backward lines) down to −594.
    const double reach = 2 * std::max(page.width(), page.height());
    auto bound = [reach](double mm) { return std::clamp(tidy(mm), -reach, reach); };
    return QRectF(bound(r.x()), bound(r.y()), bound(r.width()), bound(r.height()));
}

} // namespace

// Replaces some items by others at the same places.
class ItemsCommand : public QUndoCommand {
public:
    // `indexes`, `before` and `after` run in parallel: entry k is the item at list position
    // `indexes[k]`, before and after the step. `generation` is the document's selection generation
    // when the step was made.
    ItemsCommand(DesignDocument* doc, QVector<int> indexes, QVector<ReportItem> before,
                 QVector<ReportItem> after, const QString& text, int mergeId, int generation)
        : QUndoCommand(text), m_doc(doc), m_indexes(std::move(indexes)), m_before(std::move(before)),
          m_after(std::move(after)), m_mergeId(mergeId), m_generation(generation) {}

    void undo() override { m_doc->applyItems(m_indexes, m_before); }
    void redo() override { m_doc->applyItems(m_indexes, m_after); }
    // Only the two merge ids ask QUndoStack to try merging with the previous command of the same
    // id; -1 never merges, and a move never merges into a resize.
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand* other) override {
        // The cast holds because only this class uses ids other than -1, and the stack merges only
        // commands with equal ids.
        const auto* next = static_cast<const ItemsCommand*>(other);
        // Same positions and same selection generation: repeated arrow-key nudges of one selection
        // become one step; choosing items afresh starts a new one.
        if (next->m_indexes != m_indexes || next->m_generation != m_generation)
            return false;
        // Its own `m_before` is kept, so one undo takes the items back to where the first merged
        // nudge began.
        m_after = next->m_after;
        // Nudged back to where it began: the step is dropped, and the design is as it was.
        setObsolete(m_after == m_before);
        return true;
    }

private:
    DesignDocument* m_doc;
    QVector<int> m_indexes;
    QVector<ReportItem> m_before;
    QVector<ReportItem> m_after;
    int m_mergeId;
    int m_generation;
};

// Adds or removes items: keeps the whole item list before and after, which is small.
class StructureCommand : public QUndoCommand {
public:
    // `selectAfter` names the items selected after redo; undo leaves the selection to
    // `applyStructure`, which drops names that no longer exist.
    StructureCommand(DesignDocument* doc, QVector<ReportItem> before, QVector<ReportItem> after,
                     QStringList selectAfter, const QString& text)
        : QUndoCommand(text), m_doc(doc), m_before(std::move(before)), m_after(std::move(after)),
          m_selectAfter(std::move(selectAfter)) {}

    void undo() override { m_doc->applyStructure(m_before); }
    void redo() override {
        m_doc->applyStructure(m_after);
        if (!m_selectAfter.isEmpty())
            m_doc->setSelection(m_selectAfter);
    }

private:
    DesignDocument* m_doc;
    QVector<ReportItem> m_before;
    QVector<ReportItem> m_after;
    QStringList m_selectAfter;
};

class DetailCommand : public QUndoCommand {
public:
    DetailCommand(DesignDocument* doc, std::optional<DetailBand> before, std::optional<DetailBand> after)
        : QUndoCommand(QStringLiteral("修改明细栏")), m_doc(doc), m_before(std::move(before)),
          m_after(std::move(after)) {}

    void undo() override { m_doc->applyDetail(m_before); }
    void redo() override { m_doc->applyDetail(m_after); }

private:
    DesignDocument* m_doc;
    std::optional<DetailBand> m_before;
    std::optional<DetailBand> m_after;
};

class UnderlayCommand : public QUndoCommand {
public:
    UnderlayCommand(DesignDocument* doc, std::optional<Underlay> before, std::optional<Underlay> after)
        : QUndoCommand(QStringLiteral("修改底图")), m_doc(doc), m_before(std::move(before)),
          m_after(std::move(after)) {}

    void undo() override { m_doc->applyUnderlay(m_before); }
    void redo() override { m_doc->applyUnderlay(m_after); }

private:
    DesignDocument* m_doc;
    std::optional<Underlay> m_before;
    std::optional<Underlay> m_after;
};

// The display name of each item kind; an empty string for a value outside the enum.
QString kindName(ItemKind kind) {
    switch (kind) {
    case ItemKind::Text:
        return QStringLiteral("文本");
    case ItemKind::Memo:
        return QStringLiteral("多行文本");
    case ItemKind::Label:
        return QStringLiteral("标签");
    case ItemKind::Picture:
        return QStringLiteral("图片");
    case ItemKind::Barcode:
        return QStringLiteral("二维码");
    case ItemKind::Line:
        return QStringLiteral("线条");
    case ItemKind::Rectangle:
        return QStringLiteral("矩形");
    }
    return {};
}

DesignDocument::DesignDocument(QObject* parent) : QObject(parent) {}

DesignDocument::~DesignDocument() {
    // The commands call back into the document; drop them while it is still whole.
    m_undo.clear();
}

// The history is cleared because its commands refer to positions and items of the previous
// template; `setClean` then marks the loaded state as unmodified. The selection is emptied and its
// generation raised before the signals go out.
void DesignDocument::reset(ReportTemplate tpl) {
    m_undo.clear();
    m_template = std::move(tpl);
    m_filledNames.clear();
    for (const ReportItem& item : m_template.items)
        m_filledNames.insert(item.name);
    m_selection.clear();
    ++m_selectionGeneration;
    m_undo.setClean();
    emit templateReset();
    emit selectionChanged();
}

// Normalised, so a picture with a negative width still counts. On a 210 × 297 page, a picture from
// (0.5, 0.8) to (210.3, 297.3) is within 1 mm of every edge and is the background.
bool DesignDocument::isBackground(int index) const {
    if (index < 0 || index >= m_template.items.size())
        return false;
    const ReportItem& item = m_template.items.at(index);
    if (item.kind != ItemKind::Picture)
        return false;
    const QRectF page(QPointF(0, 0), m_template.pageSizeMm);
    const QRectF r = item.rectMm.normalized();
    return r.left() <= page.left() + kBackgroundSlackMm && r.top() <= page.top() + kBackgroundSlackMm &&
           r.right() >= page.right() - kBackgroundSlackMm && r.bottom() >= page.bottom() - kBackgroundSlackMm;
}

// Unknown names, background pictures and repeats are dropped, and the given order is kept, since
// `arrangeSelection` takes the first name as its reference. An unchanged selection emits nothing
// and leaves the generation alone.
void DesignDocument::setSelection(const QStringList& itemNames) {
    QStringList selection;
    for (const QString& name : itemNames) {
        const int i = m_template.indexOf(name);
        if (i >= 0 && !isBackground(i) && !selection.contains(name))
            selection.append(name);
    }
    if (selection == m_selection)
        return;
    m_selection = selection;
    ++m_selectionGeneration;
    emit selectionChanged();
}

// In list order, not selection order; a name with no item is skipped.
QVector<int> DesignDocument::selectedIndexes() const {
    QVector<int> indexes;
    for (const QString& name : m_selection) {
        const int i = m_template.indexOf(name);
        if (i >= 0)
            indexes.append(i);
    }
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

bool DesignDocument::isLocked(int index) const {
    return index >= 0 && index < m_template.items.size() && m_template.items.at(index).locked;
}

QVector<int> DesignDocument::movableIndexes() const {
    QVector<int> indexes = selectedIndexes();
    indexes.erase(std::remove_if(indexes.begin(), indexes.end(), [this](int i) { return isLocked(i); }),
                  indexes.end());
    return indexes;
}

// `changed` must run parallel to `indexes`. Nothing is pushed when nothing is movable or when no
// item changes, as when a nudge is already clamped at the reach.
void DesignDocument::pushGeometry(int mergeId, const QVector<int>& indexes,
                                  const QVector<ReportItem>& changed, const QString& text) {
    if (indexes.isEmpty())
        return;
    QVector<ReportItem> before;
    for (int i : indexes)
        before.append(m_template.items.at(i));
    if (before == changed)
        return;
    m_undo.push(new ItemsCommand(this, indexes, before, changed, text, mergeId, m_selectionGeneration));
}

QVector<ReportItem> DesignDocument::selectionMovedBy(QPointF deltaMm) const {
    QVector<ReportItem> moved;
    for (int i : movableIndexes()) {
        ReportItem item = m_template.items.at(i);
        item.rectMm = tidy(item.rectMm.translated(deltaMm), m_template.pageSizeMm);
        moved.append(item);
    }
    return moved;
}

void DesignDocument::moveSelection(QPointF deltaMm) {
    // Consecutive calls on the same selection merge into one undo step.
    pushGeometry(MoveMerge, movableIndexes(), selectionMovedBy(deltaMm), QStringLiteral("移动"));
}

// Each call is its own undo step, never merged.
void DesignDocument::dragSelection(QPointF deltaMm) {
    pushGeometry(NoMerge, movableIndexes(), selectionMovedBy(deltaMm), QStringLiteral("移动"));
}

void DesignDocument::resizeSelection(QSizeF deltaMm) {
    QVector<ReportItem> resized;
    for (int i : movableIndexes()) {
        ReportItem item = m_template.items.at(i);
        QSizeF size = item.rectMm.size() + deltaMm;
        // A box never turns inside out; a line may point any way, so its extent is left as asked.
        if (item.kind != ItemKind::Line)
            size = size.expandedTo(QSizeF(0, 0));
        item.rectMm = tidy(QRectF(item.rectMm.topLeft(), size), m_template.pageSizeMm);
        resized.append(item);
    }
    pushGeometry(ResizeMerge, movableIndexes(), resized, QStringLiteral("改变大小"));
}

// `indexes` and `items` run in parallel. Out-of-range and unchanged entries are left out, and one
// non-merging step holds the rest; nothing is pushed when none differs.
void DesignDocument::changeItems(const QVector<int>& indexes, const QVector<ReportItem>& items,
                                 const QString& text) {
    QVector<int> changedIndexes;
    QVector<ReportItem> before;
    QVector<ReportItem> after;
    for (int k = 0; k < indexes.size(); ++k) {
        const int i = indexes.at(k);
        if (i < 0 || i >= m_template.items.size() || m_template.items.at(i) == items.at(k))
            continue;
        changedIndexes.append(i);
        before.append(m_template.items.at(i));
        after.append(items.at(k));
    }
    if (changedIndexes.isEmpty())
        return;
    m_undo.push(new ItemsCommand(this, changedIndexes, before, after, text, NoMerge, m_selectionGeneration));
}

// The new name is trimmed. It fails for an unknown old name, a blank new one, or one another item
// holds; a name that trims back to the old one returns true but pushes nothing. A selected item
// stays selected under its new name (see `applyItems`).
bool DesignDocument::rename(const QString& oldName, const QString& newName) {
    const int i = m_template.indexOf(oldName);
    const QString trimmed = newName.trimmed();
    if (i < 0 || trimmed.isEmpty() || (trimmed != oldName && m_template.indexOf(trimmed) >= 0))
        return false;
    ReportItem item = m_template.items.at(i);
    item.name = trimmed;
    changeItems({i}, {item}, QStringLiteral("改名"));
    return true;
}

// `base` when free, else `base` with the first free number from 2: with "发票号" and "发票号2" taken the
// result is "发票号3".
QString DesignDocument::uniqueNameAmong(const QVector<ReportItem>& items, const QString& base) {
    const auto taken = [&items](const QString& name) {
        return std::any_of(items.begin(), items.end(),
                           [&name](const ReportItem& i) { return i.name == name; });
    };
    if (!taken(base))
        return base;
    for (int n = 2;; ++n) {
        const QString name = base + QString::number(n);
        if (!taken(name))
            return name;
    }
}

QString DesignDocument::addItem(ReportItem item) {
    // A blank name becomes "项目". The item goes at the end of the list, the last place in paint
    // order, and is selected after redo.
    item.name = uniqueName(item.name.trimmed().isEmpty() ? QStringLiteral("项目") : item.name.trimmed());
    QVector<ReportItem> after = m_template.items;
    after.append(item);
    m_undo.push(new StructureCommand(this, m_template.items, after, {item.name}, QStringLiteral("添加")));
    return item.name;
}

void DesignDocument::duplicateSelection(QPointF offsetMm) {
    const QVector<int> indexes = selectedIndexes();
    if (indexes.isEmpty())
        return;
    QVector<ReportItem> after = m_template.items;
    QStringList copies;
    for (int i : indexes) {
        ReportItem copy = m_template.items.at(i);
        // `shows` is fixed from the original before the name changes, so the copy is filled with
        // the same data under its new name; when the two end up equal, `shows` is cleared.
        copy.shows = copy.filledAs();
        // Checked against `after`, which already holds earlier copies, so two copies of one item
        // get different names.
        copy.name = uniqueNameAmong(after, copy.name);
        if (copy.shows == copy.name)
            copy.shows.clear();
        copy.rectMm = tidy(copy.rectMm.translated(offsetMm), m_template.pageSizeMm);
        after.append(copy);
        copies << copy.name;
    }
    m_undo.push(new StructureCommand(this, m_template.items, after, copies, QStringLiteral("复制")));
}

// The remaining items keep their order; the removed names leave the selection through
// `pruneSelection`.
void DesignDocument::removeSelection() {
    const QVector<int> indexes = selectedIndexes();
    if (indexes.isEmpty())
        return;
    QVector<ReportItem> after;
    for (int i = 0; i < m_template.items.size(); ++i) {
        if (!indexes.contains(i))
            after.append(m_template.items.at(i));
    }
    m_undo.push(new StructureCommand(this, m_template.items, after, {}, QStringLiteral("删除")));
}

// A template without a detail band always takes the new one as a step.
void DesignDocument::setDetail(const DetailBand& band) {
    if (m_template.detail && *m_template.detail == band)
        return;
    m_undo.push(new DetailCommand(this, m_template.detail, band));
}

// Needs two selected items, or three for spacing. The reference is the first selected name; locked
// items are not moved, but a locked reference still sets the target. The reference, if movable,
// moves by zero.
void DesignDocument::arrangeSelection(Arrangement how) {
    const bool spacing = how == Arrangement::SpaceAcross || how == Arrangement::SpaceDown;
    if (m_selection.size() < (spacing ? 3 : 2))
        return;
    const QRectF reference = m_template.items.at(m_template.indexOf(m_selection.first())).rectMm.normalized();
    const QVector<int> indexes = movableIndexes();
    QVector<ReportItem> items;
    for (int i : indexes)
        items.append(m_template.items.at(i));

    // A line's box may run backwards; it is lined up by the box it covers and keeps its direction.
    auto moveBy = [](ReportItem& item, double dx, double dy) { item.rectMm.translate(dx, dy); };
    auto withSign = [](double value, double like) { return like < 0 ? -value : value; };
    QString text;
    switch (how) {
    case Arrangement::AlignLeft:
        text = QStringLiteral("左对齐");
        for (ReportItem& item : items)
            moveBy(item, reference.left() - item.rectMm.normalized().left(), 0);
        break;
    case Arrangement::AlignRight:
        text = QStringLiteral("右对齐");
        for (ReportItem& item : items)
            moveBy(item, reference.right() - item.rectMm.normalized().right(), 0);
        break;
    case Arrangement::AlignTop:
        text = QStringLiteral("顶端对齐");
        for (ReportItem& item : items)
            moveBy(item, 0, reference.top() - item.rectMm.normalized().top());
        break;
    case Arrangement::AlignBottom:
        text = QStringLiteral("底端对齐");
        for (ReportItem& item : items)
            moveBy(item, 0, reference.bottom() - item.rectMm.normalized().bottom());
        break;
    case Arrangement::SameWidth:
        text = QStringLiteral("等宽");
        for (ReportItem& item : items)
            item.rectMm.setWidth(withSign(reference.width(), item.rectMm.width()));
        break;
    case Arrangement::SameHeight:
        text = QStringLiteral("等高");
        for (ReportItem& item : items)
            item.rectMm.setHeight(withSign(reference.height(), item.rectMm.height()));
        break;
    case Arrangement::SpaceAcross:
    case Arrangement::SpaceDown: {
        const bool across = how == Arrangement::SpaceAcross;
        text = across ? QStringLiteral("横向等距") : QStringLiteral("纵向等距");
        // Every selected item, locked or not, in order along the axis; the outermost two stay.
        QVector<QRectF> boxes;
        QVector<int> order;
        for (int i : selectedIndexes()) {
            boxes.append(m_template.items.at(i).rectMm.normalized());
            order.append(i);
        }
        auto start = [across](const QRectF& r) { return across ? r.left() : r.top(); };
        auto extent = [across](const QRectF& r) { return across ? r.width() : r.height(); };
        QVector<int> byPlace(order.size());
        std::iota(byPlace.begin(), byPlace.end(), 0);
        std::stable_sort(byPlace.begin(), byPlace.end(),
                         [&](int a, int b) { return start(boxes.at(a)) < start(boxes.at(b)); });
        const QRectF& first = boxes.at(byPlace.first());
        const QRectF& last = boxes.at(byPlace.last());
        double used = 0;
        for (const QRectF& r : boxes)
            used += extent(r);
        // Boxes across at 0 (width 10), 25 (width 10) and 70 (width 20): span 90, used 40, so gap
        // = 50 / 2 = 25, and the middle box moves from 25 to 35.
        const double gap = (start(last) + extent(last) - start(first) - used) / (boxes.size() - 1);
        double at = start(first);
        for (int k : byPlace) {
            const int index = order.at(k);
            // A locked item is not in `indexes`, so it is not moved, but it still takes its slot
            // and advances `at`.
            const int inItems = indexes.indexOf(index);
            if (inItems >= 0) {
                const double shift = at - start(boxes.at(k));
                moveBy(items[inItems], across ? shift : 0, across ? 0 : shift);
            }
            at += extent(boxes.at(k)) + gap;
        }
        break;
    }
    }
    // Alignment can push boxes off the grid or past the reach, so all are tidied before the step.
    for (ReportItem& item : items)
        item.rectMm = tidy(item.rectMm, m_template.pageSizeMm);
    changeItems(indexes, items, text);
}

// Moves each selected item one place towards the end of the list (step > 0) or the start. The
// leading background pictures mark a floor that nothing passes. It returns false and pushes
// nothing when no item can move.
bool DesignDocument::moveSelectionInOrder(int step) {
    QVector<ReportItem> after = m_template.items;
    const QVector<int> indexes = selectedIndexes();
    if (indexes.isEmpty())
        return false;
    // Nothing goes under the artwork: it is painted first and covers the page.
    int floor = 0;
    while (floor < after.size() && isBackground(floor))
        ++floor;
    QVector<bool> selected(after.size(), false);
    for (int i : indexes)
        selected[i] = true;
    bool moved = false;
    // Each selected item swaps with its unselected neighbour, nearest the end it goes to first, so
    // a selected block moves together.
    if (step > 0) {
        // Running from the end, a selected block at 3 and 4 with 5 unselected goes 4↔5, then 3↔4,
        // ending at 4 and 5.
        for (int i = after.size() - 2; i >= floor; --i) {
            if (selected[i] && !selected[i + 1]) {
                std::swap(after[i], after[i + 1]);
                std::swap(selected[i], selected[i + 1]);
                moved = true;
            }
        }
    } else {
        for (int i = floor + 1; i < after.size(); ++i) {
            if (selected[i] && !selected[i - 1] && i - 1 >= floor) {
                std::swap(after[i], after[i - 1]);
                std::swap(selected[i], selected[i - 1]);
                moved = true;
            }
        }
    }
    if (!moved)
        return false;
    // The selection is passed on so the moved items stay selected after redo.
    m_undo.push(new StructureCommand(this, m_template.items, after, m_selection,
                                     step > 0 ? QStringLiteral("上移一层") : QStringLiteral("下移一层")));
    return true;
}

bool DesignDocument::raiseSelection() {
    return moveSelectionInOrder(1);
}

bool DesignDocument::lowerSelection() {
    return moveSelectionInOrder(-1);
}

void DesignDocument::setSelectionLocked(bool locked) {
    const QVector<int> indexes = selectedIndexes();
    QVector<ReportItem> items;
    for (int i : indexes) {
        items.append(m_template.items.at(i));
        items.last().locked = locked;
    }
    changeItems(indexes, items, locked ? QStringLiteral("锁定") : QStringLiteral("解除锁定"));
}

// Only the page size and the selected items, in list order, are written; the rest of the template
// is left out.
QByteArray DesignDocument::selectionAsJson() const {
    ReportTemplate copied;
    copied.pageSizeMm = m_template.pageSizeMm;
    for (int i : selectedIndexes())
        copied.items.append(m_template.items.at(i));
    return templateToJson(copied);
}

// Pasted names are made unique against the template and the items pasted before them. The whole
// result must pass `checkTemplate`, whose failure kind is passed on; on any failure nothing is
// pushed.
Status DesignDocument::pasteJson(const QByteArray& json) {
    const Result<ReportTemplate> copied = templateFromJson(json);
    if (!copied || copied->items.isEmpty())
        return Status::failure(QStringLiteral("剪贴板中没有可粘贴的模板项目。"));
    ReportTemplate after = m_template;
    QStringList pasted;
    for (ReportItem item : copied->items) {
        item.shows = item.filledAs();
        item.name = uniqueNameAmong(after.items, item.name);
        if (item.shows == item.name)
            item.shows.clear();
        after.items.append(item);
        pasted << item.name;
    }
    if (Status s = checkTemplate(after); !s)
        return Status::failure(s.kind(), QStringLiteral("无法粘贴：%1").arg(s.error()));
    m_undo.push(new StructureCommand(this, m_template.items, after.items, pasted, QStringLiteral("粘贴")));
    return Status::success();
}

void DesignDocument::setUnderlay(const std::optional<Underlay>& underlay) {
    // An unchanged underlay pushes nothing.
    if (underlay == m_template.underlay)
        return;
    m_undo.push(new UnderlayCommand(this, m_template.underlay, underlay));
}

void DesignDocument::applyUnderlay(const std::optional<Underlay>& underlay) {
    m_template.underlay = underlay;
    emit underlayChanged();
    emit edited();
}

// A selected item that is renamed keeps its place in the selection under its new name. The
// generation is not raised, so a rename does not end a run of merged nudges.
void DesignDocument::applyItems(const QVector<int>& indexes, const QVector<ReportItem>& items) {
    bool renamed = false;
    for (int k = 0; k < indexes.size(); ++k) {
        ReportItem& item = m_template.items[indexes.at(k)];
        const int selected = m_selection.indexOf(item.name);
        if (selected >= 0 && item.name != items.at(k).name) {
            m_selection[selected] = items.at(k).name;
            renamed = true;
        }
        item = items.at(k);
    }
    for (int i : indexes)
        emit itemChanged(i);
    if (renamed)
        emit selectionChanged();
    emit edited();
}

// The whole list is replaced, so signals name no single item; the selection is then pruned.
void DesignDocument::applyStructure(const QVector<ReportItem>& items) {
    m_template.items = items;
    emit itemsChanged();
    pruneSelection();
    emit edited();
}

void DesignDocument::applyDetail(const std::optional<DetailBand>& band) {
    m_template.detail = band;
    emit detailChanged();
    emit edited();
}

// Keeps the order of the names that still exist; only when some are dropped does the generation
// rise and the signal go out.
void DesignDocument::pruneSelection() {
    QStringList kept;
    for (const QString& name : m_selection) {
        if (m_template.indexOf(name) >= 0)
            kept.append(name);
    }
    if (kept != m_selection) {
        m_selection = kept;
        ++m_selectionGeneration;
        emit selectionChanged();
    }
}

} // namespace report
