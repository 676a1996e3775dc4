/*
 * Runs the output window for one line map. It prepares the map's scene, draws a preview at a
 * chosen size, and saves, copies, prints or print-previews that picture. Size entries pass through
 * enter*() and refuseEmptyImage() into a SizeEntry, which applyEntry() takes or rejects.
 * drawPreview() renders the scene with the current size, the shown elements and the replacement
 * background, and records those options in m_drawn, which save then starts from. The shown
 * elements and the background choice are stored in one process-wide OutputChoices, and buttons
 * that need a picture are enabled only while m_hasPreview is set.
 */
#include "linemap/ui/printlinemap.h"

#include "base/prompts.h"
#include "storage/tdm1.h"
#include "widgets/busycursor.h"
#include "widgets/showelementboxes.h"
#include "widgets/windowgeometry.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvetta {

namespace {

// What the user chose in the window, kept for the whole run: the next opening, of this
// map or another, starts from it.
struct OutputChoices {
    TShowElements show = kOutputShowElements;
    bool useBackgroundImage = false;
    QString backgroundImage;
};

// A function-local static, created on first use and shared by every window for the rest of the
// run.
OutputChoices &choices()
{
    static OutputChoices c;
    return c;
}

// QT_TRANSLATE_NOOP only marks the text under the dialog's context; it is translated where
// tbSaveClick passes it to tr().
const char *const kSaveFilter = QT_TRANSLATE_NOOP(
    "corvetta::TfmPrintLineMap",
    "JPEG image (*.jpg *.jpeg);;BMP image (*.bmp);;PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)");

QToolButton *toolButton(QWidget *parent, const char *name, const QString &hint, const QIcon &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    // The text is set as well as the tooltip because the button shows its text beside the icon.
    b->setText(hint);
    b->setIcon(icon);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

QPushButton *pushButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Enter in an entry field moves on; it must not press a button of the window.
    b->setAutoDefault(false);
    return b;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QFont footerFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(20);
    f.setUnderline(true);
    return f;
}

} // namespace

