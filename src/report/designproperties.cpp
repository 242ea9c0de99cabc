/*
 * Builds the designer's property panel and keeps it in step with the DesignDocument. Each change
 * the operator makes becomes one document edit: the edit is applied to copies of the selected
 * items and passed to changeItems, rename, or setDetail. The document's selectionChanged, edited
 * and templateReset signals call refresh, which rewrites every field from the selection. While
 * refresh runs, m_refreshing is set, so the change signals that refresh's own setValue and
 * setCheckState calls emit are ignored instead of being read as edits. Where the selected items
 * disagree, a field shows a blank or partial state, and the edit handlers skip that state.
 */
#include "report/designproperties.h"

#include "report/designdocument.h"
#include "report/fontresolver.h"
#include "report/templatecodec.h"
#include "ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace report {

namespace {

// One decimal place in millimetres: the spin boxes step by this, and geometry ranges put their
// blank "several values" minimum one step below the lowest real value.
constexpr double kStepMm = 0.1;
const QString kMm = QStringLiteral(" 毫米");
// Marks a font entry added only to show a face the template names but this computer lacks, so the
// next refresh can find and remove it.
constexpr int kMissingFaceRole = Qt::UserRole + 1;

// Only these kinds take the font, size, style, spacing, shrink and alignment fields; barcodes also
// take the text field (see allWithText in refresh).
bool isTextKind(ItemKind kind) {
    return kind == ItemKind::Text || kind == ItemKind::Memo || kind == ItemKind::Label;
}

// The value all `items` share, or nothing when they differ (or there are none).
template <typename T, typename Get> std::optional<T> shared(const QVector<ReportItem>& items, Get get) {
    // With nothing selected there is nothing to share, so every field shows blank.
    if (items.isEmpty())
        return std::nullopt;
    const T first = get(items.first());
    for (const ReportItem& item : items) {
        // Written as !(a == b) so that T only needs operator==, which ItemKind, QString, double,
        // bool and int all have.
        if (!(get(item) == first))
            return std::nullopt;
    }
    return first;
}

QDoubleSpinBox* mmSpinBox(const QString& objectName) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(objectName);
    box->setDecimals(1);
    box->setSingleStep(kStepMm);
    box->setSuffix(kMm);
    // The value is committed when the operator presses Enter or leaves the box, not after each
    // digit typed.
    box->setKeyboardTracking(false);               // one undo step per value entered, not per digit typed
    // When the value equals the minimum, the box shows this text instead of a number. The handlers
    // treat the minimum as "no value" and ignore it.
    box->setSpecialValueText(QStringLiteral(" ")); // the minimum stands for "several values"
    box->setAccelerated(true);
    return box;
}

// Shows `value`, or blank for several differing values (the box's minimum).
void showValue(QDoubleSpinBox* box, std::optional<double> value) {
    // Falling back to the minimum makes the box blank through its special value text. For example,
    // a geometry box whose range starts at -594.1 shows nothing at -594.1.
    box->setValue(value ? *value : box->minimum());
}

void showCheck(QCheckBox* box, std::optional<bool> value) {
    // The third, partial state is allowed only while values differ. Once the operator clicks, it
    // goes back to two states, so a click always sets a real value.
    box->setTristate(!value);
    box->setCheckState(!value ? Qt::PartiallyChecked : (*value ? Qt::Checked : Qt::Unchecked));
}

const Qt::Alignment kHorizontal[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
const Qt::Alignment kVertical[3] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};

// Returns which of the three choices the masked alignment matches. For example,
// AlignRight|AlignVCenter under the horizontal mask gives 2, and under the vertical mask gives 1.
// Any other value, such as AlignJustify, falls back to 0.
int alignIndex(Qt::Alignment value, const Qt::Alignment (&choices)[3], Qt::Alignment mask) {
    for (int i = 0; i < 3; ++i) {
        if ((value & mask) == choices[i])
            return i;
    }
    return 0;
}

} // namespace

