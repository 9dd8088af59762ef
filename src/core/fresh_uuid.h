// Random identifiers for values rebuilt on every edit (elements, pages, items).
#pragma once

#include <QUuid>

namespace tolvex {

/// A random version-4 UUID drawn from the process-wide generator, which the system's entropy
/// seeds once. The ids only need to be unique, not unpredictable; the system source behind
/// QUuid::createUuid costs a hardware random draw per id, which adds up when every keystroke
/// re-parses and re-paginates thousands of elements.
[[nodiscard]] QUuid freshUuid();

} // namespace tolvex
