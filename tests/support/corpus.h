// The shared corpus of real scripts lies beside the checkout. A test that reads it must fail,
// naming what is missing, when it is not there: a corpus test that finds no file checks nothing.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace tolvex::testsupport {

inline QString corpusDir()
{
    return QStringLiteral(TOLVEX_CORPUS_DIR);
}

/// Absolute path of a file or folder of the corpus, given relative to its root.
inline QString corpusPath(const QString &relative)
{
    return QDir(corpusDir()).filePath(relative);
}

/// Files matching the patterns in a folder of the corpus (all of it when folder is empty, with
/// its subfolders when recursive), sorted. Records a failure naming the folder when none is found.
inline QStringList corpusFiles(const QString &folder, const QStringList &patterns, bool recursive = true)
{
    const QString root = folder.isEmpty() ? corpusDir() : corpusPath(folder);
    QStringList files;
    QDirIterator it(root, patterns, QDir::Files,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        files << it.next();
    files.sort();
    if (files.isEmpty())
        ADD_FAILURE() << "no " << patterns.join(QStringLiteral(", ")).toStdString() << " in the corpus folder "
                      << root.toStdString() << (QDir(root).exists() ? "" : " (the folder is missing)");
    return files;
}

/// Bytes of a corpus file, given relative to the corpus root or as an absolute path. Records a
/// failure naming the file when it cannot be read.
inline QByteArray corpusBytes(const QString &path)
{
    QFile file(QDir::isAbsolutePath(path) ? path : corpusPath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read the corpus file " << file.fileName().toStdString() << ": "
                      << file.errorString().toStdString();
        return {};
    }
    return file.readAll();
}

inline QString corpusText(const QString &path)
{
    return QString::fromUtf8(corpusBytes(path));
}

} // namespace tolvex::testsupport
