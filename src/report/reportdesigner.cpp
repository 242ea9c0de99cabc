/*
 * Builds the template designer: a tool bar, a DesignView canvas, a DesignProperties panel and a
 * status line, all working on one DesignDocument that holds the template, the selection and the
 * undo stack. Tool-bar actions call into the document, and their enabled state follows its
 * selectionChanged, underlayChanged and templateReset signals. attach copies a Report's template
 * into the document and commit writes the edited template back; the modified state is the undo
 * stack's clean flag. New items, duplicates, pictures and pastes are checked against the item
 * limit, file size and picture content before they reach the document.
 */
#include "report/reportdesigner.h"

#include "report/designdocument.h"
#include "report/designproperties.h"
#include "report/designunderlay.h"
#include "report/designview.h"
#include "report/picturecheck.h"
#include "report/templatecodec.h"
#include "report/templatefile.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QSvgRenderer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <cmath>

namespace report {

namespace {

// A new picture's width; addPicture derives its height from the picture's proportions.
constexpr double kNewPictureWidthMm = 40;

// Default name, text and size for each kind; the rectangle starts at 0,0 and addItem moves it onto
// the visible page.
ReportItem newItem(ItemKind kind) {
    ReportItem item;
    item.kind = kind;
    switch (kind) {
    case ItemKind::Label:
        item.name = QStringLiteral("标签");
        item.text = QStringLiteral("标签");
        item.rectMm = QRectF(0, 0, 30, 6);
        break;
    case ItemKind::Text:
    case ItemKind::Memo:
        item.name = QStringLiteral("文本");
        item.rectMm = QRectF(0, 0, 40, 6);
        break;
    case ItemKind::Line:
        item.name = QStringLiteral("线条");
        // 40 mm wide and 0 high, so a new line is horizontal.
        item.rectMm = QRectF(0, 0, 40, 0);
        break;
    case ItemKind::Rectangle:
        item.name = QStringLiteral("矩形");
        item.rectMm = QRectF(0, 0, 40, 20);
        break;
    case ItemKind::Barcode:
        item.name = QStringLiteral("二维码");
        item.text = QStringLiteral("二维码");
        item.rectMm = QRectF(0, 0, 20, 20);
        break;
    case ItemKind::Picture:
        item.name = QStringLiteral("图片");
        // A square placeholder that addPicture resizes to the picture's proportions.
        item.rectMm = QRectF(0, 0, kNewPictureWidthMm, kNewPictureWidthMm);
        break;
    }
    return item;
}

} // namespace

// The document is created in the initializer because the view and panel constructors take a
// reference to it.
ReportDesigner::ReportDesigner(QWidget* parent) : QWidget(parent), m_document(new DesignDocument(this)) {
    m_view = new DesignView(*m_document, this);
    m_properties = new DesignProperties(*m_document, this);
    // Runs before the layout is built, since the layout adds m_toolBar.
    buildToolBar();

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_view);
    splitter->addWidget(m_properties);
    // Extra width goes to the canvas while the properties panel keeps its size.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(splitter, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("designStatus"));
    m_status->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_status);
    // The pointer position appears in the status line only after the view first reports one.
    connect(m_view, &DesignView::pointerMoved, this, [this](const QPointF& mm) {
        m_pointerMm = mm;
        m_pointerKnown = true;
        showStatus();
    });
    connect(m_document, &DesignDocument::selectionChanged, this, &ReportDesigner::showStatus);
    connect(m_document, &DesignDocument::edited, this, &ReportDesigner::showStatus);

    // The clean flag marks the saved state, so both reaching and leaving it are reported as
    // modifiedChanged.
    connect(m_document->undoStack(), &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit modifiedChanged(!clean); });
    // Focus given to the designer goes to the canvas, where the arrow keys and shortcuts act.
    setFocusProxy(m_view);
    // Starts with an empty 210 × 297 mm page, so the view shows a page before any Report is
    // attached.
    attach(nullptr);
}

