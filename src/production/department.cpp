/*
 * Keeps one table that ties each department to its raw key and display text, and answers the
 * lookups from it. Lookups by enum value index the table directly, while the lookup from raw text
 * and the list of departments walk it in order.
 */
#include "production/department.h"

namespace tolvex {

namespace {

struct DepartmentInfo
{
    Department department;
    const char16_t *raw;
    const char16_t *display;
};

// Entries must stand in the enum's declaration order, because `info` uses the enum value as the
// index: `dp` is 3 and must be the fourth entry.
constexpr DepartmentInfo kDepartments[] = {
    {Department::casting, u"casting", u"Casting Director"},
    {Department::director, u"director", u"Director"},
    {Department::producer, u"producer", u"Producer"},
    {Department::dp, u"dp", u"DP / Cinematography"},
    {Department::productionDesign, u"productionDesign", u"Production Design"},
    {Department::wardrobe, u"wardrobe", u"Wardrobe / Costume"},
    {Department::makeup, u"makeup", u"Hair & Makeup"},
    {Department::sound, u"sound", u"Sound / Composer"},
    {Department::vfx, u"vfx", u"VFX Supervisor"},
    {Department::stunts, u"stunts", u"Stunt Coordinator"},
    {Department::intimacy, u"intimacy", u"Intimacy Coordinator"},
    {Department::scriptSuper, u"scriptSuper", u"Script Supervisor"},
    {Department::continuity, u"continuity", u"Continuity"},
};

const DepartmentInfo &info(Department department)
{
    return kDepartments[static_cast<int>(department)];
}

} // namespace

const std::vector<Department> &allDepartments()
{
    // Built on the first call and kept from then on, so the returned reference stays valid between
    // calls.
    static const std::vector<Department> all = [] {
        std::vector<Department> list;
        for (const auto &d : kDepartments)
            list.push_back(d.department);
        return list;
    }();
    return all;
}

QString rawValue(Department department)
{
    return QString::fromUtf16(info(department).raw);
}

QString displayName(Department department)
{
    return QString::fromUtf16(info(department).display);
}

std::optional<Department> departmentFromRaw(const QString &raw)
{
    for (const auto &d : kDepartments) {
        if (raw == QStringView(d.raw))
            return d.department;
    }
    return std::nullopt;
}

} // namespace tolvex