DesignProperties::DesignProperties(DesignDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document) {
    setObjectName(QStringLiteral("designProperties"));

    // The fields sit in a scrolling column, so a short window can still reach the detail table at
    // the bottom.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* itemGroup = new QGroupBox(QStringLiteral("项目属性"));
    auto* form = new QFormLayout(itemGroup);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    buildItemFields(form);
    column->addWidget(itemGroup);
    column->addWidget(buildDetailGroup());
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    setMinimumWidth(260);
    // The program's skin paints every field white; a field that does not apply to the selection is
    // greyed here, so that it reads as not editable.
    setStyleSheet(QStringLiteral("QLineEdit:disabled, QComboBox:disabled, QAbstractSpinBox:disabled {"
                                 " background: #e6e9ed; color: #8c939b; }"));

    // The three signals can each leave the shown values stale: a new selection, any edit including
    // undo and redo, or a new template.
    connect(&m_document, &DesignDocument::selectionChanged, this, &DesignProperties::refresh);
    connect(&m_document, &DesignDocument::edited, this, &DesignProperties::refresh);
    connect(&m_document, &DesignDocument::templateReset, this, &DesignProperties::refresh);
    // Fills the fields once for the document's current state, before any signal has arrived.
    refresh();
}

// Disconnects every child object's connections to this panel, so a last editingFinished or
// valueChanged cannot reach a half-destroyed panel and push an edit.
DesignProperties::~DesignProperties() {
    // A field that loses focus as it is destroyed would still finish its edit; nothing is edited now.
    for (QObject* field : findChildren<QObject*>())
        field->disconnect(this);
}