ReportDesigner::~ReportDesigner() {
    // Dropping the history is no edit: nobody hears of it while the designer goes. The panel and the
    // view go before the document they show.
    m_document->blockSignals(true);
    m_document->undoStack()->blockSignals(true);
    delete m_properties;
    delete m_view;
}

// Adds to the tool bar only; it hides QWidget::addAction, which is why the shortcut actions call
// QWidget::addAction explicitly.
QAction* ReportDesigner::addAction(const QString& objectName, const QString& text, const QString& toolTip) {
    QAction* action = m_toolBar->addAction(text);
    action->setObjectName(objectName);
    action->setToolTip(toolTip);
    return action;
}

void ReportDesigner::buildToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("designToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    QAction* open =
        addAction(QStringLiteral("designOpen"), QStringLiteral("打开"), QStringLiteral("打开模板文件"));
    connect(open, &QAction::triggered, this, &ReportDesigner::requestOpen);
    m_toolBar->addSeparator();

    QUndoStack* undo = m_document->undoStack();
    QAction* undoAction =
        addAction(QStringLiteral("designUndo"), QStringLiteral("撤销"), QStringLiteral("撤销 (Ctrl+Z)"));
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Starts disabled; canUndoChanged enables it once the stack holds a step.
    undoAction->setEnabled(false);
    connect(undoAction, &QAction::triggered, undo, &QUndoStack::undo);
    connect(undo, &QUndoStack::canUndoChanged, undoAction, &QAction::setEnabled);
    QAction* redoAction =
        addAction(QStringLiteral("designRedo"), QStringLiteral("重做"), QStringLiteral("重做 (Ctrl+Y)"));
    redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redoAction->setEnabled(false);
    connect(redoAction, &QAction::triggered, undo, &QUndoStack::redo);
    connect(undo, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
    // The tips name the step, so the operator knows what a click will take back.
    connect(undo, &QUndoStack::undoTextChanged, undoAction, [undoAction](const QString& step) {
        undoAction->setToolTip(step.isEmpty() ? QStringLiteral("撤销 (Ctrl+Z)")
                                              : QStringLiteral("撤销%1 (Ctrl+Z)").arg(step));
    });
    connect(undo, &QUndoStack::redoTextChanged, redoAction, [redoAction](const QString& step) {
        redoAction->setToolTip(step.isEmpty() ? QStringLiteral("重做 (Ctrl+Y)")
                                              : QStringLiteral("重做%1 (Ctrl+Y)").arg(step));
    });
    for (QAction* a : {undoAction, redoAction}) {
        // Shortcuts act while any part of the designer has focus, not only the tool bar.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Registering the action on the designer itself is what lets the shortcut act in the view
        // and the panel as well.
        QWidget::addAction(a);
    }
    m_toolBar->addSeparator();

    auto* addMenu = new QMenu(this);
    // Both arrays follow the same order: entry k pairs a menu text with the object-name suffix, so
    // Picture becomes designAddPicture.
    const std::pair<ItemKind, QString> kinds[] = {
        {ItemKind::Label, QStringLiteral("标签")},    {ItemKind::Text, QStringLiteral("文本")},
        {ItemKind::Line, QStringLiteral("线条")},     {ItemKind::Rectangle, QStringLiteral("矩形")},
        {ItemKind::Picture, QStringLiteral("图片…")}, {ItemKind::Barcode, QStringLiteral("二维码")}};
    const QString kindNames[] = {QStringLiteral("Label"),   QStringLiteral("Text"),
                                 QStringLiteral("Line"),    QStringLiteral("Rectangle"),
                                 QStringLiteral("Picture"), QStringLiteral("Barcode")};
    // 6 is the length of both arrays.
    for (int k = 0; k < 6; ++k) {
        QAction* a = addMenu->addAction(kinds[k].second);
        a->setObjectName(QStringLiteral("designAdd") + kindNames[k]);
        const ItemKind kind = kinds[k].first;
        // Pictures go through a file dialog first; every other kind is placed at once (see
        // addItemOfKind).
        connect(a, &QAction::triggered, this, [this, kind] { addItemOfKind(kind); });
    }
    auto* addButton = new QToolButton(m_toolBar);
    addButton->setObjectName(QStringLiteral("designAdd"));
    addButton->setText(QStringLiteral("添加"));
    addButton->setToolTip(QStringLiteral("添加标签、文本、线条、矩形、图片或二维码"));
    addButton->setMenu(addMenu);
    addButton->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addWidget(addButton);

    QAction* duplicate = addAction(QStringLiteral("designDuplicate"), QStringLiteral("复制"),
                                   QStringLiteral("复制选中的项目，放在右下方 2 毫米处 (Ctrl+D)"));
    duplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    duplicate->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QWidget::addAction(duplicate);
    // duplicateSelection checks the item limit before the document copies anything.
    connect(duplicate, &QAction::triggered, this, &ReportDesigner::duplicateSelection);
    QAction* remove = addAction(QStringLiteral("designDelete"), QStringLiteral("删除"),
                                QStringLiteral("删除选中的项目 (Delete)"));
    // Duplicate and delete act on the selection, so they are enabled only while it is not empty.
    for (QAction* needsSelection : {duplicate, remove}) {
        needsSelection->setEnabled(false);
        connect(m_document, &DesignDocument::selectionChanged, needsSelection,
                [this, needsSelection] { needsSelection->setEnabled(!m_document->selection().isEmpty()); });
    }
    connect(remove, &QAction::triggered, m_document, &DesignDocument::removeSelection);
    addArrangeActions();
    m_toolBar->addSeparator();
    addViewActions();
}

QToolButton* ReportDesigner::addMenuButton(const QString& objectName, const QString& text,
                                           const QString& toolTip, QMenu* menu) {
    auto* button = new QToolButton(m_toolBar);
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addWidget(button);
    return button;
}

void ReportDesigner::addArrangeActions() {
    auto* menu = new QMenu(this);
    struct Entry {
        const char* objectName;
        QString text;
        Arrangement how;
        int needs; // selected items
    };
    // needs is the least number of selected items that enables an entry: two to align or size
    // alike, three to space evenly.
    const Entry entries[] = {
        {"designAlignLeft", QStringLiteral("左对齐"), Arrangement::AlignLeft, 2},
        {"designAlignRight", QStringLiteral("右对齐"), Arrangement::AlignRight, 2},
        {"designAlignTop", QStringLiteral("顶端对齐"), Arrangement::AlignTop, 2},
        {"designAlignBottom", QStringLiteral("底端对齐"), Arrangement::AlignBottom, 2},
        {"designSpaceAcross", QStringLiteral("横向等距"), Arrangement::SpaceAcross, 3},
        {"designSpaceDown", QStringLiteral("纵向等距"), Arrangement::SpaceDown, 3},
        {"designSameWidth", QStringLiteral("等宽"), Arrangement::SameWidth, 2},
        {"designSameHeight", QStringLiteral("等高"), Arrangement::SameHeight, 2},
    };
    for (const Entry& e : entries) {
        // Separators go before the first spacing entry and before the first sizing entry,
        // splitting the menu into align, space and size groups.
        if (e.how == Arrangement::SpaceAcross || e.how == Arrangement::SameWidth)
            menu->addSeparator();
        QAction* a = menu->addAction(e.text);
        a->setObjectName(QString::fromLatin1(e.objectName));
        const Arrangement how = e.how;
        const int needs = e.needs;
        // how and needs are copied out of the entry because entries is a local array that is gone
        // by the time the lambdas run.
        connect(a, &QAction::triggered, m_document, [this, how] { m_document->arrangeSelection(how); });
        a->setEnabled(false);
        connect(m_document, &DesignDocument::selectionChanged, a,
                [this, a, needs] { a->setEnabled(m_document->selection().size() >= needs); });
    }
    menu->addSeparator();
    QAction* raise = menu->addAction(QStringLiteral("上移一层"));
    raise->setObjectName(QStringLiteral("designRaise"));
    connect(raise, &QAction::triggered, m_document, &DesignDocument::raiseSelection);
    QAction* lower = menu->addAction(QStringLiteral("下移一层"));
    lower->setObjectName(QStringLiteral("designLower"));
    connect(lower, &QAction::triggered, m_document, &DesignDocument::lowerSelection);
    for (QAction* a : {raise, lower}) {
        a->setEnabled(false);
        connect(m_document, &DesignDocument::selectionChanged, a,
                [this, a] { a->setEnabled(!m_document->selection().isEmpty()); });
    }
    addMenuButton(QStringLiteral("designArrange"), QStringLiteral("排列"),
                  QStringLiteral("按第一个选中的项目对齐、等距、等宽、等高，或调整上下层次"), menu);

    // The clipboard carries items between templates: Ctrl+C in one designer, Ctrl+V in another.
    QAction* copy = new QAction(QStringLiteral("复制到剪贴板"), this);
    copy->setObjectName(QStringLiteral("designCopy"));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, &ReportDesigner::copyToClipboard);
    QAction* paste = new QAction(QStringLiteral("从剪贴板粘贴"), this);
    paste->setObjectName(QStringLiteral("designPaste"));
    paste->setShortcut(QKeySequence::Paste);
    connect(paste, &QAction::triggered, this, &ReportDesigner::pasteFromClipboard);
    for (QAction* a : {copy, paste}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QWidget::addAction(a);
        menu->addAction(a);
    }
    // Puts a separator between the raise and lower entries and the clipboard entries.
    menu->insertSeparator(copy);
}

