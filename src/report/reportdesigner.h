#pragma once

#include "report/report.h"

#include <QHash>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace report {

class DesignDocument;
class DesignProperties;
class DesignView;

// The template designer: a tool bar, the page at true scale and a property panel, editing a copy of
// a report's template that goes back into the report only on commit().
class ReportDesigner : public QWidget {
    Q_OBJECT
public:
    explicit ReportDesigner(QWidget* parent = nullptr);
    ~ReportDesigner() override;

    // Shows a copy of the report's template for editing; the report itself changes only by
    // commit(). nullptr shows an empty page. Clears the undo history and the modified flag.
    void attach(Report* report);
    // Writes the edited template into the attached report (Report::setTemplate); nothing when
    // none is attached. Does not clear the modified flag.
    void commit();
    // True when the design differs from the one last attached or marked saved (undoing back to it
    // clears the flag again).
    bool isModified() const;
    void markSaved();
    // Values that 样例数据 shows, by item name (and detail field); items without one show their name.
    void setSampleValues(const QHash<QString, QString>& values);
    // A receiver of openRequested calls setDefaultAction(false) to keep the designer from its own
    // default (a file chooser that loads the chosen template into the attached report).
    void setDefaultAction(bool on) { m_defaultAction = on; }
    DesignDocument& document() { return *m_document; }
    DesignView* view() const { return m_view; }
    // Adds an item of `kind` at the middle of what the view shows, selected (a picture asks for its file).
    void addItemOfKind(ItemKind kind);

signals:
    void modifiedChanged(bool modified);
    void openRequested(); // the operator used the tool bar's 打开 (action objectName "designOpen")

private:
    void buildToolBar();
    void addViewActions();
    void addArrangeActions();
    QToolButton* addMenuButton(const QString& objectName, const QString& text, const QString& toolTip,
                               QMenu* menu);
    void addUnderlayActions();
    void showContextMenu(const QPointF& mm, const QPoint& globalPos);
    void loadUnderlay();
    void placeUnderlay();
    void copyToClipboard();
    void pasteFromClipboard();
    void requestOpen();
    void openChosenFile();
    QAction* addAction(const QString& objectName, const QString& text, const QString& toolTip);
    // Adds `item` where the operator is looking, at its own size.
    void addItem(ReportItem item);
    void addPicture();
    void duplicateSelection();
    void showStatus();

    DesignDocument* m_document = nullptr;
    DesignView* m_view = nullptr;
    DesignProperties* m_properties = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_status = nullptr;
    QPointF m_pointerMm;
    bool m_pointerKnown = false;
    Report* m_report = nullptr;
    bool m_defaultAction = true;
    QHash<QString, QString> m_sampleValues;
    // Where the operator marked two points of the scan (right click on the page), for placing it.
    std::array<std::optional<QPointF>, 2> m_underlayMarks;
    QPointF m_contextMm;
    QMenu* m_contextMenu = nullptr;
};

} // namespace report