TfmPrintLineMap::TfmPrintLineMap(Tdm1 &dm, Prompts &prompts, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_prompts(prompts), m_rows(dm)
{
    setObjectName(QStringLiteral("fmPrintLineMap"));
    setWindowTitle(tr("Line map output"));
    buildControls();
    resize(1000, 700);
    rememberWindowGeometry(this, QStringLiteral("fmPrintLineMap"));
    // The window starts with a blank placeholder picture and with save, print, copy and clear
    // turned off.
    tbClearClick();
}

void TfmPrintLineMap::buildControls()
{
    auto *tools = new QHBoxLayout;
    tbSave = toolButton(
        this, "tbSave", tr("Save"),
        QIcon::fromTheme(QStringLiteral("document-save"), style()->standardIcon(QStyle::SP_DialogSaveButton)));
    tbPrint = toolButton(
        this, "tbPrint", tr("Print"),
        QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    tbCopy = toolButton(this, "tbCopy", tr("Copy"),
                        QIcon::fromTheme(QStringLiteral("edit-copy"), style()->standardIcon(QStyle::SP_FileIcon)));
    tbClear = toolButton(
        this, "tbClear", tr("Delete Preview"),
        QIcon::fromTheme(QStringLiteral("edit-clear"), style()->standardIcon(QStyle::SP_DialogDiscardButton)));
    bbPrintPreview = pushButton(this, "bbPrintPreview", tr("Print preview"));
    for (QWidget *w : std::initializer_list<QWidget *>{tbSave, tbPrint, tbCopy, tbClear})
        tools->addWidget(w);
    tools->addSpacing(12);
    tools->addWidget(bbPrintPreview);
    tools->addStretch(1);

    // The size of the output.
    auto *gbSize = new QGroupBox(tr("Size"), this);
    gbSize->setObjectName(QStringLiteral("gbSize"));
    auto *sizeForm = new QFormLayout(gbSize);
    leZoomFactor = new QLineEdit(QStringLiteral("100"), gbSize);
    leZoomFactor->setObjectName(QStringLiteral("leZoomFactor"));
    // Accepts up to six digits with an optional dot or comma and up to three decimals, for example
    // "150,5". Empty text passes the validator; the size logic later turns it down with a beep.
    leZoomFactor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}([.,]\\d{0,3})?")), leZoomFactor));
    leWidth = new QLineEdit(gbSize);
    leWidth->setObjectName(QStringLiteral("leWidth"));
    leHeight = new QLineEdit(gbSize);
    leHeight->setObjectName(QStringLiteral("leHeight"));
    for (QLineEdit *e : {leWidth, leHeight})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));
    lZoomFactor = new QLabel(tr("Zoom factor: (%)"), gbSize);
    lZoomFactor->setObjectName(QStringLiteral("lZoomFactor"));
    lWidth = new QLabel(tr("Width (pixel)"), gbSize);
    lWidth->setObjectName(QStringLiteral("lWidth"));
    lHeight = new QLabel(tr("Height (pixel)"), gbSize);
    lHeight->setObjectName(QStringLiteral("lHeight"));
    // Three fields of numbers side by side: each says which it is.
    leZoomFactor->setAccessibleName(tr("Zoom factor in percent"));
    leWidth->setAccessibleName(tr("Width of the image in pixels"));
    leHeight->setAccessibleName(tr("Height of the image in pixels"));
    sizeForm->addRow(lZoomFactor, leZoomFactor);
    sizeForm->addRow(lWidth, leWidth);
    sizeForm->addRow(lHeight, leHeight);

    // What is drawn.
    auto *gbShow = new QGroupBox(tr("Show"), this);
    gbShow->setObjectName(QStringLiteral("gbShow"));
    m_showBoxes = ShowElementBoxes(gbShow);
    // toggled also fires when openForMap restores the flags, which only stores the same flags
    // again.
    for (QCheckBox *c : m_showBoxes.boxes())
        connect(c, &QCheckBox::toggled, this, &TfmPrintLineMap::showElementsChanged);

    // The replacement background image.
    auto *gbBackground = new QGroupBox(tr("Other background image"), this);
    gbBackground->setObjectName(QStringLiteral("gbBackgroundImage"));
    auto *backgroundBox = new QVBoxLayout(gbBackground);
    cbBackgroundImage = checkBox(gbBackground, "cbBackgroundImage", tr("Background image"));
    cbBackgroundImage->setAccessibleName(tr("Use another background image"));
    lMapFilename = new QLabel(tr("File name:"), gbBackground);
    lMapFilename->setObjectName(QStringLiteral("lMapFilename"));
    eBackgroundImage = new QLineEdit(gbBackground);
    eBackgroundImage->setObjectName(QStringLiteral("eBackgroundImage"));
    eBackgroundImage->setReadOnly(true);
    sbBackgroundImage = pushButton(gbBackground, "sbBackgroundImage", QStringLiteral("…"));
    sbBackgroundImage->setToolTip(tr("Choose the background image"));
    sbBackgroundImage->setAccessibleName(sbBackgroundImage->toolTip());
    sbBackgroundImage->setMaximumWidth(32);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(eBackgroundImage, 1);
    fileRow->addWidget(sbBackgroundImage);
    backgroundBox->addWidget(cbBackgroundImage);
    backgroundBox->addWidget(lMapFilename);
    backgroundBox->addLayout(fileRow);

    bbRefreshPreview = pushButton(this, "bbRefreshPreview", tr("Update preview"));
    btClose = pushButton(this, "btClose", tr("Close window"));

    auto *side = new QVBoxLayout;
    side->addWidget(gbSize);
    side->addWidget(gbShow);
    side->addWidget(gbBackground);
    side->addWidget(bbRefreshPreview);
    side->addStretch(1);
    side->addWidget(btClose);
    auto *sideWidget = new QWidget(this);
    sideWidget->setLayout(side);
    sideWidget->setFixedWidth(250);

    iPreview = new QLabel;
    iPreview->setObjectName(QStringLiteral("iPreview"));
    iPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sbPreview = new QScrollArea(this);
    sbPreview->setObjectName(QStringLiteral("sbPreview"));
    sbPreview->setWidget(iPreview);
    // The label keeps the image's own size, so a picture larger than the view gets scroll bars
    // instead of being squeezed.
    sbPreview->setWidgetResizable(false);
    sbPreview->setBackgroundRole(QPalette::Dark);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    lStatusImageSize = new QLabel(StatusBar);
    lStatusImageSize->setObjectName(QStringLiteral("lStatusImageSize"));
    lStatusImageSize->setMinimumWidth(250);
    lStatusStorage = new QLabel(StatusBar);
    lStatusStorage->setObjectName(QStringLiteral("lStatusStorage"));
    StatusBar->addWidget(lStatusImageSize);
    StatusBar->addWidget(lStatusStorage, 1);

    auto *middle = new QHBoxLayout;
    middle->addWidget(sideWidget);
    middle->addWidget(sbPreview, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(tools);
    main->addLayout(middle, 1);
    main->addWidget(StatusBar);

    connect(leZoomFactor, &QLineEdit::editingFinished, this, &TfmPrintLineMap::leZoomFactorExit);
    connect(leWidth, &QLineEdit::editingFinished, this, &TfmPrintLineMap::leWidthExit);
    connect(leHeight, &QLineEdit::editingFinished, this, &TfmPrintLineMap::leHeightExit);
    // Return moves the focus on as well, so the three fields behave like the map settings fields.
    for (QLineEdit *e : {leZoomFactor, leWidth, leHeight})
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    connect(cbBackgroundImage, &QCheckBox::toggled, this, &TfmPrintLineMap::cbBackgroundImageClick);
    connect(sbBackgroundImage, &QPushButton::clicked, this, &TfmPrintLineMap::sbBackgroundImageClick);
    connect(bbRefreshPreview, &QPushButton::clicked, this, &TfmPrintLineMap::drawPreview);
    connect(tbSave, &QToolButton::clicked, this, &TfmPrintLineMap::tbSaveClick);
    connect(tbPrint, &QToolButton::clicked, this, &TfmPrintLineMap::tbPrintClick);
    connect(tbCopy, &QToolButton::clicked, this, &TfmPrintLineMap::tbCopyClick);
    connect(tbClear, &QToolButton::clicked, this, &TfmPrintLineMap::tbClearClick);
    connect(bbPrintPreview, &QPushButton::clicked, this, &TfmPrintLineMap::bbPrintPreviewClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
}

int TfmPrintLineMap::execForMap(const QString &mapName)
{
    if (!openForMap(mapName))
        return QDialog::Rejected;
    return exec();
}

bool TfmPrintLineMap::openForMap(const QString &mapName)
{
    Prompts *prompts = &m_prompts;
    const int id = m_dm.LineMapIDByName(mapName);
    // A negative id means there is no map with that name.
    if (id < 0) {
        prompts->information(tr("The line map %1 does not exist.").arg(mapName));
        return false;
    }
    const Result prepared = prepareMapForOutput(m_dm, id, m_prefs, m_rows);
    // The result goes to the prompts before it is checked, so any messages it carries are passed
    // on even when preparation fails.
    prompts->show(prepared);
    if (!prepared)
        return false;
    m_mapId = id;
    m_scene = MapScene::build(m_dm, id, m_prefs, m_rows);

    // The user's choices of earlier openings; the signals only store what is shown.
    const OutputChoices kept = choices();
    m_showBoxes.setFlags(kept.show);
    eBackgroundImage->setText(kept.backgroundImage);
    cbBackgroundImage->setChecked(kept.useBackgroundImage);
    // Called directly because setChecked emits toggled only when the state changes; this makes the
    // enabled state of the file row match the box in every case.
    cbBackgroundImageClick();
    cbBackgroundImage->setText(m_prefs.BackgroundImageOn ? tr("Change background image") : tr("Background image"));

    // The starting size is chosen from the map's own width and height.
    m_size = fittingZoom(m_prefs.Width, m_prefs.Height);
    showSize();
    // The preview is dropped before drawing. If drawPreview() fails, the picture buttons stay off
    // and no old picture from another map remains.
    m_preview = QImage();
    setPreviewPresent(false);
    drawPreview();
    // The window opens showing the whole map, as far as the screen allows.
    fitWindowToView(this, sbPreview, QSize(m_size.width, m_size.height));
    return true;
}

void TfmPrintLineMap::showSize()
{
    leZoomFactor->setText(zoomPercentText(m_size.zoom, locale()));
    leWidth->setText(QString::number(m_size.width));
    leHeight->setText(QString::number(m_size.height));
}

void TfmPrintLineMap::applyEntry(const SizeEntry &entry)
{
    switch (entry.outcome) {
    case SizeEntry::Unchanged:
        showSize(); // " 50" becomes "50"
        return;
    case SizeEntry::Empty:
        showSize();
        // An empty field cannot be used, so the old size is put back and the user hears a beep.
        m_prompts.beep();
        return;
    case SizeEntry::Refused:
        // Restored before the box opens: the focus leaving the field for the box then finds
        // nothing changed and does not show the box a second time.
        showSize();
        m_inEntry = true;
        m_prompts.information(entry.message);
        m_inEntry = false;
        return;
    case SizeEntry::Accepted:
        // An accepted size is only stored and shown; the picture is not redrawn until the user
        // asks for an update.
        m_size = entry.size;
        showSize();
        return;
    }
}

void TfmPrintLineMap::leZoomFactorExit()
{
    // m_inEntry drops the focus-out call caused by the message box, and m_mapId >= 0 ignores edits
    // before any map is open.
    if (!m_inEntry && m_mapId >= 0)
        applyEntry(refuseEmptyImage(enterZoomPercent(leZoomFactor->text(), m_size, m_prefs.Width, m_prefs.Height)));
}

void TfmPrintLineMap::leWidthExit()
{
    if (!m_inEntry && m_mapId >= 0)
        applyEntry(refuseEmptyImage(enterWidth(leWidth->text(), m_size, m_prefs.Width, m_prefs.Height)));
}

void TfmPrintLineMap::leHeightExit()
{
    if (!m_inEntry && m_mapId >= 0)
        applyEntry(refuseEmptyImage(enterHeight(leHeight->text(), m_size, m_prefs.Width, m_prefs.Height)));
}

void TfmPrintLineMap::showElementsChanged()
{
    choices().show = m_showBoxes.flags();
}

void TfmPrintLineMap::cbBackgroundImageClick()
{
    const bool on = cbBackgroundImage->isChecked();
    // Stored at once, so the next opening starts from it even if nothing is drawn.
    choices().useBackgroundImage = on;
    lMapFilename->setEnabled(on);
    eBackgroundImage->setEnabled(on);
    sbBackgroundImage->setEnabled(on);
}

void TfmPrintLineMap::sbBackgroundImageClick()
{
    FileRequest request;
    request.caption = tr("Background image");
    request.filter = backgroundImageFilter();
    const QString current = eBackgroundImage->text().trimmed();
    // The file dialog starts at the current image, or at the project directory when there is none.
    request.startPath = current.isEmpty() ? m_dm.state.projectDirectory : current;
    const QString chosen = m_prompts.openFile(request);
    if (chosen.isEmpty())
        return;
    // A file that is not a usable background image clears the field with a beep. The stored choice
    // follows the field either way.
    if (isBackgroundImageFile(chosen)) {
        eBackgroundImage->setText(chosen);
    } else {
        m_prompts.beep();
        eBackgroundImage->clear();
    }
    choices().backgroundImage = eBackgroundImage->text();
}

QString TfmPrintLineMap::replacementImage() const
{
    // An empty string when the box is off, so the map's own background is used.
    return cbBackgroundImage->isChecked() ? eBackgroundImage->text().trimmed() : QString();
}

bool TfmPrintLineMap::drawPreview()
{
    // Nothing can be drawn before openForMap() has succeeded.
    if (m_mapId < 0 || !m_scene)
        return false;
    MapRenderOptions options;
    options.size = m_size;
    options.show = choices().show;
    options.backgroundImage = replacementImage();
    DrawResult result;
    const QImage image = renderSceneImage(*m_scene, options.settings(), &result);
    // On failure the editor shows the result's own message if it has one, otherwise a general one.
    // m_preview and m_drawn keep their previous values.
    if (!result.ok || image.isNull()) {
        // The preview the user had stays, and so does what it was drawn with.
        m_prompts.information(result.messages.isEmpty() ? tr("The line map could not be drawn.") : result.message());
        return false;
    }
    m_preview = image;
    // Save works from these options, not from the fields, so a size typed after the last drawing
    // has no effect until the preview is redrawn.
    m_drawn = options;
    iPreview->setPixmap(QPixmap::fromImage(m_preview));
    // The label must be resized by hand because the scroll area does not resize it.
    iPreview->resize(m_preview.size());
    setPreviewPresent(true);
    updateStatus();
    return true;
}

void TfmPrintLineMap::updateStatus()
{
    if (!m_hasPreview) {
        lStatusImageSize->clear();
        lStatusStorage->clear();
        return;
    }
    lStatusImageSize->setText(imageSizeStatus(m_preview.width(), m_preview.height()));
    lStatusStorage->setText(storageStatus(m_preview.width(), m_preview.height()));
}

void TfmPrintLineMap::setPreviewPresent(bool present)
{
    m_hasPreview = present;
    // Without a picture there is nothing to save, print or preview.
    for (QWidget *b : std::initializer_list<QWidget *>{tbSave, tbPrint, tbCopy, bbPrintPreview, tbClear})
        b->setEnabled(present);
}

void TfmPrintLineMap::tbClearClick()
{
    // A 10 by 10 white image stands in for no picture; copying is blocked because
    // setPreviewPresent(false) turns off its button.
    m_preview = QImage(10, 10, QImage::Format_RGB32);
    m_preview.fill(Qt::white);
    iPreview->setPixmap(QPixmap::fromImage(m_preview));
    iPreview->resize(m_preview.size());
    setPreviewPresent(false);
    updateStatus();
}

void TfmPrintLineMap::hideEvent(QHideEvent *event)
{
    // Closing drops the preview; minimising the window does not.
    if (!event->spontaneous())
        tbClearClick();
    QDialog::hideEvent(event);
}

void TfmPrintLineMap::tbSaveClick()
{
    if (!m_hasPreview)
        return;
    FileRequest request;
    request.caption = tr("Save");
    request.filter = tr(kSaveFilter);
    request.defaultSuffix = QStringLiteral("jpg");
    request.startPath = m_dm.state.projectDirectory;
    // A file may be far larger than the view, for print and posters: the scale is chosen in
    // the save dialog, starting at the preview's.
    const int mapWidth = m_prefs.Width, mapHeight = m_prefs.Height;
    const ZoomedSize preview = m_drawn.size;
    ScaleChoice scale;
    scale.label = tr("Scale (%):");
    // zoom is a fraction, so a zoom of 0.5 starts the save dialog at 50 percent.
    scale.percent = preview.zoom * 100;
    // The lambda captures its values by value, so it does not depend on the window while the save
    // dialog asks it for size texts for other percentages or file types.
    scale.describe = [preview, mapWidth, mapHeight](double percent, const QString &fileName) {
        return fileSizeText(percent, preview, mapWidth, mapHeight, outputFormatFor(fileName));
    };
    QString type;
    // The dialog writes the chosen file type here; outputFileName() uses it to complete a name
    // typed without an extension.
    request.chosenType = &type;
    const QString chosen = m_prompts.saveFileAtScale(request, scale);
    if (chosen.isEmpty())
        return;
    const QString path = outputFileName(chosen, type);
    const OutputFormat format = outputFormatFor(path);
    if (format == OutputFormat::Unknown) {
        m_prompts.show(Result::failure(unknownFormatMessage(path)));
        return;
    }
    MapRenderOptions options = m_drawn;
    // The preview's own scale keeps the preview's size to the pixel (a typed width may not
    // be a whole percentage).
    const SizeEntry entry = fileSizeFromPreview(scale.percent, preview, mapWidth, mapHeight, format);
    // A scale that gives an unusable size is refused with a message, and nothing is written.
    if (entry.outcome != SizeEntry::Accepted) {
        m_prompts.information(entry.message);
        return;
    }
    options.size = entry.size;
    // A poster takes a while: the status bar says what is being written, and then where.
    const QString shownPath = QDir::toNativeSeparators(path);
    StatusBar->showMessage(
        tr("Saving %1 (%2 x %3 pixel)…")
            .arg(shownPath, locale().toString(options.size.width), locale().toString(options.size.height)));
    BusyCursor busy;
    Result written;
    // SVG and PDF are always drawn afresh. A raster file whose size equals the preview, for
    // example 800 by 600 at the preview's own percentage, reuses the preview's pixels.
    const bool picture = format != OutputFormat::Svg && format != OutputFormat::Pdf;
    if (picture && options.size.width == m_preview.width() && options.size.height == m_preview.height())
        written = writeMapImage(m_preview, path);
    else if (m_scene)
        written = writeMapFile(*m_scene, options, path); // drawn afresh at the file's own size
    else
        written = Result::failure();
    busy.done();
    if (written)
        StatusBar->showMessage(tr("Saved as %1").arg(shownPath), 15000);
    else
        StatusBar->clearMessage();
    m_prompts.show(written);
}

void TfmPrintLineMap::tbCopyClick()
{
    // The button is enabled only while a drawn preview exists, so a drawn picture is what gets
    // copied.
    QApplication::clipboard()->setImage(m_preview);
}

QRect TfmPrintLineMap::fitImage(const QSize &image, const QRect &area, bool centred)
{
    // An empty image or area gives a zero-size rectangle at the area's corner.
    if (image.isEmpty() || area.isEmpty())
        return QRect(area.topLeft(), QSize(0, 0));
    // Takes the largest size that fits while keeping the aspect ratio. Example: 800 by 600 in a
    // 1000 by 1000 area gives 1000 by 750, and centring puts its top at (1000 - 750) / 2 = 125.
    const QSize size = image.scaled(area.size(), Qt::KeepAspectRatio);
    if (!centred)
        return QRect(area.topLeft(), size);
    return QRect(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2,
                 size.width(), size.height());
}

void TfmPrintLineMap::printImage(QPrinter &printer, const QImage &image)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // The device is the printable area of the page.
    const QRect area(0, 0, printer.width(), printer.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fitImage(image.size(), area, false), image);
    painter.end();
}

