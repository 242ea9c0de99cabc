#pragma once

#include "base/pickentry.h"
#include "base/result.h"

#include <QComboBox>
#include <QVector>
#include <functional>
#include <optional>

class QAbstractItemView;
class QCompleter;
class PickMatches;

// A choice among thousands of parties or goods that the operator makes by typing: a part of the
// name, of the 纳税人识别号 (or 规格型号), or the name's pinyin initials. The matches come from the
// store a page at a time, sorted by name, and show below the field as they are typed; Enter picks
// the current one (the first, until the arrows move). The arrow of the field (or F4, Alt+Down)
// lists every entry by name. The field itself holds only the choice: what is typed and not picked
// gives way to the choice again when the field is left.
class SearchPicker : public QComboBox {
    Q_OBJECT
public:
    // Reads the page of matches for `typed` after `after` (nullopt: the first page).
    using Find = std::function<Result<QVector<PickEntry>>(const QString& typed,
                                                          const std::optional<PickEntry>& after, int limit)>;
    // How an entry reads in the list of matches.
    using Describe = std::function<QString(const PickEntry&)>;

    explicit SearchPicker(QWidget* parent = nullptr);

    void setFind(Find find, Describe describe);
    // Shows `entry` as the choice without telling anyone (nullopt: none).
    void setChoice(const std::optional<PickEntry>& entry);
    const std::optional<PickEntry>& choice() const { return m_choice; }

    // Lists the matches for `typed` below the field, the first one current.
    void search(const QString& typed);
    QAbstractItemView* matchList() const;
    int matchCount() const;
    const PickEntry* matchAt(int row) const;
    // Chooses match `row` as a click on it would; false when there is no such match.
    bool pick(int row);

    void showPopup() override;
    void hidePopup() override;

signals:
    // The operator chose `entry` (the program's own setChoice does not say so).
    void picked(const PickEntry& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showMatches();
    void readMore();
    int listWidth() const;

    static constexpr int kPage = 50;
    Find m_find;
    std::optional<PickEntry> m_choice;
    QString m_typed;
    PickMatches* m_matches;
    QCompleter* m_completer;
};
