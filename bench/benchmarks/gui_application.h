// Fonts, and with them laying out text, need a GUI application; the benchmark main makes none.
#pragma once

#include <QGuiApplication>

#include <memory>

namespace tolvex::bench {

/// Makes the GUI application once, offscreen unless a platform is chosen, for the benchmarks
/// that lay out text.
inline void ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tolvex-benchmarks";
    static char *argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace tolvex::bench