void ReportDesigner::copyToClipboard() {
    // An empty selection leaves the clipboard as it was.
    if (m_document->selection().isEmpty())
        return;
    const QByteArray json = m_document->selectionAsJson();
    // The same JSON goes on the clipboard both as the item type and as plain text, and
    // pasteFromClipboard reads either.
    Dialogs::current().setClipboardData(kItemsMimeType, json, QString::fromUtf8(json));
}

void ReportDesigner::pasteFromClipboard() {
    QByteArray json = Dialogs::current().clipboardData(kItemsMimeType);
    // Falls back to plain text when the item type is absent; pasteJson decides whether the text
    // holds items, and its error is shown if not.
    if (json.isEmpty())
        json =
            Dialogs::current().clipboardText().toUtf8(); // copied as text, from another copy of the program
    const Status pasted = m_document->pasteJson(json);
    if (!pasted)
        Dialogs::current().message(this, Dialogs::Icon::Warning, kSoftwareHint, pasted.error());
    else
        m_view->setFocus();
}

void ReportDesigner::addViewActions() {
    QAction* fit = addAction(QStringLiteral("designZoomFit"), QStringLiteral("适合页面"),
                             QStringLiteral("缩放到整页可见（Ctrl+滚轮自由缩放）"));
    connect(fit, &QAction::triggered, m_view, &DesignView::zoomToFit);
    QAction* actual =
        addAction(QStringLiteral("designZoom100"), QStringLiteral("100%"), QStringLiteral("实际大小"));
    connect(actual, &QAction::triggered, m_view, [this] { m_view->setZoom(1.0); });
    QAction* twice =
        addAction(QStringLiteral("designZoom200"), QStringLiteral("200%"), QStringLiteral("放大到两倍"));
    connect(twice, &QAction::triggered, m_view, [this] { m_view->setZoom(2.0); });
    auto* zoomLabel = new QLabel(m_toolBar);
    zoomLabel->setObjectName(QStringLiteral("designZoom"));
    zoomLabel->setMinimumWidth(48);
    zoomLabel->setAlignment(Qt::AlignCenter);
    // A zoom of 1.25 shows as 125%.
    auto showZoom = [zoomLabel](double zoom) {
        zoomLabel->setText(QStringLiteral("缩放 %1%").arg(std::lround(zoom * 100)));
    };
    showZoom(m_view->zoom());
    connect(m_view, &DesignView::zoomChanged, zoomLabel, showZoom);
    m_toolBar->addWidget(zoomLabel);
    m_toolBar->addSeparator();

    // The grid: none, 1 mm or 5 mm, one at a time.
    auto* gridGroup = new QActionGroup(this);
    // ExclusiveOptional allows at most one grid to be checked, and also allows both to be off,
    // which means no grid.
    gridGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const std::pair<QString, double> grids[] = {{QStringLiteral("1"), 1.0}, {QStringLiteral("5"), 5.0}};
    for (const auto& [name, mm] : grids) {
        QAction* a = addAction(QStringLiteral("designGrid") + name, QStringLiteral("%1毫米网格").arg(name),
                               QStringLiteral("显示间距 %1 毫米的网格").arg(name));
        a->setCheckable(true);
        gridGroup->addAction(a);
        const double spacing = mm;
        // Checking the other grid unchecks this one; the gridMm comparison keeps the newly chosen
        // spacing whichever of the two toggles arrives first.
        connect(a, &QAction::toggled, m_view, [this, a, spacing](bool on) {
            if (on)
                m_view->setGridMm(spacing);
            else if (m_view->gridMm() == spacing)
                m_view->setGridMm(0);
        });
    }
    QAction* snap = addAction(QStringLiteral("designSnap"), QStringLiteral("对齐网格"),
                              QStringLiteral("拖动时位置和大小对齐到网格"));
    snap->setCheckable(true);
    connect(snap, &QAction::toggled, m_view, &DesignView::setSnapToGrid);
    m_toolBar->addSeparator();

    QAction* background = addAction(QStringLiteral("designBackground"), QStringLiteral("显示背景"),
                                    QStringLiteral("显示或隐藏票面背景图（背景不可选中，不会被误拖动）"));
    background->setCheckable(true);
    background->setChecked(true);
    connect(background, &QAction::toggled, m_view, &DesignView::setBackgroundShown);
    QAction* sample = addAction(QStringLiteral("designSample"), QStringLiteral("样例数据"),
                                QStringLiteral("在文本项目中填入样例数据，查看长文字落在哪里"));
    sample->setCheckable(true);
    connect(sample, &QAction::toggled, m_view, &DesignView::setSampleData);
    addUnderlayActions();
}

