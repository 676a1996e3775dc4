/*
 * The line map editor dialog. It holds one MapDocument, opened by openForMap(), and shows it on a
 * preview canvas drawn through m_painter. The project's lines are listed beside the map, and four
 * editing pages sit in a stack under it; at most one page is open, in m_current. Pages stay
 * attached to the document and are detached before it is replaced and when the window is
 * destroyed. Canvas mouse events and filtered key presses go to the open page. While the window is
 * shown, it filters the key presses of the whole application. Closing asks what to do with an open
 * page, and a saved page writes the map image.
 */
#include "linemap/ui/editlinemaplines.h"

#include "base/prompts.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/ui/arrangenamesactions.h"
#include "linemap/ui/editor/editorpage.h"
#include "linemap/ui/editor/linetextpage.h"
#include "linemap/ui/editor/pagewidgets.h"
#include "linemap/ui/editor/previewcanvas.h"
#include "linemap/ui/editor/sectionpage.h"
#include "linemap/ui/editor/stationpage.h"
#include "linemap/ui/editor/transferstationpage.h"
#include "storage/tdm1.h"
#include "widgets/busycursor.h"
#include "widgets/showelementboxes.h"
#include "widgets/windowgeometry.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corvetta {

namespace {

// Keys typed into these controls stay theirs.
bool isTextField(const QObject *o)
{
    // Line edits and spin boxes keep their keys in every case; text edits and combo boxes keep
    // them only when they can be edited, so in read-only ones the arrows and Enter reach the page.
    if (qobject_cast<const QLineEdit *>(o) || qobject_cast<const QAbstractSpinBox *>(o))
        return true;
    if (const auto *t = qobject_cast<const QTextEdit *>(o))
        return !t->isReadOnly();
    if (const auto *t = qobject_cast<const QPlainTextEdit *>(o))
        return !t->isReadOnly();
    if (const auto *c = qobject_cast<const QComboBox *>(o))
        return c->isEditable();
    return false;
}

// The view switches are the user's: kept between maps and runs. The editor starts with the
// grid shown, so that drawing on the raster is easy from the first step.
const char *const kViewKey = "LineMapEditor/View";
// The height of the editing pages under the map.
constexpr int kPageHeight = 190;
// These are the switches the editor knows. A stored view is masked to them, and they are all on
// when nothing is stored.
constexpr TShowElements kEditorViewAll = SHOW_RASTER | SHOW_IMAGE | SHOW_LINES | SHOW_STATIONS | SHOW_MULTIPLE_STATIONS;

} // namespace

