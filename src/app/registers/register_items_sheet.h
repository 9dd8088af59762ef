// The item list every register entry sheet edits: the register as stored, the selected item, and
// the writes that append, change or delete an item, each one change of the register.
#pragma once

#include "app/registers/register_entry.h"

namespace tolvex {

/// `Items` names the register's list of items in `Data`.
template <class Data, class Item, QList<Item> Data::*Items>
class RegisterItemsSheet : public RegisterEntrySheet
{
public:
    /// `editActionName` names the undo step of a change to the selected item.
    RegisterItemsSheet(const Texts &texts, const EntrySheetGeometry &geometry, QString editActionName,
                       QWidget *parent = nullptr)
        : RegisterEntrySheet(texts, geometry, parent), m_editActionName(std::move(editActionName))
    {
    }

    [[nodiscard]] const Data &data() const { return m_data; }

protected:
    /// Hands the whole register after one change to whoever stores it.
    virtual void announceEdit(const Data &data, const QString &actionName) = 0;

    [[nodiscard]] const QList<Item> &items() const { return m_data.*Items; }
    [[nodiscard]] const Item *selected() const { return selectedIn(items()); }
    [[nodiscard]] bool hasSelectedItem() const override { return selected() != nullptr; }

    /// Replaces the item list as one change of the register; an unchanged list is no change.
    void write(const QList<Item> &list, const QString &actionName)
    {
        Data data = m_data;
        data.*Items = list;
        if (data == m_data)
            return;
        m_data = data;
        announceEdit(data, actionName);
        // Shown at once, also where nobody hands the stored register back.
        refresh();
    }
    void append(const Item &item, const QString &actionName) { appendItem(items(), item, actionName, writer()); }
    void editSelected(const std::function<void(Item &)> &change)
    {
        editSelectedIn(items(), m_editActionName, change, writer());
    }
    void deleteSelected(const QString &actionName) { deleteSelectedIn(items(), actionName, writer()); }

    Data m_data;

private:
    [[nodiscard]] auto writer()
    {
        return [this](const QList<Item> &list, const QString &actionName) { write(list, actionName); };
    }

    QString m_editActionName;
};

} // namespace tolvex
