/*
 * Lists the project's line maps and, for a new or chosen map, shows a tabbed settings editor with
 * a live preview of station names. Each field's handler writes straight into m_prefs and then
 * calls changed(), which shows Save and redraws the preview. While showAllValues() or a show...
 * method refills the controls, m_showing is set so that the signals those refills cause count as
 * no change. openSettings() and closeSettings() switch between browsing the list and editing
 * settings by hiding one set of controls and showing the other. Saving commits the color frames,
 * stores m_prefs and updates the list entry; the other buttons open the line map editor, the
 * output window, automatic arranging or adding lines.
 */
#include "linemap/ui/editlinenetworkplans.h"

#include "base/prompts.h"
#include "linemap/arrange/arrangemap.h"
#include "linemap/prefs/backgroundimage.h"
#include "linemap/prefs/linemapedits.h"
#include "linemap/prefs/stationtextrules.h"
#include "linemap/render/stationname_preview.h"
#include "linemap/route/routeproject.h"
#include "linemap/ui/arrangenamesactions.h"
#include "linemap/ui/editlinemaplines.h"
#include "linemap/ui/prefsfields.h"
#include "linemap/ui/printlinemap.h"
#include "storage/tdm1.h"
#include "widgets/colorchoiceframe.h"
#include "widgets/windowgeometry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace corvetta {