TfmEditLineMapLines::TfmEditLineMapLines(Tdm1 &dm, Prompts &prompts, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_prompts(prompts)
{
    setObjectName(QStringLiteral("TfmEditLineMapLines"));
    // "[*]" shows a "*" while the open page holds changes that are not saved.
    setWindowTitle(tr("Line map editor") + QStringLiteral("[*]"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    buildControls();
    // The pages are made before any map is open: setPage() attaches each to m_doc, which is still
    // null here, and openForMap() gives them the real document.
    m_sectionPage = new TSectionPage(&prompts);
    setPage(PageKind::Lines, m_sectionPage);
    setPage(PageKind::LineText, new TLineTextPage(&prompts));
    setPage(PageKind::Stations, new TStationPage(&prompts));
    setPage(PageKind::TransferStations, new TMultiStationPage(&prompts));
    // Starts in the state with no page open: the short hint area, the page buttons and the arrange
    // buttons shown.
    showPanelFor(false);
    resize(1180, 860);
    rememberWindowGeometry(this, QStringLiteral("TfmEditLineMapLines"));
}

TfmEditLineMapLines::~TfmEditLineMapLines()
{
    // The pages hold editors on the document: let them go first.
    for (EditorPage *p : m_pages)
        if (p)
            p->attach(nullptr);
    // If the window is destroyed while it is still shown, the application-wide filter is taken off
    // here.
    if (m_filtering)
        qApp->removeEventFilter(this);
}

void TfmEditLineMapLines::buildControls()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 0);

    auto *top = new QHBoxLayout;
    ScrollBox1 = new PreviewScrollArea;
    top->addWidget(ScrollBox1, 1);

    pSelectLine = named(new QWidget, "pSelectLine");
    pSelectLine->setFixedWidth(210);
    auto *side = new QVBoxLayout(pSelectLine);
    side->setContentsMargins(4, 0, 0, 0);
    lLineName = named(new QLabel, "lLineName");
    lLineName->setWordWrap(true);
    shapeLineColor = named(new QFrame, "shapeLineColor");
    shapeLineColor->setFixedHeight(10);
    shapeLineColor->setFrameShape(QFrame::Box);
    shapeLineColor->setAutoFillBackground(true);
    lbLines = named(new QListWidget, "lbLines");
    lbLines->setAccessibleName(tr("Lines of the project"));
    lLineName->setBuddy(lbLines);
    side->addWidget(lLineName);
    side->addWidget(shapeLineColor);
    side->addWidget(lbLines, 1);

    gbShow = named(new QGroupBox(tr("View")), "gbShow");
    m_showBoxes = ShowElementBoxes(gbShow);
    m_showBoxes.setFlags(rememberedView());
    // clicked, not toggled, reacts only to the user, so setFlags() above stores nothing in the
    // settings.
    for (QCheckBox *b : m_showBoxes.boxes())
        connect(b, &QCheckBox::clicked, this, &TfmEditLineMapLines::viewSwitchClicked);
    side->addWidget(gbShow);

    bbEditLine = named(new QPushButton, "bbEditLine");
    bbEditLineText = named(new QPushButton, "bbEditLineText");
    bbEditStations = named(new QPushButton, "bbEditStations");
    bbEditMultiStations = named(new QPushButton, "bbEditMultiStations");
    setCaptionAndKeys(bbEditLine, tr("&Edit line"), tr("Draw the sections of the line"), tr("Enter in the line list"));
    setCaptionAndKeys(bbEditLineText, tr("Edit line &text"), tr("Where and in which colours the line's name is shown"));
    setCaptionAndKeys(bbEditStations, tr("Edit &stations"),
                      tr("Place the stations of the line and set where their names stand"));
    setCaptionAndKeys(bbEditMultiStations, tr("T&ransfer stations"),
                      tr("Set where the names of the map's transfer stations stand"));
    // The order must match PageKind: index i is cast to a PageKind in openPage() and indexes
    // m_pages in updatePageButtons().
    m_pageButtons = {bbEditLine, bbEditLineText, bbEditStations, bbEditMultiStations};
    for (size_t i = 0; i < m_pageButtons.size(); ++i) {
        QPushButton *b = m_pageButtons[i];
        b->setAutoDefault(false);
        b->setEnabled(false);
        side->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { openPage(PageKind(i)); });
    }
    // The names of the whole map, while no page is open.
    m_arrangeNames = new ArrangeNamesActions(m_dm, m_prompts, "bbArrangeNames", "bbUndoArrangeNames", pSelectLine);
    // No target while no map is open or while a page is open, so both arrange buttons are disabled
    // then.
    m_arrangeNames->setTarget([this] {
        if (!m_doc || isEditing())
            return ArrangeNamesActions::Target();
        return ArrangeNamesActions::Target{m_doc->lineMapId(), &m_doc->prefs(), &m_doc->rows()};
    });
    // Written rows change the map's names, so the scene is rebuilt from the rows before the view
    // is refreshed.
    connect(m_arrangeNames, &ArrangeNamesActions::changed, this, [this] {
        rebuildScene();
        refreshView();
    });
    m_arrangeNames->showStation = [this](int stationId) { showStation(stationId); };
    setCaptionAndKeys(m_arrangeNames->arrangeButton(), tr("Arrange &names"),
                      tr("Place the station names and line labels of the map so that none touches another name, "
                         "a line or a station"));
    setCaptionAndKeys(m_arrangeNames->undoButton(), tr("Undo arrange na&mes"),
                      tr("Put back the names as they were before they were arranged"));
    side->addSpacing(8);
    side->addWidget(m_arrangeNames->arrangeButton());
    side->addWidget(m_arrangeNames->undoButton());
    top->addWidget(pSelectLine);
    root->addLayout(top, 1);

    pcPrefs = named(new QStackedWidget, "pcPrefs");
    tsEmptyPrefs = named(new QWidget, "tsEmptyPrefs");
    auto *empty = new QHBoxLayout(tsEmptyPrefs);
    btClose = named(new QPushButton, "btClose");
    setCaptionAndKeys(btClose, tr("Close &window"), tr("Close the line map editor"), tr("Escape"));
    btClose->setAutoDefault(false);
    // Without a page open, the room under the map says how to begin.
    auto *hint = named(new QLabel(tr("Choose a line in the list on the right, then draw its sections with "
                                     "\"Edit line\", place its stations with \"Edit stations\", and set where "
                                     "its name stands with \"Edit line text\". \"Transfer stations\" sets the "
                                     "names where lines meet.")),
                       "lEmptyPageHint");
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    empty->addWidget(hint, 1);
    empty->addSpacing(24);
    empty->addWidget(btClose, 0, Qt::AlignTop);
    pcPrefs->addWidget(tsEmptyPrefs);
    static const char *const placeholderNames[] = {"tsLinePrefs", "tsLineTextPrefs", "tsStationPrefs",
                                                   "tsMultiStationPrefs"};
    // Each placeholder stands in the stack for its page until setPage() removes it and adds the
    // page.
    for (size_t i = 0; i < m_placeholders.size(); ++i) {
        m_placeholders[i] = named(new QWidget, placeholderNames[i]);
        pcPrefs->addWidget(m_placeholders[i]);
    }
    pcPrefs->setCurrentWidget(tsEmptyPrefs);
    // Without a page, the area takes no more room under the map than its two lines of text.
    const QMargins margins = empty->contentsMargins();
    // For example, a 30 px button, a line spacing of 17 and margins of 11 give max(30, 34) + 22 =
    // 56 px.
    m_emptyPageHeight = std::max(btClose->sizeHint().height(), 2 * hint->fontMetrics().lineSpacing()) + margins.top() +
                        margins.bottom();
    // In a window narrower than a page, the page scrolls sideways.
    m_pageArea = named(new QScrollArea, "saPages");
    m_pageArea->setFrameShape(QFrame::NoFrame);
    m_pageArea->setWidgetResizable(true);
    // The height is fixed in showPanelFor(), so only sideways scrolling is wanted.
    m_pageArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pageArea->setWidget(pcPrefs);
    root->addWidget(m_pageArea);

    InfoStatusBar = named(new QStatusBar, "InfoStatusBar");
    m_cursorPanel = named(new QLabel, "lCursorPosition");
    m_zoomPanel = named(new QLabel, "lZoom");
    m_zoomPanel->setToolTip(
        tr("View zoom: Ctrl + wheel, Ctrl+plus and Ctrl+minus; Ctrl+0 shows 100 %, Ctrl+9 fits the whole map"));
    // Fills in the zoom panel before the first zoom change.
    zoomChanged(ScrollBox1->zoomPercent());
    InfoStatusBar->addWidget(m_cursorPanel, 1);
    InfoStatusBar->addPermanentWidget(m_zoomPanel);
    root->addWidget(InfoStatusBar);

    connect(btClose, &QPushButton::clicked, this, &QDialog::close);
    connect(lbLines, &QListWidget::itemSelectionChanged, this, &TfmEditLineMapLines::updatePageButtons);
    // Enter or a double click in the list opens the line page, but only while no page is open.
    connect(lbLines, &QListWidget::itemActivated, this, [this] {
        if (!isEditing())
            openPage(PageKind::Lines);
    });
    PreviewCanvas *canvas = ScrollBox1->canvas();
    // A press is only stored in m_mouseClick; clicks, releases and double clicks go to the open
    // page.
    connect(canvas, &PreviewCanvas::pressed, this, [this](QPoint p) { m_mouseClick = p; });
    connect(canvas, &PreviewCanvas::clicked, this, [this](QPoint p) {
        if (m_current)
            m_current->canvasClicked(p);
    });
    connect(canvas, &PreviewCanvas::released, this, [this](QPoint p, Qt::MouseButton b) {
        if (m_current)
            m_current->canvasReleased(p, b);
    });
    connect(canvas, &PreviewCanvas::doubleClicked, this, [this](QPoint p) {
        if (m_current)
            m_current->canvasDoubleClicked(p);
    });
    connect(ScrollBox1, &PreviewScrollArea::zoomChanged, this, &TfmEditLineMapLines::zoomChanged);
}

