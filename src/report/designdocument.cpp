#include "report/designdocument.h"

#include <algorithm>

#include <QUndoCommand>
#include <cmath>

namespace report {

namespace {

// Undo command ids: commands with the same id and the same items merge.
enum MergeId { NoMerge = -1, MoveMerge = 1, ResizeMerge = 2 };

// How far from the page edges a picture may lie and still count as covering the page.
constexpr double kBackgroundSlackMm = 1.0;

// Sums of tenths of a millimetre pick up binary noise (0.1 + 0.2); a micrometre grid removes it so the
// file says 10.3, not 10.300000000000001.
double tidy(double mm) {
    return std::round(mm * 1000) / 1000;
}
// Also kept within twice the page's larger side, as far as a template file may place anything, so
// that no run of nudges makes the design one that cannot be saved.
QRectF tidy(const QRectF& r, const QSizeF& page) {
    const double reach = 2 * std::max(page.width(), page.height());
    auto bound = [reach](double mm) { return std::clamp(tidy(mm), -reach, reach); };
    return QRectF(bound(r.x()), bound(r.y()), bound(r.width()), bound(r.height()));
}

} // namespace

// Replaces some items by others at the same places.
class ItemsCommand : public QUndoCommand {
public:
    ItemsCommand(DesignDocument* doc, QVector<int> indexes, QVector<ReportItem> before,
                 QVector<ReportItem> after, const QString& text, int mergeId, int generation)
        : QUndoCommand(text), m_doc(doc), m_indexes(std::move(indexes)), m_before(std::move(before)),
          m_after(std::move(after)), m_mergeId(mergeId), m_generation(generation) {}

    void undo() override { m_doc->applyItems(m_indexes, m_before); }
    void redo() override { m_doc->applyItems(m_indexes, m_after); }
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const ItemsCommand*>(other);
        if (next->m_indexes != m_indexes || next->m_generation != m_generation)
            return false;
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

void DesignDocument::setSelection(const QStringList& itemNames) {
    QStringList selection;
    for (int i = 0; i < m_template.items.size(); ++i) {
        const QString& name = m_template.items.at(i).name;
        if (itemNames.contains(name) && !isBackground(i))
            selection.append(name);
    }
    if (selection == m_selection)
        return;
    m_selection = selection;
    ++m_selectionGeneration;
    emit selectionChanged();
}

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

void DesignDocument::pushGeometry(int mergeId, const QVector<ReportItem>& changed, const QString& text) {
    const QVector<int> indexes = selectedIndexes();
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
    for (int i : selectedIndexes()) {
        ReportItem item = m_template.items.at(i);
        item.rectMm = tidy(item.rectMm.translated(deltaMm), m_template.pageSizeMm);
        moved.append(item);
    }
    return moved;
}

void DesignDocument::moveSelection(QPointF deltaMm) {
    pushGeometry(MoveMerge, selectionMovedBy(deltaMm), QStringLiteral("移动"));
}

void DesignDocument::dragSelection(QPointF deltaMm) {
    pushGeometry(NoMerge, selectionMovedBy(deltaMm), QStringLiteral("移动"));
}

void DesignDocument::resizeSelection(QSizeF deltaMm) {
    QVector<ReportItem> resized;
    for (int i : selectedIndexes()) {
        ReportItem item = m_template.items.at(i);
        QSizeF size = item.rectMm.size() + deltaMm;
        // A box never turns inside out; a line may point any way, so its extent is left as asked.
        if (item.kind != ItemKind::Line)
            size = size.expandedTo(QSizeF(0, 0));
        item.rectMm = tidy(QRectF(item.rectMm.topLeft(), size), m_template.pageSizeMm);
        resized.append(item);
    }
    pushGeometry(ResizeMerge, resized, QStringLiteral("改变大小"));
}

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
        copy.name = uniqueNameAmong(after, copy.name);
        copy.rectMm = tidy(copy.rectMm.translated(offsetMm), m_template.pageSizeMm);
        after.append(copy);
        copies << copy.name;
    }
    m_undo.push(new StructureCommand(this, m_template.items, after, copies, QStringLiteral("复制")));
}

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

void DesignDocument::setDetail(const DetailBand& band) {
    if (m_template.detail && *m_template.detail == band)
        return;
    m_undo.push(new DetailCommand(this, m_template.detail, band));
}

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
