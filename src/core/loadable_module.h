// Libraries that only a rarely used feature needs are opened when that feature is first used, so
// that a launch does not map them and everything they pull in.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <vector>

namespace tolvex::LoadableModule {

/// Where the running program looks for the module file `fileName`, in turn, by full path only:
/// `<libdir>/tolvex` beside the program as installed, and `builtModule`, the module this build
/// made, only when the program itself runs from inside the build tree: an installed program never
/// looks into the tree it was built in, and no program into the folder it was started from.
[[nodiscard]] std::vector<QByteArray> candidates(const QByteArray &fileName, const QByteArray &builtModule);

/// As candidates, for the program file `executable` of a build whose tree is `buildRoot`.
[[nodiscard]] std::vector<QByteArray> candidatesFor(const QByteArray &fileName, const QByteArray &builtModule,
                                                    const QString &executable, const QString &buildRoot);

/// Opens the first of `candidates` (file names or paths) that loads; nullptr when none does, with
/// the loader's reason for the last one in `failure`. A library opened is kept for the life of
/// the process.
[[nodiscard]] void *openLibrary(const std::vector<QByteArray> &candidates, QString *failure);

/// The address of `symbol` in a library openLibrary gave; nullptr when it has none.
[[nodiscard]] void *symbol(void *library, const char *name);

/// Opens the first candidate that loads and whose function `entry` gives a table that starts
/// with its own size, equal to `tableSize` (a table built from other sources is refused).
/// nullptr when none does, with why the last one failed in `failure`; `what` names the module in
/// that text ("PDF module").
[[nodiscard]] const void *openTable(const std::vector<QByteArray> &candidates, const char *entry,
                                    std::size_t tableSize, const QString &what, QString *failure);

/// As openTable, typed: `Table` starts with `std::size_t size`.
template<typename Table>
[[nodiscard]] const Table *open(const std::vector<QByteArray> &candidates, const char *entry, const QString &what,
                                QString *failure)
{
    return static_cast<const Table *>(openTable(candidates, entry, sizeof(Table), what, failure));
}

} // namespace tolvex::LoadableModule
