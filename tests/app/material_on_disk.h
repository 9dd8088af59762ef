// A material large enough that a document keeps it on disk while it is open, and what another
// program does to such a file meanwhile: shared by the tests of what a save then finds.
#pragma once

#include "document/file_limits.h"
#include "document/tolvex_document.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

namespace tolvex::testing {

/// The materials list's record of the file `filename`, added now.
inline Attachment materialRecord(const QString &filename)
{
    Attachment material;
    material.id = QUuid::createUuid();
    material.filename = filename;
    material.kind = Attachment::Kind::other;
    material.title = filename;
    material.addedAt = QDateTime::currentDateTimeUtc();
    return material;
}

/// Saves at `path` a document of `script` with "clip.mov" among its materials, a byte past what
/// is held in memory: an open leaves it on disk.
inline void saveWithClipOnDisk(const QString &path, const QString &script)
{
    TolvexDocument value = TolvexDocument::fromText(script);
    const QString clip = QStringLiteral("clip.mov");
    value.assetFiles[clip] = FileNode::file(QByteArray(FileLimits::maximumHeldCarriedFileSize + 1, 'm'), clip);
    value.attachments.items.push_back(materialRecord(clip));
    value.save(path);
}

/// Puts a file of `size` bytes in place of the one at `path`, as a program saving a new export
/// does: written beside it and renamed over it. The file takes no room on disk (it is sparse).
inline void replaceBySparseFile(const QString &path, qint64 size)
{
    const QString written = path + QStringLiteral(".export");
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
    file.close();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(written, path));
}

/// Gives the file at `path` a modification time an hour on, its bytes as they were: what a
/// backup client or `touch` does.
inline void touchAnHourOn(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600), QFileDevice::FileModificationTime));
}

/// Another program's new render of the file at `path` at the size it had, saved an hour later:
/// "cut" written over its middle.
inline void rewriteAtItsSize(const QString &path)
{
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(file.size() / 2));
        ASSERT_EQ(file.write("cut"), 3);
    }
    touchAnHourOn(path);
}

} // namespace tolvex::testing
