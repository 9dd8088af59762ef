// Starts Tolvex: the application object, its look, the launch sequence and any files named on
// the command line.
#include "app/document/user_prompts.h"
#include "app/shell/app_delegate.h"
#include "app/shell/app_theme.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tolvex"));
    QApplication::setApplicationName(QStringLiteral("Tolvex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tolvex"));
    QApplication::setApplicationVersion(QStringLiteral(TOLVEX_VERSION));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    (void)tolvex::ThemeManager::instance();   // takes the system palette before any theme

    tolvex::DialogPrompts prompts;
    tolvex::AppDelegate delegate(prompts);
    delegate.finishLaunching();
    const QStringList files = QApplication::arguments().mid(1);
    if (!files.isEmpty())
        delegate.open(files);
    return QApplication::exec();
}
