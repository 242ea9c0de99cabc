/*
 * Lets the operator choose one entry by typing: each edit asks the Find callback for the first
 * page of matches, and PickMatches holds them for a QCompleter popup that stands in for the combo
 * box's own list. Scrolling that popup to its end reads the next page after the last entry held,
 * so pages arrive in store order. Activating a row, or Enter on unpicked text, goes through pick,
 * which puts the entry in the field through setChoice and emits picked. The combo's item list
 * holds only the current choice, which setChoice restores when focus leaves with the popup closed.
 */
#include "ui/searchpicker.h"

#include "ui/dialogs.h"

#include <QAbstractListModel>
#include <QAbstractProxyModel>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollBar>

// The matches read so far, in the order the store gave them.
class PickMatches : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Text for the display role; when empty, the plain name is shown.
    SearchPicker::Describe describe;
    QVector<PickEntry> entries;
    bool more = false; // the last page was full: there may be more past it

    // A reset rather than row signals, since a new search starts the list over and the completer's
    // proxy must drop every old row.
    void replace(QVector<PickEntry> found, bool full) {
        beginResetModel();
        entries = std::move(found);
        more = full;
        endResetModel();
    }
    // New rows go after the old: with 50 held and 50 found, rows 50 to 99 are inserted. An empty
    // page inserts nothing but still sets more to false, which ends the reading.
    void append(const QVector<PickEntry>& found, bool full) {
        if (!found.isEmpty()) {
            beginInsertRows({}, int(entries.size()), int(entries.size() + found.size()) - 1);
            entries += found;
            endInsertRows();
        }
        more = full;
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(entries.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        // Guards against an index kept from before a reset that shortened the list.
        if (!index.isValid() || index.row() >= entries.size())
            return {};
        const PickEntry& e = entries.at(index.row());
        if (role == Qt::DisplayRole)
            return describe ? describe(e) : e.name;
        if (role == Qt::EditRole)
            return e.name;
        return {};
    }
};

SearchPicker::SearchPicker(QWidget* parent)
    : QComboBox(parent), m_matches(new PickMatches(this)), m_completer(new QCompleter(this)) {
    setEditable(true);
    // NoInsert keeps Enter from adding the typed text as a second item beside the choice.
    setInsertPolicy(QComboBox::NoInsert);
    // The field holds the choice only; QComboBox's own completer would search that one entry.
    setCompleter(nullptr);
    m_completer->setModel(m_matches);
    // The store has already filtered, so the popup shows every row whatever the field holds.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setMaxVisibleItems(15);
    m_completer->setWidget(this);
    auto* list = new QListView;
    list->setUniformItemSizes(true);
    // Entries are not cut short; listWidth widens the popup instead.
    list->setTextElideMode(Qt::ElideNone);
    list->setObjectName(QStringLiteral("匹配列表"));
    m_completer->setPopup(list);
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) {
                // The activated index belongs to the completer's completion model, a proxy;
                // mapping it back gives the row in m_matches that matchAt expects.
                const auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model());
                pick(proxy ? proxy->mapToSource(index).row() : index.row());
            });
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // The bar is at its maximum once the last row is in view, so the next page is read just as
        // the operator reaches the end.
        if (value >= matchList()->verticalScrollBar()->maximum())
            readMore();
    });
    // textEdited fires only for the operator's typing, so setChoice writing the field starts no
    // search.
    connect(lineEdit(), &QLineEdit::textEdited, this, &SearchPicker::search);
    installEventFilter(this);
}

void SearchPicker::setFind(Find find, Describe describe) {
    m_find = std::move(find);
    m_matches->describe = std::move(describe);
}

void SearchPicker::setChoice(const std::optional<PickEntry>& entry) {
    // Keeps the combo's own signals from firing while its items are rebuilt; the operator's choice
    // is told only through picked.
    const QSignalBlocker quiet(this);
    m_choice = entry;
    clear();
    if (entry) {
        addItem(entry->name, entry->id);
        setCurrentIndex(0);
        // A long name then shows from its start.
        lineEdit()->setCursorPosition(0);
    } else {
        setCurrentIndex(-1);
        setEditText(QString());
    }
}

QAbstractItemView* SearchPicker::matchList() const {
    return m_completer->popup();
}

