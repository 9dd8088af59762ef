#include "output/review_pdf_importer.h"

#include "output/pdf_form_fields.h"
#include "output/review_pdf_field_scheme.h"

#include <QFile>
#include <QHashFunctions>
#include <QSet>

#include <optional>
#include <utility>
#include <vector>

namespace tolvex {

namespace {

/// Field trees deeper than this are not followed; real forms nest a handful of levels.
constexpr int kMaximumFieldDepth = 32;

struct Answers
{
    qsizetype totalLength = 0;
    QString reviewer;
    QList<std::pair<SceneKey, QString>> sceneNotes;
    QList<std::pair<QString, QString>> generalAnswers;
    QList<SceneKey> scenes;   ///< every scene field, answered or not, once each
    QHash<SceneKey, quint64> sceneTextDigests;
    QHash<SceneKey, ScenePairing::Sketch> sceneSketches;
    QSet<SceneKey> seenScenes;
};

void readField(const PdfFormField &field, Answers &answers)
{
    const std::optional<ReviewField::Decoded> decoded = ReviewField::decode(QString::fromStdString(field.name));
    if (!decoded)
        return;
    if (decoded->kind == ReviewField::Decoded::Kind::scene && !answers.seenScenes.contains(decoded->sceneKey)) {
        answers.seenScenes.insert(decoded->sceneKey);
        answers.scenes.append(decoded->sceneKey);
        if (decoded->sceneTrace.digest)
            answers.sceneTextDigests.insert(decoded->sceneKey, *decoded->sceneTrace.digest);
        const ReviewField::SceneTrace &trace = decoded->sceneTrace;
        if (trace.bodySketch || !trace.sketch.empty())
            answers.sceneSketches.insert(decoded->sceneKey, ScenePairing::Sketch{trace.bodySketch, trace.sketch});
    }
    const QString text = QString::fromStdString(field.value).trimmed();
    if (text.size() > ReviewPDFImporter::maximumAnswerLength)
        throw ReviewPDFImporter::ImportError(ReviewPDFImporter::ImportError::Kind::answerTooLong);
    if (text.isEmpty())
        return;
    answers.totalLength += text.size();
    if (answers.totalLength > ReviewPDFImporter::maximumTotalLength)
        throw ReviewPDFImporter::ImportError(ReviewPDFImporter::ImportError::Kind::tooManyNotes);
    switch (decoded->kind) {
    case ReviewField::Decoded::Kind::reviewer:
        answers.reviewer = text;
        break;
    case ReviewField::Decoded::Kind::scene:
        answers.sceneNotes.append({decoded->sceneKey, text});
        break;
    case ReviewField::Decoded::Kind::overall:
        answers.generalAnswers.append({decoded->prompt, text});
        break;
    }
}

Answers readAnswers(const QString &filePath, const ReviewPDFImporter::Progress &progress)
{
    using ImportError = ReviewPDFImporter::ImportError;
    std::vector<PdfFormField> fields;
    try {
        fields = readPdfFormFields(QFile::encodeName(filePath).toStdString(), kMaximumFieldDepth,
                                   ReviewPDFImporter::maximumFields, progress);
    } catch (const PdfFormReadError &) {
        throw ImportError(ImportError::Kind::cannotOpen);
    } catch (const PdfFormTooLargeError &) {
        throw ImportError(ImportError::Kind::tooManyNotes);
    } catch (const PdfFormCancelled &) {
        throw ImportError(ImportError::Kind::cancelled);
    } catch (const PdfFormUnavailableError &) {
        throw ImportError(ImportError::Kind::notAvailable);
    }
    Answers answers;
    for (const PdfFormField &field : fields)
        readField(field, answers);
    return answers;
}

ReviewComment importedComment(const QString &body, const QString &reviewer, const QDateTime &now)
{
    ReviewComment comment;
    comment.id = QUuid::createUuid();
    comment.body = body;
    comment.reviewer = reviewer;
    comment.source = ReviewComment::Source::imported;
    comment.createdAt = now;
    comment.resolved = false;
    return comment;
}

} // namespace

const char *ReviewPDFImporter::ImportError::what() const noexcept
{
    switch (m_kind) {
    case Kind::cannotOpen: return "cannotOpen";
    case Kind::notAvailable: return "notAvailable";
    case Kind::answerTooLong: return "answerTooLong";
    case Kind::tooManyNotes: return "tooManyNotes";
    case Kind::cancelled: return "cancelled";
    }
    return "";
}

QList<ReviewComment> ReviewPDFImporter::importComments(const QString &filePath, const QDateTime &now,
                                                      const Progress &progress)
{
    return importReview(filePath, now, progress).comments;
}

ReviewPDFImporter::Review ReviewPDFImporter::importReview(const QString &filePath, const QDateTime &now,
                                                          const Progress &progress)
{
    const Answers answers = readAnswers(filePath, progress);
    // Built only after every page is read, so that the name applies wherever its field stands.
    Review review;
    review.scenes = answers.scenes;
    review.sceneTextDigests = answers.sceneTextDigests;
    review.sceneSketches = answers.sceneSketches;
    QList<ReviewComment> &comments = review.comments;
    for (const auto &[key, text] : answers.sceneNotes) {
        ReviewComment comment = importedComment(text, answers.reviewer, now);
        comment.sceneKey = key;
        comments.append(comment);
    }
    for (const auto &[prompt, text] : answers.generalAnswers) {
        ReviewComment comment = importedComment(text, answers.reviewer, now);
        comment.prompt = prompt;
        comments.append(comment);
    }
    return review;
}

size_t qHash(const ReviewPDFImporter::ImportError &error, size_t seed) noexcept
{
    return ::qHash(int(error.kind()), seed);
}

} // namespace tolvex
