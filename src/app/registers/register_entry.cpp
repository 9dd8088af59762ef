/*
 * Builds the common shell of the register sheets: header, rail on one side, empty state or item
 * form on the other, footer below. The virtual hooks such as buildRail(), buildForm() and
 * refreshForm() supply the content, using the card, row and field helpers here. Control comes back
 * to refresh(), which remakes the rail, then has refreshDetail() keep or replace the form for
 * m_selectedID and update the footer. Typing that a field still holds is flushed before the
 * selection moves or the sheet closes, so it reaches the item it was typed for. Two small parsers
 * turn typed scene lists and head counts into values.
 */
#include "app/kit/symbol_icon.h"
#include "app/registers/register_entry.h"

#include "app/kit/elided_label.h"
#include "app/kit/field_commit.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {

/// Spaces and tabs (not line breaks) trimmed from both ends.
QString trimHorizontal(const QString &text)
{
    // A tab is a control character in Unicode, not a space separator, so it is tested by itself.
    // The category test also takes in no-break spaces.
    const auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    // Stopping at start keeps text made up of blanks from being walked past: three spaces give
    // start = end = 3 and an empty result.
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

/// A card outlined with a dashed rounded rectangle in its tint.
class DashedCard : public QWidget
{
public:
    DashedCard(const QColor &tint, QWidget *parent) : QWidget(parent), m_tint(tint) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(m_tint, 1.5);
        // Dash lengths are counted in pen widths, so dividing by the 1.5 width gives dashes of 5
        // and gaps of 4 in painter units.
        pen.setDashPattern({5.0 / 1.5, 4.0 / 1.5});
        painter.setPen(pen);
        // The stroke is centred on its path; moving the rectangle in by half the pen width, 0.75,
        // keeps the outer half from being clipped at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 9, 9);
    }

private:
    QColor m_tint;
};

/// A found phrase between typographic quotes, italic and dimmed, wrapping.
QLabel *quotedPhrase(const QString &phrase, QWidget *parent)
{
    auto *quote = new QLabel(u'\u201c' + phrase + u'\u201d', parent);
    // The phrase comes from the script, so anything in it that looks like markup must be shown as
    // typed.
    quote->setTextFormat(Qt::PlainText);
    quote->setWordWrap(true);
    QFont italic = styledFont(FontStyle::caption, QFont::Normal, quote->font());
    italic.setItalic(true);
    quote->setFont(italic);
    quote->setForegroundRole(QPalette::PlaceholderText);
    return quote;
}

void flushFields(QWidget *form)
{
    FieldCommit::flushWithin(form);
}

} // namespace

// Order and duplicates are kept, while empty pieces are dropped: "12, 14A,, 12 " gives 12, 14A,
// 12. showSceneRefs() relies on this reading to compare a field's text with the stored list.
QStringList parseSceneRefs(const QString &text)
{
    QStringList refs;
    for (const QString &piece : text.split(u',')) {
        const QString trimmed = trimHorizontal(piece);
        if (!trimmed.isEmpty())
            refs << trimmed;
    }
    return refs;
}

// There are three outcomes: a count, no count, or no count with the second member true because the
// number is too large. With a maximum of 500, "+020" gives 20, "abc" and "-3" give no count, and
// "501" gives no count with the flag set.
HeadCountReading readHeadCount(const QString &text, qint64 maximum)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = trimHorizontal(text);
    if (trimmed.isEmpty() || !number.match(trimmed).hasMatch())
        return {};
    const bool negative = trimmed.startsWith(u'-');
    QString digits = trimmed;
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits.remove(0, 1);
    // One digit is always left, so "000" becomes "0" rather than an empty string that would fail
    // to convert.
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    // A failed conversion also returns 0, so ok has to be checked too: "-0" reads as 0, but a
    // negative number too long for 64 bits reads as no count. A negative number never sets the
    // too-large flag.
    if (negative)
        return {value == 0 && ok ? std::optional<qint64>(0) : std::nullopt, false};
    // The pattern has already admitted digits only, so a failed conversion here means the number
    // overflows 64 bits, which is past the maximum as well.
    if (!ok || value > maximum)
        return {std::nullopt, true};
    return {value, false};
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // By default a QLabel guesses whether its text is rich text; fixing the format shows names and
    // counts literally.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *railNameLabel(const QString &text, QWidget *parent)
{
    return new ElidedLabel(text, parent);
}