void TfmEditLineMapLines::setPage(PageKind kind, EditorPage *page)
{
    const size_t i = size_t(kind);
    if (m_pages[i]) {
        pcPrefs->removeWidget(m_pages[i]);
        m_pages[i]->deleteLater();
    }
    if (m_placeholders[i]) {
        pcPrefs->removeWidget(m_placeholders[i]);
        delete m_placeholders[i];
        m_placeholders[i] = nullptr;
    }
    m_pages[i] = page;
    pcPrefs->addWidget(page);
    // Attached to the current document, which is null before any map is open. pageClosed() ignores
    // a closed signal from any page that is not the open one.
    page->attach(m_doc.get());
    connect(page, &EditorPage::closed, this, &TfmEditLineMapLines::pageClosed);
    updatePageButtons();
}

bool TfmEditLineMapLines::openForMap(int lineMapId)
{
    Prompts *prompts = &m_prompts;
    auto doc = std::make_unique<MapDocument>(m_dm, lineMapId);
    doc->setPrompts(&m_prompts);
    // A map that does not exist is reported even while a page is open; otherwise an open page
    // keeps the current document and the call returns false without a message.
    if (doc->mapName().isEmpty()) {
        prompts->information(tr("The line map %1 does not exist.").arg(lineMapId));
        return false;
    }
    if (isEditing())
        return false;
    // A map whose own files cannot be read is not opened: saving it would overwrite them.
    const Result loaded = doc->load();
    prompts->show(loaded);
    if (!loaded)
        return false;
    const QString sizeProblem = editorMapSizeProblem(doc->mapName(), doc->prefs().Width, doc->prefs().Height);
    if (!sizeProblem.isEmpty()) {
        prompts->information(sizeProblem);
        return false;
    }
    // Detaching before the move matters: assigning m_doc destroys the old document, and the pages
    // must not be left holding it.
    for (EditorPage *p : m_pages)
        if (p)
            p->attach(nullptr);
    m_doc = std::move(doc);
    // Undo rows of the previous map must not be applied to this one.
    m_arrangeNames->forget();
    for (EditorPage *p : m_pages)
        if (p)
            p->attach(m_doc.get());
    connect(m_doc.get(), &MapDocument::changed, this, &TfmEditLineMapLines::refreshView);
    connect(m_doc.get(), &MapDocument::modifiedChanged, this, &QWidget::setWindowModified);
    setWindowModified(m_doc->isModified());

    m_current = nullptr;
    // A fresh painter keeps no scene, overlay, cursor or frame of the previous map.
    m_show = m_showBoxes.flags();
    m_painter = PreviewPainter();
    m_painter.setShow(m_show);
    rebuildScene();
    const TLineMapPrefs &prefs = m_doc->prefs();
    ScrollBox1->canvas()->setPainter(&m_painter, QSize(prefs.Width, prefs.Height));
    // The window opens showing the whole map, as far as the screen allows; a map larger than
    // that is shown fitted into the view.
    ScrollBox1->setZoomPercent(100);
    fitWindowToView(this, ScrollBox1, QSize(prefs.Width, prefs.Height));
    // Activating the layout gives the viewport its real size before fitPercent() is read; if the
    // whole map only fits below 100 %, it is fitted.
    if (layout())
        layout()->activate();
    if (ScrollBox1->fitPercent() < 100)
        ScrollBox1->fit();

    lbLines->clear();
    lbLines->addItems(editorLineNames(m_dm));
    if (lbLines->count() > 0)
        lbLines->setCurrentRow(0);
    pcPrefs->setCurrentWidget(tsEmptyPrefs);
    showPanelFor(false);
    refreshView();

    // A background picture that cannot be read is said once; the map is drawn without it.
    m_painter.frame();
    if (!m_painter.pictureError().isEmpty())
        prompts->information(m_painter.pictureError());
    return true;
}