void ReportDesigner::addUnderlayActions() {
    auto* menu = new QMenu(this);
    QAction* load = menu->addAction(QStringLiteral("载入底图…"));
    load->setObjectName(QStringLiteral("designUnderlayLoad"));
    connect(load, &QAction::triggered, this, &ReportDesigner::loadUnderlay);
    QAction* place = menu->addAction(QStringLiteral("位置和比例…"));
    place->setObjectName(QStringLiteral("designUnderlayPlace"));
    connect(place, &QAction::triggered, this, &ReportDesigner::placeUnderlay);
    QAction* shown = menu->addAction(QStringLiteral("显示底图"));
    shown->setObjectName(QStringLiteral("designUnderlayShown"));
    shown->setCheckable(true);
    shown->setChecked(true);
    connect(shown, &QAction::toggled, m_view, &DesignView::setUnderlayShown);
    QAction* remove = menu->addAction(QStringLiteral("移除底图"));
    remove->setObjectName(QStringLiteral("designUnderlayRemove"));
    connect(remove, &QAction::triggered, m_document, [this] { m_document->setUnderlay(std::nullopt); });
    // Placing, showing and removing need an underlay; loading does not.
    auto enable = [this, place, shown, remove] {
        const bool has = m_document->reportTemplate().underlay.has_value();
        for (QAction* a : {place, shown, remove})
            a->setEnabled(has);
    };
    // The enabled state is checked again when the underlay changes, when a template is loaded, and
    // once now.
    connect(m_document, &DesignDocument::underlayChanged, this, enable);
    connect(m_document, &DesignDocument::templateReset, this, enable);
    enable();
    // A right click on the page marks where a mark of the scan shows now, for 按两点定位.
    m_contextMenu = new QMenu(this);
    for (int k = 0; k < 2; ++k) {
        QAction* mark = m_contextMenu->addAction(k == 0 ? QStringLiteral("底图标记一在此")
                                                        : QStringLiteral("底图标记二在此"));
        mark->setObjectName(QStringLiteral("designUnderlayMark%1").arg(k + 1));
        // Each mark keeps the rounded page position of the last right click, and placeUnderlay
        // passes both marks to UnderlayDialog.
        connect(mark, &QAction::triggered, this, [this, k] { m_underlayMarks[k] = m_contextMm; });
    }
    connect(m_view, &DesignView::contextMenuAt, this, &ReportDesigner::showContextMenu);
    // The marks belong to the scan of the old template, so a reset clears them.
    connect(m_document, &DesignDocument::templateReset, this, [this] { m_underlayMarks = {}; });
    addMenuButton(QStringLiteral("designUnderlay"), QStringLiteral("底图"),
                  QStringLiteral("在项目下面显示票据的扫描图，用来对照摆放项目；底图只用于设计，不会打印"),
                  menu);
}

