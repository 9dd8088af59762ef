#include "app/window/actions/script_export_actions.h"

#include "document/scene_pairing.h"
#include "document/scene_rekey.h"

#include "app/document/document.h"
#include "app/document/document_growth.h"
#include "app/document/user_prompts.h"
#include "app/kit/menu_commands.h"
#include "app/window/actions/export_file.h"
#include "app/window/actions/review_notes_import.h"
#include "app/window/actions/undrawable_text_prompt.h"
#include "app/window/rebuild_wait.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/window_context.h"
#include "core/line_break.h"
#include "core/page_geometry.h"
#include "core/title_page_hidden_text.h"
#include "document/fountain_export_text.h"
#include "output/document_export_data.h"
#include "output/pdf_backend.h"
#include "output/review_pdf_exporter.h"
#include "output/review_pdf_importer.h"
#include "print/script_print_view.h"
#include "production/export_naming.h"
#include "production/scene_key.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>

namespace tolvex {

namespace {

constexpr auto includeNotesKey = "includeNotesInExport";

QString pdfUnavailable()
{
    QString failure;
    (void)pdf::backend(&failure);
    return pdf::unavailableMessage(failure);
}

std::vector<const FountainElement *> headings(const std::vector<FountainElement> &elements)
{
    std::vector<const FountainElement *> result;
    for (const FountainElement &element : elements) {
        if (element.type == FountainElementType::sceneHeading)
            result.push_back(&element);
    }
    return result;
}

/// Whether the export of `document` is made on a pool thread: from the script's length on that
/// makes its caches costly, turning it into a file's bytes takes about as long.
bool madeElsewhere(const TolvexDocument &document)
{
    return document.text.size() >= RebuildWait::costlyScriptChars;
}

/// Where the words of the line at `from` end: before its break, whichever break the script uses.
/// A number put in before the "\n" of a Windows line end would cut the "\r" from it and stand on
/// a line of its own; one taken out with the "\r" would change the script's line end.
qsizetype lineEnd(const QString &text, qsizetype from)
{
    const auto begin = text.cbegin() + from;
    return from + (std::find_if(begin, text.cend(), [](QChar c) { return isLineBreak(c); }) - begin);
}

} // namespace

ScriptExportActions::ScriptExportActions(WindowContext *window)
    : WindowActionGroup(window)
{
}

QStringList ScriptExportActions::commands() const
{
    namespace C = Commands;
    return {C::exportFountain, C::exportFDX,         C::exportHighland,  C::exportReviewPDF,
            C::importReviewNotes, C::printScreenplay, C::addSceneNumbers, C::removeSceneNumbers};
}

bool ScriptExportActions::handleCommand(const QString &name)
{
    namespace C = Commands;
    const QHash<QString, void (ScriptExportActions::*)()> actions{
        {C::exportFountain, &ScriptExportActions::exportFountain},
        {C::exportFDX, &ScriptExportActions::exportFDX},
        {C::exportHighland, &ScriptExportActions::exportHighland},
        {C::exportReviewPDF, &ScriptExportActions::exportReviewPDF},
        {C::importReviewNotes, &ScriptExportActions::importReviewNotes},
        {C::printScreenplay, &ScriptExportActions::printScript},
        {C::addSceneNumbers, &ScriptExportActions::addSceneNumbers},
        {C::removeSceneNumbers, &ScriptExportActions::removeSceneNumbers},
    };
    const auto action = actions.value(name);
    if (!action || !window())
        return false;
    (this->*action)();
    return true;
}

bool ScriptExportActions::readsCaches(const QString &name) const
{
    // The file exports are made from a copy of the document: they ask for their file at the
    // command and never wait for the caches. The review copy asks at the command too, and waits
    // for them only to write.
    namespace C = Commands;
    static const QStringList fromTheDocument{QString::fromLatin1(C::exportFountain), QString::fromLatin1(C::exportFDX),
                                             QString::fromLatin1(C::exportHighland), QString::fromLatin1(C::exportReviewPDF),
                                             QString::fromLatin1(C::importReviewNotes)};
    return !fromTheDocument.contains(name);
}

CachesFor ScriptExportActions::cachesFor(const QString &name) const
{
    // Scene numbers are written where the caches place the headings: in the script as it stands.
    const bool renumbers = name == QLatin1String(Commands::addSceneNumbers) || name == QLatin1String(Commands::removeSceneNumbers);
    return renumbers ? CachesFor::theLatestKey : CachesFor::theChoice;
}

QString ScriptExportActions::sheetTitle(const QString &name) const
{
    return name == QLatin1String(Commands::printScreenplay) ? QStringLiteral("Print") : QString();
}

void ScriptExportActions::exportFountain()
{
    WindowContext *w = window();
    QSettings settings;
    const bool notes = settings.value(QLatin1String(includeNotesKey), false).toBool();
    // The document's value shares its script with the document: the copy costs nothing here, and
    // the export holds the script as it was at the command, whatever is typed meanwhile.
    const TolvexDocument value = w->document()->value();
    const QString name = ExportNaming::fileName(exportTitle(value), std::nullopt, QStringLiteral("fountain"));
    const auto choice = w->prompts().chooseExportLocation({QStringLiteral("Export Fountain"), name,
                                                           QStringLiteral("fountain"), QStringLiteral("Fountain screenplay"),
                                                           QStringLiteral("Include notes in output"), notes, {}});
    if (!choice)
        return;
    settings.setValue(QLatin1String(includeNotesKey), choice->optionChecked);
    writeExportFile(this, w->prompts(), w->document(), choice->path, madeElsewhere(value),
                    [value, notes = choice->optionChecked] { return fountainExportData(value, notes); });
}

void ScriptExportActions::exportFDX()
{
    WindowContext *w = window();
    const TolvexDocument value = w->document()->value();
    const QString name = ExportNaming::fileName(exportTitle(value), std::nullopt, QStringLiteral("fdx"));
    const auto choice = w->prompts().chooseExportLocation(
        {QStringLiteral("Export Final Draft"), name, QStringLiteral("fdx"), QStringLiteral("Final Draft document"), {}, false, {}});
    if (!choice)
        return;
    // Parsed again from the copy rather than read from the caches, which may be following the
    // last keys still: the file holds the script as it was at the command.
    writeExportFile(this, w->prompts(), w->document(), choice->path, madeElsewhere(value),
                    [value]() -> std::optional<QByteArray> { return fdxExportData(value); });
}

void ScriptExportActions::exportHighland()
{
    WindowContext *w = window();
    const TolvexDocument value = w->document()->value();
    const QString name = ExportNaming::fileName(exportTitle(value), std::nullopt, QStringLiteral("highland"));
    const auto choice = w->prompts().chooseExportLocation({QStringLiteral("Export Highland"), name,
                                                           QStringLiteral("highland"), QStringLiteral("Highland document"),
                                                           {}, false, {}});
    if (!choice)
        return;
    // The archive is titled after the file the person named, not the export title.
    const QString title = QFileInfo(choice->path).completeBaseName();
    writeExportFile(this, w->prompts(), w->document(), choice->path, madeElsewhere(value),
                    [value, title] { return highlandExportData(value, title); },
                    QStringLiteral("The Highland archive could not be built."));
}

QString ScriptExportActions::reviewFileName() const
{
    const QString name = ExportNaming::fileName(exportTitle(window()->document()->value()), std::nullopt,
                                                QStringLiteral("pdf"));
    // Only the extension makes way: a ".pdf" inside the title is part of the name.
    const QString extension = QStringLiteral(".pdf");
    const QString base = name.endsWith(extension, Qt::CaseInsensitive) ? name.chopped(extension.size()) : name;
    return base + QStringLiteral("-review") + extension;
}

void ScriptExportActions::exportReviewPDF()
{
    WindowContext *w = window();
    const TolvexDocument &document = w->document()->value();
    const QString title = TitlePageHiddenText::plainLine(document.titlePage.title);
    // The writer is asked at the command, before any wait for the caches: a question that came
    // once they had followed the last keys would open by itself, into the keys typed meanwhile.
    // While they follow, the characters are read from the script as written instead.
    const bool waits = w->readingCachesWouldHold();
    const auto missing = waits ? UndrawableTextPrompt::undrawable(document.text, title)
                               : UndrawableTextPrompt::undrawable(w->derived().parsed().elements, title);
    if (!UndrawableTextPrompt::confirm(w->prompts(), missing, QStringLiteral("Export")))
        return;
    const auto choice = w->prompts().chooseExportLocation({QStringLiteral("Export Review PDF"), reviewFileName(),
                                                           QStringLiteral("pdf"), QStringLiteral("PDF document"), {}, false, {}});
    if (!choice)
        return;
    w->whenDerivedCurrent(this, QLatin1String(Commands::exportReviewPDF), CachesFor::theChoice,
                          [this, path = choice->path] { writeReviewCopy(path); });
}

void ScriptExportActions::writeReviewCopy(const QString &path)
{
    WindowContext *w = window();
    const DerivedData &derived = w->derived();
    // Drawing every page and adding a field per scene takes far longer than any text export of
    // the same script: seconds at the longest. It is made on a pool thread from copies, while the
    // caches go on following the keys.
    QList<SceneKey> keys = SceneKey::keysForScenes(derived.breakdownsWithOverrides);
    auto make = [elements = derived.parsed().elements, keys = std::move(keys),
                 title = TitlePageHiddenText::plainLine(derived.parsed().titlePage.title),
                 text = w->document()->value().text] {
        // Each note field carries what its scene's text was, for notes to find it again.
        QList<ReviewField::SceneTrace> traces;
        const std::vector<SceneRekey::SceneIdentity> scenes = SceneRekey::scenesOf(text);
        if (qsizetype(scenes.size()) == keys.size()) {
            for (const SceneRekey::SceneIdentity &scene : scenes)
                traces.append({SceneRekey::digestOf(scene, text), SceneLikeness::sketchOf(ScenePairing::bodyWordsOf(scene, text)), {}});
        }
        return ReviewPDFExporter::reviewCopy(elements, keys, title, traces);
    };
    QString failure;
    const QString unmade = pdf::backend(&failure) ? QStringLiteral("The review copy could not be made.")
                                                  : pdf::unavailableMessage(failure);
    // Started once: the copies are handed on rather than copied again.
    m_reviewWrites.push_back([this, &prompts = w->prompts(), path, unmade, make = std::move(make)]() mutable {
        writeExportFile(this, prompts, window() ? window()->document() : nullptr, path, true, std::move(make), unmade, [this] {
            m_writingReviewCopy = false;
            startReviewWrite();
        });
    });
    startReviewWrite();
}

void ScriptExportActions::startReviewWrite()
{
    // One at a time, in the order asked: two copies asked for the same file end with the later.
    if (m_writingReviewCopy || m_reviewWrites.empty())
        return;
    m_writingReviewCopy = true;
    const std::function<void()> start = std::move(m_reviewWrites.front());
    m_reviewWrites.pop_front();
    start();
}

void ScriptExportActions::importReviewNotes()
{
    WindowContext *w = window();
    const auto path = w->prompts().chooseFileToOpen(
        {QStringLiteral("Import Review Notes"), {}, {QStringLiteral("pdf")}, QStringLiteral("PDF document"), {}});
    if (!path || m_reviewImport)
        return;
    // A long or crafted PDF takes a while to walk: it is read on another thread, with progress
    // and Cancel, and the window stays live meanwhile.
    auto *import = new ReviewNotesImport(*path, QDateTime::currentDateTimeUtc(), w->widget());
    m_reviewImport = import;
    const QString fileName = QFileInfo(*path).fileName();
    connect(import, &ReviewNotesImport::finished, this,
            [this, import](const ReviewPDFImporter::Review &review) {
                import->deleteLater();
                mergeReviewNotes(review);
            });
    connect(import, &ReviewNotesImport::cancelled, import, &QObject::deleteLater);
    connect(import, &ReviewNotesImport::failed, this, [this, import, fileName](ReviewPDFImporter::ImportError::Kind kind) {
        import->deleteLater();
        using Kind = ReviewPDFImporter::ImportError::Kind;
        const QString why = kind == Kind::answerTooLong ? QStringLiteral("One of its notes is longer than Tolvex can take in.")
                            : kind == Kind::tooManyNotes
                                ? QStringLiteral("It holds more form fields or text than any review copy, so it was not read.")
                            : kind == Kind::notAvailable ? pdfUnavailable()
                                                         : QStringLiteral("It is not a PDF that can be read.");
        if (WindowContext *w = window())
            w->prompts().showError(QStringLiteral("The file “%1” couldn’t be opened.").arg(fileName), why);
    });
}

void ScriptExportActions::mergeReviewNotes(const ReviewPDFImporter::Review &review)
{
    QList<ReviewComment> comments = review.comments;
    WindowContext *w = window();
    if (!w)
        return;
    if (comments.isEmpty()) {
        w->prompts().showError(QStringLiteral("No review notes found"),
                               QStringLiteral("That PDF has no filled-in comment fields from a Tolvex Review PDF."));
        return;
    }
    TolvexDocument value = w->document()->value();
    // The copy names scenes as the script stood when it was made; numbers added or scenes
    // written since have changed their keys. A scene is known by its text: as it was, or the
    // most like it.
    const QHash<SceneKey, SceneKey> keys =
        ScenePairing::keysSince(review.scenes, review.sceneTextDigests, review.sceneSketches,
                              SceneRekey::scenesOf(value.text), value.text, SceneRekey::setAsideKeys(value));
    for (ReviewComment &comment : comments) {
        if (comment.sceneKey)
            comment.sceneKey = keys.value(*comment.sceneKey, *comment.sceneKey);
    }
    value.comments.mergeImported(comments);
    // Refused here, before anything is saved: a document past a limit on its notes would open
    // next time with every note set aside.
    if (const auto problem = DocumentGrowth::problem(*w->document(), value)) {
        w->prompts().showError(QStringLiteral("The review notes weren\u2019t imported: with them, the document would be "
                                              "past a limit."),
                               *problem);
        return;
    }
    w->document()->setValue(value, QStringLiteral("Import Review Notes"));
    w->setSidePanelShown(SidePanel::comments, true);
}

void ScriptExportActions::printScript()
{
    WindowContext *w = window();
    const std::vector<PaginatedPage> &pages = w->derived().paginatedPages();
    if (pages.empty() || !UndrawableTextPrompt::confirm(w->prompts(), pages, QStringLiteral("Print")))
        return;
    const ScriptPrintView view(pages, PageGeometry::standard(), TitlePageLayout::standard(), HeaderFooterStyle::standard());
    const QString title = w->derived().exportTitle(w->document()->value());
    w->prompts().print(title, view.pageCount(), [&view](QPrinter &printer) { return view.print(printer); });
}

std::optional<int> ScriptExportActions::leadingInteger(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    qsizetype end = 0;
    while (end < text->size() && text->at(end).isDigit())
        ++end;
    bool ok = false;
    const int value = text->left(end).toInt(&ok);   // only ASCII digits convert
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<QString> ScriptExportActions::numberedText(const QString &text, const std::vector<FountainElement> &elements)
{
    if (headings(elements).empty())
        return std::nullopt;
    return TextEdits::applied(text, numberingEdits(text, elements));
}

std::vector<TextEdit> ScriptExportActions::numberingEdits(const QString &text, const std::vector<FountainElement> &elements)
{
    const auto sceneHeadings = headings(elements);
    int highest = 0;
    for (const FountainElement *heading : sceneHeadings)
        highest = std::max(highest, leadingInteger(heading->sceneNumber).value_or(0));
    int next = highest + 1;
    std::vector<TextEdit> edits;
    for (const FountainElement *heading : sceneHeadings) {
        if (heading->sceneNumber || !heading->sourceRange || heading->sourceRange->start > text.size())
            continue;
        const qsizetype end = lineEnd(text, heading->sourceRange->start);
        if (!edits.empty() && end <= edits.back().from)
            continue;
        edits.push_back({end, 0, QStringLiteral(" #%1#").arg(next++)});
    }
    return edits;
}

std::optional<QString> ScriptExportActions::unnumberedText(const QString &text, const std::vector<FountainElement> &elements)
{
    const auto sceneHeadings = headings(elements);
    if (std::none_of(sceneHeadings.begin(), sceneHeadings.end(),
                     [](const FountainElement *heading) { return heading->sceneNumber.has_value(); }))
        return std::nullopt;
    return TextEdits::applied(text, unnumberingEdits(text, elements));
}

std::vector<TextEdit> ScriptExportActions::unnumberingEdits(const QString &text,
                                                            const std::vector<FountainElement> &elements)
{
    static const QRegularExpression marker(QStringLiteral("\\s+#[^#]+#\\s*$"));
    std::vector<TextEdit> edits;
    for (const FountainElement *heading : headings(elements)) {
        if (!heading->sceneNumber || !heading->sourceRange || heading->sourceRange->start > text.size())
            continue;
        const qsizetype start = heading->sourceRange->start;
        if (!edits.empty() && start < edits.back().from + edits.back().removed)
            continue;
        const QStringView line = QStringView(text).sliced(start, lineEnd(text, start) - start);
        const QRegularExpressionMatch found = marker.match(line);
        if (found.hasMatch())
            edits.push_back({start + found.capturedStart(), found.capturedLength(), QString()});
    }
    return edits;
}

void ScriptExportActions::addSceneNumbers()
{
    renumber(numberingEdits(window()->document()->value().text, window()->derived().parsed().elements),
             QStringLiteral("Add Scene Numbers"));
}

void ScriptExportActions::removeSceneNumbers()
{
    renumber(unnumberingEdits(window()->document()->value().text, window()->derived().parsed().elements),
             QStringLiteral("Remove Scene Numbers"));
}

void ScriptExportActions::renumber(const std::vector<TextEdit> &edits, const QString &actionName)
{
    if (edits.empty())
        return;
    Document *document = window()->document();
    // Handed over with the edits it is made of: neither the document nor the editor compares the
    // whole script for them, and the limits are judged by the lines they touch. A number put in
    // or taken out at a heading's end leaves it a heading and makes no note or cue, so the
    // script is not counted again. Renumbering changes the scenes' keys: the document moves
    // their production records with them, in the same undo step.
    document->setText(document->textWith(edits), actionName, {}, &edits, true);
}

} // namespace tolvex
