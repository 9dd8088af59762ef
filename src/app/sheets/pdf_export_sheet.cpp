/*
 * Lets the user choose what part of a script goes into a PDF, with a live estimate of the result.
 * The widgets and m_sidesColorHex hold the state, and refresh() works out everything that follows
 * from it: notes, swatch, summary and whether export is enabled. selection() turns that state into
 * a scope, which PDFExportScope::resolve() measures for both the summary and the export check. The
 * sheet only announces an export by signal; options() hands back the settings.
 */
#include "app/sheets/pdf_export_sheet.h"

#include "app/kit/counted.h"
#include "app/sheets/export_options_frame.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <map>
#include <set>

namespace tolvex {

namespace {

QColor toColor(const RgbaColor &c)
{
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

/// The well's face: the colour as it lies on a white page, framed so a pale colour still shows.
QIcon colourSwatch(const QColor &colour, int size, qreal ratio)
{
    // The swatch is drawn in device pixels, rounded up so that a fractional size is not cut short:
    // 15 at a ratio of 1.5 is 22.5, which becomes 23.
    const int device = int(std::ceil(size * ratio));
    QPixmap swatch(device, device);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel frame on the outermost pixels. For 24 device
    // pixels the box runs from 0.5 to 23.5, so the line stays inside the pixmap.
    const QRectF box(0.5, 0.5, device - 1.0, device - 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box, 2 * ratio, 2 * ratio);
    painter.setBrush(colour);
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.drawRoundedRect(box, 2 * ratio, 2 * ratio);
    painter.end();
    // Set only after painting: a ratio set earlier would make the painter scale the device-pixel
    // coordinates used above.
    swatch.setDevicePixelRatio(ratio);
    return QIcon(swatch);
}

} // namespace

std::vector<std::pair<QString, int>> PdfExportSheet::characterChoices(const std::vector<SceneBreakdown> &breakdowns,
                                                                      const CastAliasResolver &aliases)
{
    std::map<QString, int> counts;   // QString's operator< is the plain code-unit order
    for (const SceneBreakdown &scene : breakdowns) {
        // A set for each scene makes a character count once there, even when several cast names
        // resolve to the same canonical name. A scene listing a character under a name and an
        // alias adds 1, not 2.
        std::set<QString> names;
        for (const QString &name : scene.cast)
            names.insert(aliases.canonicalName(name));
        for (const QString &name : names)
            ++counts[name];
    }
    return {counts.begin(), counts.end()};
}

// m_choices is computed from the members m_breakdowns and m_aliases, so both must stay declared
// before it in the class. The breakdowns and aliases parameters have been moved from by then; the
// body must use the members.
PdfExportSheet::PdfExportSheet(const QString &scriptName, std::vector<FountainElement> elements, int titlePageSheets,
                               std::vector<SceneBreakdown> breakdowns, CastAliasResolver aliases,
                               PdfExportOptions options, QString sidesColorHex, std::optional<int> currentSceneIndex,
                               QWidget *parent)
    : QDialog(parent)
    , m_elements(std::move(elements))
    , m_titlePageSheets(titlePageSheets)
    , m_breakdowns(std::move(breakdowns))
    , m_aliases(std::move(aliases))
    , m_choices(characterChoices(m_breakdowns, m_aliases))
    , m_sidesColorHex(std::move(sidesColorHex))
{
    const ExportOptionsFrame frame = buildExportOptionsFrame(this, QStringLiteral("Export PDF"), scriptName);
    QVBoxLayout *body = frame.body;
    m_export = frame.exportButton;

    auto *whole = new QWidget(this);
    auto *wholeLayout = new QVBoxLayout(whole);
    wholeLayout->setContentsMargins(0, 10, 0, 10);
    wholeLayout->setSpacing(6);
    auto *entire = new QLabel(QStringLiteral("The entire script"), whole);
    QFont semibold = entire->font();
    semibold.setPointSize(14);
    semibold.setWeight(QFont::DemiBold);
    entire->setFont(semibold);
    wholeLayout->addWidget(entire, 0, Qt::AlignHCenter);
    wholeLayout->addWidget(secondaryLabel(counted(int(m_breakdowns.size()), QStringLiteral("scene")), whole), 0,
                           Qt::AlignHCenter);

    auto *byCharacter = new QWidget(this);
    auto *characterLayout = new QVBoxLayout(byCharacter);
    characterLayout->setContentsMargins(0, 0, 0, 0);
    characterLayout->setSpacing(12);
    auto *characterRow = new QHBoxLayout;
    characterRow->addWidget(secondaryLabel(QStringLiteral("Character"), byCharacter));
    m_character = new QComboBox(byCharacter);
    m_character->setObjectName(QStringLiteral("character"));
    // The name goes in as item data as well as text, and the data is what selection(), options()
    // and refresh() read back.
    for (const auto &[name, count] : m_choices)
        m_character->addItem(name, name);
    // A saved character who is no longer in the cast gives index -1, which leaves the box with no
    // current item. Its data then reads as an empty string, so by-character mode has no selection
    // until a name is picked.
    m_character->setCurrentIndex(m_character->findData(options.character));
    characterRow->addWidget(m_character, 1);
    characterLayout->addLayout(characterRow);
    m_appearsIn = secondaryLabel(QString(), byCharacter);
    characterLayout->addWidget(m_appearsIn);
    characterLayout->addWidget(new QLabel(QStringLiteral("Sides treatment"), byCharacter));
    // The two radio buttons share a parent, so Qt keeps them exclusive. Any change between them
    // toggles m_highlight, which is why that signal alone is connected to refresh().
    m_noMarking = new QRadioButton(label(SidesTreatment::none), byCharacter);
    m_highlight = new QRadioButton(label(SidesTreatment::highlight), byCharacter);
    (options.sidesTreatment == SidesTreatment::highlight ? m_highlight : m_noMarking)->setChecked(true);
    characterLayout->addWidget(m_noMarking);
    characterLayout->addWidget(m_highlight);
    m_color = new QPushButton(QStringLiteral("Highlight color"), byCharacter);
    m_color->setObjectName(QStringLiteral("highlightColor"));
    // A push button in a dialog is auto-default unless told otherwise; Return with the focus here
    // would then open the colour dialog.
    m_color->setAutoDefault(false);
    m_color->setMaximumWidth(220);
    connect(m_color, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(toColor(highlightColor(m_sidesColorHex)), this,
                                                     QStringLiteral("Highlight color"), QColorDialog::ShowAlphaChannel);
        // Cancelling the colour dialog returns an invalid colour, and the stored one is kept.
        if (!chosen.isValid())
            return;
        setSidesColorHex(hexString({chosen.redF(), chosen.greenF(), chosen.blueF(), chosen.alphaF()}));
    });
    characterLayout->addWidget(m_color);

