#include "app/document/user_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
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

std::optional<QStringList> DialogPrompts::chooseFilesToOpen(const QString &title, const QList<ContentType> &types)
{
    QFileDialog dialog(QApplication::activeWindow(), title, QDir::homePath(), nameFilter(types));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // Native packages are folders; the plain dialog lets the user pick one like a file.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFiles();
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

} // namespace tolvex
