// A folder tree laid out like an installed asset set, built piece by piece by the tests.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tolvex::testing {

class AssetTree
{
public:
    [[nodiscard]] QString path(const QString &relative = {}) const
    {
        return relative.isEmpty() ? m_dir.path() : QDir(m_dir.path()).filePath(relative);
    }

    void makeFolder(const QString &relative) const { QDir(m_dir.path()).mkpath(relative); }

    void makeFile(const QString &relative, const QByteArray &content = "x",
                  QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner) const
    {
        const QString target = path(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile file(target);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        file.close();
        file.setPermissions(permissions);
    }

    /// Models, weights, voice folder and a usable phonemizer environment under `root`.
    void makeCompleteSet(const QString &root) const
    {
        makeFolder(root + "/onnx");
        makeFile(root + "/hnsf_weights.json", "{}");
        makeFolder(root + "/voices");
        makeFile(root + "/venv/python/bin/python3", "#!/bin/sh\n",
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        makeFile(root + "/venv/phonemize.py");
    }

private:
    QTemporaryDir m_dir;
};

} // namespace tolvex::testing