    m_picker = new SceneScopePicker(m_breakdowns, currentSceneIndex, allExportModes(),
                                    QStringLiteral("Choose how much of the script to export"), whole, byCharacter, 190, this);
    m_reversed = new QLabel(QStringLiteral("Start is after end — the scenes between them will export."), this);
    m_reversed->setStyleSheet(QStringLiteral("color: #d97706;"));
    m_picker->addRangeNote(m_reversed);
    m_picker->setScope(options.scope);
    body->addWidget(m_picker);

    m_titlePage = new QCheckBox(QStringLiteral("Include title page"), this);
    m_titlePage->setChecked(options.includeTitlePage);
    // Only the box is disabled, its check mark stays. options() therefore still returns the user's
    // preference, while a count of 0 adds nothing to the estimate either way.
    if (m_titlePageSheets == 0) {
        m_titlePage->setEnabled(false);
        m_titlePage->setToolTip(QStringLiteral("This script has no title page."));
    }
    m_notes = new QCheckBox(QStringLiteral("Include notes in output"), this);
    m_notes->setChecked(options.includeNotes);
    m_revisions = new QCheckBox(QStringLiteral("Mark revisions (changes since last draft)"), this);
    m_revisions->setChecked(options.markRevisions);
    body->addWidget(m_titlePage);
    body->addWidget(m_notes);
    body->addWidget(m_revisions);

    auto *summaryBox = new QFrame(this);
    summaryBox->setAutoFillBackground(true);
    summaryBox->setBackgroundRole(QPalette::AlternateBase);
    auto *summaryLayout = new QHBoxLayout(summaryBox);
    summaryLayout->setContentsMargins(11, 11, 11, 11);
    m_summary = new QLabel(summaryBox);
    m_summary->setObjectName(QStringLiteral("summary"));
    // summaryText() puts the page count in a bold tag, so the label has to read its text as
    // markup.
    m_summary->setTextFormat(Qt::RichText);
    summaryLayout->addWidget(m_summary, 1);
    body->addWidget(summaryBox);

    // The scope is worked out again at the click. The signal carries only that scope; title page,
    // notes, revisions and treatment have to be read from options().
    connect(m_export, &QPushButton::clicked, this, [this] {
        if (const auto chosen = selection(); chosen && canExport())
            emit exportRequested(*chosen);
    });

