// The production departments of the department-notes page, in page order.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

enum class Department {
    casting,
    director,
    producer,
    dp,
    productionDesign,
    wardrobe,
    makeup,
    sound,
    vfx,
    stunts,
    intimacy,
    scriptSuper,
    continuity,
};

[[nodiscard]] const std::vector<Department> &allDepartments();
/// The raw value, which is also the key of the document's department notes.
[[nodiscard]] QString rawValue(Department department);
[[nodiscard]] QString displayName(Department department);
/// Exact, case-sensitive match of a raw value.
[[nodiscard]] std::optional<Department> departmentFromRaw(const QString &raw);

} // namespace tolvex
