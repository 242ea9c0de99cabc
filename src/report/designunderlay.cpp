/*
 * Turns a PNG or JPEG file into an Underlay stored inside a template, and edits where it lies.
 * underlayFromFile reads the file under a size cap and sniffs its format. It decodes the image,
 * smaller when it has more than kMaxPicturePixels. It keeps the file's own bytes when they are
 * small and unscaled, else re-encodes as JPEG, and sizes the scan in millimetres. UnderlayDialog
 * shows position, size, resolution and opacity in spin boxes that update one another, with
 * m_adjusting stopping their signals from feeding back. It can also place the scan from two marks
 * through placeByTwoPoints, and underlay() reads the boxes back.
 */
#include "report/designunderlay.h"

#include "report/picturecheck.h"
#include "ui/dialogs.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineF>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace report {

namespace {

constexpr double kMmPerInch = 25.4;
// Below this the resolution a file names is a screen's default, not a scanner's.
constexpr double kLeastScanDpi = 100;
constexpr int kJpegQuality = 85;

// Rounds to 0.1 mm, e.g. 209.973 becomes 210.0.
double tenth(double mm) {
    return std::round(mm * 10) / 10;
}

// The image as JPEG bytes within kMaxUnderlayBytes, made smaller step by step when needed.
QByteArray compactJpeg(QImage image) {
    // Each pass encodes at quality 85; if the bytes are still over kMaxUnderlayBytes, both sides
    // shrink to 80 % and it tries again. An image under 200 px wide is returned whatever its size,
    // so the loop always ends.
    for (;;) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", kJpegQuality);
        if (bytes.size() <= kMaxUnderlayBytes || image.width() < 200)
            return bytes;
        image = image.scaled(image.size() * 0.8, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
}

} // namespace

Result<Underlay> underlayFromFile(const QString& path, const QSizeF& pageMm) {
    const QString name = QFileInfo(path).fileName();
    auto refuse = [&](const QString& why) {
        return Status::failure(QStringLiteral("无法使用底图“%1”：%2").arg(name, why));
    };
    QFile file(path);
    // isFile turns away directories and missing paths before open is tried.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("文件无法读取"));
    // The reported size refuses a large file before reading it. The read below is also capped at
    // one byte past the limit, so a file that turns out larger is still caught.
    if (file.size() > kMaxUnderlayFileBytes)
        return refuse(QStringLiteral("文件太大（超过 %1 MB）").arg(kMaxUnderlayFileBytes / (1024 * 1024)));
    const QByteArray bytes = file.read(kMaxUnderlayFileBytes + 1);
    if (bytes.size() > kMaxUnderlayFileBytes)
        return refuse(QStringLiteral("文件太大（超过 %1 MB）").arg(kMaxUnderlayFileBytes / (1024 * 1024)));

    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // The format comes from the bytes through QImageReader, not from the file's name.
    const QByteArray format = reader.format().toLower();
    if (format != "png" && format != "jpeg")
        return refuse(QStringLiteral("只能使用 PNG 或 JPEG 图片"));
    const QSize pixels = reader.size();
    // An empty size means the image header could not be read.
    if (pixels.isEmpty())
        return refuse(QStringLiteral("图片无法解析"));
    // A scan finer than a template may hold is read smaller straight away.
    const double area = double(pixels.width()) * pixels.height();
    const bool scaled = area > kMaxPicturePixels;
    if (scaled)
        reader.setScaledSize(pixels * std::sqrt(kMaxPicturePixels / area * 0.98));
    const QImage image = reader.read();
    if (image.isNull())
        return refuse(QStringLiteral("图片无法解析"));

    Underlay underlay;
    // The file's own bytes are kept only when nothing was scaled and they already fit; otherwise
    // the decoded image is re-encoded.
    if (!scaled && bytes.size() <= kMaxUnderlayBytes) {
        underlay.imageData = bytes;
        underlay.format = QString::fromLatin1(format);
    } else {
        underlay.imageData = compactJpeg(image);
        underlay.format = QStringLiteral("jpeg");
    }
    // Dots per inch is dots per metre × 25.4 / 1000, so 11811 gives 300. After scaling it is
    // multiplied by original width / decoded width, so it describes the original pixels.
    const double dpi =
        image.dotsPerMeterX() * kMmPerInch / 1000 * (scaled ? double(pixels.width()) / image.width() : 1);
    // At 100 dpi or more the size follows from pixels and resolution: 2480 px at 300 dpi is 209.97
    // mm. Below that the scan is made as wide as the page, with its height kept in proportion.
    QSizeF sizeMm = dpi >= kLeastScanDpi
                        ? QSizeF(pixels) * (kMmPerInch / dpi)
                        : QSizeF(pageMm.width(), pageMm.width() * pixels.height() / pixels.width());
    underlay.rectMm = QRectF(QPointF(0, 0), QSizeF(tenth(sizeMm.width()), tenth(sizeMm.height())));
    // The stored bytes must also pass checkRasterPicture; its reason becomes the refusal's text.
    if (Status s =
            checkRasterPicture(underlay.imageData, underlay.format == QLatin1String("png") ? "PNG" : "JPEG");
        !s)
        return refuse(s.error());
    return underlay;
}

// The scale is the true distance over the shown distance, and the top-left corner moves with mark
// A. For example, marks shown 50 mm apart that are really 100 mm apart double the size. A corner
// 10 mm left of shown A then lands 20 mm left of true A. Marks closer than 0.1 mm count as one
// point.
std::optional<QRectF> placeByTwoPoints(const QRectF& rectMm, QPointF shownA, QPointF trueA, QPointF shownB,
                                       QPointF trueB) {
    const double shown = QLineF(shownA, shownB).length();
    const double real = QLineF(trueA, trueB).length();
    if (shown < 0.1 || real < 0.1)
        return std::nullopt;
    const double scale = real / shown;
    const QPointF topLeft = trueA + (rectMm.topLeft() - shownA) * scale;
    return QRectF(topLeft, rectMm.size() * scale);
}

// Builds both groups and fills the shown-mark boxes. It loads the underlay's values with
// m_adjusting set, so loading resizes nothing, and only then links the size boxes to one another.
UnderlayDialog::UnderlayDialog(const Underlay& underlay,
                               const std::array<std::optional<QPointF>, 2>& shownMarks, QWidget* parent)
    : QDialog(parent), m_underlay(underlay) {
    setObjectName(QStringLiteral("底图位置和比例"));
    setWindowTitle(QStringLiteral("底图位置和比例"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The scan's pixel size, taken from the stored bytes. Every width/dpi conversion uses it, and
    // an image that fails to decode leaves it empty, which turns the linking off.
    m_pixels = QImage::fromData(underlay.imageData).size();

    auto* place = new QGroupBox(QStringLiteral("位置和大小"));
    auto* form = new QFormLayout(place);
    m_x = spin(QStringLiteral("underlayX"), -2000, 2000, 1, QStringLiteral(" 毫米"));
    m_y = spin(QStringLiteral("underlayY"), -2000, 2000, 1, QStringLiteral(" 毫米"));
    m_width = spin(QStringLiteral("underlayWidth"), 1, 4000, 1, QStringLiteral(" 毫米"));
    m_height = spin(QStringLiteral("underlayHeight"), 1, 4000, 1, QStringLiteral(" 毫米"));
    m_dpi = spin(QStringLiteral("underlayDpi"), 10, 4800, 1, QStringLiteral(" dpi"));
    m_opacity = spin(QStringLiteral("underlayOpacity"), 5, 100, 0, QStringLiteral(" %"));
    form->addRow(QStringLiteral("左边距："), m_x);
    form->addRow(QStringLiteral("上边距："), m_y);
    form->addRow(QStringLiteral("宽度："), m_width);
    form->addRow(QStringLiteral("高度："), m_height);
    form->addRow(QStringLiteral("扫描分辨率："), m_dpi);
    form->addRow(QStringLiteral("不透明度："), m_opacity);

    auto* points = new QGroupBox(QStringLiteral("按两点定位"));
    auto* grid = new QGridLayout(points);
    auto* hint = new QLabel(QStringLiteral("在页面上右击底图的标记，选“底图标记一在此”或“底图标记二在此”，"
                                           "或从状态栏读出指针的位置，填入两个标记现在的位置；"
                                           "再填入它们在票面上的实际位置。"));
    hint->setWordWrap(true);
    grid->addWidget(hint, 0, 0, 1, 5);
    const QString heads[4] = {QStringLiteral("现在 X"), QStringLiteral("现在 Y"), QStringLiteral("实际 X"),
                              QStringLiteral("实际 Y")};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(heads[c]), 1, c + 1);
    const QString marks[2] = {QStringLiteral("标记一："), QStringLiteral("标记二：")};
    for (int r = 0; r < 2; ++r) {
        grid->addWidget(new QLabel(marks[r]), r + 2, 0);
        for (int c = 0; c < 4; ++c) {
            // Indexed row × 4 + column, in the order m_points documents.
            QDoubleSpinBox*& box = m_points[r * 4 + c];
            box = spin(QStringLiteral("underlayPoint%1").arg(r * 4 + c), -2000, 2000, 1, QString());
            grid->addWidget(box, r + 2, c + 1);
        }
    }
    auto* byPoints = new QPushButton(QStringLiteral("按两点定位"));
    byPoints->setObjectName(QStringLiteral("underlayByPoints"));
    // Not auto-default, so Enter in a box does not trigger two-point placement.
    byPoints->setAutoDefault(false);
    connect(byPoints, &QPushButton::clicked, this, &UnderlayDialog::placeByPoints);
    grid->addWidget(byPoints, 4, 1, 1, 4, Qt::AlignRight);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(place);
    layout->addWidget(points);
    layout->addWidget(buttons);

    for (int r = 0; r < 2; ++r) {
        // Only the shown positions are filled in; the true positions are left for the operator to
        // type.
        if (shownMarks[r]) {
            m_points[r * 4]->setValue(shownMarks[r]->x());
            m_points[r * 4 + 1]->setValue(shownMarks[r]->y());
        }
    }
    m_adjusting = true;
    m_x->setValue(underlay.rectMm.x());
    m_y->setValue(underlay.rectMm.y());
    m_width->setValue(underlay.rectMm.width());
    m_height->setValue(underlay.rectMm.height());
    // dpi = pixel width × 25.4 / width in mm; for example, 2480 px over 210 mm gives 300.
    m_dpi->setValue(m_pixels.width() * kMmPerInch / underlay.rectMm.width());
    // Stored as a 0–1 fraction and shown as a whole percent.
    m_opacity->setValue(std::round(underlay.opacity * 100));
    m_adjusting = false;
    // The scan keeps its shape: width, height and resolution follow one another.
    connect(m_width, &QDoubleSpinBox::valueChanged, this, [this] { setSizeKeepingShape(true); });
    connect(m_height, &QDoubleSpinBox::valueChanged, this, [this] { setSizeKeepingShape(false); });
    connect(m_dpi, &QDoubleSpinBox::valueChanged, this, &UnderlayDialog::setSizeByResolution);
}

QDoubleSpinBox* UnderlayDialog::spin(const QString& objectName, double min, double max, int decimals,
                                     const QString& suffix) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(objectName);
    box->setRange(min, max);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    // valueChanged fires once when typing ends rather than on every keystroke, so the linked boxes
    // do not jump mid-number.
    box->setKeyboardTracking(false);
    return box;
}

// Keeps the pixels' shape. For example, 2480 × 3508 px at 210 mm wide gives a height of 297.04 mm,
// and dpi is then recomputed from the width. m_adjusting stops the setValue calls here from coming
// back in through the other boxes' signals.
void UnderlayDialog::setSizeKeepingShape(bool byWidth) {
    if (m_adjusting || m_pixels.isEmpty())
        return;
    m_adjusting = true;
    if (byWidth)
        m_height->setValue(m_width->value() * m_pixels.height() / m_pixels.width());
    else
        m_width->setValue(m_height->value() * m_pixels.width() / m_pixels.height());
    m_dpi->setValue(m_pixels.width() * kMmPerInch / m_width->value());
    m_adjusting = false;
}

void UnderlayDialog::setSizeByResolution() {
    if (m_adjusting || m_pixels.isEmpty())
        return;
    m_adjusting = true;
    // Both sides come from the pixels at the typed resolution; 300 dpi turns 2480 px into 209.97
    // mm.
    m_width->setValue(m_pixels.width() * kMmPerInch / m_dpi->value());
    m_height->setValue(m_pixels.height() * kMmPerInch / m_dpi->value());
    m_adjusting = false;
}

void UnderlayDialog::placeByPoints() {
    auto point = [this](int first) {
        return QPointF(m_points[first]->value(), m_points[first + 1]->value());
    };
    // The rectangle is read through underlay(), so values typed but not yet confirmed count.
    const std::optional<QRectF> placed =
        placeByTwoPoints(underlay().rectMm, point(0), point(2), point(4), point(6));
    if (!placed) {
        Dialogs::current().message(this, Dialogs::Icon::Warning, kSoftwareHint,
                                   QStringLiteral("两个标记须是不同的点。"));
        return;
    }
    // Set under m_adjusting so the placed width and height stay as computed instead of being
    // derived from each other.
    m_adjusting = true;
    m_x->setValue(placed->x());
    m_y->setValue(placed->y());
    m_width->setValue(placed->width());
    m_height->setValue(placed->height());
    m_dpi->setValue(m_pixels.width() * kMmPerInch / placed->width());
    m_adjusting = false;
    // The marks now show where they belong.
    for (int r = 0; r < 2; ++r) {
        // Shown positions become the true ones, so pressing again gives scale 1 and no shift.
        m_points[r * 4]->setValue(m_points[r * 4 + 2]->value());
        m_points[r * 4 + 1]->setValue(m_points[r * 4 + 3]->value());
    }
}

Underlay UnderlayDialog::underlay() const {
    Underlay u = m_underlay;
    u.rectMm = QRectF(m_x->value(), m_y->value(), m_width->value(), m_height->value());
    // Fields other than the rectangle and opacity come unchanged from the underlay the dialog was
    // built with.
    u.opacity = m_opacity->value() / 100;
    return u;
}

} // namespace report
