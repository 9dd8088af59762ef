/*
 * Carries an export command from the options sheet to a function that makes the PDF's bytes.
 * Opening the sheet seeds the options from the caches and the document; its export signal copies
 * the options back, closes it and waits for current caches before the export runs. The export then
 * takes copies of what it needs, asks about characters that can't be drawn, and hands the report
 * preview a closure that touches neither window nor document. The stored options link the steps:
 * the selection travels as an argument, but title page, notes, highlight and revision choices are
 * read from them, so they must be set first.
 */
#include "app/window/actions/screenplay_pdf_actions.h"

#include "app/document/document.h"
#include "app/kit/menu_commands.h"
#include "app/sheets/report_presenter.h"
#include "app/window/actions/undrawable_text_prompt.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/window_context.h"
#include "core/fountain_parser.h"
#include "core/page_geometry.h"
#include "core/title_page_hidden_text.h"
#include "core/title_page_sheets.h"
#include "output/pdf_exporter.h"
#include "production/export_naming.h"
#include "scriptci/revision_marks.h"

#include <QSettings>

namespace tolvex {

namespace {

// The Fountain export uses the same settings key, so a notes choice made there is this class's
// default the next time it is constructed.
constexpr auto includeNotesKey = "includeNotesInExport";

QColor toColor(const RgbaColor &c)
{
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

} // namespace

ScreenplayPdfActions::ScreenplayPdfActions(WindowContext *window)
    : WindowActionGroup(window)
{
    // Read once, here. Afterwards the choice lives in the options and reaches the settings again
    // only through an export.
    m_options.includeNotes = QSettings().value(QLatin1String(includeNotesKey), false).toBool();
}

QStringList ScreenplayPdfActions::commands() const
{
    return {QString::fromLatin1(Commands::exportPDF)};
}

bool ScreenplayPdfActions::handleCommand(const QString &name)
{
    // False leaves the command unhandled, also when the window is already gone.
    if (name != QLatin1String(Commands::exportPDF) || !window())
        return false;
    openSheet();
    return true;
}

void ScreenplayPdfActions::openSheet()
{
    WindowContext *w = window();
    const DerivedData &derived = w->derived();
    const TolvexDocument &document = w->document()->value();
    const CastAliasResolver aliases(document.castProfiles);
    const auto choices = PdfExportSheet::characterChoices(derived.breakdownsWithOverrides, aliases);
    // Reset at each opening instead of kept: scene indices from an earlier sheet could point at
    // other scenes after an edit.
    m_options.scope = {ExportMode::wholeScript, 0,
                       SceneScopePicker::lastSceneIndex(int(derived.breakdownsWithOverrides.size())), {}};
    // A script without characters leaves an empty name, which the label and the file name both
    // treat as no character.
    m_options.character = choices.empty() ? QString() : choices.front().first;
    m_options.sidesTreatment = SidesTreatment::highlight;

    // The sheet names the script by its title page first, the export title second.
    QString scriptName = TitlePageHiddenText::plainLine(derived.parsed().titlePage.title);
    if (scriptName.isEmpty())
        scriptName = document.suggestedSaveName.isEmpty() ? QStringLiteral("Untitled") : document.suggestedSaveName;
    // A title page too tall for its paper prints on several sheets, each a page of the file.
    const TitlePageInfo &titlePage = derived.parsed().titlePage;
    const int titleSheets =
        titlePage.isEmpty() ? 0 : int(TitlePageSheets::split(titlePage, TitlePageLayout::standard()).size());
    auto *sheet = new PdfExportSheet(scriptName, derived.parsed().elements, titleSheets,
                                     derived.breakdownsWithOverrides, aliases,
                                     m_options, document.sidesHighlightColorHex, w->cursorSceneIndex(), w->widget());
    m_sheet = sheet;
    // The colour goes into the document as soon as it is picked, so it stays even if the sheet is
    // then cancelled. The value is fetched again here, not captured when the sheet opened, so that
    // putting it back whole doesn't undo changes made in between.
    connect(sheet, &PdfExportSheet::sidesColorChosen, this, [this](const QString &hex) {
        if (!window())
            return;
        TolvexDocument value = window()->document()->value();
        value.sidesHighlightColorHex = hex;
        window()->document()->setValue(value, QStringLiteral("Highlight Color"));
    });
    // Cancelling keeps the options for the next opening, but doesn't write the notes choice to the
    // settings.
    connect(sheet, &QDialog::rejected, this, [this, sheet] { m_options = sheet->options(); });
    // The options are stored before the export is scheduled because it reads them. The selection
    // is captured by value, as the export may run after this signal has returned.
    connect(sheet, &PdfExportSheet::exportRequested, this, [this, sheet](const ExportSelection &selection) {
        m_options = sheet->options();
        sheet->accept();
        // Keys typed in another window on the script meanwhile are followed elsewhere.
        if (WindowContext *w = window())
            w->openWhenDerivedCurrent(this, QStringLiteral("exportPDF"), sheetTitle({}),
                                      [this, selection] { exportPDF(selection); });
    });
    w->present(sheet);
}

std::vector<FountainElement> ScreenplayPdfActions::elementsForExport(const ExportSelection &selection) const
{
    const DerivedData &derived = window()->derived();
    // Returned whole instead of joined from scene ranges, so elements outside any scene's range
    // are kept.
    if (std::holds_alternative<ExportSelection::WholeScript>(selection.value))
        return derived.parsed().elements;
    const auto ranges = PDFExportScope::sceneElementRanges(derived.parsed().elements);
    const auto indices = PDFExportScope::sceneIndices(selection, int(ranges.size()), derived.breakdownsWithOverrides,
                                                      CastAliasResolver(window()->document()->value().castProfiles));
    std::vector<FountainElement> elements;
    for (int index : indices) {
        // The ranges come from the parsed elements while the choice is resolved with the
        // breakdowns, so an index without a range is skipped.
        if (index < 0 || size_t(index) >= ranges.size())
            continue;
        // The range is half-open: from 4 to 9 copies elements 4 to 8, and the next scene may start
        // at 9.
        const auto [from, to] = ranges[size_t(index)];
        elements.insert(elements.end(), derived.parsed().elements.begin() + from, derived.parsed().elements.begin() + to);
    }
    return elements;
}

// Lays out on the calling thread and takes its choices as arguments, ignoring the stored options.
std::vector<PaginatedPage> ScreenplayPdfActions::pagesForExport(const ExportSelection &selection, bool titlePage,
                                                                bool notes) const
{
    const DerivedData &derived = window()->derived();
    const std::optional<TitlePageInfo> title = titlePage ? std::optional(derived.parsed().titlePage) : std::nullopt;
    return PaginationEngine::paginate(elementsForExport(selection), title, PageGeometry::standard(), notes);
}

// Nothing is returned for the whole script, nor for a character without a name.
std::optional<QString> ScreenplayPdfActions::scopeLabel(const ExportSelection &selection) const
{
    const DerivedData &derived = window()->derived();
    // Labels, not indices, are shown: scenes labelled 3 and 7 give "Scenes 3–7".
    if (const auto *range = std::get_if<ExportSelection::SceneRange>(&selection.value))
        return QStringLiteral("Scenes ") + derived.sceneLabel(range->from) + u'–' + derived.sceneLabel(range->to);
    if (std::holds_alternative<ExportSelection::Individual>(selection.value))
        return QStringLiteral("Selected Scenes");
    if (const auto *character = std::get_if<ExportSelection::ByCharacter>(&selection.value)) {
        if (!character->canonicalName.isEmpty())
            return QStringLiteral("Sides — ") + character->canonicalName;
    }
    return std::nullopt;
}

QString ScreenplayPdfActions::fileName(const ExportSelection &selection) const
{
    std::optional<QString> suffix = scopeLabel(selection);
    // Sides are worded differently in a file name: MAYA is "Sides — MAYA" as a label but "MAYA -
    // SIDES" here.
    if (const auto *character = std::get_if<ExportSelection::ByCharacter>(&selection.value);
        character && !character->canonicalName.isEmpty())
        suffix = character->canonicalName + QStringLiteral(" - SIDES");
    return ExportNaming::fileName(window()->derived().exportTitle(window()->document()->value()), suffix,
                                  QStringLiteral("pdf"));
}

// Needs a live window, which the sheet's handler checks before scheduling.
bool ScreenplayPdfActions::exportPDF(const ExportSelection &selection)
{
    WindowContext *w = window();
    // Saved before the question below, so the choice is remembered even if the writer then
    // declines.
    QSettings().setValue(QLatin1String(includeNotesKey), m_options.includeNotes);
    const TolvexDocument &document = w->document()->value();
    const DerivedData &derived = w->derived();
    std::vector<FountainElement> elements = elementsForExport(selection);
    const std::optional<TitlePageInfo> titlePage =
        m_options.includeTitlePage ? std::optional(derived.parsed().titlePage) : std::nullopt;
    // Asked now, at the command: the pages are laid out and drawn later, on another thread.
    if (!UndrawableTextPrompt::confirm(w->prompts(),
                                       UndrawableTextPrompt::undrawable(elements, titlePage, m_options.includeNotes),
                                       QStringLiteral("Export")))
        return false;

    // Stays empty unless the selection is a character's sides and the treatment is highlight. The
    // colour and aliases are resolved now, while the document can be read.
    std::optional<PDFExporter::SidesHighlight> sides;
    if (const auto *character = std::get_if<ExportSelection::ByCharacter>(&selection.value);
        character && m_options.sidesTreatment == SidesTreatment::highlight)
        sides = PDFExporter::SidesHighlight{character->canonicalName, CastAliasResolver(document.castProfiles),
                                            toColor(highlightColor(document.sidesHighlightColorHex))};

    // The last draft is read again on the drawing's thread, against the script as it is now.
    std::optional<QString> baseline;
    // Holds the whole script even when few scenes are exported, because the draft it is compared
    // with is whole too. Without revision marks or a saved draft it stays empty, sparing the copy.
    std::vector<FountainElement> current;
    if (m_options.markRevisions && !document.draftHistory.entries.empty()) {
        baseline = document.draftHistory.entries.back().text();
        current = derived.parsed().elements;
    }
    // Laying out and drawing every page of a long script takes seconds: done on a pool thread
    // from these copies, while the window goes on taking keys.
    auto make = [elements = std::move(elements), titlePage, notes = m_options.includeNotes, sides,
                 label = scopeLabel(selection), baseline, current = std::move(current)] {
        // Without a baseline this set stays empty and no element is passed on as revised.
        QSet<QUuid> revised;
        if (baseline)
            revised = RevisionMarks::changedElementIDs(FountainParser::parseBody(*baseline).elements, current);
        const std::vector<PaginatedPage> pages =
            PaginationEngine::paginate(elements, titlePage, PageGeometry::standard(), notes);
        return PDFExporter::pdfBytes(pages, PageGeometry::standard(), TitlePageLayout::standard(),
                                     HeaderFooterStyle::standard(), sides, label, revised);
    };
    ReportPresenter::of(w).presentReportPreview(QStringLiteral("Screenplay"), derived.exportTitle(document),
                                                fileName(selection), std::move(make));
    // True means the preview was asked for, not that the PDF has been made.
    return true;
}

} // namespace tolvex