void DesignProperties::buildItemFields(QFormLayout* form) {
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("designName"));
    m_name->setMaxLength(kMaxTextLength);
    // editingFinished fires on Enter and on focus loss, so renameSelected compares against the
    // current name before doing anything.
    connect(m_name, &QLineEdit::editingFinished, this, &DesignProperties::renameSelected);
    form->addRow(QStringLiteral("名称："), m_name);

    m_kind = new QLabel;
    m_kind->setObjectName(QStringLiteral("designKind"));
    form->addRow(QStringLiteral("类型："), m_kind);

    const QString names[4] = {QStringLiteral("designX"), QStringLiteral("designY"),
                              QStringLiteral("designWidth"), QStringLiteral("designHeight")};
    const QString labels[4] = {QStringLiteral("左边距："), QStringLiteral("上边距："),
                               QStringLiteral("宽度："), QStringLiteral("高度：")};
    for (int i = 0; i < 4; ++i) {
        m_geometry[i] = mmSpinBox(names[i]);
        // valueChanged fires only when an entry is committed (keyboard tracking is off), and
        // editGeometry ignores the blank minimum.
        connect(m_geometry[i], &QDoubleSpinBox::valueChanged, this,
                [this, i](double v) { editGeometry(i, v); });
        form->addRow(labels[i], m_geometry[i]);
    }

    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("designText"));
    m_text->setMaxLength(kMaxTextLength);
    m_text->setToolTip(
        QStringLiteral("标签和文本印出的固定文字（打印时填入内容的文本以所填为准），或二维码的内容；"
                       "标签可含 {page} 和 {pages}"));
    connect(m_text, &QLineEdit::editingFinished, this, [this] {
        // isModified is set only by typing. Tabbing through the field is then no edit, and
        // differing texts shown blank are not overwritten with an empty string.
        if (m_refreshing || !m_text->isModified())
            return;
        // Cleared first, so a second editingFinished for the same entry, such as Enter followed by
        // focus loss, does not apply it twice.
        m_text->setModified(false);
        const QString text = m_text->text();
        editSelected([&](ReportItem& item) { item.text = text; }, QStringLiteral("修改文字"));
    });
    form->addRow(QStringLiteral("文字："), m_text);

    m_font = new QComboBox;
    m_font->setObjectName(QStringLiteral("designFont"));
    // Entry 0 carries an empty family, which the items store as "use the default font".
    m_font->addItem(QStringLiteral("默认字体"), QString());
    for (const QString& family : QFontDatabase::families())
        m_font->addItem(family, family);
    // activated fires only on the operator's choice, not on refresh's setCurrentIndex, so showing
    // a value never edits it.
    connect(m_font, &QComboBox::activated, this,
            [this](int index) { editFont(m_font->itemData(index).toString()); });
    form->addRow(QStringLiteral("字体："), m_font);
    m_fontWarning = new QLabel;
    m_fontWarning->setObjectName(QStringLiteral("designFontWarning"));
    m_fontWarning->setWordWrap(true);
    m_fontWarning->setStyleSheet(QStringLiteral("color: #b05000;"));
    form->addRow(QString(), m_fontWarning);

    m_fontSize = new QDoubleSpinBox;
    m_fontSize->setObjectName(QStringLiteral("designFontSize"));
    m_fontSize->setRange(0.5, 500);
    m_fontSize->setDecimals(1);
    m_fontSize->setSingleStep(0.5);
    m_fontSize->setSuffix(QStringLiteral(" 磅"));
    m_fontSize->setKeyboardTracking(false);
    m_fontSize->setSpecialValueText(QStringLiteral(" "));
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, [this](double size) {
        // 0.5 is the range minimum and so the blank "several values" state; a size equal to it is
        // not applied.
        if (m_refreshing || size == m_fontSize->minimum())
            return;
        editSelected([&](ReportItem& item) { item.font.pointSize = size; }, QStringLiteral("修改字号"));
    });
    form->addRow(QStringLiteral("字号："), m_fontSize);

    m_bold = flagBox(QStringLiteral("designBold"), QStringLiteral("粗体"), QStringLiteral("修改粗体"),
                     [](ReportItem& item) -> bool& { return item.font.bold; });
    m_italic = flagBox(QStringLiteral("designItalic"), QStringLiteral("斜体"), QStringLiteral("修改斜体"),
                       [](ReportItem& item) -> bool& { return item.font.italic; });
    auto* styles = new QHBoxLayout;
    styles->addWidget(m_bold);
    styles->addWidget(m_italic);
    styles->addStretch(1);
    form->addRow(QString(), styles);

    // Percent of the normal advance: the cipher rows are set wide so that each row fills its box.
    m_letterSpacing = new QDoubleSpinBox;
    m_letterSpacing->setObjectName(QStringLiteral("designLetterSpacing"));
    // Range starts one below the accepted 10 percent, so 9 is only ever the blank state and is
    // never written to an item.
    m_letterSpacing->setRange(9, 1000); // 9 stands for "several values"
    m_letterSpacing->setDecimals(0);
    m_letterSpacing->setSingleStep(5);
    m_letterSpacing->setSuffix(QStringLiteral(" %"));
    m_letterSpacing->setKeyboardTracking(false);
    m_letterSpacing->setSpecialValueText(QStringLiteral(" "));
    m_letterSpacing->setToolTip(QStringLiteral("字符间距，占正常间距的百分比（10% 到 1000%）"));
    connect(m_letterSpacing, &QDoubleSpinBox::valueChanged, this, [this](double percent) {
        if (m_refreshing || percent == m_letterSpacing->minimum())
            return;
        editSelected([&](ReportItem& item) { item.font.letterSpacing = percent; },
                     QStringLiteral("修改字间距"));
    });
    form->addRow(QStringLiteral("字间距："), m_letterSpacing);

    m_shrink =
        flagBox(QStringLiteral("designShrinkToFit"), QStringLiteral("放不下时缩小字号"),
                QStringLiteral("修改缩小字号"), [](ReportItem& item) -> bool& { return item.shrinkToFit; });
    m_shrink->setToolTip(QStringLiteral("文字超出方框时逐步缩小字号（最小 5 磅）；不勾选则按原字号换行"));
    form->addRow(QString(), m_shrink);

    m_align = alignChoice(QStringLiteral("designAlign"),
                          {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")},
                          kHorizontal, Qt::AlignHorizontal_Mask);
    form->addRow(QStringLiteral("水平对齐："), m_align);
    m_valign = alignChoice(QStringLiteral("designVAlign"),
                           {QStringLiteral("靠上"), QStringLiteral("居中"), QStringLiteral("靠下")},
                           kVertical, Qt::AlignVertical_Mask);
    form->addRow(QStringLiteral("垂直对齐："), m_valign);

    m_visible = flagBox(QStringLiteral("designVisible"), QStringLiteral("打印此项目"),
                        QStringLiteral("修改可见"), [](ReportItem& item) -> bool& { return item.visible; });
    form->addRow(QStringLiteral("可见："), m_visible);
    m_locked = flagBox(QStringLiteral("designLocked"), QStringLiteral("锁定位置和大小"),
                       QStringLiteral("锁定"), [](ReportItem& item) -> bool& { return item.locked; });
    m_locked->setToolTip(QStringLiteral("锁定后拖动、方向键和对齐都不会移动它"));
    form->addRow(QStringLiteral("锁定："), m_locked);
}

