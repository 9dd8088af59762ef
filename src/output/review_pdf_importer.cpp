#include "output/review_pdf_importer.h"

#include "output/review_pdf_field_scheme.h"

#include <QFile>
#include <QHashFunctions>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tolvex {

namespace {

/// Field trees deeper than this are not followed; real forms nest a handful of levels.
constexpr int kMaximumFieldDepth = 32;

/// The widget and its parent fields, nearest first, up to the root field; nothing when the chain
/// runs in a circle or deeper than kMaximumFieldDepth, as only a damaged or crafted file does:
/// a name put together from part of such a chain would not be the field's name.
std::optional<std::vector<QPDFObjectHandle>> fieldChain(const QPDFObjectHandle &widget)
{
    std::vector<QPDFObjectHandle> chain;
    std::set<QPDFObjGen> seen;
    for (QPDFObjectHandle node = widget; node.isDictionary(); node = node.getKey("/Parent")) {
        if (chain.size() == size_t(kMaximumFieldDepth))
            return std::nullopt;
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second)
            return std::nullopt;
        chain.push_back(node);
    }
    return chain;
}

/// The full name of the field: the partial names from the root down, joined by ".". Readers that
/// split "tolvex.note.X" into nested fields give the same name back.
std::optional<QString> fullFieldName(const std::vector<QPDFObjectHandle> &chain)
{
    QStringList parts;
    for (QPDFObjectHandle node : chain) {
        QPDFObjectHandle partial = node.getKey("/T");
        if (partial.isString())
            parts.prepend(QString::fromStdString(partial.getUTF8Value()));
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u'.');
}

/// The field's text value, inherited from the nearest field that has one; empty when there is
/// none or it is not text.
QString fieldValue(const std::vector<QPDFObjectHandle> &chain)
{
    for (QPDFObjectHandle node : chain) {
        if (!node.hasKey("/V"))
            continue;
        QPDFObjectHandle value = node.getKey("/V");
        return value.isString() ? QString::fromStdString(value.getUTF8Value()) : QString();
    }
    return QString();
}

struct Answers
{
    QString reviewer;
    QList<std::pair<SceneKey, QString>> sceneNotes;
    QList<std::pair<QString, QString>> generalAnswers;
};

void readWidget(const QPDFObjectHandle &widget, Answers &answers)
{
    const std::optional<std::vector<QPDFObjectHandle>> chain = fieldChain(widget);
    if (!chain)
        return;
    const std::optional<QString> name = fullFieldName(*chain);
    if (!name)
        return;
    const std::optional<ReviewField::Decoded> decoded = ReviewField::decode(*name);
    if (!decoded)
        return;
    const QString text = fieldValue(*chain).trimmed();
    if (text.size() > ReviewPDFImporter::maximumAnswerLength)
        throw ReviewPDFImporter::ImportError(ReviewPDFImporter::ImportError::Kind::answerTooLong);
    if (text.isEmpty())
        return;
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

Answers readAnswers(const QString &filePath)
{
    using ImportError = ReviewPDFImporter::ImportError;
    Answers answers;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(filePath).constData());
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            for (QPDFAnnotationObjectHelper &annotation : page.getAnnotations("/Widget"))
                readWidget(annotation.getObjectHandle(), answers);
        }
    } catch (const ImportError &) {
        throw;
    } catch (const std::exception &) {
        // qpdf reads objects as they are reached, so damage can surface anywhere in the walk.
        throw ImportError(ImportError::Kind::cannotOpen);
    }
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
    }
    return "";
}

QList<ReviewComment> ReviewPDFImporter::importComments(const QString &filePath, const QDateTime &now)
{
    const Answers answers = readAnswers(filePath);
    // Built only after every page is read, so that the name applies wherever its field stands.
    QList<ReviewComment> comments;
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
    return comments;
}

size_t qHash(const ReviewPDFImporter::ImportError &error, size_t seed) noexcept
{
    return ::qHash(int(error.kind()), seed);
}

} // namespace tolvex