namespace {

// A small picture of a line in the orientation class, for the class buttons.
QIcon classIcon(TAlignment cls)
{
    // The background stays transparent so that only the stroke shows on a button. buildStationsTab
    // sets the same 24-pixel icon size, so the picture is not scaled.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    // The switch has no default case, so a value outside the four classes gives an empty,
    // transparent icon.
    switch (cls) {
    case WE:
        painter.drawLine(3, 12, 21, 12);
        break;
    case NS:
        painter.drawLine(12, 3, 12, 21);
        break;
    case NWSE:
        painter.drawLine(4, 4, 20, 20);
        break;
    case SWNE:
        painter.drawLine(4, 20, 20, 4);
        break;
    }
    return QIcon(pixmap);
}

// Puts the label in column 0 and the field in column 1 of a new row below the rows in use. With
// `extra`, the field and the extra widget share a box with a trailing stretch, so a "..." button
// sits right beside its field instead of at the far edge of the column.
void addRow(QGridLayout *grid, QLabel *label, QWidget *field, QWidget *extra = nullptr)
{
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0, Qt::AlignVCenter | Qt::AlignLeft);
    if (extra) {
        auto *box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(field);
        box->addWidget(extra);
        box->addStretch();
        grid->addLayout(box, row, 1);
    } else {
        grid->addWidget(field, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The label's mnemonic then moves the focus to the field.
    label->setBuddy(field);
}

// Places a widget across both columns of a new row. An indent becomes the widget's own left
// margin, so a dependent check box can sit under the one it depends on.
void addSpanning(QGridLayout *grid, QWidget *widget, int indent = 0)
{
    const int row = grid->rowCount();
    if (indent)
        widget->setContentsMargins(indent, 0, 0, 0);
    grid->addWidget(widget, row, 0, 1, 2);
}

// Every tab lines its fields up on the same column.
constexpr int kLabelColumn = 170;

// Column 0 gets a minimum width so that the fields on every tab start at the same x position.
// Column 1 takes all the extra width.
QGridLayout *newGrid(QWidget *parent, int labelColumn = kLabelColumn)
{
    auto *grid = new QGridLayout(parent);
    grid->setHorizontalSpacing(10);
    grid->setColumnMinimumWidth(0, labelColumn);
    grid->setColumnStretch(1, 1);
    return grid;
}

// Adds a stretching empty row below the last one, so the rows stay packed at the top when the tab
// is taller than its content.
void finishGrid(QGridLayout *grid)
{
    grid->setRowStretch(grid->rowCount(), 1);
}

void fillChoices(QComboBox *box, const QList<TextDirectionChoice> &choices, int rotation)
{
    // The blocker keeps clear(), addItem() and setCurrentIndex() from sending the box's signals
    // while the items are replaced.
    const QSignalBlocker block(box);
    box->clear();
    for (const TextDirectionChoice &c : choices)
        box->addItem(c.text, c.rotation);
    // An empty choice list leaves the box with no current item (index -1).
    box->setCurrentIndex(choices.isEmpty() ? -1 : StationTextRules::choiceIndex(choices, rotation));
}

} // namespace

TfmEditLineNetworkPlans::TfmEditLineNetworkPlans(Tdm1 &dm, Prompts &prompts, QWidget *parent)
    : EditStateDialog(dm, prompts, parent)
{
    setObjectName(QStringLiteral("TfmEditLineNetworkPlans"));
    setWindowTitle(tr("Edit line maps"));
    buildControls();
    // Starts in the browsing state with the settings group hidden. `false` means no saved step is
    // noted.
    closeSettings(false);
    rememberWindowGeometry(this, QStringLiteral("TfmEditLineNetworkPlans"));
}

// --- controls ------------------------------------------------------------------------------

NumberEdit *TfmEditLineNetworkPlans::numberField(const char *name, bool allowMinus, const std::function<int()> &get,
                                                 const std::function<void(int)> &set)
{
    // The field gets a fixed width of 70 pixels, enough for the numbers it holds.
    auto *field = named(new NumberEdit(allowMinus), name);
    field->setFixedWidth(70);
    // Without a setter (width, height and grid width), typing stores nothing; those values are
    // checked and taken by a separate handler when the field is left.
    if (set) {
        // textEdited comes only from typing, not from setNumber(), so showing a value never calls
        // set.
        connect(field, &QLineEdit::textEdited, this, [this, field, get, set] {
            // A number equal to the stored one is not a change. For example, retyping the same 12
            // leaves Save hidden. An unparsable or empty text also stores nothing.
            if (const auto v = field->number(); v && *v != get()) {
                set(*v);
                changed();
            }
        });
    }
    // An emptied field shows its value again.
    connect(field, &NumberEdit::left, this, [field, get] {
        if (!field->number())
            field->setNumber(get());
    });
    return field;
}

// `color` is a pointer to the TLineMapPrefs member this frame edits, so one helper serves all four
// color frames.
TFrameColorChoice2 *TfmEditLineNetworkPlans::colorFrame(const char *name, TColor TLineMapPrefs::*color)
{
    auto *frame = named(new TFrameColorChoice2(&m_prompts), name);
    // The frame takes a typed value when its field is left: read it once the frame is done.
    const auto take = [this, frame, color] {
        // The value is ignored while values are being shown, while the frame holds no valid color,
        // and outside editing.
        if (m_showing || !frame->hasColor() || !isEditing())
            return;
        if (frame->colorValue() != m_prefs.*color) {
            m_prefs.*color = frame->colorValue();
            changed();
        }
    };
    connect(frame, &TFrameColorChoice2::changed, this, take);
    // These are the frame's own text fields.
    for (QLineEdit *field : frame->findChildren<QLineEdit *>()) {
        // Calling take directly from editingFinished would read the color from before the frame
        // took the typed text. The zero-delay timer runs take after the frame has handled the same
        // event.
        connect(field, &QLineEdit::editingFinished, this, [this, take] { QTimer::singleShot(0, this, take); });
    }
    return frame;
}

// The switch stores whether the default color replaces this color. It then hides or shows the
// matching label and color frame.
QCheckBox *TfmEditLineNetworkPlans::defaultColorSwitch(const QString &caption, const char *name,
                                                       bool TLineMapPrefs::*useDefault)
{
    auto *box = named(new QCheckBox(caption), name);
    connect(box, &QCheckBox::clicked, this, [this, useDefault](bool on) {
        m_prefs.*useDefault = on;
        showColorVisibility();
        changed();
    });
    return box;
}

// The field is read-only, so a font can change only through the picker. `font` points into
// m_prefs, which keeps its address when another map's settings are loaded into it.
QLineEdit *TfmEditLineNetworkPlans::fontField(const char *name, QToolButton *&picker, const char *pickerName,
                                              TFontPrefs *font)
{
    auto *field = named(new QLineEdit, name);
    // Only pickFont() changes the field's text, through showFont().
    field->setReadOnly(true);
    field->setFixedWidth(170);
    picker = named(new QToolButton, pickerName);
    picker->setText(QStringLiteral("..."));
    picker->setToolTip(tr("Choose font"));
    connect(picker, &QToolButton::clicked, this, [this, field, font] { pickFont(field, *font); });
    return field;
}

void TfmEditLineNetworkPlans::buildControls()
{
    lMaps = named(new QLabel(tr("Line maps:")), "lMaps");
    lbMaps = named(new QListWidget, "lbMaps");
    lbMaps->setAccessibleName(tr("Line maps"));
    lbMaps->setSelectionMode(QAbstractItemView::SingleSelection);
    lMaps->setBuddy(lbMaps);
    btNewLineMap = named(new QPushButton(tr("New")), "btNewLineMap");
    btLineMapEdit = named(new QPushButton(tr("Edit")), "btLineMapEdit");
    btLineMapDelete = named(new QPushButton(tr("Delete")), "btLineMapDelete");
    bbLineMapWork = named(new QPushButton(tr("Edit line map")), "bbLineMapWork");
    btLineMapPrint = named(new QPushButton(tr("Line map output (save or print)")), "btLineMapPrint");
    btLineMapArrange = named(new QPushButton(tr("Arrange automatically…")), "btLineMapArrange");
    btLineMapArrange->setAutoDefault(false);
    btLineMapArrange->setToolTip(tr("Draws the selected map's network anew as a new map beside it"));
    btLineMapAddLines = named(new QPushButton(tr("Add lines automatically…")), "btLineMapAddLines");
    btLineMapAddLines->setAutoDefault(false);
    btLineMapAddLines->setToolTip(tr("Draws the lines the selected map does not show into it, moving nothing else"));
    btSave = named(new QPushButton(tr("Save changes")), "btSave");
    btCancel = named(new QPushButton(tr("Close without save")), "btCancel");
    btClose = named(new QPushButton(tr("Close window")), "btClose");
    // None of these buttons becomes the dialog's default, so Enter in a settings field does not
    // click one of them.
    for (QPushButton *b :
         {btNewLineMap, btLineMapEdit, btLineMapDelete, bbLineMapWork, btLineMapPrint, btSave, btCancel, btClose})
        b->setAutoDefault(false);

    gbLineMapEdit = named(new QGroupBox(tr("Line map preferences")), "gbLineMapEdit");
    pcLineMapPrefs = named(new QTabWidget, "pcLineMapPrefs");
    pcLineMapPrefs->addTab(buildCommonTab(), tr("Common"));
    pcLineMapPrefs->addTab(buildLinesTab(), tr("Lines"));
    pcLineMapPrefs->addTab(buildStationsTab(), tr("Stations"));
    pcLineMapPrefs->addTab(buildMultiStationsTab(), tr("Transfer stations"));
    // The sample is 300 pixels square so that both names fit whole at the usual font sizes.
    pbPreview = named(new PicturePreview(QSize(300, 300)), "pbPreview");
    auto *previewLabel = new QLabel(tr("Preview:"));

    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(btNewLineMap);
    listButtons->addWidget(btLineMapEdit);
    listButtons->addWidget(btLineMapDelete);
    auto *left = new QVBoxLayout;
    left->addWidget(lMaps);
    left->addWidget(lbMaps, 1);
    left->addLayout(listButtons);
    left->addSpacing(12);
    left->addWidget(bbLineMapWork);
    left->addWidget(btLineMapPrint);
    left->addWidget(btLineMapArrange);
    left->addWidget(btLineMapAddLines);
    // The object creates its own arrange and undo buttons under the given object names. They are
    // placed at the end of the left column below.
    m_arrangeNames = new ArrangeNamesActions(m_dm, m_prompts, "btArrangeNames", "btUndoArrangeNames", this);
    // The target is looked up when an action runs. It is -1 when no map is selected.
    m_arrangeNames->setTarget([this] {
        QListWidgetItem *item = selectedItem(lbMaps);
        return ArrangeNamesActions::Target{item ? m_dm.LineMapIDByName(item->text()) : -1};
    });
    left->addWidget(m_arrangeNames->arrangeButton());
    left->addWidget(m_arrangeNames->undoButton());

    auto *previewColumn = new QVBoxLayout;
    previewColumn->addWidget(previewLabel);
    previewColumn->addWidget(pbPreview);
    previewColumn->addStretch();
    auto *settingsRow = new QHBoxLayout;
    settingsRow->addWidget(pcLineMapPrefs, 1);
    settingsRow->addLayout(previewColumn);
    auto *editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(btSave);
    editButtons->addWidget(btCancel);
    auto *edit = new QVBoxLayout(gbLineMapEdit);
    edit->addLayout(settingsRow, 1);
    edit->addLayout(editButtons);

    auto *right = new QVBoxLayout;
    right->addWidget(gbLineMapEdit, 1);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(btClose);

    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(closeRow);
    // The window is as small as the list while browsing and grows by the settings.
    main->setSizeConstraint(QLayout::SetFixedSize);
    // Because the window's size is fixed to the layout's size hint, this minimum height is what
    // keeps the list a usable size while browsing.
    lbMaps->setMinimumHeight(420);

    connect(btNewLineMap, &QPushButton::clicked, this, &TfmEditLineNetworkPlans::btNewLineMapClick);
    connect(btLineMapEdit, &QPushButton::clicked, this, &TfmEditLineNetworkPlans::btLineMapEditClick);
    connect(btLineMapDelete, &QPushButton::clicked, this, &TfmEditLineNetworkPlans::btLineMapDeleteClick);
    connect(bbLineMapWork, &QPushButton::clicked, this, &TfmEditLineNetworkPlans::bbLineMapWorkClick);
    connect(btLineMapPrint, &QPushButton::clicked, this, &TfmEditLineNetworkPlans::btLineMapPrintClick);
    connect(btLineMapArrange, &QPushButton::clicked, this, &TfmEditLineNetworkPlans::btLineMapArrangeClick);
    connect(btLineMapAddLines, &QPushButton::clicked, this, &TfmEditLineNetworkPlans::btLineMapAddLinesClick);
    connect(btSave, &QPushButton::clicked, this, &TfmEditLineNetworkPlans::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &TfmEditLineNetworkPlans::cancelEdit);
    connect(btClose, &QPushButton::clicked, this, &TfmEditLineNetworkPlans::close);
    // Each change of selection enables or disables the buttons that need a selected map.
    connect(lbMaps, &QListWidget::itemSelectionChanged, this, &TfmEditLineNetworkPlans::updateSelectionButtons);
    // A double click works like the Edit button, including its check for an open edit.
    connect(lbMaps, &QListWidget::itemDoubleClicked, this, &TfmEditLineNetworkPlans::btLineMapEditClick);
}

QWidget *TfmEditLineNetworkPlans::buildCommonTab()
{
    auto *tab = named(new QWidget, "tsGeneral");
    auto *grid = newGrid(tab);
    eMapName = named(new QLineEdit, "eMapName");
    // Map names are limited to 64 characters.
    eMapName->setMaxLength(64);
    eMapName->setMinimumWidth(220);
    // Enter moves on, as in every field of the settings; saving is a click.
    connect(eMapName, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    // The name is stored as typed. btSaveClick trims it before storing and refuses an empty
    // result.
    connect(eMapName, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_prefs.Name = text;
        changed();
    });
    addRow(grid, named(new QLabel(tr("Name:")), "lMapName"), eMapName);

    // Width and height are checked against the largest map side when the field is left.
    eMapWidth = numberField("eMapWidth", false, [this] { return m_prefs.Width; }, {});
    eMapHeight = numberField("eMapHeight", false, [this] { return m_prefs.Height; }, {});
    // A pointer to the whole value is passed, so sizeLeft can tell from its address whether width
    // or height is being checked.
    connect(eMapWidth, &NumberEdit::left, this, [this] { sizeLeft(eMapWidth, m_prefs.Width); });
    connect(eMapHeight, &NumberEdit::left, this, [this] { sizeLeft(eMapHeight, m_prefs.Height); });
    addRow(grid, named(new QLabel(tr("Width:")), "lMapWidth"), eMapWidth);
    addRow(grid, named(new QLabel(tr("Height:")), "lMapHeight"), eMapHeight);
    eLineRasterWidth = numberField("eLineRasterWidth", false, [this] { return m_prefs.LineRasterWidth; }, {});
    // rasterLeft checks the grid width on leaving, the same way sizeLeft checks the sides.
    connect(eLineRasterWidth, &NumberEdit::left, this, &TfmEditLineNetworkPlans::rasterLeft);
    addRow(grid, named(new QLabel(tr("Grid width:")), "lLineRasterWidth"), eLineRasterWidth);

    cobBackgroundColor = colorFrame("cobBackgroundColor", &TLineMapPrefs::BackgroundColor);
    addRow(grid, named(new QLabel(tr("Background color")), "lBackgroundColor"), cobBackgroundColor);

    cbBackgroundImageOn = named(new QCheckBox(tr("Background image")), "cbBackgroundImageOn");
    // clicked fires only on a user click, so setChecked() in showAllValues does not come here.
    connect(cbBackgroundImageOn, &QCheckBox::clicked, this, &TfmEditLineNetworkPlans::cbBackgroundImageOnClick);
    addSpanning(grid, cbBackgroundImageOn);
    eBackgroundImage = named(new QLineEdit, "eBackgroundImage");
    // The path is set only through the "..." button, which applies the image-file check.
    eBackgroundImage->setReadOnly(true);
    eBackgroundImage->setMinimumWidth(220);
    sbBackgroundImage = named(new QToolButton, "sbBackgroundImage");
    sbBackgroundImage->setText(QStringLiteral("..."));
    sbBackgroundImage->setToolTip(tr("Choose the background image"));
    sbBackgroundImage->setAccessibleName(sbBackgroundImage->toolTip());
    connect(sbBackgroundImage, &QToolButton::clicked, this, &TfmEditLineNetworkPlans::sbBackgroundImageClick);
    lBackgroundImage = named(new QLabel(tr("File name:")), "lBackgroundImage");
    addRow(grid, lBackgroundImage, eBackgroundImage, sbBackgroundImage);
    iBackgroundImage = named(new QLabel, "iBackgroundImage");
    // The preview area is a fixed 200 × 150 pixels; showBackgroundImage scales the image to this
    // size.
    iBackgroundImage->setFixedSize(200, 150);
    iBackgroundImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The preview takes column 1 of its own row, under the file name field.
    grid->addWidget(iBackgroundImage, grid->rowCount(), 1, Qt::AlignLeft | Qt::AlignTop);
    finishGrid(grid);
    return tab;
}

QWidget *TfmEditLineNetworkPlans::buildLinesTab()
{
    auto *tab = named(new QWidget, "tsLines");
    auto *grid = newGrid(tab);
    cbLineDefaultColor = defaultColorSwitch(tr("Set vehicle color from line default"), "cbLineDefaultColor",
                                            &TLineMapPrefs::LineDefaultColor);
    addSpanning(grid, cbLineDefaultColor);
    cobLineColor = colorFrame("cobLineColor", &TLineMapPrefs::LineColor);
    lLineColor = named(new QLabel(tr("Color:")), "lLineColor");
    addRow(grid, lLineColor, cobLineColor);
    eLineWidth = numberField(
        "eLineWidth", false, [this] { return m_prefs.LineDrawWidth; }, [this](int v) { m_prefs.LineDrawWidth = v; });
    addRow(grid, named(new QLabel(tr("Line width:")), "lLineWidth"), eLineWidth);

    auto *text = named(new QGroupBox(tr("Line text")), "gbLineText");
    // The group's frame takes the difference, so its fields stand under the others.
    auto *tg = newGrid(text, kLabelColumn - 12);
    cbLineTextStart = named(new QCheckBox(tr("Start of line")), "cbLineTextStart");
    cbLineTextEnd = named(new QCheckBox(tr("End of line")), "cbLineTextEnd");
    cbLineTextOther = named(new QCheckBox(tr("Other")), "cbLineTextOther");
    // The box is shown as disabled and hidden. showAllValues still sets its check state from the
    // settings.
    cbLineTextOther->setEnabled(false);
    cbLineTextOther->hide();
    connect(cbLineTextStart, &QCheckBox::clicked, this, [this](bool on) {
        m_prefs.LineTextPosStart = on;
        changed();
    });
    connect(cbLineTextEnd, &QCheckBox::clicked, this, [this](bool on) {
        m_prefs.LineTextPosEnd = on;
        changed();
    });
    // Both ends go on one row spanning the group's two columns.
    auto *ends = new QHBoxLayout;
    ends->addWidget(cbLineTextStart);
    ends->addWidget(cbLineTextEnd);
    ends->addWidget(cbLineTextOther);
    ends->addStretch();
    tg->addLayout(ends, 0, 0, 1, 2);
    // The font field edits LineTextFont inside m_prefs through the pointer it is given.
    eLineTextFont = fontField("eLineTextFont", sbLineTextFont, "sbLineTextFont", &m_prefs.LineTextFont);
    sbLineTextFont->setAccessibleName(tr("Choose the font of the line texts"));
    addRow(tg, named(new QLabel(tr("Default font")), "lLineTextFont"), eLineTextFont, sbLineTextFont);
    cbLineTextDefaultColor = defaultColorSwitch(tr("Use line color for text"), "cbLineTextDefaultColor",
                                                &TLineMapPrefs::LineTextDefaultColor);
    addSpanning(tg, cbLineTextDefaultColor);
    cobLineTextColor = colorFrame("cobLineTextColor", &TLineMapPrefs::LineTextColor);
    lLineTextColor = named(new QLabel(tr("Text color:")), "lLineTextColor");
    addRow(tg, lLineTextColor, cobLineTextColor);
    cbLineTextDefaultBackgroundColor =
        defaultColorSwitch(tr("Use line color for background"), "cbLineTextDefaultBackgroundColor",
                           &TLineMapPrefs::LineTextDefaultBackgroundColor);
    addSpanning(tg, cbLineTextDefaultBackgroundColor);
    cobLineTextBackgroundColor = colorFrame("cobLineTextBackgroundColor", &TLineMapPrefs::LineTextBackgroundColor);
    lLineTextBackgroundColor = named(new QLabel(tr("Background color:")), "lLineTextBackgroundColor");
    addRow(tg, lLineTextBackgroundColor, cobLineTextBackgroundColor);
    eLineTextDistance = numberField(
        "eLineTextDistance", true, [this] { return m_prefs.LineTextDistance; },
        [this](int v) { m_prefs.LineTextDistance = v; });
    addRow(tg, named(new QLabel(tr("Text offset:")), "lLineTextDistance"), eLineTextDistance);
    // The group spans both columns of the tab, so its own grid of fields can line up with the
    // tab's grid.
    addSpanning(grid, text);
    finishGrid(grid);
    return tab;
}

QWidget *TfmEditLineNetworkPlans::buildStationsTab()
{
    auto *tab = named(new QWidget, "tsStations");
    auto *grid = newGrid(tab);
    eStationFont = fontField("eStationFont", sbStationFont, "sbStationFont", &m_prefs.StationFont);
    sbStationFont->setAccessibleName(tr("Choose the font of the station names"));
    addRow(grid, named(new QLabel(tr("Default font:")), "lStationFont"), eStationFont, sbStationFont);

    auto *classes = new QHBoxLayout;
    auto *classGroup = new QButtonGroup(this);
    // QT_TR_NOOP only marks the texts for translation. tr() translates them below, where they are
    // used.
    const std::array<std::pair<const char *, const char *>, 4> names = {
        {{"bbLineWE", QT_TR_NOOP("Horizontal lines")},
         {"bbLineNS", QT_TR_NOOP("Vertical lines")},
         {"bbLineNWSE", QT_TR_NOOP("Diagonal lines from upper left to lower right")},
         {"bbLineSWNE", QT_TR_NOOP("Diagonal lines from lower left to upper right")}}};
    std::array<QToolButton *, 4> buttons{};
    // The loop treats WE, NS, NWSE and SWNE as the values 0 to 3 in this order. The names, the
    // icon, the button group id and buttons[WE] and the like all depend on that order.
    for (int c = 0; c < 4; ++c) {
        auto *b = named(new QToolButton, names[c].first);
        b->setIcon(classIcon(TAlignment(c)));
        b->setIconSize(QSize(24, 24));
        b->setCheckable(true);
        b->setToolTip(tr(names[c].second));
        b->setAccessibleName(tr(names[c].second));
        // A QButtonGroup is exclusive by default, so only one class button can be checked at a
        // time.
        classGroup->addButton(b, c);
        classes->addWidget(b);
        buttons[c] = b;
        // Choosing a class only changes which class the tab shows and edits; chooseClass does not
        // mark the settings as changed.
        connect(b, &QToolButton::clicked, this, [this, c] { chooseClass(TAlignment(c)); });
    }
    bbLineWE = buttons[WE];
    bbLineNS = buttons[NS];
    bbLineNWSE = buttons[NWSE];
    bbLineSWNE = buttons[SWNE];
    classes->addStretch();
    const int row = grid->rowCount();
    grid->addWidget(named(new QLabel(tr("Line direction:")), "lLineDirection"), row, 0);
    grid->addLayout(classes, row, 1);

    // The two radio buttons get their captions from the chosen class in showStationClass.
    rgStationPosition = named(new QGroupBox(tr("Position relative to line")), "rgStationPosition");
    rbStationPosition0 = named(new QRadioButton, "rbStationPosition0");
    rbStationPosition1 = named(new QRadioButton, "rbStationPosition1");
    m_positionGroup = new QButtonGroup(this);
    // Button id 0 is the one showStationClass checks when the position is ABOVE.
    // stationPositionClicked compares the clicked id with the stored position.
    m_positionGroup->addButton(rbStationPosition0, 0);
    m_positionGroup->addButton(rbStationPosition1, 1);
    auto *positions = new QHBoxLayout(rgStationPosition);
    positions->addWidget(rbStationPosition0);
    positions->addWidget(rbStationPosition1);
    positions->addStretch();
    connect(m_positionGroup, &QButtonGroup::idClicked, this, &TfmEditLineNetworkPlans::stationPositionClicked);
    addSpanning(grid, rgStationPosition);

    // The lambdas read m_cls each time they run, so after a class switch the same field reads and
    // writes the newly chosen class's offsets.
    eStationTextDistanceH = numberField(
        "eStationTextDistanceH", true,
        [this] { return StationTextRules::shownOffsetX(m_cls, m_prefs.aStationDirectionPrefs[m_cls]); },
        [this](int v) { StationTextRules::setShownOffsetX(m_cls, m_prefs.aStationDirectionPrefs[m_cls], v); });
    eStationTextDistanceV = numberField(
        "eStationTextDistanceV", true,
        [this] { return StationTextRules::shownOffsetY(m_cls, m_prefs.aStationDirectionPrefs[m_cls]); },
        [this](int v) { StationTextRules::setShownOffsetY(m_cls, m_prefs.aStationDirectionPrefs[m_cls], v); });
    lStationTextDistanceH = named(new QLabel, "lStationTextDistanceH");
    lStationTextDistanceV = named(new QLabel, "lStationTextDistanceV");
    // Their captions follow the line direction; the fields stay where they are.
    int widest = 0;
    for (TAlignment cls : {WE, NS, NWSE, SWNE})
        for (const QString &caption : {StationTextRules::offsetXCaption(cls), StationTextRules::offsetYCaption(cls)})
            widest = std::max(widest, lStationTextDistanceH->fontMetrics().horizontalAdvance(caption));
    for (QLabel *label : {lStationTextDistanceH, lStationTextDistanceV})
        label->setMinimumWidth(widest);
    addRow(grid, lStationTextDistanceH, eStationTextDistanceH);
    addRow(grid, lStationTextDistanceV, eStationTextDistanceV);

    cbStationAlign = named(new QComboBox, "cbStationAlign");
    // The alignment index is stored in the class's TextDirection field; showStationClass clamps it
    // to the three entries.
    cbStationAlign->addItems(StationTextRules::alignmentTexts());
    lStationAlign = named(new QLabel(tr("Alignment of station text:")), "lStationAlign");
    addRow(grid, lStationAlign, cbStationAlign);
    // `activated` comes only from the user's choice, not from setCurrentIndex(). Refilling the
    // boxes in showStationClass therefore does not call back here.
    connect(cbStationAlign, &QComboBox::activated, this, &TfmEditLineNetworkPlans::stationAlignChosen);
    cbStationDirection = named(new QComboBox, "cbStationDirection");
    cbStationDirection->setMinimumWidth(130);
    lStationDirection = named(new QLabel(tr("Text direction:")), "lStationDirection");
    addRow(grid, lStationDirection, cbStationDirection);
    connect(cbStationDirection, &QComboBox::activated, this, &TfmEditLineNetworkPlans::stationDirectionChosen);
    finishGrid(grid);
    return tab;
}

QWidget *TfmEditLineNetworkPlans::buildMultiStationsTab()
{
    auto *tab = named(new QWidget, "tsMultiStations");
    auto *grid = newGrid(tab);
    eMultiStationFont =
        fontField("eMultiStationFont", sbMultiStationFont, "sbMultiStationFont", &m_prefs.MultiStationFont);
    sbMultiStationFont->setAccessibleName(tr("Choose the font of the transfer station names"));
    addRow(grid, named(new QLabel(tr("Default font:")), "lMultiStationFont"), eMultiStationFont, sbMultiStationFont);
    // Only the first of these switches, set to on, shows the second one (see showAllValues).
    cbMultiStationRoundSelfPos =
        named(new QCheckBox(tr("Round symbol for station on the same position")), "cbMultiStationRoundSelfPos");
    cbMultiStationTextInheritSelfPos =
        named(new QCheckBox(tr("Station text like a normal station")), "cbMultiStationTextInheritSelfPos");
    cbMultiStationRoundParallel =
        named(new QCheckBox(tr("Rounded symbol for parallel lines with stations in the same level")),
              "cbMultiStationRoundParallel");
    cbMultiStationAutoPos = named(new QCheckBox(tr("Automatic position")), "cbMultiStationAutoPos");
    // The automatic-position switch stays hidden; showAllValues still sets its check state.
    cbMultiStationAutoPos->hide();
    connect(cbMultiStationRoundSelfPos, &QCheckBox::clicked, this, [this](bool on) {
        m_prefs.MultiStationRoundSelfPos = on;
        // The inherited-text option only matters for a round symbol, so it is shown only while
        // that switch is on.
        cbMultiStationTextInheritSelfPos->setVisible(on);
        changed();
    });
    connect(cbMultiStationTextInheritSelfPos, &QCheckBox::clicked, this, [this](bool on) {
        m_prefs.MultiStationTextInheritSelfPos = on;
        changed();
    });
    connect(cbMultiStationRoundParallel, &QCheckBox::clicked, this, [this](bool on) {
        m_prefs.MultiStationRoundParallel = on;
        changed();
    });
    addSpanning(grid, cbMultiStationRoundSelfPos);
    // The indent of 20 pixels sets the dependent switch under the one that governs it.
    addSpanning(grid, cbMultiStationTextInheritSelfPos, 20);
    addSpanning(grid, cbMultiStationRoundParallel);

    cbMultiStationPosition = named(new QComboBox, "cbMultiStationPosition");
    // showMultiStation clamps the stored position to the indexes 0 to 11 of this list.
    cbMultiStationPosition->addItems(StationTextRules::multiPositionTexts());
    addRow(grid, named(new QLabel(tr("Position:")), "lMultiStationPosition"), cbMultiStationPosition);
    connect(cbMultiStationPosition, &QComboBox::activated, this, &TfmEditLineNetworkPlans::multiPositionChosen);
    cbMultiStationAlign = named(new QComboBox, "cbMultiStationAlign");
    cbMultiStationAlign->addItems(StationTextRules::alignmentTexts());
    addRow(grid, named(new QLabel(tr("Alignment:")), "lMultiStationAlign"), cbMultiStationAlign);
    connect(cbMultiStationAlign, &QComboBox::activated, this, &TfmEditLineNetworkPlans::multiAlignChosen);
    cbMultiStationDirection = named(new QComboBox, "cbMultiStationDirection");
    cbMultiStationDirection->setMinimumWidth(130);
    addRow(grid, named(new QLabel(tr("Text direction:")), "lMultiStationDirection"), cbMultiStationDirection);
    connect(cbMultiStationDirection, &QComboBox::activated, this, &TfmEditLineNetworkPlans::multiDirectionChosen);
    // Transfer station offsets are stored directly in m_prefs; they do not depend on the line
    // class.
    eMultiStationDistanceH = numberField(
        "eMultiStationDistanceH", true, [this] { return m_prefs.MultiStationOffsetX; },
        [this](int v) { m_prefs.MultiStationOffsetX = v; });
    eMultiStationDistanceV = numberField(
        "eMultiStationDistanceV", true, [this] { return m_prefs.MultiStationOffsetY; },
        [this](int v) { m_prefs.MultiStationOffsetY = v; });
    addRow(grid, named(new QLabel(tr("Horizontal offset:")), "lMultiStationDistanceH"), eMultiStationDistanceH);
    addRow(grid, named(new QLabel(tr("Vertical offset:")), "lMultiStationDistanceV"), eMultiStationDistanceV);
    finishGrid(grid);
    return tab;
}

// --- browse state ---------------------------------------------------------------------------

void TfmEditLineNetworkPlans::showEvent(QShowEvent *event)
{
    // Every showing starts in the browsing state and rereads the map names, so the list reflects
    // maps created or deleted elsewhere.
    EditStateDialog::showEvent(event);
    closeSettings(false);
    fillSorted(lbMaps, lineMapNames(m_dm));
    updateSelectionButtons();
}

void TfmEditLineNetworkPlans::hideEvent(QHideEvent *event)
{
    // The undo of an automatic name arrangement is dropped while the window is hidden. The list is
    // emptied here because showEvent fills it again.
    m_arrangeNames->forget();
    lbMaps->clear();
    EditStateDialog::hideEvent(event);
}

void TfmEditLineNetworkPlans::updateSelectionButtons()
{
    // Enabling depends only on whether a map is selected; the New button is not affected.
    const bool selected = selectedItem(lbMaps) != nullptr;
    for (QPushButton *b :
         {btLineMapEdit, btLineMapDelete, bbLineMapWork, btLineMapPrint, btLineMapArrange, btLineMapAddLines})
        b->setEnabled(selected);
    // The arrange actions update their own buttons for the current target.
    m_arrangeNames->update();
}

void TfmEditLineNetworkPlans::openSettings()
{
    lbMaps->setEnabled(false);
    // While settings are open, no other action on the list can start, and the window cannot be
    // closed with its button.
    for (QWidget *w : std::initializer_list<QWidget *>{
             btNewLineMap, btLineMapEdit, btLineMapDelete, bbLineMapWork, btLineMapPrint, btLineMapArrange,
             btLineMapAddLines, m_arrangeNames->arrangeButton(), m_arrangeNames->undoButton(), btClose})
        w->hide();
    // The settings are something else changing: what was arranged stays as it is.
    m_arrangeNames->forget();
    // The list makes room for the settings, so that the window fits a small screen.
    lbMaps->setMaximumWidth(180);
    gbLineMapEdit->show();
    // Every opening starts on horizontal lines.
    m_cls = WE;
    m_editMode = false;
    // Save stays hidden until changed() reports a real edit. btNewLineMapClick shows it at once.
    btSave->hide();
    // setEditing(true) must come before showAllValues. changed() and the color frames act only
    // while isEditing() is true, and m_showing keeps the refill itself from counting.
    setEditing(true);
    showAllValues();
    pcLineMapPrefs->setCurrentIndex(0);
    eMapName->setFocus();
}

void TfmEditLineNetworkPlans::closeSettings(bool afterSave)
{
    // The list item pointer is dropped, so a later save cannot reuse it.
    m_editing = nullptr;
    gbLineMapEdit->hide();
    // Lifts the width limit set by openSettings.
    lbMaps->setMaximumWidth(QWIDGETSIZE_MAX);
    btSave->hide();
    lbMaps->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{
             btNewLineMap, btLineMapEdit, btLineMapDelete, bbLineMapWork, btLineMapPrint, btLineMapArrange,
             btLineMapAddLines, m_arrangeNames->arrangeButton(), m_arrangeNames->undoButton(), btClose})
        w->show();
    m_editMode = false;
    setEditing(false);
    updateSelectionButtons();
    // Only a successful save reports the line maps step as saved.
    if (afterSave)
        noteSaved(StepLineMaps);
}