QCheckBox* DesignProperties::flagBox(const QString& objectName, const QString& text, const QString& step,
                                     const std::function<bool&(ReportItem&)>& flag) {
    auto* box = new QCheckBox(text);
    box->setObjectName(objectName);
    connect(box, &QCheckBox::stateChanged, this, [this, flag, step](int state) {
        // A partial state arises only from refresh showing differing values; the operator's clicks
        // give checked or unchecked.
        if (m_refreshing || state == Qt::PartiallyChecked)
            return;
        editSelected([&](ReportItem& item) { flag(item) = state == Qt::Checked; }, step);
    });
    return box;
}

QComboBox* DesignProperties::alignChoice(const QString& objectName, const QStringList& texts,
                                         const Qt::Alignment (&choices)[3], Qt::Alignment mask) {
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    box->addItems(texts);
    // choices is captured by reference. The arrays passed in are the namespace-scope kHorizontal
    // and kVertical, so they live as long as the box.
    connect(box, &QComboBox::activated, this, [this, &choices, mask](int index) {
        // Only the bits under the mask are replaced. For example, changing the horizontal
        // alignment to centred keeps an item's AlignBottom.
        editSelected([&](ReportItem& item) { item.alignment = (item.alignment & ~mask) | choices[index]; },
                     QStringLiteral("修改对齐"));
    });
    return box;
}

QGroupBox* DesignProperties::buildDetailGroup() {
    m_detailGroup = new QGroupBox(QStringLiteral("明细栏"));
    m_detailGroup->setObjectName(QStringLiteral("designDetail"));
    auto* form = new QFormLayout(m_detailGroup);
    m_detailTop = mmSpinBox(QStringLiteral("designDetailTop"));
    m_detailBottom = mmSpinBox(QStringLiteral("designDetailBottom"));
    m_rowHeight = mmSpinBox(QStringLiteral("designRowHeight"));
    for (QDoubleSpinBox* box : {m_detailTop, m_detailBottom, m_rowHeight}) {
        // Clears the " " special text that mmSpinBox sets, so a band edge at 0 mm shows as 0
        // rather than blank; band values are never "several".
        box->setSpecialValueText(QString());
        connect(box, &QDoubleSpinBox::valueChanged, this, &DesignProperties::editDetailBand);
    }
    form->addRow(QStringLiteral("上边界："), m_detailTop);
    form->addRow(QStringLiteral("下边界："), m_detailBottom);
    form->addRow(QStringLiteral("行高："), m_rowHeight);

    m_columns = new QTableWidget(0, 3);
    m_columns->setObjectName(QStringLiteral("designColumns"));
    m_columns->setAccessibleName(QStringLiteral("明细列"));
    m_columns->setHorizontalHeaderLabels(
        {QStringLiteral("字段"), QStringLiteral("左边距（毫米）"), QStringLiteral("宽度（毫米）")});
    m_columns->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_columns->horizontalHeader()->setStretchLastSection(true);
    m_columns->verticalHeader()->setVisible(false);
    m_columns->setMinimumHeight(160);
    // cellChanged also fires when refreshDetail fills cells, so editDetailColumn checks
    // m_refreshing.
    connect(m_columns, &QTableWidget::cellChanged, this, &DesignProperties::editDetailColumn);
    form->addRow(m_columns);
    return m_detailGroup;
}

