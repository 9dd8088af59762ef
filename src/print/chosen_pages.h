// The pages of a print job that the person chose in the print dialog.
#pragma once

#include <vector>

class QPrinter;

namespace tolvex::ChosenPages {

/// The pages from 1 to `pageCount`, in order, that the printer's page ranges hold; every page
/// when they hold none (the dialog's "Print all"). A printer sends every page it is given: the
/// job itself draws only these.
[[nodiscard]] std::vector<int> of(const QPrinter &printer, int pageCount);

} // namespace tolvex::ChosenPages