void TfmEditLineNetworkPlans::btNewLineMapClick()
{
    if (isEditing())
        return;
    // With no current item, m_editing stays null, so btSaveClick stores the settings as a new map
    // (an empty old name).
    lbMaps->clearSelection();
    lbMaps->setCurrentItem(nullptr);
    m_editing = nullptr;
    // newLineMapSettings fills m_prefs with the starting values; its result is shown through the
    // prompts.
    m_prompts.show(newLineMapSettings(m_dm, m_prefs));
    openSettings();
    // A new map is something to save even when the template's values are kept.
    m_editMode = true;
    btSave->show();
    // The name is selected so that typing replaces the suggested name.
    eMapName->selectAll();
}

void TfmEditLineNetworkPlans::btLineMapEditClick()
{
    QListWidgetItem *item = selectedItem(lbMaps);
    if (!item || isEditing())
        return;
    // m_editing remembers the item so that the save knows the old name and can replace the entry
    // after a rename.
    m_editing = item;
    // The chosen map's stored settings are read into m_prefs by name, and the outcome is shown.
    m_prompts.show(lineMapSettings(m_dm, item->text(), m_prefs));
    openSettings();
    eMapName->selectAll();
}

void TfmEditLineNetworkPlans::cancelEdit()
{
    closeSettings(false);
}