void DesignProperties::refresh() {
    // Every programmatic set below would otherwise emit a change signal that the handlers would
    // take as an edit.
    m_refreshing = true;
    const ReportTemplate& tpl = m_document.reportTemplate();
    QVector<ReportItem> items;
    // selectedIndexes gives template order, so the items here are in that order, not in selection
    // order.
    for (int i : m_document.selectedIndexes())
        items.append(tpl.items.at(i));
    const bool any = !items.isEmpty();
    const bool allText = any && std::all_of(items.begin(), items.end(),
                                            [](const ReportItem& item) { return isTextKind(item.kind); });
    const bool allWithText = any && std::all_of(items.begin(), items.end(), [](const ReportItem& item) {
                                 return isTextKind(item.kind) || item.kind == ItemKind::Barcode;
                             });

    // Renaming needs exactly one item. With several or none, the placeholder says how many are
    // selected instead.
    m_name->setEnabled(items.size() == 1);
    m_name->setText(items.size() == 1 ? items.first().name : QString());
    m_name->setPlaceholderText(items.size() > 1 ? QStringLiteral("已选择 %1 个项目").arg(items.size())
                                                : QStringLiteral("未选择项目"));
    const auto kind = shared<ItemKind>(items, [](const ReportItem& i) { return i.kind; });
    m_kind->setText(!any ? QString() : (kind ? kindName(*kind) : QStringLiteral("多种")));

    // Lines may run left or up, so their extent may be negative; no box is turned inside out.
    const double reach = 2 * std::max(tpl.pageSizeMm.width(), tpl.pageSizeMm.height());
    const bool anyLine =
        std::any_of(items.begin(), items.end(), [](const ReportItem& i) { return i.kind == ItemKind::Line; });
    // Only lines may have negative width or height; if any selected item is a line, the size
    // fields allow negatives for all of them.
    const double sizeMin = anyLine ? -reach : 0;
    const std::optional<double> geometry[4] = {
        shared<double>(items, [](const ReportItem& i) { return i.rectMm.x(); }),
        shared<double>(items, [](const ReportItem& i) { return i.rectMm.y(); }),
        shared<double>(items, [](const ReportItem& i) { return i.rectMm.width(); }),
        shared<double>(items, [](const ReportItem& i) { return i.rectMm.height(); })};
    // A locked item's place and size are shown but not edited.
    const bool anyMovable =
        std::any_of(items.begin(), items.end(), [](const ReportItem& i) { return !i.locked; });
    for (int g = 0; g < 4; ++g) {
        // One step below the smallest value stands for "several values".
        m_geometry[g]->setRange((g < 2 ? -reach : sizeMin) - kStepMm, reach);
        showValue(m_geometry[g], geometry[g]);
        // The fields stay enabled if at least one selected item is unlocked; editGeometry then
        // skips the locked ones.
        m_geometry[g]->setEnabled(anyMovable);
    }

    m_text->setEnabled(allWithText);
    const auto text = shared<QString>(items, [](const ReportItem& i) { return i.text; });
    // Differing texts, or a selection holding a kind without text, show an empty field.
    m_text->setText(allWithText && text ? *text : QString());
    // Setting the text does not count as typing; clearing the flag keeps the next focus loss from
    // applying what refresh just showed.
    m_text->setModified(false);

    for (QWidget* w : std::initializer_list<QWidget*>{m_font, m_fontSize, m_bold, m_italic, m_letterSpacing,
                                                      m_shrink, m_align, m_valign})
        w->setEnabled(allText);
    // A face the template names but this computer lacks is listed with a warning, so the operator
    // sees what the file asks for and what prints instead.
    for (int i = m_font->count() - 1; i >= 0; --i) {
        // Walks backwards so that removing an entry does not shift the ones not yet checked.
        if (m_font->itemData(i, kMissingFaceRole).toBool())
            m_font->removeItem(i);
    }
    const auto family = shared<QString>(items, [](const ReportItem& i) { return i.font.family; });
    m_fontWarning->clear();
    m_fontWarning->setVisible(false);
    if (!allText || !family) {
        m_font->setCurrentIndex(-1);
    } else {
        const ResolvedFamily resolved = resolveFamily(*family);
        // An empty family means the default entry 0. Otherwise the family is looked up among the
        // installed families by their stored data; MatchFixedString compares strings without
        // regard to case.
        int index = family->isEmpty() ? 0 : m_font->findData(*family, Qt::UserRole, Qt::MatchFixedString);
        // A face is listed as missing when resolveFamily reports a substitute or the family is not
        // among the installed entries.
        if (resolved.substituted || index < 0) {
            // The name alone beside the warning icon: with a mark after it a long name was cut off in
            // the field; the line under the field says that the face is missing.
            m_font->insertItem(1, style()->standardIcon(QStyle::SP_MessageBoxWarning), *family, *family);
            m_font->setItemData(1, QStringLiteral("本机未安装此字体"), Qt::ToolTipRole);
            m_font->setItemData(1, true, kMissingFaceRole);
            index = 1;
            m_fontWarning->setText(
                QStringLiteral("⚠ 本机未安装此字体，打印时用“%1”代替").arg(resolved.family));
            m_fontWarning->setVisible(true);
        }
        m_font->setCurrentIndex(index);
    }
    showValue(m_fontSize, allText
                              ? shared<double>(items, [](const ReportItem& i) { return i.font.pointSize; })
                              : std::nullopt);
    // Without text items, the style boxes show unchecked as well as disabled. A bool false
    // converts to an optional holding false, not to nullopt.
    showCheck(m_bold, allText ? shared<bool>(items, [](const ReportItem& i) { return i.font.bold; }) : false);
    showCheck(m_italic,
              allText ? shared<bool>(items, [](const ReportItem& i) { return i.font.italic; }) : false);
    showCheck(m_shrink,
              allText ? shared<bool>(items, [](const ReportItem& i) { return i.shrinkToFit; }) : false);
    showValue(m_letterSpacing,
              allText ? shared<double>(items, [](const ReportItem& i) { return i.font.letterSpacing; })
                      : std::nullopt);
    const auto align = shared<int>(items, [](const ReportItem& i) {
        return alignIndex(i.alignment, kHorizontal, Qt::AlignHorizontal_Mask);
    });
    // -1 leaves the combo box empty when alignments differ or the selection is not all text.
    m_align->setCurrentIndex(allText && align ? *align : -1);
    const auto valign = shared<int>(items, [](const ReportItem& i) {
        return alignIndex(i.alignment, kVertical, Qt::AlignVertical_Mask);
    });
    m_valign->setCurrentIndex(allText && valign ? *valign : -1);

    m_visible->setEnabled(any);
    // With nothing selected, "visible" shows checked, the default for a new item, while disabled.
    showCheck(m_visible, any ? shared<bool>(items, [](const ReportItem& i) { return i.visible; }) : true);
    m_locked->setEnabled(any);
    showCheck(m_locked, any ? shared<bool>(items, [](const ReportItem& i) { return i.locked; }) : false);
    // Cleared before refreshDetail, which sets and clears the flag on its own because
    // editDetailColumn and editDetailBand call it directly.
    m_refreshing = false;
    refreshDetail();
}