void ReportDesigner::showContextMenu(const QPointF& mm, const QPoint& globalPos) {
    // The menu offers only underlay marks, so without an underlay no menu appears.
    if (!m_document->reportTemplate().underlay)
        return;
    // Rounded to 0.1 mm, the precision of the status line: 12.34 becomes 12.3.
    m_contextMm = QPointF(std::round(mm.x() * 10) / 10, std::round(mm.y() * 10) / 10);
    m_contextMenu->popup(globalPos);
}

void ReportDesigner::loadUnderlay() {
    const QString path = Dialogs::current().openFile(this, QStringLiteral("选择底图"), QString(),
                                                     QStringLiteral("扫描图片 (*.png *.jpg *.jpeg)"));
    if (path.isEmpty())
        return;
    // The scan is prepared against the template's page size; on failure the message is shown and
    // the current underlay stays.
    Result<Underlay> underlay = underlayFromFile(path, m_document->reportTemplate().pageSizeMm);
    if (!underlay) {
        Dialogs::current().message(this, Dialogs::Icon::Warning, kSoftwareHint, underlay.error());
        return;
    }
    Underlay scan = underlay.value();
    // A scan loaded again shows as strongly as the one before.
    if (const std::optional<Underlay>& before = m_document->reportTemplate().underlay)
        scan.opacity = before->opacity;
    // Goes through the document, which emits underlayChanged and so updates the enabled menu
    // entries.
    m_document->setUnderlay(scan);
}

