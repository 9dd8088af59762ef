// A package of the largest script a document may hold, opened through the controller with its
// window built and shown as a launch does it: what the stages that time the turns right after an
// open share. Each run opens the package anew, for what comes after an open comes once a window.
#pragma once

#include "import_fixture.h"
#include "largest_documents.h"
#include "quick_typing.h"
#include "settled.h"
#include "window_keys.h"

#include "app/document/document.h"
#include "app/window/document_window.h"
#include "document/disk_file.h"
#include "document/tolvex_document.h"

#include <QApplication>
#include <QTextEdit>

#include <functional>
#include <memory>

namespace tolvex::bench {

/// A scratch package `fileName` holding the largest legal form of `script`.
inline std::shared_ptr<ImportFixture> largestPackage(const QString &fileName, const QString &script)
{
    auto files = std::make_shared<ImportFixture>(fileName);
    TolvexDocument::fromText(largestLegalScript(script)).save(files->path);
    return files;
}

/// A scratch package `fileName` holding `script` taken again and again to the most lines a
/// document may hold.
inline std::shared_ptr<ImportFixture> mostLinesPackage(const QString &fileName, const QString &script)
{
    auto files = std::make_shared<ImportFixture>(fileName);
    TolvexDocument::fromText(largestScript(script)).save(files->path);
    return files;
}

/// Longer than the types of every line take on a pool thread, and than the caches' rebuild: the
/// pause after the keys typed right after an open, and after the close.
constexpr int openWorkPauseMs = 2500;

struct OpenedPackageWindow
{
    ImportFixture &files;
    Document *document = nullptr;
    std::unique_ptr<DocumentWindow> window;
    /// How long the close waits on, so that the work the close and the open left ends before the
    /// next run.
    int pauseAfterCloseMs;

    OpenedPackageWindow(ImportFixture &fixture, int pauseAfterClose)
        : files(fixture), document(fixture.controller.openDocument(fixture.path)), pauseAfterCloseMs(pauseAfterClose)
    {
        if (!document)
            qFatal("the bench's package does not open");
        window = std::make_unique<DocumentWindow>(document, &files.controller);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1280, 860);
        // A blinking caret would keep the window from ever falling idle.
        QApplication::setCursorFlashTime(0);
        window->show();
        window->activateWindow();
    }
    ~OpenedPackageWindow()
    {
        window.reset();
        files.controller.closeDocument(document);
        DiskFile::waitForFingerprints();
        pauseFor(pauseAfterCloseMs);
    }
    /// What a writer's first keys did: the longest the window's thread went without turning to
    /// its events from the first of them on, and the script before and after them.
    struct FirstKeys
    {
        double stall = 0;
        QString before;
        QString after;
    };
    /// The caret put at `caret`, the first paint let through (the keys come on the turn after, as
    /// a writer's first keys do), then `first` (a key or a jump; none when empty) and `letters`
    /// at a quick typist's pace, and a pause that outlasts what they start.
    FirstKeys typeFirstKeys(int caret, const QString &letters, const std::function<void()> &first = {}) const
    {
        QTextEdit *view = window->editor();
        placeCaret(view, caret);
        settle();
        FirstKeys keys;
        keys.before = document->value().text;
        keys.stall = stallThroughQuickTyping(view, letters, openWorkPauseMs, first);
        keys.after = document->value().text;
        return keys;
    }

    OpenedPackageWindow(const OpenedPackageWindow &) = delete;
    OpenedPackageWindow &operator=(const OpenedPackageWindow &) = delete;
};

} // namespace tolvex::bench