void DesignProperties::refreshDetail() {
    const ReportTemplate& tpl = m_document.reportTemplate();
    // The group shows only for a template that has a detail band.
    m_detailGroup->setVisible(tpl.detail.has_value());
    if (!tpl.detail)
        return;
    m_refreshing = true;
    const DetailBand& band = *tpl.detail;
    for (QDoubleSpinBox* box : {m_detailTop, m_detailBottom, m_rowHeight})
        box->setRange(0, tpl.pageSizeMm.height());
    m_detailTop->setValue(band.topMm);
    m_detailBottom->setValue(band.bottomMm);
    m_rowHeight->setValue(band.rowHeightMm);
    // setRowCount and setItem fire cellChanged for the new cells; m_refreshing keeps that from
    // becoming an edit.
    m_columns->setRowCount(band.columns.size());
    for (int r = 0; r < band.columns.size(); ++r) {
        const DetailColumn& c = band.columns.at(r);
        m_columns->setItem(r, 0, new QTableWidgetItem(c.field));
        m_columns->setItem(r, 1, new QTableWidgetItem(QString::number(c.xMm)));
        m_columns->setItem(r, 2, new QTableWidgetItem(QString::number(c.widthMm)));
    }
    m_refreshing = false;
}

// Applies the edit to a copy of each selected item and sends all copies to changeItems together.
// When no copy differs, the document makes no undo step.
void DesignProperties::editSelected(const std::function<void(ReportItem&)>& edit, const QString& text) {
    if (m_refreshing)
        return;
    const QVector<int> indexes = m_document.selectedIndexes();
    QVector<ReportItem> items;
    for (int i : indexes) {
        // Each item is copied out of the template, so a rejected or unchanged edit leaves the
        // document untouched.
        ReportItem item = m_document.reportTemplate().items.at(i);
        edit(item);
        items.append(item);
    }
    m_document.changeItems(indexes, items, text);
    refresh(); // an edit that changed nothing still shows the document's values
}