int TfmEditLineMapLines::execForMap(int lineMapId, bool writeImageOnClose)
{
    if (!openForMap(lineMapId))
        return QDialog::Rejected;
    const int result = exec();
    // The image is written after the window closes, whatever exec() returned, when the caller asks
    // for it.
    if (writeImageOnClose)
        writeMapImage();
    return result;
}

bool TfmEditLineMapLines::isEditing() const
{
    return m_current != nullptr;
}

bool TfmEditLineMapLines::writeMapImage()
{
    if (!m_doc)
        return false;
    BusyCursor busy;
    const Result written = SaveLineMapImage(m_painter.mapImage(), m_dm.state.projectDirectory, m_doc->lineMapId());
    // The busy cursor ends before the result is shown, so the message box gets the normal cursor.
    busy.done();
    m_prompts.show(written);
    return written.ok;
}

void TfmEditLineMapLines::rebuildScene()
{
    if (m_doc)
        m_painter.setScene(MapScene::build(m_dm, m_doc->lineMapId(), m_doc->prefs(), m_doc->rows()));
}

int TfmEditLineMapLines::selectedLineId()
{
    QListWidgetItem *item = lbLines->currentItem();
    // A current item that is not selected counts as no line, and the result is -1. Otherwise the
    // line is looked up by its name in the list.
    if (!item || !item->isSelected())
        return -1;
    return m_dm.LineIDByName(item->text());
}