void ReportDesigner::placeUnderlay() {
    const std::optional<Underlay>& underlay = m_document->reportTemplate().underlay;
    if (!underlay)
        return;
    UnderlayDialog dialog(*underlay, m_underlayMarks, this);
    // A cancelled dialog leaves the underlay as it was.
    if (dialog.exec() == QDialog::Accepted)
        m_document->setUnderlay(dialog.underlay());
}

void ReportDesigner::showStatus() {
    QStringList parts;
    // A pointer at 12.34, 5 shows as "12.3, 5.0".
    if (m_pointerKnown)
        parts << QStringLiteral("指针：%1, %2 毫米")
                     .arg(m_pointerMm.x(), 0, 'f', 1)
                     .arg(m_pointerMm.y(), 0, 'f', 1);
    // One selected item shows its position and size, several show a count, and none shows the
    // keyboard hints.
    const QVector<int> selected = m_document->selectedIndexes();
    if (selected.size() == 1) {
        const ReportItem& item = m_document->reportTemplate().items.at(selected.first());
        const QRectF& r = item.rectMm;
        parts << QStringLiteral("“%1”：左 %2  上 %3  宽 %4  高 %5 毫米")
                     .arg(item.name)
                     .arg(r.x(), 0, 'f', 1)
                     .arg(r.y(), 0, 'f', 1)
                     .arg(r.width(), 0, 'f', 1)
                     .arg(r.height(), 0, 'f', 1);
    } else if (selected.size() > 1) {
        parts << QStringLiteral("已选择 %1 个项目").arg(selected.size());
    } else {
        parts << QStringLiteral("方向键移动 1 毫米，Ctrl+方向键微移 0.1 毫米，Shift+方向键调整大小 0.1 毫米");
    }
    m_status->setText(parts.join(QStringLiteral("    ")));
}

