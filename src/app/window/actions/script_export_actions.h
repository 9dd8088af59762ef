// The File menu's script exports (Fountain, Final Draft, Highland, review copy), the import of
// a filled review copy, printing, and the Tools menu's scene numbering.
#pragma once

#include "app/document/text_edits.h"
#include "app/workspace/window_action_group.h"
#include "core/fountain_element.h"
#include "output/review_pdf_importer.h"
#include "production/review_comments.h"

#include <QPointer>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace tolvex {

class ScriptExportActions : public WindowActionGroup
{
    Q_OBJECT

public:
    explicit ScriptExportActions(WindowContext *window);

    [[nodiscard]] QStringList commands() const override;
    bool handleCommand(const QString &name) override;
    /// All but the file exports, made from the document, the review copy, which asks first and
    /// waits after, and the import, which reads a file the writer picks.
    [[nodiscard]] bool readsCaches(const QString &name) const override;
    [[nodiscard]] CachesFor cachesFor(const QString &name) const override;
    [[nodiscard]] QString sheetTitle(const QString &name) const override;

    void exportFountain();
    void exportFDX();
    void exportHighland();
    void exportReviewPDF();
    /// Asks for a filled review copy and reads it off the interface thread; the notes are merged
    /// when the read ends, unless it was cancelled.
    void importReviewNotes();
    /// A review copy is being read.
    [[nodiscard]] bool isImportingReviewNotes() const { return !m_reviewImport.isNull(); }
    /// A review copy is being made or waits for the one before it.
    [[nodiscard]] bool isWritingReviewCopy() const { return m_writingReviewCopy; }
    void printScript();
    void addSceneNumbers();
    void removeSceneNumbers();
    /// The script with `edits` made, as one undo step named `actionName`.
    void renumber(const std::vector<TextEdit> &edits, const QString &actionName);

    /// The leading decimal digits of a scene number as an integer: "12A" gives 12, "A12" none.
    [[nodiscard]] static std::optional<int> leadingInteger(const std::optional<QString> &text);
    /// `text` with " #n#" at the end of every unnumbered heading line, counting on from the
    /// highest number already used; nothing when there is no heading to number.
    [[nodiscard]] static std::optional<QString> numberedText(const QString &text,
                                                             const std::vector<FountainElement> &elements);
    /// The edits numberedText makes of `text`, in increasing order.
    [[nodiscard]] static std::vector<TextEdit> numberingEdits(const QString &text,
                                                              const std::vector<FountainElement> &elements);
    /// `text` with the "#n#" marker at the end of every numbered heading line removed.
    [[nodiscard]] static std::optional<QString> unnumberedText(const QString &text,
                                                               const std::vector<FountainElement> &elements);
    /// The edits unnumberedText makes of `text`, in increasing order.
    [[nodiscard]] static std::vector<TextEdit> unnumberingEdits(const QString &text,
                                                                const std::vector<FountainElement> &elements);
    /// The review copy's offered name: the export name with "-review" before its ".pdf" extension.
    [[nodiscard]] QString reviewFileName() const;

private:
    /// Writes the review copy to `path` on a pool thread, from copies of the caches, once the
    /// copies asked for before it are written.
    void writeReviewCopy(const QString &path);
    void startReviewWrite();
    void mergeReviewNotes(const ReviewPDFImporter::Review &review);

    QPointer<QObject> m_reviewImport;
    /// The review copies asked for while one is made, each started in turn.
    std::deque<std::function<void()>> m_reviewWrites;
    bool m_writingReviewCopy = false;
};

} // namespace tolvex
