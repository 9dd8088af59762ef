// The largest documents the limits let in, as the stages that time them make them: a script of
// the most lines with the most review notes and a material of 150 MB waiting on disk, and a
// script of nearly the most bytes.
#pragma once

#include "noted_document.h"

#include "document/disk_file.h"
#include "document/document_limits.h"
#include "document/file_limits.h"
#include "document/package_format.h"
#include "document/tolvex_document.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <algorithm>

namespace tolvex::bench {

inline constexpr qsizetype largestLines = FileLimits::maximumDocumentLines;
inline constexpr int largestNotes = int(FileLimits::maximumReviewNotes);
inline constexpr qint64 largestMaterialSize = qint64(150) * 1024 * 1024;

/// The lines of `script` taken again and again up to the most lines a document holds.
inline QString largestScript(const QString &script)
{
    const QStringList lines = script.split(u'\n');
    QStringList taken;
    taken.reserve(largestLines);
    while (taken.size() < largestLines)
        taken << lines[taken.size() % lines.size()];
    QString text = taken.join(u'\n');
    if (const auto problem = DocumentLimits::scriptProblem(text, QStringLiteral("Largest.qndl"), true))
        qFatal("largest document: the script is refused: %s", qPrintable(*problem));
    return text;
}

/// The script taken to its most lines with the most review notes, every third on no scene.
inline TolvexDocument largestDocument(const QString &script)
{
    return withNotes(largestScript(script), largestNotes);
}

/// Saves the largest document at `packagePath` with "clip.mov" of 150 MB among its materials
/// (sparse: it takes no room), so that an open of it leaves the material waiting on disk.
inline void saveLargestDocument(const QString &script, const QString &packagePath)
{
    TolvexDocument value = largestDocument(script);
    const QString clip = QStringLiteral("clip.mov");
    value.assetFiles[clip] = FileNode::file(QByteArray(FileLimits::maximumHeldCarriedFileSize + 1, 'm'), clip);
    Attachment material;
    material.id = QUuid::createUuid();
    material.filename = clip;
    material.kind = Attachment::Kind::video;
    material.title = QStringLiteral("Clip");
    material.addedAt = QDateTime::currentDateTimeUtc();
    value.attachments.items.push_back(material);
    value.save(packagePath);
    QFile file(packagePath + QStringLiteral("/Document.textbundle/assets/") + clip);
    if (!file.open(QIODevice::ReadWrite) || !file.resize(largestMaterialSize))
        qFatal("largest document: cannot grow %s", qPrintable(file.fileName()));
}

/// The script followed by its own words as long paragraphs, as a transcript or a series bible
/// pasted into one document, up to some hundred bytes short of the largest script a document may
/// hold: within every limit an open holds it to.
inline QString largestLegalScript(const QString &script)
{
    QString words = script;
    words.replace(u'\n', u' ');
    constexpr qsizetype paragraph = 1500;
    const TitlePageInfo titlePage = TolvexDocument::fromText(script).titlePage;
    const qint64 room = FileLimits::maximumDocumentScriptSize - DocumentLimits::bytesBesideBody(titlePage) - 200;
    QString largest = TolvexDocument::fromText(script).text;
    qint64 bytes = largest.toUtf8().size();
    for (qsizetype at = 0;; at = (at + paragraph) % std::max<qsizetype>(1, words.size() - paragraph)) {
        QString next = QStringLiteral("\n\n") + words.mid(at, paragraph).trimmed();
        const qint64 nextBytes = next.toUtf8().size();
        if (bytes + nextBytes > room)
            break;
        largest += next;
        bytes += nextBytes;
    }
    TolvexDocument document = TolvexDocument::fromText(QString());
    document.titlePage = titlePage;
    document.text = largest;
    if (const auto problem = DocumentLimits::problem(document, QStringLiteral("Bench.qndl")))
        qFatal("the script is past a limit: %s", qPrintable(*problem));
    return package::composeScript(titlePage, largest);
}

/// A script of nearly the most bytes whose scenes run all through it, with room left for a number
/// on every heading: the script's body again and again, each time followed by its own words as
/// long paragraphs, within the line limit. What a command that writes every heading (Add Scene
/// Numbers) is timed on; on largestLegalScript it would pass the size limit and be refused.
inline QString numberableLargestScript(const QString &script)
{
    const TolvexDocument parsed = TolvexDocument::fromText(script);
    const QString body = parsed.text;
    QString words = body;
    words.replace(u'\n', u' ');
    constexpr qsizetype paragraph = 1500;
    const qint64 bodyBytes = body.toUtf8().size();
    const qsizetype bodyLines = body.count(u'\n') + 1;
    // Every heading takes " #NNNNN#" at most; a generous share of the size is kept for them.
    constexpr qint64 numbersRoom = 256 * 1024;
    const qint64 room =
        FileLimits::maximumDocumentScriptSize - DocumentLimits::bytesBesideBody(parsed.titlePage) - numbersRoom;
    const qsizetype lineRoom = FileLimits::maximumDocumentLines - 1000;
    // As many copies of the body as the lines allow, the paragraphs filling the rest at two lines each.
    qsizetype copies = std::max<qint64>(1, room / bodyBytes);
    while (copies > 1 && copies * bodyLines + 2 * (room - copies * bodyBytes) / paragraph > lineRoom)
        --copies;
    const qint64 share = room / copies;
    QString largest;
    qint64 bytes = 0;
    qsizetype at = 0;
    for (qsizetype copy = 0; copy < copies; ++copy) {
        largest += (copy == 0 ? QString() : QStringLiteral("\n\n")) + body;
        bytes += bodyBytes + (copy == 0 ? 0 : 2);
        for (;;) {
            const QString next = QStringLiteral("\n\n") + words.mid(at, paragraph).trimmed();
            const qint64 nextBytes = next.toUtf8().size();
            if (bytes + nextBytes > share * (copy + 1))
                break;
            largest += next;
            bytes += nextBytes;
            at = (at + paragraph) % std::max<qsizetype>(1, words.size() - paragraph);
        }
    }
    TolvexDocument document = TolvexDocument::fromText(QString());
    document.titlePage = parsed.titlePage;
    document.text = largest;
    if (const auto problem = DocumentLimits::problem(document, QStringLiteral("Bench.qndl")))
        qFatal("the script is past a limit: %s", qPrintable(*problem));
    return package::composeScript(parsed.titlePage, largest);
}

} // namespace tolvex::bench