void TfmEditLineMapLines::openPage(PageKind kind)
{
    EditorPage *page = m_pages[size_t(kind)];
    if (!m_doc || !page || isEditing())
        return;
    const int lineId = selectedLineId();
    // The line pages need a positive line ID; the transfer station page opens even without a
    // selected line.
    if (kind != PageKind::TransferStations && lineId <= 0)
        return;
    // A page that refuses to open leaves the window as it was.
    if (!page->open(lineId))
        return;
    m_current = page;
    pcPrefs->setCurrentWidget(page);
    showPanelFor(true);
    refreshView();
    if (kind != PageKind::TransferStations)
        showLine(lineId);
    // The keys work at once: the focus leaves the line list, which is now disabled.
    page->setFocus();
    // Moves the focus to the first control inside the page, if the focus chain reaches one.
    if (QWidget *first = page->nextInFocusChain(); first && page->isAncestorOf(first))
        first->setFocus();
}

void TfmEditLineMapLines::showLine(int lineId)
{
    // The page's layout settles first: the view it leaves is the one to centre in.
    if (layout())
        layout()->activate();
    // The union of the sections' bounding boxes; a section from (100, 50) to (40, 80) adds the box
    // from x 40 to 100 and y 50 to 80. With no sections drawn, the view centres on the cursor when
    // it is visible; otherwise it is left where it is.
    QRect drawn;
    if (const SceneLine *line = m_painter.scene().line(lineId))
        for (const SceneSection &s : line->sections)
            drawn |= QRect(QPoint(s.StartX, s.StartY), QPoint(s.EndX, s.EndY)).normalized();
    if (drawn.isValid())
        ScrollBox1->centreOn(QRectF(drawn).center());
    else if (m_painter.cursor().visible)
        ScrollBox1->centreOn(m_painter.cursor().pos);
}

