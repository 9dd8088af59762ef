#pragma once

class QStyle;

namespace tolvex {

/// The application's widget style: Fusion, with a chosen option and a check box that read clearly
/// on every theme's surfaces, the dark one included.
[[nodiscard]] QStyle *createAppStyle();

} // namespace tolvex