void ReportDesigner::attach(Report* report) {
    m_report = report;
    ReportTemplate tpl;
    // A null report gives an empty template, and the report's template is not changed here; edits
    // reach it only through commit.
    if (report)
        tpl = report->reportTemplate();
    // A template with no page size gets 210 × 297 mm so the view has a page to show.
    if (tpl.pageSizeMm.isEmpty())
        tpl.pageSizeMm = QSizeF(210, 297);
    m_document->reset(std::move(tpl));
}

void ReportDesigner::commit() {
    // With no report attached, edits stay in the document only.
    if (m_report)
        m_report->setTemplate(m_document->reportTemplate());
}

bool ReportDesigner::isModified() const {
    return !m_document->undoStack()->isClean();
}

// From here isModified() is false until the next edit, undo or redo moves the stack off this
// state.
void ReportDesigner::markSaved() {
    m_document->undoStack()->setClean();
}

void ReportDesigner::setSampleValues(const QHash<QString, QString>& values) {
    m_sampleValues = values;
    m_view->setSampleValues(values);
}

void ReportDesigner::requestOpen() {
    // Listeners of openRequested may open a file themselves; the designer shows its own file
    // dialog only when m_defaultAction is set.
    emit openRequested();
    if (m_defaultAction)
        openChosenFile();
}