void TfmEditLineNetworkPlans::btSaveClick()
{
    // m_inEntry is true while sizeLeft or rasterLeft is showing a message; no save starts until
    // that message is closed.
    if (!isEditing() || m_inEntry)
        return;
    // Hidden frames (colors replaced by defaults) are skipped. A visible frame that refuses its
    // typed text stops the save, and the settings stay open.
    for (TFrameColorChoice2 *frame : {cobBackgroundColor, cobLineColor, cobLineTextColor, cobLineTextBackgroundColor})
        if (!frame->isHidden() && !frame->commitEdit())
            return;
    // The frames report a committed value on the next turn of the event loop; take them now.
    const auto take = [](TFrameColorChoice2 *f, TColor &c) {
        if (f->hasColor())
            c = f->colorValue();
    };
    // The background color is always taken. The other three are taken only while their use-default
    // switch is off, matching the frames that are visible.
    take(cobBackgroundColor, m_prefs.BackgroundColor);
    if (!m_prefs.LineDefaultColor)
        take(cobLineColor, m_prefs.LineColor);
    if (!m_prefs.LineTextDefaultColor)
        take(cobLineTextColor, m_prefs.LineTextColor);
    if (!m_prefs.LineTextDefaultBackgroundColor)
        take(cobLineTextBackgroundColor, m_prefs.LineTextBackgroundColor);

    // A name that is empty after trimming makes a beep and returns to the name field; nothing is
    // stored.
    const QString name = trimName(eMapName->text());
    if (name.isEmpty()) {
        m_prompts.beep();
        eMapName->setFocus();
        return;
    }
    m_prefs.Name = name;
    // An empty old name tells saveLineMapSettings that this is a new map.
    const QString oldName = m_editing ? m_editing->text() : QString();
    const ResultOf<LineMapSaved> saved = saveLineMapSettings(m_dm, oldName, m_prefs);
    if (saved.value.lineMapId < 0) {
        // Nothing was stored: the settings stay open.
        m_prompts.show(saved);
        return;
    }
    // After a rename or a first save, the old entry is replaced by a sorted one with the new name.
    // m_editing then points at it, so a repeated save after failed settings uses the new name as
    // the old one. For a new map, m_editing is null and deleting it does nothing.
    if (name != oldName) {
        delete m_editing;
        m_editing = insertSorted(lbMaps, name);
        lbMaps->setCurrentItem(m_editing);
    }
    if (!saved.value.settingsSaved) {
        // The map is stored, its settings are not: they stay open, to be saved again.
        m_prompts.show(saved);
        return;
    }
    // The settings close before the result is shown, so the list is back in browsing state behind
    // the message.
    closeSettings(true);
    m_prompts.show(saved);
    // After the settings of an existing map, its editor opens and writes the map image when it closes.
    if (!oldName.isEmpty() && saved.value.settingsSaved)
        openLineMapEditor(saved.value.lineMapId, true);
}

