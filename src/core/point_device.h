// The device text is measured against wherever a point measured must be a point drawn on paper.
#pragma once

class QPaintDevice;

namespace tolvex {

/// A device of 72 dots per inch, the resolution of the printed and exported pages, made once and
/// kept for the life of the process. Use it from the thread that lays out text.
[[nodiscard]] QPaintDevice *pointDevice();

} // namespace tolvex