void ReportDesigner::openChosenFile() {
    const QString path = Dialogs::current().openFile(this, QStringLiteral("打开模板"), QString(),
                                                     QStringLiteral("模板文件 (*.grf);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    const Result<ReportTemplate> tpl = readTemplateFile(path);
    if (!tpl) {
        Dialogs::current().message(this, Dialogs::Icon::Warning, kSoftwareHint, tpl.error());
        return;
    }
    // With a report attached, the file's template goes into the report and the document is rebuilt
    // from it through attach, which also supplies a page size; otherwise only the document
    // changes.
    if (m_report) {
        m_report->setTemplate(*tpl);
        attach(m_report);
    } else {
        m_document->reset(*tpl);
    }
}

void ReportDesigner::addItemOfKind(ItemKind kind) {
    if (kind == ItemKind::Picture)
        addPicture();
    else
        addItem(newItem(kind));
}

void ReportDesigner::addItem(ReportItem item) {
    const ReportTemplate& tpl = m_document->reportTemplate();
    // Refused once the template already holds kMaxItems items.
    if (tpl.items.size() >= kMaxItems) {
        Dialogs::current().message(this, Dialogs::Icon::Warning, kSoftwareHint,
                                   QStringLiteral("模板最多只能有 %1 个项目。").arg(kMaxItems));
        return;
    }
    // Centred on what the view shows, on whole millimetres, inside the page.
    const QPointF centre = m_view->viewToMm(QRectF(m_view->viewport()->rect()).center());
    const QSizeF size = item.rectMm.size();
    // A centre at x 105 and a width of 40 give a left edge of 85; the edge stays between 0 and
    // page width − 40, and an item wider than the page is pinned at 0.
    const double x = std::clamp(std::round(centre.x() - size.width() / 2), 0.0,
                                std::max(0.0, tpl.pageSizeMm.width() - size.width()));
    const double y = std::clamp(std::round(centre.y() - size.height() / 2), 0.0,
                                std::max(0.0, tpl.pageSizeMm.height() - size.height()));
    item.rectMm.moveTopLeft(QPointF(x, y));
    m_document->addItem(item);
    m_view->setFocus();
}

void ReportDesigner::duplicateSelection() {
    // Duplicating adds one copy per selected item, so the items present plus the copies may not
    // exceed kMaxItems.
    const int total = m_document->reportTemplate().items.size() + m_document->selection().size();
    if (total > kMaxItems) {
        Dialogs::current().message(this, Dialogs::Icon::Warning, kSoftwareHint,
                                   QStringLiteral("模板最多只能有 %1 个项目。").arg(kMaxItems));
        return;
    }
    // Each copy is offset 2 mm right and 2 mm down from its original.
    m_document->duplicateSelection(QPointF(2, 2));
    m_view->setFocus();
}

void ReportDesigner::addPicture() {
    const QString path = Dialogs::current().openFile(this, QStringLiteral("选择图片"), QString(),
                                                     QStringLiteral("图片 (*.png *.svg)"));
    if (path.isEmpty())
        return;
    auto refuse = [&](const QString& why) {
        Dialogs::current().message(
            this, Dialogs::Icon::Warning, kSoftwareHint,
            QStringLiteral("无法使用图片“%1”：%2").arg(QFileInfo(path).fileName(), why));
    };
    QFile file(path);
    // The picture goes into the template, which is bounded as a whole.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return refuse(file.errorString().isEmpty() ? QStringLiteral("文件无法读取") : file.errorString());
    // Checked before reading, and the read stops one byte past the limit, so a file that grows
    // after the check is still caught by the second test.
    if (file.size() > kMaxTemplateBytes)
        return refuse(QStringLiteral("文件太大"));
    const QByteArray bytes = file.read(kMaxTemplateBytes + 1);
    if (bytes.size() > kMaxTemplateBytes)
        return refuse(QStringLiteral("文件太大"));

    ReportItem item = newItem(ItemKind::Picture);
    // completeBaseName drops only the last extension: "form.back.png" gives "form.back".
    item.name = QFileInfo(path).completeBaseName();
    item.pictureData = bytes;
    QSizeF natural;
    // The extension decides the format: .svg in any case is read as SVG, anything else as PNG.
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        if (Status s = checkSvgPicture(bytes); !s)
            return refuse(s.error());
        // Parsed only after checkSvgPicture has passed; the natural size comes from the viewBox,
        // in the picture's own units.
        QSvgRenderer svg(bytes);
        if (!svg.isValid())
            return refuse(QStringLiteral("SVG 图片无法解析"));
        item.pictureFormat = QStringLiteral("svg");
        natural = svg.viewBoxF().size();
    } else {
        if (Status s = checkRasterPicture(bytes, "PNG"); !s)
            return refuse(s.error());
        QImage image;
        if (!image.loadFromData(bytes, "PNG"))
            return refuse(QStringLiteral("PNG 图片无法解析"));
        item.pictureFormat = QStringLiteral("png");
        // Pixels here; only the width-to-height ratio is used.
        natural = image.size();
    }
    // Placed 40 mm wide at its own proportions, never taller than the page.
    if (!natural.isEmpty()) {
        // An 800 × 300 picture gives 40 × 300 / 800 = 15 mm; the height is rounded to 0.1 mm and
        // kept between 1 mm and the page height, and an empty size keeps the 40 × 40 default.
        const double height = std::round(kNewPictureWidthMm * natural.height() / natural.width() * 10) / 10;
        item.rectMm.setSize(QSizeF(
            kNewPictureWidthMm, std::clamp(height, 1.0, m_document->reportTemplate().pageSizeMm.height())));
    }
    // addItem applies the item limit and centres the picture on the visible canvas.
    addItem(item);
}

} // namespace report