    // Connected once the starting values are in place, so setting them cannot run refresh() while
    // m_summary is still null. The closing call then fills in the derived parts. The notes and
    // revisions boxes are left unconnected because neither enters the estimate.
    connect(m_picker, &SceneScopePicker::scopeChanged, this, &PdfExportSheet::refresh);
    connect(m_character, &QComboBox::currentIndexChanged, this, &PdfExportSheet::refresh);
    connect(m_titlePage, &QCheckBox::toggled, this, &PdfExportSheet::refresh);
    connect(m_highlight, &QRadioButton::toggled, this, &PdfExportSheet::refresh);
    refresh();
}

// The new value is stored before the signal goes out, so a slot that asks sidesColorHex() already
// gets it. The signal is sent even when the value is unchanged.
void PdfExportSheet::setSidesColorHex(const QString &hex)
{
    m_sidesColorHex = hex;
    emit sidesColorChosen(hex);
    refresh();
}

PdfExportOptions PdfExportSheet::options() const
{
    PdfExportOptions options;
    options.scope = m_picker->scope();
    options.includeTitlePage = m_titlePage->isChecked();
    options.includeNotes = m_notes->isChecked();
    options.markRevisions = m_revisions->isChecked();
    // The character and the treatment are returned whatever the scope's mode, so a choice made in
    // the by-character pane is not lost by switching to another mode.
    options.character = m_character->currentData().toString();
    options.sidesTreatment = m_highlight->isChecked() ? SidesTreatment::highlight : SidesTreatment::none;
    return options;
}

std::optional<ExportSelection> PdfExportSheet::selection() const
{
    // The picker answers for the other modes itself, but the character is chosen in this sheet's
    // own box, so that mode is handled here.
    if (m_picker->scope().mode != ExportMode::byCharacter)
        return m_picker->selection();
    const QString name = m_character->currentData().toString();
    if (name.isEmpty())
        return std::nullopt;
    return ExportSelection::byCharacter(name);
}

// Makes the same resolve() call as summaryText(), title sheets included, so the export button is
// off whenever the summary says that no scenes are selected.
bool PdfExportSheet::canExport() const
{
    const auto chosen = selection();
    return chosen && PDFExportScope::resolve(*chosen, m_elements, m_breakdowns, m_aliases, printedTitleSheets()).pageCount > 0;
}

int PdfExportSheet::printedTitleSheets() const
{
    return m_titlePage->isChecked() ? m_titlePageSheets : 0;
}

QString PdfExportSheet::summaryText() const
{
    const auto chosen = selection();
    if (!chosen)
        return QStringLiteral("No scenes selected.");
    const ExportScopeResult result =
        PDFExportScope::resolve(*chosen, m_elements, m_breakdowns, m_aliases, printedTitleSheets());
    if (result.pageCount == 0)
        return QStringLiteral("No scenes selected.");
    return QStringLiteral("Exports <b>~%1</b> · %2")
        .arg(counted(result.pageCount, QStringLiteral("page")), counted(int(result.sceneIndices.size()), QStringLiteral("scene")));
}

void PdfExportSheet::refresh()
{
    const ExportSceneScope &scope = m_picker->scope();
    // True only on the change into by-character mode. m_shownMode starts empty, and an empty
    // optional differs from every mode, so a sheet that opens in that mode counts as a change too.
    const bool paneAppears = scope.mode == ExportMode::byCharacter && m_shownMode != ExportMode::byCharacter;
    // Must be recorded before setSidesColorHex() is called below, since that runs refresh() again.
    // The inner run then finds the mode unchanged, skips the colour step and does the rest of the
    // work, which is why the outer one returns at once.
    m_shownMode = scope.mode;
    if (paneAppears && m_highlight->isChecked()) {
        // The colour well shows the stored colour as it reads it; text that reads otherwise (or
        // not at all) is replaced by what the well shows, so the document holds what is drawn.
        const QString shown = hexString(highlightColor(m_sidesColorHex));
        if (shown != m_sidesColorHex)
            return setSidesColorHex(shown);
    }
    // A range from 5 to 2 shows the note; equal ends do not.
    m_reversed->setVisible(scope.mode == ExportMode::sceneRange && scope.rangeTo < scope.rangeFrom);
    const QString name = m_character->currentData().toString();
    const auto found = std::find_if(m_choices.begin(), m_choices.end(), [&name](const auto &c) { return c.first == name; });
    // With no current character the name is empty and normally matches no entry, so the line is
    // hidden rather than left showing the previous character's count.
    m_appearsIn->setVisible(found != m_choices.end());
    if (found != m_choices.end())
        m_appearsIn->setText(QStringLiteral("Appears in ") + counted(found->second, QStringLiteral("scene"))
                             + QStringLiteral(" · cues & dialogue under aliases are merged."));
    // Without highlighting the colour button is only hidden; m_sidesColorHex keeps its value for
    // when highlighting is chosen again.
    m_color->setVisible(m_highlight->isChecked());
    const QColor color = toColor(highlightColor(m_sidesColorHex));
    // The pixel ratio is read at each refresh, so the swatch is redrawn for the screen the button
    // is on at that time.
    m_color->setIcon(colourSwatch(color, m_color->iconSize().height(), m_color->devicePixelRatioF()));
    m_summary->setText(summaryText());
    m_export->setEnabled(canExport());
}

} // namespace tolvex