void TfmEditLineNetworkPlans::btLineMapDeleteClick()
{
    QListWidgetItem *item = selectedItem(lbMaps);
    if (!item || isEditing())
        return;
    const QString name = item->text();
    // Nothing is deleted unless the user confirms the destructive prompt.
    if (!m_prompts.confirm(tr("Do you really want to delete the line map %1?").arg(name), QString(), Risk::Destructive))
        return;
    // The entry leaves the list before the deletion. The arrange undo is dropped because it may
    // refer to this map.
    delete item;
    m_arrangeNames->forget();
    const Result deleted = deleteLineMapNamed(m_dm, name);
    // A map the cascade could not remove stays in the list, so that it can be deleted again.
    if (!deleted && m_dm.LineMapIDByName(name) >= 0)
        lbMaps->setCurrentItem(insertSorted(lbMaps, name));
    m_prompts.show(deleted);
    // After the deletion, no item may be selected, so the buttons are updated.
    updateSelectionButtons();
}

void TfmEditLineNetworkPlans::bbLineMapWorkClick()
{
    QListWidgetItem *item = selectedItem(lbMaps);
    if (!item || isEditing())
        return;
    // Without lines in the project there is nothing to draw, and the result explains why.
    if (const Result possible = linesExistForMaps(m_dm); !possible) {
        m_prompts.show(possible);
        return;
    }
    // The editor changes names as well.
    m_arrangeNames->forget();
    // The editor opens without writing the map image when it closes; only the save path asks for
    // that.
    openLineMapEditor(m_dm.LineMapIDByName(item->text()), false);
}

