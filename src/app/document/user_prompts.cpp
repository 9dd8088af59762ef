#include "app/document/user_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace tolvex {

namespace {

QString nameFilter(const QList<ContentType> &types)
{
    QStringList patterns;
    for (const ContentType &type : types) {
        for (const QString &extension : type.extensions)
            patterns << QStringLiteral("*.") + extension;
    }
    return QStringLiteral("Screenplays (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace

/// A native document is a folder, which a file dialog would only step into. This dialog takes
/// a chosen or entered folder of an allowed package type as the choice itself.
class PackageOpenDialog : public QFileDialog
{
public:
    PackageOpenDialog(const QString &title, const QList<ContentType> &types)
        : QFileDialog(QApplication::activeWindow(), title, QDir::homePath(), nameFilter(types))
    {
        setFileMode(QFileDialog::ExistingFiles);
        setOption(QFileDialog::DontUseNativeDialog, true);
        for (const ContentType &type : types) {
            if (type.isPackage)
                m_packageExtensions << type.extensions;
            // The older package is opened by any folder name; ".tolvex" is the one it was given.
            if (type == ContentType::legacyNativeDocument())
                m_packageExtensions << QStringLiteral("tolvex");
        }
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString &directory) {
            if (isPackage(directory))
                choose({directory});
        });
    }

    [[nodiscard]] QStringList chosen() const { return m_chosen.isEmpty() ? selectedFiles() : m_chosen; }

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && std::all_of(files.begin(), files.end(), [this](const QString &f) { return isPackage(f); })) {
            choose(files);
            return;
        }
        QFileDialog::accept();
    }

private:
    [[nodiscard]] bool isPackage(const QString &path) const
    {
        const QFileInfo info(path);
        return info.isDir() && m_packageExtensions.contains(info.suffix().toLower());
    }

    void choose(const QStringList &paths)
    {
        m_chosen = paths;
        QDialog::done(QDialog::Accepted);
    }

    QStringList m_packageExtensions;
    QStringList m_chosen;
};

std::optional<QStringList> DialogPrompts::chooseFilesToOpen(const QString &title, const QList<ContentType> &types)
{
    PackageOpenDialog dialog(title, types);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

std::optional<QString> DialogPrompts::chooseSaveLocation(const QString &suggestedName)
{
    const QString path = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), QObject::tr("Save"), QDir::home().filePath(suggestedName + QStringLiteral(".qndl")),
        QStringLiteral("Tolvex document (*.qndl)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> DialogPrompts::chooseExportLocation(const QString &title, const QString &message,
                                                          const QString &suggestedName, const QString &filter)
{
    QFileDialog dialog(QApplication::activeWindow(), title, QDir::home().filePath(suggestedName), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QFileInfo(suggestedName).suffix());
    dialog.setLabelText(QFileDialog::Accept, QObject::tr("Save"));
    dialog.setToolTip(message);
    dialog.setWhatsThis(message);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

UserPrompts::SaveChoice DialogPrompts::askToSaveChanges(const QString &displayName)
{
    QMessageBox box(QMessageBox::Warning, QObject::tr("Save changes?"),
                    QObject::tr("Do you want to save the changes made to the document “%1”?").arg(displayName),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QApplication::activeWindow());
    box.setInformativeText(QObject::tr("Your changes will be lost if you don’t save them."));
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::save;
    case QMessageBox::Discard:
        return SaveChoice::discard;
    default:
        return SaveChoice::cancel;
    }
}

void DialogPrompts::showError(const QString &message, const QString &informativeText)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setInformativeText(informativeText);
    box.exec();
}

bool DialogPrompts::confirmDiscardRecovered(const QString &displayName)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(),
                    QObject::tr("Discard the recovered changes to “%1”?").arg(displayName),
                    QMessageBox::Discard | QMessageBox::Cancel, QApplication::activeWindow());
    box.setInformativeText(QObject::tr("These changes were never saved. Discarding them can’t be undone."));
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Discard;
}

} // namespace tolvex
