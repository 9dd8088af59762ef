// Exports are read by other programs: their numbers must not follow the writer's locale. These
// tests run them again under a German one, whose decimal separator is a comma.
#pragma once

#include <QLocale>

#include <clocale>
#include <functional>
#include <string>

namespace tolvex::testing {

/// Runs `check` with the default QLocale German and, where the machine has it, the C library's
/// numbers German too, then puts both back. `check` is told which of the two it ran under.
inline void underGermanLocale(const std::function<void(const char *context)> &check)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::string previousNumeric = std::setlocale(LC_NUMERIC, nullptr);
    const bool haveGerman = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.utf8");
    check(haveGerman ? "German locale" : "German default QLocale");
    std::setlocale(LC_NUMERIC, previousNumeric.c_str());
    QLocale::setDefault(previous);
}

} // namespace tolvex::testing
