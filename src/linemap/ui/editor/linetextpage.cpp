/*
 * Builds and runs the line-text page of the line map editor: three groups of controls for where a
 * line's name shows at its ends, which colours it uses and how far it is shifted at each end, next
 * to undo and save columns from the page base. Each control passes its change to the
 * LineTextEditor, and refresh() then rebuilds every control from the editor's views, so the
 * controls hold no state of their own. m_showing is set while refresh() fills the controls, and
 * every handler returns early while it is set, so filling a control is not taken for a user
 * change. Typed colour and offset text is taken when its field is left, or by commitTyped() before
 * the end is switched and before a save.
 */
#include "linemap/ui/editor/linetextpage.h"

#include "base/prompts.h"
#include "linemap/editor/linetexteditor.h"
#include "linemap/editor/mapdocument.h"
#include "linemap/editor/pagepreview.h"
#include "linemap/ui/editor/pagewidgets.h"
#include "linemap/ui/editor/sectionpage.h"
#include "widgets/busycursor.h"
#include "widgets/colorchoiceframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <tuple>

namespace corvetta {

TLineTextPage::TLineTextPage(Prompts *prompts, QWidget *parent) : EditorPageOf(prompts, parent)
{
    setObjectName(QStringLiteral("tsLineTextPrefs"));
    buildControls();
    // The first refresh() fills the controls from the editor; while no line is open it disables
    // all three groups and the save buttons.
    refresh();
}

TLineTextPage::~TLineTextPage() = default;

void TLineTextPage::buildControls()
{
    auto *row = new QHBoxLayout(this);

    // Show at.
    gbLineTextVisible = named(new QGroupBox(tr("Show at")), "gbLineTextVisible");
    auto *visible = new QVBoxLayout(gbLineTextVisible);
    cbLineTextVisibleDefaultProperties = named(new QCheckBox(tr("&Defaults")), "cbLineTextVisibleDefaultProperties");
    cbLineTextVisibleStart = named(new QCheckBox(tr("&Start of line")), "cbLineTextVisibleStart");
    cbLineTextVisibleEnd = named(new QCheckBox(tr("&End of line")), "cbLineTextVisibleEnd");
    cbLineTextVisibleOther = named(new QCheckBox(tr("Different ends")), "cbLineTextVisibleOther");
    cbLineTextVisibleDefaultProperties->setToolTip(
        tr("Show the line's name where the map's settings say (Alt+D); untick to choose here"));
    cbLineTextVisibleStart->setToolTip(tr("The line's name at its start (Alt+S)"));
    cbLineTextVisibleEnd->setToolTip(tr("The line's name at its end (Alt+E)"));
    // This box is never shown or clickable, but refresh() still sets its tick from the editor's
    // visibility view.
    cbLineTextVisibleOther->hide();
    cbLineTextVisibleOther->setEnabled(false);
    for (QCheckBox *b :
         {cbLineTextVisibleDefaultProperties, cbLineTextVisibleStart, cbLineTextVisibleEnd, cbLineTextVisibleOther})
        visible->addWidget(b);
    visible->addStretch();
    row->addWidget(gbLineTextVisible);

    // Color for line text: the text colour and the background colour side by side.
    gbLineTextColor = named(new QGroupBox(tr("Color for line text")), "gbLineTextColor");
    auto *colors = new QVBoxLayout(gbLineTextColor);
    colors->setSpacing(2);
    cbLineTextColorDefaultProperties = named(new QCheckBox(tr("Use de&faults")), "cbLineTextColorDefaultProperties");
    cbLineTextColorDefaultProperties->setToolTip(
        tr("Colour the line's name as the map's settings say (Alt+F); untick to choose here"));
    cbLineTextDefaultLineColor =
        named(new QCheckBox(tr("Set te&xt color from line default")), "cbLineTextDefaultLineColor");
    cbLineTextDefaultLineBackgroundColor =
        named(new QCheckBox(tr("Set &background color from line default")), "cbLineTextDefaultLineBackgroundColor");
    cobLineTextColor = named(new TFrameColorChoice2(m_prompts), "cobLineTextColor");
    cobLineTextBackgroundColor = named(new TFrameColorChoice2(m_prompts), "cobLineTextBackgroundColor");
    m_textColorLabel = new QLabel(tr("Text color:"));
    m_backgroundColorLabel = new QLabel(tr("Background color:"));
    m_textColorLabel->setBuddy(cobLineTextColor);
    m_backgroundColorLabel->setBuddy(cobLineTextBackgroundColor);
    colors->addWidget(cbLineTextColorDefaultProperties);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(12);
    // Each tuple is one column: the "from line default" box, its label and its colour frame, so
    // the text and background settings get the same layout side by side.
    for (auto [fromLine, label, box] :
         {std::tuple{cbLineTextDefaultLineColor, m_textColorLabel, cobLineTextColor},
          {cbLineTextDefaultLineBackgroundColor, m_backgroundColorLabel, cobLineTextBackgroundColor}}) {
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(fromLine);
        column->addWidget(label);
        column->addWidget(box);
        column->addStretch();
        pair->addLayout(column);
    }
    colors->addLayout(pair, 1);
    row->addWidget(gbLineTextColor);

    // Change of position.
    gbLineTextOffset = named(new QGroupBox(tr("Change of position")), "gbLineTextOffset");
    auto *offset = new QFormLayout(gbLineTextOffset);
    offset->setVerticalSpacing(3);
    cbLineTextPosition = named(new QComboBox, "cbLineTextPosition");
    // The entries come from the editor, so a combo index is the same index that
    // selectOffsetPosition() takes and offsetPositionIndex() returns.
    cbLineTextPosition->addItems(LineTextEditor::offsetPositionEntries());
    auto *lPosition = new QLabel(tr("Text &position:"));
    lPosition->setBuddy(cbLineTextPosition);
    offset->addRow(lPosition, cbLineTextPosition);
    cbLineTextNoChange = named(new QCheckBox(tr("&No offset")), "cbLineTextNoChange");
    cbLineTextNoChange->setToolTip(tr("The name at this end stays where the map puts it (Alt+N)"));
    offset->addRow(cbLineTextNoChange);
    eLineTextDistanceH = named(new QLineEdit, "eLineTextDistanceH");
    eLineTextDistanceV = named(new QLineEdit, "eLineTextDistanceV");
    auto *lH = new QLabel(tr("Hori&zontal placement"));
    auto *lV = new QLabel(tr("Ver&tical placement:"));
    // Registers both fields with the page base, which commits each one on editingFinished through
    // storeOffset() and lets commitTypedOffsets() take them before a save or an end switch.
    addOffsetFields(offset, lH, eLineTextDistanceH, lV, eLineTextDistanceV);
    row->addWidget(gbLineTextOffset);

    row->addLayout(undoColumn("btUndoLineText", "btRedoLineText"));
    row->addLayout(saveColumn("btSaveLineText", "btCancelLineText", tr("Save the line's text settings"),
                              tr("Close the line's text settings and forget their changes")));

    // Every control forwards to the editor; refresh() shows the result.
    const auto box = [this](QCheckBox *b, auto &&forward) {
        // forward runs only with an editor and outside refresh(); the refresh() that follows
        // replaces the user's tick with what the editor reports, so a change the editor does not
        // make is undone on screen.
        connect(b, &QCheckBox::clicked, this, [this, forward](bool on) {
            if (m_editor && !m_showing)
                forward(on);
            refresh(); // a box without a row to change shows what holds
        });
    };
    box(cbLineTextVisibleDefaultProperties, [this](bool on) { m_editor->setVisibilityDefaults(on); });
    box(cbLineTextVisibleStart, [this](bool on) { m_editor->setVisible(LineTextAtStart, on); });
    box(cbLineTextVisibleEnd, [this](bool on) { m_editor->setVisible(LineTextAtEnd, on); });
    box(cbLineTextColorDefaultProperties, [this](bool on) { m_editor->setColorDefaults(on); });
    box(cbLineTextDefaultLineColor, [this](bool on) { m_editor->setColorFromLine(LineTextColorPart::Text, on); });
    box(cbLineTextDefaultLineBackgroundColor,
        [this](bool on) { m_editor->setColorFromLine(LineTextColorPart::Background, on); });
    box(cbLineTextNoChange, [this](bool on) { m_editor->setNoOffset(on); });
    // Both frames go through colorChosen(), which tells text from background by comparing the
    // frame pointer.
    for (TFrameColorChoice2 *frame : {cobLineTextColor, cobLineTextBackgroundColor}) {
        connect(frame, &TFrameColorChoice2::changed, this, [this, frame] { colorChosen(frame); });
        // A typed colour counts once its field is left; the frame has taken it by then.
        for (QLineEdit *field : frame->findChildren<QLineEdit *>())
            connect(field, &QLineEdit::editingFinished, this, [this, frame] { colorChosen(frame); });
    }
    // QComboBox::activated fires only on a user choice, so refresh() setting the index does not
    // come back here.
    connect(cbLineTextPosition, &QComboBox::activated, this, [this](int i) {
        if (m_editor && !m_showing) {
            commitTyped(); // what was typed belongs to the end shown so far
            m_editor->selectOffsetPosition(i);
        }
    });
}

// Fails without an editor; opened() shows the editor's failure message, or refreshes the page on
// success.
bool TLineTextPage::open(int lineId)
{
    return m_editor && opened(m_editor->open(lineId));
}

namespace {

void showColor(TFrameColorChoice2 *box, TColor color)
{
    // Sets the frame only when it has no colour or a different one, so a frame already showing the
    // colour is left as it is; the colour is split into red, green and blue for SetRGBColor.
    if (!box->hasColor() || box->colorValue() != int(color))
        box->SetRGBColor(colorRed(color), colorGreen(color), colorBlue(color));
}

} // namespace

void TLineTextPage::refresh()
{
    m_showing = true;
    const LineTextEditor *e = m_editor.get();
    // With no editor or no open line, default-constructed views below fill every box.
    const bool open = e && e->isOpen();
    for (QGroupBox *g : {gbLineTextVisible, gbLineTextColor, gbLineTextOffset})
        g->setEnabled(open);

    const LineTextVisibilityView vis = open ? e->visibility() : LineTextVisibilityView();
    cbLineTextVisibleDefaultProperties->setChecked(vis.defaults);
    cbLineTextVisibleStart->setChecked(vis.start);
    cbLineTextVisibleEnd->setChecked(vis.end);
    cbLineTextVisibleOther->setChecked(vis.other);
    // Start and end can be ticked only when the view's enabled flag allows it, whatever the
    // defaults box shows.
    cbLineTextVisibleStart->setEnabled(vis.enabled);
    cbLineTextVisibleEnd->setEnabled(vis.enabled);

    const LineTextColorView col = open ? e->colors() : LineTextColorView();
    cbLineTextColorDefaultProperties->setChecked(col.defaults);
    cbLineTextDefaultLineColor->setChecked(col.textFromLine);
    cbLineTextDefaultLineBackgroundColor->setChecked(col.backgroundFromLine);
    cbLineTextDefaultLineColor->setEnabled(col.enabled);
    cbLineTextDefaultLineBackgroundColor->setEnabled(col.enabled);
    showColor(cobLineTextColor, col.textColor);
    showColor(cobLineTextBackgroundColor, col.backgroundColor);
    // A colour box is shown only while its "from line default" box is not ticked; it takes
    // a colour only while the line has colours of its own.
    m_textColorLabel->setVisible(col.textColorVisible());
    cobLineTextColor->setVisible(col.textColorVisible());
    m_backgroundColorLabel->setVisible(col.backgroundColorVisible());
    cobLineTextBackgroundColor->setVisible(col.backgroundColorVisible());
    // A frame is disabled while colour defaults are ticked, and commitTyped() skips disabled
    // frames, so no typed colour is taken then.
    cobLineTextColor->setEnabled(!col.defaults);
    cobLineTextBackgroundColor->setEnabled(!col.defaults);

    // Index 0 is shown when no line is open.
    cbLineTextPosition->setCurrentIndex(open ? e->offsetPositionIndex() : 0);
    const LineTextOffsetView off = open ? e->offset() : LineTextOffsetView();
    cbLineTextNoChange->setChecked(off.noOffset);
    showOffset(eLineTextDistanceH, off.x);
    showOffset(eLineTextDistanceV, off.y);
    eLineTextDistanceH->setEnabled(off.enabled);
    eLineTextDistanceV->setEnabled(off.enabled);

    showUndoButtons(open);
    showSaveButtons(open);
    m_showing = false;
}

// --- what the canvas shows -------------------------------------------------------------------

PreviewOverlay TLineTextPage::overlay() const
{
    // Draws the open line from the document's line state; with nothing open the overlay is empty.
    return isOpen() ? openLineOverlay(m_doc->lineState()) : PreviewOverlay();
}

PreviewCursor TLineTextPage::cursor() const
{
    // This page sets no canvas cursor.
    return PreviewCursor();
}

QString TLineTextPage::statusText() const
{
    // This page has no status bar text.
    return QString();
}

QString TLineTextPage::lineCaption() const
{
    return isOpen() ? m_editor->lineCaption() : QString();
}

TColor TLineTextPage::lineColor() const
{
    // 0 when no line is open.
    return isOpen() ? m_doc->lineState().AktLineColor : 0;
}

// --- colours, offsets, save, cancel ----------------------------------------------------------

void TLineTextPage::colorChosen(TFrameColorChoice2 *box)
{
    // Ignored without an editor, while refresh() fills the controls, or when the frame holds no
    // valid colour.
    if (!m_editor || m_showing || !box->hasColor())
        return;
    m_editor->setColor(box == cobLineTextColor ? LineTextColorPart::Text : LineTextColorPart::Background,
                       TColor(box->colorValue()));
}

bool TLineTextPage::commitTyped()
{
    // Only frames that are shown within the page and enabled take typed text; for example a text
    // frame hidden by "from line default" is skipped.
    for (TFrameColorChoice2 *box : {cobLineTextColor, cobLineTextBackgroundColor}) {
        if (!box->isVisibleTo(this) || !box->isEnabled())
            continue;
        // The first frame that cannot take its text stops here with false, so the offsets are not
        // committed and saveClick() does not save.
        if (!box->commitEdit())
            return false;
        colorChosen(box);
    }
    // Offsets come after the colours, and only fields the user has changed are committed.
    commitTypedOffsets();
    return true;
}

void TLineTextPage::saveClick()
{
    if (!isOpen() || !commitTyped())
        return;
    // The busy state covers only the save; done() ends it before finishSave() can show messages or
    // retry.
    BusyCursor busy;
    const Result saved = m_editor->save();
    busy.done();
    finishSave(saved);
}

void TLineTextPage::cancelClick()
{
    if (!isOpen())
        return;
    // The cancel result is shown and the page closes unsaved, whatever that result is.
    finishCancel(m_editor->cancel());
}

// The single explicit instantiation matching the extern template declaration in the header.
template class EditorPageOf<LineTextEditor>;

} // namespace corvetta
