// Reads a filled review copy back into review comments, by the names of its form fields alone.
#pragma once

#include "production/review_comments.h"
#include "document/scene_pairing.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <exception>
#include <functional>

namespace tolvex {

/// Turns the answered fields of a review copy into comments. Any PDF whose fields follow the
/// ReviewField names imports, whichever application filled it in; other fields are ignored.
class ReviewPDFImporter
{
public:
    /// Why an import failed. It carries no text of its own: the window shows the standard alert.
    class ImportError : public std::exception
    {
    public:
        enum class Kind {
            cannotOpen,      ///< the file is not a PDF that can be read
            notAvailable,    ///< the PDF module, which reads forms, cannot be loaded
            answerTooLong,   ///< an answer longer than maximumAnswerLength
            tooManyNotes,    ///< more fields or more text than any review copy holds
            cancelled,       ///< the progress callback asked to stop
        };

        explicit ImportError(Kind kind) : m_kind(kind) {}
        [[nodiscard]] Kind kind() const { return m_kind; }
        [[nodiscard]] const char *what() const noexcept override;

        friend bool operator==(const ImportError &a, const ImportError &b) { return a.m_kind == b.m_kind; }

    private:
        Kind m_kind;
    };

    /// The most characters one answer (or the reader's name) may hold, white space trimmed: far
    /// beyond any note a reader types, and small enough that a crafted file cannot fill the
    /// document with megabytes of text.
    static constexpr qsizetype maximumAnswerLength = 100000;

    /// The most form fields one import reads: a review copy has one per scene and a few more,
    /// so this is far beyond any script, and it bounds what a crafted file can make us build.
    static constexpr std::size_t maximumFields = 20000;

    /// The most characters all the answers of one import may hold together.
    static constexpr qsizetype maximumTotalLength = 10 * 1000 * 1000;

    /// Told the pages read and the page count after each page; false stops the import. Called
    /// on the thread the import runs on.
    using Progress = std::function<bool(int pagesDone, int pageCount)>;

    /// One comment per answered scene note, in page and annotation order, then one per answered
    /// general question; every one stamped `now`, of source imported, unresolved, with the last
    /// non-empty reader's name found anywhere in the file. Answers are trimmed of white space and
    /// line breaks; blank ones are skipped. Throws ImportError: cannotOpen when the file cannot be
    /// read as a PDF, notAvailable when the PDF module cannot be loaded, answerTooLong when an
    /// answer exceeds maximumAnswerLength (nothing is returned then, rather than a cut note),
    /// tooManyNotes past maximumFields fields or maximumTotalLength characters, cancelled when
    /// `progress` answers false. Each widget is read once, however many pages list it. Safe to run
    /// off the interface thread.
    [[nodiscard]] static QList<ReviewComment> importComments(const QString &filePath, const QDateTime &now,
                                                             const Progress &progress = {});

    /// A read review copy: its comments as `importComments` gives them, and the scenes of the
    /// script it was made from, in field order, answered or not. The scenes let notes find their
    /// scenes after the script was renumbered or edited since the copy was made.
    struct Review
    {
        QList<ReviewComment> comments;
        QList<SceneKey> scenes;
        /// The digests of the scenes' texts, for the scenes whose fields carry one.
        QHash<SceneKey, quint64> sceneTextDigests;
        /// The sketches of the scenes' texts, for the scenes whose fields carry one.
        QHash<SceneKey, ScenePairing::Sketch> sceneSketches;
    };
    /// As `importComments`, with the copy's scenes.
    [[nodiscard]] static Review importReview(const QString &filePath, const QDateTime &now,
                                             const Progress &progress = {});
};

[[nodiscard]] size_t qHash(const ReviewPDFImporter::ImportError &error, size_t seed = 0) noexcept;

} // namespace tolvex
