#pragma once

#include "base/result.h"
#include "report/reporttemplate.h"

#include <QObject>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QStringList>
#include <QUndoStack>
#include <QVector>
#include <optional>

// What the designer edits: a template, its undo history and the selected items. Every change goes
// through an undo command, and every command says which items it changed, so the views repaint only
// what moved.
namespace report {

// The operator's name of an item kind.
QString kindName(ItemKind kind);

// Lining up and sizing several items by the first one selected.
enum class Arrangement {
    AlignLeft,
    AlignRight,
    AlignTop,
    AlignBottom,
    SpaceAcross, // equal gaps from left to right between the outermost items
    SpaceDown,   // equal gaps from top to bottom
    SameWidth,
    SameHeight,
};

// The clipboard's type for items copied from a designer: the JSON text of a template holding them.
inline const QString kItemsMimeType = QStringLiteral("application/x-hemlun-report-items");

class DesignDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignDocument(QObject* parent = nullptr);
    ~DesignDocument() override;

    // Starts over on `tpl`: no history, nothing selected, unmodified. Every item it holds counts as
    // one a print job fills by name.
    void reset(ReportTemplate tpl);

    const ReportTemplate& reportTemplate() const { return m_template; }
    QUndoStack* undoStack() { return &m_undo; }

    // A picture covering the whole page is the form's artwork: it stays where it is and is never
    // selected, so a click on an empty spot of the form cannot drag it away.
    bool isBackground(int index) const;
    // Whether a print job fills the item called `name` (it was in the template when it was loaded).
    bool isFilledByName(const QString& name) const { return m_filledNames.contains(name); }

    // Selects the named items that exist and are not the background, in the order given: the
    // first is the one the others are lined up with.
    void setSelection(const QStringList& itemNames);
    QStringList selection() const { return m_selection; }
    // The selected items' indexes, in template order.
    QVector<int> selectedIndexes() const;
    // Whether the item is locked against moving and resizing.
    bool isLocked(int index) const;

    // Each is one undo command. Repeated moves (or resizes) of the same selection merge into one
    // step, so a run of arrow-key nudges is undone at once.
    void moveSelection(QPointF deltaMm);
    void resizeSelection(QSizeF deltaMm);
    // Moves the selection as one step that does not merge with the next (a mouse drag).
    void dragSelection(QPointF deltaMm);

    // Replaces items by index as one undo step (nothing when none differs). Names must stay unique:
    // use rename() to change one.
    void changeItems(const QVector<int>& indexes, const QVector<ReportItem>& items, const QString& text);
    // Renames one item; false (and nothing changes) when `newName` is empty or taken.
    bool rename(const QString& oldName, const QString& newName);
    // Appends `item` under a unique name (its own, or its own with a number) and selects it.
    QString addItem(ReportItem item);
    // Copies the selected items, shifted by `offsetMm`, under unique names as one undo step, and
    // selects the copies. A copy is a new item: no print job fills it until it is renamed to a
    // name the job knows.
    void duplicateSelection(QPointF offsetMm);
    void removeSelection();
    void setDetail(const DetailBand& band);

    // Lines up or sizes the selected items by the first selected, as one undo step; locked items
    // stay as they are. Spacing needs three items, the rest two; with fewer nothing happens.
    void arrangeSelection(Arrangement how);
    // Paints the selection one step later (over the item above it) or earlier; never below the
    // form's artwork. One undo step; false when nothing could go further.
    bool raiseSelection();
    bool lowerSelection();
    void setSelectionLocked(bool locked);

    // The selected items as template JSON (page size included), for the clipboard.
    QByteArray selectionAsJson() const;
    // Adds the items of template JSON where they were, under unique names, as one undo step, and
    // selects them. Fails with the reason when the text holds no items or the template could not
    // take them.
    Status pasteJson(const QByteArray& json);

    // The scan shown behind the items (nullopt removes it), as one undo step.
    void setUnderlay(const std::optional<Underlay>& underlay);

    // `base` when no item has that name, else `base` with the first free number after it.
    QString uniqueName(const QString& base) const { return uniqueNameAmong(m_template.items, base); }
    static QString uniqueNameAmong(const QVector<ReportItem>& items, const QString& base);

signals:
    void itemChanged(int index);
    void underlayChanged();
    // Items were added or removed: every index after the first changed one may now mean another item.
    void itemsChanged();
    void detailChanged();
    // After every edit, undo or redo, once, whatever it changed.
    void edited();
    void selectionChanged();
    // The document was loaded anew.
    void templateReset();

private:
    friend class ItemsCommand;
    friend class StructureCommand;
    friend class DetailCommand;
    friend class UnderlayCommand;

    void applyItems(const QVector<int>& indexes, const QVector<ReportItem>& items);
    void applyStructure(const QVector<ReportItem>& items);
    void applyDetail(const std::optional<DetailBand>& band);
    void applyUnderlay(const std::optional<Underlay>& underlay);
    // The selected items not locked, in template order.
    QVector<int> movableIndexes() const;
    bool moveSelectionInOrder(int step);
    void pruneSelection();
    void pushGeometry(int mergeId, const QVector<int>& indexes, const QVector<ReportItem>& changed,
                      const QString& text);
    // The movable selected items shifted by `deltaMm`, kept within what a template may hold.
    QVector<ReportItem> selectionMovedBy(QPointF deltaMm) const;

    ReportTemplate m_template;
    QUndoStack m_undo;
    QStringList m_selection;
    QSet<QString> m_filledNames;
    // Counts selection changes, so that a nudge after another selection starts a new undo step.
    int m_selectionGeneration = 0;
};

} // namespace report