void DesignProperties::renameSelected() {
    // The name field is enabled only with one item selected; with any other count there is nothing
    // to rename.
    if (m_refreshing || m_document.selection().size() != 1)
        return;
    const QString oldName = m_document.selection().first();
    const QString newName = m_name->text().trimmed();
    // Leaving the field unchanged is no edit; refresh puts back any surrounding spaces trimmed
    // here.
    if (newName == oldName) {
        refresh();
        return;
    }
    QString refusal;
    // These are checked here as well as in rename, so the operator is told why the name was not
    // taken.
    if (newName.isEmpty())
        refusal = QStringLiteral("项目名称不能为空。");
    else if (m_document.reportTemplate().indexOf(newName) >= 0)
        refusal = QStringLiteral("已有名为“%1”的项目，项目名称不能重复。").arg(newName);
    if (!refusal.isEmpty()) {
        Dialogs::current().message(this, Dialogs::Icon::Warning, kSoftwareHint, refusal);
        refresh();
        return;
    }
    // Renaming an item a print job fills by name stops the job from filling it, so this asks
    // first; answering no, the default, keeps the old name.
    if (m_document.isFilledByName(oldName) &&
        !Dialogs::current().question(
            this, Dialogs::Icon::Warning, kSoftwareHint,
            QStringLiteral("打印时按名称“%1”填写此项目，改名后将不再填写它。确定要改名吗？").arg(oldName),
            Dialogs::Default::No)) {
        refresh();
        return;
    }
    // Passes checks already made, so rename is expected to succeed; refresh then shows the name
    // the document holds.
    m_document.rename(oldName, newName);
    refresh();
}

