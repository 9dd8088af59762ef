// A note of 5,000 entries (a register kept as a list) in Supporting Materials, in a window on the
// script: the longest the window's thread goes without turning to its events from the command
// to the preview showing its first page, what the writer's next key waits for at worst.
// `note-preview-long-show-stall` opens the note's pane (its preview drawn anew);
// `note-preview-long-edit-stall` is "Done" after an entry was added to it in its editor;
// `note-editor-largest-open-stall` is "Edit" on a note of over a megabyte, up to
// its editor showing the note, laid out.
#include "bench_stage.h"
#include "settled.h"
#include "shown_window.h"
#include "stall_timing.h"

#include "app/document/document.h"
#include "app/materials/material_detail_pane.h"
#include "app/materials/materials_panel.h"
#include "app/materials/note_preview.h"
#include "app/window/document_window.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace tolvex;
using bench::pauseFor;

constexpr int noteEntries = 5000;
/// A register of 50,000 entries, some 1.4 MB.
constexpr int largestNoteEntries = 50000;

QString longNote(int entries = noteEntries)
{
    QString text = QStringLiteral("# Props register\n\n");
    for (int i = 1; i <= entries; ++i)
        text += QStringLiteral("- item %1 with some words\n").arg(i);
    return text;
}

/// The window with its materials panel shown, holding the note twice: opening the other one each
/// run makes a new pane, whose preview is drawn anew.
struct NoteWindow
{
    QTemporaryDir folder;
    std::unique_ptr<Document> document;
    std::unique_ptr<DocumentWindow> window;
    MaterialsPanel *panel = nullptr;
    QList<QUuid> notes;
    int shown = 0;
    int edits = 0;

    explicit NoteWindow(const QString &script, int entries = noteEntries)
        : document(std::make_unique<Document>(TolvexDocument::fromText(script)))
        , window(std::make_unique<DocumentWindow>(document.get(), nullptr))
    {
        bench::showSettled(*window);
        window->setSidePanelShown(SidePanel::materials, true);
        panel = qobject_cast<MaterialsPanel *>(window->sidePanel(SidePanel::materials));
        if (!panel)
            qFatal("note preview: the window has no materials panel");
        for (const char *name : {"register.md", "register copy.md"}) {
            const QString path = folder.filePath(QString::fromLatin1(name));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(longNote(entries).toUtf8()) < 0)
                qFatal("note preview: the note cannot be written");
            file.close();
            if (panel->addFiles({path}) != 1)
                qFatal("note preview: the note is not added");
            notes << document->value().attachments.items.back().id;
        }
        bench::settle();
    }
    ~NoteWindow() { window.reset(); }

    /// The pane's preview shows the text last asked for, its first page drawn.
    bool previewShown() const
    {
        const MaterialDetailPane *pane = panel->detailPane();
        const NotePreview *preview = pane ? pane->preview() : nullptr;
        return preview && !preview->isPreparing() && !preview->pageImage(0).isNull();
    }

    /// `act`, then the wait for the preview's first page; the longest stall meanwhile.
    double timePreview(const std::function<void()> &act)
    {
        bench::settle();
        const double stall = bench::timeStalls([&] {
                                 act();
                                 for (int waited = 0; !previewShown(); waited += 5) {
                                     if (waited > 600000)
                                         qFatal("note preview: the preview never showed (is the PDF module beside the program?)");
                                     pauseFor(5);
                                 }
                             }).longestStall;
        bench::settle();
        return stall;
    }

    double showStall()
    {
        return timePreview([&] { panel->select(notes[shown++ % 2]); });
    }

    double editStall()
    {
        MaterialDetailPane *pane = panel->detailPane();
        if (!pane)
            panel->select(notes[0]);
        pane = panel->detailPane();
        pane->editButton()->click();
        pane->editor()->appendPlainText(QStringLiteral("- added %1").arg(++edits));
        bench::settle();
        return timePreview([&] { pane->editButton()->click(); });
    }

    /// "Edit", then the wait for the editor to show the note; "Done" after it, untimed.
    double openEditorStall()
    {
        if (!panel->detailPane())
            panel->select(notes[0]);
        MaterialDetailPane *pane = panel->detailPane();
        // From the preview drawn, as the writer sees the note before "Edit".
        for (int waited = 0; !previewShown(); waited += 5) {
            if (waited > 600000)
                qFatal("note editor: the preview never showed");
            pauseFor(5);
        }
        bench::settle();
        const double stall = bench::timeStalls([&] {
                                 pane->editButton()->click();
                                 for (int waited = 0; !pane->editor()->isVisible()
                                                      || pane->editor()->document()->isEmpty();
                                      waited += 5) {
                                     if (waited > 600000)
                                         qFatal("note editor: the editor never showed the note");
                                     pauseFor(5);
                                 }
                                 // What the editor lays out of the note as it shows is timed too.
                                 pauseFor(500);
                             }).longestStall;
        bench::settle();
        pane->editButton()->click();
        bench::settle();
        return stall;
    }
};

const bench::Registration show{{QStringLiteral("note-preview-long-show-stall"), 236, nullptr,
                                [](const QString &script) {
                                    auto open = std::make_shared<NoteWindow>(script);
                                    return std::function<double()>([open] { return open->showStall(); });
                                }}};
const bench::Registration edit{{QStringLiteral("note-preview-long-edit-stall"), 237, nullptr,
                                [](const QString &script) {
                                    auto open = std::make_shared<NoteWindow>(script);
                                    return std::function<double()>([open] { return open->editStall(); });
                                }}};
const bench::Registration openEditor{{QStringLiteral("note-editor-largest-open-stall"), 238, nullptr,
                                      [](const QString &script) {
                                          auto open = std::make_shared<NoteWindow>(script, largestNoteEntries);
                                          return std::function<double()>(
                                              [open] { return open->openEditorStall(); });
                                      }}};

} // namespace