void TfmEditLineMapLines::showStation(int stationId)
{
    if (!m_doc)
        return;
    const Table &stations = m_doc->rows().stations;
    // A station without a row in the open map leaves the view where it is.
    const int row = stations.findIf(Table::fieldEquals({{QStringLiteral("StationID"), stationId}}));
    if (row >= 0)
        ScrollBox1->centreOn(
            QPointF(stations.intValue(row, QStringLiteral("XPos")), stations.intValue(row, QStringLiteral("YPos"))));
}

void TfmEditLineMapLines::pageClosed(bool saved)
{
    // A closed signal from a page that is not the open one changes nothing.
    if (sender() != m_current)
        return;
    m_current = nullptr;
    pcPrefs->setCurrentWidget(tsEmptyPrefs);
    showPanelFor(false);
    // The map as it now stands in the tables.
    m_painter.setOverlay(PreviewOverlay());
    rebuildScene();
    refreshView();
    lbLines->setFocus();
    // Only a page that was saved writes the map image; discarding writes nothing.
    if (saved)
        writeMapImage();
}

void TfmEditLineMapLines::showPanelFor(bool editing)
{
    lbLines->setEnabled(!editing);
    // The page height is kPageHeight (190) while editing and m_emptyPageHeight otherwise. Both the
    // stack and the scroll area are fixed to it, so neither takes more room from the map.
    const int pageHeight = editing ? kPageHeight : m_emptyPageHeight;
    pcPrefs->setFixedHeight(pageHeight);
    m_pageArea->setFixedHeight(pageHeight);
    for (QPushButton *b : m_pageButtons)
        b->setVisible(!editing);
    updatePageButtons();
    // A page changes the map in its own way: an arrangement before it is no longer undone.
    if (editing)
        m_arrangeNames->forget();
    m_arrangeNames->arrangeButton()->setVisible(!editing);
    m_arrangeNames->undoButton()->setVisible(!editing);
    // The arrange buttons are refreshed here because their target reports no map while a page is
    // open.
    m_arrangeNames->update();
    shapeLineColor->setVisible(editing);
    // refreshView() fills the caption and the status text again while a page is open.
    if (!editing) {
        lLineName->clear();
        m_cursorPanel->clear();
    }
}

void TfmEditLineMapLines::viewSwitchClicked()
{
    m_show = m_showBoxes.flags();
    m_painter.setShow(m_show);
    ScrollBox1->canvas()->update();
    // Stored as an int; rememberedView() masks it on reading.
    QSettings().setValue(QLatin1String(kViewKey), int(m_show));
}

TShowElements TfmEditLineMapLines::rememberedView()
{
    const QVariant stored = QSettings().value(QLatin1String(kViewKey));
    bool ok = false;
    const int flags = stored.toInt(&ok);
    // A stored value that is not a number gives all switches on, and bits outside kEditorViewAll
    // are dropped.
    return ok ? TShowElements(flags) & kEditorViewAll : kEditorViewAll;
}

void TfmEditLineMapLines::updatePageButtons()
{
    // The line pages need a line to open on; the transfer stations belong to the whole map.
    const bool line = m_doc && !isEditing() && selectedLineId() > 0;
    for (size_t i = 0; i < m_pageButtons.size(); ++i)
        m_pageButtons[i]->setEnabled(m_pages[i] && m_doc && (line || PageKind(i) == PageKind::TransferStations));
}