void TfmEditLineNetworkPlans::btLineMapPrintClick()
{
    QListWidgetItem *item = selectedItem(lbMaps);
    if (!item || isEditing())
        return;
    if (const Result possible = linesExistForMaps(m_dm); !possible) {
        m_prompts.show(possible);
        return;
    }
    // The output window finds the map by its name.
    openMapOutput(item->text());
}

void TfmEditLineNetworkPlans::btLineMapArrangeClick()
{
    QListWidgetItem *item = selectedItem(lbMaps);
    if (!item || isEditing())
        return;
    if (const Result possible = linesExistForMaps(m_dm); !possible) {
        m_prompts.show(possible);
        return;
    }
    // The layout asks now and then whether to go on: the progress shows after a moment and
    // can stop it.
    QProgressDialog progress(tr("Arranging the map %1 automatically…").arg(item->text()), tr("Cancel"), 0, 0, this);
    progress.setObjectName(QStringLiteral("dlgArrangeProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    ArrangeOptions options;
    // Each poll sets the value so that the dialog can appear once the minimum duration has passed.
    // It also processes events so that a Cancel click is seen, and it reports whether Cancel was
    // pressed.
    options.cancelled = [&progress]() {
        progress.setValue(0);
        QCoreApplication::processEvents();
        return progress.wasCanceled();
    };
    const ArrangedMap arranged = arrangeLineMap(m_dm, m_dm.LineMapIDByName(item->text()), options);
    // reset() hides the dialog before the result is shown.
    progress.reset();
    // The arrangement creates a new map beside the old one. When that succeeds, the new map is
    // inserted into the list and selected.
    if (arranged.lineMapId >= 0)
        lbMaps->setCurrentItem(insertSorted(lbMaps, arranged.name));
    m_prompts.show(arranged.result);
}

void TfmEditLineNetworkPlans::btLineMapAddLinesClick()
{
    QListWidgetItem *item = selectedItem(lbMaps);
    if (!item || isEditing())
        return;
    const int mapId = m_dm.LineMapIDByName(item->text());
    // The result lists the project's lines that the map does not show; an empty list means there
    // is nothing to add.
    const QList<int> missing = route::linesMissingFrom(m_dm, mapId);
    if (missing.isEmpty()) {
        m_prompts.information(tr("The map %1 shows every line of the project.").arg(item->text()));
        return;
    }
    // Which of them: all, to begin with.
    QStringList names;
    // names[i] is the name of missing[i]; the choice below relies on this matching order.
    for (const int line : missing)
        names.append(m_dm.LineNameByID(line));
    const std::optional<QList<bool>> chosen =
        m_prompts.chooseItems(tr("Add lines automatically"),
                              tr("Lines the map %1 does not show, those sharing the most stations with it "
                                 "first:")
                                  .arg(item->text()),
                              names, QList<bool>(names.size(), true));
    // An empty optional means the user cancelled the choice.
    if (!chosen)
        return;
    QList<int> lines;
    // The loop stops at the shorter list. For example, missing {7, 9, 12} with the choice {true,
    // false, true} gives the lines {7, 12}.
    for (int i = 0; i < missing.size() && i < chosen->size(); ++i)
        if (chosen->at(i))
            lines.append(missing[i]);
    if (lines.isEmpty())
        return;
    // The range is the number of chosen lines, so the bar advances by one per line drawn.
    QProgressDialog progress(tr("Drawing lines into the map %1…").arg(item->text()), tr("Cancel"), 0, int(lines.size()),
                             this);
    progress.setObjectName(QStringLiteral("dlgAddLinesProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    const ResultOf<route::LinesAdded> added =
        route::addLinesAutomatically(m_dm, mapId, lines, {}, [&progress](int done, int) {
            progress.setValue(done);
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
    progress.reset();
    m_prompts.show(added);
    // Besides the summary, the result's list of messages is shown on its own.
    m_prompts.showList(added.value.list);
    // The saved step is noted only when at least one line was actually drawn in.
    if (added.value.added > 0)
        noteSaved(StepLineMaps);
}

void TfmEditLineNetworkPlans::openLineMapEditor(int lineMapId, bool writeImageOnClose)
{
    // The editor lives on the stack and is modal. execForMap loads the map first and shows a
    // message instead of the window when the map cannot be read.
    TfmEditLineMapLines editor(m_dm, m_prompts, this);
    editor.execForMap(lineMapId, writeImageOnClose);
}

void TfmEditLineNetworkPlans::openMapOutput(const QString &mapName)
{
    TfmPrintLineMap output(m_dm, m_prompts, this);
    output.execForMap(mapName);
}

// --- showing values -------------------------------------------------------------------------

void TfmEditLineNetworkPlans::showFont(QLineEdit *field, const TFontPrefs &font)
{
    // Only the face, bold and italic are shown. The size is fixed at 8 points so the field keeps
    // its height whatever font is picked.
    QFont shown(font.name);
    shown.setPointSize(8);
    shown.setBold(font.bold);
    shown.setItalic(font.italic);
    field->setFont(shown);
    field->setText(font.name);
    // With the cursor at position 0, a long font name shows its beginning.
    field->setCursorPosition(0);
}

void TfmEditLineNetworkPlans::showColorVisibility()
{
    // Each label and color frame is hidden while its use-default switch is on. btSaveClick skips
    // hidden frames when committing colors.
    lLineColor->setVisible(!m_prefs.LineDefaultColor);
    cobLineColor->setVisible(!m_prefs.LineDefaultColor);
    lLineTextColor->setVisible(!m_prefs.LineTextDefaultColor);
    cobLineTextColor->setVisible(!m_prefs.LineTextDefaultColor);
    lLineTextBackgroundColor->setVisible(!m_prefs.LineTextDefaultBackgroundColor);
    cobLineTextBackgroundColor->setVisible(!m_prefs.LineTextDefaultBackgroundColor);
}

void TfmEditLineNetworkPlans::showAllValues()
{
    // m_showing stays set until every control is filled, so the frames' change signals and the
    // setter calls count as no edit. The preview is redrawn once at the end.
    m_showing = true;
    const TLineMapPrefs &p = m_prefs;
    eMapName->setText(p.Name);
    eMapWidth->setNumber(p.Width);
    eMapHeight->setNumber(p.Height);
    eLineRasterWidth->setNumber(p.LineRasterWidth);
    const auto setColor = [](TFrameColorChoice2 *f, TColor c) {
        f->SetRGBColor(colorRed(c), colorGreen(c), colorBlue(c));
        // Every frame is shown here. showColorVisibility below hides again the ones replaced by
        // defaults.
        f->show();
    };
    setColor(cobBackgroundColor, p.BackgroundColor);
    cbBackgroundImageOn->setChecked(p.BackgroundImageOn);
    eBackgroundImage->setText(p.BackgroundImage);
    showBackgroundImage();

    cbLineDefaultColor->setChecked(p.LineDefaultColor);
    setColor(cobLineColor, p.LineColor);
    eLineWidth->setNumber(p.LineDrawWidth);
    cbLineTextStart->setChecked(p.LineTextPosStart);
    cbLineTextEnd->setChecked(p.LineTextPosEnd);
    cbLineTextOther->setChecked(p.LineTextPosOther);
    showFont(eLineTextFont, p.LineTextFont);
    cbLineTextDefaultColor->setChecked(p.LineTextDefaultColor);
    setColor(cobLineTextColor, p.LineTextColor);
    cbLineTextDefaultBackgroundColor->setChecked(p.LineTextDefaultBackgroundColor);
    setColor(cobLineTextBackgroundColor, p.LineTextBackgroundColor);
    eLineTextDistance->setNumber(p.LineTextDistance);
    showColorVisibility();

    showFont(eStationFont, p.StationFont);
    showStationClass();

    showFont(eMultiStationFont, p.MultiStationFont);
    cbMultiStationRoundSelfPos->setChecked(p.MultiStationRoundSelfPos);
    cbMultiStationTextInheritSelfPos->setChecked(p.MultiStationTextInheritSelfPos);
    // The dependent switch is visible only while round symbols on the same position are on, as in
    // its click handler.
    cbMultiStationTextInheritSelfPos->setVisible(p.MultiStationRoundSelfPos);
    cbMultiStationRoundParallel->setChecked(p.MultiStationRoundParallel);
    cbMultiStationAutoPos->setChecked(p.MultiStationAutoPos);
    showMultiStation();
    m_showing = false;
    redrawPreview();
}

void TfmEditLineNetworkPlans::showStationClass()
{
    // `d` holds the settings of the class shown at the moment. Every control below reads from it.
    const TStationDirectionPrefs &d = m_prefs.aStationDirectionPrefs[m_cls];
    bbLineWE->setChecked(m_cls == WE);
    bbLineNS->setChecked(m_cls == NS);
    bbLineNWSE->setChecked(m_cls == NWSE);
    bbLineSWNE->setChecked(m_cls == SWNE);
    const QStringList positions = StationTextRules::positionTexts(m_cls);
    // positionTexts must give at least two captions, one for each radio button.
    rbStationPosition0->setText(positions.at(0));
    rbStationPosition1->setText(positions.at(1));
    (d.Position == ABOVE ? rbStationPosition0 : rbStationPosition1)->setChecked(true);
    lStationTextDistanceH->setText(StationTextRules::offsetXCaption(m_cls));
    lStationTextDistanceV->setText(StationTextRules::offsetYCaption(m_cls));
    eStationTextDistanceH->setNumber(StationTextRules::shownOffsetX(m_cls, d));
    eStationTextDistanceV->setNumber(StationTextRules::shownOffsetY(m_cls, d));
    const bool alignShown = StationTextRules::alignmentShown(m_cls);
    lStationAlign->setVisible(alignShown);
    cbStationAlign->setVisible(alignShown);
    // Out-of-range values are clamped to the three alignments. For example, a stored 5 shows as
    // index 2 and -1 as index 0.
    cbStationAlign->setCurrentIndex(std::clamp(int(d.TextDirection), 0, 2));
    const bool directionShown = StationTextRules::directionShown(m_cls, d.TextDirection);
    lStationDirection->setVisible(directionShown);
    cbStationDirection->setVisible(directionShown);
    // The direction choices depend on the class, the position and the alignment, so they are
    // rebuilt each time one of those changes.
    fillChoices(cbStationDirection, StationTextRules::directionChoices(m_cls, d.Position, d.TextDirection), d.Rotation);
}

void TfmEditLineNetworkPlans::showMultiStation()
{
    const TLineMapPrefs &p = m_prefs;
    // There are twelve positions. A stored value outside 0 to 11 is shown as the nearest end, and
    // that clamped value also decides the alignment and direction choices.
    const int position = std::clamp(int(p.MultiStationPosition), 0, 11);
    cbMultiStationPosition->setCurrentIndex(position);
    cbMultiStationAlign->setCurrentIndex(std::clamp(int(p.MultiStationAlign), 0, 2));
    // Some positions fix the alignment; for those, the box shows the alignment but cannot be
    // changed.
    cbMultiStationAlign->setEnabled(!StationTextRules::forcedMultiAlignment(position));
    fillChoices(cbMultiStationDirection, StationTextRules::multiDirectionChoices(position, p.MultiStationAlign),
                p.MultiStationRotation);
    eMultiStationDistanceH->setNumber(p.MultiStationOffsetX);
    eMultiStationDistanceV->setNumber(p.MultiStationOffsetY);
}

void TfmEditLineNetworkPlans::showBackgroundImage()
{
    const bool on = m_prefs.BackgroundImageOn;
    eBackgroundImage->setEnabled(on);
    sbBackgroundImage->setEnabled(on);
    lBackgroundImage->setEnabled(on);
    QPixmap shown;
    // An image is loaded only while the switch is on and the path passes the image-file check. The
    // file is read again on every call.
    if (on && !m_prefs.BackgroundImage.isEmpty() && isBackgroundImageFile(m_prefs.BackgroundImage)) {
        QImageReader reader(m_prefs.BackgroundImage);
        const QImage image = reader.read();
        // An unreadable file leaves the empty pixmap, which clears any earlier preview.
        if (!image.isNull())
            shown = QPixmap::fromImage(
                image.scaled(iBackgroundImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    iBackgroundImage->setPixmap(shown);
    iBackgroundImage->setVisible(on);
}

void TfmEditLineNetworkPlans::changed()
{
    // Refilling the controls and changes outside editing are not edits.
    if (m_showing || !isEditing())
        return;
    // Once any edit has happened, Save stays visible until the settings close.
    m_editMode = true;
    btSave->show();
    redrawPreview();
}

void TfmEditLineNetworkPlans::redrawPreview()
{
    // The preview shows station names for the class chosen at the moment, drawn at the preview's
    // width.
    pbPreview->setPicture(drawStationNamePreview(m_prefs, m_cls, pbPreview->width()));
}

// --- entries ---------------------------------------------------------------------------------

void TfmEditLineNetworkPlans::sizeLeft(NumberEdit *field, int &value)
{
    // m_inEntry keeps this from running again while its own message box takes the focus away from
    // the field.
    if (m_inEntry || m_showing || !isEditing())
        return;
    const auto typed = field->number();
    if (!typed)
        return; // the emptied field has its value back already
    if (*typed == value)
        return;
    // `value` refers to either Width or Height, so the address tells which side is being checked
    // and which side it is multiplied with.
    const int other = &value == &m_prefs.Width ? m_prefs.Height : m_prefs.Width;
    // The product is computed in qint64 so that two large sides cannot overflow int before the
    // comparison.
    if (*typed > kMaxMapSide || qint64(*typed) * other > kMaxMapPixels) {
        m_inEntry = true;
        // The message names the side limit when one side is too long, and otherwise the limit on
        // the total pixel count.
        const qint64 most = *typed > kMaxMapSide ? kMaxMapSide : kMaxMapPixels;
        m_prompts.information(tr("Maximum allowed is %1 Pixel").arg(QString::number(most)));
        m_inEntry = false;
        // The refused number is replaced by the stored value, and nothing is marked as changed.
        field->setNumber(value);
        return;
    }
    if (*typed < 1) {
        // A map needs at least one pixel each way.
        m_prompts.beep();
        field->setNumber(value);
        return;
    }
    value = *typed;
    changed();
}

void TfmEditLineNetworkPlans::rasterLeft()
{
    if (m_inEntry || m_showing || !isEditing())
        return;
    const auto typed = eLineRasterWidth->number();
    // A number equal to the stored width is not a change.
    if (!typed || *typed == m_prefs.LineRasterWidth)
        return; // an emptied field has its value back already
    if (*typed < 1) {
        // A grid of no width would leave the editor stepping one pixel at a time.
        m_inEntry = true;
        m_prompts.information(tr("Minimum allowed is %1 Pixel").arg(1));
        m_inEntry = false;
        eLineRasterWidth->setNumber(m_prefs.LineRasterWidth);
        return;
    }
    m_prefs.LineRasterWidth = *typed;
    changed();
}

void TfmEditLineNetworkPlans::chooseClass(TAlignment cls)
{
    // Switching the class does not change m_prefs, so changed() is not called and Save does not
    // appear. Only the preview follows the new class.
    m_cls = cls;
    m_showing = true;
    showStationClass();
    m_showing = false;
    redrawPreview();
}

void TfmEditLineNetworkPlans::stationPositionClicked(int position)
{
    TStationDirectionPrefs &d = m_prefs.aStationDirectionPrefs[m_cls];
    // Clicking the position that is already set does nothing.
    if (d.Position == position)
        return;
    // changePosition updates the class's settings for the new position. The controls are refilled
    // under m_showing, and changed() then reports the single real edit.
    StationTextRules::changePosition(m_cls, d, position);
    m_showing = true;
    showStationClass();
    m_showing = false;
    changed();
}

void TfmEditLineNetworkPlans::stationAlignChosen(int index)
{
    TStationDirectionPrefs &d = m_prefs.aStationDirectionPrefs[m_cls];
    // Index -1 means no item, and the current alignment is no change. The alignment lives in the
    // TextDirection field.
    if (index < 0 || d.TextDirection == index)
        return;
    // The new alignment can change which direction choices exist, so the class is shown again.
    StationTextRules::changeAlignment(m_cls, d, index);
    m_showing = true;
    showStationClass();
    m_showing = false;
    changed();
}

void TfmEditLineNetworkPlans::stationDirectionChosen(int index)
{
    if (index < 0)
        return;
    TStationDirectionPrefs &d = m_prefs.aStationDirectionPrefs[m_cls];
    // The rotation comes from the item data set by fillChoices, not from the index.
    const int rotation = cbStationDirection->itemData(index).toInt();
    if (d.Rotation == rotation)
        return;
    d.Rotation = rotation;
    changed();
}

void TfmEditLineNetworkPlans::multiPositionChosen(int index)
{
    // The index of the position list is the stored position value itself.
    if (index < 0 || index == m_prefs.MultiStationPosition)
        return;
    // changeMultiPosition may change more than the position, so every transfer station control is
    // refilled afterwards.
    StationTextRules::changeMultiPosition(m_prefs, index);
    m_showing = true;
    showMultiStation();
    m_showing = false;
    changed();
}

void TfmEditLineNetworkPlans::multiAlignChosen(int index)
{
    if (index < 0 || index == m_prefs.MultiStationAlign)
        return;
    // The direction choices depend on the alignment, so showMultiStation rebuilds them.
    StationTextRules::changeMultiAlignment(m_prefs, index);
    m_showing = true;
    showMultiStation();
    m_showing = false;
    changed();
}

void TfmEditLineNetworkPlans::multiDirectionChosen(int index)
{
    if (index < 0)
        return;
    // As with stations, the item data holds the rotation to store.
    const int rotation = cbMultiStationDirection->itemData(index).toInt();
    if (rotation == m_prefs.MultiStationRotation)
        return;
    m_prefs.MultiStationRotation = rotation;
    changed();
}

void TfmEditLineNetworkPlans::cbBackgroundImageOnClick()
{
    m_prefs.BackgroundImageOn = cbBackgroundImageOn->isChecked();
    // The file field, its button and the preview follow the switch; the stored path is kept when
    // the switch is off.
    showBackgroundImage();
    changed();
}

void TfmEditLineNetworkPlans::sbBackgroundImageClick()
{
    FileRequest request;
    request.caption = tr("Background image");
    request.filter = backgroundImageFilter();
    // Without a stored image, the dialog starts in the project directory; otherwise it starts at
    // the current image.
    request.startPath = m_prefs.BackgroundImage.isEmpty() ? m_dm.state.projectDirectory : m_prefs.BackgroundImage;
    const QString chosen = m_prompts.openFile(request);
    // An empty result means the dialog was cancelled; the stored path stays.
    if (chosen.isEmpty())
        return;
    setBackgroundImage(chosen.trimmed());
}

void TfmEditLineNetworkPlans::setBackgroundImage(const QString &path)
{
    // A path that fails the image-file check is stored as empty, which also clears the preview.
    m_prefs.BackgroundImage = isBackgroundImageFile(path) ? path : QString();
    eBackgroundImage->setText(m_prefs.BackgroundImage);
    showBackgroundImage();
    changed();
}

void TfmEditLineNetworkPlans::pickFont(QLineEdit *field, TFontPrefs &font)
{
    // Font pickers act only while settings are open.
    if (!isEditing())
        return;
    const auto chosen = m_prompts.chooseFont(font.toQFont());
    if (!chosen)
        return;
    // `picked` starts as a copy of the current font so that fromQFont fills it from the choice. An
    // identical result counts as no change.
    TFontPrefs picked = font;
    picked.fromQFont(*chosen);
    if (picked == font)
        return;
    font = picked;
    // The field shows the new face and style before changed() redraws the preview.
    showFont(field, font);
    changed();
}

} // namespace corvetta
