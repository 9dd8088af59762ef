// Every module the program opens on first use is looked for alike: the candidates in turn, a
// missing file or a library that is not the module reported by name, the program's own taken.
#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace tolvex::testsupport {

/// `open(candidates, &failure)` is the module's loader; `built` the module the build made, whose
/// file is named `fileName`; `what` how failures name the module ("PDF module"). `opened` checks
/// a table the loader gave, `refused` the failure text of one it did not.
template <typename Open, typename Opened, typename Refused>
void expectModuleLoaderTakesTheFirstUsable(Open open, const QByteArray &built, const QByteArray &fileName,
                                           const QString &what, Opened opened, Refused refused)
{
    const QByteArray missing = QByteArrayLiteral("/nonexistent/") + fileName;
    const QByteArray other = QByteArrayLiteral("libz.so.1");   // loads, but is not the module
    struct Case
    {
        std::vector<QByteArray> candidates;
        QString failureMentions;   ///< empty: the module opens
    };
    const std::vector<Case> cases{
        {{}, QStringLiteral("no module")},
        {{missing}, QString::fromUtf8(missing)},
        {{other}, QStringLiteral("libz.so.1 is not this program's ") + what},
        {{missing, other, built}, {}},
    };
    for (const Case &c : cases) {
        QString failure;
        const auto *table = open(c.candidates, &failure);
        SCOPED_TRACE(failure.toStdString());
        if (c.failureMentions.isEmpty()) {
            ASSERT_NE(table, nullptr);
            opened(*table);
        } else {
            EXPECT_EQ(table, nullptr);
            EXPECT_TRUE(failure.contains(c.failureMentions));
            refused(failure);
        }
    }
}

} // namespace tolvex::testsupport