void TfmEditLineMapLines::refreshView()
{
    if (m_current)
        m_current->refresh();
    PreviewCanvas *canvas = ScrollBox1->canvas();
    if (m_doc)
        m_painter.setTextRows(m_dm, m_doc->rows());
    m_painter.setOverlay(m_current ? m_current->overlay() : PreviewOverlay());
    // The whole canvas is repainted only when the painter's frame is out of date; otherwise only
    // the area the cursor left and entered is updated.
    const bool redraw = !m_painter.frameValid();
    const PreviewCursor cursor = m_current ? m_current->cursor() : PreviewCursor();
    // Worked out before setCursor(), which replaces the painter's cursor with the new one.
    const bool cursorMoved = cursor.visible && (!m_painter.cursor().visible || cursor.pos != m_painter.cursor().pos);
    const QRect moved = m_painter.setCursor(cursor, canvas->cursorScale());
    if (redraw)
        canvas->update();
    else if (!moved.isEmpty())
        canvas->updateMapRect(moved);
    // The view follows the cursor when it steps out of sight.
    if (cursorMoved) {
        const QPoint at = canvas->widgetRectOf(QRect(cursor.pos, QSize(1, 1))).center();
        // Keeps a margin of 40 px around the cursor inside the view.
        ScrollBox1->ensureVisible(at.x(), at.y(), 40, 40);
    }

    if (m_current) {
        lLineName->setText(m_current->lineCaption());
        // The transfer station page has no line of its own.
        shapeLineColor->setVisible(!m_current->lineCaption().isEmpty());
        QPalette pal = shapeLineColor->palette();
        pal.setColor(QPalette::Window, toQColor(m_current->lineColor()));
        shapeLineColor->setPalette(pal);
        m_cursorPanel->setText(m_current->statusText());
    }
}

void TfmEditLineMapLines::zoomChanged(double percent)
{
    // One decimal place only for a fraction: 100 is shown as "100", 66.7 as "66.7", with the
    // locale's decimal sign.
    const QString shown = QLocale().toString(percent, 'f', percent == std::round(percent) ? 0 : 1);
    m_zoomPanel->setText(ScrollBox1->isFitted() ? tr("Fit: %1 %").arg(shown) : tr("%1 %").arg(shown));
    // The cursor keeps its size on screen.
    refreshView();
}

std::optional<QPoint> TfmEditLineMapLines::zoomAnchor() const
{
    // The keys zoom about the cursor while it is in sight, else about the middle of the view.
    const PreviewCursor &c = m_painter.cursor();
    if (!c.visible)
        return std::nullopt;
    PreviewCanvas *canvas = ScrollBox1->canvas();
    // The cursor's centre in canvas pixels is mapped into viewport coordinates; outside the
    // viewport there is no anchor.
    const QPoint at = canvas->mapTo(ScrollBox1->viewport(), canvas->widgetRectOf(QRect(c.pos, QSize(1, 1))).center());
    if (!ScrollBox1->viewport()->rect().contains(at))
        return std::nullopt;
    return at;
}

// --- keys -------------------------------------------------------------------------------------

TDirection TfmEditLineMapLines::directionOfKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    // Any modifier except the keypad flag gives no direction, so keys such as Ctrl+arrow do not
    // step. Directions are degrees clockwise from up: 0 up, 90 right, 315 up-left (Home).
    if (modifiers & ~Qt::KeypadModifier)
        return kNoDirection;
    switch (key) {
    case Qt::Key_Up:
        return 0;
    case Qt::Key_Right:
        return 90;
    case Qt::Key_Down:
        return 180;
    case Qt::Key_Left:
        return 270;
    case Qt::Key_PageUp:
        return 45;
    case Qt::Key_PageDown:
        return 135;
    case Qt::Key_End:
        return 225;
    case Qt::Key_Home:
        return 315;
    default:
        break;
    }
    // The keypad's digits, with Num Lock on.
    if (!keypad)
        return kNoDirection;
    // The digits lie like a compass around 5: 8 up, 9 up-right, 3 down-right, 7 up-left.
    switch (key) {
    case Qt::Key_8:
        return 0;
    case Qt::Key_9:
        return 45;
    case Qt::Key_6:
        return 90;
    case Qt::Key_3:
        return 135;
    case Qt::Key_2:
        return 180;
    case Qt::Key_1:
        return 225;
    case Qt::Key_4:
        return 270;
    case Qt::Key_7:
        return 315;
    default:
        return kNoDirection;
    }
}