void TfmPrintLineMap::paintWithFooter(QPainter &painter, const QRect &area, const QImage &image, const QString &footer)
{
    // Building the font for the printer keeps the 20-point footer 20 points high on paper at any
    // resolution.
    const QFont font(footerFont(), painter.device());
    const QFontMetrics metrics(font, painter.device());
    const int footerHeight = metrics.height();
    const int gap = footerHeight / 2;
    // The image gets the height left after the footer and a gap of half a footer, never less than
    // zero.
    const QRect imageArea(area.left(), area.top(), area.width(), qMax(0, area.height() - footerHeight - gap));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fitImage(image.size(), imageArea, true), image);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 255));
    // QRect::bottom() is top + height - 1, so adding 1 makes the footer's last row the area's last
    // row.
    painter.drawText(QRect(area.left(), area.bottom() - footerHeight + 1, area.width(), footerHeight),
                     Qt::AlignHCenter | Qt::AlignBottom, footer);
}

void TfmPrintLineMap::printImageWithFooter(QPrinter &printer, const QImage &image, const QString &footer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    paintWithFooter(painter, QRect(0, 0, printer.width(), printer.height()), image, footer);
    painter.end();
}

void TfmPrintLineMap::tbPrintClick()
{
    if (!m_hasPreview)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_prefs.Name);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Direct printing places the picture top-left without a footer. The print preview below
    // centres it and adds the map's name.
    printImage(printer, m_preview);
}

void TfmPrintLineMap::bbPrintPreviewClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setCopyCount(1);
    printer.setDocName(m_prefs.Name);
    // Gives the preview 10 mm page margins on every side.
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPrintPreviewDialog dialog(&printer, this);
    // The picture and name are copied into the lambda, so each time the preview dialog asks for a
    // repaint it draws the same picture.
    const QImage image = m_preview;
    const QString name = m_prefs.Name;
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [image, name](QPrinter *p) { printImageWithFooter(*p, image, name); });
    dialog.exec();
}

} // namespace corvetta