// Lays out the fixed parts only. The rail and form stay empty until refresh() runs, which cannot
// happen here: a subclass's overrides of buildRail() and the other hooks are not reachable while
// the base is being constructed.
RegisterEntrySheet::RegisterEntrySheet(const Texts &texts, const EntrySheetGeometry &geometry, QWidget *parent)
    : QDialog(parent), m_texts(texts)
{
    setWindowTitle(texts.title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_header = new QWidget(this);
    m_headerLayout = new QHBoxLayout(m_header);
    m_headerLayout->setContentsMargins(20, 12, 20, 12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new QLabel(texts.title, m_header);
    QFont titleFont = title->font();
    // Scaled from the current font instead of set to a fixed size, so the title follows the
    // application's text size.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.55);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    auto *subtitle = new QLabel(texts.subtitle, m_header);
    subtitle->setFont(styledFont(FontStyle::caption, QFont::Normal, subtitle->font()));
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    subtitle->setWordWrap(true);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    m_headerLayout->addLayout(titles, 1);

    m_rail = new QScrollArea;
    m_rail->setWidgetResizable(true);
    m_rail->setFrameShape(QFrame::NoFrame);
    m_rail->setObjectName(QStringLiteral("registerRail"));
    // The rail's content takes the rail's width; what is too long wraps.
    m_rail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_detail = new QStackedWidget;
    m_emptyState = new QWidget(m_detail);
    m_emptyState->setObjectName(QStringLiteral("registerEmptyState"));
    auto *empty = new QVBoxLayout(m_emptyState);
    empty->addStretch(1);
    auto *headline = new QLabel(texts.emptyHeadline, m_emptyState);
    QFont headlineFont = headline->font();
    headlineFont.setWeight(QFont::DemiBold);
    headline->setFont(headlineFont);
    headline->setAlignment(Qt::AlignCenter);
    headline->setForegroundRole(QPalette::PlaceholderText);
    auto *caption = new QLabel(texts.emptyCaption, m_emptyState);
    caption->setObjectName(QStringLiteral("emptyCaption"));
    m_emptyCaption = caption;
    caption->setFont(styledFont(FontStyle::caption, QFont::Normal, caption->font()));
    caption->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(true);
    caption->setMaximumWidth(320);
    caption->setForegroundRole(QPalette::PlaceholderText);
    empty->addWidget(headline, 0, Qt::AlignHCenter);
    // The wrapping caption sits between stretches rather than under an alignment flag, so the
    // layout gives it the height its wrapped lines need.
    auto *captionRow = new QHBoxLayout;
    captionRow->addStretch(1);
    // The factor of 100 against 1 and 1 gives the caption nearly the whole width until it meets
    // its 320 maximum; the two stretches then share what is left and centre it.
    captionRow->addWidget(caption, 100);
    captionRow->addStretch(1);
    empty->addLayout(captionRow);
    empty->addStretch(1);
    m_formArea = new QScrollArea(m_detail);
    m_formArea->setWidgetResizable(true);
    m_formArea->setFrameShape(QFrame::NoFrame);
    // The first page added to a stacked widget becomes the current one, so the empty state shows
    // until refreshDetail() finds a selected item.
    m_detail->addWidget(m_emptyState);
    m_detail->addWidget(m_formArea);

    m_footer = new QWidget;
    m_footerLayout = new QHBoxLayout(m_footer);
    m_footerLayout->setContentsMargins(20, 12, 20, 12);
    m_footerLayout->setSpacing(14);
    m_summary = plainLabel(QString(), m_footer);
    m_summary->setObjectName(QStringLiteral("registerSummary"));
    m_summary->setForegroundRole(QPalette::PlaceholderText);
    m_done = new QPushButton(QStringLiteral("Done"), m_footer);
    m_footerLayout->addWidget(m_summary);
    m_footerLayout->addStretch(1);
    m_footerLayout->addWidget(m_done);
    // The button only announces the wish to close. The owner answers by calling accept(), which
    // passes through done() and its flush.
    connect(m_done, &QPushButton::clicked, this, &RegisterEntrySheet::doneRequested);

    auto *scaffold = new EntrySheetScaffold(geometry, m_header, m_rail, m_detail, m_footer, this);
    layout->addWidget(scaffold);
    resize(geometry.idealWidth, geometry.idealHeight);
}

void RegisterEntrySheet::setSummary(const QString &text)
{
    m_summary->setText(text);
}

void RegisterEntrySheet::addFooterControl(QWidget *control)
{
    control->setParent(m_footer);
    // Looking up the position of "Done" on each call puts controls just before it, in the order
    // they were added.
    m_footerLayout->insertWidget(m_footerLayout->indexOf(m_done), control);
}

void RegisterEntrySheet::addExportControl(QWidget *control)
{
    control->setParent(m_footer);
    // Appended at the end, so export controls stand after "Done", unlike those from
    // addFooterControl().
    m_footerLayout->addWidget(control);
}

// The menu is returned empty inside its button; the caller adds the actions to it. The button owns
// the menu, and InstantPopup opens it on a press with no default action.
QToolButton *RegisterEntrySheet::addExportMenu()
{
    auto *button = new QToolButton(m_footer);
    button->setObjectName(QStringLiteral("exportMenu"));
    button->setText(QStringLiteral("Export\u2026"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    addExportControl(button);
    return button;
}

void RegisterEntrySheet::setSelectedID(const std::optional<QUuid> &id)
{
    // Choosing the item already selected neither flushes nor rebuilds anything.
    if (m_selectedID == id)
        return;
    // Typing still waiting in the form belongs to the item it was typed for.
    flushFields(m_form);
    // Must follow the flush: a field's commit may write to whichever item is selected at that
    // moment, and it may also bring the sheet through refresh() with the old selection still in
    // place.
    m_selectedID = id;
    refresh();
}

// accept() and reject() both end here, so one flush covers each way of finishing the dialog. The
// export handlers call accept() before they queue the export, so the register they read later
// includes the last typing.
void RegisterEntrySheet::done(int result)
{
    // The export menu and "Done" may close the sheet while the focused field still holds typing.
    flushFields(m_form);
    QDialog::done(result);
}

void RegisterEntrySheet::dismissCandidate(const QString &id)
{
    // The dismissal is recorded in the sheet's own set and is not announced as an edit. The card
    // goes when the rail is rebuilt.
    m_dismissed.insert(id);
    refresh();
}

// The rail is thrown away and built anew each time, while the form is kept for as long as its item
// stays selected. Call this after a change to the data, the selection or the dismissed set.
void RegisterEntrySheet::refresh()
{
    // A press on the rail takes the focus from a field, which writes its typing and brings the
    // sheet here: a rail rebuilt under the button being pressed would swallow the click it
    // begins. The rail waits until the button is let go and its click has run.
    if (QAbstractButton *pressed = pressedRailButton()) {
        // Several refreshes can arrive during one press; the flag lets only the first of them
        // connect to the release.
        if (!m_railWaitsForRelease) {
            m_railWaitsForRelease = true;
            connect(
                pressed, &QAbstractButton::released, this,
                [this] {
                    // A button emits released before clicked, so rebuilding directly on release
                    // would still come ahead of the click. The zero timer lets the click handler
                    // finish first.
                    QTimer::singleShot(0, this, [this] {
                        // If the click itself caused a full refresh, that one has cleared the flag
                        // and a second rebuild is not needed.
                        if (m_railWaitsForRelease)
                            refresh();
                    });
                },
                Qt::SingleShotConnection);
        }
        // The form and footer lie outside the rail, so they can show the new data at once.
        refreshDetail();
        return;
    }
    m_railWaitsForRelease = false;
    // Deletion is deferred because a refresh is often started by the click of a button inside this
    // very content, whose handler is still running.
    if (m_railContent)
        m_railContent->deleteLater();
    // Set before buildRail() runs, since the section titles and the "None yet" label take it as
    // their parent.
    m_railContent = new QWidget;
    m_railContent->setObjectName(QStringLiteral("registerRailContent"));
    auto *rail = new QVBoxLayout(m_railContent);
    rail->setContentsMargins(16, 16, 16, 16);
    rail->setSpacing(14);
    buildRail(rail);
    rail->addStretch(1);
    // setWidget() deletes the widget it replaces on the spot. Taking the old content out first
    // leaves it to the deferred deletion above.
    m_rail->takeWidget();
    m_rail->setWidget(m_railContent);
    // Read after buildRail(), because addConfirmedTitle() sets both flags during it. Detections on
    // the rail give the usual caption; an empty register without any gives the "nothing detected"
    // one; a register with items but no detections asks the user to select.
    m_emptyCaption->setText(m_railShowsDetections ? m_texts.emptyCaption
                            : m_registerEmpty     ? m_texts.emptyCaptionNothingDetected
                                                  : m_texts.emptyCaptionToSelect);
    refreshDetail();
}

QAbstractButton *RegisterEntrySheet::pressedRailButton() const
{
    // The press gives the button the focus before the button itself takes the press.
    if (!m_railContent || QGuiApplication::mouseButtons() == Qt::NoButton)
        return nullptr;
    auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    // A focused button elsewhere, such as "Done" in the footer, gives null, so the rail is rebuilt
    // without waiting.
    return button && m_railContent->isAncestorOf(button) ? button : nullptr;
}

void RegisterEntrySheet::refreshDetail()
{
    // The selected item may be gone, for instance after an Undo. The ID is left as it is, so the
    // form can return if the item does.
    if (!m_selectedID || !hasSelectedItem()) {
        if (m_form && m_formFor) {
            m_formArea->takeWidget();
            m_form->deleteLater();
            m_form = nullptr;
            m_formFor.reset();
        }
        m_detail->setCurrentWidget(m_emptyState);
    } else {
        // The form is built once for each item selected. Later refreshes of the same item reuse
        // its fields, so an edit written while typing does not destroy the field that has the
        // focus.
        if (!m_form || m_formFor != m_selectedID) {
            if (m_form) {
                m_formArea->takeWidget();
                m_form->deleteLater();
            }
            m_form = new QWidget;
            m_form->setObjectName(QStringLiteral("registerForm"));
            // Filled before it is handed to the scroll area, so the area receives a form that
            // already has its layout.
            buildForm(m_form);
            m_formArea->setWidget(m_form);
            m_formFor = m_selectedID;
        }
        // Runs for a new form as well as a kept one: buildForm() creates the fields, and this puts
        // the item's values into them.
        refreshForm();
        m_detail->setCurrentWidget(m_formArea);
    }
    refreshFooter();
}

// The title line is made by the caller and becomes a child of the card. The dismiss ID serves both
// as the card's property and as the key that dismissCandidate() stores.
QWidget *RegisterEntrySheet::candidateCard(QWidget *parent, QWidget *titleLine, const QString &subtitle,
                                           const QString &phrase, const QColor &tint, double outlineOpacity,
                                           const std::function<void()> &confirm, const QString &dismissID)
{
    QColor outline = tint;
    // Only the copy used for the outline is made translucent; the "Confirm" button below is filled
    // with the tint as given.
    outline.setAlphaF(outlineOpacity);
    auto *card = new DashedCard(outline, parent);
    card->setObjectName(QStringLiteral("candidateCard"));
    card->setProperty("candidateID", dismissID);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    titleLine->setParent(card);
    layout->addWidget(titleLine);
    auto *scene = new QLabel(subtitle, card);
    scene->setTextFormat(Qt::PlainText);
    scene->setFont(styledFont(FontStyle::caption2, QFont::Normal, scene->font()));
    scene->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(scene);
    QLabel *quote = quotedPhrase(phrase, card);
    layout->addWidget(quote);
    auto *buttons = new QHBoxLayout;
    auto *confirmButton = new QPushButton(QStringLiteral("Confirm"), card);
    confirmButton->setObjectName(QStringLiteral("confirmCandidate"));
    QPalette filled = confirmButton->palette();
    filled.setColor(QPalette::Button, tint);
    filled.setColor(QPalette::ButtonText, Qt::white);
    confirmButton->setPalette(filled);
    auto *dismissButton = new QPushButton(QStringLiteral("Dismiss"), card);
    dismissButton->setObjectName(QStringLiteral("dismissCandidate"));
    dismissButton->setFlat(true);
    buttons->addWidget(confirmButton);
    buttons->addWidget(dismissButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(confirmButton, &QPushButton::clicked, this, confirm);
    connect(dismissButton, &QPushButton::clicked, this, [this, dismissID] { dismissCandidate(dismissID); });
    return card;
}

// The row is a push button with its own layout on top, which lets a whole line of labels and marks
// act as one click target.
QWidget *RegisterEntrySheet::confirmedRow(QWidget *parent, const QUuid &id, const QList<QWidget *> &parts)
{
    auto *row = new QPushButton(parent);
    row->setObjectName(QStringLiteral("confirmedRow"));
    row->setProperty("itemID", id);
    row->setFlat(true);
    row->setCheckable(true);
    row->setChecked(m_selectedID == id);
    row->setStyleSheet(QStringLiteral("QPushButton#confirmedRow { text-align: left; border: none; border-radius: 7px; "
                                      "padding: 7px 10px; } QPushButton#confirmedRow:checked { "
                                      "background: palette(highlight); }"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 7, 10, 7);
    layout->setSpacing(6);
    for (QWidget *part : parts) {
        // A null entry stands for a stretch: name, null, mark pushes the mark to the right edge.
        if (!part) {
            layout->addStretch(1);
            continue;
        }
        part->setParent(row);
        // Without this a press on a label would land on the label and not on the button beneath
        // it.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A long name is cut at the rail's edge instead of widening the rail; marks keep their size.
        if (auto *label = qobject_cast<QLabel *>(part); label && !label->text().isEmpty())
            label->setMinimumWidth(1);
        layout->addWidget(part);
    }
    // A push button works out its size from its own text and icon, both absent here, and ignores
    // the layout placed on it, so the height has to be set from the layout.
    row->setMinimumHeight(layout->sizeHint().height());
    connect(row, &QPushButton::clicked, this, [this, id] { setSelectedID(id); });
    return row;
}

QWidget *RegisterEntrySheet::addButton(QWidget *parent, const QString &text, const std::function<void()> &add)
{
    auto *button = new QPushButton(standardSymbolIcon(QStyle::SP_FileDialogNewFolder, style()), text, parent);
    button->setObjectName(QStringLiteral("addItem"));
    button->setFlat(true);
    // Maximum keeps the button at its natural width instead of stretching across the rail.
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(button, &QPushButton::clicked, this, add);
    return button;
}

QWidget *RegisterEntrySheet::detectedPhraseLabel(const QString &phrase, QWidget *parent)
{
    auto *strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("provenanceStrip"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    auto *bar = new QFrame(strip);
    bar->setFixedWidth(3);
    // A bare frame draws no background of its own. Auto-fill paints it with the Window colour,
    // which is why the highlight colour is copied into that role.
    bar->setAutoFillBackground(true);
    QPalette accent = bar->palette();
    accent.setColor(QPalette::Window, accent.color(QPalette::Highlight));
    bar->setPalette(accent);
    row->addWidget(bar);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *detected = new QLabel(QStringLiteral("Detected"), strip);
    detected->setFont(styledFont(FontStyle::caption2, QFont::DemiBold, detected->font()));
    detected->setForegroundRole(QPalette::PlaceholderText);
    QLabel *quote = quotedPhrase(phrase, strip);
    column->addWidget(detected);
    column->addWidget(quote);
    row->addLayout(column, 1);
    return strip;
}

QLineEdit *RegisterEntrySheet::sceneField(QWidget *parent, const QString &placeholder,
                                          std::function<void(const QStringList &)> write)
{
    auto *field = new QLineEdit(parent);
    // showSceneRefs() finds the field by this name, so the two strings must match and a form
    // should hold one such field.
    field->setObjectName(QStringLiteral("sceneRefsField"));
    field->setPlaceholderText(placeholder);
    FieldCommit::attach(field, [write](const QString &text) { write(parseSceneRefs(text)); });
    return field;
}

void RegisterEntrySheet::addSectionTitle(QVBoxLayout *rail, const QString &title)
{
    auto *label = new EntrySheetSectionTitle(title, m_railContent);
    label->setWordWrap(true);
    rail->addWidget(label);
}

// Besides adding the heading, this records the two facts from which refresh() picks the
// empty-state caption. A buildRail() that does not call it leaves the caption to the values of an
// earlier build.
void RegisterEntrySheet::addConfirmedTitle(QVBoxLayout *rail, const QString &title, bool empty, bool detectionsAbove)
{
    m_railShowsDetections = detectionsAbove;
    m_registerEmpty = empty;
    addSectionTitle(rail, title);
    if (!empty)
        return;
    // With no detection on the rail, pointing above would send the writer looking for nothing.
    auto *none = plainLabel(detectionsAbove ? QStringLiteral("None yet. Confirm a detection above, or add one manually.")
                                            : QStringLiteral("None yet. No detections to confirm; add one manually."),
                            m_railContent);
    none->setObjectName(QStringLiteral("noneYet"));
    none->setWordWrap(true);
    none->setFont(styledFont(FontStyle::caption, QFont::Normal, none->font()));
    none->setForegroundRole(QPalette::PlaceholderText);
    rail->addWidget(none);
}

QVBoxLayout *RegisterEntrySheet::formColumn(QWidget *form)
{
    // Installing the layout on the form makes column->parentWidget() return the form, which
    // addScenesSection() and addDeleteButton() use as the parent for their widgets.
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(14);
    return column;
}

QLineEdit *RegisterEntrySheet::textField(const QString &placeholder, const char *name,
                                         std::function<void(const QString &)> commit)
{
    // Created without a parent; the caller has to place it in the form's layout, which then gives
    // it one.
    auto *field = new QLineEdit;
    field->setObjectName(QLatin1String(name));
    field->setPlaceholderText(placeholder);
    FieldCommit::attach(field, std::move(commit));
    return field;
}

void RegisterEntrySheet::addScenesSection(QVBoxLayout *column, const QString &placeholder,
                                          std::function<void(const QStringList &)> write, const QString &sourcePhrase)
{
    // A lone "&" in a group box title would mark a shortcut letter instead of showing itself.
    auto *scenes = new QGroupBox(QStringLiteral("Scenes && provenance"), column->parentWidget());
    auto *rows = new QFormLayout(scenes);
    rows->addRow(QStringLiteral("Scenes"), sceneField(scenes, placeholder, std::move(write)));
    // An item with no source phrase gets no "Detected" strip.
    if (!sourcePhrase.isEmpty())
        rows->addRow(detectedPhraseLabel(sourcePhrase, scenes));
    column->addWidget(scenes);
}

void RegisterEntrySheet::addDeleteButton(QVBoxLayout *column, const QString &text, const std::function<void()> &remove)
{
    auto *button = new QPushButton(text, column->parentWidget());
    button->setObjectName(QStringLiteral("deleteItem"));
    connect(button, &QPushButton::clicked, this, remove);
    column->addWidget(button, 0, Qt::AlignLeft);
    // The closing stretch holds the sections at the top of a tall form, so this belongs after the
    // other sections.
    column->addStretch(1);
}

void RegisterEntrySheet::showSceneRefs(const QStringList &refs)
{
    // There may be no form, as when nothing is selected.
    if (!m_form)
        return;
    // The comparison is by meaning, not by characters: "12,14," and "12, 14" both parse to 12 and
    // 14, so a difference in spacing or a trailing comma does not count as a different value while
    // the user is typing.
    FieldCommit::show(m_form->findChild<QLineEdit *>(QStringLiteral("sceneRefsField")), refs.join(QStringLiteral(", ")),
                      [refs](const QString &text) { return parseSceneRefs(text) == refs; });
}

} // namespace tolvex