bool TfmEditLineMapLines::handleKey(QKeyEvent *key, bool inTextField)
{
    // The keypad flag is dropped, so the keypad's plus and minus zoom like the main keys.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const int k = key->key();
    // The view zoom works everywhere.
    if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        // Equal and Ctrl+Shift are accepted because on many keyboards plus is the shifted Equal
        // key.
        if (k == Qt::Key_Plus || k == Qt::Key_Equal) {
            ScrollBox1->zoomBy(1, zoomAnchor());
            return true;
        }
        if (k == Qt::Key_Minus) {
            ScrollBox1->zoomBy(-1, zoomAnchor());
            return true;
        }
        // Ctrl+0 and Ctrl+9 act only without Shift.
        if (k == Qt::Key_0 && mods == Qt::ControlModifier) {
            ScrollBox1->setZoomPercent(100, zoomAnchor());
            return true;
        }
        if (k == Qt::Key_9 && mods == Qt::ControlModifier) {
            ScrollBox1->fit();
            return true;
        }
    }
    if (!m_current)
        return false;
    // Ctrl+S reaches the page even from a text field. Undo, redo, Enter and the direction keys do
    // not, so text fields keep their own editing keys.
    if (mods == Qt::ControlModifier && k == Qt::Key_S)
        return m_current->saveKey();
    if (inTextField)
        return false;
    if (mods == Qt::ControlModifier && k == Qt::Key_Z)
        return m_current->undoKey();
    if ((mods == (Qt::ControlModifier | Qt::ShiftModifier) && k == Qt::Key_Z) ||
        (mods == Qt::ControlModifier && k == Qt::Key_Y))
        return m_current->redoKey();
    if (mods == Qt::NoModifier && (k == Qt::Key_Return || k == Qt::Key_Enter))
        return m_current->enterKey();
    // Passes the full modifiers, so the keypad digits are recognised.
    const TDirection dir = directionOfKey(k, key->modifiers());
    if (dir != kNoDirection)
        return m_current->directionKey(dir);
    return false;
}

bool TfmEditLineMapLines::eventFilter(QObject *watched, QEvent *event)
{
    // Keys for any control of this window (not those of a message box it shows), taken where
    // they arrive first: the control with the focus. A key that control leaves goes on to its
    // parents without being looked at again, since what it opened may take keys by now.
    if (event->type() == QEvent::KeyPress) {
        // The filter sees every object of the application, so it acts only for this window's focus
        // widget, or the dialog itself when no control has focus. A message box is a window of its
        // own and is passed over.
        auto *w = qobject_cast<QWidget *>(watched);
        QWidget *first = focusWidget() ? focusWidget() : this;
        if (w == first && w->window() == this && handleKey(static_cast<QKeyEvent *>(event), isTextField(w)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfmEditLineMapLines::showEvent(QShowEvent *event)
{
    // The flag keeps a repeated show from installing the filter twice.
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    QDialog::showEvent(event);
    // With no page open, the keys go to the line list at once.
    if (!isEditing())
        lbLines->setFocus();
}

void TfmEditLineMapLines::hideEvent(QHideEvent *event)
{
    // While the window is hidden, other windows' keys are not looked at.
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    QDialog::hideEvent(event);
}

bool TfmEditLineMapLines::closeOpenPage()
{
    if (!isEditing())
        return true;
    const QString caption = m_current->lineCaption();
    const QString question = tr("Save the changes on the open page before the line map editor closes?");
    // Choice 0 saves and 1 discards. "Go back", or any other result, leaves the page open, so the
    // close is refused.
    const int choice = m_prompts.choose(caption.isEmpty() ? question : caption + QLatin1Char('\n') + question,
                                        {tr("Save"), tr("Discard"), tr("Go back")});
    if (choice == 0)
        m_current->saveForClose();
    else if (choice == 1)
        m_current->discardForClose();
    // A save that failed was said by the page; the page stays open with the work on it.
    return !isEditing();
}

void TfmEditLineMapLines::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open with its page.
    if (!closeOpenPage()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfmEditLineMapLines::reject()
{
    // Escape and the close button come through reject(), so they ask about an open page as well.
    if (!closeOpenPage())
        return;
    QDialog::reject();
}

} // namespace corvetta