void DesignProperties::editGeometry(int which, double value) {
    // The blank minimum means several values were shown and none has been entered, so nothing is
    // applied.
    if (m_refreshing || value == m_geometry[which]->minimum())
        return;
    editSelected(
        [&](ReportItem& item) {
            // Locked items keep their place and size even when others in the selection change.
            if (item.locked)
                return;
            QRectF& r = item.rectMm;
            switch (which) {
            case 0:
                // moveLeft and moveTop shift the box and keep its size; setting x to 20 on a 30 mm
                // wide box at 10 leaves it 30 mm wide at 20.
                r.moveLeft(value);
                break;
            case 1:
                r.moveTop(value);
                break;
            case 2:
                // Non-line boxes are clamped at zero. For example, entering -5 as a text box's
                // width gives 0, while a line keeps -5 and runs leftward.
                r.setWidth(item.kind == ItemKind::Line ? value : std::max(0.0, value));
                break;
            case 3:
                r.setHeight(item.kind == ItemKind::Line ? value : std::max(0.0, value));
                break;
            }
        },
        which < 2 ? QStringLiteral("移动") : QStringLiteral("改变大小"));
}

void DesignProperties::editFont(const QString& family) {
    editSelected([&](ReportItem& item) { item.font.family = family; }, QStringLiteral("修改字体"));
}

void DesignProperties::editDetailColumn(int row, int column) {
    if (m_refreshing || !m_document.reportTemplate().detail)
        return;
    // Works on a copy of the band; the document changes only through setDetail, as one undo step.
    DetailBand band = *m_document.reportTemplate().detail;
    if (row < 0 || row >= band.columns.size())
        return;
    DetailColumn& c = band.columns[row];
    // The cell exists because refreshDetail filled every row. Spaces around the entry are ignored.
    const QString text = m_columns->item(row, column)->text().trimmed();
    const double pageWidth = m_document.reportTemplate().pageSizeMm.width();
    bool ok = true;
    if (column == 0) {
        ok = !text.isEmpty() && text.size() <= kMaxTextLength;
        c.field = text;
    } else {
        // Read with the C locale, so the decimal point is always "." whatever the system uses. The
        // result is rounded to 0.1 mm: "12.34" becomes 123.4, rounds to 123, and gives 12.3.
        const double mm = std::round(QLocale::c().toDouble(text, &ok) * 10) / 10;
        if (column == 1) {
            // The column must stay on the page. For example, on a 210 mm page a 50 mm wide column
            // can start at most at 160; a start of 170 would end at 220 and is refused.
            ok = ok && mm >= 0 && mm + c.widthMm <= pageWidth;
            c.xMm = mm;
        } else {
            // Widths start at 0.1 mm, the smallest step the rounding allows.
            ok = ok && mm >= 0.1 && c.xMm + mm <= pageWidth;
            c.widthMm = mm;
        }
    }
    if (!ok) {
        Dialogs::current().message(this, Dialogs::Icon::Warning, kSoftwareHint,
                                   column == 0 ? QStringLiteral("字段名不能为空。")
                                               : QStringLiteral("请输入页面之内的毫米数。"));
        // Rewrites the table from the unchanged band, so the refused text disappears from the
        // cell.
        refreshDetail();
        return;
    }
    m_document.setDetail(band);
    refreshDetail();
}

void DesignProperties::editDetailBand() {
    if (m_refreshing || !m_document.reportTemplate().detail)
        return;
    DetailBand band = *m_document.reportTemplate().detail;
    const double top = m_detailTop->value();
    const double bottom = m_detailBottom->value();
    const double rowHeight = m_rowHeight->value();
    // Only a band that still holds a row is taken; anything else shows the band as it was.
    if (bottom > top && rowHeight >= 0.5 && rowHeight <= bottom - top && band.paddingMm <= rowHeight) {
        band.topMm = top;
        band.bottomMm = bottom;
        band.rowHeightMm = rowHeight;
        m_document.setDetail(band);
    } else {
        Dialogs::current().message(
            this, Dialogs::Icon::Warning, kSoftwareHint,
            QStringLiteral("明细栏的下边界应低于上边界，行高至少 0.5 毫米且不超过明细栏的高度。"));
    }
    // Runs either way: after a refusal it puts the old values back into the spin boxes, and after
    // a change it shows what the document now holds.
    refreshDetail();
}

} // namespace report