int SearchPicker::matchCount() const {
    return int(m_matches->entries.size());
}

const PickEntry* SearchPicker::matchAt(int row) const {
    return row >= 0 && row < m_matches->entries.size() ? &m_matches->entries.at(row) : nullptr;
}

// The text is kept so that readMore asks for the next page of the same search.
void SearchPicker::search(const QString& typed) {
    m_typed = typed;
    if (!m_find)
        return;
    Result<QVector<PickEntry>> found = m_find(typed, std::nullopt, kPage);
    if (!found) {
        showDatabaseError(this, found.error());
        return;
    }
    // A page of exactly kPage (50) entries may have more after it; one of 49 ends the list. A full
    // last page leads to one more read, which comes back empty.
    const bool full = found->size() >= kPage;
    m_matches->replace(std::move(*found), full);
    showMatches();
}

void SearchPicker::readMore() {
    if (!m_find || !m_matches->more || m_matches->entries.isEmpty())
        return;
    // The last entry held is the seek point, so the store continues after it.
    Result<QVector<PickEntry>> found = m_find(m_typed, m_matches->entries.constLast(), kPage);
    if (!found) {
        showDatabaseError(this, found.error());
        return;
    }
    m_matches->append(*found, found->size() >= kPage);
    // Once open, the list's frame grows with what it now holds, keeping its left edge.
    QAbstractItemView* list = matchList();
    // The popup only widens; it never narrows under the operator.
    if (list->isVisible() && list->width() < listWidth())
        list->resize(listWidth(), list->height());
}

int SearchPicker::listWidth() const {
    // Each entry shows whole, up to the screen's width.
    QAbstractItemView* list = matchList();
    // Widest row plus two frames, the scroll bar and 8 pixels. For example, a 300-pixel row with
    // 1-pixel frames and a 16-pixel bar gives 326, raised to the field's width and cut to the
    // screen's available width.
    int width = list->sizeHintForColumn(0) + 2 * list->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    width = std::max(width, this->width());
    if (const QScreen* shownOn = screen())
        width = std::min(width, shownOn->availableGeometry().width());
    return width;
}

void SearchPicker::showMatches() {
    QAbstractItemView* list = matchList();
    if (m_matches->entries.isEmpty()) {
        list->hide();
        return;
    }
    m_completer->setCompletionPrefix(QString());
    m_completer->complete(QRect(0, 0, listWidth(), height()));
    // The first row is current so that Enter picks it.
    list->setCurrentIndex(m_completer->completionModel()->index(0, 0));
}

bool SearchPicker::pick(int row) {
    const PickEntry* entry = matchAt(row);
    if (!entry)
        return false;
    // A copy, since entry points into the match list, which a later search replaces.
    const PickEntry chosen = *entry;
    matchList()->hide();
    // The closed list gives the keys back to this window, whichever window the system activated.
    if (!window()->isActiveWindow())
        window()->activateWindow();
    setChoice(chosen);
    emit picked(chosen);
    return true;
}

void SearchPicker::showPopup() {
    // The field's arrow, F4 and Alt+Down call this; an empty text asks the store for its first
    // page of every entry.
    search(QString());
}

void SearchPicker::hidePopup() {
    matchList()->hide();
}

bool SearchPicker::eventFilter(QObject* watched, QEvent* event) {
    // Enter on typed text whose matches are not showing picks the first of them.
    if (watched == this && event->type() == QEvent::KeyPress && !matchList()->isVisible()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // With a choice named "ABC" still shown unchanged, Enter goes to the combo. With no
        // choice, any text counts as typed.
        const bool typedSomething = currentText() != (m_choice ? m_choice->name : QString());
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && typedSomething) {
            // search runs before pick(0) returns, so pick(0) sees the matches for this text. With
            // no match, pick returns false but the key is still consumed.
            search(currentText());
            pick(0);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void SearchPicker::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    // Coming to the field, typing searches anew rather than adding to the name shown.
    if (event->reason() != Qt::PopupFocusReason)
        lineEdit()->selectAll();
}

void SearchPicker::focusOutEvent(QFocusEvent* event) {
    // With the popup open, focus has gone to the list and the typed text must stay for the pick.
    if (!matchList()->isVisible())
        setChoice(m_choice);
    QComboBox::focusOutEvent(event);
}
