// Reads a filled review copy back into review comments, by the names of its form fields alone.
#pragma once

#include "production/review_comments.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>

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
            notAvailable,    ///< reading PDFs is not possible here (never raised on this platform)
            answerTooLong,   ///< an answer longer than maximumAnswerLength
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

    /// One comment per answered scene note, in page and annotation order, then one per answered
    /// general question; every one stamped `now`, of source imported, unresolved, with the last
    /// non-empty reader's name found anywhere in the file. Answers are trimmed of white space and
    /// line breaks; blank ones are skipped. Throws ImportError: cannotOpen when the file cannot be
    /// read as a PDF, answerTooLong when an answer exceeds maximumAnswerLength (nothing is
    /// returned then, rather than a cut note).
    [[nodiscard]] static QList<ReviewComment> importComments(const QString &filePath, const QDateTime &now);
};

[[nodiscard]] size_t qHash(const ReviewPDFImporter::ImportError &error, size_t seed = 0) noexcept;

} // namespace tolvex
