#pragma once
// What a user did that changed, or might have changed, what the chart shows.

enum class ChartOutcome { Built, AxesMarked, Zoomed, Scrolled, Undone, NothingToUndo };
